#pragma once

#include "IO/File/BaseFileIO.h"

#include <cstdio>

// A device file over a C library stream. Reads need Read mode and writes Write mode.
class CBaseFileIO::CFile : public IFile
{
public:
    CFile() = default;
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;
    // Closes without syncing when the owner did not close.
    ~CFile() override;

    // Read opens "rb", Write "wb"; Append is refused. A private file is created
    // with mode 0600 (and an existing one is narrowed to it).
    bool Open(const std::string &path, eFileOpenMode mode, std::string &error, bool privateFile = false);

    void Close(eWriteSyncBehaviour behaviour) override;
    const std::string &GetFileName() const override { return m_path; }
    uint64_t GetFileLength() override;
    void SetPosition(uint64_t position) override;
    uint64_t GetPosition() const override { return m_position; }

    bool ReadString(std::string &out) override;
    SFileIOResult ReadStringWithResult(std::string &out) override;
    uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) override;
    SFileIOResult ReadBytesWithResult(uint8_t *const buffer, const uint64_t count) override;

    bool WriteString(const std::string &text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                       eWriteSyncBehaviour behaviour) override;

private:
    // Fills the result and answers false when the file cannot do the operation.
    bool SanityCheck(eFileOpenMode needed, SFileIOResult &result) const;
    bool SyncToDevice();
    uint64_t MeasureLength();

    std::string m_path;
    uint64_t m_length = 0;
    uint64_t m_position = 0;
    eFileOpenMode m_mode = Read;
    std::FILE *m_handle = nullptr;
};
