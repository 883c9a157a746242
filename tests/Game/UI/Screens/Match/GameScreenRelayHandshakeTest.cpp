#include "Game/UI/Screens/Match/GameScreen.h"

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"
#include "Support/RelayPair.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace GameScreenRelayHandshakeTestDetail
{
// Counts the loaded records a device's event manager hears, whether a screen listens or not.
struct SLoadedHeard : CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>
{
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *, bool &) override { ++count; }
    int count = 0;
};

struct SMarkerHeard : CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>
{
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit> *, bool &) override { ++count; }
    int count = 0;
};

// Two devices, each a match screen over its own network queue, paired by the loopback relay; a frame pumps both
// queues and hands what each received to its device's event manager, as the application's frame does.
class GameScreenRelayHandshake : public testing::Test
{
protected:
    GameScreenRelayHandshake()
    {
        for (std::size_t i = 0; i < 2; ++i)
        {
            IBasePointers engine;
            engine.m_pNetworkQueue = m_relay.Queue(i);
            m_sides[i] = std::make_unique<CTestMatchSide>(engine);
            m_heard[i].Subscribe((*m_sides[i])->m_pEventManager);
            m_relay.SetReceiver(i, (*m_sides[i])->m_pEventManager);
        }
        EXPECT_TRUE(m_relay.Connect());
        for (std::size_t i = 0; i < 2; ++i)
        {
            m_screens[i] = std::make_unique<CGameScreen>(m_sides[i]->get());
            auto *packet = new SGameScreenPacket();
            packet->sideIndex = static_cast<std::int32_t>(i);
            packet->players[i].towerLoadout = {"Dart"};
            m_screens[i]->Init(packet);
        }
    }

    ~GameScreenRelayHandshake() override
    {
        for (std::unique_ptr<CGameScreen> &screen : m_screens)
            screen.reset();
    }

    template <typename Done> bool FrameUntil(Done done) { return m_relay.FrameUntil(done); }

    void Open(std::size_t side)
    {
        m_screens[side]->StartLoading();
        m_screens[side]->Activate();
    }

    CLogCapture m_log;
    CRelayPair m_relay;
    std::array<std::unique_ptr<CTestMatchSide>, 2> m_sides;
    std::array<SLoadedHeard, 2> m_heard;
    std::array<SMarkerHeard, 2> m_markers;
    std::array<std::unique_ptr<CGameScreen>, 2> m_screens;
};

TEST_F(GameScreenRelayHandshake, EachSendsLoadedOnceAndAnswersOnceWhenTheOtherHadNotHeardIt)
{
    // Side 1's screen is not listening yet when side 0's record arrives: side 1's device hears it, the screen
    // does not.
    Open(0);
    EXPECT_FALSE(m_screens[0]->IsReadyToReveal());
    ASSERT_TRUE(FrameUntil([this] { return m_heard[1].count == 1; }));
    EXPECT_FALSE(m_screens[1]->IsOpponentLoaded());

    // Side 1 reports, not having heard side 0; side 0 answers once, saying it heard side 1.
    Open(1);
    EXPECT_FALSE(m_screens[1]->IsReadyToReveal());
    ASSERT_TRUE(FrameUntil([this] { return m_screens[1]->IsOpponentLoaded(); }));
    EXPECT_TRUE(m_screens[0]->IsOpponentLoaded());
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
    EXPECT_TRUE(m_screens[1]->IsReadyToReveal());
    // A marker each way: once it arrives, everything its sender sent before it has arrived too.
    for (std::size_t i = 0; i < 2; ++i)
    {
        m_markers[i].Subscribe((*m_sides[i])->m_pEventManager);
        SendNetworkEvent(SOpponentRoundLimitHit(), m_relay.Queue(i));
    }
    ASSERT_TRUE(FrameUntil([this] { return m_markers[0].count == 1 && m_markers[1].count == 1; }));
    EXPECT_EQ(m_heard[0].count, 1) << "side 1 sent one loaded record";
    EXPECT_EQ(m_heard[1].count, 2) << "side 0 sent its own and one answer";
}

TEST_F(GameScreenRelayHandshake, AQueueDownAtTheRevealQuestionRevealsAtOnceWithTheForcedLoss)
{
    m_relay.CloseClients();
    ASSERT_TRUE(FrameUntil([this] { return !m_relay.Queue(0)->IsConnected(); }));
    Open(0);
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
    EXPECT_TRUE((*m_sides[0])->m_pDisconnectHelper->IsForcedLoss());
}
} // namespace GameScreenRelayHandshakeTestDetail
