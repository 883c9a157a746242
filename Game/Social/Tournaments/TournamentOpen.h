#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QXError;
struct QXResponseTournamentSeasonOpen;

// The open-tournament web calls of the tournament service: view, join and leave an open. Each completion sends
// its result event at once. Main thread only.
namespace Tournament
{
struct SOpenPlayerInfo
{
    std::int32_t status = 0; // 1 pending, 2 joined, 3 removed, 0 any other
    std::string userID;
    std::string displayName;
    std::uint64_t score = 0;

    bool operator==(const SOpenPlayerInfo &) const = default;
};

struct SOpenStageTournament
{
    std::string id;
    std::string nextTournament;
    std::uint64_t startAt = 0;
    bool completed = false;
    ETournamentState::Enum tournamentState = ETournamentState::WaitingForStartTime;
    std::uint64_t playerCount = 0;

    bool operator==(const SOpenStageTournament &) const = default;
};

// The server's data of one open.
struct SOpenViewData
{
    std::string openId;
    std::string seasonId;
    std::vector<std::string> players; // in the server's order
    std::map<std::string, SOpenPlayerInfo> playerInfo;
    std::vector<std::vector<SOpenStageTournament>> stages;
    std::uint64_t maximumPlayers = 0;

    bool operator==(const SOpenViewData &) const = default;
};

// The server's answer turned into the view; players without an id are left out.
SOpenViewData MakeOpenView(const std::string &openId, const std::string &seasonId,
                           const QXResponseTournamentSeasonOpen &open);

// The error lives only while the event is delivered.
class ViewOpenResultEvent : public IEvent
{
public:
    bool m_success = false;
    const QXError *m_error = nullptr;
    SOpenViewData m_data; // the two ids only, on failure
};

class JoinOpenResultEvent : public IEvent
{
public:
    bool m_success = false;
    const QXError *m_error = nullptr;
    std::string m_openId;
    std::string m_seasonId;
    // The entry window the join's charge was recorded under (0: none); not part of the request.
    std::uint64_t m_chargeWindowStart = 0;
};

class LeaveOpenResultEvent : public IEvent
{
public:
    bool m_success = false;
    const QXError *m_error = nullptr;
    std::string m_currentState;
};

// The two ids that name an open tournament to the web API's tournament module (sent as "seasonID" and "openID").
struct SOpenData
{
    std::string seasonId;
    std::string openId;
};

void GetOpenInfo(CEventManager *events, const std::string &openId, const std::string &seasonId);
// chargeWindowStart names the charge the join paid with; its answer carries it back.
void JoinOpen(CEventManager *events, const SOpenData &open, std::uint64_t rank, std::uint64_t maxPercentPlayers,
              std::uint64_t chargeWindowStart);
void LeaveOpen(CEventManager *events, const SOpenData &open);
} // namespace Tournament
