#include "Networking/QXAPI/Impl/QXMessagesUser.h"

#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char *kUser = R"({"qxapiID":"u1","displayName":"n","clan":0,"country":"DE","continent":"EU",)"
                              R"("avatar":0,"online":true,"onlineApp":0,"providersAvailable":[]})";

std::string Match(bool withMetadata, const char *metadata = "{}")
{
    return std::string(R"({"matchID":"m","matchName":"Blue","playerCount":2,"playerGlobalID":"g","playerLocalID":1)") +
           (withMetadata ? std::string(",\"metadata\":") + metadata : std::string()) + "}";
}
}

TEST(QXUserRecords, OnlineAndCheck)
{
    QXResponseUserOnline online;
    EXPECT_TRUE(QXJSON::TryParse(online, RecordObject(R"({"online":{"hasSession":false,"sessionID":"","expiresIn":0}})")));
    EXPECT_FALSE(online.online.hasSession);

    QXResponseUserOnline partial;
    EXPECT_FALSE(QXJSON::TryParse(partial, RecordObject(R"({"online":{"hasSession":true,"sessionID":"s"}})")));
    EXPECT_TRUE(partial.online.hasSession);
    EXPECT_EQ(partial.online.sessionID, "s");

    CLogCapture log;
    EXPECT_FALSE(QXJSON::TryParse(partial, RecordObject("{}")));
    EXPECT_EQ(log.Count("object has no member called 'online'"), 2u);

    QXResponseUserOnlineCheck check;
    EXPECT_TRUE(QXJSON::TryParse(
        check, RecordObject(R"({"online":{"hasSession":true,"sessionID":"s","expiresIn":5,"gamestate":"menu"}})")));
    EXPECT_EQ(check.online.gamestate, "menu");
    EXPECT_EQ(check.online.expiresIn, 5u);
}

TEST(QXUserRecords, Gamestate)
{
    struct Case
    {
        const char *text;
        bool result;
        std::map<std::string, uint64_t> values;
    };
    const Case cases[] = {
        {R"({"gamestate":{"a":1,"b":"x","c":3}})", false, {{"a", 1}}},
        {R"({"gamestate":{}})", true, {}},
        {R"({"gamestate":{"a":1,"c":3}})", true, {{"a", 1}, {"c", 3}}},
        {R"({"gamestate":{"a":1.5}})", false, {}},
        {R"({})", false, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        QXResponseUserOnlineGamestate response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        EXPECT_EQ(response.gamestate.values, c.values);
    }
}

TEST(QXUserRecords, SearchAndCurrentUser)
{
    QXResponseUserSearch numberAmongUsers;
    EXPECT_FALSE(QXJSON::TryParse(numberAmongUsers, RecordObject(std::string(R"({"users":{"k1":)") + kUser + R"(,"k2":5}})")));
    EXPECT_EQ(numberAmongUsers.users.size(), 1u);
    EXPECT_EQ(numberAmongUsers.users.count("k1"), 1u);

    QXResponseUserSearch incomplete;
    EXPECT_TRUE(QXJSON::TryParse(incomplete, RecordObject(R"({"users":{"k1":{"qxapiID":"u9","displayName":"n"}}})")));
    EXPECT_EQ(incomplete.users.at("k1").qxapiID, "u9");

    CLogCapture log;
    QXResponseUserSearch none;
    EXPECT_FALSE(QXJSON::TryParse(none, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object has no member called 'users'"));

    QXResponseUserCurrent current;
    EXPECT_TRUE(QXJSON::TryParse(current, std::string(R"({"user":)") + kUser + "}"));
    EXPECT_EQ(current.user.qxapiID, "u1");
    EXPECT_FALSE(QXJSON::TryParse(current, std::string("not json")));
}

TEST(QXUserRecords, SearchedNameIsCensoredEvenWhenTheUserFailsToRead)
{
    CProfanityFilterConfig config;
    config.blacklist = {"zib"};
    CProfanityFilter::SetDefaultConfig(&config);
    QXResponseUserSearch response;
    EXPECT_TRUE(QXJSON::TryParse(response, RecordObject(R"({"users":{"k1":{"qxapiID":"u","displayName":"zib","clan":"x"}}})")));
    CProfanityFilter::SetDefaultConfig(nullptr);
    EXPECT_EQ(response.users.at("k1").displayName, "***");
}

TEST(QXUserRecords, Matches)
{
    QXMatch match;
    EXPECT_TRUE(QXJSON::TryParse(match, RecordObject(Match(true, R"({"guild_id":"g1"})"))));
    EXPECT_EQ(match.matchName, "Blue");
    EXPECT_EQ(match.metadata.at("guild_id").get_str(), "g1");

    CLogCapture log;
    QXMatch noMetadata;
    EXPECT_FALSE(QXJSON::TryParse(noMetadata, RecordObject(Match(false))));
    EXPECT_EQ(noMetadata.matchName, "Blue");
    EXPECT_EQ(noMetadata.playerLocalID, 1u);
    EXPECT_TRUE(log.Contains("object has no member called 'metadata'"));
    QXMatch arrayMetadata;
    EXPECT_FALSE(QXJSON::TryParse(arrayMetadata, RecordObject(Match(true, "[]"))));

    QXResponseMatchmakingFindMatch find;
    EXPECT_FALSE(QXJSON::TryParse(find, RecordObject(R"({"foundMatch":false})")));
    EXPECT_TRUE(QXJSON::TryParse(find, RecordObject(R"({"foundMatch":false,"matchID":""})")));

    QXResponseMatchmakingRemoveMatch removed;
    EXPECT_TRUE(QXJSON::TryParse(removed, RecordObject(R"({"removed_match":true})")));
    EXPECT_TRUE(removed.removed_match);
    EXPECT_FALSE(QXJSON::TryParse(removed, RecordObject(R"({"removedMatch":true})")));

    QXResponseMatchmakingGet get;
    EXPECT_TRUE(QXJSON::TryParse(get, RecordObject(R"({"match":{"matchID":"m","playerCount":2,"metadata":{}}})")));
    EXPECT_FALSE(QXJSON::TryParse(get, RecordObject("{}")));

    QXResponseMatchmakingLeave leave;
    EXPECT_TRUE(QXJSON::TryParse(leave, RecordObject(R"({"leftMatch":true})")));
    QXResponseMatchmakingRegion region;
    EXPECT_TRUE(QXJSON::TryParse(region, RecordObject(R"({"region":"eu"})")));
    EXPECT_EQ(region.region, "eu");
    QXResponseMatchmakingStart start;
    EXPECT_TRUE(QXJSON::TryParse(start, RecordObject(R"({"anything":[1]})")));
}

TEST(QXUserRecords, Invitations)
{
    QXResponseMatchmakingInviteGet empty;
    EXPECT_TRUE(QXJSON::TryParse(empty, RecordObject(R"({"invites":[]})")));
    EXPECT_TRUE(empty.invites.empty());

    // An invite without "type" does not read whole and is left out; the answer still reads.
    QXResponseMatchmakingInviteGet response;
    EXPECT_TRUE(QXJSON::TryParse(
        response, RecordObject(R"({"invites":[{"providerId":"p1","invites":[{"memberData":{"matchID":"m","metadata":"x"},)"
                               R"("createdAt":3}]},{"providerId":"p2","invites":[],"type":"private"}]})")));
    ASSERT_EQ(response.invites.size(), 1u);
    EXPECT_EQ(response.invites[0].providerId, "p2");

    QXResponseMatchmakingInvite invite;
    EXPECT_FALSE(QXJSON::TryParse(
        invite, RecordObject(R"({"providerId":"p1","invites":[{"memberData":{"matchID":"m","metadata":"x"},"createdAt":3}]})")));
    ASSERT_EQ(invite.invites.size(), 1u);
    EXPECT_EQ(invite.invites[0].memberData.matchID, "m");
    EXPECT_EQ(invite.invites[0].createdAt, 3u);

    CLogCapture log;
    QXResponseMatchmakingInviteData data;
    EXPECT_FALSE(QXJSON::TryParse(data, RecordObject(R"({"createdAt":3})")));
    EXPECT_TRUE(log.Contains("object has no member called 'memberData'"));
}

TEST(QXUserRecords, RequestsWritten)
{
    EXPECT_EQ(RecordText(QXMessageUserOnline {"s", 60, "menu"}), R"({"duration":60,"gamestate":"menu","sessionID":"s"})");
    EXPECT_EQ(RecordText(QXMessageUserOnlineCheck {"u1"}), R"({"qxapiID":"u1"})");
    EXPECT_EQ(RecordText(QXMessageUserSearch {"gc", {"a", "b"}, true}),
              R"({"includeOnlineStatus":true,"keys":["a","b"],"method":"gc"})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingCreate {"b", 2, json_spirit::mObject {{"matchmaking_version", 3}}, 60, true,
                                                     false, true}),
              R"({"bucket":"b","expiresIn":60,"maxPlayers":2,"metadata":{"matchmaking_version":3},"prettyName":true,)"
              R"("saveMatch":false,"unique":true})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingFind {}),
              R"({"buckets":[],"excludeMatches":[],"maxPlayers":0,"maxRetries":0,"metadataFilter":[],"retryDelay":0})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingJoin {"m", 2, 3, 4}),
              R"({"expiresIn":3,"leaveMatchIn":4,"matchID":"m","maxPlayers":2})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingStart {"m"}), R"({"matchID":"m"})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingLeave {"m", "g"}), R"({"matchID":"m","playerGlobalID":"g"})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingUpdate {"m", json_spirit::mObject {{"metadata.likes", "inc:1"}}}),
              R"({"matchID":"m","modify":{"metadata.likes":"inc:1"}})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingInviteSet {"m", {"p"}, "private", "{\"n\":1}", 30}),
              R"({"expiresIn":30,"matchID":"m","metadata":"{\"n\":1}","providerIds":["p"],"type":"private"})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingInviteGet {{"p"}, "private"}), R"({"providerIds":["p"],"type":"private"})");
    EXPECT_EQ(RecordText(QXMessageMatchmakingInviteRemove {"m", "p", "private"}),
              R"({"matchID":"m","providerId":"p","type":"private"})");
}
