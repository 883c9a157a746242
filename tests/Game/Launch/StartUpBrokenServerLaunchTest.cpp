// The game launched behind a proxy that breaks one of its start-up answers (no JSON, members missing, stalled,
// redirected to another host, oversized), and on settings whose numbers lie out of their ranges: within a minute
// of the game's time the start-up says what it could not get and offers ways on, which taps take.
#include "Game/Launch/StartUpRun.h"

#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Loc/Loc.h"
#include "Platform/Shared/GameTime.h"
#include "Support/LogCapture.h"
#include "Support/WebAPI/BreakingProxy.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackPubSub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace StartUpBrokenServerLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using StartUpRunDetail::kMenuWalkSeconds;

constexpr const char *kSettingsFiles = "/docs/qxapi/skusettings/";
// What the player may wait at most before the start-up says so and offers a way on, in the game's seconds.
constexpr float kMostSecondsToAWayOn = 60.0f;

// The launched game with every web-API, storage and time request through a breaking proxy.
struct SBrokenStartUp
{
    CLogCapture log;
    CStartUpRun run;
    CBreakingProxy proxy;

    explicit SBrokenStartUp(const std::string &user)
        : run(R"({"revision":12132})", user), proxy(*run.api, {run.servers->GetTrustedCAFile()})
    {
        run.RouteThrough(proxy.GetBaseURL(), proxy.GetCAFile());
    }

    // The start-up offers its ways on: no spinner, RETRY, the tutorials and the quit question, on show.
    static bool OffersWaysOn(const CMainMenuScreen &menu)
    {
        std::vector<std::string> names;
        for (const CFlashingButton *button : menu.GetOfflineButtons())
            if (button->IsShownInHierarchy())
                names.push_back(button->GetName());
        std::vector<std::string> expected = {
            CMainMenuScreen::kOfflineCardTutorialButton, CMainMenuScreen::kOfflineQuitButton,
            CMainMenuScreen::kOfflineTutorialButton, CMainMenuScreen::kStartUpRetryButton};
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        return menu.GetMenuState() == CMainMenuScreen::eStartupTasks && !menu.IsLoadingSpinnerShown() &&
               names == expected;
    }

    // Launches at a device's pace and runs until the ways on are offered: the game's seconds that took, or -1.
    float LaunchUntilWaysOn()
    {
        if (!run.LaunchToMainMenu() || run.Menu() == nullptr)
            return -1.0f;
        return RunUntilWaysOn();
    }
    float RunUntilWaysOn()
    {
        float seconds = 0.0f;
        run.driver->SetPaced(true);
        const bool offered = run.RunUntil([&] {
            seconds += g_GameTime.elapsed;
            CMainMenuScreen *menu = run.Menu();
            return menu != nullptr && OffersWaysOn(*menu);
        });
        run.driver->SetPaced(false);
        if (!offered)
        {
            CMainMenuScreen *menu = run.Menu();
            std::string buttons;
            if (menu != nullptr)
                for (const CFlashingButton *button : menu->GetOfflineButtons())
                    buttons += " " + button->GetName();
            std::fprintf(stderr, "No way on: state %d, spinner %d, buttons%s, start-up task %s, statuses %s\n",
                         menu != nullptr ? static_cast<int>(menu->GetMenuState()) : -1,
                         menu != nullptr && menu->IsLoadingSpinnerShown(), buttons.c_str(),
                         menu != nullptr ? StartUpRunDetail::TaskPath(menu->GetStartupTasks()).c_str() : "none",
                         menu != nullptr ? ::testing::PrintToString(menu->GetStatusHistory()).c_str() : "");
            StartUpRunDetail::PrintNewestLogLines(log.Lines(), 40);
        }
        return offered ? seconds : -1.0f;
    }
    std::string FirstStatusLine() const
    {
        const std::string &status = run.Menu()->GetStatusText();
        return status.substr(0, status.find('\n'));
    }
};

struct SBrokenAnswer
{
    const char *name;
    const char *path;
    eBrokenAnswer broken;
    // The first line of the status that says so; two where a stall may be told either way (no answer yet, or
    // answers that never came).
    std::vector<std::string> said;
};

// Every start-up answer broken in every way it was found broken: the start-up says what it lacks and offers its
// ways on within a minute, and once the answers are mended RETRY reaches the menu.
TEST(StartUpBrokenServerLaunch, EachBrokenStartUpAnswerOffersAWayOnWithinAMinuteAndRetryReachesTheMenu)
{
    const std::string vitalData = "Could not download vital data.";
    const std::string noAnswerYet = "Downloading Vital Data...";
    const std::string signIn = "Having trouble signing in.";
    const std::string leaderboard = vital_tasks::CheckForLeaderboardData::kTroubleText;
    const std::vector<SBrokenAnswer> cases = {
        {"settings_not_json", kSettingsFiles, eBrokenAnswer::NotJSON, {vitalData}},
        {"settings_without_members", kSettingsFiles, eBrokenAnswer::NoMembers, {vitalData}},
        {"settings_stalled", kSettingsFiles, eBrokenAnswer::Stalled, {vitalData, noAnswerYet}},
        {"settings_redirected", kSettingsFiles, eBrokenAnswer::RedirectAway, {vitalData}},
        {"build_map_not_json", "/docs/appdocs/", eBrokenAnswer::NotJSON, {vitalData}},
        {"presence_check_not_json", "/user/online/check", eBrokenAnswer::NotJSON, {signIn}},
        {"presence_mark_without_members", "/user/online", eBrokenAnswer::NoMembers, {signIn}},
        {"sign_in_mark_not_json", "/user/online", eBrokenAnswer::NotJSON, {signIn}},
        {"presence_check_stalled", "/user/online/check", eBrokenAnswer::Stalled, {signIn}},
        {"time_oversized", "/utility/time", eBrokenAnswer::Oversized, {leaderboard}},
        {"week_not_json", "/leaderboard/epoch", eBrokenAnswer::NotJSON, {leaderboard}},
        {"bank_not_json", "/bank/balances", eBrokenAnswer::NotJSON, {"Could not load your balances."}},
    };
    for (const SBrokenAnswer &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        SBrokenStartUp game(std::string("u-broken-") + entry.name);
        game.proxy.Break(entry.path, entry.broken);
        const float seconds = game.LaunchUntilWaysOn();
        ASSERT_GE(seconds, 0.0f);
        EXPECT_LE(seconds, kMostSecondsToAWayOn);
        std::printf("%s: the ways on after %.1f s of the game's time\n", entry.name, static_cast<double>(seconds));
        const std::string said = game.FirstStatusLine();
        EXPECT_NE(std::find(entry.said.begin(), entry.said.end(), said), entry.said.end()) << said;
        EXPECT_GE(game.proxy.CountRequests(entry.path), 1) << "the broken answer was asked for";
        // Nothing ever reaches the host a redirect names.
        EXPECT_EQ(game.proxy.GetAwayTargets(), std::vector<std::string>());
        EXPECT_FALSE(game.run.driver->SaveScreenshot(std::string("startup_broken_") + entry.name + ".png").empty());

        game.proxy.MendAll();
        ASSERT_TRUE(game.run.driver->Tap(CMainMenuScreen::kName, CMainMenuScreen::kStartUpRetryButton));
        CMainMenuScreen *menu = game.run.Menu();
        EXPECT_TRUE(game.run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                                      kMenuWalkSeconds))
            << ::testing::PrintToString(menu->GetStatusHistory());
        EXPECT_NE(game.log.Text().find("The player asked the start-up to retry"), std::string::npos);
    }
}

// The way on without a server: the tutorial match plays on the device from the start-up that lacks its settings,
// and leaving it comes back to the same start-up with its ways on; QUIT asks the quit question.
TEST(StartUpBrokenServerLaunch, TheTutorialWayOnPlaysAMatchAndComesBackToTheWaysOn)
{
    SBrokenStartUp game("u-broken-tutorial");
    game.proxy.Break(kSettingsFiles, eBrokenAnswer::NotJSON);
    ASSERT_GE(game.LaunchUntilWaysOn(), 0.0f);
    CUIDriver &driver = *game.run.driver;
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, CMainMenuScreen::kOfflineTutorialButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", StartUpRunDetail::kStartUpFrameLimit));
    ASSERT_TRUE(game.run.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }));
    driver.RunFrames(60);
    EXPECT_FALSE(driver.SaveScreenshot("startup_broken_tutorial_match.png").empty());
    // The tips first, then the question whether to leave the tutorial.
    ASSERT_TRUE(game.run.RunUntil([&] {
        if (driver.FindScreen("TutorialQuitConfirmationScreen") != nullptr)
            return true;
        driver.PressBackKey();
        driver.RunFrames(20);
        return false;
    }));
    ASSERT_TRUE(driver.RunUntilPopupOpen("TutorialQuitConfirmationScreen", 600));
    ASSERT_TRUE(driver.Tap("TutorialQuitConfirmationScreen", "QuitYes"));
    ASSERT_GE(game.RunUntilWaysOn(), 0.0f);
    EXPECT_EQ(game.FirstStatusLine(), "Could not download vital data.");

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, CMainMenuScreen::kOfflineQuitButton));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), "Quit Zorbs TD Vorn");
}

// The ways on belong to the menu on top: under a screen added over the game (as the lobby and the shop's strip
// are) or the quit question the menu opens, they and their message neither draw nor take a tap; once the screen
// has gone they show again while the start-up is still stuck, and RETRY takes its tap.
TEST(StartUpBrokenServerLaunch, TheWaysOnHideUnderAScreenOverTheMenuAndComeBackOnTop)
{
    SBrokenStartUp game("u-broken-covered");
    game.proxy.Break(kSettingsFiles, eBrokenAnswer::NotJSON);
    ASSERT_GE(game.LaunchUntilWaysOn(), 0.0f);
    CUIDriver &driver = *game.run.driver;
    CMainMenuScreen *menu = game.run.Menu();
    const std::string status = menu->GetStatusText();
    const CBaseButton *retry = menu->FindWidgetButton(CMainMenuScreen::kStartUpRetryButton);
    ASSERT_NE(retry, nullptr);
    CVec2 retryAt;
    ASSERT_TRUE(retry->GetWorldCentre(retryAt));
    // The menu's texts of the last frame drawn: the ways on's labels and the message, or none of them.
    const auto drawnMenuTexts = [&] {
        std::vector<std::string> texts;
        for (const DrawnLayout::SText &text : DrawnLayout::LastFrame().texts)
            if (text.screen == CMainMenuScreen::kName &&
                (text.text == "RETRY" || text.text == "QUIT" || text.text == status))
                texts.push_back(text.text);
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    std::vector<std::string> onShow = {"QUIT", "RETRY", status};
    std::sort(onShow.begin(), onShow.end());
    const auto noneShown = [&] {
        return std::none_of(menu->GetOfflineButtons().begin(), menu->GetOfflineButtons().end(),
                            [](const CFlashingButton *button) { return button->IsShownInHierarchy(); });
    };
    driver.RunFrames(2);
    if (driver.HasGraphics())
    {
        EXPECT_EQ(drawnMenuTexts(), onShow);
    }

    auto *strip = new CBlankScreen(nullptr);
    driver.GetGame().m_pScreenManager->AddScreen(strip, nullptr, 0, 0.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", 600));
    driver.RunFrames(2);
    EXPECT_TRUE(noneShown());
    if (driver.HasGraphics())
    {
        EXPECT_EQ(drawnMenuTexts(), std::vector<std::string>());
    }
    // A flashing button acts once its flash has ended: a second's frames.
    driver.TapAt(retryAt);
    driver.RunFrames(60);
    EXPECT_EQ(game.log.Text().find("The player asked the start-up to retry"), std::string::npos);
    EXPECT_EQ(menu->GetStatusText(), status);

    CBaseScreen::MarkForClose(strip);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("BlankScreen") == nullptr; }, 600));
    driver.RunFrames(2);
    EXPECT_TRUE(SBrokenStartUp::OffersWaysOn(*menu));
    if (driver.HasGraphics())
    {
        EXPECT_EQ(drawnMenuTexts(), onShow);
    }

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, CMainMenuScreen::kOfflineQuitButton));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    driver.RunFrames(2);
    EXPECT_TRUE(noneShown());
    if (driver.HasGraphics())
    {
        EXPECT_EQ(drawnMenuTexts(), std::vector<std::string>());
    }
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmNoQuit"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 600));
    driver.RunFrames(2);
    EXPECT_TRUE(SBrokenStartUp::OffersWaysOn(*menu));

    game.proxy.MendAll();
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, CMainMenuScreen::kStartUpRetryButton));
    EXPECT_TRUE(game.run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
}

// The start-up's trouble and its ways on in the player's language: the status and RETRY from the language files.
TEST(StartUpBrokenServerLaunch, TheTroubleIsSaidInThePlayersLanguage)
{
    struct SCase
    {
        const char *code;
        const char *said;
    };
    const SCase cases[] = {
        {"de", "Wichtige Daten konnten nicht geladen werden."},
        {"fr", "Impossible de t\u00e9l\u00e9charger les donn\u00e9es vitales."},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.code);
        SBrokenStartUp game(std::string("u-broken-language-") + entry.code);
        game.proxy.Break(kSettingsFiles, eBrokenAnswer::NotJSON);
        ASSERT_TRUE(game.run.LaunchToMainMenu());
        CLoc *loc = game.run.driver->GetGame().GetSystemPointers()->m_pLoc;
        ASSERT_NE(loc, nullptr);
        ASSERT_TRUE(loc->LoadLanguage(entry.code, false) && loc->SetLanguage(entry.code, false));
        ASSERT_GE(game.RunUntilWaysOn(), 0.0f);
        EXPECT_EQ(game.FirstStatusLine(), entry.said);
        game.run.driver->RunFrames(10);
        EXPECT_FALSE(
            game.run.driver->SaveScreenshot(std::string("startup_broken_language_") + entry.code + ".png").empty());
        EXPECT_TRUE(loc->SetLanguage("en", false));
    }
}

// Served settings whose numbers lie far out of their ranges: the timings are held to theirs, so the presence,
// the settings, the server clock and the inbox are asked at their pace, not every frame; the menu is reached and
// the clans open. Clan limits out of range refuse the clan section whole, and the clans button says clans are
// unavailable.
TEST(StartUpBrokenServerLaunch, OutOfRangeSettingsAreHeldOrRefusedAndTheMenuAndClansWork)
{
    struct SEdit
    {
        std::string from;
        std::string to;
    };
    struct SCase
    {
        const char *name;
        std::vector<SEdit> edits;
        // The screen the clans button opens.
        const char *clans;
    };
    const std::vector<SCase> cases = {
        {"timings",
         {{R"("mark_timer_seconds":60,"mark_duration_seconds":120)",
           R"("mark_timer_seconds":0.000001,"mark_duration_seconds":18446744073709551615)"},
          {R"("network":{)", R"("SKU_polling":{"refresh_time":-5,"should_poll":true,"gifting_poll_time":0},)"
                             R"("network":{"latency_test_interval":0,"message_receive_timeout":1e300,)"},
          {R"("tournament_settings":{)",
           R"("tournament_settings":{"server_time_update_interval":0,"inbox_update_interval":-1,)"}},
         "GuildTOCScreen"},
        {"clan_limits",
         {{R"("MaxMembers":40,"MaxApplicants":50,"InfoPollMS":60000)",
           R"("MaxMembers":0,"MaxApplicants":18446744073709551615,"InfoPollMS":0)"}},
         CAlertScreen::kName},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Clans start off in a fresh program; an earlier case of this process turned them on.
        NGuild::SSettings::SetEnabled(false);
        StartUpRunDetail::SIdleMenu idle(std::string("u-ranges-") + entry.name);
        std::string settings = GameDocuments::kSettings;
        for (const SEdit &edit : entry.edits)
        {
            const size_t at = settings.find(edit.from);
            ASSERT_NE(at, std::string::npos) << edit.from;
            settings.replace(at, edit.from.size(), edit.to);
        }
        idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
        ASSERT_NE(idle.Reach(), nullptr);
        CUIDriver &driver = *idle.run.driver;
        const auto count = [&](const std::string &path) {
            const std::vector<SWebAPICall> calls = idle.run.api->GetCalls();
            return std::count_if(calls.begin(), calls.end(), [&](const SWebAPICall &call) { return call.path == path; });
        };
        const int checks = idle.run.presence->GetCheckCount();
        const auto times = count(QXEndpoints::kPathUtilityTime);
        const auto inbox = count(QXEndpoints::kPathPubsubUserRead);
        const int settingsFiles = idle.run.docs->CountRequests(".json");
        // Ten seconds at a device's pace.
        driver.SetPaced(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        idle.run.RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, 60);
        driver.SetPaced(false);
        // The presence every 10 s at most (it was twice a second), the settings every 10 s, the clock (three asks
        // a sync) and the tournament inbox every 5 s, beside the gifts' inbox every 10 s: never every frame.
        EXPECT_LE(idle.run.presence->GetCheckCount() - checks, 2);
        EXPECT_LE(idle.run.docs->CountRequests(".json") - settingsFiles, 2);
        EXPECT_LE(count(QXEndpoints::kPathUtilityTime) - times, 3 * 3);
        EXPECT_LE(count(QXEndpoints::kPathPubsubUserRead) - inbox, 6);

        ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
        EXPECT_TRUE(driver.RunUntilPopupOpen(entry.clans, 1200)) << entry.clans;
        driver.RunFrames(30);
        EXPECT_FALSE(driver.SaveScreenshot(std::string("startup_ranges_") + entry.name + "_clans.png").empty());
    }
}
} // namespace StartUpBrokenServerLaunchTestDetail
