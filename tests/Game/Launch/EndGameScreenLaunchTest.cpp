#include "Game/Launch/EndGameWalk.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/RecordingInterface.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EndGameScreenLaunchTests
{
// Runs until the popup of the name is running and fully open (a tap before that may be lost).
bool RunUntilEndPopupOpen(CUIDriver &driver, const char *name)
{
    return driver.RunUntilScreenRunning(name, 600) &&
           driver.RunUntil(
               [&]
               {
                   auto *popup = dynamic_cast<CPopupScreenBase *>(driver.FindScreen(name));
                   return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
               },
               600);
}

// A recorder holding one new recording of the match; it counts the share popups it is asked for.
class CEndLaunchRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool HasRecording() const override { return true; }
    bool HasNewRecording() const override { return m_new; }
    void ClearNewRecording() override { m_new = false; }
    void ShowSharePopup() override { ++m_shares; }
    bool m_new = true;
    int m_shares = 0;
};

// A match reached from the idle menu by taps and ended by its own flow, then the end screen it opens.
using SEgsMatch = EndGameWalk::SMenuMatch;

// The result screen, waited for and tapped through the input path: HOME acts once its flash has run. The defeat
// is the surrender (QUIT, then yes) of a match QUICK PLAY opened, and its HOME leaves for the menu.
TEST(EndGameScreenLaunch, VictoryAndDefeatWaitForHomeWhichActsAfterItsFlash)
{
    SEgsMatch play;
    ASSERT_TRUE(play.Reach());
    CUIDriver &driver = play.Driver();
    CGameSystemPointers *bundle = play.Bundle();
    for (const bool won : {false, true})
    {
        SCOPED_TRACE(won ? "victory" : "defeat");
        CEndGameScreen *screen = nullptr;
        std::string opponent;
        std::string local;
        if (won)
        {
            SEndGameScreenData data;
            data.won = won;
            data.battleScore = 30;
            data.medallions = 120;
            data.players[0].stats.Name = "Local";
            data.players[1].stats.Name = "Opponent";
            opponent = "Opponent";
            local = "Local";
            screen = dynamic_cast<CEndGameScreen *>(
                GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
            ASSERT_NE(screen, nullptr);
            // Hand-made: a victory by play takes all the built-in opponent's lives, rounds of a whole match.
            driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
            ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
        }
        else
        {
            ASSERT_TRUE(play.Start());
            opponent = play.match->GetPacket().players[1].stats.Name;
            local = play.match->GetPacket().players[0].stats.Name;
            EXPECT_EQ(opponent, "Sergeant Raziri");
            ASSERT_TRUE(play.Surrender());
            screen = play.EndScreen();
            ASSERT_NE(screen, nullptr);
            EXPECT_FALSE(screen->IsOnline());
            EXPECT_EQ(screen->GetParent(), driver.FindScreen(CGameHudScreen::kName)) << "shown over the match's HUD";
        }
        EXPECT_EQ(screen->GetData().won, won);
        EXPECT_EQ(driver.ReadText(CEndGameScreen::kName, CEndGameScreen::kResultTextName), won ? "VICTORY" : "DEFEAT");
        EXPECT_EQ(driver.ReadText(CEndGameScreen::kName, "winner"), won ? local : opponent);
        EXPECT_EQ(driver.ReadText(CEndGameScreen::kName, "loser"), won ? opponent : local);
        driver.RunFrames(60);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(won ? "end_game_victory.png" : "end_game_defeat.png").empty());
        }
        CFlashingButton *home = screen->GetButton("Home");
        ASSERT_NE(home, nullptr);
        CVec2 centre;
        ASSERT_TRUE(home->GetWorldCentre(centre));
        driver.TapAt(centre);
        driver.RunFrames(1);
        EXPECT_TRUE(screen->GetLeaveTarget().empty()) << "the flash runs first";
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetLeaveTarget() == "Home"; }, 240));
        if (won)
        {
            CBaseScreen::MarkForClose(screen);
            ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
        }
        else
        {
            ASSERT_TRUE(play.FollowToMenu());
        }
    }
}

// Online, the phrase panel opens with the panels; a phrase the player taps while the screen waits is shown and
// sent once (the bundle's queue is taken away, so each send is one "No Network Queue given" line), the
// opponent's is shown; offline (the surrender of a match QUICK PLAY opened) the panel stays unavailable.
TEST(EndGameScreenLaunch, APhrasePickedWhileWaitingGoesOutOnceOnlineOnly)
{
    SEgsMatch play;
    ASSERT_TRUE(play.Reach());
    CUIDriver &driver = play.Driver();
    CGameSystemPointers *bundle = play.Bundle();
    // The player owns the first phrase pack.
    bundle->m_pProfile->m_social.ChatPacks = {0};
    {
        SCOPED_TRACE("online");
        CLegacyNetworkQueue *queue = bundle->m_pNetworkQueue;
        bundle->m_pNetworkQueue = nullptr;
        SEndGameScreenData data;
        data.online = true;
        auto *screen =
            dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
        ASSERT_NE(screen, nullptr);
        // Hand-made: an online match's end needs a second player on the relay, which no launch test plays yet.
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
        ASSERT_NE(screen->GetChatChoices(), nullptr);
        EXPECT_TRUE(screen->GetChatChoices()->IsAvailable());
        {
            CLogCapture log;
            CCannedChatChoices *choices = screen->GetChatChoices();
            // The first button whose name starts with the text.
            const auto tapChoice = [&](const std::string &name)
            {
                for (CBaseButton *button : choices->GetButtons())
                {
                    CVec2 centre;
                    if (button != nullptr && button->GetName().rfind(name, 0) == 0 && button->GetWorldCentre(centre))
                    {
                        driver.TapAt(centre);
                        return true;
                    }
                }
                return false;
            };
            // The chat button pops in with the panels.
            driver.RunFrames(60);
            ASSERT_TRUE(tapChoice(CCannedChatChoices::kChatButtonName));
            ASSERT_TRUE(driver.RunUntil([&] { return choices->IsOpen(); }, 120));
            driver.RunFrames(30);
            // A phrase offered at the end of a match.
            ASSERT_TRUE(tapChoice("Message_"));
            driver.RunFrames(10);
            EXPECT_EQ(log.Count("No Network Queue given"), 1u);
            CCannedChatMessageDisplay *local = screen->GetChatDisplay(0);
            ASSERT_NE(local, nullptr);
            ASSERT_NE(local->GetText(), nullptr);
            EXPECT_FALSE(local->GetText()->GetText().empty());
            // The opponent's phrase is shown on the other side and never sent back.
            SCannedChatMessage phrase;
            phrase.PackIndex = 0;
            phrase.MessageIndex = 2;
            bundle->m_pEventManager->SendEvent(new CGameNetworkEvent<eNET_CannedChatMessage>(&phrase));
            driver.RunFrames(10);
            CCannedChatMessageDisplay *opponent = screen->GetChatDisplay(1);
            ASSERT_NE(opponent->GetText(), nullptr);
            EXPECT_EQ(opponent->GetText()->GetText(), "GOOD GAME!");
            EXPECT_EQ(log.Count("No Network Queue given"), 1u);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot("end_game_chat.png").empty());
            }
        }
        CBaseScreen::MarkForClose(screen);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
        bundle->m_pNetworkQueue = queue;
    }
    {
        SCOPED_TRACE("offline");
        ASSERT_TRUE(play.Start());
        ASSERT_TRUE(play.Surrender());
        CEndGameScreen *screen = play.EndScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->IsOnline());
        ASSERT_NE(screen->GetChatChoices(), nullptr);
        EXPECT_FALSE(screen->GetChatChoices()->IsAvailable());
        ASSERT_TRUE(play.LeaveHome(*screen));
    }
}

// Online after a round-limit win with new items waiting: the line of the round limit with the player's lives,
// the new-items notice with its count on Upgrades, and Report, which opens the report popup; its confirmation
// disables Report, so the opponent is reported once.
TEST(EndGameScreenLaunch, ARoundLimitWinShowsNewItemsAndReportsTheOpponentOnce)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    const std::uint32_t before = profile->GetNumNewItems();
    profile->AddNewItem("ZadiDaviv", 2);
    profile->AddNewItem("ZadiDaviv", 3);
    SEndGameScreenData data;
    data.won = true;
    data.online = true;
    data.roundLimit = true;
    data.winnerLives = 42;
    data.loserLives = 17;
    data.battleScore = 30;
    data.medallions = 120;
    data.matchId = "match-77";
    data.players[0].stats.Name = "Local";
    data.players[1].stats.Name = "Opponent";
    data.players[1].stats.QXID = "opponent-1";
    auto *screen =
        dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
    ASSERT_NE(screen, nullptr);
    // Hand-made: a round-limit win and REPORT need an online opponent on the relay, which no launch test plays yet.
    driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
    // The round limit's line pops in with the title, before the title leaves for the names.
    ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Pause; }, 600));
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("end_game_round_limit.png").empty());
    }
    ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
    driver.RunFrames(60);
    EXPECT_EQ(driver.ReadText("EndGameScreen", "roundLimit"), CEndGameScreen::kRoundLimitText);
    EXPECT_EQ(driver.ReadText("EndGameScreen", "roundLimitLives"), "42");
    EXPECT_EQ(driver.ReadText("EndGameScreen", "newItems"), CEndGameScreen::kNewItemsText);
    EXPECT_EQ(driver.ReadText("EndGameScreen", "newItemsCount"), std::to_string(before + 2));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("end_game_new_items.png").empty());
    }
    CFlashingButton *report = screen->GetButton("Report");
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(driver.Tap("EndGameScreen", "Report"));
    ASSERT_TRUE(RunUntilEndPopupOpen(driver, CReportPlayerScreen::kName));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("end_game_report.png").empty());
    }
    ASSERT_TRUE(driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CReportPlayerScreen::kName) == nullptr; }, 600));
    EXPECT_TRUE(report->IsDisabled());
    EXPECT_TRUE(screen->GetLeaveTarget().empty()) << "reporting leaves nothing";
    profile->RemoveNewItem("ZadiDaviv", 2);
    profile->RemoveNewItem("ZadiDaviv", 3);
    CBaseScreen::MarkForClose(screen);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
}

// A new recording of the match gives the share button (and clears the recording's new mark). Off Wi-Fi the
// first press warns about cellular data once per profile; Proceed opens the share popup, and later presses
// open it at once. The match is one QUICK PLAY opened, surrendered by QUIT.
TEST(EndGameScreenLaunch, TheRecordingSharesAfterAOneTimeCellularWarning)
{
    SEgsMatch play;
    ASSERT_TRUE(play.Start());
    CUIDriver &driver = play.Driver();
    // The device is on a mobile network.
    driver.GetGame().SetConnectivity(eREACH_Cellular);
    CGameSystemPointers *bundle = play.Bundle();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    CRecordingInterface *platform = bundle->m_pScreenRecorder;
    CEndLaunchRecorder recorder;
    bundle->m_pScreenRecorder = &recorder;
    const bool recordingOn = profile->IsRecordingOn();
    profile->SetRecordingOn(true);
    profile->SetFeatureSeen(CEndGameScreen::kCellularWarningSeen, 0);
    ASSERT_TRUE(play.Surrender());
    ASSERT_TRUE(driver.RunUntilScreenRunning(CEndGameScreen::kName, 600));
    EXPECT_FALSE(recorder.m_new) << "the new mark is cleared once the button shows";
    CEndGameScreen *screen = play.EndScreen();
    ASSERT_NE(screen, nullptr);
    driver.RunFrames(30);
    ASSERT_NE(screen->GetButton("Recording"), nullptr);
    ASSERT_NE(driver.GetGame().GetConnectionType(), static_cast<int>(eConnectionType_WiFiOrEthernet));
    ASSERT_TRUE(driver.Tap("EndGameScreen", "Recording"));
    ASSERT_TRUE(RunUntilEndPopupOpen(driver, CConfirmationScreen::kName));
    EXPECT_EQ(recorder.m_shares, 0);
    EXPECT_TRUE(profile->HasSeenFeature(CEndGameScreen::kCellularWarningSeen));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("end_game_recording_cellular.png").empty());
    }
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmYesRecording"));
    ASSERT_TRUE(driver.RunUntil([&] { return recorder.m_shares == 1; }, 600));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 600));
    ASSERT_TRUE(driver.Tap("EndGameScreen", "Recording"));
    ASSERT_TRUE(driver.RunUntil([&] { return recorder.m_shares == 2; }, 600)) << "no second warning";
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_TRUE(screen->GetLeaveTarget().empty());
    ASSERT_TRUE(play.LeaveHome(*screen));
    bundle->m_pScreenRecorder = platform;
    profile->SetRecordingOn(recordingOn);
}
} // namespace EndGameScreenLaunchTests

namespace EndGameScreenLaunchTests
{
// A tower picked with the mouse from the towers panel (a click, not a drag) is held under the pointer: the
// match's end puts it back (its price with it), the placement and its bin go, and HOME on the end screen takes
// the click. Once the match has ended a click on the panel picks nothing. The match is one QUICK PLAY opened,
// ended by the local side's last life.
TEST(EndGameScreenLaunch, ATowerStillHeldWhenTheMatchEndsIsPutBackAndHomeTakesTheClick)
{
    for (const bool pickedAfterTheEnd : {false, true})
    {
        SCOPED_TRACE(pickedAfterTheEnd ? "clicked after the end" : "held at the end");
        SEgsMatch play;
        ASSERT_TRUE(play.Start());
        CUIDriver &driver = play.Driver();
        driver.UsePointer(true);
        CGameProfile *profile = play.match->GetGame(0)->GetGameProfile();
        // Money for any tower of the panel.
        profile->m_money = 5000.0;
        CVec2 tower;
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindPlace(CTowerSelectionScreen::kName, "Tower_0", tower); }, 600));
        const std::size_t towers = play.match->GetBundle(0)->m_pTowerManager->GetObjects().size();
        if (!pickedAfterTheEnd)
        {
            driver.TapAt(tower);
            ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, 60)) << "the click picked the tower";
            driver.RunFrames(30);
            EXPECT_NE(driver.FindScreen(CTowerPlacementScreen::kName), nullptr) << "still held";
        }
        // The side's last life goes, as a leak takes it.
        play.match->GetGame(0)->LoseLives(static_cast<std::uint32_t>(profile->m_lives), "test");
        ASSERT_TRUE(driver.RunUntilScreenRunning(CEndGameScreen::kName, 600));
        if (pickedAfterTheEnd)
        {
            // Clicks on the end screen, while its title shows, over the panel, the HUD's power buttons and its
            // quit tab: they pick no tower, play no power and ask nothing.
            auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
            ASSERT_NE(hud, nullptr);
            const std::string energy = driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kEnergyText);
            CVec2 quit;
            ASSERT_TRUE(driver.FindPlace(CGameHudScreen::kName, CGameHudScreen::kQuitButton, quit));
            std::vector<CVec2> under {tower, quit, quit};
            for (CPowerButton *power : hud->GetPowerButtons())
                if (CVec2 centre; power->GetWorldCentre(centre))
                    under.push_back(centre);
            for (const CVec2 &at : under)
            {
                driver.TapAt(at);
                driver.RunFrames(5);
            }
            EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kEnergyText), energy);
            EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr) << "the quit tab took no tap";
        }
        CEndGameScreen *screen = play.EndScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(driver.FindScreen(CTowerPlacementScreen::kName), nullptr) << "no tower is held";
        EXPECT_EQ(play.match->GetBundle(0)->m_pTowerManager->GetObjects().size(), towers) << "nothing was placed";
        EXPECT_EQ(profile->m_money, 5000.0) << "nothing was paid";
        EXPECT_EQ(driver.ReadText(CEndGameScreen::kName, CEndGameScreen::kResultTextName), "DEFEAT");
        ASSERT_TRUE(play.LeaveHome(*screen));
        driver.UsePointer(false);
    }
}
} // namespace EndGameScreenLaunchTests
