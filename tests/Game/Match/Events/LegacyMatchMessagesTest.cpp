/*
 * Checks the older match messages byte by byte, both as written and as read. A message starts with
 * a tag item, a four-byte little-endian length followed by its text, and its fields come after it.
 * Reading compares the whole tag and fails if the bytes run out. Most tests build the received
 * bytes by hand, so a matching mistake in writer and reader can't hide.
 */
#include "Game/Match/Events/LegacyMatchMessages.h"

#include "Game/Match/Events/GameNetTickMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using tBytes = std::vector<std::uint8_t>;

CNetworkMessage FromBytes(const tBytes &bytes)
{
    CNetworkMessage message;
    message.SetBytes(bytes);
    return message;
}

TEST(LegacyMatchMessages, SpectatorStatsGoldenBytes)
{
    LegacyNet::CSpectatorStatsMessage stats;
    // Length 3, the text "SSM", then the two counts as four-byte integers.
    ASSERT_TRUE(stats.ReadFrom(FromBytes({0x03, 0, 0, 0, 0x53, 0x53, 0x4D, 0x0C, 0, 0, 0, 0x03, 0, 0, 0})));
    EXPECT_EQ(stats.Views, 12);
    EXPECT_EQ(stats.Likes, 3);
}

TEST(LegacyMatchMessages, SentKindsWriteTheirItems)
{
    EXPECT_EQ(LegacyNet::CPlayerDefeatedMessage(1, true).GetBytes(), (tBytes{2, 0, 0, 0, 'P', 'D', 1, 1}));
    // The length 8 is passed explicitly because the payload holds zero bytes; a string built from
    // the literal alone would end after the first byte.
    EXPECT_EQ(LegacyNet::CGameEventNetworkMessage(std::string("\x10\0\0\0\x07\0\0\0", 8)).GetBytes(),
              (tBytes{2, 0, 0, 0, 'G', 'E', 8, 0, 0, 0, 0x10, 0, 0, 0, 0x07, 0, 0, 0}));
    EXPECT_EQ(LegacyNet::CGameDisconnectMessage().GetBytes(), (tBytes{2, 0, 0, 0, 'D', 'C'}));
    EXPECT_EQ(LegacyNet::CGameDisconnectedMessage().GetBytes(), (tBytes{3, 0, 0, 0, 'D', 'C', 'D'}));
}

TEST(LegacyMatchMessages, PlayerDefeatedReadsAnyNonZeroFlagAsLost)
{
    LegacyNet::CPlayerDefeatedMessage defeat;
    ASSERT_TRUE(defeat.ReadFrom(FromBytes({2, 0, 0, 0, 'P', 'D', 2, 7})));
    EXPECT_EQ(defeat.Reason, 2);
    EXPECT_TRUE(defeat.YouLost);
}

TEST(LegacyMatchMessages, GameEventNeedsExactTagAndPayload)
{
    LegacyNet::CGameEventNetworkMessage gameEvent;
    // The tag alone is not enough, as the payload length must follow it. The next case has a sound
    // payload but the longer tag "GEX".
    EXPECT_FALSE(gameEvent.ReadFrom(FromBytes({2, 0, 0, 0, 'G', 'E'})));
    EXPECT_FALSE(gameEvent.ReadFrom(FromBytes({3, 0, 0, 0, 'G', 'E', 'X', 1, 0, 0, 0, 9})));
    ASSERT_TRUE(gameEvent.ReadFrom(FromBytes({2, 0, 0, 0, 'G', 'E', 1, 0, 0, 0, 9})));
    EXPECT_EQ(gameEvent.GetPayload(), "\x09");
}

// A first item that announces 10 bytes but holds 6 fails every kind.
TEST(LegacyMatchMessages, ShortItemFailsEveryKind)
{
    // Kept const and shared by the kinds, so each one reads the same bytes from the start.
    const CNetworkMessage received = FromBytes({10, 0, 0, 0, 'G', 'E', 'D', 'C', 'P', 'D'});
    std::vector<std::unique_ptr<CNetworkMessage>> kinds;
    kinds.push_back(std::make_unique<LegacyNet::CGameNetTickMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CGameEventNetworkMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CGameDisconnectMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CGameDisconnectedMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CDisconnectHostResumeMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CPlayerDefeatedMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CSpecifyMatchTicketReconnectResponseMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CSpectatorJoinRoomMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CSpectatorJoinRoomResponseMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CReplayedMessage>());
    kinds.push_back(std::make_unique<LegacyNet::CSpectatorStatsMessage>());
    for (const auto &kind : kinds)
    {
        const auto &shown = *kind;
        SCOPED_TRACE(typeid(shown).name());
        EXPECT_FALSE(kind->ReadFrom(received));
        // The failure is also kept in the message, so it can be asked for after the read has
        // returned.
        EXPECT_TRUE(kind->HasReadError());
    }
}

TEST(LegacyMatchMessages, ReplayedMessageCarriesItsEmbeddedBytes)
{
    CNetworkMessage received;
    received.AddItem("RPLYD");
    received.AddUInt32(0x40000000u); // 2.0f
    received.AddInt(1);
    // The embedded message is 6 bytes long: 4 for its own item length and 2 for "DC".
    received.AddUInt32(6);
    received.AddItem("DC");
    LegacyNet::CReplayedMessage replayed;
    ASSERT_TRUE(replayed.ReadFrom(received));
    EXPECT_EQ(replayed.ReplayTime, 2.0f);
    EXPECT_EQ(replayed.PlayerIndex, 1);
    // The embedded bytes form a complete message with its own tag, which another kind can read
    // directly.
    EXPECT_TRUE(LegacyNet::CGameDisconnectMessage().ReadFrom(replayed.Embedded));

    CNetworkMessage tooShort;
    tooShort.AddItem("RPLYD");
    tooShort.AddUInt32(0);
    tooShort.AddInt(0);
    // Announces 100 embedded bytes, but only 40 follow.
    tooShort.AddUInt32(100);
    for (int i = 0; i < 40; ++i)
        tooShort.AddByte(1);
    EXPECT_FALSE(LegacyNet::CReplayedMessage().ReadFrom(tooShort));
}

TEST(LegacyMatchMessages, SpectatorJoinRequestIsTagAndTicket)
{
    const LegacyNet::CSpectatorJoinRoomMessage sent(-123456);
    // The ticket is signed and written in two's complement: -123456 is 0xFFFE1DC0, lowest byte
    // first.
    EXPECT_EQ(sent.GetBytes(), (std::vector<std::uint8_t>{3, 0, 0, 0, 'S', 'J', 'R', 0xC0, 0x1D, 0xFE, 0xFF}));
    LegacyNet::CSpectatorJoinRoomMessage read;
    ASSERT_TRUE(read.ReadFrom(sent));
    EXPECT_EQ(read.Ticket, -123456);
    // "SJRR" is another tag.
    EXPECT_FALSE(LegacyNet::CSpectatorJoinRoomMessage().ReadFrom(FromBytes({4, 0, 0, 0, 'S', 'J', 'R', 'R', 1, 0, 0, 0})));
}

TEST(LegacyMatchMessages, MessageIdsStepByOne)
{
    // Numbers are drawn at construction from one sequence shared by the kinds. The three must be
    // built in this order with no other message between them, or the steps of one no longer hold.
    LegacyNet::CGameDisconnectMessage first;
    LegacyNet::CGameNetTickMessage second;
    LegacyNet::CPlayerDefeatedMessage third(1, false);
    EXPECT_EQ(second.GetMessageNumber(), first.GetMessageNumber() + 1);
    EXPECT_EQ(third.GetMessageNumber(), second.GetMessageNumber() + 1);
}
}
