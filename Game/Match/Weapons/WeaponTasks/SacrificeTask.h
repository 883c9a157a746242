#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <string>

class CBaseTower;

// "Sacrifice": consumes the sellable towers of its side around its tower, sums what was spent on them in five
// categories and then rebuilds the tower's weapons by the level reached in each. Both copies of the side
// remove the sacrificed towers.
class CSacrificeTask : public CWeaponTask
{
public:
    static constexpr std::size_t kCategories = 5;
    static constexpr std::int32_t kLevels = 5;
    // Level L needs a total strictly above entry L - 1.
    static constexpr std::array<std::uint32_t, kLevels> kThresholds = {0, 1500, 4000, 10000, 30000};
    static constexpr std::int32_t kBaseSlot = 7;
    static constexpr std::int32_t kAbilitySlot = 8;
    static constexpr std::int32_t kFirstCategorySlot = 9; // + 5 x category + level

    CSacrificeTask() = default;
    ~CSacrificeTask() override;
    CSacrificeTask &operator=(const CSacrificeTask &) = delete;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    // The category of a tower type.
    static std::size_t CategoryOf(std::uint64_t towerType);
    // The highest level the total reaches, 0 for none.
    static std::int32_t LevelOf(std::uint32_t total);
    const std::array<std::uint32_t, kCategories> &GetCategoryTotals() const { return m_categoryTotals; }

    std::string m_spriteFile;

protected:
    CSacrificeTask(const CSacrificeTask &other);

private:
    void SetSacrificingTower(CBaseTower *tower);
    void ApplyResult();

    CBaseTower *m_pSacrificing = nullptr; // counted reference
    std::array<std::uint32_t, kCategories> m_categoryTotals {};
    CVec2 m_position;
};
