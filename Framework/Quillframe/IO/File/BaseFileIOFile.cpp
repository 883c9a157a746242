/*
 * Implements a device file over one C stream, opened for reading or for writing. Open fills the
 * path, mode, position and length that the other methods share, so nothing can be transferred
 * before it succeeds. The read and write methods first pass SanityCheck, then report through
 * SFileIOResult, where code 0 means success; ReadString, ReadBytes, WriteString and WriteBytes
 * wrap them and assert on failure. Writes reach the device only through SyncToDevice, called when
 * the caller asks for Sync. The opening helpers leave errno set, because Open builds its message
 * from it.
 */
#include "IO/File/BaseFileIOFile.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
constexpr mode_t kPrivateFileMode = 0600;

std::string SystemError(int error)
{
    return std::strerror(error);
}

// fopen(path, "wb") that creates the file readable by its owner only.
std::FILE *OpenPrivateForWriting(const std::string &path)
{
    // O_TRUNC has to be given here because fdopen with "wb" does not empty the file as fopen
    // would. O_CLOEXEC keeps the descriptor out of programs started through exec.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    if (descriptor < 0)
        return nullptr;
    // An existing file keeps its mode through O_CREAT: narrow it too.
    if (fchmod(descriptor, kPrivateFileMode) != 0)
    {
        // close may overwrite errno, so the reason for the failure is saved around it; Open reads
        // it afterwards.
        const int error = errno;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
    // still belongs to this function, which must close it.
    std::FILE *handle = fdopen(descriptor, "wb");
    if (!handle)
    {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return handle;
}

// Why a path that opened is still no file to read, from its file type.
std::string NotRegularReason(int kind)
{
    return kind == S_IFDIR ? SystemError(EISDIR) : std::string("Not a regular file");
}

// fopen(path, "rb") for regular files only. A named pipe would block the open
// until a writer comes and a device could stream forever: the open does not
// wait, and the type is checked on the descriptor itself, so the file cannot be
// swapped between check and use. notRegular receives the file type refused
// (errno is EISDIR for a folder, EINVAL for anything else).
std::FILE *OpenRegularForReading(const std::string &path, int &notRegular)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    // Zeroed so that st_mode stays 0 when fstat fails; a file that was really examined has type
    // bits set there.
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        const bool statFailed = status.st_mode == 0;
        const int error = statFailed ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        // Only the type bits are kept: a folder with mode 040755 gives 040000, which is S_IFDIR.
        // The value 0 means there is no type to report, and Open then words its message from errno
        // instead.
        notRegular = statFailed ? 0 : static_cast<int>(status.st_mode & S_IFMT);
        close(descriptor);
        errno = error;
        return nullptr;
    }
    // Reads of a regular file never wait anyway; drop the flag so stdio sees a plain descriptor.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE *handle = fdopen(descriptor, "rb");
    if (!handle)
    {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return handle;
}
} // namespace

CBaseFileIO::CFile::~CFile()
{
    // fclose still hands buffered bytes to the system, but nobody learns whether that worked. An
    // owner that needs the data on the device calls Close with Sync first.
    if (m_handle)
        std::fclose(m_handle);
}

// On failure returns false with a message in error, and for a file that could not be opened errno
// holds the reason as well. Append is turned down before anything changes, so a file already open
// in this object stays open.
bool CBaseFileIO::CFile::Open(const std::string &path, eFileOpenMode mode, std::string &error, bool privateFile)
{
    if (mode == Append)
    {
        QXAssert(false, "Append isn't (yet) supported on this platform");
        error = "Append isn't (yet) supported on this platform";
        return false;
    }
    // The object can be reused: the former stream is closed here, without a sync, since
    // overwriting m_handle would leak it.
    if (m_handle)
        Close(NoSync);

    // Stays 0 unless OpenRegularForReading refuses the path for its type, so it selects between
    // the two kinds of message below.
    int failure = 0;
    if (mode == Write)
        m_handle = privateFile ? OpenPrivateForWriting(path) : std::fopen(path.c_str(), "wb");
    else
        m_handle = OpenRegularForReading(path, failure);
    if (!m_handle)
    {
        // errno still tells the caller why, after the message is made.
        const int reason = errno;
        // A folder opened for reading arrives with failure equal to S_IFDIR and gets the system's
        // text for EISDIR; a missing file arrives with failure 0 and gets the text for the saved
        // errno.
        error = StringHelper::Format("CFile::Open unable to open file ('%s') : %s", path.c_str(),
                                     (failure != 0 ? NotRegularReason(failure) : SystemError(reason)).c_str());
        errno = reason;
        return false;
    }
    m_path = path;
    m_mode = mode;
    m_position = 0;
    m_length = MeasureLength();
    return true;
}

void CBaseFileIO::CFile::Close(eWriteSyncBehaviour behaviour)
{
    if (!m_handle)
        return;
    // The sync must come before fclose, which passes the bytes to the system but does not force
    // them to the device. A stream with its error indicator set is not synced.
    if (m_mode == Write && behaviour == Sync && !std::ferror(m_handle))
        SyncToDevice();
    if (std::fclose(m_handle) != 0)
        QXAssert(false, ("Error running fclose: " + SystemError(errno)).c_str());
    // The stream may not be used again even when fclose failed, so the handle is dropped in both
    // cases; a second Close then does nothing.
    m_handle = nullptr;
}

// Finds the length by seeking to the end and back, so the stream's offset is kept: in a file of
// 100 bytes read up to 40, current is 40, end is 100, and the stream returns to 40. In Write mode
// the seek also flushes the stream, so buffered bytes count. Returns 0 when closed, and the last
// known length when the offset or the end cannot be reached.
uint64_t CBaseFileIO::CFile::MeasureLength()
{
    if (!m_handle)
        return 0;
    const off_t current = ftello(m_handle);
    if (current < 0 || fseeko(m_handle, 0, SEEK_END) != 0)
        return m_length;
    const off_t end = ftello(m_handle);
    fseeko(m_handle, current, SEEK_SET);
    if (end >= 0)
        m_length = static_cast<uint64_t>(end);
    return m_length;
}

uint64_t CBaseFileIO::CFile::GetFileLength()
{
    return MeasureLength();
}

void CBaseFileIO::CFile::SetPosition(uint64_t position)
{
    // m_position follows only a seek that worked. Seeking past the end is allowed; a read there
    // transfers 0 bytes and still reports code 0.
    if (m_handle && fseeko(m_handle, static_cast<off_t>(position), SEEK_SET) == 0)
        m_position = position;
}

bool CBaseFileIO::CFile::SanityCheck(eFileOpenMode needed, SFileIOResult &result) const
{
    // The handle is tested first because ferror needs a valid stream. The error indicator is
    // sticky: after a failed read, further operations are refused with code 3 until the file is
    // opened again. On success the result is left untouched, so the caller has to set its code.
    const char *problem = nullptr;
    if (!m_handle)
        problem = "handle is not valid";
    else if (std::ferror(m_handle))
        problem = "error indicator is set";
    else if (m_mode != needed)
        problem = "file open mode is invalid";
    if (!problem)
        return true;
    result.code = 3;
    result.message = StringHelper::Format("Sanity check failed for file '%s' - %s", m_path.c_str(), problem);
    return false;
}

bool CBaseFileIO::CFile::SyncToDevice()
{
    // Two steps are needed: fflush moves the bytes from the C library's buffer to the system, and
    // fsync moves them from there to the device. fsync alone would miss what is still buffered.
    // The handle must be open; callers check that beforehand.
    if (std::fflush(m_handle) != 0)
    {
        QX_PRINT("Can't sync file '%s' to disk - fflush failed (%s)", m_path.c_str(), SystemError(errno).c_str());
        return false;
    }
    const int descriptor = fileno(m_handle);
    if (descriptor < 0)
    {
        QX_PRINT("Can't sync file '%s' to disk - fileno failed (%s)", m_path.c_str(), SystemError(errno).c_str());
        return false;
    }
    if (fsync(descriptor) != 0)
    {
        QX_PRINT("Can't sync file '%s' to disk - fsync failed (%s)", m_path.c_str(), SystemError(errno).c_str());
        return false;
    }
    return true;
}

bool CBaseFileIO::CFile::ReadString(std::string &out)
{
    const SFileIOResult result = ReadStringWithResult(out);
    QXAssert(result.code == 0, result.message.c_str());
    return result.code == 0;
}

// Reads the whole file whatever the current position, and leaves the position at the end of what
// was read. On failure the string is emptied, so no partial text gets out.
SFileIOResult CBaseFileIO::CFile::ReadStringWithResult(std::string &out)
{
    SFileIOResult result;
    if (!SanityCheck(Read, result))
    {
        out.clear();
        return result;
    }
    const uint64_t length = MeasureLength();
    // An empty file is a success here and must be handled before the read, because
    // ReadBytesWithResult refuses a count of 0 with code 14.
    if (length == 0)
    {
        out.clear();
        result.code = 0;
        result.message = "File is empty (zero length)";
        return result;
    }
    SetPosition(0);
    out.resize(length);
    result = ReadBytesWithResult(reinterpret_cast<uint8_t *>(out.data()), length);
    // The file may have shrunk since it was measured: with 100 bytes expected and 60 read, the
    // code is 0 and the string is cut to 60, dropping the zero bytes resize had put there.
    if (result.code != 0)
        out.clear();
    else
        out.resize(result.bytesTransferred);
    return result;
}

uint64_t CBaseFileIO::CFile::ReadBytes(uint8_t *const buffer, const uint64_t count)
{
    const SFileIOResult result = ReadBytesWithResult(buffer, count);
    QXAssert(result.code == 0, result.message.c_str());
    return result.bytesTransferred;
}

SFileIOResult CBaseFileIO::CFile::ReadBytesWithResult(uint8_t *const buffer, const uint64_t count)
{
    SFileIOResult result;
    result.bytesAttempted = count;
    if (!SanityCheck(Read, result))
        return result;
    if (!buffer)
    {
        result.code = 13;
        result.message = "ReadBytesWithResult() Null Buffer. ('" + m_path + "')";
        return result;
    }
    if (count == 0)
    {
        result.code = 14;
        result.message = "ReadBytesWithResult() Zero-length Buffer. ('" + m_path + "')";
        return result;
    }

    // A short fread need not set errno, so it is cleared to keep an older error out of the
    // message, and saved right after the call before anything else can change it.
    errno = 0;
    const size_t read = std::fread(buffer, 1, count, m_handle);
    const int readError = errno;
    result.bytesTransferred = read;
    // Reaching the end early counts as success: asking for 100 bytes with 60 left gives code 0 and
    // bytesTransferred 60, so callers that need the full count must compare it. A stream error
    // gives 5 when nothing was read and 6 when a part was.
    if (read == count)
    {
        result.code = 0;
        result.message = "All bytes were read successfully";
    }
    else if (std::ferror(m_handle))
    {
        result.code = read == 0 ? 5 : 6;
        result.message = "Error: " + SystemError(readError);
    }
    else if (std::feof(m_handle))
    {
        result.code = 0;
        result.message = "Warning: Attempted to read past end of file";
    }
    else
    {
        result.code = 1;
        result.message = "Unable to read all bytes, but eof and error flags not set";
    }

    // The position is taken from the stream itself, which stays right after a short read; adding
    // the bytes read is the fallback.
    const off_t position = ftello(m_handle);
    if (position < 0)
    {
        QX_PRINT("Unable to get file stream position (%s). Setting current offset manually.",
                 SystemError(errno).c_str());
        m_position += read;
    }
    else
    {
        m_position = static_cast<uint64_t>(position);
    }
    return result;
}

bool CBaseFileIO::CFile::WriteString(const std::string &text, eWriteSyncBehaviour behaviour)
{
    const SFileIOResult result = WriteStringWithResult(text, behaviour);
    QXAssert(result.code == 0, result.message.c_str());
    return result.code == 0;
}

uint64_t CBaseFileIO::CFile::WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour)
{
    const SFileIOResult result = WriteBytesWithResult(buffer, count, behaviour);
    QXAssert(result.code == 0, result.message.c_str());
    return result.bytesTransferred;
}

SFileIOResult CBaseFileIO::CFile::WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                                      eWriteSyncBehaviour behaviour)
{
    SFileIOResult result;
    result.bytesAttempted = count;
    if (!SanityCheck(Write, result))
        return result;
    if (!buffer)
    {
        result.code = 9;
        result.message = "Error: Source buffer is null";
        return result;
    }
    if (count == 0)
    {
        result.code = 10;
        result.message = "Error: Attempted to write no bytes";
        return result;
    }

    // The count returned says what the C library accepted, perhaps only into its buffer. A full
    // device may show up no earlier than the flush, which is why the sync below has a result of
    // its own.
    const size_t written = std::fwrite(buffer, 1, count, m_handle);
    result.bytesTransferred = written;
    if (written == 0)
    {
        result.code = 5;
        result.message = "WriteBytesWithResult() Did not write any data - write was a no-op. ('" + m_path + "')";
        return result;
    }
    if (written < count)
    {
        // Put the position back where this write started.
        std::clearerr(m_handle);
        // Clearing the error lets SanityCheck accept a retry. With m_position 200 and 20 of 50
        // bytes written, the stream goes back to 200, m_position stays 200 and the result is code
        // 6 with bytesTransferred 20.
        fseeko(m_handle, static_cast<off_t>(m_position), SEEK_SET);
        result.code = 6;
        result.message = StringHelper::Format(
            "WriteBytesWithResult() Did not write all data - the file will contain some data, but the pointer has "
            "been reset. If writing a stream, verify filelength. ('%s'), bytesAttempted: %d, bytesTransferred: %d",
            m_path.c_str(), static_cast<int>(count), static_cast<int>(written));
        return result;
    }

    m_position += written;
    MeasureLength();
    // A write the device did not take is no success: the bytes may be lost at a power cut.
    if (behaviour == Sync && !SyncToDevice())
    {
        // With code 7 the position has already advanced and bytesTransferred equals count, so
        // repeating the call would write the bytes a second time after the first.
        result.code = 7;
        result.message = StringHelper::Format("WriteBytesWithResult() Written but not synced to the device. ('%s')",
                                              m_path.c_str());
        return result;
    }
    result.code = 0;
    result.message = StringHelper::Format("Successful write to: %s", m_path.c_str());
    return result;
}
