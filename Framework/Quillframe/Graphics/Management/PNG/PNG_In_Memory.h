#pragma once

#include "IO/File/IFile.h"

#include <cstdint>
#include <string>

// A read-only IFile over a block of memory, to feed libpng from a buffer.
// Reads stop at the end of the block; everything else answers "nothing".
class PNG_In_Memory : public IFile
{
public:
    // The block is not owned and must outlive the file.
    PNG_In_Memory(const uint8_t *data, uint64_t size) : m_data(data), m_size(size) {}

    void Close(eWriteSyncBehaviour behaviour) override;
    const std::string &GetFileName() const override;
    uint64_t GetFileLength() override;
    void SetPosition(uint64_t position) override;
    uint64_t GetPosition() const override;
    bool ReadString(std::string &out) override;
    SFileIOResult ReadStringWithResult(std::string &out) override;
    uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) override;
    SFileIOResult ReadBytesWithResult(uint8_t *const buffer, const uint64_t count) override;
    bool WriteString(const std::string &text, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteStringWithResult(const std::string &text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                       eWriteSyncBehaviour behaviour) override;

private:
    const uint8_t *m_data;
    uint64_t m_size;
    uint64_t m_position = 0;
};
