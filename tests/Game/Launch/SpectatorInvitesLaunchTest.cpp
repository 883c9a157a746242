#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteBarScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/SharedConstants.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"

#include <gtest/gtest.h>

namespace SpectatorInvitesLaunchDetail
{
using Replays::CReplaySelectScreen;
using StartUpRunDetail::SIdleMenu;

// The signed-in player watching the servers' first recorded match from the browser's Trending cards, under the
// spectator's HUD; null when a step did not come.
CSpectatorHudScreen *WatchRecordedMatch(SIdleMenu &idle)
{
    CReplaySelectScreen *browser = ReplayWalk::OpenBrowser(idle, CLocalServers::ShippedSettings(ReplayWalk::NowMS()));
    if (browser == nullptr)
        return nullptr;
    CUIDriver &driver = *idle.run.driver;
    if (!driver.Tap(CReplaySelectScreen::kName, "category_trending") ||
        !idle.run.RunUntil([&] { return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle; },
                           60))
        return nullptr;
    CVec2 place;
    if (!driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place))
        return nullptr;
    driver.TapAt(place);
    if (!driver.RunUntilScreenRunning("GameScreen", 3000) || !driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, 600))
        return nullptr;
    return dynamic_cast<CSpectatorHudScreen *>(driver.FindScreen(CSpectatorHudScreen::kName));
}

// An invitation the local matchmaker holds for the signed-in player, from another account, to the served room
// "Bronze" under this program's matchmaking version.
void InviteThePlayer(SIdleMenu &idle, const std::string &matchID)
{
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    const RoomInfo *room = bundle->m_pRoomList->FindRoom("Bronze");
    ASSERT_NE(room, nullptr);
    SLoopbackInvite invite;
    invite.matchID = matchID;
    invite.providerId = QXSession::Instance()->GetUserID().qxapiID;
    invite.type = "private";
    invite.metadata = R"({"inviterIDs":{"QXID":"friend-account"},"matchmakingVersion":")" + GetGameVersionString() +
                      R"(","roomCRC":)" + std::to_string(bundle->m_pRoomList->GetRoomCRC(room->listPosition)) + "}";
    invite.createdAt = 1;
    ASSERT_FALSE(invite.providerId.empty());
    idle.run.servers->GetMatchmaker().AddInvite(invite);
}
} // namespace SpectatorInvitesLaunchDetail

using namespace SpectatorInvitesLaunchDetail;

// A player watching a replay is invited to a private match: the HUD asks whether to quit for it (the replay
// plays on); NO keeps watching and asks nothing more, and quitting then leaves for the menu instead of the
// browser, where the invitation is presented and can be answered.
TEST(SpectatorInvitesLaunch, AnInvitationWhileWatchingIsAskedAndQuittingForItPresentsItOnTheMenu)
{
    ReplayWalk::SReset reset;
    SIdleMenu idle("watching-player");
    CSpectatorHudScreen *hud = WatchRecordedMatch(idle);
    ASSERT_NE(hud, nullptr);
    CUIDriver &driver = *idle.run.driver;
    ASSERT_TRUE(idle.run.RunUntil([] { return QXSession::Instance()->GetState() == QXSessionStateOpen; }));
    driver.RunFrames(30);
    EXPECT_TRUE(hud->GetPendingInvites().empty());

    InviteThePlayer(idle, "invited-watch-1");
    ASSERT_FALSE(HasFatalFailure());
    const std::string yes = std::string(CConfirmationScreen::kYesPrefix) + CSpectatorHudScreen::kInviteSuffix;
    const std::string no = std::string(CConfirmationScreen::kNoPrefix) + CSpectatorHudScreen::kInviteSuffix;
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindButton(CConfirmationScreen::kName, no) != nullptr; }, 300));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_NE(driver.ReadText(CConfirmationScreen::kName, "message").find("Bronze"), std::string::npos);
    EXPECT_EQ(hud->GetPendingInvites(), std::vector<std::string> {"invited-watch-1"});
    EXPECT_EQ(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName), nullptr) << "nothing opens over the match";
    EXPECT_EQ(driver.FindScreen(CPrivateGameInviteBarScreen::kName), nullptr) << "the menu's bar neither";
    EXPECT_FALSE(driver.SaveScreenshot("spectator_invitation_question.png").empty());

    // NO: the replay plays on and the same invitation is not asked again.
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, no));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 120));
    driver.RunFrames(180);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(driver.FindScreen(CSpectatorHudScreen::kName), hud);

    // Quitting now goes to the menu, which presents the invitation.
    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kQuitButton));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmYes_Quit"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CPrivateGameInviteReceivedScreen::kName, 3000));
    EXPECT_EQ(driver.FindScreen("GameScreen"), nullptr);
    EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), nullptr) << "the menu, not the browser";
    auto *invitation =
        dynamic_cast<CPrivateGameInviteReceivedScreen *>(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName));
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->GetData().matchID, "invited-watch-1");
    EXPECT_FALSE(driver.SaveScreenshot("spectator_invitation_on_menu.png").empty());
    ASSERT_TRUE(driver.Tap(CPrivateGameInviteReceivedScreen::kName, "ConfirmNo"));
    ASSERT_TRUE(idle.run.RunUntil(
        [&] { return driver.FindScreen(CPrivateGameInviteReceivedScreen::kName) == nullptr; }, 120));
}

// YES on the question leaves the watched match at once for the menu and its invitation.
TEST(SpectatorInvitesLaunch, YesOnTheQuestionLeavesForTheInvitation)
{
    ReplayWalk::SReset reset;
    SIdleMenu idle("watching-player");
    CSpectatorHudScreen *hud = WatchRecordedMatch(idle);
    ASSERT_NE(hud, nullptr);
    CUIDriver &driver = *idle.run.driver;
    ASSERT_TRUE(idle.run.RunUntil([] { return QXSession::Instance()->GetState() == QXSessionStateOpen; }));
    InviteThePlayer(idle, "invited-watch-2");
    ASSERT_FALSE(HasFatalFailure());
    const std::string yes = std::string(CConfirmationScreen::kYesPrefix) + CSpectatorHudScreen::kInviteSuffix;
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindButton(CConfirmationScreen::kName, yes) != nullptr; }, 300));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, yes));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CPrivateGameInviteReceivedScreen::kName, 3000));
    EXPECT_EQ(driver.FindScreen("GameScreen"), nullptr);
    auto *invitation =
        dynamic_cast<CPrivateGameInviteReceivedScreen *>(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName));
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->GetData().matchID, "invited-watch-2");
}
