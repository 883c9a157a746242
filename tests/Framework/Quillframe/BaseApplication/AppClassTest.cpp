#include "BaseApplication/AppClass.h"
#include "BaseApplication/FrameHandOver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/ReachabilityChangedEvent.h"
#include "BaseApplication/RenderView.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Framework/Quillframe/BaseApplication/Screens/CountingScreen.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/FilePolicy.h"
#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/Clipboard.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Support/LogCapture.h"
#include "Support/TestPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

// Tests never open the machine's audio device (its client library's threads are not instrumented for the
// thread sanitizer either): OpenAL's null driver, unless the caller chose another.
[[maybe_unused]] static const bool g_nullAudioDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

namespace
{
class TestApp : public CApp
{
public:
    TestApp() : TestApp(std::make_unique<CTestPlatform>()) {}
    // The platform is handed over in the constructor, so it is in place before a test calls
    // PreInit. The using-declaration below makes SetMaxTimeStep callable from the tests.
    explicit TestApp(std::unique_ptr<CTestPlatform> platform) { SetPlatform(std::move(platform)); }
    std::string GetApplicationName() override { return "testapp"; }
    using CApp::SetMaxTimeStep;
};

// Restores the networking switches (never locked in this binary) after each test.
struct NetworkingSwitches
{
    // Declare it before the application: locals are destroyed in reverse, so the switches keep
    // their values until the application is gone.
    NetworkingSwitches(bool legacy, bool transitional)
    {
        LegacyFeatures::SetUseLegacyNetworking(legacy);
        LegacyFeatures::SetUseTransitionalNetworking(transitional);
    }
    // Runs also when an ASSERT leaves the test early, so the next test starts with both switches
    // off.
    ~NetworkingSwitches()
    {
        LegacyFeatures::SetUseLegacyNetworking(false);
        LegacyFeatures::SetUseTransitionalNetworking(false);
    }
};

// The probe runs in a thread of its own because try_lock is undefined on a std::mutex the calling
// thread already holds, and the tests call this while the main thread may be the holder.
bool LockedByAnotherThread(std::mutex &mutex)
{
    bool locked = false;
    std::thread probe([&] {
        if (mutex.try_lock())
            mutex.unlock();
        else
            locked = true;
    });
    // The join makes the probe's write to `locked` visible here, so a plain bool is enough.
    probe.join();
    return locked;
}

void RunFrame(CApp &app)
{
    // The order is that of a real frame: BeginFrame sets the time step that Update works with, and
    // EndFrame closes the frame.
    app.BeginFrame();
    app.Update();
    app.EndFrame();
}
}

TEST(App, TimeStepIsTheWholeStallUnlessTheApplicationCapsIt)
{
    TestApp uncapped;
    // The default limit is the largest double, so no stall is ever cut.
    EXPECT_EQ(uncapped.GetMaxTimeStep(), std::numeric_limits<double>::max());
    uncapped.BeginFrame();
    // The first frame measures from its own start.
    EXPECT_LT(g_GameTime.elapsed, 0.01f);
    const double totalAfterFirst = g_GameTime.total;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    uncapped.BeginFrame();
    EXPECT_GE(g_GameTime.elapsed, 0.15f);
    // The upper bound is loose because a sleep may last longer than asked on a busy machine.
    EXPECT_LT(g_GameTime.elapsed, 5.0f);
    // Exact equality holds because the total must grow by the very value published as `elapsed`,
    // not by a separate measurement.
    EXPECT_EQ(g_GameTime.total, totalAfterFirst + static_cast<double>(g_GameTime.elapsed));
    EXPECT_NEAR(static_cast<double>(g_GameTime.wallClock), static_cast<double>(std::time(nullptr)), 2.0);

    TestApp capped;
    capped.SetMaxTimeStep(0.05);
    capped.BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    capped.BeginFrame();
    // The stall lasted at least 0.1 s, but the step is cut to the cap of 0.05.
    EXPECT_EQ(g_GameTime.elapsed, 0.05f);
}

TEST(App, ConnectionTypeFollowsConnectivity)
{
    struct Case
    {
        int connectivity;
        int type;
    };
    // Values 1 and 2 map to type 1, and 3 to type 2. Anything else gives 0, including values out
    // of range, yet the connectivity itself reads back unchanged: 99 stays 99 with type 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 0}, {-1, 0}, {99, 0}};
    TestApp app;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.connectivity);
        app.SetConnectivity(c.connectivity);
        EXPECT_EQ(app.GetConnectivity(), c.connectivity);
        EXPECT_EQ(app.GetConnectionType(), c.type);
    }
}

TEST(App, SetConnectivitySendsTheEventAtOnce)
{
    struct Listener : CObserver<CEvent_ReachabilityChanged_iOSOnly>
    {
        void HandleEvent(CEvent_ReachabilityChanged_iOSOnly *event, bool &) override { received = event->GetConnectivity(); }
        // Starts at -1, a value the test never sends, so a missing event cannot look like a
        // delivered one.
        int received = -1;
    };
    TestApp app;
    app.PreInit();
    app.Init(false);
    Listener listener;
    listener.Subscribe(app.m_pEventManager);
    // No frame runs between this call and the check, so an event that was merely queued would
    // leave `received` at -1.
    app.SetConnectivity(3);
    EXPECT_EQ(listener.received, 3);
}

TEST(App, InitWithoutNetworkingCreatesNoNetworkObjects)
{
    TestApp app;
    // The version comes back as the last part of the user agent checked below, after the
    // application name.
    app.SetVersion(10203);
    app.PreInit();
    ASSERT_TRUE(app.Init(false));

    EXPECT_EQ(app.m_pNetworkQueue, nullptr);
    EXPECT_EQ(app.m_pLegacyConnectionManager, nullptr);
    EXPECT_EQ(app.m_pConnectionManager, nullptr);
    // The screen manager holds its own copies of these pointers, so they are checked apart from
    // the application's.
    EXPECT_EQ(app.m_pScreenManager->m_pNetworkQueue, nullptr);

    EXPECT_EQ(app.m_pApp, &app);
    EXPECT_NE(app.m_pTextureManager, nullptr);
    EXPECT_NE(app.m_pTextureLoader, nullptr);
    EXPECT_NE(app.m_pInput, nullptr);
    EXPECT_NE(app.m_pFontManager, nullptr);
    EXPECT_NE(app.m_pSoundManager, nullptr);
    EXPECT_NE(app.m_pMusicManager, nullptr);
    EXPECT_NE(app.m_pTransitions, nullptr);
    EXPECT_NE(app.m_pStoreInterface, nullptr);
    EXPECT_NE(app.m_pGameCenterInterface, nullptr);
    EXPECT_NE(app.m_pDebugXml, nullptr);
    EXPECT_NE(app.m_pLoc, nullptr);
    EXPECT_NE(app.m_pEventManager, nullptr);
    ASSERT_NE(app.m_pPlatformObjects, nullptr);
    EXPECT_TRUE(app.m_pPlatformObjects->empty());
    EXPECT_EQ(app.m_pDebugStream, nullptr);
    ASSERT_NE(app.m_pHttpRequestManager, nullptr);
    EXPECT_EQ(app.m_pHttpRequestManager->GetUserAgent(), "testapp-iphoneos-10203");
    // The screen manager's record names itself as the screen manager.
    ASSERT_NE(app.m_pScreenManager, nullptr);
    EXPECT_EQ(app.m_pScreenManager->m_pScreenManager, app.m_pScreenManager);
    EXPECT_EQ(app.m_pScreenManager->m_pEventManager, app.m_pEventManager);
    EXPECT_EQ(app.GetLanguage(), "en");

    // The frame skips the network pump.
    RunFrame(app);
    RunFrame(app);
    EXPECT_EQ(app.GetFrameCounter(), 2u);
}

TEST(App, SetupNetworkingFollowsTheLegacySwitches)
{
    {
        SCOPED_TRACE("legacy");
        NetworkingSwitches switches(true, false);
        TestApp app;
        app.PreInit();
        app.Init(true);
        ASSERT_NE(app.m_pLegacyConnectionManager, nullptr);
        EXPECT_EQ(app.m_pConnectionManager, nullptr);
        ASSERT_NE(app.m_pNetworkQueue, nullptr);
        EXPECT_FALSE(app.m_pNetworkQueue->IsTransitional());
        const SNetworkSettings &settings = app.m_pNetworkQueue->GetSettings();
        EXPECT_EQ(settings.receiveTimeout, 60.0f);
        EXPECT_EQ(settings.latencyTestInterval, 2.0f);
        EXPECT_EQ(settings.port, 1446);
        EXPECT_TRUE(settings.disconnectOnReachabilityChange);
        EXPECT_EQ(app.m_pScreenManager->m_pNetworkQueue, app.m_pNetworkQueue);
        EXPECT_EQ(app.m_pScreenManager->m_pLegacyConnectionManager, app.m_pLegacyConnectionManager);

        // Connectivity 3 is connection type 2, and the queue learns of it through the frame that
        // follows: after one frame it reports frame 1 and type 2.
        app.SetConnectivity(3);
        RunFrame(app);
        EXPECT_EQ(app.m_pNetworkQueue->GetLastFrame(), 1u);
        EXPECT_EQ(app.m_pNetworkQueue->GetConnectionType(), 2);
    }
    {
        SCOPED_TRACE("transitional");
        NetworkingSwitches switches(false, true);
        TestApp app;
        app.PreInit();
        app.Init(true);
        EXPECT_EQ(app.m_pLegacyConnectionManager, nullptr);
        ASSERT_NE(app.m_pConnectionManager, nullptr);
        EXPECT_FALSE(app.m_pConnectionManager->GetDeliverOnNetworkThread());
        ASSERT_NE(app.m_pNetworkQueue, nullptr);
        EXPECT_TRUE(app.m_pNetworkQueue->IsTransitional());
        EXPECT_EQ(app.m_pScreenManager->m_pConnectionManager, app.m_pConnectionManager);

        app.SetConnectivity(2);
        // The transitional queue is fed by the frame in the same way, here with connectivity 2 as
        // type 1.
        RunFrame(app);
        EXPECT_EQ(app.m_pNetworkQueue->GetConnectionType(), 1);
        // Entering the background pauses the shared connection manager, and becoming active
        // resumes it.
        app.OnEnterBackground();
        EXPECT_TRUE(app.m_pConnectionManager->IsPaused());
        app.OnBecomeActive();
        EXPECT_FALSE(app.m_pConnectionManager->IsPaused());
    }
    {
        SCOPED_TRACE("shared without the transitional queue");
        NetworkingSwitches switches(false, false);
        TestApp app;
        app.PreInit();
        app.Init(true);
        EXPECT_NE(app.m_pConnectionManager, nullptr);
        // With both switches off there is a connection manager but no queue, and the frame below
        // has to run without one.
        EXPECT_EQ(app.m_pNetworkQueue, nullptr);
        RunFrame(app);
    }
}

TEST(App, ShutdownStopsTheNetworkThreadAlsoWhilePausedInTheBackground)
{
    for (bool background : {false, true})
    {
        SCOPED_TRACE(background);
        NetworkingSwitches switches(false, true);
        // This second owner keeps the manager alive after the application is gone, so its state
        // can still be asked for.
        std::shared_ptr<CConnectionManager> manager;
        std::chrono::steady_clock::time_point start;
        {
            TestApp app;
            app.PreInit();
            app.Init(true);
            manager = app.m_pConnectionManager;
            ASSERT_NE(manager, nullptr);
            EXPECT_TRUE(manager->IsRunning());
            ASSERT_NE(app.m_pNetworkQueue, nullptr);
            RunFrame(app);
            if (background)
            {
                app.OnEnterBackground();
                EXPECT_TRUE(manager->IsPaused());
            }
            // Taken last in the scope, so the time measured below is that of the application's
            // destruction.
            start = std::chrono::steady_clock::now();
        }
        // Stopping must not wait for something that never comes: a paused network thread has to
        // wake up and end within the limit too.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(manager->IsRunning());
    }
}

TEST(App, BackgroundTwicePausesOnceAndForegroundWithoutBackgroundChangesNothing)
{
    TestApp app;
    app.PreInit();
    app.Init(false);
    auto *screen = new CountingScreen();
    app.m_pScreenManager->AddScreen(screen, nullptr, 0, 0.0f);

    // The application is already active, so the screen gets no notice and the pause lock, which is
    // not held, must not be released.
    app.OnBecomeActive();
    EXPECT_EQ(screen->active, 0);
    EXPECT_FALSE(LockedByAnotherThread(app.GetFrameHandOver().GetPauseLock()));

    // The main thread takes the pause lock on the first call and keeps it. A second call must not
    // lock again, since locking a std::mutex twice from one thread is undefined and may hang.
    app.OnEnterBackground();
    app.OnEnterBackground();
    EXPECT_FALSE(app.IsActive());
    EXPECT_EQ(screen->background, 1);
    EXPECT_TRUE(app.m_pGameCenterInterface->IsSuspended());
    EXPECT_TRUE(LockedByAnotherThread(app.GetFrameHandOver().GetPauseLock()));

    // The first call releases the lock and tells the screen; the second finds the application
    // active and does neither, so the count stays at 1.
    app.OnBecomeActive();
    app.OnBecomeActive();
    EXPECT_TRUE(app.IsActive());
    EXPECT_EQ(screen->active, 1);
    EXPECT_FALSE(app.m_pGameCenterInterface->IsSuspended());
    EXPECT_FALSE(LockedByAnotherThread(app.GetFrameHandOver().GetPauseLock()));

    app.OnTerminate();
    EXPECT_EQ(screen->terminate, 1);
}

TEST(App, UnimplementedDLCCallsReport)
{
    std::vector<std::string> functions;
    // The sink sees the events without any back end being registered, and keeps only the value
    // stored under "function".
    QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        for (const auto &[key, value] : event.GetValues())
            if (key == "function")
                functions.push_back(value);
    });
    TestApp app;
    app.DownloadMissingDLC();
    app.SetRequiredDLCState(eRequiredDLCState_Unknown);
    // The sink refers to the local `functions`, so it is removed before that vector goes out of
    // scope.
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0], "virtual void CApp::DownloadMissingDLC()");
    EXPECT_EQ(functions[1], "virtual void CApp::SetRequiredDLCState(eRequiredDLCState)");
}

TEST(App, WorkerEventArrivesInTheNextFramesUpdate)
{
    struct Ping : IEvent
    {
    };
    struct Listener : CObserver<Ping>
    {
        // A default thread id belongs to no thread, so the final comparison also fails when the
        // event never arrives.
        void HandleEvent(Ping *, bool &) override { thread = std::this_thread::get_id(); }
        std::thread::id thread;
    };
    TestApp app;
    app.PreInit();
    app.Init(false);
    Listener listener;
    listener.Subscribe(app.m_pEventManager);
    // Joined before the frame starts, so the event is certainly queued by then. Had QueueEvent
    // called the listener directly, the recorded id would be the worker's.
    std::thread([&] { app.m_pEventManager->QueueEvent(new Ping()); }).join();
    RunFrame(app);
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
}

namespace
{
// A render thread that does what a platform view does, without drawing.
class FakeView : public IRenderView
{
public:
    void RenderThreadEntry(CApp &app) override
    {
        CFrameHandOver &handOver = app.GetFrameHandOver();
        // Announces that set-up is finished before asking for a first frame.
        handOver.SetUpDone();
        while (handOver.BeginDrawing())
        {
            // The frame is given back before `drawn` goes up, so the main thread may move on while
            // the count is still one behind. Read the count after the thread has stopped.
            handOver.FinishDrawing();
            ++drawn;
        }
        // Reached only when BeginDrawing returns false, so it shows that the thread left its loop
        // in the regular way.
        finished = true;
    }
    std::atomic<int> drawn {0};
    std::atomic<bool> finished {false};
};

// Aborts the test binary when the scope it guards takes longer than the limit: a deadlock cannot be undone.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // With a predicate, wait_for returns false only if the limit passed with the flag
              // still unset. It also tests the flag before waiting, so a scope that ends before
              // this thread starts is not missed.
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
              {
                  std::fprintf(stderr, "the render thread did not stop: deadlock\n");
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // The flag changes under the mutex, so the change cannot fall between the other
            // thread's test of it and its wait.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        // Destroying a thread that is still joinable would terminate the process.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last, so the mutex, condition and flag are constructed before the thread starts
    // using them.
    std::thread m_thread;
};
}

TEST(App, RenderThreadMeetsEveryFrameAndStopsInTheBackground)
{
    TestApp app;
    app.PreInit();
    app.Init(false);
    FakeView view;
    app.StartRenderThread(&view);
    for (int i = 0; i < 50; ++i)
        RunFrame(app);
    // Stopping from here is the hard case: the main thread holds the pause lock, and the render
    // thread still has to be able to leave its loop.
    app.OnEnterBackground();
    {
        Watchdog watchdog(std::chrono::seconds(10));
        app.StopRenderThread();
    }
    EXPECT_TRUE(view.finished);
    // Of the 50 frames at most one may go undrawn when the thread is stopped, and none may be
    // drawn twice.
    EXPECT_GE(view.drawn, 49);
    EXPECT_LE(view.drawn, 50);
}

TEST(App, RenderThreadStopsBetweenFrames)
{
    // Lives outside the application's scope because the render thread uses it until the destructor
    // has joined that thread.
    FakeView view;
    {
        TestApp app;
        // The hand-over works without PreInit or Init, neither of which is called here.
        app.StartRenderThread(&view);
        RunFrame(app);
        app.OnEnterBackground();
        app.OnBecomeActive();
        RunFrame(app);
        // The destructor stops and joins the thread.
    }
    EXPECT_TRUE(view.finished);
}

namespace
{
// Notes which sheets are asked for and in what order without reading them. Returning true reports
// success, so the caller goes on as if the sheet had loaded.
class RecordingTextureManager : public CTextureManager
{
public:
    RecordingTextureManager() : CTextureManager(nullptr, nullptr) {}
    bool LoadTextureXMLFile(const std::string &path, bool lowMemory) override
    {
        loads.push_back(path + (lowMemory ? " low" : ""));
        return true;
    }
    std::vector<std::string> loads;
};

}

TEST(App, SetupSpritesLoadsEveryBundleSheetItFindsAndLogsTheRest)
{
    // packages.json lists a bundle missing on disk (its sheet is loose in Assets), one present as a zip archive
    // holding its sheet, and a name that tries to leave the bundle folder.
    const std::string root = std::string(QF_TEST_FIXTURES) + "/app/bundles";
    CDesktopFileIO fileIO("zorbstdvorn_tests", root);
    RecordingTextureManager textures;
    TestApp app;
    // File access and texture manager are set directly and PreInit is not called, so SetupSprites
    // works with exactly these two objects.
    app.m_pFileIO = &fileIO;
    app.m_pTextureManager = &textures;
    app.SetLowMemoryTextures(true);

    CLogCapture log;
    app.SetupSprites();

    // The sheets of the bundles come in the order of the list, then the main sheet. The name that
    // tries to leave the folder adds no load, and " low" shows that the low-memory setting was
    // passed on.
    const std::vector<std::string> expected = {
        "Assets/Textures/missing_SpriteInfo.xml low",
        "Assets/Textures/bundle_SpriteInfo.xml low",
        "Assets/Textures/SpriteInfo.xml low",
    };
    EXPECT_EQ(textures.loads, expected);
    EXPECT_TRUE(log.Contains("virtual void CApp::SetupSprites() Failed to load AssetBundle archive at: " +
                             fileIO.GetFullPath(Asset, "AssetBundles/missing.zip") +
                             ", this is not a problem if bundle was [copy]'d and we are still able to find a sprite "
                             "info xml"));
    EXPECT_TRUE(log.Contains("Failed to load AssetBundle archive at: AssetBundles/../../escape.zip"));
    EXPECT_TRUE(log.Contains("AssetBundle '' has no sprite info file"));
    // The archive of 'missing' failed to open, but its loose sheet was found, so this second
    // message must not appear.
    EXPECT_FALSE(log.Contains("AssetBundle 'missing' has no sprite info file"));
    // The archive that did open becomes the first asset location, ahead of the plain folder.
    EXPECT_EQ(fileIO.m_assetPolicy.GetLocations().front().path, fileIO.GetFullPath(Asset, "AssetBundles/bundle.zip"));
}

TEST(App, SetupSpritesWithoutAPackageListStillLoadsTheMainSheet)
{
    CDesktopFileIO fileIO("zorbstdvorn_tests", std::string(QF_TEST_FIXTURES) + "/app/none");
    RecordingTextureManager textures;
    TestApp app;
    app.m_pFileIO = &fileIO;
    app.m_pTextureManager = &textures;
    app.SetupSprites();
    // The main sheet is requested once, and without " low" because low-memory textures were not
    // switched on.
    EXPECT_EQ(textures.loads, std::vector<std::string> {"Assets/Textures/SpriteInfo.xml"});
}

namespace
{
// Opened once, by whoever comes first; waits have a deadline.
class CGate
{
public:
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        // Notifies after the mutex is released, so a woken thread does not run straight into a
        // held lock.
        m_changed.notify_all();
    }
    bool WaitOpen(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns at once when the gate is already open, so it does not matter which side arrives
        // first. False means the limit ran out.
        return m_changed.wait_for(lock, limit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The loader's first look at the gated file waits until the gate opens.
class CGatedFileIO : public CDesktopFileIO
{
public:
    CGatedFileIO(const std::string &root, std::string gatedName)
        : CDesktopFileIO("zorbstdvorn_tests", root), m_gatedName(std::move(gatedName))
    {
    }
    void OnFileAccess(const std::string &name, const CFilePolicy &) override
    {
        // The name is tested first, so other files do not use up the single stop. The exchange
        // lets exactly one look through to the wait, even if several threads ask at once.
        if (name != m_gatedName || reached.exchange(true))
            return;
        // Tells the test that the loader has arrived before blocking; the other way round, both
        // sides would sit out their time limits.
        reachedGate.Open();
        openedInTime = gate.WaitOpen(std::chrono::seconds(10));
    }

    // The two gates point in opposite directions: `reachedGate` goes from loader to test, and
    // `gate` from the application's destruction to the loader.
    CGate reachedGate;
    CGate gate;
    std::atomic<bool> reached {false};
    std::atomic<bool> openedInTime {false};

private:
    std::string m_gatedName;
};

// Opens the gate when the application destroys its input state, the step before its texture manager.
class CGateOpeningController : public IGameController
{
public:
    explicit CGateOpeningController(CGate &gate) : m_gate(gate) {}
    ~CGateOpeningController() override { m_gate.Open(); }
    void Update() override {}
    bool IsConnected() const override { return false; }
    uint32_t GetButtons() const override { return 0; }
    uint32_t GetPressedButtons() const override { return 0; }
    float GetAxis(uint32_t) const override { return 0.0f; }

private:
    CGate &m_gate;
};
}

TEST(App, DestroyedWhileATextureDecodesLetsTheDecodeFinishFirst)
{
    const std::string path = "Assets/Images/grey.png";
    CGatedFileIO fileIO(std::string(QF_TEST_FIXTURES) + "/textures", path);
    {
        auto platform = std::make_unique<CTestPlatform>();
        // The controller keeps a reference to the gate, which is valid because `fileIO` is
        // declared outside the application's scope.
        platform->gameController = std::make_unique<CGateOpeningController>(fileIO.gate);
        TestApp app(std::move(platform));
        app.m_pFileIO = &fileIO;
        app.PreInit();
        app.Init(false);
        app.m_pTextureManager->CreateTexture("grey", path, eTextureType_PNG, eTextureSize_Low, false);
        // What the render thread's texture pass does with a load request.
        app.m_pTextureManager->LoadTexture("grey");
        // Without this wait the application could be destroyed before the loader touched the file,
        // and nothing would be in progress to wait for.
        ASSERT_TRUE(fileIO.reachedGate.WaitOpen(std::chrono::seconds(10)));
        // The decode goes on while the application is destroyed.
    }
    // True only if the loader's wait ended through the gate and before the destructor returned. A
    // texture manager that did not wait for its loader could leave this false.
    EXPECT_TRUE(fileIO.openedInTime);
}

TEST(App, ThePlatformsClipboardServesCCoreWhileTheApplicationLives)
{
    class CCountingClipboard final : public CMemoryClipboard
    {
    public:
        // Counts through a reference to the test's variable, since the application owns the
        // clipboard and destroys it with itself.
        explicit CCountingClipboard(int &sets) : m_sets(sets) {}
        void SetText(const std::string &text) override
        {
            ++m_sets;
            CMemoryClipboard::SetText(text);
        }

    private:
        int &m_sets;
    };
    class CClipboardPlatform final : public CTestPlatform
    {
    public:
        explicit CClipboardPlatform(int &sets) : m_sets(sets) {}
        std::unique_ptr<IClipboard> CreateClipboard() override { return std::make_unique<CCountingClipboard>(m_sets); }

    private:
        int &m_sets;
    };

    // Goes to the process's own clipboard, as no application has replaced it yet; the text is
    // looked for again at the end.
    CCore::CopyToClipboard("before");
    int sets = 0;
    {
        TestApp app(std::make_unique<CClipboardPlatform>(sets));
        app.PreInit();
        // After PreInit the calls go to the platform's new clipboard, which is empty, so "before"
        // is out of sight but not lost.
        EXPECT_FALSE(CCore::HasClipboardText());
        CCore::CopyToClipboard("copied");
        EXPECT_EQ(sets, 1);
        EXPECT_TRUE(CCore::HasClipboardText());
        EXPECT_EQ(CCore::GetClipboardText(), "copied");
        EXPECT_EQ(app.CreateKeyboard(), nullptr);
    }
    // Back to the process's own clipboard, which kept its text.
    EXPECT_EQ(CCore::GetClipboardText(), "before");
    // Copying an empty text leaves the clipboard without text, so nothing stays behind for other
    // tests in the process.
    CCore::CopyToClipboard("");
    EXPECT_FALSE(CCore::HasClipboardText());
}
