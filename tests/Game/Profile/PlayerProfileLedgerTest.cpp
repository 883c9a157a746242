/*
 * Checks how a player profile keeps its counters and which analytics records it writes when
 * amounts are added, spent or taken back. Rows in a table each prepare a new profile, run an
 * action while a recorder listens, and then compare the records and the counters left behind. Two
 * further tests use smaller tables of their own: one covers the moment the energy recharge clock
 * starts, the other the event sent when the battle score changes.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Events/EventManager.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "PlayerProfileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace PlayerProfileLedgerTests
{
using PlayerProfileTests::CAnalyticsRecords;

// One row of the ledger table. A null function skips its step, but the record list is always
// compared, so an empty list asserts that the action reports nothing.
struct SLedgerCase
{
    // Printed through the scoped trace, so a failure inside the shared loop names the row it came
    // from.
    const char *what;
    std::function<void(CPlayerProfileV1 &)> setUp;
    std::function<void(CPlayerProfileV1 &)> act;
    // Compared as a whole with what was recorded: number, order and exact text must all match.
    std::vector<std::string> records;
    std::function<void(const CPlayerProfileV1 &)> check;
};

// Used to provoke overflow. The records print amounts as signed numbers, so this value appears
// there as -1 and kMax - 1 as -2.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The first four rows pin the milestone record to the crossing itself: the score must be below 100
// before and at least 100 after. So 99 + 1 reports it, while 100 + 5 and 99 + 0 write only the
// currency record.
const SLedgerCase kLedgerCases[] = {
    {"battle score 95 + 10 passes one hundred",
     [](CPlayerProfileV1 &p) { p.m_levels.VornCore = 95; },
     [](CPlayerProfileV1 &p) { p.AddBattleScore(10, "D"); },
     {"CurrencyAdd@2 Currency=VornCore Description=D Cost=10 Remaining=105 Previous=95",
      "battlescore_reached_hundred@16 Current=105 Previous=95 Source=D"},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.m_levels.VornCore, 105u); }},
    {"battle score 99 + 1",
     [](CPlayerProfileV1 &p) { p.m_levels.VornCore = 99; },
     [](CPlayerProfileV1 &p) { p.AddBattleScore(1, "D"); },
     {"CurrencyAdd@2 Currency=VornCore Description=D Cost=1 Remaining=100 Previous=99",
      "battlescore_reached_hundred@16 Current=100 Previous=99 Source=D"},
     nullptr},
    {"battle score 100 + 5",
     [](CPlayerProfileV1 &p) { p.m_levels.VornCore = 100; },
     [](CPlayerProfileV1 &p) { p.AddBattleScore(5, "D"); },
     {"CurrencyAdd@2 Currency=VornCore Description=D Cost=5 Remaining=105 Previous=100"},
     nullptr},
    {"battle score 99 + 0",
     [](CPlayerProfileV1 &p) { p.m_levels.VornCore = 99; },
     [](CPlayerProfileV1 &p) { p.AddBattleScore(0, "D"); },
     {"CurrencyAdd@2 Currency=VornCore Description=D Cost=0 Remaining=99 Previous=99"},
     nullptr},
    {"energy 25 spent from 20",
     nullptr,
     [](CPlayerProfileV1 &p) { p.SpendEnergy(25, "Entry"); },
     {"CurrencySpend@2 Currency=Energy Description=Entry Cost=25 Remaining=0 Previous=20 RecentPurchase=NONE"},
     [](const CPlayerProfileV1 &p)
     {
         // The balance stops at 0, yet the record keeps the full requested cost of 25 against a
         // previous balance of 20.
         EXPECT_EQ(p.m_levels.Energy, 0u);
         EXPECT_FALSE(p.IsDirty());
     }},
    {"a purchased energy grant travels with the next spend only",
     nullptr,
     [](CPlayerProfileV1 &p)
     {
         // The true flag marks the grant as purchased, so its description is held for the next
         // spend. The first spend reports and clears it, and the second reports NONE. Energy goes
         // 20, 25, 24, 23 and never falls below 20, so the recharge base time stays 0.
         p.AddEnergy(5, "Pack", true);
         p.SpendEnergy(1, "A");
         p.SpendEnergy(1, "B");
     },
     {"CurrencyAdd@2 Currency=Energy Description=Pack Cost=5 Remaining=25 Previous=20",
      "CurrencySpend@2 Currency=Energy Description=A Cost=1 Remaining=24 Previous=25 RecentPurchase=Pack",
      "CurrencySpend@2 Currency=Energy Description=B Cost=1 Remaining=23 Previous=24 RecentPurchase=NONE"},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.m_items.EnergyRechargeBaseTime, 0u); }},
    {"the provisional loss restores a streak of 4",
     [](CPlayerProfileV1 &p)
     {
         // Nonzero starting values show that the take-back returns to the earlier state and does
         // not merely clear the counters.
         p.m_levels.CurrentWinStreak = 4;
         p.m_levels.Losses = 2;
         p.m_levels.LossesStandard = 2;
         p.m_levels.Played = 10;
     },
     [](CPlayerProfileV1 &p)
     {
         // The loss is booked and then undone with the same game type and tournament flag. Losses
         // go 2, 3, 2, and the streak that the loss interrupts has to come back as 4.
         p.AddLosses(1, "TemporaryLoss", eGameType_Assault, false);
         p.RemoveTemporaryLoss(eGameType_Assault, false);
     },
     {"CurrencyAdd@2 Currency=Losses Description=TemporaryLoss Cost=1 Remaining=3 Previous=2",
      "CurrencySpend@2 Currency=Losses Description=TemporaryLoss Cost=1 Remaining=2 Previous=3"},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.CurrentWinStreak, 4u);
         EXPECT_EQ(p.m_levels.Losses, 2u);
         EXPECT_EQ(p.m_levels.LossesStandard, 2u);
         EXPECT_EQ(p.m_levels.Played, 10u);
         EXPECT_EQ(p.m_tracking.BattlesSinceAd, 0u);
         // The counters are back where they began, but the profile still counts as changed.
         EXPECT_TRUE(p.IsDirty());
     }},
    {"a second take-back floors at 0",
     nullptr,
     [](CPlayerProfileV1 &p)
     {
         // No loss was booked first, so there is nothing to take back. The counters are unsigned,
         // and without a floor 0 - 1 would wrap to a huge number. Both calls still write a record
         // with a cost of 1.
         p.RemoveTemporaryLoss(eGameType_CardBattle, false);
         p.RemoveTemporaryLoss(eGameType_CardBattle, false);
     },
     {"CurrencySpend@2 Currency=Losses Description=TemporaryLoss Cost=1 Remaining=0 Previous=0",
      "CurrencySpend@2 Currency=Losses Description=TemporaryLoss Cost=1 Remaining=0 Previous=0"},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.Losses, 0u);
         EXPECT_EQ(p.m_levels.LossesCard, 0u);
         EXPECT_EQ(p.m_levels.Played, 0u);
         EXPECT_EQ(p.m_tracking.BattlesSinceAd, 0u);
         EXPECT_EQ(p.m_tracking.BattlesSinceSignInPrompt, 0u);
     }},
    {"RemoveLosses 3 from 2/5/0",
     [](CPlayerProfileV1 &p)
     {
         // Each counter is floored on its own: 2 - 3 gives 0, 5 - 3 gives 2, and 0 stays 0. The
         // record's cost is 2, the amount that really left the total, unlike an energy spend,
         // which reports the amount asked for.
         p.m_levels.Losses = 2;
         p.m_levels.LossesCard = 5;
         p.m_levels.LossesStandard = 0;
     },
     [](CPlayerProfileV1 &p) { p.RemoveLosses(3, "Gift"); },
     {"CurrencySpend@2 Currency=Losses Description=Gift Cost=2 Remaining=0 Previous=2"},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.Losses, 0u);
         EXPECT_EQ(p.m_levels.LossesCard, 2u);
         EXPECT_EQ(p.m_levels.LossesStandard, 0u);
     }},
    {"PowerCell divides the recharge interval",
     [](CPlayerProfileV1 &p) { p.SetPremium("PowerCell", true); },
     nullptr,
     {},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.GetEnergyRechargeRate(), 300u); }},
    {"PowerCell with divisor 0",
     [](CPlayerProfileV1 &p)
     {
         // The divisor only matters while the premium is on, so both are set. A divisor of 0 must
         // yield a rate of 0 and not reach the division.
         p.SetPremium("PowerCell", true);
         p.SetPowerCellDivisor(0);
     },
     nullptr,
     {},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.GetEnergyRechargeRate(), 0u); }},
    {"an add that would wrap leaves the counter",
     [](CPlayerProfileV1 &p) { p.m_levels.Medallions = kMax - 1; },
     [](CPlayerProfileV1 &p) { p.AddMedallions(5, "Gift", false); },
     {"CurrencyAdd@2 Currency=Medallions Description=Gift Cost=5 Remaining=-2 Previous=-2"},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.m_levels.Medallions, kMax - 1); }},
    {"a win that would wrap leaves the wins and their kind",
     [](CPlayerProfileV1 &p) { p.m_levels.Wins = kMax; },
     [](CPlayerProfileV1 &p) { p.AddWins(1, "GiveGameCompletedReward", eGameType_Arena, false, false); },
     {"CurrencyAdd@2 Currency=Wins Description=GiveGameCompletedReward Cost=1 Remaining=-1 Previous=-1"},
     [](const CPlayerProfileV1 &p)
     {
         // The refused addition also holds back the per-kind counter, so total and kind stay in
         // step. The win streak is counted separately and still rises to 1.
         EXPECT_EQ(p.m_levels.Wins, kMax);
         EXPECT_EQ(p.m_levels.WinsStandard, 0u);
         EXPECT_EQ(p.m_levels.CurrentWinStreak, 1u);
     }},
    {"no wins: no counter, no record, still dirty",
     nullptr,
     [](CPlayerProfileV1 &p) { p.AddWins(0, "D", eGameType_Assault, false, false); },
     {},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.Played, 0u);
         EXPECT_TRUE(p.IsDirty());
     }},
    {"a tournament card win keeps both streaks",
     nullptr,
     [](CPlayerProfileV1 &p) { p.AddWins(1, "D", eGameType_CardBattle, true, false); },
     {"CurrencyAdd@2 Currency=TournamentWins Description=D Cost=1 Remaining=1 Previous=0"},
     [](const CPlayerProfileV1 &p)
     {
         // Tournament wins have their own totals, split into card and standard. The ordinary wins
         // and the streak stay at 0, while the tracking count of battles won includes this win.
         EXPECT_EQ(p.m_levels.TournamentWinsCard, 1u);
         EXPECT_EQ(p.m_levels.TournamentWinsStandard, 0u);
         EXPECT_EQ(p.m_levels.Wins, 0u);
         EXPECT_EQ(p.m_levels.CurrentWinStreak, 0u);
         EXPECT_EQ(p.m_tracking.BattlesWon, 1u);
     }},
    {"a card win raises the card wins and the best streak",
     [](CPlayerProfileV1 &p) { p.m_levels.CurrentWinStreak = 2; },
     [](CPlayerProfileV1 &p) { p.AddWins(1, "D", eGameType_CardBattle, false, false); },
     {"CurrencyAdd@2 Currency=Wins Description=D Cost=1 Remaining=1 Previous=0"},
     [](const CPlayerProfileV1 &p)
     {
         // The streak goes from 2 to 3 and passes the best streak of a new profile, which follows
         // it up to 3.
         EXPECT_EQ(p.m_levels.WinsCard, 1u);
         EXPECT_EQ(p.m_levels.WinsStandard, 0u);
         EXPECT_EQ(p.m_levels.BestWinStreak, 3u);
     }},
    {"weekly medallion wins up and down",
     nullptr,
     [](CPlayerProfileV1 &p)
     {
         // The setter takes the new total, and the record carries the difference: 0 to 5 is an add
         // of 5, 5 to 5 writes nothing, and 5 to 2 is a spend of 3.
         p.SetMedallionWinsWeekly(5, "Week");
         p.SetMedallionWinsWeekly(5, "Same");
         p.SetMedallionWinsWeekly(2, "Down");
     },
     {"CurrencyAdd@2 Currency=MedallionWinsWeekly Description=Week Cost=5 Remaining=5 Previous=0",
      "CurrencySpend@2 Currency=MedallionWinsWeekly Description=Down Cost=3 Remaining=2 Previous=5 "
      "RecentPurchase=NONE"},
     nullptr},
    {"medallions spent past zero",
     [](CPlayerProfileV1 &p) { p.AddMedallions(3, "Store", true); },
     [](CPlayerProfileV1 &p)
     {
         // Spending 0 writes no record and does not use up the remembered purchase: the following
         // spend still reports Store.
         p.SpendMedallions(0, "Nothing");
         p.SpendMedallions(7, "Entry");
     },
     {"CurrencySpend@2 Currency=Medallions Description=Entry Cost=7 Remaining=0 Previous=3 RecentPurchase=Store"},
     [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.m_levels.recentMedallionPurchase, "NONE"); }},
    {"whole tournaments",
     nullptr,
     [](CPlayerProfileV1 &p)
     {
         // A card battle goes to the card counter, and a defense game to the standard one.
         p.AddWholeTournamentWins(2, "T", eGameType_CardBattle);
         p.AddWholeTournamentLosses(1, "T", eGameType_Defense);
     },
     {"CurrencyAdd@2 Currency=WholeTournamentWins Description=T Cost=2 Remaining=2 Previous=0",
      "CurrencyAdd@2 Currency=WholeTournamentLosses Description=T Cost=1 Remaining=1 Previous=0"},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.WholeTournamentWinsCard, 2u);
         EXPECT_EQ(p.m_levels.WholeTournamentLossesStandard, 1u);
     }},
    {"resetting wins and losses keeps played and streaks",
     [](CPlayerProfileV1 &p)
     {
         // Three wins and one tournament loss make 4 games played. The tournament loss does not
         // break the streak of 3, so both values are there to survive the reset.
         p.AddWins(3, "D", eGameType_Assault, false, false);
         p.AddLosses(1, "D", eGameType_CardBattle, true);
     },
     [](CPlayerProfileV1 &p) { p.ResetWinsAndLosses(); },
     {},
     [](const CPlayerProfileV1 &p)
     {
         EXPECT_EQ(p.m_levels.Wins, 0u);
         EXPECT_EQ(p.m_levels.WinsStandard, 0u);
         EXPECT_EQ(p.m_levels.TournamentLossesCard, 0u);
         EXPECT_EQ(p.m_levels.Played, 4u);
         EXPECT_EQ(p.m_levels.CurrentWinStreak, 3u);
     }},
};

// Runs the table. The checks are non-fatal, so one failing row does not keep the later ones from
// running.
TEST(PlayerProfileLedger, EachCaseChangesItsCountersAndReportsThem)
{
    for (const SLedgerCase &c : kLedgerCases)
    {
        SCOPED_TRACE(c.what);
        CPlayerProfileV1 profile;
        if (c.setUp)
            c.setUp(profile);
        // Created after the set-up step, so records written while preparing the profile, such as
        // the Store grant of medallions, are not part of the comparison.
        CAnalyticsRecords analytics;
        if (c.act)
            c.act(profile);
        EXPECT_EQ(analytics.records, c.records);
        if (c.check)
            c.check(profile);
    }
}

// The clock is set only by a spend that crosses from 20 or more to below 20. A spend that starts
// below must leave it alone, or each one would push the next recharge back.
TEST(PlayerProfileLedger, TheRechargeClockStartsWhenEnergyFirstDropsBelowTheMaximum)
{
    struct Case
    {
        std::uint64_t energy;
        std::uint64_t spend;
        bool starts;
    };
    // 20 - 1 and 25 - 6 both end at 19 and start the clock. 25 - 3 ends at 22, still above the
    // limit, and 19 - 1 was already below it.
    for (const Case c : {Case{20, 1, true}, Case{19, 1, false}, Case{25, 3, false}, Case{25, 6, true}})
    {
        SCOPED_TRACE(testing::Message() << c.energy << " - " << c.spend);
        CPlayerProfileV1 profile;
        profile.SetClocks(PlayerProfileTests::FixedProfileClocks(0, 1700000000123));
        profile.m_levels.Energy = c.energy;
        // A recognisable old value: if it is still 5 afterwards, the spend did not touch the
        // clock. When it does, the 1700000000123 milliseconds of the fixed clock are stored as
        // 1700000000 seconds.
        profile.m_items.EnergyRechargeBaseTime = 5;
        profile.SpendEnergy(c.spend, "Entry");
        EXPECT_EQ(profile.m_items.EnergyRechargeBaseTime, c.starts ? 1700000000u : 5u);
    }
}

// The count is read right after the add with nothing run in between, so the event has to be
// delivered during the call.
TEST(PlayerProfileLedger, ABattleScoreAddThatChangesTheScoreTellsItsObserversAtOnce)
{
    struct Case
    {
        const char *what;
        std::uint64_t score;
        std::uint64_t add;
        int events;
    };
    for (const Case &c :
         {Case{"an add", 5, 10, 1}, Case{"nothing added", 5, 0, 0}, Case{"an add that would wrap", kMax, 1, 0}})
    {
        SCOPED_TRACE(c.what);
        CEventManager events;
        CPlayerProfileV1 profile;
        // Starts from the systems the profile already has and replaces just the event manager, so
        // the other pointers keep their values.
        SPlayerProfileSystems systems = profile.GetSystems();
        systems.eventManager = &events;
        profile.SetSystemPointers(nullptr, systems);
        PlayerProfileTests::CEventCount<CVornCoreUpdated> updates(&events);
        // Written straight to the field, so preparing the score does not go through the add whose
        // events are being counted.
        profile.m_levels.VornCore = c.score;
        profile.AddBattleScore(c.add, "D");
        EXPECT_EQ(updates.count, c.events);
    }
}
} // namespace PlayerProfileLedgerTests
