/*
 * Checks the texts for tournament times against the shipped English strings, with a fixed current
 * time and a time zone set by each test. GetTimeText takes its two times in milliseconds but its
 * limit in seconds, and chooses between a countdown and a local date. FormatLocalTime takes whole
 * seconds and renders a date alone, so its cases need no strings.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"

#include "IO/File/BaseFileIO.h"
#include "Loc/Loc.h"
#include "Support/TimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace tournament_time_test
{
// File access over the shipped assets.
class CShippedAssetsFileIO : public CBaseFileIO
{
public:
    CShippedAssetsFileIO() { SetRootPath(Asset, QF_SOURCE_DIR); }

    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &) override { return false; }
};

class TournamentTimeTest : public testing::Test
{
protected:
    // The expected texts are English, so a failed load ends the test here instead of failing every
    // row.
    void SetUp() override { ASSERT_TRUE(m_loc.LoadLanguage("en", false)); }

    CShippedAssetsFileIO m_fileIO;
    // Declared after m_fileIO because it holds a pointer to it: members are built in this order
    // and destroyed in reverse.
    CLoc m_loc {&m_fileIO};
};

constexpr const char *kFormat = "%a %b %d %H:%M %Z";
constexpr std::uint64_t kNow = 1700000000000ull; // 2023-11-14 22:13:20 UTC
constexpr std::uint64_t kHour = 3600;            // seconds

TEST_F(TournamentTimeTest, TheTextTellsTheDateTheMinutesOrLessThanAMinute)
{
    // A named object, so the zone stays in force until the test ends; the dates below are written
    // in it.
    const CTestTimeZone zone("UTC0");
    struct Case
    {
        // Milliseconds, unlike limit: kNow + 239000 is 239 s ahead, under the 3600 s limit, and
        // 239 / 60 gives 3 whole minutes.
        std::uint64_t target;
        std::uint64_t limit; // seconds
        bool shortForm;
        const char *text;
    };
    const Case cases[] = {
        {kNow + 59999, kHour, true, "< 1 minute"},
        {kNow + 59999, kHour, false, "in less than a minute"},
        {kNow, kHour, false, "in less than a minute"},
        {kNow + 60000, kHour, true, "1 minute"},
        {kNow + 60000, kHour, false, "in 1 minute"},
        {kNow + 239000, kHour, false, "in 3 minutes"}, // 3 min 59 s: the seconds are dropped
        {kNow + 2 * 3600000 + 60000, 3 * kHour, false, "in 2 hours 1 minute"},
        {kNow + kHour * 1000, kHour, false, "on Tue Nov 14 23:13 UTC"},  // exactly the limit: the date
        {kNow + kHour * 1000 - 1000, kHour, true, "59 minutes"},           // a second below it
        {kNow - 1, kHour, false, "on Tue Nov 14 22:13 UTC"},               // the past, whatever the limit
        {kNow - 1, 1000000, true, "Tue Nov 14 22:13 UTC"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TournamentTime::GetTimeText(&m_loc, c.target, kNow, c.limit, kFormat, c.shortForm), c.text);
    }
}

TEST_F(TournamentTimeTest, AZoneNameOfMoreThanFiveCharactersIsLeftOut)
{
    struct Case
    {
        // A POSIX zone string, whose sign counts westwards: "-2" lies two hours east of UTC, so
        // 22:13 on Tuesday reads 00:13 on Wednesday.
        const char *zone;
        const char *format;
        const char *text;
    };
    const Case cases[] = {
        {"ABCDE-2", kFormat, "Wed Nov 15 00:13 ABCDE"},      // five characters: kept
        {"<ABCDEF>-2", kFormat, "Wed Nov 15 00:13 "},        // six: dropped, its space left
        {"<ABCDEF>-2", "%Z %Z|%H", " |00"},                  // every %Z goes
        {"<ABCDEF>-2", "%b %d %H:%M", "Nov 15 00:13"},       // no zone asked for
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.format);
        // Built anew for each row, before the call that depends on it.
        const CTestTimeZone zone(c.zone);
        EXPECT_EQ(TournamentTime::FormatLocalTime(static_cast<std::int64_t>(kNow / 1000), c.format), c.text);
    }
}
} // namespace tournament_time_test
