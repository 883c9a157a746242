/*
 * Carries a visual and sound effect from its settings to the start of its sub-tasks. ReadJSON
 * fills in the settings, Clone copies them without sprite, target or subscriptions, and FireAt
 * turns the copy into a running effect. Process then moves the sprite, steps its animation and
 * terminates the task when its loops, seconds or rounds run out, which leads to OnTerminate. The
 * event handlers share the target and the applied tower with Process and clear them when those
 * objects go, so Process does not follow something that has left the match.
 */
#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"

#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/StateObject.h"
#include "Platform/Shared/MathHelper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// A [bool, bool] array under the key into the pair; false when absent.
bool ReadFlags(CTaskKeyReader &keys, const char *key, bool (&flags)[2])
{
    json_spirit::mArray values;
    if (!keys.Array(key, values))
        return false;
    // A shorter array is refused before any flag is written; entries after the second are ignored.
    if (values.size() < 2)
        throw JSON_PropertyException(key, "needs two flags");
    JSON_PropertyReader positioned;
    positioned.propertyArray = &values;
    for (int i = 0; i < 2; ++i)
        positioned.Read(i, flags[i]);
    return true;
}
} // namespace

CEffectTask::CEffectTask() = default;

// The observer bases are default-built rather than copied, and the target and applied tower keep
// their empty defaults. The member list is written out by hand, so a new setting that is not added
// here falls back to its default in each clone.
CEffectTask::CEffectTask(const CEffectTask &other)
      : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), CObserver<CZorbPoppedEvent>(),
        CObserver<CZorbEscapedEvent>(), CObserver<CZorbUpgradedEvent>(), m_pDefinition(other.m_pDefinition), m_spriteFile(other.m_spriteFile),
        m_duration(other.m_duration), m_timeLeft(other.m_timeLeft), m_roundDuration(other.m_roundDuration),
        m_endRound(other.m_endRound), m_scaleX(other.m_scaleX), m_scaleY(other.m_scaleY),
        m_scaleFollowsRange(other.m_scaleFollowsRange), m_animationStartTime(other.m_animationStartTime),
        m_playSpeed(other.m_playSpeed), m_linearDodge(other.m_linearDodge), m_loopCount(other.m_loopCount),
        m_loopForever(other.m_loopForever), m_hasTimeLimit(other.m_hasTimeLimit),
        m_useDirection(other.m_useDirection), m_appliedToTower(other.m_appliedToTower),
        m_ignoreAircraft(other.m_ignoreAircraft), m_applyToTarget(other.m_applyToTarget),
        m_followTarget(other.m_followTarget), m_soundId(other.m_soundId)
{
    for (int side = 0; side < 2; ++side)
    {
        m_fixedPosition[side] = other.m_fixedPosition[side];
        m_hasFixedPosition[side] = other.m_hasFixedPosition[side];
        m_flip[side][0] = other.m_flip[side][0];
        m_flip[side][1] = other.m_flip[side][1];
    }
    // A copy builds its own sprite when fired and is not yet subscribed to anything.
}

// Defined here because the unique_ptr members need the complete sprite and blend types to delete
// them, and the header only forward-declares those.
CEffectTask::~CEffectTask() = default;

CWeaponTask *CEffectTask::Clone() const
{
    return new CEffectTask(*this);
}

void CEffectTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                           WeaponTaskHierarchy::SNode *const, const bool, const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // A new file name drops the old definition, because FireAt looks the file up only while the
    // definition is null.
    if (keys.Text("SpriteFile", m_spriteFile))
        m_pDefinition = nullptr;
    std::string audio;
    if (keys.Text("Audio", audio))
        m_soundId = C_GameSFXManager::GetSoundIndex(audio);
    // One number sets both axes; without the key the two scales stay as they were, even if they
    // differ.
    float scale = m_scaleX;
    if (keys.Number("Scale", scale))
        m_scaleX = m_scaleY = scale;
    keys.Bool("LinkScaleWithAreaOfEffectRange", m_scaleFollowsRange);
    keys.Integer("LoopCount", m_loopCount);
    std::uint64_t layers = m_drawLayers;
    if (keys.Names("DrawLayer", layers, keys.GetTables().drawLayers))
        m_drawLayers = static_cast<std::uint32_t>(layers);
    keys.Bool("UseDirection", m_useDirection);
    keys.Bool("AppliedToTower", m_appliedToTower);
    keys.Bool("IgnoreAircraft", m_ignoreAircraft);
    keys.Bool("ApplyToTarget", m_applyToTarget);
    keys.Bool("FollowTarget", m_followTarget);
    ReadFlags(keys, "FlipLeft", m_flip[0]);
    ReadFlags(keys, "FlipRight", m_flip[1]);
    CVec2 position;
    // Read before the two one-sided keys, so "PositionLeft" or "PositionRight" can override the
    // shared point for its own side.
    if (keys.Pair("Position", position))
    {
        m_fixedPosition[0] = m_fixedPosition[1] = position;
        m_hasFixedPosition[0] = m_hasFixedPosition[1] = true;
    }
    if (keys.Pair("PositionLeft", m_fixedPosition[0]))
        m_hasFixedPosition[0] = true;
    if (keys.Pair("PositionRight", m_fixedPosition[1]))
        m_hasFixedPosition[1] = true;
    keys.Bool("LoopForever", m_loopForever);
    // The presence of the key sets the flag, whatever the number; Process tests for a duration
    // above 0 itself.
    if (keys.Number("Duration", m_duration))
        m_hasTimeLimit = true;
    if (keys.Integer("RoundDuration", m_roundDuration))
        m_hasTimeLimit = true;
    keys.Bool("TerminateWithParent", m_terminateWithParent);
    keys.Number("AnimationStartTime", m_animationStartTime);
    keys.Number("PlaySpeed", m_playSpeed);
    keys.Bool("ApplyLinearDodge", m_linearDodge);
    // Set last, so the countdown starts from the duration just read; FireAt does not reset it.
    m_timeLeft = m_duration;
}

// Works in a fixed order: target and events, end round, sound, sprite, then the tower. Each early
// return leaves a valid but smaller effect, for example one with a sound and no sprite.
void CEffectTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    m_target.Set(target);
    if (m_pSide != nullptr && m_pSide->eventManager != nullptr)
    {
        CObserver<CZorbPoppedEvent>::Subscribe(m_pSide->eventManager);
        CObserver<CZorbEscapedEvent>::Subscribe(m_pSide->eventManager);
        CObserver<CZorbUpgradedEvent>::Subscribe(m_pSide->eventManager);
    }
    // Each fired copy lasts its rounds from the round it was fired in.
    if (m_roundDuration >= 1)
        m_endRound = m_roundDuration + GetCurrentRound();
    if (m_soundId != -1)
        PlayGameSound(m_soundId);

    if (m_pDefinition == nullptr && !m_spriteFile.empty() && m_pSide != nullptr && m_pSide->textures != nullptr)
        m_pDefinition = m_pSide->textures->LoadCompound(kSpriteFolder, m_spriteFile);
    // Without a definition there is no sprite; the sound has already been started, and Process
    // decides how such an effect ends.
    if (m_pDefinition == nullptr)
        return;

    const std::int32_t side = m_pSide != nullptr && m_pSide->sideIndex == 1 ? 1 : 0;
    CVec2 at = position;
    if (m_hasFixedPosition[side] && m_pSide != nullptr && m_pSide->map != nullptr)
    {
        // left, right, bottom, top
        const std::array<float, 4> &board = m_pSide->map->GetBoard();
        // The fractions run from the left edge and from the top edge. With left 0 and right 200,
        // an x of 0.25 gives 50; a y of 0 is the top and 1 the bottom.
        at = CVec2(board[0] + m_fixedPosition[side].x * (board[1] - board[0]),
                   board[3] + m_fixedPosition[side].y * (board[2] - board[3]));
    }
    else if (target != nullptr && m_applyToTarget)
    {
        at = target->GetPosition();
    }
    SetPosition(at);

    m_pSprite = std::make_unique<CCompoundSprite>(CVec2(), m_pDefinition,
                                                  m_pSide != nullptr ? m_pSide->eventManager : nullptr);
    m_pSprite->SetPosition(at);
    if (m_linearDodge)
    {
        m_pBlend = std::make_unique<CStateObject>();
        m_pBlend->AddStartState(eRenderState_BlendFunction, kAdditiveBlend);
        m_pBlend->AddEndState(eRenderState_BlendFunction, kAlphaBlend);
        // The sprite belongs to m_pSprite, so the blend wrapper must not delete it as its child as
        // well.
        m_pSprite->SetOwnedByTree(false);
        m_pBlend->AddChild(m_pSprite.get());
    }
    const CVec2 scale = FiredScale();
    // A flip is a negative scale on that axis, so it mirrors the sprite without changing its size.
    m_pSprite->SetScale(scale.x * (m_flip[side][0] ? -1.0f : 1.0f), scale.y * (m_flip[side][1] ? -1.0f : 1.0f));
    m_pSprite->SetShown(true);
    if (m_useDirection)
    {
        float radians = static_cast<float>(MathHelper::Atan2(direction.y, direction.x));
        // Atan2 gives negative angles for half of the circle; a full turn is added to bring them
        // into 0 to 2 pi. The quarter turn added below is taken off again in OnTerminate:
        // direction (1, 0) gives 0, is stored as 90 degrees and comes back as (1, 0).
        if (radians < 0.0f)
            radians += 2.0f * MathHelper::kPi;
        m_pSprite->SetAngle(MathHelper::RadiansToDegrees(radians) + 90.0f);
    }
    if (CAnimationSystem *animation = m_pSprite->GetAnimation())
    {
        animation->SetTime(m_animationStartTime, false);
        animation->SetSpeed(false, m_playSpeed);
        if (m_loopForever)
            animation->Loop(false);
        else if (m_playSpeed == 1.0f)
            animation->PlayTo(animation->GetLength() - kPlayEndMargin);
        else
            animation->Play(false);
    }
    // Nested figures loop on for however long the effect itself plays.
    for (std::uint32_t part = 0; part < m_pSprite->GetAnimatedPartCount(); ++part)
    {
        if (CAnimationSystem *nested = m_pSprite->GetPartAnimation(part))
            nested->Loop(false);
    }

    // The tower is the weapon task's own one for a fixed position, otherwise the one nearest to
    // the fire position, even if the sprite was placed on the target. If none fits, the sprite
    // simply stays where it was put.
    if (!m_appliedToTower)
        return;
    CBaseTower *tower = nullptr;
    if (m_hasFixedPosition[side])
        tower = GetTower();
    else if (m_pSide != nullptr && m_pSide->towerManager != nullptr)
        tower = m_pSide->towerManager->GetNearestTower(true, position.x, position.y);
    if (tower == nullptr || (m_ignoreAircraft && tower->m_properties.isAircraft))
        return;
    m_pAppliedTower = tower;
    // The tower is not owned and is read in each Process, so its removal has to be heard from here
    // on.
    if (m_pSide != nullptr && m_pSide->eventManager != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pSide->eventManager);
}

// Takes the largest result per axis instead of multiplying the areas together: a scale of 1 with
// areas giving 1.5 and 1.2 ends at 1.5. A modifier that shrinks the range has no effect, since the
// search starts from the plain scale.
CVec2 CEffectTask::FiredScale() const
{
    CVec2 scale(m_scaleX, m_scaleY);
    if (!m_scaleFollowsRange || m_pWeapon == nullptr)
        return scale;
    std::vector<CWeaponTask *> areas;
    m_pWeapon->CollectActiveTasksOfType(CAreaOfEffectTask::kAreaOfEffectType, areas);
    for (const CWeaponTask *task : areas)
    {
        const auto *area = dynamic_cast<const CAreaOfEffectTask *>(task);
        if (area == nullptr || !area->m_useRangeModifier)
            continue;
        scale.x = std::max(scale.x, area->m_modifiers.ModifyTargetRange(m_scaleX));
        scale.y = std::max(scale.y, area->m_modifiers.ModifyTargetRange(m_scaleY));
    }
    return scale;
}

void CEffectTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    if (m_pSprite)
    {
        // The target is handled after the tower, so with both present the sprite takes the
        // target's position and the tower's angle.
        if (m_pAppliedTower != nullptr)
        {
            m_pSprite->SetPosition(m_pAppliedTower->GetPosition());
            m_pSprite->SetAngle(m_pAppliedTower->GetAngle());
        }
        CZorb *target = m_followTarget ? m_target.Find(m_pSide) : nullptr;
        if (target != nullptr)
        {
            m_pSprite->SetPosition(target->GetPosition());
            // Held out of play (no walk, no hits, no targeting) while the effect follows it.
            m_target.Hold(*target, EZorbHold::kCaptured);
        }
        m_pSprite->Process(dt);
        CAnimationSystem *animation = m_pSprite->GetAnimation();
        // State 0 counts as a finished play. With a loop count of 2 the first finish leaves 1 and
        // replays, and the second leaves 0 and terminates. A count of 0 from the start never
        // enters here, so such an effect needs another way to end.
        if (m_loopCount >= 1 && !m_loopForever && (animation == nullptr || animation->GetState() == 0))
        {
            --m_loopCount;
            // Without an animation there is nothing to replay, so the effect ends at once whatever
            // loops are left.
            if (m_loopCount == 0 || animation == nullptr)
            {
                Terminate();
                return;
            }
            animation->SetTime(m_animationStartTime, false);
            animation->PlayTo(animation->GetLength());
        }
    }
    else if (m_soundId != -1)
    {
        Terminate();
        return;
    }
    if (m_hasTimeLimit)
    {
        if (m_duration > 0.0f)
        {
            m_timeLeft -= dt;
            if (m_timeLeft <= 0.0f)
            {
                Terminate();
                return;
            }
        }
        if (m_endRound >= 1 && GetCurrentRound() >= m_endRound)
            Terminate();
    }
}

CZorb *CEffectTask::GetFollowedTarget() const
{
    return m_target.Find(m_pSide);
}

void CEffectTask::ReleaseTarget()
{
    m_target.Release(m_pSide);
}

// The captured hold is given back before the sub-tasks start, so they do not begin while this
// effect still holds the Zorb.
void CEffectTask::OnTerminate()
{
    ReleaseTarget();
    const float angle = m_pSprite ? m_pSprite->GetAngle() : 0.0f;
    const float radians = MathHelper::DegreesToRadians(angle - 90.0f);
    StartChildTasks(m_target.Find(m_pSide), GetPosition(), CVec2(MathHelper::Cos(radians), MathHelper::Sin(radians)));
}

void CEffectTask::Draw()
{
    // The wrapper renders the sprite as its child, so drawing the sprite too would show it twice.
    if (m_pBlend)
        m_pBlend->Render(true);
    else if (m_pSprite)
        m_pSprite->Render(true);
}

void CEffectTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    // The null test matters because an event without a tower would otherwise match an effect that
    // has none.
    if (event != nullptr && event->m_tower == m_pAppliedTower && m_pAppliedTower != nullptr)
    {
        Terminate();
        m_pAppliedTower = nullptr;
    }
}

void CEffectTask::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    // Only the target is dropped; the effect plays on where the sprite last stood.
    if (event != nullptr && m_target.Is(event->m_zorb))
        m_target.Set(nullptr);
}

void CEffectTask::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event != nullptr && m_target.Is(event->m_zorb))
        m_target.Set(nullptr);
}

void CEffectTask::HandleEvent(CZorbUpgradedEvent *event, bool &)
{
    // Upgrades of other Zorbs are ignored, as the event manager reports them to each subscribed
    // effect.
    if (event == nullptr || event->m_zorb == nullptr || !m_target.Is(event->m_zorb))
        return;
    // The old Zorb is deleted in the next step; the new one is held from the next step on.
    m_target.Release(*event->m_zorb);
    m_target.Set(event->m_newZorb);
}
