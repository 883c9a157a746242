#include "platform/desktop/DesktopShell.h"

#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "platform/desktop/DataFolderLock.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Graphics/Render/RenderSystem.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginWebView.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Networking/Services/attribution/VendorIdentifier.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Utilities/Config/ConfigRegistry.h"
#include "Utilities/Config/IniConfigReader.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopView.h"
#include "platform/desktop/ExitCodes.h"
#include "platform/desktop/SdlInputFeed.h"
#if QF_DESKTOP_WEBVIEW
#include "Platform/Desktop/QXAPI/QXLoginWebView_Desktop.h"
#endif

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

namespace
{
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int)
{
    g_quitSignal = 1;
}

// Devices with at most this much memory load high-quality textures in their low-memory form.
constexpr unsigned long long kLowMemoryBytes = 256ull * 1024 * 1024;

// Read once at launch; a missing file keeps the defaults.
constexpr const char *kLaunchConfiguration = "Assets/config.ini";

// While in the background the loop only waits for the way back.
constexpr double kBackgroundPollSeconds = 1.0 / 60.0;
}

CDesktopShell::CDesktopShell(const SShellOptions &options) : m_options(options) {}

std::string CDesktopShell::DevicePlayerName(const std::string &deviceId)
{
    std::string tag;
    for (const char c : deviceId)
        if (tag.size() < 4 && std::isalnum(static_cast<unsigned char>(c)) != 0)
            tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tag.empty() ? std::string("Player") : "Player " + tag;
}

CDesktopShell::~CDesktopShell()
{
    CloseWindow();
}

uint64_t CDesktopShell::GetFramesDrawn() const
{
    return m_view ? m_view->GetFramesDrawn() : 0;
}

bool CDesktopShell::HasGraphicsContext() const
{
    return m_view && m_view->HasContext();
}

bool CDesktopShell::OpenWindow()
{
    // The shell handles SIGINT and SIGTERM itself, the same way with and without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        QX_PRINT("Unable to start SDL video: %s", SDL_GetError());
        return false;
    }
    m_sdlVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The card hand's lock clocks mask through the stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const int left = m_options.windowX >= 0 ? static_cast<int>(m_options.windowX) : SDL_WINDOWPOS_CENTERED;
    m_window = SDL_CreateWindow(kProgramTitle, left, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                                kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr)
    {
        QX_PRINT("Unable to open a window: %s", SDL_GetError());
        CloseWindow();
        return false;
    }
    return true;
}

void CDesktopShell::CloseWindow()
{
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_sdlVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_sdlVideo = false;
    }
    if (m_sdlEvents)
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        m_sdlEvents = false;
    }
}

void CDesktopShell::ReadLaunchConfiguration(CApp &app)
{
    if (app.m_pFileIO == nullptr)
        return;
    IFile *file = app.m_pFileIO->OpenFile(kLaunchConfiguration, app.m_pFileIO->m_assetPolicy, Read);
    if (file == nullptr)
    {
        QX_PRINT("Launch settings not read, defaults kept: %s",
                 app.m_pFileIO->DescribeReadFailure(kLaunchConfiguration, app.m_pFileIO->m_assetPolicy).c_str());
        ReadWebAPISettings(nullptr);
        return;
    }
    auto reader = std::make_unique<CIniConfigReader>(std::unique_ptr<IFile>(file));
    ReadWebAPISettings(reader.get());
    CConfigRegistry registry;
    registry.AddReader(std::move(reader));
    int32_t threshold = 0;
    if (registry.GetInt(threshold, "iphoneos.widescreenThreshold"))
        GetScreenMetrics()->widescreenThreshold = threshold;
}

// The desktop has no game service of its own. Where a server is set, the game service's sign-ins (of the
// interface the application makes in its Init) are answered with the device's own player, named by the device
// identifier kept in the documents: the same player, and so the same account, on every start from this data
// folder.
void CDesktopShell::SignInDevicePlayer(CApp &app)
{
    const SQXWebAPISettings &settings = QXEndpoints::GetSettings();
    const bool serverSet = std::any_of(settings.baseURL.begin(), settings.baseURL.end(),
                                       [](const std::string &url) { return !url.empty(); });
    if (app.m_pFileIO == nullptr || !serverSet)
        return;
    const ResultOrError<std::string> device = QXVendorIdentifier::ReadOrCreate(*app.m_pFileIO);
    if (device.HasError())
    {
        QX_PRINT("The device player does not sign in: %s", device.ErrorLine().c_str());
        return;
    }
    // Signed requests name their device by it: two programs started in the same second on one machine are
    // then told apart by the servers' replay check.
    QFAnalytics::Instance()->SetVendorIdentifier(device.result);
    SGameCenterPlayer player;
    player.playerID = "desk-" + device.result;
    player.teamPlayerID = player.playerID;
    player.alias = DevicePlayerName(device.result);
    CGameCenterInterface::SetDevicePlayer(player);
}

// The device's advertising identifier, which keys the device's own bank (the offerwall's wallet): kept in the
// documents beside the device id, so the same on every start from this data folder.
void CDesktopShell::SetAdvertisingIdentifier(CApp &app)
{
    if (app.m_pFileIO == nullptr)
        return;
    const ResultOrError<std::string> advertising =
        QXVendorIdentifier::ReadOrCreate(*app.m_pFileIO, QXVendorIdentifier::kAdvertisingFiles);
    if (advertising.HasError())
    {
        QX_PRINT("The device has no advertising identifier: %s", advertising.ErrorLine().c_str());
        return;
    }
    CCore::SetAdvertisingIdentifier(advertising.result);
}

void CDesktopShell::ReadWebAPISettings(const IConfigReader *reader)
{
    // The [webapi] section, then the environment; a malformed secret or salt is reported by name only.
    const SQXWebAPISettings settings = LoadWebAPISettings(reader);
    ValidateWebAPISettings(settings);
    QXEndpoints::SetSettings(settings);
}

int CDesktopShell::Run(CApp &app)
{
    g_quitSignal = 0;
    auto previousInt = std::signal(SIGINT, OnQuitSignal);
    auto previousTerm = std::signal(SIGTERM, OnQuitSignal);

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (m_options.graphics == eGraphicsMode_Window)
    {
        if (OpenWindow())
        {
            SDL_GL_GetDrawableSize(m_window, &width, &height);
        }
        else
        {
            QX_PRINT("No window: running headless");
            m_options.graphics = eGraphicsMode_Surfaceless;
        }
    }

    if (!m_options.assetFolder.empty())
        CDesktopFileIO::SetDefaultAssetFolder(m_options.assetFolder);
    const bool accountView = RegisterAccountView();

    // Launch order: version, platform texts and screen metrics, PreInit, render thread, content.
    FillScreenMetrics(app, width, height);
    app.SetVersion(SVersionNumber::ValueFromText(kShortVersion));
    app.SetPlatformText(app.GetApplicationName());
    // Servers and stored records know the game's platform by this name.
    app.SetPlatformName("ios");
    // The program's store remembers unfinished payments across runs, as a platform store does.
    app.SetPlatform(std::make_unique<CDesktopPlatform>(m_options.graphics != eGraphicsMode_None, true));
    app.PreInit();
    // A second instance on the same data folder would overwrite the first one's saves, and a folder that cannot
    // be written would lose every save: it stops here.
    CDataFolderLock dataFolderLock;
    if (app.m_pFileIO != nullptr && !dataFolderLock.Take(app.m_pFileIO->GetRootPath(Document)))
    {
        QX_PRINT("%s: stopping", dataFolderLock.GetMessage().c_str());
        TellPlayerAndClose(dataFolderLock.GetMessage() + ".");
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        return dataFolderLock.GetRefusal() == CDataFolderLock::eRefusal::InUse ? ExitCodes::kDataFolderInUse
                                                                               : ExitCodes::kDataFolderCannotBeWritten;
    }
    ReadLaunchConfiguration(app);
    SetAdvertisingIdentifier(app);
    SignInDevicePlayer(app);
    m_view = std::make_unique<CDesktopView>(m_options.graphics, m_window, width, height);
    // Headless, no one sees a frame but those saved as pictures.
    m_view->SetPicturesOnly(m_options.graphics == eGraphicsMode_Surfaceless);
    if (!m_options.screenshotPath.empty())
        m_view->SetScreenshot(m_options.screenshotPath,
                              m_options.frames > 0 ? static_cast<uint64_t>(m_options.frames) : 1);
    app.StartRenderThread(m_view.get());
    const bool loaded = app.LoadContent();
    if (!loaded)
        QX_PRINT("Loading the content failed: stopping");
    // Input events flow with and without a window (tests inject them headless).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_sdlEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (app.m_pInput != nullptr)
        m_inputFeed = std::make_unique<CSdlInputFeed>(app.m_pInput);
    // A desktop reaches the network through a local network.
    app.SetConnectivity(eREACH_WiFi);

    static const char *const modeNames[] = {"window", "headless (EGL surfaceless)", "headless (no graphics)"};
    QX_PRINT("%s %s started: %s%s, %dx%d", app.GetApplicationName().c_str(), kShortVersion,
             modeNames[m_options.graphics],
             m_options.graphics != eGraphicsMode_None && !m_view->HasContext() ? " without a GL context" : "", width,
             height);

    if (loaded)
        for (const std::string &link : m_options.openLinks)
            if (!app.HandleDeepLink(link))
                QX_PRINT("Link not handled: %s", link.c_str());

    m_running = loaded;
    m_nextFrameTime = CCore::GetCurrentMediaTime();
    while (m_running)
    {
        if (m_loopObserver)
            m_loopObserver(*this, m_framesRun);
        if (!RunOneFrame(app))
            break;
    }

    app.OnTerminate();
    m_inputFeed.reset();
    app.StopRenderThread();
    if (accountView)
        C_QXLoginWebView::SetPlatformFactory(nullptr);
    QX_PRINT("Stopped after %llu frames", static_cast<unsigned long long>(m_framesRun));
    CCore::SetAdvertisingIdentifier("");
    CloseWindow();
    // SDL's per-thread data (its error text) is freed on exit only for threads SDL started itself.
    SDL_TLSCleanup();

    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return loaded ? ExitCodes::kFinished : ExitCodes::kNotLoaded;
}

void CDesktopShell::TellPlayerAndClose(const std::string &reason)
{
    std::fprintf(stderr, "%s: %s\n", kCannotStartTitle, reason.c_str());
    if (m_window != nullptr)
    {
        // Shown by the window's video driver while it is still up (without one SDL would try other message
        // programs first); the window itself goes before.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kCannotStartTitle, reason.c_str(), nullptr) != 0)
            QX_PRINT("The message box could not be shown: %s", SDL_GetError());
    }
    CloseWindow();
}

bool CDesktopShell::RegisterAccountView() const
{
#if QF_DESKTOP_WEBVIEW
    // A headless run keeps the headless view, even where a display could be opened.
    if (m_options.graphics == eGraphicsMode_Window)
    {
        C_QXLoginWebView_Desktop::Register();
        return true;
    }
#endif
    return false;
}

void CDesktopShell::OnWindowResized(CApp &app)
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    FillScreenMetrics(app, width, height);
    RecreateRenderBuffers();
    // The desktop form of a device's rotation: the screens lay themselves out for the new size.
    app.OnScreenSizeChanged();
}

void CDesktopShell::FillScreenMetrics(CApp &app, int width, int height)
{
    // Window sizes are in points; on a high-density display the drawable has more pixels.
    int windowWidth = width;
    int windowHeight = height;
    if (m_window != nullptr)
        SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const float screenScale = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f;

    SScreenMetrics *metrics = GetScreenMetrics();
    metrics->SetDevice(false, static_cast<float>(std::min(width, height)), screenScale);
    metrics->SetViewSize(static_cast<float>(width) / metrics->pixelsPerLogicalUnit,
                         static_cast<float>(height) / metrics->pixelsPerLogicalUnit);

    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const bool smallMemory = pages > 0 && pageSize > 0 &&
                             static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) <=
                                 kLowMemoryBytes;
    app.SetLowMemoryTextures(metrics->textureQuality == SScreenMetrics::kTextureQualityHigh && smallMemory);
}

bool CDesktopShell::RunOneFrame(CApp &app)
{
    HandleEvents(app);
    if (!m_running || (m_options.frames >= 0 && static_cast<int64_t>(m_framesRun) >= m_options.frames))
        return false;
    const bool active = app.IsActive();
    if (active)
    {
        app.BeginFrame();
        app.Update();
        app.EndFrame();
        ++m_framesRun;
        if (m_frameObserver)
            m_frameObserver();
    }
    WaitForNextFrame(active);
    return true;
}

void CDesktopShell::HandleEvents(CApp &app)
{
    if (g_quitSignal != 0 || m_quitRequested.exchange(false))
        m_running = false;
    if (m_backgroundRequested.exchange(false))
        app.OnEnterBackground();
    if (m_foregroundRequested.exchange(false))
        app.OnBecomeActive();
    if (!m_sdlVideo && !m_sdlEvents)
        return;

    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (m_inputFeed && m_inputFeed->HandleEvent(event))
            continue;
        switch (event.type)
        {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            m_running = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app.OnEnterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.OnBecomeActive();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN)
                app.OnEnterBackground();
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                app.OnBecomeActive();
            else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_window != nullptr)
                OnWindowResized(app);
            break;
        default:
            break;
        }
    }
}

void CDesktopShell::WaitForNextFrame(bool ranFrame)
{
    const double now = CCore::GetCurrentMediaTime();
    if (!ranFrame)
    {
        // In the background nothing paces the loop: poll at a frame's rate, and start afresh on return.
        std::this_thread::sleep_for(std::chrono::duration<double>(kBackgroundPollSeconds));
        m_nextFrameTime = CCore::GetCurrentMediaTime();
        return;
    }
    // Offscreen swaps do not wait for a display, so the loop keeps its own pace.
    if (m_options.maxFrameRate <= 0.0)
        return;
    const double period = 1.0 / m_options.maxFrameRate;
    m_nextFrameTime += period;
    // After a stall, start counting again instead of running frames back to back to catch up.
    if (m_nextFrameTime < now - period)
        m_nextFrameTime = now;
    if (m_nextFrameTime > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(m_nextFrameTime - now));
}
