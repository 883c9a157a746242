#pragma once

#include "Game/Objects/Towers/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CBaseTower;
class CModifierStack;

// "TowerModifier": lays a stat modifier on the towers of its side in its area.
class CApplyTowerModifierTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Stand-in: every tower of the side qualifies until the task's area and target rules are built.
    bool AppliesTo(const CBaseTower &tower, const CModifierStack &stack) const;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    std::int32_t m_numPersists = 0;
    float m_range = 0.0f;
    bool m_targetIsWeaponTaskOrigin = false;
    CVec2 m_area;
    std::int32_t m_priorityLevel = 0;
    bool m_terminateOnUserUpgrade = false;
    bool m_terminateOnUserTargetChange = false;
    std::int32_t m_roundDuration = 0;
    bool m_applyToUserTower = false;
    bool m_modifyNewlySpawnedTowers = false;
    bool m_modifyMovingTowers = false;
    bool m_canApplyToUserTower = false;
    bool m_replacesPriorityLevel = false;
    bool m_stackable = false;
    bool m_taskPersistsWithDuration = false;
    float m_duration = 0.0f;
    // What the task lays on the towers it applies to.
    CTowerStatModifier m_modifier;
};
