/*
 * Plays a rippling text against the game's shared transition pool and checks how its letters are
 * timed. The fixture launches a headless game and borrows its system pointers; each test then
 * builds a text, starts it, resumes it and steps the pool by hand, so time moves in fixed steps.
 * Start leaves the letters' transitions pending, and Resume must follow before they run.
 */
#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/RipplingTextObject.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/FontManager.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace RipplingTextObjectTestDetail
{
class CRipplingTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = std::make_unique<CUIDriver>(CUIDriver::Headless());
        ASSERT_TRUE(m_driver->Launch());
        m_bundle = m_driver->GetGame().GetSystemPointers();
        ASSERT_NE(m_bundle, nullptr);
        ASSERT_NE(m_bundle->m_pTransitions, nullptr);
    }

    // Runs the pool frame by frame; the frame (from 1) in which each letter's schedule first finished.
    std::vector<int> FramesToFinish(CRipplingTextObject &text, int limit, float dt)
    {
        const std::vector<TRANS_ID> &ids = text.GetLetterTransitions();
        // Zero marks a letter that has not finished, so a letter still running after limit frames
        // keeps it.
        std::vector<int> finished(ids.size(), 0);
        for (int frame = 1; frame <= limit; ++frame)
        {
            m_bundle->m_pTransitions->Update(dt);
            for (size_t i = 0; i < ids.size(); ++i)
                if (finished[i] == 0 && m_bundle->m_pTransitions->IsFinished(ids[i]))
                    finished[i] = frame;
        }
        return finished;
    }

    std::unique_ptr<CUIDriver> m_driver;
    // Borrowed from the game that m_driver owns, so it is valid only while the driver lives.
    CGameSystemPointers *m_bundle = nullptr;
};

TEST_F(CRipplingTextTest, ThirtyLettersShareOneCycleWithoutNegativeRests)
{
    CTransitions &pool = *m_bundle->m_pTransitions;
    const int liveBefore = CountLiveTransitions(pool);
    {
        // The inner scope destroys the text before the last count, which checks that its 30
        // transitions leave the pool with it.
        CRipplingTextObject text(m_bundle, m_driver->GetGame().m_pFontManager->GetFont("verodizu_24"),
                                 std::string(30, 'W'));
        text.Start();
        ASSERT_EQ(text.GetLetterTransitions().size(), 30u);
        // 30 letters at 0.1 s would need 3.0 s of a 2.5 s cycle: the stagger shrinks to fit.
        EXPECT_FLOAT_EQ(text.GetStagger(), 2.5f / 30.0f);
        EXPECT_EQ(CountLiveTransitions(pool), liveBefore + 30);
        for (TRANS_ID id : text.GetLetterTransitions())
            EXPECT_TRUE(pool.IsPending(id));
        text.Resume();
        // 1/64 s steps; every schedule lasts rise + fall + period - stagger + pause.
        const float cycle = 0.1125f + 0.1125f + 2.0f - text.GetStagger() + 0.5f;
        // Here the cycle is 0.225 + 2.0 - 0.0833 + 0.5 = 2.6417 s, or about 169 steps, well inside
        // the limit of 400.
        const std::vector<int> finished = FramesToFinish(text, 400, 1.0f / 64.0f);
        for (size_t i = 0; i < finished.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Without this check, letters that never finished would all hold 0 and pass the
            // comparison below.
            EXPECT_GT(finished[i], 0);
            EXPECT_LE(std::abs(finished[i] - finished[0]), 1);
        }
        EXPECT_NEAR(static_cast<float>(finished[0]) / 64.0f, cycle, 3.0f / 64.0f);
    }
    EXPECT_EQ(CountLiveTransitions(pool), liveBefore);
}

TEST_F(CRipplingTextTest, ShortTextsKeepTheirStaggerAndTheWaveRestarts)
{
    CRipplingTextObject text(m_bundle, m_driver->GetGame().m_pFontManager->GetFont("verodizu_24"), "Hi");
    text.Start();
    EXPECT_FLOAT_EQ(text.GetStagger(), 0.1f);
    text.Resume();
    CTransitions &pool = *m_bundle->m_pTransitions;
    float peak = 0.0f;
    for (int frame = 0; frame < 400; ++frame)
    {
        pool.Update(1.0f / 64.0f);
        // Runs after the pool's update, so the scale read next belongs to this step.
        text.ProcessAll(1.0f / 64.0f);
        peak = std::max(peak, text.GetCharacters()[1]->GetScale().x);
    }
    // The peak is sampled only every 1/64 s and can miss the exact top, hence the tolerance.
    EXPECT_NEAR(peak, 1.2f, 0.02f);
    // After more than two cycles the first letter runs again.
    EXPECT_TRUE(pool.IsActive(text.GetLetterTransitions()[0]));
    text.Hold();
    EXPECT_TRUE(pool.IsPending(text.GetLetterTransitions()[0]));
}
}
