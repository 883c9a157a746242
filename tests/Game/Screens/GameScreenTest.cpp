#include "Game/Screens/Generic/Game/GameScreen.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using tStepJournal = std::vector<std::string>;

// Records the call in place of the base class's Update(). It keeps a reference to the journal,
// which must outlive the game.
class CJournalGame : public CGame
{
public:
    CJournalGame(tStepJournal &journal, std::string name)
        : CGame(nullptr, 1, nullptr), m_journal(journal), m_name(std::move(name))
    {
    }
    void Update(const float &stepSeconds) override
    {
        // A step has the fixed length however long the frame was.
        EXPECT_FLOAT_EQ(stepSeconds, 1.0f / 60.0f);
        m_journal.push_back(m_name + ".Update");
    }

private:
    tStepJournal &m_journal;
    std::string m_name;
};

class CJournalController : public CGameController
{
public:
    CJournalController(tStepJournal &journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void StepUpdate(const GameTime &time) override
    {
        EXPECT_FLOAT_EQ(time.elapsed, 1.0f / 60.0f);
        m_journal.push_back(m_name + ".StepUpdate");
    }
    void FrameUpdate(const GameTime &) override { m_journal.push_back(m_name + ".FrameUpdate"); }

private:
    tStepJournal &m_journal;
    std::string m_name;
};

class GameScreenSteps : public testing::Test
{
protected:
    // The screen takes ownership of the games and controllers. Both kinds get the same side name,
    // so a journal entry tells which side and which object was called.
    GameScreenSteps()
    {
        for (int side = 0; side < 2; ++side)
        {
            const std::string name = "side" + std::to_string(side);
            m_screen.SetGame(side, std::make_unique<CJournalGame>(m_journal, name));
            m_screen.SetController(side, std::make_unique<CJournalController>(m_journal, name));
        }
    }

    static GameTime Frame(float seconds)
    {
        GameTime time;
        time.elapsed = seconds;
        return time;
    }

    // The journal is declared before the screen because members are destroyed in reverse order:
    // the screen and the objects it owns go first, while their reference is still valid.
    tStepJournal m_journal;
    CGameScreen m_screen;
};
} // namespace

TEST_F(GameScreenSteps, StepsSideZeroThenSideOneEachModelThenItsController)
{
    EXPECT_EQ(m_screen.RunFrame(Frame(1.0f / 60.0f)), 1);

    // Both sides finish their steps before either controller gets its frame update.
    EXPECT_EQ(m_journal, (tStepJournal {"side0.Update", "side0.StepUpdate", "side1.Update", "side1.StepUpdate",
                                        "side0.FrameUpdate", "side1.FrameUpdate"}));
    EXPECT_EQ(m_screen.GetController(0)->GetGame(), m_screen.GetGame(0));
    EXPECT_EQ(m_screen.GetController(1)->GetGame(), m_screen.GetGame(1));
}

TEST_F(GameScreenSteps, RunsAtMostSixStepsAFrameAndDropsTheBacklog)
{
    struct SCase
    {
        std::vector<float> frames;
        std::vector<int> steps;
    };
    // In the second row two frames of 0.01 make 0.02, which pays for one step of about 0.0167 and
    // leaves 0.0033; the third frame brings that to 0.0133, too little for another. In the first
    // row 0.5 seconds is worth thirty steps, and the 1 that follows the 6 shows that the other 24
    // are not made up later.
    const SCase cases[] = {
        {{0.5f, 1.0f / 60.0f}, {6, 1}},           // a long frame runs six steps, the rest is dropped
        {{0.01f, 0.01f, 0.01f}, {0, 1, 0}},       // short frames carry their time over
        {{0.0f, -1.0f}, {0, 0}},                  // no time, no step
        {{3.0f / 60.0f, 2.5f / 60.0f}, {3, 2}},
    };
    for (const SCase &test : cases)
    {
        // A new screen for each case starts with no carried time. It has no games or controllers,
        // so RunFrame() must also work with empty sides.
        CGameScreen screen;
        std::vector<int> steps;
        for (float frame : test.frames)
            steps.push_back(screen.RunFrame(Frame(frame)));
        EXPECT_EQ(steps, test.steps);
    }
}

TEST_F(GameScreenSteps, FrameUpdateRunsOnceAFrameEvenWithoutAStep)
{
    m_screen.RunFrame(Frame(0.001f));
    EXPECT_EQ(m_journal, (tStepJournal {"side0.FrameUpdate", "side1.FrameUpdate"}));
}

TEST(GameScreen, IsRegisteredAsGameScreenAndJoinsBothBundlesToOneMatch)
{
    // The bundles are declared outside the inner block so that the screen is destroyed first and
    // its cleanup can be checked on them.
    CTestMatchSide left;
    CTestMatchSide right;
    {
        CGameScreen screen;
        EXPECT_EQ(screen.GetName(), "GameScreen");
        EXPECT_EQ(screen.GetLocalSide(), -1);
        screen.SetBundle(0, left.get());
        screen.SetBundle(1, right.get());
        screen.SetLocalSide(1);

        const SMatchSides &match = screen.GetMatchSides();
        EXPECT_EQ(match.localSide, 1);
        EXPECT_EQ(match.sides[0], &left->m_taskSide);
        EXPECT_EQ(match.sides[1], &right->m_taskSide);
        EXPECT_EQ(left->m_taskSide.match, &match);
        EXPECT_EQ(right->m_taskSide.sideIndex, 1);
        EXPECT_EQ(match.Opposite(left->m_taskSide), &right->m_taskSide);
        EXPECT_EQ(screen.GetBundle(1), right.get());
        // Sides are 0 and 1; an index past them gives null.
        EXPECT_EQ(screen.GetBundle(2), nullptr);

        // An index that is no side replaces the earlier 1 with -1, the value for no local side.
        screen.SetLocalSide(7);
        EXPECT_EQ(screen.GetLocalSide(), -1);
    }
    // The bundles outlive the screen and leave its match.
    EXPECT_EQ(left->m_taskSide.match, nullptr);
    EXPECT_EQ(right->m_taskSide.match, nullptr);
}
