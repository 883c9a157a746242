#pragma once

#include "Game/Objects/Weapons/WeaponTasks/TimedWeaponTask.h"

#include <cstdint>

// "UITowerCostMult": multiplies a player's tower prices while it lasts.
class CUITowerCostMultTask : public CTimedWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    float m_multiplier = 0.0f;
};
