#include "Game/Launch/StartUpRun.h"

#include "Game/Launch/LiveMatchDocument.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/AdHandler.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "servers/Relay/LoopbackRelay.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Replays::CReplaySelectScreen;

constexpr const char *kLiveMatchID = "live-wait-01";

// The replay switch on and the watching statics fresh, put back after the test with the analytics sink.
struct SSpectateWaitReset
{
    SSpectateWaitReset()
    {
        Replays::Settings::frontend_enabled = true;
        Replays::ResetWatchStatics();
    }
    ~SSpectateWaitReset()
    {
        Replays::Settings::frontend_enabled = false;
        Replays::ResetWatchStatics();
        Replays::RememberedBrowserState() = Replays::CReplaySelectScreenData();
        QFAnalytics::Instance()->SetEventSink(nullptr);
    }
};

bool ShowsCard(const CReplaySelectScreen &browser, const std::string &matchID)
{
    for (CUIListItem *item : browser.GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item); card != nullptr && card->GetReplay()->matchID == matchID)
            return true;
    return false;
}

// The values of the last "VTVSpectateFailed" event heard.
struct SFailedEvents
{
    int count = 0;
    std::map<std::string, std::string> last;
};
} // namespace

// One launch against the local servers with a running match in their index:
// - the browser's Live category lists it; a tap on its card opens "SpectateWaitScreen", whose status follows
//   matchmaking to the relay ("Waiting for response..." while the relay is silent); Back leaves, takes the
//   view back (the next check skipped) and matchmaking returns to idle;
// - a second tap: the relay knows no such match, the "ERROR" alert shows, analytics hears the failure, and the
//   alert's OK leaves and takes the view back again;
// - the failure table over the wait screen the card opens: both flags show "MATCH FINISHED"; with ads
//   allowed, "num_watches_per_ad" 2 and sessionMatches 4 the failure reports "ad" 1, with skipNextAd set it
//   reports 0 and clears skipNextAd; OK lowers sessionMatches by one and sets skipNextAd;
// - opened with no match while matchmaking is idle, the screen closes at once.
TEST(SpectateWaitLaunch, ALiveCardWaitsForTheRelayAndEachWayOutTakesTheViewBack)
{
    SSpectateWaitReset reset;
    SFailedEvents failed;
    QFAnalytics::Instance()->SetEventSink([&failed](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() != "VTVSpectateFailed")
            return;
        ++failed.count;
        failed.last.clear();
        for (const auto &[key, value] : event.GetValues())
            failed.last[key] = value;
    });
    StartUpRunDetail::SIdleMenu idle;
    // The settings the shipped servers give the network and matchmaking: the relay on 127.0.0.1 may be joined.
    idle.run.docs->SetSettings(
        Md5Hex("2_5main"),
        R"({"settings":{"settings":{"network":{"use_legacy_networking":true,"ipv4_rewrite_pattern":"{}.{}.{}.{}"},)"
        R"("matchmaking":{"relay_server_allow_list":["127.0.0.1"]}},"versions":{"revision":12132}}})");
    LiveMatchDocument::AddLiveMatch(*idle.run.servers, kLiveMatchID);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    CMatchmakingManager *matchmaking = pointers->m_pMatchmakingManager;
    ASSERT_NE(matchmaking, nullptr);
    CLoopbackRelay &relay = idle.run.servers->GetRelay();
    Replays::SWatchStatics &statics = Replays::WatchStatics();
    // The wait screen and its alert gone, and matchmaking idle again.
    const auto leftToIdle = [&] {
        return driver.FindScreen(CSpectateWaitScreen::kName) == nullptr &&
               driver.FindScreen(CAlertScreen::kName) == nullptr &&
               matchmaking->GetState() == CMatchmakingManager::eIdle;
    };

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CReplaySelectScreen::kName, 600));
    auto *browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60));
    ASSERT_TRUE(ShowsCard(*browser, kLiveMatchID)) << "the live category lists the running match";
    const std::string firstCard = std::string(CReplaySelectScreen::kCardPlacePrefix) + "0";
    const auto tapCard = [&] {
        CVec2 place;
        if (!driver.FindPlace(CReplaySelectScreen::kName, firstCard, place))
            return false;
        driver.TapAt(place);
        return true;
    };

    // Waiting on a silent relay, then Back.
    relay.SetWithholdSpectatorReply(true);
    ASSERT_TRUE(tapCard());
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectateWaitScreen::kName, 600));
    auto *wait = dynamic_cast<CSpectateWaitScreen *>(driver.FindScreen(CSpectateWaitScreen::kName));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetMatchID(), kLiveMatchID);
    EXPECT_EQ(statics.sessionMatches, 1u);
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return driver.ReadText(CSpectateWaitScreen::kName, CSpectateWaitScreen::kStatusTextName) ==
               "Waiting for response...";
    }, 60)) << "status \"" << driver.ReadText(CSpectateWaitScreen::kName, CSpectateWaitScreen::kStatusTextName)
            << "\", matchmaking state " << static_cast<int>(matchmaking->GetState())
            << (driver.FindScreen(CSpectateWaitScreen::kName) == nullptr ? ", the screen closed" : "");
    EXPECT_EQ(matchmaking->GetState(), CMatchmakingManager::eSpectateWaiting);
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("spectate_wait_waiting.png").empty());
    ASSERT_TRUE(driver.Tap(CSpectateWaitScreen::kName, CSpectateWaitScreen::kBackName));
    ASSERT_TRUE(idle.run.RunUntil(leftToIdle, 60));
    EXPECT_EQ(statics.sessionMatches, 0u) << "Back takes the view back";
    EXPECT_TRUE(statics.skipNextAd);
    EXPECT_EQ(failed.count, 0);

    // The relay answers that it knows no such match: the error alert, and its OK leaves.
    relay.SetWithholdSpectatorReply(false);
    ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60));
    ASSERT_TRUE(tapCard());
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 3000));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), "ERROR");
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "Unable to watch the chosen match at this time.");
    ASSERT_EQ(failed.count, 1);
    EXPECT_EQ(failed.last["matchID"], kLiveMatchID);
    EXPECT_EQ(failed.last["reason"], "Error");
    EXPECT_EQ(failed.last["ad"], "0") << "ads are not allowed";
    EXPECT_EQ(failed.last["sessionMatches"], "1");
    EXPECT_FALSE(statics.skipNextAd) << "the open used the skip";
    EXPECT_FALSE(driver.SaveScreenshot("spectate_wait_error.png").empty());
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil(leftToIdle, 60));
    EXPECT_EQ(statics.sessionMatches, 0u);
    EXPECT_TRUE(statics.skipNextAd);

    // The failure table, over the wait screen the live card opens on a silent relay; the failures are the
    // matchmaking state's events.
    relay.SetWithholdSpectatorReply(true);
    pointers->m_pAdHandler->SetAdsAllowed(true);
    Replays::Settings::num_watches_per_ad = 2;
    struct SCase
    {
        bool finished;
        bool full;
        bool skipNextAd;
        const char *title;
        const char *ad;
    };
    const SCase cases[] = {
        {true, true, false, "MATCH FINISHED", "1"},
        {false, true, true, "MATCH FULL", "0"},
        {false, false, false, "ERROR", "1"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.title);
        // The card's tap counts the view (3 to 4) with no interstitial due (3 is odd).
        statics.sessionMatches = 3;
        statics.skipNextAd = false;
        ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60));
        ASSERT_TRUE(tapCard());
        ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectateWaitScreen::kName, 600));
        // The browser's open clears skipNextAd and no input sets it while the wait screen shows: set here.
        if (c.skipNextAd)
            statics.skipNextAd = true;
        EXPECT_EQ(statics.sessionMatches, 4u);
        ASSERT_TRUE(idle.run.RunUntil([&] { return matchmaking->GetState() == CMatchmakingManager::eSpectateWaiting; }, 60));
        const int before = failed.count;
        pointers->m_pEventManager->SendEvent(new MatchmakingEvents::CSpectateFailedEvent(c.finished, c.full));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 3000));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), c.title);
        ASSERT_EQ(failed.count, before + 1);
        EXPECT_EQ(failed.last["ad"], c.ad);
        EXPECT_EQ(failed.last["sessionMatches"], "4");
        EXPECT_FALSE(statics.skipNextAd);
        if (c.finished)
        {
            EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
                      "This match has finished, but a replay will be ready soon!");
            EXPECT_FALSE(driver.SaveScreenshot("spectate_wait_finished.png").empty());
        }
        // A second failure while the alert shows changes nothing.
        pointers->m_pEventManager->SendEvent(new MatchmakingEvents::CSpectateFailedEvent(false, false));
        driver.RunFrames(2);
        EXPECT_EQ(failed.count, before + 1);
        ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        ASSERT_TRUE(idle.run.RunUntil(leftToIdle, 60));
        EXPECT_EQ(statics.sessionMatches, 3u);
        EXPECT_TRUE(statics.skipNextAd);
    }
    pointers->m_pAdHandler->SetAdsAllowed(false);
    relay.SetWithholdSpectatorReply(false);

    // No match given and matchmaking idle: the screen closes in its first frames.
    // No input opens the wait screen without a match: opened here directly.
    CZorbsBaseScreen *empty = GetScreenForParadigm(CSpectateWaitScreen::kName, GetDeviceUserInterfaceParadigm(), pointers);
    ASSERT_NE(empty, nullptr);
    driver.GetGame().m_pScreenManager->AddScreen(empty, nullptr, 0, -5.0f);
    bool seen = false;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        const bool open = driver.FindScreen(CSpectateWaitScreen::kName) != nullptr;
        seen = seen || open;
        return seen && !open;
    }, 10));
    EXPECT_EQ(matchmaking->GetState(), CMatchmakingManager::eIdle);
    EXPECT_EQ(statics.sessionMatches, 3u) << "closing by itself takes nothing back";
}
