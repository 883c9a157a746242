/*
 * Puts a status effect on one Zorb, on the Zorbs in range, or on Zorbs that spawn while the task
 * runs. FireAt and HandleEvent both lead to ApplyTo, which tests the filter, applies the tower's
 * modifiers, has CreateEffect build the object for the status value, may shorten or refuse it
 * through ApplyDiminishingReturns, and then passes ownership to the Zorb. m_timeRemaining is both
 * the task's own clock and the base duration of most timed effects, so FireAt must fill it before
 * the first ApplyTo.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/StatusEffects/AbsoluteZeroStatusEffect.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/CrippleVAROEffect.h"
#include "Game/Match/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Match/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Match/StatusEffects/DazeStatusEffect.h"
#include "Game/Match/StatusEffects/DiminishingReturnsStatusEffect.h"
#include "Game/Match/StatusEffects/FoamStatusEffect.h"
#include "Game/Match/StatusEffects/GlueStatusEffect.h"
#include "Game/Match/StatusEffects/HoldZorbStatusEffect.h"
#include "Game/Match/StatusEffects/IceStatusEffect.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/StatusEffects/NapalmStatusEffect.h"
#include "Game/Match/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Match/StatusEffects/RZEDamageEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/StatusEffects/SignalFlareStatusEffect.h"
#include "Game/Match/StatusEffects/StatusEffectPictures.h"
#include "Game/Match/StatusEffects/ShredZorb.h"
#include "Game/Match/StatusEffects/StunStatusEffect.h"
#include "Game/Match/StatusEffects/TempestTornadoStatusEffect.h"
#include "Game/Match/StatusEffects/VacStatusEffect.h"
#include "Game/Match/StatusEffects/ViralFrostStatusEffect.h"
#include "Game/Match/StatusEffects/WeaponStatusEffect.h"
#include "Game/Match/StatusEffects/ZorbChipperSuckStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <algorithm>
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
constexpr std::uint64_t kVAROSlow = std::uint64_t {1} << 34;

// Passed as the duration of the two permafrost effects, which therefore ignore the task's own
// duration.
constexpr float kNoTimeLimit = -1.0f;
// A cripple holds a VUVO for this share of its time (and its own cap).
constexpr float kCrippleVUVOFactor = 0.35f;
// Path fractions a push back leaves the Zorb with.
constexpr float kMoveToPathMin = 0.6f;
constexpr float kMoveToPathMax = 0.9f;
constexpr float kTornadoMin = 0.4f;
constexpr float kTornadoMax = 0.7f;
constexpr std::uint32_t kPushDrawLayer = 2;
// Statuses that carry a copy of the weapon of a fixed slot of the tower.
constexpr std::uint64_t kGlueOnTrack = 4;
constexpr std::uint64_t kIceShards = 512;
// Slots are counted from 0, so these three constants mean the tower's third, fourth and fifth
// weapon slots; a tower that uses these statuses needs its weapons in these places.
constexpr std::size_t kGlueOnTrackSlot = 2;
constexpr std::size_t kIceShardsSlot = 3;
constexpr std::size_t kViralFrostSlot = 4;

// A copy of the weapon in the tower's slot; null when the tower has no such slot or it is empty.
std::unique_ptr<CWeapon> CloneSlotWeapon(const CBaseTower *tower, std::size_t slot)
{
    if (tower == nullptr || slot >= tower->m_weaponSlots.size() || tower->m_weaponSlots[slot] == nullptr)
        return nullptr;
    const CWeapon *weapon = tower->m_weaponSlots[slot]->GetWeapon();
    // The caller gets its own clone, so clearing or refilling the slot later does not delete the
    // weapon the effect carries.
    return weapon != nullptr ? std::unique_ptr<CWeapon>(weapon->Clone()) : nullptr;
}
// Strong glue on the VARO class: half the time, and a weaker hold.
constexpr float kStrongGlueVARODuration = 0.5f;
constexpr float kStrongGlueTopVAROSpeed = 1.33f;
constexpr float kStrongGlueBottomVAROSpeed = 1.2f;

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

// A copy takes over the keys and the time left, so a time set with SetValue before cloning counts
// for the copy too. The spawn observer is not in the list, so copying does not carry over a
// subscription: the copy has to be fired to hear of spawns.
CApplyStatusEffectTask::CApplyStatusEffectTask(const CApplyStatusEffectTask &other)
      : CWeaponTask(other), SApplyStatusEffectKeys(other), m_timeRemaining(other.m_timeRemaining)
{
}

CApplyStatusEffectTask::~CApplyStatusEffectTask() = default;

CWeaponTask *CApplyStatusEffectTask::Clone() const
{
    return new CApplyStatusEffectTask(*this);
}

// Ends the task on the first step that starts with no time left, so the step that uses up the time
// does not end it yet: with 0.1 left and steps of 0.2, the first call leaves -0.1 and the second
// terminates.
void CApplyStatusEffectTask::Process(const float &dt)
{
    if (m_timeRemaining > 0.0f)
        m_timeRemaining -= dt;
    else
        Terminate();
}

// Lets a value from outside replace the time left, if the definition permits it. FireAt keeps a
// value above 0 and falls back to m_duration otherwise.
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
            float range = m_pWeapon != nullptr ? m_pWeapon->m_properties.targetRange : 0.0f;
            if (CBaseTower *tower = GetTower())
                range = tower->m_modifierStack.ModifyTargetRange(range);
            std::vector<CZorb *> inRange;
            {
                // The filter the search ran with before comes back, also inside another search's scope.
                const CZorbFilterScope scope(*zorbs, &m_targetingFilter);
                // The hits are collected first and handled after the filter scope has closed, so
                // effects are applied with the manager's previous filter back in place.
                zorbs->GetZorbsInRange(position.x, position.y, range, inRange);
            }
            for (CZorb *zorb : inRange)
                ApplyTo(zorb);
        }
    }
    else
    {
        ApplyTo(target);
    }
    // Either flag keeps the task alive after firing, and Process then ends it when the time runs
    // out. Without them the task is done after this one round of effects.
    if (!m_applyForDuration && !m_applyOnSpawn)
        Terminate();
}

// A Zorb that spawns while the task runs gets the time still left as its base duration: 3 seconds
// into a 10 second task that is 7. Zorbs sent by a player and natural ones each have their own
// flag.
void CApplyStatusEffectTask::HandleEvent(CZorbSpawnedEvent *event, bool &)
{
    CZorb *zorb = event->m_zorb;
    if (zorb == nullptr || !m_targetingFilter.Passes(*zorb))
        return;
    if (event->m_sent ? m_applyToPlayerSent : m_applyToNatural)
        ApplyTo(zorb);
}

// Maps the status to a new effect. The switch compares the whole value, so m_status must equal one
// case exactly. Duration and scale arrive with the tower's modifiers applied and are local copies
// that a case may change. The result is null for an unknown status, a failed chance or a missing
// slot weapon, and the caller has to expect that.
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
        if (IsStrongGlueTarget(zorb))
        {
            // For these targets 10 seconds become 5, and a speed scale of 0.5 becomes 0.665 for
            // the top glue or 0.6 for the bottom one.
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
        return std::make_unique<CModifySpeedStatusEffect>(m_status, m_numPersists, m_targetingFilter,
                                                          m_allowTimeRemainingOverride, speedScale, duration);
    case CNapalmStatusEffect::kType:
        return std::make_unique<CNapalmStatusEffect>(textures, duration, m_damageRate);
    case CDamageOverTimeStatusEffect::kType:
        return std::make_unique<CDamageOverTimeStatusEffect>(m_numPersists, m_useTowerRangeModifier, m_damageRate,
                                                             m_rangeFromTower);
    case CDamageMultiplierStatusEffect::kType:
        return std::make_unique<CDamageMultiplierStatusEffect>(m_status, m_numPersists, duration, m_damageRate,
                                                               static_cast<float>(m_amount));
    case CMultiLayerDamageEffect::kType:
        return std::make_unique<CMultiLayerDamageEffect>(m_kill, m_removeOnPop, duration);
    case CRZEDamageEffect::kType:
        return std::make_unique<CRZEDamageEffect>();
    case CCrippleVAROEffect::kType:
        // Where other types are crippled for 10 seconds, a VUVO is given 3.5.
        return std::make_unique<CCrippleVAROEffect>(zorb.GetZorbType() == CZorb::kVUVO ? duration * kCrippleVUVOFactor
                                                                                        : duration);
    case CSignalFlareStatusEffect::kType:
        return std::make_unique<CSignalFlareStatusEffect>();
    case CFoamStatusEffect::kType:
        return std::make_unique<CFoamStatusEffect>();
    case CCamoStatusEffect::kType:
        return std::make_unique<CCamoStatusEffect>();
    case CRegenStatusEffect::kType:
        return std::make_unique<CRegenStatusEffect>();
    case kZorbSpeedBoostEffect:
        return std::make_unique<CParticleEffectStatusEffect>(
            m_status, m_numPersists, StatusEffectPictures::LoadZorbCompound(textures, m_visual), duration);
    case CMoveOnCurveStatusEffect::kType:
        return std::make_unique<CMoveOnCurveStatusEffect>(duration, 0.0f);
    case CMoveToPathStatusEffect::kType:
        // The chance is tested for each Zorb on its own, so one firing at several Zorbs may push
        // some and leave others.
        if (!PassesChance())
            return nullptr;
        return std::make_unique<CMoveToPathStatusEffect>(CMoveToPathStatusEffect::kHeldEffects, kPushDrawLayer,
                                                         kMoveToPathMin, kMoveToPathMax, 0.0f);
    case CTempestTornadoStatusEffect::kType:
        if (!PassesChance())
            return nullptr;
        return std::make_unique<CTempestTornadoStatusEffect>(CMoveToPathStatusEffect::kHeldEffects, kPushDrawLayer,
                                                             kTornadoMin, kTornadoMax, 0.0f);
    case CHoldZorbStatusEffect::kType:
        return std::make_unique<CHoldZorbStatusEffect>(m_status, m_numPersists, duration);
    case CShredZorb::kType:
        return std::make_unique<CShredZorb>(textures, m_amount, m_shredsMultipleLayers, duration, m_damageRate);
    case CVacStatusEffect::kType:
        return std::make_unique<CVacStatusEffect>(m_numPersists, duration);
    case CZorbChipperSuckStatusEffect::kType:
        return std::make_unique<CZorbChipperSuckStatusEffect>(m_numPersists);
    case kGlueOnTrack:
    case kIceShards:
    {
        const bool glue = m_status == kGlueOnTrack;
        std::unique_ptr<CWeapon> weapon = CloneSlotWeapon(GetTower(), glue ? kGlueOnTrackSlot : kIceShardsSlot);
        if (!weapon)
            return nullptr;
        const auto fireMode = static_cast<std::uint32_t>(m_fireMode);
        // Track glue ignores the definition's persist count, apply delay and reapply limit and
        // uses fixed values; the shards take all three from the definition.
        if (glue)
            return std::make_unique<CWeaponStatusEffect>(m_status, fireMode, std::move(weapon),
                                                         CStatusEffect::kNoPersistLimit, 0, -1);
        return std::make_unique<CWeaponStatusEffect>(m_status, fireMode, std::move(weapon), m_numPersists,
                                                     m_applyDelay, m_maxReapplies);
    }
    case CViralFrostStatusEffect::kType:
    {
        // The depth is raised to at least 0 before the cast below, because converting -1 to an
        // unsigned 32-bit number would give 4294967295.
        std::unique_ptr<CWeapon> weapon = CloneSlotWeapon(GetTower(), kViralFrostSlot);
        if (!weapon)
            return nullptr;
        // The duration as read: the tower's duration modifier does not apply.
        return std::make_unique<CViralFrostStatusEffect>(std::move(weapon),
                                                         static_cast<std::uint32_t>(std::max(m_viralDepth, 0)),
                                                         m_duration);
    }
    default:
        return nullptr;
    }
}

// Compares the chance directly with a number drawn from the tower. Equality passes, so without a
// tower, where the draw counts as 0, a chance of 0 or more succeeds.
bool CApplyStatusEffectTask::PassesChance() const
{
    CBaseTower *tower = GetTower();
    const float u = tower != nullptr ? tower->NextRandomUnit() : 0.0f;
    return m_percentageChance >= u;
}

// Decides whether an effect may be applied again and shortens it by the number of earlier
// applications. True means that the old effect of this type was removed and the new one counted,
// so the caller has to add it; false leaves the Zorb as it was. With an 8 second effect, a
// multiplier of 0.5 and two earlier applications, the new one gets 2 seconds; once the count
// reaches the maximum it is refused.
bool CApplyStatusEffectTask::ApplyDiminishingReturns(CZorb &zorb, CStatusEffect &effect) const
{
    const std::uint64_t type = effect.GetType();
    const CStatusEffect *present = zorb.GetStatusEffect(type);
    CDiminishingReturnsStatusEffect *tracker = FindTracker(zorb);
    const std::int32_t applied = tracker != nullptr ? tracker->GetCount(type) : 0;
    if (applied >= m_diminishingReturnsMax)
        return false;
    // Repeated products rather than pow: the same float on every build.
    for (std::int32_t i = 0; i < applied; ++i)
        effect.m_timeRemaining *= m_diminishingReturnsMult;
    // An effect that would last no longer than the present one is dropped before anything on the
    // Zorb changes, and it does not raise the count.
    if (present != nullptr && present->m_timeRemaining >= effect.m_timeRemaining)
        return false;
    zorb.RemoveStatusEffects(type);
    if (tracker == nullptr)
    {
        zorb.AddStatusEffect(std::make_unique<CDiminishingReturnsStatusEffect>(m_diminishingReturnsDur), true, false);
        // Ownership of the new tracker was moved into AddStatusEffect, so it has to be looked up
        // again; the result is null if the Zorb did not keep it.
        tracker = FindTracker(zorb);
    }
    if (tracker != nullptr)
        tracker->RecordApplication(type, m_diminishingReturnsDur);
    return true;
}

void CApplyStatusEffectTask::ApplyTo(CZorb *zorb)
{
    // The filter is tested here for every route, as a target fired at directly has not been
    // through a range search.
    if (zorb == nullptr || !m_targetingFilter.Passes(*zorb))
        return;
    CBaseTower *tower = GetTower();
    const float duration =
        tower != nullptr ? tower->m_modifierStack.ModifyStatusDuration(m_timeRemaining) : m_timeRemaining;
    const float speedScale =
        tower != nullptr ? tower->m_modifierStack.ModifyStatusSpeedScale(m_speedScale) : m_speedScale;
    // A new cripple always replaces the old one.
    if (m_status == CCrippleVAROEffect::kType)
        zorb->RemoveStatusEffects(CCrippleVAROEffect::kType);
    std::unique_ptr<CStatusEffect> effect = CreateEffect(*zorb, duration, speedScale);
    if (!effect)
        return;
    if (m_diminishingReturnsDur > 0.0f && !ApplyDiminishingReturns(*zorb, *effect))
        return;
    if (tower != nullptr)
        effect->SetSourceTower(tower);
    // The tower's stat lets its effects through immunity, but never onto the VARO class.
    const bool force =
        m_ignoreImmunity || (m_modifiers.ModifyIgnoreStatusImmunity(false) && !zorb->IsVAROClass());
    // The task's own m_ignoreImmunity also holds for the VARO class; the exception above limits
    // just the modifier stat.
    zorb->AddStatusEffect(std::move(effect), force, m_allowTimeRemainingOverride);
}
