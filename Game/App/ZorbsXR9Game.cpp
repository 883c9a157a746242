/*
 * Runs the application from start to shutdown. PreInit prepares recording, blending and logging;
 * LoadContent checks and mounts the data archive, reads the launch settings, builds the systems
 * bundle through CreateGameSystems, adds the first screen and, outside the editor mode, starts the
 * web API. Update then steps the running systems once a frame, while event handlers subscribed
 * through SubscribeObservers leave state behind that later frames act on. Much is shared through
 * raw pointers in the bundle and in process-wide singletons, so the destructor releases things in
 * an order that clears such pointers before their targets go.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "Game/App/StartUp/StartUpRetries.h"

#include "Game/App/AnalyticsEndpoint.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "Game/App/AdHandler.h"
#include "Game/App/OfferwallServiceProvider.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/DataArchive.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/LoginCallback.h"
#include "Game/App/UrlParts.h"
#include "Game/Profile/LoginHelper.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/InviteListener.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Social/Leaderboards/LeaderboardSubmission.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/Store/PurchaseQuestion.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Input/Input.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Platform/Shared/SharedConstants.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderStates.h"
#include "Graphics/Render/RenderSystem.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Adaptors/A_QXApplication.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/attribution/QXUniqueDeviceId.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Config/IniConfigReader.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Networking/QXAPI/QXMassUserLookup.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Loc/Loc.h"
#include "Platform/Shared/ReplayKitInterface.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/LogBuffer.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Misc/AssetBag.h"
#include "Utilities/Strings/StringHelper.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <typeinfo>

// Objects the game creates whose headers the bundle only forward-declares.
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Graphics/Font/TextObject.h"

namespace
{
// The build architecture tag of the banner and the version label.
constexpr const char *kBuildArchitecture = "A64";
constexpr const char *kBuildNumber = "12132";
constexpr const char *kCompanyName = "Tavro";
constexpr const char *kBundleIdentifier = "com.tavro.zorbstdvorn";
// The web-API environment the game talks to; only environment 2 marks the version label.
constexpr int kWebAPIEnvironment = 3;
constexpr int kStagingEnvironment = 2;
constexpr float kSplashPriority = -1.0f;
constexpr float kTransitionPriority = -20.0f;
constexpr const char *kSplashPicture = "zuvo_splash";
// The player profile's save file, and the name programs before it saved the profile under.
constexpr const char *kProfileFileName = "Profile.save";
constexpr const char *kLegacyProfileFileName = "TestProfile";
constexpr const char *kGameFont = "verodizu_20_black_stroke";
// What the desktop reports for the hardware model and the operating system.
constexpr const char *kDeviceModel = "desktop";
constexpr const char *kOSVersion = "linux";

// HandleReachabilityChanged indexes this table with the connectivity state, so the order must
// follow the state numbers, with 0 as no connection. A state added to the enumeration needs its
// name here, or it is reported under the first one.
const char *const kReachabilityNames[] = {"eREACH_None", "eREACH_ReachableViaEthernet", "eREACH_ReachableViaWifi",
                                          "eREACH_ReachableViaWWAN"};
}

CZorbsXR9Game::CZorbsXR9Game() = default;

CZorbsXR9Game::~CZorbsXR9Game()
{
    // A device-id retrieval in flight queues on the event manager: it ends first.
    QXUniqueDeviceId::Wait();
    // Score submissions still waiting stay in their file for the next start.
    NLeaderboard::CloseSubmissionQueue();
    // The map holds plain pointers to the two account services, which this object owns. The
    // entries go before the members are destroyed, so nobody finds a dead service in the map.
    if (m_pPlatformObjects != nullptr)
    {
        m_pPlatformObjects->erase(ePlatformObject_GameCenter);
        m_pPlatformObjects->erase(ePlatformObject_Desktop);
    }
    // The delegates are added after CreateGameSystems has made the bundle. A start that failed
    // before that point has none to take back, which is what this test stands for.
    if (m_pSystemPointers != nullptr)
    {
        if (m_pGameCenterInterface != nullptr)
            m_pGameCenterInterface->RemoveDelegate(this);
        if (m_pStoreInterface != nullptr)
            m_pStoreInterface->RemoveDelegate(this);
    }
    // Presence answers still under way end here, and offer calls.
    m_userModule.reset();
    // The ad handler stays alive until after the bundle is deleted, longer than the provider does,
    // so it has to let go of the provider first.
    if (m_adHandler)
        m_adHandler->SetOfferProviderClient(nullptr);
    m_offerProvider.reset();
    // The hub forgets the back ends before the bundle deletes the batch one.
    QFAnalytics::Instance()->FlushAndClear();
    StopWebAPI();
    // From here on the handlers listed in tGameObservers get no more events, so an event sent
    // during the rest of the teardown cannot run into members that are already released.
    UnsubscribeObservers();
    m_tournamentMatchEvents.reset();
    m_heldAnalytics.clear();
    // Must come before m_transitionHelper is reset: it clears the running transition group through
    // that helper, and the transitions point at the container it deletes.
    DeleteShownNotification();
    m_vNotificationQueue.clear();
    m_transitionHelper.reset();
    // The screens hold the bundle: they go first.
    if (m_pScreenManager != nullptr)
    {
        m_pScreenManager->CloseChildrenExcept(std::vector<std::string>());
        // A match screen's sides point into the bundle: delete the screens now, not after it.
        for (CBaseScreen *child : m_pScreenManager->GetChildren())
        {
            m_pScreenManager->RemoveChild(child);
            delete child;
        }
    }
    m_assetBag.reset();
    m_specialEvents.reset();
    // The game-wide sound managers point at this application's switches and managers.
    C_GameSFXManager::GetInstance()->Init(nullptr, nullptr, nullptr);
    C_GameMusicManager::GetInstance()->Init(nullptr, nullptr, false, nullptr);
    delete m_pSystemPointers;
    m_pSystemPointers = nullptr;
    // Systems the bundle pointed at without owning them.
    m_matchmakingManager.reset();
    m_adHandler.reset();
    m_adManager.reset();
    m_massUserLookup.reset();
    m_giftingManager.reset();
    CCore::ClearThreadID();
    // The debug stream outlives us; it must not keep a pointer to our buffer.
    if (m_logBuffer)
        CDebugStream::Instance()->RemoveComponent(m_logBuffer.get());
    // m_pScreenRecorder is a plain pointer to the object m_replayKit owns, set in PreInit, so it
    // is cleared before that object goes.
    m_pScreenRecorder = nullptr;
    m_replayKit.reset();
}

void CZorbsXR9Game::PreInit()
{
    m_replayKit = std::make_unique<CReplayKitInterface>();
    m_pScreenRecorder = m_replayKit.get();
    CApp::PreInit();
    // Videos go beside the player's other files.
    if (m_pFileIO != nullptr)
        m_replayKit->SetFolder((std::filesystem::path(m_pFileIO->GetRootPath(Document)) / kRecordingsFolder).string());
    // The opener reads m_pSystemPointers when it is called, not now. The bundle does not exist yet
    // at this point; LoadContent makes it later, so capturing the pointer's present value would
    // hand the popup a stale one.
    m_replayKit->SetSharePopupOpener([this] {
        CRecordingPopup::Show(m_pSystemPointers, m_replayKit.get(), CRecordingPopup::kModeLastRecording, {});
    });
    // The game's pictures carry straight (not premultiplied) alpha.
    SetRenderState(eRenderState_Blend, 1);
    // The source factor sits in the upper 16 bits and the destination factor in the lower 16.
    // Together they give source * alpha + destination * (1 - alpha), the blend that straight alpha
    // needs.
    SetRenderState(eRenderState_BlendFunction, eBlendFunc_SrcAlpha << 16 | eBlendFunc_OneMinusSrcAlpha);
    if (m_pFileIO != nullptr)
        m_pFileIO->SetArchivePassword(DataArchive::GetPassword());
    // The debug stream is process-wide and may already carry a log buffer. A second one is not
    // added then, m_logBuffer stays null, and the destructor has nothing to take out of the
    // stream.
    if (CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)) == nullptr)
    {
        m_logBuffer = std::make_unique<CLogBuffer>();
        CDebugStream::Instance()->AddComponent(m_logBuffer.get());
    }
}

// LoadContent calls this and ReadExpectedDataArchiveDigest before it tests m_pFileIO, so both must
// cope with a null one: this one answers kCannotOpen, the other an empty text.
std::string CZorbsXR9Game::ComputeDataArchiveDigest()
{
    return m_pFileIO != nullptr ? DataArchive::ComputeDigest(*m_pFileIO) : DataArchive::kCannotOpen;
}

std::string CZorbsXR9Game::ReadExpectedDataArchiveDigest()
{
    return m_pFileIO != nullptr ? DataArchive::ReadExpectedDigest(*m_pFileIO) : std::string();
}

std::string CZorbsXR9Game::GetPlatformNameForParadigm(bool tablet)
{
    return tablet ? "iphoneos-hd" : "iphoneos";
}

// Lists the settings branches from the most to the least specific. The version text "1.2.3" with 1
// and 2 gives "1.2.3", "1.2", "Default". A version text that already reads "1.2" is not listed
// twice and gives "1.2", "Default".
std::vector<std::string> CZorbsXR9Game::GetSettingsBranches(const std::string &versionText, int major, int minor)
{
    std::vector<std::string> branches = {versionText};
    const std::string majorMinor = StringHelper::Format("%d.%d", major, minor);
    if (majorMinor != versionText)
        branches.push_back(majorMinor);
    branches.emplace_back("Default");
    return branches;
}

// A stored throttle other than 0 is kept, so a player stays in the same sample from start to
// start. Otherwise the random number is folded into 1 to 100: 250 gives 51 and -7 gives 8. The
// result of a draw is never 0, which leaves 0 free to mean that nothing is stored. Widening to
// long before taking the absolute value lets even the smallest int be negated where long has 64
// bits.
std::int32_t CZorbsXR9Game::ChooseAnalyticsSample(std::int32_t storedThrottle, int randomNumber)
{
    if (storedThrottle != 0)
        return storedThrottle;
    const long magnitude = std::labs(static_cast<long>(randomNumber));
    return static_cast<std::int32_t>(magnitude % 100 + 1);
}

// Settings that cannot be loaded count as a throttle of 0. The draw function is called in that
// case alone, so a stored value uses up no random number.
std::int32_t CZorbsXR9Game::DetermineAnalyticsSample(CBaseFileIO *fileIO, const std::function<int()> &draw)
{
    LocalSettings settings;
    const std::int32_t stored = LoadLocalSettings(fileIO, settings) ? settings.AnalyticsThrottle : 0;
    return stored != 0 ? stored : ChooseAnalyticsSample(0, draw());
}

// The order of the steps carries dependencies: the archive is mounted before the launch settings
// are read, the launch settings give the keys and hosts that the analytics and the web API use,
// and the bundle must exist before the ad handler, the asset bag and the first screen, which all
// take it. Returning false ends the start; that happens without file access, with an archive that
// cannot be opened and when Init fails.
bool CZorbsXR9Game::LoadContent()
{
    CDebugStream::Instance()->PrintRaw("\n=====================\n Game Info: %s %s %s \n=====================\n",
                                       kBundleIdentifier, GetVersion().ToString().c_str(), kBuildArchitecture);
    CCore::SetThreadName("MainThread");
    CCore::SetThreadID(THREAD_ID_MAIN);
    LegacyFeatures::SetUseLegacyNetworking(true);
    CTextObject::SetLegacyTextFlooring(true);

    // The archive is checked before it is mounted; a mismatch does not stop loading.
    m_sComputedDigest = ComputeDataArchiveDigest();
    m_sExpectedDigest = ReadExpectedDataArchiveDigest();
    if (m_pFileIO == nullptr)
        return false;
    const std::string archivePath = m_pFileIO->GetFullPath(Asset, DataArchive::kArchiveName);
    {
        // Only whether it opens: the file is closed again at once.
        std::unique_ptr<IFile, SFileCloser> probe(
            m_pFileIO->OpenFile(archivePath, m_pFileIO->m_externalPolicy, Read));
        // This failure ends loading. An archive that does open but is not a readable zip is only
        // logged further down, and loading goes on to Init.
        if (!probe)
        {
            QX_PRINT("The data archive '%s' cannot be opened: %s", DataArchive::kArchiveName,
                     m_pFileIO->DescribeReadFailure(archivePath, m_pFileIO->m_externalPolicy).c_str());
            return false;
        }
    }
    // Computed from the two digests taken before mounting. The code 0 stands for a match; it is
    // recorded with the analytics value "Build" in that case too, so the value is present for good
    // and bad archives alike.
    const std::uint64_t bundleError = DataArchive::BundleErrorCode(m_sComputedDigest, m_sExpectedDigest);
    // This has to come before "Assets/config.ini" is opened below, because that goes through
    // m_assetPolicy, which looks inside the archive from here on.
    if (m_pFileIO->OpenArchive(archivePath, 0, Read) != nullptr)
        m_pFileIO->m_assetPolicy.AddLocation(Archive, archivePath);
    else
        QX_PRINT("The data archive '%s' is not a readable zip archive", DataArchive::kArchiveName);
    SetBundleErrorCode(bundleError);
    QFAnalytics::Instance()->SetCustomValue("Build", std::to_string(bundleError));
    if (bundleError != 0)
        QX_PRINT("The data archive does not match its expected digest: bundle error code %llu",
                 static_cast<unsigned long long>(bundleError));

    if (!Init(false))
        return false;
    {
        // The service keys come from the launch settings; a missing file keeps the defaults.
        std::unique_ptr<IFile> launchSettings(m_pFileIO->OpenFile("Assets/config.ini", m_pFileIO->m_assetPolicy, Read));
        const CIniConfigReader reader(std::move(launchSettings));
        m_serviceKeys = LoadGameServiceKeys(&reader, QXEndpoints::GetSettings().confirmationSalt);
        // The hosts whose https addresses special events may carry: "events.url_hosts", comma-separated.
        std::string hosts;
        std::vector<std::string> hostList;
        if (reader.GetString(hosts, "events.url_hosts"))
            StringHelper::Tokenize(hosts, ", ", hostList);
        // The call is made without the key as well. The registry's host list is static, so an
        // empty list then replaces whatever it held before.
        CVornSpecialEvents::SetAllowedURLHosts({hostList.begin(), hostList.end()});
        // The hosts whose web links may open a match to watch: "links.hosts", comma-separated (none by default).
        std::string linkHosts;
        m_deepLinkHosts.clear();
        if (reader.GetString(linkHosts, "links.hosts"))
            StringHelper::Tokenize(linkHosts, ", ", m_deepLinkHosts);
        // The hosts the server may move analytics to: "analytics.url_hosts", and always the built-in one's.
        m_analyticsURLHosts.clear();
        std::string analyticsHosts;
        if (reader.GetString(analyticsHosts, "analytics.url_hosts"))
            StringHelper::Tokenize(analyticsHosts, ", ", m_analyticsURLHosts);
        // The store page and the hosts an update page may be on.
        std::string storePage;
        SetStorePageAddress(reader.GetString(storePage, "store.page_url") ? storePage : std::string());
        std::string merchandisePage;
        SetMerchandisePageAddress(reader.GetString(merchandisePage, "store.merchandise_url") ? merchandisePage
                                                                                              : std::string());
        std::string updateHosts;
        std::vector<std::string> updateHostList;
        if (reader.GetString(updateHosts, "store.update_hosts"))
            StringHelper::Tokenize(updateHosts, ", ", updateHostList);
        SetUpdatePageHosts(updateHostList);
        // The built-in endpoint's host is added after the configured ones, so a list in the launch
        // settings cannot shut out the address the game starts with. An endpoint without a host
        // adds nothing.
        const SUrlParts builtIn = ParseUrl(m_serviceKeys.analyticsEndpoint);
        if (!builtIn.host.empty())
            m_analyticsURLHosts.push_back(builtIn.host);
        AnalyticsEndpoint::Allowed() = {m_analyticsURLHosts, m_serviceKeys.analyticsEndpoint,
                                        m_serviceKeys.analyticsKey};
    }
    if (m_pInstallAttribution != nullptr && !m_pInstallAttribution->Initialise())
        QX_PRINT("The install attribution did not start");
    SetupSprites();
    LoadSaturationShader();
    LoadColourizeShaders();
    CreateGameSystems();

    // The sound switches the player set last time, before the splash hands them to the sound managers.
    if (LocalSettings stored; LoadLocalSettings(m_pFileIO, stored))
    {
        m_bMusicOn = stored.Music;
        m_bSoundEffectsOn = stored.SFX;
    }
    // A start-up draw of the application's own, never the process-wide rand the simulation must not share.
    std::minstd_rand analyticsDraw(std::random_device {}());
    // The one sample is handed to SetAnalyticsSampleValue and also decides whether the batch
    // sends, so the value the game reports and the behaviour it shows agree.
    const std::int32_t sample =
        DetermineAnalyticsSample(m_pFileIO, [&analyticsDraw] { return static_cast<int>(analyticsDraw()); });
    SetAnalyticsSampleValue(sample);
    auto *batch = new QFAnalytics_Batch(m_pHttpRequestManager, m_pEventManager, true, AnalyticsSendingEnabled(sample),
                                        true);
    // The bundle owns the batch from here on, while the analytics hub merely points at it. That is
    // why the destructor has the hub flush and clear its back ends before it deletes the bundle.
    m_pSystemPointers->m_pAnalyticsBatch = batch;
    batch->SetEndpoint(m_serviceKeys.analyticsEndpoint, "vorn", m_serviceKeys.analyticsKey);
    batch->SetGroupName(1, "framework");
    batch->SetGroupName(2, "velo");
    // Masking to 31 bits keeps the number from turning negative in the cast to int. The hub takes
    // the same number as its session id below, so both sides name one session.
    batch->SetSessionNumber(static_cast<int>(analyticsDraw() & 0x7FFFFFFF));
    // The editor sends nothing: its analytics stay without a back end.
    if (!m_editorMode)
        QFAnalytics::Instance()->AddBackEnd(batch, m_serviceKeys.analyticsKey, GetVersion().ToString(), true);
    QFAnalytics::Instance()->SetSessionID(batch->GetSessionNumber());

    AnalyticsEventBuilder gameLoad("gameLoad");
    gameLoad.AddAnalyticsString("client_version",
                                StringHelper::Format("%s:%i", GetVersion().ToString().c_str(), GetVersion().GetValue()))
        .AddAnalyticsString("platform", "iOS")
        .AddAnalyticsString("device", kDeviceModel)
        .AddAnalyticsString("device_id", QFAnalytics::Instance()->GetUnlinkedUserID())
        .AddAnalyticsString("ip_address", "")
        .AddAnalyticsString("os_language", CCore::GetPreferredLanguage());
    QFAnalytics::Instance()->LogEvent(gameLoad, true, 0, 2);

    // The system's language when the game has texts for it (English fills what it lacks); English otherwise.
    if (m_pLoc != nullptr)
    {
        const std::string preferred = CCore::GetPreferredLanguage();
        if (m_pLoc->FindLanguage(preferred, true) != nullptr && m_pLoc->LoadLanguage(preferred, true))
            m_pLoc->SetLanguage(preferred, true);
    }
    SetupFonts();
    if (m_pFontManager != nullptr)
        m_pFontManager->SetUseFallbackCharacter(true);

    // Purchases a crash left in the queue wait for the first replay; the store delivers unfinished ones again.
    m_purchaseQueue.SetFileIO(m_pFileIO);
    m_purchaseQueue.Load();
    // Leaderboard scores not yet accepted are sent again by the retry of the frame step.
    NLeaderboard::SetDataArchiveCheckFailed(m_sComputedDigest != m_sExpectedDigest);
    {
        // Two 32-bit draws are written as eight hexadecimal digits apiece, zeros included, so the
        // text always has 16 characters: 42 and 7 give "0000002a00000007".
        std::random_device device;
        NLeaderboard::OpenSubmissionQueue(m_pFileIO, StringHelper::Format("%08x%08x", device(), device()));
    }
    if (m_pStoreInterface != nullptr)
    {
        // The delegate, the step hook, the alert presenter and the purchase asker are all set
        // before Start at the end of this block, so store work that begins there already finds
        // them. The presenter and the asker capture this and test the pointers they need at each
        // call.
        m_pStoreInterface->AddDelegate(this);
        if (m_stopAtStepHook)
            m_pStoreInterface->SetStepHook(m_stopAtStepHook);
        m_pStoreInterface->SetAlertPresenter([this](const std::string &title, const std::string &message) {
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new COpenMenuPopupEvent(CAlertScreen::kName, kStoreAlertDepth,
                                                                   new SAlertScreenData(nullptr, title, message),
                                                                   false, true));
        });
        // No platform sheet: the player answers the offline store in the game's own question.
        m_pStoreInterface->SetPurchaseAsker([this](const SProductInfo &product, CStoreInterface::tPurchaseAnswer answer) {
            // Without a bundle the question cannot be shown. The purchase is then refused
            // outright, so the store still gets its answer and is not left waiting.
            if (m_pSystemPointers != nullptr)
                PurchaseQuestion::Ask(*m_pSystemPointers, product, answer);
            else
                answer(false);
        });
        if (!m_editorMode)
            m_pStoreInterface->Start("");
    }

    m_adHandler = std::make_unique<C_AdHandler>(m_pSystemPointers);
    m_offerProvider = std::make_unique<COfferwallServiceProvider>();
    m_adHandler->SetOfferProviderClient(m_offerProvider.get());
    m_pSystemPointers->m_pAdHandler = m_adHandler.get();

    m_assetBag = std::make_shared<CAssetBag>(m_pSystemPointers, "ZorbsXR9");
    m_assetBag->StartUsing(CAssetBag::eAssetType_Font, kGameFont);
    m_assetBag->StartUsing(CAssetBag::eAssetType_Texture, "error");
    m_assetBag->StartUsing(CAssetBag::eAssetType_Texture, "shared_sheet");

    if (m_editorMode)
        QX_PRINT("Editor mode: the map editor opens and nothing online starts");
    // The editor and the normal start differ here in the screen name alone. A null result adds no
    // screen, and the rest of the loading still runs.
    CZorbsBaseScreen *first = GetScreenForParadigm(m_editorMode ? kEditorScreen : "QFSplashScreen",
                                                   GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (first != nullptr)
        m_pScreenManager->AddScreen(first, nullptr, 0, kSplashPriority);
    if (m_pTextureManager != nullptr && !m_editorMode)
        m_pTextureManager->LoadTexture(kSplashPicture, 1);
    // The global special-events registry from now on.
    m_specialEvents = std::make_unique<CVornSpecialEvents>();
    // The events panel fetches pictures only from the allowed hosts; Ultra, Tablet and High devices take the High
    // picture. The bundle owns it.
    auto *eventsPanel = new QXEventsPanelManager(m_pSystemPointers);
    eventsPanel->SetImageURLFilter(&CVornSpecialEvents::IsAllowedURL);
    eventsPanel->SetTextureSizeOverride(eTextureSize_Ultra, eTextureSize_High);
    eventsPanel->SetTextureSizeOverride(eTextureSize_Tablet, eTextureSize_High);
    m_pSystemPointers->m_pEventsPanelManager = eventsPanel;

    // Subscribing comes before StartWebAPI, so events sent while the web API starts, such as those
    // about available settings, find their handlers in place.
    SubscribeObservers();
    if (!m_editorMode)
        StartWebAPI();

    // The mismatch was known before Init, but the event has to wait until the analytics back end
    // has been attached further up.
    if (m_sComputedDigest != m_sExpectedDigest)
    {
        AnalyticsEventBuilder bundleErrorEvent("bundleError");
        bundleErrorEvent.AddAnalyticsString("id", m_sComputedDigest)
            .AddAnalyticsString("platform", "iOS")
            .AddAnalyticsString("device", kDeviceModel)
            .AddAnalyticsString("device_id", QFAnalytics::Instance()->GetUnlinkedUserID());
        QFAnalytics::Instance()->LogEvent(bundleErrorEvent, true, 0, 2);
    }

    AnalyticsEventBuilder deviceInfo("DeviceInfo");
    deviceInfo.AddAnalyticsString("game", GetApplicationName())
        .AddAnalyticsString("devicename", kDeviceModel)
        .AddAnalyticsString("OSver", kOSVersion)
        .AddAnalyticsString("lang", CCore::GetPreferredLanguage())
        .AddAnalyticsInt("appID", 2)
        .AddAnalyticsInt("skuID", 5);
    QFAnalytics::Instance()->LogEvent(deviceInfo, true, 6, 2);
    return true;
}

namespace
{
// A content reader's fault is logged and loading goes on without that content.
template <typename tRead>
void ReadGameContent(const char *what, tRead read)
{
    // The callback runs to its end before this returns, which lets the callers capture their
    // locals by reference. Exceptions that do not derive from std::exception are not held back
    // here and would leave CreateGameSystems.
    try
    {
        read();
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Game content not read (%s): %s", what, error.what());
    }
}
}

namespace
{
// The open polling meets the open-tournament manager and the season data. The manager is the bundle's one at
// each call (made when no screen made it yet), so one that replaces it is the one polled.
void WireTournamentOpenPolling(CGameSystemPointers *bundle, const std::function<bool(const char *)> &screenShown)
{
    // This lambda holds just the raw bundle pointer and is copied into the port functions below.
    // They may therefore be called for as long as the bundle lives and no longer.
    const auto manager = [bundle]() -> CTournamentOpenManager & {
        if (bundle->m_pOpenTournamentManager == nullptr)
            bundle->m_pOpenTournamentManager = std::make_shared<CTournamentOpenManager>(bundle);
        return *bundle->m_pOpenTournamentManager;
    };
    // Called for its side effect: the manager exists from now on, even when no screen has asked
    // for it.
    manager();
    Tournament::CService::SOpenPort port;
    // The argument is not used; the season data answers with its own current stage. Without season
    // data the answer is an empty text.
    port.liveStageId = [bundle](std::uint64_t) {
        return bundle->m_pTournamentSeasonData != nullptr ? bundle->m_pTournamentSeasonData->GetCurrentStageId()
                                                          : std::string();
    };
    port.currentTournamentId = [manager] { return manager().GetCurrentTournamentId(); };
    port.setCurrentTournament = [manager](const std::string &id) { manager().SetCurrentTournament(id); };
    port.seasonValid = [manager] { return manager().GetCurrentSeason().IsValid(); };
    port.poll = [manager] { manager().Poll(); };
    port.startTimes = [manager] { return manager().GetStageStartTimes(); };
    port.otherStartTimes = [manager] {
        std::vector<std::uint64_t> times;
        for (const TournamentSeason::SStageInfo &stage : manager().GetCurrentOpen().stages)
            times.push_back(stage.startTime);
        return times;
    };
    port.playerListed = [manager] {
        const std::vector<std::string> &players = manager().GetOpenView().players;
        return std::find(players.begin(), players.end(), Tournament::LocalPlayer()) != players.end();
    };
    port.hasViewData = [manager] { return manager().IsViewLoaded(); };
    // The staging screen is asked for first, so it wins when both sub-screens are found at once.
    port.screen = [screenShown] {
        if (screenShown("TournamentOpenSubScreen_StagingArea"))
            return Tournament::CService::EOpenScreen::Staging;
        if (screenShown("TournamentOpenSubScreen_LiveArea"))
            return Tournament::CService::EOpenScreen::Live;
        return Tournament::CService::EOpenScreen::None;
    };
    bundle->m_pTournamentService->SetOpenPort(std::move(port));
}
} // namespace

// Builds the bundle and fills it step by step: first the systems this application owns, then the
// bundle around them, the factories, the definition lists read from files, and last the tournament
// service with its two sets of callbacks. Some systems the callbacks speak to, the matchmaking
// manager among them, come later than this call, so the callbacks look the pointers up and test
// them when they run. Copying such a pointer here would freeze a null.
void CZorbsXR9Game::CreateGameSystems()
{
    m_giftingManager = std::make_unique<CGiftingManager>();
    m_massUserLookup = std::make_unique<QXMassUserLookup>();
    m_adManager = std::make_unique<C_AdManager>(this, m_pEventManager);
    // The three systems passed with get() stay in the hands of this application, which releases
    // them in the destructor after the bundle. The objects created inside the call are left to the
    // bundle.
    auto *bundle = new CGameSystemPointers(
        *this, new CPlayerProfileV1(), m_adManager.get(), new CZorbManager(), new CWeaponTaskManager(), new CTowerManager(),
        new CRoundManager(), new CPathManager(), new CAircraftManager(), new CManualWeaponManager(), nullptr,
        new CTowerFactory(), new CWeaponFactory(), new CZorbFactory(), new CZorbSetFactory(), new CPowerFactory(),
        new CRoundFactory(), new CUpgradeFactory(), nullptr, new CRoomDataList(), new CRuleSetDataList(),
        m_massUserLookup.get(),
        m_giftingManager.get(), new CPremiumItemsManager(), new CDisconnectTracker(), new CDisconnectHelper(),
        new CChatSystemManager(m_pEventManager), new Replays::CReplayManager(), new CTournamentSearch());
    m_pSystemPointers = bundle;
    bundle->m_pProfile->SetFileName(kProfileFileName);
    bundle->m_pProfile->SetLegacyFileName(kLegacyProfileFileName);
    // Filled from the local folders below, then by the server settings.
    // The factories' name tables give each card section its type; without them every tower, Zorb and power
    // part read as type 0 and no card could be played.
    bundle->m_pBattleCardList = new CBattleCardDataList(SBattleCardListSide {
        bundle->m_pTowerFactory, bundle->m_pZorbFactory, bundle->m_pPowerFactory, bundle->m_pProfile,
        SendCardDeckInvalidAnalytics});
    // Equip gives a factory the finished bundle, something the constructor arguments above could
    // not do because the bundle did not exist yet.
    bundle->m_pTowerFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pWeaponFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pZorbFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pZorbSetFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pPowerFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pRoundFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    bundle->m_pUpgradeFactory->Equip(bundle, m_pTextureManager, m_pFileIO);
    // A list is told its own index, so the place in the array and the number inside the list must
    // stay the same.
    for (std::size_t index = 0; index < CGameSystemPointers::kWeeklyAwardListCount; ++index)
        bundle->m_pWeeklyAwardLists[index] = new CWeeklyAwardsDataList(static_cast<std::int32_t>(index));
    for (std::size_t index = 0; index < CGameSystemPointers::kBankDataCount; ++index)
    {
        // Instance 1 is the device's advertising bank.
        bundle->m_pBankData[index] = new CBankData(index == 1);
        // Index 0 keeps its pending work in "bank.pending" and any other index in
        // "adbank.pending". A further bank would need a file name of its own, or it would share
        // the advertising bank's file.
        bundle->m_pBankData[index]->SetPendingFile(m_pFileIO, index == 0 ? "bank.pending" : "adbank.pending");
    }
    // Definition folders read through their cache lists; a missing one is reported by the list.
    bundle->m_pProjectileSkinList = new CProjectileSkinDataList();
    // Tower skins use the same list class as projectile skins; the folder they are read from below
    // is what tells them apart.
    bundle->m_pTowerSkinList = new CProjectileSkinDataList();
    bundle->m_pProfileSkinList = new CProfileSkinDataList();
    bundle->m_pCannedChatList = new CCannedChatDataList();
    bundle->m_pTrackList = new CTrackList();
    // The folders are read in separate guarded calls, so a faulty one costs its own content and
    // the others are still read. The [&] captures work because ReadGameContent runs the callback
    // before it returns.
    ReadGameContent("projectile skins", [&] {
        bundle->m_pProjectileSkinList->BuildFromFolderData("Assets/JSON/ProjectileSkinDefinitions/", m_pFileIO);
    });
    ReadGameContent("tower skins", [&] {
        bundle->m_pTowerSkinList->BuildFromFolderData("Assets/JSON/TowerSkinDefinitions/", m_pFileIO);
    });
    ReadGameContent("profile skins", [&] {
        bundle->m_pProfileSkinList->BuildFromFolderData("Assets/JSON/ProfileSkinDefinitions/", m_pFileIO);
    });
    ReadGameContent("chat packs",
                    [&] { bundle->m_pCannedChatList->BuildFromFolderData("Assets/JSON/ChatPacks/", m_pFileIO); });
    ReadGameContent("track list", [&] { bundle->m_pTrackList->Load(m_pFileIO); });
    // The local battle cards and rule sets until the server settings give theirs: a first run offline still
    // deals the card rooms' decks and plays the tutorial rooms' rules.
    ReadGameContent("battle cards", [&] { bundle->m_pBattleCardList->BuildFromFolderData(kBattleCardFolder, m_pFileIO); });
    ReadGameContent("rule sets", [&] { bundle->m_pRuleSetList->BuildFromFolderData(kRuleSetFolder, m_pFileIO); });
    ReadGameContent("clan symbol parts", [&] { CGuildSymbolComponentDataList::BuildLayerCatalogues(m_pFileIO); });
    m_transitionHelper = std::make_unique<CTransitionHelper>(m_pTransitions, "Application", m_pEventManager);
    bundle->CreateZorbPopEffects();
    // The battle-card list and the skin lists came after the bundle.
    bundle->AttachProfileSystems();
    // The tournament service reaches the profile through these functions instead of holding it.
    // They read bundle->m_pProfile at the moment of the call, so they follow the bundle if its
    // profile is exchanged, but they must not be called once the bundle is gone.
    Tournament::CService::SProfileLink tournamentProfile;
    tournamentProfile.setActiveTournamentID = [bundle](const std::string &id) {
        bundle->m_pProfile->SetActiveTournamentID(id);
    };
    tournamentProfile.setActiveOpenTournamentID = [bundle](const std::string &id) {
        bundle->m_pProfile->SetActiveOpenTournamentID(id);
    };
    tournamentProfile.save = [this, bundle] {
        CPlayerProfileV1 *profile = bundle->m_pProfile;
        // Nothing is written while the profile is invalid or its saving is switched off, so an
        // unloaded profile cannot overwrite the player's file. The energy save in Update uses the
        // same conditions.
        if (m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled())
            profile->Save(m_pFileIO, nullptr);
    };
    tournamentProfile.requestUpload = [bundle] { bundle->m_pProfile->RequestUpload(3); };
    tournamentProfile.getInboxTime = [bundle] { return bundle->m_pProfile->GetTournamentInboxLastReadTimestamp(); };
    tournamentProfile.setInboxTime = [bundle](std::uint64_t time) {
        bundle->m_pProfile->SetTournamentInboxLastReadTimestamp(time);
    };
    tournamentProfile.getLastViewed = [bundle](bool open) {
        return bundle->m_pProfile->GetTournamentLastViewedTimestamp(open);
    };
    tournamentProfile.setLastViewed = [bundle](bool open, std::uint64_t time) {
        bundle->m_pProfile->SetTournamentLastViewedTimestamp(open, time);
    };
    // The open stage's score goes to its season's leaderboard under the stage's board key. It is the stage's
    // whole score, so it replaces the board's value instead of adding to it.
    tournamentProfile.submitStageScore = [bundle](std::int64_t score, const std::string &board,
                                                  const std::string &seasonId) {
        NLeaderboard::SubmitTypedScore(bundle, NLeaderboard::EType::OPEN_STAGE, score, NLeaderboard::ESetModifier::NONE,
                                       seasonId, board);
    };
    // m_tournamentMatchEvents is made further down in this method and reset in the destructor
    // before the bundle is deleted. A request outside that span is dropped, hence the test at the
    // call.
    tournamentProfile.requestPlayerStats = [this, bundle](const std::string &playerId) {
        if (m_tournamentMatchEvents != nullptr && bundle->m_pProfile != nullptr)
            m_tournamentMatchEvents->RequestPlayerStats(playerId, bundle->m_pProfile->GetPlayerStatsAccess());
    };
    tournamentProfile.storeOwnStats = [this, bundle] {
        if (m_tournamentMatchEvents != nullptr && bundle->m_pProfile != nullptr)
            m_tournamentMatchEvents->GetPlayerStats().Set(Tournament::LocalPlayer(),
                                                          bundle->m_pProfile->GetPlayerStats(false));
    };
    bundle->m_pTournamentService = new Tournament::CService(std::move(tournamentProfile));
    WireTournamentOpenPolling(bundle, [this](const char *name) {
        return m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(name) != nullptr;
    });
    bundle->m_pTournamentService->SetSearch(bundle->m_pTournamentSearch);
    // The match step meets the matchmaking manager and the tournament screen through these.
    Tournament::CService::SMatchPort matchPort;
    // The bundle gets its matchmaking manager in InitMatchmaking. Until then the service reads the
    // idle state and needs no null test of its own.
    matchPort.getMatchmakingState = [bundle] {
        return bundle->m_pMatchmakingManager != nullptr
                   ? static_cast<std::int32_t>(bundle->m_pMatchmakingManager->GetState())
                   : Tournament::CService::kMatchmakingIdle;
    };
    // The room is set up before the blueprint is made from the room list. createMatch passes host
    // as true and joinMatch as false; the two share the rest, so a change to the blueprint here
    // reaches both sides of a match.
    const auto blueprintOf = [bundle](const Tournament::STournamentData &tournament,
                                      const Tournament::SBracketPosition &position, bool host) {
        CTournamentMatchEvents::SetupTournamentRoom(tournament, bundle);
        return CTournamentMatchEvents::MatchBlueprint(Invites::LocalPrivateMatchBlueprint(bundle), tournament,
                                                      position, host, bundle->m_pRoomList);
    };
    matchPort.createMatch = [bundle, blueprintOf](const Tournament::STournamentData &tournament,
                                                  const Tournament::SBracketPosition &position) {
        if (bundle->m_pMatchmakingManager != nullptr)
            bundle->m_pMatchmakingManager->CreateTournamentMatch(blueprintOf(tournament, position, true));
    };
    matchPort.joinMatch = [bundle, blueprintOf](const Tournament::STournamentData &tournament,
                                                const Tournament::SBracketPosition &position,
                                                const std::string &matchId) {
        if (bundle->m_pMatchmakingManager != nullptr)
            bundle->m_pMatchmakingManager->JoinMatchById(matchId, blueprintOf(tournament, position, false));
    };
    // A local copy of the pointer lets the lambdas below capture the event manager alone, without
    // this.
    CEventManager *events = m_pEventManager;
    // The menus drop their confirmation popups when a match window closes under them.
    matchPort.discardConfirmations = [events] {
        events->SendEvent(new CDiscardMenuPopupsEvent(CConfirmationScreen::kName));
    };
    matchPort.disconnect = [bundle] {
        if (bundle->m_pNetworkQueue != nullptr)
            bundle->m_pNetworkQueue->Disconnect(false);
    };
    matchPort.setupRoom = [bundle](const Tournament::STournamentData &tournament) {
        CTournamentMatchEvents::SetupTournamentRoom(tournament, bundle);
    };
    matchPort.checkMatchReady = [events] { events->SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent()); };
    matchPort.finishedMatch = [events] { events->SendEvent(new MatchmakingEvents::CFinishedMatchEvent()); };
    matchPort.tournamentScreen = [this] {
        // The state is gathered afresh at each call. The casts give null both when no such screen
        // is up and when a screen of another type has the name, and the matching fields then keep
        // their defaults.
        Tournament::CService::STournamentScreenState screen;
        const auto *shown = m_pScreenManager != nullptr ? dynamic_cast<const CTournamentScreen *>(
                                                              m_pScreenManager->FindChildScreen(CTournamentScreen::kName))
                                                        : nullptr;
        if (shown != nullptr)
        {
            screen.shown = true;
            // Opened to watch: the match step only marks the player's game pending.
            screen.browsing = shown->IsWatchingOnly();
            screen.tournamentId = shown->GetTournament().id;
        }
        const auto *open = m_pScreenManager != nullptr ? dynamic_cast<const CTournamentOpenScreen *>(
                                                             m_pScreenManager->FindChildScreen("TournamentOpenScreen"))
                                                       : nullptr;
        if (open != nullptr)
        {
            screen.openShown = true;
            screen.openId = open->GetManager() != nullptr ? open->GetManager()->GetCurrentTournamentId() : std::string();
        }
        return screen;
    };
    matchPort.showNotification = [this](const Tournament::STournamentData &, const std::string &opponentId) {
        if (m_tournamentMatchEvents != nullptr)
            m_tournamentMatchEvents->ShowPendingNotice(opponentId);
    };
    bundle->m_pTournamentService->SetMatchPort(std::move(matchPort));
    // The notice, player-stats and own-stats callbacks above test this object for null, so they
    // begin to have an effect from here.
    m_tournamentMatchEvents =
        std::make_unique<CTournamentMatchEvents>(bundle->m_pTournamentService, m_pEventManager, bundle);
    bundle->m_pTournamentService->Subscribe(m_pEventManager);
    // Tournament pushes are examined once the main menu is up.
    bundle->m_pTournamentService->SetNotifications(CNotificationManager::Instance(), [this] {
        // The condition is worked out whenever the service asks for it. A missing screen manager,
        // a missing menu or a screen of another type all count as not ready.
        const CBaseScreen *found =
            m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(CMainMenuScreen::kName) : nullptr;
        const auto *menu = dynamic_cast<const CMainMenuScreen *>(found);
        return menu != nullptr && static_cast<std::int32_t>(menu->GetMenuState()) >= 4;
    });
}


namespace
{
// The game's observed events, in the order of its bases.
template <typename... tEvents>
struct SGameObservers
{
    // The fold expression calls Subscribe on one CObserver base after another. The list in
    // tGameObservers thus decides what is observed: a new CObserver base of the game that is not
    // added there is not subscribed from here.
    static void Subscribe(CZorbsXR9Game &game, CEventManager *manager)
    {
        (game.CObserver<tEvents>::Subscribe(manager), ...);
    }
    // A comparison counts as 0 or 1 and the fold adds them up. With all fifteen listed events
    // subscribed to the given manager the result is 15; a lower number shows that some base has
    // been left out.
    static int CountSubscribed(const CZorbsXR9Game &game, const CEventManager *manager)
    {
        return (static_cast<int>(game.CObserver<tEvents>::GetSubscribedManager() == manager) + ...);
    }
};

using tGameObservers =
    SGameObservers<QXSKUSettingsAvailableEvent, QXSKUSettingsUpdatedEvent, CAdRewardEvent, LoginCompleted,
                   CFrameworkAnalyticsEvent, CBankDataAvailable, CInitialProfileLoadEvent,
                   CEvent_ReachabilityChanged_iOSOnly, CEvent_ScreenChange, CInviteToPrivateGameEvent,
                   CGameNetworkEvent<eNET_GameNetTick>, CTransitionHelperEvent_TransitionEnded, CQueueNotificationEvent,
                   QXLinearTasks::CQXRetrievedUDIDEvent, CConsentRequestComplete>;
}

void CZorbsXR9Game::SubscribeObservers()
{
    tGameObservers::Subscribe(*this, m_pEventManager);
}

void CZorbsXR9Game::UnsubscribeObservers()
{
    // A null manager only leaves the current one.
    tGameObservers::Subscribe(*this, nullptr);
}

// The null test matters for the count itself: unsubscribed bases have no manager, so comparing
// them with a null one would count them as subscribed.
int CZorbsXR9Game::GetSubscribedObserverCount() const
{
    return m_pEventManager != nullptr ? tGameObservers::CountSubscribed(*this, m_pEventManager) : 0;
}

namespace
{
// One for the process, as the web-API manager it serves: modules it made may outlive an application object.
QXModuleRegistry &GameModuleRegistry()
{
    static QXModuleRegistry registry;
    return registry;
}
}

// Connects the game with the process-wide web-API objects. The endpoints get the HTTP manager
// before QXManager::Init, and the session gets its application adaptor and login services before
// Open, which may need them at once. m_bWebAPIStarted is raised just before Open; from then on
// Update polls the online side and StopWebAPI has something to undo. Whatever is hung into a
// singleton here needs its counterpart in StopWebAPI.
void CZorbsXR9Game::StartWebAPI()
{
    // "Cache" is not put before the bundle's assets: the web-API layer reads what it downloaded through its own
    // cache location, and layouts, shaders and definitions come only from the archive and the bundle.
    const SQXWebAPISettings &settings = QXEndpoints::GetSettings();
    if (!settings.extraCAFile.empty())
    {
        // A missing HTTP manager or a refused file is logged and does not stop the start.
        if (m_pHttpRequestManager == nullptr || !m_pHttpRequestManager->SetExtraTrustedCAFile(settings.extraCAFile))
            QX_PRINT("The web API's extra trusted CA file '%s' is not in use", settings.extraCAFile.c_str());
    }
    // The endpoints outlive the application. StopWebAPI sets this pointer back to null, as it does
    // with the session's file access.
    QXEndpoints::SetHttpRequestManager(m_pHttpRequestManager);

    QXManager *manager = QXManager::Instance();
    manager->SetModuleRegistry(&GameModuleRegistry());
    // The clan search's random id term is menu decoration, never the match's.
    NGuild::SetSearchRandom(UIDecorationRandom::Below);
    const std::string platformName =
        GetPlatformNameForParadigm(GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Tablet);
    // The session outlives this application: its callback reaches the bundle only while the game is alive.
    const ProfileCloudSync::LoginCallback loginCallback(m_pSystemPointers);
    manager->Init(settings.appID, settings.skuID, settings.appSecret, kWebAPIEnvironment, m_pFileIO,
                  m_pTextureManager, m_pEventManager, platformName,
                  [alive = std::weak_ptr<int>(m_lifetimeToken), loginCallback](
                      QXSession *session, QXSessionState state, const QXError *error) {
                      if (!alive.expired())
                          loginCallback(session, state, error);
                  });
    QXFileClient::Instance().Init(m_pFileIO, m_pEventManager);
    // The session resumes and caches its token through the game's file access.
    QXSessionImpl::SetFileIO(m_pFileIO);
    if (m_pSystemPointers->m_pProfile != nullptr)
    {
        // A save without a conflict callback of its own takes a safe cloud copy and reopens the menu.
        m_pSystemPointers->m_pProfile->SetUploadCompletion(ProfileCloudSync::UploadCallback(m_pSystemPointers));
        // The order inside the condition matters: the weak pointer is tested first, and
        // ReturnToMainMenu touches this only if the token still lives. The result tells the
        // resolver whether a new menu was opened.
        m_pSystemPointers->m_pProfile->SetDefaultConflictCallback(ProfileCloudSync::UploadConflictAutoResolverCallback(
            m_pSystemPointers, true,
            [this, alive = std::weak_ptr<int>(m_lifetimeToken)] { return !alive.expired() && ReturnToMainMenu(); }));
    }
    if (m_pSystemPointers->m_pPremiumItemsManager != nullptr)
    {
        // Registers the catalogue's products with the store, which then knows what a payment grants.
        m_pSystemPointers->m_pPremiumItemsManager->SetEventSource(
            CSpecialEvents::Instance(), [] { return static_cast<std::int64_t>(QXManager::Instance()->GetServerTime()); });
        m_pSystemPointers->m_pPremiumItemsManager->Load(m_pFileIO, m_pStoreInterface);
    }
    if (m_adManager)
    {
        m_adManager->LogPrivacyStatus();
        m_adManager->SetAppKey(m_serviceKeys.adApplicationKey);
        m_adManager->InitConsentManagement(m_serviceKeys.consentKey, true);
    }
    if (m_pPlatformObjects != nullptr)
    {
        m_gameCenterAccount = std::make_unique<CGameCenterAccountService>(m_pGameCenterInterface);
        m_desktopAccount = std::make_unique<CDeviceAccountService>();
        (*m_pPlatformObjects)[ePlatformObject_GameCenter] = m_gameCenterAccount.get();
        (*m_pPlatformObjects)[ePlatformObject_Desktop] = m_desktopAccount.get();
    }
    if (m_pGameCenterInterface != nullptr)
    {
        m_pGameCenterInterface->Start();
        m_pGameCenterInterface->SetApplication(this);
        m_pGameCenterInterface->Authenticate(false);
        m_pGameCenterInterface->AddDelegate(this);
    }

    QXSession *session = manager->GetSession();
    session->SetApplication(new A_QXApplication(this));
    // StopWebAPI registers services without pointers into the game under the same two identifiers.
    // A third login service added here would need such a stand-down there as well.
    session->AddLoginService(eQXLoginService_GameCenter,
                             new A_QXLoginViaGameCenter(m_pGameCenterInterface, m_pEventManager,
                                                        m_serviceKeys.signInKey));
    session->AddLoginService(eQXLoginService_Apple,
                             new A_QXLoginViaAppleSignIn(m_pEventManager, m_serviceKeys.signInKey));
    m_bWebAPIStarted = true;
    // A phone's start only resumes a kept session (the player signs in on the account page). The desktop's own
    // device player has no such page: its first start makes its account, later starts log in to the same one.
    const bool devicePlayer = CGameCenterInterface::HasDevicePlayer();
    // The last two arguments are opposites. With a device player the call reads Open(false, true,
    // false), without one Open(false, false, true).
    session->Open(false, devicePlayer, !devicePlayer);

    QXSKUSettings::Instance().Init(*this, static_cast<std::uint32_t>(settings.appID),
                                   static_cast<std::uint32_t>(settings.skuID),
                                   GetSettingsBranches(GetVersion().ToString(), GetVersion().major, GetVersion().minor));
    // The settings may be complete already, for example from an earlier download. If they are not,
    // the default presence interval applies from this line on.
    m_fOnlineInterval = MarkOnlineTimerFromSettings(QXSKUSettings::Instance().IsDownloadComplete(),
                                                    QXSKUSettings::Instance().GetSettings());
    // The energy recharge and the leaderboard retry in Update do nothing until the server clock is
    // synced, so this request starts them as well.
    manager->SyncServerTime(true);
}

namespace
{
// Walks down from the document through "settings" and "always_online" to the key. With
// {"settings":{"always_online":{"mark_timer_seconds":30}}} and the key "mark_timer_seconds" it
// sets out to 30 and returns true. An exception from the reader becomes false with its message in
// error, while a key that TryRead does not find gives false with error empty. Callers can tell a
// faulty document from an absent value by that.
template <typename tValue>
bool ReadAlwaysOnlineValue(const json_spirit::mObject &document, const char *key, tValue &out, std::string &error)
{
    error.clear();
    try
    {
        JSON_PropertyReader top;
        // The readers store plain pointers to the objects they read, so the local objects must
        // stay alive and in place until the last TryRead below.
        top.properties = &document;
        json_spirit::mObject settings;
        top.Read("settings", settings);
        JSON_PropertyReader section;
        section.properties = &settings;
        json_spirit::mObject alwaysOnline;
        section.Read("always_online", alwaysOnline);
        JSON_PropertyReader values;
        values.properties = &alwaysOnline;
        return values.TryRead(key, out);
    }
    catch (const std::exception &exception)
    {
        error = exception.what();
        return false;
    }
}

// The presence cycle's reading of a value: a section of the wrong shape is logged.
template <typename tValue>
bool ReadPresenceValue(const json_spirit::mObject &document, const char *key, tValue &out)
{
    std::string error;
    if (CZorbsXR9Game::ReadAlwaysOnlineSetting(document, key, out, error))
        return true;
    if (!error.empty())
        QX_PRINT("Presence settings not read (%s): %s", key, error.c_str());
    return false;
}
} // namespace

// Both overloads forward to the template above, which is local to this source file. A value of
// another type needs an overload of its own.
bool CZorbsXR9Game::ReadAlwaysOnlineSetting(const json_spirit::mObject &document, const char *key, float &out,
                                            std::string &error)
{
    return ReadAlwaysOnlineValue(document, key, out, error);
}

bool CZorbsXR9Game::ReadAlwaysOnlineSetting(const json_spirit::mObject &document, const char *key,
                                            std::uint64_t &out, std::string &error)
{
    return ReadAlwaysOnlineValue(document, key, out, error);
}

// Turns the served settings into the interval between two presence marks, in seconds. An
// unfinished download, an absent or unreadable value and a value that is not positive give the
// default. Others are held between the least and the most allowed, since Update counts this
// interval down and a tiny one would have it call CheckOnline on nearly every frame.
float CZorbsXR9Game::MarkOnlineTimerFromSettings(bool downloadComplete, const json_spirit::mObject &document)
{
    if (!downloadComplete)
        return kDefaultMarkOnlineTimer;
    float seconds = 0.0f;
    // The test is written as !(seconds > 0) so that NaN is turned away together with zero and
    // negative numbers. A NaN must not reach std::clamp, which cannot order it.
    if (!ReadPresenceValue(document, "mark_timer_seconds", seconds) || !(seconds > 0.0f))
        return kDefaultMarkOnlineTimer;
    const float held = std::clamp(seconds, kLeastMarkOnlineTimer, kMostMarkOnlineTimer);
    if (held != seconds)
        QX_PRINT("Presence interval of %g s held to %g s", static_cast<double>(seconds), static_cast<double>(held));
    return held;
}

// Reads seconds but returns milliseconds: 90 within the limits gives 90000. A served 0 is not
// taken as absent here, unlike in the timer above; it goes through std::clamp as any other number
// does. A huge number is cut to kMostMarkOnlineDuration before the factor of 1000 is applied.
std::uint64_t CZorbsXR9Game::MarkOnlineDurationFromSettings(const json_spirit::mObject &document)
{
    std::uint64_t seconds = 0;
    if (!ReadPresenceValue(document, "mark_duration_seconds", seconds))
        return kDefaultMarkOnlineDurationMs;
    const std::uint64_t held = std::clamp(seconds, kLeastMarkOnlineDuration, kMostMarkOnlineDuration);
    if (held != seconds)
        QX_PRINT("Presence mark duration of %llu s held to %llu s", static_cast<unsigned long long>(seconds),
                 static_cast<unsigned long long>(held));
    return held * 1000;
}

// Takes the pointers into this application back out of the singletons that StartWebAPI filled.
// Clearing the flag first makes a second call do nothing, and in editor mode, where StartWebAPI is
// not called, there is nothing to undo.
void CZorbsXR9Game::StopWebAPI()
{
    if (!m_bWebAPIStarted)
        return;
    m_bWebAPIStarted = false;
    // The session outlives this application: its services and adaptor must not point into it.
    QXSession *session = QXManager::Instance()->GetSession();
    session->AddLoginService(eQXLoginService_GameCenter, new A_QXLoginViaGameCenter(nullptr, nullptr, ""));
    session->AddLoginService(eQXLoginService_Apple, new A_QXLoginViaAppleSignIn(nullptr, ""));
    session->SetApplication(nullptr);
    QXSessionImpl::SetFileIO(nullptr);
    QXEndpoints::SetHttpRequestManager(nullptr);
    // The settings client outlives this application too: a download under way would answer into it.
    QXSKUSettings::Instance().Reset();
}

void CZorbsXR9Game::OnBackRequested()
{
    // The first screen that takes the request is the only one: a top-level screen after it leaves it too.
    const CZorbsBaseScreen::CBackRequestScope request;
    // The named scope object above lives until this call has returned. A nameless temporary would
    // be gone before the screens are asked.
    CApp::OnBackRequested();
}

// One frame in a fixed order: the back key, the base update, purchases and transitions, then
// settings, chat, web API, music and banks. A second event delivery follows, and after it come the
// energy recharge, presence, matchmaking, tournaments, notifications, the once-a-second work,
// match messages and the profile save. The parts test their own pointers, because frames may run
// with some systems missing, as the web API is in editor mode.
void CZorbsXR9Game::Update()
{
    const float frameTime = g_GameTime.elapsed;
    // The device's back key, to the whole screen tree.
    if (m_pInput != nullptr && m_pInput->IsSpecialKeyInState(kBackKeyCode, CInput::eKeyState_WentDown))
        OnBackRequested();
    // The tower factory's name tables on the first frame and then every 61 frames.
    if (m_iFactoryCheckCountdown-- <= 0)
    {
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTowerFactory != nullptr)
            m_pSystemPointers->m_pTowerFactory->ValidateState({});
        // The test looks at the old value and decrements afterwards, so a reset to n gives a
        // period of n + 1 frames: with 2 the next frames see 2, 1 and 0, and the third one
        // validates.
        m_iFactoryCheckCountdown = kFactoryCheckFrames;
    }
    CApp::Update();
    PumpPurchaseQueue();
    if (m_transitionHelper)
        m_transitionHelper->Process(g_GameTime);
    GetPresenceInfo();
    if (m_pSystemPointers != nullptr)
    {
        if (m_bWebAPIStarted)
            PollSKUSettings(frameTime);
        // Settings that arrive during a match or in a busy menu stay pending and are tried again
        // on later frames, so they are not applied in the middle of either.
        if (m_bGameSKUSettingsPending && !IsInMatchFlow() && !IsInBusyMenu())
            ProcessGameSKUSettings(true);
    }
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pChatSystemManager != nullptr)
        ProcessClanChat(*m_pSystemPointers->m_pChatSystemManager, frameTime);
    if (m_bWebAPIStarted)
        QXManager::Instance()->Update(frameTime);
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventsPanelManager != nullptr)
        m_pSystemPointers->m_pEventsPanelManager->ProcessDownloads();
    C_GameMusicManager::GetInstance()->Update(frameTime);
    if (m_pSystemPointers != nullptr)
    {
        for (CBankData *bank : m_pSystemPointers->m_pBankData)
        {
            if (bank != nullptr)
                bank->Update();
        }
        DeliverOfferwallGrants();
    }
    // The second delivery of the frame: what the steps above queued reaches its observers in this frame.
    if (m_pEventManager != nullptr)
        m_pEventManager->ProcessQueuedEvents();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr &&
        QXManager::Instance()->IsServerTimeSynced())
    {
        CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
        // The time is divided by 1000 to hand seconds to RechargeEnergy. The recharge waits for
        // the synced server clock, so a changed device clock gains no energy. A frame without a
        // gain neither saves the profile nor sends an event.
        if (RechargeEnergy(*profile, QXManager::Instance()->GetServerTime() / 1000) > 0)
        {
            if (m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled())
                profile->Save(m_pFileIO, nullptr);
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new CEnergyUpdated(profile->GetEnergy()));
        }
    }
    if (m_pGameCenterInterface != nullptr)
        m_pGameCenterInterface->Update(frameTime);
    // A timer that is negative at this point leaves the presence marks off. With 0.01 s left and a
    // frame of 0.016 s a running timer falls to -0.006, which triggers the check, and it is
    // refilled from m_fOnlineInterval at once, before the next frame tests it.
    if (m_fOnlineTimer >= 0.0f)
    {
        m_fOnlineTimer -= frameTime;
        if (m_fOnlineTimer <= 0.0f)
        {
            CheckOnline();
            m_fOnlineTimer = m_fOnlineInterval;
        }
    }
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pMatchmakingManager != nullptr)
    {
        CMatchmakingManager *matchmaking = m_pSystemPointers->m_pMatchmakingManager;
        matchmaking->Process(g_GameTime);
        // A lost connection resets the manager, except while it is testing the internet access
        // itself. Resetting it in that state would break off the test on each frame without a
        // connection.
        if (GetConnectivity() == 0 && matchmaking->GetState() != CMatchmakingManager::eTestInternetAccess)
            matchmaking->Reset();
    }
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTournamentService != nullptr)
        m_pSystemPointers->m_pTournamentService->Process(frameTime);
    // Runs after the second event delivery, so a banner queued by an event of this frame can
    // appear at once if no other is on show.
    ShowNextNotification();
    if (m_pNotificationContainer)
        m_pNotificationContainer->Render(true);
    m_fSecondAccumulator += frameTime;
    // The ad manager gets the whole time gathered, not a flat second. With frames of 0.4 s the sum
    // passes 1 at 1.2, the manager is given 1.2, and counting begins again from 0.
    if (m_fSecondAccumulator > 1.0f)
    {
        if (m_adManager)
            m_adManager->Update(m_fSecondAccumulator);
        m_fSecondAccumulator = 0.0f;
        if (GetConnectivity() != 0 && QXManager::Instance()->IsServerTimeSynced())
            RetryLeaderboardSubmission();
    }
    ReceiveMatchMessages();
    if (m_bFrameworkAnalyticsReady && !m_heldAnalytics.empty())
        SendHeldAnalytics();
    PumpProfileSave(g_GameTime.elapsed);
}

// m_uLastChatPosition is a bookmark: GetMessagesSince fills the list with what came after it and
// returns the new position, so the next frame goes on behind the messages seen here. An
// announcement's id is dropped once its message has come back, which keeps m_vOwnChatMessageIds
// down to those still on their way.
void CZorbsXR9Game::ProcessClanChat(CChatSystemManager &chat, float frameTime)
{
    chat.Update(frameTime);
    std::vector<CChatMessage> messages;
    m_uLastChatPosition = chat.GetMessagesSince(messages, m_uLastChatPosition);
    // The game's own announcements have come back.
    for (const CChatMessage &message : messages)
    {
        const auto own = std::find(m_vOwnChatMessageIds.begin(), m_vOwnChatMessageIds.end(), message.sMessageID);
        if (own != m_vOwnChatMessageIds.end())
            m_vOwnChatMessageIds.erase(own);
    }
}

// Update calls this when a full second has gathered, and just while there is a connection and a
// synced server clock. The event is logged only if a pending score was in fact sent again;
// RetryPendingSubmission fills in the submission that the event describes.
void CZorbsXR9Game::RetryLeaderboardSubmission()
{
    NLeaderboard::SScoreSubmission submission;
    if (!NLeaderboard::RetryPendingSubmission(m_pSystemPointers, submission))
        return;
    const std::pair<std::string, std::string> names = NLeaderboard::DescribeTargets(submission);
    AnalyticsEventBuilder retried("retriedLBScoreSubmission");
    retried.AddAnalyticsString("types", names.first)
        .AddAnalyticsString("sessions", names.second)
        .AddAnalyticsInt("numFailures", submission.retries)
        .AddAnalyticsUInt64("scoreToSubmit", submission.score);
    QFAnalytics::Instance()->LogEvent(retried, true, 1, 2);
}

void CZorbsXR9Game::ReceiveMatchMessages()
{
    CLegacyNetworkQueue *queue = m_pNetworkQueue;
    if (queue == nullptr || !queue->IsConnected() || m_pScreenManager == nullptr)
        return;
    // The loading screen does not stop the pump: the match screen behind it waits there for the opponent's
    // loaded message. Only the matchmaking screen of a match in play reads the queue itself.
    const CMatchmakingManager *matchmaking =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMatchmakingManager : nullptr;
    if (matchmaking != nullptr && matchmaking->GetState() == CMatchmakingManager::eInGame &&
        m_pScreenManager->FindChildScreen("VeLOMatchmakingScreen") != nullptr)
        return;
    CNetworkMessage message;
    // The queue is emptied within one frame, however many messages have come in. They are
    // translated against m_GameNetTick, the last tick that HandleGameNetTick stored.
    while (queue->Receive(message))
        NetworkMessageTranslator(m_pEventManager, message, m_GameNetTick);
    double latency = 0.0;
    // At most one latency sample is taken per frame; further ones wait in the queue for the next
    // frames.
    if (queue->PopLatencySample(latency))
        AddLatencySample(latency);
}

// Asks the settings client for a refresh when one is due. The timer runs down even while a match,
// a busy menu or a lost connection holds the request back, so a wait that ended during a match
// does not begin again after it.
void CZorbsXR9Game::PollSKUSettings(float frameTime)
{
    QXSKUSettings &client = QXSKUSettings::Instance();
    // Until the first download is complete, polling is allowed whatever m_bSKUShouldPoll says,
    // because the game has no served settings to go on with yet.
    const bool allowed = !client.IsDownloadComplete() || m_bSKUShouldPoll;
    m_fSKUPollTimer -= frameTime;
    const std::uint32_t failures = client.GetFailureCount();
    const bool due = IsSKUPollDue(client.IsBusy(), client.IsRefreshQueued(), client.IsRetryPending(),
                                  client.GetSecondsSinceRetryScheduled(), failures, m_fSKUPollTimer);
    if (allowed && due && !IsInMatchFlow() && !IsInBusyMenu() && GetConnectivity() != 0)
    {
        client.Refresh(client.GetRetryCount() + 1);
        // Failures in a row wait longer and longer, up to 30 s, also past the client's own retries.
        const float pause = vital_tasks::StartUpRetrySeconds(static_cast<int>(std::min<std::uint32_t>(failures, 64)));
        // The longer of the two waits counts. With a refresh time of 10 s and a failure pause of
        // 30 s the next request comes after 30 s; without failures the pause is 0 and the 10 s
        // stand. The failure count was capped at 64 before its cast to int, so a large unsigned
        // count cannot turn negative.
        m_fSKUPollTimer = std::max(static_cast<float>(m_iSKURefreshTime), failures > 0 ? pause : 0.0f);
    }
}

// Saving takes two steps on different frames: SaveOffFrame starts a write, and a later frame
// collects its result with TakeSaveOutcome. The collected result sets the pace of the next
// attempts through NoteSaveOutcome. The method runs on every frame for that reason, although a new
// write is considered just once per retry interval.
void CZorbsXR9Game::PumpProfileSave(double elapsedSeconds)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The files are written off the frame; the outcome of a save is noted once its write is done.
    const bool written = profile != nullptr && profile->TakeSaveOutcome();
    if (written)
        NoteSaveOutcome(profile->HasLastWriteFailed());
    m_profileSavePumpSeconds += elapsedSeconds;
    if (m_profileSavePumpSeconds >= m_profileSaveRetrySeconds)
    {
        m_profileSavePumpSeconds = 0.0;
        bool started = false;
        if (profile != nullptr && m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled() &&
            profile->IsDirty())
            started = profile->SaveOffFrame(m_pFileIO);
        // Reached when the interval has passed without a write finishing, starting or being under
        // way. The last known result is noted again: after a failure the wait grows further, while
        // a clean profile or a missing one brings the interval back to its first length. A write
        // still in progress is left alone, since its outcome is not known yet.
        if (!written && !started && (profile == nullptr || !profile->IsSaveBeingWritten()))
            NoteSaveOutcome(profile != nullptr && profile->HasLastWriteFailed());
    }
    ShowSaveFailureAlert();
}

// Sets the wait before the next save attempt. Failures in a row double it up to
// kMaxSaveRetrySeconds; with a first wait of 2 and a limit of 30 it would go 4, 8, 16, 30. A
// success restores the first wait but does not clear m_bSaveFailureTold, so the player hears of
// the trouble once and not again after each recovery.
void CZorbsXR9Game::NoteSaveOutcome(bool failed)
{
    if (!failed)
    {
        m_profileSaveRetrySeconds = kFirstSaveRetrySeconds;
        return;
    }
    // A folder that cannot be written is tried again ever more rarely; the game goes on meanwhile.
    m_profileSaveRetrySeconds = std::min(m_profileSaveRetrySeconds * 2.0, kMaxSaveRetrySeconds);
    if (m_bSaveFailureTold)
        return;
    m_bSaveFailureTold = true;
    m_bSaveFailureAlertDue = true;
    QX_PRINT("The game's data cannot be saved in %s: the player is told once, and saving is retried",
             GetDataFolder().c_str());
}

// Empty without file access, in which case the save-failure texts that use it simply end without a
// folder.
std::string CZorbsXR9Game::GetDataFolder() const
{
    return m_pFileIO != nullptr ? m_pFileIO->GetRootPath(Document) : std::string();
}

void CZorbsXR9Game::ShowSaveFailureAlert()
{
    // The menu opens the alert: it waits for one.
    if (!m_bSaveFailureAlertDue || m_pEventManager == nullptr || m_pScreenManager == nullptr ||
        m_pScreenManager->FindChildScreen("MainMenuScreen") == nullptr)
        return;
    // Cleared before the event is sent, so the alert goes out once. Until a main menu exists the
    // method returns above with the flag still set and tries again on the next frame.
    m_bSaveFailureAlertDue = false;
    m_pEventManager->SendEvent(new COpenMenuPopupEvent(
        CAlertScreen::kName, kSaveFailureAlertDepth,
        new SAlertScreenData(nullptr, kSaveFailureTitle, std::string(kSaveFailureMessage) + GetDataFolder()), false,
        true));
}

void CZorbsXR9Game::HandleSKUSettingsAvailable(QXSKUSettingsAvailableEvent *)
{
    ProcessSKUSettings(false);
}

void CZorbsXR9Game::HandleSKUSettingsUpdated(QXSKUSettingsUpdatedEvent *)
{
    ProcessSKUSettings(true);
}

// The event must come from this application's own helper and carry the group now on show. An end
// reported by another helper or for an earlier group would otherwise remove the present banner; a
// group of -1 means that none is on show.
void CZorbsXR9Game::HandleTransitionEnded(CTransitionHelperEvent_TransitionEnded *event)
{
    if (event != nullptr && m_transitionHelper && event->m_helper == m_transitionHelper.get() &&
        m_iNotificationGroup >= 0 && event->m_group == m_iNotificationGroup)
        DeleteShownNotification();
}
// The events panel and the starter-pack panel follow the loaded profile; the served ladder seasons reach it
// too, as the settings may have come first.
void CZorbsXR9Game::HandleInitialProfileLoad(CInitialProfileLoadEvent *)
{
    OnSpecialEventsChanged();
    if (m_pSystemPointers != nullptr)
        NLadder::SSettings::ProcessEvents(m_pSystemPointers);
}
// The private-match invitations are not part of the game yet.
void CZorbsXR9Game::HandleInviteToPrivateGame(CInviteToPrivateGameEvent *) {}
// The ad settings wait for the device id to be retrieved, so they are loaded here and not where
// LoadContent makes the handler.
void CZorbsXR9Game::HandleRetrievedUDID(QXLinearTasks::CQXRetrievedUDIDEvent *)
{
    if (m_adHandler)
        m_adHandler->LoadSettings();
}
// Without an ad manager there is no consent interface to ask.
void CZorbsXR9Game::HandleConsentRequestComplete(CConsentRequestComplete *) {}


// The banner changes owner here: the queue entry takes it over, and clearing the event's pointer
// keeps it from having two. An event without a banner is ignored.
void CZorbsXR9Game::HandleQueueNotification(CQueueNotificationEvent *event)
{
    if (event == nullptr || event->m_banner == nullptr)
        return;
    QueueNotification(event->m_duration, event->m_banner, false);
    event->m_banner = nullptr;
}

// Takes ownership of the banner, which may be null; ShowNextNotification copes with that. Placing
// an entry at the front puts it ahead of the waiting ones but does not replace the banner on show.
// The returned id is copied before the entry is moved into the queue.
std::int32_t CZorbsXR9Game::QueueNotification(float duration, CBasePositionableObject *banner, bool atFront)
{
    SQueuedNotification entry;
    entry.id = m_iNextNotificationId++;
    entry.duration = duration;
    entry.banner.reset(banner);
    const std::int32_t id = entry.id;
    if (atFront)
        m_vNotificationQueue.push_front(std::move(entry));
    else
        m_vNotificationQueue.push_back(std::move(entry));
    return id;
}

// Starts at most one banner at a time. m_pNotificationContainer doubles as the sign that one is on
// show: it is made here and reset in DeleteShownNotification, which HandleTransitionEnded calls
// when the group has ended. The next queued banner can start on a frame after that.
void CZorbsXR9Game::ShowNextNotification()
{
    if (m_vNotificationQueue.empty() || m_pNotificationContainer || !m_transitionHelper)
        return;
    SQueuedNotification &entry = m_vNotificationQueue.front();
    const float duration = entry.duration;
    // A negative counter starts the numbering at 10000, and the following banners get 10001, 10002
    // and so on. A fresh group for each banner lets HandleTransitionEnded tell a late end of an
    // earlier one from the end of the current one.
    m_iTransitionGroupCounter = m_iTransitionGroupCounter < 0 ? 10000 : m_iTransitionGroupCounter + 1;
    m_iNotificationGroup = m_iTransitionGroupCounter;
    m_pShownBanner = std::move(entry.banner);
    // The entry above is a reference into the queue, so the duration was copied and the banner
    // moved out before this line destroys it.
    m_vNotificationQueue.pop_front();
    m_pNotificationContainer = std::make_unique<CBasePositionableObject>();
    // Hidden until the transition's show step, so the banner is not drawn at its default place
    // before the slide begins.
    m_pNotificationContainer->SetShown(false);
    if (m_pShownBanner)
    {
        m_pShownBanner->SetParent(m_pNotificationContainer.get());
        const CVec2 size = m_pShownBanner->GetScaledSize();
        m_pNotificationContainer->SetSize(size.x, size.y);
    }
    const float x = static_cast<float>(GetScreenMetrics()->logicalWidth) * 0.5f;
    const float height = m_pNotificationContainer->GetScaledSize().y;
    const int group = m_iNotificationGroup;
    CBasePositionableObject *container = m_pNotificationContainer.get();
    m_transitionHelper->ClearGroup(group);
    m_transitionHelper->AddShowAtEnd(group, container, 0.0f);
    // The banner slides in from above and out again. With a duration of 3 s and a height of 100 it
    // moves from y = -100 to 0 in the first 0.3 s, rests, moves back from 2.7 s on and is hidden
    // at 3 s. Below 0.6 s the two moves would overlap.
    m_transitionHelper->AddMove(group, container, 0, true, 0.3f, 0.0f, x, -height, x, 0.0f);
    m_transitionHelper->AddMove(group, container, 0, true, 0.3f, duration - 0.3f, x, 0.0f, x, -height);
    m_transitionHelper->AddHideAtEnd(group, container, duration);
    m_transitionHelper->StartOnce(group, 1.0f);
}

void CZorbsXR9Game::DeleteShownNotification()
{
    // The group is cleared before the container is deleted, because its transitions hold a plain
    // pointer to it. With nothing on show the method merely resets members that are empty already,
    // so the destructor can call it in any case.
    if (m_transitionHelper && m_iNotificationGroup >= 0)
        m_transitionHelper->ClearGroup(m_iNotificationGroup);
    m_iNotificationGroup = -1;
    // The banner first: it is the container's child.
    m_pShownBanner.reset();
    m_pNotificationContainer.reset();
}

// The tick record carries no fields yet.
void CZorbsXR9Game::HandleGameNetTick(CGameNetworkEvent<eNET_GameNetTick> *event)
{
    // The base of the next tick's delta coding.
    if (event != nullptr && event->GetRecord() != nullptr)
        m_GameNetTick = event->GetRecord()->Tick;
}

// Logs the record at once when m_bFrameworkAnalyticsReady is set and keeps it for later otherwise.
// On both paths the event's pointer ends up null, so whoever handles the event afterwards neither
// uses nor deletes the record again.
void CZorbsXR9Game::HandleFrameworkAnalyticsEvent(CFrameworkAnalyticsEvent *event)
{
    if (event == nullptr || event->m_record == nullptr)
        return;
    if (m_bFrameworkAnalyticsReady)
    {
        QFAnalytics::Instance()->LogEvent(*event->m_record, event->m_sendAsNamedEvent, 0, 2);
        if (event->m_ownsRecord)
            delete event->m_record;
        event->m_record = nullptr;
        return;
    }
    // Held until the first sign-in, at most kMaxHeldAnalytics: the oldest are dropped and counted.
    SHeldAnalytics held;
    // A record the event owns is taken over as it is. One that belongs to the sender is copied,
    // since it may be gone by the time SendHeldAnalytics runs.
    held.record.reset(event->m_ownsRecord ? event->m_record : new AnalyticsEventBuilder(*event->m_record));
    held.named = event->m_sendAsNamedEvent;
    event->m_record = nullptr;
    // Making room before the push keeps the queue at kMaxHeldAnalytics entries at most.
    if (m_heldAnalytics.size() >= kMaxHeldAnalytics)
    {
        m_heldAnalytics.pop_front();
        // The comparison sees the count from before the increment, so the message is printed for
        // the first dropped event and later ones are merely counted.
        if (m_uDroppedAnalytics++ == 0)
            QX_PRINT("Engine analytics held before sign-in exceed %zu events: dropping the oldest",
                     kMaxHeldAnalytics);
    }
    m_heldAnalytics.push_back(std::move(held));
}

void CZorbsXR9Game::SendHeldAnalytics()
{
    std::deque<SHeldAnalytics> held;
    // Swapping empties the member before anything is logged. An event that came to be held during
    // the logging would go into the fresh queue and not disturb the one being walked.
    held.swap(m_heldAnalytics);
    for (const SHeldAnalytics &entry : held)
        QFAnalytics::Instance()->LogEvent(*entry.record, entry.named, 0, 2);
}

void CZorbsXR9Game::HandleReachabilityChanged(CEvent_ReachabilityChanged_iOSOnly *event)
{
    if (event == nullptr)
        return;
    const int state = event->GetConnectivity();
    // The state is checked before it is used as an index. A number outside the table, such as -1
    // or 4, is reported under the first name.
    const bool known = state >= 0 && state < static_cast<int>(std::size(kReachabilityNames));
    QFAnalytics::Instance()->SetCustomValue("Reachability", known ? kReachabilityNames[state] : "eREACH_None");
    // Without the web API (the editor mode) there is no server to ask.
    QXManager *manager = QXManager::Instance();
    // A start without a connection leaves the server clock unsynced. A later change to any
    // connected state asks for the time again, and once the clock is synced further changes ask no
    // more.
    if (m_bWebAPIStarted && !manager->IsServerTimeSynced() && state != 0)
        manager->SyncServerTime(true);
}

// Makes the matchmaking manager and publishes it in the bundle. The object belongs to
// m_matchmakingManager, and the bundle holds a plain pointer to it, so both must be changed
// together. A second call is reported by the assertion and then replaces the former manager.
void CZorbsXR9Game::InitMatchmaking()
{
    if (m_pSystemPointers == nullptr)
        return;
    auto manager = std::make_unique<CMatchmakingManager>(
        std::make_unique<QXModuleMatchMaker>(), m_pSystemPointers->m_pEventManager,
        m_pSystemPointers->m_pDisconnectHelper, m_pSystemPointers->m_pProfile, m_pNetworkQueue);
    if (m_pSystemPointers->m_pMatchmakingManager != nullptr)
    {
        QXAssert(false, "Have a matchmaking manager already!");
        // The bundle's pointer is cleared before the manager it names is deleted, so code that
        // runs during the deletion does not find a dying manager there.
        m_pSystemPointers->m_pMatchmakingManager = nullptr;
        m_matchmakingManager.reset();
    }
    // The host's map a peer names must be one of this game's tracks.
    CGameSystemPointers *pointers = m_pSystemPointers;
    // The track list is looked up at each call, so one that is set or exchanged later still
    // counts. Without a list no map name is accepted.
    manager->SetMapCatalog([pointers](const std::string &map)
                           { return pointers->m_pTrackList != nullptr && pointers->m_pTrackList->HasTrack(map); });
    m_matchmakingManager = std::move(manager);
    m_pSystemPointers->m_pMatchmakingManager = m_matchmakingManager.get();
}

// The helper is made at the first call that finds an event manager and is kept; later calls just
// step it.
void CZorbsXR9Game::ProcessLoginHelper()
{
    if (m_pEventManager == nullptr)
        return;
    if (!m_loginHelper)
        m_loginHelper = std::make_unique<LoginHelper>(m_pEventManager);
    m_loginHelper->Update();
}

// Returns true only when a new menu screen has been added, which the conflict callback set in
// StartWebAPI passes on to its resolver.
bool CZorbsXR9Game::ReturnToMainMenu()
{
    if (m_pScreenManager == nullptr)
        return false;
    const CBaseScreen *menu = m_pScreenManager->FindChildScreen("MainMenuScreen");
    // A menu that is still open needs no second one. A menu that has been asked to close counts as
    // gone, so a new one is added while the old one finishes closing.
    if (menu != nullptr && menu->GetState() < CBaseScreen::eState_CloseRequested)
        return false;
    // The loading screen that would play between them is not part of the game yet: the menu opens at once,
    // where the loading screen would have been added.
    CZorbsBaseScreen *newMenu =
        GetScreenForParadigm("MainMenuScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (newMenu == nullptr)
        return false;
    m_pScreenManager->AddScreen(newMenu, nullptr, 0, kTransitionPriority);
    return true;
}

// The build number is kept as text because the version label embeds it. The text must stay a plain
// decimal number, since std::stoll throws on one it cannot read or hold.
std::int64_t GetBuildNumber()
{
    return std::stoll(kBuildNumber);
}

// For the version text "1.2", environment 2 and withBuild the label ends in "v1.2 S(12132)A64". In
// environment 3 the " S" is left out, and without withBuild it ends in "v1.2".
std::string MakeVersionLabel(const std::string &versionText, int environment, bool withBuild)
{
    std::string label = std::string(kCompanyName) + " Ltd. v" + versionText;
    if (environment == kStagingEnvironment)
        label += " S";
    if (withBuild)
        label += std::string("(") + kBuildNumber + ")" + kBuildArchitecture;
    return label;
}

// The tokens go to the bank at index 0, not to the advertising bank at index 1. Without a bundle a
// null bank is handed on.
void AwardOpenTokens(std::int32_t amount, const std::string &roomId, const std::string &description,
                     CGameSystemPointers *pointers)
{
    CVornSpecialEvents::AwardOpenTokens(amount, roomId, description,
                                        pointers != nullptr ? pointers->m_pBankData[0] : nullptr,
                                        QXManager::Instance()->GetServerTime());
}

// Without a game the version text is empty and the rest of the label is still built. The
// environment is the fixed kWebAPIEnvironment, which is 3, so a label made here carries no " S".
void GetVersionLabel(CZorbsXR9Game *game, std::string &out, bool withBuild)
{
    const std::string version = game != nullptr ? game->GetVersion().ToString() : std::string();
    out = MakeVersionLabel(version, kWebAPIEnvironment, withBuild);
}
