/*
 * Checks how badge types map to category numbers and back, and how a badge's win data is written
 * to JSON and read again. The expected text fixes the order of the keys, and reading is tried with
 * a full record and with a partial one.
 */
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Serialization/JSONArchive.h"

#include <gtest/gtest.h>

TEST(BadgesTest, CategoriesOfTypesAndNames)
{
    struct Case
    {
        const char *type;
        std::int32_t category;
    };
    // The match is case-sensitive: "qx_open" is category 4, while "QX_OPEN" gives -1 like an
    // unknown type.
    const Case cases[] = {{"FRIENDS", 0}, {"REGION", 1},   {"WORLD", 2},    {"LADDER_RATING", 3},
                          {"qx_open", 4}, {"QX_OPEN", -1}, {"friends", -1}, {"", -1}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.type);
        EXPECT_EQ(NBadges::GetBadgeCategoryForType(entry.type), entry.category);
        // Several types share -1, so only valid categories can be turned back into the type they
        // came from.
        if (entry.category >= 0)
        {
            EXPECT_EQ(NBadges::GetBadgeCategoryName(entry.category), entry.type);
        }
    }
    EXPECT_EQ(NBadges::GetBadgeCategoryName(-1), "INVALID");
    // The highest category is 4, so 5 is the first number past the end.
    EXPECT_EQ(NBadges::GetBadgeCategoryName(5), "INVALID");
}

TEST(BadgesTest, WinDataArchiveForm_KeysInOrderAndMissingKeysKept)
{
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
    // This score and the count of 1099511627776 below do not fit in 32 bits, so a narrowing on the
    // way would change the text.
    badge.score = 5000000000LL;
    badge.count = 1LL << 40;
    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.serialize_to_string(badge, 1.0f, text));
    EXPECT_EQ(text, R"({"version":1.0,"":{"id":"world_1","type":"WORLD","cc":"GB","rank":3,"minRank":-1,)"
                    R"("maxRank":-1,"score":5000000000,"count":1099511627776}})");

    struct Case
    {
        const char *text;
        SBadgeWinData expected;
    };
    SBadgeWinData partial;
    partial.id = "region_2";
    // The rank is left at -1 because the mistyped value in the text must not alter it.
    partial.count = 2;
    partial.minRank = 7;
    const Case cases[] = {{R"({"version":1.0,"":{"id":"region_2","count":2,"rank":"not a number"}})", partial},
                          {text.c_str(), badge}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        SBadgeWinData read;
        read.minRank = 7; // a key the text lacks keeps its value
        JSONArchive reader;
        reader.Load(entry.text);
        // The version is written ahead of the record, so it is read first.
        float version = 0.0f;
        reader >> version;
        reader.ReadRecord(read);
        EXPECT_EQ(read, entry.expected);
    }
}
