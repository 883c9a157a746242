/*
 * Drives a CGameScreen through Process, one call per frame, and checks which calls reach each
 * side, in what order and how many fixed steps a frame yields. The fixture's games and controllers
 * write into one shared journal, so a single list comparison shows the order across both sides.
 * The accumulator table and the offline start use screens of their own, without games or
 * controllers. The last test joins two side bundles to one match and checks that the screen's end
 * releases them.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameController.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using tStepJournal = std::vector<std::string>;

class CJournalGame : public CGame
{
public:
    CJournalGame(tStepJournal &journal, std::string name)
        : CGame(nullptr, 1, nullptr), m_journal(journal), m_name(std::move(name))
    {
    }
    void Update(const float &stepSeconds) override
    {
        // The step length is fixed: the game gets 1/60 s even when the frame lasted longer or
        // shorter.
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
    GameScreenSteps()
    {
        m_screen.SetLocalSide(0);
        for (int side = 0; side < 2; ++side)
        {
            // Game and controller of a side share the name, so their journal entries differ in the
            // suffix alone.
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

    // Declared before the screen, so it outlives the games and controllers the screen owns, which
    // hold references to it.
    tStepJournal m_journal;
    CGameScreen m_screen;
};
} // namespace

TEST_F(GameScreenSteps, FrameUpdatesFirstThenEachStepSideZeroThenSideOneEachModelThenItsController)
{
    m_screen.StartGame();
    m_screen.Process(Frame(1.0f / 60.0f));

    EXPECT_EQ(m_screen.GetStepsLastFrame(), 1);
    EXPECT_EQ(m_journal, (tStepJournal {"side0.FrameUpdate", "side1.FrameUpdate", "side0.Update", "side0.StepUpdate",
                                        "side1.Update", "side1.StepUpdate"}));
    // The fixture hands no controller its game, so this link has to come from the screen.
    EXPECT_EQ(m_screen.GetController(0)->GetGame(), m_screen.GetGame(0));
    EXPECT_EQ(m_screen.GetController(1)->GetGame(), m_screen.GetGame(1));
}

// Float time: a step of 0.016666668, the frame's time times the speed times the sync factor added, at most six
// steps' worth kept, a rest below 0.001 dropped.
TEST_F(GameScreenSteps, TheFloatAccumulatorTable)
{
    struct SCase
    {
        const char *name;
        std::vector<float> frames;
        float sync;
        std::vector<int> steps; // per frame; empty: only the total counts
        int total;
        float rest;
    };
    const std::vector<float> oneStepFrames(60, 1.0f / 60.0f);
    // 600 frames of 0.016 s make 9.6 s, or 576 steps, yet 575 are expected. Every 24 frames hold
    // 23 steps and a rest of about 0.00067 s, which is below 0.001 and dropped; 25 such rests add
    // up to the missing step.
    const std::vector<float> shortFrames(600, 0.016f);
    // The first row caps 0.2 s at six steps, 0.1 s, and keeps nothing of the remainder. In the
    // third row 0.0165 is just short of a step; the second frame makes 0.033, and one step leaves
    // 0.016333. Sixty frames at sync 0.5 add 0.5 s, which is 30 steps.
    const SCase cases[] = {
        {"a long frame runs six steps, the rest is dropped", {0.2f}, 1.0f, {6}, 6, 0.0f},
        {"a frame of six steps", {0.1f}, 1.0f, {6}, 6, 0.0f},
        {"short frames carry their time over", {0.0165f, 0.0165f}, 1.0f, {0, 1}, 1, 0.016333332f},
        {"a rest below 0.001 is dropped", {1.0f / 60.0f + 0.0009f}, 1.0f, {1}, 1, 0.0f},
        {"no time, no step", {0.0f, -1.0f}, 1.0f, {0, 0}, 0, 0.0f},
        {"sync 0.5 halves the steps", oneStepFrames, 0.5f, {}, 30, 0.0f},
        {"frames of 0.016", shortFrames, 1.0f, {}, 575, 0.0f},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new screen for each case starts with an empty accumulator and a step count of zero.
        CGameScreen screen;
        screen.SetLocalSide(0);
        screen.StartGame();
        screen.SetSyncFactor(test.sync);
        std::vector<int> steps;
        int total = 0;
        for (float frame : test.frames)
        {
            screen.Process(Frame(frame));
            steps.push_back(screen.GetStepsLastFrame());
            total += screen.GetStepsLastFrame();
        }
        if (!test.steps.empty())
        {
            EXPECT_EQ(steps, test.steps);
        }
        EXPECT_EQ(total, test.total);
        // The step count runs on over the whole match, while the per-frame count summed above
        // starts again with each frame.
        EXPECT_EQ(screen.GetStepCount(), static_cast<std::uint64_t>(test.total));
        EXPECT_FLOAT_EQ(screen.GetAccumulator(), test.rest);
    }
}

TEST_F(GameScreenSteps, FrameUpdateRunsOnceAFrameEvenWithoutAStep)
{
    m_screen.StartGame();
    m_screen.Process(Frame(0.001f));
    EXPECT_EQ(m_journal, (tStepJournal {"side0.FrameUpdate", "side1.FrameUpdate"}));
}

TEST_F(GameScreenSteps, AnOnlineMatchWaitsForTheOpponentAndAnOfflineOneStartsWithoutAStep)
{
    // Half a second would be enough for six steps, so the empty journal comes from the waiting,
    // not from a short frame.
    m_screen.Process(Frame(0.5f));
    EXPECT_FALSE(m_screen.IsStarted());
    EXPECT_TRUE(m_journal.empty()) << "online: nothing runs until the opponent loaded";

    CGameScreen offline;
    auto *packet = new SGameScreenPacket();
    packet->onlineMatch = false;
    offline.Init(packet);
    offline.Process(Frame(1.0f / 60.0f));
    EXPECT_TRUE(offline.IsStarted());
    EXPECT_EQ(offline.GetStepsLastFrame(), 0) << "the starting frame runs no step";
    // Two frames of 1/60 s have passed by now but one step runs: the starting frame's time is not
    // carried over.
    offline.Process(Frame(1.0f / 60.0f));
    EXPECT_EQ(offline.GetStepsLastFrame(), 1);
}

TEST(GameScreen, IsRegisteredAsGameScreenAndJoinsBothBundlesToOneMatch)
{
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
        // Each bundle points at the match inside the screen, so the screen has to clear these
        // pointers when it goes.
        EXPECT_EQ(left->m_taskSide.match, &match);
        EXPECT_EQ(right->m_taskSide.sideIndex, 1);
        EXPECT_EQ(match.Opposite(left->m_taskSide), &right->m_taskSide);
        EXPECT_EQ(screen.GetBundle(1), right.get());
        EXPECT_EQ(screen.GetBundle(2), nullptr);

        // An index other than 0 or 1 does not keep the earlier side 1; it resets to -1, the value
        // for no local side.
        screen.SetLocalSide(7);
        EXPECT_EQ(screen.GetLocalSide(), -1);
    }
    // The bundles outlive the screen and leave its match.
    EXPECT_EQ(left->m_taskSide.match, nullptr);
    EXPECT_EQ(right->m_taskSide.match, nullptr);
}
