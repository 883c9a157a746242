/*
 * Plays the lobby after a finished match from one device's side and checks how
 * CLobbyModule_Rematch turns two answers into a new match. Tests press buttons by name, write the
 * opponent's answers straight into the lobby data and step frames by hand. A scripted screen
 * stands in for matchmaking: its state says whether a request is accepted, and accepted requests
 * are recorded. The main path runs from Answering through Requested, Ready and Proceeding until
 * the screen reports the in-game state and the lobby takes over the new match. Other tests cover
 * refusals, lost connections and the panels around the offer. What a panel depends on, such as its
 * layer or the game's systems, must be in the fixture before the module is made.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "LobbyTestSupport.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/SharedConstants.h"
#include "Support/GameBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lobby_rematch_test
{
// The lobby screen with a scripted matchmaking manager: idle unless told otherwise, requests recorded.
class CRematchScreen : public lobby_test::CFakeLobbyScreen
{
public:
    using CFakeLobbyScreen::CFakeLobbyScreen;
    // Tests write this state directly to play matchmaking's part, so nothing advances between
    // frames unless a test says so.
    std::int32_t GetMatchmakingState() const override { return state; }
    bool RematchCreate() override
    {
        // A refused call leaves no entry in requests. An accepted one moves the state away from
        // idle, so a repeated call is refused until a test sets idle again.
        if (state != CLobbyModule_Rematch::kIdleState)
            return false;
        requests.push_back("create");
        state = 17;
        return true;
    }
    bool RematchJoin(const std::string &matchId) override
    {
        if (state != CLobbyModule_Rematch::kIdleState)
            return false;
        // The id is kept in the entry, so a test can tell that the guest joined the host's new
        // match and not the finished one.
        requests.push_back("join " + matchId);
        state = 17;
        return true;
    }
    void ShowReportPlayerScreen() override { calls.push_back("report"); }
    void ShowClubJoinPopup() override { calls.push_back("club"); }
    void ShowPlayerStats(std::int32_t player) override { calls.push_back("stats " + std::to_string(player)); }

    std::int32_t state = CLobbyModule_Rematch::kIdleState;
    std::vector<std::string> requests;
};

// The post-match lobby of one device: local player `local` (0 the finished match's host), both connected.
struct SRematchFixture
{
    explicit SRematchFixture(std::int32_t local) : lobby(&screenData, nullptr), rules(SLobbyRulesInfo{}), screen(lobby)
    {
        // Players are numbered 0 and 1, so local 0 gives opponent 1 and the host's role, and local
        // 1 gives opponent 0 and the guest's.
        lobby.opponentIndex = 1 - local;
        lobby.matchData.isHost = local == 0;
        lobby.matchData.matchId = "match-1";
        lobby.postMatch = true;
        // The finished match's entry counts as paid from the start, so the single entry seen after
        // a rematch belongs to the new match.
        lobby.entryCharged = true;
        lobby.winnerIndex = 0;
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        // Only the bottom and left layers are handed over here. Tests of the chat or the video
        // panel add the top or right layer before making the module.
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.random = &random;
    }

    std::unique_ptr<CLobbyModule_Rematch> Active()
    {
        auto module = std::make_unique<CLobbyModule_Rematch>(eLobbyState_Rematch, eLobbyState_Leave, data);
        module->Enter();
        // Up to 20 frames, or 2 s, are allowed for the step to open. A module that never becomes
        // active fails the check below but is still returned, so the test carries on with it.
        for (int frame = 0; frame < 20 && module->GetStatus() != eLobbyModuleStatus_Active; ++frame)
            Step(*module);
        EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Active);
        return module;
    }
    // The game's systems, with a profile, for the steps that read the player's medallions or club entry.
    void UseGameBundle()
    {
        // To be called before the module is made, as every test using it does, because some checks
        // happen while the step opens.
        bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting);
        data.pointers = bundle.get();
    }
    void Step(CLobbyModule_Rematch &module, float dt = 0.1f)
    {
        GameTime time;
        time.elapsed = dt;
        module.Process(time);
    }
    void Press(CLobbyModule_Rematch &module, const std::string &name)
    {
        // The press comes from a temporary button carrying only the name, not from the module's
        // own button. It therefore reaches HandleButton even when the real one is greyed or
        // hidden, which is how tests show that the handler itself refuses.
        CBaseButton button(nullptr, name, true);
        module.HandleButton(&button);
    }

    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    CRematchScreen screen;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    CBasePositionableObject top;
    CBasePositionableObject right;
    // A fixed seed makes the generator's sequence the same in each run. Tests still accept any
    // phrase of a set, so they do not depend on which one is drawn.
    std::mt19937 random{3};
    SLobbyModuleData data;
    // Must be declared ahead of the bundle, which is made with it and so has to be destroyed
    // first.
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
};

// A screen recorder holding a finished match's recording not offered yet.
class CFinishedRecording : public CRecordingInterface
{
public:
    bool HasRecording() const override { return true; }
    // Clearing ends only the "new" mark; the recording itself is still reported as present.
    bool HasNewRecording() const override { return fresh; }
    void ClearNewRecording() override { fresh = false; }

    bool fresh = true;
};

// The two sets share no phrase, so a bubble's text alone shows whether its player answered first
// or second.
const std::set<std::string> kFirstYes = {"Lets go!", "Again?", "I'll play"};
const std::set<std::string> kSecondYes = {"OK", "Yep", "Me too"};
} // namespace lobby_rematch_test

using namespace lobby_rematch_test;

TEST(LobbyModuleRematch, TheHostCreatesTheGuestJoinsOnlyWithTheIdAndBothMoveOn)
{
    // The same script runs once for each role. The sides differ only in who creates the match and
    // in the guest's extra wait for an id.
    for (const std::int32_t local : {0, 1})
    {
        SCOPED_TRACE(local == 0 ? "host" : "guest");
        SRematchFixture side(local);
        auto module = side.Active();
        EXPECT_TRUE(module->IsRematchButtonActive());
        side.Press(*module, CLobbyModule_Rematch::kRematchName);
        EXPECT_EQ(module->GetTitle(), "Waiting for\nopponent");
        EXPECT_TRUE(kFirstYes.count(module->GetBubbleText(local))) << module->GetBubbleText(local);
        EXPECT_FALSE(module->IsRematchButtonActive());

        // The opponent's yes arrives through the network handler.
        side.lobby.SetPlayerRematchResponse(1 - local, true);
        // Matchmaking busy: the request waits.
        side.screen.state = 7;
        side.Step(*module);
        EXPECT_TRUE(kSecondYes.count(module->GetBubbleText(1 - local))) << module->GetBubbleText(1 - local);
        EXPECT_EQ(module->GetBubbleCount(), 2);
        EXPECT_EQ(module->GetTitle(), "Creating\nmatch");
        // The second answer's bubble stands lower than the first, in the second layout.
        ASSERT_TRUE(module->GetSpeechBubble(local) != nullptr && module->GetSpeechBubble(1 - local) != nullptr);
        // The second answer stands at y 33 and the first at a smaller y, which is higher up
        // because y grows downwards here.
        EXPECT_FLOAT_EQ(module->GetSpeechBubble(1 - local)->GetPosition().y, 33.0f);
        EXPECT_LT(module->GetSpeechBubble(local)->GetPosition().y, 33.0f);
        EXPECT_TRUE(module->GetSpeechBubble(local)->IsShown() && module->GetSpeechBubble(1 - local)->IsShown());
        EXPECT_EQ(GetPresenceInfo()->state, "Post-Game Lobby");
        // Both answers are in, but matchmaking is not idle, so the request must be held back
        // rather than lost; the next step with an idle state sends it.
        EXPECT_TRUE(side.screen.requests.empty());
        side.screen.state = CLobbyModule_Rematch::kIdleState;
        side.Step(*module);
        if (local == 1)
        {
            // The guest waits for the host's rematch id.
            EXPECT_TRUE(side.screen.requests.empty());
            // An idle matchmaking is not enough for the guest. It stays in Answering until the id
            // arrives in the lobby data, since without one there would be nothing to join.
            EXPECT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Answering);
            side.lobby.rematchMatchID = "match-2";
            side.Step(*module);
        }
        EXPECT_EQ(side.screen.requests, std::vector<std::string>({local == 0 ? "create" : "join match-2"}));
        ASSERT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Requested);

        // Ready: the finished match ends on the relay.
        CMatchData rematch;
        // Both roles receive the same new id, and the old host stays host.
        rematch.matchId = "match-2";
        rematch.isHost = local == 0;
        MatchmakingEvents::CRematchReadyEvent ready(rematch);
        bool stop = false;
        module->HandleEvent(&ready, stop);
        EXPECT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Ready);
        EXPECT_TRUE(side.net.HasSentGameFinished());
        EXPECT_EQ(side.net.GetGameFinishedMode(), 1);

        // The old connection drops: expected, not reported; matchmaking proceeds.
        side.lobby.connected = false;
        side.Step(*module);
        EXPECT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Proceeding);
        EXPECT_TRUE(side.lobby.awaitingRematchMatch);
        // A very short extra frame with the connection still down: the module has to go on
        // treating the loss as part of the changeover, not just in the frame where it happened.
        side.Step(*module, 0.01f);
        EXPECT_TRUE(side.screen.alerts.empty()) << "no disconnection is reported while a rematch is pending";

        // In the new match: entry charged once, the lobby waits for the opponent again.
        side.screen.state = CLobbyModule_Rematch::kInGameState;
        side.lobby.connected = true;
        side.Step(*module);
        EXPECT_EQ(side.screen.entries, 1);
        // The module was made with Leave as its next state, so this shows that a completed rematch
        // replaces that default.
        EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_WaitForOpponent);
        EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
        EXPECT_EQ(side.lobby.matchData.matchId, "match-2");
    }
}

TEST(LobbyModuleRematch, ARepeatedAnswerChangesNothingAndANoEndsTheOffer)
{
    SRematchFixture side(0);
    auto module = side.Active();
    // Player 1 answers before the local player, so the phrase has to come from the first set.
    side.lobby.SetPlayerRematchResponse(1, true);
    side.Step(*module);
    const std::string first = module->GetBubbleText(1);
    ASSERT_TRUE(kFirstYes.count(first));
    // A phrase drawn anew on each repeat would very likely differ at least once in five draws from
    // three phrases, so an unchanged text shows that the repeats were ignored.
    for (int repeat = 0; repeat < 5; ++repeat)
    {
        module->SetPlayerResponse(1, true, true);
        side.Step(*module);
    }
    EXPECT_EQ(module->GetBubbleText(1), first);
    EXPECT_EQ(module->GetBubbleCount(), 1);

    // The opponent changes its mind: declined, the finished match ends, the button stays greyed.
    side.lobby.SetPlayerRematchResponse(1, false);
    side.Step(*module);
    EXPECT_EQ(module->GetTitle(), "Opponent\ndeclined");
    EXPECT_TRUE(side.net.HasSentGameFinished());
    EXPECT_FALSE(module->IsRematchButtonActive());
    // Pressed despite the grey button. No answer may be recorded, or the player would be agreeing
    // to a rematch that was already declined.
    side.Press(*module, CLobbyModule_Rematch::kRematchName);
    EXPECT_FALSE(side.lobby.GetPlayerDidRespondToRematch(0));
    EXPECT_TRUE(side.screen.requests.empty());
}

TEST(LobbyModuleRematch, ConnectionLossIsReportedOnceOutsideTheGrace)
{
    struct SCase
    {
        const char *name;
        bool liveOpponent;
        bool opponentGone;
        bool localLost;
        const char *title;
        std::size_t alerts;
    };
    // The title tells the causes apart. Without an opponent to play, the offer counts as declined
    // and no alert appears; only the loss of the player's own connection raises one.
    const SCase cases[] = {
        {"no live opponent", false, false, false, "Opponent\ndeclined", 0},
        {"opponent gone", true, true, false, "Opponent\ndeclined", 0},
        {"local connection lost", true, false, true, "Disconnected", 1},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SRematchFixture side(0);
        side.rules.m_values.hasLiveOpponent = c.liveOpponent;
        auto module = side.Active();
        // The flags change only after the step is active, so the loss happens while the offer is
        // on screen and not while the step opens.
        side.lobby.opponentConnected = !c.opponentGone;
        side.lobby.connected = !c.localLost;
        // Five frames with the same loss, so that an alert raised per frame would give a count of
        // 5 instead of 1.
        for (int frame = 0; frame < 5; ++frame)
            side.Step(*module);
        EXPECT_EQ(module->GetTitle(), c.title);
        EXPECT_EQ(side.screen.alerts.size(), c.alerts);
        // The expected number of alerts serves for the reports too: each alert goes with exactly
        // one relay disconnect report, and a declined offer has neither.
        EXPECT_EQ(std::count(side.screen.calls.begin(), side.screen.calls.end(), "lobbyDisconnect DisconnectedFromRelay"),
                  static_cast<std::ptrdiff_t>(c.alerts));
        EXPECT_TRUE(side.screen.requests.empty());
    }
}

TEST(LobbyModuleRematch, XPRowsSplitTheMultipliedPartAndAConfirmedReportGreysTheButton)
{
    // The XP record belongs to the session and not to the fixture, so it is cleared before and
    // after to keep other tests' values out of the rows.
    Powers::Session::ClearLastXPChanges();
    Powers::Session::SetLastXPChangeForCategory(3, {7, 2.0f});
    Powers::Session::last_xp_change = {10, 1.0f};
    SRematchFixture side(1);
    auto module = side.Active();
    // Each row shows the plain part and then what the multiplier added. A total of 7 at x2 gives
    // 3.5, shown as 3, and the remaining 4; a total of 10 at x1 has nothing added, so 10 + 0.
    EXPECT_EQ(module->GetXPRows(), std::vector<std::string>({"Tower: 3 + 4", "Universal: 10 + 0"}));

    side.Press(*module, CLobbyModule_Rematch::kReportName);
    EXPECT_EQ(side.screen.calls.back(), "report");
    // Opening the report screen is not yet a report. Only the confirmation greys the button, and
    // after that a further press must not open the screen again.
    side.Press(*module, "ReportPlayer_Confirm");
    EXPECT_FALSE(module->IsReportButtonActive());
    side.Press(*module, CLobbyModule_Rematch::kReportName);
    EXPECT_EQ(std::count(side.screen.calls.begin(), side.screen.calls.end(), "report"), 1);

    side.Press(*module, CLobbyModule_Rematch::kQuitName);
    module->Exit();
    EXPECT_FALSE(Powers::Session::HasLastXPChangeForCategory(3)) << "the match's XP record is spent";
    Powers::Session::ClearLastXPChanges();
}

TEST(LobbyModuleRematch, APlayerWhoCannotAffordTheEntryDeclinesOnceAsTheStepOpens)
{
    struct Case
    {
        const char *what;
        std::int32_t entryCost;
        bool declines;
    };
    // The high cost still fits std::int32_t, whose largest value is 2147483647, so it is an
    // ordinary positive price and not an overflowed one.
    const Case cases[] = {
        {"a free room", 0, false},
        {"an entry beyond the player's medallions", 2000000000, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SRematchFixture side(1);
        side.UseGameBundle();
        side.room.entryCost = c.entryCost;
        lobby_test::CRecordingNetHandler net;
        // The recorder replaces the fixture's handler before the module is made, because the
        // refusal is sent as the step opens and would otherwise be missed.
        side.data.netHandler = &net;
        auto module = side.Active();
        // The player still cannot pay in these extra frames, so they would expose a refusal sent
        // again on each one.
        for (int frame = 0; frame < 5; ++frame)
            side.Step(*module);
        EXPECT_EQ(std::count(net.sent.begin(), net.sent.end(), eNET_OpponentRematchDeclined), c.declines ? 1 : 0);
        // Having responded and the answer itself are kept apart: the answer is false in both
        // cases, and only this flag separates a refusal from no answer yet.
        EXPECT_EQ(side.lobby.GetPlayerDidRespondToRematch(1), c.declines);
        EXPECT_FALSE(side.lobby.GetPlayerRematchResponse(1));
    }
}

TEST(LobbyModuleRematch, AClubRoomOffersTheClubInPlaceOfTheRematchUntilTheEntryIsOwned)
{
    struct Case
    {
        const char *what;
        bool clubRoom;
        bool member;
        std::uint64_t freeEntries;
        bool offered;
    };
    // The offer needs all three at once: a club room, a player who is not a member, and no free
    // entry left. Each of the other rows breaks one of these.
    const Case cases[] = {
        {"an ordinary room", false, false, 0, false},
        {"a club room for a member", true, true, 0, false},
        {"a club room with a free entry left", true, false, 1, false},
        {"a club room for a non-member without a free entry", true, false, 0, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SRematchFixture side(0);
        side.UseGameBundle();
        CPlayerProfileV1 &profile = *side.bundle->m_pProfile;
        profile.SetClubRoomEntryPremium(c.member);
        profile.m_features.FreeClubRoomEntries = c.freeEntries;
        // A free entry every hour, this hour's already used.
        SAllowanceSettings allowances = profile.GetAllowanceSettings();
        // 3600000 ms is 60 x 60 x 1000, one hour.
        allowances.freeClubEntryPeriodMS = 3600000;
        profile.SetAllowanceSettings(allowances);
        // The lower bound of 1 keeps the stored time above zero before the cast; a negative
        // reading would turn into a huge unsigned value.
        profile.m_features.LastFreeClubEntry = static_cast<std::uint64_t>(std::max<std::int64_t>(profile.ServerNowMS(), 1));
        if (c.clubRoom)
            side.room.roomTypes.insert("Club");
        side.lobby.opponentConnected = true;
        auto module = side.Active();
        side.Step(*module);
        EXPECT_EQ(module->IsClubOfferShown(), c.offered);
        // The two buttons exclude each other, so the rematch can be asked exactly when the club is
        // not offered.
        EXPECT_EQ(module->IsRematchButtonActive(), !c.offered);
        // Pressed in the cases without an offer as well, where the handler must not open the
        // popup.
        side.Press(*module, CLobbyModule_Rematch::kJoinClubName);
        EXPECT_EQ(std::count(side.screen.calls.begin(), side.screen.calls.end(), "club"), c.offered ? 1 : 0);
        if (!c.offered)
            continue;
        // Only the beginning is compared, because the remaining time depends on the clock.
        EXPECT_EQ(module->GetClubNextEntryText().rfind("Next entry in ", 0), 0U) << module->GetClubNextEntryText();
        side.Press(*module, CLobbyModule_Rematch::kRematchName);
        EXPECT_FALSE(side.lobby.GetPlayerDidRespondToRematch(0)) << "no rematch is asked while the offer shows";

        // Membership changes in the profile while the step is open. The module has to notice it on
        // its next frame, without being entered again.
        profile.SetClubRoomEntryPremium(true);
        side.Step(*module);
        EXPECT_FALSE(module->IsClubOfferShown()) << "joining the club takes the offer away";
        EXPECT_TRUE(module->IsRematchButtonActive());
        side.Press(*module, CLobbyModule_Rematch::kRematchName);
        EXPECT_TRUE(side.lobby.GetPlayerRematchResponse(0));
    }
}

TEST(LobbyModuleRematch, APlayersCardOpensThatPlayersStatistics)
{
    SRematchFixture side(1);
    auto module = side.Active();
    // The number in the name is the player's index, not a side of the screen: for local player 1,
    // card 0 is the opponent's and card 1 the player's own.
    side.Press(*module, "Card_0");
    side.Press(*module, "Card_1");
    const std::vector<std::string> expected = {"stats 0", "stats 1"};
    std::vector<std::string> stats;
    // The screen records other calls in the same list, so the statistics calls are picked out by
    // their prefix and compared in order.
    for (const std::string &call : side.screen.calls)
        if (call.rfind("stats ", 0) == 0)
            stats.push_back(call);
    EXPECT_EQ(stats, expected);
}

TEST(LobbyModuleRematch, ChatIsOfferedWhileBothAreConnectedAndTheOpponentsPhrasesShow)
{
    SRematchFixture side(0);
    side.UseGameBundle();
    side.data.topLayer = &side.top;
    side.rules.m_values.hasLiveOpponent = true;
    side.lobby.connected = true;
    side.lobby.opponentConnected = true;
    side.lobby.opponentWasConnected = true;
    auto module = side.Active();
    // These two stop the test if the chat parts are missing, since the lines below use the
    // pointers directly.
    ASSERT_NE(module->GetChatPicker(), nullptr);
    ASSERT_NE(module->GetChatBubble(1), nullptr);
    side.Step(*module);
    EXPECT_TRUE(module->GetChatPicker()->IsAvailable());

    // Written into the lobby data as a message waiting to be shown; the next frame must take it,
    // or the same phrase would stay pending.
    side.lobby.SetPendingPlayerCannedChatMessage(1, 0, 2);
    side.Step(*module);
    EXPECT_FALSE(side.lobby.GetHasPendingPlayerCannedChatMessage(1)) << "shown in the opponent's bubble";

    side.lobby.connected = false;
    side.Step(*module);
    EXPECT_FALSE(module->GetChatPicker()->IsAvailable()) << "no chat once the connection is lost";
    module->Exit();
    EXPECT_FALSE(module->GetChatPicker()->IsAvailable());
}

// The boost panel lists the wins left on the player's XP boosts, one row per whole multiplier (a multiplier
// rounds half to even), highest first; without boosts it has no rows.
TEST(LobbyModuleRematch, TheBoostPanelCountsTheWinsLeftByMultiplierHighestFirst)
{
    struct Case
    {
        const char *name;
        std::vector<SPowerXPBonus> bonuses;
        std::vector<std::string> rows;
    };
    // Each bonus is a multiplier and its wins left. The two x10 boosts with 1 and 2 wins share one
    // row of 3, and x2 added before x3 still comes out below it. A boost with 0 wins leaves no
    // row.
    const Case cases[] = {
        {"none", {}, {}},
        {"two multipliers", {{2.0f, 1}, {3.0f, 2}}, {"x3 2 Remaining", "x2 1 Remaining"}},
        {"one multiplier twice", {{10.0f, 1}, {10.0f, 2}}, {"x10 3 Remaining"}},
        {"half rounds to even", {{2.5f, 1}}, {"x2 1 Remaining"}},
        {"spent boost", {{3.0f, 0}}, {}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        SRematchFixture side(0);
        side.UseGameBundle();
        CPowerTreesModule &trees = side.bundle->m_pProfile->m_powerTrees;
        for (const SPowerXPBonus &bonus : test.bonuses)
            trees.AddXPBonus(bonus);
        // Made directly and never entered, so the boosts must already be in the profile at this
        // point; the rows do not depend on the step being active.
        CLobbyModule_Rematch module(eLobbyState_Rematch, eLobbyState_Leave, side.data);
        EXPECT_EQ(module.GetBoostRows(), test.rows);
    }
}

// The video panel stays at the right edge until the player says yes; it then slides off to the right over
// 0.5 s, eased in and out, and is hidden at the end. Shown again for a new rematch, it is back in place.
// Both players connected, a finished recording waiting to be offered: the step with its video panel.
std::unique_ptr<CLobbyModule_Rematch> ActiveWithRecording(SRematchFixture &side, CFinishedRecording &recorder)
{
    side.UseGameBundle();
    // The recorder is the calling test's local object and the bundle gets only its address, so it
    // must stay alive while the module runs.
    side.bundle->m_pScreenRecorder = &recorder;
    side.data.rightLayer = &side.right;
    side.lobby.connected = true;
    side.lobby.opponentConnected = true;
    side.lobby.opponentWasConnected = true;
    return side.Active();
}

TEST(LobbyModuleRematch, AYesSlidesTheVideoPanelOffAndANewRematchBringsItBack)
{
    SRematchFixture side(0);
    CFinishedRecording recorder;
    auto module = ActiveWithRecording(side, recorder);
    CBasePositionableObject *panel = module->GetVideoPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(module->GetVideoButton(), nullptr);
    // The panel travels one full screen width, so its x runs from 0 in place to this value when it
    // is off the screen.
    const float width = LobbyModuleParts::ScreenWidth();
    for (int frame = 0; frame < 3; ++frame)
        side.Step(*module);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f) << "in place before the answer";
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(module->GetVideoButton()->IsDisabled());

    ASSERT_TRUE(module->IsRematchButtonActive());
    side.Press(*module, CLobbyModule_Rematch::kRematchName);
    ASSERT_TRUE(side.lobby.GetPlayerRematchResponse(0));
    // Checked before any frame is processed: the press itself has to disable the button, or it
    // could still be used while the panel slides away.
    EXPECT_TRUE(module->GetVideoButton()->IsDisabled()) << "greyed with the yes";
    // Eased in and out: an eighth of the way after a quarter of the time, half at half, seven eighths at three
    // quarters.
    const float expected[] = {0.125f, 0.5f, 0.875f};
    // With t as the share of 0.5 s, the positions fit 2t² up to the middle and 1 - 2(1 - t)² after
    // it. One step of 0.125 s gives t = 0.25 and 2 x 0.0625 = 0.125; at t = 0.75 the result is 1 -
    // 0.125 = 0.875. Steps of 0.125 are exact in binary, so no rounding builds up.
    for (const float share : expected)
    {
        SCOPED_TRACE(share);
        side.Step(*module, 0.125f);
        EXPECT_FLOAT_EQ(panel->GetPosition().x, share * width);
        EXPECT_TRUE(panel->IsShown());
    }
    side.Step(*module, 0.125f);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, width);
    EXPECT_FALSE(panel->IsShown()) << "hidden once off the screen";

    // The rematch is made; the step's exit leaves the panel where it went.
    side.lobby.SetPlayerRematchResponse(1, true);
    // One frame is enough for the request here, because the panel has already finished its slide.
    side.Step(*module);
    ASSERT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Requested);
    CMatchData rematch;
    rematch.matchId = "match-2";
    rematch.isHost = true;
    MatchmakingEvents::CRematchReadyEvent ready(rematch);
    bool stop = false;
    module->HandleEvent(&ready, stop);
    side.lobby.connected = false;
    side.Step(*module);
    ASSERT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Proceeding);
    side.screen.state = CLobbyModule_Rematch::kInGameState;
    side.lobby.connected = true;
    side.Step(*module);
    ASSERT_EQ(side.lobby.matchData.matchId, "match-2") << "the lobby was reset for the new match";
    // The panel is checked on each frame of the exit, not just at the end, so a panel that came
    // back into view for a moment would be caught.
    for (int frame = 0; frame < 20 && module->GetStatus() != eLobbyModuleStatus_Done; ++frame)
    {
        side.Step(*module);
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FLOAT_EQ(panel->GetPosition().x, width);
    }
    ASSERT_EQ(module->GetStatus(), eLobbyModuleStatus_Done);

    // Shown again: the panel slides in with the step and stands in place, its button usable.
    module->Enter();
    // Visible straight after entering, before the first frame, so the hidden state from the
    // earlier yes must not carry over.
    EXPECT_TRUE(panel->IsShown());
    for (int frame = 0; frame < 20 && module->GetStatus() != eLobbyModuleStatus_Active; ++frame)
        side.Step(*module);
    ASSERT_EQ(module->GetStatus(), eLobbyModuleStatus_Active);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(module->GetVideoButton()->IsDisabled());
}

// Both yeses in: matchmaking is asked only once the answer icons have popped and the video panel has slid off.
TEST(LobbyModuleRematch, MatchmakingIsAskedOnceTheAnswersAndThePanelHaveSettled)
{
    SRematchFixture side(0);
    CFinishedRecording recorder;
    auto module = ActiveWithRecording(side, recorder);
    ASSERT_NE(module->GetVideoPanel(), nullptr);
    ASSERT_TRUE(module->IsRematchButtonActive());
    side.Press(*module, CLobbyModule_Rematch::kRematchName);
    // Both answers are in before the first frame, so the time measured below is spent on the
    // animations and not on waiting for the opponent.
    side.lobby.SetPlayerRematchResponse(1, true);
    float elapsed = 0.0f;
    // The 2 s cap keeps the loop from running forever if no request is ever made; the check of the
    // sync step then fails.
    while (module->GetSyncStep() == CLobbyModule_Rematch::eRematchSyncStep_Answering && elapsed < 2.0f)
    {
        side.Step(*module, 0.05f);
        elapsed += 0.05f;
    }
    EXPECT_EQ(module->GetSyncStep(), CLobbyModule_Rematch::eRematchSyncStep_Requested);
    // The time includes the frame in which the request went out, so a request made before the
    // slide had run its length would leave it too small.
    EXPECT_GE(elapsed, CLobbyModule_Rematch::kSlideSeconds) << "not while the panel slides";
    EXPECT_FALSE(module->GetVideoPanel()->IsShown());
}

// On the offline switch a yes is answered by the opponent too, so a rematch can be tried without one.
TEST(LobbyModuleRematch, OnTheOfflineSwitchTheOpponentSaysYesWithThePlayer)
{
    for (const bool offline : {false, true})
    {
        SCOPED_TRACE(offline);
        // The switch lives outside the fixture, so it is set before the fixture is built and
        // applies to the whole step.
        SetInternetSkip(offline);
        SRematchFixture side(0);
        side.lobby.connected = true;
        side.lobby.opponentConnected = true;
        side.lobby.opponentWasConnected = true;
        auto module = side.Active();
        ASSERT_TRUE(module->IsRematchButtonActive());
        side.Press(*module, CLobbyModule_Rematch::kRematchName);
        EXPECT_TRUE(side.lobby.GetPlayerRematchResponse(0));
        // No frame is processed between the press and this check, so the opponent's yes has to be
        // given while the press is handled. With the switch off, the opponent must still count as
        // not having answered.
        EXPECT_EQ(side.lobby.GetPlayerDidRespondToRematch(1), offline);
        EXPECT_EQ(side.lobby.GetPlayerRematchResponse(1), offline);
        SetInternetSkip(false);
    }
}
