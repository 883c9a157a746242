#pragma once

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Version/VersionNumber.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class CFrameHandOver;
class CMemoryTracker;
class CTimerTracker;
class IClipboard;
class IKeyboard;
class IPlatform;
class IRenderView;
struct SNetworkSettings;

// Connectivity as the shell reports it (SetConnectivity).
enum eREACH_Availability
{
    eREACH_NotReachable = 0,
    eREACH_LocalNetwork = 1,
    eREACH_WiFi = 2,
    eREACH_Cellular = 3,
};

// What GetConnectionType makes of the connectivity.
enum eConnectionType
{
    eConnectionType_Unclassified = 0,
    eConnectionType_WiFiOrEthernet = 1,
    eConnectionType_Cellular = 2,
};

enum eRequiredDLCState
{
    eRequiredDLCState_Unknown = 0,
};

// The application: owns every engine manager, runs the frame the platform view calls once per display
// refresh (BeginFrame, Update, EndFrame), relays the life cycle to the managers and the screen tree, and
// starts the render thread and the networking. The game derives its application class from it; the
// platform shell creates exactly one and hands it the platform before PreInit. Everything here runs on the
// main thread unless it says otherwise.
class CApp : public IBasePointers
{
public:
    CApp();
    virtual ~CApp();
    CApp(const CApp &) = delete;
    CApp &operator=(const CApp &) = delete;

    virtual std::string GetApplicationName() = 0;
    // Before PreInit: what the application takes from the platform (file access, audio, texture uploader,
    // game controller, store). Without one those stay null.
    void SetPlatform(std::unique_ptr<IPlatform> platform);
    // A keyboard for a text entry from the platform; null without a platform or when it has none.
    std::unique_ptr<IKeyboard> CreateKeyboard();
    // Creates the managers; networking only when asked.
    virtual bool Init(bool withNetworking);
    virtual bool LoadContent();
    // Texture loader and texture manager; the shell calls it first.
    virtual void PreInit();
    virtual void Update();
    virtual void OnLowMemory() {}
    virtual void OnEnterBackground();
    virtual void OnTerminate();
    virtual void OnBecomeActive();
    virtual void OnWillResignActive() {}
    virtual void OnWillEnterForeground() {}
    virtual void OnRegisterForRemoteNotifications() {}
    virtual void OnRemoteNotificationsRegistered(const std::string &token) { (void)token; }
    virtual void SetConnectivity(int connectivity);
    virtual int GetConnectivity() { return m_connectivity; }
    // The value the account pages get for their age gate; the engine has none.
    virtual int GetAgeGate() { return -1; }
    virtual int GetConnectionType();
    virtual void OnRemoteNotificationReceived() {}
    virtual void OnBackRequested();
    virtual void OnAppNotification();
    virtual bool HandleDeepLink(const std::string &url)
    {
        (void)url;
        return false;
    }
    virtual bool IsRequiredDLCAvailable() { return false; }
    virtual bool IsDLCDownloading() { return false; }
    virtual void DownloadMissingDLC();
    virtual void OnDLCDownloaded() {}
    virtual int GetDLCDownloadProgress() { return -1; }
    virtual void SetRequiredDLCState(eRequiredDLCState state);
    // Loads the asset bundles' sprite sheets and "Assets/Textures/SpriteInfo.xml".
    virtual void SetupSprites();
    virtual void SetupFonts();
    // End of BeginFrame.
    virtual void OnFrameStart() {}
    // The screen metrics hold a new size (a rotation, or a window resized on the desktop).
    virtual void OnScreenSizeChanged() {}

    void BeginFrame();
    void EndFrame();

    // Starts the render thread with view's body and returns once it has set up drawing.
    void StartRenderThread(IRenderView *view);
    // Lets the render thread leave its loop and joins it; safe in the background and when never started.
    void StopRenderThread();
    // The frame's meetings with the render thread; the view's render thread drives its side.
    CFrameHandOver &GetFrameHandOver() { return *m_frameHandOver; }

    void SetupNetworking(const SNetworkSettings &settings);
    std::unique_ptr<CLegacyNetworkQueue> CreateNetworkQueue(const SNetworkSettings &settings);
    // The current language's code, "en" when none is set.
    std::string GetLanguage() const;

    bool IsActive() const { return m_active; }
    uint32_t GetFrameCounter() const { return m_frameCounter; }
    double GetMaxTimeStep() const { return m_maxTimeStep; }
    // Every frame advances by this many seconds instead of the media clock's step (tests, recordings); 0 or
    // less returns to the clock.
    void SetFixedTimeStep(double seconds) { m_fixedTimeStep = seconds; }
    double GetFixedTimeStep() const { return m_fixedTimeStep; }

    // Filled in by the shell before PreInit.
    // packed: major * 10000 + minor * 100 + patch.
    void SetVersion(int32_t packed) { m_version.Set(packed); }
    const SVersionNumber &GetVersion() const { return m_version; }
    void SetPlatformText(const std::string &text) { m_platformText = text; }
    const std::string &GetPlatformText() const { return m_platformText; }
    void SetPlatformName(const std::string &name) { m_platformName = name; }
    const std::string &GetPlatformName() const { return m_platformName; }
    void SetLowMemoryTextures(bool lowMemory) { m_lowMemoryTextures = lowMemory; }
    bool GetLowMemoryTextures() const { return m_lowMemoryTextures; }
    void SetUseAssetBundles(bool use) { m_useAssetBundles = use; }

protected:
    // A derived application may cap the time step (seconds); by default it is not capped.
    void SetMaxTimeStep(double seconds) { m_maxTimeStep = seconds; }

private:
    void PumpNetwork();

    std::unique_ptr<CMemoryTracker> m_memoryTracker;
    std::unique_ptr<CTimerTracker> m_timerTracker;
    int m_connectivity = eREACH_NotReachable;
    uint32_t m_frameCounter = 0;
    bool m_lowMemoryTextures = false;
    double m_maxTimeStep = std::numeric_limits<double>::max();
    double m_fixedTimeStep = 0.0;
    SVersionNumber m_version;
    std::string m_platformText;
    std::string m_platformName;
    bool m_useAssetBundles = true;
    bool m_active = true;

    // Media-clock time of the previous BeginFrame; negative before the first.
    double m_previousFrameTime = -1.0;

    std::unique_ptr<IPlatform> m_platform;
    // Installed on CCore from PreInit until the application goes.
    std::unique_ptr<IClipboard> m_ownedClipboard;
    // What the record's pointers point to. Destroyed in reverse order of creation.
    std::unique_ptr<CBaseFileIO> m_ownedFileIO;
    std::unique_ptr<CTextureLoader> m_ownedTextureLoader;
    std::unique_ptr<CTextureManager> m_ownedTextureManager;
    std::unique_ptr<CInput> m_ownedInput;
    std::unique_ptr<CFontManager> m_ownedFontManager;
    std::unique_ptr<CSoundManager> m_ownedSoundManager;
    std::unique_ptr<CMusicManager> m_ownedMusicManager;
    std::unique_ptr<CTransitions> m_ownedTransitions;
    std::unique_ptr<CStoreInterface> m_ownedStoreInterface;
    std::unique_ptr<CGameCenterInterface> m_ownedGameCenterInterface;
    std::unique_ptr<CDebugXml> m_ownedDebugXml;
    std::unique_ptr<CCurlHttpRequestManager> m_ownedHttpRequestManager;
    std::unique_ptr<tPlatformObjectMap> m_ownedPlatformObjects;
    std::unique_ptr<CLoc> m_ownedLoc;
    std::unique_ptr<CEventManager> m_ownedEventManager;
    std::unique_ptr<CScreenManager> m_ownedScreenManager;
    std::unique_ptr<CLegacyNetConnectionManager> m_ownedLegacyConnectionManager;
    std::unique_ptr<CLegacyNetworkQueue> m_ownedNetworkQueue;

    std::unique_ptr<CFrameHandOver> m_frameHandOver;
};
