/*
 * Checks how CProgressBar turns a fraction into a clip rectangle and a scaled anchor, and how
 * CFillBar scales its fill. Make() puts one clipped and one stretched foreground on the same bar,
 * so a single SetProgress() call can be checked both ways. The bar is centred on its own origin,
 * so its edges lie at plus and minus half its size. The fixture's m_root owns the bar and deletes
 * it in TearDown().
 */
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"

#include "Game/UI/Widgets/FillBar.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace ProgressBarTests
{
// A 100 x 20 bar (or 20 x 100 when vertical) with one foreground of each kind.
class ProgressBarTest : public ::testing::Test
{
protected:
    // The constructor takes the first foreground and hangs the bar under m_root, so no AddChild()
    // is needed; the second foreground comes through AddForeground().
    CProgressBar *Make(std::int32_t vertical)
    {
        m_clipped = new CBasePositionableObject();
        m_stretched = new CBasePositionableObject();
        auto *bar = new CProgressBar(&m_root, eProgressBarDisplayType_Clipped, m_clipped, vertical,
                                     vertical != 0 ? 20.0f : 100.0f, vertical != 0 ? 100.0f : 20.0f);
        bar->AddForeground(eProgressBarDisplayType_Stretched, m_stretched);
        return bar;
    }
    void TearDown() override { m_root.DeleteChildren(); }

    CBasePositionableObject m_root;
    CBasePositionableObject *m_clipped = nullptr;
    CBasePositionableObject *m_stretched = nullptr;
};
} // namespace ProgressBarTests

using ProgressBarTests::ProgressBarTest;

TEST_F(ProgressBarTest, HorizontalQuarterClipsToTheLeftQuarterAndStretchesFromTheLeftEdge)
{
    CProgressBar *bar = Make(0);
    EXPECT_EQ(bar->GetParent(), &m_root);
    bar->SetProgress(0.25f, false);
    const CScissorObject &clip = *bar->GetClip();
    EXPECT_TRUE(clip.m_followWorldPosition);
    // The 100 x 20 bar has its top left corner at (-50, -10). A quarter keeps that corner and cuts
    // the width to 100 * 0.25 = 25.
    EXPECT_EQ(clip.m_origin, CVec2(-50.0f, -10.0f));
    EXPECT_EQ(clip.m_size, CVec2(25.0f, 20.0f));
    EXPECT_EQ(m_clipped->GetParent(), bar->GetClip());
    EXPECT_EQ(m_stretched->GetParent(), bar->GetFillAnchor());
    // The left alignment and the anchor on the left edge belong together: scaling the anchor then
    // moves only the right end of the foreground.
    EXPECT_EQ(m_stretched->GetHorizontalAlignment(), SPRITE_ALIGNMENT_LEFT);
    EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetScale().x, 0.25f);
}

TEST_F(ProgressBarTest, VerticalBarFillsFromTheBottom)
{
    CProgressBar *bar = Make(1);
    struct Case
    {
        float progress;
        float originY;
        float height;
    };
    // Y grows downwards, so the bottom edge is at +50 and the clip starts at 50 - 100 * progress.
    // At 0.5 that is 0 with a height of 50. Both origin and height have to change, or the bar
    // would fill from the top.
    for (const Case &test : {Case {0.0f, 50.0f, 0.0f}, Case {0.5f, 0.0f, 50.0f}, Case {1.0f, -50.0f, 100.0f}})
    {
        SCOPED_TRACE(test.progress);
        bar->SetProgress(test.progress, true);
        EXPECT_EQ(bar->GetClip()->m_origin, CVec2(-10.0f, test.originY));
        EXPECT_EQ(bar->GetClip()->m_size, CVec2(20.0f, test.height));
        EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetScale().y, test.progress);
    }
    EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetPosition().y, 50.0f);
    EXPECT_EQ(m_stretched->GetVerticalAlignment(), SPRITE_ALIGNMENT_BOTTOM);
}

TEST_F(ProgressBarTest, RefusesFractionsOutsideTheRangeAndUnforcedRepeats)
{
    CProgressBar *bar = Make(0);
    bar->SetProgress(0.5f, false);
    CLogCapture log;
    // Forcing does not lift the range check. NaN compares false with every number, so a test for
    // "below 0 or above 1" alone would let it through.
    for (float bad : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(bad);
        bar->SetProgress(bad, true);
        EXPECT_FLOAT_EQ(bar->GetProgress(), 0.5f);
        EXPECT_EQ(bar->GetClip()->m_size.x, 50.0f);
    }
    EXPECT_EQ(log.Count("CProgressBar::SetProgress() - _fProgress must be between 0 and 1"), 3u);
    // The same fraction unforced changes nothing; forced it lays out again.
    bar->GetFillAnchor()->SetScaleX(0.9f);
    // The 0.9 set by hand is a marker: it survives if the layout is skipped and returns to 0.5 if
    // the layout runs.
    bar->SetProgress(0.5f, false);
    EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetScale().x, 0.9f);
    bar->SetProgress(0.5f, true);
    EXPECT_FLOAT_EQ(bar->GetFillAnchor()->GetScale().x, 0.5f);

    bar->AddForeground(eProgressBarDisplayType_Clipped, nullptr);
    // A refused foreground stays its caller's.
    CBasePositionableObject refused;
    bar->AddForeground(static_cast<eProgressBarDisplayType>(2), &refused);
    // The object lives on the stack, so nothing else may take ownership of it.
    EXPECT_EQ(refused.GetParent(), nullptr);
    EXPECT_EQ(log.Count("CProgressBar::AddForeground() _pForeground was null"), 1u);
    EXPECT_EQ(log.Count("CProgressBar::AddForeground() _eDisplayType out of bounds"), 1u);
}

TEST(FillBar, ScalesItsFillByTheClampedFraction)
{
    // A bar without a fill object has to get through both calls; there is no value to compare.
    CFillBar empty;
    empty.SetFill(0.5f);
    empty.Process(0.1f);
    CFillBar bar;
    bar.m_fill = new CBasePositionableObject();
    bar.AddChild(bar.m_fill);
    struct Case
    {
        float fill;
        float scale;
    };
    // 2 is cut to 1 and -1 to 0, while 0.3 passes unchanged. Only the x scale follows the
    // fraction.
    for (const Case &test : {Case {2.0f, 1.0f}, Case {-1.0f, 0.0f}, Case {0.3f, 0.3f}})
    {
        SCOPED_TRACE(test.fill);
        bar.SetFill(test.fill);
        EXPECT_FLOAT_EQ(bar.m_fill->GetScale().x, test.scale);
        EXPECT_FLOAT_EQ(bar.m_fill->GetScale().y, 1.0f);
    }
}
