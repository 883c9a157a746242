#include "Networking/QXAPI/QXStartTime.h"

#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
constexpr int64_t kNow = 1700000000;
const std::string kMissing = "<missing>";

void WriteStartFile(const CRootFolderFileIO &files, const std::string &name, const std::string &bytes)
{
    const std::filesystem::path path = files.PathOf(Document, name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
}

// What a run finds in the file decides its start and what it leaves for the next run; a damaged file is kept
// aside as it was.
TEST(QXStartTime, TheStartFollowsTheStoredOne)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> stored;
        int64_t start;
        bool damaged;
    };
    const Case cases[] = {
        {"no file", std::nullopt, kNow, false},
        {"an earlier second", "1699999999\n", kNow, false},
        {"the same second", "1700000000\n", kNow + 1, false},
        {"a clock set back since", "1700000500\n", kNow + 501, false},
        {"no line end", "1700000000", kNow + 1, false},
        {"zero", "0\n", kNow, false},
        {"18 digits", "999999999999999999\n", 1000000000000000000, false},
        {"empty", "", kNow, true},
        {"text", "abc\n", kNow, true},
        {"digits then text", "17000x\n", kNow, true},
        {"negative", "-5\n", kNow, true},
        {"two line ends", "1700000000\n\n", kNow, true},
        {"leading space", " 1700000000\n", kNow, true},
        {"carriage return", "1700000000\r\n", kNow, true},
        {"19 digits", "1234567890123456789\n", kNow, true},
        {"a foreign file", std::string("\x89PNG\r\n\x1a\n", 8), kNow, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CFaultFileIO files;
        if (c.stored)
            WriteStartFile(files, QXStartTime::kFileName, *c.stored);
        EXPECT_EQ(QXStartTime::Reserve(files, kNow), c.start);
        EXPECT_EQ(files.Contents(QXStartTime::kFileName), std::to_string(c.start) + "\n");
        EXPECT_EQ(files.Contents(QXStartTime::kDamagedName), c.damaged ? *c.stored : kMissing);
        EXPECT_EQ(files.Contents(QXStartTime::kTemporaryName), kMissing);
    }
}

TEST(QXStartTime, RunsInOneSecondTakeOneStartEach)
{
    CTempFolderFileIO files;
    EXPECT_EQ(QXStartTime::Reserve(files, kNow), kNow);
    EXPECT_EQ(QXStartTime::Reserve(files, kNow), kNow + 1);
    EXPECT_EQ(QXStartTime::Reserve(files, kNow), kNow + 2);
    EXPECT_EQ(QXStartTime::Reserve(files, kNow + 1), kNow + 3);
    EXPECT_EQ(QXStartTime::Reserve(files, kNow + 10), kNow + 10);
}

// A file step that fails leaves the file as it was (a damaged one where it is); a run that cannot read the file
// starts at the clock's second, one that cannot write it keeps the start it worked out.
TEST(QXStartTime, AFailedFileStepLeavesTheFileAsItWas)
{
    struct Case
    {
        const char *name;
        std::string stored;
        CFaultFileIO::eStep failing;
        int64_t start;
    };
    const Case cases[] = {
        {"the read", "1700000000\n", CFaultFileIO::eStep::Open, kNow},
        {"moving a damaged file aside", "abc", CFaultFileIO::eStep::Rename, kNow},
        {"the write", "1700000000\n", CFaultFileIO::eStep::Write, kNow + 1},
        {"the rename over the file", "1700000000\n", CFaultFileIO::eStep::Rename, kNow + 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first step of the kind in a run without faults.
        CFaultFileIO files;
        WriteStartFile(files, QXStartTime::kFileName, c.stored);
        files.StartCounting();
        QXStartTime::Reserve(files, kNow);
        const std::vector<CFaultFileIO::SStep> steps = files.Steps();
        int failing = 0;
        for (size_t at = 0; at < steps.size() && failing == 0; ++at)
        {
            if (steps[at].kind == c.failing)
                failing = static_cast<int>(at) + 1;
        }
        ASSERT_NE(failing, 0);

        CFaultFileIO faulty;
        WriteStartFile(faulty, QXStartTime::kFileName, c.stored);
        faulty.StartCounting();
        faulty.Arm(failing, CFaultFileIO::eFault::Fail);
        CLogCapture log;
        EXPECT_EQ(QXStartTime::Reserve(faulty, kNow), c.start);
        EXPECT_EQ(faulty.Contents(QXStartTime::kFileName), c.stored);
        EXPECT_EQ(faulty.Contents(QXStartTime::kDamagedName), kMissing);
        EXPECT_FALSE(log.Empty());
    }
}
