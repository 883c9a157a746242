/*
 * Fills a tower stat modifier from the JSON objects of a definition. Read fetches the two objects
 * first and then hands them to ReadValues and ReadRequirement, each of which positions the shared
 * reader on its own object for as long as it runs. Absent keys leave the modifier's values alone,
 * so one modifier can be filled by several reads, later ones writing over earlier ones. Arrays
 * whose elements are arrays themselves go through a separate local reader, which leaves the shared
 * one in place.
 */
#include "Game/Match/Weapons/TowerModifierReader.h"

#include "Game/Match/Towers/DefinitionReading.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <utility>
#include <vector>

namespace
{
using DefinitionReading::ArrayAt;
using DefinitionReading::ValuesOf;

// [multiplier, addend] from the first two of the array's numbers.
CTowerStatModifier::SStatPair ModifierStatPair(const json_spirit::mArray &array, const std::string &key)
{
    // [1.5, 10] becomes multiplier 1.5 and addend 10; numbers after the second are ignored. With
    // one number the exception names index 1, the first one missing.
    const std::vector<double> numbers = ValuesOf<double>(array);
    if (numbers.size() < 2)
        throw JSON_PropertyException(key + "[" + std::to_string(numbers.size()) + "]",
                                     "No property or adjustment could be found at this index");
    return {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
}

// Indexed by eStat, so the names must stay in the order of that enumeration; a swapped pair would
// load one stat's numbers into another.
const char *const kModifierStatKeys[CTowerStatModifier::kStatCount] = {
    "Cost", "TargetRange", "FireDelay", "Cooldown", "ProjectileLifetime", "ProjectileCutOff", "StatusDuration",
    "StatusSpeedScale", "WeaponTargetingArc", "CashPerPop", "Damage", "MotionCurveLoops", "AbilityCooldown",
    "PoppingPower", "DoublePierceChance", "AircraftSpeed", "CollectableMoney", "ProjectileSpeed"};
// Indexed by eFlag in the same way.
const char *const kModifierFlagKeys[CTowerStatModifier::kFlagCount] = {
    "CanTargetCamo", "CanPopAllZorbs", "IsEnabled", "IsFunctionallyEnabled", "IgnoreStatusImmunity"};
} // namespace

CTowerModifierReader::CTowerModifierReader(JSON_PropertyReader &reader, SNameTable towerTypes,
                                           SNameTable targetingModes)
      : m_reader(reader), m_towerTypes(towerTypes), m_targetingModes(targetingModes)
{
}

bool CTowerModifierReader::Read(const json_spirit::mObject &definition, CTowerStatModifier &modifier) const
{
    json_spirit::mObject values;
    json_spirit::mObject requirement;
    bool hasValues = false;
    bool hasRequirement = false;
    {
        // The scope ends the repositioning before the values are read; both objects are local
        // copies that live until the method returns.
        const DefinitionReading::CRepositionedReader on(m_reader, definition);
        hasValues = m_reader.TryRead("Modifier", values);
        hasRequirement = m_reader.TryRead("ActiveTowerRequirement", requirement);
    }
    if (hasValues)
        ReadValues(values, modifier);
    if (hasRequirement)
        ReadRequirement(requirement, modifier);
    // A definition with just a requirement still fills the requirement but returns false.
    return hasValues;
}

void CTowerModifierReader::ReadRequirement(const json_spirit::mObject &requirement, CTowerStatModifier &modifier) const
{
    const DefinitionReading::CRepositionedReader on(m_reader, requirement);
    std::string type;
    m_reader.Read("TowerType", type);
    // Without a convertor the required type becomes 0 instead of raising an error.
    modifier.m_requiredTowerType =
        m_towerTypes.convertor != nullptr ? m_towerTypes.convertor->StringToFlag(m_towerTypes.table, type) : 0;
    // Unlike the optional keys of a modifier, both keys here are read with Read rather than
    // TryRead.
    m_reader.Read("NumRequired", modifier.m_requiredCount);
}

void CTowerModifierReader::ReadValues(const json_spirit::mObject &values, CTowerStatModifier &modifier) const
{
    const DefinitionReading::CRepositionedReader on(m_reader, values);
    JSON_PropertyReader &reader = m_reader;
    json_spirit::mArray array;
    // The array is shared by the lambdas and the blocks below, so each use must finish with it
    // before the next key is read.
    const auto stat = [&](CTowerStatModifier::eStat index) {
        if (reader.TryRead(kModifierStatKeys[index], array))
            modifier.m_stats[index] = ModifierStatPair(array, kModifierStatKeys[index]);
    };
    const auto flag = [&](CTowerStatModifier::eFlag index) {
        if (!reader.TryRead(kModifierFlagKeys[index], array))
            return;
        // A missing second element counts as false.
        const std::vector<bool> pair = ValuesOf<bool>(array);
        if (pair.empty())
            throw JSON_PropertyException(std::string(kModifierFlagKeys[index]) + "[0]",
                                         "No property or adjustment could be found at this index");
        // [true] is stored as true and false, [true, true] as true twice; elements after the
        // second are ignored, and an empty array raises.
        modifier.m_flags[index] = {pair[0], pair.size() > 1 && pair[1]};
    };
    // Covers the stats from Cost to AircraftSpeed in one run. The last two are read further down,
    // and since an exception keeps what was read before it, moving a key changes what a failed
    // read leaves behind.
    for (std::uint32_t index = CTowerStatModifier::kStat_Cost; index <= CTowerStatModifier::kStat_AircraftSpeed; ++index)
        stat(static_cast<CTowerStatModifier::eStat>(index));
    reader.TryReadFlags("TargetMode", modifier.m_targetMode, m_targetingModes.convertor, m_targetingModes.table);
    flag(CTowerStatModifier::kFlag_CanTargetCamo);
    flag(CTowerStatModifier::kFlag_CanPopAllZorbs);
    if (reader.TryRead("PlacementRect", array))
    {
        // Each element is itself a [multiplier, addend] pair, and there must be one for every slot
        // of the modifier's rectangle.
        for (std::size_t index = 0; index < modifier.m_placementRect.size(); ++index)
            modifier.m_placementRect[index] = ModifierStatPair(ArrayAt(array, index, "PlacementRect"), "PlacementRect");
    }
    stat(CTowerStatModifier::kStat_CollectableMoney);
    flag(CTowerStatModifier::kFlag_IsEnabled);
    flag(CTowerStatModifier::kFlag_IsFunctionallyEnabled);
    if (reader.TryRead("EnabledSubtasks", array))
    {
        // A reader of its own for the elements, so the shared reader stays on the values object
        // for the keys that follow.
        JSON_PropertyReader entry;
        for (std::size_t index = 0; index < array.size(); ++index)
        {
            entry.propertyArray = &ArrayAt(array, index, "EnabledSubtasks");
            CTowerStatModifier::SSubtask subtask;
            json_spirit::mArray path;
            bool enabled = false;
            // An element has the form [slot, path, enabled], where the path is an array of
            // integers: [0, [1, 2], false] switches off path 1, 2 in slot 0.
            entry.Read(0, subtask.slot);
            entry.Read(1, path);
            subtask.path = ValuesOf<std::int32_t>(path);
            entry.Read(2, enabled);
            // Applied one element at a time, so the elements before a faulty one stay in effect.
            modifier.SetSubtaskEnabled(subtask, enabled);
        }
    }
    std::string display;
    // The name is read even when no maker is set; a null sprite leaves the modifier's display as
    // it was.
    if (reader.TryRead("Display", display) && m_makeDisplay)
    {
        if (CCompoundSprite *sprite = m_makeDisplay(display))
            modifier.SetDisplay(sprite);
    }
    if (reader.TryRead("BaseDisplay", display) && m_makeDisplay)
    {
        if (CCompoundSprite *sprite = m_makeDisplay(display))
            modifier.SetBaseDisplay(sprite);
    }
    if (reader.TryRead("ActiveWeapon", array))
    {
        JSON_PropertyReader entry;
        // Collected apart and moved in at the end: the new list replaces the old one as a whole,
        // and a faulty element leaves the old one standing.
        std::vector<std::pair<std::uint32_t, bool>> active;
        for (std::size_t index = 0; index < array.size(); ++index)
        {
            entry.propertyArray = &ArrayAt(array, index, "ActiveWeapon");
            std::pair<std::uint32_t, bool> slot;
            entry.Read(0, slot.first);
            entry.Read(1, slot.second);
            active.push_back(slot);
        }
        modifier.m_activeWeapons = std::move(active);
    }
    stat(CTowerStatModifier::kStat_ProjectileSpeed);
    flag(CTowerStatModifier::kFlag_IgnoreStatusImmunity);
}
