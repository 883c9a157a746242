/*
 * Pins the daily spin's draw, settings check and timers to fixed inputs and results. The helpers
 * build wheel settings as JSON text and parse it, so a bad quantity or section list can be put in
 * through an argument. The profile tests write counters and time stamps straight into the profile,
 * call it, then read the counters back. In the last test the profile reads time through lambdas
 * over local variables.
 */
#include "Game/UI/Screens/Menu/DailySpinWheel.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace DailySpinWheelTestDetail
{
json_spirit::mValue WheelJSON(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

// Twelve (or more) sections over two medallion prizes and a club pass.
std::string WheelSection(const std::string &sections, int quantity = 41)
{
    // Only M41 takes the quantity. The sections are pasted in as they stand, so they must already
    // be the text of a JSON array.
    return R"({"Prizes": [{"Name": "M41", "Type": "Medallions", "Quantity": )" + std::to_string(quantity) +
           R"(, "MaxOnWheel": 1}, {"Name": "M5", "Type": "Medallions", "Quantity": 5},
        {"Name": "Club", "Type": "ClubAccess", "Quantity": 1}], "Sections": )" +
           sections + "}";
}

std::string RepeatSections(const std::string &one, int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + one;
    return text + "]";
}
}

using namespace DailySpinWheelTestDetail;

TEST(DailySpinWheel, TheDrawIsPinnedToItsSeed)
{
    struct SCase
    {
        std::uint64_t seed;
        std::uint32_t index;
        float offset;
    };
    for (const SCase &c : {SCase{1, 5, 28.921175f}, SCase{5489, 9, 4.79335594f},
                           SCase{1765000000000ull, 1, 4.17254353f}})
    {
        SCOPED_TRACE(c.seed);
        const DailySpin::SDraw draw = DailySpin::Draw(c.seed);
        EXPECT_EQ(draw.index, c.index);
        EXPECT_FLOAT_EQ(draw.offset, c.offset);
        // Sections lie 30 degrees apart and the stop angle runs backwards: index 1 with offset
        // 4.1725 gives -34.1725, which wraps to 325.8275.
        EXPECT_NEAR(draw.stopAngle, DailySpin::WrapAngle(-30.0f * c.index - c.offset), 1e-4f);
        EXPECT_GE(draw.stopAngle, 0.0f);
        EXPECT_LT(draw.stopAngle, 360.0f);
    }
    EXPECT_NEAR(DailySpin::Draw(1765000000000ull).stopAngle, 325.83f, 0.01f);
    // The same seed draws the same spin every time.
    EXPECT_EQ(DailySpin::Draw(77).index, DailySpin::Draw(77).index);
    EXPECT_EQ(DailySpin::WrapAngle(-0.0f), 0.0f);
    // A comparison cannot tell -0.0 from 0.0, so the sign bit is read to show that a full turn
    // back wraps to positive zero.
    EXPECT_FALSE(std::signbit(DailySpin::WrapAngle(-360.0f)));
}

TEST(DailySpinWheel, SettingsAreCheckedWhereTheyEnter)
{
    const std::string twelve = RepeatSections(R"(["M41", "M5"])", 12);
    struct SCase
    {
        std::string text;
        bool good;
    };
    // The refusals cover one section too few, a name no prize has, a quantity too large or
    // negative, and a root that is not an object.
    const SCase cases[] = {
        {WheelSection(twelve), true},
        {WheelSection(RepeatSections(R"(["M5"])", 11)), false},
        {WheelSection(RepeatSections(R"(["Nobody"])", 12)), false},
        {WheelSection(twelve, 1000001), false},
        {WheelSection(twelve, -1), false},
        {R"({"SpinResetDurationMS": -5, "Prizes": [], "Sections": []})", false},
        {R"([1, 2])", false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_EQ(DailySpin::CheckSettings(WheelJSON(c.text), reason), c.good) << reason;
        // The reason must be filled on refusal and stay empty on success.
        EXPECT_EQ(reason.empty(), c.good);
    }
}

TEST(DailySpinWheel, TheAdvertNeverMovesTheLastSpinBelowZero)
{
    CPlayerProfileV1 profile;
    profile.m_features.LastDailySpin = 500;
    DailySpin::ShortenSpinWait(profile, 500);
    EXPECT_EQ(profile.m_features.LastDailySpin, 0u);
    profile.m_features.LastDailySpin = 5000;
    DailySpin::ShortenSpinWait(profile, 1000);
    EXPECT_EQ(profile.m_features.LastDailySpin, 4000u);
}

TEST(DailySpinWheel, TimersOnTheServerClock)
{
    CPlayerProfileV1 profile;
    bool synced = false;
    std::int64_t now = 1000000;
    // The lambdas capture by reference, so setting synced further down changes what the profile
    // sees without new clocks.
    profile.SetClocks({nullptr, [&] { return now; }, [&] { return synced; }});
    SAllowanceSettings settings;
    settings.spinIntervalMS = 60000;
    settings.adTokenIntervalMS = 1000;
    settings.maxAdTokens = 3;
    profile.SetAllowanceSettings(settings);

    // Unsynced: only gift spins, and the wait is the whole period.
    EXPECT_FALSE(profile.CanSpin());
    EXPECT_EQ(profile.GetTimeUntilNextSpin(), 60000u);
    profile.m_features.DailySpins = 1;
    EXPECT_TRUE(profile.UseSpin());
    EXPECT_FALSE(profile.UseSpin());

    // Tokens plus grown periods equal to the most give the most; a future stamp grows nothing.
    synced = true;
    profile.m_features.SpinAdTokens = 1;
    // Two whole periods of 1000 have passed, so the one token held grows by two to the limit of 3.
    // Asking whether there is a token is enough to bring the count up to date.
    profile.m_features.LastSpinAdTokenAddTime = now - 2000;
    EXPECT_TRUE(profile.HasSpinAdToken());
    EXPECT_EQ(profile.m_features.SpinAdTokens, 3u);
    profile.m_features.SpinAdTokens = 0;
    profile.m_features.LastSpinAdTokenAddTime = now + 50000;
    profile.UpdateSpinAdTokens();
    EXPECT_EQ(profile.m_features.SpinAdTokens, 0u);
    // No token period: nothing grows.
    settings.adTokenIntervalMS = 0;
    profile.SetAllowanceSettings(settings);
    // A stamp of 0 leaves 1000000 ms elapsed, so the count stays at zero because of the period and
    // not for want of time.
    profile.m_features.LastSpinAdTokenAddTime = 0;
    profile.UpdateSpinAdTokens();
    EXPECT_EQ(profile.m_features.SpinAdTokens, 0u);
}
