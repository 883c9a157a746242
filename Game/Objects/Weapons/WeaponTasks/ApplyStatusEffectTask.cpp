/*
 * Puts one kind of status effect on Zorbs that pass the targeting filter. FireAt reaches a single
 * target or those in range, and HandleEvent adds Zorbs as they spawn; both go through ApplyTo.
 * That applies the tower's modifiers, builds the effect with CreateEffect, lets
 * ApplyDiminishingReturns shorten or refuse it, and gives it to the Zorb. m_timeRemaining is both
 * the task's own life, counted down by Process, and the duration handed to effects, so it must be
 * set before anything is applied.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include "Events/EventManager.h"
#include "Game/Managers/ZorbManager.h"
#include "Game/Objects/StatusEffects/AbsoluteZeroStatusEffect.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/DazeStatusEffect.h"
#include "Game/Objects/StatusEffects/DiminishingReturnsStatusEffect.h"
#include "Game/Objects/StatusEffects/FoamStatusEffect.h"
#include "Game/Objects/StatusEffects/GlueStatusEffect.h"
#include "Game/Objects/StatusEffects/IceStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"
#include "Game/Objects/StatusEffects/StatusEffectPictures.h"
#include "Game/Objects/StatusEffects/StunStatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Objects/Zorbs/Zorb.h"

#include <vector>

namespace
{
// Status bits created here by plain speed effects.
constexpr std::uint64_t kPermafrost = std::uint64_t {1} << 13;
constexpr std::uint64_t kSlow = std::uint64_t {1} << 14;
constexpr std::uint64_t kSabotage = std::uint64_t {1} << 15;
constexpr std::uint64_t kAbsoluteZeroPermafrost = std::uint64_t {1} << 18;
constexpr std::uint64_t kZorbSpeedBoost = std::uint64_t {1} << 20;
constexpr std::uint64_t kZorbSpeedBoostEffect = std::uint64_t {1} << 21;
// Bit 34 is why the shifted one must be 64 bits wide.
constexpr std::uint64_t kVAROSlow = std::uint64_t {1} << 34;

// The two permafrost cases of CreateEffect pass this instead of the task's duration.
constexpr float kNoTimeLimit = -1.0f;
// Strong glue on the VARO class: half the time, and a weaker hold.
constexpr float kStrongGlueVARODuration = 0.5f;
// Multiplied into the speed scale: a scale of 0.5 becomes 0.665 for the top glue and 0.6 for the
// bottom one.
constexpr float kStrongGlueTopVAROSpeed = 1.33f;
constexpr float kStrongGlueBottomVAROSpeed = 1.2f;

// Null when the Zorb carries no tracker yet.
CDiminishingReturnsStatusEffect *FindTracker(const CZorb &zorb)
{
    return dynamic_cast<CDiminishingReturnsStatusEffect *>(
        zorb.GetStatusEffect(CDiminishingReturnsStatusEffect::kType));
}

bool IsStrongGlueTarget(const CZorb &zorb)
{
    const std::uint32_t type = zorb.GetZorbType();
    return type == CZorb::kVARO || type == CZorb::kVUZ || type == CZorb::kVUVO;
}
}

// The observer part is not listed and so is default-constructed; a copy subscribes in its own
// FireAt.
CApplyStatusEffectTask::CApplyStatusEffectTask(const CApplyStatusEffectTask &other)
      : CWeaponTask(other), SApplyStatusEffectKeys(other), m_timeRemaining(other.m_timeRemaining)
{
}

CApplyStatusEffectTask::~CApplyStatusEffectTask() = default;

CWeaponTask *CApplyStatusEffectTask::Clone() const
{
    return new CApplyStatusEffectTask(*this);
}

// The step that uses up the time does not end the task, the next one does: 0.1 left with a dt of
// 0.25 goes to -0.15 and terminates one step later.
void CApplyStatusEffectTask::Process(const float &dt)
{
    if (m_timeRemaining > 0.0f)
        m_timeRemaining -= dt;
    else
        Terminate();
}

// A positive value set before FireAt survives it, since FireAt fills in m_duration only when no
// time is left.
void CApplyStatusEffectTask::SetValue(float value)
{
    if (m_allowTimeRemainingOverride)
        m_timeRemaining = value;
}

void CApplyStatusEffectTask::FireAt(CZorb *target, CVec2 position, CVec2)
{
    if (m_timeRemaining <= 0.0f)
        m_timeRemaining = m_duration;
    if (m_applyOnSpawn && m_pSide != nullptr)
        CObserver<CZorbSpawnedEvent>::Subscribe(m_pSide->eventManager);
    if (m_targetAll)
    {
        CZorbManager *zorbs = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
        if (zorbs != nullptr)
        {
            // Without a weapon the range starts at 0, and the tower's modifiers work from that.
            float range = m_pWeapon != nullptr ? m_pWeapon->m_properties.targetRange : 0.0f;
            if (CBaseTower *tower = GetTower())
                range = tower->m_modifierStack.ModifyTargetRange(range);
            std::vector<CZorb *> inRange;
            // The filter is lent to the side's manager for this one query and taken back at once,
            // so that other queries do not run through it.
            zorbs->SetFilter(&m_targetingFilter);
            zorbs->GetZorbsInRange(position.x, position.y, range, inRange);
            zorbs->SetFilter(nullptr);
            for (CZorb *zorb : inRange)
                ApplyTo(zorb);
        }
    }
    else
    {
        ApplyTo(target);
    }
    // Either flag keeps the task alive until Process runs its time out; otherwise it acts once.
    if (!m_applyForDuration && !m_applyOnSpawn)
        Terminate();
}

void CApplyStatusEffectTask::HandleEvent(CZorbSpawnedEvent *event, bool &)
{
    CZorb *zorb = event->m_zorb;
    if (zorb == nullptr || !m_targetingFilter.Passes(*zorb))
        return;
    // A late Zorb gets the time the task has left: one spawning 3 seconds into a 10 second task
    // gets about 7, before tower modifiers.
    if (event->m_sent ? m_applyToPlayerSent : m_applyToNatural)
        ApplyTo(zorb);
}

// The switch compares m_status as a whole, so it must equal one of the cases; any other value
// gives null and ApplyTo adds nothing.
std::unique_ptr<CStatusEffect> CApplyStatusEffectTask::CreateEffect(const CZorb &zorb, float duration,
                                                                    float speedScale) const
{
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
    switch (m_status)
    {
    case CIceStatusEffect::kType:
        return std::make_unique<CIceStatusEffect>(textures, m_numPersists, duration);
    case CAbsoluteZeroStatusEffect::kType:
        return std::make_unique<CAbsoluteZeroStatusEffect>(textures, m_numPersists, duration);
    case CGlueStatusEffect::kGlue:
        return std::make_unique<CGlueStatusEffect>(textures, m_numPersists, m_targetingFilter, m_status, duration,
                                                   speedScale, m_damageRate, m_initialTimer);
    case CGlueStatusEffect::kStrongGlueTop:
    case CGlueStatusEffect::kStrongGlueBottom:
        // An 8 second strong glue lasts 4 seconds on these types. Both parameters are local
        // copies, so the change stays with this one effect.
        if (IsStrongGlueTarget(zorb))
        {
            duration *= kStrongGlueVARODuration;
            speedScale *=
                m_status == CGlueStatusEffect::kStrongGlueTop ? kStrongGlueTopVAROSpeed : kStrongGlueBottomVAROSpeed;
        }
        return std::make_unique<CGlueStatusEffect>(textures, m_numPersists, m_targetingFilter, m_status, duration,
                                                   speedScale, m_damageRate, m_initialTimer);
    case CStunStatusEffect::kType:
        return std::make_unique<CStunStatusEffect>(textures, m_numPersists, m_targetingFilter, duration);
    case CDazeStatusEffect::kType:
        return std::make_unique<CDazeStatusEffect>(textures, m_numPersists, m_targetingFilter, duration);
    case kSlow:
    case kZorbSpeedBoost:
    case kVAROSlow:
        return std::make_unique<CModifySpeedStatusEffect>(m_status, m_numPersists, m_targetingFilter, false, speedScale,
                                                          duration);
    case kPermafrost:
    case kAbsoluteZeroPermafrost:
        return std::make_unique<CModifySpeedStatusEffect>(m_status, m_numPersists, m_targetingFilter, false, speedScale,
                                                          kNoTimeLimit);
    case kSabotage:
        // Passes the override flag where the other speed effects pass false.
        return std::make_unique<CModifySpeedStatusEffect>(m_status, m_numPersists, m_targetingFilter,
                                                          m_allowTimeRemainingOverride, speedScale, duration);
    case CDamageMultiplierStatusEffect::kType:
    {
        auto multiplier =
            std::make_unique<CDamageMultiplierStatusEffect>(m_numPersists, m_damageRate, static_cast<float>(m_amount));
        // The constructor is given no duration, so both fields are set here;
        // ApplyDiminishingReturns scales and compares m_timeRemaining.
        multiplier->m_duration = duration;
        multiplier->m_timeRemaining = duration;
        return multiplier;
    }
    case CMultiLayerDamageEffect::kType:
        return std::make_unique<CMultiLayerDamageEffect>(m_kill, m_removeOnPop, duration);
    // This effect and the camo and regen ones below are built without arguments, so duration and
    // speed scale do not reach them.
    case CFoamStatusEffect::kType:
        return std::make_unique<CFoamStatusEffect>();
    case CCamoStatusEffect::kType:
        return std::make_unique<CCamoStatusEffect>();
    case CRegenStatusEffect::kType:
        return std::make_unique<CRegenStatusEffect>();
    case kZorbSpeedBoostEffect:
        return std::make_unique<CParticleEffectStatusEffect>(
            m_status, m_numPersists, StatusEffectPictures::LoadZorbCompound(textures, m_visual), duration);
    default:
        return nullptr;
    }
}

// True means the Zorb has been cleared of this type and the application recorded where a tracker
// exists, so the caller must then add the effect. False leaves the Zorb unchanged.
bool CApplyStatusEffectTask::ApplyDiminishingReturns(CZorb &zorb, CStatusEffect &effect) const
{
    const std::uint64_t type = effect.GetType();
    const CStatusEffect *present = zorb.GetStatusEffect(type);
    CDiminishingReturnsStatusEffect *tracker = FindTracker(zorb);
    // Each earlier application multiplies the time once more: 4 seconds at 0.5 with two
    // applications becomes 2, then 1.
    const std::int32_t applied = tracker != nullptr ? tracker->GetCount(type) : 0;
    // With a maximum of 3 the fourth application is refused; a maximum of 0 refuses the first.
    if (applied >= m_diminishingReturnsMax)
        return false;
    // Repeated products rather than pow: the same float on every build.
    for (std::int32_t i = 0; i < applied; ++i)
        effect.m_timeRemaining *= m_diminishingReturnsMult;
    // An effect already present with as much time or more wins. This comes before the recording,
    // so a refused attempt does not count towards the maximum.
    if (present != nullptr && present->m_timeRemaining >= effect.m_timeRemaining)
        return false;
    // Removed first so that the new effect replaces the shorter one instead of joining it.
    zorb.RemoveStatusEffects(type);
    if (tracker == nullptr)
    {
        // Ownership moves to the Zorb, so the tracker is looked up again; if it was not accepted,
        // the pointer stays null and the application goes unrecorded.
        zorb.AddStatusEffect(std::make_unique<CDiminishingReturnsStatusEffect>(m_diminishingReturnsDur), true, false);
        tracker = FindTracker(zorb);
    }
    if (tracker != nullptr)
        tracker->RecordApplication(type, m_diminishingReturnsDur);
    return true;
}

void CApplyStatusEffectTask::ApplyTo(CZorb *zorb)
{
    if (zorb == nullptr || !m_targetingFilter.Passes(*zorb))
        return;
    CBaseTower *tower = GetTower();
    // The modifiers work on local values; m_timeRemaining and m_speedScale stay unmodified, so
    // applying to many Zorbs does not compound them.
    const float duration =
        tower != nullptr ? tower->m_modifierStack.ModifyStatusDuration(m_timeRemaining) : m_timeRemaining;
    const float speedScale =
        tower != nullptr ? tower->m_modifierStack.ModifyStatusSpeedScale(m_speedScale) : m_speedScale;
    std::unique_ptr<CStatusEffect> effect = CreateEffect(*zorb, duration, speedScale);
    if (!effect)
        return;
    // A diminishing duration of 0 or less switches the whole scheme off: no shortening, no maximum
    // and no tracker.
    if (m_diminishingReturnsDur > 0.0f && !ApplyDiminishingReturns(*zorb, *effect))
        return;
    // Must come before the move below, which leaves effect empty.
    if (tower != nullptr)
        effect->SetSourceTower(tower);
    zorb->AddStatusEffect(std::move(effect), m_ignoreImmunity, m_allowTimeRemainingOverride);
}
