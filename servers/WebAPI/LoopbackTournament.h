#pragma once

#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The open-tournament season calls of the loopback web API, for the users of known sessions:
// "/tournament/season/open/join" (a full season answers "ERR_TOURNAMENT_SEASON_FULL"),
// "/tournament/season/open/leave" ({"success", "currentState"}) and "/tournament/season/open/view" (the season
// under "open": its stages of tournaments, by default one stage of one tournament, its players with their
// metadata texts (set, or made from their display names), its player limit; an unknown season answers "loaded": false). A path can be scripted to answer canned data; faults per path are
// the API's own (SetFault). State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackTournament
{
public:
    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackTournament(CLoopbackWebAPI &api);

    void AddSession(const std::string &session, const std::string &user);
    // Asked, under this service's family lock, for the user of a session AddSession did not name ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);
    void AddSeason(const std::string &seasonID, const std::string &openID, uint64_t maximumPlayers);
    // A player's metadata text is stored and answered as it is, JSON or not.
    void SetPlayerMetadata(const std::string &user, const std::string &metadata);
    // Asked, under this service's family lock, for the display name of a player with no metadata set: such a
    // player is viewed as {"status": "joined", "displayName": name}. Unset: as "{}".
    void SetDisplayNames(std::function<std::string(const std::string &user)> names);
    // The path answers exactly this data text until cleared with "".
    void SetCannedData(const std::string &path, const std::string &data);
    // One tournament of an open's stage as the view lists it.
    struct SStageTournament
    {
        std::string id;
        std::string state = "Pending"; // "WaitingForStartTime", "Pending", "Active", "Complete" or "Done"
        bool completed = false;
        uint64_t startAt = 0; // ms
        uint64_t playerCount = 0;
        std::string nextTournament;
    };
    // The view answers these stage lists for a known season in place of its one default stage (empty: the
    // default again).
    void SetStages(const std::string &seasonID, const std::string &openID,
                   std::vector<std::vector<SStageTournament>> stages);
    // The user entered as if joined; false for an unknown season.
    bool AddPlayer(const std::string &seasonID, const std::string &openID, const std::string &user);
    // Players of the season by user, with their scores.
    std::map<std::string, uint64_t> GetPlayers(const std::string &seasonID, const std::string &openID);

    // The relay's result of a tournament match, as the servers' tournament service posts it on the tournament's
    // channel (type kRelayResultType, sent by the service's own identity): the match's place in the bracket
    // from its metadata ("tournament_id" and "tournament_position", written by its host, who plays side 0),
    // the match id and both results, the loser's (place 0 host, 1 guest) 0 and the other's 1. None for a match
    // of no tournament, a tournament id that is no plain name or a place that is no bracket position.
    struct SRelayResult
    {
        std::string channel;
        std::string payload;
    };
    static constexpr uint64_t kRelayResultType = 1107;
    static std::optional<SRelayResult> RelayResult(const json_spirit::mObject &metadata, const std::string &matchID,
                                                   int32_t loser);

private:
    using tSeasonKey = std::pair<std::string, std::string>;

    struct SSeason
    {
        uint64_t maximumPlayers = 0;
        std::map<std::string, uint64_t> players;
        std::vector<std::vector<SStageTournament>> stages;
    };

    SWebAPIReply Join(const std::string &user, const SWebAPICall &call);
    SWebAPIReply Leave(const std::string &user, const SWebAPICall &call);
    SWebAPIReply View(const std::string &user, const SWebAPICall &call);

    CLoopbackWebAPI::CFamily m_api;
    // The user of a session, "" for none.
    std::string UserOf(const std::string &session) const;
    SLoopbackSessionUsers m_sessionUsers;
    std::map<tSeasonKey, SSeason> m_seasons;
    std::map<std::string, std::string> m_metadata;
    std::function<std::string(const std::string &user)> m_displayNames;
    std::map<std::string, std::string> m_cannedData;
};
