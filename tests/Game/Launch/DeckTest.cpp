/*
 * Drives a CDeck with keys, arrow taps, drags and resizes in a launched game and checks its target
 * card, scroll position and arrows. The fixture puts the deck on a screen of its own, which passes
 * input on to it. The deck takes its time from g_now through TestClock, so a test must move g_now
 * forward before each press that should count as a new step. Scroll positions run negative: card 3
 * is centred at -3.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace DeckTestDetail
{
constexpr int kDeckLoadFrames = 100000;
constexpr float kCardSpacing = 200.0f;

// The media clock the deck reads: the test sets it.
double g_now = 10.0;
// A plain function, since the deck is given its address; it reads g_now at each call, so a change
// shows at once.
double TestClock() { return g_now; }

// Hosts the deck and hands it input after the screen's own handling. m_deck is a borrowed pointer,
// null until MakeDeck sets it; the deck itself belongs to the root it is added to.
class CDeckHolderScreen : public CBlankScreen
{
public:
    CDeckHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override { StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet"); }
    void HandleInput(const GameTime &time) override
    {
        CBlankScreen::HandleInput(time);
        if (m_deck != nullptr)
            m_deck->HandleInput(time);
    }
    CDeck *m_deck = nullptr;
};

// Keeps each line written to the debug stream. Count gives the number of lines that contain the
// text, so a line holding it twice still counts once.
class CLineCatcher : public ILoggingComponent
{
public:
    void Write(const char *line) override { lines.emplace_back(line); }
    int Count(const std::string &text) const
    {
        int count = 0;
        for (const std::string &line : lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> lines;
};

class CDeckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // g_now is a global and keeps the value an earlier test in the same process left, so each
        // test starts again from 10.
        g_now = 10.0;
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kDeckLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kDeckLoadFrames));
        // A screen of the test's own hosts the deck under test.
        m_holder = new CDeckHolderScreen();
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kDeckLoadFrames));
    }
    void TearDown() override
    {
        if (m_holder != nullptr)
        {
            // Cleared before the children are deleted, so HandleInput cannot reach a deck that is
            // gone.
            m_holder->m_deck = nullptr;
            m_holder->GetRoot().DeleteChildren();
        }
    }
    // Builds a centred deck as wide as the logical screen. The metrics are read here, so a test
    // that wants another width must set it before the call. With 0 cards the deck is simply empty.
    CDeck &MakeDeck(int cards)
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->logicalWidth);
        m_deck = new CDeck(m_driver.GetGame().GetSystemPointers(), width * 0.5f,
                           static_cast<float>(metrics->logicalHeight) * 0.5f, width, 300.0f, &TestClock);
        // Step and spacing are set before the cards go in and Relayout runs, so the cards are laid
        // out with these values.
        m_deck->m_step = CVec2(kCardSpacing, 0.0f);
        m_deck->m_spacing = kCardSpacing;
        for (int i = 0; i < cards; ++i)
        {
            auto *card = new CBaseScrollerItem();
            card->SetSize(150.0f, 200.0f);
            m_deck->AddItem(card);
        }
        m_deck->Relayout();
        m_holder->GetRoot().AddChild(m_deck);
        m_holder->m_deck = m_deck;
        m_driver.RunFrames(2);
        return *m_deck;
    }
    // Runs frames until the deck rests; false when it does not within the frames.
    bool Settle()
    {
        // This watches the auto-scroll flag only; tests that need the exact resting position wait
        // for it separately.
        return m_driver.RunUntil([this] { return !m_deck->IsAutoScrolling(); }, 600);
    }
    // An arrow pressed and released through the input state at its centre.
    bool PressArrow(CSpriteButton *arrow)
    {
        CVec2 centre;
        if (!arrow->GetWorldCentre(centre))
            return false;
        m_driver.PressAt(centre);
        // A frame runs between press and release, so the arrow sees the touch down in one frame
        // and up in a later one. The result tells only that the tap was made, not that the deck
        // took a step.
        m_driver.RunFrames(1);
        m_driver.ReleaseAt(centre);
        m_driver.RunFrames(1);
        return true;
    }

    CUIDriver m_driver;
    CDeckHolderScreen *m_holder = nullptr;
    CDeck *m_deck = nullptr;
};
} // namespace DeckTestDetail

using DeckTestDetail::CDeckTest;
using DeckTestDetail::g_now;

TEST_F(CDeckTest, ArrowStepsHonourTheIntervalAndAddUpWhileScrolling)
{
    CDeck &deck = MakeDeck(6);
    deck.m_snapToItems = true;
    // Seconds after the last step taken, and where that press leaves the target.
    struct Case
    {
        double after;
        int key;
        std::int32_t target;
    };
    const Case cases[] = {
        {1.0, CDeck::kNextKey, 1},  {0.1, CDeck::kNextKey, 1},      {0.2, CDeck::kNextKey, 2},
        {0.14, CDeck::kNextKey, 2}, {0.15, CDeck::kPreviousKey, 1}, {0.2, CDeck::kNextKey, 2},
    };
    // Tracks the last step that was taken, not the last press. From 10 s: 11.0 steps to card 1,
    // 11.1 is ignored, 11.2 steps to card 2 because it is 0.2 s after 11.0, 11.34 is ignored,
    // 11.35 steps back to card 1 and 11.55 goes to card 2 again.
    double lastStep = g_now;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.after << " s after the last step, key " << c.key);
        g_now = lastStep + c.after;
        m_driver.PressSpecialKey(c.key);
        EXPECT_EQ(deck.GetTargetCard(), c.target);
        if (c.after >= CDeck::kStepInterval)
            lastStep = g_now;
    }
    EXPECT_TRUE(deck.IsAutoScrolling());
    ASSERT_TRUE(Settle());
    // Card 2 rests at scroll position -2, so the sum nears zero on arrival.
    ASSERT_TRUE(m_driver.RunUntil([&] { return std::fabs(deck.GetScrollPosition() + 2.0f) < 0.01f; }, 600));
    EXPECT_EQ(deck.GetSelectedIndex(), 2);
}

TEST_F(CDeckTest, ThreeArrowPressesCarryTheDeckThreeCardsAndTargetsClampAtTheEnds)
{
    CDeck &deck = MakeDeck(5);
    deck.m_snapToItems = true;
    // Arrows show for a pointer, not for fingers; the tap in the corner lets the deck notice which
    // one is in use.
    m_driver.UsePointer(true);
    m_driver.TapAt(CVec2(5.0f, 5.0f));
    m_driver.RunFrames(2);
    ASSERT_TRUE(deck.GetNextArrow()->IsShown());
    // On the first card the previous arrow is dimmed and off.
    EXPECT_TRUE(deck.GetPreviousArrow()->IsDisabled());
    EXPECT_FALSE(deck.GetNextArrow()->IsDisabled());
    EXPECT_EQ(deck.GetPreviousArrow()->GetColour(0).a, CDeck::kArrowAlphaDisabled);
    EXPECT_EQ(deck.GetNextArrow()->GetColour(0).a, CDeck::kArrowAlpha);
    const std::string shot = m_driver.SaveScreenshot("deck_arrows.png");
    ASSERT_FALSE(shot.empty());
    for (int press = 0; press < 3; ++press)
    {
        // 0.2 s is longer than the step interval, so each press counts even though the deck is
        // still scrolling: the targets are 1, 2, 3.
        g_now += 0.2;
        ASSERT_TRUE(PressArrow(deck.GetNextArrow()));
    }
    EXPECT_EQ(deck.GetTargetCard(), 3);
    // A press 0.1 s after the last step is ignored.
    g_now += 0.1;
    ASSERT_TRUE(PressArrow(deck.GetNextArrow()));
    EXPECT_EQ(deck.GetTargetCard(), 3);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(m_driver.RunUntil([&] { return std::fabs(deck.GetScrollPosition() + 3.0f) < 0.01f; }, 600));
    EXPECT_EQ(deck.GetSelectedIndex(), 3);

    // Past the last card the target stays; back past the first it stops at 0.
    for (int press = 0; press < 3; ++press)
    {
        // From card 3 the first press reaches card 4, the last of five, and the other two change
        // nothing.
        g_now += 0.2;
        m_driver.PressSpecialKey(CDeck::kNextKey);
    }
    EXPECT_EQ(deck.GetTargetCard(), 4);
    // Four presses lead from card 4 back to card 0; the remaining three must leave the target
    // there.
    for (int press = 0; press < 7; ++press)
    {
        g_now += 0.2;
        m_driver.PressSpecialKey(CDeck::kPreviousKey);
    }
    EXPECT_EQ(deck.GetTargetCard(), 0);
}

TEST_F(CDeckTest, ALongFrameNeverOvershootsAndADragCancelsTheScroll)
{
    CDeck &deck = MakeDeck(4);
    g_now += 1.0;
    m_driver.PressSpecialKey(CDeck::kNextKey);
    ASSERT_TRUE(deck.IsAutoScrolling());
    // One half-second frame must bring the deck to card 1 and end the scroll there, not carry it
    // beyond -1; the small margin is for float rounding.
    m_driver.RunFrameWithStep(0.5);
    EXPECT_GE(deck.GetScrollPosition(), -1.0f - 1e-4f);
    EXPECT_FALSE(deck.IsAutoScrolling());

    g_now += 1.0;
    m_driver.PressSpecialKey(CDeck::kNextKey);
    ASSERT_TRUE(deck.IsAutoScrolling());
    const CVec3 origin = deck.GetAccumulatedPosition();
    // The press gets a frame of its own before the finger moves 80 units left, so the move is seen
    // as a drag. That drag must end the running scroll, and letting go must not start it again.
    m_driver.PressAt(CVec2(origin.x, origin.y));
    m_driver.RunFrames(1);
    m_driver.MoveTo(CVec2(origin.x - 80.0f, origin.y));
    m_driver.RunFrames(1);
    EXPECT_TRUE(deck.IsDragging());
    EXPECT_FALSE(deck.IsAutoScrolling());
    m_driver.ReleaseAt(CVec2(origin.x - 80.0f, origin.y));
    m_driver.RunFrames(2);
    EXPECT_FALSE(deck.IsAutoScrolling());
}

TEST_F(CDeckTest, AStepOnAnEmptyDeckLogsNothingToScroll)
{
    DeckTestDetail::CLineCatcher catcher;
    // Added before MakeDeck, so the counts also cover the deck's first frames: an idle empty deck
    // must log nothing, and the step exactly one line.
    CDebugStream::Instance()->AddComponent(&catcher);
    CDeck &deck = MakeDeck(0);
    g_now += 1.0;
    m_driver.PressSpecialKey(CDeck::kNextKey);
    // The catcher lives on the stack, so it is taken off the stream before the test ends.
    CDebugStream::Instance()->RemoveComponent(&catcher);
    // With no cards there is no valid index, and the target is -1 rather than 0.
    EXPECT_EQ(deck.GetTargetCard(), -1);
    EXPECT_FALSE(deck.IsAutoScrolling());
    EXPECT_EQ(catcher.Count("Nothing to scroll"), 1);
    EXPECT_EQ(catcher.Count("void CDeck::AutoScroll(const GameTime &)"), 1);
}

TEST_F(CDeckTest, ArrowsSitBesideTheCentredCardAtMostThirtyUnitsInsideTheEdgesAndHideForTouches)
{
    SScreenMetrics *metrics = GetScreenMetrics();
    // The metrics are shared with the running game, so the real width is kept and put back below.
    // The checks in between are EXPECTs, which do not return early, so the restore is reached even
    // when one fails.
    const int width = metrics->logicalWidth;
    // A wide window: the arrows stand in the gaps beside the centred card, half a step out, clear of the
    // neighbours' titles.
    metrics->logicalWidth = 1137;
    CDeck &deck = MakeDeck(3);
    // The smaller distance wins: 1137 / 2 - 30 = 538 is more than half a step, so the arrows stand
    // at 100 either side.
    EXPECT_FLOAT_EQ(deck.GetPreviousArrow()->GetPosition().x, -DeckTestDetail::kCardSpacing * 0.5f);
    EXPECT_FLOAT_EQ(deck.GetNextArrow()->GetPosition().x, DeckTestDetail::kCardSpacing * 0.5f);
    // A window narrower than two steps and a half: 30 units inside its edges (W / 2 in whole units).
    metrics->logicalWidth = 251;
    // The deck already exists, so the new width takes effect through the resize event: 251 / 2 is
    // 125 in whole units, less 30 gives 95, now below 100.
    m_driver.GetGame().m_pEventManager->SendEvent(new ScreenResizedEvent());
    EXPECT_FLOAT_EQ(deck.GetPreviousArrow()->GetPosition().x, -95.0f);
    EXPECT_FLOAT_EQ(deck.GetNextArrow()->GetPosition().x, 95.0f);
    metrics->logicalWidth = width;
    // The negative x scale mirrors the next arrow.
    EXPECT_FLOAT_EQ(deck.GetNextArrow()->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(deck.GetNextArrow()->GetScale().y, 1.5f);
    EXPECT_EQ(deck.GetNextArrow()->GetName(), "NextCard");
    EXPECT_EQ(deck.GetPreviousArrow()->GetName(), "PrevCard");

    // A second event puts the arrows back in place for the restored width before the touch checks.
    m_driver.GetGame().m_pEventManager->SendEvent(new ScreenResizedEvent());
    EXPECT_FLOAT_EQ(deck.GetPreviousArrow()->GetPosition().x,
                    -std::min(static_cast<float>(width / 2) - 30.0f, DeckTestDetail::kCardSpacing * 0.5f));

    // Finger touches: both arrows hidden and off.
    m_driver.UsePointer(false);
    m_driver.TapAt(CVec2(5.0f, 5.0f));
    m_driver.RunFrames(1);
    EXPECT_FALSE(deck.GetPreviousArrow()->IsShown());
    EXPECT_FALSE(deck.GetNextArrow()->IsShown());
    EXPECT_TRUE(deck.GetNextArrow()->IsDisabled());
}
