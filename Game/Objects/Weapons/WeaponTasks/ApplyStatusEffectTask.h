/*
 * Holds the settings of a status-effect task as plain public fields and declares its copy method.
 * Nothing here validates or combines the fields, so whoever fills or uses them must keep them
 * consistent. Every scalar starts at zero or false.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

#include <cstdint>
#include <string>

// "StatusEffect": applies a status effect to the Zorb it is fired at.
class CApplyStatusEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    // Sixty-four bits wide so that one task can name several effects at once; 0 names none.
    std::uint64_t m_status = 0; // status-effect flags
    float m_duration = 0.0f;
    bool m_allowTimeRemainingOverride = false;
    float m_damageRate = 0.0f;
    std::int32_t m_numPersists = 0;
    float m_initialTimer = 0.0f;
    float m_speedScale = 0.0f;
    float m_percentageChance = 0.0f;
    std::int32_t m_viralDepth = 0;
    bool m_kill = false;
    std::int32_t m_amount = 0;
    bool m_shredsMultipleLayers = false;
    float m_zorbLifetime = 0.0f;
    // An integer, unlike the float durations and timer around it, so a fractional delay would be
    // truncated on assignment.
    std::int32_t m_applyDelay = 0;
    std::uint64_t m_fireMode = 0; // fire-mode flags
    bool m_ignoreImmunity = false;
    // The next three fields describe one rule together: a duration, a multiplier and an integer
    // maximum.
    float m_diminishingReturnsDur = 0.0f;
    float m_diminishingReturnsMult = 0.0f;
    std::int32_t m_diminishingReturnsMax = 0;
    std::int32_t m_maxReapplies = 0;
    std::string m_visual;
    bool m_applyOnSpawn = false;
    bool m_applyForDuration = false;
    bool m_applyToNatural = false;
    bool m_applyToPlayerSent = false;
    bool m_targetAll = false;
    bool m_removeOnPop = false;
    float m_rangeFromTower = 0.0f; // scaled distance
    bool m_useTowerRangeModifier = false;
    CZorbTargetingFilter m_targetingFilter;
};
