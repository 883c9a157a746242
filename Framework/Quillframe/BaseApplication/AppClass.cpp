/*
 * Builds the game's subsystems, drives them through each frame and takes them down again. PreInit
 * sets up file access and textures from the platform, Init creates everything that depends on
 * them, and networking comes last because it uses the event manager. Each frame BeginFrame sets
 * the clock that Update and EndFrame work with, and the frame hand-over meets the render thread at
 * both ends. Most subsystems have an owning m_owned pointer and a raw m_p pointer for users;
 * without a platform several of the raw ones stay null, hence the many null checks.
 */
#include "BaseApplication/AppClass.h"

#include "BaseApplication/FrameHandOver.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Platform.h"
#include "BaseApplication/ReachabilityChangedEvent.h"
#include "BaseApplication/RenderView.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Console/Console.h"
#include "Events/EventManager.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"
#include "IAP/StoreInterface.h"
#include "IO/File/BaseFileIO.h"
#include "Input/GameController.h"
#include "Input/Keyboard.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Clipboard.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Sound/MusicManager.h"
#include "Sound/SoundManager.h"
#include "Graphics/Render/RenderStates.h"
#include "Graphics/Render/RenderSystem.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/Misc/DebugXml.h"
#include "Utilities/Misc/MemoryTracker.h"
#include "Utilities/Misc/MemoryTrackerTTY.h"
#include "Utilities/Misc/TimerTracker.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

namespace
{
// The settings Init(true) sets networking up with.
const SNetworkSettings kDefaultQueueSettings = {60.0f, 2.0f, 1446, true};
// The first render state of the program: depth test compares "less or equal".
constexpr uint32_t kInitialRenderState = eRenderState_DepthFunction;
constexpr uint32_t kInitialRenderStateValue = eComparison_LessEqual;
}

// The hand-over exists from construction on, because the frame, background and render thread
// methods use it without a null check.
CApp::CApp() : m_frameHandOver(std::make_unique<CFrameHandOver>())
{
    g_GameTime = GameTime();
    g_GameTime.wallClock = std::time(nullptr);
}

// The threads end first, since they may still use the objects below. What Init and SetupNetworking
// created then goes in reverse order of creation, so a subsystem is destroyed before those it was
// built on, such as the font manager before the texture manager.
CApp::~CApp()
{
    StopRenderThread();
    m_frameHandOver.reset();
    // The manager is shared, with the screen manager for one, so dropping this pointer may not
    // destroy it; the thread is stopped explicitly.
    if (m_pConnectionManager)
        m_pConnectionManager->StopNetworkThread();
    m_pConnectionManager.reset();

    m_ownedNetworkQueue.reset();
    m_ownedLegacyConnectionManager.reset();
    m_ownedScreenManager.reset();
    m_ownedEventManager.reset();
    m_ownedLoc.reset();
    m_ownedPlatformObjects.reset();
    m_ownedHttpRequestManager.reset();
    m_ownedDebugXml.reset();
    m_ownedGameCenterInterface.reset();
    m_ownedStoreInterface.reset();
    m_ownedTransitions.reset();
    m_ownedMusicManager.reset();
    m_ownedSoundManager.reset();
    m_ownedFontManager.reset();
    m_ownedInput.reset();
    // A decode still under way writes into a texture of the manager.
    if (m_ownedTextureLoader)
        m_ownedTextureLoader->Stop();
    m_ownedTextureManager.reset();
    // Released after the texture manager, which was constructed with a pointer to it.
    m_ownedTextureLoader.reset();
    // CCore holds only a raw pointer, which would dangle once the owned clipboard is destroyed
    // with this object.
    if (m_ownedClipboard)
        CCore::SetClipboard(nullptr);
}

void CApp::SetPlatform(std::unique_ptr<IPlatform> platform)
{
    m_platform = std::move(platform);
}

// Has to run after SetPlatform and before Init, which hands the file access and texture manager
// made here to the other subsystems.
void CApp::PreInit()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // A file access set before PreInit (tests) is kept.
    if (m_pFileIO == nullptr && m_platform)
    {
        // Created before the texture loader and manager, as both take the file access in their
        // constructors.
        m_ownedFileIO = m_platform->CreateFileIO(GetApplicationName());
        m_pFileIO = m_ownedFileIO.get();
    }
    m_ownedTextureLoader = std::make_unique<CTextureLoader>(m_pFileIO);
    if (m_platform)
        m_ownedTextureLoader->SetPlatformLoader(m_platform->CreateTextureUploader());
    if (m_platform && !m_ownedClipboard)
    {
        m_ownedClipboard = m_platform->CreateClipboard();
        if (m_ownedClipboard)
            CCore::SetClipboard(m_ownedClipboard.get());
    }
    m_pTextureLoader = m_ownedTextureLoader.get();
    m_ownedTextureManager = std::make_unique<CTextureManager>(m_pTextureLoader, m_pFileIO);
    m_pTextureManager = m_ownedTextureManager.get();
    // Loads and unloads run on the render thread, in drawing order.
    m_ownedTextureManager->SetTextureCommandSink([](eTextureCommand command, const std::string &name) {
        // Turns the manager's load and unload commands into render requests by name instead of
        // carrying them out on the calling thread.
        if (command == eTextureCommand_Load)
            RequestTextureLoad(name);
        else
            RequestTextureUnload(name);
    });
    SetRenderState(kInitialRenderState, kInitialRenderStateValue);
}

std::unique_ptr<IKeyboard> CApp::CreateKeyboard()
{
    return m_platform ? m_platform->CreateKeyboard() : nullptr;
}

// Expects PreInit to have run. Without a platform, the sound manager, music manager and store are
// left null and the input has no game controller. With withNetworking false, SetupNetworking can
// be called later with other settings.
bool CApp::Init(bool withNetworking)
{
    m_memoryTracker = std::make_unique<CMemoryTracker>(std::make_unique<CMemoryTrackerTTY>());
    m_timerTracker = std::make_unique<CTimerTracker>();

    // Set before the platform's store is created, which is given this application.
    m_pApp = this;

    m_ownedInput = std::make_unique<CInput>(m_platform ? m_platform->CreateGameController() : nullptr);
    m_pInput = m_ownedInput.get();

    m_ownedFontManager = std::make_unique<CFontManager>(m_pTextureManager, m_pFileIO);
    m_pFontManager = m_ownedFontManager.get();

    if (m_platform)
    {
        m_ownedSoundManager = m_platform->CreateSoundManager(m_pFileIO);
        m_ownedMusicManager = m_platform->CreateMusicManager(m_pFileIO);
    }
    m_pSoundManager = m_ownedSoundManager.get();
    m_pMusicManager = m_ownedMusicManager.get();

    m_ownedTransitions = std::make_unique<CTransitions>();
    m_pTransitions = m_ownedTransitions.get();

    if (m_platform)
        m_ownedStoreInterface = m_platform->CreateStore(*this);
    m_pStoreInterface = m_ownedStoreInterface.get();

    m_ownedGameCenterInterface = std::make_unique<CGameCenterInterface>();
    m_pGameCenterInterface = m_ownedGameCenterInterface.get();

    m_ownedDebugXml = std::make_unique<CDebugXml>(m_pFileIO);
    m_pDebugXml = m_ownedDebugXml.get();

    m_ownedHttpRequestManager = CCurlHttpRequestManager::Create();
    m_pHttpRequestManager = m_ownedHttpRequestManager.get();
    // An application named "Game" with version value 12 identifies itself as "Game-iphoneos-12".
    m_pHttpRequestManager->SetUserAgent(
        StringHelper::Format("%s-%s-%d", GetApplicationName().c_str(), "iphoneos", static_cast<int>(m_version.GetValue())));

    m_ownedPlatformObjects = std::make_unique<tPlatformObjectMap>();
    m_pPlatformObjects = m_ownedPlatformObjects.get();
    m_pDebugStream = nullptr;

    m_ownedLoc = std::make_unique<CLoc>(m_pFileIO);
    m_pLoc = m_ownedLoc.get();

    m_ownedEventManager = std::make_unique<CEventManager>();
    m_pEventManager = m_ownedEventManager.get();
    // The controller was created along with the input, before there was an event manager, so it is
    // connected only now.
    if (IGameController *controller = m_pInput->GetGameController())
        controller->SetEventManager(m_pEventManager);
    if (m_pScreenRecorder != nullptr)
        m_pScreenRecorder->SetEventManager(m_pEventManager);

    if (m_pSoundManager != nullptr)
        m_pSoundManager->InitAudio();
    if (m_pMusicManager != nullptr)
        m_pMusicManager->Init();

    // Built after the other subsystems because it receives the application itself and can reach
    // them through it. The network pointers are still unset here; SetupNetworking fills them in.
    m_ownedScreenManager = std::make_unique<CScreenManager>(this);
    m_pScreenManager = m_ownedScreenManager.get();

    if (withNetworking)
        SetupNetworking(kDefaultQueueSettings);
    return true;
}

bool CApp::LoadContent()
{
    return Init(true);
}

// Finished HTTP requests and store results are delivered before the screens update, so screens can
// react to them in the same frame.
void CApp::Update()
{
    ++m_frameCounter;
    Console::Update();
    if (m_pHttpRequestManager != nullptr)
        m_pHttpRequestManager->ProcessCompletedRequests();
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->DeliverResults();
    if (m_pScreenManager != nullptr)
        m_pScreenManager->Update(g_GameTime);
    if (m_pInput != nullptr)
        m_pInput->Update();
    // Comes last, so events queued by the steps above need not wait for the next frame's call.
    if (m_pEventManager != nullptr)
        m_pEventManager->ProcessQueuedEvents();
}

void CApp::BeginFrame()
{
    // Meets the render thread before any input or time state changes for the new frame.
    m_frameHandOver->MeetAtFrameStart();
    if (m_pInput != nullptr)
        m_pInput->BeginFrame();

    const double now = CCore::GetCurrentMediaTime();
    // A negative time marks that no frame has run yet. The first frame then measures a step of 0
    // rather than the time since the clock's origin.
    if (m_previousFrameTime < 0.0)
        m_previousFrameTime = now;
    // A fixed step above 0 replaces the measured one. Otherwise the step is capped: with
    // m_maxTimeStep at 0.1, a stall of 0.5 seconds advances the game by 0.1.
    const double step = m_fixedTimeStep > 0.0 ? m_fixedTimeStep : std::min(now - m_previousFrameTime, m_maxTimeStep);
    // Stores the real time, not the capped one, so time lost in a stall is not caught up in later
    // frames.
    m_previousFrameTime = now;

    g_GameTime.elapsed = static_cast<float>(step);
    // Sums the steps as used, so total is game time and falls behind the real clock after a capped
    // frame; wallClock is read afresh.
    g_GameTime.total += g_GameTime.elapsed;
    g_GameTime.wallClock = std::time(nullptr);
    // Called once the new time is in place, so an override can rely on g_GameTime.
    OnFrameStart();
}

void CApp::EndFrame()
{
    if (m_pInput != nullptr)
        m_pInput->EndFrame();
    if (m_pSoundManager != nullptr)
    {
        // Cleared on both sides of Update, so the update starts with an empty list and leaves none
        // of its entries for the next frame.
        m_pSoundManager->ClearSecondSourceList();
        m_pSoundManager->Update();
        m_pSoundManager->ClearSecondSourceList();
    }
    RenderManager::Get().EndFrame();
    // Network data is delivered after this frame's Update, so screens act on it in the next
    // frame's update, and before the render thread is met at the frame's end.
    PumpNetwork();
    m_frameHandOver->MeetAtFrameEnd();
}

// Runs one of two paths: legacy networking updates the queue and then its connection manager,
// while the newer manager first dispatches what its thread received. In transitional mode the
// queue is updated after that dispatch, so it can work on data that arrived this frame.
void CApp::PumpNetwork()
{
    bool queueUpdated = false;
    if (LegacyFeatures::UseLegacyNetworking())
    {
        if (m_pNetworkQueue != nullptr && m_pLegacyConnectionManager != nullptr)
        {
            m_pNetworkQueue->Update(m_frameCounter, g_GameTime);
            m_pLegacyConnectionManager->Update(g_GameTime);
            queueUpdated = true;
        }
    }
    else if (m_pConnectionManager)
    {
        m_pConnectionManager->DispatchReceived();
        if (LegacyFeatures::UseTransitionalNetworking() && m_pNetworkQueue != nullptr)
        {
            m_pNetworkQueue->Update(m_frameCounter, g_GameTime);
            queueUpdated = true;
        }
    }
    // True only where m_pNetworkQueue was found non-null, so it also guards the call below. The
    // connection type is passed on every time, not just when it changes.
    if (queueUpdated)
        m_pNetworkQueue->OnConnectionTypeChanged(GetConnectionType());
}

void CApp::OnEnterBackground()
{
    // Repeated notifications are ignored, so each subsystem is paused once per stay in the
    // background.
    if (!m_active)
        return;
    m_active = false;
    if (m_pMusicManager != nullptr)
        m_pMusicManager->SuspendMusic();
    if (m_pSoundManager != nullptr)
        m_pSoundManager->PauseAllSounds();
    // The screens are told while rendering and the connection are still running; both are paused
    // afterwards.
    if (m_pScreenManager != nullptr)
        m_pScreenManager->OnAppEnterBackground();
    m_frameHandOver->PauseRendering();
    if (m_pGameCenterInterface != nullptr)
        m_pGameCenterInterface->Suspend();
    if (m_pConnectionManager)
        m_pConnectionManager->Pause();
    if (m_pLegacyConnectionManager != nullptr)
    {
        // Uses a fresh GameTime with just the wall clock filled in, so the last frame's elapsed
        // time is not counted a second time.
        GameTime stopped;
        stopped.wallClock = std::time(nullptr);
        m_pLegacyConnectionManager->Update(stopped);
    }
}

// Undoes OnEnterBackground, and does nothing unless that ran first. Connection and rendering
// resume before the screens are told, so a screen can use both from its handler.
void CApp::OnBecomeActive()
{
    if (m_active)
        return;
    m_active = true;
    if (m_pConnectionManager)
        m_pConnectionManager->Resume();
    m_frameHandOver->ResumeRendering();
    if (m_pScreenManager != nullptr)
        m_pScreenManager->OnAppBecomeActive();
    if (m_pMusicManager != nullptr)
        m_pMusicManager->ResumeMusic();
    if (m_pSoundManager != nullptr)
        m_pSoundManager->ResumeAllSounds();
    if (m_pGameCenterInterface != nullptr)
        m_pGameCenterInterface->Resume();
}

void CApp::OnTerminate()
{
    if (m_pScreenManager != nullptr)
        m_pScreenManager->OnAppTerminate();
}

void CApp::SetConnectivity(int connectivity)
{
    // Stored before the event goes out, and kept even when no event manager exists yet.
    m_connectivity = connectivity;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CEvent_ReachabilityChanged_iOSOnly(connectivity));
}

int CApp::GetConnectionType()
{
    switch (GetConnectivity())
    {
    // A local network counts as WiFi; values not listed here, including no connection, become
    // unclassified.
    case eREACH_LocalNetwork:
    case eREACH_WiFi:
        return eConnectionType_WiFiOrEthernet;
    case eREACH_Cellular:
        return eConnectionType_Cellular;
    default:
        return eConnectionType_Unclassified;
    }
}

void CApp::OnBackRequested()
{
    if (m_pScreenManager != nullptr)
        m_pScreenManager->BroadcastInInputOrder(&CBaseScreen::OnBackRequested);
}

void CApp::OnAppNotification()
{
    if (m_pScreenManager != nullptr)
        m_pScreenManager->OnAppNotification();
}

void CApp::DownloadMissingDLC()
{
    _QXAssert(false, "Calling unimplemented method.", __FILE__, "virtual void CApp::DownloadMissingDLC()", __LINE__);
}

void CApp::SetRequiredDLCState(eRequiredDLCState state)
{
    (void)state;
    _QXAssert(false, "Calling unimplemented method.", __FILE__,
              "virtual void CApp::SetRequiredDLCState(eRequiredDLCState)", __LINE__);
}

// Loads the sprite sheets of the bundles named in packages.json, then the main sheet. Trouble with
// a bundle is logged and never stops the main sheet from being loaded.
void CApp::SetupSprites()
{
    static const char *const kFunction = "virtual void CApp::SetupSprites()";
    CDebugStream *log = CDebugStream::Instance();
    if (m_useAssetBundles && m_pFileIO != nullptr && m_pTextureManager != nullptr)
    {
        try
        {
            CJSONWrapper json(m_pFileIO);
            json_spirit::mObject document = json.ReadObject("AssetBundles/packages.json", m_pFileIO->m_assetPolicy);
            JSON_PropertyReader reader;
            // The reader keeps a pointer to the document, which has to outlive it.
            reader.properties = &document;
            std::vector<std::string> packages;
            reader.Read("packages", packages);
            for (const std::string &name : packages)
            {
                // The list comes with downloadable data: a name may not leave the bundle folder.
                const std::string relative = "AssetBundles/" + name;
                // A rejected name is not resolved, opened or searched for a sheet; it only shows
                // up in the log.
                const bool safe = CBaseFileIO::IsSafeRelativeName(name);
                const std::string path = safe ? m_pFileIO->GetFullPath(Asset, relative) : relative;
                // An archive that opens joins the asset policy's locations. This comes before the
                // sheet look-up below, which uses the same policy and can then find the sheet
                // inside the bundle.
                if (safe && m_pFileIO->FileExists(path, m_pFileIO->m_externalPolicy) &&
                    m_pFileIO->OpenArchive(path, 0, Read) != nullptr)
                    m_pFileIO->m_assetPolicy.AddLocation(Archive, path);
                else
                    log->Print(__FILE__, kFunction, __LINE__,
                               "Failed to load AssetBundle archive at: %s, this is not a problem if bundle was "
                               "[copy]'d and we are still able to find a sprite info xml",
                               path.c_str());

                // The stem ends at the first dot: "ui.zip" gives "ui" and the sheet
                // "Assets/Textures/ui_SpriteInfo.xml", while "ui.hd.zip" gives "ui" as well. A
                // name without a dot is used whole.
                const std::string stem = name.substr(0, name.find('.'));
                const std::string sheet = StringHelper::Format("Assets/Textures/%s_SpriteInfo.xml", stem.c_str());
                if (safe && m_pFileIO->FileExists(sheet, m_pFileIO->m_assetPolicy))
                    m_pTextureManager->LoadTextureXMLFile(sheet, m_lowMemoryTextures);
                else
                    log->Print(__FILE__, kFunction, __LINE__, "AssetBundle '%s' has no sprite info file", stem.c_str());
            }
        }
        catch (const std::exception &error)
        {
            // An exception, for instance from an unreadable package list, ends the bundle loop;
            // sheets loaded before it stay loaded.
            log->Print(__FILE__, kFunction, __LINE__, "%s", error.what());
        }
    }
    if (m_pTextureManager != nullptr)
        m_pTextureManager->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", m_lowMemoryTextures);
}

// Does nothing before Init has created the localisation and font managers, or when there are no
// font definitions.
void CApp::SetupFonts()
{
    if (m_pLoc == nullptr || m_pFontManager == nullptr)
        return;
    if (const std::vector<SLanguageFont> *fonts = m_pLoc->GetFontDefinitions())
        m_pFontManager->LoadFonts(*fonts);
}

std::string CApp::GetLanguage() const
{
    if (m_pLoc != nullptr && !m_pLoc->GetCurrentLanguageCode().empty())
        return m_pLoc->GetCurrentLanguageCode();
    // The fallback covers both a missing localisation manager and one with no current language
    // yet.
    return "en";
}

// Creates either the legacy connection manager or the newer one with its own thread, never both,
// then the queue that suits it. Call it after Init has made the event manager.
void CApp::SetupNetworking(const SNetworkSettings &settings)
{
    if (LegacyFeatures::UseLegacyNetworking())
    {
        m_ownedLegacyConnectionManager = std::make_unique<CLegacyNetConnectionManager>();
        m_pLegacyConnectionManager = m_ownedLegacyConnectionManager.get();
    }
    else
    {
        m_pConnectionManager = std::make_shared<CConnectionManager>(m_pEventManager, m_pDebugStream);
        // Received data is handed over on the main thread, in EndFrame.
        m_pConnectionManager->SetDeliverOnNetworkThread(false);
        // Started only after the delivery mode is set, so the thread never hands data over by
        // itself.
        m_pConnectionManager->StartNetworkThread();
    }
    m_ownedNetworkQueue = CreateNetworkQueue(settings);
    // Null when neither legacy nor transitional networking is in use; PumpNetwork checks for that.
    m_pNetworkQueue = m_ownedNetworkQueue.get();

    if (m_pScreenManager != nullptr)
    {
        // The screen manager was built before networking and keeps its own pointers, so they have
        // to be refreshed here.
        m_pScreenManager->m_pNetworkQueue = m_pNetworkQueue;
        m_pScreenManager->m_pLegacyConnectionManager = m_pLegacyConnectionManager;
        m_pScreenManager->m_pConnectionManager = m_pConnectionManager;
    }
}

// The legacy queue gets no connection manager, the transitional one shares the newer manager; the
// last argument tells the two apart. With neither feature on, there is no queue.
std::unique_ptr<CLegacyNetworkQueue> CApp::CreateNetworkQueue(const SNetworkSettings &settings)
{
    if (LegacyFeatures::UseLegacyNetworking())
        return std::make_unique<CLegacyNetworkQueue>(nullptr, settings.receiveTimeout, settings.latencyTestInterval,
                                                     settings.port, settings.disconnectOnReachabilityChange, false);
    if (LegacyFeatures::UseTransitionalNetworking())
        return std::make_unique<CLegacyNetworkQueue>(m_pConnectionManager, settings.receiveTimeout,
                                                     settings.latencyTestInterval, settings.port,
                                                     settings.disconnectOnReachabilityChange, true);
    return nullptr;
}

void CApp::StartRenderThread(IRenderView *view)
{
    if (view == nullptr)
        return;
    // The thread captures the raw view pointer and this application, so both must stay alive until
    // StopRenderThread returns.
    m_frameHandOver->Start([this, view] { view->RenderThreadEntry(*this); });
}

void CApp::StopRenderThread()
{
    // Makes repeated calls harmless, such as the destructor's after an earlier explicit stop.
    if (!m_frameHandOver->IsRunning())
        return;
    m_frameHandOver->Stop();
    // The frame handed over last was never drawn; a later render thread must not draw this application's objects.
    CRenderQueue::Get().Clear();
}
