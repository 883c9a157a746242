/*
 * Walks one Assault match from the menu to the end screen with recording on, then checks the saved
 * video and the screens that offer it. A single play object holds the whole run, and its driver
 * taps, waits and reads text, so each step relies on the screen the step before left open. Most
 * waits and taps are asserted, which ends the test at the first step that fails. The recorder is
 * asked directly for its state, path and frame count, and these are compared with the file read
 * back and with the popup's text.
 */
#include "Game/Launch/EndGameWalk.h"
#include "Game/Launch/MenuTaps.h"
#include "Support/AviReadBack.h"
#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Loadout.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Platform/Shared/ReplayKitInterface.h"
#include "servers/GameDocuments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ScreenRecorderLaunchDetail
{
// The most frames a lobby wait may take: at 60 frames a second, 2400 frames are 40 seconds.
constexpr int kStepFrames = 2400;

// A free Assault room against the built-in opponent, its map rolled.
const char *const kRecordRoom = R"([
    {"name": "Loadout", "gameMode": "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 1, "AdditionalRules": {"LobbyRules": {"CanChooseMap": false,
     "HasLiveOpponent": false, "Countdown": 30}}}])";

// Null for a null lobby, and also while the lobby has no module or one of another type, so it can
// be polled until the loadout is there.
CLobbyModule_Loadout *Loadout(const CLobbyScreen *lobby)
{
    return lobby != nullptr ? dynamic_cast<CLobbyModule_Loadout *>(lobby->GetModule()) : nullptr;
}

// The named button of the screen, once it is on the screen and still.
bool TapShown(EndGameWalk::SMenuMatch &play, const char *screen, const char *button)
{
    CUIDriver &driver = play.Driver();
    // The button is looked up anew on each check, since it may not exist yet. The centre itself is
    // not used, only whether there is one. If the wait fails, && skips the tap and the result is
    // false.
    return play.idle.run.RunUntil([&] {
        CVec2 centre;
        const CBaseButton *widget = driver.FindButton(screen, button);
        return widget != nullptr && widget->GetWorldCentre(centre);
    }) && MenuTaps::TapWhenStill(driver, screen, button);
}

// Does nothing without graphics. A failed save is reported with the file's name but doesn't stop
// the test.
void Picture(CUIDriver &driver, const std::string &file)
{
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot(file).empty()) << file;
    }
}
} // namespace ScreenRecorderLaunchDetail

using namespace ScreenRecorderLaunchDetail;

// With the settings the local servers serve, the lobby's RECORD button records the match on the desktop: the
// video is saved in the data folder's recordings, the end screen offers it with its REPLAY button, and that opens
// the popup that says where the video is, whose CLOSE goes back to the end screen.
TEST(ScreenRecorderLaunch, TheLobbysRecordButtonRecordsTheMatchWhichTheEndScreenOffers)
{
    EndGameWalk::SMenuMatch play;
    // Set before Reach, so that the game starts up with these settings; the check of
    // replay_kit_enabled below depends on them.
    play.idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_TRUE(play.Reach());
    CUIDriver &driver = play.Driver();
    if (!driver.HasGraphics())
        GTEST_SKIP() << "a run without graphics draws no frame to record";
    CGameSystemPointers *bundle = play.Bundle();
    EXPECT_TRUE(Replays::Settings::replay_kit_enabled) << "the served setting allows recording";
    auto *recorder = dynamic_cast<CReplayKitInterface *>(bundle->m_pScreenRecorder);
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(recorder->IsAvailable(), 1);
    EXPECT_TRUE(bundle->m_pProfile->IsRecordingOn()) << "a new player records";
    driver.GetGame().SetConnectivity(eREACH_WiFi);

    MenuTaps::SFoundMatch found;
    found.matchId = "RECORDED1";
    CLobbyScreen *lobby = MenuTaps::WalkToLobby(play.idle, "AssaultMode", kRecordRoom, "Loadout", found);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return Loadout(lobby) != nullptr; }, kStepFrames));
    // The wait above must come first, because this one uses Loadout's result without a null check.
    ASSERT_TRUE(driver.RunUntil([&] { return Loadout(lobby)->GetRecordingButton() != nullptr; }, kStepFrames))
        << "the RECORD button";
    ASSERT_TRUE(TapShown(play, "LobbyScreen", "Recording"));
    ASSERT_TRUE(driver.RunUntil([&] { return recorder->IsRecording(); }, kStepFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.ReadText("LobbyScreen", "RecordingLabel") == CLobbyModule_Loadout::kRecordingLabel; },
        kStepFrames));
    driver.RunFrames(20);
    Picture(driver, "recorder_lobby_recording.png");

    for (const char *button : {"Randomise", "Ready"})
    {
        SCOPED_TRACE(button);
        ASSERT_TRUE(TapShown(play, "LobbyScreen", button));
        driver.RunFrames(30);
    }
    ASSERT_TRUE(play.FollowToMatch());
    // Gives the recording some frames of the match itself before the surrender ends it.
    driver.RunFrames(120);
    ASSERT_TRUE(play.Surrender());
    CEndGameScreen *end = play.EndScreen();
    ASSERT_NE(end, nullptr);
    driver.RunFrames(60);

    // No step here taps to stop the recording: it must have ended on the way to the end screen.
    EXPECT_FALSE(recorder->IsRecording());
    const std::string video = recorder->GetRecordingPath();
    ASSERT_FALSE(video.empty()) << "the recording was saved";
    EXPECT_EQ(std::filesystem::path(video).parent_path().filename(), CZorbsXR9Game::kRecordingsFolder);
    const SAviReadBack avi = SAviReadBack::Read(video);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_GT(avi.frames, 0);
    // Every frame the recorder counted must be in the file. The check above it is needed too, as 0
    // and 0 would also be equal.
    EXPECT_EQ(avi.frames, recorder->GetFramesTaken());
    EXPECT_TRUE(avi.framesAreJpegs);
    EXPECT_NE(avi.comment.find("gamemode=Assault"), std::string::npos) << avi.comment;

    ASSERT_NE(end->GetButton("Recording"), nullptr) << "the end screen offers the new recording";
    Picture(driver, "recorder_end_screen.png");
    ASSERT_TRUE(TapShown(play, CEndGameScreen::kName, "Recording"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CRecordingPopup::kName, 600));
    const auto *popup = CRecordingPopup::GetOpen();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSavedAs(), video);
    const std::filesystem::path saved(video);
    // For a video /data/clips/a.avi the popup must read "Your video was saved in", then
    // "/data/clips", then "as a.avi", on three lines.
    EXPECT_EQ(driver.ReadText(CRecordingPopup::kName, "message"),
              "Your video was saved in\n" + saved.parent_path().string() + "\nas " + saved.filename().string());
    driver.RunFrames(30);
    Picture(driver, "recorder_saved_popup.png");
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CRecordingPopup::kName, "AlertOkRecording"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CRecordingPopup::kName) == nullptr; }, 600));
    EXPECT_NE(driver.FindScreen(CEndGameScreen::kName), nullptr) << "back on the end screen";
    // This is the pointer fetched before the popup opened, so the end screen has to stay alive
    // beneath the popup.
    ASSERT_TRUE(play.LeaveHome(*end));
    EXPECT_TRUE(std::filesystem::exists(video)) << "the video stays";
}
