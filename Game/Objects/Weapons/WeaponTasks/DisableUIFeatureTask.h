#pragma once

#include "Game/Objects/Weapons/WeaponTasks/TimedWeaponTask.h"

#include <cstdint>

// "DisableUIFeature": switches off parts of a player's controls while it lasts.
class CDisableUIFeatureTask : public CTimedWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    bool m_disablePowers = false;
    bool m_disableAbilities = false;
    bool m_disableSellingTowers = false;
};
