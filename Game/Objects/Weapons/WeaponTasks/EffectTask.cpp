/*
 * Copies effect tasks and fills their visual, sound and placement settings from JSON. One key
 * reader carries the source object, the operation and the name tables through all the reads. Each
 * line ties a key to one member, so a renamed key stops matching existing data.
 */
#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

// The copy constructor carries over the strings as separate copies, so changing the clone's sprite
// or audio name leaves the source alone.
CWeaponTask *CEffectTask::Clone() const
{
    return new CEffectTask(*this);
}

void CEffectTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                            WeaponTaskHierarchy::SNode *const, const bool,
                            const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // Layer names are looked up in the draw-layer table and stored as a flag word, so m_drawLayer
    // holds bits, not text.
    keys.Names("DrawLayer", m_drawLayer, keys.GetTables().drawLayers);
    keys.Number("Scale", m_scale);
    keys.Text("SpriteFile", m_spriteFile);
    keys.Pair("Position", m_position);
    keys.Integer("RoundDuration", m_roundDuration);
    keys.Text("Audio", m_audio);
    keys.Bool("LinkScaleWithAreaOfEffectRange", m_linkScaleWithAreaOfEffectRange);
    keys.Integer("LoopCount", m_loopCount);
    keys.Bool("UseDirection", m_useDirection);
    keys.Bool("AppliedToTower", m_appliedToTower);
    keys.Bool("IgnoreAircraft", m_ignoreAircraft);
    keys.Bool("ApplyToTarget", m_applyToTarget);
    keys.Bool("FollowTarget", m_followTarget);
    keys.Bool("FlipLeft", m_flipLeft);
    keys.Bool("FlipRight", m_flipRight);
    // The left and right offsets have their own keys and members, separate from Position above.
    keys.Pair("PositionLeft", m_positionLeft);
    keys.Pair("PositionRight", m_positionRight);
    keys.Bool("LoopForever", m_loopForever);
    keys.Bool("TerminateWithParent", m_terminateWithParent);
    keys.Number("AnimationStartTime", m_animationStartTime);
    keys.Number("PlaySpeed", m_playSpeed);
    keys.Bool("ApplyLinearDodge", m_applyLinearDodge);
    keys.Number("Duration", m_duration);
}
