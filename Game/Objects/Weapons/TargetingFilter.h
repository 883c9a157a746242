#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <vector>

class CFlagStringConvertor;
struct JSON_PropertyReader;

// One test of a candidate's property: include entries pass when the flags share a bit with the property,
// exclude entries when they share none.
struct STargetingFilterEntry
{
    static constexpr std::int32_t kInclude = 0;
    static constexpr std::int32_t kExclude = 1;

    std::uint32_t kind = 0; // which property of the candidate is tested
    std::uint64_t flags = 0;
    std::int32_t mode = kInclude;

    bool operator==(const STargetingFilterEntry &other) const = default;
};

// One name table of a factory: the convertor that holds it (not owned) and its id there.
struct SNameTable
{
    const CFlagStringConvertor *convertor = nullptr;
    std::uint32_t table = 0;
};

// The name tables a definition's filter names are read through.
struct STargetingNameTables
{
    SNameTable towerTypes;
    SNameTable zorbTypes;
    SNameTable statusEffects;
    SNameTable damageTypes;
};

// Which candidates (Zorbs, towers, child tasks) pass; subclasses say which property each kind is.
class CTargetingFilter
{
public:
    using tPropertyOf = std::uint64_t (*)(const void *candidate, std::uint32_t kind);

    virtual ~CTargetingFilter();

    void AddEntry(const STargetingFilterEntry &entry);
    // Removes the first equal entry of the entry's list.
    void RemoveEntry(const STargetingFilterEntry &entry);
    void Clear();
    const std::vector<STargetingFilterEntry> &GetEntries(std::int32_t mode) const;
    bool IsEmpty() const { return m_include.empty() && m_exclude.empty(); }

    // Adds one entry per key of an "Include" (mode 0) or "Exclude" (mode 1) object, in the keys' order. The
    // reader is left positioned on the object; the JSON reader's exceptions pass through.
    void ReadEntries(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::int32_t mode,
                     const STargetingNameTables &tables);
    // The "TargetingFilter" key of a definition, when present: its "Include" then its "Exclude" object. The
    // reader's sources are restored afterwards, also when a read fails.
    bool ReadDefinitionFilter(JSON_PropertyReader &reader, const json_spirit::mObject &definition,
                              const STargetingNameTables &tables);

protected:
    // Every entry passes for the candidate's properties.
    bool PassesAll(const void *candidate, tPropertyOf propertyOf) const;

private:
    std::vector<STargetingFilterEntry> m_include;
    std::vector<STargetingFilterEntry> m_exclude;
};
