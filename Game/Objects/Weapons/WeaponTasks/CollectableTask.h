#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>

// "Collectable": money or lives dropped on the board for the player to collect.
class CCollectableTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    // Collects it once: it is no longer available and ends. Stand-in: the money or lives it holds and the
    // collected-collectables event wait for the collectable's own code.
    virtual void Collect();

    // Both devices number a side's collectables alike; the opponent reports collections by this id.
    std::uint64_t m_collectableId = 0;
    bool m_available = true;

    CVec2 m_moneyRange;
    CVec2 m_moneyRangeIncreasePerRound;
    CVec2 m_livesRange;
    float m_moneyMultiplier = 0.0f;
    float m_livesMultiplier = 0.0f;
    float m_duration = 0.0f;
    float m_collectionRadius = 0.0f;
    bool m_bank = false;
    bool m_limitHealth = false;
    bool m_autoCollect = false;
    bool m_clickOnly = false;
    bool m_givesCashWhenExpired = false;
    float m_bonusMultiplierForManualCollection = 0.0f;
    bool m_loopAnimation = false;
    std::string m_graphicName; // sprite of the texture "InGame"
    std::string m_spriteFile; // compound sprite of the weapon sprites
};
