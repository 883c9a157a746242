#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/HeldZorb.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Graphics/Render/RenderStates.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>

class CBaseTower;
class CCompoundSprite;
class CStateObject;
class CZorb;
struct SCompoundSprite;

// "Effect": plays a compound-sprite animation (and a sound) where it is fired, on its target, at a fixed
// point of the map or on a tower. It ends after its loops, its time or its rounds, with its tower or its
// parent, and then starts its sub-tasks once from its position along the sprite's angle. The animation's
// length decides when it ends, so it is stepped in Process; only the drawing happens in Draw. Scale, blending
// and the parts' looping are looks only: the match state does not depend on them.
class CEffectTask : public CWeaponTask,
                    public CObserver<CTowerRemovedEvent>,
                    public CObserver<CZorbPoppedEvent>,
                    public CObserver<CZorbEscapedEvent>,
                    public CObserver<CZorbUpgradedEvent>
{
public:
    // Where effect sprites are read from.
    static constexpr const char *kSpriteFolder = "Assets/JSON/WeaponSprites/";
    // The distance from the animation's end at which a normal-speed play stops.
    static constexpr float kPlayEndMargin = 0.005f;

    CEffectTask();
    ~CEffectTask() override;

    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void Process(const float &dt) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Draw() override;

    using CWeaponTask::HandleEvent;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    // The target replaced by its upgrade: the effect goes on with the new Zorb.
    void HandleEvent(CZorbUpgradedEvent *event, bool &stop) override;

    // The blending of "ApplyLinearDodge": additive inside, the usual alpha blending restored after.
    static constexpr std::uint32_t kAdditiveBlend = eBlendFunc_One << 16 | eBlendFunc_One;
    static constexpr std::uint32_t kAlphaBlend = eBlendFunc_SrcAlpha << 16 | eBlendFunc_OneMinusSrcAlpha;

    CCompoundSprite *GetSprite() const { return m_pSprite.get(); }
    // The additive wrapper the sprite is drawn in; null without "ApplyLinearDodge" or before firing.
    CStateObject *GetBlend() const { return m_pBlend.get(); }
    // The kept target while its side has it; null otherwise.
    CZorb *GetFollowedTarget() const;

    // The sprite's definition; looked up from "SpriteFile" through the side's textures when fired, unless
    // already given. Not owned.
    SCompoundSprite *m_pDefinition = nullptr;
    std::string m_spriteFile;
    float m_duration = 0.0f; // seconds; not above 0: none
    float m_timeLeft = 0.0f;
    std::int32_t m_roundDuration = -1; // rounds; below 1: none
    std::int32_t m_endRound = -1;
    CVec2 m_fixedPosition[2];     // fractions of the board, by side
    bool m_hasFixedPosition[2] = {false, false};
    bool m_flip[2][2] = {{false, false}, {false, false}}; // by side: x, y
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_scaleFollowsRange = false;
    float m_animationStartTime = 0.0f;
    float m_playSpeed = 1.0f;
    bool m_linearDodge = false;
    std::int32_t m_loopCount = 1;
    bool m_loopForever = false;
    bool m_hasTimeLimit = false;
    bool m_useDirection = false;
    bool m_appliedToTower = false;
    bool m_ignoreAircraft = false;
    bool m_applyToTarget = false;
    bool m_followTarget = false;
    std::int32_t m_soundId = -1;

protected:
    CEffectTask(const CEffectTask &other);
    // Starts the sub-tasks once, from the effect's position along the sprite's angle.
    void OnTerminate() override;

private:
    // Gives back the followed target's captured hold.
    void ReleaseTarget();
    // The sprite's scale: the definition's, grown by the range modifiers of the weapon's live areas that use
    // them when "LinkScaleWithAreaOfEffectRange" is set.
    CVec2 FiredScale() const;

    std::unique_ptr<CCompoundSprite> m_pSprite;
    // Holds the sprite as a child it does not own; declared after it, so it goes first.
    std::unique_ptr<CStateObject> m_pBlend;
    CBaseTower *m_pAppliedTower = nullptr; // not owned; cleared by its removal
    CHeldZorb m_target; // cleared when it pops or escapes, moved on upgrade
};
