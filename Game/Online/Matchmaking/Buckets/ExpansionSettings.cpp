/*
 * Holds the limits, JSON readers and index arithmetic behind the search-widening settings. The
 * constructor sets up a usable default of two regions, and ApplyConfiguration then lays server
 * values over whatever the object holds, field by field. The readers in the unnamed namespace
 * check type and range before a value reaches a field, so a bad value costs only its own key. The
 * lookups at the end tie the region list to the spill map by position, wrapping any index into the
 * list first.
 */
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
// The order matters: a region's position is its index, so these two get 0 and 1.
constexpr const char *kDefaultRegions[] = {"LEGACY-EU", "LEGACY-NA-E"};
// Bounds on what the server may ask for: each band, division and spill region multiplies the bucket keys that
// every find request carries.
constexpr double kMaxWaitLimit = 3600.0;
constexpr std::int64_t kMaxDivisions = 100;
// A longer array is refused whole by ReadExpansionArray, not cut: 32 bounds are read, 33 leave the
// old ones.
constexpr std::size_t kMaxBounds = 32;
// Limits both the "regions" array and the outer array of "region_expand_indices", as the second
// has one element per region.
constexpr std::size_t kMaxRegions = 32;
// Unlike the limits above, this one does not refuse the array: ReadExpandIndices keeps the first
// 16 valid indices of a region and skips the rest.
constexpr std::size_t kMaxExpandPerRegion = 16;
constexpr std::size_t kMaxRegionNameLength = 32;

// Region names become part of bucket keys, whose parts ":" separates.
bool IsRegionName(const std::string &name)
{
    if (name.empty() || name.size() > kMaxRegionNameLength)
        return false;
    for (const char c : name)
    {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

// Returns null for an absent key. Otherwise the pointer leads into the object itself, so it may be
// used only while that object lives unchanged.
const json_spirit::mValue *FindExpansionKey(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// Both limits are inclusive. False covers a missing key, which is silent, and a bad value, which
// is logged; out is written only on success, so a caller must test the result before using it.
bool ReadExpansionInt(const json_spirit::mObject &object, const char *key, std::int64_t low, std::int64_t high,
                      std::int64_t &out)
{
    const json_spirit::mValue *value = FindExpansionKey(object, key);
    if (value == nullptr)
        return false;
    // The type is tested first, so that get_int64 runs on integers alone.
    if (value->type() != json_spirit::int_type || value->get_int64() < low || value->get_int64() > high)
    {
        QX_PRINT("bucket_expansion: \"%s\" is not an integer from %lld to %lld; the value stays", key,
                 static_cast<long long>(low), static_cast<long long>(high));
        return false;
    }
    out = value->get_int64();
    return true;
}

bool ReadExpansionBool(const json_spirit::mObject &object, const char *key, bool &out)
{
    const json_spirit::mValue *value = FindExpansionKey(object, key);
    if (value == nullptr)
        return false;
    if (value->type() != json_spirit::bool_type)
    {
        QX_PRINT("bucket_expansion: \"%s\" is not true or false; the value stays", key);
        return false;
    }
    out = value->get_bool();
    return true;
}

// The returned array belongs to the object. Null means missing or refused, while an empty array is
// a valid result and makes the callers empty their field.
const json_spirit::mArray *ReadExpansionArray(const json_spirit::mObject &object, const char *key, std::size_t limit)
{
    const json_spirit::mValue *value = FindExpansionKey(object, key);
    if (value == nullptr)
        return nullptr;
    if (value->type() != json_spirit::array_type || value->get_array().size() > limit)
    {
        QX_PRINT("bucket_expansion: \"%s\" is not an array of at most %zu elements; the value stays", key, limit);
        return nullptr;
    }
    return &value->get_array();
}

// All or nothing: the elements gather in a local list that replaces the bounds only after the last
// one passes. From [0, 100, 100] nothing is taken, because the second 100 is not above the first;
// [] leaves no bounds.
void ReadBounds(const json_spirit::mArray &array, std::vector<std::int32_t> &bounds)
{
    std::vector<std::int32_t> read;
    for (const json_spirit::mValue &element : array)
    {
        // The order of the tests carries the line: the type guards get_int64, the range makes the
        // later cast to 32 bits lossless, and the empty test keeps back() off an empty list.
        const bool valid = element.type() == json_spirit::int_type && element.get_int64() >= 0 &&
                           element.get_int64() <= std::numeric_limits<std::int32_t>::max() &&
                           (read.empty() || element.get_int64() > read.back());
        if (!valid)
        {
            QX_PRINT("bucket_expansion: \"battlescore_bounds\" must hold ascending integers from 0; the bounds stay");
            return;
        }
        read.push_back(static_cast<std::int32_t>(element.get_int64()));
    }
    bounds = std::move(read);
}

// Replaces the list as a whole or not at all, like ReadBounds. Duplicate names pass, and
// GetRegionIndex then settles which position counts.
void ReadRegions(const json_spirit::mArray &array, std::vector<std::string> &regions)
{
    std::vector<std::string> read;
    for (const json_spirit::mValue &element : array)
    {
        if (element.type() != json_spirit::str_type || !IsRegionName(element.get_str()))
        {
            QX_PRINT("bucket_expansion: \"regions\" must hold names of letters, digits, '-' and '_'; the regions stay");
            return;
        }
        read.push_back(element.get_str());
    }
    regions = std::move(read);
}

// Unlike the two readers above, it drops the old map at once and skips bad elements one by one.
// The outer position is the region's key, so [[0, 1], null, [2]] gives entries for 0 and 2 and
// none for 1. Indices are not compared with the region count here, since GetRegionByIndex wraps
// them when they are used.
void ReadExpandIndices(const json_spirit::mArray &array, std::map<std::int32_t, std::vector<std::int32_t>> &expand)
{
    expand.clear();
    for (std::size_t region = 0; region < array.size(); ++region)
    {
        if (array[region].type() != json_spirit::array_type)
            continue;
        std::vector<std::int32_t> &entry = expand[static_cast<std::int32_t>(region)];
        for (const json_spirit::mValue &element : array[region].get_array())
        {
            const bool valid = element.type() == json_spirit::int_type && element.get_int64() >= 0 &&
                               element.get_int64() <= std::numeric_limits<std::int32_t>::max();
            if (!valid || entry.size() == kMaxExpandPerRegion)
            {
                QX_PRINT("bucket_expansion: an entry of \"region_expand_indices\" is skipped");
                continue;
            }
            entry.push_back(static_cast<std::int32_t>(element.get_int64()));
        }
    }
}
} // namespace

namespace MatchmakingBuckets
{
// The names must be in place before the second loop, because GetRegionIndex searches them. The
// resulting map is 0 to {0} and 1 to {1}: each region spills only into itself.
CExpansionSettings::CExpansionSettings()
{
    for (const char *region : kDefaultRegions)
        regions.emplace_back(region);
    for (const char *region : kDefaultRegions)
    {
        const int index = GetRegionIndex(region);
        regionExpandIndices[index] = {index};
    }
}

// Can be applied repeatedly: a key that is absent this time keeps what the constructor or an
// earlier call left, not the default.
void CExpansionSettings::ApplyConfiguration(const json_spirit::mObject &settings)
{
    const json_spirit::mValue *section = FindExpansionKey(settings, "bucket_expansion");
    if (section == nullptr)
        return;
    if (section->type() != json_spirit::obj_type)
    {
        QX_PRINT("bucket_expansion is not an object; the expansion settings stay");
        return;
    }
    const json_spirit::mObject &expansion = section->get_obj();

    if (const json_spirit::mValue *wait = FindExpansionKey(expansion, "max_wait_time"))
    {
        // Whole numbers count too, so 30 and 30.0 mean the same. The -1.0 below only fills seconds
        // when the type is wrong, so get_real is not called on a string or an object.
        const bool number = wait->type() == json_spirit::real_type || wait->type() == json_spirit::int_type;
        const double seconds = number ? wait->get_real() : -1.0;
        if (number && std::isfinite(seconds) && seconds >= 0.0 && seconds <= kMaxWaitLimit)
            maxWaitTime = static_cast<float>(seconds);
        else
            QX_PRINT("bucket_expansion: \"max_wait_time\" is not a number from 0 to %.0f; the value stays",
                     kMaxWaitLimit);
    }
    // Shared by the two reads below, which is sound because each uses it only after its own read
    // succeeded.
    std::int64_t value = 0;
    // The upper limit is the largest 32-bit unsigned value, so the cast cannot lose bits:
    // 4294967295 is taken, 4294967296 refused.
    if (ReadExpansionInt(expansion, "battlescore_newbie_threshold", 0, std::numeric_limits<std::uint32_t>::max(), value))
        newbieThreshold = static_cast<std::uint32_t>(value);
    if (ReadExpansionInt(expansion, "win_loss_divisions", 0, kMaxDivisions, value))
        winLossDivisions = static_cast<std::uint32_t>(value);
    if (const json_spirit::mArray *bounds = ReadExpansionArray(expansion, "battlescore_bounds", kMaxBounds))
        ReadBounds(*bounds, battleScoreBounds);

    bool segregate = false;
    // The flag gates both region keys. If it is missing, mistyped or false, "regions" and
    // "region_expand_indices" are not looked at, and the region fields keep their contents even
    // when segregation is switched off.
    if (!ReadExpansionBool(expansion, "segregate_by_regions", segregate))
        return;
    segregateByRegions = segregate;
    if (!segregate)
        return;
    // The two region keys are independent. With only "regions" given, the existing spill map stays
    // and its indices now refer to positions in the new list.
    if (const json_spirit::mArray *names = ReadExpansionArray(expansion, "regions", kMaxRegions))
        ReadRegions(*names, regions);
    if (const json_spirit::mArray *expand = ReadExpansionArray(expansion, "region_expand_indices", kMaxRegions))
        ReadExpandIndices(*expand, regionExpandIndices);
}

int CExpansionSettings::GetRegionIndex(const std::string &region) const
{
    int index = -1;
    for (std::size_t position = 0; position < regions.size(); ++position)
    {
        // No early exit, so a later duplicate overwrites an earlier hit: in {"A", "B", "A"} the
        // name "A" gives 2. The comparison is exact, including case.
        if (regions[position] == region)
            index = static_cast<int>(position);
    }
    return index;
}

// With two regions, 5 gives 1, -1 gives 1 and -4 gives 0. The empty list has to be caught before
// the remainder, which would otherwise divide by zero.
int CExpansionSettings::GetSanitizedRegionIndex(int index) const
{
    const auto count = static_cast<std::int64_t>(regions.size());
    if (count == 0)
    {
        QXAssert(false, "No regions specified");
        return -1;
    }
    // In 64 bits, and by remainder rather than by repeated additions, so any int wraps.
    std::int64_t wrapped = static_cast<std::int64_t>(index) % count;
    // In C++ the remainder takes the sign of the dividend: -3 % 2 is -1, and adding the count of 2
    // makes it 1.
    if (wrapped < 0)
        wrapped += count;
    return static_cast<int>(wrapped);
}

std::string CExpansionSettings::GetRegionByIndex(int index) const
{
    const int wrapped = GetSanitizedRegionIndex(index);
    // Catches the -1 that stands for an empty region list before it can be cast to a huge unsigned
    // position.
    if (wrapped < 0 || static_cast<std::size_t>(wrapped) >= regions.size())
    {
        QXAssert(false, "Unable to get region by index");
        return std::string();
    }
    return regions[static_cast<std::size_t>(wrapped)];
}

// Wraps twice: the argument to find the map entry, then each stored index to find its name. With
// the defaults, -1 becomes 1, whose entry {1} yields "LEGACY-NA-E". A region without an entry
// yields an empty list, just like one whose entry is empty.
std::vector<std::string> CExpansionSettings::GetExpandRegions(int index) const
{
    std::vector<std::string> names;
    const auto found = regionExpandIndices.find(GetSanitizedRegionIndex(index));
    if (found == regionExpandIndices.end())
        return names;
    for (const std::int32_t region : found->second)
        names.push_back(GetRegionByIndex(region));
    return names;
}
} // namespace MatchmakingBuckets
