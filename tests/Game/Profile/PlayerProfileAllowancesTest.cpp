/*
 * Checks the allowances a profile hands out over time (daily spins, ad tokens and free club
 * entries) and its arena tickets. Each timed case gets a fresh CAllowanceProfile, sets the test's
 * clock and the stored stamps, then reads what the profile grants and what it writes back. Stored
 * spins and entries are spent before the timed ones, and the timed ones need a synchronised server
 * clock. Arena tickets have no clock and are tested on a plain profile.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include <gtest/gtest.h>

#include <functional>

namespace PlayerProfileAllowancesTests
{
constexpr std::uint64_t kMinute = 60'000;
constexpr std::uint64_t kHour = 60 * kMinute;
constexpr std::uint64_t kDay = 24 * kHour;
// Some midnight UTC, as server milliseconds.
constexpr std::uint64_t kMidnight = 20'000 * kDay;

// A profile on a server clock the test moves.
class CAllowanceProfile
{
public:
    // The clock functions hold a pointer to this object, so it must not be copied or moved. They
    // read now and synced at call time, so a test can change either after construction. The local
    // clock stays at 0, which shows that the results come from the server clock.
    CAllowanceProfile()
    {
        SPlayerProfileClocks clocks;
        clocks.localMS = [] { return std::int64_t{0}; };
        clocks.serverMS = [this] { return static_cast<std::int64_t>(now); };
        clocks.serverSynced = [this] { return synced; };
        profile.SetClocks(std::move(clocks));
        SAllowanceSettings settings;
        settings.spinIntervalMS = kDay;
        settings.adTokenIntervalMS = kHour;
        settings.maxAdTokens = 3;
        settings.freeClubEntryPeriodMS = kDay;
        profile.SetAllowanceSettings(settings);
    }

    std::uint64_t now = kMidnight;
    bool synced = true;
    CPlayerProfileV1 profile;
};

TEST(PlayerProfileAllowancesTest, AllowancesFollowTheServerClock)
{
    struct Case
    {
        const char *name;
        std::function<void(CAllowanceProfile &)> run;
    };
    const Case cases[] = {
        {"exactly one day after the last spin a spin is due",
         [](CAllowanceProfile &t) {
             // The interval is inclusive: at exactly 24 hours the wait is 0. Using the spin stamps
             // the current time, so a second one is refused at once.
             t.profile.m_features.LastDailySpin = t.now - kDay;
             EXPECT_EQ(t.profile.GetTimeUntilNextSpin(), 0u);
             EXPECT_TRUE(t.profile.CanSpin());
             EXPECT_TRUE(t.profile.UseSpin());
             EXPECT_EQ(t.profile.m_features.LastDailySpin, t.now);
             EXPECT_FALSE(t.profile.CanSpin());
         }},
        {"one millisecond short of a day no spin is due",
         [](CAllowanceProfile &t) {
             t.profile.m_features.LastDailySpin = t.now - kDay + 1;
             EXPECT_EQ(t.profile.GetTimeUntilNextSpin(), 1u);
             EXPECT_FALSE(t.profile.CanSpin());
             EXPECT_FALSE(t.profile.UseSpin());
             // A refused spin must not move the stamp, or each failed try would push the next spin
             // further away.
             EXPECT_EQ(t.profile.m_features.LastDailySpin, t.now - kDay + 1);
         }},
        {"stored spins work without a synchronised clock",
         [](CAllowanceProfile &t) {
             t.synced = false;
             t.profile.m_features.DailySpins = 2;
             // An arbitrary stamp that must survive: a stored spin is paid from DailySpins and
             // does not restart the daily wait.
             t.profile.m_features.LastDailySpin = 5;
             EXPECT_TRUE(t.profile.CanSpin());
             EXPECT_TRUE(t.profile.UseSpin());
             EXPECT_EQ(t.profile.m_features.DailySpins, 1u);
             EXPECT_EQ(t.profile.m_features.LastDailySpin, 5u);
             // With no synchronised time the wait reads as the full interval.
             EXPECT_EQ(t.profile.GetTimeUntilNextSpin(), kDay);
         }},
        {"without a synchronised clock no free spin, token or entry is given",
         [](CAllowanceProfile &t) {
             t.synced = false;
             EXPECT_FALSE(t.profile.CanSpin());
             EXPECT_FALSE(t.profile.UseSpin());
             EXPECT_FALSE(t.profile.HasSpinAdToken());
             EXPECT_FALSE(t.profile.UseClubEntry());
             EXPECT_EQ(t.profile.GetTimeUntilNextSpinAdToken(), kHour);
         }},
        {"a fresh profile's first update gives the maximum tokens",
         [](CAllowanceProfile &t) {
             t.profile.UpdateSpinAdTokens();
             // However many hours have passed, the grant stops at maxAdTokens, which is 3 here.
             EXPECT_EQ(t.profile.m_features.SpinAdTokens, 3u);
         }},
        {"2.5 hours give 2 tokens and the next comes 30 minutes later",
         [](CAllowanceProfile &t) {
             // UseSpinAdToken() first grants what is due: 2.5 hours give 2 whole tokens, and using
             // one leaves 1. The stamp advances by those 2 hours and not to the present, so the
             // spare 30 minutes count towards the next token.
             t.profile.m_features.LastSpinAdTokenAddTime = t.now - 2 * kHour - 30 * kMinute;
             EXPECT_TRUE(t.profile.UseSpinAdToken());
             EXPECT_EQ(t.profile.m_features.SpinAdTokens, 1u);
             EXPECT_EQ(t.profile.m_features.LastSpinAdTokenAddTime, t.now - 30 * kMinute);
             EXPECT_EQ(t.profile.GetTimeUntilNextSpinAdToken(), 30 * kMinute);
         }},
        {"a count above a lowered maximum drops to it",
         [](CAllowanceProfile &t) {
             t.profile.m_features.SpinAdTokens = 9;
             // With no time passed no token is due, so the drop from 9 to 3 comes from the limit
             // alone.
             t.profile.m_features.LastSpinAdTokenAddTime = t.now;
             t.profile.UpdateSpinAdTokens();
             EXPECT_EQ(t.profile.m_features.SpinAdTokens, 3u);
         }},
        {"a free club entry at 23:59 UTC comes back at 00:00 UTC",
         [](CAllowanceProfile &t) {
             // The free entry follows the UTC day, not 24 hours from its use: taken at 23:59, it
             // is back one minute later.
             t.now = kMidnight - kMinute;
             EXPECT_TRUE(t.profile.UseClubEntry());
             EXPECT_TRUE(t.profile.HasUsedFreeClubEntry());
             EXPECT_FALSE(t.profile.IsFreeClubEntryAvailable());
             EXPECT_FALSE(t.profile.UseClubEntry());
             EXPECT_EQ(t.profile.GetTimeUntilFreeClubEntry(), kMinute);
             t.now = kMidnight;
             EXPECT_TRUE(t.profile.IsFreeClubEntryAvailable());
             EXPECT_EQ(t.profile.GetTimeUntilFreeClubEntry(), 0u);
         }},
        {"a club member's entry uses neither a stored nor the free entry",
         [](CAllowanceProfile &t) {
             // Membership is looked at before either entry, so the stored 1 stays and the free
             // entry is not marked as used.
             t.profile.m_items.Premiums.insert("ClubRoomEntry");
             t.profile.m_features.FreeClubRoomEntries = 1;
             EXPECT_TRUE(t.profile.UseClubEntry());
             EXPECT_EQ(t.profile.m_features.FreeClubRoomEntries, 1u);
             EXPECT_FALSE(t.profile.HasUsedFreeClubEntry());
         }},
        {"a stored entry is used before the free one",
         [](CAllowanceProfile &t) {
             t.profile.m_features.FreeClubRoomEntries = 1;
             EXPECT_TRUE(t.profile.UseClubEntry());
             EXPECT_EQ(t.profile.m_features.FreeClubRoomEntries, 0u);
             EXPECT_FALSE(t.profile.HasUsedFreeClubEntry());
         }},
        {"a future stamp grants nothing",
         [](CAllowanceProfile &t) {
             // The clock reads 01:00 and the stamps 02:00. Subtracting them unsigned would wrap to
             // a huge elapsed time and grant everything.
             t.now = kMidnight + kHour;
             t.profile.m_features.LastDailySpin = t.now + kHour;
             t.profile.m_features.LastSpinAdTokenAddTime = t.now + kHour;
             t.profile.m_features.LastFreeClubEntry = t.now + kHour;
             EXPECT_FALSE(t.profile.CanSpin());
             // The wait is held to one full interval, not a day plus the hour the stamp lies
             // ahead.
             EXPECT_EQ(t.profile.GetTimeUntilNextSpin(), kDay);
             EXPECT_FALSE(t.profile.HasSpinAdToken());
             // The token stamp has been pulled back to the present, so the next token is one hour
             // away and not two.
             EXPECT_EQ(t.profile.m_features.LastSpinAdTokenAddTime, t.now);
             EXPECT_EQ(t.profile.GetTimeUntilNextSpinAdToken(), kHour);
             EXPECT_FALSE(t.profile.IsFreeClubEntryAvailable());
             EXPECT_FALSE(t.profile.UseClubEntry());
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new profile for each case, so stamps and counts do not carry over.
        CAllowanceProfile test;
        c.run(test);
    }
}

TEST(PlayerProfileAllowancesTest, ArenaTicketsApplyByName)
{
    CPlayerProfileV1 profile;
    EXPECT_EQ(profile.GetArenaTickets("Gold Arena"), 0);
    profile.AddArenaTickets("", 2);
    profile.AddArenaTickets("Gold", 1);
    profile.AddArenaTickets("Gold", 4);
    // Two additions under one name add up, 1 + 4 = 5. The entry holding 2 also serves this arena,
    // but it is not summed in.
    EXPECT_EQ(profile.GetArenaTickets("Gold Arena"), 5);
    EXPECT_EQ(profile.GetArenaTickets("Silver Arena"), 2);

    profile.UseArenaTicket("Gold Arena");
    // The first use takes from the entry that held 2, leaving Gold at 5.
    EXPECT_EQ(profile.m_features.ArenaTickets, (std::map<std::string, std::int32_t>{{"", 1}, {"Gold", 5}}));
    profile.UseArenaTicket("Gold Arena");
    // An entry that reaches zero is erased, not kept with a count of 0.
    EXPECT_EQ(profile.m_features.ArenaTickets, (std::map<std::string, std::int32_t>{{"Gold", 5}}));
    profile.UseArenaTicket("Silver Arena");
    // No entry is left that serves the Silver Arena, so that use changed nothing.
    EXPECT_EQ(profile.GetArenaTickets("Gold Arena"), 5);
}
} // namespace PlayerProfileAllowancesTests
