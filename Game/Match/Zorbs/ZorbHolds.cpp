/*
 * Keeps one holder's claims on a Zorb as bits, so that each kind is counted once and given back at
 * most once.
 */
#include "Game/Match/Zorbs/ZorbHolds.h"

#include "Game/Match/Zorbs/Zorb.h"

void CZorbHolds::Take(CZorb &zorb, EZorbHold kind)
{
    if (m_kinds != 0 && m_era != zorb.GetHoldEra())
        m_kinds = 0;
    if (Holds(kind))
        return;
    if (m_kinds == 0)
        m_era = zorb.GetHoldEra();
    m_kinds |= Bit(kind);
    zorb.TakeHold(kind);
}

void CZorbHolds::Release(CZorb &zorb, EZorbHold kind)
{
    if (!Holds(kind))
        return;
    m_kinds &= static_cast<std::uint8_t>(~Bit(kind));
    // After a change of era only the bit is cleared; the Zorb's count belongs to newer holds.
    if (m_era == zorb.GetHoldEra())
        zorb.ReleaseHold(kind);
}

void CZorbHolds::ReleaseAll(CZorb &zorb)
{
    for (std::size_t kind = 0; kind < static_cast<std::size_t>(EZorbHold::kCount); ++kind)
        Release(zorb, static_cast<EZorbHold>(kind));
}
