#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <vector>

class CFlagStringConvertor;
struct JSON_PropertyReader;

// One test of a candidate's property. In the exact list an active entry (flag 1) rejects a candidate whose
// property equals the value. In the condition list an include entry (flag 0) holds when the property shares a
// bit with the value, an exclude entry (any other flag) when it shares none.
struct STargetingFilterEntry
{
    // The lists.
    static constexpr std::int32_t kExactList = 0;
    static constexpr std::int32_t kConditionList = 1;
    // Flags of the condition list.
    static constexpr std::int32_t kInclude = 0;
    static constexpr std::int32_t kExclude = 1;
    // Flag of the exact list.
    static constexpr std::int32_t kActive = 1;

    std::uint32_t kind = 0;  // which property of the candidate is tested, one bit
    std::uint64_t flags = 0; // the value compared with
    std::int32_t mode = kInclude; // the entry's flag: include or exclude, or active in the exact list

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

// Which candidates (Zorbs, waves, towers, child tasks) pass; subclasses say which property each kind is.
// Copied by value.
class CTargetingFilter
{
public:
    CTargetingFilter();
    virtual ~CTargetingFilter();
    CTargetingFilter(const CTargetingFilter &) = default;
    CTargetingFilter &operator=(const CTargetingFilter &) = default;

    // Appends to the exact (0) or the condition (1) list; another list number does nothing.
    void SetEntry(std::int32_t list, const STargetingFilterEntry &entry);
    // Appends a condition entry.
    void AddEntry(const STargetingFilterEntry &entry) { SetEntry(STargetingFilterEntry::kConditionList, entry); }
    // Removes the first equal entry of that list, keeping the order of the rest.
    void RemoveEntry(std::int32_t list, const STargetingFilterEntry &entry);
    void Clear();
    // Another list number gives an empty list.
    const std::vector<STargetingFilterEntry> &GetList(std::int32_t list) const;
    // The condition entries of one mode (include, or any other for exclude), in order.
    std::vector<STargetingFilterEntry> GetEntries(std::int32_t mode) const;
    bool IsEmpty() const { return m_exact.empty() && m_conditions.empty(); }

    // Adds one condition entry per key of an "Include" (mode 0) or "Exclude" (mode 1) object, in the keys'
    // order. The reader is left positioned on the object; the JSON reader's exceptions pass through.
    void ReadEntries(JSON_PropertyReader &reader, const json_spirit::mObject &object, std::int32_t mode,
                     const STargetingNameTables &tables);
    // The "TargetingFilter" key of a definition, when present: its "Include" then its "Exclude" object. The
    // reader's sources are restored afterwards, also when a read fails.
    bool ReadDefinitionFilter(JSON_PropertyReader &reader, const json_spirit::mObject &definition,
                              const STargetingNameTables &tables);

protected:
    // The candidate's property of one kind; kinds a class does not know give 0.
    virtual std::uint64_t GetValue(const void *candidate, std::uint32_t kind) const = 0;
    // Stops at the first failing entry and allocates nothing.
    bool PassesCandidate(const void *candidate) const;

private:
    std::vector<STargetingFilterEntry> m_exact;
    std::vector<STargetingFilterEntry> m_conditions;
};
