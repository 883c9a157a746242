/*
 * Decides when the player may use daily spins, spin ad tokens, free club entries and arena
 * tickets, and books their use. Spins and club entries have a stored stock, spent first, and a
 * timed allowance worked out from a stamp in m_features and an interval in m_allowances. The timed
 * part needs the synchronised server time and grants nothing without it. Ad tokens are credited
 * lazily: the methods that check or spend them call UpdateSpinAdTokens first.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include <algorithm>

namespace PlayerProfileAllowances
{
// Time passed since a stamp; a stamp later than now (a clock that went back) counts as now.
std::uint64_t Since(std::uint64_t now, std::uint64_t stamp) { return stamp > now ? 0 : now - stamp; }

// Time left until stamp + interval; 0 once it has passed. A future stamp counts as now.
std::uint64_t Until(std::uint64_t now, std::uint64_t stamp, std::uint64_t interval)
{
    const std::uint64_t elapsed = Since(now, stamp);
    // The comparison keeps the unsigned subtraction from wrapping. With stamp 400 and interval
    // 1000, now 900 leaves 500 and now 1500 leaves 0.
    return elapsed > interval ? 0 : interval - elapsed;
}
} // namespace PlayerProfileAllowances

std::uint64_t CPlayerProfileV1::GetTimeUntilNextSpin() const
{
    // Without the server time the full interval is shown, as if the wait had just begun.
    if (!IsServerTimeSynced())
        return m_allowances.spinIntervalMS;
    return PlayerProfileAllowances::Until(ServerNowUnsigned(), m_features.LastDailySpin, m_allowances.spinIntervalMS);
}

bool CPlayerProfileV1::CanSpin() const
{
    if (m_features.DailySpins > 0)
        return true;
    // An interval of 0 turns the timed spin off; without that test the remaining time of 0 would
    // make it available at once.
    return IsServerTimeSynced() && m_allowances.spinIntervalMS != 0 && GetTimeUntilNextSpin() == 0;
}

bool CPlayerProfileV1::UseSpin()
{
    // A stored spin leaves LastDailySpin alone, so the timed spin keeps running down meanwhile.
    if (m_features.DailySpins > 0)
    {
        --m_features.DailySpins;
        return true;
    }
    if (!CanSpin() || !IsServerTimeSynced())
        return false;
    // The next interval starts at the moment of use, so spins missed in between do not add up.
    m_features.LastDailySpin = ServerNowUnsigned();
    return true;
}

void CPlayerProfileV1::UpdateSpinAdTokens()
{
    const std::uint64_t interval = m_allowances.adTokenIntervalMS;
    if (interval == 0)
        return;
    std::uint64_t earned = 0;
    if (IsServerTimeSynced())
    {
        const std::uint64_t now = ServerNowUnsigned();
        const std::uint64_t elapsed = PlayerProfileAllowances::Since(now, m_features.LastSpinAdTokenAddTime);
        earned = elapsed / interval;
        // Moves the stamp to the last whole interval and so keeps the started one. With interval
        // 100, stamp 1000 and now 1250, two tokens are earned and the stamp becomes 1200, not
        // 1250.
        m_features.LastSpinAdTokenAddTime = now - elapsed % interval;
    }
    // Avoids an unsigned wrap when more tokens are held than the maximum allows. Tokens beyond the
    // room are lost, as the stamp has already moved on.
    const std::uint64_t room = m_allowances.maxAdTokens > m_features.SpinAdTokens
                                   ? m_allowances.maxAdTokens - m_features.SpinAdTokens
                                   : 0;
    m_features.SpinAdTokens = std::min(m_features.SpinAdTokens + std::min(earned, room), m_allowances.maxAdTokens);
}

bool CPlayerProfileV1::HasSpinAdToken()
{
    UpdateSpinAdTokens();
    return m_features.SpinAdTokens > 0;
}

bool CPlayerProfileV1::UseSpinAdToken()
{
    UpdateSpinAdTokens();
    if (m_features.SpinAdTokens == 0)
        return false;
    --m_features.SpinAdTokens;
    return true;
}

std::uint64_t CPlayerProfileV1::GetTimeUntilNextSpinAdToken() const
{
    if (!IsServerTimeSynced())
        return m_allowances.adTokenIntervalMS;
    return PlayerProfileAllowances::Until(ServerNowUnsigned(), m_features.LastSpinAdTokenAddTime,
                                          m_allowances.adTokenIntervalMS);
}

// Periods lie on a fixed grid of multiples of the period, not counted from the last entry. With
// period 100 and now 250 the current one began at 200: an entry at 190 is 60 old, more than 50, so
// a new one is free; an entry at 210 is 40 old and blocks it.
bool CPlayerProfileV1::IsFreeClubEntryAvailable() const
{
    if (m_features.FreeClubRoomEntries > 0)
        return true;
    const std::uint64_t period = m_allowances.freeClubEntryPeriodMS;
    if (!IsServerTimeSynced() || period == 0)
        return false;
    const std::uint64_t now = ServerNowUnsigned();
    return PlayerProfileAllowances::Since(now, m_features.LastFreeClubEntry) > now % period;
}

std::uint64_t CPlayerProfileV1::GetTimeUntilFreeClubEntry() const
{
    const std::uint64_t period = m_allowances.freeClubEntryPeriodMS;
    if (IsFreeClubEntryAvailable() || period == 0)
        return 0;
    // The time to the next grid point: 50 for period 100 and now 250.
    return period - ServerNowUnsigned() % period;
}

bool CPlayerProfileV1::UseClubEntry()
{
    // Premium members use up neither a stored entry nor the period's free one.
    if (HasClubRoomEntryPremium())
        return true;
    if (m_features.FreeClubRoomEntries > 0)
    {
        --m_features.FreeClubRoomEntries;
        return true;
    }
    if (!IsFreeClubEntryAvailable() || !IsServerTimeSynced())
        return false;
    m_features.LastFreeClubEntry = ServerNowUnsigned();
    return true;
}

void CPlayerProfileV1::AddArenaTickets(const std::string &arena, std::int32_t count)
{
    m_features.ArenaTickets[arena] += count;
}

// An entry matches when its arena name occurs anywhere in the text; an empty name matches any
// text. Without a match the count is 0.
std::int32_t CPlayerProfileV1::GetArenaTickets(const std::string &text) const
{
    std::int32_t count = 0;
    for (const auto &[arena, tickets] : m_features.ArenaTickets)
        if (arena.empty() || text.find(arena) != std::string::npos)
            count = tickets;
    return count;
}

void CPlayerProfileV1::UseArenaTicket(const std::string &text)
{
    for (auto entry = m_features.ArenaTickets.begin(); entry != m_features.ArenaTickets.end(); ++entry)
    {
        if (!entry->first.empty() && text.find(entry->first) == std::string::npos)
            continue;
        // Zero is tested first so that the count is not decremented below it. The return that
        // follows is needed because the erase invalidates the loop's iterator.
        if (entry->second == 0 || --entry->second == 0)
            m_features.ArenaTickets.erase(entry);
        return;
    }
}
