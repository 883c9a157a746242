#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Events/NetworkEventRecords.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/OpponentEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/CannedChat/CannedChatChoices.h"
#include "Game/Objects/UI/CannedChat/CannedChatMessageDisplay.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/EndGameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/RecordingInterface.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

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

// The result screen over the main menu, waited for and tapped through the input path.
TEST(EndGameScreenLaunch, VictoryAndDefeatWaitForHomeWhichActsAfterItsFlash)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    for (const bool won : {true, false})
    {
        SCOPED_TRACE(won ? "victory" : "defeat");
        SEndGameScreenData data;
        data.won = won;
        data.battleScore = 30;
        data.medallions = 120;
        data.players[0].stats.Name = "Local";
        data.players[1].stats.Name = "Opponent";
        auto *screen =
            dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
        ASSERT_NE(screen, nullptr);
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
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
        CBaseScreen::MarkForClose(screen);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
    }
}

// Online, the phrase panel opens with the panels; a phrase the player taps while the screen waits is shown and
// sent once (the bundle's queue is taken away, so each send is one "No Network Queue given" line), the
// opponent's is shown; offline the panel stays unavailable.
TEST(EndGameScreenLaunch, APhrasePickedWhileWaitingGoesOutOnceOnlineOnly)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CLegacyNetworkQueue *queue = bundle->m_pNetworkQueue;
    bundle->m_pNetworkQueue = nullptr;
    // The player owns the first phrase pack.
    bundle->m_pProfile->m_social.ChatPacks = {0};
    for (const bool online : {true, false})
    {
        SCOPED_TRACE(online ? "online" : "offline");
        SEndGameScreenData data;
        data.online = online;
        auto *screen =
            dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
        ASSERT_NE(screen, nullptr);
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
        ASSERT_NE(screen->GetChatChoices(), nullptr);
        EXPECT_EQ(screen->GetChatChoices()->IsAvailable(), online);
        if (online)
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
    }
    bundle->m_pNetworkQueue = queue;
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
// open it at once.
TEST(EndGameScreenLaunch, TheRecordingSharesAfterAOneTimeCellularWarning)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    CRecordingInterface *platform = bundle->m_pScreenRecorder;
    CEndLaunchRecorder recorder;
    bundle->m_pScreenRecorder = &recorder;
    const bool recordingOn = profile->IsRecordingOn();
    profile->SetRecordingOn(true);
    profile->SetFeatureSeen(CEndGameScreen::kCellularWarningSeen, 0);
    SEndGameScreenData data;
    data.won = true;
    data.medallions = 120;
    data.players[0].stats.Name = "Local";
    data.players[1].stats.Name = "Opponent";
    auto *screen =
        dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
    ASSERT_NE(screen, nullptr);
    driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
    EXPECT_FALSE(recorder.m_new) << "the new mark is cleared once the button shows";
    ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
    driver.RunFrames(30);
    ASSERT_NE(screen->GetButton("Recording"), nullptr);
    // The launched application is on no Wi-Fi or wire.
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
    CBaseScreen::MarkForClose(screen);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
    bundle->m_pScreenRecorder = platform;
    profile->SetRecordingOn(recordingOn);
}
} // namespace EndGameScreenLaunchTests
