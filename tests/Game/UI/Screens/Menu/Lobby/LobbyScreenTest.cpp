/*
 * Checks decisions of the lobby screen that are static functions, so no screen has to be created.
 * Plain values go in and a text, a route, adjusted statistics or a share record comes out. Three
 * of the tests run a table whose rows also show which condition wins when several apply.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"

#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"

#include <gtest/gtest.h>

// The state is looked at before the costs. While the lobby waits for an opponent the plain
// question is asked although both costs are set; after that the entry cost goes before the energy
// cost, so 50 and 2 together mention just the 50 Medallions.
TEST(LobbyScreen, QuitConfirmationTextFollowsTheStateAndTheCosts)
{
    const std::string plain = "Are you sure you want to quit the lobby?";
    struct Case
    {
        const char *name;
        // The entry cost is counted in Medallions, the cost to quit in energy.
        std::int32_t state, entryCost, costToQuit;
        std::string text;
    };
    const Case cases[] = {
        {"still waiting", eLobbyState_WaitForOpponent, 50, 2, plain},
        {"paid-in arena", eLobbyState_Loadout, 50, 2,
         "Are you sure you want to quit the lobby? This will count as a loss and you will lose the 50 Medallions you "
         "paid in for this Arena game!"},
        {"energy to quit", eLobbyState_Map, 0, 3,
         "Are you sure you want to quit the lobby? This will cost you 3 energy and count as a loss in your stats"},
        {"free to quit", eLobbyState_Loadout, 0, 0, plain},
    };
    // With null as the first argument the English wording comes back, which the expected texts
    // rely on.
    for (const Case &c : cases)
        EXPECT_EQ(CLobbyScreen::QuitConfirmationText(nullptr, c.state, c.entryCost, c.costToQuit), c.text) << c.name;
}

// The menu has to be opened when none is open or when a match has just been played. In those rows
// no overlay is shown, and the friends and play screens are reached through state 6 instead of 14.
TEST(LobbyScreen, LeaveRouteFollowsTheMatchKindAndWhereTheMenuIs)
{
    struct SCase
    {
        const char *what;
        // What LeaveRoute gets to know; the four fields after it are the route expected back.
        SLobbyLeaveFacts facts;
        bool openMenu;
        std::int32_t state;
        const char *subScreen;
        bool overlay;
    };
    // Sets the facts by position so that a row fits on one line. Five of the seven are bools, so a
    // swapped pair would still compile: keep the order of the parameter list.
    auto facts = [](bool menuOpen, bool postMatch, bool isPrivate, bool guest, std::int32_t mode, bool tournament,
                    bool singleFree) {
        SLobbyLeaveFacts value;
        value.menuOpen = menuOpen;
        value.postMatch = postMatch;
        value.isPrivate = isPrivate;
        value.localIsGuest = guest;
        value.gameMode = mode;
        value.validTournament = tournament;
        value.singleFreeRoom = singleFree;
        return value;
    };
    // Some rows set more than one condition. Mode 4 sends even a private guest to
    // "SelectPlayScreen" and not to the friends screen, and being a guest has no effect in a
    // public match, as the last row shows. A single free room replaces the room selection with
    // "SelectPlayScreen".
    const SCase cases[] = {
        {"private guest", facts(true, false, true, true, 0, false, false), false, 14, "PlayWithFriendsScreen", true},
        {"private host", facts(true, false, true, false, 0, false, false), false, 12, "", true},
        {"tournament", facts(true, false, false, false, 0, true, false), false, 11, "Tournaments", false},
        {"public room select", facts(true, false, false, false, 3, false, false), false, 11, "CardBattleMode", true},
        {"one free room", facts(true, false, false, false, 0, false, true), false, 14, "SelectPlayScreen", true},
        {"private training", facts(true, false, true, true, 4, false, false), false, 14, "SelectPlayScreen", true},
        {"after a match, guest", facts(true, true, true, true, 0, false, false), true, 6, "PlayWithFriendsScreen", false},
        {"no menu, public", facts(false, false, false, false, 1, false, false), true, 11, "RoomSelectScreen", false},
        {"no menu, one free room", facts(false, false, false, true, 1, false, true), true, 6, "SelectPlayScreen", false},
    };
    for (const SCase &item : cases)
    {
        const SLobbyLeaveRoute route = CLobbyScreen::LeaveRoute(item.facts);
        EXPECT_EQ(route.openMenu, item.openMenu) << item.what;
        EXPECT_EQ(route.menuState, item.state) << item.what;
        EXPECT_EQ(route.subScreen, item.subScreen) << item.what;
        EXPECT_EQ(route.showOverlay, item.overlay) << item.what;
    }
}

// A loss is booked on entering and has to be hidden while the lobby shows the player's record.
// Which counters give it back depends on the mode and on whether this is a tournament.
TEST(LobbyScreen, TheLocalStatsLeaveOutTheLossBookedAtTheEntry)
{
    SPlayerStats stats;
    // The parts add up: 2 card losses and 3 standard losses make the 5. The tournament loss is
    // counted apart from these.
    stats.Losses = 5;
    stats.LossesCard = 2;
    stats.LossesStandard = 3;
    stats.TournamentLosses = 1;
    stats.TournamentLossesStandard = 1;
    struct Case
    {
        const char *what;
        bool booked;
        std::int32_t gameMode;
        bool tournament;
        SPlayerStats::tCount losses, card, standard, tournamentLosses, tournamentStandard;
    };
    // An ordinary loss comes off the total and off one mode counter: 5 and 3 become 4 and 2 for
    // assault, 5 and 2 become 4 and 1 for a card battle. A tournament loss leaves those alone and
    // takes both tournament counters from 1 to 0.
    const Case cases[] = {
        {"no loss booked", false, 0, false, 5, 2, 3, 1, 1},
        {"an assault loss", true, 0, false, 4, 2, 2, 1, 1},
        {"a card-battle loss", true, eGameType_CardBattle, false, 4, 1, 3, 1, 1},
        {"a tournament loss", true, 0, true, 5, 2, 3, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same stats go into each row, so the function has to return an adjusted copy and
        // leave its argument as it was.
        const SPlayerStats shown = CLobbyScreen::StatsWithoutProvisionalLoss(stats, c.booked, c.gameMode, c.tournament);
        EXPECT_EQ(shown.Losses, c.losses);
        EXPECT_EQ(shown.LossesCard, c.card);
        EXPECT_EQ(shown.LossesStandard, c.standard);
        EXPECT_EQ(shown.TournamentLosses, c.tournamentLosses);
        EXPECT_EQ(shown.TournamentLossesStandard, c.tournamentStandard);
    }
    // Default statistics hold no loss to give back, even though one is said to be booked.
    SPlayerStats none;
    EXPECT_EQ(CLobbyScreen::StatsWithoutProvisionalLoss(none, true, 0, false).Losses, 0U) << "never below zero";
}

// The match id, map and players come from the lobby, the mode from the room and the icon from the
// rule set.
TEST(LobbyScreen, AReplaySharedFromTheLobbyNamesItsGameModeRulesAndTournament)
{
    SLobbyScreenData screenData;
    // The lobby is given a pointer to screenData, which is therefore declared first and outlives
    // it.
    SLobbyData lobby(&screenData, nullptr);
    lobby.matchData.matchId = "match-9";
    lobby.mapName = "Meadow";
    lobby.players[0].stats.Name = "Local";
    lobby.players[1].stats.Name = "Rival";
    lobby.players[1].towerLoadout = {"Zapper"};
    RoomInfo room;
    // Mode 3 has to appear in the share record under its name "CardBattle".
    room.gameMode = 3;
    SRuleSetInfo rules;
    // The display icon stays empty at first, so the icon name is put together from the prefix
    // "rulesIcon_" and the first rule, "Speed".
    rules.rules = {"Speed"};

    SShareInfo shared = CLobbyScreen::ShareInfoFor(lobby, room, &rules);
    EXPECT_EQ(shared.match_id, "match-9");
    EXPECT_EQ(shared.state, "finished");
    EXPECT_EQ(shared.map, "Meadow");
    EXPECT_EQ(shared.game_mode, "CardBattle");
    EXPECT_EQ(shared.rules_icon, "rulesIcon_Speed") << "the first rule's icon when the set names none";
    EXPECT_TRUE(shared.tournament_id.empty()) << "no tournament";
    EXPECT_EQ(shared.name_p2, "Rival");
    EXPECT_EQ(shared.loadout_p2, std::vector<std::string>({"Zapper"}));

    // An icon named by the set itself wins over the one derived from the first rule.
    rules.displayIcon = "rule_icon_default";
    EXPECT_EQ(CLobbyScreen::ShareInfoFor(lobby, room, &rules).rules_icon, "rule_icon_default");
    EXPECT_TRUE(CLobbyScreen::ShareInfoFor(lobby, room, nullptr).rules_icon.empty()) << "an unknown rule set";
}
