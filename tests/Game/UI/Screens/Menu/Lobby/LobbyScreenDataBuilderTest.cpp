/*
 * Builds a lobby record along each way into a lobby and compares it with the values that way
 * should give. The fixture fills a bundle with loaded power definitions and a local profile; a
 * test then adds rules, and for matchmaking an event and fetched statistics, and reads the record
 * the builder returns. The bundle has to be complete before a builder runs, because the local
 * name, decal and powers come out of it. Player slots depend on who hosts: the host is at index 0
 * and the guest at index 1.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/MatchSide.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobby_builder_test
{
using namespace LobbyScreenDataBuilders;

// A bundle with the program's power definitions and a profile named "Me" with the default powers.
class CLobbyScreenDataBuilderTest : public ::testing::Test
{
protected:
    // The members are initialised before this body runs, so the file access and the bundle already
    // exist here.
    CLobbyScreenDataBuilderTest()
    {
        m_side->m_pPowerFactory = new CPowerFactory();
        // Equip hands over the file access, so it has to come before LoadCacheList, which reads
        // the definitions.
        m_side->m_pPowerFactory->Equip(nullptr, nullptr, m_fileIO.get());
        m_side->m_pPowerFactory->LoadCacheList();
        // Name and decal differ from the builders' own values such as "Player", so a record that
        // shows them took them from this profile.
        m_side->m_pProfile->m_social.PlayerName = "Me";
        m_side->m_pProfile->m_items.ZorbDecal = "Stripes";
    }

    // Declared before m_side and therefore destroyed after it: the power factory in the bundle was
    // given this raw pointer.
    std::unique_ptr<CDesktopFileIO> m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
    CTestMatchSide m_side;
};
} // namespace lobby_builder_test

using namespace lobby_builder_test;

// The rows share map, room, advert flag and return screen, so the loop checks those once and the
// table holds just what differs between the ways in.
TEST_F(CLobbyScreenDataBuilderTest, EachWayIntoALobbyFillsItsRecord)
{
    // These rules go to each row but "training without rules", yet "Trainer" appears in the
    // training row alone: the sandbox sets its own name and the other ways fall back to "Player".
    SLobbyRulesInfo info;
    info.opponentName = "Trainer";
    const CLobbyRules rules(info);
    CMatchData hosted;
    // The private host brings a match id of its own; the offline and patch lobbies use "SKIPNET"
    // and the training and sandbox lobbies leave the id empty.
    hosted.matchId = "P-1";
    using tBuild = std::function<std::unique_ptr<SLobbyScreenData>()>;
    struct Case
    {
        const char *name;
        // The builders take different arguments (the private host needs match data, the offline
        // one an extra flag), so each row wraps its call to give the loop one signature.
        tBuild build;
        bool isPrivate;
        const char *matchId;
        const char *opponentName;
        // Compared in order, unlike the local powers. It is empty for the private host, whose
        // opponent has not arrived yet.
        std::vector<std::string> opponentPowers;
    };
    CGameSystemPointers *bundle = m_side.get();
    const std::vector<std::string> &defaults = DefaultOpponentPowers();
    // Kept in alphabetical order, because the loop sorts the local loadout before it compares.
    const std::vector<std::string> own{"TowerPower_Boost", "TrackPower_RedHotSpikes", "ZorbPower_Boost"};
    // The same three powers as the player's own, but in the order track, tower, zorb, which the
    // sandbox opponent must keep.
    const std::vector<std::string> bySlot{"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost"};
    // The lambdas capture the locals by reference, so they may run only while this test body is
    // active.
    const Case cases[] = {
        {"private host",
         [&] { return BuildPrivateHostLobbyData(bundle, &rules, hosted, "Lagoon", 0, 3, true, false, "Back"); },
         true,
         "P-1",
         "Player",
         {}},
        {"training", [&] { return BuildTrainingLobbyData(bundle, &rules, "Lagoon", 4, 3, true, false, "Back"); }, true,
         "", "Trainer", defaults},
        {"training without rules",
         [&] { return BuildTrainingLobbyData(bundle, nullptr, "Lagoon", 4, 3, true, false, "Back"); }, true, "",
         "Player", defaults},
        {"sandbox", [&] { return BuildSandboxLobbyData(bundle, &rules, "Lagoon", 5, 3, true, false, "Back"); }, true,
         "", "SANDBOX MODE", bySlot},
        {"offline", [&] { return BuildOfflineLobbyData(bundle, &rules, "Lagoon", 0, 3, false, true, false, "Back"); },
         false, "SKIPNET", "Player", defaults},
        {"patch", [&] { return BuildPatchLobbyData(bundle, &rules, "Lagoon", 0, 3, true, false, "Back"); }, false,
         "SKIPNET", "Player", defaults},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SLobbyScreenData> data = c.build();
        // Stops the test here when no record comes back, since the following lines dereference it.
        ASSERT_NE(data, nullptr);
        // In each of these lobbies the local player is at index 0.
        EXPECT_EQ(data->opponentIndex, 1);
        EXPECT_EQ(data->isPrivate, c.isPrivate);
        EXPECT_EQ(data->matchData.matchId, c.matchId);
        EXPECT_EQ(data->mapName, "Lagoon");
        EXPECT_EQ(data->roomIndex, 3);
        EXPECT_TRUE(data->watchedAd);
        EXPECT_EQ(data->returnScreen, "Back");
        // -1 is no player index, so a new record names no winner.
        EXPECT_EQ(data->winnerIndex, -1);
        // Only the private host's new room starts without its opponent.
        EXPECT_EQ(data->opponentConnected, std::string(c.matchId) != "P-1");
        EXPECT_EQ(data->players[0].stats.Name, "Me");
        EXPECT_EQ(data->players[0].decalName, "Stripes");
        EXPECT_EQ(data->players[1].stats.Name, c.opponentName);
        EXPECT_EQ(data->players[1].powerLoadout, c.opponentPowers);
        // Sorted as a copy, since this test fixes which three powers are chosen and not their
        // order.
        std::vector<std::string> local = data->players[0].powerLoadout;
        std::sort(local.begin(), local.end());
        EXPECT_EQ(local, own) << "the default powers topped up to three";
    }
}

// With the shared draw switched on, the match id seeds the choice. The offline id is constant, so
// the exact powers can be written down here.
TEST_F(CLobbyScreenDataBuilderTest, AnOfflineMatchDrawsItsSharedPowersFromItsMatchId)
{
    SLobbyRulesInfo info;
    info.forcedPowers = {"TowerPower_Boost"};
    info.forceRandomisePowersSame = true;
    const CLobbyRules rules(info);
    const std::unique_ptr<SLobbyScreenData> data =
        BuildOfflineLobbyData(m_side.get(), &rules, "Lagoon", 0, 0, false, false, false, "");
    EXPECT_EQ(data->matchData.matchName, "SKIPNET");
    EXPECT_TRUE(data->matchData.isHost);
    // The forced power leads and the two drawn from "SKIPNET" follow. The player's own track and
    // zorb selection does not appear.
    EXPECT_EQ(
        data->players[0].powerLoadout,
        (std::vector<std::string>{"TowerPower_Boost", "TrackPower_ExplodingMegaMelons", "EconomyPower_CashInjection"}));
    EXPECT_FALSE(data->players[0].powersChanged) << "under the shared draw only a banned power counts as a change";
}

// Runs the matchmaking builder as host and as guest, then once with a name in the rules and once
// with a profanity filter. The four builds reuse one event, which is changed between them.
TEST_F(CLobbyScreenDataBuilderTest, AMatchFoundByMatchmakingTakesTheOpponentFromRulesAndEvent)
{
    MatchmakingEvents::CMatchReadyEvent ready;
    ready.m_map = "Harbour";
    ready.m_match.matchId = "M-7";
    ready.m_opponentUserID = "user-2";
    ready.m_opponentName = "Rival";
    ready.m_opponentZorbDecal = "Dots";
    // Above the signed 32-bit maximum of 2147483647. Passed through a signed 32-bit value it would
    // turn into -294967296.
    ready.m_opponentWins = 4000000000u;
    ready.m_opponentLosses = 3;
    ready.m_opponentScore = 1200;
    ready.m_opponentMedallions = 55;
    ready.m_opponentAnalyticsUserID = "acct-2";
    SPlayerStats fetched;
    // The event sets no win streak, so the 9 expected below can only come from the fetched
    // statistics.
    fetched.BestWinStreak = 9;
    SLobbyRulesInfo named;
    named.opponentName = "Named";
    const CLobbyRules namedRules(named);
    // Rules without an opponent name, which lets the name from the event through.
    const CLobbyRules plainRules{SLobbyRulesInfo{}};

    for (const bool host : {true, false})
    {
        SCOPED_TRACE(host ? "host" : "guest");
        // The loop ends with the guest, so isHost is still false for the two builds after it.
        ready.m_match.isHost = host;
        const auto data = BuildMatchedLobbyData(m_side.get(), ready, &plainRules, Tournament::STournamentData{},
                                                fetched, 2, 5, "Back");
        // A host sees the opponent at index 1, a guest at index 0; 1 - opponentIndex below is then
        // the local player in both cases.
        const std::uint8_t opponentIndex = host ? 1 : 0;
        // Asserted rather than expected, because both player references below depend on it.
        ASSERT_EQ(data->opponentIndex, opponentIndex);
        const SPlayerMatchInfo &opponent = data->players[opponentIndex];
        const SPlayerMatchInfo &local = data->players[1 - opponentIndex];
        EXPECT_EQ(opponent.stats.QXID, "user-2");
        EXPECT_EQ(opponent.stats.Name, "Rival");
        EXPECT_EQ(opponent.decalName, "Dots");
        EXPECT_EQ(opponent.stats.Wins, 4000000000ull); // widened, never negative
        EXPECT_EQ(opponent.stats.Losses, 3u);
        EXPECT_EQ(opponent.stats.Battlescore, 1200u);
        EXPECT_EQ(opponent.stats.MedallionsCurrent, 55u);
        EXPECT_EQ(opponent.stats.BestWinStreak, 9u); // from the fetched record
        EXPECT_EQ(opponent.playerId, "acct-2");
        EXPECT_EQ(local.stats.Name, "Me");
        EXPECT_EQ(local.decalName, "Stripes");
        EXPECT_FALSE(local.powerLoadout.empty());
        EXPECT_EQ(data->mapName, "Harbour");
        EXPECT_EQ(data->matchData.matchId, "M-7");
        EXPECT_EQ(data->gameMode, 2);
        EXPECT_EQ(data->roomIndex, 5);
        EXPECT_EQ(data->returnScreen, "Back");
    }
    // A name the rules give wins over the event's.
    const auto data = BuildMatchedLobbyData(m_side.get(), ready, &namedRules, Tournament::STournamentData{}, fetched,
                                            2, 5, "Back");
    EXPECT_EQ(data->players[data->opponentIndex].stats.Name, "Named");

    // The peer's own name is filtered when the lobby is built, before any statistics answer.
    auto profanity = std::make_shared<CProfanityFilterConfig>();
    // Each letter of the blacklisted word becomes one asterisk, so "zib Rival" is expected as "***
    // Rival".
    profanity->blacklist = {"zib"};
    m_side->m_pProfanityFilterConfig = profanity;
    ready.m_opponentName = "zib Rival";
    // Uses the rules without a name again, since a name from the rules would replace the event's
    // name that is to be filtered.
    const auto filtered = BuildMatchedLobbyData(m_side.get(), ready, &plainRules, Tournament::STournamentData{},
                                                fetched, 2, 5, "Back");
    EXPECT_EQ(filtered->players[filtered->opponentIndex].stats.Name, "*** Rival");
}
