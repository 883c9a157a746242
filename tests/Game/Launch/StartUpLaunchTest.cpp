#include "Game/Launch/StartUpRun.h"

#include "Game/UI/Screens/Menu/Account/ExistingAccountPopup.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/App/StartUp/MainMenuLinearTasks.h"

#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "Support/LogCapture.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace StartUpLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using StartUpRunDetail::kStartUpFrameLimit;

TEST(StartUpLaunch, AFreshDeviceReachesReadyWithoutSigningIn)
{
    CLogCapture log;
    CStartUpRun run(R"({"revision":12132})", "");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() >= CMainMenuScreen::eStartupTasks; }));
    if (run.driver->HasGraphics())
    {
        EXPECT_FALSE(run.driver->SaveScreenshot("startup_spinner.png").empty());
    }
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                             StartUpRunDetail::kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_EQ(menu->GetStatusHistory(),
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Fetching Leaderboard Data...", "Processing Legacy Badges...",
                                        "Fetching clan status...", "Leaderboard Data Downloaded."}));
    EXPECT_EQ(run.presence->GetCheckCount(), 0);
    // The first settings pass set networking up with the defaults; the server's profanity list is in use.
    CZorbsXR9Game &game = run.driver->GetGame();
    EXPECT_FALSE(game.IsNetworkingPending());
    EXPECT_TRUE(LegacyFeatures::UseLegacyNetworking());
    ASSERT_NE(game.m_pNetworkQueue, nullptr);
    EXPECT_EQ(game.m_pNetworkQueue->GetSettings().port, 1446);
    EXPECT_EQ(game.m_pNetworkQueue->GetSettings().receiveTimeout, 60.0f);
    EXPECT_NE(game.GetSystemPointers()->m_pMatchmakingManager, nullptr);
    // The servers' own list, read whole: their own words and the built-in ones masked, a whitelisted word kept.
    CProfanityFilterConfig *profanity = game.GetSystemPointers()->m_pProfanityFilterConfig.get();
    ASSERT_NE(profanity, nullptr);
    EXPECT_EQ(CProfanityFilter::GetDefaultConfig(), profanity);
    for (const auto &[text, censored] : std::vector<std::pair<std::string, std::string>>{
             {"gronk", "*****"}, {"a z.o.r.b.h.o.l.e", "a ***************"}, {"shit", "****"}, {"assassin", "assassin"}})
        EXPECT_EQ(CProfanityFilter::GetCensored(profanity, text), censored) << text;
    EXPECT_EQ(log.Text().find("Profanity configuration rejected"), std::string::npos);
    if (run.driver->HasGraphics())
    {
        EXPECT_FALSE(run.driver->SaveScreenshot("startup_ready.png").empty());
    }

    // The menu opens the popups asked of it, with their data; a unique request for a queued one drops.
    // Asked by hand: the start-up's search asks once and never uniquely, so no input makes the second request.
    CEventManager *events = run.driver->GetGame().m_pEventManager;
    auto *offered = new SExistingAccountPopupData();
    offered->userID = "u-found";
    offered->stats.Name = "Found";
    events->SendEvent(new COpenMenuPopupEvent("ExistingAccountPopup", -10, offered, false, true));
    events->SendEvent(
        new COpenMenuPopupEvent("ExistingAccountPopup", -10, new SExistingAccountPopupData(), true, true));
    run.driver->RunFrames(3);
    EXPECT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed("ExistingAccountPopup"), 1u);
    ASSERT_NE(dynamic_cast<CExistingAccountPopup *>(run.driver->FindScreen("ExistingAccountPopup")), nullptr);
    EXPECT_EQ(run.driver->ReadText("ExistingAccountPopup", "name"), "\"Found\"");
    // Its "No" closes it.
    ASSERT_TRUE(run.driver->RunUntilPopupOpen("ExistingAccountPopup", 600));
    ASSERT_TRUE(run.driver->Tap("ExistingAccountPopup", "No"));
    EXPECT_TRUE(run.RunUntil([&] { return run.driver->FindScreen("ExistingAccountPopup") == nullptr; }, 60));
}

TEST(StartUpLaunch, ASignedInDeviceSignsInAndSkipsTheSearch)
{
    CStartUpRun run(R"({"revision":12132})", "u-startup");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                             StartUpRunDetail::kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_EQ(menu->GetStatusHistory(),
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Signing In Device...", "Device Signed In...", "Fetching Leaderboard Data...",
                                        "Processing Legacy Badges...", "Fetching clan status...",
                                        "Checking Tournament Data..", "Leaderboard Data Downloaded."}));
    EXPECT_GE(run.presence->GetCheckCount(), 1);
    EXPECT_GE(run.storage->GetSaveCount(), 1);
}

// A clan the player is in on the local servers, which also answer the current leaderboard; their inbox names a
// tournament made for a newer format; the bank fails twice first.
TEST(StartUpLaunch, TheWholeTreeRunsWithScriptedServicesAndABankThatFailsFirst)
{
    CStartUpRun run(R"({"revision":12132})", "u-startup");
    // The sign-in's own bank refresh may take some of the failures: enough are left for the task to see two.
    run.bank->FailNext("/bank/balances", 4, 503);
    // The player is a member of a clan on the local servers' clan service.
    const std::string clan = run.servers->GetGuild().AddClan("Bees", "clan-owner");
    run.servers->GetGuild().AddMember(clan, "u-startup");
    CZorbsXR9Game *game = nullptr;
    // The inbox names a tournament, which the tournament service takes over.
    run.servers->GetPubSub().PostToUser("u-startup", Tournament::Tournament_PubSub::kInboxChannel, "tournament-service",
                                        Tournament::Tournament_PubSub::EKind::kInbox, R"({"tournamentID":"t-newer"})",
                                        CLoopbackPubSub::kFirstTime);
    std::string searched;
    std::string channelAtSearch = "not searched";
    CTournamentSearch::SetSearcher([&](const std::string &id, CTournamentSearch::tTourSearchByIDCallback callback) {
        channelAtSearch = game->GetSystemPointers()->m_pChatSystemManager->GetChannel();
        searched = id;
        auto data = std::make_shared<Tournament::STournamentPublicData>();
        data->id = id;
        data->creator = "someone";
        data->tournamentVersion = "1.5";
        data->matchmakingVersion = GetGameVersionString();
        callback(data);
    });
    ASSERT_TRUE(run.LaunchToMainMenu());
    game = &run.driver->GetGame();
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    const bool ready = run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                                    StartUpRunDetail::kMenuWalkSeconds);
    CTournamentSearch::SetSearcher(nullptr);
    ASSERT_TRUE(ready) << ::testing::PrintToString(menu->GetStatusHistory());
    // A task that saw a third or fourth failure also said so after "Retrying..." (each time), then went on.
    std::vector<std::string> statuses = menu->GetStatusHistory();
    const auto said = std::remove(statuses.begin(), statuses.end(), vital_tasks::CBankDownloadWait::kTroubleText);
    EXPECT_LE(statuses.end() - said, 2);
    statuses.erase(said, statuses.end());
    EXPECT_EQ(statuses,
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Signing In Device...", "Device Signed In...", "Retrying...",
                                        "Fetching Leaderboard Data...", "Processing Legacy Badges...",
                                        "Fetching clan status...", "Checking Tournament Data..",
                                        "Leaderboard Data Downloaded.", "Checking Tournament Data..."}));
    EXPECT_EQ(run.bank->GetAppliedData("/bank/balances").size(), 0u);
    // The active-tournament check ran after the clan task had restarted the chat for the player's clan.
    EXPECT_EQ(channelAtSearch, clan + ":main");
    EXPECT_EQ(searched, "t-newer");
    EXPECT_EQ(game->GetSystemPointers()->m_pProfile->GetActiveTournamentID(), "");
    ASSERT_TRUE(run.RunUntil([&] { return run.driver->FindScreen(CAlertScreen::kName) != nullptr; }));
    EXPECT_EQ(run.driver->ReadText(CAlertScreen::kName, "title"), game->m_pLoc->GetText(219));
    EXPECT_TRUE(game->GetSystemPointers()->m_pBankData[0]->HasReceivedData());
}

TEST(StartUpLaunch, BackWhileTheStartUpRetriesAsksToQuit)
{
    CStartUpRun run(R"({"revision":12132})", "u-retry");
    // The bank never answers: the start-up retries for as long as the test runs.
    run.bank->FailNext("/bank/balances", 1000000, 503);
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    const auto retrying = [&] {
        const std::vector<std::string> &status = menu->GetStatusHistory();
        return !status.empty() && status.back() == "Retrying...";
    };
    ASSERT_TRUE(run.RunUntil(retrying, StartUpRunDetail::kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
    run.driver->PressBackKey();
    run.driver->RunFrames(2);
    ASSERT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_EQ(run.driver->ReadText(CConfirmationScreen::kName, "title"), "Quit Zorbs TD Vorn");
    EXPECT_NE(run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYesQuit"), nullptr);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eStartupTasks);
}

// Any bad answer to the current leaderboard week: the menu stays at its start-up with a status that says what it
// waits for, asks again with a growing pause (it asked 5-8 times a second before), and Back still asks to quit.
TEST(StartUpLaunch, ABadLeaderboardAnswerIsAskedAgainWithAGrowingPauseAndBackStillAsksToQuit)
{
    CStartUpRun run(R"({"revision":12132})", "u-board");
    run.api->SetFault("/leaderboard/epoch", eWebAPIFault::NotJSON);
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    const auto waiting = [&] {
        const std::vector<std::string> &status = menu->GetStatusHistory();
        return std::find(status.begin(), status.end(), vital_tasks::CheckForLeaderboardData::kWaitingStatus) !=
               status.end();
    };
    ASSERT_TRUE(run.RunUntil(waiting, StartUpRunDetail::kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
    const auto asks = [&] {
        const std::vector<SWebAPICall> calls = run.api->GetCalls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const SWebAPICall &call) { return call.path == "/leaderboard/epoch"; });
    };
    // Six seconds at a device's pace after the second failure: asked again after 2 s and after 4 s more.
    const auto before = asks();
    run.driver->SetPaced(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    run.RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, 30);
    run.driver->SetPaced(false);
    EXPECT_LE(asks() - before, 3) << "asked " << asks() - before << " times in 6 s";
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eStartupTasks);
    EXPECT_FALSE(run.driver->SaveScreenshot("startup_waiting_for_leaderboard.png").empty());

    run.driver->PressBackKey();
    run.driver->RunFrames(2);
    ASSERT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_EQ(run.driver->ReadText(CConfirmationScreen::kName, "title"), "Quit Zorbs TD Vorn");
}

TEST(StartUpLaunch, AnOutOfDateVersionStopsAtOneAlertThatOpensTheStorePage)
{
    CStartUpRun run(R"({"revision":12133,"update_url":""})", "");
    std::vector<std::string> opened;
    vital_tasks::ValidGameVersion::SetURLOpener([&opened](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_TRUE(run.LaunchToMainMenu());
    SetStorePageAddress("https://store.example.test/zorbs");
    ASSERT_TRUE(run.RunUntil([&] { return run.driver->FindScreen(CAlertScreen::kName) != nullptr; }));
    ASSERT_TRUE(run.driver->RunUntilScreenRunning(CAlertScreen::kName, kStartUpFrameLimit));
    run.driver->RunFrames(30);
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eStartupTasks);
    EXPECT_EQ(menu->GetStatusText(), "Version out of date.\nPlease update before playing!");
    EXPECT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed(CAlertScreen::kName), 1u);
    EXPECT_EQ(run.driver->ReadText(CAlertScreen::kName, "title"), "OUT OF DATE");
    if (run.driver->HasGraphics())
    {
        EXPECT_FALSE(run.driver->SaveScreenshot("startup_out_of_date.png").empty());
    }
    ASSERT_TRUE(run.driver->Tap(CAlertScreen::kName, "AlertOk_Update"));
    // The answer comes once the button's flash has ended.
    EXPECT_TRUE(run.driver->RunUntil([&] { return !opened.empty(); }, 60));
    EXPECT_EQ(opened, std::vector<std::string>({"https://store.example.test/zorbs"}));
    // The alert stays; nothing after the version check starts.
    run.driver->RunFrames(5);
    EXPECT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed(CAlertScreen::kName), 1u);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eStartupTasks);
    EXPECT_EQ(run.presence->GetCheckCount(), 0);
    SetStorePageAddress("");
}

// The signed-in player's cloud copy does not answer at first (a server error, as a timed-out request on a loaded
// machine): the profile keeps waiting for it rather than starting afresh over it, asks again, and the menu
// reaches idle with the copy's answer taken once the servers answer.
TEST(StartUpLaunch, ACloudCopyThatFailsFirstIsAskedForAgainAndTheMenuGetsReady)
{
    CStartUpRun run(R"({"revision":12132})", "u-cloud-late");
    const auto loads = [&] {
        std::size_t count = 0;
        for (const SWebAPICall &call : run.api->GetCalls())
            count += call.path == QXEndpoints::kPathStorageLoad ? 1 : 0;
        return count;
    };
    run.api->SetFault(QXEndpoints::kPathStorageLoad, eWebAPIFault::ServerError);
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return loads() >= 1; }));
    const CPlayerProfileV1 &profile = *run.driver->GetGame().GetSystemPointers()->m_pProfile;
    run.driver->RunFrames(30);
    EXPECT_FALSE(profile.IsValid());
    EXPECT_NE(menu->GetMenuState(), CMainMenuScreen::eIdle);
    run.api->SetFault(QXEndpoints::kPathStorageLoad, eWebAPIFault::None);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                             StartUpRunDetail::kMenuWalkSeconds))
        << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_GE(loads(), 2u);
    EXPECT_TRUE(profile.IsValid());
    EXPECT_TRUE(profile.IsLoaded());
}
}
