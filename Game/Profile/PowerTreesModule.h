#pragma once

#include "Game/Profile/SaveModule.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CPowerFactory;
struct SPowerInfo;

// A multiplier of the power XP of the next wins.
struct SPowerXPBonus
{
    float multiplier = 0.0f;
    std::int32_t remainingWins = 0;

    bool operator==(const SPowerXPBonus &) const = default;
};

// One power category's progress: its XP, the powers unlocked and the one selected.
struct SPowerCategoryProgress
{
    std::int64_t xp = 0;
    std::vector<std::uint64_t> unlocked; // power types
    std::uint64_t selected = 0;

    bool operator==(const SPowerCategoryProgress &) const = default;
};

// The player's progress with powers, saved as the "power_trees" module of the profile: per category (2 track,
// 3 tower, 4 zorb, 5 sabotage, 6 economy) the XP, unlocked and selected powers; the categories of the three
// loadout slots; the universal XP any category may spend; the XP bonus queue, largest multiplier first; the
// XP of a conversion being bought. Main thread only.
class CPowerTreesModule : public CSaveModule
{
public:
    static constexpr const char *kModuleName = "power_trees";
    static constexpr std::int32_t kDataVersion = 5;
    static constexpr std::uint32_t kSlotCount = 3;
    static constexpr std::uint64_t kFirstCategory = 2;
    static constexpr std::uint64_t kLastCategory = 6;

    using tSlots = std::array<std::uint64_t, kSlotCount>;

    CPowerTreesModule();

    // {category, power} in the order defaults are unlocked and selected; the first three fill the slots.
    static const std::vector<std::pair<std::uint64_t, std::uint64_t>> &GetDefaultPowers();

    // Per category; a category outside 2..6 is refused with an assertion and answers 0 or an empty list.
    // XP saturates at the int64 limits.
    void AddPowerXPForCategory(std::uint64_t category, std::int64_t amount);
    std::int64_t GetPowerXPForCategory(std::uint64_t category) const;
    std::vector<std::uint64_t> GetPowersUnlockedForCategory(std::uint64_t category) const;
    void SetPowersUnlockedForCategory(std::uint64_t category, const std::vector<std::uint64_t> &powers);
    void EnsurePowerUnlocked(std::uint64_t category, std::uint64_t power);
    // Category 0 answers 0 without an assertion.
    std::uint64_t GetPowerSelectedForCategory(std::uint64_t category) const;
    // Power 0 is refused; the power need not be unlocked.
    void SetPowerSelectedForCategory(std::uint64_t category, std::int64_t power);

    // Slots 0 to 2.
    std::uint64_t GetPowerCategoryForSlot(std::uint32_t slot) const;
    // Refused, with a log line, when another slot holds the category.
    void SetPowerCategoryForSlot(std::uint64_t category, std::uint32_t slot);
    std::optional<std::uint32_t> FindSlotForCategory(std::uint64_t category) const;
    // The wanted slots first, then the current categories not placed yet in the free slots, in slot order.
    void SetPowerCategoriesForSlots(const std::map<std::uint32_t, std::uint64_t> &wanted);
    // The selected power of each slot's category, in slot order, without zeros.
    std::vector<std::uint64_t> GetSelectedPowers() const;
    const tSlots &GetSlotCategories() const { return m_slots; }

    // Every unlocked power: track, tower, zorb, sabotage, economy.
    std::vector<std::uint64_t> GetAllUnlockedPowers() const;
    bool AreAllPowersUnlocked(const CPowerFactory &factory) const;
    // The base cost raised by the unlocked powers on the definition's branch ("powers_settings").
    std::int64_t GetPowerUnlockCost(const SPowerInfo &definition, const CPowerFactory &factory) const;
    // Types of the category's definitions, in factory order, that the category's and universal XP can pay for.
    std::vector<std::uint64_t> GetAffordablePowers(const CPowerFactory &factory, std::uint64_t category) const;
    // Types of the category's definitions, in factory order, whose required powers are all unlocked.
    std::vector<std::uint64_t> GetUnlockablePowers(const CPowerFactory &factory, std::uint64_t category) const;

    void AddXP(std::int64_t amount);
    std::int64_t GetUniversalXP() const { return m_universalXP; }
    void AddXPBonus(const SPowerXPBonus &bonus);
    // The first bonus with its wins before this take, one win used; none when no bonus has wins left.
    std::optional<SPowerXPBonus> TakeXPBonus();
    // Drops the first bonus when it has no wins left.
    void RemoveSpentBonus();
    // The wins left on bonuses whose multiplier rounds (ties to even) to the value.
    std::int64_t GetXPBonusWins(std::int32_t multiplier) const;
    const std::vector<SPowerXPBonus> &GetXPBonuses() const { return m_bonuses; }

    // The last conversion recorded (saved under the keys older saves know).
    void SetXPBeingConverted(std::int64_t xp, std::uint64_t category);
    std::int64_t GetXPBeingConverted() const { return m_xpBeingConverted; }
    std::uint64_t GetXPBeingConvertedCategory() const { return m_xpBeingConvertedCategory; }

    // A conversion being bought, by the store product that pays for it.
    struct SXPConversion
    {
        std::string product;
        std::int64_t xp = 0;
        std::uint64_t category = 0;
        bool operator==(const SXPConversion &) const = default;
    };
    // Written by the XP converter before it buys the product; replaces that product's earlier record.
    void RecordXPConversion(const std::string &product, std::int64_t xp, std::uint64_t category);
    // Forgets the product's record (a cancelled or failed purchase, or a granted one).
    void ClearXPConversion(const std::string &product);
    // The product's record; a record of an older save, which names no product, serves any product.
    std::optional<SXPConversion> FindXPConversion(const std::string &product) const;
    const std::vector<SXPConversion> &GetXPConversions() const { return m_conversions; }

    // Empties the unlocked lists, unlocks and selects the defaults (slots tower, track, zorb) and zeroes the XP;
    // the bonuses and the conversion stay.
    void ResetPowerTrees();
    void UnlockDefaultPowers();
    void SelectDefaultPowers();

    // True while the module holds the text of a record it could not read; saving writes that text back.
    bool IsHoldingUnreadRecord() const { return m_unreadRecord.has_value(); }

    // jsoncpp's compact text: keys sorted, a line feed at the end.
    std::string Serialize() override;
    // Reads into a copy and takes it only when the whole text reads. A text that does not read is kept, with
    // its data version, and written back by the following saves until a load succeeds or a reset.
    bool InternalLoad(const std::string &text, std::int32_t dataVersion) override;
    tDataKey GetDataKey(std::int32_t dataVersion) override;
    std::int32_t GetVersion() override;

private:
    SPowerCategoryProgress *FindCategory(std::uint64_t category);
    const SPowerCategoryProgress *FindCategory(std::uint64_t category) const;
    // Steps of loading after the text is read: selections among the unlocked powers, distinct slot categories.
    void RepairLoadedSelections();
    void RepairLoadedSlots();

    tSlots m_slots{2, 3, 4};
    std::vector<SPowerXPBonus> m_bonuses;
    std::int64_t m_universalXP = 0;
    std::array<SPowerCategoryProgress, 5> m_categories; // categories 2 to 6
    std::int32_t m_dataVersion = kDataVersion;
    std::int64_t m_xpBeingConverted = 0;
    std::uint64_t m_xpBeingConvertedCategory = 0;
    // In the order recorded; one per product.
    std::vector<SXPConversion> m_conversions;

    struct SUnreadRecord
    {
        std::string text;
        std::int32_t dataVersion = 0;
    };
    std::optional<SUnreadRecord> m_unreadRecord;
};
