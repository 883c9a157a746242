#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollSorter.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
double g_now = 1000.0;
double TestClock()
{
    return g_now;
}

class CRecorder final : public CDynamicScrollerDelegate
{
public:
    void OnSelectedIndexChanged(CDynamicScroller *, int index) override { selected.push_back(index); }
    void OnItemTapped(CDynamicScroller *, int index) override { taps.push_back(index); }
    void OnItemDoubleTapped(CDynamicScroller *, int index) override { doubleTaps.push_back(index); }
    void OnItemDraggedOut(CDynamicScroller *, int index) override { draggedOut.push_back(index); }

    std::vector<int> selected;
    std::vector<int> taps;
    std::vector<int> doubleTaps;
    std::vector<int> draggedOut;
};

// Five items 190 apart in a 400 x 200 strip centred on the origin.
class DynamicScrollerTest : public ::testing::Test
{
protected:
    DynamicScrollerTest()
    {
        pointers.m_pInput = &input;
        pointers.m_pTransitions = &pool;
        scroller = std::make_unique<CDynamicScroller>(&pointers, 0.0f, 0.0f, 400.0f, 200.0f, &TestClock);
        scroller->m_step = CVec2(190.0f, 0.0f);
        scroller->m_spacing = 190.0f;
        scroller->AddDelegate(&recorder);
        for (int i = 0; i < 5; ++i)
        {
            auto *item = new CBaseScrollerItem();
            item->SetSize(190.0f, 190.0f);
            scroller->AddItem(item);
        }
    }

    void Frame(float dt = 0.05f)
    {
        GameTime time;
        time.elapsed = dt;
        scroller->HandleInput(time);
        scroller->Process(dt);
        pool.Update(dt);
        input.EndFrame();
        g_now += dt;
    }
    void Begin(CVec2 at)
    {
        input.TouchBegan(0, &touchId, CInput::eTouchKind_Finger, at.x, at.y, 0.0f);
        Frame();
    }
    void Move(CVec2 to, float dt = 0.05f)
    {
        input.TouchMoved(0, &touchId, CInput::eTouchKind_Finger, to.x, to.y, 0.0f);
        Frame(dt);
    }
    void End(CVec2 at)
    {
        input.TouchEnded(0, &touchId, CInput::eTouchKind_Finger, at.x, at.y);
        Frame();
    }
    void Tap(CVec2 at)
    {
        Begin(at);
        End(at);
    }

    int touchId = 0;
    CInput input;
    CTransitions pool;
    IBasePointers pointers;
    CRecorder recorder;
    std::unique_ptr<CDynamicScroller> scroller;
};

TEST_F(DynamicScrollerTest, PositionCentresAnItemAndTiesSelectTheLowerIndex)
{
    EXPECT_EQ(scroller->GetSelectedIndex(), 0);
    scroller->SetScrollPosition(-2.0f);
    EXPECT_EQ(scroller->GetSelectedIndex(), 2);
    EXPECT_EQ(scroller->GetItems()[2]->GetPosition(), CVec2(0.0f, 0.0f));
    EXPECT_EQ(scroller->GetItems()[4]->GetPosition(), CVec2(380.0f, 0.0f));
    EXPECT_FALSE(scroller->GetItems()[4]->m_visible);
    EXPECT_EQ(scroller->GetPreviousSelectedIndex(), 0);
    scroller->SetScrollPosition(-1.5f);
    EXPECT_EQ(scroller->GetSelectedIndex(), 1);
    EXPECT_EQ(scroller->GetItemIndexAt(-100.0f, 0.0f), 1);
    EXPECT_EQ(scroller->GetItemIndexAt(500.0f, 0.0f), -1);
}

// Draws the items last to first.
class CReverseSorter final : public CBaseScrollSorter
{
public:
    void GetDrawOrder(const std::vector<CBaseScrollerItem *> &items, std::vector<uint32_t> &order) override
    {
        for (size_t i = items.size(); i > 0; --i)
            order.push_back(static_cast<uint32_t>(i - 1));
    }
};

TEST_F(DynamicScrollerTest, ItemsDrawFirstToLastUnlessASorterOrdersThem)
{
    EXPECT_EQ(scroller->GetDrawOrder(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    scroller->SetSorter(new CReverseSorter());
    EXPECT_EQ(scroller->GetDrawOrder(), (std::vector<uint32_t>{4, 3, 2, 1, 0}));
    scroller->SetSorter(nullptr);
    EXPECT_EQ(scroller->GetDrawOrder(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    CDynamicScroller empty(&pointers, 0.0f, 0.0f, 100.0f, 100.0f, &TestClock);
    EXPECT_TRUE(empty.GetDrawOrder().empty());
}

TEST_F(DynamicScrollerTest, EmptyScrollerKeepsItsSelection)
{
    CDynamicScroller empty(&pointers, 0.0f, 0.0f, 100.0f, 100.0f, &TestClock);
    empty.Relayout();
    EXPECT_EQ(empty.GetSelectedIndex(), -1);
    EXPECT_EQ(empty.GetItemWrapped(3), nullptr);
    EXPECT_EQ(scroller->GetItemWrapped(-1), scroller->GetItems()[4]);
    EXPECT_EQ(scroller->GetItemWrapped(12), scroller->GetItems()[2]);
}

TEST_F(DynamicScrollerTest, OverscrollSpringsBackAtTenPerSecond)
{
    scroller->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    Begin({0.0f, 0.0f});
    Move({20.0f, 0.0f});
    Move({400.0f, 0.0f});
    EXPECT_EQ(scroller->GetScrollPosition(), 0.5f) << "half an item beyond the end while dragging";
    End({400.0f, 0.0f});
    const float before = scroller->GetScrollPosition();
    Frame(0.01f);
    EXPECT_NEAR(scroller->GetScrollPosition(), before * (1.0f - 10.0f * 0.01f), 1e-5f);
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_EQ(scroller->GetScrollPosition(), 0.0f);
}

TEST_F(DynamicScrollerTest, SnapToItemsRoundsHalfUp)
{
    scroller->m_snapToItems = true;
    scroller->SetScrollPosition(-1.5f);
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_EQ(scroller->GetScrollPosition(), -1.0f);
}

TEST_F(DynamicScrollerTest, SixtyDegreeSideDragReportsOneDragOutAndDoesNotScroll)
{
    scroller->m_sideDragDetection = true;
    scroller->SetScrollPosition(-2.0f);
    Begin({0.0f, 0.0f});
    Move({10.0f, 17.32f});
    Move({20.0f, 40.0f});
    Move({60.0f, 80.0f});
    End({60.0f, 80.0f});
    EXPECT_EQ(recorder.draggedOut, std::vector<int>({2}));
    EXPECT_EQ(scroller->GetScrollPosition(), -2.0f);
    EXPECT_TRUE(recorder.taps.empty());
}

TEST_F(DynamicScrollerTest, DoubleTapWindow)
{
    scroller->m_doubleTapEnabled = true;
    scroller->SetScrollPosition(-2.0f);
    // Releases 0.15 s apart: one double tap, no single taps.
    Tap({0.0f, 0.0f});
    Frame();
    Tap({0.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(recorder.doubleTaps, std::vector<int>({2}));
    EXPECT_TRUE(recorder.taps.empty());

    // Releases 0.3 s apart: two single taps, each once its window has passed.
    Tap({0.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(recorder.taps.empty()) << "still inside the window";
    Frame();
    Frame();
    EXPECT_EQ(recorder.taps, std::vector<int>({2}));
    Tap({0.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(recorder.taps, std::vector<int>({2, 2}));
    EXPECT_EQ(recorder.doubleTaps.size(), 1u);
}

TEST_F(DynamicScrollerTest, SlowReleaseDoesNotFlingAndFastOneMovesWholeItems)
{
    scroller->m_flingEnabled = true;
    scroller->SetLayout(CDynamicScroller::eLayout_Free, 10.0f, 0.0f);
    Begin({0.0f, 0.0f});
    Move({11.0f, 0.0f}, 0.1f);
    Move({12.0f, 0.0f}, 0.1f);
    End({12.0f, 0.0f});
    EXPECT_FALSE(scroller->IsAnimating());

    Begin({0.0f, 0.0f});
    Move({30.0f, 0.0f});
    Move({130.0f, 0.0f});
    const float released = scroller->GetScrollPosition();
    End({130.0f, 0.0f});
    EXPECT_TRUE(scroller->IsAnimating());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(scroller->IsAnimating());
    const float landed = scroller->GetScrollPosition();
    EXPECT_EQ(landed, std::floor(landed));
    EXPECT_GE(landed, released + 1.0f);
}

TEST_F(DynamicScrollerTest, WheelStepsByItemEaseOneItemPerEvent)
{
    scroller->m_wheelStepsByItem = true;
    scroller->SetScrollPosition(-3.0f);
    int pointerId = 0;
    input.TouchMoved(0, &pointerId, CInput::eTouchKind_Pointer, 0.0f, 0.0f, 0.0f);
    input.Scroll(1.0f);
    Frame();
    EXPECT_TRUE(scroller->IsAnimating());
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(scroller->GetScrollPosition(), -2.0f) << "item 2 after 0.5 s";
    EXPECT_EQ(scroller->GetSelectedIndex(), 2);

    input.Scroll(1.0f);
    Frame();
    input.Scroll(1.0f);
    Frame();
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(scroller->GetScrollPosition(), 0.0f) << "the second event targets one item further";
}
}
