/*
 * Checks the forwarder that stands between the event manager and the tournament service.
 * Matchmaking events sent through the manager must change the service's active match context, and
 * statistics requests from the service go back through the forwarder's cache. The static helpers
 * for opponent names, the tournament room and the match blueprint are checked on their own with
 * tables of cases. Most cases build a new service and forwarder, so no match state carries over.
 */
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"

#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
TEST(TournamentMatchEvents, MatchmakingAnswersEndOrBackOutTheActiveMatchAttempt)
{
    struct SCase
    {
        const char *name;
        std::int32_t stateBefore;
        // A factory and not an event, since each event is allocated for one send and then handed
        // to the event manager.
        std::function<IEvent *()> event;
        int finishedPosts; // finished-match events the service asks for
    };
    // All four answers clear the match state and id. Only the full and the invalid room also make
    // the service call its port, once for finishing and once for disconnecting.
    const std::vector<SCase> cases {
        {"a finished match", 4, [] { return new MatchmakingEvents::CFinishedMatchEvent(); }, 0},
        {"a full room while starting", 3, [] { return new MatchmakingEvents::CMatchFullEvent(); }, 1},
        {"a missing room while pending", 2, [] { return new MatchmakingEvents::CMatchDoesNotExist(); }, 0},
        {"an invalid room while matched", 4, [] { return new MatchmakingEvents::CInvalidMatchEvent(); }, 1},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CEventManager events;
        Tournament::CService service;
        int finished = 0;
        int disconnects = 0;
        // The port callbacks only count. They capture the counters by reference, so the counters
        // are declared outside the port and live as long as the service uses it.
        Tournament::CService::SMatchPort port;
        port.finishedMatch = [&] { ++finished; };
        port.disconnect = [&] { ++disconnects; };
        service.SetMatchPort(std::move(port));
        // Nothing else here joins the event manager to the service, so the forwarder must exist
        // before the event is sent.
        CTournamentMatchEvents forwarding(&service, &events);
        // A reference into the service, so the same object is prepared before the event and
        // inspected after it.
        Tournament::CService::STournamentContext &context = *service.GetActiveMatchContext();
        context.matchState = c.stateBefore;
        context.matchId = "m-1";
        events.SendEvent(c.event());
        EXPECT_EQ(context.matchState, 0);
        EXPECT_TRUE(context.matchId.empty());
        EXPECT_EQ(finished, c.finishedPosts);
        EXPECT_EQ(disconnects, c.finishedPosts);
    }
}
} // namespace

namespace tournament_match_ready_test
{
// The caller gets a raw event to pass straight to SendEvent; only the tournament id matters to
// these cases.
MatchmakingEvents::CMatchReadyEvent *Ready(const std::string &tournamentId)
{
    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_tournamentID = tournamentId;
    return ready;
}

TEST(TournamentMatchEvents, AMatchReadyIsTakenOnlyForTheTournamentMatchBeingStarted)
{
    struct SCase
    {
        const char *name;
        std::int32_t matchState;
        std::string eventId;
        int accepted;
    };
    // Two conditions must hold together: the match state is 3 and the event's id equals the
    // context's "t1". An empty id counts as a different tournament, not as a wildcard.
    const SCase cases[] = {
        {"the match being started", 3, "t1", 1},
        {"a quick match (no tournament id)", 3, "", 0},
        {"another tournament's", 3, "t2", 0},
        {"no match being started", 0, "t1", 0},
        {"already in game", 4, "t1", 0},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CEventManager events;
        Tournament::CService service;
        CTournamentMatchEvents forwarding(&service, &events);
        Tournament::CService::STournamentContext &context = *service.GetActiveMatchContext();
        context.data.id = "t1";
        context.matchState = c.matchState;
        events.SendEvent(Ready(c.eventId));
        // The forwarder is new for each case, so its running count is either 0 or 1 here.
        EXPECT_EQ(forwarding.GetAcceptedReadies(), c.accepted);
        // Without the game's systems no lobby data is made.
        EXPECT_FALSE(forwarding.HasPendingLobbyData());
        EXPECT_EQ(forwarding.TakePendingLobbyData(), nullptr);
    }
}

TEST(TournamentMatchEvents, AnOpponentNameFromTheOtherClientIsShownSafely)
{
    // Control bytes are dropped but the printable rest of an escape sequence stays, and percent
    // signs are left as they are. The limit is 32 bytes and never splits a character: 31 letters
    // plus a two-byte é make 33 bytes, so the whole é goes. An invalid byte ends the name. That
    // literal is written in two pieces because "bad" consists of hex digits and would otherwise be
    // read as part of the \xff escape.
    const std::pair<std::string, std::string> cases[] = {
        {"Rival", "Rival"},
        {"", "Player"},
        {"\x01\x1b[2J", "[2J"},
        {"Zo\xc3\xa9 the %s%n", "Zo\xc3\xa9 the %s%n"},
        {std::string(40, 'a'), std::string(32, 'a')},
        {std::string(31, 'a') + "\xc3\xa9", std::string(31, 'a')},
        {"ok\xff" "bad", "ok"},
    };
    for (const auto &[given, shown] : cases)
        EXPECT_EQ(CTournamentMatchEvents::SafeOpponentName(given), shown) << given;
}

// Makes one room entry in the JSON form RebuildCache reads. Only the name, mode, rules and image
// differ between entries; the other keys are fixed.
json_spirit::mObject Room(const std::string &name, const std::string &mode, const std::string &rules, int image)
{
    json_spirit::mObject room;
    room["name"] = name;
    room["gameMode"] = mode;
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = true;
    room["RuleSet"] = rules;
    room["ImageIndex"] = image;
    return room;
}

TEST(TournamentMatchEvents, TheTournamentRoomTakesTheRoomOfTheGameMode)
{
    struct SCase
    {
        const char *name;
        std::int32_t gameMode;
        std::string ruleSet;
        bool changed;
        std::int32_t mode;
        std::string expectRules;
    };
    // The tournament's own rule set wins over the one of the matched room, so "Fast" replaces
    // "CardRules". Mode 1 finds no room in the list, which returns false and leaves the current
    // room with its "Default" rules. Mode 9 is treated as mode 0 and still counts as a change.
    const SCase cases[] = {
        {"assault", 0, "", true, 0, "AssaultRules"},
        {"card battle with a rule set", 3, "Fast", true, 3, "Fast"},
        {"defence has no room listed", 1, "", false, 0, "Default"},
        {"an unknown mode keeps assault", 9, "", true, 0, "AssaultRules"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CRoomDataList rooms;
        json_spirit::mArray list;
        list.push_back(Room("Assault_Tournament", "Assault", "AssaultRules", 3));
        list.push_back(Room("CardBattle_Tournament", "CardBattle", "CardRules", 4));
        // The entry to be overwritten. Its "Default" rules differ from those of both source rooms,
        // which shows whether anything was copied into it.
        list.push_back(Room("Current_Tournament", "Assault", "Default", 0));
        rooms.RebuildCache(list, true);
        Tournament::STournamentData tournament("t1");
        tournament.rules.gameMode = c.gameMode;
        tournament.rules.ruleSet = c.ruleSet;
        EXPECT_EQ(CTournamentMatchEvents::SetupTournamentRoom(tournament, &rooms, nullptr), c.changed);
        const RoomInfo *current = rooms.FindRoom("Current_Tournament");
        ASSERT_NE(current, nullptr);
        // The room keeps its own name although mode and rules come from another room; later
        // lookups depend on that name.
        EXPECT_EQ(current->name, "Current_Tournament");
        EXPECT_EQ(current->gameMode, c.mode);
        EXPECT_EQ(current->ruleSet, c.expectRules);
    }
    // An empty list and a null list both report that nothing was changed.
    CRoomDataList empty;
    EXPECT_FALSE(CTournamentMatchEvents::SetupTournamentRoom(Tournament::STournamentData("t1"), &empty, nullptr));
    EXPECT_FALSE(CTournamentMatchEvents::SetupTournamentRoom(Tournament::STournamentData("t1"), nullptr, nullptr));
}

// The wish for a tournament map keeps the local player's public face (the opponent's lobby shows its account,
// name and record from it) and takes the tournament's room, mode and the map of the position's round; it is
// not a private match, and only the host starts the room.
TEST(TournamentMatchEvents, TheMatchBlueprintCarriesThePlayersFaceAndTheRoundsMap)
{
    CRoomDataList rooms;
    json_spirit::mArray list;
    list.push_back(Room("Bronze", "Assault", "Default", 0));
    list.push_back(Room("Current_Tournament", "Assault", "Default", 0));
    rooms.RebuildCache(list, true);
    CMatchmakingBlueprint local;
    // Privacy, mode 6 and the map "Canyon" are set to values that must not survive, while the
    // name, account, record and guild must come through unchanged.
    local.isPrivate = true;
    local.gameMode = 6;
    local.displayName = "Player 0506";
    local.accountUserID = "loopback-user-1";
    local.wins = 7;
    local.losses = 3;
    local.medallions = 120;
    local.winLossRatio = 7.0f / 3.0f;
    local.guildID = "clan-1";
    local.map = "Canyon";
    Tournament::STournamentData tournament("t-1");
    tournament.rules.gameMode = 3;
    tournament.rules.maps = {"Harbour", "Lagoon"};
    // The round is an index into the tournament's two maps. Rounds 2 and -1 lie outside 0 to 1 and
    // give an empty map, neither wrapping around nor keeping the local player's "Canyon".
    const struct
    {
        std::int32_t round;
        bool host;
        const char *map;
    } cases[] = {{0, true, "Harbour"}, {1, false, "Lagoon"}, {2, true, ""}, {-1, false, ""}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE("round " + std::to_string(c.round));
        Tournament::SBracketPosition position;
        position.round = c.round;
        position.match = 0;
        position.map = 0;
        position.side = c.host ? 0 : 1;
        const CMatchmakingBlueprint made = CTournamentMatchEvents::MatchBlueprint(local, tournament, position, c.host, &rooms);
        EXPECT_EQ(made.displayName, "Player 0506");
        EXPECT_EQ(made.accountUserID, "loopback-user-1");
        EXPECT_EQ(made.wins, 7u);
        EXPECT_EQ(made.losses, 3u);
        EXPECT_EQ(made.medallions, 120u);
        EXPECT_FLOAT_EQ(made.winLossRatio, 7.0f / 3.0f);
        EXPECT_EQ(made.guildID, "clan-1");
        EXPECT_FALSE(made.isPrivate);
        // For a tournament match this flag follows the host argument, even though the match itself
        // is not private.
        EXPECT_EQ(made.isPrivateMatchCreator, c.host);
        EXPECT_EQ(made.gameMode, 3);
        EXPECT_EQ(made.roomName, "Current_Tournament");
        // Compared with the position the list itself assigned, so the check does not depend on how
        // RebuildCache orders the rooms.
        EXPECT_EQ(made.roomIndex, rooms.FindRoom("Current_Tournament")->listPosition);
        EXPECT_EQ(made.map, c.map);
        EXPECT_EQ(made.tournament.id, "t-1");
        EXPECT_EQ(made.tournamentPosition.round, c.round);
    }
}
} // namespace tournament_match_ready_test

namespace tournament_player_stats_test
{
// The service's statistics requests go through the forwarder's cache: each player fetched once, and an answer
// takes its player off the service's list.
TEST(TournamentMatchEvents, TheServicesStatisticsRequestsAreFetchedOnceAndAnswered)
{
    CEventManager events;
    std::vector<std::string> fetched;
    SPlayerStatsAccess access;
    access.eventManager = &events;
    // The fetch only records the id and sends no answer, so requests stay open until the test
    // sends an event itself.
    access.fetch = [&](const std::string &id, const std::string &) { fetched.push_back(id); };
    // The service needs its link before the forwarder can exist, and the forwarder needs the
    // service. The link therefore captures this pointer by reference and reads it at call time; it
    // must be set before the first statistics request.
    CTournamentMatchEvents *forwarder = nullptr;
    Tournament::CService::SProfileLink link;
    link.requestPlayerStats = [&](const std::string &id) { forwarder->RequestPlayerStats(id, access); };
    Tournament::CService service(std::move(link));
    CTournamentMatchEvents forwarding(&service, &events);
    forwarder = &forwarding;

    Tournament::STournamentData tournament("t-1");
    tournament.players = {"p1", "p2"};
    service.RequestPlayerStats(tournament);
    EXPECT_EQ(fetched, (std::vector<std::string>{"p1", "p2"}));
    SPlayerStats stats;
    // The id in the statistics decides which player is answered: p1 leaves the list and p2 stays
    // on it.
    stats.QXID = "p1";
    events.SendEvent(new CPlayerStatsReceivedEvent(true, "", stats, ""));
    EXPECT_EQ(service.GetRequestedStats(), std::vector<std::string>{"p2"});
    EXPECT_TRUE(forwarding.GetPlayerStats().Has("p1"));

    // A player the cache holds answers at once, without a fetch.
    Tournament::CService other(
        [&]
        {
            Tournament::CService::SProfileLink again;
            again.requestPlayerStats = [&](const std::string &id) { forwarder->RequestPlayerStats(id, access); };
            return again;
        }());
    // This forwarder has its own cache, created after the answer event was sent, so p1 is put in
    // by hand below.
    CTournamentMatchEvents second(&other, &events);
    // Both links read this one variable, so from here on requests of either service would go to
    // the second forwarder.
    forwarder = &second;
    second.GetPlayerStats().Set("p1", stats);
    Tournament::STournamentData one("t-2");
    one.players = {"p1"};
    other.RequestPlayerStats(one);
    // Still the two fetches from the first service. The request list is already empty too, because
    // the cached answer arrives during the request itself.
    EXPECT_EQ(fetched.size(), 2u);
    EXPECT_TRUE(other.GetRequestedStats().empty());
}
} // namespace tournament_player_stats_test
