/*
 * Steps a round manager through fixed time slices and checks which rounds it starts, when sent
 * waves release their Zorbs and which changes it announces. The fixture replaces the manager's
 * surroundings with callbacks that write to its own members, and two observers collect the events.
 * A test therefore queues waves or starts rounds, advances the clock, then compares the recorded
 * spawns, records and events. Waves wait in one of two queues, incoming or own side, and the two
 * announce departures differently.
 */
#include "Game/Match/Waves/RoundManager.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kSentRed = 2;

// Keeps a copy of each event it receives, so a test can read the values later without depending on
// how long the event lives. The size of the list is the number of announcements.
template <class T>
class CCountingObserver : public CObserver<T>
{
public:
    void HandleEvent(T *event, bool &) override { seen.push_back(*event); }
    std::vector<T> seen;
};

// A round manager over a side that makes bare Zorbs, records what it spawns, sends and announces.
class RoundManagerTest : public testing::Test
{
protected:
    RoundManagerTest()
    {
        // Waves read the round number through this pointer, so they follow the manager's own
        // number as it changes.
        m_manager.m_waveSide.roundNumber = &m_manager.m_roundNumber;
        m_manager.m_waveSide.makeZorb = [this](std::uint32_t type) -> CZorb * {
            // The infos are held by pointer, so growing the list doesn't move them and the raw
            // pointer given to the Zorb stays valid until the fixture goes.
            auto &info = m_infos.emplace_back(std::make_unique<SZorbInfo>());
            info->type = type;
            auto *zorb = new CZorb;
            zorb->m_pInfo = info.get();
            return zorb;
        };
        m_manager.m_waveSide.addZorb = [this](CZorb *zorb, bool sent, bool) {
            // This is the zero-based index of the running step, so a Zorb released in the 60th
            // step is recorded as 59.
            m_spawnSteps.push_back(m_step);
            EXPECT_TRUE(sent);
            // The callback takes over the Zorb, so it must delete it. The info belongs to the
            // fixture and stays.
            delete zorb;
        };
        SRoundManagerSide side;
        side.eventManager = &m_events;
        side.matchEnded = [this] { return m_matchEnded; };
        side.makeRound = [this](const std::string &roundSet, std::int32_t n) -> CRound * {
            // Recorded before the set is judged, so sets that lack the round show up in the list
            // too.
            m_asked.push_back(roundSet + ":" + std::to_string(n));
            // Null tells the manager that this set has no such round, and it goes on to the next
            // set.
            if (roundSet != "Has.rounds")
                return nullptr;
            auto *round = new CRound;
            round->SetName(roundSet);
            return round;
        };
        side.generateRound = [](std::int32_t) {
            auto *round = new CRound;
            round->SetName("generated");
            return round;
        };
        side.sendRecord = [this](const SNetworkEventData &record) { m_sentTypes.push_back(record.Type); };
        side.sentWaveModifiers = [this](const SWaveInfo &, std::vector<SWaveSpawnModifier> &entries) {
            entries.insert(entries.end(), m_modifiers.begin(), m_modifiers.end());
        };
        m_manager.SetSide(side);
        m_started.Subscribe(&m_events);
        m_queueChanged.Subscribe(&m_events);
    }

    static SZorbSetInfo Set(std::int32_t quantity, float interval)
    {
        SZorbSetInfo set;
        set.type = 8;
        set.zorbType = kSentRed;
        set.quantity = quantity;
        set.interval = interval;
        return set;
    }

    void Steps(int count)
    {
        GameTime step;
        // 60 steps make a second, so an interval of 0.5 s is 30 steps.
        step.elapsed = 1.0f / 60.0f;
        // The step index runs on across calls, so recorded spawn steps count from the start of the
        // test.
        for (int i = 0; i < count; ++i, ++m_step)
            m_manager.Process(step);
    }

    CEventManager m_events;
    CRoundManager m_manager;
    CCountingObserver<CRoundStartedEvent> m_started;
    CCountingObserver<CZorbWaveQueueChanged> m_queueChanged;
    std::vector<std::unique_ptr<SZorbInfo>> m_infos;
    std::vector<std::string> m_asked;
    std::vector<std::int32_t> m_sentTypes;
    std::vector<int> m_spawnSteps;
    std::vector<SWaveSpawnModifier> m_modifiers;
    bool m_matchEnded = false;
    int m_step = 0;
};
} // namespace

TEST_F(RoundManagerTest, AddRoundSetKeepsOneCopyOfEachName)
{
    // The repeated name is dropped and the first one keeps its place, which matters because sets
    // are tried in order.
    m_manager.AddRoundSet("A.rounds");
    m_manager.AddRoundSet("B.rounds");
    m_manager.AddRoundSet("A.rounds");
    EXPECT_EQ(m_manager.GetRoundSets(), (std::vector<std::string> {"A.rounds", "B.rounds"}));
}

TEST_F(RoundManagerTest, StartRoundTakesTheFirstSetWithTheRoundElseTheGeneratedOne)
{
    m_manager.AddRoundSet("None.rounds");
    m_manager.AddRoundSet("Has.rounds");
    m_manager.StartRound(3);
    EXPECT_EQ(m_asked, (std::vector<std::string> {"None.rounds:3", "Has.rounds:3"}));
    ASSERT_NE(m_manager.GetCurrentRound(), nullptr);
    EXPECT_EQ(m_manager.GetCurrentRound()->GetName(), "Has.rounds");
    EXPECT_EQ(m_manager.m_roundNumber, 3);
    EXPECT_TRUE(m_manager.IsRoundRunning());
    ASSERT_EQ(m_started.seen.size(), 1u);
    EXPECT_EQ(m_started.seen[0].m_roundNumber, 3);
    EXPECT_FLOAT_EQ(m_started.seen[0].m_roundLength, 0.0f);
    // An empty round is finished at once.
    EXPECT_TRUE(m_manager.IsRoundFinished());

    // Clearing forgets the round sets but not the round number, so the next round is 4 and, with
    // no set providing it, is generated.
    m_manager.Clear();
    m_manager.AddRoundSet("None.rounds");
    m_manager.StartNextRound();
    EXPECT_EQ(m_manager.GetCurrentRound()->GetName(), "generated");
    EXPECT_EQ(m_manager.m_roundNumber, 4);

    // A negative number is ignored: the round number stays 4 and no third start is announced.
    m_manager.StartRound(-1);
    EXPECT_EQ(m_manager.m_roundNumber, 4);
    EXPECT_EQ(m_started.seen.size(), 2u);

    m_manager.EndRound();
    EXPECT_EQ(m_manager.GetCurrentRound(), nullptr);
    EXPECT_FALSE(m_manager.IsRoundRunning());
    EXPECT_TRUE(m_manager.IsRoundFinished());
}

TEST_F(RoundManagerTest, SendsAreReleasedOneAtATimeFromTheHead)
{
    // 3 Zorbs every 0.5 s (30 steps): the first 1.0 s after reaching the head, then every 30 steps.
    m_manager.SendZorbWave(1, Set(3, 0.5f), false, false, false, false);
    m_manager.SendZorbWave(2, Set(2, 0.5f), false, false, false, false);
    EXPECT_EQ(m_queueChanged.seen.size(), 2u);
    EXPECT_TRUE(m_sentTypes.empty());

    // The last spawn is due near step 209, so 260 steps leave room to show that nothing further
    // appears.
    Steps(260);
    // The first wave spawns near steps 59, 89, 119 and leaves; the second then starts its own 1.0 s.
    ASSERT_EQ(m_spawnSteps.size(), 5u);
    // The tolerance of one step covers rounding, as 1/60 has no exact float value and the error
    // adds up over the steps.
    EXPECT_NEAR(m_spawnSteps[0], 59, 1);
    EXPECT_NEAR(m_spawnSteps[2], 119, 1);
    // Measured from the first wave's last Zorb, because a waiting wave's clock doesn't run until
    // it reaches the head.
    EXPECT_NEAR(m_spawnSteps[3] - m_spawnSteps[2], 60, 1);
    EXPECT_NEAR(m_spawnSteps[4] - m_spawnSteps[3], 30, 1);
    EXPECT_TRUE(m_manager.GetIncomingQueue().empty());
    // Two sends and two departures.
    EXPECT_EQ(m_queueChanged.seen.size(), 4u);
}

TEST_F(RoundManagerTest, AQueueOfFiveIsFullUntilItsHeadHasReleasedItsLastZorb)
{
    for (std::uint32_t id = 1; id <= 4; ++id)
        m_manager.SendZorbWave(id, Set(1, 0.1f), false, false, false, false);
    EXPECT_FALSE(m_manager.IsQueueFull());
    m_manager.SendZorbWave(5, Set(1, 0.1f), false, false, false, false);
    EXPECT_TRUE(m_manager.IsQueueFull());
    // One Zorb at 0.1 s: released 0.2 s (12 steps) after reaching the head.
    Steps(10);
    // 10 steps are about 0.17 s, short of the 0.2 s needed; the 3 steps that follow bring it to
    // about 0.22 s.
    EXPECT_TRUE(m_manager.IsQueueFull());
    Steps(3);
    EXPECT_EQ(m_spawnSteps.size(), 1u);
    EXPECT_FALSE(m_manager.IsQueueFull());
}

TEST_F(RoundManagerTest, ReportedSendsTellTheOpponentAndOwnSideCopiesLeaveSilently)
{
    // The last flag chooses the own-side queue and is set only for wave 8 below. Here the others
    // ask for camo, regen and a report to the opponent.
    m_manager.SendZorbWave(7, Set(1, 0.1f), true, true, true, false);
    EXPECT_EQ(m_sentTypes, (std::vector<std::int32_t> {eNET_OpponentSentZorbWave}));
    // This refers into the queued wave, so it has to be read before the wave is removed.
    const SWaveInfo &info = m_manager.GetIncomingQueue().front()->GetInfo();
    EXPECT_TRUE(info.camo && info.regen && info.sent);
    EXPECT_FALSE(info.ownDecal);
    // The interval serves as the start time, and for a single Zorb also as the duration. The first
    // release comes at start time plus one gap: 0.1 + 0.1 = 0.2 s.
    EXPECT_FLOAT_EQ(info.startTime, 0.1f);
    EXPECT_FLOAT_EQ(info.duration, 0.1f);

    m_manager.RemoveWave(7);
    m_manager.RemoveWave(99);
    EXPECT_TRUE(m_manager.GetIncomingQueue().empty());
    // One announcement for the send and two across the removal calls, although only wave 7 was
    // queued.
    EXPECT_EQ(m_queueChanged.seen.size(), 3u);

    m_manager.SendZorbWave(8, Set(1, 0.1f), false, false, false, true);
    EXPECT_EQ(m_manager.GetOwnSideQueue().size(), 1u);
    EXPECT_TRUE(m_manager.GetOwnSideQueue().front()->GetInfo().ownDecal);
    EXPECT_EQ(m_queueChanged.seen.size(), 4u);
    Steps(13);
    EXPECT_TRUE(m_manager.GetOwnSideQueue().empty());
    // Joining the own-side queue was announced, but leaving it after its only Zorb is not.
    EXPECT_EQ(m_queueChanged.seen.size(), 4u);
}

TEST_F(RoundManagerTest, NothingAdvancesOnceTheMatchEndedOrWhileDisabled)
{
    m_manager.SendZorbWave(1, Set(1, 0.1f), false, false, false, false);
    m_matchEnded = true;
    // 30 steps are well beyond the 12 the wave needs, so an empty list shows that its clock stood
    // still.
    Steps(30);
    EXPECT_TRUE(m_spawnSteps.empty());
    m_matchEnded = false;
    m_manager.SetEnabled(false);
    Steps(30);
    EXPECT_TRUE(m_spawnSteps.empty());
    m_manager.SetEnabled(true);
    Steps(30);
    EXPECT_EQ(m_spawnSteps.size(), 1u);
}

TEST_F(RoundManagerTest, SpawnModifiersJoinSentWavesAndWaitingWavesTheyApplyTo)
{
    // The fields are the gap multiplier, the seconds left and the id. The side's callback supplies
    // this entry when the wave is sent.
    m_modifiers.push_back({2.0f, 10.0f, 42});
    m_manager.SendZorbWave(1, Set(2, 0.5f), false, false, false, false);
    ASSERT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers().size(), 1u);
    EXPECT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers()[0].id, 42);

    m_manager.ApplySpawnModifier({0.5f, 3.0f, 43}, 2, nullptr);
    EXPECT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers().size(), 1u);
    // The predicate sees the waiting wave's info and accepts it, as the wave was sent with 2
    // Zorbs. The call before it, with 2 and no predicate, left the wave alone.
    m_manager.ApplySpawnModifier({0.5f, 3.0f, 44}, 4, [](const SWaveInfo &wave) { return wave.count == 2; });
    EXPECT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers().size(), 2u);
    // Removal goes by id and reaches waves already waiting, including modifiers they got when they
    // were sent.
    m_manager.RemoveSpawnModifier(42);
    ASSERT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers().size(), 1u);
    EXPECT_EQ(m_manager.GetIncomingQueue().front()->GetSpawnModifiers()[0].id, 44);
}

TEST_F(RoundManagerTest, ACardWithoutZorbsIsIgnored)
{
    // Without a card there is no wave to build, so the queue, the events and the records all stay
    // untouched.
    m_manager.SendCardZorbWave(1, nullptr, true, false);
    EXPECT_TRUE(m_manager.GetIncomingQueue().empty());
    EXPECT_TRUE(m_queueChanged.seen.empty());
    EXPECT_TRUE(m_sentTypes.empty());
}
