/*
 * Runs waves and rounds against a recording side and checks when each Zorb comes out and with what
 * type, flags and effects. The fixture's callbacks make bare Zorbs, note what the wave hands over
 * and delete them. Some tests advance time through the fixture's stepping helper, and others spawn
 * a single Zorb directly to leave timing out. A wave needs its side before it can spawn, and the
 * side points at the fixture's round number, so a test sets the round by changing that member.
 */
#include "Game/Match/Waves/ZorbWave.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/FreeplayStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kRed = 2;
constexpr std::uint32_t kBlue = 4;

// A snapshot of one spawned Zorb, needed because the Zorb itself is deleted as soon as it is
// handed over.
struct SSpawned
{
    std::uint32_t type;
    bool sent;
    bool ownDecal;
    std::uint64_t status;
    float at; // seconds since the wave was made
    std::int32_t looks = 0;
};

// A side that makes bare Zorbs of any type and records what the wave hands over.
class WaveSideTest : public testing::Test
{
protected:
    WaveSideTest()
    {
        m_side.roundNumber = &m_round;
        m_side.targetRound = [this] { return m_targetRound; };
        // The choice comes by reference, so the callback can replace the type before the Zorb is
        // made. The counter shows whether it was asked at all.
        m_side.adjustRoundSpawn = [this](SZorbSpawnChoice &spawn) {
            ++m_adjusted;
            if (m_adjustToBlue)
                spawn.type = kBlue;
        };
        m_side.makeZorb = [this](std::uint32_t type) -> CZorb * {
            ++m_made;
            // Type 0 plays the unknown type. The counter has already gone up, so it counts
            // requests and not Zorbs made.
            if (type == 0)
                return nullptr;
            auto &info = m_infos.emplace_back(std::make_unique<SZorbInfo>());
            info->type = type;
            auto *zorb = new CZorb;
            zorb->m_pInfo = info.get();
            return zorb;
        };
        m_side.addZorb = [this](CZorb *zorb, bool sent, bool ownDecal) {
            // Time is advanced before the wave is processed, so the recorded time is the end of
            // the step that released the Zorb.
            m_spawned.push_back(
                {zorb->GetZorbType(), sent, ownDecal, zorb->GetStatusFlags(), m_elapsed, zorb->m_lookFlags});
            delete zorb;
        };
    }

    static SWaveInfo Wave(std::int32_t count, float startTime, float duration, std::uint32_t type = kRed)
    {
        SWaveInfo info;
        info.type = type;
        info.count = count;
        info.startTime = startTime;
        info.duration = duration;
        return info;
    }

    // Steps the wave for the seconds in steps of dt.
    void Run(CZorbWave &wave, float seconds, float dt)
    {
        GameTime time;
        time.elapsed = dt;
        // Adding a half rounds to the nearest whole number of steps, so a quotient just under a
        // whole number doesn't lose a step. 10 s at 0.25 s gives 40.
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int step = 0; step < steps; ++step)
        {
            m_elapsed += dt;
            // Compared after each step to hold the wave to one Zorb per step at most.
            const std::size_t before = m_spawned.size();
            wave.Process(time);
            EXPECT_LE(m_spawned.size(), before + 1) << "step " << step;
        }
    }

    std::vector<float> SpawnTimes() const
    {
        std::vector<float> times;
        for (const SSpawned &spawned : m_spawned)
            times.push_back(spawned.at);
        return times;
    }

    SZorbWaveSide m_side;
    std::int32_t m_round = 1;
    std::int32_t m_targetRound = 75;
    bool m_adjustToBlue = false;
    int m_adjusted = 0;
    int m_made = 0;
    float m_elapsed = 0.0f;
    std::vector<std::unique_ptr<SZorbInfo>> m_infos;
    std::vector<SSpawned> m_spawned;
};

TEST_F(WaveSideTest, ZorbWave_SpawnsOneGapApartAfterStartTimePlusAGap)
{
    // The gap is 5.0 / 5 = 1 s and the clock starts at -2, so the first Zorb comes at 2 + 1 = 3 s.
    CZorbWave wave(0, Wave(5, 2.0f, 5.0f), nullptr, nullptr);
    wave.SetSide(&m_side);

    Run(wave, 10.0f, 0.25f);

    // Exact comparison works because 0.25 and its multiples here are exact in binary floating
    // point.
    EXPECT_EQ(SpawnTimes(), (std::vector<float> {3.0f, 4.0f, 5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(wave.GetRemainingCount(), 0);
    EXPECT_EQ(wave.GetSpawnedCount(), 5);
}

TEST_F(WaveSideTest, ZorbWave_SpawnsAtMostOnePerStepAndCarriesTheOvershoot)
{
    // A gap of 0.1 s in steps of 0.25 s: one Zorb a step, never two.
    CZorbWave wave(0, Wave(4, 0.0f, 0.4f), nullptr, nullptr);
    wave.SetSide(&m_side);

    Run(wave, 1.0f, 0.25f);

    EXPECT_EQ(SpawnTimes(), (std::vector<float> {0.25f, 0.5f, 0.75f, 1.0f}));
    // Each spawn takes one gap of 0.1 off the clock instead of resetting it, so after four spawns
    // in 1 s a surplus of 0.6 remains.
    EXPECT_FLOAT_EQ(wave.GetClock(), 1.0f - 0.4f);
}

TEST_F(WaveSideTest, ZorbWave_SpawnModifiersScaleTheGapWhileTheyLast)
{
    struct Case
    {
        const char *name;
        std::vector<SWaveSpawnModifier> modifiers;
        std::vector<float> times;
    };
    // Multipliers combine by product: two halves turn the gap of 1 s into 0.25 s. In the last row
    // the Zorb at 2.0 s is the last at half gap, and the next needs a full second, hence 3.0.
    const Case cases[] = {
        {"none", {}, {1.0f, 2.0f, 3.0f, 4.0f}},
        {"two halves give a quarter", {{0.5f, 100.0f, 1}, {0.5f, 100.0f, 2}}, {0.25f, 0.5f, 0.75f, 1.0f}},
        // Halves while its seconds last: they reach 0 in the step ending at 2.0 s, still act in the step
        // ending at 2.25 s (below 0 only afterwards), and the entry is gone from the step ending at 2.5 s.
        {"half for two seconds", {{0.5f, 2.0f, 1}}, {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the record and the elapsed time are reset for each.
        m_spawned.clear();
        m_elapsed = 0.0f;
        // Count and duration are equal, which makes the unmodified gap 1 s in each row.
        CZorbWave wave(0, Wave(static_cast<std::int32_t>(c.times.size()), 0.0f,
                                static_cast<float>(c.times.size())),
                       nullptr, nullptr);
        wave.SetSide(&m_side);
        for (const SWaveSpawnModifier &modifier : c.modifiers)
            wave.AddSpawnModifier(modifier);

        Run(wave, 6.0f, 0.25f);

        EXPECT_EQ(SpawnTimes(), c.times);
    }
}

TEST_F(WaveSideTest, ZorbWave_AnExpiredModifierIsDroppedInTheStepAfter)
{
    // With 100 Zorbs the wave is far from finished when the modifier runs out.
    CZorbWave wave(0, Wave(100, 0.0f, 100.0f), nullptr, nullptr);
    wave.SetSide(&m_side);
    wave.AddSpawnModifier({0.5f, 0.5f, 7});

    Run(wave, 0.75f, 0.25f); // 0.5 -> 0.25 -> 0 -> -0.25
    // The entry is still there at -0.25 because a step drops expired entries before it counts the
    // time down. Only the fourth step finds it below 0.
    ASSERT_EQ(wave.GetSpawnModifiers().size(), 1u);
    EXPECT_FLOAT_EQ(wave.GetSpawnModifiers()[0].secondsLeft, -0.25f);
    Run(wave, 0.25f, 0.25f);
    EXPECT_TRUE(wave.GetSpawnModifiers().empty());
}

TEST_F(WaveSideTest, ZorbWave_RemoveSpawnModifierErasesTheFirstWithTheId)
{
    CZorbWave wave(0, Wave(1, 0.0f, 1.0f), nullptr, nullptr);
    wave.AddSpawnModifier({0.5f, 1.0f, 3});
    wave.AddSpawnModifier({0.25f, 1.0f, 4});
    wave.AddSpawnModifier({0.75f, 1.0f, 3});

    // Only the first entry with id 3 goes and the others keep their order. Id 9 matches nothing
    // and is ignored.
    wave.RemoveSpawnModifier(3);
    wave.RemoveSpawnModifier(9);

    ASSERT_EQ(wave.GetSpawnModifiers().size(), 2u);
    EXPECT_EQ(wave.GetSpawnModifiers()[0].gapMultiplier, 0.25f);
    EXPECT_EQ(wave.GetSpawnModifiers()[1].gapMultiplier, 0.75f);
}

TEST_F(WaveSideTest, ZorbWave_AWaveOfNoZorbsIsReportedAndNeverSpawns)
{
    CLogCapture log;
    CZorbWave wave(0, Wave(0, 0.0f, 3.0f), nullptr, nullptr);
    wave.SetSide(&m_side);

    Run(wave, 5.0f, 0.25f);
    // A direct spawn bypasses the clock, so it has to respect the empty count by itself: no Zorb
    // is requested and the count doesn't drop below 0.
    wave.SpawnOne();

    EXPECT_EQ(log.Count("Wave has been told to spawn 0 zorbs"), 1u) << log.Text();
    EXPECT_TRUE(m_spawned.empty());
    EXPECT_EQ(m_made, 0);
    EXPECT_EQ(wave.GetRemainingCount(), 0);
}

TEST_F(WaveSideTest, ZorbWave_WithoutASideSpawnsNothingAndKeepsItsCount)
{
    CZorbWave wave(0, Wave(2, 0.0f, 1.0f), nullptr, nullptr);
    wave.SpawnOne();
    // Without a side the spawn gives up before using the count, unlike an unknown type, which does
    // use one up.
    EXPECT_EQ(wave.GetRemainingCount(), 2);
}

TEST_F(WaveSideTest, ZorbWave_RoundSpawnsAreAdjustedForThatZorbOnlyAndSendsAreNot)
{
    m_adjustToBlue = true;
    CZorbWave round(0, Wave(1, 0.0f, 1.0f), nullptr, nullptr);
    SWaveInfo sentInfo = Wave(1, 0.0f, 1.0f);
    sentInfo.sent = true;
    sentInfo.ownDecal = true;
    CZorbWave sent(9, sentInfo, nullptr, nullptr);
    round.SetSide(&m_side);
    sent.SetSide(&m_side);

    round.SpawnOne();
    sent.SpawnOne();

    ASSERT_EQ(m_spawned.size(), 2u);
    // Two spawns but one adjustment: the sent wave never asks the callback, so its Zorb keeps the
    // wave's type.
    EXPECT_EQ(m_adjusted, 1);
    EXPECT_EQ(m_spawned[0].type, kBlue);
    EXPECT_FALSE(m_spawned[0].sent);
    // The adjustment changes a choice made for one Zorb, so the wave's own info is still red for
    // later spawns.
    EXPECT_EQ(round.GetInfo().type, kRed);
    EXPECT_EQ(m_spawned[1].type, kRed);
    EXPECT_TRUE(m_spawned[1].sent);
    EXPECT_TRUE(m_spawned[1].ownDecal);
}

TEST_F(WaveSideTest, ZorbWave_CamoRegenAndFreeplayEffectsFollowTheWaveAndTheRound)
{
    struct Case
    {
        bool camo;
        bool regen;
        std::int32_t round;
        std::uint64_t status;
    };
    // The fixture's target round is 75. Freeplay begins after it, so round 75 adds no such effect
    // and round 76 does.
    const Case cases[] = {
        {false, false, 75, 0},
        {true, false, 75, CCamoStatusEffect::kType},
        {false, true, 1, CRegenStatusEffect::kType},
        {true, true, 76, CCamoStatusEffect::kType | CRegenStatusEffect::kType | CFreeplayStatusEffect::kType},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.round);
        m_spawned.clear();
        m_round = c.round;
        SWaveInfo info = Wave(1, 0.0f, 1.0f);
        info.camo = c.camo;
        info.regen = c.regen;
        CZorbWave wave(0, info, nullptr, nullptr);
        wave.SetSide(&m_side);
        wave.SpawnOne();
        ASSERT_EQ(m_spawned.size(), 1u);
        EXPECT_EQ(m_spawned[0].status, c.status);
        // Camo and regen each set a look besides their status flag, while freeplay adds none.
        EXPECT_EQ(m_spawned[0].looks, (c.camo ? CZorb::kCamoLook : 0) | (c.regen ? CZorb::kRegrowLook : 0));
    }
}

TEST_F(WaveSideTest, ZorbWave_AnUnknownTypeUsesUpOneCount)
{
    CZorbWave wave(0, Wave(2, 0.0f, 1.0f, 0), nullptr, nullptr);
    wave.SetSide(&m_side);
    wave.SpawnOne();
    EXPECT_EQ(m_made, 1);
    EXPECT_TRUE(m_spawned.empty());
    // A failed creation still uses up one Zorb, 2 to 1, so a wave of an unknown type runs out
    // instead of retrying forever.
    EXPECT_EQ(wave.GetRemainingCount(), 1);
}

TEST_F(WaveSideTest, Round_RunsEveryWaveAndFinishesWhenAllAreDone)
{
    CRound round;
    // A round without waves counts as finished and has no length.
    EXPECT_TRUE(round.IsFinished());
    EXPECT_EQ(round.GetLength(), 0.0f);

    round.AddWave(new CZorbWave(0, Wave(2, 0.0f, 12.0f), nullptr, nullptr), 2);
    round.AddWave(new CZorbWave(0, Wave(1, 10.0f, 3.0f), nullptr, nullptr), 1);
    // The side is set after the waves are added, and the round passes it on to them.
    round.SetSide(&m_side);
    // The length is the latest end among the waves: the first ends at 0 + 12 = 12 and the second
    // at 10 + 3 = 13.
    EXPECT_EQ(round.GetLength(), 13.0f);
    EXPECT_FALSE(round.IsFinished());

    GameTime time;
    time.elapsed = 0.5f;
    // 26 steps of 0.5 s are exactly the 13 s length. The first wave spawns at 6 and 12 s, the
    // second at 10 + 3 = 13 s, in the final step.
    for (int step = 0; step < 26; ++step)
        round.Process(time);

    EXPECT_EQ(m_spawned.size(), 3u);
    EXPECT_TRUE(round.IsFinished());
}
}
