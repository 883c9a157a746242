#include "Support/UI/UIDriver.h"
#include "Support/WebAPI/LoopbackAppDocs.h"
#include "Support/WebAPI/LoopbackBank.h"
#include "Support/WebAPI/LoopbackLogin.h"
#include "Support/WebAPI/LoopbackPresence.h"
#include "Support/WebAPI/LoopbackStorage.h"
#include "Support/WebAPI/LoopbackWebAPI.h"
#include "Support/WebAPI/SessionTokenFile.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Data/GameValues.h"
#include "Events/EventManager.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/ExistingAccountPopupData.h"
#include "Game/Screens/MainMenuScreen.h"
#include "Game/Screens/StandInScreen.h"
#include "Game/Managers/TournamentSearch.h"
#include "Game/Data/BankData.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"
#include "Game/Objects/Profile/Leaderboards/Leaderboard.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/StartUp/MainMenuLinearTasks.h"
#include "Loc/Loc.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Game/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace StartUpLaunchTestDetail
{
// Made-up values of the right forms, for tests only.
const std::string kStartUpSecret = "0A1B2C3D4E5F6071";
const std::string kStartUpSalt = "zyxWVU9876543210tsrQPO";
constexpr int kStartUpEnvironment = 3;
constexpr int kStartUpFrameLimit = 1000000;

// The program launched headless against a loopback web API serving the build map, the server settings with
// the given "versions", sign-in, presence and storage; its document and cache folders are a temp folder's.
class CStartUpRun
{
public:
    CStartUpRun(const std::string &versionsJSON, const std::string &signedInUser)
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        // Networking is set up once per run of a game.
        LegacyFeatures::Unlock();
        api = std::make_unique<CLoopbackWebAPI>(kStartUpSecret);
        docs = std::make_unique<CLoopbackAppDocs>(*api, "/docs", kStartUpSecret);
        login = std::make_unique<CLoopbackLogin>(*api, kStartUpSalt);
        presence = std::make_unique<CLoopbackPresence>(*api);
        storage = std::make_unique<CLoopbackStorage>(*api, "/files");
        bank = std::make_unique<CLoopbackBank>(*api);
        api->Handle(QXEndpoints::kPathUtilityTime, [](const SWebAPICall &) {
            SWebAPIReply reply;
            reply.data = R"({"date":{"time":1700000000000}})";
            return reply;
        });
        docs->SetBuildMap(2, R"({"Default":{"branch":"main"}})");
        docs->SetFile(vital_tasks::CFetchProfanityFilterConfigTask::kListPath,
                      R"({"blacklist": ["gronk"], "interspersals": [""], "template": "[\\w]*TERM[\\w]*"})");
        docs->SetSettings(Md5Hex("2_5main"), R"({"settings":{"settings":{},"versions":)" + versionsJSON + "}}");
        SQXWebAPISettings settings;
        settings.baseURL[kStartUpEnvironment] = api->GetBaseURL();
        settings.storageURL[kStartUpEnvironment] = api->GetBaseURL() + "/docs";
        settings.timeURL = api->GetBaseURL() + QXEndpoints::kPathUtilityTime;
        settings.appSecret = kStartUpSecret;
        settings.confirmationSalt = kStartUpSalt;
        settings.extraCAFile = api->GetCAFile();
        QXEndpoints::SetSettings(settings);
        ClearSavedData();
        if (!signedInUser.empty())
        {
            const std::string session = login->IssueSession(signedInUser);
            storage->AddSession(session, signedInUser);
            QXResponseLogin token = MakeTokenLogin(session, 4102444800000ull);
            token.user.qxapiID = signedInUser;
            const std::filesystem::path path = SavedDataFolder() / "data" / "zorbstdvorn" /
                                               QXEndpoints::GetSessionFileName(kStartUpEnvironment);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << QFDataContainer::Wrap(TokenJSON(token));
        }
        CUIDriver::SOptions options;
        options.graphics = true;
        driver = std::make_unique<CUIDriver>(options);
    }
    ~CStartUpRun()
    {
        driver.reset();
        QXSKUSettings::Instance().Reset();
        QXEndpoints::SetSettings(SQXWebAPISettings());
        vital_tasks::ValidGameVersion::SetURLOpener(nullptr);
        ClearSavedData();
    }

    // Launches, scripts connectivity and runs until the main menu runs; false when it does not.
    bool LaunchToMainMenu()
    {
        if (!driver->Launch())
            return false;
        driver->GetGame().SetConnectivity(eREACH_WiFi);
        return driver->RunUntilScreenRunning(CMainMenuScreen::kName, kStartUpFrameLimit);
    }
    CMainMenuScreen *Menu() const
    {
        return dynamic_cast<CMainMenuScreen *>(driver->FindScreen(CMainMenuScreen::kName));
    }
    // Frames until the condition holds, at most 20 s of wall-clock time (the web API answers on its own thread).
    bool RunUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        return driver->RunUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; },
                                kStartUpFrameLimit) &&
               done();
    }

    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackAppDocs> docs;
    std::unique_ptr<CLoopbackLogin> login;
    std::unique_ptr<CLoopbackPresence> presence;
    std::unique_ptr<CLoopbackStorage> storage;
    std::unique_ptr<CLoopbackBank> bank;
    std::unique_ptr<CUIDriver> driver;

private:
    // The driver's scratch folder for the game's saved data: each run starts without a device id, token or
    // profile, and leaves none behind for the next test.
    static std::filesystem::path SavedDataFolder()
    {
        return std::filesystem::path(CUIDriver::GetTestOutputFolder()) / "ui-driver-data";
    }
    static void ClearSavedData()
    {
        std::error_code error;
        std::filesystem::remove_all(SavedDataFolder() / "data", error);
        std::filesystem::remove_all(SavedDataFolder() / "cache", error);
    }
};

TEST(StartUpLaunch, AFreshDeviceReachesReadyWithoutSigningIn)
{
    CStartUpRun run(R"({"revision":12132})", "");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() >= CMainMenuScreen::eMenu_StartUp; }));
    if (run.driver->HasGraphics())
    {
        EXPECT_FALSE(run.driver->SaveScreenshot("startup_spinner.png").empty());
    }
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eMenu_Ready; }))
        << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_EQ(run.driver->ReadText(CMainMenuScreen::kName, CMainMenuScreen::kReadyTextName), "ready");
    EXPECT_EQ(menu->GetStatusHistory(),
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Fetching Leaderboard Data...", "Processing Legacy Badges...",
                                        "Fetching clan status...", "Leaderboard Data Missing."}));
    EXPECT_EQ(run.presence->GetCheckCount(), 0);
    // The first settings pass set networking up with the defaults; the server's profanity list is in use.
    CZorbsXR9Game &game = run.driver->GetGame();
    EXPECT_FALSE(game.IsNetworkingPending());
    EXPECT_TRUE(LegacyFeatures::UseLegacyNetworking());
    ASSERT_NE(game.m_pNetworkQueue, nullptr);
    EXPECT_EQ(game.m_pNetworkQueue->GetSettings().port, 1446);
    EXPECT_EQ(game.m_pNetworkQueue->GetSettings().receiveTimeout, 60.0f);
    EXPECT_NE(game.GetSystemPointers()->m_pMatchmakingManager, nullptr);
    ASSERT_NE(game.GetSystemPointers()->m_pProfanityFilterConfig, nullptr);
    EXPECT_EQ(game.GetSystemPointers()->m_pProfanityFilterConfig->blacklist, std::vector<std::string>({"gronk"}));
    if (run.driver->HasGraphics())
    {
        EXPECT_FALSE(run.driver->SaveScreenshot("startup_ready.png").empty());
    }

    // The menu opens the popups asked of it, with their data; an only-if-not-open request for an open one drops.
    CEventManager *events = run.driver->GetGame().m_pEventManager;
    auto *offered = new SExistingAccountPopupData();
    offered->userID = "u-found";
    events->SendEvent(new COpenMenuPopupEvent("ExistingAccountPopup", -10, offered, false, true));
    events->SendEvent(
        new COpenMenuPopupEvent("ExistingAccountPopup", -10, new SExistingAccountPopupData(), true, true));
    EXPECT_EQ(run.driver->GetGame().m_pScreenManager->CountScreensNamed("ExistingAccountPopup"), 1u);
    auto *popup = dynamic_cast<CStandInScreen *>(run.driver->FindScreen("ExistingAccountPopup"));
    ASSERT_NE(popup, nullptr);
    auto *data = dynamic_cast<SExistingAccountPopupData *>(popup->GetScreenData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->userID, "u-found");
}

TEST(StartUpLaunch, ASignedInDeviceSignsInAndSkipsTheSearch)
{
    CStartUpRun run(R"({"revision":12132})", "u-startup");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eMenu_Ready; }))
        << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_EQ(menu->GetStatusHistory(),
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Signing In Device...", "Device Signed In...", "Fetching Leaderboard Data...",
                                        "Processing Legacy Badges...", "Fetching clan status...",
                                        "Checking Tournament Data..", "Leaderboard Data Missing."}));
    EXPECT_GE(run.presence->GetCheckCount(), 1);
    EXPECT_GE(run.storage->GetSaveCount(), 1);
}

// The services that do not exist yet answer through their seams: a clan the player is in, a current
// leaderboard, an inbox naming a tournament made for a newer format; the bank fails twice first.
TEST(StartUpLaunch, TheWholeTreeRunsWithScriptedServicesAndABankThatFailsFirst)
{
    CStartUpRun run(R"({"revision":12132})", "u-startup");
    // The sign-in's own bank refresh may take some of the failures: enough are left for the task to see two.
    run.bank->FailNext("/bank/balances", 4, 503);
    NGuild::CSyncLocalGuildState::SetAnswerer([](const std::string &user) {
        NGuild::CSyncLocalGuildState::SResult result;
        result.inGuild = true;
        result.info.sGuildID = "clan-b";
        result.info.sGuildName = "Bees";
        result.info.mMembers[user].role = 8;
        return result;
    });
    NLeaderboard::SetCurrentIDRequester([](CGameSystemPointers *) { NLeaderboard::CompleteCurrentIDRequest(true, "lb-7"); });
    CZorbsXR9Game *game = nullptr;
    // The inbox names a tournament, which the tournament service takes over.
    Tournament::Tournament_PubSub::SetInboxReader([](CEventManager *events, std::uint64_t) {
        auto *answer = new Tournament::IsInTournamentEvent();
        answer->m_success = true;
        answer->m_tournamentID = "t-newer";
        events->QueueEvent(answer);
    });
    std::string searched;
    std::string channelAtSearch = "not searched";
    CTournamentSearch::SetSearcher([&](const std::string &id, CTournamentSearch::tTourSearchByIDCallback callback) {
        channelAtSearch = game->GetSystemPointers()->m_pChatSystemManager->GetChannel();
        searched = id;
        auto data = std::make_shared<Tournament::STournamentData>();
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
    const bool ready = run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eMenu_Ready; });
    NGuild::CSyncLocalGuildState::SetAnswerer(nullptr);
    NLeaderboard::SetCurrentIDRequester(nullptr);
    NLeaderboard::ResetCurrentID();
    Tournament::Tournament_PubSub::SetInboxReader(nullptr);
    CTournamentSearch::SetSearcher(nullptr);
    ASSERT_TRUE(ready) << ::testing::PrintToString(menu->GetStatusHistory());
    EXPECT_EQ(menu->GetStatusHistory(),
              std::vector<std::string>({"Loading...", "Downloading Vital Data...", "Vital Data Downloaded",
                                        "Signing In Device...", "Device Signed In...", "Retrying...",
                                        "Fetching Leaderboard Data...", "Processing Legacy Badges...",
                                        "Fetching clan status...", "Checking Tournament Data..",
                                        "Leaderboard Data Downloaded.", "Checking Tournament Data..."}));
    EXPECT_EQ(run.bank->GetAppliedData("/bank/balances").size(), 0u);
    // The active-tournament check ran after the clan task had restarted the chat for the player's clan.
    EXPECT_EQ(channelAtSearch, "clan-b:main");
    EXPECT_EQ(searched, "t-newer");
    EXPECT_EQ(game->GetSystemPointers()->m_pProfile->GetActiveTournamentID(), "");
    ASSERT_TRUE(run.RunUntil([&] { return run.driver->FindScreen(CAlertScreen::kName) != nullptr; }));
    EXPECT_EQ(run.driver->ReadText(CAlertScreen::kName, "title"), game->m_pLoc->GetText(219));
    EXPECT_TRUE(game->GetSystemPointers()->m_pBankData[0]->HasReceivedData());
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
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eMenu_StartUp);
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
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eMenu_StartUp);
    EXPECT_EQ(run.presence->GetCheckCount(), 0);
    SetStorePageAddress("");
}
}
