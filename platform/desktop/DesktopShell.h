#pragma once

#include "platform/desktop/ShellOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CApp;
class CDesktopView;
class CSdlInputFeed;
class IConfigReader;
struct SDL_Window;

// The desktop application shell: launches the application in the engine's order, runs its frame once per
// refresh (at most maxFrameRate times a second) and relays the window's life cycle. While the application is
// in the background no frames run: the render thread would block on the pause mutex inside a frame.
class CDesktopShell
{
public:
    // Called once per pass of the loop, also while in the background, with the frames run so far.
    using tLoopObserver = std::function<void(CDesktopShell &shell, uint64_t framesRun)>;

    static constexpr const char *kShortVersion = "1.0.0";
    static constexpr const char *kProgramTitle = "Zorbs TD";
    // The title of the message box that says why the program stops before its first screen.
    static constexpr const char *kCannotStartTitle = "Zorbs TD cannot start";
    static constexpr int kDefaultWidth = 1136;
    static constexpr int kDefaultHeight = 640;

    explicit CDesktopShell(const SShellOptions &options);
    ~CDesktopShell();
    CDesktopShell(const CDesktopShell &) = delete;
    CDesktopShell &operator=(const CDesktopShell &) = delete;

    // Launch, frame loop and clean stop (the render thread is joined). Returns the process exit code
    // (ExitCodes.h): kNotLoaded when the content cannot be loaded; kDataFolderInUse or
    // kDataFolderCannotBeWritten when the data folder cannot be used, which the player is told (a message box
    // with a window, standard error always) before any frame runs.
    int Run(CApp &app);

    // Any thread: handled by the loop before its next frame.
    void RequestBackground() { m_backgroundRequested = true; }
    void RequestForeground() { m_foregroundRequested = true; }
    void RequestQuit() { m_quitRequested = true; }

    // Main thread, before Run.
    void SetLoopObserver(tLoopObserver observer) { m_loopObserver = std::move(observer); }
    // Main thread, before Run: called after each frame the application ran, also those a UI script runs.
    void SetFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }

    // Main thread, from the loop observer while Run runs: one pass of the loop (events, a frame when active,
    // the frame pacing) without calling the observer. False once the loop is to stop (quit or a signal).
    bool RunOneFrame(CApp &app);
    // What the application draws into while Run runs; null before.
    CDesktopView *GetView() const { return m_view.get(); }

    uint64_t GetFramesRun() const { return m_framesRun; }
    // Frames the render thread finished; any thread.
    uint64_t GetFramesDrawn() const;
    bool HasGraphicsContext() const;
    eGraphicsMode GetGraphicsMode() const { return m_options.graphics; }
    // The name the device's player signs in with: "Player" and the first four letters or digits of its device
    // id, upper case, so two devices' players are told apart on the match's banners.
    static std::string DevicePlayerName(const std::string &deviceId);

private:
    bool OpenWindow();
    void CloseWindow();
    // Logical size, pixel scale, texture quality and the low-memory texture flag, from the view's pixels.
    void FillScreenMetrics(CApp &app, int width, int height);
    // "Assets/config.ini", read once between PreInit and the render thread.
    void ReadLaunchConfiguration(CApp &app);
    // Where a server is set, the device signs in as its own player (see the .cpp).
    void SignInDevicePlayer(CApp &app);
    void SetAdvertisingIdentifier(CApp &app);
    void ReadWebAPISettings(const IConfigReader *reader);
    // With a window (and the desktop web view built in) installs it as the account view; true when it did.
    bool RegisterAccountView() const;
    void OnWindowResized(CApp &app);
    // Window and system events; applies the requests.
    void HandleEvents(CApp &app);
    void WaitForNextFrame(bool ranFrame);
    // Why the program stops before its first screen: on standard error, and with a window in a message box,
    // which waits for the player to close it. The window is closed first.
    void TellPlayerAndClose(const std::string &reason);

    SShellOptions m_options;
    SDL_Window *m_window = nullptr;
    bool m_sdlVideo = false;
    bool m_sdlEvents = false;
    std::unique_ptr<CSdlInputFeed> m_inputFeed;
    std::unique_ptr<CDesktopView> m_view;
    tLoopObserver m_loopObserver;
    std::function<void()> m_frameObserver;
    uint64_t m_framesRun = 0;
    bool m_running = false;
    double m_nextFrameTime = 0.0;
    std::atomic<bool> m_backgroundRequested {false};
    std::atomic<bool> m_foregroundRequested {false};
    std::atomic<bool> m_quitRequested {false};
};
