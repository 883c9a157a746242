/*
 * Pins the rules for badges: how type names, numbers and leaderboard types map to each other, how
 * legacy numbers and local ids are taken apart, which badge of a list counts as best, how a
 * received badge is completed from the award bands, and how a badge is stored as JSON. Most tests
 * run a table of cases through the NBadges functions. The award test swaps in its own bundle
 * reader, which is shared state, and puts the previous one back at the end.
 */
#include "Game/Profile/Badges/BadgeWinData.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Serialization/JSONArchive.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The id defaults to a filler because the ordering rules work on the other fields; tests set it to
// tell badges apart after sorting.
SBadgeWinData Badge(const char *type, long long rank, long long score, long long count, const char *id = "b")
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.rank = rank;
    badge.score = score;
    badge.count = count;
    return badge;
}
} // namespace

TEST(BadgesTest, TypesAndTheirNamesAndLeaderboardTypes)
{
    struct Case
    {
        const char *text;
        std::int32_t type;
        std::int32_t leaderboard;
    };
    // Names match exactly, case included: qx_open is type 4, while QX_OPEN and world are no type
    // at all. Type 4 has no leaderboard, so it gives -1 just as the invalid type -1 does.
    const Case cases[] = {{"FRIENDS", 0, 0},  {"REGION", 1, 1},   {"WORLD", 2, 2},  {"LADDER_RATING", 3, 3},
                          {"qx_open", 4, -1}, {"QX_OPEN", -1, -1}, {"world", -1, -1}, {"", -1, -1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NBadges::GetBadgeTypeFromString(c.text), c.type);
        EXPECT_EQ(NBadges::GetLeaderboardTypeForBadgeType(c.type), c.leaderboard);
        // Rows without a type are skipped here because the name of -1 is INVALID, not the text
        // that was looked up.
        if (c.type >= 0)
        {
            EXPECT_EQ(NBadges::GetBadgeTypeName(c.type), c.text);
        }
    }
    EXPECT_EQ(NBadges::GetBadgeTypeName(-1), "INVALID");
    EXPECT_EQ(NBadges::GetBadgeTypeName(5), "INVALID");
    EXPECT_EQ(NBadges::GetBadgeTypeForLeaderboardType(NLeaderboard::EType::WORLD), NBadges::WORLD);
    // A leaderboard type that no badge type stands for gives -1 instead of falling back to some
    // badge type.
    EXPECT_EQ(NBadges::GetBadgeTypeForLeaderboardType(NLeaderboard::EType::GUILD_CARD), -1);
    EXPECT_EQ(NBadges::GetBadgeTypeForLeaderboardType(NLeaderboard::EType::OPEN_STAGE), -1);
}

TEST(BadgesTest, LegacyNumbersLocalIdsAndLocKeys)
{
    struct Legacy
    {
        std::int32_t value;
        const char *id;
        std::int32_t tier;
        const char *country;
    };
    // From 13 to 174 a number holds a tier and a country, and the rows fit 54 countries per tier.
    // 67 is 54 past 13, so it is the first country again, AR, in tier 9 + 1 = 10. 174 is 161 past
    // 13: 161 / 54 = 2 gives tier 11, and the remainder 53 is the last country, VN. Numbers
    // outside that range come back unchanged as the tier, with no country.
    const Legacy legacy[] = {{0, "black_diamond", 0, ""},    {7, "bronzex1", 7, ""},         {8, "", 8, ""},
                             {11, "local_bronze", 11, ""},   {12, "", 12, ""},               {13, "local_gold_AR", 9, "AR"},
                             {28, "local_gold_FR", 9, "FR"}, {67, "local_silver_AR", 10, "AR"},
                             {174, "local_bronze_VN", 11, "VN"}, {175, "", 175, ""},         {-1, "", -1, ""}};
    for (const Legacy &c : legacy)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NBadges::GetLegacyBadgeID(c.value), c.id);
        EXPECT_EQ(NBadges::GetLegacyLocalTier(c.value), c.tier);
        EXPECT_EQ(NBadges::GetLegacyLocalCountry(c.value), c.country);
    }
    EXPECT_EQ(NBadges::GetLegacyLocalTier(5), 5);

    struct Local
    {
        const char *id;
        bool local;
        bool unknown;
        const char *base;
        const char *key;
    };
    // Only an id with a country suffix counts as local; local_gold without one is the unknown
    // local badge that still needs a country. Stripping leaves ids without a suffix alone, and
    // loca, shorter than the prefix, must pass as a plain id. An empty id gets the key ending in
    // NONE.
    const Local locals[] = {
        {"local_gold_FR", true, false, "local_gold", "LOC_BADGE_DESC_local_gold"},
        {"local_gold", false, true, "local_gold", "LOC_BADGE_DESC_local_gold"},
        {"gold", false, false, "gold", "LOC_BADGE_DESC_gold"},
        {"loca", false, false, "loca", "LOC_BADGE_DESC_loca"},
        {"", false, false, "", "LOC_BADGE_DESC_NONE"},
    };
    for (const Local &c : locals)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(NBadges::IsLocalBadgeID(c.id), c.local);
        EXPECT_EQ(NBadges::IsUnknownLocalBadgeID(c.id), c.unknown);
        EXPECT_EQ(NBadges::StripLocalSuffix(c.id), c.base);
        EXPECT_EQ(NBadges::GetBadgeLocKey(c.id, "DESC"), c.key);
    }
    EXPECT_EQ(NBadges::GetBadgeLocKey("gold", "DISPLAYNAME"), "LOC_BADGE_DISPLAYNAME_gold");
}

TEST(BadgesTest, TheBestBadgeSortsTheListStably)
{
    struct Case
    {
        const char *what;
        std::vector<SBadgeWinData> badges;
        std::vector<std::string> order; // ids, best first
    };
    // Each row isolates one step of the comparison: type, then rank, then score, then count. The
    // type outweighs the rest, so a ladder badge at rank 40 beats a world badge at rank 5, and a
    // count of 9 does not help a badge without a type. Ranks compare as plain numbers, which puts
    // the unset rank -1 ahead of 0.
    const Case cases[] = {
        {"the ladder before the world", {Badge("WORLD", 5, 0, 1, "w"), Badge("LADDER_RATING", 40, 0, 1, "l")}, {"l", "w"}},
        {"the smaller rank", {Badge("WORLD", 3, 0, 1, "w3"), Badge("WORLD", 1, 0, 1, "w1")}, {"w1", "w3"}},
        {"then the higher score", {Badge("WORLD", 1, 5, 1, "lo"), Badge("WORLD", 1, 9, 1, "hi")}, {"hi", "lo"}},
        {"then the higher count", {Badge("WORLD", 1, 5, 1, "one"), Badge("WORLD", 1, 5, 3, "three")}, {"three", "one"}},
        {"no type last, open first",
         {Badge("", 0, 0, 9, "none"), Badge("FRIENDS", 0, 0, 1, "f"), Badge("qx_open", 9, 0, 1, "o")},
         {"o", "f", "none"}},
        {"ties keep their order", {Badge("REGION", 2, 2, 2, "first"), Badge("REGION", 2, 2, 2, "second")},
         {"first", "second"}},
        {"-1 before 0", {Badge("WORLD", 0, 0, 1, "zero"), Badge("WORLD", -1, 0, 1, "none")}, {"none", "zero"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // GetBestBadge sorts the list it is given in place, so it works on a copy and the table
        // stays const.
        std::vector<SBadgeWinData> list = c.badges;
        const SBadgeWinData best = NBadges::GetBestBadge(list);
        std::vector<std::string> order;
        for (const SBadgeWinData &badge : list)
            order.push_back(badge.id);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(best.id, c.order.front());
    }
    std::vector<SBadgeWinData> empty;
    // With nothing to pick from, the result is a default badge, so callers need no separate check
    // before the call.
    EXPECT_EQ(NBadges::GetBestBadge(empty), SBadgeWinData());
}

// A received badge takes its type, country code and ranks from the band that awards it.
TEST(BadgesTest, AReceivedBadgeIsFilledFromTheBandThatAwardsIt)
{
    // Static storage lets the reader lambda below name the lists without capturing them. The
    // constructor numbers match the slots they are put in: 2 for WORLD and 1 for REGION.
    static CWeeklyAwardsDataList world(2);
    static CWeeklyAwardsDataList region(1);
    // Both loads are asserted before the reader is replaced, so an early return here leaves the
    // shared reader untouched.
    ASSERT_TRUE(world.LoadFromAwardString(R"([{"banding":0,"badge":"diamond"},{"banding":9,"badge":"gold"}])"));
    ASSERT_TRUE(region.LoadFromAwardString(R"([{"banding":2,"badge":"local_gold"}])"));
    const NLeaderboard::tBundleReader previous = NLeaderboard::SetBundleReader([](CGameSystemPointers *) {
        NLeaderboard::SBundleSystems systems;
        systems.weeklyAwardLists[2] = &world;
        systems.weeklyAwardLists[1] = &region;
        return systems;
    });
    auto *pointers = reinterpret_cast<CGameSystemPointers *>(&world); // only passed on to the reader
    struct Case
    {
        const char *what;
        SBadgeWinData in;
        bool filled;
        SBadgeWinData out;
    };
    auto badge = [](const char *id, const char *type, const char *cc, long long minRank, long long rank, long long maxRank) {
        SBadgeWinData b;
        b.id = id;
        b.type = type;
        b.cc = cc;
        b.minRank = minRank;
        b.rank = rank;
        b.maxRank = maxRank;
        b.count = 1;
        return b;
    };
    // A band reaches from one past the previous banding to its own, so gold gets 0 + 1 = 1 to 9,
    // and the only region band gets 0 to 2; the rank becomes the upper end. The country code
    // passed in goes only to a local badge that has none, and a WORLD badge loses its DE. When no
    // band awards the badge, the call returns false and changes nothing, not even the code.
    const Case cases[] = {
        {"type and ranks from the second band", badge("gold", "", "DE", -1, -1, -1), true,
         badge("gold", "WORLD", "", 1, 9, 9)},
        {"a known rank and type are kept", badge("gold", "FRIENDS", "", -1, 4, -1), true,
         badge("gold", "FRIENDS", "", -1, 4, -1)},
        {"a local badge takes the country code", badge("local_gold", "", "", -1, -1, -1), true,
         badge("local_gold", "REGION", "FR", 0, 2, 2)},
        {"a local badge keeps its own code", badge("local_gold", "", "US", -1, -1, -1), true,
         badge("local_gold", "REGION", "US", 0, 2, 2)},
        {"no band awards it", badge("silver", "", "DE", -1, -1, -1), false, badge("silver", "", "DE", -1, -1, -1)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SBadgeWinData badgeIn = c.in;
        EXPECT_EQ(NBadges::FillFromAward(badgeIn, "FR", pointers), c.filled);
        EXPECT_EQ(badgeIn, c.out);
    }
    // The loop uses only EXPECT checks, so a failing row cannot return early and skip this
    // restore.
    NLeaderboard::SetBundleReader(previous);
}

TEST(BadgesTest, WinDataArchiveForm_KeysInOrderAndMissingKeysKept)
{
    // Ranks start at -1 because 0 is a rank a badge can hold, as the award bands above show; score
    // and count start at 0.
    const SBadgeWinData fresh;
    EXPECT_EQ(fresh.rank, -1);
    EXPECT_EQ(fresh.minRank, -1);
    EXPECT_EQ(fresh.maxRank, -1);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.count, 0);

    SBadgeWinData badge;
    badge.id = "world_1";
    badge.type = "WORLD";
    badge.cc = "GB";
    badge.rank = 3;
    // Score and count are both too large for 32 bits, so a narrower field or number format would
    // show up in the text below.
    badge.score = 5000000000LL;
    badge.count = 1LL << 40;
    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.serialize_to_string(badge, 1.0f, text));
    // Fields that were never set are written too, minRank and maxRank as -1, so the key order does
    // not depend on the content.
    EXPECT_EQ(text, R"({"version":1.0,"":{"id":"world_1","type":"WORLD","cc":"GB","rank":3,"minRank":-1,)"
                    R"("maxRank":-1,"score":5000000000,"count":1099511627776}})");

    struct Case
    {
        const char *text;
        SBadgeWinData expected;
    };
    SBadgeWinData partial;
    partial.id = "region_2";
    partial.count = 2;
    partial.minRank = 7;
    // The first row lacks minRank, which keeps the 7 set before reading, and its rank is text,
    // which leaves the default -1. The second row is the full text from above, whose minRank of -1
    // has to overwrite that 7.
    const Case cases[] = {{R"({"version":1.0,"":{"id":"region_2","count":2,"rank":"not a number"}})", partial},
                          {text.c_str(), badge}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        SBadgeWinData read;
        read.minRank = 7; // a key the text lacks keeps its value
        JSONArchive reader;
        reader.Load(entry.text);
        float version = 0.0f;
        // The version stands ahead of the record in the text and is read first, in the same order.
        reader >> version;
        reader.ReadRecord(read);
        EXPECT_EQ(read, entry.expected);
    }
}
