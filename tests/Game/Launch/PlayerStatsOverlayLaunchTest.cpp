/*
 * Runs the real program and watches the player stats overlay that its menu opens: counters,
 * slides, recharge dial, store shortcuts, earn buttons and their texts. Fixture tests prepare the
 * profile, ads and language, call Open for the menu's overlay, send events, step frames of a
 * chosen length and read texts and positions back. Tests that need an idle menu or a clan use
 * SIdleMenu with its loopback servers instead. Order matters: what the overlay takes while it is
 * built must be set before the first Open, and a second variant needs a Relaunch. Observers and
 * sinks that point at test objects are taken out again before those objects end.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Widgets/FilledArc.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Loc/Loc.h"
#include "servers/WebAPI/LoopbackGuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlayerStatsOverlayLaunchDetail
{
constexpr int kOverlayLoadFrames = 100000;

class CPlayerStatsOverlayLaunchTest : public ::testing::Test
{
protected:
    // Launched only: the menu, which opens the overlay, comes with the first Open, so what the overlay builds
    // from (ads allowed, the language's texts) can be set before it.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch()); }
    // Returns void because the ASSERT macros leave with a plain return. That return ends only this
    // method, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE. Clearing m_menu sends
    // the next Open down its first-call path again.
    void Launch()
    {
        m_driver = std::make_unique<CUIDriver>();
        ASSERT_TRUE(m_driver->Launch());
        m_menu = nullptr;
        m_systems = m_driver->GetGame().GetSystemPointers();
        ASSERT_NE(m_systems, nullptr);
        m_profile = m_systems->m_pProfile;
        ASSERT_NE(m_profile, nullptr);
    }
    // The program started again: its menu opens a new overlay.
    void Relaunch()
    {
        // The old program must be gone before the new one is made: the assignment in Launch would
        // build the second driver while the first still lived.
        m_driver.reset();
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    // The overlay the menu opens, with the test's clock seam. The first call runs until the menu's walk has
    // stopped (settled), else only until the overlay runs, while it slides in. The start-up tasks may load the
    // saved profile meanwhile, so the test's profile values (prepare) are set before and again after, and the
    // overlay takes them at once from the initial-load event.
    CPlayerStatsOverlayScreen *Open(const std::function<void()> &prepare = {}, bool settled = true)
    {
        const auto setUp = [&]
        {
            // Gives the energy text its "/100" in the tests that read it.
            m_profile->SetMaxEnergy(100);
            if (prepare)
                prepare();
        };
        setUp();
        // A null m_menu marks the first call since a launch. Later calls skip the waiting and just
        // look the overlay up again.
        if (m_menu == nullptr)
        {
            EXPECT_TRUE(m_driver->RunUntilScreenRunning(CPlayerStatsOverlayScreen::kName, kOverlayLoadFrames));
            if (settled)
            {
                EXPECT_TRUE(m_driver->RunUntilScreenRunning("MainMenuScreen", kOverlayLoadFrames) &&
                            m_driver->RunUntilMenuSettled(kOverlayLoadFrames));
            }
            m_menu = m_driver->FindScreen("MainMenuScreen");
        }
        auto *overlay =
            dynamic_cast<CPlayerStatsOverlayScreen *>(m_driver->FindScreen(CPlayerStatsOverlayScreen::kName));
        EXPECT_NE(m_menu, nullptr);
        EXPECT_NE(overlay, nullptr);
        if (overlay == nullptr || m_menu == nullptr)
            return nullptr;
        EXPECT_EQ(overlay->GetParent(), m_menu) << "the menu's own overlay";
        // Both functions read the fixture's members on each call, so a changed m_serverMS or
        // m_synced would count without setting the clock again.
        overlay->SetServerClock([this] { return m_serverMS; }, [this] { return m_synced; });
        setUp();
        Send(new CInitialProfileLoadEvent());
        // One millisecond lets the overlay handle the load while hardly moving a slide, so a test
        // that asked for an unsettled overlay still finds it sliding in.
        m_driver->RunFrameWithStep(0.001);
        return overlay;
    }
    // Closes a screen and runs until it is gone.
    bool Close(CBaseScreen *screen)
    {
        // The name is copied first, because the screen may no longer exist when the condition is
        // polled.
        const std::string name = screen->GetName();
        CBaseScreen::MarkForClose(screen);
        return m_driver->RunUntil([&] { return m_driver->FindScreen(name) == nullptr; }, 120);
    }
    void SetEnergy(std::uint64_t energy)
    {
        // Energies are unsigned, so the smaller is taken from the larger: going from 50 to 5
        // spends 45, going from 0 to 100 adds 100. Equal values add 0.
        if (m_profile->GetEnergy() > energy)
            m_profile->SpendEnergy(m_profile->GetEnergy() - energy, "test");
        else
            m_profile->AddEnergy(energy - m_profile->GetEnergy(), "test", false);
    }
    std::string Energy() const
    {
        return m_driver->ReadText(CPlayerStatsOverlayScreen::kName, CPlayerStatsOverlayScreen::kEnergyText);
    }
    void Send(IEvent *event) { m_systems->m_pEventManager->SendEvent(event); }
    void RunSeconds(double seconds, double step = 0.05)
    {
        // Runs whole steps, so a length that is no multiple of the step is rounded up. The small
        // margin stops a rounding error in the sum from adding a frame: 0.3 s at 0.05 gives six
        // frames, not seven.
        for (double t = 0.0; t < seconds - 1e-9; t += step)
            m_driver->RunFrameWithStep(step);
    }

    std::unique_ptr<CUIDriver> m_driver;
    CBaseScreen *m_menu = nullptr;
    CGameSystemPointers *m_systems = nullptr;
    CPlayerProfileV1 *m_profile = nullptr;
    // 1,000,000 ms is second 1000, the "now" against which the recharge test sets its base times,
    // which are in seconds.
    std::int64_t m_serverMS = 1000000;
    bool m_synced = true;
};

// The store records the menu handed on: stand-ins keep theirs.
const SStoreScreenData *OverlayStoreData(CUIDriver &driver)
{
    // Gives null while there is no store screen or its data is of another type, so a test can poll
    // it until the store has come up.
    auto *store = dynamic_cast<CStoreScreen *>(driver.FindScreen("StoreScreen"));
    return store != nullptr ? dynamic_cast<const SStoreScreenData *>(store->GetScreenData()) : nullptr;
}

// Counts the taps the game's sound manager is asked to play.
struct SOverlayTapSounds
{
    SOverlayTapSounds()
    {
        // The observer writes into this object through this, so the destructor has to take it out.
        // Without a sound manager nothing is observed and taps stays 0.
        if (C_GameSFXManager *sounds = C_GameSFXManager::GetInstance())
            sounds->SetPlayObserver([this](std::int32_t id) { taps += id == C_GameSFXManager::GetSoundIndex("TAP"); });
    }
    ~SOverlayTapSounds()
    {
        if (C_GameSFXManager *sounds = C_GameSFXManager::GetInstance())
            sounds->SetPlayObserver(nullptr);
    }
    int taps = 0;
};

// Counts the battle-score changes the profile reports.
struct SOverlayScoreUpdates : public CObserver<CVornCoreUpdated>
{
    // Counts from construction on, so it is created just before the change that a test wants to
    // count.
    explicit SOverlayScoreUpdates(CEventManager *events) { Subscribe(events); }
    ~SOverlayScoreUpdates() override { Subscribe(nullptr); }
    void HandleEvent(CVornCoreUpdated *, bool &) override { ++count; }
    int count = 0;
};

// Gives the current language a text for the key (replacing one given before).
void SetOverlayTranslation(CLoc &loc, const std::string &key, const std::string &text)
{
    for (const std::unique_ptr<SLanguage> &language : loc.GetLanguages())
    {
        if (language.get() != loc.GetCurrentLanguage())
            continue;
        if (auto found = language->textsByKey.find(key); found != language->textsByKey.end())
        {
            // Changes the record in place. It is owned by the map by id, and the pointer held by
            // the map by key stays valid.
            found->second->text = text;
            return;
        }
        auto record = std::make_unique<SLocText>();
        // The key table grows by one with each added text, so successive additions get different
        // ids: with 500 keys the next is 60500. The id fits its 16 bits as long as the table holds
        // at most 5535 keys.
        record->id = static_cast<std::uint16_t>(60000 + language->textsByKey.size());
        record->key = key;
        record->text = text;
        // The map by key holds a plain pointer and the map by id owns the record, so the pointer
        // must be taken before the record is moved away.
        language->textsByKey[key] = record.get();
        language->textsById[record->id] = std::move(record);
    }
}
} // namespace PlayerStatsOverlayLaunchDetail

using namespace PlayerStatsOverlayLaunchDetail;

// The expected texts fit a step of a tenth of the remaining gap, rounded down, per 0.05 s frame:
// 100 gives 10, 90 gives 9 (19), 81 gives 8 (27), 73 gives 7 (34), 66 gives 6 (40).
TEST_F(CPlayerStatsOverlayLaunchTest, EnergyCountsInStepsAndAnInitialLoadSnapsIt)
{
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(0); });
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Energy(), "0/100");
    SetEnergy(100);
    const char *expected[] = {"10/100", "19/100", "27/100", "34/100", "40/100"};
    for (const char *text : expected)
    {
        m_driver->RunFrameWithStep(0.05);
        EXPECT_EQ(Energy(), text);
    }
    // The count stands at 40. A single short frame could not count the other 60, so 100 right
    // after it shows that the load event set the value directly.
    Send(new CInitialProfileLoadEvent());
    m_driver->RunFrameWithStep(0.01);
    EXPECT_EQ(Energy(), "100/100");

    // An energy offset shows on top of the counted energy.
    Send(new CShowPlayerStatsOverlay(true, 0, 3));
    // Read without a frame in between, so the offset must show as soon as the event has been sent:
    // 100 counted plus 3.
    EXPECT_EQ(Energy(), "103/100");
}

TEST_F(CPlayerStatsOverlayLaunchTest, ABattleScoreGrantCountsUpWithoutAMenuReload)
{
    CPlayerStatsOverlayScreen *overlay = Open([this] { m_profile->m_levels.VornCore = 0; });
    ASSERT_NE(overlay, nullptr);
    const auto score = [&]
    { return m_driver->ReadText(CPlayerStatsOverlayScreen::kName, CPlayerStatsOverlayScreen::kScoreText); };
    EXPECT_EQ(score(), "0");
    SOverlayScoreUpdates updates(m_systems->m_pEventManager);
    // The observer already listens here, so exactly one report must come from this one grant.
    m_profile->AddBattleScore(100, "test");
    EXPECT_EQ(updates.count, 1);
    std::vector<std::string> shown;
    // Sixty frames bound the loop in case the counter never arrives. Only changed texts are kept,
    // so the list holds the distinct values shown.
    for (int frame = 0; frame < 60 && score() != "100"; ++frame)
    {
        m_driver->RunFrameWithStep(0.05);
        if (shown.empty() || shown.back() != score())
            shown.push_back(score());
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "11");
    EXPECT_EQ(shown.back(), "100");
    // The values fit a step of a tenth of the gap, rounded down, plus one: 11, 20, 29, 37, 44 and
    // so on to 92, which is 19 values, then 93 to 100 one by one, which is 8 more.
    EXPECT_EQ(shown.size(), 27u);
    EXPECT_EQ(m_driver->FindScreen(CPlayerStatsOverlayScreen::kName), overlay) << "the same overlay counted";
}

TEST_F(CPlayerStatsOverlayLaunchTest, SlidesInOverAQuarterSecondAndAHideDuringItJumpsInThenSlidesOut)
{
    // The menu's overlay as it slides in when the menu opens.
    CPlayerStatsOverlayScreen *overlay = Open({}, false);
    ASSERT_NE(overlay, nullptr);
    // Open returned without waiting for the menu to settle, because by then the slide would be
    // over.
    EXPECT_EQ(overlay->GetSlideState(), eOverlaySlidingIn);
    // Touches during the slide-in pass by.
    EXPECT_TRUE(m_driver->Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    // The tap did land on the button, so a store request that is not pending means the overlay
    // ignored it.
    EXPECT_FALSE(overlay->IsStorePending());
    // 0.3 s is a little more than the quarter second of a slide, so the state read afterwards is a
    // final one.
    RunSeconds(0.3);
    EXPECT_EQ(overlay->GetSlideState(), eOverlayShown);
    EXPECT_FLOAT_EQ(overlay->GetRootY(), 0.0f);
    if (m_driver->HasGraphics())
    {
        EXPECT_FALSE(m_driver->SaveScreenshot("player_stats_overlay_idle.png").empty());
    }

    Send(new CShowPlayerStatsOverlay(false));
    RunSeconds(0.3);
    EXPECT_EQ(overlay->GetSlideState(), eOverlayHidden);
    // 0 is the place in view and negative values lie above it, so a hidden overlay has moved up by
    // more than 100.
    EXPECT_LT(overlay->GetRootY(), -100.0f);
    Send(new CShowPlayerStatsOverlay(true));
    RunSeconds(0.1);
    // A hide while sliding in restarts from fully in.
    Send(new CShowPlayerStatsOverlay(false));
    m_driver->RunFrameWithStep(0.001);
    // 0.1 s into the slide-in the overlay is still well above its place. Being within 5 of it one
    // millisecond after the hide shows that it jumped to the shown position and did not turn round
    // where it was.
    EXPECT_GT(overlay->GetRootY(), -5.0f);
    RunSeconds(0.3);
    EXPECT_LT(overlay->GetRootY(), -100.0f);

    // A row request while the row moves is ignored.
    Send(new CShowOverlayVorncore(false));
    // Leaves the row in the middle of its move to -50, so the show that follows arrives too early
    // and must not turn it back.
    RunSeconds(0.1);
    Send(new CShowOverlayVorncore(true));
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetScoreRowY(), -50.0f);
    // Sliding the overlay out also brings the score row back to 0, so a hidden row does not stay
    // hidden for the next show.
    overlay->SlideOut();
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetScoreRowY(), 0.0f);
}

TEST_F(CPlayerStatsOverlayLaunchTest, RechargeDialFollowsTheTimeSinceTheLastRecharge)
{
    CPlayerStatsOverlayScreen *overlay = Open(
        [this]
        {
            SetEnergy(50);
            m_profile->SetEnergyRechargeInterval(300);
            m_profile->SetEnergyRechargeBaseTime(1000 - 75);
        });
    ASSERT_NE(overlay, nullptr);
    m_driver->RunFrames(1);
    ASSERT_NE(overlay->GetRechargeDialOuter(), nullptr);
    // The server clock stands at second 1000 and the last recharge at 925. 75 of 300 seconds have
    // passed, a quarter of the interval and so 90 of 360 degrees.
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 90.0f);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialInner()->GetSweep(), 90.0f);
    m_profile->SetEnergyRechargeBaseTime(2000); // in the future
    // With the base time 1000 seconds ahead of the clock the elapsed time is negative, and the
    // dial stays empty and does not run backwards.
    m_driver->RunFrames(1);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 0.0f);
    m_profile->SetEnergyRechargeBaseTime(10);
    m_driver->RunFrames(1);
    // 990 seconds are 3.3 intervals, and the sweep stops at one full turn.
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 360.0f);
    m_profile->SetEnergyRechargeInterval(0);
    m_driver->RunFrames(1);
    // The base time is still 990 seconds back, but an interval of 0 gives no fraction to show, so
    // the dial must be empty and not full.
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 0.0f);
}

namespace PlayerStatsOverlayLaunchDetail
{
// The menu's own overlay in view over the idle menu (the walk to idle needs the loopback services).
CPlayerStatsOverlayScreen *OverlayInView(StartUpRunDetail::SIdleMenu &idle)
{
    // Gives null when the menu has no such overlay or when it does not finish sliding in, so the
    // callers need a single check.
    auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(idle.Child(CPlayerStatsOverlayScreen::kName));
    if (overlay == nullptr)
        return nullptr;
    idle.run.driver->GetGame().GetSystemPointers()->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true));
    return idle.run.RunUntil([overlay] { return overlay->GetSlideState() == eOverlayShown; }) ? overlay : nullptr;
}
} // namespace PlayerStatsOverlayLaunchDetail

TEST(PlayerStatsOverlayStoreLaunch, BuyShortcutsOpenTheStoreThroughTheIdleMenuOnceUntilShownAgain)
{
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CEventManager *events = driver.GetGame().GetSystemPointers()->m_pEventManager;
    CPlayerStatsOverlayScreen *overlay = OverlayInView(idle);
    ASSERT_NE(overlay, nullptr);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("player_stats_overlay_over_idle_menu.png").empty());
    }
    // Declared after idle and so destroyed before it, which removes the observer while the program
    // still runs.
    SOverlayTapSounds sounds;
    // Remembers how long the state history is, so that HistorySince returns just the states
    // entered from here on.
    const std::size_t mark = idle.menu->GetStateHistory().size();

    // With its plus hidden the counter does nothing, not even a sound.
    events->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    EXPECT_EQ(sounds.taps, 0);
    EXPECT_TRUE(idle.HistorySince(mark).empty());

    // Shown again, one press opens the store on the energy products; the second waits for the shortcuts.
    events->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    // The request is pending before any further frame has run, which is what lets the overlay turn
    // down a second press that follows at once.
    EXPECT_TRUE(overlay->IsStorePending());
    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    EXPECT_EQ(idle.HistorySince(mark), (std::vector<CMainMenuScreen::eState>{CMainMenuScreen::eSlideDownToSubScreen,
                                                                             CMainMenuScreen::eSubScreenOverMenu}));
    const SStoreScreenData *data = OverlayStoreData(driver);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sReturnScreen, "");
    // The first number is 16 after the Energy press and 8 after a Medallions press, as the next
    // test shows. 16 here proves that the first press chose the category and the second did not
    // replace it.
    EXPECT_EQ(data->category, (std::array<std::uint64_t, 3>{16, 2048, 0}));
    // The observer compares played ids with the index of TAP, so the count is checked only where
    // that sound has a valid index.
    if (C_GameSFXManager::GetSoundIndex("TAP") >= 0)
    {
        EXPECT_EQ(sounds.taps, 1);
    }

    // Over the store the menu is not idle: the open sub-screens are asked; the store's stand-in refuses, so no
    // request is pending and the player may press again.
    events->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    // Brings the overlay back into view over the store. It must be the same object, because the
    // pointer taken at the start is used on.
    ASSERT_EQ(OverlayInView(idle), overlay);
    const std::size_t again = idle.menu->GetStateHistory().size();
    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    EXPECT_FALSE(overlay->IsStorePending());
    // A few frames give a wrongly started walk time to appear in the state history before it is
    // checked to be empty.
    driver.RunFrames(5);
    EXPECT_TRUE(idle.HistorySince(again).empty());
}

TEST(PlayerStatsOverlayStoreLaunch, ABuyPressOverASubScreenAsksItToLeaveTowardTheStore)
{
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Settings"));
    CSettingsScreen *settings = nullptr;
    ASSERT_TRUE(idle.run.RunUntil(
        [&] {
            // Looked up afresh on each poll, since the screen appears only some frames after the
            // tap. The press further down needs it idle, not still opening.
            settings = dynamic_cast<CSettingsScreen *>(idle.Child("SettingsScreen"));
            return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
        },
        StartUpRunDetail::kMenuWalkSeconds));
    CPlayerStatsOverlayScreen *overlay = OverlayInView(idle);
    ASSERT_NE(overlay, nullptr);

    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    EXPECT_TRUE(overlay->IsStorePending()) << "every sub-screen asked said yes";
    // The settings screen has to leave before the store comes, so the data is polled for and then
    // fetched again for the checks.
    ASSERT_TRUE(idle.run.RunUntil([&] { return OverlayStoreData(driver) != nullptr; },
                                  StartUpRunDetail::kMenuWalkSeconds));
    const SStoreScreenData *data = OverlayStoreData(driver);
    EXPECT_EQ(data->category, (std::array<std::uint64_t, 3>{8, 2048, 0}));
    // The request carries the name of the screen it came from.
    EXPECT_EQ(data->sReturnButton, "SettingsScreen");
}

TEST_F(CPlayerStatsOverlayLaunchTest, ServerSavesSnapAllFourCountersAndReportOnlyAChange)
{
    CPlayerStatsOverlayScreen *overlay = Open();
    ASSERT_NE(overlay, nullptr);
    std::vector<std::string> reports;
    // The sink captures the local list by reference, so it is removed again further down, before
    // the list ends.
    QFAnalytics::Instance()->SetEventSink(
        [&](const AnalyticsEventBuilder &event, bool, int, unsigned)
        {
            // Keeps just the "data" text of "genericInfo" events, so other analytics sent
            // meanwhile do not change the count.
            if (event.GetName() == "genericInfo")
                for (const auto &[key, value] : event.GetValues())
                    if (key == "data")
                        reports.push_back(value);
        });
    Send(new CAcceptedServerSaveEvent());
    m_driver->RunFrameWithStep(0.001);
    EXPECT_TRUE(reports.empty()) << "nothing changed";

    const std::string tokensBefore = m_driver->ReadText(CPlayerStatsOverlayScreen::kName,
                                                       CPlayerStatsOverlayScreen::kOpenTokensText);
    m_systems->m_pBankData[0]->AddCurrency("QX_OPEN", "Tokens", 5);
    Send(new CAcceptedServerSaveEvent());
    // No frame runs between the event and this check, so the report must be made while the event
    // is being handled.
    ASSERT_EQ(reports.size(), 1u);
    // The report gives the new value with the old one in brackets: if 10 tokens were shown before,
    // it has to contain " T: 15(10)".
    EXPECT_NE(reports[0].find(" T: " + std::to_string(std::stoll(tokensBefore) + 5) + "(" + tokensBefore + ")"),
              std::string::npos)
        << reports[0];

    // The initial load snaps every counter in the next frame, without counting.
    m_profile->AddMedallions(5000, "test", false);
    m_profile->AddBattleScore(700, "test");
    SetEnergy(0);
    m_systems->m_pBankData[0]->AddCurrency("QX_OPEN", "Tokens", 900);
    Send(new CInitialProfileLoadEvent());
    // In one millisecond a counting display would have covered a small part of the way at most.
    // Texts equal to the full amounts therefore show a snap.
    m_driver->RunFrameWithStep(0.001);
    QFAnalytics::Instance()->SetEventSink(nullptr);
    const auto read = [&](const char *name) { return m_driver->ReadText(CPlayerStatsOverlayScreen::kName, name); };
    EXPECT_EQ(read(CPlayerStatsOverlayScreen::kMedallionsText), std::to_string(m_profile->GetMedallions()));
    EXPECT_EQ(read(CPlayerStatsOverlayScreen::kScoreText), std::to_string(m_profile->GetBattleScore()));
    // 905 is the 5 tokens added before the accepted save plus the 900 added after it.
    EXPECT_EQ(read(CPlayerStatsOverlayScreen::kOpenTokensText), std::to_string(std::stoll(tokensBefore) + 905));
    EXPECT_EQ(Energy(), "0/100");
    // Still the one report from the accepted save: the initial load changed all four counters
    // without reporting.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(CPlayerStatsOverlayLaunchTest, ThePowerCellHoldsItsLookOnlyWhileThePremiumIsOwned)
{
    for (const bool owned : {false, true})
    {
        SCOPED_TRACE(owned);
        // Each a new start of the program, with a new overlay.
        if (owned)
        {
            ASSERT_NO_FATAL_FAILURE(Relaunch());
        }
        // Set before Open, so that the overlay is built with the ownership under test.
        m_profile->SetPremium("PowerCell", owned);
        CPlayerStatsOverlayScreen *overlay = Open();
        ASSERT_NE(overlay, nullptr);
        m_driver->RunFrames(1);
        const CCompoundSpriteButton *cell = overlay->GetEnergyButton();
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->GetAnimation(), nullptr);
        // An owned cell is paused, which holds its frame, while a cell that is not owned is
        // stopped.
        EXPECT_EQ(cell->GetAnimation()->GetState(),
                  owned ? CAnimationSystem::eState_Paused : CAnimationSystem::eState_Stopped);
    }
    // The last pass ends with the premium owned, so it is taken away again.
    m_profile->SetPremium("PowerCell", false);
}

TEST_F(CPlayerStatsOverlayLaunchTest, EarnEnergySlidesInAtLowEnergyAndItsYesOpensTheRewardedVideo)
{
    // Has to come before Open, because the overlay takes the ads' permission when it is built.
    m_systems->m_pAdHandler->SetAdsAllowed(true);
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(5); });
    ASSERT_NE(overlay, nullptr);
    // The menu activates its overlay again when it comes back; the low-energy check runs then.
    overlay->Activate();
    RunSeconds(0.3);
    // 0 is a button's place in view. The energy button waits out to the left, at negative values,
    // and the medallions button out to the right, at positive ones.
    EXPECT_FLOAT_EQ(overlay->GetEarnEnergyX(), 0.0f) << "slid in at energy 5";
    EXPECT_GT(overlay->GetEarnMedallionsX(), 100.0f) << "still out";
    // A hide less than 0.2 s after a show is dropped.
    Send(new CShowEarnMedallionsEvent());
    RunSeconds(0.1);
    Send(new CHideEarnMedallionsEvent());
    RunSeconds(0.3);
    // The hide came 0.1 s after the show, inside the 0.2 s limit. 0.3 s later the button is still
    // in place, so the hide was dropped and not merely delayed.
    EXPECT_FLOAT_EQ(overlay->GetEarnMedallionsX(), 0.0f);

    ASSERT_TRUE(m_driver->Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
    ASSERT_TRUE(m_driver->RunUntilScreenRunning("ConfirmationScreen", 600));
    RunSeconds(0.6, 1.0 / 60.0);
    ASSERT_TRUE(m_driver->Tap("ConfirmationScreen", "ConfirmYesEnergy"));
    // The request may come some frames after the tap on YES, so it is waited for before the list
    // is counted.
    ASSERT_TRUE(m_driver->RunUntil([&] { return !m_systems->m_pAdHandler->GetRewardedAdRequests().empty(); }, 120));
    const auto &requests = m_systems->m_pAdHandler->GetRewardedAdRequests();
    ASSERT_EQ(requests.size(), 1u);
    // A request is a pair: the reward asked for and the place it was asked from.
    EXPECT_EQ(requests[0].first, "energy");
    EXPECT_EQ(requests[0].second, "MainMenu");
    if (m_driver->HasGraphics())
    {
        EXPECT_FALSE(m_driver->SaveScreenshot("player_stats_overlay.png").empty());
    }
}

TEST_F(CPlayerStatsOverlayLaunchTest, EarnButtonsStayOutAboveFiveAndGreyWithoutAds)
{
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(6); });
    ASSERT_NE(overlay, nullptr);
    overlay->Activate();
    RunSeconds(0.3);
    // Energy 6 is one above the highest value that brings the button in, so the activation leaves
    // it out on the left.
    EXPECT_LT(overlay->GetEarnEnergyX(), -100.0f);
    // The event brings the button in whatever the energy is. That makes it possible to tap it and
    // to see that the missing permission, not its position, keeps the question away.
    Send(new CShowEarnEnergyEvent());
    RunSeconds(0.3);
    ASSERT_TRUE(m_driver->Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
    m_driver->RunFrames(5);
    EXPECT_EQ(m_driver->FindScreen("ConfirmationScreen"), nullptr) << "ads are not allowed";
}

TEST_F(CPlayerStatsOverlayLaunchTest, RewardMultiplierLabelPulsesOnlyWhenAdsAreAllowed)
{
    for (const bool allowed : {true, false})
    {
        SCOPED_TRACE(allowed);
        // Each a new start of the program: the menu's overlay takes the ads' permission when it is built.
        if (!allowed)
        {
            ASSERT_NO_FATAL_FAILURE(Relaunch());
        }
        m_systems->m_pAdHandler->SetAdsAllowed(allowed);
        // With a multiplier of 1 there is nothing to announce, so the reward label, index 2, must
        // not exist yet, while the FREE label, index 0, does.
        m_systems->m_pAdHandler->SetPlacementMultiplier("FreeEnergy", 1);
        CPlayerStatsOverlayScreen *overlay = Open();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(m_driver->ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyFree"), "FREE");
        EXPECT_EQ(overlay->GetPulsingText(2), nullptr) << "multiplier 1: no reward label";
        EXPECT_EQ(overlay->IsPulsing(0), allowed);
        m_systems->m_pAdHandler->SetPlacementMultiplier("FreeEnergy", 2);
        // The overlay already exists when the multiplier becomes 2, and one frame is enough for it
        // to make the missing label.
        m_driver->RunFrames(1);
        EXPECT_EQ(m_driver->ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyReward"), "x2 REWARD");
        EXPECT_EQ(overlay->IsPulsing(2), allowed);
        // Also checks that the new label has characters to pulse and is not an empty text object.
        EXPECT_EQ(const_cast<CExplodedTextObject *>(overlay->GetPulsingText(2))->GetCharacters().empty(), false);
    }
}

TEST_F(CPlayerStatsOverlayLaunchTest, EarnLabelsAndTheirQuestionShowTheLanguagesTextsOrTheEnglishOnes)
{
    // Must outlive the table below, which keeps a pointer into this string and not a copy.
    const std::string question = "Do you want to watch an AD to earn free energy?";
    // One row of the table: the texts given to the language and those that must then be seen on
    // the overlay and in its question.
    struct Case
    {
        const char *what;
        bool translated;
        // The language's reward pattern; one that does not fit the number shows the English text (the test's
        // language is the English table itself, so its English pattern does not fit either).
        const char *rewardPattern;
        const char *free;
        const char *reward;
        const char *title;
        const char *message;
    };
    // With a multiplier of 2, "x%lu BONUS" takes the number and gives "x2 BONUS". "%s BONUS"
    // expects a string, so that label alone falls back to "x2 REWARD" while the other texts stay
    // translated.
    const Case cases[] = {
        {"the tables' English texts", false, nullptr, "FREE", "x2 REWARD", "FREE ENERGY", question.c_str()},
        {"translated", true, "x%lu BONUS", "GRATIS", "x2 BONUS", "ENERGIE GRATIS", "Werbung ansehen?"},
        {"a reward pattern that does not fit", true, "%s BONUS", "GRATIS", "x2 REWARD", "ENERGIE GRATIS",
         "Werbung ansehen?"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each a new start of the program: the menu's overlay takes its labels' texts when it is built.
        if (&c != cases)
        {
            // The first row uses the program that SetUp launched; comparing addresses recognises
            // it without a counter.
            ASSERT_NO_FATAL_FAILURE(Relaunch());
        }
        CLoc *loc = m_driver->GetGame().m_pLoc;
        ASSERT_NE(loc, nullptr);
        m_systems->m_pAdHandler->SetAdsAllowed(true);
        m_systems->m_pAdHandler->SetPlacementMultiplier("FreeEnergy", 2);
        if (c.translated)
        {
            // The keys feed, in this order, the FREE label, the reward pattern, the question's
            // title and its message. They must be in place before Open builds the labels.
            SetOverlayTranslation(*loc, "LOC_ID_120", "GRATIS");
            SetOverlayTranslation(*loc, "LOC_ID_121", c.rewardPattern);
            SetOverlayTranslation(*loc, "LOC_ID_122", "ENERGIE GRATIS");
            SetOverlayTranslation(*loc, "LOC_ID_124", "Werbung ansehen?");
        }
        // Energy 5 is low enough for the activation below to slide the button in, so that it can
        // be tapped.
        CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(5); });
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(m_driver->ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyFree"), c.free);
        EXPECT_EQ(m_driver->ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyReward"), c.reward);
        overlay->Activate();
        RunSeconds(0.3);
        ASSERT_TRUE(m_driver->Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
        ASSERT_TRUE(m_driver->RunUntilScreenRunning("ConfirmationScreen", 600));
        EXPECT_EQ(m_driver->ReadText("ConfirmationScreen", "title"), c.title);
        EXPECT_EQ(m_driver->ReadText("ConfirmationScreen", "message"), c.message);
        ASSERT_TRUE(Close(m_driver->FindScreen("ConfirmationScreen")));
    }
}

namespace PlayerStatsOverlayLaunchDetail
{
// Clans switched on for a walk; off again at its end.
struct SOverlayClansOn
{
    SOverlayClansOn() { NGuild::SSettings::SetEnabled(true); }
    ~SOverlayClansOn() { NGuild::SSettings::SetEnabled(false); }
};

// The stepping of the fixture's RunSeconds, for tests that get their driver from SIdleMenu.
void RunOverlaySeconds(CUIDriver &driver, double seconds, double step = 0.05)
{
    for (double t = 0.0; t < seconds - 1e-9; t += step)
        driver.RunFrameWithStep(step);
}
} // namespace PlayerStatsOverlayLaunchDetail

// A clan member's own clan popup, opened by the menu's CLANS: an earn show while it is up is dropped, not
// deferred to its close.
TEST(PlayerStatsOverlayClanLaunch, EarnEventsUnderAClanScreenAreDroppedAndOnlyAYesOpensOneVideo)
{
    const std::string player = "overlay-clansman";
    // Declared before idle, so clans are on before the program starts and go off only after it has
    // ended.
    SOverlayClansOn clans;
    StartUpRunDetail::SIdleMenu idle(player);
    CLoopbackGuild &guild = idle.run.servers->GetGuild();
    // The clan and its member are entered on the loopback server before the menu is reached. The
    // profile gets the same clan id further down, so both sides agree on the membership.
    const std::string clanID = guild.AddClan("Watchers", player);
    guild.AddMember(clanID, player);
    ASSERT_TRUE(idle.ReachWithAdvertsAllowed());
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *systems = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = systems->m_pProfile;
    const auto send = [systems](IEvent *event) { systems->m_pEventManager->SendEvent(event); };
    const auto runSeconds = [&driver](double seconds) { RunOverlaySeconds(driver, seconds); };
    profile->AddGuildMembership(clanID, "Watchers", false);
    CPlayerStatsOverlayScreen *overlay = OverlayInView(idle);
    ASSERT_NE(overlay, nullptr);
    // Brings the energy to exactly 5, the highest value at which the button slides in by itself.
    // The unsigned values are subtracted in the direction that cannot wrap.
    if (profile->GetEnergy() > 5)
        profile->SpendEnergy(profile->GetEnergy() - 5, "test");
    else
        profile->AddEnergy(5 - profile->GetEnergy(), "test", false);
    ASSERT_EQ(profile->GetEnergy(), 5u);
    // The low-energy slide runs once: after the button has moved, a later activation leaves it where it is.
    overlay->Activate();
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetEarnEnergyX(), 0.0f);
    // Sent 0.3 s after the button began to slide in, so it is outside the 0.2 s in which a hide is
    // dropped.
    send(new CHideEarnEnergyEvent());
    runSeconds(0.3);
    overlay->Activate();
    runSeconds(0.3);
    // The energy is still 5 here, so it is the earlier slide, not the energy, that keeps the
    // second activation from bringing the button in.
    EXPECT_LT(overlay->GetEarnEnergyX(), -100.0f);

    // A show while the clan popup is open is dropped, not deferred.
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    auto *clan = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(clan, nullptr);
    // Waits until the clan's data has arrived and no tab is pending, so that the popup is complete
    // when the show is sent.
    ASSERT_TRUE(idle.run.RunUntil([clan] { return !clan->IsFetching() && clan->GetPendingTabScreen() == nullptr; }));
    EXPECT_EQ(clan->GetGuildInfo().sGuildID, clanID);
    send(new CShowEarnMedallionsEvent());
    runSeconds(0.3);
    EXPECT_GT(overlay->GetEarnMedallionsX(), 100.0f);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("player_stats_overlay_over_clan.png").empty());
    }
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CGuildInfoScreen::kName) == nullptr; }));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    runSeconds(0.3);
    // The popup has closed and another 0.3 s have passed, long enough for a deferred slide to
    // show.
    EXPECT_GT(overlay->GetEarnMedallionsX(), 100.0f);
    send(new CShowEarnMedallionsEvent());
    runSeconds(0.3);
    // The same event now works, so it was the open popup that stopped the first one.
    EXPECT_FLOAT_EQ(overlay->GetEarnMedallionsX(), 0.0f);

    // NO closes the question and asks for nothing; YES pressed twice opens one rewarded video.
    const auto &requests = systems->m_pAdHandler->GetRewardedAdRequests();
    // The list is held by reference and goes on growing, so its length is noted here to count just
    // the requests made by the answers below.
    const std::size_t before = requests.size();
    for (const char *answer : {"ConfirmNoMedallions", "ConfirmYesMedallions"})
    {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "EarnMedallions"));
        ASSERT_TRUE(driver.RunUntilScreenRunning("ConfirmationScreen", 600));
        RunOverlaySeconds(driver, 0.6, 1.0 / 60.0);
        ASSERT_TRUE(driver.Tap("ConfirmationScreen", answer));
        // The result of the second tap is not checked, because the question may already be
        // closing. What counts is that it adds no request.
        driver.Tap("ConfirmationScreen", answer);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("ConfirmationScreen") == nullptr; }, 600));
    }
    // Counted over both rounds: NO adds none and YES, though pressed twice, adds one.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), (std::pair<std::string, std::string>{"medallions", "MainMenu"}));
}
