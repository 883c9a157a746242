/*
 * Presents numbered part files to minizip as one continuous, read-only stream. FillFileFunctions
 * installs the callbacks and packs the part count into the opaque pointer; on opening, that count
 * decides how many files are opened and measured. The stream then tracks a current part, and its
 * position in the whole is the sizes of the parts before it plus the file position inside it.
 * Reading steps over part ends, seeking picks the part, and closing frees the stream.
 */
#include "Utilities/Compression/SplitZip.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <ioapi.h>

#include <cstdio>
#include <vector>

namespace
{
// What the error function answers for a stream that is not usable.
constexpr int kInvalidStreamError = -101010;

// The size is measured once at opening and turns offsets in the whole archive into offsets in a
// part.
struct SPart
{
    std::FILE *file = nullptr;
    uint64_t size = 0;
};

struct SSplitStream
{
    std::vector<SPart> parts;
    size_t current = 0;

    bool Valid() const { return current < parts.size() && parts[current].file; }
};

// The opaque pointer carries the number of parts.
int32_t PartCount(voidpf opaque)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(opaque));
}

// Skips null files and nulls what it closes, so it also works on a stream whose opening stopped
// halfway.
void CloseParts(SSplitStream &stream)
{
    for (SPart &part : stream.parts)
    {
        if (part.file)
            std::fclose(part.file);
        part.file = nullptr;
    }
}

voidpf ZCALLBACK OpenSplit(voidpf opaque, const void *filename, int mode)
{
    const char *fileMode = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        fileMode = "rb";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        fileMode = "r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        fileMode = "wb";
    const int32_t parts = PartCount(opaque);
    if (!fileMode || !filename || parts <= 0)
        return nullptr;

    auto *stream = new SSplitStream;
    stream->parts.resize(static_cast<size_t>(parts));
    const std::string path = static_cast<const char *>(filename);
    for (int32_t index = 0; index < parts; ++index)
    {
        SPart &part = stream->parts[static_cast<size_t>(index)];
        // Parts count from 1 on disk but from 0 in the vector, so index 0 opens the file ending in
        // .0001.
        part.file = std::fopen(SplitZip::PartPath(path, index + 1).c_str(), fileMode);
        // One part that cannot be opened or measured fails the whole stream, and the parts opened
        // so far are closed first.
        if (!part.file || fseeko(part.file, 0, SEEK_END) != 0)
        {
            CloseParts(*stream);
            delete stream;
            return nullptr;
        }
        const off_t size = ftello(part.file);
        part.size = size > 0 ? static_cast<uint64_t>(size) : 0;
        fseeko(part.file, 0, SEEK_SET);
    }
    return stream;
}

// With parts of 100 and 50 bytes, a read of 30 at offset 90 takes 10 bytes from the first part,
// meets its end, and takes 20 from the second. A short count means the end of the last part or a
// read that gave no more.
uLong ZCALLBACK ReadSplit(voidpf, voidpf opaqueStream, void *buffer, uLong count)
{
    auto *stream = static_cast<SSplitStream *>(opaqueStream);
    if (!stream || !stream->Valid())
        return 0;
    auto *out = static_cast<uint8_t *>(buffer);
    uLong done = 0;
    while (done < count)
    {
        std::FILE *file = stream->parts[stream->current].file;
        const size_t read = std::fread(out + done, 1, count - done, file);
        done += read;
        if (done == count || std::ferror(file))
            break;
        if (std::feof(file))
        {
            if (stream->current + 1 >= stream->parts.size())
                break;
            ++stream->current;
            // An earlier read or seek may have left the next part at any position, so it is
            // rewound before use.
            fseeko(stream->parts[stream->current].file, 0, SEEK_SET);
            continue;
        }
        QX_PRINT("Unknown read state hit for split archive");
        // Try the same part again, but never spin on a part that gives nothing.
        if (read == 0)
            break;
    }
    return done;
}

uLong ZCALLBACK WriteSplit(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellSplit(voidpf, voidpf opaqueStream)
{
    auto *stream = static_cast<SSplitStream *>(opaqueStream);
    if (!stream || !stream->Valid())
        return static_cast<ZPOS64_T>(-1);
    // With parts of 100 and 50 bytes, position 40 in the second part gives 140.
    uint64_t position = 0;
    for (size_t index = 0; index < stream->current; ++index)
        position += stream->parts[index].size;
    const off_t inPart = ftello(stream->parts[stream->current].file);
    if (inPart < 0)
        return static_cast<ZPOS64_T>(-1);
    return position + static_cast<uint64_t>(inPart);
}

// Makes the part holding the offset current; an offset equal to the total size
// is the end of the last part.
long SeekFromStart(SSplitStream &stream, uint64_t offset)
{
    for (size_t index = 0; index < stream.parts.size(); ++index)
    {
        const uint64_t size = stream.parts[index].size;
        const bool last = index + 1 == stream.parts.size();
        // With parts of 100 and 50 bytes, offset 140 is past the first, becomes 40 and lands in
        // the second. Offset 100 goes to the start of the second part, because only the last part
        // accepts its own end.
        if (offset < size || (last && offset == size))
        {
            if (fseeko(stream.parts[index].file, static_cast<off_t>(offset), SEEK_SET) != 0)
                return -1;
            // Changed only after the seek worked, so a failure leaves the current part as it was.
            stream.current = index;
            return 0;
        }
        offset -= size;
    }
    return -1;
}

long ZCALLBACK SeekSplit(voidpf opaque, voidpf opaqueStream, ZPOS64_T offset, int origin)
{
    auto *stream = static_cast<SSplitStream *>(opaqueStream);
    if (!stream || !stream->Valid())
        return -1;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        return SeekFromStart(*stream, offset);
    case ZLIB_FILEFUNC_SEEK_CUR:
    {
        const ZPOS64_T current = TellSplit(opaque, opaqueStream);
        if (current == static_cast<ZPOS64_T>(-1))
            return -1;
        return SeekFromStart(*stream, current + offset);
    }
    case ZLIB_FILEFUNC_SEEK_END:
    {
        // The unsigned sum wraps back into range: a total of 150 and a step of -10 give offset
        // 140.
        uint64_t total = 0;
        for (const SPart &part : stream->parts)
            total += part.size;
        // The offset is unsigned: a step back from the end arrives as its two's complement.
        return SeekFromStart(*stream, total + offset);
    }
    default:
        return -1;
    }
}

int ZCALLBACK CloseSplit(voidpf, voidpf opaqueStream)
{
    auto *stream = static_cast<SSplitStream *>(opaqueStream);
    if (stream)
    {
        CloseParts(*stream);
        delete stream;
    }
    return 0;
}

int ZCALLBACK ErrorSplit(voidpf, voidpf opaqueStream)
{
    auto *stream = static_cast<SSplitStream *>(opaqueStream);
    if (!stream || !stream->Valid())
        return kInvalidStreamError;
    return std::ferror(stream->parts[stream->current].file);
}
} // namespace

std::string SplitZip::PartPath(const std::string &path, int32_t part)
{
    return StringHelper::Format("%s.%04d", path.c_str(), part);
}

void SplitZip::FillFileFunctions(zlib_filefunc64_def_s &functions, int32_t parts)
{
    functions.zopen64_file = OpenSplit;
    functions.zread_file = ReadSplit;
    functions.zwrite_file = WriteSplit;
    functions.ztell64_file = TellSplit;
    functions.zseek64_file = SeekSplit;
    functions.zclose_file = CloseSplit;
    functions.zerror_file = ErrorSplit;
    functions.opaque = reinterpret_cast<voidpf>(static_cast<intptr_t>(parts));
}
