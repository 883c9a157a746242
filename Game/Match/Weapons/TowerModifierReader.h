#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <string>

class CCompoundSprite;
class CTowerStatModifier;
struct JSON_PropertyReader;

// Reads a tower stat modifier from a definition with the caller's JSON reader, so any definition (a tower's,
// a lab's, a weapon task's) reads it the same way without the tower factory. Names are looked up in the
// given tables; nothing is owned. The reader's exceptions pass through, the modifier filled up to the key
// that raised, and the JSON reader is put back on its sources afterwards.
class CTowerModifierReader
{
public:
    // The sprite shown for a "Display" or "BaseDisplay" name, owned by the caller; null when there is none.
    using tMakeDisplay = std::function<CCompoundSprite *(const std::string &name)>;

    CTowerModifierReader(JSON_PropertyReader &reader, SNameTable towerTypes, SNameTable targetingModes);

    // Without one, "Display" and "BaseDisplay" show nothing.
    void SetDisplayMaker(tMakeDisplay makeDisplay) { m_makeDisplay = std::move(makeDisplay); }

    // The "Modifier" object and the "ActiveTowerRequirement" object of the definition, each when present;
    // whether "Modifier" was.
    bool Read(const json_spirit::mObject &definition, CTowerStatModifier &modifier) const;
    // The keys of a "Modifier" object, each over the modifier's current value.
    void ReadValues(const json_spirit::mObject &values, CTowerStatModifier &modifier) const;

private:
    void ReadRequirement(const json_spirit::mObject &requirement, CTowerStatModifier &modifier) const;

    JSON_PropertyReader &m_reader;
    SNameTable m_towerTypes;
    SNameTable m_targetingModes;
    tMakeDisplay m_makeDisplay;
};
