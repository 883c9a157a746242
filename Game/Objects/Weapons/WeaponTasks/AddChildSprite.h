#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <string>

// "AddChildSprite": adds a sprite to its tower.
class CAddChildSprite : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::string m_spriteName;
};
