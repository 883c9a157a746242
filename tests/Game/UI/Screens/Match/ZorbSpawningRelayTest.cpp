/*
 * Sends one zorb wave across a loopback relay and checks that the other device hears it and can
 * queue the same wave. SendZorbs runs on device 0, whose round manager hands the record to the
 * sendRecord callback; that puts it on the first queue, and the pump carries it over until
 * NetworkMessageTranslator raises the event on device 1. Waiting is done through PumpUntil with a
 * ten second limit, so connections and messages advance while the test waits.
 */
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Support/MatchSide.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../../../Framework/Quillframe/Networking/Support/NetPump.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>

namespace ZorbSpawningRelayTestDetail
{
using namespace std::chrono_literals;

struct SSentWaveHeard : CObserver<CGameNetworkEvent<eNET_OpponentSentZorbWave>>
{
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSentZorbWave> *event, bool &) override
    {
        // The record is copied because the test reads it after the handler has returned; an event
        // without one adds nothing, so the size counts waves that carried data.
        if (event->GetRecord() != nullptr)
            records.push_back(*event->GetRecord());
    }
    std::vector<SOpponentSentZorbWave> records;
};

// Two devices paired by the loopback relay. Device 0 holds the sender, which reports its sent waves over its
// queue, and its copy of the opponent's side; device 1 is the opponent itself.
TEST(ZorbSpawningRelay, ASentWaveReachesTheOpponentsDevice)
{
    CLoopbackRelay relay {RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair};
    CLegacyNetConnectionManager manager;
    // Declared before devices, so the queues outlive the sides that hold pointers to them.
    std::array<std::unique_ptr<CLegacyNetworkQueue>, 2> queues;
    std::array<std::unique_ptr<CTestMatchSide>, 2> devices;
    for (std::size_t i = 0; i < 2; ++i)
    {
        queues[i] = std::make_unique<CLegacyNetworkQueue>(nullptr, 60.0f, 1000.0f, 1446, true, false);
        SNetworkHost host;
        host.host = "localhost";
        host.port = relay.GetPort();
        queues[i]->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
        IBasePointers engine;
        // The queue goes into the bundle before the side is built from it, giving each device its
        // own queue.
        engine.m_pNetworkQueue = queues[i].get();
        devices[i] = std::make_unique<CTestMatchSide>(engine);
    }
    int frame = 0;
    // One call is a frame of 0.02 s: both queues update, then the manager, and only then are
    // received messages drained, each into the event manager of the device that received it.
    const auto pump = [&] {
        ++frame;
        for (std::size_t i = 0; i < 2; ++i)
            queues[i]->Update(frame, 0.02f);
        manager.Update(0.02f);
        for (std::size_t i = 0; i < 2; ++i)
        {
            CNetworkMessage message;
            while (queues[i]->IsConnected() && queues[i]->Receive(message))
                NetworkMessageTranslator((*devices[i])->m_pEventManager, message, LegacyNet::CGameNetTickMessage());
        }
    };
    // Both ends must be connected before the wave is sent, or there would be no path for the
    // record.
    ASSERT_TRUE(PumpUntil(pump, [&] { return queues[0]->IsConnected() && queues[1]->IsConnected(); }, 10s));
    ASSERT_TRUE(relay.WaitForClients(2, 10s));

    CGameProfile profile {SGameProfileSide()};
    CGameRules rules {SGameRulesInfo()};
    profile.m_money = 500.0;
    (*devices[0])->m_pGameProfile = &profile;
    (*devices[0])->m_pGameRules = &rules;
    // Separate from device 1's side, so a wave queued here cannot show up there without crossing
    // the relay.
    CTestMatchSide opponentCopy;
    SRoundManagerSide reporting;
    reporting.sendRecord = [&](const SNetworkEventData &record) { SendNetworkEvent(record, queues[0].get()); };
    (*devices[0])->m_pRoundManager->SetSide(reporting);
    CGame opponentGame(opponentCopy.get(), 1, nullptr);
    SSentWaveHeard heard;
    heard.Subscribe((*devices[1])->m_pEventManager);

    SZorbSetInfo set;
    set.type = 2;
    set.zorbType = 2;
    set.quantity = 6;
    set.cost = 40.0f;
    // SendZorbs takes camo before regen, as the IsCamo and IsRegen checks below show, while
    // SendZorbWave further down is handed regen first.
    ASSERT_TRUE(CZorbSpawningScreen::SendZorbs(set, devices[0]->get(), &opponentGame, true, false, nullptr, 40.0f));
    ASSERT_TRUE(PumpUntil(pump, [&] { return !heard.records.empty(); }, 10s));
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(heard.records[0].ZorbSetType, 2);
    EXPECT_EQ(heard.records[0].WaveID, 1);
    EXPECT_EQ(heard.records[0].IsCamo, 1);
    EXPECT_EQ(heard.records[0].IsRegen, 0);

    // The opponent's own side queues the same wave under the same id, as its match screen does.
    CRoundManager &own = *(*devices[1])->m_pRoundManager;
    own.SendZorbWave(static_cast<std::uint32_t>(heard.records[0].WaveID), set, heard.records[0].IsRegen != 0,
                     heard.records[0].IsCamo != 0, false, false);
    ASSERT_EQ(own.GetIncomingQueue().size(), 1u);
    // SendZorbs itself filled this copy on device 0, so both views of the opponent now hold one
    // wave.
    EXPECT_EQ(opponentCopy->m_pRoundManager->GetIncomingQueue().size(), 1u);

    // The log, profile and rules are declared after devices and are destroyed before them, so the
    // sides must let go of them here.
    heard.Subscribe(nullptr);
    (*devices[0])->m_pGameProfile = nullptr;
    (*devices[0])->m_pGameRules = nullptr;
    for (std::unique_ptr<CLegacyNetworkQueue> &queue : queues)
        queue->Disconnect(false);
    // Gives the queues and the manager one more frame after the disconnect.
    pump();
}
} // namespace ZorbSpawningRelayTestDetail
