#include "Networking/QXAPI/Impl/QXMessagesGuild.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A whole clan object, less the member named by without; "allowJoin" names the status info's member.
std::string ClanText(const std::string &guildID, const std::string &without = "")
{
    json_spirit::mObject statusInfo{{"id", 4}, {"isActive", true}, {"autoJoin", false}, {"allowJoin", true}};
    json_spirit::mObject clan{{"guildID", guildID},   {"name", "Blue"},      {"owner", "u1"},
                              {"status", "OPEN"},     {"numMembers", 3},     {"numMembersPending", 1},
                              {"maximumMembers", 30}, {"tagline", "Towers"}, {"full", true}};
    statusInfo.erase(without);
    clan["statusInfo"] = statusInfo;
    clan.erase(without);
    return json_spirit::write(json_spirit::mValue(clan));
}

std::string ClanMember(const std::string &qxapiID) { return R"({"qxapiID":")" + qxapiID + R"(","permissions":3})"; }

std::vector<std::string> ClanIDs(const std::vector<QXResponseGuildInfo> &clans)
{
    std::vector<std::string> ids;
    for (const QXResponseGuildInfo &clan : clans)
        ids.push_back(clan.guildID);
    return ids;
}
}

TEST(QXGuildRecords, ClanInformation)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        uint64_t numMembers;
        uint64_t maximumMembers;
        bool full;
        const char *logged;
    };
    const Case cases[] = {
        {"whole", ClanText("g1"), true, 3, 30, true, nullptr},
        // The status info fails, the clan reads on to "full" and reports the failure.
        {"status info without allowJoin", ClanText("g1", "allowJoin"), false, 3, 30, true,
         "object is missing key: allowJoin"},
        {"no tagline", ClanText("g1", "tagline"), false, 3, 30, false, "object is missing key: tagline"},
        {"no statusInfo", ClanText("g1", "statusInfo"), false, 0, 0, false, "object has no member called 'statusInfo'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseGuildInfo clan;
        EXPECT_EQ(QXJSON::TryParse(clan, RecordObject(c.text)), c.result);
        EXPECT_EQ(clan.guildID, "g1");
        EXPECT_EQ(clan.status, "OPEN");
        EXPECT_EQ(clan.numMembers, c.numMembers);
        EXPECT_EQ(clan.maximumMembers, c.maximumMembers);
        EXPECT_EQ(clan.full, c.full);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }

    CLogCapture log;
    QXResponseGuildCreate created;
    EXPECT_TRUE(QXJSON::TryParse(created, RecordObject(R"({"guild":)" + ClanText("g2") + "}")));
    EXPECT_EQ(created.guildID, "g2");
    EXPECT_EQ(created.statusInfo.id, 4u);
    EXPECT_TRUE(created.statusInfo.allowJoin);
    QXResponseGuildUpdate updated;
    EXPECT_FALSE(QXJSON::TryParse(updated, RecordObject(R"({"guild":)" + ClanText("g2", "allowJoin") + "}")));
    EXPECT_EQ(updated.tagline, "Towers");
    EXPECT_FALSE(QXJSON::TryParse(updated, RecordObject("{}")));
    EXPECT_EQ(log.Count("object has no member called 'guild'"), 2u) << log.Text();
}

TEST(QXGuildRecords, GetMemberNeedsTheClan)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        bool isGuildMember;
        const char *guildID;
    };
    const Case cases[] = {
        {"no clan, no guild member", R"({"isGuildMember":false})", false, false, ""},
        {"no guild member, an empty guild", R"({"isGuildMember":false,"guild":{}})", true, false, ""},
        {"no guild member, a clan record", R"({"isGuildMember":false,"guild":)" + ClanText("g1") + "}", true, false,
         ""},
        {"member", R"({"isGuildMember":true,"guild":)" + ClanText("g1") + "}", true, true, "g1"},
        {"member of a clan without tagline", R"({"isGuildMember":true,"guild":)" + ClanText("g1", "tagline") + "}",
         false, true, "g1"},
        {"no isGuildMember", R"({"guild":)" + ClanText("g1") + "}", false, false, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseGuildGetMember response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        EXPECT_EQ(response.isGuildMember, c.isGuildMember);
        EXPECT_EQ(response.guild.guildID, c.guildID);
        if (c.result)
        {
            EXPECT_EQ(log.Text(), "");
        }
    }
    CLogCapture log;
    QXResponseGuildGetMember response;
    EXPECT_FALSE(QXJSON::TryParse(response, RecordObject(R"({"isGuildMember":false})")));
    EXPECT_EQ(log.Count("object has no member called 'guild'"), 2u) << log.Text();
}

TEST(QXGuildRecords, ClanLists)
{
    struct Case
    {
        const char *name;
        std::string guilds;
        bool result;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"none", "[]", true, {}},
        {"two", "[" + ClanText("g1") + "," + ClanText("g2") + "]", true, {"g1", "g2"}},
        // A clan that does not read whole is left out; the answer still reads.
        {"second without owner", "[" + ClanText("g1") + "," + ClanText("g2", "owner") + "]", true, {"g1"}},
        {"a number among the clans", "[" + ClanText("g1") + ",5]", false, {"g1"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        QXResponseGuildSearch search;
        EXPECT_EQ(QXJSON::TryParse(search, RecordObject(R"({"total":9,"next":2,"found":2,"guilds":)" + c.guilds + "}")),
                  c.result);
        EXPECT_EQ(search.found, 2u);
        EXPECT_EQ(ClanIDs(search.guilds), c.ids);

        QXResponseGuildGetIdMulti multi;
        EXPECT_EQ(QXJSON::TryParse(multi, RecordObject(R"({"guilds":)" + c.guilds + "}")), c.result);
        EXPECT_EQ(ClanIDs(multi.guilds), c.ids);
    }
    QXResponseGuildSearch boolFound;
    EXPECT_FALSE(QXJSON::TryParse(boolFound, RecordObject(R"({"total":0,"next":0,"found":true,"guilds":[]})")));
}

TEST(QXGuildRecords, MemberAnswers)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::vector<std::string> members;
        const char *logged;
    };
    const Case finds[] = {
        {"two members",
         R"({"members":{"u1":)" + ClanMember("u1") + R"(,"u2":)" + ClanMember("u2") + "}}",
         true,
         {"u1", "u2"},
         nullptr},
        {"a member without permissions",
         R"({"members":{"u1":)" + ClanMember("u1") + R"(,"u2":{"qxapiID":"u2"}}})",
         true,
         {"u1"},
         "object is missing key: permissions"},
        {"a number among the members",
         R"({"members":{"u1":)" + ClanMember("u1") + R"(,"u2":5,"u3":)" + ClanMember("u3") + "}}",
         false,
         {"u1"},
         nullptr},
        {"no members", "{}", false, {}, "object has no member called 'members'"},
    };
    for (const Case &c : finds)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseGuildMembersFind response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        std::vector<std::string> members;
        for (const auto &[key, member] : response.members)
        {
            members.push_back(key);
            EXPECT_EQ(member.qxapiID, key);
            EXPECT_EQ(member.permissions, 3u);
        }
        EXPECT_EQ(members, c.members);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }

    QXResponseGuildMembersList list;
    EXPECT_TRUE(QXJSON::TryParse(list, RecordObject(R"({"result":{"offset":5,"limit":10,"members":[)" +
                                                    ClanMember("u1") + R"(,{}],"total":12}})")));
    EXPECT_EQ(list.offset, 5u);
    EXPECT_EQ(list.limit, 10u);
    ASSERT_EQ(list.members.size(), 1u);
    EXPECT_EQ(list.members[0].qxapiID, "u1");
    EXPECT_EQ(list.total, 12u);

    CLogCapture log;
    QXResponseGuildMembersList noResult;
    EXPECT_FALSE(QXJSON::TryParse(noResult, RecordObject(R"({"offset":5,"limit":10,"members":[],"total":12})")));
    EXPECT_EQ(log.Count("object has no member called 'result'"), 2u) << log.Text();
    EXPECT_EQ(noResult.offset, 0u);
    EXPECT_EQ(noResult.total, 0u);
}

TEST(QXGuildRecords, AcceptMultiKeepsItsResultInTheValidFlag)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool valid;
        std::vector<std::string> accepted;
        std::vector<std::string> rejected;
    };
    const Case cases[] = {
        {"both lists", R"({"acceptedMembers":["a","b"],"rejectedMembers":["c"]})", true, {"a", "b"}, {"c"}},
        {"empty lists", R"({"acceptedMembers":[],"rejectedMembers":[]})", true, {}, {}},
        {"a number among the rejected",
         R"({"acceptedMembers":["a","b"],"rejectedMembers":["c",5,"d"]})",
         false,
         {"a", "b"},
         {"c"}},
        {"no rejectedMembers", R"({"acceptedMembers":["a"]})", false, {"a"}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        QXResponseGuildMembersAcceptMulti response;
        response.valid = !c.valid;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.valid);
        EXPECT_EQ(response.valid, c.valid);
        EXPECT_EQ(response.acceptedMembers, c.accepted);
        EXPECT_EQ(response.rejectedMembers, c.rejected);
    }
}

TEST(QXGuildRecords, ShortAnswers)
{
    QXResponseGuildMembersJoin join;
    EXPECT_TRUE(QXJSON::TryParse(join, RecordObject(R"({"joinStatus":2})")));
    EXPECT_EQ(join.joinStatus, 2u);
    EXPECT_FALSE(QXJSON::TryParse(join, RecordObject(R"({"joinStatus":-2.5})")));

    QXResponseGuildMembersRemove remove;
    EXPECT_TRUE(QXJSON::TryParse(remove, RecordObject(R"({"success":true,"qxapiID":"u1"})")));
    EXPECT_EQ(remove.qxapiID, "u1");
    EXPECT_FALSE(QXJSON::TryParse(remove, RecordObject(R"({"success":1,"qxapiID":"u1"})")));

    QXResponseGuildMembersAccept accept;
    EXPECT_TRUE(QXJSON::TryParse(accept, RecordObject(R"({"success":false})")));
    EXPECT_FALSE(QXJSON::TryParse(accept, RecordObject("{}")));

    QXResponseGuildMembersPermissions permissions;
    EXPECT_TRUE(QXJSON::TryParse(permissions, RecordObject(R"({"success":true,"newPermission":7})")));
    EXPECT_EQ(permissions.newPermission, 7u);

    QXResponseGuildValidName valid;
    EXPECT_TRUE(QXJSON::TryParse(valid, RecordObject(R"({"isAvailable":true,"isProfane":false})")));
    EXPECT_TRUE(valid.isAvailable);
    EXPECT_FALSE(QXJSON::TryParse(valid, RecordObject(R"({"isAvailable":true})")));

    QXResponseGuildMigrateCreate migrated;
    EXPECT_TRUE(QXJSON::TryParse(migrated, RecordObject(R"({"migrated":true,"joiningCode":"J1"})")));
    EXPECT_EQ(migrated.joiningCode, "J1");
    QXResponseGuildMigrateStatus status;
    EXPECT_FALSE(QXJSON::TryParse(status, RecordObject(R"({"migrated":false,"joiningCode":null})")));
    EXPECT_FALSE(status.migrated);
}

TEST(QXGuildRecords, RequestsWritten)
{
    struct Case
    {
        const char *name;
        std::string written;
        const char *expected;
    };
    const Case cases[] = {
        {"create", RecordText(QXMessageGuildCreate{"Zo\xC3\xAB", "OPEN", 30, "t"}),
         "{\"maximumMembers\":30,\"name\":\"Zo\xC3\xAB\",\"status\":\"OPEN\",\"tagline\":\"t\"}"},
        {"update", RecordText(QXMessageGuildUpdate{"g1", "n", "CLOSED", 18446744073709551615ull, ""}),
         R"({"guildID":"g1","maximumMembers":18446744073709551615,"name":"n","status":"CLOSED","tagline":""})"},
        {"search", RecordText(QXMessageGuildSearch{"blue", 10, 20}),
         R"({"limit":10,"offset":20,"searchQuery":"blue"})"},
        {"get by ids", RecordText(QXMessageGuildGetIdMulti{{"g1", "g2"}}), R"({"guildIDs":["g1","g2"]})"},
        {"get by no ids", RecordText(QXMessageGuildGetIdMulti{}), R"({"guildIDs":[]})"},
        {"get member", RecordText(QXMessageGuildGetMember{"u1"}), R"({"qxapiID":"u1"})"},
        {"join", RecordText(QXMessageGuildMembersJoin{"g1"}), R"({"guildID":"g1"})"},
        {"find", RecordText(QXMessageGuildMembersFind{"g1", {"u1"}}), R"({"guildID":"g1","qxapiIDs":["u1"]})"},
        {"list", RecordText(QXMessageGuildMembersList{"g1", 50, 0}), R"({"guildID":"g1","limit":50,"offset":0})"},
        {"remove without disbanding", RecordText(QXMessageGuildMembersRemove{"g1", "u1", false}),
         R"({"allowDisband":false,"guildID":"g1","qxapiID":"u1"})"},
        {"remove", RecordText(QXMessageGuildMembersRemove{"g1", "u1", true}),
         R"({"allowDisband":true,"guildID":"g1","qxapiID":"u1"})"},
        {"accept", RecordText(QXMessageGuildMembersAccept{"g1", "u1", false}),
         R"({"accept":false,"guildID":"g1","qxapiID":"u1"})"},
        {"accept several", RecordText(QXMessageGuildMembersAcceptMulti{"g1", {}, true}),
         R"({"accept":true,"guildID":"g1","qxapiIDs":[]})"},
        {"permissions", RecordText(QXMessageGuildMembersPermissions{"g1", "u1", 6}),
         R"({"guildID":"g1","permissions":6,"qxapiID":"u1"})"},
        {"valid name", RecordText(QXMessageGuildValidName{""}), R"({"name":""})"},
        {"owner", RecordText(QXMessageGuildOwnerUpdate{"g1", "u2", 1}),
         R"({"guildID":"g1","newOwnerID":"u2","oldOwnerPermissions":1})"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}
