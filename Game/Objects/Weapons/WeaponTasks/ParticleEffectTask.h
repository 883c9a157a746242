#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <string>

// "ParticleEffect": plays a particle effect.
class CParticleEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::string m_spriteFile;
};
