#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Numbered tables of names. In a flag table a name stands for one bit
// (1 << its position), so names combine into a 64-bit mask; in an index table
// a name stands for its position. Owners register their tables in their
// constructors; afterwards the tables are only read (from any thread).
class CFlagStringConvertor
{
public:
    enum eLookupMode : std::int32_t
    {
        kFlagTable = 0,
        kIndexTable = 1
    };

    struct tCategory
    {
        std::int32_t mode = kFlagTable;
        std::vector<std::string> names;
    };
    using tCategories = std::map<std::uint32_t, tCategory>;

    CFlagStringConvertor() = default;
    virtual ~CFlagStringConvertor();

    // Reports each empty table of this convertor ("Empty category %u") and
    // returns whether none was empty. The argument is not consulted.
    virtual bool ValidateState(const tCategories &categories) const;

    // Copies count names as table id, replacing any table of that id.
    void AddTable(std::uint32_t id, const std::string *names, std::uint32_t count, std::int32_t mode);

    // Null, with an assertion, when no table has that id.
    const tCategory *GetCategoryPtr(std::uint32_t id) const;

    // The name's number (exact, case-sensitive, first match); 0 when the table
    // is missing, empty or does not hold the name.
    std::uint64_t StringToFlag(std::uint32_t id, const std::string &name) const;

    // The name of a number (the highest set bit in a flag table); "INVALID" for
    // a number without a name, "" for a missing table.
    std::string FlagToString(std::uint32_t id, std::uint64_t value) const;

    bool GetCategoryHasString(std::uint32_t id, const std::string &name) const;

private:
    tCategories m_categories;
};
