/*
 * Steps a ticker text by hand with fixed frame times and reads its phase, offset and remaining
 * pause after the steps. The fixture launches a headless game first, because the ticker takes its
 * font from that game's font manager.
 */
#include "platform/desktop/UIDriver.h"

#include "Game/UI/Widgets/TickerTextObject.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/FontManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace TickerTextObjectTestDetail
{
class CTickerTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test asks an unlaunched game for
    // its font.
    void SetUp() override { ASSERT_TRUE(m_driver.Launch()); }
    std::unique_ptr<CTickerTextObject> Ticker(const std::string &text, float window, float speed)
    {
        return std::make_unique<CTickerTextObject>(m_driver.GetGame().m_pFontManager->GetFont("verodizu_24"), text,
                                                   &window, &speed);
    }

    CUIDriver m_driver {CUIDriver::Headless()};
};

TEST_F(CTickerTest, PauseFlagTwoStopsEachTimeACopyReachesTheLeftEdgeWithTheOffsetSnappedToZero)
{
    std::unique_ptr<CTickerTextObject> ticker = Ticker("A news line wider than its little window", 60.0f, 100.0f);
    ticker->m_pauseFlags = eTickerPhase_Scrolling;
    ticker->m_pauseTime = 1.0f;
    ticker->RefreshVertices();
    const float width = ticker->GetScaledWidth();
    ASSERT_GT(width, 60.0f);
    int phaseChanges = 0;
    int previous = ticker->GetPhase();
    int pauses = 0;
    // The cap of 2000 frames, about 67 s of ticker time, turns a ticker that never pauses into a
    // failed count instead of an endless loop.
    for (int frame = 0; frame < 2000 && pauses < 2; ++frame)
    {
        ticker->Process(1.0f / 30.0f);
        if (ticker->GetPhase() != previous)
        {
            ++phaseChanges;
            previous = ticker->GetPhase();
            if (previous == eTickerPhase_Scrolling)
            {
                ++pauses;
                // Exact equality: an overshoot left over from the arriving step would fail here.
                EXPECT_EQ(ticker->GetOffset(), 0.0f);
                EXPECT_EQ(ticker->GetPauseLeft(), 1.0f);
                // It stands still for the pause.
                for (int still = 0; still < 29; ++still)
                    ticker->Process(1.0f / 30.0f);
                // 29 steps of 1/30 s make about 0.97 s, just inside the 1 s pause.
                EXPECT_EQ(ticker->GetOffset(), 0.0f);
            }
        }
    }
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(phaseChanges, 8) << "2 -> 4 -> 8 -> 1 -> 2, twice";
}

TEST_F(CTickerTest, AFittingTextWithOnlyWhenTooWideStandsStill)
{
    std::unique_ptr<CTickerTextObject> ticker = Ticker("Hi", 200.0f, 100.0f);
    ticker->m_onlyWhenTooWide = true;
    for (int frame = 0; frame < 10; ++frame)
        ticker->Process(0.1f);
    EXPECT_EQ(ticker->GetOffset(), 0.0f);
    EXPECT_EQ(ticker->GetPhase(), eTickerPhase_Scrolling);
}
}
