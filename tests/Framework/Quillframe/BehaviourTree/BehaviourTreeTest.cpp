/*
 * Runs behaviour tree nodes by hand, with Start once and then one Update per frame, and checks the
 * state they report. Scripted leaves finish with a chosen result after a chosen number of updates,
 * so the tests can tell what a parent does inside Start from what it does in a later frame. The
 * helpers build node lists by moving ownership of the children into the parent. The blackboard is
 * null throughout, so nothing used here may depend on one.
 */
#include "BehaviourTree/Conditional.h"
#include "BehaviourTree/ForceState.h"
#include "BehaviourTree/Loop.h"
#include "BehaviourTree/LoopOnCondition.h"
#include "BehaviourTree/NotDecorator.h"
#include "BehaviourTree/Parallel.h"
#include "BehaviourTree/Selector.h"
#include "BehaviourTree/Sequence.h"
#include "BehaviourTree/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace BehaviourTree;

namespace
{
// A leaf that finishes with a scripted result after a number of updates
// (0: inside Start), counting how often it was started.
class ScriptedLeaf : public Leaf
{
public:
    ScriptedLeaf(eState result, int updatesUntilDone, int *starts = nullptr)
        : m_result(result), m_updatesUntilDone(updatesUntilDone), m_starts(starts)
    {
    }

    void Start(IBlackboard *) override
    {
        if (m_starts)
            ++*m_starts;
        // Reset on every start, so a leaf restarted by a loop takes its full number of updates
        // again.
        m_remaining = m_updatesUntilDone;
        m_state = m_remaining == 0 ? m_result : Running;
    }
    void Update(IBlackboard *, const float &) override
    {
        if (--m_remaining <= 0)
            m_state = m_result;
    }
    // The copy takes over the counter pointer, so a clone counts its starts in the same variable
    // as the original.
    std::unique_ptr<Action> Clone() const override { return std::make_unique<ScriptedLeaf>(*this); }
    // Lets a test change the result of the next run.
    void SetResult(eState result) { m_result = result; }

private:
    eState m_result;
    int m_updatesUntilDone;
    int *m_starts;
    int m_remaining = 0;
};

std::unique_ptr<Action> Scripted(eState result, int updates = 0, int *starts = nullptr)
{
    return std::make_unique<ScriptedLeaf>(result, updates, starts);
}

// Returns the concrete node type, so a test can still call functions such as GetCurrentIndex that
// the base may lack.
template <typename T> std::unique_ptr<T> WithChildren(std::unique_ptr<T> node, std::vector<std::unique_ptr<Action>> children)
{
    for (std::unique_ptr<Action> &child : children)
        node->AddChild(std::move(child));
    return node;
}

// Moves the nodes in one at a time because an initializer list can only be copied from. Null
// arguments are left out, so a test that wants a null child calls AddChild itself.
std::vector<std::unique_ptr<Action>> List(std::unique_ptr<Action> a, std::unique_ptr<Action> b = nullptr,
                                          std::unique_ptr<Action> c = nullptr)
{
    std::vector<std::unique_ptr<Action>> list;
    list.push_back(std::move(a));
    if (b)
        list.push_back(std::move(b));
    if (c)
        list.push_back(std::move(c));
    return list;
}

// Scripted leaves count updates and ignore the step; its size matters only to Wait.
const float kStep = 0.1f;
}

TEST(BehaviourTree, SequenceRunsChildrenFrameByFrame)
{
    // Children that finish in Start are passed within the sequence's own Start.
    auto instant = WithChildren(std::make_unique<Sequence>(0), List(Scripted(Success), Scripted(Success), Scripted(Success)));
    instant->Start(nullptr);
    EXPECT_EQ(instant->GetState(), Success);

    auto sequence = WithChildren(std::make_unique<Sequence>(0), List(Scripted(Success), Scripted(Success, 2), Scripted(Success, 1)));
    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetState(), Running);
    EXPECT_EQ(sequence->GetCurrentIndex(), 1u);
    EXPECT_EQ((*sequence->GetChildren())[0]->GetState(), None); // passed children are reset
    // The second child needs two updates. The update that finishes it also moves on and starts the
    // third, but does not update it, so one more frame is needed before the sequence succeeds.
    sequence->Update(nullptr, kStep);
    EXPECT_EQ(sequence->GetState(), Running);
    sequence->Update(nullptr, kStep);
    EXPECT_EQ(sequence->GetCurrentIndex(), 2u);
    EXPECT_EQ(sequence->GetState(), Running);
    sequence->Update(nullptr, kStep);
    EXPECT_EQ(sequence->GetState(), Success);

    auto failing = WithChildren(std::make_unique<Sequence>(0), List(Scripted(Success), Scripted(Failure, 1), Scripted(Success)));
    failing->Start(nullptr);
    failing->Update(nullptr, kStep);
    EXPECT_EQ(failing->GetState(), Failure);
    // The index stays on the child that failed, and the one after it is not started.
    EXPECT_EQ(failing->GetCurrentIndex(), 1u);
}

TEST(BehaviourTree, SelectorStopsAtFirstSuccess)
{
    auto selector = WithChildren(std::make_unique<Selector>(0), List(Scripted(Failure), Scripted(Failure), Scripted(Success)));
    selector->Start(nullptr);
    EXPECT_EQ(selector->GetState(), Success);
    EXPECT_EQ((*selector->GetChildren())[0]->GetState(), None);
    EXPECT_EQ((*selector->GetChildren())[1]->GetState(), None);
    // Resetting a passed child clears its state but keeps the result it had as the last state.
    EXPECT_EQ((*selector->GetChildren())[1]->GetLastState(), Failure);

    auto allFail = WithChildren(std::make_unique<Selector>(0), List(Scripted(Failure), Scripted(Failure, 1)));
    allFail->Start(nullptr);
    EXPECT_EQ(allFail->GetState(), Running);
    allFail->Update(nullptr, kStep);
    EXPECT_EQ(allFail->GetState(), Failure);
}

TEST(BehaviourTree, MissingChildrenFail)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<Action> node;
    };
    std::vector<Case> cases;
    cases.push_back({"empty sequence", std::make_unique<Sequence>(0)});
    cases.push_back({"empty selector", std::make_unique<Selector>(0)});
    // Null children are accepted when added and count as a failure once their turn comes, even
    // after a child that succeeded.
    auto nullFirst = std::make_unique<Sequence>(0);
    nullFirst->AddChild(nullptr);
    cases.push_back({"null first child", std::move(nullFirst)});
    auto nullNext = std::make_unique<Sequence>(0);
    nullNext->AddChild(Scripted(Success));
    nullNext->AddChild(nullptr);
    cases.push_back({"null next child", std::move(nullNext)});
    cases.push_back({"childless decorator", std::make_unique<Decorator>(nullptr)});
    // With no children "succeed on all" would hold trivially, so all four combinations are checked
    // to fail instead.
    for (bool succeedOnOne : {false, true})
        for (bool failOnOne : {false, true})
            cases.push_back({"empty parallel", std::make_unique<Parallel>(0, succeedOnOne, failOnOne)});
    for (Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.node->Start(nullptr);
        EXPECT_EQ(c.node->GetState(), Failure);
    }
}

TEST(BehaviourTree, LoopingSequenceRestartsInsteadOfSucceeding)
{
    int firstStarts = 0;
    auto sequence =
        WithChildren(std::make_unique<Sequence>(eLoopMode_OnSuccess), List(Scripted(Success, 0, &firstStarts), Scripted(Success, 1)));
    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetState(), Running);
    // Start has started the first child once. Each of the six updates completes the sequence and
    // starts it again, which makes seven.
    for (int frame = 0; frame < 6; ++frame)
    {
        sequence->Update(nullptr, kStep);
        EXPECT_EQ(sequence->GetState(), Running);
    }
    // Every update finishes the last child and starts over from the first.
    EXPECT_EQ(firstStarts, 7);
    EXPECT_EQ(sequence->Describe(), "Loop on success");
}

TEST(BehaviourTree, ParallelFailureWinsOverSuccess)
{
    struct Case
    {
        bool succeedOnOne;
        bool failOnOne;
        eState first;
        eState second;
        eState expected;
    };
    // With one success and one failure, both limits are met if one of each is enough, and failure
    // wins. If only one success is needed, it succeeds. If both limits ask for all, neither can be
    // met and the node keeps running although its children are done.
    const Case cases[] = {
        {false, true, Success, Success, Success}, {false, true, Success, Failure, Failure},
        {true, true, Success, Failure, Failure},  {true, false, Success, Failure, Success},
        {false, false, Failure, Failure, Failure}, {false, false, Success, Failure, Running},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.succeedOnOne) + std::to_string(c.failOnOne) + std::to_string(c.first) +
                     std::to_string(c.second));
        auto parallel = WithChildren(std::make_unique<Parallel>(0, c.succeedOnOne, c.failOnOne),
                                     List(Scripted(c.first, 1), Scripted(c.second, 1)));
        parallel->Start(nullptr);
        EXPECT_EQ(parallel->GetState(), Running);
        parallel->Update(nullptr, kStep);
        EXPECT_EQ(parallel->GetState(), c.expected);
    }

    auto parallel = std::make_unique<Parallel>(eLoopMode_Always, false, true);
    // The separator is a backslash followed by the letter n, two characters, not a line break.
    EXPECT_EQ(parallel->Describe(), "Looping\\nSucceed on all\\nFail on one");
    EXPECT_EQ(Parallel(0, true, false).Describe(), "Succeed on one\\nFail on all");
}

TEST(BehaviourTree, ParallelSucceedOnAllFailOnOneWaitsForTheRunningChild)
{
    auto parallel = WithChildren(std::make_unique<Parallel>(0, false, true), List(Scripted(Success), Scripted(Failure, 2)));
    parallel->Start(nullptr);
    EXPECT_EQ(parallel->GetState(), Running);
    // The first child has already succeeded, but success needs both, so the node must wait. The
    // second child's failure in the next update then decides it.
    parallel->Update(nullptr, kStep);
    EXPECT_EQ(parallel->GetState(), Running);
    parallel->Update(nullptr, kStep);
    EXPECT_EQ(parallel->GetState(), Failure);
}

TEST(BehaviourTree, ParallelAbortResetsEveryChild)
{
    auto parallel = WithChildren(std::make_unique<Parallel>(0, false, false), List(Scripted(Success, 3), Scripted(Success, 5)));
    parallel->Start(nullptr);
    parallel->Abort(nullptr);
    EXPECT_EQ(parallel->GetState(), None);
    // The last state records what the node was doing when it was aborted.
    EXPECT_EQ(parallel->GetLastState(), Running);
    for (const auto &child : *parallel->GetChildren())
        EXPECT_EQ(child->GetState(), None);
}

TEST(BehaviourTree, DecoratorsRewriteTheChildResult)
{
    NotDecorator notFalse(std::make_unique<Conditional<ABool>>(false));
    notFalse.Start(nullptr);
    EXPECT_EQ(notFalse.GetState(), Success);
    NotDecorator notTrue(std::make_unique<Conditional<ABool>>(true));
    notTrue.Start(nullptr);
    EXPECT_EQ(notTrue.GetState(), Failure);
    // An unfinished child has no result to invert, so running is passed through unchanged.
    NotDecorator notRunning(Scripted(Failure, 1));
    notRunning.Start(nullptr);
    EXPECT_EQ(notRunning.GetState(), Running);
    notRunning.Update(nullptr, kStep);
    EXPECT_EQ(notRunning.GetState(), Success);

    // The forced result applies only when the child has finished; until then the node runs like
    // its child.
    ForceState forced(Scripted(Failure, 1), Success);
    forced.Start(nullptr);
    EXPECT_EQ(forced.GetState(), Running);
    forced.Update(nullptr, kStep);
    EXPECT_EQ(forced.GetState(), Success);
    EXPECT_EQ(forced.Describe(), "Success");
    EXPECT_EQ(ForceState(nullptr, None).Describe(), "");
}

// A retry loop whose retries run out reports the child's failure (not success),
// and a second run gets the full number of retries again.
TEST(BehaviourTree, LoopRetriesThenReportsTheChildResult)
{
    int starts = 0;
    Loop loop(Scripted(Failure, 0, &starts), eLoopMode_OnFailure, 3);
    // The child fails inside Start and is restarted there, which makes two starts. Two updates use
    // up the other retries, and the third finds none left and reports the failure.
    loop.Start(nullptr);
    EXPECT_EQ(loop.GetState(), Running);
    loop.Update(nullptr, kStep);
    loop.Update(nullptr, kStep);
    EXPECT_EQ(loop.GetState(), Running);
    loop.Update(nullptr, kStep);
    EXPECT_EQ(loop.GetState(), Failure);
    EXPECT_EQ(starts, 4); // the first run and three retries
    EXPECT_EQ(loop.Describe(), "Loop on failure\\n3 times");

    loop.Abort(nullptr);
    // If the count were carried over, this run would fail at once. Instead the child is started
    // twice more, bringing the total from 4 to 6.
    loop.Start(nullptr);
    EXPECT_EQ(loop.GetState(), Running);
    EXPECT_EQ(loop.GetRepeatCount(), 1);
    EXPECT_EQ(starts, 6);

    // A child result the mode does not repeat ends the loop at once.
    Loop untilSuccess(Scripted(Success, 1), eLoopMode_OnFailure, 0);
    untilSuccess.Start(nullptr);
    untilSuccess.Update(nullptr, kStep);
    EXPECT_EQ(untilSuccess.GetState(), Success);
    EXPECT_EQ(untilSuccess.Describe(), "Loop on failure");

    // Without a limit it retries for as long as the child fails.
    int unlimitedStarts = 0;
    // A limit of 0 means no limit, not zero retries.
    Loop unlimited(Scripted(Failure, 0, &unlimitedStarts), eLoopMode_OnFailure, 0);
    unlimited.Start(nullptr);
    for (int frame = 0; frame < 50; ++frame)
        unlimited.Update(nullptr, kStep);
    EXPECT_EQ(unlimited.GetState(), Running);
    EXPECT_EQ(unlimitedStarts, 52); // the first run, its restart in Start, one per update
}

TEST(BehaviourTree, LoopOnConditionRestartsWhileTheConditionHolds)
{
    int runsLeft = 2;
    int starts = 0;
    // The condition is asked once each time the child finishes. Counting down from 2 it answers
    // true, true, false, so there are two restarts and three starts.
    LoopOnCondition loop(Scripted(Success, 1, &starts), [&runsLeft](IBlackboard *) { return runsLeft-- > 0; });
    loop.Start(nullptr);
    loop.Update(nullptr, kStep); // finished, condition true: restart
    EXPECT_EQ(loop.GetState(), Running);
    loop.Update(nullptr, kStep); // again
    EXPECT_EQ(loop.GetState(), Running);
    loop.Update(nullptr, kStep); // condition false: the child's result stands
    EXPECT_EQ(loop.GetState(), Success);
    EXPECT_EQ(starts, 3);

    // Without a condition there is no restart, and the child's result is passed on from within
    // Start.
    LoopOnCondition noCondition(Scripted(Failure), nullptr);
    noCondition.Start(nullptr);
    EXPECT_EQ(noCondition.GetState(), Failure);
}

TEST(BehaviourTree, WaitSucceedsWhenTheStepsReachItsDuration)
{
    // A maximum below the minimum means a fixed wait of the minimum.
    Wait fixed(2.0f, 0.0f);
    fixed.Start(nullptr);
    EXPECT_EQ(fixed.GetDuration(), 2.0f);
    // Four steps of 0.5 add up to exactly 2 without rounding. Three leave it running, and reaching
    // the duration is enough to succeed.
    for (int frame = 0; frame < 3; ++frame)
    {
        fixed.Update(nullptr, 0.5f);
        EXPECT_EQ(fixed.GetState(), Running);
    }
    fixed.Update(nullptr, 0.5f);
    EXPECT_EQ(fixed.GetState(), Success);
    EXPECT_EQ(fixed.Describe(), "min: 2, max: 0");

    // The ranged duration comes from the C generator: the same seed gives the same wait.
    std::srand(1234);
    // Draws the same number the wait will draw in Start, so no other call to rand may come between
    // seeding and starting. The divisor is 2 to the power of 31, which keeps r between 0 and 1
    // with glibc's range.
    const float r = static_cast<float>(std::rand()) / 2147483648.0f;
    std::srand(1234);
    Wait ranged(1.0f, 3.0f);
    ranged.Start(nullptr);
    EXPECT_FLOAT_EQ(ranged.GetDuration(), 1.0f + 2.0f * r);
    EXPECT_GE(ranged.GetDuration(), 1.0f);
    EXPECT_LE(ranged.GetDuration(), 3.0f);
}

TEST(BehaviourTree, SeededTreeRunsTheSameFramesEveryTime)
{
    // Parallel(succeed on one): a random wait races a child that succeeds after 30 frames.
    auto run = []() {
        // Seeding inside the function gives both runs the same random wait.
        std::srand(42);
        auto tree = std::make_unique<Sequence>(0);
        auto race = std::make_unique<Parallel>(0, true, true);
        race->AddChild(std::make_unique<Wait>(0.5f, 4.0f));
        // Thirty steps of 0.1 s make about 3 s, so this child wins only if the drawn wait is
        // longer than that.
        race->AddChild(Scripted(Success, 30));
        tree->AddChild(std::move(race));
        tree->AddChild(std::make_unique<Wait>(0.25f, 0.0f));
        tree->Start(nullptr);
        int frames = 0;
        // The limit ends the test with a failed check instead of hanging if the tree does not
        // finish.
        while (tree->GetState() == Running && frames < 1000)
        {
            tree->Update(nullptr, kStep);
            ++frames;
        }
        EXPECT_EQ(tree->GetState(), Success);
        return frames;
    };
    const int first = run();
    EXPECT_EQ(run(), first);
    // glibc's first rand() after srand(42) gives r = 0.03347, a 0.617 s wait: the race
    // ends on frame 7 and the 0.25 s wait three frames later.
    EXPECT_EQ(first, 10);
}

TEST(BehaviourTree, CloneIsAnIndependentDeepCopy)
{
    auto sequence = WithChildren(std::make_unique<Sequence>(eLoopMode_OnFailure),
                                 List(std::make_unique<Loop>(Scripted(Failure), eLoopMode_OnFailure, 2), Scripted(Success, 1)));
    // A null child must be copied as null, so that the children after cloning keep their
    // positions.
    sequence->AddChild(nullptr);
    std::unique_ptr<Action> copy = sequence->Clone();
    ASSERT_NE(copy, nullptr);
    // Starting the original after cloning shows that the two share no state: the copy is still
    // unstarted and its loop has counted no repeats.
    sequence->Start(nullptr);
    EXPECT_EQ(copy->GetState(), None);
    const auto *copied = dynamic_cast<const Sequence *>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetChildren()->size(), 3u);
    EXPECT_EQ((*copied->GetChildren())[2], nullptr);
    const auto *loopCopy = dynamic_cast<const Loop *>((*copied->GetChildren())[0].get());
    ASSERT_NE(loopCopy, nullptr);
    EXPECT_EQ(loopCopy->GetRepeatCount(), 0);
    EXPECT_NE((*copied->GetChildren())[0].get(), (*sequence->GetChildren())[0].get());
}
