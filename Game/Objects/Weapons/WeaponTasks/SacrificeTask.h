#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <string>

// "Sacrifice": takes towers of its side as a sacrifice.
class CSacrificeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::string m_spriteFile;
};
