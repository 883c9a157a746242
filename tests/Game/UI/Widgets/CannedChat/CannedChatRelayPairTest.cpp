#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/CannedChat/PressChatButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/GameTime.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../../../Framework/Quillframe/Networking/Support/NetPump.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace CannedChatRelayPairTests
{
using namespace std::chrono_literals;

// Counts the chat records a device's event manager hears from the network.
struct SChatRecordsHeard : CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>
{
    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage> *, bool &) override { ++count; }
    int count = 0;
};

// Arrives after everything its sender sent before it.
struct SChatMarkerHeard : CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>
{
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit> *, bool &) override { ++count; }
    int count = 0;
};

// Two devices paired by the loopback relay, each with its own network queue (device i plays side i) and the
// in-match chat screen over its match's two sides. A frame pumps both queues and hands what
// each received to its device's event manager, as the application's frame does.
class CannedChatRelayPair : public testing::Test
{
protected:
    CannedChatRelayPair()
    {
        m_folder.Write(std::string(kChatPackFolder) + "Basic.json",
                       R"({"PackName": "Basic", "MessageInfo": [{"MessageData": "HELLO!"},
                           {"MessageData": "NICE ONE!"}, {"MessageData": "GOOD GAME!"}]})");
        m_folder.Write(std::string(kChatPackFolder) + "CacheList.json", R"({"Files": ["Basic.json"]})");
        for (std::size_t i = 0; i < 2; ++i)
        {
            m_queues[i] = std::make_unique<CLegacyNetworkQueue>(nullptr, 60.0f, 1000.0f, 1446, true, false);
            SNetworkHost host;
            host.host = "localhost";
            host.port = m_relay.GetPort();
            m_queues[i]->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
            IBasePointers engine;
            engine.m_pNetworkQueue = m_queues[i].get();
            engine.m_pTransitions = &m_transitions[i];
            m_devices[i] = std::make_unique<CTestMatchSide>(engine);
            // The bundle owns its chat packs, as the game's does.
            auto *packs = new CCannedChatDataList();
            EXPECT_TRUE(packs->BuildFromFolderData(kChatPackFolder, m_folder.FileIO()));
            (*m_devices[i])->m_pCannedChatList = packs;
            (*m_devices[i])->m_pProfile->m_social.ChatPacks = {0};
            m_records[i].Subscribe((*m_devices[i])->m_pEventManager);
            m_markers[i].Subscribe((*m_devices[i])->m_pEventManager);
        }
        EXPECT_TRUE(FrameUntil([this] { return m_queues[0]->IsConnected() && m_queues[1]->IsConnected(); }));
        EXPECT_TRUE(m_relay.WaitForClients(2, 10s));
        for (std::size_t i = 0; i < 2; ++i)
        {
            const auto side = static_cast<std::int32_t>(i);
            SCannedChatScreenData data;
            data.localSide = side;
            // The device's own pointers are its side's; the opponent side has a manager of its own.
            data.sideEvents[i] = (*m_devices[i])->m_pEventManager;
            data.sideEvents[1 - i] = &m_opponentSides[i];
            m_chats[i] = std::make_unique<CCannedChatScreen>(m_devices[i]->get());
            m_chats[i]->Init(&data);
        }
    }

    ~CannedChatRelayPair() override
    {
        for (std::unique_ptr<CCannedChatScreen> &chat : m_chats)
            if (chat)
                chat->Uninit();
        for (std::unique_ptr<CCannedChatScreen> &chat : m_chats)
            chat.reset();
        for (std::unique_ptr<CLegacyNetworkQueue> &queue : m_queues)
            queue->Disconnect(false);
        Frame(0.0f);
    }

    // One frame of dt seconds on both devices: the network, then each chat screen.
    void Frame(float dt = 0.02f)
    {
        ++m_frame;
        for (std::size_t i = 0; i < 2; ++i)
            m_queues[i]->Update(m_frame, 0.02f);
        m_manager.Update(0.02f);
        for (std::size_t i = 0; i < 2; ++i)
        {
            CNetworkMessage message;
            while (m_queues[i]->IsConnected() && m_queues[i]->Receive(message))
                NetworkMessageTranslator((*m_devices[i])->m_pEventManager, message, LegacyNet::CGameNetTickMessage());
        }
        GameTime time;
        time.elapsed = dt;
        for (std::size_t i = 0; i < 2; ++i)
        {
            m_transitions[i].Update(dt);
            if (m_chats[i])
                m_chats[i]->Process(time);
        }
    }

    template <typename Done> bool FrameUntil(Done done)
    {
        return PumpUntil([this] { Frame(); }, done, 10s);
    }

    // A marker from each device; once both arrive, everything sent before them has arrived too.
    bool Settle()
    {
        const int before[2] = {m_markers[0].count, m_markers[1].count};
        for (std::size_t i = 0; i < 2; ++i)
            SendNetworkEvent(SOpponentRoundLimitHit(), m_queues[i].get());
        return FrameUntil([&] { return m_markers[0].count > before[0] && m_markers[1].count > before[1]; });
    }

    // The chat button, then (once the panel has popped in) the phrase, as the picker's buttons report taps.
    void Say(std::size_t device, const std::string &phrase)
    {
        CCannedChatChoices *picker = m_chats[device]->GetChoices();
        ASSERT_NE(picker, nullptr);
        Press(picker, CCannedChatChoices::kChatButtonName);
        for (int frame = 0; frame < 30 && picker->GetPanel()->GetState() != ePoppingState_Shown; ++frame)
            Frame();
        ASSERT_EQ(picker->GetPanel()->GetState(), ePoppingState_Shown);
        Press(picker, phrase);
    }
    static void Press(CCannedChatChoices *picker, const std::string &name)
    {
        CannedChatTestSupport::PressChatButton(picker, name);
    }
    std::string Shown(std::size_t device, std::uint32_t side) const
    {
        const CCannedChatMessageDisplay *bubble = m_chats[device]->GetBubble(side);
        return bubble->GetText() != nullptr ? bubble->GetText()->GetText() : std::string();
    }
    std::int32_t BubbleState(std::size_t device, std::uint32_t side) const
    {
        return m_chats[device]->GetBubble(side)->GetPopper()->GetState();
    }

    CLogCapture m_log;
    CDefinitionFolder m_folder;
    CLoopbackRelay m_relay {RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair};
    CLegacyNetConnectionManager m_manager;
    std::array<CTransitions, 2> m_transitions;
    std::array<std::unique_ptr<CLegacyNetworkQueue>, 2> m_queues;
    std::array<std::unique_ptr<CTestMatchSide>, 2> m_devices;
    std::array<SChatRecordsHeard, 2> m_records;
    std::array<SChatMarkerHeard, 2> m_markers;
    std::array<CEventManager, 2> m_opponentSides;
    std::array<std::unique_ptr<CCannedChatScreen>, 2> m_chats;
    int m_frame = 0;
};

TEST_F(CannedChatRelayPair, APhraseIsSentOnceShownOnBothDevicesAndNeverSentBack)
{
    Say(0, "Message_1");
    // The sender's own bubble shows it within the tap's frame.
    EXPECT_EQ(Shown(0, 0), "NICE ONE!");
    ASSERT_TRUE(FrameUntil([this] { return Shown(1, 0) == "NICE ONE!"; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_records[1].count, 1) << "device 0 sent the phrase once";
    EXPECT_EQ(m_records[0].count, 0) << "device 1 sent nothing back";
    EXPECT_TRUE(Shown(0, 1).empty());
    EXPECT_TRUE(Shown(1, 1).empty());

    // The other way: device 1's player answers; each device shows it in side 1's bubble.
    Say(1, "Message_2");
    EXPECT_EQ(Shown(1, 1), "GOOD GAME!");
    ASSERT_TRUE(FrameUntil([this] { return Shown(0, 1) == "GOOD GAME!"; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_records[0].count, 1);
    EXPECT_EQ(m_records[1].count, 1);
}

TEST_F(CannedChatRelayPair, APhraseOfAPackNoDeviceShipsIsDroppedWithOneLogLine)
{
    SCannedChatMessage record;
    record.PackIndex = 7;
    record.MessageIndex = 0;
    SendNetworkEvent(record, m_queues[0].get());
    record.PackIndex = 0;
    record.MessageIndex = 9;
    SendNetworkEvent(record, m_queues[0].get());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_records[1].count, 2);
    EXPECT_EQ(m_log.Count("no shipped pack"), 2u);
    EXPECT_TRUE(Shown(1, 0).empty());
    EXPECT_EQ(BubbleState(1, 0), ePoppingState_Hidden);
    EXPECT_EQ(m_records[0].count, 0);
}

TEST_F(CannedChatRelayPair, TheSendersButtonRestsTwoSecondsAndItsBubbleHoldsFive)
{
    Say(0, "Message_0");
    CPoppingObject *button = m_chats[0]->GetChoices()->GetChatButtonPopper();
    const auto back = [button] {
        return button->GetState() == ePoppingState_PoppingIn || button->GetState() == ePoppingState_Shown;
    };
    // Frames of 0.1 s from the tap on: the timers run on the frames' dt, whatever the network does.
    for (int frame = 0; frame < 19; ++frame)
        Frame(0.1f);
    EXPECT_FALSE(back());
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(back());
    for (int frame = 0; frame < 28; ++frame)
        Frame(0.1f);
    EXPECT_EQ(BubbleState(0, 0), ePoppingState_Shown);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(BubbleState(0, 0), ePoppingState_PoppingOut);
    ASSERT_TRUE(FrameUntil([this] { return Shown(1, 0) == "HELLO!"; }));
    EXPECT_EQ(m_records[0].count, 0);
}
} // namespace CannedChatRelayPairTests
