/*
 * Brings the started game to an idle main menu and checks how the menu answers invitations and
 * tournament events: whether an invite may show, which alert, question or sub-screen follows, and
 * what data it carries. Every test works on a fresh SIdleMenu and must get through Reach() before
 * it touches the menu. Stimuli go in through the invites object, the event manager or taps, and
 * screens appear over later frames, so the tests wait with RunUntil before reading them. Where the
 * transition itself matters, the length of the state history is taken as a mark beforehand and the
 * first state entered after it is compared.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

namespace MainMenuInvitesLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

// One row of the invite table: how to bring the idle menu into a situation, and the answers
// expected there.
struct SInviteCase
{
    const char *label;
    // Set up the case on the idle menu; returns false when it could not be reached.
    std::function<bool(SIdleMenu &)> arrange;
    bool canShow;
    // Expected from both ShowInviteImmediately and CanShowInviteNotification. It is independent of
    // canShow: the sliding-out row has canShow false and this true.
    bool immediately;
};

// Creates the named screen for the device's interface paradigm and adds it to the game's screen
// manager rather than through the menu. When no screen could be created nothing is added and null
// is returned, which the caller turns into a failed arrangement.
CBaseScreen *AddOnRoot(SIdleMenu &idle, const std::string &name)
{
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), game.GetSystemPointers());
    if (screen != nullptr)
        game.m_pScreenManager->AddScreen(screen, nullptr, 0, -20.0f);
    return screen;
}
// The matchmaking screen an invitation hook opened over the darkened menu; null when it did not open.
CVeLOMatchmakingScreen *MatchmakingOverDarkenedMenu(SIdleMenu &idle, std::size_t mark)
{
    const std::vector<CMainMenuScreen::eState> states = idle.HistorySince(mark);
    // No frame has run since the hook was called, so the hook itself must have switched the menu's
    // state. Only the first state after the mark counts; the empty check also keeps front() valid.
    if (states.empty() || states.front() != CMainMenuScreen::eDarkenToSubScreen)
        return nullptr;
    if (!idle.run.RunUntil([&] { return idle.menu->FindChildScreen("VeLOMatchmakingScreen") != nullptr; }))
        return nullptr;
    // The child is found by name, so the cast still yields null if a screen of another type
    // carries that name.
    return dynamic_cast<CVeLOMatchmakingScreen *>(idle.menu->FindChildScreen("VeLOMatchmakingScreen"));
}
} // namespace MainMenuInvitesLaunchDetail

using namespace MainMenuInvitesLaunchDetail;

TEST(MainMenuInvitesLaunch, InvitesShowOnlyWhileTheMenuRestsAndAtOnceOnlyOutsideItsOwnStates)
{
    const SInviteCase cases[] = {
        {"idle", [](SIdleMenu &) { return true; }, true, false},
        {"a blocking save screen", [](SIdleMenu &idle) { return AddOnRoot(idle, "SaveDataScreen") != nullptr; }, false,
         false},
        {"a sub-screen in the menu's place",
         [](SIdleMenu &idle) {
             // QUICK PLAY of a player past the tutorial: the play-mode page in the buttons' place.
             idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
             // The order matters: tap, wait for the state, then look for the child. A failed step
             // short-circuits the rest and the case is reported as not reached.
             return MenuTaps::TapMenu(idle, "QuickPlay") && idle.RunTo(CMainMenuScreen::eSubScreenInPlace) &&
                    idle.Child(CSelectPlayScreen::kName) != nullptr;
         },
         true, false},
        {"a sub-screen over the menu",
         [](SIdleMenu &idle) {
             // STORE: the store slides down over the menu.
             return MenuTaps::TapMenu(idle, "Store") && idle.RunTo(CMainMenuScreen::eSubScreenOverMenu) &&
                    idle.Child("StoreScreen") != nullptr;
         },
         true, true},
        {"sliding out",
         [](SIdleMenu &idle) {
             // The state is set directly instead of being reached by a tap, so the loop can query
             // it before any frame moves the menu on.
             idle.menu->ChangeState(CMainMenuScreen::eSlideOutToSubScreen);
             return true;
         },
         false, true},
    };
    for (const SInviteCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Built anew for each row, so a screen or profile change from one case cannot colour the
        // next.
        SIdleMenu idle;
        ASSERT_NE(idle.Reach(), nullptr);
        CMainMenuInvites *invites = idle.menu->GetInvites();
        ASSERT_NE(invites, nullptr);
        ASSERT_TRUE(c.arrange(idle));
        // The slide-out is queried straight after it was set, without running a frame. The other
        // cases get two frames to settle first.
        if (idle.menu->GetMenuState() != CMainMenuScreen::eSlideOutToSubScreen)
            idle.run.driver->RunFrames(2);
        EXPECT_EQ(invites->CanShowInvite(), c.canShow);
        EXPECT_EQ(invites->ShowInviteImmediately(), c.immediately);
        EXPECT_EQ(invites->CanShowInviteNotification(), c.immediately);
    }
}

TEST(MainMenuInvitesLaunch, AJoinedMatchOpensMatchmakingAndAFailedAcceptanceQueuesItsAlert)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CMainMenuInvites *invites = idle.menu->GetInvites();
    ASSERT_NE(invites, nullptr);
    CLoc *loc = idle.run.driver->GetGame().m_pLoc;

    // A failed acceptance: one alert request, unique and kept on discard, with the error's text.
    struct SErrorCase
    {
        Invites::eInviteError error;
        int text;
    };
    // The missing room information has its own text, 362. A failed acceptance and
    // eInviteError_None share 363, so None gets the general message and not silence.
    for (const SErrorCase &c : {SErrorCase{Invites::eInviteError_NoRoomInfo, 362},
                                SErrorCase{Invites::eInviteError_AcceptFailed, 363},
                                SErrorCase{Invites::eInviteError_None, 363}})
    {
        SCOPED_TRACE(c.text);
        invites->HandlePrivateMatchAcceptedError(CPrivateMatchInvite(), c.error);
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.run.driver->FindScreen(CAlertScreen::kName) != nullptr; }));
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), loc->GetText(364));
        EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "message"), loc->GetText(c.text));
        // The alert must be gone before the next case; otherwise the wait above would succeed at
        // once on the old alert and the wrong text would be read.
        CBaseScreen::MarkForClose(idle.run.driver->FindScreen(CAlertScreen::kName));
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.run.driver->FindScreen(CAlertScreen::kName) == nullptr; }));
        idle.run.driver->RunFrames(2);
    }

    // A joined private match opens matchmaking for it over the darkened menu; back leads to the friends page.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    invites->HandlePrivateMatchJoined("BATTLE7", CMatchmakingBlueprint());
    CVeLOMatchmakingScreen *matchmaking = MatchmakingOverDarkenedMenu(idle, mark);
    ASSERT_NE(matchmaking, nullptr);
    const SMatchMakingScreenData &data = matchmaking->GetMatchData();
    EXPECT_TRUE(data.bPrivate);
    EXPECT_TRUE(data.bJoinByCode) << "a joined match is no offline match";
    EXPECT_FALSE(data.bPatchMatch);
    // The joined match's one string serves as both match ID and battle code.
    EXPECT_EQ(data.sMatchID, "BATTLE7");
    EXPECT_EQ(data.sBattleCode, "BATTLE7");
    // Matchmaking joins the code's match.
    EXPECT_EQ(matchmaking->GetKind(), NMatchmakingScreen::eKind_PrivateMatch);
    // One request has already been made by the time the screen is found, whereas an accepted
    // invitation is expected to show none at this point.
    EXPECT_EQ(matchmaking->GetRequestCount(), 1);
    EXPECT_TRUE(matchmaking->GetLastBlueprint().isPrivate);
    EXPECT_EQ(data.sBackScreen, "PlayWithFriendsScreen");
}

TEST(MainMenuInvitesLaunch, TournamentNoticesAskOnceAndGoToTheTournamentOverTheDarkenedMenu)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CEventManager *events = idle.run.driver->GetGame().m_pEventManager;
    CLoc *loc = idle.run.driver->GetGame().m_pLoc;
    // Looks the screen up on each call, so no pointer to a closed question is kept between steps.
    const auto confirmation = [&] { return idle.run.driver->FindScreen(CConfirmationScreen::kName); };

    // Two waiting matches in a row: one question.
    for (int i = 0; i < 2; ++i)
    {
        auto *waiting = new Tournament::PendingMatchupEvent();
        waiting->bPending = true;
        events->SendEvent(waiting);
    }
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation() != nullptr; }));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->ReadText(CConfirmationScreen::kName, "title"), loc->GetText(235));
    EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYes_PendingTournamentMatch"), nullptr);
    // The question shows the private battle's icon; the dropped one frees its own (the leak check sees it).
    const auto header = [&]
    {
        // Gives null both when no question is open and when the screen found is of another type,
        // so callers check it before dereferencing.
        auto *question = dynamic_cast<CConfirmationScreen *>(confirmation());
        return question != nullptr ? question->GetHeader() : nullptr;
    };
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->GetSpriteInfo(),
              idle.run.driver->GetGame().m_pTextureManager->GetSpriteInfoPtr("main_menu", "private_battle_icon"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation()->GetState() == CBaseScreen::eState_Running; }));
    idle.run.driver->RunFrames(30);
    // Checks just that a picture was saved; its contents are not compared.
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_waiting_match_question.png").empty());
    CBaseScreen::MarkForClose(confirmation());
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation() == nullptr; }));
    // If the second request had been queued behind the first, its question would get these thirty
    // frames to appear after the close.
    idle.run.driver->RunFrames(30);
    EXPECT_EQ(confirmation(), nullptr) << "the second request was dropped";

    // A ready match names its opponent.
    auto *ready = new Tournament::PendingMatchupEvent();
    // Round 0 holds a single match between "me" and "rival"; with match 0 and opponent index 1 the
    // event points at "rival". bPending is left at its default here, which must lead to the
    // ready-match question.
    ready->bracket.rounds = {{0, {{{"me", "rival"}, {}}}}};
    ready->position.round = 0;
    ready->position.match = 0;
    ready->opponentIndex = 1;
    events->SendEvent(ready);
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation() != nullptr; }));
    idle.run.driver->RunFrames(2);
    // The expected message is filled with "Player", not with the bracket entry "rival".
    EXPECT_EQ(idle.run.driver->ReadText(CConfirmationScreen::kName, "message"),
              loc->FormatChecked("LOC_ID_234", loc->GetText(234), {std::string("Player")}));
    EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmNo_ActiveTournamentMatch"), nullptr);
    EXPECT_NE(header(), nullptr);
    CBaseScreen::MarkForClose(confirmation());
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation() == nullptr; }));
    idle.run.driver->RunFrames(2);

    // Going to a tournament at idle darkens the menu and opens its screen, closing nothing.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    auto *go = new Tournament::GoToTournamentEvent();
    go->tournament.id = "T1";
    events->SendEvent(go);
    // No frame runs between sending and this check, so the menu has to react while the event is
    // being sent.
    ASSERT_FALSE(idle.HistorySince(mark).empty());
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eDarkenToSubScreen);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("TournamentScreen") != nullptr; }));
}

TEST(MainMenuInvitesLaunch, AnAcceptedInvitationOpensMatchmakingForItsMatchAndRoom)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CMainMenuInvites *invites = idle.menu->GetInvites();
    ASSERT_NE(invites, nullptr);
    RoomInfo room;
    room.gameMode = 2;
    room.roomCRC = 0xC0FFEEu;
    CPrivateMatchInvite invite;
    invite.matchID = "PRIV42";
    invite.inviterStats.Name = "Inviter";
    const std::size_t mark = idle.menu->GetStateHistory().size();
    invites->HandlePrivateMatchAccepted(invite, CMatchmakingBlueprint(), &room);
    CVeLOMatchmakingScreen *matchmaking = MatchmakingOverDarkenedMenu(idle, mark);
    ASSERT_NE(matchmaking, nullptr);
    const SMatchMakingScreenData &data = matchmaking->GetMatchData();
    EXPECT_TRUE(data.bPrivate);
    EXPECT_TRUE(data.bJoinByCode);
    EXPECT_FALSE(data.bPatchMatch) << "an accepted invitation is no offline match";
    // Unlike the joined match, an accepted invitation carries no battle code and has made no
    // request yet, although bJoinByCode is set in both.
    EXPECT_TRUE(data.sBattleCode.empty());
    EXPECT_EQ(matchmaking->GetRequestCount(), 0);
    EXPECT_EQ(data.sMatchID, "PRIV42");
    // Game mode and CRC come from the room passed beside the invite, while the match ID and
    // opponent name come from the invite itself.
    EXPECT_EQ(data.iGameMode, 2);
    EXPECT_EQ(data.iRoomCRC, 0xC0FFEEu);
    EXPECT_EQ(data.opponentStats.Name, "Inviter");
    EXPECT_EQ(data.invite.matchID, "PRIV42");
}

TEST(MainMenuInvitesLaunch, TheIdleMenuPollsForInvitationsUnlessTheInternetSkipIsOn)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CMatchmakingManager *manager = idle.run.driver->GetGame().GetSystemPointers()->m_pMatchmakingManager;
    ASSERT_NE(manager, nullptr);
    // The test starts no poll itself, so reaching this state shows that the idle menu does.
    ASSERT_TRUE(idle.run.RunUntil([&] { return manager->GetState() == CMatchmakingManager::eCheckForInvites; }));

    // With the internet skip on the menu starts no poll.
    SetInternetSkip(true);
    // Stopped only after the skip is on; in the other order the menu could start a new poll before
    // the skip took hold.
    manager->StopInvites();
    idle.run.driver->RunFrames(3);
    EXPECT_NE(manager->GetState(), CMatchmakingManager::eCheckForInvites);
    SetInternetSkip(false);
    // With the skip off again, polling must resume without any further call from the test.
    ASSERT_TRUE(idle.run.RunUntil([&] { return manager->GetState() == CMatchmakingManager::eCheckForInvites; }));
}

TEST(MainMenuInvitesLaunch, TheTournamentQuestionsGoOpensTheCurrentTournamentAndForfeitLeavesIt)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    Tournament::CService *service = game.GetSystemPointers()->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    auto current = std::make_shared<Tournament::STournamentPublicData>();
    current->id = "CURRENT1";
    service->SetRegularTournamentPublicData(current);
    const auto confirmation = [&] { return idle.run.driver->FindScreen(CConfirmationScreen::kName); };
    // Sends a tournament question, waiting (true) or ready (false), and returns true once its
    // screen is running. The event names no tournament, so the one opened later has to come from
    // the service.
    const auto ask = [&](bool pending) {
        auto *question = new Tournament::PendingMatchupEvent();
        question->bPending = pending;
        question->bracket.rounds = {{0, {{{"me", "rival"}, {}}}}};
        question->opponentIndex = 1;
        game.m_pEventManager->SendEvent(question);
        return idle.run.RunUntil([&] {
            return confirmation() != nullptr && confirmation()->GetState() == CBaseScreen::eState_Running;
        });
    };

    // FORFEIT on a ready match leaves the tournament.
    const int leaves = service->GetLeaveCount();
    ASSERT_TRUE(ask(false));
    idle.run.driver->RunFrames(30);
    ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmNo_ActiveTournamentMatch"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return confirmation() == nullptr; }));
    // Compared with the count taken before the question, so exactly one leave must result from the
    // tap.
    EXPECT_EQ(service->GetLeaveCount(), leaves + 1);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    idle.run.driver->RunFrames(2);

    // GO on a waiting match opens the current tournament over the darkened menu.
    service->SetRegularTournamentPublicData(current);
    // The current tournament was set again just above, so this half does not depend on what
    // forfeiting left in the service.
    ASSERT_TRUE(ask(true));
    idle.run.driver->RunFrames(30);
    // Taken after the question has settled and right before the tap, so the first state after it
    // is the one GO caused.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmYes_PendingTournamentMatch"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("TournamentScreen") != nullptr; }));
    ASSERT_FALSE(idle.HistorySince(mark).empty());
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eDarkenToSubScreen);
    auto *screen = dynamic_cast<CTournamentScreen *>(idle.Child("TournamentScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTournament().id, "CURRENT1");
    // Still the single leave from the forfeit: GO must not add another.
    EXPECT_EQ(service->GetLeaveCount(), leaves + 1);
}
