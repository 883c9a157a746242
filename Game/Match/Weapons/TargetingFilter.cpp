/*
 * Holds the tests a candidate must pass and reads them from JSON definitions. ReadDefinitionFilter
 * walks the Include and Exclude objects, ReadEntries turns each key into one condition entry, and
 * PassesCandidate later compares those entries with what the subclass's GetValue returns. All
 * entries must hold, while the names within one entry are alternatives, as sharing a single bit is
 * enough.
 */
#include "Game/Match/Weapons/TargetingFilter.h"

#include "Game/Match/Towers/DefinitionReading.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <string>

namespace
{
// Entry kinds as the filter classes test them.
constexpr std::uint32_t kKindType = 1;
// Has the same number as kKindUpgradePair: a kind has a meaning only within the subclass whose
// GetValue answers it, where CTowerTargetingFilter takes 2 as the upgrade pair.
constexpr std::uint32_t kKindStatusEffect = 2;
constexpr std::uint32_t kKindStatusImmunity = 4;
constexpr std::uint32_t kKindDamageImmunity = 8;
constexpr std::uint32_t kKindUpgradePair = 2;

constexpr int kMinPathElements = 2;
constexpr std::size_t kReservedEntries = 5;
}

CTargetingFilter::CTargetingFilter()
{
    m_exact.reserve(kReservedEntries);
    m_conditions.reserve(kReservedEntries);
}

CTargetingFilter::~CTargetingFilter() = default;

void CTargetingFilter::SetEntry(std::int32_t list, const STargetingFilterEntry &entry)
{
    if (list == STargetingFilterEntry::kExactList)
        m_exact.push_back(entry);
    else if (list == STargetingFilterEntry::kConditionList)
        m_conditions.push_back(entry);
}

void CTargetingFilter::RemoveEntry(std::int32_t list, const STargetingFilterEntry &entry)
{
    std::vector<STargetingFilterEntry> *entries = nullptr;
    if (list == STargetingFilterEntry::kExactList)
        entries = &m_exact;
    else if (list == STargetingFilterEntry::kConditionList)
        entries = &m_conditions;
    else
        return;
    // Equality covers kind, flags and mode. Of several equal entries one goes per call, and an
    // entry that is not there changes nothing.
    const auto found = std::find(entries->begin(), entries->end(), entry);
    if (found != entries->end())
        entries->erase(found);
}

void CTargetingFilter::Clear()
{
    m_exact.clear();
    m_conditions.clear();
}

const std::vector<STargetingFilterEntry> &CTargetingFilter::GetList(std::int32_t list) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<STargetingFilterEntry> none;
    if (list == STargetingFilterEntry::kExactList)
        return m_exact;
    if (list == STargetingFilterEntry::kConditionList)
        return m_conditions;
    return none;
}

std::vector<STargetingFilterEntry> CTargetingFilter::GetEntries(std::int32_t mode) const
{
    const bool include = mode == STargetingFilterEntry::kInclude;
    std::vector<STargetingFilterEntry> entries;
    for (const STargetingFilterEntry &entry : m_conditions)
    {
        // Compares with include on both sides, so every mode other than 0 counts as exclude, as it
        // does in PassesCandidate.
        if ((entry.mode == STargetingFilterEntry::kInclude) == include)
            entries.push_back(entry);
    }
    return entries;
}

bool CTargetingFilter::PassesCandidate(const void *candidate) const
{
    for (const STargetingFilterEntry &entry : m_exact)
    {
        // The whole value must match here, not just a bit; entries with another mode in this list
        // have no effect.
        if (entry.mode == STargetingFilterEntry::kActive && GetValue(candidate, entry.kind) == entry.flags)
            return false;
    }
    for (const STargetingFilterEntry &entry : m_conditions)
    {
        // A candidate value of 6 and flags of 4 share bit 2: an include entry holds and an exclude
        // entry rejects. A value of 0 shares nothing, so it fails every include entry and passes
        // every exclude entry.
        const bool shares = (GetValue(candidate, entry.kind) & entry.flags) != 0;
        if (shares != (entry.mode == STargetingFilterEntry::kInclude))
            return false;
    }
    return true;
}

void CTargetingFilter::ReadEntries(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::int32_t mode,
                                   const STargetingNameTables &tables)
{
    reader.Reset();
    reader.properties = &object;
    // A key that is not read adds no entry, which leaves that property unrestricted.
    const auto names = [&](const char *key, std::uint32_t kind, const SNameTable &table)
    {
        std::uint64_t flags = 0;
        if (reader.TryReadFlags(key, flags, table.convertor, table.table))
            AddEntry({kind, flags, mode});
    };
    names("TowerType", kKindType, tables.towerTypes);
    names("ZorbType", kKindType, tables.zorbTypes);
    names("StatusEffect", kKindStatusEffect, tables.statusEffects);
    names("StatusImmunity", kKindStatusImmunity, tables.statusEffects);
    names("DamageImmunity", kKindDamageImmunity, tables.damageTypes);

    json_spirit::mArray minPath;
    if (reader.TryRead("TowerMinPath", minPath))
    {
        // Read by position: a shorter array is a reading error, not a read past its end.
        if (minPath.size() < kMinPathElements)
            throw JSON_PropertyException("TowerMinPath", "needs two levels");
        std::int32_t path0 = 0;
        std::int32_t path1 = 0;
        // The reader points at a local array here, so the pointer is cleared again before the
        // array goes out of scope.
        reader.propertyArray = &minPath;
        reader.Read(0, path0);
        reader.Read(1, path1);
        reader.propertyArray = nullptr;
        // Levels 3 and 2 give the pairs (3,2), (3,3), (3,4), (4,2), (4,3) and (4,4); an include
        // entry then passes a tower that has reached both levels.
        AddEntry({kKindUpgradePair, CTowerTargetingFilter::AtLeastMask(path0, path1), mode});
    }
}

bool CTargetingFilter::ReadDefinitionFilter(JSON_PropertyReader &reader, const json_spirit::mObject &definition,
                                            const STargetingNameTables &tables)
{
    const auto found = definition.find("TargetingFilter");
    if (found == definition.end())
        return false;
    // Declared before the local filter object, so it is destroyed after it and the reader does not
    // keep pointing at a dead object.
    DefinitionReading::CRepositionedReader restore(reader, definition);
    json_spirit::mObject filter;
    reader.Read("TargetingFilter", filter);
    for (const auto &[key, mode] :
         {std::pair{"Include", STargetingFilterEntry::kInclude}, std::pair{"Exclude", STargetingFilterEntry::kExclude}})
    {
        // ReadEntries leaves the reader on the Include object, so it is set back to the filter
        // object before each key.
        reader.Reset();
        reader.properties = &filter;
        json_spirit::mObject entries;
        if (reader.TryRead(key, entries))
            ReadEntries(reader, entries, mode, tables);
    }
    // True tells that the key exists, even when neither object in it added an entry.
    return true;
}
