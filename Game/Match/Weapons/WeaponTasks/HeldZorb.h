#pragma once

#include "Game/Match/Zorbs/ZorbHolds.h"

#include <cstdint>

class CZorb;
struct SWeaponTaskSide;

// A Zorb a task or movement keeps across steps: kept by id and found through its side's Zorb manager each
// time, so one that popped, was deleted or was carried to the other side is simply not found. It also keeps
// the holds its keeper took on the Zorb. A copy keeps the same Zorb but no holds: only the keeper that took
// a hold gives it back.
class CHeldZorb
{
public:
    CHeldZorb() = default;
    CHeldZorb(const CHeldZorb &other) : m_id(other.m_id) {}
    CHeldZorb &operator=(const CHeldZorb &other);

    // Keeps the Zorb (null: none). Holds on a previous Zorb are forgotten, not given back.
    void Set(const CZorb *zorb);
    // The kept Zorb on the side, or null when none is kept or the side no longer has it.
    CZorb *Find(const SWeaponTaskSide *side) const;
    bool IsSet() const { return m_id != 0; }
    bool Is(const CZorb *zorb) const;
    std::uint32_t GetId() const { return m_id; }

    // Takes the kind on the kept Zorb, once; the Zorb must be the kept one.
    void Hold(CZorb &zorb, EZorbHold kind);
    // Gives back every hold taken, on the kept Zorb when the side still has it.
    void Release(const SWeaponTaskSide *side);
    // The same on a Zorb known to be alive (the kept one); another Zorb is left alone.
    void Release(CZorb &zorb);
    bool HoldsAny() const { return m_holds.Any(); }

private:
    std::uint32_t m_id = 0; // 0: none
    CZorbHolds m_holds;
};
