#pragma once

#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Spectate/SpectateClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMatchmakingBlueprint;

// The events of the matchmaking states and the screens around them. Each is sent with SendEvent: delivered at
// once to the current observers, then deleted; nobody needs to be listening.
namespace MatchmakingEvents
{
// A state ran out of attempts.
class CMatchmakingErrorEvent : public IEvent
{
public:
    explicit CMatchmakingErrorEvent(std::string stateName) : m_stateName(std::move(stateName)) {}
    std::string m_stateName;
};

// A match, or the attempt to get one, is over; every matchmaking state returns to idle.
class CFinishedMatchEvent : public IEvent
{
public:
    CFinishedMatchEvent() = default;
    CFinishedMatchEvent(CMatchData match, bool hasMatch) : m_match(std::move(match)), m_hasMatch(hasMatch) {}
    CMatchData m_match;
    bool m_hasMatch = false;
};

// Both sides of a match have shaken hands: the agreed map, the match and the opponent's public face.
class CMatchReadyEvent : public IEvent
{
public:
    std::string m_map;
    CMatchData m_match;
    bool m_opponentPrivate = false;
    // Empty outside tournaments.
    std::string m_tournamentID;
    std::string m_opponentUserID;
    std::string m_opponentName;
    std::string m_opponentZorbDecal;
    std::string m_opponentProfileSkin;
    std::string m_opponentProjectileSkin;
    std::vector<std::string> m_opponentTowerSkins;
    std::string m_opponentClanID;
    // The low 32 bits of the opponent's counters.
    std::uint32_t m_opponentWins = 0;
    std::uint32_t m_opponentCardWinStreak = 0;
    std::uint32_t m_opponentWinStreak = 0;
    std::uint32_t m_opponentLosses = 0;
    std::uint32_t m_opponentCardLossStreak = 0;
    std::uint32_t m_opponentLossStreak = 0;
    std::uint32_t m_opponentScore = 0;
    std::uint32_t m_opponentMedallions = 0;
    std::string m_opponentAnalyticsUserID;
    std::int32_t m_opponentConnectionType = 0;
};

class CCheckMatchReadyEvent : public IEvent
{
};

class CLobbyOpponentDisconnected : public IEvent
{
};

class CMatchFullEvent : public IEvent
{
};

class CMatchDoesNotExist : public IEvent
{
};

class CMatchmakingVersionMismatchEvent : public IEvent
{
public:
    CMatchmakingVersionMismatchEvent(std::string localVersion, std::string matchVersion)
        : m_localVersion(std::move(localVersion)), m_matchVersion(std::move(matchVersion))
    {
    }
    std::string m_localVersion;
    std::string m_matchVersion;
};

class CInvalidMatchEvent : public IEvent
{
};

class CPrivateInviteReceivedEvent : public IEvent
{
public:
    explicit CPrivateInviteReceivedEvent(CPrivateMatchInvite invite) : m_invite(std::move(invite)) {}
    CPrivateMatchInvite m_invite;
};

class CPrivateInviteAcceptedEvent : public IEvent
{
public:
    explicit CPrivateInviteAcceptedEvent(CPrivateMatchInvite invite) : m_invite(std::move(invite)) {}
    CPrivateMatchInvite m_invite;
};

class CPrivateInviteDeclinedEvent : public IEvent
{
public:
    explicit CPrivateInviteDeclinedEvent(CPrivateMatchInvite invite) : m_invite(std::move(invite)) {}
    CPrivateMatchInvite m_invite;
};

// An invitation went out; the handshake watches it for a decline.
class CPrivateInviteSent : public IEvent
{
public:
    explicit CPrivateInviteSent(std::shared_ptr<CPrivateMatchInvite> invite) : m_invite(std::move(invite)) {}
    std::shared_ptr<CPrivateMatchInvite> m_invite;
};

// A private match was found by its battle code.
class CPrivateMatchJoinedEvent : public IEvent
{
public:
    explicit CPrivateMatchJoinedEvent(std::string matchID) : m_matchID(std::move(matchID)) {}
    std::string m_matchID;
};

class CNotifyInvitedPrivateGamesEvent : public IEvent
{
};

class CPrivateMatchCreatedEvent : public IEvent
{
public:
    CPrivateMatchCreatedEvent(CMatchData match, const CMatchmakingBlueprint *blueprint)
        : m_match(std::move(match)), m_blueprint(blueprint)
    {
    }
    CMatchData m_match;
    // The manager's; valid during delivery.
    const CMatchmakingBlueprint *m_blueprint;
};

class CRematchReadyEvent : public IEvent
{
public:
    explicit CRematchReadyEvent(CMatchData match) : m_match(std::move(match)) {}
    CMatchData m_match;
};

class CRematchProceedEvent : public IEvent
{
};

class CSpectateReadyEvent : public IEvent
{
public:
    CSpectateReadyEvent(CMatchData match, Replays::tSharedSpectateClients clients)
        : m_match(std::move(match)), m_clients(std::move(clients))
    {
    }
    CMatchData m_match;
    Replays::tSharedSpectateClients m_clients;
};

class CSpectateFailedEvent : public IEvent
{
public:
    CSpectateFailedEvent(bool matchFinished, bool matchFull) : m_matchFinished(matchFinished), m_matchFull(matchFull) {}
    bool m_matchFinished;
    bool m_matchFull;
};

// The match screen's changes of the match document.
class CUpdateMatchEvent : public IEvent
{
public:
    std::string m_map;
    std::string m_rulesIcon;
    std::string m_roomIcon;
    std::int64_t m_prestige = 0;
    std::vector<std::string> m_rules;
    std::string m_name;
    std::vector<std::string> m_loadout;
    std::vector<std::string> m_powers;
    std::vector<std::string> m_hand;
};

class CSetMatchDurationEvent : public IEvent
{
public:
    explicit CSetMatchDurationEvent(std::uint64_t durationMS) : m_durationMS(durationMS) {}
    // The match screen's seconds times 1000, truncated.
    std::uint64_t m_durationMS;
};

class CSKUMismatchEvent : public IEvent
{
};
} // namespace MatchmakingEvents
