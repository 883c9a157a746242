/*
 * Checks how matchmaking settings read from JSON become a timed list of buckets that widens the
 * search as a player waits. Each schedule test applies a configuration, generates a schedule from
 * a score, a win/loss ratio and a region index, then compares bucket keys, start times or regions
 * with fixed values. The schedule keeps its buckets in opening order with the best match first,
 * and its time queries depend on that order. The settings tests at the end cover region lookup and
 * wrapping, and values that must leave earlier settings untouched.
 */
#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace expansion_schedule_test
{
using MatchmakingBuckets::CExpansionSchedule;
using MatchmakingBuckets::CExpansionSettings;

// Returns the object by value, because the parsed value that holds it ends with this function.
json_spirit::mObject ScheduleSettingsFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

// The worked example: 60 s, bands from 0, 500, 1000 and 2000, newbies to 499, two divisions.
CExpansionSettings WorkedExampleSettings()
{
    CExpansionSettings settings;
    settings.ApplyConfiguration(ScheduleSettingsFrom(
        R"({"bucket_expansion":{"max_wait_time":60,"battlescore_bounds":[0,500,1000,2000],)"
        R"("battlescore_newbie_threshold":499,"win_loss_divisions":2}})"));
    return settings;
}

// Lists the keys in schedule order, so comparing the result checks the opening order as well as
// the set of buckets.
std::vector<std::string> AllKeyTexts(const CExpansionSchedule &schedule)
{
    std::vector<std::string> texts;
    for (const SExpansionBucket &bucket : schedule.GetBuckets())
        texts.push_back(CExpansionSchedule::KeyText(bucket));
    return texts;
}

TEST(ExpansionSchedule, WorkedExampleOpensBucketsAtTheGoldenTimes)
{
    CExpansionSchedule schedule;
    // Score 1200 falls in 1000-1999 and a ratio of 3.0 is 75 percent, so the ideal bucket is the
    // upper division of that band. The band above follows and then the one below, each with the
    // player's own division first. The newbie band comes last and isn't split by win percentage.
    schedule.Generate(WorkedExampleSettings(), 1200, 3.0f, -1);

    const std::vector<std::string> expectedKeys = {
        "BS.1000-1999:WL.50-100", "BS.1000-1999:WL.0-49", "BS.2000-inf:WL.50-100", "BS.2000-inf:WL.0-49",
        "BS.500-999:WL.50-100",   "BS.500-999:WL.0-49",   "BS.0-499:WL.0-100",
    };
    EXPECT_EQ(AllKeyTexts(schedule), expectedKeys);
    // Half of the 60 s maximum is 30 s, and the ideal bucket has the first half of that, 0 to 15
    // s, to itself. Later buckets open 2.5 s apart, except the last two, which both open at 25 s.
    const std::vector<float> expectedStarts = {0.0f, 15.0f, 17.5f, 20.0f, 22.5f, 25.0f, 25.0f};
    ASSERT_EQ(schedule.GetBuckets().size(), expectedStarts.size());
    for (size_t index = 0; index < expectedStarts.size(); ++index)
        EXPECT_EQ(schedule.GetBuckets()[index].startTime, expectedStarts[index]) << index;
    EXPECT_TRUE(schedule.GetBuckets().back().newbie);

    // The last bucket stays open until half the maximum wait.
    float remaining = -1.0f;
    // The value written to remaining is the full length of the newest open bucket's window, here
    // 30 - 25 = 5 s, not the 1 s left after 29 s.
    EXPECT_EQ(schedule.GetBucketKeys(29.0f, remaining).size(), 7u);
    EXPECT_EQ(remaining, 5.0f);
}

TEST(ExpansionSchedule, KeysAreWrittenByteForByte)
{
    CExpansionSchedule schedule;
    schedule.Generate(WorkedExampleSettings(), 1200, 3.0f, -1);
    schedule.SetRegionKeyPrefix(12345);
    EXPECT_EQ(schedule.GetIdealBucket(), "ZWQ_Vorn:7.38:12345:BS.1000-1999:WL.50-100:0");

    CExpansionSchedule newbie;
    // A score of 20 is under the newbie threshold, so the ratio of 3.0 has no effect and the key
    // spans WL.0-100.
    newbie.Generate(WorkedExampleSettings(), 20, 3.0f, -1);
    newbie.SetRegionKeyPrefix(12345);
    EXPECT_EQ(newbie.GetIdealBucket(), "ZWQ_Vorn:7.38:12345:BS.0-499:WL.0-100:0");

    CExpansionSettings segregated = WorkedExampleSettings();
    // A second configuration changes just the values it names; the bounds and divisions of the
    // worked example stay in force, as the expected BS.2000-inf shows.
    segregated.ApplyConfiguration(ScheduleSettingsFrom(R"({"bucket_expansion":{"segregate_by_regions":true}})"));
    CExpansionSchedule regional;
    // A ratio of 0.5 is 0.5 / 1.5, or 33 percent, which lands in the lower division. With
    // segregation on, the region name stands between the prefix and the score band.
    regional.Generate(segregated, 2500, 0.5f, segregated.GetRegionIndex("LEGACY-EU"));
    regional.SetRegionKeyPrefix(12345);
    EXPECT_EQ(regional.GetIdealBucket(), "ZWQ_Vorn:7.38:12345:LEGACY-EU:BS.2000-inf:WL.0-49:0");
}

// An inner band ends one below the next bound, so bounds 100 and 500 give 100-499. The band below
// a nonzero first bound ends on the bound itself: score 100 belongs to 0-100, and 101 is the first
// score in 100-499.
TEST(ExpansionSchedule, BandsFollowTheBounds)
{
    struct Case
    {
        const char *bounds;
        std::uint32_t score;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        // One band: one near band, no far band; with one division the bucket stays open to the end.
        {"[0]", 700, {"BS.0-inf:WL.0-100"}},
        // A nonzero first bound adds the band below it, which holds the bound itself.
        {"[100,500]", 100, {"BS.0-100:WL.0-100", "BS.100-499:WL.0-100", "BS.500-inf:WL.0-100"}},
        {"[100,500]", 101, {"BS.100-499:WL.0-100", "BS.500-inf:WL.0-100", "BS.0-100:WL.0-100"}},
        // A score above the last bound is in the open band.
        {"[100,500]", 9000, {"BS.500-inf:WL.0-100", "BS.100-499:WL.0-100", "BS.0-100:WL.0-100"}},
        // Without bounds the whole range is one open band.
        {"[]", 5, {"BS.0-inf:WL.0-100"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.bounds) + " " + std::to_string(c.score));
        CExpansionSettings settings;
        settings.ApplyConfiguration(ScheduleSettingsFrom(std::string(R"({"bucket_expansion":{"max_wait_time":40,)") +
                                                         R"("win_loss_divisions":1,"battlescore_bounds":)" + c.bounds +
                                                         "}}"));
        CExpansionSchedule schedule;
        schedule.Generate(settings, c.score, 1.0f, -1);
        EXPECT_EQ(AllKeyTexts(schedule), c.keys);
        EXPECT_EQ(schedule.GetBuckets().front().startTime, 0.0f);
    }
}

// The percentage is ratio / (ratio + 1), cut down to a whole number. A ratio of 1.5 is exactly 60
// percent on paper but must give 59, so doing the sum in double or rounding it would change the
// result. Infinity counts as 100, while negative and NaN ratios count as 0.
TEST(ExpansionSchedule, WinPercentageIsTruncatedInSinglePrecision)
{
    struct Case
    {
        float ratio;
        std::uint32_t percent;
    };
    const Case cases[] = {
        {0.0f, 0}, {3.0f, 75}, {1.5f, 59}, {1.0f, 50}, {std::numeric_limits<float>::infinity(), 100},
        {-2.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(CExpansionSchedule::WinPercentage(c.ratio), c.percent);
    }
}

// 100 / 3 gives a width of 33, so the divisions start at 0, 33 and 66 and the last one ends at 99.
// The infinite ratio yields 100, which none of them contains.
TEST(ExpansionSchedule, ThreeDivisionsLeaveTheTopOfTheLastBelowAHundred)
{
    CExpansionSettings settings;
    settings.ApplyConfiguration(ScheduleSettingsFrom(
        R"({"bucket_expansion":{"max_wait_time":40,"win_loss_divisions":3,"battlescore_bounds":[0]}})"));
    CExpansionSchedule schedule;
    // A perfect record is above every division, so it counts as the lowest.
    schedule.Generate(settings, 10, std::numeric_limits<float>::infinity(), -1);
    const std::vector<std::string> keys = {"BS.0-inf:WL.0-32", "BS.0-inf:WL.33-65", "BS.0-inf:WL.66-99"};
    EXPECT_EQ(AllKeyTexts(schedule), keys);
}

TEST(ExpansionSchedule, SegregatedDefaultRegionsListEveryBucketTwice)
{
    CExpansionSettings settings = WorkedExampleSettings();
    settings.ApplyConfiguration(ScheduleSettingsFrom(R"({"bucket_expansion":{"segregate_by_regions":true}})"));
    CExpansionSchedule plain;
    plain.Generate(WorkedExampleSettings(), 1200, 3.0f, -1);
    CExpansionSchedule schedule;
    // By default a region expands to itself, so both copies of a bucket carry LEGACY-EU.
    schedule.Generate(settings, 1200, 3.0f, settings.GetRegionIndex("LEGACY-EU"));

    const auto &single = plain.GetBuckets();
    const auto &doubled = schedule.GetBuckets();
    ASSERT_EQ(doubled.size(), single.size() * 2);
    for (size_t index = 0; index < single.size(); ++index)
    {
        SCOPED_TRACE(index);
        // The two copies share the window of the plain bucket: the first opens at its start, the
        // second halfway through. For the ideal bucket, 0 to 15 s, that means 0 and 7.5 s. The
        // last window has no successor and ends at 30 s, half the maximum wait.
        const float end = index + 1 < single.size() ? single[index + 1].startTime : 30.0f;
        EXPECT_EQ(doubled[2 * index].region, "LEGACY-EU");
        EXPECT_EQ(doubled[2 * index + 1].region, "LEGACY-EU");
        EXPECT_EQ(doubled[2 * index].startTime, single[index].startTime);
        EXPECT_EQ(doubled[2 * index + 1].startTime, single[index].startTime + (end - single[index].startTime) / 2.0f);
    }
}

TEST(ExpansionSchedule, OnlyTheIdealBucketIsOpenBeforeTheSecondStarts)
{
    CExpansionSchedule schedule;
    schedule.Generate(WorkedExampleSettings(), 1200, 3.0f, -1);
    schedule.SetRegionKeyPrefix(7);
    float remaining = 0.0f;
    const std::vector<std::string> keys = schedule.GetBucketKeys(14.9f, remaining);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.front(), schedule.GetIdealBucket());
    // Even at 14.9 s the result is 15, the whole window, and not the 0.1 s that is left.
    EXPECT_EQ(remaining, 15.0f);

    CExpansionSchedule empty;
    EXPECT_EQ(empty.GetIdealBucket(), "ERROR_NO_BUCKETS");
    // A schedule that was never generated has no window to report, so it must leave the caller's
    // value alone; 3 is there to show any write.
    remaining = 3.0f;
    EXPECT_TRUE(empty.GetBucketKeys(100.0f, remaining).empty());
    EXPECT_EQ(remaining, 3.0f);
}

TEST(ExpansionSchedule, RegionOverrideCountsModuloTheRegionsPlusOne)
{
    struct Case
    {
        std::uint32_t value;
        bool active;
    };
    // With the two default regions the count wraps at 3: 0, 3 and 6 turn the override off, and 4
    // acts like 1.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {6, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        CExpansionSchedule schedule;
        schedule.SetRegionOverride(c.value);
        EXPECT_EQ(schedule.IsRegionOverrideActive(), c.active);
    }

    // The override replaces the region given to Generate: 2 selects the second region.
    CExpansionSettings settings = WorkedExampleSettings();
    settings.ApplyConfiguration(ScheduleSettingsFrom(R"({"bucket_expansion":{"segregate_by_regions":true}})"));
    CExpansionSchedule schedule;
    // The override is set before Generate, which is where the region of each bucket gets chosen.
    schedule.SetRegionOverride(2);
    schedule.Generate(settings, 1200, 3.0f, 0);
    EXPECT_EQ(schedule.GetBuckets().front().region, "LEGACY-NA-E");
}

TEST(ExpansionSettings, ReadsRegionsAndTheirSpillOrder)
{
    CExpansionSettings settings;
    EXPECT_EQ(settings.maxWaitTime, 0.0f);
    EXPECT_EQ(settings.GetExpandRegions(0), std::vector<std::string>({"LEGACY-EU"}));
    EXPECT_EQ(settings.GetExpandRegions(1), std::vector<std::string>({"LEGACY-NA-E"}));

    // Regions are read only with segregation on.
    settings.ApplyConfiguration(ScheduleSettingsFrom(R"({"bucket_expansion":{"regions":["A","B","C"]}})"));
    EXPECT_EQ(settings.regions.size(), 2u);

    settings.ApplyConfiguration(ScheduleSettingsFrom(
        R"({"bucket_expansion":{"segregate_by_regions":true,"regions":["A","B","C"],)"
        R"("region_expand_indices":[[1,2],[],[0]]}})"));
    ASSERT_EQ(settings.regions.size(), 3u);
    // Indices wrap in both directions over the three regions: -1 gives 2 and 7 gives 1. The
    // smallest int also gives 1, and it can't be negated without overflow, so it guards the way
    // the wrap is computed.
    EXPECT_EQ(settings.GetSanitizedRegionIndex(-1), 2);
    EXPECT_EQ(settings.GetSanitizedRegionIndex(7), 1);
    EXPECT_EQ(settings.GetSanitizedRegionIndex(std::numeric_limits<int>::min()), 1);
    EXPECT_EQ(settings.GetRegionIndex("C"), 2);
    EXPECT_EQ(settings.GetRegionIndex("c"), -1);
    EXPECT_EQ(settings.regionExpandIndices.at(0), std::vector<std::int32_t>({1, 2}));
    EXPECT_TRUE(settings.regionExpandIndices.at(1).empty());
    EXPECT_EQ(settings.regionExpandIndices.at(2), std::vector<std::int32_t>({0}));
    // -3 wraps to region 0, whose indices 1 and 2 name B and C. An index list given as empty stays
    // empty and doesn't fall back to the region itself.
    EXPECT_EQ(settings.GetExpandRegions(-3), std::vector<std::string>({"B", "C"}));
    EXPECT_TRUE(settings.GetExpandRegions(1).empty());
}

TEST(ExpansionSettings, RefusesValuesThatCannotBuildASchedule)
{
    struct Case
    {
        const char *expansion;
    };
    // Each case starts from valid settings, and the refused value must leave the old one standing
    // instead of clearing or clamping it. A colon is refused in a region name because colons
    // separate the parts of a bucket key.
    const Case cases[] = {
        {R"({"max_wait_time":-1})"},
        {R"({"max_wait_time":"60"})"},
        {R"({"win_loss_divisions":101})"},
        {R"({"battlescore_bounds":[500,100]})"},
        {R"({"battlescore_bounds":[-5]})"},
        {R"({"segregate_by_regions":true,"regions":["EU:1"]})"},
        {R"({"segregate_by_regions":true,"regions":[7]})"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.expansion);
        CExpansionSettings settings = WorkedExampleSettings();
        settings.ApplyConfiguration(ScheduleSettingsFrom(std::string(R"({"bucket_expansion":)") + c.expansion + "}"));
        EXPECT_EQ(settings.maxWaitTime, 60.0f);
        EXPECT_EQ(settings.winLossDivisions, 2u);
        EXPECT_EQ(settings.battleScoreBounds, std::vector<std::int32_t>({0, 500, 1000, 2000}));
        EXPECT_EQ(settings.regions, std::vector<std::string>({"LEGACY-EU", "LEGACY-NA-E"}));
    }

    // An empty region list is accepted, unlike the lists above. No index can then be valid, so the
    // lookup gives -1 and an empty name instead of dividing by a region count of zero.
    CExpansionSettings empty;
    empty.ApplyConfiguration(ScheduleSettingsFrom(R"({"bucket_expansion":{"segregate_by_regions":true,"regions":[]}})"));
    EXPECT_EQ(empty.GetSanitizedRegionIndex(0), -1);
    EXPECT_EQ(empty.GetRegionByIndex(0), "");
}
} // namespace expansion_schedule_test
