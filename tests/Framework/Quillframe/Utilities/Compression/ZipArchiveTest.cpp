/*
 * Checks reading zip archives: folder tables, entries, passwords, reuse and write mode.
 * C_ZipArchive::Open registers an archive under its path, where Find and later Open calls meet the
 * same object; the tests hold it as a plain pointer and do not delete it. OpenEntry instead yields
 * a decompressed CUnzippedFile in memory, which the tests own through a unique_ptr. Failures show
 * up as null results, with a message in the error string or the log.
 */
#include "Utilities/Compression/ZipCpp.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"
#include "Utilities/Compression/UnzippedFile.h"

#include <cstring>

namespace
{
using namespace FileTest;

class CZipArchiveTest : public ::testing::Test
{
protected:
    // Writes the entries to archive.zip in the test's own folder and opens it for reading. The
    // result may be null, so callers assert it first. The password only enciphers the entries; it
    // is not given to Open but has to be passed to OpenEntry.
    C_ZipArchive *MakeAndOpen(const std::vector<SZipEntry> &entries, const char *password = nullptr)
    {
        const std::string path = m_temp / "archive.zip";
        MakeZip(path, entries, password);
        return C_ZipArchive::Open(path, 0, Read);
    }

    CTempFolder m_temp;
};

TEST_F(CZipArchiveTest, TablesListFilesAndFoldersByFolder)
{
    C_ZipArchive *archive = MakeAndOpen({{"a/b.txt", "b"}, {"a/c/", ""}, {"top.txt", "top"}, {"a/c/d/e.txt", "e"}});
    ASSERT_TRUE(archive);
    // Folders are looked up without a trailing slash, and the results are bare names, not full
    // paths.
    EXPECT_EQ(archive->FilesInFolder("a"), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(archive->FoldersInFolder("a"), (std::vector<std::string>{"c"}));
    EXPECT_EQ(archive->FilesInFolder("a/c/d"), (std::vector<std::string>{"e.txt"}));
    // No folder entry "a/c/d/" was stored, so c lists no folder.
    EXPECT_TRUE(archive->FoldersInFolder("a/c").empty());
    // Entries at the top level are not listed under the empty name, although HasEntry finds
    // top.txt.
    EXPECT_TRUE(archive->FilesInFolder("").empty());
    EXPECT_TRUE(archive->FoldersInFolder("").empty());
    EXPECT_TRUE(archive->FilesInFolder("a/").empty());

    EXPECT_TRUE(archive->HasEntry("top.txt"));
    EXPECT_TRUE(archive->HasEntry("a/c/"));
    // HasEntry compares the stored name exactly, and folder entries are stored with their slash.
    EXPECT_FALSE(archive->HasEntry("a/c"));
    EXPECT_EQ(C_ZipArchive::Find(m_temp / "archive.zip"), archive);
    EXPECT_EQ(C_ZipArchive::Find(m_temp / "other.zip"), nullptr);
}

TEST_F(CZipArchiveTest, OpenedEntryIsTerminatedAndReadable)
{
    C_ZipArchive *archive = MakeAndOpen({{"top.txt", "hello zip"}});
    ASSERT_TRUE(archive);
    std::string error;
    std::unique_ptr<CUnzippedFile> file(archive->OpenEntry("top.txt", error, nullptr));
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->GetFileLength(), 9u);
    EXPECT_EQ(file->GetFileName(), "top.txt");
    // Four zero bytes follow the 9 bytes of content, so the data can be read as terminated text.
    // They are not counted in the length.
    EXPECT_EQ(std::memcmp(file->GetData() + 9, "\0\0\0\0", 4), 0);

    uint8_t buffer[32] = {};
    EXPECT_EQ(file->ReadBytes(buffer, 5), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 5), "hello");

    // A read past the end is cut at the end and reports the shortfall.
    SFileIOResult result = file->ReadBytesWithResult(buffer, sizeof(buffer));
    // After the first 5 bytes, 4 of the 9 remain while 32 are asked for, so code 1 reports a
    // partial transfer and the position stops at 9.
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.bytesTransferred, 4u);
    EXPECT_EQ(result.bytesAttempted, sizeof(buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 4), " zip");
    EXPECT_EQ(file->GetPosition(), 9u);

    // Positions past the end read nothing; ReadString ignores the position.
    file->SetPosition(1000);
    EXPECT_EQ(file->ReadBytes(buffer, 4), 0u);
    std::string text;
    EXPECT_TRUE(file->ReadString(text));
    EXPECT_EQ(text, "hello zip");
    EXPECT_EQ(file->ReadStringWithResult(text).code, 0);

    // A null buffer reads nothing, and all write calls are refused because the unpacked entry is
    // read-only.
    EXPECT_EQ(file->ReadBytes(nullptr, 4), 0u);
    EXPECT_EQ(file->WriteBytes(buffer, 4, IFile::NoSync), 0u);
    EXPECT_FALSE(file->WriteString("x", IFile::NoSync));
    EXPECT_EQ(file->WriteStringWithResult("x", IFile::NoSync).code, 1);
    EXPECT_EQ(file->WriteBytesWithResult(buffer, 1, IFile::NoSync).code, 1);

    file->Close(IFile::NoSync);
    // Close drops the data. Later reads then fail by their return values, and moving the position
    // back to 0 does not revive the file.
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_FALSE(file->ReadString(text));
    EXPECT_EQ(file->ReadStringWithResult(text).code, 1);
    file->SetPosition(0);
    EXPECT_EQ(file->ReadBytes(buffer, 4), 0u);
}

TEST_F(CZipArchiveTest, EmptyEntryOpensAsEmptyFile)
{
    C_ZipArchive *archive = MakeAndOpen({{"empty.txt", ""}});
    ASSERT_TRUE(archive);
    std::string error;
    std::unique_ptr<CUnzippedFile> file(archive->OpenEntry("empty.txt", error, nullptr));
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->GetFileLength(), 0u);
    // The old content shows that reading an empty file clears the string and still counts as
    // success.
    std::string text = "stale";
    EXPECT_TRUE(file->ReadString(text));
    EXPECT_TRUE(text.empty());
}

TEST_F(CZipArchiveTest, EntryErrors)
{
    C_ZipArchive *archive = MakeAndOpen({{"locked.txt", "with a password"}}, "pw-123");
    ASSERT_TRUE(archive);
    std::string error;
    EXPECT_EQ(archive->OpenEntry("absent.txt", error, nullptr), nullptr);
    EXPECT_EQ(error, "ZipCpp: cannot find file: absent.txt");

    // A wrong password is noticed only while decompressing, so the message differs from that of an
    // absent entry.
    EXPECT_EQ(archive->OpenEntry("locked.txt", error, "wrong"), nullptr);
    // With position 0, rfind can match only at the start, so this is a prefix test that leaves the
    // code after it open.
    EXPECT_EQ(error.rfind("ZipCpp: Failed to decompress file: locked.txt (code:", 0), 0u) << error;

    // Found by Locate first, opened from the remembered position.
    EXPECT_TRUE(archive->Locate("locked.txt"));
    // The failed attempt above must not spoil the archive for a later one with the right password.
    std::unique_ptr<CUnzippedFile> file(archive->OpenEntry("locked.txt", error, "pw-123"));
    ASSERT_TRUE(file) << error;
    std::string text;
    EXPECT_TRUE(file->ReadString(text));
    EXPECT_EQ(text, "with a password");
}

TEST_F(CZipArchiveTest, ReopeningInReadModeReusesTheRegisteredArchive)
{
    const std::string path = m_temp / "reuse.zip";
    MakeZip(path, {{"one.txt", "1"}});
    C_ZipArchive *first = C_ZipArchive::Open(path, 0, Read);
    ASSERT_TRUE(first);

    // Replace the file on disk: a reopen that re-read the directory would see two.txt.
    MakeZip(path, {{"two.txt", "2"}});
    // The same pointer comes back, and its entry table is still the one read from the first file.
    EXPECT_EQ(C_ZipArchive::Open(path, 0, Read), first);
    EXPECT_TRUE(first->HasEntry("one.txt"));
    EXPECT_FALSE(first->HasEntry("two.txt"));

    // Initialising again does re-read it.
    EXPECT_TRUE(first->Init(path, 0, Read));
    EXPECT_TRUE(first->HasEntry("two.txt"));
}

TEST_F(CZipArchiveTest, MissingOrBrokenArchivesDoNotOpen)
{
    // The capture must exist before the Open call whose message it is to catch.
    CLogCapture log;
    const std::string missing = m_temp / "missing.zip";
    EXPECT_EQ(C_ZipArchive::Open(missing, 0, Read), nullptr);
    EXPECT_TRUE(log.Contains("ZipCpp: Couldn't load zip file at " + missing + " (unzOpen returned NULL)"));
    // An archive that failed on its first open is not left in the register.
    EXPECT_EQ(C_ZipArchive::Find(missing), nullptr);

    WriteText(m_temp / "junk.zip", "this is not a zip archive at all");
    EXPECT_EQ(C_ZipArchive::Open(m_temp / "junk.zip", 0, Read), nullptr);
}

TEST_F(CZipArchiveTest, WriteModeCreatesAnArchiveThatReadingCloses)
{
    const std::string path = m_temp / "written.zip";
    C_ZipArchive *archive = C_ZipArchive::Open(path, 0, Write);
    ASSERT_TRUE(archive);
    // A second open for writing returns the same object, just as in read mode.
    EXPECT_EQ(C_ZipArchive::Open(path, 0, Write), archive);
    EXPECT_TRUE(fs::exists(path));

    // Reading closes the writer, which finishes an empty archive (its end record
    // alone), and minizip does not open an archive without entries.
    EXPECT_EQ(C_ZipArchive::Open(path, 0, Read), nullptr);
    // 22 bytes is the size of a zip end record without a comment.
    EXPECT_EQ(fs::file_size(path), 22u);
    // Here the object stays registered although Open returned null, because it was registered by
    // the earlier write. Its table is empty, so lookups on it fail in the ordinary way.
    EXPECT_EQ(C_ZipArchive::Find(path), archive);
    EXPECT_FALSE(archive->HasEntry("anything"));
    std::string error;
    EXPECT_EQ(archive->OpenEntry("anything", error, nullptr), nullptr);
    EXPECT_EQ(error, "ZipCpp: cannot find file: anything");
}

// Made with Info-ZIP: an enciphered stored entry and a deflated one, both with
// sizes in a trailing data descriptor (the check byte is then the time's).
TEST_F(CZipArchiveTest, DeciphersArchivesOfOtherTools)
{
    C_ZipArchive *archive = C_ZipArchive::Open(QF_TEST_FIXTURES "/io/password.zip", 0, Read);
    ASSERT_TRUE(archive);
    std::string expectedC;
    // Two hundred similar lines give the deflated entry something to compress.
    for (int i = 0; i < 200; ++i)
        expectedC += "line " + std::to_string(i) + " of a deflated entry\n";
    struct Case
    {
        const char *name;
        std::string content;
    } cases[] = {{"a/b.txt", "served from an enciphered archive\n"}, {"a/c.txt", expectedC}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive->OpenEntry(c.name, error, "Qf:zr9&Tdv"));
        ASSERT_TRUE(file) << error;
        std::string text;
        EXPECT_TRUE(file->ReadString(text));
        EXPECT_EQ(text, c.content);

        // Without a password the entry fails on opening, with minizip's parameter error -102,
        // before anything is decompressed.
        EXPECT_EQ(archive->OpenEntry(c.name, error, nullptr), nullptr);
        EXPECT_EQ(error, std::string("ZipCpp: Error while opening file: ") + c.name + " (-102)");
        // This password differs in its last character only, and the failure comes at the
        // decompressing step instead.
        EXPECT_EQ(archive->OpenEntry(c.name, error, "Qf:zr9&Tdw"), nullptr);
        EXPECT_EQ(error.rfind(std::string("ZipCpp: Failed to decompress file: ") + c.name, 0), 0u) << error;
    }
}
} // namespace
