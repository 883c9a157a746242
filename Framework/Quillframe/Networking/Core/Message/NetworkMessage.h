#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One realtime match message: a byte string of items (texts as a 32-bit length and the bytes, numbers raw),
// all little-endian. Every construction takes the next number of one process-wide counter. Copies carry the
// bytes and every bookkeeping field; assigning into a derived message keeps the target's kind.
class CNetworkMessage
{
public:
    CNetworkMessage();
    CNetworkMessage(const CNetworkMessage &) = default;
    CNetworkMessage &operator=(const CNetworkMessage &) = default;
    virtual ~CNetworkMessage() = default;

    // Fills this message's typed fields from a received message; true when it is of this kind.
    // The base kind accepts anything.
    virtual bool ReadFrom(const CNetworkMessage &received);

    // Next value of the process-wide message counter (the first is 1). Any thread.
    static uint64_t TakeNextMessageNumber();

    void AddByte(uint8_t value);
    void AddInt(int32_t value);
    void AddUInt32(uint32_t value);
    void AddInt64(uint64_t value);
    void AddDouble(double value);
    // A 32-bit length, then the text's bytes.
    void AddItem(const std::string &text);

    // Each read fails (and sets the read-error flag) when the bytes are not there or an earlier read failed.
    bool ReadItem(std::string &text);
    bool ReadByte(uint8_t &value);
    bool ReadInt(int32_t &value);
    bool ReadUInt32(uint32_t &value);
    bool ReadInt64(uint64_t &value);

    // Replaces the content; the read position goes back to the start and the error flag is cleared.
    void SetBytes(const uint8_t *bytes, size_t count);
    void SetBytes(std::vector<uint8_t> bytes);
    const std::vector<uint8_t> &GetBytes() const { return m_bytes; }
    size_t GetSize() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }

    uint64_t GetMessageNumber() const { return m_messageNumber; }
    void SetMessageNumber(uint64_t number) { m_messageNumber = number; }
    // Milliseconds of the media clock when the message arrived; 0 for messages made here.
    uint64_t GetReceiveTimeMs() const { return m_receiveTimeMs; }
    void SetReceiveTimeMs(uint64_t timeMs) { m_receiveTimeMs = timeMs; }

    uint32_t GetReadPosition() const { return m_readPosition; }
    bool HasReadError() const { return m_readError; }

protected:
    // Takes the received bytes and starts reading them from the beginning.
    void CopyBytesFrom(const CNetworkMessage &received);

private:
    bool ReadRaw(void *target, size_t count);
    void AddRaw(const void *source, size_t count);

    std::vector<uint8_t> m_bytes;
    uint64_t m_messageNumber;
    uint64_t m_receiveTimeMs = 0;
    uint32_t m_readPosition = 0;
    bool m_readError = false;
};
