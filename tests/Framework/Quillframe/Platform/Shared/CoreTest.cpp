/*
 * Checks the platform core helpers: the thread registry, thread names, clocks, mail and web links,
 * the choice of language and the unlinked user id. Registry tests work on threads of their own,
 * because an id belongs to the calling thread and the test runner's thread should stay
 * unregistered. Some tests change state shared by the whole process, such as the analytics
 * singleton or PATH, and put it back before they end.
 */
#include "Platform/Shared/Core.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

TEST(Core, ThreadRegistryRecordsAndClearsTheCallingThread)
{
    std::thread worker([] {
        EXPECT_EQ(CCore::GetThreadID(), -1);
        CCore::SetThreadID(THREAD_ID_HTTP);
        EXPECT_EQ(CCore::GetThreadID(), THREAD_ID_HTTP);
        EXPECT_TRUE(CCore::IsThread(THREAD_ID_HTTP));
        EXPECT_FALSE(CCore::IsThread(THREAD_ID_MAIN));
        CCore::ClearThreadID();
        EXPECT_EQ(CCore::GetThreadID(), -1);
    });
    worker.join();
    EXPECT_FALSE(CCore::IsThread(THREAD_ID_HTTP));
}

TEST(Core, SetThreadIDRejectsIdsOutsideTheTable)
{
    std::vector<std::string> messages;
    // The sink captures a local by reference, so it is removed before the test returns. The list
    // needs no lock because it is read only after the worker has been joined.
    QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        for (const auto &[key, value] : event.GetValues())
            if (key == "message")
                messages.push_back(value);
    });
    std::thread worker([] {
        CCore::SetThreadID(static_cast<THREAD_ID>(6));
        // The refused call leaves the thread unregistered instead of storing a partial entry.
        EXPECT_EQ(CCore::GetThreadID(), -1);
    });
    worker.join();
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Trying to set invalid thread ID");
}

TEST(Core, ThreadsRegisterWhileOthersAsk)
{
    // Readers and writers at once: ThreadSanitizer checks that lookups are synchronised.
    std::atomic<bool> stop {false};
    // This thread never registers, so it must see -1 throughout, whatever ids the writers are
    // setting at that moment.
    std::thread reader([&] {
        while (!stop)
            EXPECT_EQ(CCore::GetThreadID(), -1);
    });
    std::vector<std::thread> writers;
    // Each writer has an id of its own, so no thread can overwrite or clear another's entry and
    // the check inside the loop holds.
    for (int id : {THREAD_ID_TEXTURE_LOADER, THREAD_ID_LEGACY_RECEIVE, THREAD_ID_NETWORK})
        writers.emplace_back([id] {
            for (int i = 0; i < 200; ++i)
            {
                CCore::SetThreadID(static_cast<THREAD_ID>(id));
                EXPECT_EQ(CCore::GetThreadID(), id);
                CCore::ClearThreadID();
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    // Stopped only after the writers are done, so the lookups overlap with their whole run.
    stop = true;
    reader.join();
}

// Linux allows 16 bytes for a thread name including the terminator and rejects longer ones
// outright, so a name that was not cut would not be set at all. "Network Transport" has 17 bytes
// and loses its last two.
TEST(Core, ThreadNamesAreCutToFifteenBytes)
{
    struct Case
    {
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        {"Render Thread", "Render Thread"},
        {"Network Transport", "Network Transpo"},
        {"exactly15bytes!", "exactly15bytes!"},
        // "é" is two bytes at offsets 14 and 15: the cut moves before it.
        {"abcdefghijklmn\xC3\xA9xyz", "abcdefghijklmn"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCore::TruncateThreadName(c.name), c.expected);
    }

    std::thread worker([] {
        CCore::SetThreadName("Network Transport");
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        EXPECT_STREQ(name, "Network Transpo");
    });
    worker.join();
}

TEST(Core, MediaTimeIsMonotonic)
{
    const double first = CCore::GetCurrentMediaTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = CCore::GetCurrentMediaTime();
    // The bounds also fix the unit as seconds. The lower one leaves a millisecond of slack under
    // the 20 ms sleep, the upper one allows for a busy machine.
    EXPECT_GE(second - first, 0.019);
    EXPECT_LT(second - first, 5.0);
}

TEST(Core, MailtoURLPercentEncodesEveryField)
{
    // Spaces become %20 rather than +, a newline becomes %0A, and é is encoded as its two UTF-8
    // bytes, C3 and A9. The @ and the dot of the address stay readable.
    EXPECT_EQ(CCore::BuildMailtoURL("help+zorbs@example.com", "Bug & crash? 100%", "line 1\nline=2&x é#"),
              "mailto:help%2Bzorbs@example.com?subject=Bug%20%26%20crash%3F%20100%25"
              "&body=line%201%0Aline%3D2%26x%20%C3%A9%23");
}

TEST(Core, ErrorStringIsTheSystemText)
{
    EXPECT_EQ(CCore::GetErrorString(ENOENT), "No such file or directory");
}

TEST(Core, OpenURLPassesTheURLAsOneArgumentWithoutAShell)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qf_openurl_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path output = dir / "argv.txt";
    const fs::path opener = dir / "xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << output.string() << ".tmp\"\nmv \""
               << output.string() << ".tmp\" \"" << output.string() << "\"\n";
    }
    fs::permissions(opener, fs::perms::owner_all);

    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put in front of the old PATH, so this xdg-open is found first while the script can still
    // find mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    const std::string url = "https://example.com/a?b=1&c=$(touch " + (dir / "pwned").string() + "); echo `id`";
    const bool started = CCore::OpenURL(url);
    // Restored before the assertion, which would leave the test early on failure.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);

    // The opener runs as a process of its own and may finish after OpenURL has returned, hence the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(output) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(output));
    std::stringstream received;
    received << std::ifstream(output).rdbuf();
    // The 1 is the argument count: spaces, quotes and semicolons did not split the URL. Had a
    // shell expanded the $(touch ...) part, the file checked next would exist.
    EXPECT_EQ(received.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(Core, PreferredLanguageFromTheLocaleVariables)
{
    struct Case
    {
        const char *language, *all, *messages, *lang;
        const char *expected;
    };
    // The order is language, all, messages, lang, and null entries are passed over. Of a
    // colon-separated list the first entry counts, and anything from a dot or @ on is dropped, so
    // "de_DE.UTF-8:en" gives "de_DE". A plain "C" in a stronger variable still decides: it gives
    // "en" even when lang names German.
    const Case cases[] = {
        {"de_DE.UTF-8:en", "fr_FR.UTF-8", nullptr, "es_ES.UTF-8", "de_DE"},
        {nullptr, "fr_FR.UTF-8", "it_IT", "es_ES", "fr_FR"},
        {"", "", "pt_BR@latin", "es_ES", "pt_BR"},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en_GB"},
        // A fresh system's locale, the C and POSIX locales and nothing set give the default language.
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "POSIX", "en"},
        {nullptr, "C", nullptr, "de_DE.UTF-8", "en"},
        {"", nullptr, "POSIX", "fr_FR.UTF-8", "en"},
        {"", "", "", "", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "sv_SE.UTF-8", "C.UTF-8", "sv_SE"},
        {"nb_NO:en", nullptr, nullptr, "C.UTF-8", "nb_NO"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CCore::PickPreferredLanguage(c.language, c.all, c.messages, c.lang), c.expected);
    }
}

TEST(Core, BootTimeIsInThePastAndKept)
{
    const int64_t boot = CCore::GetBootTimeMS();
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    EXPECT_GT(boot, 0);
    EXPECT_LE(boot, now);
    // Equality is exact because the first result is kept; a value worked out anew from two clocks
    // could differ by a millisecond.
    EXPECT_EQ(CCore::GetBootTimeMS(), boot);
}

TEST(Core, UnlinkedUserIdNeedsAVendorIdentifier)
{
    QFAnalytics *analytics = QFAnalytics::Instance();
    EXPECT_EQ(analytics->GetUnlinkedUserID(), "");
    analytics->SetVendorIdentifier("1F2E-3D4C");
    EXPECT_EQ(analytics->GetUnlinkedUserID(), "NO_VELO1F2E-3D4C");
    // The singleton outlives this test, so the identifier set above must not stay behind for later
    // ones.
    analytics->SetVendorIdentifier("");
    EXPECT_EQ(analytics->GetUnlinkedUserID(), "");
}
