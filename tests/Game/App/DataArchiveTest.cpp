/*
 * Checks the digest of the packed data file against the digest file shipped beside it, and the
 * error code and password derived along the way. The fixture copies both files into a temporary
 * asset folder, so a test can alter or remove them and then let DataArchive read through a file
 * layer rooted there. The committed files are only read.
 */
#include "Game/App/DataArchive.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace DataArchiveTestDetail
{
namespace fs = std::filesystem;

const std::string kSourceAssets = std::string(QF_SOURCE_DIR) + "/Assets";

// Binary mode keeps every byte as it is, which a digest depends on. A missing file reads as an
// empty string, which SetUp catches.
std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // anything reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// An asset folder holding copies of the two data files, which a test may then change.
class CDataArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_archive = ReadWholeFile(kSourceAssets + "/data.jet");
        m_digestFile = ReadWholeFile(kSourceAssets + "/data.qxz");
        ASSERT_FALSE(m_archive.empty());
        ASSERT_FALSE(m_digestFile.empty());
        Write(m_archive, m_digestFile);
    }

    void Write(const std::string &archive, const std::string &digestFile)
    {
        WriteWholeFile(m_folder / "Assets/data.jet", archive);
        WriteWholeFile(m_folder / "Assets/data.qxz", digestFile);
    }

    // Made at first use and rooted at the temporary folder.
    CDesktopFileIO &FileIO()
    {
        if (!m_fileIO)
            m_fileIO = std::make_unique<CDesktopFileIO>("zgarchive", m_folder.Path().string());
        return *m_fileIO;
    }

    // Declared before the file layer, so the folder outlives the object that reads from it.
    CTempFolder m_folder {"zg_archive"};
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::string m_archive;
    std::string m_digestFile;
};

TEST_F(CDataArchiveTest, CommittedArchiveMatchesItsDigest)
{
    const std::string computed = DataArchive::ComputeDigest(FileIO());
    ASSERT_EQ(computed.size(), 32u);
    EXPECT_EQ(computed.find_first_not_of("0123456789abcdef"), std::string::npos) << computed;
    EXPECT_EQ(DataArchive::ReadExpectedDigest(FileIO()), computed);
    // Zero is the code for two equal digests.
    EXPECT_EQ(DataArchive::BundleErrorCode(computed, DataArchive::ReadExpectedDigest(FileIO())), 0u);
}

TEST_F(CDataArchiveTest, OneChangedByteGivesTheDigestsLastEightDigits)
{
    std::string changed = m_archive;
    // Flips the lowest bit of the middle byte, leaving the size unchanged.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
    Write(changed, m_digestFile);
    const std::string computed = DataArchive::ComputeDigest(FileIO());
    const std::string expected = DataArchive::ReadExpectedDigest(FileIO());
    ASSERT_EQ(computed.size(), 32u);
    ASSERT_NE(computed, expected);
    const std::uint64_t code = DataArchive::BundleErrorCode(computed, expected);
    // The code is the tail of the computed digest read as hexadecimal: from index 24 of 32
    // characters, eight digits remain.
    EXPECT_EQ(code, std::strtoull(computed.substr(24).c_str(), nullptr, 16));
    EXPECT_NE(code, 0u);
}

TEST_F(CDataArchiveTest, MissingArchiveAndDigestFile)
{
    fs::remove(m_folder / "Assets/data.jet");
    fs::remove(m_folder / "Assets/data.qxz");
    // The failure text comes back in place of a digest. With 23 characters it can't equal a digest
    // of 32.
    EXPECT_EQ(DataArchive::ComputeDigest(FileIO()), "Couldn't open data file");
    EXPECT_EQ(DataArchive::ReadExpectedDigest(FileIO()), "");
}

// The digest is read from the fourth line after its 13-character label, and only when all 32
// characters are there; 31 give an empty string, and anything following is ignored.
TEST_F(CDataArchiveTest, ShortDigestFilesHoldNoDigest)
{
    struct Case
    {
        const char *label;
        std::string text;
        std::string expected;
    };
    const std::string digest = "0123456789abcdef0123456789abcdef";
    const Case cases[] = {
        {"two lines", "line one\nline two\n", ""},
        {"three lines, no fourth", "a\nb\nc\n", ""},
        {"fourth line ends early", "a\nb\nc\nbundle_hash: 0123", ""},
        {"one character short", "a\nb\nc\nbundle_hash: " + digest.substr(0, 31), ""},
        {"exactly enough", "a\nb\nc\nbundle_hash: " + digest, digest},
        {"more after it", "a\nb\nc\nbundle_hash: " + digest + "\ntrailing\n", digest},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        Write(m_archive, c.text);
        EXPECT_EQ(DataArchive::ReadExpectedDigest(FileIO()), c.expected);
    }
}

TEST(DataArchive, PasswordIsTheKeyNumberInSixteenUpperCaseDigits)
{
    const std::string password = DataArchive::GetPassword();
    // The fixed width means that leading zeros are kept.
    ASSERT_EQ(password.size(), 16u);
    EXPECT_EQ(password.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(std::strtoull(password.c_str(), nullptr, 16), DataArchive::kKeyNumber);
}
}
