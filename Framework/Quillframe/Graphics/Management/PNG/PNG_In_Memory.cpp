/*
 * Lets libpng read from a memory block through the IFile interface. Only the position and
 * ReadBytes do real work; the other operations report an empty result.
 */
#include "Graphics/Management/PNG/PNG_In_Memory.h"

#include <algorithm>
#include <cstring>

void PNG_In_Memory::Close(eWriteSyncBehaviour)
{
}

const std::string &PNG_In_Memory::GetFileName() const
{
    static const std::string kNoName;
    return kNoName;
}

// Gives 0 whatever the size of the block, so a reader must recognise the end by a short ReadBytes.
uint64_t PNG_In_Memory::GetFileLength()
{
    return 0;
}

// A position past the end is accepted; ReadBytes then returns 0.
void PNG_In_Memory::SetPosition(uint64_t position)
{
    m_position = position;
}

uint64_t PNG_In_Memory::GetPosition() const
{
    return m_position;
}

bool PNG_In_Memory::ReadString(std::string &)
{
    return false;
}

SFileIOResult PNG_In_Memory::ReadStringWithResult(std::string &)
{
    return SFileIOResult();
}

uint64_t PNG_In_Memory::ReadBytes(uint8_t *const buffer, const uint64_t count)
{
    if (m_position >= m_size)
        return 0;
    // The check above keeps the subtraction from wrapping. In a 10-byte block at position 8, a
    // request for 4 copies 2 and leaves the position at 10.
    const uint64_t available = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_data + m_position, available);
    m_position += available;
    return available;
}

SFileIOResult PNG_In_Memory::ReadBytesWithResult(uint8_t *const, const uint64_t)
{
    return SFileIOResult();
}

bool PNG_In_Memory::WriteString(const std::string &, eWriteSyncBehaviour)
{
    return false;
}

SFileIOResult PNG_In_Memory::WriteStringWithResult(const std::string &, eWriteSyncBehaviour)
{
    return SFileIOResult();
}

uint64_t PNG_In_Memory::WriteBytes(uint8_t *const, const uint64_t, eWriteSyncBehaviour)
{
    return 0;
}

SFileIOResult PNG_In_Memory::WriteBytesWithResult(uint8_t *const, const uint64_t, eWriteSyncBehaviour)
{
    return SFileIOResult();
}
