/*
 * Runs the local player's controller on a real started side and checks its effects: ticks from
 * FrameUpdate; income, collected claims and hand slot unlocks from StepUpdate. The fixture catches
 * ticks through a sink and counts events with observers on the side's event manager. One test
 * drives the income timer alone, and the last steps a network controller beside the local one to
 * compare their payments.
 */
#include "Game/Match/Side/PlayerGameController.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
template <class T>
class CCounter : public CObserver<T>
{
public:
    void HandleEvent(T *, bool &) override { ++count; }
    int count = 0;
};

// The local player's controller on a started side of the default mode ("GiveCashTimer" 6 s, income 250).
class PlayerControllerTest : public testing::Test
{
protected:
    // Members are built in declaration order, so m_fileIO exists before Engine stores its address
    // for m_side.
    PlayerControllerTest() : m_fileIO("zgtest", QF_SOURCE_DIR), m_side(Engine(m_fileIO))
    {
        m_game = std::make_unique<CGame>(m_side.get(), 0, nullptr);
        SGameScreenPacket packet;
        packet.gameModeFiles = {"Default/Default.mode"};
        m_game->Init(packet);
        m_game->SetRecordSink([](const SNetworkEventData &) {});
        m_game->StartGame();
        m_controller.SetGame(m_game.get());
        m_controller.SetTickSink([this](const LegacyNet::CGameNetTickMessage &tick) { m_ticks.push_back(tick); });
        // Read at each call, in seconds: 0.1 becomes 100 in the tick's LatencyMs.
        m_controller.SetLatencySource([this] { return m_latency; });
        // Subscribed after StartGame, so the counts hold only what happens in the tests
        // themselves.
        m_bonus.Subscribe(m_side->m_pEventManager);
        m_unlocked.Subscribe(m_side->m_pEventManager);
    }

    static IBasePointers Engine(CDesktopFileIO &fileIO)
    {
        IBasePointers base;
        base.m_pFileIO = &fileIO;
        return base;
    }

    static GameTime Time(float seconds)
    {
        GameTime time;
        time.elapsed = seconds;
        return time;
    }

    CGameProfile &Profile() { return *m_game->GetGameProfile(); }

    CDesktopFileIO m_fileIO;
    CTestMatchSide m_side;
    std::unique_ptr<CGame> m_game;
    CPlayerGameController m_controller;
    std::vector<LegacyNet::CGameNetTickMessage> m_ticks;
    double m_latency = 0.1;
    CCounter<CCashBonusGiven> m_bonus;
    CCounter<CardHandUnlockedEvent> m_unlocked;
};
} // namespace

TEST_F(PlayerControllerTest, TicksAreFullFirstThenCarryOnlyWhatChanged)
{
    using Tick = LegacyNet::CGameNetTickMessage;
    m_controller.FrameUpdate(Time(1.9f));
    EXPECT_TRUE(m_ticks.empty());
    // 1.9 s and 0.1 s add up to the 2 s period, so this frame sends the first tick.
    m_controller.FrameUpdate(Time(0.1f));
    ASSERT_EQ(m_ticks.size(), 1u);
    EXPECT_EQ(m_ticks[0].Flags, Tick::kFullTick);
    EXPECT_EQ(m_ticks[0].LatencyMs, 100u);
    EXPECT_DOUBLE_EQ(m_ticks[0].Cash, 650.0);

    m_controller.FrameUpdate(Time(2.0f));
    ASSERT_EQ(m_ticks.size(), 2u);
    EXPECT_EQ(m_ticks[1].Flags, 0u);

    Profile().m_money += 5.0;
    m_controller.FrameUpdate(Time(2.0f));
    ASSERT_EQ(m_ticks.size(), 3u);
    EXPECT_EQ(m_ticks[2].Flags, Tick::kCashBit);
    EXPECT_DOUBLE_EQ(m_ticks[2].Cash, 655.0);

    // A 2.5 s frame sends one tick and the next period starts at 0.
    m_controller.FrameUpdate(Time(2.5f));
    EXPECT_EQ(m_ticks.size(), 4u);
    EXPECT_FLOAT_EQ(m_controller.GetTickTimer(), 0.0f);
    // Had the extra 0.5 s been kept, 1.9 s more would make 2.4 s and send a fifth tick.
    m_controller.FrameUpdate(Time(1.9f));
    EXPECT_EQ(m_ticks.size(), 4u);
}

TEST_F(PlayerControllerTest, IncomeIsPaidInTheStepTheIntervalIsReached)
{
    const double money = Profile().m_money;
    // 6 s are 360 steps of 1/60 s, so after 359 the payment is still one step away.
    for (int step = 0; step < 359; ++step)
        m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_EQ(m_bonus.count, 0);
    m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_EQ(m_bonus.count, 1);
    EXPECT_DOUBLE_EQ(Profile().m_money, money + 250.0);
    EXPECT_EQ(m_controller.GetIncomeTimer().GetSteps(), 0);

    // One long step pays once and keeps the rest: 15 s at 6 s leaves 9 s.
    m_controller.StepUpdate(Time(15.0f));
    // 15 s are 900 steps; one interval of 360 is taken off and 540 stay, though that is enough for
    // another payment.
    EXPECT_EQ(m_bonus.count, 2);
    EXPECT_DOUBLE_EQ(m_controller.GetIncomeTimer().GetSeconds(), 9.0);
}

// A tap's claim waits for the side's step; only the ids collected there are reported.
TEST_F(PlayerControllerTest, ClaimedCollectablesAreCollectedAtTheNextStep)
{
    CCounter<CCollectedCollectablesEvent> reports;
    reports.Subscribe(m_side->m_pEventManager);
    auto *collectable = new CCollectableTask();
    collectable->m_typeIndex = CCollectableTask::kTypeIndex;
    collectable->m_collectableId = 42;
    m_side->m_pWeaponTaskManager->Add(collectable);

    // No task with id 7 was added; the claim list still empties, so an unmatched id is not tried
    // again on later steps.
    m_controller.ClaimCollectables({42, 7});
    EXPECT_TRUE(collectable->m_available);
    m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_FALSE(collectable->m_available);
    EXPECT_TRUE(m_controller.GetClaimedCollectables().empty());
    EXPECT_EQ(reports.count, 1);
    m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_EQ(reports.count, 1);
}

TEST(IncomeTimer, OneLongStepPaysOnceAndLeavesTheRest)
{
    CIncomeTimer timer;
    EXPECT_TRUE(timer.Advance(12.0f, 5.0f));
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 7.0);
    // A zero advance still compares what is left: 7 s covers the 5 s interval and pays, 2 s does
    // not.
    EXPECT_TRUE(timer.Advance(0.0f, 5.0f));
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 2.0);
    EXPECT_FALSE(timer.Advance(0.0f, 5.0f));
    EXPECT_FALSE(timer.Advance(1.0f, 0.0f));
    EXPECT_EQ(CIncomeTimer::ToSteps(1.0f / 60.0f), 1);
}

TEST_F(PlayerControllerTest, AStoppedOrFinishedSideEarnsNothingAndUnlocksNoSlot)
{
    // The second argument is the match clock time at which the cooldown ends, so 0.0 is due from
    // the start and only the stop holds the slot back.
    Profile().StartHandSlotCooldown(0, 0.0);
    m_game->SetStopped(true);
    m_controller.StepUpdate(Time(20.0f));
    EXPECT_EQ(m_bonus.count, 0);
    EXPECT_EQ(m_unlocked.count, 0);
    // The stopped 20 s are not saved up, or they would pay as soon as the side resumed.
    EXPECT_EQ(m_controller.GetIncomeTimer().GetSteps(), 0);

    m_game->SetStopped(false);
    m_game->EndMatch();
    m_controller.StepUpdate(Time(20.0f));
    EXPECT_EQ(m_bonus.count, 0);
    // IsHandSlotUnlocked returns true while the cooldown is still pending, so true here means the
    // slot was not released.
    EXPECT_TRUE(Profile().IsHandSlotUnlocked(0));
}

TEST_F(PlayerControllerTest, SlotsUnlockingInOneStepSendOneEvent)
{
    // With the clock at 10, the end times 10 and 9 are reached in the next step and 11 is not.
    Profile().m_matchClock = 10.0;
    Profile().StartHandSlotCooldown(1, 10.0);
    Profile().StartHandSlotCooldown(3, 9.0);
    Profile().StartHandSlotCooldown(4, 11.0);
    m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_EQ(m_unlocked.count, 1);
    EXPECT_FALSE(Profile().IsHandSlotUnlocked(1));
    EXPECT_FALSE(Profile().IsHandSlotUnlocked(3));
    EXPECT_TRUE(Profile().IsHandSlotUnlocked(4));
    m_controller.StepUpdate(Time(1.0f / 60.0f));
    EXPECT_EQ(m_unlocked.count, 1);
}

// The remote copy of a side is paid by the same rule as the local one: on the same step, and never while the
// side is stopped or its match is over.
TEST_F(PlayerControllerTest, TheRemoteCopyOfASideIsPaidOnTheSameStep)
{
    // This side has its own event manager, so each counter sees one side's payments.
    CTestMatchSide remoteSide(Engine(m_fileIO));
    CGame remote(remoteSide.get(), 1, nullptr);
    SGameScreenPacket packet;
    packet.gameModeFiles = {"Default/Default.mode"};
    remote.Init(packet);
    remote.StartGame();
    CNetworkGameController network(1, nullptr);
    network.SetGame(&remote);
    CCounter<CCashBonusGiven> remoteBonus;
    remoteBonus.Subscribe(remoteSide->m_pEventManager);

    for (int step = 1; step <= 1000; ++step)
    {
        m_controller.StepUpdate(Time(1.0f / 60.0f));
        network.StepUpdate(Time(1.0f / 60.0f));
        // Compared after each step, because equal totals at the end would hide a payment made a
        // step early or late.
        ASSERT_EQ(remoteBonus.count, m_bonus.count) << "step " << step;
    }
    // 1000 steps hold two intervals of 360, ending at steps 360 and 720; the third would end at
    // 1080.
    EXPECT_EQ(m_bonus.count, 2);
    EXPECT_DOUBLE_EQ(remote.GetGameProfile()->m_money, Profile().m_money);

    const double money = remote.GetGameProfile()->m_money;
    remote.SetStopped(true);
    // 20 s is more than three intervals, so a side still earning would pay in this one step.
    network.StepUpdate(Time(20.0f));
    remote.SetStopped(false);
    remote.EndMatch();
    network.StepUpdate(Time(20.0f));
    EXPECT_EQ(remoteBonus.count, 2);
    EXPECT_EQ(remote.GetGameProfile()->m_money, money);
}
