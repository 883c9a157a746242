#pragma once

#include <cstdint>
#include <string>

// How a file is opened; the values are bits.
enum eFileOpenMode : uint32_t
{
    Read = 1,
    Write = 2, // creates or truncates
    Append = 4,
};

// The outcome of one file operation. Code 0 is success; a fresh record says 1.
struct SFileIOResult
{
    int32_t code = 1;
    uint64_t bytesTransferred = 0;
    uint64_t bytesAttempted = 0;
    std::string message;
};

// An open file: a file on the device, an unzipped archive entry or an image in memory.
// Whoever opened it closes and deletes it.
class IFile
{
public:
    enum eWriteSyncBehaviour : uint32_t
    {
        // Flush and force the data to the storage device after every write and at close.
        Sync = 0,
        // Leave the data to the operating system.
        NoSync = 1,
    };

    virtual ~IFile() = default;

    virtual void Close(eWriteSyncBehaviour behaviour) = 0;
    // The concrete path (device file) or the entry name (archive entry).
    virtual const std::string &GetFileName() const = 0;
    virtual uint64_t GetFileLength() = 0;
    virtual void SetPosition(uint64_t position) = 0;
    virtual uint64_t GetPosition() const = 0;

    // The whole content, whatever the position.
    virtual bool ReadString(std::string &out) = 0;
    virtual SFileIOResult ReadStringWithResult(std::string &out) = 0;
    // From the current position, which advances.
    virtual uint64_t ReadBytes(uint8_t *const buffer, const uint64_t count) = 0;
    virtual SFileIOResult ReadBytesWithResult(uint8_t *const buffer, const uint64_t count) = 0;

    virtual bool WriteString(const std::string &text, eWriteSyncBehaviour behaviour) = 0;
    virtual SFileIOResult WriteStringWithResult(const std::string &text, eWriteSyncBehaviour behaviour);
    virtual uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour behaviour) = 0;
    virtual SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                               eWriteSyncBehaviour behaviour) = 0;
};
