#pragma once

#include "IO/File/IFile.h"

#include <memory>

// An archive entry decompressed into memory; independent of its archive once made.
// Read-only: every write fails with code 1. Reads never go past the entry's end.
class CUnzippedFile : public IFile
{
public:
    // data holds length bytes followed by four zero bytes, so text can be read as a C string.
    CUnzippedFile(std::unique_ptr<uint8_t[]> data, int32_t length, const std::string &name);

    void Close(eWriteSyncBehaviour behaviour) override;
    const std::string &GetFileName() const override { return m_name; }
    uint64_t GetFileLength() override { return static_cast<uint64_t>(m_length); }
    // Ignored after Close. A position past the end is kept; reads there give nothing.
    void SetPosition(uint64_t position) override;
    uint64_t GetPosition() const override { return m_position; }

    bool ReadString(std::string &out) override;
    SFileIOResult ReadStringWithResult(std::string &out) override;
    uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) override;
    SFileIOResult ReadBytesWithResult(uint8_t *const buffer, const uint64_t count) override;

    bool WriteString(const std::string &text, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteStringWithResult(const std::string &text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                       eWriteSyncBehaviour behaviour) override;

    // The bytes with their four trailing zeros; null after Close.
    const uint8_t *GetData() const { return m_data.get(); }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint64_t m_position = 0;
    int32_t m_length = 0;
    std::string m_name;
};
