/*
 * Keeps a player's power progress: XP, unlocked powers and a selected power for each category from
 * 2 to 6, the slots that hold categories, a universal XP balance, XP bonuses limited by wins, and
 * pending XP conversions. InternalLoad fills a copy of the module, repairs its selections and
 * slots and only then replaces the module. Text that cannot be read is kept, and Serialize returns
 * it unchanged until a load succeeds or ResetPowerTrees drops it. Slots name categories rather
 * than powers, so the powers in use are found by going from slot to category to selection. The
 * cost and unlock queries take their definitions from the factory passed in and change nothing.
 */
#include "Game/Profile/PowerTreesModule.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Strings/StringHelper.h"

#include <json/json.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
// Both ends count, hence the + 1: 6 - 2 + 1 = 5. kCategoryWords and m_categories are indexed by
// category minus kFirstCategory, so category 4 is index 2, "zorb".
constexpr std::size_t kCategoryCount = CPowerTreesModule::kLastCategory - CPowerTreesModule::kFirstCategory + 1;
// The key words of categories 2 to 6 in the data text.
constexpr std::array<const char *, kCategoryCount> kCategoryWords = {"track", "tower", "zorb", "sabotage", "economy"};
// The order loading reads the categories in, and the order it checks their selections in.
constexpr std::array<std::uint64_t, kCategoryCount> kReadOrder = {2, 4, 3, 5, 6};
constexpr std::array<std::uint64_t, kCategoryCount> kSelectionCheckOrder = {4, 3, 2, 5, 6};
// Data versions: above 2 the progress is stored, from 4 the conversion, above 4 the slots. Versions up to 3
// and from 4 on have keys of their own.
constexpr std::int32_t kFirstProgressVersion = 3;
constexpr std::int32_t kFirstConversionVersion = 4;
constexpr std::int32_t kFirstSlotsVersion = 5;
constexpr std::uint32_t kOldKeyRange = 1;
constexpr std::uint32_t kNewKeyRange = 2;
constexpr std::uint64_t kBranchMask = 3;
constexpr const char *kUnhandledCategory = "Unhandled power category";

std::int64_t SaturatingAdd(std::int64_t value, std::int64_t amount)
{
    std::int64_t sum = 0;
    // The builtin reports overflow instead of running into undefined signed arithmetic. A sum can
    // only leave the range in the direction of amount, so its sign picks the end: the maximum plus
    // 1 stays the maximum, the minimum minus 1 stays the minimum.
    if (__builtin_add_overflow(value, amount, &sum))
        return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The whole part of a float as int64, saturating outside its range (NaN gives 0).
std::int64_t TruncateToInt64(float value)
{
    if (std::isnan(value))
        return 0;
    // The largest int64, 2^63 - 1, has no exact float and would round up to 2^63, so the upper
    // test uses 2^63 with >=. The lower end, -2^63, is exact and still fits, hence the strict <
    // there. Casting a float outside the range would be undefined.
    constexpr float kLimit = 9223372036854775808.0f; // 2^63
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Nearest whole number, ties to the even one.
double RoundHalfEven(double value)
{
    // floor goes down for negative values as well, so the fraction is never negative: 2.5 gives 2
    // and 3.5 gives 4. For -2.5 the floor is -3 and fmod returns -1, which is why oddness is
    // tested with != 0 and not == 1; the result is -2.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return floor + 1.0;
    return floor;
}

bool Contains(const std::vector<std::uint64_t> &list, std::uint64_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Largest multiplier first, because TakeXPBonus spends the front entry. Equal multipliers, which a
// loaded text may contain, keep their order.
void SortBonuses(std::vector<SPowerXPBonus> &bonuses)
{
    std::stable_sort(bonuses.begin(), bonuses.end(),
                     [](const SPowerXPBonus &a, const SPowerXPBonus &b) { return a.multiplier > b.multiplier; });
}

// Does not return, so code after a failed type check can rely on the type. InternalLoad catches
// the exception and logs its message, which names the field and the two JsonCpp type numbers but
// not the value.
[[noreturn]] void ThrowReadError(const std::string &name, Json::ValueType expected, const Json::Value &value)
{
    throw std::runtime_error(StringHelper::Format("Failed to read %s, expected %d, got %d", name.c_str(),
                                                  static_cast<int>(expected), static_cast<int>(value.type())));
}

// A whole number: a real counts when it holds one that fits.
std::int64_t ReadInt64(const Json::Value &root, const std::string &name)
{
    // On a const value, operator[] gives null for a missing key and adds nothing. Null is not an
    // int64, so an absent field fails in the same way as one of the wrong type.
    const Json::Value &value = root[name];
    if (!value.isInt64())
        ThrowReadError(name, Json::intValue, value);
    return value.asInt64();
}

// Takes the value itself rather than the root, so list elements can pass through it too; name
// serves only the error message. A negative number is refused, not wrapped.
std::uint64_t ReadUInt64(const Json::Value &value, const std::string &name)
{
    if (!value.isUInt64())
        ThrowReadError(name, Json::uintValue, value);
    return value.asUInt64();
}

std::vector<std::uint64_t> ReadUInt64List(const Json::Value &value, const std::string &name)
{
    if (!value.isArray())
        ThrowReadError(name, Json::arrayValue, value);
    std::vector<std::uint64_t> list;
    list.reserve(value.size());
    // One bad element throws, so a list is read whole or not at all.
    for (const Json::Value &element : value)
        list.push_back(ReadUInt64(element, name));
    return list;
}

std::vector<SPowerXPBonus> ReadBonuses(const Json::Value &value)
{
    std::vector<SPowerXPBonus> bonuses;
    // An absent list means no bonuses; a present value of another type fails the load.
    if (value.isNull())
        return bonuses;
    if (!value.isArray())
        ThrowReadError("power_xp_multipliers", Json::arrayValue, value);
    for (const Json::Value &element : value)
    {
        if (!element.isObject())
            ThrowReadError("power_xp_multipliers", Json::objectValue, element);
        const Json::Value &multiplier = element["multiplier"];
        // The order counts: asDouble throws for a value that is not convertible, so isNumeric
        // comes first. The range test is there because asFloat below cannot represent, say, 1e300.
        if (!multiplier.isNumeric() || !std::isfinite(multiplier.asDouble()) ||
            std::fabs(multiplier.asDouble()) > FLT_MAX)
            ThrowReadError("multiplier", Json::realValue, multiplier);
        const Json::Value &wins = element["remaining_wins"];
        if (!wins.isInt())
            ThrowReadError("remaining_wins", Json::intValue, wins);
        bonuses.push_back({multiplier.asFloat(), wins.asInt()});
    }
    SortBonuses(bonuses);
    return bonuses;
}

// Index 0 with "_power_xp" gives "track_power_xp". Serialize and InternalLoad both build their
// keys here; changing a word would make texts already saved fail for a missing key.
std::string Word(std::size_t index, const char *suffix) { return std::string(kCategoryWords[index]) + suffix; }

constexpr std::size_t kMaxConversionProductLength = 64;
constexpr std::size_t kMaxConversions = 16;

// Records of the wrong shape make the whole text unread; a record whose values cannot be a pending conversion
// (no product, a long name, a repeated product, no XP, a category outside 2..6) is dropped with a log line.
std::vector<CPowerTreesModule::SXPConversion> ReadConversions(const Json::Value &value)
{
    std::vector<CPowerTreesModule::SXPConversion> conversions;
    if (value.isNull())
        return conversions;
    if (!value.isArray())
        ThrowReadError("xp_conversions", Json::arrayValue, value);
    for (const Json::Value &element : value)
    {
        if (!element.isObject())
            ThrowReadError("xp_conversions", Json::objectValue, element);
        const Json::Value &product = element["product"];
        if (!product.isString())
            ThrowReadError("product", Json::stringValue, product);
        CPowerTreesModule::SXPConversion entry;
        entry.product = product.asString();
        entry.xp = ReadInt64(element, "xp");
        entry.category = ReadUInt64(element["category"], "category");
        // The first record of a product stays and later ones are dropped, so loading keeps the
        // rule RecordXPConversion follows: one record per product.
        const bool repeated = std::any_of(conversions.begin(), conversions.end(),
                                          [&](const auto &known) { return known.product == entry.product; });
        // The count limit looks at the records kept so far, so dropped ones do not use up any of
        // the 16 places. A 17th valid record is dropped, not treated as an error.
        if (entry.product.empty() || entry.product.size() > kMaxConversionProductLength || repeated ||
            entry.xp <= 0 || entry.category < CPowerTreesModule::kFirstCategory ||
            entry.category > CPowerTreesModule::kLastCategory || conversions.size() >= kMaxConversions)
        {
            // Only the length of the product name is logged, not the name.
            QX_PRINT("Dropping a pending XP conversion record of %zu characters that cannot be a conversion",
                     entry.product.size());
            continue;
        }
        conversions.push_back(std::move(entry));
    }
    return conversions;
}
} // namespace

CPowerTreesModule::CPowerTreesModule() : CSaveModule(kModuleName)
{
    // A new module owns one power in each category, its default, and has it selected. XP and slots
    // are not set here.
    for (const auto &[category, power] : GetDefaultPowers())
    {
        SPowerCategoryProgress &progress = m_categories[category - kFirstCategory];
        progress.unlocked = {power};
        progress.selected = power;
    }
}

// Pairs of category and power. Their order matters: SelectDefaultPowers hands out the slots in
// this order, beginning with 3, 2 and 4. GetPowerUnlockCost also counts branches from these
// powers, so changing one changes costs in its category.
const std::vector<std::pair<std::uint64_t, std::uint64_t>> &CPowerTreesModule::GetDefaultPowers()
{
    static const std::vector<std::pair<std::uint64_t, std::uint64_t>> defaults = {
        {3, 38}, {2, 10}, {4, 24}, {5, 51}, {6, 64}};
    return defaults;
}

// Forwards to the const overload so the range check exists once. Casting const away is allowed
// because the object is not const in this overload.
SPowerCategoryProgress *CPowerTreesModule::FindCategory(std::uint64_t category)
{
    return const_cast<SPowerCategoryProgress *>(std::as_const(*this).FindCategory(category));
}

const SPowerCategoryProgress *CPowerTreesModule::FindCategory(std::uint64_t category) const
{
    // The methods that call this test for null and fall back to 0, an empty list or no change, so
    // a category outside 2..6 is reported by the assert and otherwise has no effect.
    if (category < kFirstCategory || category > kLastCategory)
    {
        QXAssert(false, kUnhandledCategory);
        return nullptr;
    }
    return &m_categories[category - kFirstCategory];
}

void CPowerTreesModule::AddPowerXPForCategory(std::uint64_t category, std::int64_t amount)
{
    // A negative amount takes XP away. The balance is held at the int64 ends, not at zero.
    if (SPowerCategoryProgress *progress = FindCategory(category))
        progress->xp = SaturatingAdd(progress->xp, amount);
}

std::int64_t CPowerTreesModule::GetPowerXPForCategory(std::uint64_t category) const
{
    const SPowerCategoryProgress *progress = FindCategory(category);
    return progress == nullptr ? 0 : progress->xp;
}

std::vector<std::uint64_t> CPowerTreesModule::GetPowersUnlockedForCategory(std::uint64_t category) const
{
    const SPowerCategoryProgress *progress = FindCategory(category);
    return progress == nullptr ? std::vector<std::uint64_t>{} : progress->unlocked;
}

void CPowerTreesModule::SetPowersUnlockedForCategory(std::uint64_t category, const std::vector<std::uint64_t> &powers)
{
    // The selected power is left alone even if the new list lacks it; selections are compared with
    // the unlocked powers only when loading.
    if (SPowerCategoryProgress *progress = FindCategory(category))
        progress->unlocked = powers;
}

void CPowerTreesModule::EnsurePowerUnlocked(std::uint64_t category, std::uint64_t power)
{
    SPowerCategoryProgress *progress = FindCategory(category);
    // Appending leaves the first entry in place, the one RepairLoadedSelections falls back to.
    if (progress != nullptr && !Contains(progress->unlocked, power))
        progress->unlocked.push_back(power);
}

std::uint64_t CPowerTreesModule::GetPowerSelectedForCategory(std::uint64_t category) const
{
    // 0 stands for an empty slot's category, so it is answered quietly instead of setting off the
    // assert in FindCategory.
    if (category == 0)
        return 0;
    const SPowerCategoryProgress *progress = FindCategory(category);
    return progress == nullptr ? 0 : progress->selected;
}

void CPowerTreesModule::SetPowerSelectedForCategory(std::uint64_t category, std::int64_t power)
{
    // 0 is what GetPowerSelectedForCategory returns for no power, so it cannot be stored as a
    // selection. QXAssert gives back the condition, which lets the call stop here.
    if (!QXAssert(power != 0, "Bad power type"))
        return;
    if (SPowerCategoryProgress *progress = FindCategory(category))
        progress->selected = static_cast<std::uint64_t>(power);
}

std::uint64_t CPowerTreesModule::GetPowerCategoryForSlot(std::uint32_t slot) const
{
    if (slot >= kSlotCount)
    {
        QXAssert(false, StringHelper::Format("slot_index out of range: %d vs max %d", static_cast<int>(slot),
                                             static_cast<int>(kSlotCount - 1))
                            .c_str());
        return 0;
    }
    return m_slots[slot];
}

void CPowerTreesModule::SetPowerCategoryForSlot(std::uint64_t category, std::uint32_t slot)
{
    // Keeps a category from occupying two slots. Giving a slot the category it already has passes,
    // as the slot itself is left out of the comparison. A direct swap of two slots is refused at
    // its first step; SetPowerCategoriesForSlots can do it, since it assigns them together.
    for (std::uint32_t other = 0; other < kSlotCount; ++other)
    {
        if (other != slot && m_slots[other] == category)
        {
            QX_PRINT("Bad power slot assignment would have resulted in two slots with the same category");
            return;
        }
    }
    if (slot >= kSlotCount)
    {
        QXAssert(false, StringHelper::Format("slot_index out of range: %d vs max %d", static_cast<int>(slot),
                                             static_cast<int>(kSlotCount - 1))
                            .c_str());
        return;
    }
    m_slots[slot] = category;
}

std::optional<std::uint32_t> CPowerTreesModule::FindSlotForCategory(std::uint64_t category) const
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (m_slots[slot] == category)
            return slot;
    return std::nullopt;
}

// Honours the wanted pairs first, then fills the remaining slots with the current categories in
// slot order. With slots {3, 2, 4} and 4 wanted in slot 0, slots 1 and 2 are free; the walk skips
// 4 as taken, puts 3 into slot 1 and 2 into slot 2, giving {4, 3, 2}.
void CPowerTreesModule::SetPowerCategoriesForSlots(const std::map<std::uint32_t, std::uint64_t> &wanted)
{
    std::vector<std::uint32_t> freeSlots = {0, 1, 2};
    std::vector<std::uint64_t> taken;
    // Changes go to a copy because the fill below still reads the current categories from m_slots;
    // writing in place would lose a category before it had been moved.
    tSlots assigned = m_slots;
    for (const auto &[slot, category] : wanted)
    {
        const auto free = std::find(freeSlots.begin(), freeSlots.end(), slot);
        // The map runs in ascending slot order, so when two slots want the same category the lower
        // one gets it and the other is filled like a slot nobody asked for.
        if (slot >= kSlotCount || free == freeSlots.end() || Contains(taken, category))
            continue;
        assigned[slot] = category;
        taken.push_back(category);
        freeSlots.erase(free);
    }
    // Each pass places every current category not taken yet; distinct current categories end it in one.
    while (!freeSlots.empty())
    {
        const std::size_t freeBefore = freeSlots.size();
        for (std::uint32_t slot = 0; slot < kSlotCount && !freeSlots.empty(); ++slot)
        {
            if (Contains(taken, m_slots[slot]))
                continue;
            assigned[freeSlots.front()] = m_slots[slot];
            taken.push_back(m_slots[slot]);
            freeSlots.erase(freeSlots.begin());
        }
        // A pass that placed nothing means every current category is taken, and further passes
        // would repeat that forever. Slots still free keep their present category from the copy.
        if (freeSlots.size() == freeBefore)
            break;
    }
    m_slots = assigned;
}

std::vector<std::uint64_t> CPowerTreesModule::GetSelectedPowers() const
{
    std::vector<std::uint64_t> powers;
    for (std::uint64_t category : m_slots)
    {
        // Categories 0 and 1 have no progress entry. Skipping them avoids the assert but can make
        // the result shorter than the slots, so a position in the list is not a slot number.
        if (category <= 1)
            continue;
        const std::uint64_t power = GetPowerSelectedForCategory(category);
        if (power != 0)
            powers.push_back(power);
    }
    return powers;
}

// Joins the lists in category order, 2 to 6, without removing repeats.
std::vector<std::uint64_t> CPowerTreesModule::GetAllUnlockedPowers() const
{
    std::vector<std::uint64_t> all;
    for (const SPowerCategoryProgress &progress : m_categories)
        all.insert(all.end(), progress.unlocked.begin(), progress.unlocked.end());
    return all;
}

bool CPowerTreesModule::AreAllPowersUnlocked(const CPowerFactory &factory) const
{
    // Compares sizes, not the powers themselves, so it relies on the unlocked lists having no
    // repeats. EnsurePowerUnlocked keeps that rule; a list given to SetPowersUnlockedForCategory
    // has to bring it along.
    for (std::uint64_t category = kFirstCategory; category <= kLastCategory; ++category)
        if (factory.GetPowersInCategory(static_cast<std::uint32_t>(category)).size() !=
            m_categories[category - kFirstCategory].unlocked.size())
            return false;
    return true;
}

// The cost grows with n, the number of other unlocked powers on the same branch: trunc(base +
// multiplier * base * n) + increase * n. If the multiplier were 0.5 and the increase 100, a base
// of 1000 with n = 2 would cost 2000 + 200 = 2200.
std::int64_t CPowerTreesModule::GetPowerUnlockCost(const SPowerInfo &definition, const CPowerFactory &factory) const
{
    // Single precision throughout, as the costs the players know were computed.
    const auto baseCost = static_cast<float>(definition.unlockCost);
    const std::uint64_t type = definition.typeName;
    const std::uint64_t category = definition.category;
    const auto &defaults = GetDefaultPowers();
    const auto defaultEntry = std::find_if(defaults.begin(), defaults.end(),
                                           [category](const auto &entry) { return entry.first == category; });
    // A category without a default power has nothing to count branches from, so its base cost
    // stands.
    if (defaultEntry == defaults.end())
        return TruncateToInt64(baseCost);
    const std::uint64_t defaultPower = defaultEntry->second;

    std::uint32_t onBranch = 0;
    // The default power belongs to no branch; its count stays 0.
    if (type != defaultPower)
    {
        // The powers after the default are dealt to four branches in turn. With default 38, powers
        // 39 to 42 are on branches 0 to 3 and 43 is on branch 0 again. The arithmetic is unsigned,
        // so a power below the default wraps and the mask still gives 0 to 3.
        const std::uint64_t branch = (type - defaultPower - 1) & kBranchMask;
        const std::vector<std::uint64_t> unlocked = GetAllUnlockedPowers();
        for (const SPowerInfo *other : factory.GetPowersInCategory(static_cast<std::uint32_t>(category)))
        {
            const std::uint64_t otherType = other->typeName;
            if (otherType == type || otherType == defaultPower ||
                ((otherType - defaultPower - 1) & kBranchMask) != branch)
                continue;
            if (Contains(unlocked, otherType))
                ++onBranch;
        }
    }
    const float increase = Powers::Settings::xp_unlock_increase;
    const float multiplier = Powers::Settings::xp_unlock_multiplier;
    const auto count = static_cast<float>(onBranch);
    // Truncated before the flat increase is added, and the order can change the result: 10.6 and a
    // flat part of 0.5 give 10 this way, while truncating only their sum, 11.1, would give 11.
    const float raised = std::trunc(baseCost + multiplier * baseCost * count);
    return TruncateToInt64(increase * count + raised);
}

std::vector<std::uint64_t> CPowerTreesModule::GetAffordablePowers(const CPowerFactory &factory,
                                                                  std::uint64_t category) const
{
    // A power can be paid from the category's XP and the universal XP together. The sum saturates,
    // so two very large balances do not wrap to a negative budget. Only the price is compared:
    // required powers are the business of GetUnlockablePowers, and powers already unlocked are
    // listed as well.
    const std::int64_t budget = SaturatingAdd(GetPowerXPForCategory(category), m_universalXP);
    std::vector<std::uint64_t> affordable;
    for (const SPowerInfo *definition : factory.GetPowersInCategory(static_cast<std::uint32_t>(category)))
        if (GetPowerUnlockCost(*definition, factory) <= budget)
            affordable.push_back(definition->typeName);
    return affordable;
}

std::vector<std::uint64_t> CPowerTreesModule::GetUnlockablePowers(const CPowerFactory &factory,
                                                                  std::uint64_t category) const
{
    const std::vector<std::uint64_t> unlocked = GetAllUnlockedPowers();
    std::vector<std::uint64_t> unlockable;
    for (const SPowerInfo *definition : factory.GetPowersInCategory(static_cast<std::uint32_t>(category)))
    {
        // all_of is true for an empty list, so a power without requirements is ready at once.
        // Requirements are looked up across all categories, and powers already unlocked stay in
        // the result.
        const bool ready = std::all_of(definition->requiresUnlocked.begin(), definition->requiresUnlocked.end(),
                                       [&unlocked](std::uint64_t required) { return Contains(unlocked, required); });
        if (ready)
            unlockable.push_back(definition->typeName);
    }
    return unlockable;
}

void CPowerTreesModule::AddXP(std::int64_t amount) { m_universalXP = SaturatingAdd(m_universalXP, amount); }

void CPowerTreesModule::AddXPBonus(const SPowerXPBonus &bonus)
{
    const auto same =
        std::find_if(m_bonuses.begin(), m_bonuses.end(),
                     [&bonus](const SPowerXPBonus &entry) { return entry.multiplier == bonus.multiplier; });
    // One entry per multiplier: 3 wins at 2.0 added to 4 wins at 2.0 leave a single entry with 7.
    if (same != m_bonuses.end())
    {
        // Added in 64 bits, since the sum of two int32 counts may not fit in one, then clamped
        // back.
        const std::int64_t wins = static_cast<std::int64_t>(same->remainingWins) + bonus.remainingWins;
        same->remainingWins = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            wins, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    else
    {
        m_bonuses.push_back(bonus);
    }
    SortBonuses(m_bonuses);
}

std::optional<SPowerXPBonus> CPowerTreesModule::TakeXPBonus()
{
    RemoveSpentBonus();
    if (m_bonuses.empty() || m_bonuses.front().remainingWins <= 0)
        return std::nullopt;
    // The copy is taken before the decrement, so the caller sees the count including the win being
    // used. An entry with 1 win is returned with 1, drops to 0 and is removed just below.
    const SPowerXPBonus taken = m_bonuses.front();
    --m_bonuses.front().remainingWins;
    RemoveSpentBonus();
    return taken;
}

void CPowerTreesModule::RemoveSpentBonus()
{
    if (!m_bonuses.empty() && m_bonuses.front().remainingWins <= 0)
        m_bonuses.erase(m_bonuses.begin());
}

std::int64_t CPowerTreesModule::GetXPBonusWins(std::int32_t multiplier) const
{
    std::int64_t wins = 0;
    // Fractional multipliers count under their rounded value, with halves going to the even
    // number: 2.5 is found under 2, and 3.5 under 4.
    for (const SPowerXPBonus &bonus : m_bonuses)
        if (RoundHalfEven(static_cast<double>(bonus.multiplier)) == static_cast<double>(multiplier))
            wins += bonus.remainingWins;
    return wins;
}

void CPowerTreesModule::SetXPBeingConverted(std::int64_t xp, std::uint64_t category)
{
    m_xpBeingConverted = xp;
    m_xpBeingConvertedCategory = category;
}

void CPowerTreesModule::RecordXPConversion(const std::string &product, std::int64_t xp, std::uint64_t category)
{
    // Removing the product's earlier record first keeps one record per product and puts the newest
    // last. The older pair is set at the end because ClearXPConversion may change it too.
    ClearXPConversion(product);
    m_conversions.push_back({product, xp, category});
    SetXPBeingConverted(xp, category);
}

void CPowerTreesModule::ClearXPConversion(const std::string &product)
{
    // Read before the erase, which may empty the list. With records A of 50 XP and B of 80 XP,
    // clearing B sets the older pair back to A's 50 and category; clearing A then finds the list
    // empty with keyed true and sets the pair to 0, 0.
    const bool keyed = !m_conversions.empty();
    m_conversions.erase(std::remove_if(m_conversions.begin(), m_conversions.end(),
                                       [&](const SXPConversion &entry) { return entry.product == product; }),
                        m_conversions.end());
    // The older keys mirror the last record left; an unkeyed record of an older save goes with its grant.
    if (!m_conversions.empty())
        SetXPBeingConverted(m_conversions.back().xp, m_conversions.back().category);
    else if (keyed || m_xpBeingConverted != 0)
        SetXPBeingConverted(0, 0);
}

std::optional<CPowerTreesModule::SXPConversion> CPowerTreesModule::FindXPConversion(const std::string &product) const
{
    for (const SXPConversion &entry : m_conversions)
        if (entry.product == product)
            return entry;
    // A pair without a record answers for whichever product is asked, and its empty product name
    // tells the caller so. Once records exist the pair mirrors one of them, and returning it here
    // would credit that XP to another product.
    if (m_conversions.empty() && m_xpBeingConverted > 0 && m_xpBeingConvertedCategory != 0)
        return SXPConversion{std::string(), m_xpBeingConverted, m_xpBeingConvertedCategory};
    return std::nullopt;
}

void CPowerTreesModule::ResetPowerTrees()
{
    // Has to come before UnlockDefaultPowers, which only appends what is missing; the other way
    // round the defaults would be cleared too. Bonuses and pending conversions are not touched by
    // a reset.
    for (SPowerCategoryProgress &progress : m_categories)
        progress.unlocked.clear();
    UnlockDefaultPowers();
    SelectDefaultPowers();
    m_universalXP = 0;
    for (SPowerCategoryProgress &progress : m_categories)
        progress.xp = 0;
    // With the record still set, Serialize would go on returning the old text and the reset would
    // not reach the save.
    m_unreadRecord.reset();
}

void CPowerTreesModule::UnlockDefaultPowers()
{
    for (const auto &[category, power] : GetDefaultPowers())
        EnsurePowerUnlocked(category, power);
}

void CPowerTreesModule::SelectDefaultPowers()
{
    std::map<std::uint32_t, std::uint64_t> wanted;
    std::uint32_t slot = 0;
    for (const auto &[category, power] : GetDefaultPowers())
    {
        SetPowerSelectedForCategory(category, static_cast<std::int64_t>(power));
        // The slots go to the first categories in list order; once they run out, the remaining
        // ones get a selection but no slot.
        if (slot < kSlotCount)
            wanted[slot++] = category;
    }
    SetPowerCategoriesForSlots(wanted);
}

std::string CPowerTreesModule::Serialize()
{
    // Keeps a save that could not be read from being overwritten by this module's state. Changes
    // made in the meantime are not part of the text returned.
    if (m_unreadRecord.has_value())
        return m_unreadRecord->text;

    // InternalLoad tolerates missing slots, bonuses and conversions, but refuses a current text
    // that lacks any of the other keys written here.
    Json::Value root(Json::objectValue);
    Json::Value slots(Json::arrayValue);
    for (std::uint64_t category : m_slots)
        slots.append(Json::UInt64(category));
    root["selected_power_categories"] = slots;
    Json::Value bonuses(Json::arrayValue);
    for (const SPowerXPBonus &bonus : m_bonuses)
    {
        Json::Value entry(Json::objectValue);
        entry["multiplier"] = static_cast<double>(bonus.multiplier);
        entry["remaining_wins"] = Json::Int(bonus.remainingWins);
        bonuses.append(entry);
    }
    root["power_xp_multipliers"] = bonuses;
    root["universal_xp"] = Json::Int64(m_universalXP);
    for (std::size_t index = 0; index < kCategoryCount; ++index)
    {
        const SPowerCategoryProgress &progress = m_categories[index];
        Json::Value unlocked(Json::arrayValue);
        for (std::uint64_t power : progress.unlocked)
            unlocked.append(Json::UInt64(power));
        root[Word(index, "_power_xp")] = Json::Int64(progress.xp);
        root[Word(index, "_power_unlocks")] = unlocked;
        root[Word(index, "_power_selected")] = Json::UInt64(progress.selected);
    }
    root["xp_being_converted"] = Json::Int64(m_xpBeingConverted);
    root["xp_being_converted_category"] = Json::UInt64(m_xpBeingConvertedCategory);
    // Written only while a conversion is pending, so the text of every other save stays as it was.
    if (!m_conversions.empty())
    {
        Json::Value conversions(Json::arrayValue);
        for (const SXPConversion &entry : m_conversions)
        {
            Json::Value record(Json::objectValue);
            record["product"] = entry.product;
            record["xp"] = Json::Int64(entry.xp);
            record["category"] = Json::UInt64(entry.category);
            conversions.append(record);
        }
        root["xp_conversions"] = conversions;
    }
    return Json::FastWriter().write(root);
}

// Works on a copy that starts from the present state, so a throw halfway leaves the module as it
// was, and fields the data version does not carry keep their values. Version 2 reads no field, 3
// reads the progress, 4 adds the conversion and 5 the slots.
bool CPowerTreesModule::InternalLoad(const std::string &text, std::int32_t dataVersion)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    CPowerTreesModule scratch(*this);
    bool read = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    if (!read)
    {
        // The text is the player's deciphered data: only its size and digest go to the log.
        QX_PRINT("Failed to parse power trees text of %zu bytes, MD5 %s", text.size(), Md5Hex(text).c_str());
    }
    else
    {
        try
        {
            // Well-formed JSON may have a list at the top, which has no members to look up by
            // name.
            if (!root.isObject())
                ThrowReadError("power_trees", Json::objectValue, root);
            if (dataVersion >= kFirstProgressVersion)
            {
                scratch.m_bonuses = ReadBonuses(root["power_xp_multipliers"]);
                scratch.m_universalXP = ReadInt64(root, "universal_xp");
                for (std::uint64_t category : kReadOrder)
                {
                    const std::size_t index = category - kFirstCategory;
                    SPowerCategoryProgress &progress = scratch.m_categories[index];
                    progress.xp = ReadInt64(root, Word(index, "_power_xp"));
                    const std::string unlocks = Word(index, "_power_unlocks");
                    progress.unlocked = ReadUInt64List(root[unlocks], unlocks);
                    const std::string selected = Word(index, "_power_selected");
                    progress.selected = ReadUInt64(root[selected], selected);
                }
            }
            if (dataVersion >= kFirstConversionVersion)
            {
                scratch.m_xpBeingConverted = ReadInt64(root, "xp_being_converted");
                scratch.m_xpBeingConvertedCategory =
                    ReadUInt64(root["xp_being_converted_category"], "xp_being_converted_category");
                scratch.m_conversions = ReadConversions(root["xp_conversions"]);
            }
            if (dataVersion >= kFirstSlotsVersion)
            {
                const Json::Value &slots = root["selected_power_categories"];
                const std::vector<std::uint64_t> categories =
                    slots.isNull() ? std::vector<std::uint64_t>{} : ReadUInt64List(slots, "selected_power_categories");
                // A longer list would be copied past the end of the slots, so it is skipped while
                // the rest of the load goes on. A shorter one leaves the later slots as they were:
                // {4} over {3, 2, 4} gives {4, 2, 4}, and RepairLoadedSlots then turns the
                // repeated 4 into 3.
                if (QXAssert(categories.size() <= kSlotCount, "too many selecetd powers!"))
                    std::copy(categories.begin(), categories.end(), scratch.m_slots.begin());
            }
        }
        catch (const std::exception &error)
        {
            QX_PRINT("%s", error.what());
            read = false;
        }
    }
    if (!read)
    {
        // Set on the module itself, not on the copy, which is discarded. The version is kept with
        // the text because the two only make sense together.
        m_unreadRecord = SUnreadRecord{text, dataVersion};
        return false;
    }

    // Both repairs run on the copy, so the module never holds unrepaired data.
    scratch.RepairLoadedSelections();
    scratch.RepairLoadedSlots();
    // The copy may have brought along the record of an earlier failed load; left in place, it
    // would make Serialize return that old text instead of what was just read.
    scratch.m_unreadRecord.reset();
    *this = std::move(scratch);
    return true;
}

void CPowerTreesModule::RepairLoadedSelections()
{
    // A selection counts as valid if its power is unlocked in any category, as the list spans them
    // all.
    const std::vector<std::uint64_t> unlocked = GetAllUnlockedPowers();
    for (std::uint64_t category : kSelectionCheckOrder)
    {
        SPowerCategoryProgress &progress = m_categories[category - kFirstCategory];
        if (Contains(unlocked, progress.selected))
            continue;
        if (!progress.unlocked.empty())
        {
            // With powers 10 and 11 unlocked and 99 selected, the selection becomes 10.
            progress.selected = progress.unlocked.front();
            continue;
        }
        // Never written by the program: the category falls back to its default power, which a player always owns.
        for (const auto &[defaultCategory, power] : GetDefaultPowers())
        {
            if (defaultCategory != category)
                continue;
            // For category 4 with nothing unlocked, this unlocks and selects power 24.
            progress.unlocked.push_back(power);
            progress.selected = power;
        }
    }
}

void CPowerTreesModule::RepairLoadedSlots()
{
    // A repeated category, or one outside 2..6, empties its slot; empty slots take the spare categories.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const std::uint64_t category = m_slots[slot];
        // Only earlier slots are searched, so the first slot holding a category keeps it. {3, 3,
        // 7} becomes {3, 0, 0}; the spare categories are then 2, 4, 5 and 6, and the slots end as
        // {3, 2, 4}.
        const bool repeated = std::find(m_slots.begin(), m_slots.begin() + slot, category) != m_slots.begin() + slot;
        if (repeated || category < kFirstCategory || category > kLastCategory)
            m_slots[slot] = 0;
    }
    std::vector<std::uint64_t> spare;
    for (std::uint64_t category = kFirstCategory; category <= kLastCategory; ++category)
        if (std::find(m_slots.begin(), m_slots.end(), category) == m_slots.end())
            spare.push_back(category);
    for (std::uint64_t &category : m_slots)
    {
        if (category != 0)
            continue;
        // There is a spare for every empty slot as long as the categories are at least as many as
        // the slots. The break keeps front() from being called on an empty list.
        if (!QXAssert(!spare.empty(), "Oh no"))
            break;
        category = spare.front();
        spare.erase(spare.begin());
    }
}

CSaveModule::tDataKey CPowerTreesModule::GetDataKey(std::int32_t dataVersion)
{
    return MakeDataKey(dataVersion < kFirstConversionVersion ? kOldKeyRange : kNewKeyRange);
}

std::int32_t CPowerTreesModule::GetVersion()
{
    // While unread text is held, its own version is reported, since Serialize returns that text.
    // The version decides both the key and the fields expected: version 3 text labelled 5 would
    // get the newer key and be searched for conversion fields it need not have.
    return m_unreadRecord.has_value() ? m_unreadRecord->dataVersion : m_dataVersion;
}
