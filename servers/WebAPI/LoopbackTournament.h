#pragma once

#include "servers/WebAPI/LoopbackOpenStages.h"
#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The open-tournament season calls of the loopback web API, for the users of known sessions:
// "/tournament/season/open/join" (a full season answers "ERR_TOURNAMENT_SEASON_FULL"),
// "/tournament/season/open/leave" ({"success", "currentState"}) and "/tournament/season/open/view" (the season
// under "open": its stages of tournaments, by default one stage of one tournament, its players with their
// metadata texts (set, or made from their display names), its player limit; an unknown season answers "loaded": false). A path can be scripted to answer canned data; faults per path are
// the API's own (SetFault). State is read and changed under its family's lock (LoopbackWebAPI.h).
class CServerDatabase;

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

    // The open's stages run by this service (COpenStages) in place of any set stage lists: entry closes at the
    // plan's end of entry (a join then answers "ERR_TOURNAMENT_ENTRY_CLOSED", a leave withdraws the entrant,
    // who forfeits what is left), the seeded players fill the first stage's places, the view lists the groups
    // as they stand at the time Tick gave last. The final's winner is granted badges[0] and its loser
    // badges[1] once each, recorded before they count. False for an unknown season or a plan that does not fit.
    bool RunStages(const std::string &seasonID, const std::string &openID, COpenStages::SPlan plan,
                   std::vector<std::string> seeded, std::vector<std::string> badges);
    // The result of a match between two entrants of a run open: the group, its round and match, its winner and
    // loser. False when it names no waiting match of that group or players other than that match's two.
    bool ReportResult(const std::string &seasonID, const std::string &openID, const COpenStages::SMatchKey &key,
                      const std::string &winner, const std::string &loser);
    // The stages of a run open as they stand now (empty when it is not run).
    COpenStages::SOutcome GetStages(const std::string &seasonID, const std::string &openID);
    // The badges granted in a run open, by user.
    std::map<std::string, std::string> GetBadges(const std::string &seasonID, const std::string &openID);
    // A message the service sends: on a shared channel (user "") or on a user's own one.
    struct SNotice
    {
        std::string user;
        std::string channel;
        uint64_t type = 0;
        std::string payload;
    };
    // Moves the run opens on to nowMS: grants the badges of a decided final and answers the notices not sent
    // before (each entrant's move to a next stage on "<season>_<open>_<user>", type kProgressionType, and the
    // entrant's group on their inbox channel, type kInboxType), for the caller to send outside this lock.
    // Each group whose players are all known gets its tournament channel ("tournament_" + group id): the
    // record the game plays it from (type kCreateType: its players, the open's place, a bracket of at least
    // four places starting at the stage's start); each match decided without being played (a seeded player or
    // an entrant who withdrew never came) has its result put on its group's channel once the match's window
    // and grace have passed, at the place the game's bracket gives it (type kAdminResultType).
    std::vector<SNotice> Tick(uint64_t nowMS);
    // A stage's matches are one map, joined within five minutes of its start, with a minute's grace.
    static constexpr uint64_t kStageMatchWindowMS = 5 * 60 * 1000;
    static constexpr uint64_t kStageMatchGraceMS = 60 * 1000;
    static constexpr uint64_t kCreateType = 1001;
    static constexpr uint64_t kAdminResultType = 1301;
    static constexpr uint64_t kProgressionType = 1052;
    static constexpr uint64_t kInboxType = 1999;
    static constexpr const char *kInboxChannel = "tournament_inbox";

    // Entrants, withdrawals, results and badges are kept in the database from now on (what it holds is read
    // first); false, keeping nothing read, when it cannot be read.
    bool AttachDatabase(CServerDatabase &database);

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
        // A run open's plan and what its stages are worked out from.
        std::optional<COpenStages::SPlan> plan;
        std::vector<std::string> seeded;
        std::vector<std::string> badges;
        std::set<std::string> withdrawn;
        std::map<COpenStages::SMatchKey, std::string> results;
        std::map<std::string, std::string> granted;
        // The notices sent in this run.
        std::set<std::string> noticed;
    };
    COpenStages::SOutcome OutcomeOf(const SSeason &season) const;
    bool Store(const std::string &sql, const std::vector<std::string> &texts);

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
    uint64_t m_nowMS = 0;
    CServerDatabase *m_database = nullptr;
};
