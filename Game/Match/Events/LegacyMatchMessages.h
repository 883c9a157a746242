#pragma once

#include "Game/Match/Events/StringNetworkMessage.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>
#include <string>

// The match messages that carry network events and the relay's notices. Each starts with its tag item; the
// values follow raw. Received messages are read into a default-made object of each kind in turn; ReadFrom is
// true only for a message of that kind with every value present.
namespace LegacyNet
{
// "GE": the binary form of one network-event record as the second item.
class CGameEventNetworkMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "GE";

    CGameEventNetworkMessage() = default;
    explicit CGameEventNetworkMessage(const std::string &payload);

    bool ReadFrom(const CNetworkMessage &received) override;

    const std::string &GetPayload() const { return m_payload; }

private:
    std::string m_payload;
};

// "DC": the opponent's connection dropped.
class CGameDisconnectMessage : public CStringNetworkMessage
{
public:
    CGameDisconnectMessage() : CStringNetworkMessage("DC") {}
};

// "DCD": the opponent stayed away too long.
class CGameDisconnectedMessage : public CStringNetworkMessage
{
public:
    CGameDisconnectedMessage() : CStringNetworkMessage("DCD") {}
};

// "TKT": presents the match ticket to the relay, when the connection first comes up and again after the local
// player reconnected. The two timers travel as 8-byte doubles.
class CSpecifyMatchTicketMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "TKT";

    CSpecifyMatchTicketMessage() = default;
    // matchNumber is the ticket, hostFlag is 1 on the guest, value the reconnect flag, ticket the match id.
    CSpecifyMatchTicketMessage(std::int32_t matchNumber, std::int32_t hostFlag, std::int32_t value,
                               const std::string &ticket, float disconnectSeconds, float resumeSeconds);

    bool ReadFrom(const CNetworkMessage &received) override;

    std::int32_t Ticket = 0;
    std::int32_t GuestFlag = 0;
    double DisconnectSeconds = 0.0;
    double ResumeSeconds = 0.0;
    bool Reconnect = false;
    std::string MatchID;
};

// "SCT": how long the relay keeps a match whose players left, in seconds (a little-endian float32).
class CSetCleanupTimerMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "SCT";

    CSetCleanupTimerMessage() = default;
    explicit CSetCleanupTimerMessage(float seconds);

    bool ReadFrom(const CNetworkMessage &received) override;

    float Seconds = 0.0f;
};

// "ERPLY": the host asks the relay to record the match for replays.
class CEnableReplayMessage : public CStringNetworkMessage
{
public:
    CEnableReplayMessage() : CStringNetworkMessage("ERPLY") {}
};

// "DHR": the host resumes after a disconnect.
class CDisconnectHostResumeMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "DHR";
    bool ReadFrom(const CNetworkMessage &received) override;

    std::uint64_t ResumeValue = 0;
};

// "PD": a player was defeated; YouLost is set when the receiver is the one who lost.
class CPlayerDefeatedMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "PD";

    CPlayerDefeatedMessage() = default;
    CPlayerDefeatedMessage(std::uint8_t reason, bool youLost);

    bool ReadFrom(const CNetworkMessage &received) override;

    std::uint8_t Reason = 0;
    bool YouLost = false;
};

// "TKR": the answer to a match-ticket reconnect.
class CSpecifyMatchTicketReconnectResponseMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "TKR";
    bool ReadFrom(const CNetworkMessage &received) override;

    std::uint8_t Success = 0;
    // The other player holds its place: the match waits only for the relay's resume.
    std::uint8_t WaitForResume = 0;
};

// "SJR": a spectator asks the relay into the match of the ticket (the CRC-32 of the match id).
class CSpectatorJoinRoomMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "SJR";

    CSpectatorJoinRoomMessage() = default;
    explicit CSpectatorJoinRoomMessage(std::int32_t ticket);

    bool ReadFrom(const CNetworkMessage &received) override;

    std::int32_t Ticket = 0;
};

// "SJRR": the answer to a spectator's join request.
class CSpectatorJoinRoomResponseMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "SJRR";
    bool ReadFrom(const CNetworkMessage &received) override;

    std::int32_t Code = 0;
    std::uint8_t Flag0 = 0;
    std::uint8_t Flag1 = 0;
    std::uint8_t Flag2 = 0;
};

// "RPLYD": a message recorded earlier on one side of the match, replayed with its time and player.
class CReplayedMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "RPLYD";
    bool ReadFrom(const CNetworkMessage &received) override;

    float ReplayTime = 0.0f;
    std::int32_t PlayerIndex = 0;
    // Holds its own message number.
    CNetworkMessage Embedded;
};

// "SSM": a spectated match's view and like counts.
class CSpectatorStatsMessage : public CNetworkMessage
{
public:
    static constexpr char kTag[] = "SSM";
    bool ReadFrom(const CNetworkMessage &received) override;

    std::int32_t Views = 0;
    std::int32_t Likes = 0;
};
}
