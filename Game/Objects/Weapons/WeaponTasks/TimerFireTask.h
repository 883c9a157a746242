#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <string>
#include <vector>

// "TimerFire": fires its sub-tasks on a timer.
class CTimerFireTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_timeDelay = 0.0f;
    std::string m_compoundSprite;
    bool m_loops = false;
    float m_initialTime = 0.0f; // seconds to the first firing
    std::vector<std::string> m_spriteList; // sprites of the texture "InGame"
    std::int32_t m_numLoops = 0;
    std::int32_t m_loopsLeft = 0;
};
