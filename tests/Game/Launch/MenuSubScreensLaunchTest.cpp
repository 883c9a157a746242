#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/FaultFileIO.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/IconButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/Profile/LoginHelper.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Game/UI/Screens/Menu/GenericInfoScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Game/UI/Screens/Menu/TrainingScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace MenuSubScreensLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
using eState = CMainMenuScreen::eState;

json_spirit::mObject SubScreenRoom(const std::string &name, const std::string &mode)
{
    json_spirit::mObject room;
    room["name"] = name;
    room["gameMode"] = mode;
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = false;
    room["RuleSet"] = "";
    room["ImageIndex"] = 0;
    return room;
}

void SetSubScreenRooms(CRoomDataList &rooms, bool sandbox)
{
    json_spirit::mArray list;
    list.push_back(SubScreenRoom("Arena_Room", "Assault"));
    list.push_back(SubScreenRoom("Practice_Room", "Training"));
    if (sandbox)
        list.push_back(SubScreenRoom("Sandbox_Room", "Sandbox"));
    rooms.RebuildCache(list, true);
}

// Opens a sub-screen the way the menu does and runs until it takes presses. Only for the training screen: no
// button of the menu or its pages leads there (the menu opens it by that name only for a page going back to it).
template <typename tScreen>
tScreen *OpenSubScreen(SIdleMenu &idle, const std::string &hit, const std::string &name,
                       const std::function<bool(tScreen &)> &idleNow)
{
    MenuShortcuts::OpenSubScreen(hit, CMainMenuScreen::eSlideDownToSubScreen, nullptr);
    tScreen *screen = nullptr;
    if (!idle.run.RunUntil([&] {
            screen = dynamic_cast<tScreen *>(idle.menu->FindChildScreen(name));
            return screen != nullptr && idleNow(*screen);
        }))
        return nullptr;
    // Touches are reset while the menu changes state: no finger until it rests.
    if (!idle.RunTo(CMainMenuScreen::eSubScreenOverMenu))
        return nullptr;
    idle.run.driver->RunFrames(2);
    return screen;
}

// Back to the idle menu, with every child the walk left closed.
void BackToIdleMenu(SIdleMenu &idle, const std::vector<std::string> &children)
{
    for (const std::string &child : children)
        if (CBaseScreen *screen = idle.menu->FindChildScreen(child))
            CBaseScreen::MarkForClose(screen);
    idle.run.driver->RunFrames(2);
    if (idle.menu->GetMenuState() != CMainMenuScreen::eIdle)
        idle.menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    idle.run.driver->RunFrames(2);
}

bool TrainingIdle(CTrainingScreen &screen) { return screen.GetPageState() == CMenuSlidingPage::ePageIdle; }

struct STrainingLayoutCase
{
    const char *label;
    bool sandbox;
    std::vector<std::string> names;
};

TEST(MenuSubScreensLaunch, TrainingLaysOutItsButtonsAndActsOnThem)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = systems->m_pProfile;
    profile->SetTutorialComplete(true);
    profile->SetClubRoomEntryPremium(false);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float y0 = static_cast<float>(metrics->logicalHeight / 2 - 5);
    const int step = MenuSubScreenParts::RowStep();

    const STrainingLayoutCase layouts[] = {
        {"with sandbox", true, {"SandboxMode", "Tutorial", "Practice", "CardBattleTutorial"}},
        {"without sandbox", false, {"Tutorial", "Practice", "CardBattleTutorial"}},
    };
    for (const STrainingLayoutCase &layout : layouts)
    {
        SCOPED_TRACE(layout.label);
        SetSubScreenRooms(*systems->m_pRoomList, layout.sandbox);
        CTrainingScreen *training = OpenSubScreen<CTrainingScreen>(idle, "TrainingScreen", "TrainingScreen", TrainingIdle);
        ASSERT_NE(training, nullptr);
        const auto &slides = training->GetSlides().Get();
        ASSERT_EQ(slides.size(), layout.names.size());
        for (std::size_t row = 0; row < slides.size(); ++row)
        {
            SCOPED_TRACE(row);
            auto *button = dynamic_cast<CBaseButton *>(slides[row].button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetName(), layout.names[row]);
            const bool left = row % 2 == 0;
            EXPECT_FLOAT_EQ(slides[row].button->GetPosition().x,
                            static_cast<float>(static_cast<int>(width) / 2) + (left ? -25.0f : 25.0f));
            EXPECT_FLOAT_EQ(slides[row].button->GetPosition().y, y0 + static_cast<float>(row) * static_cast<float>(step));
        }
        EXPECT_EQ(idle.run.driver->ReadText("TrainingScreen", "CardBattleTutorial"), "CARD BATTLE HELP");
        // The sandbox badge shows on the first build only.
        EXPECT_EQ(training->GetSandboxBadge() != nullptr, layout.sandbox);
        if (layout.sandbox && idle.run.driver->HasGraphics())
        {
            EXPECT_FALSE(idle.run.driver->SaveScreenshot("training_screen.png").empty());
        }

        // Back opens the play-mode selection in the training screen's place; the menu's state stays.
        const std::size_t mark = idle.menu->GetStateHistory().size();
        ASSERT_TRUE(idle.run.driver->Tap("TrainingScreen", "Back"));
        EXPECT_EQ(training->GetTarget(), "Back");
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("SelectPlayScreen") != nullptr; }));
        auto *select = dynamic_cast<CSelectPlayScreen *>(idle.menu->FindChildScreen("SelectPlayScreen"));
        ASSERT_NE(select, nullptr);
        EXPECT_FALSE(select->IsPrivate());
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(idle.menu->FindChildScreen("TrainingScreen"), nullptr);
        EXPECT_TRUE(idle.HistorySince(mark).empty());
        BackToIdleMenu(idle, {"SelectPlayScreen"});
    }

    SetSubScreenRooms(*systems->m_pRoomList, true);
    CTrainingScreen *training = OpenSubScreen<CTrainingScreen>(idle, "TrainingScreen", "TrainingScreen", TrainingIdle);
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->GetSandboxBadge(), nullptr);
    // A non-member's sandbox press asks about the club; the buttons stay.
    ASSERT_TRUE(idle.run.driver->Tap("TrainingScreen", "SandboxMode"));
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600));
    EXPECT_EQ(training->GetPageState(), CMenuSlidingPage::ePageIdle);
    EXPECT_TRUE(training->GetTarget().empty());
    EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYes_ClubInfo"), nullptr);
    CBaseScreen::MarkForClose(idle.run.driver->FindScreen(CConfirmationScreen::kName));
    idle.run.driver->RunFrames(3);

    // A member's sandbox opens matchmaking for a sandbox match in that room, over the darkened menu.
    profile->SetClubRoomEntryPremium(true);
    std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap("TrainingScreen", "SandboxMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("VeLOMatchmakingScreen") != nullptr; }));
    auto *matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(idle.menu->FindChildScreen("VeLOMatchmakingScreen"));
    ASSERT_NE(matchmaking, nullptr);
    const SMatchMakingScreenData *match = &matchmaking->GetMatchData();
    EXPECT_EQ(match->iGameMode, CTrainingScreen::kSandboxMode);
    EXPECT_TRUE(match->bPrivate);
    EXPECT_EQ(match->sBackScreen, "TrainingScreen");
    EXPECT_EQ(match->iRoomIndex, 0);
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eDarkenToSubScreen);
    BackToIdleMenu(idle, {"VeLOMatchmakingScreen"});

    // The tutorial is handed to the menu through its darkened state.
    training = OpenSubScreen<CTrainingScreen>(idle, "TrainingScreen", "TrainingScreen", TrainingIdle);
    ASSERT_NE(training, nullptr);
    mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap("TrainingScreen", "Tutorial"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("TrainingScreen") == nullptr; }));
    ASSERT_FALSE(idle.HistorySince(mark).empty());
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eDarkenToSubScreen);
}

TEST(MenuSubScreensLaunch, TrainingRowStepFollowsTheDevice)
{
    SScreenMetrics *metrics = GetScreenMetrics();
    const SScreenMetrics saved = *metrics;
    struct SStepCase
    {
        const char *label;
        int deviceClass;
        int threshold;
        int step;
    };
    const SStepCase cases[] = {
        {"narrow phone", SScreenMetrics::kDevicePhone, metrics->logicalWidth + 1, 36},
        {"wide phone", SScreenMetrics::kDevicePhone, metrics->logicalWidth, 40},
        {"tablet", SScreenMetrics::kDeviceTablet, metrics->logicalWidth + 1, 40},
    };
    for (const SStepCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        metrics->deviceClass = entry.deviceClass;
        metrics->widescreenThreshold = entry.threshold;
        EXPECT_EQ(MenuSubScreenParts::RowStep(), entry.step);
    }
    *metrics = saved;
}

// A recorder that is there and supports no commentary, until it is switched off.
class CSubScreenRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return available ? 1 : 0; }
    bool available = true;
};

float ToastAlpha(const CTextObject &toast) { return static_cast<float>(toast.GetColourTop().a) / 255.0f; }

bool SettingsIdle(CSettingsScreen &screen) { return screen.GetSettingsState() == CSettingsScreen::eSettingsIdle; }

// The server setting that shows the settings page's notifications button (with the notification platform
// module, which the desktop's stand-in is), served before the launch reads it.
void ServePushNoteRegistration(SIdleMenu &idle)
{
    idle.run.docs->SetSettings(
        Md5Hex("2_5main"), R"({"settings":{"settings":{"PushNoteRegistration":true},"versions":{"revision":12132}}})");
}

TEST(MenuSubScreensLaunch, SettingsSwitchesWriteAndSaveTheProfile)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = systems->m_pProfile;
    CSubScreenRecorder recorder;
    CRecordingInterface *oldRecorder = systems->m_pScreenRecorder;
    systems->m_pScreenRecorder = &recorder;
    profile->SetConsentCollected(true);
    profile->SetMusicOn(false);
    C_GameMusicManager::GetInstance()->SetMusicEnabled(false);

    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "Settings"));
    CSettingsScreen *settings = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        settings = dynamic_cast<CSettingsScreen *>(idle.menu->FindChildScreen("SettingsScreen"));
        return settings != nullptr && SettingsIdle(*settings);
    }));

    // Five buttons: a row of three, then a row of two centred.
    const std::vector<CIconButton *> &grid = settings->GetGrid();
    ASSERT_EQ(grid.size(), 5u);
    const float w = grid.front()->GetScaledWidth();
    const float h = grid.front()->GetScaledHeight();
    const float rowTwoY = static_cast<float>(static_cast<int>(-50.0f + h + 10.0f));
    const struct
    {
        const char *name;
        float x;
        float y;
    } places[] = {
        {"Music", -(w + 10.0f), -50.0f},       {"SFX", -4.0f, -50.0f}, {"Recording", w + 2.0f, -50.0f},
        {"Achievements", -(w + 10.0f) / 2.0f, rowTwoY}, {"CMP_Popup", -(w + 10.0f) / 2.0f + w + 6.0f, rowTwoY},
    };
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        SCOPED_TRACE(places[i].name);
        EXPECT_EQ(grid[i]->GetName(), places[i].name);
        EXPECT_FLOAT_EQ(grid[i]->GetPosition().x, places[i].x);
        EXPECT_FLOAT_EQ(grid[i]->GetPosition().y, places[i].y);
    }
    EXPECT_FALSE(idle.run.driver->ReadText("SettingsScreen", CSettingsScreen::kVersionTextName).empty());

    // Music off shows the dimmed state; one press turns it on, writes the profile and saves it.
    CIconButton *music = settings->FindIconButton("Music");
    EXPECT_EQ(music->GetIcon(), 1);
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "Music"));
    EXPECT_EQ(music->GetIcon(), 0);
    EXPECT_TRUE(profile->IsMusicOn());
    EXPECT_TRUE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
    EXPECT_EQ(idle.run.driver->ReadText("SettingsScreen", CSettingsScreen::kToastTextName), "Music enabled");
    // Saved at once, or by the frame's retry when another save took this second.
    EXPECT_TRUE(idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("settings_screen.png").empty());
    }

    // The toast shows for 0.2 + 3 + 0.2 s; a second one fades in from where the first stands.
    CTextObject *toast = settings->GetToastText();
    // Timed from a fresh toast: waiting for the save above may have run any number of frames.
    for (int i = 0; i < 40 && ToastAlpha(*toast) > 0.0f; ++i)
        idle.run.driver->RunFrameWithStep(0.1);
    ASSERT_FLOAT_EQ(ToastAlpha(*toast), 0.0f);
    settings->ShowToast("Music enabled");
    for (int i = 0; i < 32; ++i)
        idle.run.driver->RunFrameWithStep(0.1);
    EXPECT_GT(ToastAlpha(*toast), 0.0f);
    for (int i = 0; i < 4; ++i)
        idle.run.driver->RunFrameWithStep(0.1);
    EXPECT_FLOAT_EQ(ToastAlpha(*toast), 0.0f);
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "SFX"));
    idle.run.driver->RunFrameWithStep(0.1);
    const float partWay = ToastAlpha(*toast);
    ASSERT_GT(partWay, 0.0f);
    ASSERT_LT(partWay, 1.0f);
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "SFX"));
    idle.run.driver->RunFrameWithStep(0.0);
    EXPECT_GE(ToastAlpha(*toast), partWay);

    // Capture without commentary alternates on and off; an unavailable recorder gives off.
    CIconButton *capture = settings->FindIconButton("Recording");
    const struct
    {
        bool available;
        int state;
        const char *toastText;
    } presses[] = {
        {true, 3, "Video capture disabled"},
        {true, 0, "Video capture enabled"},
        {true, 3, "Video capture disabled"},
        {true, 0, "Video capture enabled"},
        {false, 3, "Video capture disabled"},
        {false, 3, "Video capture disabled"},
    };
    for (const auto &press : presses)
    {
        recorder.available = press.available;
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "Recording"));
        EXPECT_EQ(capture->GetIcon(), press.state);
        EXPECT_EQ(profile->IsRecordingOn(), press.state == 0);
        EXPECT_EQ(idle.run.driver->ReadText("SettingsScreen", CSettingsScreen::kToastTextName), press.toastText);
    }

    // A failed write keeps the saved settings as they were; the change stays to be saved.
    CFaultFileIO faults;
    CBaseFileIO *oldFiles = systems->m_pFileIO;
    systems->m_pFileIO = &faults;
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "Music"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    const std::string saved = faults.Contents(profile->GetFileName());
    ASSERT_NE(saved, "<missing>");
    faults.StartCounting();
    faults.Arm(1, CFaultFileIO::eFault::Fail);
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(idle.run.driver->Tap("SettingsScreen", "Music"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return faults.StepCount() > 0; }));
    EXPECT_TRUE(profile->IsMusicOn());
    EXPECT_TRUE(profile->IsDirty());
    EXPECT_EQ(faults.Contents(profile->GetFileName()), saved);
    faults.Disarm();
    systems->m_pFileIO = oldFiles;

    // An accepted server save takes the menu back through its slide-in.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    idle.run.driver->GetGame().m_pEventManager->SendEvent(new CAcceptedServerSaveEvent());
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_FALSE(idle.HistorySince(mark).empty());
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eIntroSlideIn);
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.menu->FindChildScreen("SettingsScreen"), nullptr);
    systems->m_pScreenRecorder = oldRecorder;
}

bool SocialIdle(CSocialPlayScreen &screen) { return screen.GetPageState() == CMenuSlidingPage::ePageIdle; }

// SOCIAL PLAY tapped on the idle menu by a player past the tutorial: the page slides in in the buttons' place and
// runs until it takes presses.
CSocialPlayScreen *TapSocialPlay(SIdleMenu &idle)
{
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    if (!MenuTaps::TapMenu(idle, "SocialPlay") || !idle.RunTo(CMainMenuScreen::eSubScreenInPlace))
        return nullptr;
    CSocialPlayScreen *screen = nullptr;
    if (!idle.run.RunUntil([&] {
            screen = dynamic_cast<CSocialPlayScreen *>(idle.menu->FindChildScreen(CSocialPlayScreen::kName));
            return screen != nullptr && SocialIdle(*screen);
        }))
        return nullptr;
    idle.run.driver->RunFrames(2);
    return screen;
}

TEST(MenuSubScreensLaunch, SocialPlayGatesTournamentsAndComesBackFromTheStore)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    SScreenMetrics *metrics = GetScreenMetrics();
    const int savedThreshold = metrics->widescreenThreshold;
    // Opened on a wide phone: the full store button.
    metrics->widescreenThreshold = metrics->logicalWidth;
    CSocialPlayScreen *social = TapSocialPlay(idle);
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(screens->FindChildScreen(CSocialPlayScreen::kName), static_cast<CBaseScreen *>(social));
    const int step = MenuSubScreenParts::RowStep();
    const float y0 = static_cast<float>(metrics->logicalHeight / 2 - 5);
    const auto &slides = social->GetSlides().Get();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_FLOAT_EQ(slides[0].button->GetPosition().y, y0 + static_cast<float>(step / 2));
    EXPECT_FLOAT_EQ(slides[1].button->GetPosition().y, y0 + static_cast<float>(step + step / 2));
    EXPECT_EQ(idle.run.driver->ReadText(CSocialPlayScreen::kName, "PlayWithFriends"), "PLAY WITH FRIENDS");
    EXPECT_FALSE(social->IsSmallStoreButton());
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("social_play_screen.png").empty());
    }

    // Narrower than the threshold: the small store button, still in its corner.
    metrics->widescreenThreshold = metrics->logicalWidth + 1;
    idle.run.driver->GetGame().m_pEventManager->SendEvent(new ScreenResizedEvent());
    idle.run.driver->RunFrames(2);
    EXPECT_TRUE(social->IsSmallStoreButton());
    CStoreButton *store = social->GetStoreButton();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->m_compact);
    EXPECT_FLOAT_EQ(store->GetWorldPosition().x + store->GetScaledWidth(), static_cast<float>(metrics->logicalWidth) - 2.0f);
    metrics->widescreenThreshold = savedThreshold;

    // Signed out, the tournaments ask for a sign-in over everything; the page stays.
    ASSERT_TRUE(idle.run.driver->Tap(CSocialPlayScreen::kName, "Tournaments"));
    CBaseScreen *signIn = screens->FindChildScreen("SignInPopup");
    ASSERT_NE(signIn, nullptr);
    EXPECT_FLOAT_EQ(signIn->GetPriority(), -10.0f);
    EXPECT_EQ(social->GetPageState(), CMenuSlidingPage::ePageIdle);
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen("SignInPopup", 600));
    ASSERT_TRUE(idle.run.driver->Tap("SignInPopup", "SignIn_Back"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("SignInPopup") == nullptr; }));

    // The store opens over the darkened menu and, when left, the menu opens this page again.
    std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap(CSocialPlayScreen::kName, "Store"));
    // The page slides out first.
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return idle.menu->FindChildScreen("StoreScreen") != nullptr &&
               idle.menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu;
    }));
    auto *storeScreen = dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen("StoreScreen"));
    ASSERT_NE(storeScreen, nullptr);
    auto *storeData = dynamic_cast<SStoreScreenData *>(storeScreen->GetScreenData());
    ASSERT_NE(storeData, nullptr);
    EXPECT_EQ(storeData->sReturnButton, "SocialPlayScreen");
    EXPECT_TRUE(storeData->sReturnScreen.empty());
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eDarkenToSubScreen);
    ASSERT_TRUE(idle.run.RunUntil([&] { return storeScreen->GetState() == CBaseScreen::eState_Running; }));
    mark = idle.menu->GetStateHistory().size();
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *again = dynamic_cast<CSocialPlayScreen *>(idle.menu->FindChildScreen(CSocialPlayScreen::kName));
        return again != nullptr && SocialIdle(*again);
    }));
    EXPECT_EQ(idle.HistorySince(mark).front(), CMainMenuScreen::eReturnToPending);
    // The state moved the menu's side groups off; the page slid the clans and daily-spin groups it borrows back.
    ASSERT_NE(idle.menu->GetClansGroup(), nullptr);
    EXPECT_FLOAT_EQ(idle.menu->GetClansGroup()->GetPosition().x, 0.0f);
    ASSERT_NE(idle.menu->GetDailySpinGroup(), nullptr);
    EXPECT_FLOAT_EQ(idle.menu->GetDailySpinGroup()->GetPosition().x, 0.0f);

    // Back slides the menu's buttons in again.
    idle.run.driver->RunFrames(2);
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));

    // A watching tournament browser whose player is not signed in (a session lost on the way there): MY
    // TOURNAMENTS asks for the sign-in, one prompt over everything, and keeps the category; once the leaderboards
    // have asked, nothing. Its BACK returns the menu home. Opened as the menu opens it: the pages that lead there
    // by a press all ask for a session first and name themselves as the way back.
    auto watching = std::make_unique<STournamentSelectScreenData>();
    watching->spectating = true;
    idle.menu->OpenSubScreen(CTournamentSelectScreen::kName, std::move(watching));
    CTournamentSelectScreen *browser = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        browser = dynamic_cast<CTournamentSelectScreen *>(screens->FindChildScreen(CTournamentSelectScreen::kName));
        return browser != nullptr && browser->GetState() == CTournamentSelectScreen::eIdle;
    }));
    // Its store shortcut is the compact one: no event badge, and the offer to remove forced ads to a player who
    // has bought nothing.
    const auto *browserStore = dynamic_cast<CStoreButton *>(
        idle.run.driver->FindButton(CTournamentSelectScreen::kName, "store_button"));
    ASSERT_NE(browserStore, nullptr);
    EXPECT_TRUE(browserStore->m_compact);
    EXPECT_TRUE(browserStore->GetBadge().empty());
    EXPECT_TRUE(browserStore->IsShowingRemoveAds());
    // Nothing found: the text shows and the grid does not scroll.
    EXPECT_TRUE(browser->GetNoResultsText()->IsShown());
    EXPECT_TRUE(browser->GetScroller()->m_locked);
    EXPECT_EQ(browser->GetList()->GetItemCount(), 0);
    ASSERT_TRUE(idle.run.driver->Tap(CTournamentSelectScreen::kName, "category_myreplays"));
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen("SignInPopup", 600));
    EXPECT_FLOAT_EQ(screens->FindChildScreen("SignInPopup")->GetPriority(), -10.0f);
    EXPECT_EQ(browser->GetSelection().category, 1);
    if (idle.run.driver->HasGraphics())
    {
        idle.run.driver->RunFrames(1);
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("tournament_browser_sign_in.png").empty());
    }
    ASSERT_TRUE(idle.run.driver->Tap("SignInPopup", "SignIn_Back"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("SignInPopup") == nullptr; }));
    idle.run.driver->RunFrames(10);
    EXPECT_EQ(screens->FindChildScreen("SignInPopup"), nullptr) << "one prompt for one press";
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    profile->m_bLeaderboardSignInPromptShown = true;
    ASSERT_TRUE(idle.run.driver->Tap(CTournamentSelectScreen::kName, "category_myreplays"));
    idle.run.driver->RunFrames(10);
    EXPECT_EQ(screens->FindChildScreen("SignInPopup"), nullptr);
    EXPECT_EQ(browser->GetSelection().category, 1);
    profile->m_bLeaderboardSignInPromptShown = false;
    ASSERT_TRUE(idle.run.driver->Tap(CTournamentSelectScreen::kName, "Back"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CTournamentSelectScreen::kName) == nullptr; }));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
}

// A tab of the test page: it leaves when told and closes once the test says its exit is over.
class CInfoTestTab : public CZorbsBaseScreen, public CGenericInfoSubScreen
{
public:
    CInfoTestTab(const std::string &name, int mask, CGameSystemPointers *bundle) : CZorbsBaseScreen(name, bundle)
    {
        m_mask = mask;
    }
    int GetTabMask() override { return m_mask; }
    void Leave() override { ++leaveCount; }
    bool IsReadyToClose() override { return ready; }

    int m_mask = 0;
    int leaveCount = 0;
    bool ready = false;
};

// A two-tab page: "InfoTabA" shows group 2, "InfoTabB" group 4; any other name is unknown.
class CInfoTestPage : public CGenericInfoScreen
{
public:
    explicit CInfoTestPage(CGameSystemPointers *bundle) : CGenericInfoScreen("InfoTestPage", bundle) {}
    ~CInfoTestPage() override { delete m_pBarRoot; }

    void Init(IScreenData *data) override
    {
        CGenericInfoScreen::Init(data);
        m_pBarRoot = new CBasePositionableObject();
        for (int mask : {2, 4})
        {
            auto *group = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_QuadOut,
                                             eTransition_QuadIn, 0.2f);
            m_pPageRoot->AddChild(group);
            m_mElementGroups[mask] = group;
        }
        AddTab("InfoTabA", "FIRST", "lobby_screen", "icon_tutorial", "lobby_screen", "round_button", "", 60.0f, 20.0f, "");
        AddTab("InfoTabB", "SECOND", "lobby_screen", "practice_icon", "lobby_screen", "round_button", "", 160.0f, 20.0f, "");
    }
    void Uninit() override
    {
        CGenericInfoScreen::Uninit();
        delete m_pBarRoot;
        m_pBarRoot = nullptr;
    }
    void Relayout() override { m_mLayout[1] = {10.0f, 20.0f, layoutWidth, 40.0f}; }
    void HandleButton(CBaseButton *button) override
    {
        if (GetTabButton(button->GetName()) != nullptr)
            OpenTab(button->GetName());
    }
    CPoppingObject *Group(int mask) { return m_mElementGroups[mask]; }

    std::vector<CInfoTestTab *> made;
    float layoutWidth = 100.0f;

protected:
    CBaseScreen *CreateTabScreen(const std::string &tabScreen) override
    {
        if (tabScreen != "InfoTabA" && tabScreen != "InfoTabB")
            return nullptr;
        made.push_back(new CInfoTestTab(tabScreen, tabScreen == "InfoTabA" ? 2 : 4, m_pSystemPointers));
        return made.back();
    }
};

TEST(MenuSubScreensLaunch, InfoPageSwapsTabsOnlyWhenTheOldOneIsReady)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(idle.run.driver->FindScreen(CPlayerStatsOverlayScreen::kName));
    const float scoreRowY = overlay != nullptr ? overlay->GetScoreRowY() : 0.0f;

    auto *page = new CInfoTestPage(systems);
    screens->AddScreen(page, nullptr, 0, -10.0f);
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning("InfoTestPage", 600));

    // The first tab tapped: its group pops in at once and the tab opens once the group has settled.
    ASSERT_TRUE(idle.run.RunUntil([&] { return page->GetPopupState() == CPopupScreenBase::ePopup_Open; }));
    ASSERT_TRUE(idle.run.driver->Tap("InfoTestPage", "InfoTabA"));
    ASSERT_EQ(page->made.size(), 1u);
    CInfoTestTab *first = page->made[0];
    EXPECT_EQ(page->GetPendingTab(), first);
    EXPECT_EQ(page->Group(2)->GetState(), ePoppingState_PoppingIn);
    EXPECT_TRUE(page->GetTabButton("InfoTabA")->IsDisabled());
    EXPECT_TRUE(page->GetTabHighlight("InfoTabA")->IsShown());
    ASSERT_TRUE(idle.run.RunUntil([&] { return page->GetOpenTab() == first; }));
    EXPECT_EQ(page->Group(2)->GetState(), ePoppingState_Shown);
    EXPECT_EQ(page->GetPendingTab(), nullptr);
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("info_page.png").empty());
    }

    // Switching: the buttons and highlights swap at once; the new tab waits for the old one's exit.
    ASSERT_TRUE(idle.run.RunUntil([&] { return page->GetPopupState() == CPopupScreenBase::ePopup_Open; }));
    ASSERT_TRUE(idle.run.driver->Tap("InfoTestPage", "InfoTabB"));
    ASSERT_EQ(page->made.size(), 2u);
    CInfoTestTab *second = page->made[1];
    EXPECT_EQ(first->leaveCount, 1);
    EXPECT_FALSE(page->GetTabButton("InfoTabA")->IsDisabled());
    EXPECT_FALSE(page->GetTabHighlight("InfoTabA")->IsShown());
    EXPECT_TRUE(page->GetTabButton("InfoTabB")->IsDisabled());
    EXPECT_TRUE(page->GetTabHighlight("InfoTabB")->IsShown());
    idle.run.driver->RunFrames(30);
    EXPECT_EQ(page->GetOpenTab(), first);
    EXPECT_EQ(page->GetPendingTab(), second);

    // A resize hands the new regions to the open and the pending tab.
    page->layoutWidth = 321.0f;
    idle.run.driver->GetGame().m_pEventManager->SendEvent(new ScreenResizedEvent());
    idle.run.driver->RunFrames(1);
    const tInfoLayoutMap expected = {{1, {10.0f, 20.0f, 321.0f, 40.0f}}};
    EXPECT_EQ(first->mLayout, expected);
    EXPECT_EQ(second->mLayout, expected);

    first->ready = true;
    ASSERT_TRUE(idle.run.RunUntil([&] { return page->GetOpenTab() == second; }));
    EXPECT_EQ(page->Group(2)->GetState(), ePoppingState_Hidden);
    EXPECT_EQ(page->Group(4)->GetState(), ePoppingState_Shown);
    EXPECT_EQ(second->mLayout, expected);

    // An unknown tab leaves the open one open and changes nothing (asked directly: every tab button names a tab).
    page->OpenTab("NoSuchTab");
    EXPECT_EQ(second->leaveCount, 0);
    EXPECT_EQ(page->GetPendingTab(), nullptr);
    EXPECT_EQ(page->GetOpenTab(), second);
    EXPECT_TRUE(page->GetTabButton("InfoTabB")->IsDisabled());

    // The currency overlay's rows move out while the page is open and back once it has closed.
    if (overlay != nullptr)
    {
        idle.run.driver->RunFrames(30);
        EXPECT_NE(overlay->GetScoreRowY(), scoreRowY);
    }
    second->ready = true;
    CBaseScreen::MarkForClose(page);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.run.driver->FindScreen("InfoTestPage") == nullptr; }));
    if (overlay != nullptr)
    {
        idle.run.driver->RunFrames(30);
        EXPECT_FLOAT_EQ(overlay->GetScoreRowY(), scoreRowY);
    }
}

TEST(MenuSubScreensLaunch, SignedInTournamentsNeedTheirRoomAndTheServerSwitch)
{
    SIdleMenu idle("social-player");
    ServePushNoteRegistration(idle);
    ASSERT_NE(idle.Reach(), nullptr);
    ASSERT_TRUE(idle.run.RunUntil([] {
        const int state = static_cast<int>(QXSession::Instance()->GetState());
        return state == 1 || state == 2;
    }));
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CLoc *loc = idle.run.driver->GetGame().m_pLoc;
    struct SGateCase
    {
        const char *label;
        bool room;
        bool enabled;
        std::string title;
        std::string text;
    };
    const SGateCase cases[] = {
        {"no tournament room", false, true, loc->GetText(285), loc->GetText(286)},
        {"tournaments off", true, false, "Tournaments are resting", "Back soon."},
        {"open", true, true, "", ""},
    };
    for (const SGateCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        json_spirit::mArray list;
        list.push_back(SubScreenRoom("Arena_Room", "Assault"));
        if (entry.room)
            list.push_back(SubScreenRoom(CSocialPlayScreen::kTournamentRoom, "Assault"));
        systems->m_pRoomList->RebuildCache(list, true);
        Tournament::Settings::enabled = entry.enabled;
        Tournament::Settings::tournaments_disabled_title = "Tournaments are resting";
        Tournament::Settings::tournaments_disabled_message = "Back soon.";
        CSocialPlayScreen *social = TapSocialPlay(idle);
        ASSERT_NE(social, nullptr);
        ASSERT_TRUE(idle.run.driver->Tap(CSocialPlayScreen::kName, "Tournaments"));
        if (!entry.title.empty())
        {
            ASSERT_NE(screens->FindChildScreen(CAlertScreen::kName), nullptr);
            idle.run.driver->RunFrames(2);
            EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), entry.title);
            EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "message"), entry.text);
            EXPECT_EQ(social->GetPageState(), CMenuSlidingPage::ePageIdle);
            EXPECT_EQ(screens->FindChildScreen("SignInPopup"), nullptr);
            BackToIdleMenu(idle, {CSocialPlayScreen::kName});
            CBaseScreen::MarkForClose(screens->FindChildScreen(CAlertScreen::kName));
            idle.run.driver->RunFrames(3);
            continue;
        }
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("TournamentsMenuScreen") != nullptr; }));
        EXPECT_EQ(screens->FindChildScreen(CAlertScreen::kName), nullptr);
    }
    Tournament::Settings::Reset();
    BackToIdleMenu(idle, {"TournamentsMenuScreen"});

    // Signed in, a notifications tap starts the cooldown and asks for the registration again; the flag it clears
    // comes back within the tap's frame, as the notification manager reports the registration (that only the
    // first tap within the cooldown clears it is CSettingsScreen's unit test).
    CPlayerProfileV1 *profile = systems->m_pProfile;
    profile->SetPushNotesRegistered(true);
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "Settings"));
    CSettingsScreen *settings = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        settings = dynamic_cast<CSettingsScreen *>(idle.menu->FindChildScreen("SettingsScreen"));
        return settings != nullptr && SettingsIdle(*settings);
    }));
    ASSERT_NE(idle.run.driver->FindButton(CSettingsScreen::kName, "Notifications"), nullptr);
    idle.run.driver->RunFrames(2);
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("settings_with_notifications.png").empty());
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSettingsScreen::kName, "Notifications"));
    // Started in the tap's frame: at most a few frames' steps have run off it.
    EXPECT_LE(settings->GetNotificationCooldown(), CSettingsScreen::kNotificationCooldown);
    EXPECT_GT(settings->GetNotificationCooldown(), CSettingsScreen::kNotificationCooldown - 1.0f);
    EXPECT_EQ(profile->GetPushNotePromptCount(), 3);
    EXPECT_TRUE(profile->IsPushNotesRegistered());
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), loc->GetText(48));
    CBaseScreen *alert = settings->FindChildScreen(CAlertScreen::kName);
    ASSERT_NE(alert, nullptr);
    EXPECT_FLOAT_EQ(alert->GetPriority(), -11.0f);
    // The second tap lands on the alert over the page: it closes first.
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CAlertScreen::kName, 600));
    ASSERT_TRUE(idle.run.driver->Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return settings->FindChildScreen(CAlertScreen::kName) == nullptr; }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSettingsScreen::kName, "Notifications"));
    EXPECT_TRUE(profile->IsPushNotesRegistered());
    EXPECT_LT(settings->GetNotificationCooldown(), CSettingsScreen::kNotificationCooldown);
    CNotificationManager::Instance()->SetPushRegistered(false);
}

// Counts the post-login actions queued.
class CPostLoginActionCounter : public CObserver<QueuePostLoginActionEvent>
{
public:
    void HandleEvent(QueuePostLoginActionEvent *event, bool &stop) override
    {
        (void)event;
        (void)stop;
        ++count;
    }
    int count = 0;
};

TEST(MenuSubScreensLaunch, SettingsNotificationsSignInQueuesOnePostLoginAction)
{
    SIdleMenu idle;
    ServePushNoteRegistration(idle);
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CScreenManager *screens = game.m_pScreenManager;
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "Settings"));
    CSettingsScreen *settings = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        settings = dynamic_cast<CSettingsScreen *>(idle.menu->FindChildScreen("SettingsScreen"));
        return settings != nullptr && SettingsIdle(*settings);
    }));
    // Signed out: the notifications tap asks for a sign-in.
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSettingsScreen::kName, "Notifications"));
    CBaseScreen *signIn = screens->FindChildScreen("SignInPopup");
    ASSERT_NE(signIn, nullptr);
    EXPECT_FLOAT_EQ(signIn->GetPriority(), -10.0f);
    EXPECT_TRUE(settings->IsAwaitingLogin());

    // Its sign-in button (tapped) offline: the alert over it, nothing else; the popup stays.
    game.SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen("SignInPopup", 600));
    EXPECT_EQ(idle.run.driver->ReadText("SignInPopup", "title"), "SIGN IN");
    ASSERT_TRUE(idle.run.driver->Tap("SignInPopup", "CloudConnect"));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), "NOT CONNECTED!");
    EXPECT_NE(screens->FindChildScreen("SignInPopup"), nullptr);
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CAlertScreen::kName, 600));
    ASSERT_TRUE(idle.run.driver->Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) == nullptr; }));
    game.SetConnectivity(eREACH_WiFi);

    // A failed login changes nothing; the first completed one closes the popup and queues one action.
    CPostLoginActionCounter queued;
    queued.Subscribe(game.m_pEventManager);
    game.m_pEventManager->SendEvent(new LoginCompleted(7));
    idle.run.driver->RunFrames(1);
    EXPECT_TRUE(settings->IsAwaitingLogin());
    EXPECT_EQ(queued.count, 0);
    game.m_pEventManager->SendEvent(new LoginCompleted(1));
    idle.run.driver->RunFrames(1);
    EXPECT_FALSE(settings->IsAwaitingLogin());
    EXPECT_EQ(queued.count, 1);
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("SignInPopup") == nullptr; }));
    game.m_pEventManager->SendEvent(new LoginCompleted(1));
    idle.run.driver->RunFrames(1);
    EXPECT_EQ(queued.count, 1);
    queued.Subscribe(nullptr);
}
}
