/*
 * Fires a transfer task at a Zorb on side 0 and steps the world until the task ends. The fixture
 * sets up two linked sides and listens for misdirection events on the firing side. The tests
 * follow the full crossing, a Zorb popped in flight and a side without a match. State is read
 * right after firing and again after steps, because firing marks the Zorb while only steps move
 * it.
 */
#include "Game/Match/Weapons/WeaponTasks/TransferGameTask.h"

#include "Game/Match/StatusEffects/IceStatusEffect.h"
#include "Game/Match/StatusEffects/VisualStatusEffect.h"
#include "TransferWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr std::uint64_t kRegrowthBit = 1024;
constexpr std::uint64_t kCamoBit = 2048;
constexpr float kFlightY = STransferWorld::kLaneY;

class CMisdirectionCounter : public CObserver<CZorbMisdirectedEvent>
{
public:
    // Keeps the Zorb pointer and not the event, so nothing here refers to the event once the
    // handler returns.
    void HandleEvent(CZorbMisdirectedEvent *event, bool &) override { zorbs.push_back(event->m_zorb); }
    std::vector<CZorb *> zorbs;
};

bool Holds(const CZorbManager &manager, const CZorb *zorb)
{
    const auto &objects = manager.GetObjects();
    return std::find(objects.begin(), objects.end(), zorb) != objects.end();
}

// Side 0 carries a Zorb to side 1.
class TransferGameTaskTest : public testing::Test
{
protected:
    // The subscription is made once the world exists. The counter is declared after the world, so
    // it is destroyed first.
    TransferGameTaskTest() { m_misdirected.Subscribe(&m_own.events); }

    CTransferGameTask *Fire(CZorb *zorb)
    {
        CTransferGameTask *task = m_own.Bind(new CTransferGameTask);
        task->m_cooldownTimes[STaskWorld::kRed] = 7.0f;
        task->FireAt(zorb, CVec2(), CVec2());
        return task;
    }

    // The references below bind to members of this object, so it has to stay declared ahead of
    // them.
    STransferWorld m_world;
    STaskWorld &m_own = m_world.own;
    STaskWorld &m_other = m_world.other;
    CPath &m_path = m_world.path;
    CMisdirectionCounter m_misdirected;
};

TEST_F(TransferGameTaskTest, AZorbFliesToTheEdgeCrossesOverAndStartsTheOtherPathKeepingCamoAndRegrowth)
{
    CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2(-630.0f, kFlightY), 40.0f);
    zorb->AddStatusEffect(std::make_unique<CVisualStatusEffect>(kCamoBit, nullptr, nullptr, -1, -1.0f), false, false);
    zorb->AddStatusEffect(std::make_unique<CVisualStatusEffect>(kRegrowthBit, nullptr, nullptr, -1, -1.0f), false, false);
    // The ice effect is the one that must be gone after firing. The flag check below is exact, so
    // any bit it left behind would fail.
    zorb->AddStatusEffect(std::make_unique<CIceStatusEffect>(nullptr, 1, 5.0f), false, false);
    CTransferGameTask *task = Fire(zorb);

    EXPECT_EQ(m_misdirected.zorbs, std::vector<CZorb *> {zorb});
    EXPECT_EQ(zorb->GetStatusFlags(), kCamoBit | kRegrowthBit | CTransferGameTask::kMisdirectionEffect);
    EXPECT_FALSE(zorb->IsTargetable());
    EXPECT_TRUE(zorb->IsExternallyMoved());
    EXPECT_FLOAT_EQ(m_own.weapon->m_properties.cooldownTime, 7.0f);
    EXPECT_FLOAT_EQ(task->GetEdgePoint().x, 0.0f);
    EXPECT_FLOAT_EQ(task->GetEdgePoint().y, kFlightY);

    // 630 units at 315 a second: two seconds to the edge.
    for (int step = 0; step < 119; ++step)
        m_own.Step();
    EXPECT_FALSE(task->IsHandedOver());
    EXPECT_TRUE(Holds(m_own.zorbs, zorb));
    // Two seconds are about 120 steps. The test looks after 119 and 121, so rounding in the summed
    // movement cannot decide the result.
    m_own.Step();
    m_own.Step();
    EXPECT_TRUE(task->IsHandedOver());
    EXPECT_FALSE(Holds(m_own.zorbs, zorb));
    EXPECT_TRUE(Holds(m_other.zorbs, zorb));
    EXPECT_EQ(zorb->GetPath(), &m_path);
    EXPECT_FLOAT_EQ(zorb->GetDistance(), 0.0f);
    // At 315 a second a step of a sixtieth covers 5.25 units, so the Zorb may be up to one step
    // off the edge.
    EXPECT_NEAR(zorb->GetPosition().x, 0.0f, 5.3f);

    // The path starts 100 units past the edge, about 0.32 seconds or 20 steps, so 25 steps are
    // enough and the loop cannot hang.
    for (int step = 0; step < 25 && !task->IsTerminated(); ++step)
        m_own.Step();
    ASSERT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(zorb->GetPosition().x, -100.0f);
    EXPECT_FLOAT_EQ(zorb->GetPosition().y, kFlightY);
    EXPECT_TRUE(zorb->IsTargetable());
    EXPECT_FALSE(zorb->IsExternallyMoved());
    EXPECT_EQ(zorb->GetStatusFlags(), kCamoBit | kRegrowthBit);
}

TEST_F(TransferGameTaskTest, AZorbThatPopsOnTheWayEndsTheTaskWithoutMovingIt)
{
    CZorb *zorb = m_own.Place(STaskWorld::kBlue, CVec2(-630.0f, kFlightY));
    CTransferGameTask *task = Fire(zorb);
    EXPECT_FLOAT_EQ(m_own.weapon->m_properties.cooldownTime, 0.0f); // no entry for the type
    m_own.Step();
    // One step is taken first, so the comparison is with a position in flight and not with the
    // starting point.
    const CVec2 at = zorb->GetPosition();
    zorb->m_popped = true;
    m_own.Step();
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(zorb->GetPosition().x, at.x);
}

TEST_F(TransferGameTaskTest, WithoutAMatchNothingIsCarried)
{
    // The match has to be cleared before firing, because the event and the targetable flag are
    // checked before any step.
    m_own.side.match = nullptr;
    CZorb *zorb = m_own.Place(STaskWorld::kRed, CVec2(-630.0f, kFlightY));
    CTransferGameTask *task = Fire(zorb);
    EXPECT_TRUE(m_misdirected.zorbs.empty());
    EXPECT_TRUE(zorb->IsTargetable());
    m_own.Step();
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(zorb->GetPosition().x, -630.0f);
}
}
