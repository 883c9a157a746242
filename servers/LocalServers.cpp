#include "servers/LocalServers.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "servers/ServersIdentity.h"
#include "servers/EventPictures.h"
#include "servers/FixtureReplays.h"
#include "servers/GameDocuments.h"
#include "servers/PromoPicture.h"
#include "servers/Replays/ListedMatches.h"
#include "servers/Replays/LiveMatchIndex.h"
#include "servers/Replays/RelayReplayFile.h"
#include "servers/Relay/LoopbackRelay.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackOfferwall.h"
#include "servers/WebAPI/LoopbackChat.h"
#include "servers/WebAPI/LoopbackGeoIP.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackTournament.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <vector>

namespace
{
uint64_t WallClockMS()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

// The places the relay's players hold now: {"ticket": unsigned, "guest": 0 or 1} each.
json_spirit::mArray Tickets(const CLoopbackRelay &relay)
{
    json_spirit::mArray tickets;
    for (const CLoopbackRelay::SSeat &seat : relay.GetSeats())
    {
        json_spirit::mObject ticket;
        ticket["ticket"] = static_cast<uint64_t>(seat.ticket);
        ticket["guest"] = static_cast<uint64_t>(seat.player);
        tickets.push_back(ticket);
    }
    return tickets;
}

// One finished match the servers ship: its replay file and the counters its match document shows.
struct SRecordedMatch
{
    const char *id;
    std::string (*bytes)();
    uint64_t views;
    uint64_t likes;
    uint64_t ageMS; // how long before the servers' start it was played
};

// The "metadata" object a replay file's header holds (its first four bytes the header's length, then JSON):
// the map, mode and both players' loadouts as they were played. Empty when the header does not read.
json_spirit::mObject RecordedMetadata(const std::string &bytes)
{
    if (bytes.size() < 4)
        return {};
    const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(bytes[1])) << 8) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(bytes[2])) << 16) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
    json_spirit::mValue header;
    if (length > bytes.size() - 4 || !json_spirit::read(bytes.substr(4, length), header) ||
        header.type() != json_spirit::obj_type)
        return {};
    const auto found = header.get_obj().find("metadata");
    return found != header.get_obj().end() && found->second.type() == json_spirit::obj_type ? found->second.get_obj()
                                                                                          : json_spirit::mObject();
}

// How long a replay file's match lasted: the time of its last record, in milliseconds (0 when its records do
// not read). After the header come a uint32 0, the record count, then per record a double time in seconds, the
// side, the message's length and the message.
uint64_t RecordedLengthMS(const std::string &bytes)
{
    const auto u32 = [&bytes](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    if (bytes.size() < 12 || u32(0) > bytes.size() - 12)
        return 0;
    size_t at = 4 + size_t(u32(0)) + 4;
    const uint32_t count = u32(at);
    at += 4;
    double last = 0.0;
    for (uint32_t record = 0; record < count; ++record)
    {
        if (bytes.size() - at < 16)
            return 0;
        uint64_t bits = 0;
        for (size_t i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        double seconds = 0.0;
        std::memcpy(&seconds, &bits, sizeof(seconds));
        const uint32_t length = u32(at + 12);
        if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1.0e6 || length > bytes.size() - at - 16)
            return 0;
        last = std::max(last, seconds);
        at += 16 + size_t(length);
    }
    return static_cast<uint64_t>(std::llround(last * 1000.0));
}

constexpr uint64_t kHourMS = 3600ull * 1000;
constexpr uint64_t kDayMS = 24 * kHourMS;

// One open of the served season.
struct SServedOpen
{
    const char *id = "";
    uint64_t startMS = 0;
    uint64_t endMS = 0;
    // The players of one tournament of each stage, first the qualifiers.
    std::vector<uint64_t> groups;
    // Its one entry window, from startMS; the cost in open tokens (none: the server names no cost).
    uint64_t entryEndMS = 0;
    std::optional<uint64_t> cost;
    // The first stage's start, each later stage a day after it; 0: no start times.
    uint64_t firstStageMS = 0;
    // The final's winner wins the season's gold badge, its loser the silver.
    bool badges = false;
    uint64_t stageMS = kDayMS;
};

// The season's badges, as the tournament settings' prizes name them (the program ships their layouts).
constexpr const char *kSeasonBadges[][2] = {{"alpha_badge_gold", "alpha_gold"}, {"alpha_badge_silver", "alpha_silver"}};

json_spirit::mObject PrizeTier(const char *name, int stage, int round, const char *prize)
{
    json_spirit::mObject tier;
    tier["name"] = std::string(name);
    tier["bandTournament"] = stage;
    tier["bandRound"] = round;
    tier["prizeNames"] = json_spirit::mArray {std::string(prize)};
    return tier;
}

json_spirit::mObject SeasonOpen(const SServedOpen &served)
{
    json_spirit::mArray stages;
    for (size_t index = 0; index < served.groups.size(); ++index)
    {
        json_spirit::mObject stage;
        stage["maxPlayerCount"] = served.groups[index];
        if (served.firstStageMS != 0)
            stage["optional"] = json_spirit::mObject {{"startTime", served.firstStageMS + index * served.stageMS}};
        stages.push_back(stage);
    }
    json_spirit::mObject entry;
    entry["startTime"] = served.startMS;
    entry["endTime"] = served.entryEndMS;
    entry["percent"] = 100;
    if (served.cost)
        entry["cost"] = *served.cost;
    json_spirit::mObject open;
    open["id"] = std::string(served.id);
    open["startTime"] = served.startMS;
    open["endTime"] = served.endMS;
    open["stages"] = stages;
    open["stagedEntry"] = json_spirit::mArray {entry};
    json_spirit::mArray tiers;
    if (served.badges && !served.groups.empty())
    {
        // A band counts down to the open's winner, 0 (tournament band times ten plus round band): the final's
        // loser ends with the tournament band 1. A band's prizes are those of the first tier whose band is at
        // least it, so the tiers go up from the champion's.
        tiers.push_back(PrizeTier("champion", 0, 0, kSeasonBadges[0][0]));
        tiers.push_back(PrizeTier("finalist", 1, 0, kSeasonBadges[1][0]));
    }
    open["prizeTiers"] = tiers;
    return open;
}

// When stage k (from 0) of the running open starts, for servers started at nowMS: from the end of its entry, a
// timetable's stage apart.
uint64_t LiveOpenStageMS(uint64_t nowMS, const SOpenTimetable &timetable, size_t stage)
{
    return nowMS + timetable.entryMS + stage * timetable.stageMS;
}

// The running open's stages as its tournament service runs them: eight qualifiers of eight, two semi-finals of
// four and the final, the places left filled with the seeded boards' players.
COpenStages::SPlan LiveOpenPlan(uint64_t nowMS, const SOpenTimetable &timetable)
{
    COpenStages::SPlan plan;
    plan.openID = CLocalServers::kLiveSeasonOpenID;
    plan.groupPlayers = {8, 4, 2};
    plan.groupCounts = {8, 2, 1};
    plan.entryEndMS = nowMS + timetable.entryMS;
    for (size_t stage = 0; stage < plan.groupPlayers.size(); ++stage)
        plan.stageStartMS.push_back(LiveOpenStageMS(nowMS, timetable, stage));
    return plan;
}

// The season's special event: two weeks either side of nowMS; its second open runs at nowMS and takes players
// for the timetable's entry (two days by default), free, in eight qualifiers of eight, two semi-finals of four
// and a final, whose winner wins the season's gold badge and loser its silver (so does the third open's).
json_spirit::mObject SeasonEvent(uint64_t nowMS, const SOpenTimetable &timetable)
{
    const uint64_t start = nowMS > 14 * kDayMS ? nowMS - 14 * kDayMS : 0;
    json_spirit::mObject theme;
    theme["theme_name"] = std::string("alpha");
    theme["display_name"] = std::string("Alpha Season");
    // Every colour the game reads from a theme (a missing one is logged as a malformed colour and drawn white).
    static const char *const kThemeColours[][2] = {
        {"list_colour_0", "10,65,140"},          {"list_colour_1", "26,114,185"},
        {"list_disabled_colour", "26,114,185"},  {"bestof_line_colour", "255,200,0"},
        {"bestof_shadow_colour", "0,0,0,160"},   {"brackets_line_colour", "200,200,255"},
        {"brackets_winner_line_colour", "255,215,0"}, {"brackets_local_winner_line_colour", "0,255,128"},
    };
    for (const auto &[key, colour] : kThemeColours)
        theme[key] = std::string(colour);
    json_spirit::mObject metadata;
    metadata["season_theme"] = theme;
    const uint64_t liveStart = nowMS > kHourMS ? nowMS - kHourMS : 0;
    const SServedOpen opens[] = {
        {CLocalServers::kSeasonOpenIDs[0], start, nowMS - kDayMS, {64, 8, 2}, start + kDayMS / 2, std::nullopt, 0},
        {CLocalServers::kLiveSeasonOpenID, liveStart, nowMS + 7 * kDayMS, {8, 4, 2}, nowMS + timetable.entryMS, 0,
         LiveOpenStageMS(nowMS, timetable, 0), true, timetable.stageMS},
        {CLocalServers::kSeasonOpenIDs[2], nowMS + 7 * kDayMS, nowMS + 14 * kDayMS, {8, 4, 2}, nowMS + 9 * kDayMS, 0,
         nowMS + 9 * kDayMS, true},
    };
    json_spirit::mArray served;
    for (const SServedOpen &open : opens)
        served.push_back(SeasonOpen(open));
    metadata["opens"] = served;
    json_spirit::mObject event;
    event["type"] = std::string("zwqy_qxseason");
    event["id"] = std::string(CLocalServers::kSeasonID);
    event["start"] = start;
    event["end"] = nowMS + 14 * kDayMS;
    event["rewards"] = json_spirit::mArray();
    event["metadata"] = metadata;
    return event;
}

// The limited-time arena: a variant of the Gold room open from the day before nowMS to a week after it, with
// its own subtitle, lower costs and two towers left out, shown with its time banner on the room select.
json_spirit::mObject LimitedTimeArenaEvent(uint64_t nowMS)
{
    json_spirit::mObject restricted;
    for (const char *tower : CLocalServers::kLimitedArenaRestrictedTowers)
        restricted[tower] = true;
    json_spirit::mObject metadata;
    metadata["roomID"] = std::string(CLocalServers::kLimitedArenaRoom);
    metadata["subtitleOverride"] = std::string("Limited time: no sniper, no ice");
    metadata["showPopup"] = false;
    metadata["showTimeBanner"] = true;
    metadata["overrideCosts"] = true;
    metadata["payInOverride"] = 100;
    metadata["payOutOverride"] = 400;
    metadata["restrictedTowers"] = restricted;
    json_spirit::mObject event;
    event["type"] = std::string("zwqy_limitedTimeArena");
    event["id"] = std::string(CLocalServers::kLimitedArenaID);
    event["start"] = nowMS > kDayMS ? nowMS - kDayMS : 0;
    event["end"] = nowMS + 7 * kDayMS;
    event["rewards"] = json_spirit::mArray();
    event["metadata"] = metadata;
    return event;
}

constexpr uint64_t kLadderSeasonMS = CLocalServers::kLadderSeasonDays * kDayMS;

// The prestige ladder's season at nowMS: its window of the season cycle, its id and name numbered alike, and
// the award bands given (the game loads them into the ladder's award list while the season runs).
json_spirit::mObject LadderSeasonEvent(uint64_t nowMS, const json_spirit::mArray &bands)
{
    const uint64_t number = nowMS / kLadderSeasonMS;
    json_spirit::mObject metadata;
    metadata["SeasonId"] = CLocalServers::LadderSeasonID(nowMS);
    metadata["SeasonName"] = "Prestige Season " + std::to_string(number);
    metadata["Banding"] = bands;
    json_spirit::mObject event;
    event["type"] = std::string("zwqy_ladderSeason");
    event["id"] = "local-ladder-season-" + std::to_string(number);
    event["start"] = number * kLadderSeasonMS;
    event["end"] = (number + 1) * kLadderSeasonMS;
    event["rewards"] = json_spirit::mArray();
    event["metadata"] = metadata;
    return event;
}

// A notice event of the main menu's prompts, active from the day before nowMS to a week after it, whose picture
// lies in the served documents under picturesURL (the documents' https address and the pictures' folder).
json_spirit::mObject PictureEvent(const char *type, const char *id, const std::string &message,
                                  const std::string &pictureURL, int yPos, uint64_t nowMS)
{
    json_spirit::mObject metadata;
    metadata["messageStr"] = message;
    metadata["imageURL"] = pictureURL;
    metadata["yPos"] = yPos;
    json_spirit::mObject event;
    event["type"] = std::string(type);
    event["id"] = std::string(id);
    event["start"] = nowMS > kDayMS ? nowMS - kDayMS : 0;
    event["end"] = nowMS + 7 * kDayMS;
    event["rewards"] = json_spirit::mArray();
    event["metadata"] = metadata;
    return event;
}

// The ladder's bands of the game's settings ("leaderboard_settings"."leaderboard_banding"."ladder_rating").
json_spirit::mArray LadderBands(const json_spirit::mObject &settings)
{
    const auto section = settings.find("leaderboard_settings");
    if (section == settings.end() || section->second.type() != json_spirit::obj_type)
        return {};
    const json_spirit::mObject &leaderboard = section->second.get_obj();
    const auto banding = leaderboard.find("leaderboard_banding");
    if (banding == leaderboard.end() || banding->second.type() != json_spirit::obj_type)
        return {};
    const json_spirit::mObject &lists = banding->second.get_obj();
    const auto ladder = lists.find("ladder_rating");
    return ladder != lists.end() && ladder->second.type() == json_spirit::array_type ? ladder->second.get_array()
                                                                                     : json_spirit::mArray();
}

json_spirit::mObject WelcomeEvent(const std::string &picturesURL, uint64_t nowMS)
{
    return PictureEvent("zwqy_welcome", CLocalServers::kWelcomeEventID,
                        "Welcome to the local servers! Every room, clan and tournament here is played on this machine.",
                        picturesURL + EventPictures::kWelcomeTemplate, CLocalServers::kWelcomePictureY, nowMS);
}

// The game lets a clan and its owner's account migrate only when both were made before the event started: it
// starts when the servers do, so a clan of an earlier run (the program keeps its database) may migrate, with
// no further age asked.
json_spirit::mObject ClanMigrationEvent(const std::string &picturesURL, uint64_t nowMS)
{
    json_spirit::mObject event = PictureEvent(
        "zwqy_clanmigration", CLocalServers::kClanMigrationEventID,
        "Clan owners: recreate your clan in the sibling title with CLAIM in your clan's options.",
        picturesURL + EventPictures::kClanMigrationTemplate, CLocalServers::kWelcomePictureY, nowMS);
    event["start"] = nowMS;
    json_spirit::mObject &metadata = event["metadata"].get_obj();
    metadata["minClanAgeS"] = 0;
    metadata["minAccountAgeS"] = 0;
    metadata["showVorn2Button"] = false;
    return event;
}

// The match document of a recorded match: the recording's metadata with the document's counters.
json_spirit::mObject MatchDocument(const SRecordedMatch &match, const std::string &bytes, uint64_t nowMS)
{
    json_spirit::mObject metadata = RecordedMetadata(bytes);
    if (std::string(match.id) == CLocalServers::kOpenRecordedMatchID)
    {
        // A qualifier of the season's first open: group 2, its third table, the bracket's first round.
        metadata["season_id"] = std::string(CLocalServers::kSeasonID);
        metadata["open_id"] = std::string(CLocalServers::kSeasonOpenIDs[0]);
        metadata["open_stage"] = 0;
        metadata["stage_tournament_index"] = 6;
        metadata["stage_group_size"] = 4;
        metadata["tournament_position"] = std::string(R"({"map":0,"match":0,"round":0,"side":0})");
    }
    if (metadata.find("matchmaking_version") == metadata.end())
        metadata["matchmaking_version"] = std::string(CLocalServers::kRecordedMatchmakingVersion);
    const uint64_t durationMS = RecordedLengthMS(bytes);
    metadata["duration"] = durationMS;
    metadata["views"] = match.views;
    metadata["likes"] = match.likes;
    json_spirit::mObject document;
    document["id"] = std::string(match.id);
    document["matchID"] = std::string(match.id);
    document["state"] = std::string("finished");
    document["metadata"] = metadata;
    const uint64_t created = nowMS > match.ageMS ? nowMS - match.ageMS : 0;
    document["createdAt"] = created;
    document["updatedAt"] = created + durationMS;
    document["viewers"] = 0;
    document["players"] = json_spirit::mArray();
    return document;
}
// Posts the relay's result of a settled match on its tournament's channel; nothing for a match of no tournament
// or a tournament these servers hold no channel of.
void PostTournamentRelayResult(CLoopbackMatchmaker &matchmaker, CLoopbackPubSub &pubSub, const std::string &matchID,
                               int32_t loser)
{
    const std::map<std::string, SLoopbackMatch> matches = matchmaker.GetMatchRecords();
    const auto match = matches.find(matchID);
    if (match == matches.end())
        return;
    const std::optional<CLoopbackTournament::SRelayResult> result =
        CLoopbackTournament::RelayResult(match->second.metadata, matchID, loser);
    if (!result || !pubSub.HasMessages(result->channel))
        return;
    pubSub.Publish(result->channel, result->payload, CLoopbackTournament::kRelayResultType,
                   GameDocuments::kTournamentService);
}

// A settled match of the running open's group between its two waiting entrants is that match's result: its place
// from the metadata its host wrote, its players from the matchmaker's seats (the host plays place 0). The
// tournament service takes it only for the two entrants its group waits on.
void ReportOpenResult(CLoopbackMatchmaker &matchmaker, CLoopbackTournament &tournament, const std::string &matchID,
                      int32_t loser)
{
    const std::map<std::string, SLoopbackMatch> matches = matchmaker.GetMatchRecords();
    const auto match = matches.find(matchID);
    if (match == matches.end() || (loser != 0 && loser != 1))
        return;
    const SLoopbackMatch &record = match->second;
    const auto text = [&](const char *key) {
        const auto found = record.metadata.find(key);
        return found != record.metadata.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                               : std::string();
    };
    json_spirit::mValue position;
    if (!json_spirit::read(text("tournament_position"), position) || position.type() != json_spirit::obj_type)
        return;
    const auto number = [&](const char *key) -> int64_t {
        const auto found = position.get_obj().find(key);
        return found != position.get_obj().end() && found->second.type() == json_spirit::int_type
                   ? found->second.get_int64()
                   : -1;
    };
    std::string host;
    std::string guest;
    for (const auto &[player, session] : record.playerSessions)
    {
        const auto user = record.playerUsers.find(player);
        if (user == record.playerUsers.end())
            return;
        (session == record.creatorSession ? host : guest) = user->second;
    }
    if (host.empty() || guest.empty() || number("round") < 0 || number("match") < 0)
        return;
    tournament.ReportResult(CLocalServers::kSeasonID, CLocalServers::kLiveSeasonOpenID,
                            {text("tournament_id"), static_cast<size_t>(number("round")),
                             static_cast<size_t>(number("match"))},
                            loser == 0 ? guest : host, loser == 0 ? host : guest);
}

// The replay host's path of a match's replay file.
std::string ReplayPath(const std::string &matchID)
{
    return std::string(CLocalServers::kReplaysPath) + "/" + std::to_string(CLocalServers::kAppID) + "/" + matchID;
}

// Stores the replay file of a closed room's match at the replay host's path for its id, from its two players'
// messages and its match document's metadata; nothing for a match the index never listed, an id that is no
// plain name, or a room nobody spoke in.
void StoreRelayReplay(const std::string &matchID, CLoopbackSearchStore &store, const CLoopbackRelay &relay,
                      CLoopbackAppDocs &docs)
{
    const bool plain = !matchID.empty() && matchID.size() <= 128 &&
                       matchID.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                           std::string::npos;
    if (!plain)
    {
        std::fprintf(stderr, "local servers: no replay kept for a match id that is no plain name\n");
        return;
    }
    // The metadata as the match index last listed it (the matchmaker drops a match at its last leave, which
    // may come before its room closes).
    const std::optional<json_spirit::mObject> document = store.GetDocument("matches", matchID);
    const auto metadata = document ? document->find("metadata") : json_spirit::mObject::const_iterator();
    const std::vector<CLoopbackRelay::SReplayed> backlog = relay.GetBacklog(matchID);
    if (!document || metadata == document->end() || metadata->second.type() != json_spirit::obj_type ||
        backlog.empty())
        return;
    docs.SetFile(ReplayPath(matchID), RelayReplayFile(metadata->second.get_obj(), backlog));
}
// The seeded weekly boards: the world board and the region board of the country the geographic look-up places
// every caller in, each with its ranked players.
struct SSeededBoard
{
    std::string suffix;   // after the period in the key
    const char *idPrefix; // of the seeded players' ids
    const char *name;     // their shown names, numbered
    int players;
    uint64_t top;  // the best score
    uint64_t step; // between two ranks

    std::string PlayerID(int i) const
    {
        char id[32];
        std::snprintf(id, sizeof(id), "%s%02d", idPrefix, i + 1);
        return id;
    }
    std::string PlayerName(int i) const { return name + std::to_string(i + 1); }
    uint64_t Score(int i) const { return top - static_cast<uint64_t>(i) * step; }
};
std::vector<SSeededBoard> SeededBoards()
{
    return {{"", "lb-seed-", "Commander ", 40, 4800, 115},
            {std::string(":") + CLoopbackGeoIP::kDefaultCountry, "lb-region-", "Local Hero ", 24, 3900, 150}};
}
// The board key of a period ("WeeklyMedallions:<period>", then the board's suffix).
std::string WeeklyBoardKey(uint64_t period, const std::string &suffix)
{
    return "WeeklyMedallions:" + std::to_string(period) + suffix;
}

// A board's line of a player: {"userID", "score", "isNew", "metadata" (the shown name)}.
std::string BoardLine(const std::string &id, uint64_t score, const std::string &name)
{
    json_spirit::mObject line;
    line["userID"] = id;
    line["score"] = score;
    line["isNew"] = false;
    line["metadata"] = name;
    return json_spirit::write(json_spirit::mValue(line));
}

// The top-scores and bandings files the leaderboard screen downloads for a board: the file name is the board key
// with ':' written "-3A", as the game names the files; the bandings file holds the line at each band's last rank
// (0-based) that the board reaches.
void PublishBoardFiles(CLoopbackAppDocs &docs, const std::string &key, const std::vector<std::string> &lines,
                       std::initializer_list<int> bandLimits)
{
    std::string file = "/" + std::to_string(CLocalServers::kAppID) + "/leaderboards/";
    for (const char c : key)
        file += c == ':' ? std::string("-3A") : std::string(1, c);
    const auto document = [](const std::vector<std::string> &rows, const std::string &map)
    {
        std::string joined;
        for (const std::string &row : rows)
            joined += (joined.empty() ? "" : ",") + row;
        return R"({"scores":{"above":[)" + joined + R"(],"equal":[],"below":[]})" + map + "}";
    };
    docs.SetEnvelopedFile(file + ".json", document(lines, ""));
    std::vector<std::string> bandLines;
    std::string limits;
    for (const int limit : bandLimits)
    {
        if (limit < 0 || static_cast<size_t>(limit) >= lines.size())
            break;
        bandLines.push_back(lines[static_cast<size_t>(limit)]);
        limits += (limits.empty() ? "" : ",") + std::to_string(limit);
    }
    docs.SetEnvelopedFile(file + "_bandings.json", document(bandLines, R"(,"map":{"bandings":[)" + limits + "]}"));
}

// The weekly boards of the period and the next one, seeded with ranked players: the published files and the
// same scores for the ranks call, which names the current week by its template, holding the same scores.
void SeedWeeklyLeaderboards(uint64_t nowMS, CLoopbackLeaderboard &board, CLoopbackAppDocs &docs)
{
    const uint64_t period = nowMS / CLoopbackLeaderboard::kPeriodMS;
    for (const SSeededBoard &seeded : SeededBoards())
        for (const uint64_t week : {period, period + 1})
        {
            const std::string key = WeeklyBoardKey(week, seeded.suffix);
            std::vector<std::string> lines;
            for (int i = 0; i < seeded.players; ++i)
            {
                const std::string id = seeded.PlayerID(i);
                const uint64_t score = seeded.Score(i);
                board.SetScore(key, id, score);
                // The ranks call names the current week by the template.
                board.SetScore(std::string("WeeklyMedallions:{{EPOCH_WEEK}}") + seeded.suffix, id, score);
                lines.push_back(BoardLine(id, score, seeded.PlayerName(i)));
            }
            // The last rank of each seeded award band, 0-based.
            PublishBoardFiles(docs, key, lines, {0, 2, 9, 24, 39});
        }
}

// The ladder board of the season running at nowMS ("ladder:<season id>:Rating"), ranked by the world board's
// first players with ladder points (the game shows them divided by the ladder's score multiplier, 10), its
// bands' last ranks those of the shipped ladder bands.
void SeedLadderBoard(uint64_t nowMS, CLoopbackLeaderboard &board, CLoopbackAppDocs &docs)
{
    const SSeededBoard world = SeededBoards().front();
    const std::string key = "ladder:" + CLocalServers::LadderSeasonID(nowMS) + ":Rating";
    std::vector<std::string> lines;
    for (int i = 0; i < CLocalServers::kLadderPlayers; ++i)
    {
        const uint64_t score = 2400 - static_cast<uint64_t>(i) * 150;
        board.SetScore(key, world.PlayerID(i), score);
        lines.push_back(BoardLine(world.PlayerID(i), score, world.PlayerName(i)));
    }
    PublishBoardFiles(docs, key, lines, {0, 1});
}

// The public statistics of the seeded boards' players, which the board's rows and a row's statistics page ask
// for: the name the board shows, a country (the world board's from a few, the region board's its own), the
// week's medallions of this period's board and wins to match (the Bronze room pays 20 a win).
void SeedBoardPlayerProfiles(uint64_t nowMS, CLoopbackStorage &storage)
{
    const char *const kWorldCountries[] = {"US", "DE", "JP", "BR", "FR", "AU", "CA", "SE"};
    const uint64_t period = nowMS / CLoopbackLeaderboard::kPeriodMS;
    for (const SSeededBoard &seeded : SeededBoards())
        for (int i = 0; i < seeded.players; ++i)
        {
            const std::string id = seeded.PlayerID(i);
            const uint64_t score = seeded.Score(i);
            const char *country = seeded.suffix.empty() ? kWorldCountries[static_cast<size_t>(i) % std::size(kWorldCountries)]
                                                        : CLoopbackGeoIP::kDefaultCountry;
            // The statistics object is the document's second member, after its version.
            json_spirit::Object stats;
            stats.emplace_back("QXID", id);
            stats.emplace_back("Name", seeded.PlayerName(i));
            stats.emplace_back("CountryCode", std::string(country));
            stats.emplace_back("Wins", score / 20);
            stats.emplace_back("WinsStandard", score / 20);
            stats.emplace_back("MedallionWinsTotal", score);
            stats.emplace_back("MedallionWinsWeekly", score);
            stats.emplace_back("CurrentLeaderboard", WeeklyBoardKey(period, ""));
            json_spirit::Object document;
            document.emplace_back("version", 1.0);
            document.emplace_back("stats", stats);
            storage.ChangeFromAnotherDevice(CLocalServers::kAppID, id, "PublicProfile.save",
                                            json_spirit::write(json_spirit::Value(document)), true, true);
        }
}
} // namespace

namespace
{
// A few clans for the clan list to show: open, by request, closed, one full and one disbanded (never listed).
// The ones added, with their keys on the clan board (the disbanded one has none).
std::vector<std::tuple<std::string, std::string, uint64_t>> AddSampleClans(CLoopbackGuild &guild)
{
    struct SSample
    {
        const char *name;
        const char *status;
        uint64_t members;
        uint64_t maximum;
        const char *tagline;
        uint64_t keys;
    };
    const SSample samples[] = {
        {"Frost Giants", "OPEN", 12, 50, "Towers first, questions later.", 4200},
        {"Zorb Hunters", "OPEN", 5, 50, "Everyone welcome.", 900},
        {"Iron Wall", "FILTERED", 23, 50, "Ask to join: we play every day.", 7600},
        {"Full House", "OPEN", 10, 10, "No room left.", 3100},
        {"Night Watch", "CLOSED", 8, 50, "Invitation only.", 1500},
        {"Old Guard", "DISBANDED", 1, 50, "Gone.", 0},
    };
    std::vector<std::tuple<std::string, std::string, uint64_t>> added;
    for (const SSample &sample : samples)
    {
        std::string owner = std::string("sample-") + sample.name;
        std::replace(owner.begin(), owner.end(), ' ', '-');
        const std::string id =
            guild.AddSampleClan(sample.name, owner, sample.status, sample.members, sample.maximum, sample.tagline);
        if (!id.empty() && sample.keys > 0)
            added.emplace_back(id, sample.name, sample.keys);
    }
    std::sort(added.begin(), added.end(), [](const auto &a, const auto &b) { return std::get<2>(a) > std::get<2>(b); });
    return added;
}

// The top file's name of the clan board's period, as the game names it: the board key
// "guild:compiled:WeeklyMedallions:<period>" with each ':' written "-3A".
std::string TopClansFile(uint64_t period)
{
    return "/" + std::to_string(CLocalServers::kAppID) + "/leaderboards/guild-3Acompiled-3AWeeklyMedallions-3A" +
           std::to_string(period) + ".json";
}
// The served season's start: the one the database keeps while the running open it places is still to be seen
// (until a stage after its final started), else nowMS, kept from now on. Without a database, nowMS.
uint64_t SeasonStartMS(CServerDatabase *database, uint64_t nowMS, const SOpenTimetable &timetable)
{
    constexpr const char *kName = "served_season_start_ms";
    if (database == nullptr)
        return nowMS;
    int64_t kept = -1;
    database->Query("SELECT value FROM counters WHERE name = ?", {SServerDatabaseValue::Str(kName)},
                    [&](const CServerDatabase::tValues &row) { kept = row[0].integer; });
    if (kept > 0 && static_cast<uint64_t>(kept) <= nowMS && nowMS - static_cast<uint64_t>(kept) < timetable.entryMS + 3 * timetable.stageMS)
        return static_cast<uint64_t>(kept);
    database->Execute("INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)",
                      {SServerDatabaseValue::Str(kName), SServerDatabaseValue::Int(static_cast<int64_t>(nowMS))});
    return nowMS;
}
} // namespace

CLocalServers::CLocalServers(const SLocalServersOptions &options)
    : m_secret(options.secret), m_salt(options.salt), m_controlToken(options.controlToken)
{
    if (!options.databasePath.empty())
    {
        m_database = std::make_unique<CServerDatabase>();
        std::string error;
        if (!m_database->Open(options.databasePath, error))
        {
            m_error = "the database " + options.databasePath + " did not open: " + error;
            return;
        }
    }
    const int64_t now = static_cast<int64_t>((options.nowMS != 0 ? options.nowMS : WallClockMS()) / 1000);
    // The identity kept from the last run, or a new one; without a stem, the options' secret and salt.
    std::unique_ptr<CServersIdentityFile> kept;
    SServersIdentity identity;
    if (!options.identityStem.empty())
    {
        kept = std::make_unique<CServersIdentityFile>(options.identityStem + ".identity");
        std::string error;
        if (!kept->Load(now, identity, error))
        {
            m_error = "their identity could not be read: " + error;
            return;
        }
        m_identityNotice = kept->GetNotice();
        m_secret = identity.secret;
        m_salt = identity.salt;
    }
    else
    {
        identity.authority = std::make_shared<const CTestCertificateAuthority>(now);
    }
    m_authority = identity.authority;
    m_api = std::make_unique<CLoopbackWebAPI>(m_secret, SLoopbackServing {m_authority, identity.webPort, now});
    m_api->SetRecording(options.recordRequests);
    m_login = std::make_unique<CLoopbackLogin>(*m_api, m_salt);
    m_login->SetSessionLifetime(options.sessionLifetimeMS);
    m_networking = options.networking;
    m_login->ServeProfilePage();

    // The chat service signs with a key made from the run's secret; the game learns it from the settings.
    m_chat = std::make_unique<CLoopbackChat>(Md5Hex(m_secret + ":clan-chat"),
                                             SLoopbackServing {m_authority, identity.chatPort, now});
    // One authority issues both services' certificates: its certificate is the file the game trusts.
    std::string error;
    if (kept)
    {
        m_caBundle = options.identityStem + ".ca.pem";
        m_caBundleKept = true;
        if (!kept->WriteBeside(std::filesystem::path(m_caBundle).filename().string(), m_authority->GetCertificatePem(),
                               error))
        {
            m_error = "the certificate file the games trust: " + error;
            return;
        }
    }
    else
    {
        m_caBundle = m_api->GetCAFile() + "-bundle.pem";
        std::ofstream bundle(m_caBundle, std::ios::binary | std::ios::trunc);
        bundle << m_authority->GetCertificatePem();
        if (!bundle)
        {
            m_error = "the certificate file " + m_caBundle + " could not be written";
            return;
        }
    }

    // The served season's times and its running open's stages count from this: the start kept in the database
    // while its running open has not ended, so that a restart finds the same open at the same stage.
    m_openTimetable = options.openTimetable;
    const uint64_t startMS = SeasonStartMS(m_database.get(), WallClockMS(), m_openTimetable);
    m_docs = std::make_unique<CLoopbackAppDocs>(*m_api, kDocsPrefix, m_secret);
    m_docs->SetBuildMap(kAppID, GameDocuments::kBuildMap);
    m_docs->SetSettings(Md5Hex(std::to_string(kAppID) + "_" + std::to_string(kSkuID) + GameDocuments::kBranch),
                        ServedSettings(startMS, m_openTimetable));
    m_docs->SetFile(GameDocuments::kProfanityListPath, GameDocuments::ProfanityList());
    ServePromotion();
    ServeEventFiles(*m_docs);

    // Public files (a player's public statistics) come from the priority storage host's static folder.
    m_storage = std::make_unique<CLoopbackStorage>(*m_api, std::string(kPriorityPrefix) + kStaticFolder);
    m_bank = std::make_unique<CLoopbackBank>(*m_api);
    m_offerwall = std::make_unique<CLoopbackOfferwall>(*m_api, *m_bank);
    m_presence = std::make_unique<CLoopbackPresence>(*m_api);
    m_guild = std::make_unique<CLoopbackGuild>(*m_api);
    // The clans are held to the limits the game is served.
    m_guild->SetRules(CLoopbackGuild::ReadRules(GameDocuments::kSettings));
    // Each clan's public file sits beside the public statistics.
    m_guild->ServePublicFiles(std::string(kPriorityPrefix) + kStaticFolder, kAppID);
    m_matchmaker = std::make_unique<CLoopbackMatchmaker>(*m_api);
    // Quick matches put clan mates together as the served settings let the game's find do.
    m_matchmaker->SetClanMatesMeet(CLoopbackMatchmaker::ReadClanMatesMeet(GameDocuments::kSettings));
    m_searchStore = std::make_unique<CLoopbackSearchStore>(*m_api);
    m_pubSub = std::make_unique<CLoopbackPubSub>(*m_api);
    // The weekly leaderboard's period follows the server clock the matchmaker answers with.
    m_serverTimeMS.store(WallClockMS());
    m_leaderboard = std::make_unique<CLoopbackLeaderboard>(*m_api);
    m_leaderboard->SetClock([this] { return m_serverTimeMS.load(); });
    // Leaderboard files come from the priority storage host's application documents.
    m_boardFiles = std::make_unique<CLoopbackAppDocs>(*m_api, std::string(kPriorityPrefix) + kStaticFolder + "/appdocs",
                                                      m_secret);
    SeedWeeklyLeaderboards(m_serverTimeMS.load(), *m_leaderboard, *m_boardFiles);
    SeedLadderSeason(m_serverTimeMS.load());
    m_geoIP = std::make_unique<CLoopbackGeoIP>(*m_api);
    // The open tournaments' join, leave and view, beside the tournaments' records and channels.
    m_tournament = std::make_unique<CLoopbackTournament>(*m_api);
    m_tournament->AddSeason(kSeasonID, kLiveSeasonOpenID, kLiveOpenPlayers);
    RunLiveOpen(startMS, m_openTimetable);
    AddRecordedMatches(WallClockMS());
    m_liveMatches = std::make_unique<CLiveMatchIndex>();

    // Every service knows a player by the session the login handed out.
    CLoopbackLogin *login = m_login.get();
    // Each asks the login under its own family's lock (the lock order in LoopbackWebAPI.h).
    const auto userOf = [login](const std::string &session) { return login->UserOfSession(session); };
    m_storage->SetSessionResolver(userOf);
    m_presence->SetSessionResolver(userOf);
    m_guild->SetSessionResolver(userOf);
    m_searchStore->SetSessionResolver(userOf);
    m_pubSub->SetSessionResolver(userOf);
    m_leaderboard->SetSessionResolver(userOf);
    m_tournament->SetSessionResolver(userOf);
    m_tournament->SetDisplayNames([login](const std::string &user) { return login->DisplayNameOf(user); });
    CLoopbackGuild *guild = m_guild.get();
    m_pubSub->SetClanMembership([guild](const std::string &user) { return guild->IsClanMember(user); });
    // The opens' stage groups are the tournament service's records.
    std::vector<std::string> openGroups;
    for (const char *open : kSeasonOpenIDs)
        openGroups.push_back(std::string(open) + "-");
    m_pubSub->ReserveTournaments(std::move(openGroups));
    // The clan chat: members only, by their session, each message stamped with the wall clock.
    m_chat->SetMembership(
        [login, guild](const std::string &session, const std::string &clanID)
        {
            const std::string user = login->UserOfSession(session);
            return !user.empty() && guild->IsMemberOf(user, clanID) ? user : std::string();
        });
    m_chat->SetClock([] { return WallClockMS(); });
    m_chat->SetRecording(options.recordRequests);
    m_leaderboard->SetClanMembership([guild](const std::string &user, const std::string &clanID)
                                     { return guild->IsMemberOf(user, clanID); });
    m_matchmaker->SetProviderOwnership([login](const std::string &session, const std::string &id)
                                       { return login->SessionOwns(session, id); });
    m_bank->SetSessionResolver(userOf, [login](const std::string &holder) { return login->IsUser(holder); });
    m_offerwall->SetSessionResolver(userOf);
    // Invitations name their sender's account.
    m_matchmaker->SetSessionResolver(userOf);
    // The room select's active players are those the matchmaker holds in each room.
    CLoopbackMatchmaker *players = m_matchmaker.get();
    m_presence->SetActivePlayersSource([players] { return players->ActivePlayersByRoom(); });
    // A finished match's likes and views go to its replay's document.
    CLoopbackSearchStore *replays = m_searchStore.get();
    m_matchmaker->SetGoneMatchCounter(
        [replays](const std::string &matchID, const std::string &counter, const std::string &step,
                  const std::string &player)
        { return replays->StepMetadataCounter("matches", matchID, counter, step, player); });
    // And the length its players report once the match was dropped.
    m_matchmaker->SetDroppedMatchLength([replays](const std::string &matchID, uint64_t lengthMS)
                                        { replays->SetMetadataLength("matches", matchID, lengthMS); });
    m_matchmaker->SetServerTime(WallClockMS());
    // Channel messages carry the server clock's time, as the tournament brackets read them.
    m_pubSub->SetTime(WallClockMS());
    if (m_database && (!m_api->AttachDatabase(*m_database) || !m_login->AttachDatabase(*m_database) ||
                       !m_storage->AttachDatabase(*m_database) || !m_bank->AttachDatabase(*m_database) ||
                       !m_guild->AttachDatabase(*m_database) || !m_tournament->AttachDatabase(*m_database) ||
                       !m_leaderboard->AttachDatabase(*m_database) ||
                       !m_chat->AttachDatabase(
                           [database = m_database.get()](const std::function<bool(CServerDatabase &)> &body)
                           { return body(*database); })))
    {
        m_error = "the database " + options.databasePath + " could not be read";
        return;
    }
    // After the database: the hall of fame of past opens and the public statistics of the players it and the
    // seeded boards name.
    m_storage->ChangeFromAnotherDevice(kAppID, kHallOfFameID, "halloffame", GameDocuments::kHallOfFame, true, true);
    for (const auto &[id, name] : GameDocuments::kHallOfFamePlayers)
        m_storage->ChangeFromAnotherDevice(kAppID, id, "PublicProfile.save",
                                           std::string(R"({"version":1.0,"stats":{"QXID":")") + id +
                                               R"(","Name":")" + name + R"(","CountryCode":"GB"}})",
                                           true, true);
    SeedBoardPlayerProfiles(m_serverTimeMS.load(), *m_storage);
    m_boardClans = AddSampleClans(*m_guild);
    PublishTopClans(m_serverTimeMS.load());
    // A clan search asks the clan board's ranks for the scores of the clans it found.
    for (const auto &[id, name, keys] : m_boardClans)
        m_leaderboard->SetScore("guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}", id, keys);

    m_relay = std::make_unique<CLoopbackRelay>(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom,
                                               SRelayFaults(), CLoopbackRelay::Families::IPv4Only, identity.relayPort);
    m_relay->SetRecording(options.recordRequests);
    m_matchmaker->SetRelay("127.0.0.1", m_relay->GetPort());
    // The relay seats only the matchmaker's players and drops a match once its room has closed.
    CLoopbackMatchmaker *matchmaker = m_matchmaker.get();
    m_relay->SetAdmission([matchmaker](const std::string &matchID, int32_t place, const std::string &address)
                          { return matchmaker->HasPlayerAt(matchID, place, address); });
    // A spectator watches only a running match the servers listed to where it comes from.
    m_listedMatches = std::make_unique<CListedMatches>();
    CListedMatches *listed = m_listedMatches.get();
    m_searchStore->SetAnsweredObserver(
        [listed](const std::string &peer, const std::string &index,
                 const std::vector<std::pair<std::string, const json_spirit::mObject *>> &documents)
        {
            if (index != "matches")
                return;
            const uint64_t listedAt = WallClockMS();
            for (const auto &[creator, fields] : documents)
            {
                const auto text = [fields = fields](const char *key) {
                    const auto found = fields->find(key);
                    return found != fields->end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                                   : std::string();
                };
                // The servers' own listings only: a player's document names whatever it likes.
                if (text("state") == "running" && (creator == CLiveMatchIndex::kOwner || creator == kRecordingOwner))
                    listed->Note(peer, text("matchID"), static_cast<int64_t>(listedAt));
            }
        });
    m_relay->SetSpectatorAdmission([listed](uint32_t ticket, const std::string &address)
                                   { return listed->Find(ticket, address, static_cast<int64_t>(WallClockMS())); });
    // A closed room's match is kept as a replay file beside the shipped ones, then leaves the matchmaker.
    CLoopbackAppDocs *docs = m_docs.get();
    CLoopbackRelay *relay = m_relay.get();
    CLoopbackSearchStore *store = m_searchStore.get();
    // The oldest finished match goes once more have finished, so that the servers keep what a long run of
    // matches leaves within bounds.
    m_relay->SetRoomClosed([matchmaker, docs, relay, store, finished = &m_finishedMatches](const std::string &matchID) {
        StoreRelayReplay(matchID, *store, *relay, *docs);
        matchmaker->RemoveMatch(matchID);
        finished->push_back(matchID);
        while (finished->size() > kKeptFinishedMatches)
        {
            docs->RemoveFile(ReplayPath(finished->front()));
            store->RemoveDocument("matches", finished->front());
            finished->pop_front();
        }
    });
    // The tournament service: a tournament match the relay settled has its result on the tournament's channel
    // at once, as the bracket takes relay results (the players' own reports count only some minutes later).
    CLoopbackPubSub *pubSub = m_pubSub.get();
    CLoopbackTournament *tournament = m_tournament.get();
    m_relay->SetDefeatSettled([matchmaker, pubSub, tournament](const std::string &matchID, int32_t loser) {
        PostTournamentRelayResult(*matchmaker, *pubSub, matchID, loser);
        ReportOpenResult(*matchmaker, *tournament, matchID, loser);
    });

    // The running open as it stands now: a restart sends again what the channels, made anew, have lost.
    SendOpenNotices(WallClockMS());

    // What the servers are now (a port taken by another program is another port) is what the next run finds.
    if (kept)
    {
        identity.webPort = m_api->GetPort();
        identity.chatPort = m_chat->GetPort();
        identity.relayPort = m_relay->GetPort();
        if (!kept->Save(identity, error))
        {
            m_error = "their identity could not be kept: " + error;
            return;
        }
    }

    // The control paths run under the Services family's lock: their answer is a snapshot Tick refreshes.
    RefreshControlState();
    if (m_controlToken.empty())
        return;
    m_api->HandlePublic(kControlPath, [this](const SLoopbackRequest &request)
                        { return Control(request, [this] { return m_controlState; }); });
    for (const auto &[path, hold] : {std::pair {kHoldClockPath, true}, std::pair {kRunClockPath, false}})
        m_api->HandlePublic(path,
                            [this, hold = hold](const SLoopbackRequest &request)
                            {
                                return Control(request,
                                               [this, hold]
                                               {
                                                   m_clockHeld.store(hold);
                                                   return std::string("{}");
                                               });
                            });
}

SLoopbackResponse CLocalServers::Control(const SLoopbackRequest &request,
                                         const std::function<std::string()> &answer) const
{
    SLoopbackResponse response;
    const std::string token = request.GetHeader(kControlTokenHeader);
    // Compared in full whatever the first difference, so the time taken tells nothing of the token.
    unsigned char difference = token.size() == m_controlToken.size() ? 0 : 1;
    for (size_t i = 0; i < token.size() && i < m_controlToken.size(); ++i)
        difference |= static_cast<unsigned char>(token[i] ^ m_controlToken[i]);
    if (difference != 0)
    {
        std::fprintf(stderr, "local servers: refused a control request for %.200s without the control token\n",
                     request.target.c_str());
        response.status = 403;
        response.reason = "Forbidden";
        return response;
    }
    response.headerLines.push_back("Content-Type: application/json");
    response.body = answer();
    return response;
}

CLocalServers::~CLocalServers()
{
    // A request still being served must not reach a module destroyed under it.
    if (m_api)
    {
        m_api->StopServing();
        // What the signature checks took outlives the servers, as their secret does.
        m_api->SaveNonces();
    }
    // The chat's requests ask the login and the clans, which go before it otherwise.
    m_chat.reset();
    if (!m_caBundle.empty() && !m_caBundleKept)
        std::remove(m_caBundle.c_str());
}

std::string CLocalServers::WithThisRun(const std::string &settings) const
{
    json_spirit::mValue document;
    if (!json_spirit::read(settings, document) || document.type() != json_spirit::obj_type)
        return settings;
    const auto outer = document.get_obj().find("settings");
    if (outer == document.get_obj().end() || outer->second.type() != json_spirit::obj_type)
        return settings;
    const auto inner = outer->second.get_obj().find("settings");
    if (inner == outer->second.get_obj().end() || inner->second.type() != json_spirit::obj_type)
        return settings;
    json_spirit::mObject &sections = inner->second.get_obj();
    // Polls are held up to a second; a failed request is asked again after one.
    sections["chat"] = m_chat->MakeSettings(true, 1.0, 1.0);
    const auto guilds = sections.find("guildSettings");
    if (guilds != sections.end() && guilds->second.type() == json_spirit::obj_type)
        guilds->second.get_obj()["ChatEnabled"] = true;
    const auto network = sections.find("network");
    if (network != sections.end() && network->second.type() == json_spirit::obj_type)
    {
        json_spirit::mObject &section = network->second.get_obj();
        section["use_legacy_networking"] = m_networking == SLocalServersOptions::Networking::Legacy;
    }
    return json_spirit::write(document);
}

void CLocalServers::AddRecordedMatches(uint64_t nowMS)
{
    const SRecordedMatch matches[] = {
        {kRecordedMatchIDs[0], &FixtureReplays::CommandListReplay, 1000, 12, 3600000},
        {kRecordedMatchIDs[1], &FixtureReplays::LocalActionsReplay, 999, 3, 7200000},
    };
    for (const SRecordedMatch &match : matches)
    {
        const std::string bytes = match.bytes();
        m_docs->SetFile(ReplayPath(match.id), bytes);
        m_searchStore->AddDocument("matches", MatchDocument(match, bytes, nowMS), kRecordingOwner);
    }
}

namespace
{
constexpr std::pair<const char *, SLocalServersOptions::Networking> kNetworkingNames[] = {
    {"legacy", SLocalServersOptions::Networking::Legacy},
    {"transitional", SLocalServersOptions::Networking::Transitional},
};

const char *NetworkingName(SLocalServersOptions::Networking networking)
{
    for (const auto &[name, value] : kNetworkingNames)
        if (value == networking)
            return name;
    return "legacy";
}
} // namespace

bool ReadNetworkingName(const std::string &name, SLocalServersOptions::Networking &networking)
{
    for (const auto &[known, value] : kNetworkingNames)
        if (name == known)
        {
            networking = value;
            return true;
        }
    return false;
}

std::string CLocalServers::ShippedSettings(uint64_t nowMS) { return ShippedSettings(nowMS, SOpenTimetable()); }

std::string CLocalServers::ServedSettings(uint64_t nowMS, const SOpenTimetable &timetable) const
{
    return WithThisRun(ShippedSettings(nowMS, timetable, GetDocsURL()));
}

std::string CLocalServers::GetDocsURL() const
{
    return m_api ? m_api->GetBaseURL() + kDocsPrefix : std::string();
}

void CLocalServers::ServeEventFiles(CLoopbackAppDocs &docs)
{
    const struct
    {
        const char *name;
        std::string (*picture)(int scale);
    } kPictures[] = {{"welcome", &EventPictures::WelcomePicture}, {"clanmigration", &EventPictures::ClanMigrationPicture}};
    for (const auto &[name, picture] : kPictures)
    {
        docs.SetFile(std::string(EventPictures::kFolder) + name + "_low.png", picture(1));
        docs.SetFile(std::string(EventPictures::kFolder) + name + "_high.png", picture(2));
    }
    docs.SetFile(EventPictures::kTermsPath, EventPictures::TermsPage());
    docs.SetFile(EventPictures::kPrivacyPath, EventPictures::PrivacyPage());
}

std::string CLocalServers::ShippedSettings(uint64_t nowMS, const SOpenTimetable &timetable, const std::string &docsURL)
{
    json_spirit::mValue document;
    if (!json_spirit::read(GameDocuments::kSettings, document) || document.type() != json_spirit::obj_type)
        return GameDocuments::kSettings;
    json_spirit::mObject &root = document.get_obj();
    const auto inner = root.find("settings");
    if (inner == root.end() || inner->second.type() != json_spirit::obj_type)
        return GameDocuments::kSettings;
    json_spirit::mObject &served = inner->second.get_obj();
    const auto game = served.find("settings");
    const json_spirit::mArray bands = game != served.end() && game->second.type() == json_spirit::obj_type
                                          ? LadderBands(game->second.get_obj())
                                          : json_spirit::mArray();
    json_spirit::mArray events {SeasonEvent(nowMS, timetable), LimitedTimeArenaEvent(nowMS),
                                LadderSeasonEvent(nowMS, bands)};
    if (!docsURL.empty())
    {
        const std::string pictures = docsURL + EventPictures::kFolder;
        events.push_back(WelcomeEvent(pictures, nowMS));
        events.push_back(ClanMigrationEvent(pictures, nowMS));
    }
    served["events"] = events;
    // The season's badges among the tournaments' prizes, unless the game's settings name prizes of their own.
    if (game != served.end() && game->second.type() == json_spirit::obj_type)
    {
        const auto tournaments = game->second.get_obj().find("tournament_settings");
        if (tournaments != game->second.get_obj().end() && tournaments->second.type() == json_spirit::obj_type &&
            tournaments->second.get_obj().count("Prizes") == 0)
        {
            json_spirit::mArray prizes;
            for (const auto &[name, id] : kSeasonBadges)
                prizes.push_back(json_spirit::mObject {
                    {"Name", std::string(name)}, {"Type", std::string("Badge")}, {"Id", std::string(id)}});
            tournaments->second.get_obj()["Prizes"] = prizes;
        }
    }
    return json_spirit::write(document);
}

void CLocalServers::SeedLadderSeason(uint64_t nowMS) { SeedLadderBoard(nowMS, *m_leaderboard, *m_boardFiles); }

std::string CLocalServers::LadderSeasonID(uint64_t nowMS)
{
    return kLadderSeasonPrefix + std::to_string(nowMS / kLadderSeasonMS);
}

void CLocalServers::PublishTopClans(uint64_t nowMS)
{
    const uint64_t period = nowMS / static_cast<uint64_t>(CLoopbackLeaderboard::kPeriodMS);
    if (!m_boardFiles || period == m_boardPeriod)
        return;
    m_boardPeriod = period;
    json_spirit::mArray above;
    for (const auto &[id, name, keys] : m_boardClans)
    {
        json_spirit::mObject entry;
        entry["userID"] = id;
        entry["score"] = keys;
        entry["isNew"] = false;
        entry["metadata"] = name;
        above.push_back(entry);
    }
    json_spirit::mObject scores;
    scores["above"] = above;
    scores["equal"] = json_spirit::mArray();
    scores["below"] = json_spirit::mArray();
    json_spirit::mObject file;
    file["scores"] = scores;
    m_boardFiles->SetEnvelopedFile(TopClansFile(period), json_spirit::write(json_spirit::mValue(file)));
}

void CLocalServers::RefreshControlState()
{
    json_spirit::mObject state;
    json_spirit::mArray matches;
    for (const auto &match : m_matchmaker->GetMatches())
        matches.push_back(match.first);
    state["matches"] = matches;
    state["tickets"] = Tickets(*m_relay);
    json_spirit::mArray running;
    if (m_liveMatches)
        for (const std::string &id : m_liveMatches->GetRunning())
            running.push_back(id);
    state["running"] = running;
    std::string text = json_spirit::write(json_spirit::mValue(state));
    m_api->Family(eWebAPIFamily::Services).WithState([&] { m_controlState = std::move(text); });
}

void CLocalServers::Tick(uint64_t nowMS)
{
    if (!IsReady())
        return;
    // Certificates are renewed well before they end, so that servers that run for days are still reached.
    const int64_t seconds = static_cast<int64_t>(nowMS / 1000);
    const bool api = m_api->RenewCertificate(seconds);
    const bool chat = m_chat->RenewCertificate(seconds);
    if (api || chat)
        std::fprintf(stderr, "local servers: their certificates were renewed\n");
    if (!m_clockHeld.load())
    {
        m_matchmaker->SetServerTime(nowMS);
        m_pubSub->SetTime(nowMS);
        m_serverTimeMS.store(nowMS);
        PublishTopClans(nowMS);
        SendOpenNotices(nowMS);
    }
    // What the signature checks took is written now and then, so that a crash forgets little of it.
    if (nowMS >= m_noncesSavedMS + kNoncesSaveIntervalMS || nowMS < m_noncesSavedMS)
    {
        m_noncesSavedMS = nowMS;
        m_api->SaveNonces();
    }
    // Taken first: a match dropped between the two calls is in the next step's dropped ones.
    const std::map<std::string, SLoopbackMatch> dropped = m_matchmaker->TakeDroppedMatches();
    m_liveMatches->Refresh(m_matchmaker->GetMatchRecords(), *m_searchStore, nowMS, dropped);
    RefreshControlState();
}

// The promotions list names one other title; its document links to its page and holds its landscape picture,
// at every texture size the game asks for ("{{RES}}").
void CLocalServers::ServePromotion()
{
    const std::string app = std::to_string(kAppID);
    const std::string promoted = std::to_string(kPromotedAppID);
    m_docs->SetFile(kPromotionListPath, R"({"promotions":{")" + app + R"(":[{"startTime":0,"appid":)" + promoted + "}]}}");
    const std::string picture = m_api->GetBaseURL() + kDocsPrefix + kPromotionPicturePath + "{{RES}}.png";
    m_docs->SetFile("/appdocs/" + promoted + "/appdocs/cross_promotion",
                    std::string(R"({"links":{"default":")") + kPromotionAddress +
                        R"("},"assets":[{"tags":["iphoneos","iphoneos-hd","appid-)" + app +
                        R"(","landscape"],"name":"LandscapePromo","url":")" + picture + R"("}]})");
    const std::string bytes = PromoPicture::LandscapePng();
    for (const char *size : {"LOW", "HIGH", "TABLET", "ULTRA"})
        m_docs->SetFile(std::string(kPromotionPicturePath) + size + ".png", bytes);
}

void CLocalServers::RunLiveOpen(uint64_t startMS, const SOpenTimetable &timetable)
{
    std::vector<std::string> seeded;
    for (const SSeededBoard &board : SeededBoards())
        for (int i = 0; i < board.players; ++i)
            seeded.push_back(board.PlayerID(i));
    m_tournament->RunStages(kSeasonID, kLiveSeasonOpenID, LiveOpenPlan(startMS, timetable), std::move(seeded),
                            {kSeasonBadges[0][0], kSeasonBadges[1][0]});
}

std::string CLocalServers::ScheduleLiveOpen(uint64_t startMS, const SOpenTimetable &timetable)
{
    if (!IsReady())
        return "";
    m_openTimetable = timetable;
    RunLiveOpen(startMS, timetable);
    std::string settings = ServedSettings(startMS, timetable);
    m_docs->SetSettings(Md5Hex(std::to_string(kAppID) + "_" + std::to_string(kSkuID) + GameDocuments::kBranch),
                        settings);
    return settings;
}

void CLocalServers::SendOpenNotices(uint64_t nowMS)
{
    // Taken under the tournament service's lock, sent under the channels' own.
    for (const CLoopbackTournament::SNotice &notice : m_tournament->Tick(nowMS))
    {
        if (notice.user.empty())
            m_pubSub->Publish(notice.channel, notice.payload, notice.type, GameDocuments::kTournamentService);
        else
            m_pubSub->PostToUser(notice.user, notice.channel, GameDocuments::kTournamentService, notice.type,
                                 notice.payload, nowMS);
    }
}

std::string CLocalServers::GetEnvironment() const
{
    if (!IsReady())
        return "";
    const std::string base = m_api->GetBaseURL();
    const std::string environment = std::to_string(kEnvironment);
    return "QF_WEBAPI_BASE_URL_" + environment + "=" + base + "\n" + "QF_WEBAPI_STORAGE_URL_" + environment + "=" +
           base + kDocsPrefix + "\n" + "QF_WEBAPI_PRIORITY_STORAGE_URL_" + environment + "=" + base +
           kPriorityPrefix + "\n" + "QF_WEBAPI_REPLAY_URL_" + environment + "=" + base + kDocsPrefix + kReplaysPath +
           "\n" + "QF_WEBAPI_TIME_URL=" + base + "/utility/time\n" +
           "QF_WEBAPI_APP_ID=" + std::to_string(kAppID) + "\n" + "QF_WEBAPI_SKU_ID=" + std::to_string(kSkuID) +
           "\n" + "QF_WEBAPI_APP_SECRET=" + m_secret + "\n" + "QF_WEBAPI_CONFIRMATION_SALT=" + m_salt + "\n" +
           "QF_WEBAPI_EXTRA_CA_FILE=" + m_caBundle + "\n" + "QF_WEBAPI_HALL_OF_FAME_ID=" + kHallOfFameID + "\n" +
           "QF_LOOPBACK_RELAY_PORT=" + std::to_string(m_relay->GetPort()) + "\n" + "QF_LOOPBACK_CONTROL_URL=" +
           base + kControlPath + "\n" + "QF_LOOPBACK_NETWORKING=" + NetworkingName(m_networking) + "\n";
}
