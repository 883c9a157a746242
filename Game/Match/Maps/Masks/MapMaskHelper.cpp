/*
 * Turns a placement grid into a run-length coded file and back. Loading clears the mask, reads the
 * file into memory and hands the bytes to Decode, which expands the runs into a buffer of its own
 * and touches the mask only once the whole grid is there. Saving encodes the grid first and then
 * replaces the file by way of a temporary beside it. The header's size is held to the same limits
 * as in InitialiseMask, so the sizing there is not refused.
 */
#include "Game/Match/Maps/Masks/MapMaskHelper.h"

#include "Game/Match/Maps/Masks/MapMask.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "IO/File/IFile.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace
{
constexpr std::size_t kHeaderSize = 8;
// The copy a save writes first, beside the mask file.
constexpr const char *kSaveTemporarySuffix = ".saving";
constexpr std::size_t kRunSize = 2;
constexpr std::uint32_t kMaxRun = 255;
// The longest file worth reading: the largest grid, one run per byte.
constexpr std::uint64_t kMaxFileSize =
    kHeaderSize + kRunSize * ((static_cast<std::uint64_t>(CMapMask::kMaxDimension) * CMapMask::kMaxDimension + 1) / 2);

std::uint32_t ReadUInt32(const std::uint8_t *p)
{
    // Each byte is widened to unsigned before its shift; otherwise it would be shifted as a signed
    // int, where the top byte can reach the sign bit. The bytes 44, 1, 0, 0 read as 300.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteUInt32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    // Low byte first, as ReadUInt32 expects, whatever the machine's own byte order.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}
} // namespace

bool CMapMaskHelper::Decode(const std::uint8_t *data, std::size_t size, CMapMask &mask)
{
    if (data == nullptr || size < kHeaderSize)
    {
        QX_PRINT("Map mask refused: the file ends before its size");
        return false;
    }
    const std::uint32_t width = ReadUInt32(data);
    const std::uint32_t height = ReadUInt32(data + 4);
    if (width == 0 || height == 0 || width > CMapMask::kMaxDimension || height > CMapMask::kMaxDimension)
    {
        QX_PRINT("Map mask refused: size %u x %u", width, height);
        return false;
    }
    const std::uint64_t cells = static_cast<std::uint64_t>(width) * height;
    const std::size_t bytes = static_cast<std::size_t>((cells + 1) / 2);
    // Files written before the last cell of an odd grid was stored end one byte early.
    const std::size_t shortBytes = static_cast<std::size_t>(cells / 2);
    // A 100 x 100 grid has 5000 bytes and needs at least 20 runs, so with fewer than 40 bytes here
    // it is refused.
    const std::size_t runBytes = size - kHeaderSize;
    // Checked before the grid is allocated: even runs of 255 need this much.
    if (runBytes / kRunSize < (shortBytes + kMaxRun - 1) / kMaxRun)
    {
        QX_PRINT("Map mask refused: the file ends before its grid");
        return false;
    }

    std::vector<std::uint8_t> grid(bytes, 0);
    const std::uint8_t *run = data + kHeaderSize;
    const std::uint8_t *const end = data + size;
    std::size_t filled = 0;
    while (filled < bytes)
    {
        // The short form passes only when the data ends exactly one byte early; the grid began as
        // zeros, so the last cell reads as 0. For an even cell count shortBytes equals bytes and
        // this cannot hold inside the loop.
        if (filled == shortBytes && run == end)
            break;
        if (end - run < static_cast<std::ptrdiff_t>(kRunSize))
        {
            QX_PRINT("Map mask refused: the file ends before its grid");
            return false;
        }
        const std::uint8_t count = run[0];
        const std::uint8_t value = run[1];
        run += kRunSize;
        // A count of 0 would make no progress, and one larger than the rest would write past the
        // buffer. filled is below bytes here, so the subtraction cannot wrap.
        if (count == 0 || count > bytes - filled)
        {
            QX_PRINT("Map mask refused: a run of %u at byte %u of %u", count, static_cast<unsigned>(filled),
                     static_cast<unsigned>(bytes));
            return false;
        }
        std::fill_n(grid.begin() + static_cast<std::ptrdiff_t>(filled), count, value);
        filled += count;
    }

    // Sizing comes before the copy because it gives the mask a buffer of exactly this many bytes.
    mask.InitialiseMask(width, height);
    std::memcpy(mask.GetCells(), grid.data(), bytes);
    return true;
}

std::vector<std::uint8_t> CMapMaskHelper::Encode(const CMapMask &mask)
{
    std::vector<std::uint8_t> out;
    const std::uint8_t *cells = mask.GetCells();
    if (cells == nullptr)
        return out;
    WriteUInt32(out, mask.GetWidth());
    WriteUInt32(out, mask.GetHeight());
    const std::uint32_t bytes = mask.GetByteCount();
    for (std::uint32_t i = 0; i < bytes;)
    {
        std::uint32_t count = 1;
        // The count is stored in one byte, so a run stops at 255: 600 equal bytes become runs of
        // 255, 255 and 90.
        while (count < kMaxRun && i + count < bytes && cells[i + count] == cells[i])
            ++count;
        out.push_back(static_cast<std::uint8_t>(count));
        out.push_back(cells[i]);
        i += count;
    }
    return out;
}

bool CMapMaskHelper::Load(const std::string &path, CMapMask &mask, CBaseFileIO *fileIO, bool fromDocuments)
{
    // Done before the first early return, so a failed load does not leave the flags of an earlier
    // grid in place.
    mask.Clear();
    if (fileIO == nullptr)
        return false;
    std::unique_ptr<IFile, SFileCloser> file(
        fileIO->OpenFile(path, fromDocuments ? fileIO->m_documentPolicy : fileIO->m_assetPolicy, Read));
    if (!file)
        return false;
    // A longer file is read only up to the limit, which also bounds the allocation below.
    const std::uint64_t length = std::min<std::uint64_t>(file->GetFileLength(), kMaxFileSize);
    // What a mask without cells saves; nothing to read.
    if (length == 0)
    {
        QX_PRINT("Map mask refused: %s is empty", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    if (file->ReadBytes(data.data(), length) != length)
    {
        QX_PRINT("Map mask refused: could not read %s", path.c_str());
        return false;
    }
    return Decode(data.data(), data.size(), mask);
}

bool CMapMaskHelper::Save(const std::string &path, const CMapMask &mask, CBaseFileIO *fileIO)
{
    if (fileIO == nullptr)
    {
        QX_PRINT("Failed to save map mask to %s: no file access", path.c_str());
        return false;
    }
    // Building the bytes and strings can throw, for instance when memory runs out; the caller then
    // gets false, as for a failed write.
    try
    {
        const std::vector<std::uint8_t> bytes = Encode(mask);
        // The old file stays until the new one is whole on the disk.
        const SFileIOResult result = ReplaceFileContent(*fileIO, path, path + kSaveTemporarySuffix, fileIO->m_documentPolicy,
                                                        std::string(bytes.begin(), bytes.end()));
        if (result.code != 0)
        {
            QX_PRINT("Failed to save map mask to %s: %s", path.c_str(), result.message.c_str());
            return false;
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to save map mask to file: %s", error.what());
        return false;
    }
    return true;
}
