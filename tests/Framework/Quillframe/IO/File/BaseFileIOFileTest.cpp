/*
 * Checks CBaseFileIO::CFile by itself, without policies or locations, on real files in a temporary
 * folder. The tests open a path, call the byte and string methods and compare code, byte counts,
 * message and position with exact values. Messages quote the path as it was passed in, so the
 * expected texts are built from the same string.
 */
#include "IO/File/BaseFileIOFile.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace FileTest;

class CFileTest : public ::testing::Test
{
protected:
    // A failed open is recorded as a test failure, yet the object is still returned, so callers
    // need no null check.
    std::unique_ptr<CBaseFileIO::CFile> Open(const std::string &path, eFileOpenMode mode)
    {
        auto file = std::make_unique<CBaseFileIO::CFile>();
        std::string error;
        EXPECT_TRUE(file->Open(path, mode, error)) << error;
        return file;
    }

    CTempFolder m_temp;
};

TEST_F(CFileTest, OpenFailuresExplainThemselves)
{
    // One object takes all the attempts: a failed Open must leave it fit for the next, and must
    // replace the error text, not add to it.
    CBaseFileIO::CFile file;
    std::string error;
    const std::string missing = m_temp / "missing.txt";
    EXPECT_FALSE(file.Open(missing, Read, error));
    EXPECT_EQ(error, "CFile::Open unable to open file ('" + missing + "') : No such file or directory");

    // A folder opens with the C library but has no size to read: refused, not read as a huge file.
    fs::create_directory(m_temp / "folder");
    EXPECT_FALSE(file.Open(m_temp / "folder", Read, error));
    EXPECT_EQ(error, "CFile::Open unable to open file ('" + (m_temp / "folder") + "') : Is a directory");

    // A named pipe would block the open until a writer came. This one has a
    // writer, so an open that waits would still return: it must refuse anyway.
    const std::string pipe = m_temp / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // O_RDWR lets the test hold the writing end without a reader; O_WRONLY with O_NONBLOCK would
    // fail with ENXIO. The assert matters, since without a writer the Open below could hang.
    const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(file.Open(pipe, Read, error));
    EXPECT_EQ(error, "CFile::Open unable to open file ('" + pipe + "') : Not a regular file");
    close(writer);
    // A character device opens at once and never reaches an end of file, so it has to be refused
    // by type.
    EXPECT_FALSE(file.Open("/dev/zero", Read, error));

    CLogCapture log;
    EXPECT_FALSE(file.Open(m_temp / "append.txt", Append, error));
    EXPECT_TRUE(log.Contains("Append isn't (yet) supported on this platform"));
    EXPECT_FALSE(fs::exists(m_temp / "append.txt"));
}

TEST_F(CFileTest, ReadResults)
{
    WriteText(m_temp / "ten.txt", "0123456789");
    auto file = Open(m_temp / "ten.txt", Read);
    EXPECT_EQ(file->GetFileLength(), 10u);
    uint8_t buffer[16] = {};

    // The rows share one open file, so their order matters. The first read moves to 4, the two
    // refused calls leave it there, and the last asks for 16 bytes, gets 10 - 4 = 6 and stops at
    // 10.
    struct Case
    {
        const char *what;
        uint8_t *buffer;
        uint64_t count;
        int32_t code;
        uint64_t transferred;
        std::string message;
        uint64_t positionAfter;
    } cases[] = {
        {"first four", buffer, 4, 0, 4, "All bytes were read successfully", 4},
        {"null buffer", nullptr, 4, 13, 0, "ReadBytesWithResult() Null Buffer. ('" + (m_temp / "ten.txt") + "')", 4},
        {"zero length", buffer, 0, 14, 0, "ReadBytesWithResult() Zero-length Buffer. ('" + (m_temp / "ten.txt") + "')",
         4},
        {"past the end", buffer, 16, 0, 6, "Warning: Attempted to read past end of file", 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const SFileIOResult result = file->ReadBytesWithResult(c.buffer, c.count);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.bytesTransferred, c.transferred);
        EXPECT_EQ(result.bytesAttempted, c.count);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(file->GetPosition(), c.positionAfter);
    }
    // Reads fill the buffer from its start, so the last one has overwritten the "0123" of the
    // first.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 6), "456789");

    // The whole content, whatever the position.
    std::string text;
    file->SetPosition(3);
    EXPECT_EQ(file->ReadStringWithResult(text).code, 0);
    EXPECT_EQ(text, "0123456789");
}

TEST_F(CFileTest, EmptyFileReadsAsEmptyString)
{
    WriteText(m_temp / "empty.txt", "");
    auto file = Open(m_temp / "empty.txt", Read);
    std::string text = "stale";
    const SFileIOResult result = file->ReadStringWithResult(text);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "File is empty (zero length)");
    EXPECT_TRUE(text.empty());
}

TEST_F(CFileTest, SanityChecks)
{
    const std::string path = m_temp / "file.txt";
    WriteText(path, "abc");
    auto reader = Open(path, Read);
    uint8_t byte = 'x';
    SFileIOResult result = reader->WriteBytesWithResult(&byte, 1, IFile::NoSync);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.message, "Sanity check failed for file '" + path + "' - file open mode is invalid");

    // Close keeps the path, which the next message still quotes. Code 3 covers both a wrong mode
    // and a closed handle; the text tells them apart.
    reader->Close(IFile::NoSync);
    std::string text = "stale";
    result = reader->ReadStringWithResult(text);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.message, "Sanity check failed for file '" + path + "' - handle is not valid");
    EXPECT_TRUE(text.empty());

    auto writer = Open(m_temp / "out.txt", Write);
    result = writer->ReadBytesWithResult(&byte, 1);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.message, "Sanity check failed for file '" + (m_temp / "out.txt") + "' - file open mode is invalid");
}

TEST_F(CFileTest, WriteResults)
{
    const std::string path = m_temp / "out.bin";
    auto file = Open(path, Write);
    uint8_t data[] = {1, 2, 3, 4, 5};

    // Neither refused call may move the position: the real write below still ends at 5.
    SFileIOResult result = file->WriteBytesWithResult(nullptr, 5, IFile::NoSync);
    EXPECT_EQ(result.code, 9);
    EXPECT_EQ(result.message, "Error: Source buffer is null");
    result = file->WriteBytesWithResult(data, 0, IFile::NoSync);
    EXPECT_EQ(result.code, 10);
    EXPECT_EQ(result.message, "Error: Attempted to write no bytes");

    result = file->WriteBytesWithResult(data, 5, IFile::Sync);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.bytesTransferred, 5u);
    EXPECT_EQ(result.message, "Successful write to: " + path);
    EXPECT_EQ(file->GetPosition(), 5u);
    EXPECT_EQ(file->GetFileLength(), 5u);

    EXPECT_EQ(file->WriteStringWithResult("xyz", IFile::NoSync).code, 0);
    EXPECT_EQ(file->GetFileLength(), 8u);
    // Writing inside the file replaces bytes without cutting the tail: data[0], a 1, lands on the
    // 2 at offset 1 and the length stays 8.
    file->SetPosition(1);
    EXPECT_EQ(file->WriteBytes(data, 1, IFile::NoSync), 1u);
    file->Close(IFile::Sync);
    EXPECT_EQ(ReadText(path), std::string("\x01\x01\x03\x04\x05xyz", 8));
}

TEST_F(CFileTest, WriteModeTruncates)
{
    const std::string path = m_temp / "old.txt";
    WriteText(path, "a long old content");
    auto file = Open(path, Write);
    // Truncation happens in Open, before any write. "new" is shorter than the old content, so
    // leftover bytes would show.
    EXPECT_EQ(file->GetFileLength(), 0u);
    EXPECT_TRUE(file->WriteString("new", IFile::NoSync));
    file->Close(IFile::NoSync);
    EXPECT_EQ(ReadText(path), "new");
}
} // namespace
