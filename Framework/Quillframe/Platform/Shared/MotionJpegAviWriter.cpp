/*
 * Encodes RGBA frames as JPEG and appends them to an AVI file under a temporary path, which takes
 * the final name only once complete. Open writes a fixed-size header with zeros for the counts,
 * AddFrame adds a chunk and an index entry for a frame, and Finish appends the index and comment,
 * patches the counts, syncs and renames. m_position follows the append offset and must match the
 * file, because offsets and sizes derive from it. A write error sets m_failed, after which
 * AddFrame and Finish refuse to go on.
 */
#include "Platform/Shared/MotionJpegAviWriter.h"

#include "Platform/Shared/DebugStream.h"

#include <jpeglib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace
{
constexpr int kJpegQuality = 75;
constexpr uint32_t kAviHasIndex = 0x10;
constexpr uint32_t kIndexKeyFrame = 0x10;
// Where the header's counts sit (the header below is laid out at fixed offsets).
constexpr uint64_t kRiffSizeAt = 4;
// The avih data starts at byte 32 and this is its fifth 32-bit field: 32 + 4 * 4 = 48. Any change
// to the header in Open must move these offsets too.
constexpr uint64_t kTotalFramesAt = 48;
constexpr uint64_t kStreamLengthAt = 140;
constexpr uint64_t kMoviSizeAt = 216;
constexpr uint64_t kMoviTagAt = 220;
constexpr uint64_t kHeaderBytes = 224;

// RIFF numbers are little-endian; shifting gives that order on any host, so 224 becomes E0 00 00
// 00.
void PutU32(std::string &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void PutU16(std::string &out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>(value >> 8));
}

// Copies exactly four characters without the terminating null, so a shorter tag must not be
// passed.
void PutTag(std::string &out, const char *tag) { out.append(tag, 4); }

// manager must stay the first member: the library holds a pointer to it alone, and the handlers
// cast that pointer back to the whole struct.
struct SJpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in EncodeJpeg
// once the text is stored.
void JpegErrorExit(j_common_ptr info)
{
    SJpegError *error = reinterpret_cast<SJpegError *>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

// Replaces the library's default handler, which prints to stderr.
void JpegOutputMessage(j_common_ptr info)
{
    SJpegError *error = reinterpret_cast<SJpegError *>(info->err);
    (*info->err->format_message)(info, error->message);
}

// RGBA rows of width x height as a JPEG into out. Only plain data lives across setjmp.
bool EncodeJpeg(const uint8_t *rgba, int width, int height, std::vector<uint8_t> &out)
{
    jpeg_compress_struct info;
    SJpegError error;
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
    // Their addresses go to the library, so they live in memory across the jump.
    unsigned char *memory = nullptr;
    unsigned long memorySize = 0;
    // Zero on the direct call, nonzero when JpegErrorExit jumps back. It has to precede the first
    // library call that can fail, or the jump would have no target.
    if (setjmp(error.jump))
    {
        QX_PRINT("Cannot encode a video frame: '%s'", error.message);
        jpeg_destroy_compress(&info);
        free(memory);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &memory, &memorySize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    // A libjpeg-turbo colour space: rows go in as four bytes a pixel with alpha ignored, so no RGB
    // copy is needed.
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so that is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height)
    {
        // The library only reads the row, though its type is not const. It advances next_scanline
        // itself, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgba + static_cast<size_t>(info.next_scanline) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // memory and memorySize are final only after jpeg_finish_compress has flushed the last bytes.
    out.assign(memory, memory + memorySize);
    free(memory);
    return true;
}

// Nearest-sample scaling of RGBA rows; the same size is copied.
void ScaleRgba(const uint8_t *source, int sourceWidth, int sourceHeight, int width, int height,
               std::vector<uint8_t> &out)
{
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        // The 64-bit product cannot overflow, and rounding down keeps sy below sourceHeight: 4
        // rows scaled to 2 read rows 0 and 2.
        const int sy = static_cast<int>(static_cast<int64_t>(y) * sourceHeight / height);
        const uint8_t *row = source + static_cast<size_t>(sy) * static_cast<size_t>(sourceWidth) * 4;
        uint8_t *target = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * sourceWidth / width);
            std::memcpy(target + static_cast<size_t>(x) * 4, row + static_cast<size_t>(sx) * 4, 4);
        }
    }
}

// Makes the rename of a file in folder survive a power cut.
bool SyncFolder(const std::string &folder)
{
    // A final path without a directory part gives an empty folder, meaning the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
} // namespace

// A rate of at least 1 matters because Open divides by it. No file is created before Open.
CMotionJpegAviWriter::CMotionJpegAviWriter(std::string finalPath, int width, int height, int framesPerSecond,
                                           SLimits limits)
    : m_finalPath(std::move(finalPath)), m_width(std::max(width, 2)), m_height(std::max(height, 2)),
      m_framesPerSecond(std::max(framesPerSecond, 1)), m_limits(limits)
{
}

// A writer dropped before Finish removes its temporary file; a closed one has m_fd -1 and leaves
// the disk alone.
CMotionJpegAviWriter::~CMotionJpegAviWriter()
{
    if (m_fd >= 0)
        Discard();
}

// Shrinks to maxSide in proportion, never enlarges, then rounds down to even sides of at least 2:
// 1920 x 1080 with maxSide 500 gives 500 x 281, then 500 x 280. A maxSide of 0 or less sets no
// limit.
void CMotionJpegAviWriter::FitSize(int width, int height, int maxSide, int &outWidth, int &outHeight)
{
    width = std::max(width, 2);
    height = std::max(height, 2);
    const int longer = std::max(width, height);
    if (maxSide > 0 && longer > maxSide)
    {
        width = static_cast<int>(static_cast<int64_t>(width) * maxSide / longer);
        height = static_cast<int>(static_cast<int64_t>(height) * maxSide / longer);
    }
    outWidth = std::max(width & ~1, 2);
    outHeight = std::max(height & ~1, 2);
}

bool CMotionJpegAviWriter::Open()
{
    const std::string temporary = GetTemporaryPath();
    m_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
    {
        QX_PRINT("Cannot create the video file '%s': %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    const auto width = static_cast<uint32_t>(m_width);
    const auto height = static_cast<uint32_t>(m_height);
    const auto rate = static_cast<uint32_t>(m_framesPerSecond);
    const uint32_t frameSize = width * height * 3;
    std::string header;
    PutTag(header, "RIFF");
    PutU32(header, 0); // patched by Finish
    PutTag(header, "AVI ");
    PutTag(header, "LIST");
    // A list's size counts what follows the size field: 4 for hdrl, 8 + 56 for avih and 8 + 116
    // for the stream list.
    PutU32(header, 192);
    PutTag(header, "hdrl");
    PutTag(header, "avih");
    PutU32(header, 56);
    // Truncated, 33333 at 30 frames a second; the exact rate stands in the stream header below.
    PutU32(header, 1000000u / rate); // microseconds a frame
    PutU32(header, frameSize * rate);
    PutU32(header, 0);
    PutU32(header, kAviHasIndex);
    PutU32(header, 0); // total frames, patched
    PutU32(header, 0);
    PutU32(header, 1); // streams
    PutU32(header, frameSize);
    PutU32(header, width);
    PutU32(header, height);
    for (int i = 0; i < 4; ++i)
        PutU32(header, 0);
    PutTag(header, "LIST");
    // 4 for strl, 8 + 56 for strh and 8 + 40 for strf.
    PutU32(header, 116);
    PutTag(header, "strl");
    PutTag(header, "strh");
    PutU32(header, 56);
    PutTag(header, "vids");
    PutTag(header, "MJPG");
    PutU32(header, 0);
    PutU16(header, 0); // priority
    PutU16(header, 0); // language
    PutU32(header, 0);
    PutU32(header, 1);    // scale
    PutU32(header, rate); // rate: rate / scale frames a second
    PutU32(header, 0);
    PutU32(header, 0); // length in frames, patched
    PutU32(header, frameSize);
    PutU32(header, 0xFFFFFFFFu); // default quality
    PutU32(header, 0);
    PutU16(header, 0);
    PutU16(header, 0);
    PutU16(header, static_cast<uint16_t>(width));
    PutU16(header, static_cast<uint16_t>(height));
    PutTag(header, "strf");
    PutU32(header, 40);
    PutU32(header, 40);
    PutU32(header, width);
    PutU32(header, height);
    PutU16(header, 1);  // planes
    PutU16(header, 24); // bits a pixel
    PutTag(header, "MJPG");
    PutU32(header, frameSize);
    for (int i = 0; i < 4; ++i)
        PutU32(header, 0);
    PutTag(header, "LIST");
    PutU32(header, 0); // movi size, patched
    PutTag(header, "movi");
    // The patch offsets hold only for a header of exactly this length, so a changed layout fails
    // here instead of getting counts in wrong fields.
    if (header.size() != kHeaderBytes || !WriteAll(header.data(), header.size()))
    {
        Discard();
        return false;
    }
    return true;
}

bool CMotionJpegAviWriter::IsFull() const
{
    // A limit of 0 is off. The test runs before a frame is added, so the last frame may carry
    // m_frameBytes past maxBytes.
    return (m_limits.maxFrames > 0 && GetFrameCount() >= m_limits.maxFrames) ||
           (m_limits.maxBytes > 0 && m_frameBytes >= m_limits.maxBytes);
}

// After a bad argument or an encoding error a later frame can still be added; after a write error
// none can.
bool CMotionJpegAviWriter::AddFrame(const uint8_t *rgba, int width, int height)
{
    if (m_fd < 0 || m_failed || rgba == nullptr || width <= 0 || height <= 0 || IsFull())
        return false;
    const uint8_t *pixels = rgba;
    if (width != m_width || height != m_height)
    {
        ScaleRgba(rgba, width, height, m_width, m_height, m_scaled);
        pixels = m_scaled.data();
    }
    if (!EncodeJpeg(pixels, m_width, m_height, m_jpeg))
        return false;
    // A chunk's offset and size are 32-bit: stay well inside them.
    if (m_position + m_jpeg.size() + 16 > 0x7FFFFFFFu)
        return false;
    std::string chunk;
    PutTag(chunk, "00dc");
    PutU32(chunk, static_cast<uint32_t>(m_jpeg.size()));
    // Index offsets count from the movi tag, so the first frame, at byte 224, gets 4. It is taken
    // before WriteAll moves m_position.
    const uint32_t offset = static_cast<uint32_t>(m_position - kMoviTagAt);
    static constexpr uint8_t kPad = 0;
    // RIFF chunks start at even offsets, so odd-sized data gets one pad byte that the chunk's size
    // leaves out.
    if (!WriteAll(chunk.data(), chunk.size()) || !WriteAll(m_jpeg.data(), m_jpeg.size()) ||
        ((m_jpeg.size() & 1u) != 0 && !WriteAll(&kPad, 1)))
        return false;
    // Recorded only once the whole chunk is written, so the index never names a partial frame.
    m_index.push_back({offset, static_cast<uint32_t>(m_jpeg.size())});
    m_frameBytes += m_jpeg.size();
    return true;
}

bool CMotionJpegAviWriter::Finish(const std::string &comment)
{
    if (m_fd < 0 || m_failed || m_index.empty())
    {
        Discard();
        return false;
    }
    // Taken before the tail is written, because the movi list ends where the index begins.
    const uint64_t moviEnd = m_position;
    std::string tail;
    PutTag(tail, "idx1");
    // An entry takes 16 bytes: tag, flags, offset and size.
    PutU32(tail, static_cast<uint32_t>(m_index.size() * 16));
    for (const SIndexEntry &entry : m_index)
    {
        PutTag(tail, "00dc");
        PutU32(tail, kIndexKeyFrame);
        PutU32(tail, entry.offset);
        PutU32(tail, entry.size);
    }
    if (!comment.empty())
    {
        // The text needs its terminating null and an even length; here the padding is counted in
        // the size, so "abcd" takes 6 bytes.
        std::string text = comment;
        text.push_back('\0');
        if ((text.size() & 1u) != 0)
            text.push_back('\0');
        PutTag(tail, "LIST");
        PutU32(tail, static_cast<uint32_t>(4 + 8 + text.size()));
        PutTag(tail, "INFO");
        PutTag(tail, "ICMT");
        PutU32(tail, static_cast<uint32_t>(text.size()));
        tail += text;
    }
    const auto frames = static_cast<uint32_t>(m_index.size());
    // The order matters: WriteAll moves m_position to the file's end, and the RIFF size is that
    // less the 8 bytes of tag and size. fsync comes last, so the data is flushed before the rename
    // below.
    const bool written = WriteAll(tail.data(), tail.size()) && WriteAt(kRiffSizeAt, static_cast<uint32_t>(m_position - 8)) &&
                         WriteAt(kTotalFramesAt, frames) && WriteAt(kStreamLengthAt, frames) &&
                         WriteAt(kMoviSizeAt, static_cast<uint32_t>(moviEnd - kMoviTagAt)) && ::fsync(m_fd) == 0;
    if (!written)
    {
        QX_PRINT("Cannot complete the video file '%s'", GetTemporaryPath().c_str());
        Discard();
        return false;
    }
    CloseFile();
    const std::string temporary = GetTemporaryPath();
    // rename replaces a file already at the final path in one step, so no half-written video shows
    // up there.
    if (::rename(temporary.c_str(), m_finalPath.c_str()) != 0)
    {
        QX_PRINT("Cannot rename the video file to '%s': %s", m_finalPath.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // The video already has its final name, so a failed sync is logged but still counts as
    // success.
    if (!SyncFolder(std::filesystem::path(m_finalPath).parent_path().string()))
        QX_PRINT("Cannot sync the folder of '%s'", m_finalPath.c_str());
    return true;
}

// Works with the file already closed, too. m_failed stays as it is.
void CMotionJpegAviWriter::Discard()
{
    CloseFile();
    ::unlink(GetTemporaryPath().c_str());
    m_index.clear();
    m_frameBytes = 0;
    m_position = 0;
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on with the
// rest; a result of 0 counts as failure, which keeps it from spinning.
bool CMotionJpegAviWriter::WriteAll(const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0 && !m_failed)
    {
        const ssize_t done = ::write(m_fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
        {
            QX_PRINT("Cannot write the video file '%s': %s", GetTemporaryPath().c_str(), std::strerror(errno));
            m_failed = true;
            break;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
        m_position += static_cast<uint64_t>(done);
    }
    return !m_failed;
}

bool CMotionJpegAviWriter::WriteAt(uint64_t position, uint32_t value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFFu);
    // pwrite leaves the file offset alone, so appending is undisturbed and m_position stays valid.
    if (::pwrite(m_fd, bytes, sizeof(bytes), static_cast<off_t>(position)) != static_cast<ssize_t>(sizeof(bytes)))
    {
        m_failed = true;
        return false;
    }
    return true;
}

void CMotionJpegAviWriter::CloseFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // With -1 a second call does not close a descriptor number that may since belong to another
    // file.
    m_fd = -1;
}
