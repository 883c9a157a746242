/*
 * Sends chat events to two managers, each watched by its own relay, and checks the calls that
 * reach their shared delegate. A phrase event counts for the relay's own side and a network record
 * for the other one, while a phrase missing from the packs is dropped and logged. Delivery happens
 * inside SendEvent, so the tests read the results straight after sending.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatMessageRelay.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CannedChatMessageRelayTests
{
// The calls it heard, as "side/pack/message".
class CHeardPhrases : public CCannedChatMessageRelayDelegate
{
public:
    void OnCannedChatMessage(std::uint32_t side, std::uint32_t pack, std::uint32_t message) override
    {
        heard.push_back(std::to_string(side) + "/" + std::to_string(pack) + "/" + std::to_string(message));
    }
    std::vector<std::string> heard;
};

// Two sides' managers, each with its relay, over packs 0 (two phrases) and 1 (one phrase).
class CannedChatMessageRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.Write(std::string(kChatPackFolder) + "A.json",
                       R"({"PackName": "A", "MessageInfo": [{"MessageData": "Hi"}, {"MessageData": "GG"}]})");
        m_folder.Write(std::string(kChatPackFolder) + "B.json",
                       R"({"PackName": "B", "MessageInfo": [{"MessageData": "Wow"}]})");
        m_folder.Write(std::string(kChatPackFolder) + "CacheList.json", R"({"Files": ["A.json", "B.json"]})");
        ASSERT_TRUE(m_packs.BuildFromFolderData(kChatPackFolder, m_folder.FileIO()));
    }
    void Received(CEventManager &events, std::int32_t pack, std::int32_t message)
    {
        SCannedChatMessage record;
        record.PackIndex = pack;
        record.MessageIndex = message;
        // The event is allocated here and handed over to the manager; the caller does not delete
        // it.
        events.SendEvent(new CGameNetworkEvent<eNET_CannedChatMessage>(&record));
    }

    CDefinitionFolder m_folder;
    CCannedChatDataList m_packs;
    CEventManager m_side0;
    CEventManager m_side1;
    CHeardPhrases m_delegate;
    // The packs are still empty when the relays are built and are filled in SetUp, so a relay has
    // to look a phrase up when it arrives. Being declared last, the relays are destroyed before
    // the managers, delegate and packs they point to.
    CCannedChatMessageRelay m_relay0 {&m_side0, &m_delegate, 0, &m_packs};
    CCannedChatMessageRelay m_relay1 {&m_side1, &m_delegate, 1, &m_packs};
};

TEST_F(CannedChatMessageRelayTest, APhraseEventIsItsSidesAndANetworkEventTheOtherSides)
{
    m_side0.SendEvent(new CCannedChatMessageEvent(0, 1));
    Received(m_side0, 1, 0);
    m_side1.SendEvent(new CCannedChatMessageEvent(1, 0));
    Received(m_side1, 0, 0);
    // Side 0's manager gives 0/0/1 for its own phrase and 1/1/0 for the received one. Side 1's
    // manager gives 1/1/0 for its own and 0/0/0 for the received one.
    EXPECT_EQ(m_delegate.heard, (std::vector<std::string> {"0/0/1", "1/1/0", "1/1/0", "0/0/0"}));
}

TEST_F(CannedChatMessageRelayTest, APhraseNoShippedPackHasIsDroppedWithOneLogLineEach)
{
    // Pack 2 and message 1 of pack 1 lie just past the end. Negative values fit the signed record
    // but not the delegate's unsigned arguments, where -1 would become 4294967295, so they must be
    // dropped before the call.
    const struct
    {
        const char *name;
        std::int32_t pack;
        std::int32_t message;
    } cases[] = {{"unknown pack", 2, 0}, {"message past the pack", 1, 1}, {"negative pack", -1, 0},
                 {"negative message", 0, -5}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count from adding up over the cases.
        CLogCapture log;
        Received(m_side1, c.pack, c.message);
        m_side0.SendEvent(new CCannedChatMessageEvent(c.pack, c.message));
        EXPECT_TRUE(m_delegate.heard.empty());
        const std::string text = log.Text();
        size_t lines = 0;
        for (size_t at = text.find("no shipped pack"); at != std::string::npos; at = text.find("no shipped pack", at + 1))
            ++lines;
        // One line comes from the network record on side 1 and one from the phrase event on side
        // 0.
        EXPECT_EQ(lines, 2u);
    }
}

TEST_F(CannedChatMessageRelayTest, WithoutADelegateNothingIsRelayed)
{
    // A manager of its own keeps the fixture's relays, which do have a delegate, from hearing
    // these events. Both phrases exist, so it is not the pack check that stops them.
    CEventManager events;
    CCannedChatMessageRelay quiet(&events, nullptr, 0, &m_packs);
    events.SendEvent(new CCannedChatMessageEvent(0, 0));
    Received(events, 0, 0);
    EXPECT_TRUE(m_delegate.heard.empty());
}
} // namespace CannedChatMessageRelayTests
