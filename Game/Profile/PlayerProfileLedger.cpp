// The currency ledger of the player profile: every change of the counted currencies and match counters.
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Utilities/Strings/StringHelper.h"

namespace PlayerProfileLedger
{
// Passed as the group argument of every LogEvent call in this namespace's records and of the
// battle score milestone.
constexpr int kGroupGlobal = 0;
constexpr unsigned kBackEndBatch = 2;
constexpr unsigned kBackEndMilestone = 16;
// The milestone record is sent on the add that moves the score from at most 99 to above it, so the
// first value that triggers it is 100.
constexpr std::uint64_t kBattleScoreMilestone = 99;
const char *const kPowerCell = "PowerCell";
// Stored as the recent purchase once a spend has reported it, so later spends carry this text
// until another add is marked as a purchase.
const char *const kNoPurchase = "NONE";

// counter += amount unless the sum wraps; true when the counter was written.
bool AddWithoutWrap(std::uint64_t &counter, std::uint64_t amount)
{
    // Unsigned addition wraps instead of failing, so a sum that is not above the old value means
    // either a wrap or an amount of 0. Both leave the counter alone and return false: the highest
    // 64-bit value plus 1 gives 0 and is refused.
    const std::uint64_t sum = counter + amount;
    if (counter >= sum)
        return false;
    counter = sum;
    return true;
}

void SpendDownToZero(std::uint64_t &counter, std::uint64_t amount)
{
    // The comparison comes first because an unsigned subtraction below 0 would wrap to a huge
    // balance: 3 minus 5 ends at 0, 5 minus 3 at 2.
    counter = amount > counter ? 0 : counter - amount;
}

// The records carry the low 32 bits of each number, as signed decimal text.
std::string Low32(std::uint64_t value)
{
    // The cast to 32 bits drops the high half and the signed cast then matches %d, so 4294967301
    // is reported as 5 and 4294967295 as -1. The profile's own counters keep all 64 bits.
    return StringHelper::Format("%d", static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// Common body of the add and spend records. The caller changes the counter first and passes both
// balances, so Remaining is the value after the change and Previous the one before it.
void SendCurrencyRecord(const char *name, const char *currency, const std::string &description, std::uint64_t cost,
                        std::uint64_t remaining, std::uint64_t previous, const std::string *recentPurchase = nullptr)
{
    AnalyticsEventBuilder event(name);
    event.AddAnalyticsString("Currency", currency)
        .AddAnalyticsString("Description", description)
        .AddAnalyticsString("Cost", Low32(cost))
        .AddAnalyticsString("Remaining", Low32(remaining))
        .AddAnalyticsString("Previous", Low32(previous));
    // Null leaves the field out altogether, which is how the loss counters are reported; the
    // energy and medallion spends pass their stored purchase text.
    if (recentPurchase != nullptr)
        event.AddAnalyticsString("RecentPurchase", *recentPurchase);
    QFAnalytics::Instance()->LogEvent(event, true, kGroupGlobal, kBackEndBatch);
}

void SendAdd(const char *currency, const std::string &description, std::uint64_t cost, std::uint64_t remaining,
             std::uint64_t previous)
{
    SendCurrencyRecord("CurrencyAdd", currency, description, cost, remaining, previous);
}

void SendSpend(const char *currency, const std::string &description, std::uint64_t cost, std::uint64_t remaining,
               std::uint64_t previous, const std::string *recentPurchase = nullptr)
{
    SendCurrencyRecord("CurrencySpend", currency, description, cost, remaining, previous, recentPurchase);
}

// The plain counter and its kind counter ("Card" for card battles, "Standard" otherwise) of one family.
struct SCounterFamily
{
    // The name goes into the record as its Currency. Both counters are references into the
    // profile's levels, so a family must not outlive them, and writing through a const family
    // still changes the profile.
    const char *name;
    std::uint64_t &total;
    std::uint64_t &kind;
};

// Rule of every add: the kind counter follows only when the plain counter was written. Reports a non-zero
// count as "CurrencyAdd".
void AddToFamily(const SCounterFamily &family, std::uint64_t count, const std::string &description)
{
    // Copied by value before the add, because family.total is a reference and would show the new
    // balance afterwards.
    const std::uint64_t previous = family.total;
    if (AddWithoutWrap(family.total, count))
        AddWithoutWrap(family.kind, count);
    // A count of 0 sends nothing. A non-zero count refused because it would wrap is still
    // reported, with Remaining equal to Previous.
    if (count != 0)
        SendAdd(family.name, description, count, family.total, previous);
}

// The tournament flag picks the family and its reported name, while the game type picks just the
// kind counter. A card battle won in a tournament raises TournamentWins and TournamentWinsCard but
// is reported as "TournamentWins", without its kind.
SCounterFamily WinFamily(SProfileLevels &levels, bool tournament, eGameType type)
{
    const bool card = type == eGameType_CardBattle;
    if (tournament)
        return {"TournamentWins", levels.TournamentWins,
                card ? levels.TournamentWinsCard : levels.TournamentWinsStandard};
    return {"Wins", levels.Wins, card ? levels.WinsCard : levels.WinsStandard};
}

// Mirrors WinFamily for losses. Adding and taking back a loss both choose their counters here, so
// the same type and flag lead to the same pair.
SCounterFamily LossFamily(SProfileLevels &levels, bool tournament, eGameType type)
{
    const bool card = type == eGameType_CardBattle;
    if (tournament)
        return {"TournamentLosses", levels.TournamentLosses,
                card ? levels.TournamentLossesCard : levels.TournamentLossesStandard};
    return {"Losses", levels.Losses, card ? levels.LossesCard : levels.LossesStandard};
}

void TakeOneFrom(std::uint64_t &counter) { SpendDownToZero(counter, 1); }
} // namespace PlayerProfileLedger

// Raises the score, reports the add and, when the score crosses 99, sends one extra record. Unlike
// AddToFamily, it also sends the add record for an amount of 0.
void CPlayerProfileV1::AddBattleScore(const std::uint64_t &amount, const std::string &description)
{
    const std::uint64_t previous = m_levels.VornCore;
    const bool changed = PlayerProfileLedger::AddWithoutWrap(m_levels.VornCore, amount);
    PlayerProfileLedger::SendAdd("VornCore", description, amount, m_levels.VornCore, previous);
    // Testing both sides of the limit makes this true just for the add that crosses it: 95 plus 10
    // passes, while 105 plus 10 does not because the previous value is already above 99.
    if (previous <= PlayerProfileLedger::kBattleScoreMilestone &&
        m_levels.VornCore > PlayerProfileLedger::kBattleScoreMilestone)
    {
        // This record prints the full 64-bit values with %llu, where the currency records carry
        // the low 32 bits.
        AnalyticsEventBuilder event("battlescore_reached_hundred");
        event
            .AddAnalyticsString("Current",
                                StringHelper::Format("%llu", static_cast<unsigned long long>(m_levels.VornCore)))
            .AddAnalyticsString("Previous", StringHelper::Format("%llu", static_cast<unsigned long long>(previous)))
            .AddAnalyticsString("Source", description);
        QFAnalytics::Instance()->LogEvent(event, true, PlayerProfileLedger::kGroupGlobal,
                                          PlayerProfileLedger::kBackEndMilestone);
    }
    // The profile is marked dirty even if the counter did not move, but the update event below
    // goes out only after a real change.
    MarkDirty();
    if (changed)
        SendProfileEvent(new CVornCoreUpdated());
}

// Adds without limiting the result to maxEnergy, so the balance may stand above the maximum;
// SpendEnergy allows for that when it decides whether to start the recharge clock.
void CPlayerProfileV1::AddEnergy(const std::uint64_t &amount, const std::string &description, bool markAsPurchase)
{
    const std::uint64_t previous = m_levels.Energy;
    PlayerProfileLedger::AddWithoutWrap(m_levels.Energy, amount);
    // The description is kept until the next non-zero spend reports it as RecentPurchase. Adds
    // that are not purchases leave the earlier text in place.
    if (markAsPurchase)
        m_levels.recentEnergyPurchase = description;
    PlayerProfileLedger::SendAdd("Energy", description, amount, m_levels.Energy, previous);
}

void CPlayerProfileV1::SpendEnergy(const std::uint64_t &amount, const std::string &description)
{
    // Returning here also keeps the stored purchase text, so a spend of 0 does not use it up.
    if (amount == 0)
        return;
    const std::uint64_t previous = m_levels.Energy;
    // With a maximum of 5, going from 5 to 4 or from 7 to 3 sets the base time below, while 4 to 3
    // leaves the running clock alone and 7 to 6 needs none. The base time is in whole seconds, and
    // a negative server time counts as 0.
    PlayerProfileLedger::SpendDownToZero(m_levels.Energy, amount);
    // The recharge clock starts when the energy first drops below the maximum.
    if (previous >= m_levels.maxEnergy && m_levels.Energy < m_levels.maxEnergy)
        m_items.EnergyRechargeBaseTime = static_cast<std::uint64_t>(std::max<std::int64_t>(ServerNowMS(), 0) / 1000);
    // Cost is the amount asked for, even if the balance was smaller: spending 5 from 3 reports
    // Cost 5, Remaining 0, Previous 3. The record takes the purchase text by pointer, so it has to
    // be sent before that text is reset.
    PlayerProfileLedger::SendSpend("Energy", description, amount, m_levels.Energy, previous,
                                   &m_levels.recentEnergyPurchase);
    m_levels.recentEnergyPurchase = PlayerProfileLedger::kNoPurchase;
}

std::uint64_t CPlayerProfileV1::GetEnergyRechargeRate() const
{
    if (!HasPremium(PlayerProfileLedger::kPowerCell))
        return m_items.EnergyRechargeRate;
    // Premium divides the rate in whole numbers, so 300 with a divisor of 2 gives 150 and 5 gives
    // 2. A divisor of 0 yields a rate of 0 instead of a division by zero.
    return m_items.powerCellDivisor == 0 ? 0 : m_items.EnergyRechargeRate / m_items.powerCellDivisor;
}

void CPlayerProfileV1::AddMedallions(const std::uint64_t &amount, const std::string &description, bool markAsPurchase)
{
    const std::uint64_t previous = m_levels.Medallions;
    PlayerProfileLedger::AddWithoutWrap(m_levels.Medallions, amount);
    MarkDirty();
    // Medallions have their own purchase text, separate from the energy one, so buying one
    // currency does not label spends of the other.
    if (markAsPurchase)
        m_levels.recentMedallionPurchase = description;
    PlayerProfileLedger::SendAdd("Medallions", description, amount, m_levels.Medallions, previous);
}

// Works as SpendEnergy does, without the recharge clock: clamp at 0, report with the purchase
// text, then reset that text. An amount of 0 changes and reports nothing.
void CPlayerProfileV1::SpendMedallions(const std::uint64_t &amount, const std::string &description)
{
    if (amount == 0)
        return;
    const std::uint64_t previous = m_levels.Medallions;
    PlayerProfileLedger::SpendDownToZero(m_levels.Medallions, amount);
    PlayerProfileLedger::SendSpend("Medallions", description, amount, m_levels.Medallions, previous,
                                   &m_levels.recentMedallionPurchase);
    m_levels.recentMedallionPurchase = PlayerProfileLedger::kNoPurchase;
    MarkDirty();
}

// Sets an absolute value but reports the difference, as an add when it rises and as a spend when
// it falls: 10 to 4 is a spend with Cost 6, Remaining 4, Previous 10.
void CPlayerProfileV1::SetMedallionWinsWeekly(const std::uint64_t &value, const std::string &description)
{
    const std::uint64_t previous = m_levels.MedallionWinsWeekly;
    if (value == previous)
        return;
    m_levels.MedallionWinsWeekly = value;
    MarkDirty();
    // Choosing the branch by size keeps the unsigned difference from wrapping. The spend branch
    // quotes the recent medallion purchase without resetting it, so the next SpendMedallions still
    // reports it.
    if (value > previous)
        PlayerProfileLedger::SendAdd("MedallionWinsWeekly", description, value - previous, value, previous);
    else
        PlayerProfileLedger::SendSpend("MedallionWinsWeekly", description, previous - value, value, previous,
                                       &m_levels.recentMedallionPurchase);
}

// Takes no description because this total is kept without a currency record.
void CPlayerProfileV1::AddMedallionWinsTotal(const std::uint64_t &amount)
{
    PlayerProfileLedger::AddWithoutWrap(m_levels.MedallionWinsTotal, amount);
    MarkDirty();
}

// Raises one win family plus the shared match counters. Wins and losses both feed Played,
// BattlesSinceAd and BattlesSinceSignInPrompt, whereas BattlesWon grows here alone.
void CPlayerProfileV1::AddWins(std::uint32_t count, const std::string &description, eGameType type, bool tournament,
                               bool keepStreak)
{
    PlayerProfileLedger::AddToFamily(PlayerProfileLedger::WinFamily(m_levels, tournament, type), count, description);
    PlayerProfileLedger::AddWithoutWrap(m_tracking.BattlesWon, count);
    PlayerProfileLedger::AddWithoutWrap(m_tracking.BattlesSinceAd, count);
    PlayerProfileLedger::AddWithoutWrap(m_tracking.BattlesSinceSignInPrompt, count);
    PlayerProfileLedger::AddWithoutWrap(m_levels.Played, count);
    // Tournament wins never touch the streak, and keepStreak lets a plain win leave it as it
    // stands.
    if (!tournament && !keepStreak)
    {
        PlayerProfileLedger::AddWithoutWrap(m_levels.CurrentWinStreak, count);
        // Must follow the streak update: a streak of 4 with a best of 5 and a count of 2 becomes
        // 6, and the best rises to 6 with it.
        m_levels.BestWinStreak = std::max(m_levels.BestWinStreak, m_levels.CurrentWinStreak);
    }
    MarkDirty();
}

void CPlayerProfileV1::AddLosses(std::uint32_t count, const std::string &description, eGameType type, bool tournament)
{
    PlayerProfileLedger::AddToFamily(PlayerProfileLedger::LossFamily(m_levels, tournament, type), count, description);
    // A real loss ends the win streak; it is kept aside in case the loss is taken back.
    if (count != 0 && !tournament)
    {
        // Has to be saved before the reset on the next line. There is room for one streak: after 4
        // wins the first loss saves 4, and a second loss overwrites that with 0, so just the
        // latest loss can give its streak back.
        m_levels.previousWinStreak = m_levels.CurrentWinStreak;
        m_levels.CurrentWinStreak = 0;
    }
    PlayerProfileLedger::AddWithoutWrap(m_tracking.BattlesSinceAd, count);
    PlayerProfileLedger::AddWithoutWrap(m_tracking.BattlesSinceSignInPrompt, count);
    PlayerProfileLedger::AddWithoutWrap(m_levels.Played, count);
    MarkDirty();
}

// Books a loss for a match in advance. RemoveTemporaryLoss undoes it and needs the same type and
// tournament flag, or it would lower a different pair of counters.
void CPlayerProfileV1::AddTemporaryLoss(eGameType type, bool tournament)
{
    AddLosses(1, "TemporaryLoss", type, tournament);
}

void CPlayerProfileV1::RemoveTemporaryLoss(eGameType type, bool tournament)
{
    const PlayerProfileLedger::SCounterFamily family = PlayerProfileLedger::LossFamily(m_levels, tournament, type);
    const std::uint64_t previous = family.total;
    PlayerProfileLedger::TakeOneFrom(family.total);
    PlayerProfileLedger::TakeOneFrom(family.kind);
    if (!tournament)
    {
        // The saved streak replaces the current one rather than being added, so take the loss back
        // before booking a win: 4 comes back and AddWins makes it 5. In the reverse order the
        // win's 1 would be overwritten by 4.
        m_levels.CurrentWinStreak = m_levels.previousWinStreak;
        m_levels.previousWinStreak = 0;
    }
    // Each was raised by the provisional loss, but another reset (an advert shown during the match) may have
    // brought it to 0 since: stop there rather than wrap.
    PlayerProfileLedger::TakeOneFrom(m_tracking.BattlesSinceAd);
    PlayerProfileLedger::TakeOneFrom(m_tracking.BattlesSinceSignInPrompt);
    PlayerProfileLedger::TakeOneFrom(m_levels.Played);
    PlayerProfileLedger::SendSpend(family.name, "TemporaryLoss", 1, family.total, previous);
    MarkDirty();
}

void CPlayerProfileV1::RemoveLosses(std::uint32_t count, const std::string &description)
{
    const std::uint64_t previous = m_levels.Losses;
    PlayerProfileLedger::SpendDownToZero(m_levels.Losses, count);
    PlayerProfileLedger::SpendDownToZero(m_levels.LossesCard, count);
    PlayerProfileLedger::SpendDownToZero(m_levels.LossesStandard, count);
    // What really left the counter, not what was asked for: removing 5 from 3 losses reports a
    // Cost of 3, and removing any number from 0 reports nothing.
    const std::uint64_t taken = previous - m_levels.Losses;
    if (taken != 0)
        PlayerProfileLedger::SendSpend("Losses", description, taken, m_levels.Losses, previous);
    MarkDirty();
}

// Lowers the plain counter and the kind counter of this game type. Passing false to LossFamily
// keeps tournament losses out of it; the streak and Played also stay as they are.
void CPlayerProfileV1::RemoveLosses(std::uint32_t count, const std::string &description, eGameType type)
{
    const PlayerProfileLedger::SCounterFamily family = PlayerProfileLedger::LossFamily(m_levels, false, type);
    const std::uint64_t previous = family.total;
    PlayerProfileLedger::SpendDownToZero(family.total, count);
    PlayerProfileLedger::SpendDownToZero(family.kind, count);
    const std::uint64_t taken = previous - family.total;
    if (taken != 0)
        PlayerProfileLedger::SendSpend(family.name, description, taken, family.total, previous);
    MarkDirty();
}

// Counts entire tournaments in a family of their own, built in place. Streaks, Played and the
// tracking counters are left to the calls for the single matches.
void CPlayerProfileV1::AddWholeTournamentWins(std::uint32_t count, const std::string &description, eGameType type)
{
    const bool card = type == eGameType_CardBattle;
    PlayerProfileLedger::AddToFamily({"WholeTournamentWins", m_levels.WholeTournamentWins,
                                      card ? m_levels.WholeTournamentWinsCard : m_levels.WholeTournamentWinsStandard},
                                     count, description);
    MarkDirty();
}

void CPlayerProfileV1::AddWholeTournamentLosses(std::uint32_t count, const std::string &description, eGameType type)
{
    const bool card = type == eGameType_CardBattle;
    PlayerProfileLedger::AddToFamily(
        {"WholeTournamentLosses", m_levels.WholeTournamentLosses,
         card ? m_levels.WholeTournamentLossesCard : m_levels.WholeTournamentLossesStandard},
        count, description);
    MarkDirty();
}

// Clears the plain, tournament and whole-tournament families, totals together with kinds so that
// they stay in step. A new family counter has to be added to this list. Streaks, Played and the
// tracking counters survive, and no records are sent.
void CPlayerProfileV1::ResetWinsAndLosses()
{
    for (std::uint64_t *counter :
         {&m_levels.Wins, &m_levels.WinsCard, &m_levels.WinsStandard, &m_levels.Losses, &m_levels.LossesCard,
          &m_levels.LossesStandard, &m_levels.TournamentWins, &m_levels.TournamentWinsCard,
          &m_levels.TournamentWinsStandard, &m_levels.TournamentLosses, &m_levels.TournamentLossesCard,
          &m_levels.TournamentLossesStandard, &m_levels.WholeTournamentWins, &m_levels.WholeTournamentWinsCard,
          &m_levels.WholeTournamentWinsStandard, &m_levels.WholeTournamentLosses, &m_levels.WholeTournamentLossesCard,
          &m_levels.WholeTournamentLossesStandard})
        *counter = 0;
    MarkDirty();
}

void CPlayerProfileV1::RecordOpenEntryCharge(const std::string &openId, std::uint64_t windowStart,
                                             std::uint64_t amount)
{
    // The key is the pair of id and window, so the same id can hold one charge per window.
    // Indexing creates a missing entry or finds the old one.
    SOpenEntryCharge &charge = m_social.OpenEntryCharges[{openId, windowStart}];
    // Resetting first clears the failed and refunded state left by an earlier charge under the
    // same key.
    charge = SOpenEntryCharge();
    charge.amount = amount;
    // Trimming may erase the entry just written if it has the earliest window and owes nothing, so
    // the reference above must not be used after this call.
    TrimOpenEntryCharges(m_social.OpenEntryCharges);
}

const SOpenEntryCharge *CPlayerProfileV1::FindOpenEntryCharge(const std::string &openId,
                                                               std::uint64_t windowStart) const
{
    const auto found = m_social.OpenEntryCharges.find({openId, windowStart});
    // Null means no charge is recorded. The pointer leads into the map and stays valid until that
    // entry is erased, which recording another charge may do.
    return found == m_social.OpenEntryCharges.end() ? nullptr : &found->second;
}

SOpenEntryCharge *CPlayerProfileV1::FindOpenEntryCharge(const std::string &openId, std::uint64_t windowStart)
{
    const auto found = m_social.OpenEntryCharges.find({openId, windowStart});
    return found == m_social.OpenEntryCharges.end() ? nullptr : &found->second;
}

// Brings the map down to kMaxOpenEntryCharges, one entry per pass. An entry owes something while
// it failed and has not been refunded, and such entries are never dropped.
void CPlayerProfileV1::TrimOpenEntryCharges(std::map<std::pair<std::string, std::uint64_t>, SOpenEntryCharge> &charges)
{
    while (charges.size() > kMaxOpenEntryCharges)
    {
        // The earliest window that owes nothing goes; with every one owed, the list keeps them all.
        auto oldest = charges.end();
        // The map is ordered by id first, so the earliest window can be anywhere and the whole map
        // is scanned. With windows 100 (owed), 200 and 300, the one at 200 goes. On equal windows
        // the smaller id goes, as the comparison is strict.
        for (auto entry = charges.begin(); entry != charges.end(); ++entry)
            if ((!entry->second.failed || entry->second.refunded) &&
                (oldest == charges.end() || entry->first.second < oldest->first.second))
                oldest = entry;
        // Without this exit the loop would never end when all remaining entries are owed; the map
        // may then stay above the limit.
        if (oldest == charges.end())
            return;
        charges.erase(oldest);
    }
}
