/*
 * Translates between names and numbers using tables held by id. AddTable fills the map, and the
 * lookups reach it through GetCategoryPtr, which asserts and returns null for an unknown id. A
 * name's position in its table decides its number: the position itself in an index table, or the
 * bit at that position in a flag table. Any mode other than kIndexTable is treated as a flag
 * table.
 */
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr std::size_t kFlagBits = 64;
constexpr const char *kInvalidName = "INVALID";
}

CFlagStringConvertor::~CFlagStringConvertor() = default;

bool CFlagStringConvertor::ValidateState(const tCategories &) const
{
    // Gathers the result instead of returning at the first empty table, so that one pass covers
    // them all.
    bool valid = true;
    for (const auto &[id, category] : m_categories)
    {
        if (category.names.empty())
        {
            QXAssert(false, StringHelper::Format("Empty category %u", id).c_str());
            valid = false;
        }
    }
    return valid;
}

void CFlagStringConvertor::AddTable(std::uint32_t id, const std::string *names, std::uint32_t count, std::int32_t mode)
{
    tCategory category;
    category.mode = mode;
    // Null names leave the table registered but empty, whatever count says; ValidateState then
    // reports it.
    if (names != nullptr)
        category.names.assign(names, names + count);
    m_categories[id] = std::move(category);
}

const CFlagStringConvertor::tCategory *CFlagStringConvertor::GetCategoryPtr(std::uint32_t id) const
{
    const auto found = m_categories.find(id);
    if (found == m_categories.end())
    {
        QXAssert(false, StringHelper::Format("CFlagStringConvertor: No category of index %x has been loaded", id).c_str());
        return nullptr;
    }
    // Points into the map. Adding other ids leaves it valid, but adding this id again replaces the
    // names behind it.
    return &found->second;
}

std::uint64_t CFlagStringConvertor::StringToFlag(std::uint32_t id, const std::string &name) const
{
    const tCategory *category = GetCategoryPtr(id);
    if (category == nullptr)
        return 0;
    const auto found = std::find(category->names.begin(), category->names.end(), name);
    // In an index table 0 is also the number of the first name; GetCategoryHasString tells the two
    // cases apart.
    if (found == category->names.end())
        return 0;
    const auto position = static_cast<std::size_t>(found - category->names.begin());
    if (category->mode == kIndexTable)
        return position;
    // A 64-bit mask has no bit for later names of a flag table.
    if (position >= kFlagBits)
    {
        QXAssert(false, StringHelper::Format("Flag \"%s\" of category %u lies beyond bit 63", name.c_str(), id).c_str());
        return 0;
    }
    // The third name, at position 2, gives 4 here and would give 2 in an index table. The 64-bit
    // one is needed for shifts past bit 31.
    return std::uint64_t {1} << position;
}

std::string CFlagStringConvertor::FlagToString(std::uint32_t id, std::uint64_t value) const
{
    const tCategory *category = GetCategoryPtr(id);
    if (category == nullptr)
        return std::string();
    std::uint64_t position = value;
    if (category->mode != kIndexTable)
    {
        // With no bit set there is no highest bit to name. In an index table, by contrast, 0 is
        // the first name.
        if (value == 0)
            return kInvalidName;
        // For a mask of 6 (binary 110) bit_width is 3, so the name at position 2 is returned and
        // the lower bit is ignored.
        position = static_cast<std::uint64_t>(std::bit_width(value) - 1);
    }
    // Compared in 64 bits before the cast, so a large value cannot be narrowed into a valid
    // position.
    if (position >= category->names.size())
        return kInvalidName;
    return category->names[static_cast<std::size_t>(position)];
}

bool CFlagStringConvertor::GetCategoryHasString(std::uint32_t id, const std::string &name) const
{
    const tCategory *category = GetCategoryPtr(id);
    if (category == nullptr)
    {
        QX_PRINT("No flag category found for id '%d'.", static_cast<int>(id));
        return false;
    }
    return std::find(category->names.begin(), category->names.end(), name) != category->names.end();
}
