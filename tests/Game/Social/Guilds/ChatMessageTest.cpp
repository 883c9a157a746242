/*
 * Checks the JSON text in which a chat message travels and the two ways of constructing a message.
 * ToJSON output is compared byte for byte and then fed to FromJSON, so both directions are held to
 * the same form. Hand-written bodies then show which members may be missing or converted and which
 * make the whole read fail. The last test covers what the constructors derive from their arguments
 * and what they leave at defaults.
 */
#include "Game/Social/Guilds/ChatMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ChatMessage, WritesCompactSortedJSONWithOneLineFeedAndReadsItBack)
{
    struct Case
    {
        const char *name;
        CChatMessage message;
        const char *json;
    };
    // Members come out sorted by name, whatever the order of the constructor's arguments. Quotes
    // and line feeds are escaped, while the two UTF-8 bytes of the accented letter pass through
    // unchanged.
    const Case cases[] = {
        {"a member's message", {CChatMessage::eRegular, "Ann", "hi", 8},
         "{\"name\":\"Ann\",\"rank\":8,\"text\":\"hi\",\"type\":\"regular\"}\n"},
        {"escapes and UTF-8", {CChatMessage::eSystem, "A\"b", "l1\nl2 \xc3\xa9", -1},
         "{\"name\":\"A\\\"b\",\"rank\":-1,\"text\":\"l1\\nl2 \xc3\xa9\",\"type\":\"system\"}\n"},
        {"a shared replay", {CChatMessage::eReplay, "", "{}", 1016},
         "{\"name\":\"\",\"rank\":1016,\"text\":\"{}\",\"type\":\"vtv_replay\"}\n"},
        {"a type outside the table", {static_cast<CChatMessage::eChatMessageType>(12), "n", "t", 4},
         "{\"name\":\"n\",\"rank\":4,\"text\":\"t\",\"type\":\"\"}\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.ToJSON(), c.json);
        // Starts out invalid and empty, so the values compared below must come from the JSON.
        CChatMessage read(CChatMessage::eInvalid, "", "", "", 0, false);
        ASSERT_TRUE(read.FromJSON(c.json));
        // Type 12 is written as an empty string, which no type name matches, so it comes back as
        // eInvalid instead of 12.
        EXPECT_EQ(read.eType, c.message.eType > CChatMessage::eSystem ? CChatMessage::eInvalid : c.message.eType);
        EXPECT_EQ(read.sName, c.message.sName);
        EXPECT_EQ(read.sText, c.message.sText);
        EXPECT_EQ(read.iRank, c.message.iRank);
    }
}

TEST(ChatMessage, ReadsBodiesOfAnyOrderAndFailsOnMembersOfTheWrongKind)
{
    struct Case
    {
        const char *body;
        bool ok;
        CChatMessage::eChatMessageType type;
        const char *text;
        const char *name;
        int rank;
    };
    // A failed read leaves the message as built: type 2, "old", "was", 3.
    const Case cases[] = {
        {R"({"type":"system","text":"t","rank":1016,"name":"Bo"})", true, CChatMessage::eSystem, "t", "Bo", 1016},
        {R"({"type":"nope","text":"x"})", true, CChatMessage::eInvalid, "x", "", -1},
        {R"({"type":"Regular","text":"x"})", true, CChatMessage::eInvalid, "x", "", -1},
        {R"({"type":5,"text":"x"})", true, CChatMessage::eInvalid, "x", "", -1},
        {R"({"type":"regular","text":7,"name":true})", true, CChatMessage::eRegular, "7", "true", -1},
        {R"({"type":"regular","text":"x","rank":null})", true, CChatMessage::eRegular, "x", "", -1},
        {R"({"type":"regular","text":"x","rank":"8"})", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {R"({"type":"regular","text":"x","rank":[8]})", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {R"({"type":"regular","text":"x","rank":4294967296})", false, CChatMessage::ePositiveAnnounce, "was", "old",
         3},
        {R"({"type":"regular","text":["x"]})", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {R"({"type":{},"text":"x"})", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {R"({"type":"regular","text":"x","name":{}})", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {R"(["regular"])", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {"not json", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
        {"", false, CChatMessage::ePositiveAnnounce, "was", "old", 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.body);
        // These values differ from the defaults for missing members, so a read that failed after
        // storing some of them would show.
        CChatMessage message(CChatMessage::ePositiveAnnounce, "old", "was", 3);
        EXPECT_EQ(message.FromJSON(c.body), c.ok);
        EXPECT_EQ(message.eType, c.type);
        EXPECT_EQ(message.sText, c.text);
        EXPECT_EQ(message.sName, c.name);
        EXPECT_EQ(message.iRank, c.rank);
    }
}

TEST(ChatMessage, AReceivedMessageKeepsItsIdsAndDropsTheMillisecondsOfItsTime)
{
    // 1700000000999 ms / 1000 gives 1700000000 s, and the rest of 999 ms survives in uTimeMS
    // alone. This constructor takes no name or rank, hence the empty name and -1.
    const CChatMessage received(CChatMessage::eRegular, "hi", "m7", "u2", 1700000000999u, true);
    EXPECT_EQ(received.iTimeSeconds, 1700000000);
    EXPECT_EQ(received.uTimeMS, 1700000000999u);
    EXPECT_EQ(received.sMessageID, "m7");
    EXPECT_EQ(received.sSenderID, "u2");
    EXPECT_TRUE(received.sName.empty());
    EXPECT_EQ(received.iRank, -1);
    EXPECT_TRUE(received.bAlternate);
    const CChatMessage outgoing(CChatMessage::eRegular, "Ann", "hi", 8);
    EXPECT_TRUE(outgoing.sMessageID.empty());
    EXPECT_TRUE(outgoing.sSenderID.empty());
    EXPECT_EQ(outgoing.uTimeMS, 0u);
    EXPECT_FALSE(outgoing.bAlternate);
    EXPECT_EQ(CChatMessage::TypeToString(CChatMessage::eBasicUnlock), "basic_unlock");
    EXPECT_EQ(CChatMessage::TypeFromString("negative_announce"), CChatMessage::eNegativeAnnounce);
}
}
