/*
 * Runs the disconnect pop-up against a clock that the tests move by hand. The fixture puts its own
 * disconnect helper into a side's bundle, and a test reports disconnections to that helper before
 * opening the screen with Open. RunTo then moves the clock and the screen together, frame by
 * frame. Results come back by two routes: lost-game events posted on the bundle's event manager,
 * and analytics events caught by a sink on the shared hub. Most tests check that a loss is posted
 * exactly once, whichever path leads to it.
 */
#include "Game/UI/Screens/Match/DisconnectScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Graphics/Font/TextObject.h"
#include "IO/File/BaseFileIO.h"
#include "Loc/Loc.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DisconnectScreenTestDetail
{
// Shared by all tests in this file because the helper reads it through a free function, so the
// fixture has to set it again for each test.
double s_disconnectNow = 0.0;
double DisconnectClock() { return s_disconnectNow; }

// Keeps the reason of each loss in posting order, so the length of the list shows whether a loss
// was posted twice.
class CPostedLosses : public CObserver<CLostGameEvent>
{
public:
    void HandleEvent(CLostGameEvent *event, bool &) override { reasons.push_back(event->m_reason); }
    std::vector<std::uint32_t> reasons;
};

class CDisconnectFinishedMatches : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &) override { ++count; }
    int count = 0;
};

// A disconnect pop-up on a side's bundle whose disconnect helper runs on the test's clock.
class DisconnectScreenTest : public testing::Test
{
protected:
    DisconnectScreenTest()
    {
        // The helper is made at time 0 and the clock then jumps to 100, so times in the tests
        // count from 100: 130 means thirty seconds after a disconnection reported at the start.
        s_disconnectNow = 0.0;
        // The bundle owns its helper, so the old one is deleted before its pointer is replaced,
        // and the new one is left for the bundle to delete.
        delete m_side->m_pDisconnectHelper;
        m_helper = new CDisconnectHelper(&DisconnectClock);
        m_side->m_pDisconnectHelper = m_helper;
        m_helper->SetSystemPointers(m_side.get());
        s_disconnectNow = 100.0;
        m_losses.Subscribe(m_side->m_pEventManager);
        // The analytics hub outlives the test and this sink captures the fixture, which is why the
        // destructor has to clear it.
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                // The tracker's own reports are not this screen's.
                if (event.GetName() == "connectioninfo")
                    return;
                // An event is stored flat, its name first and then one "key=value" entry per
                // value, as in "disconnectLimitHit", "limit=3".
                m_events.push_back(event.GetName());
                for (const auto &[key, value] : event.GetValues())
                    m_events.push_back(key + "=" + value);
            });
    }
    ~DisconnectScreenTest() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    // Opens the pop-up for the side that dropped: 0 is the local player, 1 the opponent. The data
    // lives only until this returns.
    std::unique_ptr<CDisconnectScreen> Open(std::int32_t who)
    {
        auto screen = std::make_unique<CDisconnectScreen>(m_side.get());
        SDisconnectScreenData data;
        data.who = who;
        screen->Init(&data);
        screen->Activate();
        return screen;
    }

    // Frames of a tenth of a second up to the time on the helper's clock.
    void RunTo(CDisconnectScreen &screen, double until)
    {
        GameTime frame;
        frame.elapsed = 0.1f;
        while (s_disconnectNow < until)
        {
            // The clock moves before the frame is processed, so the screen sees the new time in
            // that same frame. Adding 0.1 repeatedly is inexact, so a run may end up to one frame
            // past the requested time.
            s_disconnectNow += 0.1;
            screen.Process(frame);
        }
    }

    static std::string Text(const CTextObject *text) { return text != nullptr ? text->GetText() : "<none>"; }

    // Declared before the observer so that it is destroyed after it: m_losses is subscribed to
    // this bundle's event manager.
    CTestMatchSide m_side;
    CDisconnectHelper *m_helper = nullptr; // owned by the bundle
    CPostedLosses m_losses;
    std::vector<std::string> m_events;
};

// Three local disconnections are tolerated and the fourth loses, so the screen is already in its
// lost state when it opens.
TEST_F(DisconnectScreenTest, TheFourthLocalDisconnectOpensLostWithTheLimitAndOneLoss)
{
    // The argument tells whether the opponent dropped; false means the local player.
    for (int i = 0; i < 4; ++i)
        m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    EXPECT_TRUE(screen->IsLoseState());
    EXPECT_FALSE(screen->GetOkButton()->IsDisabled());
    EXPECT_TRUE(screen->GetQuitButton()->IsDisabled());
    EXPECT_FALSE(screen->GetTimeText()->IsShown());
    EXPECT_FALSE(screen->GetStatusText()->IsShown());
    EXPECT_EQ(Text(screen->GetMessageText()), CDisconnectScreen::kLimitText);
    EXPECT_EQ(screen->GetMessageText()->GetPosition().y, 0.0f);
    EXPECT_EQ(m_events, (std::vector<std::string>{"disconnectLimitHit", "limit=3"}));
    ASSERT_EQ(m_losses.reasons, std::vector<std::uint32_t>{3});
    // OK, and any later deadline, post no second loss.
    screen->ForceLoss();
    // Runs a hundred seconds on, far past the thirty-second deadline, to give a second loss the
    // chance to appear.
    RunTo(*screen, 200.0);
    EXPECT_EQ(m_losses.reasons.size(), 1u);
}

// File access whose Asset root is the source tree (its localisation tables).
class CDisconnectSourceFileIO : public CBaseFileIO
{
public:
    // The pop-up's texts are looked up in the real tables, so only reading matters here; the
    // overrides below are stubs that do nothing.
    CDisconnectSourceFileIO() { SetRootPath(Asset, QF_SOURCE_DIR); }
    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &) override { return false; }
};

// With the game's tables loaded, which hold no translation of the countdown, it still counts in English.
TEST_F(DisconnectScreenTest, TheCountdownShowsInEnglishWhenTheTablesLackIt)
{
    CDisconnectSourceFileIO files;
    CLoc loc(&files);
    // Without this check, tables that failed to load would let the test pass for the wrong reason.
    ASSERT_FALSE(loc.GetLanguages().empty());
    m_side->m_pLoc = &loc;
    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    RunTo(*screen, 101.0);
    const std::string shown = Text(screen->GetTimeText());
    // A prefix check, since the seconds after it depend on the frame the run ends on.
    EXPECT_EQ(shown.rfind("Time remaining: ", 0), 0u) << shown;
    // The screen goes first, then the bundle's pointer is cleared, because loc is a local that
    // dies before the bundle does.
    screen.reset();
    m_side->m_pLoc = nullptr;
}

// With a forced loss set, the first disconnection is enough. The loss is posted at opening with
// its own text, and no limit event is sent.
TEST_F(DisconnectScreenTest, ADisconnectBeforeTheStartLosesAtOnceWithItsOwnText)
{
    m_helper->SetForcedLoss(true);
    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    EXPECT_EQ(Text(screen->GetMessageText()), CDisconnectScreen::kForcedText);
    EXPECT_TRUE(m_events.empty()) << "the limit is not exceeded";
    EXPECT_EQ(m_losses.reasons.size(), 1u);
}

// A local player who stays away has thirty seconds, from 100 to 130 on the test's clock.
TEST_F(DisconnectScreenTest, AStayingLocalDisconnectCountsDownThenLosesOnce)
{
    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    EXPECT_FALSE(screen->IsLoseState());
    EXPECT_TRUE(screen->GetOkButton()->IsDisabled());
    EXPECT_EQ(Text(screen->GetMessageText()), CDisconnectScreen::kLocalText);
    RunTo(*screen, 101.0);
    const std::string first = Text(screen->GetTimeText());
    // One second in, 29 seconds are left; if rounding adds a frame, the clock reads about 101.1
    // and the 28.9 left show as 28.
    EXPECT_TRUE(first == "Time remaining: 29" || first == "Time remaining: 28") << first;
    EXPECT_TRUE(m_losses.reasons.empty());
    RunTo(*screen, 130.1);
    EXPECT_EQ(m_losses.reasons, std::vector<std::uint32_t>{3});
    EXPECT_EQ(screen->GetDisconnectMode(), IDisconnectPopup::kFinishedMode) << "closing";
    RunTo(*screen, 140.0);
    EXPECT_EQ(m_losses.reasons.size(), 1u);
}

// Quit opens at 145, that is 100 plus 45 seconds, so the checks stand one second to either side.
// The opponent's own thirty seconds run out earlier, without posting a loss.
TEST_F(DisconnectScreenTest, QuitOpensFortyFiveSecondsAfterTheOpponentLeftAndRebuildingDisablesIt)
{
    m_helper->OnPlayerDisconnected(true);
    std::unique_ptr<CDisconnectScreen> screen = Open(1);
    EXPECT_EQ(Text(screen->GetMessageText()), CDisconnectScreen::kOpponentText);
    RunTo(*screen, 144.0);
    EXPECT_TRUE(screen->GetQuitButton()->IsDisabled());
    EXPECT_EQ(Text(screen->GetTimeText()), "sync...") << "the opponent's 30 s are over";
    RunTo(*screen, 146.0);
    EXPECT_FALSE(screen->GetQuitButton()->IsDisabled());
    // Coming back to the app rebuilds the pop-up, and Quit is disabled again although its 45
    // seconds have passed.
    screen->OnAppBecomeActive();
    EXPECT_TRUE(screen->GetQuitButton()->IsDisabled());
    EXPECT_EQ(Text(screen->GetStatusText()), CDisconnectScreen::kWaitingText);
    EXPECT_TRUE(m_losses.reasons.empty());
}

// The screen opens below the limit and learns of later disconnections through OnDisconnect, while
// the helper keeps the count. One before opening and three after make the four that pass the
// limit.
TEST_F(DisconnectScreenTest, ALaterLocalDisconnectPastTheLimitSwitchesToLostOnce)
{
    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    // A disconnection of the opponent does not put the local player in the lost state.
    screen->OnDisconnect(1);
    EXPECT_FALSE(screen->IsLoseState());
    for (int i = 0; i < 3; ++i)
        m_helper->OnPlayerDisconnected(false);
    screen->OnDisconnect(0);
    EXPECT_TRUE(screen->IsLoseState());
    EXPECT_EQ(Text(screen->GetMessageText()), CDisconnectScreen::kLimitText);
    EXPECT_EQ(m_events, (std::vector<std::string>{"disconnectLimitHit", "limit=1"}));
    // The same notice again, already lost: no second loss may follow.
    screen->OnDisconnect(0);
    EXPECT_EQ(m_losses.reasons.size(), 1u);
}

// An accepted reconnection marks the local player as connected and replaces the countdown with
// "sync..."; a refused one closes the pop-up with a loss at once.
TEST_F(DisconnectScreenTest, ARefusedReconnectionLosesAndAnAcceptedOneWaits)
{
    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> accepted = Open(0);
    SReconnectedMatch yes;
    yes.Success = 1;
    yes.WaitForResume = 1;
    accepted->OnReconnectedMatch(yes);
    EXPECT_TRUE(m_helper->IsPlayerConnected(false));
    EXPECT_TRUE(m_losses.reasons.empty());
    RunTo(*accepted, 101.0);
    EXPECT_EQ(Text(accepted->GetTimeText()), "sync...");

    m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> refused = Open(0);
    // A default-made reply counts as a refusal.
    refused->OnReconnectedMatch(SReconnectedMatch());
    EXPECT_EQ(refused->GetDisconnectMode(), IDisconnectPopup::kFinishedMode);
    EXPECT_EQ(m_losses.reasons, std::vector<std::uint32_t>{3});
}

// Joins the pop-up to a real match screen to check the far end: one loss gives one result, one
// "endGame" event, one finished-match event and one queued pop-up.
TEST_F(DisconnectScreenTest, TheLossPostedAtOpeningAndAgainAtTheDeadlineEndsTheMatchOnce)
{
    CDisconnectFinishedMatches finished;
    finished.Subscribe(m_side->m_pEventManager);
    auto match = std::make_unique<CGameScreen>(m_side.get());
    match->SetBundle(0, m_side.get());
    auto *packet = new SGameScreenPacket();
    packet->sideIndex = 0;
    packet->onlineMatch = true;
    match->Init(packet);
    // Drops what opening the match sent, so the count of "endGame" below starts from nothing.
    m_events.clear();
    for (int i = 0; i < 4; ++i)
        m_helper->OnPlayerDisconnected(false);
    std::unique_ptr<CDisconnectScreen> screen = Open(0);
    screen->ForceLoss();
    RunTo(*screen, 200.0);
    // Every loss the pop-up posted reaches the match screen as its observer would hand it on.
    for (const std::uint32_t reason : m_losses.reasons)
    {
        CLostGameEvent lost(reason, 0, 0, std::string(), false);
        bool stop = false;
        match->HandleEvent(&lost, stop);
    }
    EXPECT_EQ(m_losses.reasons.size(), 1u);
    EXPECT_TRUE(match->IsResultReported());
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "endGame"), 1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(match->GetPendingPopUpCount(), 1u);
    EXPECT_TRUE(match->IsPopUpQueued(CLostGameEvent::kPopupKind));
}
} // namespace DisconnectScreenTestDetail
