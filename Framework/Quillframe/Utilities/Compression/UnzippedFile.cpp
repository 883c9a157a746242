/*
 * Serves reads from a block of memory that the object owns, through the file interface. ReadBytes
 * copies from the current position and moves it on, while ReadString gives the whole content
 * whatever the position. Closing frees the block; from then on reads give nothing and the position
 * stays fixed, though the length is still reported. The write methods change nothing.
 */
#include "Utilities/Compression/UnzippedFile.h"

#include <algorithm>
#include <cstring>

// A negative length is taken as 0, so the later casts to unsigned types cannot turn it into a huge
// one.
CUnzippedFile::CUnzippedFile(std::unique_ptr<uint8_t[]> data, int32_t length, const std::string &name)
    : m_data(std::move(data)), m_length(std::max(length, 0)), m_name(name)
{
}

void CUnzippedFile::Close(eWriteSyncBehaviour)
{
    m_data.reset();
}

void CUnzippedFile::SetPosition(uint64_t position)
{
    if (m_data)
        m_position = position;
}

bool CUnzippedFile::ReadString(std::string &out)
{
    if (!m_data)
        return false;
    out.assign(reinterpret_cast<const char *>(m_data.get()), static_cast<size_t>(m_length));
    return true;
}

SFileIOResult CUnzippedFile::ReadStringWithResult(std::string &out)
{
    SFileIOResult result;
    result.bytesAttempted = static_cast<uint64_t>(m_length);
    if (ReadString(out))
    {
        result.code = 0;
        result.bytesTransferred = out.size();
    }
    return result;
}

uint64_t CUnzippedFile::ReadBytes(uint8_t *const buffer, const uint64_t count)
{
    const uint64_t length = static_cast<uint64_t>(m_length);
    // The position test keeps the subtraction below from wrapping. With length 10, position 8 and
    // count 5, 2 bytes are read.
    if (!m_data || !buffer || count == 0 || m_position >= length)
        return 0;
    const uint64_t read = std::min(count, length - m_position);
    std::memcpy(buffer, m_data.get() + m_position, static_cast<size_t>(read));
    m_position += read;
    return read;
}

SFileIOResult CUnzippedFile::ReadBytesWithResult(uint8_t *const buffer, const uint64_t count)
{
    SFileIOResult result;
    result.bytesAttempted = count;
    result.bytesTransferred = ReadBytes(buffer, count);
    // Asking for 10 bytes with 4 left delivers the 4 but gives code 1.
    result.code = result.bytesTransferred == count ? 0 : 1;
    return result;
}

bool CUnzippedFile::WriteString(const std::string &, eWriteSyncBehaviour)
{
    return false;
}

SFileIOResult CUnzippedFile::WriteStringWithResult(const std::string &text, eWriteSyncBehaviour)
{
    SFileIOResult result;
    result.bytesAttempted = text.size();
    return result;
}

uint64_t CUnzippedFile::WriteBytes(uint8_t *const, const uint64_t, eWriteSyncBehaviour)
{
    return 0;
}

SFileIOResult CUnzippedFile::WriteBytesWithResult(uint8_t *const, const uint64_t count, eWriteSyncBehaviour)
{
    SFileIOResult result;
    result.bytesAttempted = count;
    return result;
}
