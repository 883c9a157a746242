/*
 * Checks how command lines become shell options, then runs the real shell with those options,
 * usually around the real game. Tests steer a run through the loop observer, which the shell calls
 * with the number of frames run so far and which can ask for background, foreground or quit. Runs
 * that might hang are started on another thread and waited for with a time limit. Results are read
 * from the shell before it is destroyed, or handed back through the future.
 */
#include "platform/desktop/DesktopShell.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Framework/Quillframe/BaseApplication/Screens/CountingScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "platform/desktop/DeveloperScreens.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>
#include <vector>

// Tests never open the machine's audio device (its client library's threads are not instrumented for the
// thread sanitizer either): OpenAL's null driver, unless the caller chose another.
[[maybe_unused]] static const bool g_nullAudioDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

TEST(ShellOptions, CommandLines)
{
    // One command line without the program name, and the options expected from it. The last two
    // fields have defaults, so a row names them only when it tests them.
    struct Case
    {
        std::vector<const char *> args;
        bool hasDisplay;
        bool ok;
        eGraphicsMode graphics;
        int64_t frames;
        double maxFrameRate;
        const char *assets;
        int64_t windowX = -1;
        bool editor = false;
    };
    // The display only chooses the default: without one the graphics start as Surfaceless.
    // "--no-gl" holds even when "--headless" follows it. "12x" shows that the whole argument must
    // be a number, and "nan" is refused although it can be read as a floating point value.
    const Case cases[] = {
        {{}, true, true, eGraphicsMode_Window, -1, 60.0, ""},
        {{}, false, true, eGraphicsMode_Surfaceless, -1, 60.0, ""},
        {{"--headless", "--frames", "120"}, true, true, eGraphicsMode_Surfaceless, 120, 60.0, ""},
        {{"--no-gl", "--headless"}, true, true, eGraphicsMode_None, -1, 60.0, ""},
        {{"--max-fps", "0", "--assets", "/data/zorbs"}, true, true, eGraphicsMode_Window, -1, 0.0, "/data/zorbs"},
        {{"--frames", "-3"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--frames", "12x"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--frames"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--max-fps", "nan"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--fullscreen"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--window-x", "1150"}, true, true, eGraphicsMode_Window, -1, 60.0, "", 1150},
        {{"--window-x", "-5"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--window-x"}, true, false, eGraphicsMode_Window, -1, 60.0, ""},
        {{"--headless", "--editor", "--frames", "120"}, true, true, eGraphicsMode_Surfaceless, 120, 60.0, "", -1, true},
    };
    for (const Case &c : cases)
    {
        // The parser expects the program name in front, as main receives it.
        std::vector<const char *> argv = {"zorbstdvorn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char *arg : argv)
            trace += std::string(arg) + " ";
        SCOPED_TRACE(trace);

        SShellOptions options;
        std::string error;
        const bool ok = ParseShellOptions(static_cast<int>(argv.size()), argv.data(), c.hasDisplay, options, error);
        EXPECT_EQ(ok, c.ok);
        // A message is set exactly when parsing fails; each row starts with a fresh string, so
        // none is carried over.
        EXPECT_EQ(error.empty(), c.ok);
        // The options left by a failed parse are not checked, so the expected values in those rows
        // mean nothing.
        if (!ok)
            continue;
        EXPECT_EQ(options.graphics, c.graphics);
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.maxFrameRate, c.maxFrameRate);
        EXPECT_EQ(options.assetFolder, c.assets);
        EXPECT_EQ(options.windowX, c.windowX);
        EXPECT_EQ(options.editor, c.editor);
    }
    EXPECT_NE(std::string(GetShellUsage()).find("--editor"), std::string::npos);
}

// --console keeps its lines whole and in order (spaces and quotes are the console's to read); a missing line is a
// bad command line.
TEST(ShellOptions, ConsoleLinesAreKeptWholeInOrder)
{
    const char *argv[] = {"zorbstdvorn", "--console", "set render.no_batch 1", "--headless", "--console",
                          "help \"not a name\""};
    SShellOptions options;
    std::string error;
    // The count is written by hand: the program name and five arguments make 6. It must follow any
    // change to the array.
    ASSERT_TRUE(ParseShellOptions(6, argv, false, options, error)) << error;
    EXPECT_EQ(options.consoleLines, (std::vector<std::string> {"set render.no_batch 1", "help \"not a name\""}));
    const char *missing[] = {"zorbstdvorn", "--console"};
    // This array has no null pointer at its end, unlike the argv of main, so only the count of 2
    // tells the parser that the line is missing.
    EXPECT_FALSE(ParseShellOptions(2, missing, false, options, error));
    EXPECT_EQ(error, "Unknown or incomplete option: --console");
}

// --open-screen takes the screens that no other screen opens, in the order given; another name is kept aside to
// be logged (the program still starts); a missing name is a bad command line.
TEST(ShellOptions, OpenScreenTakesOnlyTheScreensNoOtherScreenOpens)
{
    struct Case
    {
        std::vector<const char *> args;
        bool ok;
        std::vector<std::string> opened;
        std::vector<std::string> refused;
    };
    // An empty name is still a name: it lands in the refused list and parsing succeeds. Only an
    // option with no argument after it is an error, even when valid options come first.
    const Case cases[] = {
        {{"--open-screen", "AgeGatePromptPopup"}, true, {"AgeGatePromptPopup"}, {}},
        {{"--open-screen", "LoginScreen", "--headless", "--open-screen", "LinkAccountPopup", "--open-screen",
          "LinkPromptPopup"},
         true,
         {"LoginScreen", "LinkAccountPopup", "LinkPromptPopup"},
         {}},
        // Screens that other screens open, stand-ins, near misses and paths open nothing.
        {{"--open-screen", "MainMenuScreen", "--open-screen", "Editor", "--open-screen", "agegatepromptpopup",
          "--open-screen", "../LoginScreen", "--open-screen", "LoginScreen"},
         true,
         {"LoginScreen"},
         {"MainMenuScreen", "Editor", "agegatepromptpopup", "../LoginScreen"}},
        {{"--open-screen", ""}, true, {}, {""}},
        {{"--open-screen"}, false, {}, {}},
        {{"--headless", "--open-screen"}, false, {}, {}},
    };
    for (const Case &c : cases)
    {
        std::vector<const char *> argv = {"zorbstdvorn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char *arg : argv)
            trace += std::string(arg) + " ";
        SCOPED_TRACE(trace);
        SShellOptions options;
        std::string error;
        EXPECT_EQ(ParseShellOptions(static_cast<int>(argv.size()), argv.data(), false, options, error), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(error, "Unknown or incomplete option: --open-screen");
            continue;
        }
        // Each list keeps the order of the command line by itself: the row with five names gives
        // one opened screen and four refused ones.
        EXPECT_EQ(options.openScreens, c.opened);
        EXPECT_EQ(options.refusedScreens, c.refused);
    }
    // The usage names every screen the option opens.
    for (const std::string &name : DeveloperScreens::GetOpenableNames())
        EXPECT_NE(std::string(GetShellUsage()).find(name), std::string::npos) << name;
    // The line break and the escape character each become one question mark, while the printable
    // "[0m" stays, so a name cannot break a log line or send a terminal sequence.
    EXPECT_EQ(DeveloperScreens::Printable(std::string("bad\nname\x1b[0m")), "bad?name?[0m");
    // 70 characters are cut to 64 and three dots follow, 67 in all.
    EXPECT_EQ(DeveloperScreens::Printable(std::string(70, 'x')), std::string(64, 'x') + "...");
}

namespace
{
// What one run leaves behind. The thread of the run fills it and the test reads it after that
// thread has finished.
struct SCycleResult
{
    // Stays -1 unless Run returns, so a run that never finished cannot pass for success.
    int exitCode = -1;
    uint64_t framesRun = 0;
    uint64_t framesDrawn = 0;
    uint64_t framesRunInBackground = 0;
    uint64_t framesDrawnInBackground = 0;
    int backgroundPasses = 0;
    bool hadContext = false;
    int screenBackground = 0;
    int screenActive = 0;
    int screenTerminate = 0;
};

// Reports its counts into a cycle's result, last as it is destroyed: the shell may end the screen's life
// before Run returns.
class CCycleScreen : public CountingScreen
{
public:
    // Both references must outlive the screen, which may live until the game itself is destroyed.
    CCycleScreen(SCycleResult &result, bool &gone) : m_result(result), m_gone(gone) {}
    ~CCycleScreen() override
    {
        // The counters belong to the base class, which is still intact while this destructor runs.
        Report();
        // Tells the code after Run that its bare pointer to the screen no longer points at
        // anything.
        m_gone = true;
    }
    void Report() const
    {
        m_result.screenBackground = background;
        m_result.screenActive = active;
        m_result.screenTerminate = terminate;
    }

private:
    SCycleResult &m_result;
    bool &m_gone;
};

// Runs the real shell for `frames` frames, sending it to the background at `backgroundAt` for a few loop
// passes. Bounded: a hang aborts the test binary instead of blocking CI.
SCycleResult RunWithBackgroundCycle(eGraphicsMode graphics, int64_t frames, uint64_t backgroundAt)
{
    SShellOptions options;
    options.graphics = graphics;
    options.frames = frames;
    options.maxFrameRate = 0.0;
    options.assetFolder = QF_SOURCE_DIR;

    SCycleResult result;
    // The async policy forces a real thread; a deferred task would never start under wait_for.
    // Capturing by reference is fine because this function does not return before the task ends.
    auto run = std::async(std::launch::async, [&] {
        // Before the game, whose end may end the screen.
        bool screenGone = false;
        CZorbsXR9Game game;
        CDesktopShell shell(options);
        CCycleScreen *screen = nullptr;
        // Frame counts at the first pass seen in the background, from which later passes are
        // measured.
        uint64_t runAtBackground = 0;
        uint64_t drawnAtBackground = 0;
        // Drives the cycle: the first call adds the screen, the call at `backgroundAt` asks for
        // the background, and the calls made while the game is inactive count passes until the
        // tenth asks for the foreground.
        shell.SetLoopObserver([&](CDesktopShell &s, uint64_t framesRun) {
            if (screen == nullptr)
            {
                // Handed over to the screen manager; nothing here deletes it.
                screen = new CCycleScreen(result, screenGone);
                game.m_pScreenManager->AddScreen(screen, nullptr, 0, 0.0f);
            }
            // No frame runs in the background, so the count still equals `backgroundAt` on return.
            // Without the check on backgroundPasses the shell would be sent away again and never
            // get past this frame.
            if (framesRun == backgroundAt && game.IsActive() && result.backgroundPasses == 0)
            {
                s.RequestBackground();
            }
            else if (!game.IsActive())
            {
                // Entering the background waited for the render thread to finish its frame: count from here.
                if (result.backgroundPasses == 0)
                {
                    runAtBackground = framesRun;
                    drawnAtBackground = s.GetFramesDrawn();
                }
                // Nothing may run or draw while in the background.
                result.framesRunInBackground += framesRun - runAtBackground;
                // The differences add up over the passes, so a frame drawn between the first and
                // second pass would count nine times. Zero means that not one was drawn.
                result.framesDrawnInBackground += s.GetFramesDrawn() - drawnAtBackground;
                if (++result.backgroundPasses == 10)
                    s.RequestForeground();
            }
        });
        result.exitCode = shell.Run(game);
        result.framesRun = shell.GetFramesRun();
        result.framesDrawn = shell.GetFramesDrawn();
        // A run without graphics never needs a context and counts as having one, so false is left
        // to mean that the machine could not provide it.
        result.hadContext = shell.HasGraphicsContext() || graphics == eGraphicsMode_None;
        // Covers a screen that outlives Run. If it is destroyed later with the game, its
        // destructor reports again and the later counts stand.
        if (screen != nullptr && !screenGone)
            screen->Report();
    });
    // Aborting is the only way out here: the destructor of a future from std::async waits for its
    // task, so a plain return would hang as well.
    if (run.wait_for(std::chrono::seconds(300)) != std::future_status::ready)
    {
        std::fprintf(stderr, "the shell did not finish: deadlock\n");
        std::abort();
    }
    return result;
}
}

TEST(ShellOptions, OpenLinkTakesLinksOfBoundedLength)
{
    // The limit itself is accepted and one character more is refused. Both strings must outlive
    // the table, which keeps only pointers into them.
    const std::string longest(kMaxOpenLinkLength, 'a');
    const std::string tooLong(kMaxOpenLinkLength + 1, 'a');
    struct Case
    {
        std::vector<const char *> args;
        bool ok;
        std::vector<std::string> links;
    };
    // Unlike an empty screen name, an empty link is a bad command line. The parser does not judge
    // the scheme: a plain run of letters passes, and it is the game that decides later.
    const Case cases[] = {
        {{"--open-link", "vorntv://watch/abc12"}, true, {"vorntv://watch/abc12"}},
        {{"--open-link", "vorntv://watch/a", "--headless", "--open-link", "https://x/watch/b"},
         true,
         {"vorntv://watch/a", "https://x/watch/b"}},
        {{"--open-link", longest.c_str()}, true, {longest}},
        {{"--open-link", tooLong.c_str()}, false, {}},
        {{"--open-link", ""}, false, {}},
        {{"--open-link"}, false, {}},
    };
    for (const Case &c : cases)
    {
        std::vector<const char *> argv = {"zorbstdvorn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Cut to 40 characters, since the longest links would swamp the failure output. The row
        // without a value has no second argument to read.
        SCOPED_TRACE(c.args.size() > 1 ? std::string(c.args[1]).substr(0, 40) : std::string("(none)"));
        SShellOptions options;
        std::string error;
        EXPECT_EQ(ParseShellOptions(static_cast<int>(argv.size()), argv.data(), false, options, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(options.openLinks, c.links);
        }
    }
    EXPECT_NE(std::string(GetShellUsage()).find("--open-link"), std::string::npos);
}

TEST(ShellOptions, AssetFolderMustBeAFolder)
{
    const std::string root = std::string(QF_SOURCE_DIR);
    std::string error;
    // Both the folder that holds Assets and Assets itself are accepted. The messages below show
    // the difference: "no_such_folder" has "/Assets" added, while a path that already ends in it
    // is used as it is.
    EXPECT_TRUE(CheckAssetFolder(root, error)) << error;
    EXPECT_TRUE(CheckAssetFolder(root + "/Assets", error)) << error;

    EXPECT_FALSE(CheckAssetFolder(root + "/no_such_folder", error));
    EXPECT_EQ(error, "No usable Assets folder at '" + root + "/no_such_folder/Assets': No such file or directory");
    // A file where the folder should be.
    EXPECT_FALSE(CheckAssetFolder(root + "/README.md/Assets", error));
    EXPECT_EQ(error, "No usable Assets folder at '" + root + "/README.md/Assets': Not a directory");
}

TEST(DesktopShell, HeadlessRunSurvivesBackgroundCycleAndJoinsRenderThread)
{
    // The background comes halfway, at frame 150, so the run has to resume properly to reach 300.
    const SCycleResult result = RunWithBackgroundCycle(eGraphicsMode_None, 300, 150);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 300u);
    // Every frame met the render thread twice, and it finished them all before it was joined.
    EXPECT_EQ(result.framesDrawn, 300u);
    EXPECT_EQ(result.backgroundPasses, 10);
    EXPECT_EQ(result.framesRunInBackground, 0u);
    EXPECT_EQ(result.framesDrawnInBackground, 0u);
    // One cycle reaches the screen once in each direction, and its end is reported once.
    EXPECT_EQ(result.screenBackground, 1);
    EXPECT_EQ(result.screenActive, 1);
    EXPECT_EQ(result.screenTerminate, 1);
}

TEST(DesktopShell, SurfacelessGLRunSurvivesBackgroundCycle)
{
    // Mesa's software rasteriser threads are not instrumented for ThreadSanitizer: rasterise on the render thread.
    setenv("LP_NUM_THREADS", "0", 1);
    const SCycleResult result = RunWithBackgroundCycle(eGraphicsMode_Surfaceless, 200, 80);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 200u);
    EXPECT_EQ(result.framesDrawn, 200u);
    EXPECT_EQ(result.framesRunInBackground, 0u);
    EXPECT_EQ(result.screenActive, 1);
    // The skip comes last, so the frame counts are checked even on a machine without a context.
    if (!result.hadContext)
        GTEST_SKIP() << "no EGL surfaceless context on this machine; the frames ran without GL";
}

TEST(DesktopShell, QuitWhileInTheBackgroundStopsCleanly)
{
    SShellOptions options;
    options.graphics = eGraphicsMode_None;
    options.maxFrameRate = 0.0;
    options.assetFolder = QF_SOURCE_DIR;
    auto run = std::async(std::launch::async, [&] {
        CZorbsXR9Game game;
        CDesktopShell shell(options);
        shell.SetLoopObserver([&](CDesktopShell &s, uint64_t framesRun) {
            if (framesRun == 20)
            {
                // Both requests come in the same pass and no foreground request follows, so the
                // shell has to notice the quit while the game is inactive.
                s.RequestBackground();
                s.RequestQuit();
            }
        });
        const int code = shell.Run(game);
        // EXPECT rather than ASSERT: this lambda returns a value, and a failed ASSERT returns from
        // its function with none.
        EXPECT_FALSE(game.IsActive());
        // No further frame runs after the pass that made the requests.
        EXPECT_EQ(shell.GetFramesRun(), 20u);
        return code;
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(300)), std::future_status::ready) << "deadlock";
    // Besides the exit code, get passes on an exception thrown on the other thread.
    EXPECT_EQ(run.get(), 0);
}

namespace
{
// The game as shipped, noting each link the shell hands it and whether the game took it.
class CLinkNotingGame : public CZorbsXR9Game
{
public:
    bool HandleDeepLink(const std::string &url) override
    {
        // The real game answers first, so the note holds its true answer, and the shell gets that
        // same answer back.
        const bool handled = CZorbsXR9Game::HandleDeepLink(url);
        links.emplace_back(url, handled);
        return handled;
    }
    std::vector<std::pair<std::string, bool>> links;
};
} // namespace

TEST(DesktopShell, LinksGivenOnTheCommandLineReachTheGameOnceItsContentIsLoaded)
{
    SShellOptions options;
    options.graphics = eGraphicsMode_None;
    options.maxFrameRate = 0.0;
    options.assetFolder = QF_SOURCE_DIR;
    options.frames = 3;
    // One link the game takes, one with a foreign scheme, and one with the right scheme that the
    // game still declines. The shell passes on all three, in order, and a declined link does not
    // change the exit code.
    options.openLinks = {"vorntv://watch/abc12", "mailto:someone", "vorntv://profile/abc12"};
    auto run = std::async(std::launch::async, [&] {
        CLinkNotingGame game;
        CDesktopShell shell(options);
        const int code = shell.Run(game);
        // The links are copied into the result because the game is destroyed as the lambda
        // returns.
        return std::make_pair(code, game.links);
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(300)), std::future_status::ready) << "deadlock";
    const auto [code, links] = run.get();
    EXPECT_EQ(code, 0);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"vorntv://watch/abc12", true}, {"mailto:someone", false}, {"vorntv://profile/abc12", false}};
    EXPECT_EQ(links, expected);
}

TEST(DesktopShell, FrameRateIsCapped)
{
    SShellOptions options;
    options.graphics = eGraphicsMode_None;
    options.frames = 30;
    options.maxFrameRate = 60.0;
    options.assetFolder = QF_SOURCE_DIR;
    CZorbsXR9Game game;
    CDesktopShell shell(options);
    // The clock starts before launch, so loading counts as well. That can only lengthen the time,
    // which is why just a lower bound is checked: 29/60 is about 0.483 s, less 0.01 s of
    // tolerance.
    const double start = CCore::GetCurrentMediaTime();
    EXPECT_EQ(shell.Run(game), 0);
    const double seconds = CCore::GetCurrentMediaTime() - start;
    EXPECT_EQ(shell.GetFramesRun(), 30u);
    // 30 frames at 60 Hz: the 29 waits between them take at least 29/60 s.
    EXPECT_GE(seconds, 29.0 / 60.0 - 0.01);
}

TEST(DesktopShell, LaunchFillsTheScreenMetrics)
{
    SShellOptions options;
    options.graphics = eGraphicsMode_None;
    // One frame is enough, as the metrics are filled in at launch and are still readable after
    // Run.
    options.frames = 1;
    options.assetFolder = QF_SOURCE_DIR;
    CZorbsXR9Game game;
    CDesktopShell shell(options);
    EXPECT_EQ(shell.Run(game), 0);

    // 1136 x 640 pixels: the shorter side covers 320 logical units, two pixels each.
    const SScreenMetrics *metrics = GetScreenMetrics();
    // 640 / 320 = 2 pixels per unit, and so 1136 / 2 = 568 units across.
    EXPECT_EQ(metrics->pixelsPerLogicalUnit, 2.0f);
    EXPECT_EQ(metrics->logicalWidth, 568);
    EXPECT_EQ(metrics->logicalHeight, 320);
    EXPECT_EQ(metrics->fullLogicalWidth, 568);
    EXPECT_EQ(metrics->textureQuality, SScreenMetrics::kTextureQualityHigh);
    EXPECT_EQ(game.GetVersion().GetValue(), 10000);
    // The game gives this platform name on the desktop too.
    EXPECT_EQ(game.GetPlatformName(), "ios");
}

namespace
{
class CShellTextureTestApp : public CApp
{
public:
    std::string GetApplicationName() override { return "shelltexturetest"; }
    // Sets up the engine and loads nothing else, so the run works in a folder without game data.
    bool LoadContent() override { return Init(false); }
};
}

TEST(DesktopShell, HeadlessRunQuitsCleanlyWhileTexturesAreStillLoading)
{
    setenv("LP_NUM_THREADS", "0", 1);
    constexpr int kTextures = 40;
    SShellOptions options;
    options.graphics = eGraphicsMode_Surfaceless;
    options.maxFrameRate = 0.0;
    options.assetFolder = std::string(QF_TEST_FIXTURES) + "/textures";
    size_t queuedAtQuit = 0;
    bool hadContext = false;
    auto run = std::async(std::launch::async, [&] {
        // The fixture folder holds textures only, no game data: the engine alone.
        CShellTextureTestApp game;
        CDesktopShell shell(options);
        shell.SetLoopObserver([&](CDesktopShell &s, uint64_t framesRun) {
            if (framesRun == 0)
            {
                // The loads reach the loader in the first frame's texture pass; it hands over one per pass.
                for (int i = 0; i < kTextures; ++i)
                {
                    // Each name is different though the image file is the same, so there are 40
                    // separate textures to load.
                    const std::string name = "odd" + std::to_string(i);
                    game.m_pTextureManager->CreateTexture(name, "Assets/Images/odd.png", eTextureType_PNG,
                                                          eTextureSize_Low, false);
                    game.m_pTextureManager->StartUsingTexture(name);
                }
            }
            else if (framesRun == 3)
            {
                // Read before the quit is asked for. With one texture handed over per pass, three
                // frames leave most of the 40 waiting, and the check at the end makes sure that
                // the quit really met a filled queue.
                queuedAtQuit = game.m_pTextureLoader->GetQueueLength();
                s.RequestQuit();
            }
        });
        const int code = shell.Run(game);
        // Asked while the shell still exists; it is destroyed when the lambda returns.
        hadContext = shell.HasGraphicsContext();
        return code;
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(300)), std::future_status::ready) << "deadlock";
    EXPECT_EQ(run.get(), 0);
    // The default asset folder is a static setting that outlives the shell. It is reset before the
    // skip below, which leaves the test, so that later tests do not look in the fixture folder.
    CDesktopFileIO::SetDefaultAssetFolder("");
    if (!hadContext)
        GTEST_SKIP() << "no EGL surfaceless context on this machine: nothing was loaded";
    EXPECT_GT(queuedAtQuit, 0u);
}

TEST(DesktopShell, TheDevicesPlayerIsNamedAfterItsDeviceSoTwoDevicesAreToldApart)
{
    // The name uses the start of the id in upper case, at most four characters, without hyphens:
    // "3fa2c1d0-..." gives 3FA2 and "-a-b" gives AB. An empty id gives "Player" with no space
    // after it.
    const std::pair<const char *, const char *> cases[] = {
        {"3fa2c1d0-9b7e-4c1a-8f00-123456789abc", "Player 3FA2"},
        {"-a-b", "Player AB"},
        {"", "Player"},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(CDesktopShell::DevicePlayerName(id), name) << id;
    // The ids share their tail and differ only at the start, the part that the name shows.
    EXPECT_NE(CDesktopShell::DevicePlayerName("0b12-aaaa"), CDesktopShell::DevicePlayerName("77c0-aaaa"));
}
