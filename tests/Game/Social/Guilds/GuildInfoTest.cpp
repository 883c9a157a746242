/*
 * Checks the clan records: their code and text tables, the custom data kept as JSON in the clan's
 * tagline, the member orders and the parsing of a web record. ParseGuildInfo brings several of
 * these together, as it turns the status text into a code and reads the custom data out of the
 * tagline. Much of that input is written by other players or services, so many cases show which
 * default takes the place of a bad value. The orders are checked by example first and then as
 * mathematical relations over random members.
 */
#include "Game/Social/Guilds/GuildInfo.h"

#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/QXError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using namespace NGuild;

// The names, texts and codes of the records' tables, edge values included.
TEST(GuildInfo, StatusErrorAndRankTablesAtTheirEdges)
{
    // Codes without a name read as CLOSED. That includes 3, which lies between the named codes 2
    // and 8.
    EXPECT_EQ(StatusToString(-1), "CLOSED");
    EXPECT_EQ(StatusToString(3), "CLOSED");
    EXPECT_EQ(StatusToString(1), "OPEN");
    EXPECT_EQ(StatusToString(2), "FILTERED");
    EXPECT_EQ(StatusToString(8), "DISBANDED");
    // Names are matched with their case, and text that matches none gives CLOSED, so a clan is not
    // opened by a misspelt status.
    EXPECT_EQ(StringToStatus("open"), EStatus::CLOSED);
    EXPECT_EQ(StringToStatus("FILTERED"), EStatus::FILTERED);
    EXPECT_EQ(StringToStatus(""), EStatus::CLOSED);

    // The table runs from 0 to 22, so 23 and -1 lie just outside its two ends.
    EXPECT_EQ(ErrorCodeToString(23), "INVALID");
    EXPECT_EQ(ErrorCodeToString(-1), "INVALID");
    EXPECT_EQ(ErrorCodeToString(0), "ERR_GUILD_NO_ERROR");
    EXPECT_EQ(ErrorCodeToString(12), "ERR_GUILD_FULL");
    EXPECT_EQ(ErrorCodeToString(22), "ERR_GUILD_MIGRATE_5");

    // The three errors differ in their code text alone, so the numbers 2 and 400 play no part in
    // the result. Unknown text gives ERR_GUILD_UNKNOWN, while a null error means that nothing went
    // wrong.
    const QXError full(2, "reason", "ERR_GUILD_FULL", "", 400);
    const QXError other(2, "reason", "ERR_SOMETHING_ELSE", "", 400);
    const QXError lower(2, "reason", "err_guild_full", "", 400);
    EXPECT_EQ(ErrorCodeFromQXError(&full), EError::ERR_GUILD_FULL);
    EXPECT_EQ(ErrorCodeFromQXError(&other), EError::ERR_GUILD_UNKNOWN);
    EXPECT_EQ(ErrorCodeFromQXError(&lower), EError::ERR_GUILD_UNKNOWN);
    EXPECT_EQ(ErrorCodeFromQXError(nullptr), EError::ERR_GUILD_NO_ERROR);

    EXPECT_EQ(PermissionsToString(4), "PENDING");
    EXPECT_EQ(PermissionsToString(8), "MEMBER");
    EXPECT_EQ(PermissionsToString(440), "OFFICER");
    EXPECT_EQ(PermissionsToString(952), "CO-LEADER");
    EXPECT_EQ(PermissionsToString(1016), "LEADER");
    // Permissions are matched as whole values: 440 is 256 + 128 + 32 + 16 + 8 and so contains 16,
    // but 16 by itself has no name.
    EXPECT_EQ(PermissionsToString(16), "UNKNOWN");
}

TEST(GuildInfo, FindMemberNeverInserts)
{
    SGuildInfo guild;
    guild.mMembers.emplace("a", SGuildMemberInfo("a", EPermissions::OFFICER));
    // A lookup with the map's operator[] would add an empty member for "b"; the size of 1 below
    // shows that none was added.
    EXPECT_EQ(FindMember("b", guild), nullptr);
    EXPECT_EQ(MemberPermissions("b", guild), 0);
    EXPECT_EQ(guild.mMembers.size(), 1u);
    ASSERT_NE(FindMember("a", guild), nullptr);
    EXPECT_EQ(FindMember("a", guild)->ePermissions, EPermissions::OFFICER);
    // The constructor copies the member id into the stats and gives the name a placeholder.
    EXPECT_EQ(FindMember("a", guild)->sStats.QXID, "a");
    EXPECT_EQ(FindMember("a", guild)->sStats.Name, "Player");
}

TEST(GuildInfo, CustomDataWritesInOrderAndReadsAnyOrder)
{
    SGuildCustomData data;
    data.sTagline = "We \"win\"";
    // The empty second layer must be written as "", because a layer is known by its place in the
    // list.
    data.sSymbol.layers = {"back_1", "", "fore_2", "col_3"};
    data.sMinBadge.id = "world_top-10";
    data.sMinBadge.type = "WORLD";
    data.sMinBadge.cc = "DE";
    data.sMinBadge.rank = 3;
    data.sMinBadge.minRank = 1;
    data.sMinBadge.maxRank = 10;
    data.sMinBadge.score = 500;
    data.sMinBadge.count = 2;
    const std::string golden =
        R"({"Tagline":"We \"win\"","Symbol":{"Layers":["back_1","","fore_2","col_3"]},)"
        R"("MinBadge":{"id":"world_top-10","type":"WORLD","cc":"DE","rank":3,"minRank":1,"maxRank":10,)"
        R"("score":500,"count":2}})";
    EXPECT_EQ(data.ToJSON(-1), golden);
    // rfind with position 0 can match only at the start, so this tests the beginning of the text.
    // A version of 2 is written first, while -1 leaves the member out.
    EXPECT_EQ(data.ToJSON(2).rfind(R"({"version":2,"Tagline":)", 0), 0u);

    SGuildCustomData read;
    ASSERT_TRUE(read.FromJSON(golden));
    EXPECT_EQ(read, data);

    SGuildCustomData reordered;
    // Members come in reverse order here, and the unknown "Extra" is skipped without failing the
    // read.
    ASSERT_TRUE(reordered.FromJSON(
        R"({"MinBadge":{"count":2,"score":500,"maxRank":10,"minRank":1,"rank":3,"cc":"DE","type":"WORLD",)"
        R"("id":"world_top-10"},"Extra":1,"Symbol":{"Layers":["back_1","","fore_2","col_3"]},"Tagline":"We \"win\""})"));
    EXPECT_EQ(reordered, data);
}

TEST(GuildInfo, CustomDataFromOtherPlayersFallsBackPerField)
{
    struct SCase
    {
        const char *text;
        bool parsed;
        std::array<std::string, 4> layers;
        std::string badgeID;
        std::string tagline;
    };
    // Too few layers are filled up with empty ones and too many are cut to four. The id "../x" is
    // refused and takes its whole badge with it, rank 4 included, while the tagline beside it is
    // kept. Text that is not a JSON object fails and leaves the defaults.
    const std::vector<SCase> cases = {
        {"just a plain tagline", false, {}, "", ""},
        {R"({"Symbol":{"Layers":["a","b"]}})", true, {"a", "b", "", ""}, "", ""},
        {R"({"Symbol":{"Layers":["a","b","c","d","e","f"]}})", true, {"a", "b", "c", "d"}, "", ""},
        {R"({"Tagline":"t"})", true, {}, "", "t"},
        {R"({"Tagline":"t","MinBadge":{"id":"../x","rank":4}})", true, {}, "", "t"},
        {R"({"MinBadge":{"id":"ok_1","rank":4}})", true, {}, "ok_1", ""},
        {R"([1,2])", false, {}, "", ""},
        {R"({"Tagline":)", false, {}, "", ""},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        SGuildCustomData data;
        EXPECT_EQ(data.FromJSON(c.text), c.parsed);
        EXPECT_EQ(data.sSymbol.layers, c.layers);
        EXPECT_EQ(data.sMinBadge.id, c.badgeID);
        EXPECT_EQ(data.sTagline, c.tagline);
        if (c.badgeID.empty())
        {
            EXPECT_EQ(data.sMinBadge, SBadgeWinData());
            EXPECT_EQ(data.sMinBadge.rank, -1);
            EXPECT_EQ(data.sMinBadge.maxRank, -1);
        }
    }
}

TEST(GuildInfo, RankOrderPutsTheLocalPlayerFirstOnTies)
{
    // Rank and contribution are equal, so the id decides and "a" comes first, unless "b" is the
    // local player.
    const SGuildMemberInfo a("a", 8);
    const SGuildMemberInfo b("b", 8);
    EXPECT_TRUE(CompareMembers(a, b, ""));
    EXPECT_FALSE(CompareMembers(b, a, ""));
    EXPECT_TRUE(CompareMembers(b, a, "b"));
    EXPECT_FALSE(CompareMembers(a, b, "b"));
    // A member never comes before itself, not even as the local player; sorting relies on this.
    EXPECT_FALSE(CompareMembers(a, a, "a"));
    // A higher rank, and below it a larger contribution, both outweigh being the local player.
    SGuildMemberInfo officer("z", 440);
    EXPECT_TRUE(CompareMembers(officer, a, "a"));
    SGuildMemberInfo giver("y", 8);
    giver.iContribution = 5;
    EXPECT_TRUE(CompareMembers(giver, a, "a"));
    const SGuildMemberInfo prefix("ab", 8);
    EXPECT_TRUE(CompareMembers(a, prefix, ""));
}

// Checks irreflexivity, asymmetry and transitivity of both orders (and of incomparability) over random sets.
TEST(GuildInfo, MemberOrdersAreStrictWeakOrders)
{
    // The fixed seed gives the same random numbers in each run, so a failure can be repeated.
    std::mt19937 random(20261230u);
    const std::vector<std::int32_t> permissions = {4, 8, 440, 952, 1016};
    const std::vector<std::string> names = {"ann", "Ann", "bob", "an", ""};
    for (int round = 0; round < 20; ++round)
    {
        std::vector<SGuildMemberInfo> members;
        for (int i = 0; i < 12; ++i)
        {
            // Ids come from only 4 x 3 = 12 values, and the other fields from similarly small
            // sets, so ties and even equal ids turn up often. Ties are where an order is most
            // likely to break its rules.
            const std::string id = std::string(1, static_cast<char>('a' + random() % 4)) + std::to_string(random() % 3);
            SGuildMemberInfo member(id, permissions[random() % permissions.size()]);
            member.iContribution = static_cast<std::int64_t>(random() % 3);
            member.sStats.Name = names[random() % names.size()];
            members.push_back(member);
        }
        // Taken from the members themselves, so the rule for the local player really comes into
        // play.
        const std::string local = members[random() % members.size()].sMemberID;
        const auto byRank = [&](const SGuildMemberInfo &x, const SGuildMemberInfo &y) {
            return CompareMembers(x, y, local);
        };
        // std::sort has undefined behaviour with an order that breaks these rules. With 12
        // members, this tries 1728 triples for each order in a round.
        const auto check = [&](auto less) {
            for (const auto &x : members)
            {
                EXPECT_FALSE(less(x, x));
                for (const auto &y : members)
                {
                    EXPECT_FALSE(less(x, y) && less(y, x));
                    for (const auto &z : members)
                    {
                        // An implication written as "not the premise, or the conclusion": if x < y
                        // and y < z, then x < z.
                        EXPECT_TRUE(!(less(x, y) && less(y, z)) || less(x, z));
                        // True when neither comes before the other. Such ties must carry over too:
                        // if x ties with y and y with z, then x ties with z.
                        const bool xy = !less(x, y) && !less(y, x);
                        const bool yz = !less(y, z) && !less(z, y);
                        EXPECT_TRUE(!(xy && yz) || (!less(x, z) && !less(z, x)));
                    }
                }
            }
        };
        check(byRank);
        check(CompareMembersByContribution);
    }
}

TEST(GuildInfo, ContributionOrderComparesNamesInLowerCase)
{
    SGuildMemberInfo a("1", 8), b("2", 8);
    // By plain bytes "Bob" would come before "alice", since capitals have lower codes; compared in
    // lower case, "alice" is first.
    a.sStats.Name = "Bob";
    b.sStats.Name = "alice";
    EXPECT_TRUE(CompareMembersByContribution(b, a));
    b.sStats.Name = "bo";
    EXPECT_TRUE(CompareMembersByContribution(b, a));
    // The name "bo" would still win, but a contribution of -1 against 0 is compared first.
    b.iContribution = -1;
    EXPECT_TRUE(CompareMembersByContribution(a, b));
}

TEST(GuildInfo, IdTimeNeedsEightHexDigits)
{
    struct SCase
    {
        const char *id;
        std::int64_t seconds;
    };
    // The first eight characters are read as a hexadecimal number of seconds and the rest is
    // ignored. ffffffff is 4294967295, too large for a signed 32-bit value, hence the 64-bit
    // result. A sign or a space in front, which strtoul would accept, gives 0 here.
    for (const SCase &c : std::vector<SCase> {{"65a1b2c3rest", 0x65a1b2c3},
                                              {"ffffffff", 0xffffffffll},
                                              {"65a1b2c", 0},
                                              {"65a1b2cx", 0},
                                              {"+5a1b2c3", 0},
                                              {" 5a1b2c3", 0},
                                              {"", 0}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IdTimeSeconds(c.id), c.seconds);
    }
}

TEST(GuildInfo, AWebRecordBecomesAClanRecord)
{
    QXResponseGuildInfo record;
    record.guildID = "65a1b2c3x";
    record.name = "Red Fox";
    record.owner = "u1";
    record.status = "FILTERED";
    record.numMembers = 12;
    record.numMembersPending = 3;
    record.maximumMembers = 40;
    record.full = true;
    // The web record has no field for custom data, so the JSON travels inside the tagline text.
    record.tagline = R"({"Tagline":"hi","Symbol":{"Layers":["a","b","c","d"]}})";
    SGuildInfo guild = ParseGuildInfo(record);
    EXPECT_EQ(guild.sGuildID, "65a1b2c3x");
    EXPECT_EQ(guild.sGuildName, "Red Fox");
    EXPECT_EQ(guild.sOwnerID, "u1");
    EXPECT_EQ(guild.eStatus, EStatus::FILTERED);
    EXPECT_EQ(guild.iNumMembers, 12u);
    EXPECT_EQ(guild.iMaxMembers, 40u);
    EXPECT_TRUE(guild.bFull);
    EXPECT_EQ(guild.sCustomData.sTagline, "hi");
    EXPECT_EQ(guild.sCustomData.sSymbol.layers[3], "d");
    // The record brings counts of members but no list, so the map stays empty although iNumMembers
    // is 12.
    EXPECT_TRUE(guild.mMembers.empty());

    // The same record with a lower-case status and a tagline that is not JSON: the clan reads as
    // CLOSED, and the plain text is not taken over as its tagline.
    record.status = "open";
    record.tagline = "hello there";
    guild = ParseGuildInfo(record);
    EXPECT_EQ(guild.eStatus, EStatus::CLOSED);
    EXPECT_EQ(guild.sCustomData, SGuildCustomData());
}

TEST(GuildInfo, RecordDefaults)
{
    const SGuildInfo guild;
    // NONE marks a record that was not filled in, unlike the CLOSED that parsing gives for unknown
    // text.
    EXPECT_EQ(guild.eStatus, EStatus::NONE);
    EXPECT_EQ(guild.sWarChest.sCurrentTier.iLevel, -1);
    EXPECT_EQ(guild.sWarChest.sCurrentTier.sGraphic, "no_chest.json");
    EXPECT_EQ(guild.iScore, 0);
    const SGuildMemberInfo member;
    EXPECT_EQ(member.ePermissions, 0);
    EXPECT_EQ(member.iWarChestSpend, 0);
}
} // namespace
