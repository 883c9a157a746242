#include "IO/File/QueuedFileWriter.h"

#include "IO/File/BaseFileIO.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Each write is done in order and replaces the file whole, as the atomic-write helper does; the destructor writes
// what is still queued.
TEST(QueuedFileWriter, WritesTheLatestContentInOrderAndWhatIsQueuedAtTheEnd)
{
    CFaultFileIO files;
    {
        CQueuedFileWriter writer(files, files.m_documentPolicy, "state.json", "Tempstate.json", "Test Writer");
        EXPECT_EQ(writer.GetDone(), 0u);
        EXPECT_EQ(writer.Write("one"), 1u);
        writer.Finish();
        EXPECT_EQ(writer.GetDone(), 1u);
        EXPECT_EQ(files.Contents("state.json"), "one");
        // Handed over together: the last is the file's at the end, and its ticket is done.
        writer.Write("two");
        EXPECT_EQ(writer.Write("three"), 3u);
        writer.Finish();
        EXPECT_EQ(writer.GetDone(), 3u);
        EXPECT_EQ(files.Contents("state.json"), "three");
        EXPECT_EQ(files.Contents("Tempstate.json"), "<missing>");
        writer.Write("four");
    }
    EXPECT_EQ(files.Contents("state.json"), "four");
}

// A write that fails keeps the old copy, is logged and counts as done: what waits for it goes on, as it did when
// the caller replaced the file itself.
TEST(QueuedFileWriter, AFailedWriteKeepsTheOldCopyAndIsLogged)
{
    CFaultFileIO files;
    CQueuedFileWriter writer(files, files.m_documentPolicy, "state.json", "Tempstate.json", "Test Writer");
    writer.Write("kept");
    writer.Finish();
    files.StartCounting();
    files.Arm(1, CFaultFileIO::eFault::Fail);
    CLogCapture log;
    const std::uint64_t ticket = writer.Write("lost");
    writer.Finish();
    EXPECT_EQ(writer.GetDone(), ticket);
    EXPECT_EQ(files.Contents("state.json"), "kept");
    EXPECT_NE(log.Text().find("'state.json' not saved"), std::string::npos);
    files.Disarm();
}
