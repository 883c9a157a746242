#include "Game/UI/Screens/Match/TipsScreen.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/HintsAndTips.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TipsScreenTestDetail
{
// Tip 5 has three lines; the others one.
constexpr const char *kTipsHints = R"({"Hints": [], "Tips": [["t0", "zero", "ZERO"], ["t1", "one", "ONE"],
    ["t2", "two", "TWO"], ["t3", "three", "THREE"], ["t4", "four", "FOUR"], ["t5", "A\nB\nC", "FIVE"]]})";

// Keeps the tip numbers in arrival order, so one vector comparison checks both which tip was
// posted and that it was posted once. It has to exist before the screen is closed, because it
// hears only what is sent after it subscribes.
struct STipsClosed : CObserver<CTipScreenClosedEvent>
{
    explicit STipsClosed(CEventManager *events) { Subscribe(events); }
    void HandleEvent(CTipScreenClosedEvent *event, bool &) override { tips.push_back(event->m_tip); }
    std::vector<std::int32_t> tips;
};

class TipsScreen : public testing::Test
{
protected:
    TipsScreen()
    {
        const std::filesystem::path json = m_folder.Path() / "Assets" / "JSON";
        std::filesystem::create_directories(json);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream could still hold the text in its buffer when LoadFrom reads the file below.
        std::ofstream(json / "hints.json") << kTipsHints;
        CDesktopFileIO fileIO("zgtipstest", (m_folder.Path() / "Assets").string());
        m_hints.LoadFrom(&fileIO);
    }

    // A popup opened on the mask, run until it is open.
    std::unique_ptr<CTipsScreen> Open(std::uint32_t mask, std::vector<float> times, std::function<void(float)> told)
    {
        auto screen = std::make_unique<CTipsScreen>(m_side.get());
        screen->SetHints(&m_hints);
        // The raw pointer is handed over to Init and the test does not delete it. It must be
        // filled in before Init, which already shows text and reports a time from it.
        auto *info = new STipsInfo();
        info->tipMask = mask;
        info->revealTimes = std::move(times);
        info->callback = std::move(told);
        screen->Init(info);
        screen->Activate();
        // The popup opens over several Process calls, not inside Activate. The loop has no step
        // limit, so a popup that never reaches the open state hangs the test instead of failing
        // it.
        while (screen->GetPopupState() != CPopupScreenBase::ePopup_Open)
            Step(*screen, 0.1f);
        return screen;
    }

    static void Step(CTipsScreen &screen, float seconds)
    {
        GameTime time;
        time.elapsed = seconds;
        screen.Process(time);
    }

    CTempFolder m_folder {"zg_tips"};
    CHintsAndTips m_hints;
    CTestMatchSide m_side;
};

TEST(TipsScreenChoice, TheLowestUnseenTipOfBitsZeroToTwentyNine)
{
    struct SCase
    {
        std::uint32_t mask;
        std::uint32_t seen;
        std::int32_t tip;
    };
    // Each row is mask, seen bits, expected tip. In the first, bits 2 and 5 are offered and 2 is
    // seen, so 5 is left; with nothing seen the lower one, 2, wins. Bits 30 and 31 never name a
    // tip, even alone, while bit 29 is the highest that does.
    const SCase cases[] = {
        {(1u << 2) | (1u << 5), 1u << 2, 5}, {(1u << 2) | (1u << 5), 0, 2}, {1u << 30, 0, -1},
        {1u << 31, 0, -1},                    {(1u << 31) | 1u, 0, 0},       {1u << 29, 0, 29},
        {(1u << 2) | (1u << 5), (1u << 2) | (1u << 5), -1}, {0, 0, -1},
    };
    for (const SCase &test : cases)
    {
        EXPECT_EQ(CTipsScreen::ChooseTip(test.mask, test.seen), test.tip) << test.mask << " " << test.seen;
        // The yes-or-no answer must agree with the choice: tip 0 is a valid result, and only -1
        // means there is nothing to show.
        EXPECT_EQ(CTipsScreen::HasUnseenTip(test.mask, test.seen), test.tip >= 0);
    }
}

TEST_F(TipsScreen, MaskTwoAndFiveWithTwoSeenShowsFiveAndClosingRecordsAndPostsFive)
{
    m_side->m_pProfile->m_unlocks.TipsSeen = 1 << 2;
    STipsClosed closed(m_side->m_pEventManager);
    std::unique_ptr<CTipsScreen> screen = Open((1u << 2) | (1u << 5), {}, nullptr);
    EXPECT_EQ(screen->GetTipIndex(), 5);
    EXPECT_EQ(screen->GetShownText(), "A\nB\nC") << "no reveal times: the whole text";
    ASSERT_NE(screen->GetContinueButton(), nullptr);
    EXPECT_FALSE(screen->GetContinueButton()->IsDisabled());
    // The seen bits and the event are checked after this call. Bit 5 is added to the stored value
    // rather than replacing it: 4 becomes 4 | 32 = 36.
    screen->Uninit();
    EXPECT_EQ(m_side->m_pProfile->m_unlocks.TipsSeen, (1 << 2) | (1 << 5));
    EXPECT_EQ(closed.tips, std::vector<std::int32_t> {5});
}

TEST_F(TipsScreen, EveryCandidateSeenRecordsAndPostsNothing)
{
    m_side->m_pProfile->m_unlocks.TipsSeen = (1 << 2) | (1 << 5);
    STipsClosed closed(m_side->m_pEventManager);
    // Bits 2 and 5 are already seen and bits 30 and 31 are outside the usable range, so no
    // candidate is left and the tip index is -1. Closing must then skip the recording, since
    // shifting by -1 is undefined in C++.
    std::unique_ptr<CTipsScreen> screen = Open((1u << 2) | (1u << 5) | (1u << 30) | (1u << 31), {}, nullptr);
    EXPECT_EQ(screen->GetTipIndex(), -1);
    screen->Uninit();
    EXPECT_EQ(m_side->m_pProfile->m_unlocks.TipsSeen, (1 << 2) | (1 << 5)) << "no bit -1";
    EXPECT_TRUE(closed.tips.empty());
}

TEST_F(TipsScreen, LinesRevealAtTheirTimesCountedOnlyWhileOpen)
{
    std::vector<float> told;
    auto screen = std::make_unique<CTipsScreen>(m_side.get());
    screen->SetHints(&m_hints);
    auto *info = new STipsInfo();
    info->tipMask = 1u << 5;
    // The times belong to the second and third lines. The first needs none: it is shown, and
    // reported as 0.0, as soon as Init returns.
    info->revealTimes = {1.5f, 3.0f};
    // The callback writes to the local vector by reference, so the vector is declared before the
    // screen and outlives it.
    info->callback = [&told](float time) { told.push_back(time); };
    screen->Init(info);
    EXPECT_EQ(screen->GetShownText(), "A");
    EXPECT_EQ(told, std::vector<float> {0.0f});
    EXPECT_TRUE(screen->GetContinueButton()->IsDisabled());
    // Sliding in does not count.
    screen->Activate();
    while (screen->GetPopupState() != CPopupScreenBase::ePopup_Open)
        Step(*screen, 0.25f);
    // Several quarter-second steps have passed by now, yet the reveal clock still stands at zero,
    // so the player does not lose reading time to the animation.
    EXPECT_EQ(screen->GetElapsed(), 0.0f);
    struct SStep
    {
        float seconds;
        const char *shown;
        bool enabled;
    };
    // The clock reads 1.0, 1.5, 2.5 and 3.0 after these steps. Each line appears when its time is
    // reached exactly, not only once it is passed, and the button is enabled with the last line.
    // All the values are exact in binary, so the sums hit 1.5 and 3.0 without rounding error.
    const SStep steps[] = {{1.0f, "A", false}, {0.5f, "A\nB", false}, {1.0f, "A\nB", false}, {0.5f, "A\nB\nC", true}};
    for (const SStep &step : steps)
    {
        Step(*screen, step.seconds);
        EXPECT_EQ(screen->GetShownText(), step.shown) << screen->GetElapsed();
        EXPECT_EQ(!screen->GetContinueButton()->IsDisabled(), step.enabled) << screen->GetElapsed();
    }
    EXPECT_EQ(told, (std::vector<float> {0.0f, 1.5f, 3.0f}));
    // Closing slides out; that time does not count either.
    screen->HandleBackButton();
    Step(*screen, 0.1f);
    EXPECT_EQ(screen->GetElapsed(), 3.0f);
    screen->Uninit();
}

TEST(TipPopupEvent, TheEventDestroysItsCallbackOnce)
{
    auto held = std::make_shared<int>(0);
    {
        auto *event = new CTipPopupEvent(1u << 2, {1.0f}, [held](float) {});
        // One reference is the local pointer and the other is the copy inside the event's
        // callback. The temporaries of the previous statement are already gone, so a count above 2
        // would mean an extra copy was kept.
        EXPECT_EQ(held.use_count(), 2);
        delete event;
    }
    EXPECT_EQ(held.use_count(), 1);
    // A pop-up handed to the queue event goes with it when nobody took it.
    {
        CQueueGamePopup queued(new CTipPopupEvent(1u << 2, {}, [held](float) {}));
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
}
} // namespace TipsScreenTestDetail
