#pragma once

// The program launched headless against a loopback web API (the start-up and main-menu launch tests).
#include "platform/desktop/UIDriver.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Support/WebAPI/SessionTokenFile.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Events/EventManager.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/ExistingAccountPopupData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/Tasks/ParallelTask.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "VeLOHelpers/QXEventsPanelManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace StartUpRunDetail
{
// Made-up values of the right forms, for tests only.
const std::string kStartUpSecret = "0A1B2C3D4E5F6071";
const std::string kStartUpSalt = "zyxWVU9876543210tsrQPO";
constexpr int kStartUpEnvironment = 3;
constexpr int kStartUpFrameLimit = 1000000;

// The program launched headless against the local servers as the shipped program composes them (sign-in,
// presence, bank, storage, the settings documents and their profanity list), with the given "versions"; its
// document and cache folders are a temp folder's. The locale is a fresh machine's.
class CStartUpRun
{
public:
    // keepSavedData: the saved data of an earlier run stays, and this run's stays for the next (a restart); the
    // servers then keep their state in a database beside it, as the program's do. The window is the options'
    // size, always drawn.
    CStartUpRun(const std::string &versionsJSON, const std::string &signedInUser, bool keepSavedData = false,
                CUIDriver::SOptions options = CUIDriver::SOptions())
        : m_keepSavedData(keepSavedData)
    {
        UseFreshMachineLocale();
        // Networking is set up once per run of a game.
        LegacyFeatures::Unlock();
        if (!m_keepSavedData)
            ClearSavedData();
        SLocalServersOptions serverOptions;
        serverOptions.secret = kStartUpSecret;
        serverOptions.salt = kStartUpSalt;
        if (m_keepSavedData)
        {
            std::filesystem::create_directories(ServersFolder());
            serverOptions.databasePath = (ServersFolder() / "servers.sqlite").string();
        }
        servers = std::make_unique<CLocalServers>(serverOptions);
        api = &servers->GetAPI();
        docs = &servers->GetDocs();
        login = &servers->GetLogin();
        presence = &servers->GetPresence();
        storage = &servers->GetStorage();
        bank = &servers->GetBank();
        // A fixed server clock, for tests that count from it.
        api->Handle(QXEndpoints::kPathUtilityTime, [](const SWebAPICall &) {
            SWebAPIReply reply;
            reply.data = R"({"date":{"time":1700000000000}})";
            return reply;
        });
        docs->SetSettings(Md5Hex("2_5main"), R"({"settings":{"settings":{},"versions":)" + versionsJSON + "}}");
        // No promotion of another title after a match unless a walk serves it again (ServePromotion): the walks
        // that finish matches go on from the menu without a popup in the way.
        docs->RemoveFile(CLocalServers::kPromotionListPath);
        // As the program trusts them: the web API's authority and the clan chat service's.
        RouteThrough(api->GetBaseURL(), servers->GetTrustedCAFile());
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
        options.graphics = true;
        driver = std::make_unique<CUIDriver>(options);
    }
    ~CStartUpRun()
    {
        driver.reset();
        QXSKUSettings::Instance().Reset();
        QXEndpoints::SetSettings(SQXWebAPISettings());
        vital_tasks::ValidGameVersion::SetURLOpener(nullptr);
        if (!m_keepSavedData)
            ClearSavedData();
    }
    // The game's web-API, storage and time addresses under that base (the servers' own, or a proxy in front of
    // them), trusting the authorities of caFile; before the launch.
    void RouteThrough(const std::string &baseURL, const std::string &caFile)
    {
        SQXWebAPISettings settings;
        settings.baseURL[kStartUpEnvironment] = baseURL;
        settings.storageURL[kStartUpEnvironment] = baseURL + CLocalServers::kDocsPrefix;
        settings.priorityStorageURL[kStartUpEnvironment] = baseURL + CLocalServers::kPriorityPrefix;
        settings.replayURL[kStartUpEnvironment] = baseURL + CLocalServers::kDocsPrefix + CLocalServers::kReplaysPath;
        settings.timeURL = baseURL + QXEndpoints::kPathUtilityTime;
        settings.appSecret = kStartUpSecret;
        settings.confirmationSalt = kStartUpSalt;
        settings.extraCAFile = caFile;
        settings.hallOfFameID = CLocalServers::kHallOfFameID;
        QXEndpoints::SetSettings(settings);
    }
    // Removes the saved data a run kept.
    static void ForgetSavedData() { ClearSavedData(); }
    // The game's saved data (documents) of every run.
    static std::filesystem::path GameDataFolder() { return SavedDataFolder() / "data"; }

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
    // Frames until the condition holds, at most that many seconds of wall-clock time (the web API answers on its
    // own thread). The limit is a safety net for a loaded machine under a sanitizer, never the thing tested.
    bool RunUntil(const std::function<bool()> &done, int seconds = 180)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        return driver->RunUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; },
                                kStartUpFrameLimit) &&
               done();
    }

    std::unique_ptr<CLocalServers> servers;
    // The servers' services, owned by servers.
    CLoopbackWebAPI *api = nullptr;
    CLoopbackAppDocs *docs = nullptr;
    CLoopbackLogin *login = nullptr;
    CLoopbackPresence *presence = nullptr;
    CLoopbackStorage *storage = nullptr;
    CLoopbackBank *bank = nullptr;
    std::unique_ptr<CUIDriver> driver;

private:
    // What a fresh machine sets: LANG=C.UTF-8 and no other locale variable.
    static void UseFreshMachineLocale()
    {
        setenv("LANG", "C.UTF-8", 1);
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            unsetenv(name);
    }

    bool m_keepSavedData = false;
    // The driver's scratch folder for the game's saved data: each run starts without a device id, token or
    // profile, and leaves none behind for the next test.
    static std::filesystem::path SavedDataFolder() { return std::filesystem::path(CUIDriver::GetScratchFolder()); }
    static std::filesystem::path ServersFolder() { return SavedDataFolder() / "servers"; }
    static void ClearSavedData()
    {
        std::error_code error;
        std::filesystem::remove_all(SavedDataFolder() / "data", error);
        std::filesystem::remove_all(SavedDataFolder() / "cache", error);
        std::filesystem::remove_all(ServersFolder(), error);
    }
};

// The walk to the idle menu takes a few seconds of frames; a loaded machine runs them slowly.
constexpr int kMenuWalkSeconds = 90;

// The unfinished task and, inside a compound or parallel one, the child it waits on: "A > B > C".
inline std::string TaskPath(const TaskBase *task)
{
    std::string path;
    while (task != nullptr)
    {
        path += (path.empty() ? "" : " > ") + std::string(typeid(*task).name());
        if (const auto *compound = dynamic_cast<const CompoundTask *>(task))
            task = compound->GetCurrentTask();
        else if (const auto *parallel = dynamic_cast<const ParallelTask *>(task))
            task = parallel->GetCurrentTask();
        else
            task = nullptr;
    }
    return path.empty() ? "none" : path;
}

// The newest distinct lines of a log, in the order they first appeared, each with its count when repeated: for a
// failure's output, where a line logged every frame would hide the rest.
inline void PrintNewestLogLines(const std::vector<std::string> &log, std::size_t count)
{
    std::vector<std::pair<std::string, std::size_t>> distinct;
    std::map<std::string, std::size_t> seen;
    for (const std::string &line : log)
    {
        const auto [at, fresh] = seen.emplace(line, distinct.size());
        if (fresh)
            distinct.emplace_back(line, 1);
        else
            ++distinct[at->second].second;
    }
    const std::size_t first = distinct.size() > count ? distinct.size() - count : 0;
    std::fprintf(stderr, "The newest log lines:\n");
    for (std::size_t i = first; i < distinct.size(); ++i)
    {
        if (distinct[i].second > 1)
            std::fprintf(stderr, "  (%zu times) %s\n", distinct[i].second, distinct[i].first.c_str());
        else
            std::fprintf(stderr, "  %s\n", distinct[i].first.c_str());
    }
}

// The launched game run until its menu is idle.
struct SIdleMenu
{
    // Kept from before the launch, for a failed walk's output.
    CLogCapture log;

    SIdleMenu() : run(R"({"revision":12132})", "") {}
    // Signed in as that player; keepSavedData: on the saved data an earlier run left, leaving this one's (a
    // restart).
    explicit SIdleMenu(const std::string &signedInUser, bool keepSavedData = false)
        : run(R"({"revision":12132})", signedInUser, keepSavedData)
    {
    }
    // A new player on a window of that size.
    explicit SIdleMenu(const CUIDriver::SOptions &window) : run(R"({"revision":12132})", "", false, window) {}

    CMainMenuScreen *Reach()
    {
        if (!run.LaunchToMainMenu())
            return nullptr;
        menu = run.Menu();
        // The walk takes a few seconds of frames; a loaded machine runs them slowly.
        if (menu == nullptr)
            return nullptr;
        if (!run.RunUntil([this] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kMenuWalkSeconds))
        {
            // Where the walk stopped, for the failure's log.
            const std::vector<std::string> &status = menu->GetStatusHistory();
            std::fprintf(stderr, "The menu stopped in state %d, start-up task %s, status \"%s\"\n",
                         static_cast<int>(menu->GetMenuState()), TaskPath(menu->GetStartupTasks()).c_str(),
                         status.empty() ? "" : status.back().c_str());
            PrintNewestLogLines(log.Lines(), 80);
            return nullptr;
        }
        return menu;
    }
    // Launched on a device that allows adverts (the currency overlay greys its FREE buttons when it is built
    // otherwise) and walked to the idle menu; false when it does not get there.
    bool ReachWithAdvertsAllowed()
    {
        CUIDriver &driver = *run.driver;
        if (!driver.Launch())
            return false;
        driver.GetGame().GetSystemPointers()->m_pAdHandler->SetAdsAllowed(true);
        driver.GetGame().SetConnectivity(eREACH_WiFi);
        if (!driver.RunUntilScreenRunning(CMainMenuScreen::kName, kStartUpFrameLimit))
            return false;
        menu = run.Menu();
        return menu != nullptr && RunTo(CMainMenuScreen::eIdle);
    }
    CBaseScreen *Child(const std::string &name) const { return menu->FindChildScreen(name); }
    // Runs until the menu is in that state.
    bool RunTo(CMainMenuScreen::eState state)
    {
        return run.RunUntil([this, state] { return menu->GetMenuState() == state; }, kMenuWalkSeconds);
    }
    std::vector<CMainMenuScreen::eState> HistorySince(std::size_t from) const
    {
        const std::vector<CMainMenuScreen::eState> &all = menu->GetStateHistory();
        const auto first = all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size()));
        return std::vector<CMainMenuScreen::eState>(first, all.end());
    }
    CBaseButton *Button(const std::string &name) const { return run.driver->FindButton(CMainMenuScreen::kName, name); }
    CVec2 Centre(const std::string &name) const
    {
        CVec2 centre(-1.0f, -1.0f);
        if (CBaseButton *button = Button(name))
            button->GetWorldCentre(centre);
        return centre;
    }

    // News to show: one events-panel entry, active for an hour of server time, whose picture has arrived. The
    // news button shows it once the server time is synchronised.
    bool PostNews(const std::string &id = "news1")
    {
        QXEventsPanelManager *panels = run.driver->GetGame().GetSystemPointers()->m_pEventsPanelManager;
        if (panels == nullptr || !run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }))
            return false;
        const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
        panels->SetImageURLFilter([](const std::string &url) { return url.rfind("https://127.0.0.1:9/", 0) == 0; });
        panels->AddPanel(id, "News", "https://127.0.0.1:9/" + id + ".png", "Store", "", 0, 0, now + 3600000);
        panels->EventImageDownloadCallback(true, "Cache", id + ".png", nullptr);
        return panels->IsPanelImageDownloaded(id);
    }

    CStartUpRun run;
    CMainMenuScreen *menu = nullptr;
};
} // namespace StartUpRunDetail
