#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Weapons/ZorbWaveTargetingFilter.h"

#include <cstdint>
#include <string>

struct SZorbSpawnRequest;

// "ApplyZorbSpawnModifier": installs a spawn modifier in the side's Zorb manager, which changes the matching
// Zorbs that spawn while it lasts, and stretches the gaps of the matching waves waiting to come.
class CApplyZorbSpawnModifierTask : public CWeaponTask
{
public:
    static constexpr std::uint32_t kAffectsNatural = 2;    // the round's own Zorbs
    static constexpr std::uint32_t kAffectsPlayerSent = 4; // Zorbs sent by a player
    static constexpr std::uint64_t kDefaultUpgradeMax = 16384;

    CApplyZorbSpawnModifierTask() = default;
    CWeaponTask *Clone() const override;
    // Installs the modifier and terminates; the arguments are not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // The modifier the task installs, with the id given.
    SZorbSpawnRequest MakeRequest(std::int32_t id) const;

    float m_duration = 12.0f;
    std::int32_t m_persists = -1; // Zorbs it may still change; -1: no limit
    float m_zorbCostMultiplier = 1.0f;
    float m_camoCostMultiplier = 1.0f;
    float m_regrowCostMultiplier = 1.0f;
    float m_intervalMultiplier = 1.0f;
    float m_incomeNegativeMultiplier = 1.0f;
    float m_incomePositiveMultiplier = 1.0f;
    float m_speedMultiplier = 1.0f;
    float m_healthMultiplier = 1.0f;
    std::int32_t m_upgradeZorb = 0;
    std::uint64_t m_upgradeZorbMax = kDefaultUpgradeMax; // Zorb-type flags
    std::string m_particleEffect;
    std::string m_compoundEffect;
    std::string m_bonusHealthEffect;
    bool m_affectsChildren = true;
    std::uint32_t m_affects = 0; // kAffects* flags
    CZorbTargetingFilter m_targetingFilter;
    CZorbWaveTargetingFilter m_waveFilter;

protected:
    CApplyZorbSpawnModifierTask(const CApplyZorbSpawnModifierTask &other) = default;
};
