#include "Game/Launch/TournamentWalk.h"

#include "Events/Observer.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/CheckBoxWidget.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"
#include "Game/UI/Widgets/StatefulButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TournamentSetupLaunchTestDetail
{
using TournamentWalk::STournamentWalk;

// Hears the advanced settings popup's answers.
class CAdvancedWatcher : public CObserver<TournamentAdvancedSettingsChangedEvent>
{
public:
    void HandleEvent(TournamentAdvancedSettingsChangedEvent *event, bool &) override
    {
        answers.push_back({event->boostsOnly, event->powerGlobalCooldown, event->fourthTower});
    }
    struct SAnswer
    {
        bool boostsOnly;
        bool cooldown;
        bool fourth;
    };
    std::vector<SAnswer> answers;
};

struct SAdvancedWalk
{
    STournamentWalk walk;
    CTournamentScreen *screen = nullptr;
    CAdvancedWatcher watcher;

    ~SAdvancedWalk()
    {
        if (walk.idle.run.driver)
            watcher.Unsubscribe(walk.Events());
    }
    bool Reach()
    {
        if (!walk.Reach())
            return false;
        screen = walk.OpenSetup();
        if (screen == nullptr)
            return false;
        watcher.Subscribe(walk.Events());
        return true;
    }
    CTournamentScreen_BaseSetup *Page()
    {
        return screen != nullptr ? dynamic_cast<CTournamentScreen_BaseSetup *>(screen->GetCurrentPage()) : nullptr;
    }
    // The settings stage's ADVANCED SETTINGS tapped once the page has slid in; waits until the popup has begun to
    // slide in (opening), or until it is open.
    TournamentAdvancedSettingsScreen *Open(bool waitUntilOpen)
    {
        CUIDriver &driver = walk.Driver();
        if (!walk.idle.run.RunUntil([&] {
                CTournamentScreen_BaseSetup *page = Page();
                return page != nullptr && page->IsIdle() && !screen->HasPendingPage() &&
                       page->GetState() == CBaseScreen::eState_Running;
            }))
            return nullptr;
        // The page's buttons take their places in its next input passes.
        driver.RunFrames(2);
        if (!walk.TapButton(driver.FindButton(TournamentScreenRules::kSetupPage, "advanced_settings")))
            return nullptr;
        TournamentAdvancedSettingsScreen *popup = nullptr;
        const bool reached = walk.idle.run.RunUntil([&] {
            popup = dynamic_cast<TournamentAdvancedSettingsScreen *>(
                driver.FindScreen(TournamentAdvancedSettingsScreen::kName));
            return popup != nullptr && popup->GetPopupState() != CPopupScreenBase::ePopup_Hidden;
        });
        if (!reached || !waitUntilOpen)
            return reached ? popup : nullptr;
        if (!driver.RunUntilPopupOpen(TournamentAdvancedSettingsScreen::kName, 600))
            return nullptr;
        // Its boxes take their places in its next input passes.
        driver.RunFrames(2);
        return popup;
    }
    // The settings stage's POWERS option tapped.
    bool TapPowers(const std::string &id)
    {
        CTournamentScreen_BaseSetup *page = Page();
        CRadioButtons *group = page != nullptr ? page->GetPowersRadio() : nullptr;
        if (group == nullptr)
            return false;
        for (CStatefulButton *option : group->GetOptions())
            if (option->GetName() == id)
            {
                const bool tapped = walk.TapButton(option);
                walk.Driver().RunFrames(2);
                return tapped && group->GetSelectedID() == id;
            }
        return false;
    }
    bool Closed()
    {
        return walk.idle.run.RunUntil(
            [&] { return walk.Driver().FindScreen(TournamentAdvancedSettingsScreen::kName) == nullptr; });
    }
    static CCheckBoxWidget *Box(TournamentAdvancedSettingsScreen *popup, const std::string &id)
    {
        for (CCheckBoxWidget *check : popup->GetCheckBoxes())
            if (check->GetId() == id)
                return check;
        return nullptr;
    }
    static std::vector<std::string> Labels(TournamentAdvancedSettingsScreen *popup)
    {
        std::vector<std::string> labels;
        for (CCheckBoxWidget *check : popup->GetCheckBoxes())
            labels.push_back(check->GetLabel()->GetText());
        return labels;
    }
};

// A fresh tournament's popup: boosts only off, the global cooldown and fourth towers on. Nothing reacts while it
// slides in; once open, a tap on a box flips it and OK sends the three values once and closes.
TEST(TournamentSetupLaunch, TheAdvancedSettingsStartOffOnOnAndOkSendsWhatTheBoxesShow)
{
    SAdvancedWalk advanced;
    ASSERT_TRUE(advanced.Reach());
    CUIDriver &driver = advanced.walk.Driver();

    TournamentAdvancedSettingsScreen *popup = advanced.Open(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    EXPECT_EQ(SAdvancedWalk::Labels(popup),
              (std::vector<std::string> {"Boosts Only", "Global Power Cooldown", "4th Towers"}));
    CCheckBoxWidget *boosts = SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kBoostsOnlyId);
    ASSERT_NE(boosts, nullptr);
    // While it slides: a tap on a box and on OK change nothing.
    EXPECT_TRUE(advanced.walk.TapButton(boosts->GetButton()));
    EXPECT_TRUE(advanced.walk.TapButton(driver.FindButton(TournamentAdvancedSettingsScreen::kName, "Okay")));
    ASSERT_TRUE(driver.RunUntilPopupOpen(TournamentAdvancedSettingsScreen::kName, 600));
    EXPECT_FALSE(boosts->IsTicked());
    EXPECT_TRUE(advanced.watcher.answers.empty());

    const bool defaults[] = {false, true, true};
    for (std::size_t i = 0; i < popup->GetCheckBoxes().size(); ++i)
        EXPECT_EQ(popup->GetCheckBoxes()[i]->IsTicked(), defaults[i]) << i;
    EXPECT_EQ(driver.ReadText(TournamentAdvancedSettingsScreen::kName, "title"), "Advanced Settings");
    advanced.walk.Screenshot("tournament_advanced_settings.png");

    // Boosts only on, the cooldown off: OK sends both with fourth towers as they were.
    ASSERT_TRUE(advanced.walk.TapButton(boosts->GetButton()));
    ASSERT_TRUE(advanced.walk.TapButton(
        SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kCooldownId)->GetButton()));
    driver.RunFrames(2);
    EXPECT_TRUE(boosts->IsTicked());
    EXPECT_TRUE(popup->GetBoostsOnly());
    EXPECT_FALSE(popup->GetPowerGlobalCooldown());
    advanced.walk.Screenshot("tournament_advanced_settings_changed.png");
    ASSERT_TRUE(driver.Tap(TournamentAdvancedSettingsScreen::kName, "Okay"));
    ASSERT_TRUE(advanced.Closed());
    ASSERT_EQ(advanced.watcher.answers.size(), 1u);
    EXPECT_TRUE(advanced.watcher.answers[0].boostsOnly);
    EXPECT_FALSE(advanced.watcher.answers[0].cooldown);
    EXPECT_TRUE(advanced.watcher.answers[0].fourth);
    EXPECT_NE(advanced.walk.Screen(), nullptr);
}

// With powers off only "4th Towers" shows, and OK still sends the hidden two as given; CANCEL and the back key
// send nothing (the back key is taken by the popup, the tournament screen stays).
TEST(TournamentSetupLaunch, TheAdvancedSettingsWithoutPowersAndTheWaysOutThatSendNothing)
{
    SAdvancedWalk advanced;
    ASSERT_TRUE(advanced.Reach());
    CUIDriver &driver = advanced.walk.Driver();

    // Boosts only on and the cooldown off, as the page then holds them; then POWERS OFF.
    TournamentAdvancedSettingsScreen *popup = advanced.Open(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(advanced.walk.TapButton(
        SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kBoostsOnlyId)->GetButton()));
    ASSERT_TRUE(advanced.walk.TapButton(
        SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kCooldownId)->GetButton()));
    ASSERT_TRUE(driver.Tap(TournamentAdvancedSettingsScreen::kName, "Okay"));
    ASSERT_TRUE(advanced.Closed());
    ASSERT_EQ(advanced.watcher.answers.size(), 1u);
    ASSERT_TRUE(advanced.watcher.answers[0].boostsOnly);
    ASSERT_FALSE(advanced.watcher.answers[0].cooldown);
    advanced.watcher.answers.clear();
    ASSERT_TRUE(advanced.TapPowers("off"));

    popup = advanced.Open(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(SAdvancedWalk::Labels(popup), (std::vector<std::string> {"4th Towers"}));
    advanced.walk.Screenshot("tournament_advanced_settings_no_powers.png");
    ASSERT_TRUE(advanced.walk.TapButton(
        SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kFourthTowerId)->GetButton()));
    ASSERT_TRUE(driver.Tap(TournamentAdvancedSettingsScreen::kName, "Okay"));
    ASSERT_TRUE(advanced.Closed());
    ASSERT_EQ(advanced.watcher.answers.size(), 1u);
    EXPECT_TRUE(advanced.watcher.answers[0].boostsOnly);
    EXPECT_FALSE(advanced.watcher.answers[0].cooldown);
    EXPECT_FALSE(advanced.watcher.answers[0].fourth);

    // CANCEL after a change (powers on again): nothing is sent.
    ASSERT_TRUE(advanced.TapPowers("on"));
    popup = advanced.Open(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(advanced.walk.TapButton(
        SAdvancedWalk::Box(popup, TournamentAdvancedSettingsScreen::kBoostsOnlyId)->GetButton()));
    ASSERT_TRUE(driver.Tap(TournamentAdvancedSettingsScreen::kName, "Cancel"));
    ASSERT_TRUE(advanced.Closed());
    EXPECT_EQ(advanced.watcher.answers.size(), 1u);

    // The back key: closes the popup only.
    popup = advanced.Open(true);
    ASSERT_NE(popup, nullptr);
    driver.PressBack();
    ASSERT_TRUE(advanced.Closed());
    EXPECT_EQ(advanced.watcher.answers.size(), 1u);
    CTournamentScreen *screen = advanced.walk.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPhase(), CTournamentScreen::ePhase_Running);
}

// The servers' settings hold the tournaments' room, whose lobby rules offer shipped maps: dry ones and ones with
// water, as the track list says, each with its display name.
TEST(TournamentSetupLaunch, TheTournamentsRoomOffersShippedMapsWithAndWithoutWater)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CGameSystemPointers *bundle = walk.Driver().GetGame().GetSystemPointers();
    ASSERT_NE(bundle->m_pRoomList, nullptr);
    ASSERT_NE(bundle->m_pTrackList, nullptr);
    const RoomInfo *room = bundle->m_pRoomList->FindRoom("Current_Tournament");
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->hidden);
    const SLobbyRulesAndMaps built = BuildLobbyRulesAndMaps(bundle, room->gameMode,
                                                            static_cast<std::int32_t>(room->listPosition), false,
                                                            Tournament::STournamentData(), nullptr);
    EXPECT_EQ(built.maps.trackNames, (std::vector<std::string> {"Meadow", "Harbour", "Canyon", "Lagoon"}));
    int wet = 0;
    int dry = 0;
    for (const std::string &map : built.maps.trackNames)
    {
        ASSERT_TRUE(bundle->m_pTrackList->HasTrack(map)) << map;
        (bundle->m_pTrackList->FindNamedEntry(map).water ? wet : dry) += 1;
        const auto display = built.maps.displayNames.find(map);
        ASSERT_NE(display, built.maps.displayNames.end()) << map;
        EXPECT_FALSE(display->second.empty()) << map;
    }
    EXPECT_EQ(wet, 2);
    EXPECT_EQ(dry, 2);
}

// Tournament creation switched off in the settings: the hub answers CREATE TOURNAMENT with an alert; on, but for
// club members only, with the club popup for a player without club access (LATER closes it); CREATE TOURNAMENT
// taken just before creation is switched off opens the tournament screen anyway, whose set-up page closes itself
// in Init, which the screen drops without a crash, and the screen's own back button then leads back to the hub.
TEST(TournamentSetupLaunch, WithCreationSwitchedOffTheSetUpPageClosesItselfAndBackStillLeaves)
{
    STournamentWalk walk;
    ASSERT_TRUE(walk.Reach());
    CUIDriver &driver = walk.Driver();
    struct SCreationSwitch
    {
        bool saved = Tournament::Settings::creation_enabled;
        bool savedClubOnly = Tournament::Settings::creation_club_only;
        ~SCreationSwitch()
        {
            Tournament::Settings::creation_enabled = saved;
            Tournament::Settings::creation_club_only = savedClubOnly;
        }
    } restore;
    Tournament::Settings::creation_enabled = false;

    ASSERT_NE(walk.OpenHub(), nullptr);
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "CreateTournament"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    driver.PressBack();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));
    EXPECT_EQ(walk.Screen(), nullptr);

    Tournament::Settings::creation_enabled = true;
    Tournament::Settings::creation_club_only = true;
    ASSERT_FALSE(walk.idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->HasClubRoomEntryPremium());
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "CreateTournament"));
    ASSERT_TRUE(driver.RunUntilPopupOpen("ClubJoinPopup", 600));
    walk.Screenshot("tournaments_hub_club_only.png");
    EXPECT_EQ(walk.Screen(), nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CClubJoinPopup::kName, CClubJoinPopup::kLaterButton));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return driver.FindScreen("ClubJoinPopup") == nullptr; }));

    // CREATE TOURNAMENT taken while creation is on, switched off while the hub slides away: the screen opens for
    // a new tournament anyway. The channel reads wait meanwhile.
    Tournament::Settings::creation_club_only = false;
    walk.idle.run.api->SetFault("/pubsub/global/read", eWebAPIFault::Held);
    ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "CreateTournament"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return hub == nullptr || hub->GetPageState() != CMenuSlidingPage::ePageIdle;
    }));
    ASSERT_EQ(walk.Screen(), nullptr);
    Tournament::Settings::creation_enabled = false;
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    CTournamentScreen *screen = walk.Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return screen->GetPagesCreated() == 1 && !screen->HasPendingPage(); }));
    driver.RunFrames(5);
    EXPECT_EQ(screen->GetCurrentPage(), nullptr);
    EXPECT_EQ(driver.FindScreen(TournamentScreenRules::kSetupPage), nullptr);
    EXPECT_FALSE(screen->IsLoadingShown());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.BackButtonUsable(); }));
    walk.Screenshot("tournament_setup_switched_off.png");
    ASSERT_TRUE(walk.Tap(CTournamentScreen::kName, "Back"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *hub = dynamic_cast<CTournamentsMenuScreen *>(driver.FindScreen(CTournamentsMenuScreen::kName));
        return walk.Screen() == nullptr && hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    walk.ReleaseReads();
}
} // namespace TournamentSetupLaunchTestDetail
