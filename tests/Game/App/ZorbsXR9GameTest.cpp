/*
 * Drives the whole game object without a real screen or sound and checks start-up, teardown,
 * analytics, online settings, the main menu and profile saving. The tests that need a running game
 * build it through a small fixture, call LoadContent, then act on it by sending events, running
 * frames with Update, or handing simulated seconds to the profile pump. Results are read back from
 * the game's getters, from the system pointers that LoadContent fills, and from observers and an
 * analytics sink that write down what they are told. The analytics hub, the web-API manager and
 * the special events are process-wide singletons, so what one test leaves in them is there for the
 * next. Declaration order therefore matters: it decides which events a recorder hears and what
 * still exists during the game's teardown. The remaining tests call static or free functions with
 * tables of inputs and need no game.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Online/LoginCallback.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "VeLOHelpers/QXEventsPanelManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/AdManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Support/TempFolderFileIO.h"
#include "Support/TestPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ZorbsXR9GameTestDetail
{
// One event as the hub handed it to the sink: its name and the two values that came with it. The
// fourth sink argument is not kept.
struct SSentAnalytics
{
    std::string name;
    bool named;
    int group;
};

// The game over a file access of the given asset folder, without a platform (no sound, no drawing).
class CGameOverAssets
{
public:
    // Stops after PreInit. LoadContent is left to the test, because some tests expect it to fail
    // and others install a platform or a recorder before it.
    explicit CGameOverAssets(const std::string &assetFolder)
        : m_fileIO(std::make_unique<CDesktopFileIO>("zggametest", assetFolder))
    {
        m_game.m_pFileIO = m_fileIO.get();
        m_game.PreInit();
    }
    // OnTerminate runs in the destructor body, while both members still exist. Afterwards the
    // members go in reverse order, the file access before the game, so teardown that reads or
    // writes files has to happen in OnTerminate.
    ~CGameOverAssets() { m_game.OnTerminate(); }

    CZorbsXR9Game m_game;

private:
    // Owns the file access; the game is given the bare pointer from get().
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

// Takes over the hub's single event sink for its lifetime. Where it is declared decides what it
// hears: before the game it also records start-up and teardown, after LoadContent it starts with
// an empty list.
class CAnalyticsRecorder
{
public:
    CAnalyticsRecorder()
    {
        // The lambda captures this, so the recorder must stay at its address and the sink must be
        // removed before the recorder is gone, which the destructor does.
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool named, int group, unsigned) {
                // These games have no server: their web requests fail whenever the request thread gets to them,
                // which any frame may report. The tests count what they sent themselves.
                if (event.GetName() != "QXNetworkingError")
                    sent.push_back({event.GetName(), named, group});
            });
    }
    ~CAnalyticsRecorder() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    size_t Count(const std::string &name) const
    {
        // Each comparison adds 0 or 1, so a name that was not sent gives 0 and a name sent twice
        // gives 2.
        size_t count = 0;
        for (const SSentAnalytics &entry : sent)
            count += entry.name == name;
        return count;
    }
    // Kept in the order of sending, which the tests on held events rely on when they index it.
    std::vector<SSentAnalytics> sent;
};

TEST(ZorbsXR9Game, LoadContentOpensTheSplashAndSubscribesItsObservers)
{
    // Declared before the game so that the events sent inside LoadContent are recorded; gameLoad
    // and DeviceInfo are each expected exactly once below.
    CAnalyticsRecorder analytics;
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    EXPECT_NE(game.m_game.GetSystemPointers(), nullptr);
    // Comparing with the game's own constant means that adding an observer requires both the
    // subscription and kObserverCount to change.
    EXPECT_EQ(game.m_game.GetSubscribedObserverCount(), CZorbsXR9Game::kObserverCount);
    ASSERT_NE(game.m_game.m_pScreenManager, nullptr);
    EXPECT_NE(game.m_game.m_pScreenManager->FindChildScreen("QFSplashScreen"), nullptr);
    // The committed archive matches its digest.
    EXPECT_EQ(GetBundleErrorCode(), 0u);
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("Build"), "0");
    EXPECT_EQ(analytics.Count("bundleError"), 0u);
    EXPECT_EQ(analytics.Count("gameLoad"), 1u);
    EXPECT_EQ(analytics.Count("DeviceInfo"), 1u);
}

TEST(ZorbsXR9Game, LoadContentStartsTheServicesWithTheirKeys)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    EXPECT_NE(game.m_game.m_pScreenRecorder, nullptr);
    // Capturing starts just before LoadContent, so the search below covers what is logged while
    // the services are started with their keys.
    CLogCapture log;
    ASSERT_TRUE(game.m_game.LoadContent());
    const SGameServiceKeys &keys = game.m_game.GetServiceKeys();
    // Looks for each of the four keys in the captured text; npos means that the key was not
    // written to the log.
    for (const std::string *key : {&keys.analyticsKey, &keys.adApplicationKey, &keys.consentKey, &keys.signInKey})
        EXPECT_EQ(log.Text().find(*key), std::string::npos);
    const CGameSystemPointers *bundle = game.m_game.GetSystemPointers();
    ASSERT_NE(bundle, nullptr);
    ASSERT_NE(bundle->m_pAdManager, nullptr);
    EXPECT_TRUE(bundle->m_pAdManager->HasAppKey());
    EXPECT_TRUE(bundle->m_pAdManager->IsConsentInitialised());
    ASSERT_NE(bundle->m_pAnalyticsBatch, nullptr);
    EXPECT_EQ(bundle->m_pAnalyticsBatch->GetApplicationName(), "vorn");
    EXPECT_EQ(bundle->m_pAnalyticsBatch->GetEndpoint(), game.m_game.GetServiceKeys().analyticsEndpoint);
    EXPECT_EQ(bundle->m_pAnalyticsBatch->GetGroupName(1), "framework");
    EXPECT_EQ(bundle->m_pAnalyticsBatch->GetGroupName(2), "velo");
    // The sample can differ from machine to machine, so the expected answer is worked out from the
    // same sample instead of being fixed to true or false.
    EXPECT_EQ(bundle->m_pAnalyticsBatch->IsSendingEnabled(),
              CZorbsXR9Game::AnalyticsSendingEnabled(GetAnalyticsSampleValue()));
    EXPECT_EQ(QXManager::Instance()->GetAppID(), 2);
    EXPECT_EQ(QXManager::Instance()->GetSkuID(), 5);

    // The device identifier reloads the ad handler's settings.
    ASSERT_NE(bundle->m_pAdHandler, nullptr);
    // SendEvent delivers before it returns: the reload count is already 1 on the next line, with
    // no frame run in between.
    game.m_game.m_pEventManager->SendEvent(new QXLinearTasks::CQXRetrievedUDIDEvent());
    EXPECT_EQ(bundle->m_pAdHandler->GetSettingsLoadCount(), 1);
    // Frames run the web API's update too.
    game.m_game.Update();
}

TEST(ZorbsXR9Game, ASecondInitMatchmakingLeavesOnlyTheNewestManager)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    // The bundle is fetched once and read again after each InitMatchmaking; the call fills a field
    // of the existing bundle, so the pointer stays good.
    const CGameSystemPointers *bundle = game.m_game.GetSystemPointers();
    EXPECT_EQ(bundle->m_pMatchmakingManager, nullptr);
    game.m_game.InitMatchmaking();
    const CMatchmakingManager *first = bundle->m_pMatchmakingManager;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetModule(), nullptr);
    CLogCapture log;
    // The pointer in first is not used after this call, since the manager behind it may be gone. A
    // changed address would prove little either, as an allocator can hand out the same one again,
    // so the log line is what shows that the existing manager was noticed.
    game.m_game.InitMatchmaking();
    ASSERT_NE(bundle->m_pMatchmakingManager, nullptr);
    EXPECT_NE(log.Text().find("Have a matchmaking manager already!"), std::string::npos);
}

TEST(ZorbsXR9Game, LoadContentStartsTheStoreGameCenterAndAnalyticsBackEndAndTeardownUndoesThem)
{
    // Held by pointer so that the test can end the game halfway through and then look at what the
    // teardown left in the singletons.
    auto game = std::make_unique<CGameOverAssets>(std::string(QF_SOURCE_DIR) + "/Assets");
    CZorbsXR9Game &app = game->m_game;
    // A platform, so that the application has a store.
    app.SetPlatform(std::make_unique<CTestPlatform>(std::string(QF_SOURCE_DIR) + "/Assets"));
    ASSERT_TRUE(app.LoadContent());
    ASSERT_NE(app.m_pStoreInterface, nullptr);
    EXPECT_TRUE(app.m_pStoreInterface->IsStarted());
    EXPECT_TRUE(app.m_pStoreInterface->HasDelegate(&app));
    ASSERT_NE(app.m_pGameCenterInterface, nullptr);
    EXPECT_TRUE(app.m_pGameCenterInterface->IsStarted());
    EXPECT_EQ(app.m_pGameCenterInterface->GetApplication(), &app);
    EXPECT_EQ(app.m_pGameCenterInterface->GetSignInAttempts(), 1);
    EXPECT_TRUE(app.m_pGameCenterInterface->HasDelegate(&app));

    const CGameSystemPointers *bundle = app.GetSystemPointers();
    ASSERT_NE(bundle->m_pAnalyticsBatch, nullptr);
    // A reference to the singleton, not to anything the game owns, so it can still be used after
    // the game has been destroyed.
    QFAnalytics &hub = *QFAnalytics::Instance();
    // The hub files a back end under its key, and the one found under the analytics key must be
    // the very object in the bundle, not a second one.
    EXPECT_EQ(hub.FindBackEnd(app.GetServiceKeys().analyticsKey), bundle->m_pAnalyticsBatch);
    EXPECT_TRUE(bundle->m_pAnalyticsBatch->IsInitialised());
    EXPECT_EQ(hub.GetSessionID(), bundle->m_pAnalyticsBatch->GetSessionNumber());
    // "gameLoad" went out after the back end was added, "DeviceInfo" too.
    EXPECT_GE(bundle->m_pAnalyticsBatch->GetReceivedEventCount(), 1u);
    // No server settings downloaded yet: the presence interval is the fallback; the check is not running.
    EXPECT_EQ(app.GetOnlineInterval(), CZorbsXR9Game::kDefaultMarkOnlineTimer);
    EXPECT_LT(app.GetOnlineTimer(), 0.0f);
    ASSERT_NE(bundle->m_pPremiumItemsManager, nullptr);
    // The cast gives null both when there is no instance and when the instance is of another type,
    // so this one check covers both.
    EXPECT_NE(dynamic_cast<CVornSpecialEvents *>(CSpecialEvents::Instance()), nullptr);
    ASSERT_NE(bundle->m_pEventsPanelManager, nullptr);
    // The placeholder in an image address is replaced by LOW or HIGH according to the texture
    // quality, so the expected word is chosen from the metrics of the machine running the test.
    EXPECT_EQ(bundle->m_pEventsPanelManager->ResolveImageUrl("{{RES}}"),
              GetScreenMetrics()->textureQuality == SScreenMetrics::kTextureQualityLow ? "LOW" : "HIGH");
    ASSERT_NE(bundle->m_pBankData[0], nullptr);
    EXPECT_NE(bundle->m_pBankData[1], nullptr);

    // From here app and bundle refer to destroyed objects. The lines that follow read the hub and
    // the special events instead.
    game.reset();
    EXPECT_EQ(hub.GetBackEndCount(), 0u);
    EXPECT_EQ(CSpecialEvents::Instance(), nullptr);
}

TEST(ZorbsXR9Game, TeardownAfterAFailedLoadTouchesNoDelegates)
{
    // The folder holds an empty Assets directory and no data archive, so LoadContent stops early
    // and the store is still null when OnTerminate runs.
    CTempFolder folder("zg_noarchive_teardown");
    std::filesystem::create_directories(folder / "Assets");
    auto game = std::make_unique<CGameOverAssets>(folder.Path().string());
    EXPECT_FALSE(game->m_game.LoadContent());
    EXPECT_EQ(game->m_game.m_pStoreInterface, nullptr);
    game.reset();
    // An empty hub shows that the failed start left no back end registered.
    EXPECT_EQ(QFAnalytics::Instance()->GetBackEndCount(), 0u);
}

TEST(ZorbsXR9Game, MarkOnlineTimerAndDurationFromTheSettings)
{
    struct Case
    {
        // Both functions take the root as an object, so each document has an object at its top;
        // the malformed cases are malformed further in.
        const char *document;
        bool downloaded;
        // In seconds, with 120 as the fallback and a range of 10 to 3600. Zero and negative values
        // give the fallback and are not raised to 10, while a tiny positive value such as 0.000001
        // does become 10. Without downloaded settings the value is ignored: 45 still gives 120.
        float timer;
        // In milliseconds, read from seconds: 12 gives 12000. A missing or non-numeric value gives
        // 30000, and the range is 10000 to 86400000. Unlike the timer, zero is held to the lower
        // end and gives 10000, and the downloaded flag plays no part.
        std::uint64_t duration;
    };
    const Case cases[] = {
        {R"({"settings": {"always_online": {"mark_timer_seconds": 45.5, "mark_duration_seconds": 12}}})", true,
         45.5f, 12000},
        {R"({"settings": {"always_online": {"mark_timer_seconds": 45, "mark_duration_seconds": 12}}})", false,
         120.0f, 12000},
        {R"({"settings": {"always_online": {"mark_timer_seconds": 0}}})", true, 120.0f, 30000},
        {R"({"settings": {"always_online": {"mark_timer_seconds": -3}}})", true, 120.0f, 30000},
        {R"({"settings": {}})", true, 120.0f, 30000},
        {R"({"settings": 4})", true, 120.0f, 30000},
        {R"({"settings": {"always_online": {"mark_timer_seconds": "x", "mark_duration_seconds": "y"}}})", true,
         120.0f, 30000},
        {R"({})", true, 120.0f, 30000},
        // Held to their ranges: a tiny interval would check the presence as fast as the server answers.
        {R"({"settings": {"always_online": {"mark_timer_seconds": 0.000001, "mark_duration_seconds": 0}}})", true,
         10.0f, 10000},
        {R"({"settings": {"always_online": {"mark_timer_seconds": 1e300, "mark_duration_seconds": 18446744073709551615}}})",
         true, 3600.0f, 86400000},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.document);
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(entry.document, value));
        // Comparing floats exactly works here because 45.5, 10, 120 and 3600 all have exact binary
        // forms.
        EXPECT_EQ(CZorbsXR9Game::MarkOnlineTimerFromSettings(entry.downloaded, value.get_obj()), entry.timer);
        EXPECT_EQ(CZorbsXR9Game::MarkOnlineDurationFromSettings(value.get_obj()), entry.duration);
    }
}

TEST(ZorbsXR9Game, TheLoginCallbackRecordsTheStateAndQueuesLoginCompleted)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    // The callback is an object built over the system pointers and called like a function, so the
    // test can report a login result by hand without any server.
    const ProfileCloudSync::LoginCallback callback(game.m_game.GetSystemPointers());
    const QXError error(2, "no route", "transfer", "", -1);
    callback(nullptr, QXSessionStateClosedLoginFailed, &error);
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("Last LoginCallback state"), "QXSessionStateClosedLoginFailed");
    // Queued, not sent: the game hears it in the next frame's event pass.
    EXPECT_FALSE(game.m_game.IsFrameworkAnalyticsReady());
    // Runs the event pass that a frame would otherwise run. The flag turns over here and not in
    // the callback, although the login state is recorded at once.
    game.m_game.m_pEventManager->ProcessQueuedEvents();
    EXPECT_TRUE(game.m_game.IsFrameworkAnalyticsReady());
    // The names are looked up by number: 0 has one, and 8 gives an empty string instead of
    // failing.
    EXPECT_STREQ(ProfileCloudSync::GetSessionStateName(0), "QXSessionStateOpening");
    EXPECT_STREQ(ProfileCloudSync::GetSessionStateName(8), "");
}

TEST(ZorbsXR9Game, WithoutTheDataArchiveLoadContentFailsAndOpensNothing)
{
    CTempFolder folder("zg_noarchive");
    std::filesystem::create_directories(folder / "Assets");
    CGameOverAssets game(folder.Path().string());
    EXPECT_FALSE(game.m_game.LoadContent());
    // A failed load leaves the bundle, the screen manager and the observer count as they were
    // before it, so callers can test the bundle for null.
    EXPECT_EQ(game.m_game.GetSystemPointers(), nullptr);
    EXPECT_EQ(game.m_game.m_pScreenManager, nullptr);
    EXPECT_EQ(game.m_game.GetSubscribedObserverCount(), 0);
    // The digest field carries the reason when the file cannot be opened, so its text is not
    // necessarily a digest.
    EXPECT_EQ(game.m_game.GetComputedDataArchiveDigest(), "Couldn't open data file");
}

TEST(ZorbsXR9Game, EngineAnalyticsAreHeldUntilTheFirstSignInAndSentOnce)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    // Made after LoadContent, so that gameLoad and the other start-up events are not in the list
    // and its size can be compared exactly.
    CAnalyticsRecorder analytics;
    CEventManager *events = game.m_game.m_pEventManager;
    AnalyticsEventBuilder borrowed("borrowed");
    events->SendEvent(new CFrameworkAnalyticsEvent(new AnalyticsEventBuilder("owned1"), true, true));
    // This builder lives on the stack and must not be deleted by the game, unlike the two created
    // with new. It is also the one sent with both flags false, which is why its recorded named
    // value is false below.
    events->SendEvent(new CFrameworkAnalyticsEvent(&borrowed, false, false));
    events->SendEvent(new CFrameworkAnalyticsEvent(new AnalyticsEventBuilder("owned2"), true, true));
    EXPECT_EQ(game.m_game.GetHeldAnalyticsCount(), 3u);
    // A frame without a sign-in must not let anything out; the three events stay held.
    game.m_game.Update();
    EXPECT_TRUE(analytics.sent.empty());

    game.m_game.SetFrameworkAnalyticsReady(true);
    game.m_game.Update();
    // The second frame checks that the queue was emptied by the first: the total stays at 3 and
    // does not become 6.
    game.m_game.Update();
    ASSERT_EQ(analytics.sent.size(), 3u);
    EXPECT_EQ(analytics.sent[0].name, "owned1");
    EXPECT_EQ(analytics.sent[1].name, "borrowed");
    EXPECT_FALSE(analytics.sent[1].named);
    EXPECT_EQ(analytics.sent[2].name, "owned2");
    EXPECT_EQ(analytics.sent[2].group, 0);
    EXPECT_EQ(game.m_game.GetHeldAnalyticsCount(), 0u);

    // Once ready, an event goes straight through.
    events->SendEvent(new CFrameworkAnalyticsEvent(new AnalyticsEventBuilder("direct"), true, true));
    EXPECT_EQ(analytics.Count("direct"), 1u);
}

TEST(ZorbsXR9Game, HeldAnalyticsAreCappedDroppingTheOldest)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CAnalyticsRecorder analytics;
    const size_t extra = 5;
    // Sends five more events than the game will hold. The names carry their index so that the
    // survivors can be told apart.
    for (size_t i = 0; i < CZorbsXR9Game::kMaxHeldAnalytics + extra; ++i)
        game.m_game.m_pEventManager->SendEvent(
            new CFrameworkAnalyticsEvent(new AnalyticsEventBuilder("e" + std::to_string(i)), true, true));
    EXPECT_EQ(game.m_game.GetHeldAnalyticsCount(), CZorbsXR9Game::kMaxHeldAnalytics);
    EXPECT_EQ(game.m_game.GetDroppedAnalyticsCount(), extra);
    game.m_game.SetFrameworkAnalyticsReady(true);
    game.m_game.Update();
    ASSERT_EQ(analytics.sent.size(), CZorbsXR9Game::kMaxHeldAnalytics);
    // With five extra events, e0 to e4 were dropped, so the oldest survivor is e5. Dropping the
    // newest instead would leave e0 in front.
    EXPECT_EQ(analytics.sent.front().name, "e" + std::to_string(extra));
}

TEST(ZorbsXR9Game, ReachabilityIsRecordedByNameAndAsksForTheServerTime)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    // The installed module registry gives the web-API manager its utility module: the server time is asked of
    // it (its answer is still outstanding here), never dropped for want of one.
    CLogCapture log;
    // The number is turned into a name before it is stored as a custom value: 0 gives eREACH_None
    // and 2 gives eREACH_ReachableViaWifi.
    game.m_game.SetConnectivity(0);
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("Reachability"), "eREACH_None");
    game.m_game.SetConnectivity(2);
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("Reachability"), "eREACH_ReachableViaWifi");
    EXPECT_EQ(log.Count("No utility module to ask for the server time"), 0u);
    EXPECT_FALSE(QXManager::Instance()->IsServerTimeSynced());
}

TEST(ZorbsXR9Game, TheFirstSignInReleasesHeldAnalytics)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CAnalyticsRecorder analytics;
    CEventManager *events = game.m_game.m_pEventManager;
    events->SendEvent(new CFrameworkAnalyticsEvent(new AnalyticsEventBuilder("held"), true, true));
    // Sent directly, where the login callback queues it, so the game is ready on the next line
    // without an event pass.
    events->SendEvent(new LoginCompleted(1));
    EXPECT_TRUE(game.m_game.IsFrameworkAnalyticsReady());
    // The held event must be out by the end of this frame, and exactly once.
    game.m_game.Update();
    EXPECT_EQ(analytics.Count("held"), 1u);
}

TEST(ZorbsXR9Game, EventsWithoutATargetSystemChangeNothing)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CEventManager *events = game.m_game.m_pEventManager;
    // None of these events has the system it is meant for at this point. They must be accepted
    // without a crash and leave readiness and the held analytics alone.
    events->SendEvent(new CAdRewardEvent("offers", "medallions", 5));
    events->SendEvent(new CInviteToPrivateGameEvent());
    events->SendEvent(new CConsentRequestComplete());
    // Sent a second time because a repeated consent answer must be as harmless as the first.
    events->SendEvent(new CConsentRequestComplete());
    // The banner is taken over: the game queues and frees it.
    events->SendEvent(new CQueueNotificationEvent(2.0f, new CBasePositionableObject()));
    EXPECT_FALSE(game.m_game.IsFrameworkAnalyticsReady());
    EXPECT_EQ(game.m_game.GetHeldAnalyticsCount(), 0u);
}

// The sections the game announces as changed.
class CSectionUpdates : public CObserver<CSKUFieldUpdatedEvent>
{
public:
    void HandleEvent(CSKUFieldUpdatedEvent *event, bool &) override { sections.push_back(event->m_sectionName); }
    // Keeps repeats, so comparing the whole list also catches a section that is announced twice.
    std::vector<std::string> sections;
};

TEST(ZorbsXR9Game, TheFirstProfileLoadRefreshesTheEventsPanel)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CSectionUpdates updates;
    updates.Subscribe(game.m_game.m_pEventManager);
    // The observer is subscribed after LoadContent, so the list holds what this event caused: one
    // update, for eventsPanel.
    game.m_game.m_pEventManager->SendEvent(new CInitialProfileLoadEvent());
    EXPECT_EQ(updates.sections, std::vector<std::string> {"eventsPanel"});
}

// Counts the memory warnings the hub hands on.
class CMemoryWarningBackEnd : public QFAnalyticsBackEnd
{
public:
    explicit CMemoryWarningBackEnd(bool enabled) : m_enabled(enabled) {}
    // Has to be overridden for the class to serve as a back end here; the test does not read the
    // value.
    unsigned GetBackEndFlag() const override { return 64; }
    bool IsEnabled() const override { return m_enabled; }
    void OnMemoryWarning() override { ++warnings; }
    int warnings = 0;

private:
    bool m_enabled;
};

TEST(ZorbsXR9Game, ALowMemoryWarningReachesEveryEnabledAnalyticsBackEnd)
{
    // Both back ends are declared outside the inner block because the hub is given their plain
    // addresses. They must outlive the game, whose teardown takes them out of the hub.
    CMemoryWarningBackEnd enabled(true);
    CMemoryWarningBackEnd disabled(false);
    {
        CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
        ASSERT_TRUE(game.m_game.LoadContent());
        QFAnalytics::Instance()->AddBackEnd(&enabled, "memoryWarningOn", "1", false);
        QFAnalytics::Instance()->AddBackEnd(&disabled, "memoryWarningOff", "1", false);
        // The game passes the warning to the hub, which asks each back end whether it is enabled:
        // one warning reaches the first and none the second, although both are registered.
        game.m_game.OnLowMemory();
        EXPECT_EQ(enabled.warnings, 1);
        EXPECT_EQ(disabled.warnings, 0);
    }
    // The game's teardown cleared the hub before the back ends go.
    EXPECT_EQ(QFAnalytics::Instance()->FindBackEnd("memoryWarningOn"), nullptr);
}

TEST(ZorbsXR9Game, ReturnToMainMenuOnlyWhenNoneIsUp)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CScreenManager *screens = game.m_game.m_pScreenManager;
    // The result tells whether a new menu was opened. The screen can be found by name straight
    // away, before any frame has run.
    ASSERT_TRUE(game.m_game.ReturnToMainMenu());
    CBaseScreen *menu = screens->FindChildScreen("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    // The state is set by hand because no frame runs in this test to move the screen on.
    menu->SetState(CBaseScreen::eState_Running);
    EXPECT_FALSE(game.m_game.ReturnToMainMenu());
    EXPECT_EQ(screens->CountScreensNamed("MainMenuScreen"), 1u);
    // A closing menu does not count.
    menu->SetState(CBaseScreen::eState_CloseRequested);
    EXPECT_TRUE(game.m_game.ReturnToMainMenu());
    // The closing menu is still in the list beside the new one, so two are counted. Code that
    // looks the menu up by name has to allow for this overlap.
    EXPECT_EQ(screens->CountScreensNamed("MainMenuScreen"), 2u);
}

TEST(ZorbsXR9Game, AnalyticsSampleValue)
{
    struct Case
    {
        int stored;
        int random;
        int expected;
    };
    // A stored value other than 0 is kept, even 101. With 0 stored, the random number is cut to
    // its last two digits, its sign is dropped and 1 is added, giving 1 to 100: 99 gives 100, 100
    // wraps to 1, and -250 gives 50 + 1 = 51.
    const Case cases[] = {{57, 12345, 57}, {0, 0, 1}, {0, 99, 100}, {0, 100, 1}, {0, -250, 51}, {101, 3, 101}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stored) + " / " + std::to_string(c.random));
        EXPECT_EQ(CZorbsXR9Game::ChooseAnalyticsSample(c.stored, c.random), c.expected);
    }
    // The limit is inclusive: 100 still sends and 101 does not. A draw ends at 100, so sending is
    // off only when a higher value was stored.
    EXPECT_TRUE(CZorbsXR9Game::AnalyticsSendingEnabled(100));
    EXPECT_FALSE(CZorbsXR9Game::AnalyticsSendingEnabled(101));
}

TEST(ZorbsXR9Game, AnalyticsSampleFromTheLocalSettings)
{
    struct Case
    {
        const char *what;
        bool writeFile;
        std::int32_t throttle;
        std::int32_t expectedLow;
        std::int32_t expectedHigh;
        // How often the random source may be asked. A usable stored value must not cost a draw,
        // and a missing one costs exactly one.
        int expectedDraws;
        bool sending;
    };
    const Case cases[] = {
        {"stored 57", true, 57, 57, 57, 0, true},
        {"stored 0", true, 0, 1, 100, 1, true},
        {"stored 101", true, 101, 101, 101, 0, false},
        {"no file", false, 0, 1, 100, 1, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CTempFolderFileIO files;
        if (c.writeFile)
        {
            LocalSettings settings;
            settings.AnalyticsThrottle = c.throttle;
            std::string container;
            ASSERT_TRUE(serialize_and_encrypt(settings, container));
            // An output stream creates a file but not the folders above it, so the document folder
            // has to exist first.
            std::filesystem::create_directories(files.PathOf(Document, ""));
            // The stream is a temporary that is flushed and closed at the end of this statement,
            // so the file is complete before the sample is read from it.
            std::ofstream(files.PathOf(Document, g_LocalSettingsFileName), std::ios::binary) << container;
        }
        int draws = 0;
        // The source is passed in as a function so that calls can be counted and the number fixed:
        // 4242 gives 42 + 1 = 43, inside the expected 1 to 100.
        const std::int32_t sample = CZorbsXR9Game::DetermineAnalyticsSample(&files, [&draws] {
            ++draws;
            return 4242;
        });
        EXPECT_GE(sample, c.expectedLow);
        EXPECT_LE(sample, c.expectedHigh);
        EXPECT_EQ(draws, c.expectedDraws);
        EXPECT_EQ(CZorbsXR9Game::AnalyticsSendingEnabled(sample), c.sending);
    }
}

TEST(ZorbsXR9Game, AnalyticsSampleWithADamagedLocalSettingsFileIsDrawn)
{
    CLogCapture log;
    CTempFolderFileIO files;
    std::filesystem::create_directories(files.PathOf(Document, ""));
    // These bytes cannot be read back as settings. The file exists, yet the result must be the
    // same as with no file at all.
    std::ofstream(files.PathOf(Document, g_LocalSettingsFileName), std::ios::binary) << "QFDATA00000000garbage";
    int draws = 0;
    const std::int32_t sample = CZorbsXR9Game::DetermineAnalyticsSample(&files, [&draws] {
        ++draws;
        return 56;
    });
    // The draw of 56 becomes 56 + 1 = 57, which shows that the value came from the random source
    // and not from the file.
    EXPECT_EQ(sample, 57);
    EXPECT_EQ(draws, 1);
}

TEST(ZorbsXR9Game, PlatformNameAndSettingsBranches)
{
    EXPECT_EQ(CZorbsXR9Game::GetPlatformNameForParadigm(false), "iphoneos");
    EXPECT_EQ(CZorbsXR9Game::GetPlatformNameForParadigm(true), "iphoneos-hd");
    // Branches go from the most specific to the most general. Here the full version equals
    // major.minor, so 3.2 is listed once and not twice.
    EXPECT_EQ(CZorbsXR9Game::GetSettingsBranches("3.2", 3, 2), (std::vector<std::string> {"3.2", "Default"}));
    EXPECT_EQ(CZorbsXR9Game::GetSettingsBranches("3.2.1", 3, 2),
              (std::vector<std::string> {"3.2.1", "3.2", "Default"}));
}

TEST(ZorbsXR9Game, VersionLabels)
{
    // With 2 and true the suffix starts with an S; with 3 and true the same suffix comes without
    // it; with 0 and false the label ends after the version.
    EXPECT_EQ(MakeVersionLabel("1.2.3", 2, true), "Tavro Ltd. v1.2.3 S(12132)A64");
    EXPECT_EQ(MakeVersionLabel("1.2.3", 0, false), "Tavro Ltd. v1.2.3");
    EXPECT_EQ(MakeVersionLabel("1.2.3", 3, true), "Tavro Ltd. v1.2.3(12132)A64");
}
TEST(ZorbsXR9Game, TheFramePumpSavesADirtyProfileOnceASecond)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CPlayerProfileV1 *profile = game.m_game.GetSystemPointers()->m_pProfile;
    CTempFolderFileIO files;
    // The game's own file access is set aside so that saves land in a temporary folder. It is put
    // back at the end because files is destroyed before the game, whose teardown would otherwise
    // be left with a dangling pointer.
    CBaseFileIO *programFiles = game.m_game.m_pFileIO;
    game.m_game.m_pFileIO = &files;
    profile->SetFileName("Profile.save");
    // An empty folder: the first start, a valid fresh profile.
    profile->LoadFromCurrentDirectory(&files, true);
    ASSERT_TRUE(profile->IsValid());
    profile->MarkDirty();

    // The pump adds up the seconds it is given. 0.6 is short of one second, so nothing is saved;
    // the next call brings the sum to 1.2 and the save happens.
    game.m_game.PumpProfileSave(0.6);
    EXPECT_TRUE(profile->IsDirty());
    // A test before may have saved within this wall-clock second.
    CPlayerProfileV1::ForgetLastSaveSecond();
    game.m_game.PumpProfileSave(0.6);
    EXPECT_FALSE(profile->IsDirty());
    EXPECT_TRUE(profile->ProfileFileExists(&files));

    // Not while saving is disabled.
    profile->DisableSaving();
    profile->MarkDirty();
    // A full second in one call would be enough to save, so the profile staying dirty is due to
    // the disabled saving and not to the time.
    game.m_game.PumpProfileSave(1.0);
    EXPECT_TRUE(profile->IsDirty());
    game.m_game.m_pFileIO = programFiles;
}
}

namespace ZorbsXR9GameTestDetail
{
// The menu popups the game asks for.
class CMenuPopupRequests : public CObserver<COpenMenuPopupEvent>
{
public:
    void HandleEvent(COpenMenuPopupEvent *event, bool &) override
    {
        // The cast gives null for popups that carry other data or none; those are recorded as the
        // screen name followed by a bar, so they cannot be mistaken for an alert.
        const auto *alert = dynamic_cast<const SAlertScreenData *>(event->pScreenData.get());
        requests.push_back(event->sScreenName + "|" + (alert != nullptr ? alert->sTitle + "|" + alert->sText : ""));
    }
    std::vector<std::string> requests;
};

TEST(ZorbsXR9Game, AFolderThatCannotBeWrittenIsToldOnceAndRetriedEverMoreRarely)
{
    CGameOverAssets game(std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_TRUE(game.m_game.LoadContent());
    CPlayerProfileV1 *profile = game.m_game.GetSystemPointers()->m_pProfile;
    CFaultFileIO files;
    CBaseFileIO *programFiles = game.m_game.m_pFileIO;
    game.m_game.m_pFileIO = &files;
    profile->SetFileName("Profile.save");
    // Loaded while the file access still works, so the profile is valid and the failures that
    // follow come from writing alone.
    profile->LoadFromCurrentDirectory(&files, true);
    ASSERT_TRUE(profile->IsValid());
    CMenuPopupRequests popups;
    popups.Subscribe(game.m_game.m_pEventManager);
    // The pump writes off the frame and notes the outcome at a later call, once the write is done.
    const auto pumpAndWrite = [&game, profile](double seconds) {
        game.m_game.PumpProfileSave(seconds);
        // Waiting settles the outcome before the second pump call reads it. That call passes 0.0,
        // so it picks up the result without adding time towards another attempt.
        profile->WaitForSaveWrite();
        game.m_game.PumpProfileSave(0.0);
    };

    // From here every write is lost and every sync fails, as on a read-only or full folder.
    files.StartCounting();
    files.Arm(1, CFaultFileIO::eFault::DiskFull);
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    pumpAndWrite(1.0);
    // A lost write leaves the profile dirty, so the changes are still waiting for the next
    // attempt.
    EXPECT_TRUE(profile->IsDirty());
    EXPECT_TRUE(profile->HasLastWriteFailed());
    // The first failure doubles the wait from one second to two.
    EXPECT_EQ(game.m_game.GetProfileSaveRetrySeconds(), 2.0);
    // No menu yet: the alert waits for one.
    EXPECT_TRUE(popups.requests.empty());
    ASSERT_TRUE(game.m_game.ReturnToMainMenu());
    // Adds no time. The failure was remembered from before, and the alert goes out now because a
    // menu is up to show it on.
    game.m_game.PumpProfileSave(0.0);
    // The expected record has the form that the observer writes: screen, title and text, with the
    // text ending in the folder that could not be written.
    const std::string alert = std::string("AlertScreen|") + CZorbsXR9Game::kSaveFailureTitle + "|" +
                              CZorbsXR9Game::kSaveFailureMessage + files.GetRootPath(Document);
    EXPECT_EQ(popups.requests, std::vector<std::string> {alert});

    // The back-off doubles up to its cap; the player is not told again.
    for (double expected : {4.0, 8.0, 16.0, 32.0, 64.0, 64.0})
    {
        // The seconds in these rounds are simulated and pass within very little real time, so the
        // once-per-wall-clock-second guard has to be cleared for each attempt.
        CPlayerProfileV1::ForgetLastSaveSecond();
        const double current = game.m_game.GetProfileSaveRetrySeconds();
        // Stops half a second short of the wait, then adds the missing half. In the first round
        // 1.5 of 2 seconds starts nothing and the wait stays 2; the next 0.5 completes it, the
        // write fails and the wait becomes 4. At 64 another failure leaves it at 64.
        game.m_game.PumpProfileSave(current - 0.5);
        EXPECT_EQ(game.m_game.GetProfileSaveRetrySeconds(), current);
        pumpAndWrite(0.5);
        EXPECT_EQ(game.m_game.GetProfileSaveRetrySeconds(), expected);
    }
    EXPECT_EQ(popups.requests.size(), 1u);

    // A write that goes through again: the pump is back to once a second.
    files.Disarm();
    CPlayerProfileV1::ForgetLastSaveSecond();
    // The wait still stands at 64 after the last failure, so that much time has to pass before the
    // pump tries again, even though the folder is writable now.
    pumpAndWrite(64.0);
    EXPECT_FALSE(profile->IsDirty());
    EXPECT_FALSE(profile->HasLastWriteFailed());
    EXPECT_EQ(game.m_game.GetProfileSaveRetrySeconds(), CZorbsXR9Game::kFirstSaveRetrySeconds);
    // The observer and the faulty file access are destroyed before the game, so both are detached
    // from it here, while all three still exist.
    popups.Unsubscribe(game.m_game.m_pEventManager);
    game.m_game.m_pFileIO = programFiles;
}
} // namespace ZorbsXR9GameTestDetail
