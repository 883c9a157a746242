/*
 * Checks how a player damage task takes lives from the opposing side without going below a floor.
 * Fire builds a task on side 0, lists it and fires it at once, and the fixture logs each effect it
 * can have: the range given to child 0, a start of child 1, the call that subtracts lives and the
 * events sent on side 0. The last two tests play the same exchange from either device of a network
 * match, where a drain is matched to its firing by number.
 */
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/RecordingTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskWorld.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A collectable that only notes the lives range it was started with.
class CLivesRangeProbe : public CCollectableTask
{
public:
    explicit CLivesRangeProbe(std::shared_ptr<std::vector<CVec2>> log) : m_log(std::move(log)) {}
    CWeaponTask *Clone() const override { return new CLivesRangeProbe(*this); }
    // Logs the inherited range at the moment of firing, so the test sees what the parent wrote on
    // the clone before starting it.
    void FireAt(CZorb *, CVec2, CVec2) override { m_log->push_back(m_livesRange); }

private:
    // The copy shares the log pointer, so what a clone notes lands in the vector the fixture
    // reads.
    CLivesRangeProbe(const CLivesRangeProbe &other) = default;

    std::shared_ptr<std::vector<CVec2>> m_log;
};

// Keeps (side, amount) for each drain and the side for each health bar flash, in the order sent.
// The side stored is the one losing lives, so the tests expect 1 although the events travel
// through side 0.
struct SDrainEvents : CObserver<CAddLifeVampireEffect>, CObserver<CFlashHealthBar>
{
    void HandleEvent(CAddLifeVampireEffect *event, bool &) override { drains.push_back({event->m_side, event->m_amount}); }
    void HandleEvent(CFlashHealthBar *event, bool &) override { flashes.push_back(event->m_side); }

    std::vector<std::pair<std::int32_t, std::int32_t>> drains;
    std::vector<std::int32_t> flashes;
};

// Side 0 fires at side 1; child 0 is a collectable probe, child 1 a recording task (tag 1).
class PlayerDamageTaskTest : public ::testing::Test
{
protected:
    PlayerDamageTaskTest()
    {
        // The order is fixed by the task: index 0 is started on a drain and index 1 when nothing
        // can be taken.
        m_children.push_back(std::make_unique<CLivesRangeProbe>(m_ranges));
        m_children.push_back(std::make_unique<CRecordingTask>(m_starts, 1));
        m_match[0].side.taskSource = &m_source;
        // The callback records the loss but leaves m_lives alone, so a test that fires again must
        // set the lives itself.
        m_match[1].side.loseLives = [this](std::uint32_t amount, const std::string &reason) {
            m_lost.push_back(amount);
            m_reason = reason;
        };
        // Both observer bases have a Subscribe, so the call has to name its base or it is
        // ambiguous.
        m_events.CObserver<CAddLifeVampireEffect>::Subscribe(&m_match[0].events);
        m_events.CObserver<CFlashHealthBar>::Subscribe(&m_match[0].events);
    }

    // The settings and the side must be in place before FireAt, because the task decides there.
    // Pass ends = false when the firing is expected to stay open and wait for the other device's
    // record.
    CApplyPlayerDamageTask *Fire(std::int32_t amount, std::int32_t minHealth, bool ends = true)
    {
        auto *task = new CApplyPlayerDamageTask;
        task->m_amount = amount;
        task->m_minHealth = minHealth;
        task->m_pSide = &m_match[0].side;
        m_match[0].tasks.Add(task);
        task->FireAt(nullptr, CVec2(3.0f, 4.0f), CVec2(0.0f, 1.0f));
        EXPECT_EQ(task->IsTerminated(), ends);
        return task;
    }

    void StepFiringSide()
    {
        GameTime time;
        time.elapsed = STaskWorld::kStep;
        m_match[0].tasks.Process(time);
    }

    STestTaskMatch m_match {1}; // this device plays the drained side
    std::vector<std::unique_ptr<CWeaponTask>> m_children;
    STaskWorldSource m_source {m_children};
    std::shared_ptr<std::vector<CVec2>> m_ranges = std::make_shared<std::vector<CVec2>>();
    std::shared_ptr<std::vector<STaskStart>> m_starts = std::make_shared<std::vector<STaskStart>>();
    std::vector<std::uint32_t> m_lost;
    std::string m_reason;
    SDrainEvents m_events;
};

TEST_F(PlayerDamageTaskTest, DrainsDownToTheFloorOrFiresTheSecondChild)
{
    struct Case
    {
        std::int32_t lives, amount, minHealth, drain;
    };
    // The drain is the smaller of the amount and the lives above the floor: 12 lives, amount 5,
    // floor 10 gives min(5, 2) = 2. Lives at or under the floor, a zero amount and a negative
    // amount all give 0.
    const Case cases[] = {{20, 5, 10, 5}, {12, 5, 10, 2}, {10, 5, 10, 0}, {20, 25, 10, 10}, {20, 0, 10, 0},
                          {5, 5, 10, 0},  {20, -3, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lives << " lives, amount " << c.amount << ", floor " << c.minHealth);
        // One fixture serves all the cases, so what the previous case logged must go before the
        // counts are checked.
        m_ranges->clear();
        m_starts->clear();
        m_lost.clear();
        m_events.drains.clear();
        m_events.flashes.clear();
        m_match[1].profile.m_lives = c.lives;
        Fire(c.amount, c.minHealth);
        if (c.drain > 0)
        {
            ASSERT_EQ(m_ranges->size(), 1u);
            // Both ends of the range equal the drain, which leaves the collectable no spread: it
            // is worth exactly what was taken.
            EXPECT_EQ((*m_ranges)[0].x, static_cast<float>(c.drain));
            EXPECT_EQ((*m_ranges)[0].y, static_cast<float>(c.drain));
            EXPECT_TRUE(m_starts->empty());
            EXPECT_EQ(m_events.drains, (std::vector<std::pair<std::int32_t, std::int32_t>> {{1, c.drain}}));
            EXPECT_EQ(m_events.flashes, std::vector<std::int32_t> {1});
            EXPECT_EQ(m_lost, std::vector<std::uint32_t> {static_cast<std::uint32_t>(c.drain)});
            EXPECT_EQ(m_reason, "weaponTask");
        }
        else
        {
            // With no drain the first child is not started at all, and the second starts at the
            // position given to Fire.
            EXPECT_TRUE(m_ranges->empty());
            ASSERT_EQ(m_starts->size(), 1u);
            EXPECT_EQ((*m_starts)[0].position, CVec2(3.0f, 4.0f));
            EXPECT_TRUE(m_events.drains.empty());
            EXPECT_TRUE(m_lost.empty());
        }
    }
}

TEST_F(PlayerDamageTaskTest, OnlyTheDrainedPlayersDeviceSubtracts)
{
    // The device now plays the firing side. The drain of 5 is still worked out, announced and
    // passed to child 0, but subtracting the lives is left to the device of the drained player.
    m_match.match.localSide = 0;
    m_match[1].profile.m_lives = 20;
    Fire(5, 10);
    EXPECT_EQ(m_events.drains.size(), 1u);
    ASSERT_EQ(m_ranges->size(), 1u);
    EXPECT_EQ((*m_ranges)[0].x, 5.0f);
    EXPECT_TRUE(m_lost.empty());
}

TEST_F(PlayerDamageTaskTest, WithoutSendingTheFirstChildKeepsItsOwnRange)
{
    SGameRulesInfo info;
    // 20 lives would allow a drain of 5, yet under this rule child 0 is fired with its range
    // untouched and side 1 loses nothing.
    info.canSendZorbs = false;
    const CGameRules rules {info};
    m_match[0].side.rules = &rules;
    m_match[1].profile.m_lives = 20;
    Fire(5, 10);
    ASSERT_EQ(m_ranges->size(), 1u);
    EXPECT_EQ((*m_ranges)[0], CVec2());
    EXPECT_TRUE(m_events.drains.empty());
    EXPECT_TRUE(m_events.flashes.empty());
    EXPECT_TRUE(m_lost.empty());
}

TEST_F(PlayerDamageTaskTest, WithoutChildrenDrainsAndEnds)
{
    // Empties the list the source was built on, so the task finds no children. The loss and the
    // flash must not depend on having one.
    m_children.clear();
    m_match[1].profile.m_lives = 20;
    Fire(5, 10);
    EXPECT_EQ(m_lost, std::vector<std::uint32_t> {5});
    EXPECT_EQ(m_events.flashes, std::vector<std::int32_t> {1});
}

TEST_F(PlayerDamageTaskTest, OutsideAMatchDoesNothing)
{
    // Without a match there is no opponent to drain. The task still has to end inside FireAt,
    // which Fire checks, and starts neither child.
    m_match[0].side.match = nullptr;
    m_match[1].profile.m_lives = 20;
    Fire(5, 10);
    EXPECT_TRUE(m_ranges->empty());
    EXPECT_TRUE(m_starts->empty());
    EXPECT_TRUE(m_events.drains.empty());
    EXPECT_TRUE(m_lost.empty());
}
// A network match seen from the drained player's device: it decides from its own lives, subtracts them and
// tells the firing player's device what it took from which firing.
TEST_F(PlayerDamageTaskTest, TheDrainedDeviceDecidesAndSendsItsDrainByFiring)
{
    std::vector<std::pair<std::uint32_t, std::int32_t>> sent;
    // The flag is on the firing side while the local side is 1; the next test turns both round.
    m_match[0].side.decidedOnPeer = true;
    m_match[1].side.sendPlayerDamage = [&sent](const SOpponentPlayerDamage &record) {
        sent.emplace_back(record.DamageID, record.Drain);
    };
    m_match[1].profile.m_lives = 12;
    Fire(5, 10);
    // Set by hand to 12 - 2 = 10, the floor, so that the second firing can take nothing.
    m_match[1].profile.m_lives = 10;
    Fire(5, 10);
    // Firings are numbered from 1. The zero drain is sent too, since the other device's copy would
    // otherwise keep waiting, but it causes no loss.
    EXPECT_EQ(sent, (std::vector<std::pair<std::uint32_t, std::int32_t>> {{1, 2}, {2, 0}}));
    EXPECT_EQ(m_lost, std::vector<std::uint32_t> {2});
}

// The firing player's device knows the drained lives only as last reported: its copy waits for the drained
// device's record and then does what that device did.
TEST_F(PlayerDamageTaskTest, TheFiringDevicesCopyWaitsForTheDrainedDevicesRecord)
{
    m_match.match.localSide = 0;
    m_match[1].side.decidedOnPeer = true;
    m_match[1].profile.m_lives = 20; // out of date: the drained side is near its floor by now
    // From the stale 20 lives this device would work out a drain of 5. The 2 seen further down
    // therefore proves that the record was used.
    CApplyPlayerDamageTask *waiting = Fire(5, 10, false);
    EXPECT_TRUE(waiting->IsWaitingForDrain());
    StepFiringSide();
    EXPECT_TRUE(m_ranges->empty());
    EXPECT_TRUE(m_starts->empty());

    // The call accepts the record although 9 is above the amount of 5; it is the waiting task that
    // refuses it, and it goes on waiting.
    EXPECT_TRUE(m_match[0].tasks.AddPlayerDamageDrain(1, 9)) << "more than the firing can take";
    StepFiringSide();
    EXPECT_FALSE(waiting->IsTerminated()) << "an impossible drain is dropped";

    // Number 1 is free again because the refused record was dropped. The repeat fails while this
    // one is held.
    EXPECT_TRUE(m_match[0].tasks.AddPlayerDamageDrain(1, 2));
    EXPECT_FALSE(m_match[0].tasks.AddPlayerDamageDrain(1, 2)) << "one drain per firing";
    StepFiringSide();
    EXPECT_TRUE(waiting->IsTerminated());
    ASSERT_EQ(m_ranges->size(), 1u);
    EXPECT_EQ((*m_ranges)[0], CVec2(2.0f, 2.0f));
    EXPECT_EQ(m_events.drains, (std::vector<std::pair<std::int32_t, std::int32_t>> {{1, 2}}));
    EXPECT_TRUE(m_lost.empty()) << "the drained device subtracts and reports";

    // A record that came before its firing is applied when the firing comes.
    EXPECT_TRUE(m_match[0].tasks.AddPlayerDamageDrain(2, 0));
    // This is firing 2, and its stored record lets it end inside FireAt, as the default of ends
    // demands. The drain of 0 then starts child 1.
    Fire(5, 10);
    ASSERT_EQ(m_starts->size(), 1u);
}
} // namespace
