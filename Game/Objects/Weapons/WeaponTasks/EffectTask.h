/*
 * Holds the settings of an effect task and declares how they are copied and read. ReadJSON fills
 * the fields, and Clone duplicates them with whatever values they have by then. The fields are
 * public and unchecked here.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>

// "Effect": plays a visual (and sound) effect.
class CEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    std::uint64_t m_drawLayer = 0; // draw-layer flags
    // Starts at 0, as does m_playSpeed; nothing here falls back to a neutral 1.
    float m_scale = 0.0f;
    std::string m_spriteFile;
    CVec2 m_position;
    std::int32_t m_roundDuration = 0;
    std::string m_audio;
    bool m_linkScaleWithAreaOfEffectRange = false;
    // A count that stands apart from m_loopForever, so endless looping needs no special count
    // value.
    std::int32_t m_loopCount = 0;
    bool m_useDirection = false;
    bool m_appliedToTower = false;
    bool m_ignoreAircraft = false;
    bool m_applyToTarget = false;
    bool m_followTarget = false;
    bool m_flipLeft = false;
    bool m_flipRight = false;
    CVec2 m_positionLeft;
    CVec2 m_positionRight;
    bool m_loopForever = false;
    float m_animationStartTime = 0.0f;
    float m_playSpeed = 0.0f;
    bool m_applyLinearDodge = false;
    float m_duration = 0.0f;
};
