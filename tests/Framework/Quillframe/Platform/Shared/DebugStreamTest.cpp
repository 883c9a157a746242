/*
 * Tests the debug stream, which formats a line and passes it to each attached output, and the log
 * buffer that serves as one of those outputs. Most tests attach a capturing output, print, and
 * compare the exact lines. The threaded tests keep a logger running while outputs are attached,
 * read and detached. The stream holds plain pointers to its outputs and is shared by the process,
 * so an output has to be removed before it is destroyed.
 */
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/LogBuffer.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps lines without a lock, so it suits only the tests that log from their own thread.
class CapturingOutput : public ILoggingComponent
{
public:
    void Write(const char *line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

class DebugStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { CDebugStream::Instance()->AddComponent(&output); }
    void TearDown() override
    {
        CDebugStream::Instance()->RemoveComponent(&output);
        // Sinks set by a test capture its locals, so none may remain once the test body has ended.
        QFAnalytics::Instance()->SetEventSink(nullptr);
    }
    CapturingOutput output;
};

class AttachRecordingOutput : public ILoggingComponent
{
public:
    void OnAttach() override { events.push_back("attach"); }
    void OnDetach() override { events.push_back("detach"); }
    void Write(const char *) override {}
    std::vector<std::string> events;
};

// Spins until the condition holds or a generous deadline passes; false on time-out.
template <typename Condition>
bool WaitFor(Condition condition)
{
    // The steady clock is used so that a change of the system time cannot shorten or stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Logs from its own thread until stopped; counts the lines printed.
class CLoggingThread
{
public:
    CLoggingThread()
        : m_thread([this] {
              pthread_setname_np(pthread_self(), "Test Logger");
              while (!m_stop.load())
              {
                  QX_PRINT("line %d", m_printed.load());
                  // Counted after the print returns, so a counted line has already been through
                  // the outputs attached at the time.
                  ++m_printed;
              }
          })
    {
    }
    ~CLoggingThread()
    {
        // The flag has to be set before the join, or the loop would never end and the join would
        // block.
        m_stop = true;
        m_thread.join();
    }
    // Waits until the thread has printed count more lines.
    bool WaitForMoreLines(int count)
    {
        // The target is relative to the count at the time of the call: with 5 lines printed and a
        // count of 2 it waits for 7. The first of them may have been under way before the call.
        const int target = m_printed.load() + count;
        return WaitFor([&] { return m_printed.load() >= target; });
    }

private:
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_printed {0};
    // Declared last because it starts running as soon as it is constructed and uses both atomics
    // above.
    std::thread m_thread;
};
}

TEST_F(DebugStreamTest, Print_UsesBaseNameLineFunctionAndMessage)
{
    CDebugStream::Instance()->Print("a/b/File.cpp", "void F()", 12, "value %d", 7);
    CDebugStream::Instance()->Print("NoSlash.cpp", "g", 1, "x");
    ASSERT_EQ(output.lines.size(), 2u);
    EXPECT_EQ(output.lines[0], ">> File.cpp:12 void F() value 7");
    EXPECT_EQ(output.lines[1], ">> NoSlash.cpp:1 g x");
}

TEST_F(DebugStreamTest, Print_CutsLongMessagesAndIgnoresNullFormat)
{
    const std::string longText(30000, 'x');
    CDebugStream::Instance()->Print("f", "g", 1, "%s", longText.c_str());
    // A null format prints nothing at all, which is why just one line is expected.
    CDebugStream::Instance()->Print("f", "g", 1, nullptr);
    ASSERT_EQ(output.lines.size(), 1u);
    // The limit applies to the message alone; the prefix with file, line and function comes on top
    // of it.
    EXPECT_EQ(output.lines[0], ">> f:1 g " + std::string(CDebugStream::kMaxMessageLength, 'x'));
}

TEST_F(DebugStreamTest, PrintRaw_PrefixesLocalTime)
{
    CDebugStream::Instance()->PrintRaw("hello %s", "there");
    const char *empty = "";
    // An empty format from a variable is the case under test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    CDebugStream::Instance()->PrintRaw(empty);
#pragma GCC diagnostic pop
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(output.lines[0], std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d > hello there)")))
        << output.lines[0];
}

TEST_F(DebugStreamTest, FindComponent_MatchesExactDynamicType)
{
    EXPECT_EQ(CDebugStream::Instance()->FindComponent(typeid(CapturingOutput)), &output);
    // CLogBuffer shares the base class with the attached output, but only the exact type counts as
    // a match.
    EXPECT_EQ(CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)), nullptr);
}

TEST_F(DebugStreamTest, Assert_LogsLiterallyAndSendsAnalytics)
{
    std::vector<std::string> sent;
    int group = -1;
    QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int g, unsigned) {
        sent.push_back(event.GetName());
        for (const auto &[key, value] : event.GetValues())
            sent.push_back(key + "=" + value);
        group = g;
    });

    EXPECT_TRUE(_QXAssert(true, "fine", "f.cpp", "fn", 3));
    EXPECT_TRUE(output.lines.empty());

    // The message holds a percent sign and a %s on purpose: used as a format it would read an
    // argument that does not exist, so it has to come out unchanged.
    EXPECT_FALSE(_QXAssert(false, "100% broken %s", "src/f.cpp", "void fn()", 3));
    ASSERT_EQ(output.lines.size(), 1u);
    // The prefix names the place inside _QXAssert that prints, while the caller's file, function
    // and line follow the message. Moving that print or changing the signature changes this text.
    EXPECT_EQ(output.lines[0], ">> Assert:41 bool _QXAssert(bool, const char *, const char *, const char *, int) "
                               "100% broken %s in src/f.cpp void fn(), line 3");
    EXPECT_EQ(sent, (std::vector<std::string> {"QXAssert", "message=100% broken %s", "file=src/f.cpp",
                                               "function=void fn()", "line=3"}));
    EXPECT_EQ(group, 6);
}

TEST(LogBufferTest, KeepsNewestThousandLinesNewestFirst)
{
    CLogBuffer buffer;
    std::string contents;
    EXPECT_EQ(buffer.GetContents(contents), 0u);

    for (int i = 1; i <= 1001; ++i)
        buffer.Write(std::to_string(i).c_str());
    buffer.GetContents(contents);

    std::vector<std::string> lines;
    size_t start = 0;
    // Collects only text ended by a newline, so the count of 1000 also shows that each line, the
    // last included, is terminated.
    for (size_t end; (end = contents.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(contents.substr(start, end - start));
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "1001");
    EXPECT_EQ(lines.back(), "2");
}

TEST(DebugStreamOutputs, AttachAndDetachAreAnnouncedOnce)
{
    AttachRecordingOutput output;
    CDebugStream::Instance()->AddComponent(&output);
    CDebugStream::Instance()->RemoveComponent(&output);
    // Removing an output that is no longer attached does nothing, so there is one detach event and
    // not two.
    CDebugStream::Instance()->RemoveComponent(&output);
    EXPECT_EQ(output.events, (std::vector<std::string> {"attach", "detach"}));
}

// Outputs come and go while another thread logs; each one removed is no longer written to.
TEST(DebugStreamOutputs, AttachFindAndDetachWhileAnotherThreadLogs)
{
    CLoggingThread logger;
    ASSERT_TRUE(logger.WaitForMoreLines(1));
    for (int round = 0; round < 50; ++round)
    {
        auto buffer = std::make_unique<CLogBuffer>();
        CDebugStream::Instance()->AddComponent(buffer.get());
        EXPECT_EQ(CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)), buffer.get());
        // Two lines are needed: the first may have started before the buffer was attached, but the
        // second began afterwards and must have reached it.
        ASSERT_TRUE(logger.WaitForMoreLines(2));
        // The buffer is freed at the end of the round, so after this call the logging thread must
        // not write to it again.
        CDebugStream::Instance()->RemoveComponent(buffer.get());
        std::string contents;
        EXPECT_GT(buffer->GetContents(contents), 0u);
    }
    EXPECT_EQ(CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)), nullptr);
}

TEST(LogBufferTest, ContentsCanBeReadWhileAnotherThreadLogs)
{
    CLogBuffer buffer;
    CDebugStream::Instance()->AddComponent(&buffer);
    {
        // The inner scope joins the logger before the buffer is detached. Here one line per wait
        // is enough, as the buffer was attached before the thread started.
        CLoggingThread logger;
        for (int round = 0; round < 50; ++round)
        {
            ASSERT_TRUE(logger.WaitForMoreLines(1));
            std::string contents;
            buffer.GetContents(contents);
            // Searching backwards from position 0 amounts to a starts-with test. The newest line
            // comes first, so a read in the middle of a write would show up here as a damaged
            // prefix.
            EXPECT_EQ(contents.rfind(">> DebugStreamTest.cpp:", 0), 0u) << contents.substr(0, 80);
        }
    }
    CDebugStream::Instance()->RemoveComponent(&buffer);
}
