/*
 * Builds and parses the tagged messages exchanged with the relay. Constructors with arguments
 * append the tag and then the values; each ReadFrom copies the received bytes into its own object,
 * checks the tag and reads the values in that same order, so a change to one side needs the same
 * change in the other. Only the copy is read, so the same received message can be tried against
 * one kind after another.
 */
#include "Game/Match/Events/LegacyMatchMessages.h"

#include <bit>
#include <vector>

namespace LegacyNet
{
namespace
{
// Reads the first item; true when it is the tag. A read past the end sets the message's failure flag.
bool ReadTag(CNetworkMessage &message, const char *tag)
{
    std::string item;
    // The whole item is compared, so "SJR" does not match a message tagged "SJRR".
    return message.ReadItem(item) && item == tag;
}
}

CGameEventNetworkMessage::CGameEventNetworkMessage(const std::string &payload) : m_payload(payload)
{
    AddItem(kTag);
    AddItem(m_payload);
}

bool CGameEventNetworkMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    return ReadTag(*this, kTag) && ReadItem(m_payload);
}

// Only the bytes carry the arguments; public fields such as Ticket and MatchID keep their
// defaults. The float timers widen to double, matching the 64-bit reads in ReadFrom.
CSpecifyMatchTicketMessage::CSpecifyMatchTicketMessage(std::int32_t matchNumber, std::int32_t hostFlag,
                                                       std::int32_t value, const std::string &ticket,
                                                       float disconnectSeconds, float resumeSeconds)
{
    AddItem(kTag);
    AddInt(matchNumber);
    AddInt(hostFlag);
    AddDouble(disconnectSeconds);
    AddDouble(resumeSeconds);
    AddInt(value);
    AddItem(ticket);
}

bool CSpecifyMatchTicketMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::uint64_t disconnectBits = 0;
    std::uint64_t resumeBits = 0;
    std::int32_t reconnect = 0;
    // The chain stops at the first missing value. The timers and the reconnect flag wait in locals
    // and change only after a complete read, while Ticket and GuestFlag may already be
    // overwritten.
    if (!(ReadTag(*this, kTag) && ReadInt(Ticket) && ReadInt(GuestFlag) && ReadInt64(disconnectBits) &&
          ReadInt64(resumeBits) && ReadInt(reconnect) && ReadItem(MatchID)))
        return false;
    DisconnectSeconds = std::bit_cast<double>(disconnectBits);
    ResumeSeconds = std::bit_cast<double>(resumeBits);
    Reconnect = reconnect != 0;
    return true;
}

CSetCleanupTimerMessage::CSetCleanupTimerMessage(float seconds) : Seconds(seconds)
{
    AddItem(kTag);
    // The bit pattern travels, not a converted number: 1.5 goes out as 0x3FC00000, and ReadFrom
    // turns the same bits back into 1.5.
    AddUInt32(std::bit_cast<std::uint32_t>(seconds));
}

bool CSetCleanupTimerMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::uint32_t bits = 0;
    if (!(ReadTag(*this, kTag) && ReadUInt32(bits)))
        return false;
    Seconds = std::bit_cast<float>(bits);
    return true;
}

bool CDisconnectHostResumeMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    return ReadTag(*this, kTag) && ReadInt64(ResumeValue);
}

CPlayerDefeatedMessage::CPlayerDefeatedMessage(std::uint8_t reason, bool youLost) : Reason(reason), YouLost(youLost)
{
    AddItem(kTag);
    AddByte(Reason);
    AddByte(YouLost ? 1 : 0);
}

bool CPlayerDefeatedMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::uint8_t youLost = 0;
    if (!ReadTag(*this, kTag) || !ReadByte(Reason) || !ReadByte(youLost))
        return false;
    // Any non-zero byte counts as true, though the constructor writes only 0 or 1.
    YouLost = youLost != 0;
    return true;
}

bool CSpecifyMatchTicketReconnectResponseMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    // Both answers stay raw bytes and are not reduced to true or false.
    return ReadTag(*this, kTag) && ReadByte(Success) && ReadByte(WaitForResume);
}

CSpectatorJoinRoomMessage::CSpectatorJoinRoomMessage(std::int32_t ticket) : Ticket(ticket)
{
    AddItem(kTag);
    AddInt(ticket);
}

bool CSpectatorJoinRoomMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    return ReadTag(*this, kTag) && ReadInt(Ticket);
}

bool CSpectatorJoinRoomResponseMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    return ReadTag(*this, kTag) && ReadInt(Code) && ReadByte(Flag0) && ReadByte(Flag1) && ReadByte(Flag2);
}

bool CReplayedMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    std::uint32_t timeBits = 0;
    std::uint32_t count = 0;
    if (!ReadTag(*this, kTag) || !ReadUInt32(timeBits) || !ReadInt(PlayerIndex) || !ReadUInt32(count))
        return false;
    ReplayTime = std::bit_cast<float>(timeBits);
    // The count comes from the sender: nothing is allocated for bytes that are not there.
    if (count > GetSize() - GetReadPosition())
        return false;
    // With 40 bytes in all and 15 already read, a count of 25 passes and 26 is refused, so the
    // range copied below ends within the buffer.
    const std::vector<std::uint8_t> &bytes = GetBytes();
    const auto start = bytes.begin() + GetReadPosition();
    // Embedded receives its own copy of the bytes, so it can be read independently of this
    // message.
    Embedded.SetBytes(std::vector<std::uint8_t>(start, start + count));
    return true;
}

bool CSpectatorStatsMessage::ReadFrom(const CNetworkMessage &received)
{
    CopyBytesFrom(received);
    return ReadTag(*this, kTag) && ReadInt(Views) && ReadInt(Likes);
}
}
