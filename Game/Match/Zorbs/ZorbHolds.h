#pragma once

#include <cstdint>

// What a holder keeps a Zorb out of. Each kind is a count: the Zorb is out of it while any holder holds it.
enum class EZorbHold : std::uint8_t
{
    kCaptured,        // taken out of play: not processed beyond its animation, targeted or hit
    kUntargetable,    // not targeted or hit
    kExternallyMoved, // an effect moves it; it does not walk
    kStopped,         // held in place
    kCount
};

class CZorb;

// The holds one holder took on one Zorb, so that it gives back exactly those, once. Holds taken before the
// Zorb dropped its holds (it changed sides) are not given back.
class CZorbHolds
{
public:
    // Takes the kind unless this holder already holds it.
    void Take(CZorb &zorb, EZorbHold kind);
    // Gives back every kind taken; the record is empty after.
    void ReleaseAll(CZorb &zorb);
    // Gives back one kind, when taken.
    void Release(CZorb &zorb, EZorbHold kind);
    // Forgets what was taken without giving it back (the Zorb is gone).
    void Forget() { m_kinds = 0; }
    bool Holds(EZorbHold kind) const { return (m_kinds & Bit(kind)) != 0; }
    bool Any() const { return m_kinds != 0; }

private:
    static std::uint8_t Bit(EZorbHold kind) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }

    std::uint8_t m_kinds = 0;
    std::uint32_t m_era = 0; // the Zorb's hold era when the first kind was taken
};
