/*
 * Tests objects that pop in and out by scaling, alone, in staggered groups and in a repeating
 * cycle. Scales are driven by transitions from one pool, which the fixture steps before the
 * objects in every frame. Groups wrap each added object in a popper that takes over its place and
 * its ownership. After each test the whole tree is deleted and the pool must hold as many live
 * transitions as before, so every object has to give back what it took.
 */
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/CyclingPopper.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace PoppingObjectTestDetail
{
// Counts its own destruction in the caller's variable, which has to outlive it; this shows whether
// removing a popper deletes what it holds.
class CPoppedThing : public CBasePositionableObject
{
public:
    explicit CPoppedThing(int *deaths) : m_deaths(deaths) {}
    ~CPoppedThing() override { ++*m_deaths; }

private:
    int *m_deaths;
};

class CPoppingObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { m_liveBefore = CountLiveTransitions(m_pool); }
    void TearDown() override
    {
        m_root.DeleteChildren();
        EXPECT_EQ(CountLiveTransitions(m_pool), m_liveBefore);
    }
    void Frame(float dt)
    {
        // The pool goes first so that objects see this frame's values; the other way round they
        // would lag one frame behind.
        m_pool.Update(dt);
        m_root.ProcessAll(dt);
    }

    // Declared before the root, so it is destroyed after it and outlives the objects that use it.
    CTransitions m_pool;
    CBasePositionableObject m_root;
    int m_liveBefore = 0;
};

TEST_F(CPoppingObjectTest, APopOutDuringAPopInShrinksFromTheReachedSizeOverTheFullDuration)
{
    auto *popper = new CPoppingObject(&m_pool, ePoppingState_Hidden, eTransition_Linear, eTransition_Linear, 0.2f);
    m_root.AddChild(popper);
    EXPECT_EQ(popper->GetScale(), CVec2(0.0f, 0.0f));
    popper->PopIn();
    EXPECT_EQ(popper->GetState(), ePoppingState_PoppingIn);
    popper->PopIn(); // refused while popping in
    Frame(0.05f);
    Frame(0.05f);
    // 0.1 s of a 0.2 s linear pop is half size.
    EXPECT_FLOAT_EQ(popper->GetScale().x, 0.5f);

    popper->PopOut();
    EXPECT_EQ(popper->GetState(), ePoppingState_PoppingOut);
    Frame(0.05f);
    // The shrink starts at 0.5 and still takes the full 0.2 s, so each 0.05 s step removes 0.125:
    // 0.375, 0.25, 0.125, then 0. The state turns to hidden one frame after the scale reaches 0.
    EXPECT_FLOAT_EQ(popper->GetScale().x, 0.375f);
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(popper->GetScale().x, 0.125f);
    EXPECT_EQ(popper->GetState(), ePoppingState_PoppingOut);
    Frame(0.05f); // the end value
    Frame(0.05f); // finished
    EXPECT_EQ(popper->GetScale().x, 0.0f);
    EXPECT_EQ(popper->GetState(), ePoppingState_Hidden);

    // Created shown it is at full size at once; created popping in it starts from nothing.
    auto *shown = new CPoppingObject(&m_pool, ePoppingState_Shown, eTransition_BackOut, eTransition_QuadOut, 0.2f);
    m_root.AddChild(shown);
    EXPECT_EQ(shown->GetScale(), CVec2(1.0f, 1.0f));
    auto *rising = new CPoppingObject(&m_pool, ePoppingState_PoppingIn, eTransition_Linear, eTransition_Linear, 0.2f);
    m_root.AddChild(rising);
    EXPECT_EQ(rising->GetState(), ePoppingState_PoppingIn);
    for (int i = 0; i < 6; ++i)
        Frame(0.05f);
    EXPECT_EQ(rising->GetState(), ePoppingState_Shown);
    EXPECT_EQ(rising->GetScale(), CVec2(1.0f, 1.0f));
}

TEST_F(CPoppingObjectTest, RemovingAPoppingChildDeletesItAndForgettingKeepsIt)
{
    int deaths = 0;
    auto *exploded = new CExplodedPoppingObject(&m_pool, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                eTransition_Linear, eTransition_Linear, 0.3f, 0.1f);
    m_root.AddChild(exploded);
    std::vector<CPoppedThing *> things;
    for (int i = 0; i < 3; ++i)
    {
        things.push_back(new CPoppedThing(&deaths));
        m_root.AddChild(things.back());
        // The position is set before the object is added, because the popper copies it and then
        // moves the object to zero.
        things.back()->SetPosition(CVec2(10.0f * static_cast<float>(i), 5.0f));
        exploded->AddPoppingChild(things.back());
    }
    exploded->AddPoppingChild(nullptr);
    ASSERT_EQ(exploded->GetPoppers().size(), 3u);
    // Each thing sits at (0, 0) in a popper that took its place under its parent.
    EXPECT_EQ(things[2]->GetPosition(), CVec2(0.0f, 0.0f));
    EXPECT_EQ(things[2]->GetParent(), exploded->GetPoppers()[2]);
    EXPECT_EQ(exploded->GetPoppers()[2]->GetPosition(), CVec2(20.0f, 5.0f));
    EXPECT_EQ(exploded->GetPoppers()[2]->GetParent(), &m_root);

    // In list order: popper i waits i x spread / n.
    exploded->PopIn();
    EXPECT_FLOAT_EQ(exploded->GetPoppers()[0]->GetDefaultDelay(), 0.0f);
    EXPECT_FLOAT_EQ(exploded->GetPoppers()[1]->GetDefaultDelay(), 0.1f);
    EXPECT_FLOAT_EQ(exploded->GetPoppers()[2]->GetDefaultDelay(), 0.2f);
    // The spread of 0.3 s over three poppers gives delays of 0, 0.1 and 0.2 s. The loop is capped
    // at 0.6 s, so a group that never finishes fails the test instead of hanging it.
    for (int i = 0; i < 12 && exploded->GetState() != ePoppingState_Shown; ++i)
        Frame(0.05f);
    EXPECT_EQ(exploded->GetState(), ePoppingState_Shown);
    EXPECT_EQ(exploded->GetScale(), CVec2(1.0f, 1.0f));

    exploded->RemovePoppingChild(things[0]);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(exploded->GetPoppers().size(), 2u);
    CPoppingObject *kept = exploded->GetPoppers()[0];
    // Forgetting drops the popper from the group's list only. The thing stays inside it, and both
    // stay under the root.
    exploded->ForgetObject(things[1]);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(exploded->GetPoppers().size(), 1u);
    EXPECT_EQ(things[1]->GetParent(), kept);
    // Deletes just the one popper still listed, so deaths goes to 2. The forgotten one survives
    // until the root deletes its children, which makes 3.
    exploded->DeleteAllPoppers();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(exploded->GetPoppers().empty());
    m_root.DeleteChildren();
    EXPECT_EQ(deaths, 3);
}

TEST_F(CPoppingObjectTest, AnEmptyExplodedObjectIsShownOnItsNextFrameAndRandomOrderKeepsEveryPopper)
{
    auto *empty = new CExplodedPoppingObject(&m_pool, eExplodeMode_Outward, ePoppingState_Hidden,
                                             eTransition_BackOut, eTransition_QuadOut, 0.5f, 0.2f);
    m_root.AddChild(empty);
    empty->PopIn();
    // With nothing to wait for, the group still passes through the popping state, so code watching
    // for the change sees it for one frame.
    EXPECT_EQ(empty->GetState(), ePoppingState_PoppingIn);
    Frame(0.05f);
    EXPECT_EQ(empty->GetState(), ePoppingState_Shown);

    // A fixed seed makes the shuffle repeatable; with a free one, the order could come out
    // unchanged by chance and fail the comparison below.
    UIDecorationRandom::Seed(3);
    auto *shuffled = new CExplodedPoppingObject(&m_pool, eExplodeMode_Random, ePoppingState_Hidden,
                                                eTransition_Linear, eTransition_Linear, 0.4f, 0.1f);
    m_root.AddChild(shuffled);
    std::vector<CPoppingObject *> poppers;
    for (int i = 0; i < 8; ++i)
    {
        auto *thing = new CBasePositionableObject();
        m_root.AddChild(thing);
        shuffled->AddPoppingChild(thing);
        poppers.push_back(shuffled->GetPoppers().back());
    }
    shuffled->PopIn();
    // A copy, as it is sorted later. PopIn reorders the group's own list, and the delays follow
    // the new order in steps of 0.4 / 8 = 0.05 s.
    std::vector<CPoppingObject *> after = shuffled->GetPoppers();
    EXPECT_NE(after, poppers);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_FLOAT_EQ(after[i]->GetDefaultDelay(), 0.05f * static_cast<float>(i));
    // Sorting both lists by address removes the order, so equality means that no popper was lost
    // or doubled.
    std::sort(after.begin(), after.end());
    std::sort(poppers.begin(), poppers.end());
    EXPECT_EQ(after, poppers);
}

TEST_F(CPoppingObjectTest, ACyclingPopperOfThreeShowsEachInTurnAndOneNeverCycles)
{
    auto *single = new CCyclingPopper(&m_pool, 0.5f);
    m_root.AddChild(single);
    auto *only = new CBasePositionableObject();
    m_root.AddChild(only);
    single->AddObject(only);
    // A null is not counted, so this popper still has one object and nothing to switch to.
    single->AddObject(nullptr);

    auto *cycling = new CCyclingPopper(&m_pool, 1.0f);
    m_root.AddChild(cycling);
    for (int i = 0; i < 3; ++i)
    {
        auto *thing = new CBasePositionableObject();
        m_root.AddChild(thing);
        cycling->AddObject(thing);
    }
    const std::vector<CPoppingObject *> &poppers = cycling->GetPoppers();
    ASSERT_EQ(poppers.size(), 3u);
    EXPECT_EQ(cycling->GetCurrent(), poppers[0]);
    EXPECT_EQ(poppers[0]->GetState(), ePoppingState_Shown);
    EXPECT_EQ(poppers[1]->GetState(), ePoppingState_Hidden);

    // Steps of 1/8 s: the interval passes (strictly) in the ninth frame.
    std::vector<int> switches;
    std::vector<CPoppingObject *> order;
    CPoppingObject *current = cycling->GetCurrent();
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frame(0.125f);
        if (cycling->GetCurrent() != current)
        {
            current = cycling->GetCurrent();
            switches.push_back(frame);
            order.push_back(current);
            // The next one pops in 0.2 s after the switch.
            EXPECT_EQ(current->GetState(), ePoppingState_PoppingIn);
            EXPECT_EQ(current->GetScale().x, 0.0f);
        }
    }
    ASSERT_EQ(switches.size(), 4u);
    EXPECT_EQ(switches[0], 9);
    // Eight steps add up to exactly 1 s, which is not yet past the interval; the ninth is. Equal
    // gaps of 9 also show that the timer restarts at zero: carrying over the extra 0.125 s would
    // make the later gaps 8.
    for (size_t i = 1; i < switches.size(); ++i)
        EXPECT_EQ(switches[i] - switches[i - 1], 9);
    EXPECT_EQ(order, (std::vector<CPoppingObject *> {poppers[1], poppers[2], poppers[0], poppers[1]}));
    // 40 frames are 5 s, ten times this popper's interval, and its only object was never popped
    // out.
    EXPECT_EQ(single->GetCurrent()->GetState(), ePoppingState_Shown);
}
}
