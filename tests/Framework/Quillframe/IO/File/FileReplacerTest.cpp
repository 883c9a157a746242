#include "IO/File/FileReplacer.h"

#include "IO/File/BaseFileIO.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace FileReplacerTests
{
using eFault = CFaultFileIO::eFault;
using eStep = CFaultFileIO::eStep;

void WriteOld(CFaultFileIO &files)
{
    ASSERT_EQ(ReplaceFileContent(files, "data.bin", "data.tmp", files.m_documentPolicy, "old content").code, 0);
}

TEST(FileReplacer, WritesSyncsRenamesAndSyncsTheFolder)
{
    CFaultFileIO files;
    WriteOld(files);
    files.StartCounting();
    const SFileIOResult result =
        ReplaceFileContent(files, "data.bin", "data.tmp", files.m_documentPolicy, "new content");
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(files.Contents("data.bin"), "new content");
    EXPECT_EQ(files.Contents("data.tmp"), "<missing>");
    std::vector<eStep> kinds;
    for (const CFaultFileIO::SStep &step : files.Steps())
        kinds.push_back(step.kind);
    // The copy is synced before it is read back, the rename comes after, the folder sync last.
    EXPECT_EQ(kinds, (std::vector<eStep>{eStep::Open, eStep::Write, eStep::Sync, eStep::Sync, eStep::Open,
                                         eStep::Rename, eStep::FolderSync}));
}

TEST(FileReplacer, AFailureAtAnyStepKeepsTheOldCopy)
{
    struct Case
    {
        int step;
        eFault fault;
        int code;
        const char *content; // the file afterwards
        bool temporaryLeft;
    };
    const Case cases[] = {
        {1, eFault::Fail, 1, "old content", false},
        {2, eFault::Fail, 5, "old content", false},
        {2, eFault::ShortWrite, 6, "old content", false},
        {3, eFault::Fail, 7, "old content", false},
        {3, eFault::DiskFull, 7, "old content", false},
        {5, eFault::Fail, kFileReplaceNotVerified, "old content", false},
        {6, eFault::Fail, kFileReplaceNotRenamed, "old content", false},
        // The rename happened; only its durability is in doubt.
        {7, eFault::Fail, kFileReplaceFolderNotSynced, "new content", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE("step " + std::to_string(c.step) + " fault " + std::to_string(static_cast<int>(c.fault)));
        CFaultFileIO files;
        WriteOld(files);
        files.StartCounting();
        files.Arm(c.step, c.fault);
        CLogCapture log;
        EXPECT_EQ(ReplaceFileContent(files, "data.bin", "data.tmp", files.m_documentPolicy, "new content").code,
                  c.code);
        files.Disarm();
        EXPECT_EQ(files.Contents("data.bin"), c.content);
        EXPECT_EQ(files.Contents("data.tmp") != "<missing>", c.temporaryLeft);
    }
}

TEST(FileReplacer, APowerCutBeforeTheFolderSyncKeepsTheOldCopy)
{
    for (int step = 1; step <= 7; ++step)
    {
        SCOPED_TRACE("power cut at step " + std::to_string(step));
        CFaultFileIO files;
        WriteOld(files);
        files.StartCounting();
        files.Arm(step, eFault::PowerCut);
        CLogCapture log;
        EXPECT_NE(ReplaceFileContent(files, "data.bin", "data.tmp", files.m_documentPolicy, "new content").code, 0);
        EXPECT_TRUE(files.PoweredOff());
        files.Disarm();
        EXPECT_EQ(files.Contents("data.bin"), "old content");
    }
    CFaultFileIO files;
    WriteOld(files);
    files.StartCounting();
    files.Arm(8, eFault::PowerCut);
    EXPECT_EQ(ReplaceFileContent(files, "data.bin", "data.tmp", files.m_documentPolicy, "new content").code, 0);
    EXPECT_EQ(files.Contents("data.bin"), "new content");
}

TEST(FileReplacer, SyncFolderOfNeedsTheFolder)
{
    CTempFolderFileIO files;
    CLogCapture log;
    EXPECT_FALSE(files.SyncFolderOf("missing/data.bin", files.m_documentPolicy));
    ASSERT_EQ(ReplaceFileContent(files, "sub/data.bin", "sub/data.tmp", files.m_documentPolicy, "x").code, 0);
    EXPECT_TRUE(files.SyncFolderOf("sub/data.bin", files.m_documentPolicy));
    EXPECT_TRUE(files.SyncFolderOf("data.bin", files.m_documentPolicy));
}

TEST(FileReplacer, AFileMovedAsideTakesTheFirstFreeNameAndNeverAnotherFile)
{
    CFaultFileIO files;
    WriteOld(files);
    ASSERT_EQ(ReplaceFileContent(files, "data.bad", "data.tmp", files.m_documentPolicy, "earlier").code, 0);
    EXPECT_EQ(MoveFileAside(files, "data.bin", "data.bad", files.m_documentPolicy), "data.bad.1");
    EXPECT_EQ(files.Contents("data.bad"), "earlier");
    EXPECT_EQ(files.Contents("data.bad.1"), "old content");
    EXPECT_EQ(files.Contents("data.bin"), "<missing>");
    // A rename that fails leaves the file where it is.
    WriteOld(files);
    files.StartCounting();
    files.Arm(1, eFault::Fail);
    EXPECT_EQ(MoveFileAside(files, "data.bin", "data.bad", files.m_documentPolicy), "");
    EXPECT_EQ(files.Contents("data.bin"), "old content");
}

TEST(FileReplacer, AStoredFileIsMissingUnreadableForNowOrRead)
{
    CFaultFileIO files;
    std::string text;
    EXPECT_EQ(ReadStoredFile(files, "data.bin", files.m_documentPolicy, text), eStoredFileRead::Missing);
    WriteOld(files);
    files.StartCounting();
    files.Arm(1, eFault::Fail); // the open
    EXPECT_EQ(ReadStoredFile(files, "data.bin", files.m_documentPolicy, text), eStoredFileRead::Unreadable);
    files.Disarm();
    EXPECT_EQ(ReadStoredFile(files, "data.bin", files.m_documentPolicy, text), eStoredFileRead::Read);
    EXPECT_EQ(text, "old content");
}
} // namespace FileReplacerTests
