/*
 * Holds the settings for changing Zorb spawns and declares the copy method. Two filters and a flag
 * word describe which spawns are meant, while the multipliers and effect names describe the
 * change. The flag constants belong to m_affects.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"
#include "Game/Objects/Weapons/ZorbWaveTargetingFilter.h"

#include <cstdint>
#include <string>

// "ApplyZorbSpawnModifier": changes the Zorbs that spawn while it lasts.
class CApplyZorbSpawnModifierTask : public CWeaponTask
{
public:
    // Separate bits, so both sources combine as 2 | 4 = 6; test them with a mask, not with
    // equality.
    static constexpr std::uint32_t kAffectsNatural = 2;    // the round's own Zorbs
    static constexpr std::uint32_t kAffectsPlayerSent = 4; // Zorbs sent by a player

    CWeaponTask *Clone() const override;

    float m_duration = 0.0f;
    std::int32_t m_persists = 0;
    // This and the other multipliers start at 0, not at a neutral 1.
    float m_zorbCostMultiplier = 0.0f;
    float m_camoCostMultiplier = 0.0f;
    float m_regrowCostMultiplier = 0.0f;
    float m_intervalMultiplier = 0.0f;
    float m_incomeNegativeMultiplier = 0.0f;
    float m_incomePositiveMultiplier = 0.0f;
    float m_speedMultiplier = 0.0f;
    float m_healthMultiplier = 0.0f;
    // A plain signed number, while the maximum below is a flag word, so the two can't be compared
    // directly.
    std::int32_t m_upgradeZorb = 0;
    std::uint64_t m_upgradeZorbMax = 0; // Zorb-type flags
    std::string m_particleEffect;
    std::string m_compoundEffect;
    std::string m_bonusHealthEffect;
    bool m_affectsChildren = false;
    std::uint32_t m_affects = 0; // kAffects* flags
    CZorbTargetingFilter m_targetingFilter;
    CZorbWaveTargetingFilter m_waveFilter;
};
