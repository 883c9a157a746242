/*
 * Holds include and exclude entries, each a kind with a bit mask, and tests candidates against
 * them. PassesAll knows nothing about the candidate's type: the caller's function turns a kind
 * into the candidate's bits. ReadDefinitionFilter finds the filter in a JSON definition and has
 * ReadEntries turn each named list into entries. Both share the caller's reader and repoint it as
 * they go, so a guard object puts it back at the end.
 */
#include "Game/Objects/Weapons/TargetingFilter.h"

#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <string>

namespace
{
// Entry kinds as the filter classes test them.
constexpr std::uint32_t kKindType = 1;
constexpr std::uint32_t kKindStatusEffect = 2;
constexpr std::uint32_t kKindStatusImmunity = 4;
constexpr std::uint32_t kKindDamageImmunity = 8;
// Equals the status effect kind, so the function given to PassesAll decides which of the two
// meanings applies.
constexpr std::uint32_t kKindUpgradePair = 2;

constexpr int kMinPathElements = 2;

// Points the reader at one object only, and back at what it read before when done.
class CRepositionedReader
{
public:
    // The copy is made in the initializer list, before Reset clears the reader, so it still holds
    // the old targets.
    CRepositionedReader(JSON_PropertyReader &reader, const json_spirit::mObject &object)
          : m_reader(reader), m_saved(reader)
    {
        reader.Reset();
        reader.properties = &object;
    }
    // Runs on every way out, including a reading exception, so the caller's reader is not left
    // pointing at a local object.
    ~CRepositionedReader()
    {
        m_reader.properties = m_saved.properties;
        m_reader.adjustments = m_saved.adjustments;
        m_reader.propertyArray = m_saved.propertyArray;
        m_reader.adjustmentArray = m_saved.adjustmentArray;
    }
    CRepositionedReader(const CRepositionedReader &) = delete;
    CRepositionedReader &operator=(const CRepositionedReader &) = delete;

private:
    JSON_PropertyReader &m_reader;
    JSON_PropertyReader m_saved;
};
}

CTargetingFilter::~CTargetingFilter() = default;

void CTargetingFilter::AddEntry(const STargetingFilterEntry &entry)
{
    (entry.mode == STargetingFilterEntry::kExclude ? m_exclude : m_include).push_back(entry);
}

void CTargetingFilter::RemoveEntry(const STargetingFilterEntry &entry)
{
    std::vector<STargetingFilterEntry> &list = entry.mode == STargetingFilterEntry::kExclude ? m_exclude : m_include;
    // Removes the first equal entry only; if the same entry was added twice, one stays in force.
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found != list.end())
        list.erase(found);
}

void CTargetingFilter::Clear()
{
    m_include.clear();
    m_exclude.clear();
}

const std::vector<STargetingFilterEntry> &CTargetingFilter::GetEntries(std::int32_t mode) const
{
    // Every mode other than kExclude means the include list, the same choice AddEntry and
    // RemoveEntry make.
    return mode == STargetingFilterEntry::kExclude ? m_exclude : m_include;
}

// Bits within one entry are alternatives, while the entries themselves must all hold. An include
// mask of 6 accepts a candidate with bits 4 and refuses one with bits 8; the same mask as an
// exclude does the reverse. With both lists empty everything passes.
bool CTargetingFilter::PassesAll(const void *candidate, tPropertyOf propertyOf) const
{
    for (const STargetingFilterEntry &entry : m_include)
    {
        if ((entry.flags & propertyOf(candidate, entry.kind)) == 0)
            return false;
    }
    for (const STargetingFilterEntry &entry : m_exclude)
    {
        if ((entry.flags & propertyOf(candidate, entry.kind)) != 0)
            return false;
    }
    return true;
}

void CTargetingFilter::ReadEntries(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::int32_t mode,
                                   const STargetingNameTables &tables)
{
    // The reader is left on this object afterwards, so a caller that reads on must point it
    // elsewhere first.
    reader.Reset();
    reader.properties = &object;
    const auto names = [&](const char *key, std::uint32_t kind, const SNameTable &table)
    {
        std::uint64_t flags = 0;
        // A key that is absent adds no entry and so sets no condition.
        if (reader.TryReadFlags(key, flags, table.convertor, table.table))
            AddEntry({kind, flags, mode});
    };
    names("TowerType", kKindType, tables.towerTypes);
    // Shares its kind with the tower types: an object naming both yields two separate entries, and
    // an include then needs a match in each.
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
        reader.propertyArray = &minPath;
        reader.Read(0, path0);
        reader.Read(1, path1);
        // The array is a local, so the reader must let go of it before it is destroyed.
        reader.propertyArray = nullptr;
        // Both levels are folded into one mask, so PassesAll tests upgrade levels with the same
        // bit check as names.
        AddEntry({kKindUpgradePair, CTowerTargetingFilter::AtLeastMask(path0, path1), mode});
    }
}

// Returns whether the definition has a filter at all, even one with neither list. Entries are
// added to those already held; nothing is cleared first.
bool CTargetingFilter::ReadDefinitionFilter(JSON_PropertyReader &reader, const json_spirit::mObject &definition,
                                            const STargetingNameTables &tables)
{
    const auto found = definition.find("TargetingFilter");
    // Leaves before the reader is touched, so there is nothing to restore.
    if (found == definition.end())
        return false;
    CRepositionedReader restore(reader, definition);
    json_spirit::mObject filter;
    reader.Read("TargetingFilter", filter);
    for (const auto &[key, mode] :
         {std::pair{"Include", STargetingFilterEntry::kInclude}, std::pair{"Exclude", STargetingFilterEntry::kExclude}})
    {
        // Needed on each pass: after "Include" the reader still points at that pass's entries,
        // which no longer exist, and "Exclude" must be looked up in the filter itself.
        reader.Reset();
        reader.properties = &filter;
        json_spirit::mObject entries;
        if (reader.TryRead(key, entries))
            ReadEntries(reader, entries, mode, tables);
    }
    return true;
}
