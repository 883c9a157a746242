/*
 * Runs a match tower through each step: it finds targets for the weapons in its slots, updates
 * them, and keeps animation, facing, lifetime and sub-towers in line. Process drives the step; it
 * hands weapons to UpdateWeapon, which searches through FindTarget and may fall back on
 * SearchFromSpotters before the weapon updates. Ranges, camo sight and slot activity go through
 * m_modifierStack, so code that needs the effective value asks the stack and not m_properties. A
 * tower leaves by setting m_removeMe; nothing here deletes another tower. The side has to be set
 * before AttachToSide or SetParentTower, as both subscribe on its event manager.
 */
#include "Game/Match/Towers/BaseTower.h"

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/RangeCircle.h"
#include "Game/Match/Towers/TowerAngles.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/AnimationKeyframe.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace TowerAngles;

namespace
{
// Multiplier and modulus of NextRandom. The modulus is prime, so a state from 1 to kSeedModulus -
// 1 stays in that range, whereas 0 would give 0 for good.
constexpr std::uint64_t kSeedMultiplier = 48271;
constexpr std::uint64_t kSeedModulus = 2147483647; // 2^31 - 1
// The camo effect's status flag, excluded from a weapon's search when it may not see camouflage.
const STargetingFilterEntry kCamoExclusion {CZorbTargetingFilter::kKindStatusEffects, 0x800,
                                            STargetingFilterEntry::kExclude};
// A weapon that targets independently searches from a tenth of the way towards its launch point.
constexpr float kIndependentSearchShift = 0.1f;
// A created tower's id: the reserved range's bit, the parent's id above the count of the parent's creations.
constexpr std::uint32_t kCreatedCountBits = 8;
// Eight count bits give the mask 255.
constexpr std::uint32_t kCreatedCountMask = (1u << kCreatedCountBits) - 1;
// Keeps the parent id bits that still lie below the base once shifted up by eight: for a base of
// 2^n that leaves n - 8 bits, so a large parent id cannot run into the reserved bit.
constexpr std::uint32_t kCreatedParentMask = (CBaseTower::kCreatedIdBase >> kCreatedCountBits) - 1;

// Indices come from the tower's data lists as well as from loops, so a negative index, one past
// the end, an empty entry and a slot without a weapon all give null. A non-null result can be used
// without checking its weapon again.
CWeaponSlot *SlotWithWeapon(const std::vector<CWeaponSlot *> &slots, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size())
        return nullptr;
    CWeaponSlot *slot = slots[static_cast<std::size_t>(index)];
    return slot != nullptr && slot->GetWeapon() != nullptr ? slot : nullptr;
}
} // namespace

// The id is drawn from the allocator on construction, so constructing towers in another order
// changes their ids. The aim starts at the centre of the logical board.
CBaseTower::CBaseTower(CTowerIdAllocator &ids)
      : m_id(ids.Next()), m_targetPosition(static_cast<float>(SimulationMetrics::kLogicalWidth) / 2.0f,
                                           static_cast<float>(SimulationMetrics::kLogicalHeight) / 2.0f)
{
    m_modifierStack.SetOwner(this);
}

// The slots are owned and deleted here. Sub-towers are not: each is marked for removal and told
// that its parent is going, so that it can let go of this tower.
CBaseTower::~CBaseTower()
{
    for (CWeaponSlot *slot : m_weaponSlots)
        delete slot;
    m_weaponSlots.clear();
    for (CBaseTower *subTower : m_subTowers)
    {
        subTower->m_removeMe = true;
        subTower->ParentDestroyed();
    }
    m_subTowers.clear();
}

void CBaseTower::AdoptChild(std::unique_ptr<CBasePositionableObject> child)
{
    if (!child)
        return;
    // The raw pointer has to be taken before the move below, which leaves child empty.
    // m_adoptedChildren then keeps the object alive for as long as the tower refers to it.
    AddChild(child.get());
    m_adoptedChildren.push_back(std::move(child));
}

// Reaches the weapons that are in their slots at this moment; one put in afterwards has to be
// given the pointers separately.
void CBaseTower::BindToSide(CGameSystemPointers *systemPointers)
{
    m_pSystemPointers = systemPointers;
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            slot->GetWeapon()->SetSystemPointers(systemPointers);
    }
}

// Visits the animations of the graphic's direct parts, not the graphic's own animation and not
// parts nested deeper. It works on m_pGraphic even while the modifier stack shows another display.
template <typename F> void CBaseTower::ForEachNestedAnimation(F f)
{
    if (m_pGraphic == nullptr)
        return;
    for (std::uint32_t i = 0; i < m_pGraphic->GetPartCount(); ++i)
    {
        auto *nested = dynamic_cast<CCompoundSprite *>(m_pGraphic->GetPart(i));
        if (nested != nullptr && nested->GetAnimation() != nullptr)
            f(*nested->GetAnimation());
    }
}

// Takes ownership of the graphic and frees the one before it. Null is allowed and leaves the fire
// position at the tower's centre.
void CBaseTower::SetGraphic(CCompoundSprite *graphic)
{
    m_pGraphic.reset(graphic);
    const CBasePositionableObject *fireNode = graphic != nullptr ? graphic->FindPartByName("FirePosition") : nullptr;
    // Copied out of the node, so the fire position does not depend on the graphic's lifetime. The
    // angle is kept beside it so that GetFirePosition can turn the offset by adding the tower's
    // angle.
    m_firePosition = fireNode != nullptr ? fireNode->GetPosition() : CVec2();
    m_firePositionAngle = fireNode != nullptr ? WrapPositive(Atan2(m_firePosition)) : 0.0f;
    m_fireAnimationPlaying = false;
    if (graphic == nullptr || graphic->GetAnimation() == nullptr)
        return;
    graphic->GetAnimation()->SetTime(0.0f, false);
    // Nested animations loop on their own unless firing is what plays them; in that case
    // StartFireAnimation runs them.
    if (!m_properties.playAllAnimationsOnFire)
        ForEachNestedAnimation([](CAnimationSystem &nested) {
            nested.SetTime(0.0f, false);
            nested.Loop(true);
        });
}

// Turns the stored offset with the tower in polar form. An offset of (0, -20) has length 20 and
// angle 270 degrees; with the tower at 90 degrees the sum is 360, so the point lies at (20, 0)
// from the tower.
CVec2 CBaseTower::GetFirePosition() const
{
    const float length = m_firePosition.Length();
    const float angle = m_firePositionAngle + MathHelper::DegreesToRadians(GetAngle());
    return GetPosition() + CVec2(length * MathHelper::Cos(angle), length * MathHelper::Sin(angle));
}

// The modifier stack gets the tower's own graphic and answers with the picture to show. Fire
// animation code goes through here, so it plays on what is visible.
CCompoundSprite *CBaseTower::GetDisplay() const
{
    return m_modifierStack.GetDisplay(m_pGraphic.get());
}

CAnimationSystem *CBaseTower::DisplayAnimation() const
{
    CCompoundSprite *display = GetDisplay();
    return display != nullptr ? display->GetAnimation() : nullptr;
}

// Decides whether a slot's shots drive the tower's fire animation. A configured index inside the
// slot list singles out one slot: with index 1 and three slots, just slot 1 counts. With an index
// of -1 or past the end, every slot counts whose weapon belongs to this tower. Manually fired
// weapons are left out in both cases.
bool CBaseTower::IsAnimatedSlot(const CWeaponSlot *slot) const
{
    if (slot == nullptr || slot->GetWeapon() == nullptr || slot->GetWeapon()->m_properties.manuallyFired)
        return false;
    const std::int32_t index = m_properties.animationWeaponSlotIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < m_weaponSlots.size())
        return m_weaponSlots[static_cast<std::size_t>(index)] == slot;
    return slot->GetWeapon()->GetTower() == this;
}

void CBaseTower::OnWeaponFired(CWeaponSlot *slot)
{
    if (IsAnimatedSlot(slot))
        StartFireAnimation();
}

// Puts the picture back to a still first frame once the animated weapon can fire again, even if
// the fire animation has not finished.
void CBaseTower::OnWeaponReady(CWeaponSlot *slot)
{
    if (!IsAnimatedSlot(slot))
        return;
    CAnimationSystem *animation = DisplayAnimation();
    if (animation == nullptr)
        return;
    animation->SetTime(0.0f, false);
    animation->Stop();
    if (m_properties.playAllAnimationsOnFire)
        ForEachNestedAnimation([](CAnimationSystem &nested) {
            nested.SetTime(0.0f, false);
            nested.Stop();
        });
    // Cleared so that AdvanceFireAnimation does not take the stop made here for the end of a fire
    // animation and reset it once more.
    m_fireAnimationPlaying = false;
}

void CBaseTower::StartFireAnimation()
{
    CAnimationSystem *shown = DisplayAnimation();
    if (shown == nullptr)
        return;
    CAnimationSystem &animation = *shown;
    if (!m_properties.dontResetAnimation)
        ResetFireAnimation();
    // With dontResetAnimation set, a running animation carries on from where it is, while one that
    // has stopped goes back to 0 so that it has something to play.
    if (animation.GetState() == CAnimationSystem::eState_Stopped)
        animation.SetTime(0.0f, false);
    animation.PlayToEnd(false);
    if (m_properties.playAllAnimationsOnFire)
        ForEachNestedAnimation([](CAnimationSystem &nested) { nested.PlayToEnd(false); });
    // Lets AdvanceFireAnimation tell a finished fire animation from one that was standing still
    // anyway.
    m_fireAnimationPlaying = true;
}

void CBaseTower::ResetFireAnimation()
{
    CAnimationSystem *shown = DisplayAnimation();
    if (shown == nullptr)
        return;
    CAnimationSystem &animation = *shown;
    // When the stack says yes to the skip-first-frame setting, the restart is at the first
    // keyframe's time, or at 0 if there is no keyframe. The return leaves nested animations
    // untouched in this case.
    if (m_modifierStack.HasDisplay(m_properties.skipFirstFrameWhenFiring))
    {
        const SAnimationKeyframe *first = animation.FindFirstKeyframeTime();
        animation.SetTime(first != nullptr ? first->time : 0.0f, false);
        return;
    }
    animation.SetTime(0.0f, false);
    if (m_properties.playAllAnimationsOnFire)
        ForEachNestedAnimation([](CAnimationSystem &nested) { nested.SetTime(0.0f, false); });
}

// Advances the visible picture whether or not a shot is being shown. The reset below it happens
// once per shot: the animation must have stopped and m_fireAnimationPlaying must still be set.
void CBaseTower::AdvanceFireAnimation(float dt)
{
    CCompoundSprite *display = GetDisplay();
    if (display == nullptr)
        return;
    display->Process(dt);
    CAnimationSystem *animation = display->GetAnimation();
    if (animation == nullptr || animation->GetState() != CAnimationSystem::eState_Stopped || !m_fireAnimationPlaying)
        return;
    // A Rapid Darter at the top of path 0 returns to its start frame after firing even if its
    // properties ask for no reset.
    const bool rapidDarterTop = m_properties.type == kRapidDarter && GetUpgradeLevel(0) == kMaxUpgradeLevel;
    if (!m_properties.dontResetAnimation || rapidDarterTop)
        ResetFireAnimation();
    m_fireAnimationPlaying = false;
}

void CBaseTower::DrawWeapons()
{
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            slot->GetWeapon()->Draw();
    }
}

// Paints from bottom to top: weapons, base, display; drawWeaponsOnTop moves the weapons to the
// end. The tower's world matrix is refreshed before anything is drawn.
void CBaseTower::Draw()
{
    if (!m_enabled || m_hidden)
        return;
    UpdateWorldMatrix(true);
    if (!m_properties.drawWeaponsOnTop)
        DrawWeapons();
    const CVec2 position = GetPosition();
    if (CCompoundSprite *base = m_modifierStack.GetBaseDisplay(nullptr))
    {
        base->SetPosition(position.x, position.y);
        base->SetAngle(0.0f);
        base->UpdateWorldMatrix(true);
        base->Render(true);
    }
    else
    {
        // Adopted pictures hang on the tower and stand upright.
        const float facing = GetAngle();
        // The tower is turned to 0 just for this Render. Angle and matrix are both put back
        // afterwards, since the display below and later readers of the tower's angle rely on the
        // real facing.
        SetAngle(0.0f);
        UpdateWorldMatrix(true);
        Render(true);
        SetAngle(facing);
        UpdateWorldMatrix(true);
    }
    if (CCompoundSprite *display = GetDisplay())
    {
        // The display gets its position, angle and colour from the tower at each draw, so changes
        // made straight to the display's placement do not last.
        display->SetPosition(position.x, position.y);
        display->SetAngle(GetAngle());
        display->SetRGB(m_colour.r, m_colour.g, m_colour.b, 0);
        display->UpdateWorldMatrix(true);
        display->Render(true);
    }
    if (m_properties.drawWeaponsOnTop)
        DrawWeapons();
}

// Shows one circle, that of the active weapon with the widest modified range: of 120 and 150 the
// 150 one is drawn, and at equal ranges the earlier slot keeps it. Manually fired weapons and
// those that hide their range do not take part.
void CBaseTower::DrawRange()
{
    CWeapon *widest = nullptr;
    float widestRange = 0.0f;
    for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
    {
        CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i));
        if (slot == nullptr || !IsSlotActive(static_cast<std::int32_t>(i), slot))
            continue;
        CWeapon *weapon = slot->GetWeapon();
        if (weapon->m_properties.manuallyFired || !weapon->m_properties.showRange)
            continue;
        const float range = m_modifierStack.ModifyTargetRange(weapon->m_properties.targetRange);
        if (widest == nullptr || range > widestRange)
        {
            widest = weapon;
            widestRange = range;
        }
    }
    if (widest != nullptr)
    {
        widest->DrawRange();
        return;
    }
    // Reached when no weapon qualified. The default circle is then a placement aid, so a tower
    // already standing draws nothing here.
    if (m_beingPlaced && m_properties.useDefaultRangeCircle)
        DrawRangeCircle(GetPosition(), m_modifierStack.ModifyTargetRange(m_properties.defaultRangeSize), m_rangeColour);
}

// Scales the graphic on a change of state, so repeated calls with the same value do not add up.
void CBaseTower::SetHighlighted(bool on)
{
    if (m_pGraphic == nullptr)
        return;
    if (on != m_highlighted)
    {
        const CVec2 graphic = m_pGraphic->GetScale();
        if (on)
        {
            const CVec2 tower = GetScale();
            // The sign is taken from the graphic, as SwitchHand mirrors it with a negative x
            // scale. With a tower scale of 1, a factor of 1.25 and a mirrored graphic at -1, x
            // becomes -1.25, and switching off divides it back to -1.
            m_pGraphic->SetScale(std::copysign(tower.x * m_highlightScale, graphic.x),
                                 std::copysign(tower.y * m_highlightScale, graphic.y));
        }
        else
        {
            // Dividing, rather than restoring a saved scale, keeps a mirroring done while
            // highlighted. m_highlightScale must be the same, and not 0, for both calls.
            m_pGraphic->SetScale(graphic.x / m_highlightScale, graphic.y / m_highlightScale);
        }
    }
    m_highlighted = on;
}

// Mirrors the picture and the fire position together, so shots still leave from the drawn muzzle.
// A fire position of (10, -20) becomes (-10, -20), and its angle goes from about 297 to about 243
// degrees.
void CBaseTower::SwitchHand()
{
    if (!m_properties.canSwitchHand)
        return;
    if (m_pGraphic != nullptr)
        m_pGraphic->SetScaleX(-m_pGraphic->GetScale().x);
    m_firePosition.x = -m_firePosition.x;
    // A zero offset has no direction, so its angle is left as it is.
    if (m_firePosition.x != 0.0f || m_firePosition.y != 0.0f)
        m_firePositionAngle = WrapPositive(Atan2(m_firePosition));
    m_mirrored = !m_mirrored;
}

// Returns a new tower with an id of its own, which the caller takes over.
CBaseTower *CBaseTower::Clone(CTowerIdAllocator &ids) const
{
    auto *clone = new CBaseTower(ids);
    clone->CopyDefinitionFrom(*this);
    return clone;
}

// Copies what defines the tower and not what happened to it: slots, graphic, sub-towers, upgrade
// levels and pops are not carried over, so whoever clones a tower has to supply them.
void CBaseTower::CopyDefinitionFrom(const CBaseTower &original)
{
    m_properties = original.m_properties;
    m_availableTargetingModes = original.m_availableTargetingModes;
    m_pSystemPointers = original.m_pSystemPointers;
    m_mirrored = original.m_mirrored;
}

void CBaseTower::SetTargetingMode(std::uint32_t mode, bool refresh)
{
    // Stored before the sequence fires, because FirePlacementSequence passes over weapons that are
    // disabled in the current mode.
    m_properties.targetingMode = mode;
    if (refresh)
        FirePlacementSequence(true);
}

// Raises one path by a level, here and in the sub-towers. A bad path or a path at its last level
// is asserted and changes nothing.
void CBaseTower::IncrementUpgradeLevel(int path)
{
    if (!QXAssert(path >= 0 && path < kPathCount, "Invalid upgrade path"))
        return;
    std::int32_t &level = m_upgradeLevels[static_cast<std::size_t>(path)];
    if (!QXAssert(level < kMaxUpgradeLevel, "Upgrade path already at its last level"))
        return;
    ++level;
    for (CBaseTower *subTower : m_subTowers)
    {
        // Sub-towers may be ahead of their parent; one already at the top is skipped so that it
        // does not run into the assertion.
        if (subTower != nullptr && subTower->GetUpgradeLevel(path) < kMaxUpgradeLevel)
            subTower->IncrementUpgradeLevel(path);
    }
}

// A path outside the range reads as level 0, without an assertion.
std::int32_t CBaseTower::GetUpgradeLevel(int path) const
{
    if (path < 0 || path >= kPathCount)
        return 0;
    return m_upgradeLevels[static_cast<std::size_t>(path)];
}

std::uint32_t CBaseTower::NextRandom()
{
    // The product needs 64 bits: a state below 2^31 times 48271 can reach almost 2^47. From seed 1
    // the draws are 48271 and then 182605794.
    m_seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_seed) * kSeedMultiplier % kSeedModulus);
    return m_seed;
}

// Scales a draw to a value below 1; a state of 2^30 gives 0.5. It uses up one step of the same
// sequence as NextRandom, so an extra call shifts the results of later draws.
float CBaseTower::NextRandomUnit()
{
    constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;
    const float r = static_cast<float>(NextRandom()) * kTwoToMinus31;
    // Seeds within 64 of 2^31 round up to 1.0 in the conversion; a draw stays below the top of its range.
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

// Fires the weapons without a target and without looking at their ready state, apart from those
// disabled in the current targeting mode.
void CBaseTower::FireAllWeapons(bool)
{
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        CWeapon *weapon = slot == nullptr ? nullptr : slot->GetWeapon();
        if (weapon == nullptr || (weapon->m_properties.disabledOnTargetModes & m_properties.targetingMode) != 0)
            continue;
        weapon->m_pTarget = nullptr;
        weapon->Fire(this);
    }
}

// Brings a seed into the generator's range. Both 0 and 2147483647 reduce to 0, on which NextRandom
// would stick, so they become 1.
void CBaseTower::SetSeed(std::uint32_t seed)
{
    m_seed = static_cast<std::uint32_t>(seed % kSeedModulus);
    if (m_seed == 0)
        m_seed = 1;
}

// Builds the id from this tower's id and its own count, without the allocator, so the same
// creations in the same order give the same ids. Parent id 5 with count 1 gives 5 * 256 + 1 = 1281
// above the base. The count goes from 255 to 0, so the ids come round again after 256 creations.
std::uint32_t CBaseTower::NextCreatedTowerId()
{
    m_createdCount = (m_createdCount + 1) & kCreatedCountMask;
    return kCreatedIdBase | ((m_id & kCreatedParentMask) << kCreatedCountBits) | m_createdCount;
}

// Does nothing without a side. The tower listens for escapes only if it has slots that fire on
// them, and for moves in order to take its sub-towers along.
void CBaseTower::AttachToSide()
{
    if (m_pSide == nullptr)
        return;
    if (!m_properties.slotsToFireOnZorbEscape.empty())
        CObserver<CZorbEscapedEvent>::Subscribe(m_pSide->eventManager);
    CObserver<CTowerMovedEvent>::Subscribe(m_pSide->eventManager);
    if (m_properties.type == kMortarTower)
        m_lastFirePoint = CVec2(static_cast<float>(SimulationMetrics::kLogicalWidth) / 2.0f,
                                static_cast<float>(SimulationMetrics::kLogicalHeight) / 2.0f);
    // Comes before the placement shots, so the weapons' m_isActive is up to date when they fire.
    RefreshSlotStates();
    FirePlacementSequence(false);
    AnnounceManualWeapons();
}

// The removal event is what lets OnTowerRemoved clear the parent pointer. The side must therefore
// be set first: without it there is no subscription and the tower does not learn that its parent
// has gone.
void CBaseTower::SetParentTower(CBaseTower *parent)
{
    m_pParentTower = parent;
    if (m_pSide != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pSide->eventManager);
}

// The stored flag after the modifiers. Process and UpdateWeapon ask this one, while Draw goes by
// m_enabled alone.
bool CBaseTower::IsEnabledStat() const
{
    return m_modifierStack.ModifyIsEnabled(m_enabled);
}

bool CBaseTower::IsFunctionallyEnabledStat() const
{
    return m_modifierStack.ModifyIsFunctionallyEnabled(m_functionallyEnabled);
}

bool CBaseTower::CanTargetCamoStat() const
{
    return m_modifierStack.ModifyCanTargetCamo(m_properties.canTargetCamo);
}

// A null slot counts as inactive on its own; the modifier stack has the last word either way.
bool CBaseTower::IsSlotActive(std::int32_t index, CWeaponSlot *slot) const
{
    return m_modifierStack.IsWeaponSlotActive(slot != nullptr && slot->m_active, index, slot);
}

// Writes each slot's effective state to its weapon. With firing sequences only the weapon whose
// turn it is gets refreshed, as Process sets the others when their turn comes.
void CBaseTower::RefreshSlotStates()
{
    if (m_properties.firesWeaponsInSequence)
    {
        // Existing turns are kept and added sequences start at their first entry.
        m_sequencePositions.resize(m_properties.firingSequences.size(), 0);
        for (std::size_t i = 0; i < m_properties.firingSequences.size(); ++i)
        {
            const std::vector<std::int32_t> &sequence = m_properties.firingSequences[i];
            if (sequence.empty())
                continue;
            // The modulo keeps a position valid if its sequence has become shorter: position 3 in
            // a sequence of two reads entry 1.
            const std::int32_t index = sequence[m_sequencePositions[i] % sequence.size()];
            if (CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, index))
                slot->GetWeapon()->m_isActive = IsSlotActive(index, slot);
        }
        return;
    }
    for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
    {
        if (CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i)))
            slot->GetWeapon()->m_isActive = IsSlotActive(static_cast<std::int32_t>(i), slot);
    }
}

// Fires in the order of the list, without targets; a slot listed twice fires twice. Indices
// without a weapon are skipped.
void CBaseTower::FirePlacementSequence(bool)
{
    for (std::int32_t index : m_properties.placementFiringSequence)
    {
        CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, index);
        if (slot == nullptr)
            continue;
        CWeapon *weapon = slot->GetWeapon();
        if ((weapon->m_properties.disabledOnTargetModes & m_properties.targetingMode) != 0)
            continue;
        weapon->m_pTarget = nullptr;
        weapon->Fire(this);
    }
}

void CBaseTower::AnnounceManualWeapons()
{
    if (m_suppressManualWeaponEvents)
        return;
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr && slot->GetWeapon()->m_properties.manuallyFired)
            slot->GetWeapon()->AnnounceManualWeapon();
    }
}

// Gives -1 for a slot that is not in this tower.
std::int32_t CBaseTower::GetWeaponSlotIndex(const CWeaponSlot *slot) const
{
    const auto found = std::find(m_weaponSlots.begin(), m_weaponSlots.end(), slot);
    return found == m_weaponSlots.end() ? -1 : static_cast<std::int32_t>(found - m_weaponSlots.begin());
}

// Null as the weapon matches the first slot that holds none.
CWeaponSlot *CBaseTower::FindSlotOfWeapon(const CWeapon *weapon) const
{
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() == weapon)
            return slot;
    }
    return nullptr;
}

// At angle 0 the picture points up, where y is negative, hence the 90 degrees. Direction (1, 0)
// gives 90 and (0, -1) gives 270 + 90 = 360; the result is not wrapped back below 360.
void CBaseTower::FaceDirection(CVec2 direction)
{
    SetAngle(MathHelper::RadiansToDegrees(WrapPositive(Atan2(direction))) + 90.0f);
}

// A silent change moves the aim without marking it for sending, yet leaves an earlier mark
// standing. The tower turns to the point in both cases.
void CBaseTower::SetTargetPosition(bool silent, float x, float y)
{
    const CVec2 point(x, y);
    if (!silent && (point.x != m_targetPosition.x || point.y != m_targetPosition.y))
        m_targetChanged = true;
    m_targetPosition = point;
    FaceDirection(point - GetPosition());
}

void CBaseTower::SendTargetPosition()
{
    // A change made in another targeting mode stays marked and goes out once the mode is the
    // active manual one.
    if (!m_targetChanged || m_properties.targetingMode != kTargetManualActive)
        return;
    // The point is sent relative to the tower: a target at (160, 90) for a tower at (100, 50) goes
    // out as (60, 40).
    if (m_pSide != nullptr && m_pSide->sendTargetPosition)
        m_pSide->sendTargetPosition(m_id, m_targetPosition - GetPosition());
    m_targetChanged = false;
}

// Fires at once whatever the weapons' state, without targets and without starting a cooldown.
// FireReadySlots is the variant that respects both.
void CBaseTower::FireSlots(const std::vector<std::int32_t> &slots)
{
    for (std::int32_t index : slots)
    {
        if (CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, index))
        {
            slot->GetWeapon()->m_pTarget = nullptr;
            slot->GetWeapon()->Fire(this);
        }
    }
}

void CBaseTower::FireReadySlots(const std::vector<std::int32_t> &slots)
{
    for (std::int32_t index : slots)
    {
        CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, index);
        if (slot == nullptr || slot->GetWeapon()->m_state != CWeapon::kReady)
            continue;
        slot->GetWeapon()->Fire(this);
        // Starting the cooldown here keeps a second trigger, such as another escape shortly after,
        // from firing the slot again before it has run out.
        slot->GetWeapon()->StartCooldown();
    }
}

// Credits the parent first, and through it the parents above, so a created tower's pops count for
// the whole chain.
void CBaseTower::AddPops(std::uint32_t pops)
{
    if (m_pParentTower != nullptr)
        m_pParentTower->AddPops(pops);
    m_pops += pops;
    // A limit below 1 means none, and that test has to precede the cast, which would turn a
    // negative limit into a huge one. With a limit of 10, going from 8 to 11 pops fires the slots
    // and removes the tower; later pops still count but return here.
    if (m_removeMe || m_properties.destroyAfterPops < 1 ||
        m_pops < static_cast<std::uint32_t>(m_properties.destroyAfterPops))
        return;
    FireSlots(m_properties.slotsToFireOnDestroyAfterPops);
    m_removeMe = true;
}

void CBaseTower::OnZorbEscaped(CZorbEscapedEvent *)
{
    FireReadySlots(m_properties.slotsToFireOnZorbEscape);
}

// A tower goes when its parent goes. The pointer is cleared at once, so later pops are not passed
// to the removed parent.
void CBaseTower::OnTowerRemoved(CTowerRemovedEvent *event)
{
    if (m_pParentTower == nullptr || event->m_tower != m_pParentTower)
        return;
    m_pParentTower = nullptr;
    m_removeMe = true;
}

// The event reaches every subscribed tower, so each one answers for itself alone, and only when
// the mover asked for the sub-towers to follow.
void CBaseTower::OnTowerMoved(CTowerMovedEvent *event)
{
    if (event->m_tower != this || !event->m_moveSubTowers)
        return;
    for (CBaseTower *subTower : m_subTowers)
        subTower->SetPosition(GetPosition());
}

void CBaseTower::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    OnZorbEscaped(event);
}

void CBaseTower::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    OnTowerRemoved(event);
}

void CBaseTower::HandleEvent(CTowerMovedEvent *event, bool &)
{
    OnTowerMoved(event);
}

// Marks the sub-towers for removal and forgets them. They are not deleted here, nor told through
// ParentDestroyed as they are in the destructor.
void CBaseTower::ReleaseSubTowers()
{
    for (CBaseTower *subTower : m_subTowers)
        subTower->m_removeMe = true;
    m_subTowers.clear();
}

void CBaseTower::SetSubTowersPosition(float x, float y)
{
    for (CBaseTower *subTower : m_subTowers)
        subTower->SetPosition(x, y);
}

void CBaseTower::PlaceSubTowers()
{
    const CVec2 pad = GetPosition();
    // A copy, so the loop stays valid if an aircraft leaves or joins m_subTowers while it is being
    // reset.
    const std::vector<CBaseTower *> subTowers = m_subTowers;
    for (CBaseTower *subTower : subTowers)
    {
        if (auto *aircraft = dynamic_cast<CAircraft *>(subTower))
        {
            // The reset comes first because it binds the aircraft to its side, whose aircraft
            // manager supplies the patterns for the path that SetPadPosition makes.
            aircraft->ResetAircraft();
            aircraft->SetPadPosition(pad.x, pad.y);
        }
    }
}

void CBaseTower::SetSubTowersAngle(float degrees)
{
    for (CBaseTower *subTower : m_subTowers)
        subTower->SetAngle(degrees);
}

// The tower stands at the centre of the rectangle, which is given by its corner: at (100, 80) with
// a size of 40 by 30 it is (80, 65, 40, 30).
SPlacementRect CBaseTower::GetPlacementRect() const
{
    const float w = m_modifierStack.ModifyPlacementW(m_properties.placementWidth);
    const float h = m_modifierStack.ModifyPlacementH(m_properties.placementHeight);
    const CVec2 position = GetPosition();
    return {position.x - w / 2.0f, position.y - h / 2.0f, w, h};
}

// Null is ignored. The list does not own the tower and does not check for duplicates;
// RemoveSubTower takes out one entry per call.
void CBaseTower::AddSubTower(CBaseTower *tower)
{
    if (tower != nullptr)
        m_subTowers.push_back(tower);
}

void CBaseTower::RemoveSubTower(CBaseTower *tower)
{
    const auto found = std::find(m_subTowers.begin(), m_subTowers.end(), tower);
    if (found != m_subTowers.end())
        m_subTowers.erase(found);
}

// Picks one Zorb by the weapon's own targeting mode if it has one, otherwise by the tower's. The
// search sees what the filter installed on the Zorb manager lets through, so UpdateWeapon calls
// this inside its filter scope. An unknown mode, a missing manager or a null weapon gives null.
CZorb *CBaseTower::FindTarget(CWeapon *weapon, CVec2 point, float range)
{
    CZorbManager *zorbs = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    if (zorbs == nullptr || weapon == nullptr)
        return nullptr;
    const SWeaponProperties &properties = weapon->m_properties;
    const std::uint32_t mode = properties.hasOwnTargetingMode ? properties.selfTargetMode : m_properties.targetingMode;
    switch (mode)
    {
    case kTargetFirst:
        return zorbs->GetFirstZorbInRange(point, range);
    case kTargetLast:
        return zorbs->GetLastZorbInRange(point, range);
    case kTargetClose:
    case kTargetAnyInRange:
        return zorbs->GetClosestZorbInRange(point, range);
    case kTargetStrong:
        return zorbs->GetStrongestZorbInRange(point, range);
    // These modes take the first Zorb wherever it is; point and range play no part.
    case kTargetAny:
    case kTargetManualActive:
    case kTargetManualPassive:
        return zorbs->GetFirstZorb();
    case kTargetArc:
    {
        std::vector<CZorb *> inRange;
        zorbs->GetZorbsInRange(point.x, point.y, range, inRange);
        // Undoes the 90 degrees added by FaceDirection: a tower at angle 90 looks along 0, to the
        // right.
        const float heading = MathHelper::DegreesToRadians(GetAngle() - 90.0f);
        const float halfArc = m_modifierStack.ModifyWeaponTargetingArc(properties.halfTargetingArc);
        CZorb *best = nullptr;
        float bestDifference = 0.0f;
        for (CZorb *zorb : inRange)
        {
            const float angle = WrapPositive(Atan2(zorb->GetPosition() - point));
            // The signed wrap makes the difference work across 0: with a heading of 0, a Zorb at
            // 350 degrees is 10 degrees off, not 350.
            const float difference = std::fabs(WrapSigned(angle - heading));
            // Strictly inside the arc; of equal differences the earlier Zorb stays.
            if (difference < halfArc && (best == nullptr || difference < bestDifference))
            {
                best = zorb;
                bestDifference = difference;
            }
        }
        return best;
    }
    default:
        return nullptr;
    }
}

// How far this tower sees on behalf of others: its default range if it uses one, otherwise the
// widest range among its active weapons that show theirs. With no such weapon it is 0.
float CBaseTower::GetSpottingRange()
{
    if (m_properties.useDefaultRangeCircle)
        return m_modifierStack.ModifyTargetRange(m_properties.defaultRangeSize);
    float range = 0.0f;
    for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
    {
        CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i));
        if (slot == nullptr || !IsSlotActive(static_cast<std::int32_t>(i), slot))
            continue;
        const CWeapon *weapon = slot->GetWeapon();
        if (weapon->m_properties.manuallyFired || !weapon->m_properties.showRange)
            continue;
        // The range is modified by the stack of the tower the weapon belongs to, which need not be
        // the tower holding the slot.
        const CBaseTower *owner = weapon->GetTower() != nullptr ? weapon->GetTower() : this;
        range = std::max(range, owner->m_modifierStack.ModifyTargetRange(weapon->m_properties.targetRange));
    }
    return range;
}

// Repeats the search from other towers, nearest first, and stops at the first one that yields a
// target. The caller must have checked the side and its tower manager, and must have this very
// filter installed, because editing its entries is what changes the search.
CZorb *CBaseTower::SearchFromSpotters(CWeapon *weapon, CZorbTargetingFilter &filter, bool camoAllowed,
                                      bool &camoLifted)
{
    const std::vector<CBaseTower *> &listed = m_pSide->towerManager->GetObjects();
    // Nearest first; towers at the same distance by id, which both devices share.
    std::vector<std::pair<float, CBaseTower *>> spotters;
    spotters.reserve(listed.size());
    for (CBaseTower *tower : listed)
    {
        if (tower != nullptr)
            spotters.emplace_back(DistanceSquared(tower->GetPosition(), GetPosition()), tower);
    }
    std::stable_sort(spotters.begin(), spotters.end(), [](const auto &a, const auto &b) {
        return a.first < b.first || (a.first == b.first && a.second->GetId() < b.second->GetId());
    });
    for (const auto &[distance, tower] : spotters)
    {
        if (tower == this || tower->m_removeMe || !tower->m_properties.canSpotForTowers ||
            !tower->IsEnabledStat() || !tower->IsFunctionallyEnabledStat())
            continue;
        CBaseTower *from = tower;
        if (tower->m_properties.type == kZoziRavud)
        {
            if (tower->m_subTowers.empty())
                continue;
            // This type looks from where its first sub-tower is, though with its own range, and
            // cannot spot without one.
            from = tower->m_subTowers.front();
        }
        // A spotter that sees camo lends that sight to a weapon that does not. The exclusion is
        // put back after a failed try, so the next spotter starts from the weapon's own limits;
        // after a hit it stays lifted.
        const bool lift = !camoAllowed && tower->CanTargetCamoStat();
        if (lift)
            filter.RemoveEntry(STargetingFilterEntry::kConditionList, kCamoExclusion);
        if (CZorb *target = FindTarget(weapon, from->GetPosition(), tower->GetSpottingRange()))
        {
            m_pSpotter = tower;
            camoLifted = lift;
            return target;
        }
        if (lift)
            filter.AddEntry(kCamoExclusion);
    }
    return nullptr;
}

// Gives the weapon its target for this step, lets it update, and returns whether that update
// fired. A disabled tower's weapons are not updated at all.
bool CBaseTower::UpdateWeapon(const float &dt, CWeapon *weapon, CWeaponSlot *)
{
    if (!IsEnabledStat() || !IsFunctionallyEnabledStat() || weapon == nullptr)
        return false;
    if (m_properties.fireWeaponAndDestroy)
        weapon->Fire(this);
    CZorbManager *zorbs = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    bool camoLifted = false;
    // A target found for a weapon that cannot use it would be dropped unread: no search. Only a weapon that
    // fires as it updates, aims on its own (the facing and its picture read its target) or fires by hand
    // searches always.
    const SWeaponProperties &weaponProperties = weapon->m_properties;
    if (zorbs != nullptr && !m_properties.fireWeaponAndDestroy && !weaponProperties.targetsIndependently &&
        !weaponProperties.manuallyFired && !weapon->ReadsTargetInUpdate(dt))
    {
        weapon->m_pTarget = nullptr;
    }
    else if (zorbs != nullptr)
    {
        const SWeaponProperties &properties = weapon->m_properties;
        CZorbTargetingFilter filter;
        // A copy, so the camo entry added and removed below does not change the weapon's own
        // filter.
        if (weapon->m_pTargetingFilter != nullptr)
            filter = *weapon->m_pTargetingFilter;
        const bool camoAllowed = properties.setsOwnCamoTargeting ? properties.canSelfTargetCamo : CanTargetCamoStat();
        if (!camoAllowed)
            filter.AddEntry(kCamoExclusion);
        // The filter applies until the end of this block, so it is off the manager again before
        // the weapon updates.
        const CZorbFilterScope scope(*zorbs, &filter);
        CVec2 point = GetPosition();
        // With the tower at (0, 0) and the launch point at (50, 0), the search is centred on (5,
        // 0).
        if (properties.targetsIndependently)
            point = point + (weapon->GetLaunchPoint() - GetPosition()) * kIndependentSearchShift;
        const float range = m_modifierStack.ModifyTargetRange(properties.targetRange);
        CZorb *target = FindTarget(weapon, point, range);
        // With no Zorbs on the board the spotters could find none, so the sorting of all towers is
        // saved.
        if (target == nullptr && properties.canSpotFromOtherTowers && m_pSide->towerManager != nullptr &&
            !zorbs->GetObjects().empty())
            target = SearchFromSpotters(weapon, filter, camoAllowed, camoLifted);
        weapon->m_pTarget = target;
    }
    // A target seen through a camo-sighted spotter may be shot at during this update only.
    const bool canTargetCamo = m_properties.canTargetCamo;
    if (camoLifted)
        m_properties.canTargetCamo = true;
    const bool fired = weapon->Update(dt);
    if (camoLifted)
        m_properties.canTargetCamo = canTargetCamo;
    // The spotter holds for this one update; clearing it keeps the next weapon from using a
    // pointer that was found for this one.
    m_pSpotter = nullptr;
    return fired;
}

// The order matters: lifetime, then weapons, then the facing that reads their new targets, and
// last the removal rules and the shot counter. A tower marked for removal on the way still
// finishes its step.
void CBaseTower::Process(const float &dt)
{
    if (!IsEnabledStat())
        return;
    AdvanceFireAnimation(dt);
    // Placed after the animation, so a picture in motion plays on once the match has ended while
    // weapons and timers stand still.
    if (m_pSide != nullptr && m_pSide->matchEnded && m_pSide->matchEnded())
        return;
    if (m_limitedLife)
    {
        // Limited life runs down during rounds, or at any time in the sandbox, so a tower does not
        // age between rounds.
        const bool roundRunning = m_pSide != nullptr && m_pSide->roundRunning != nullptr && *m_pSide->roundRunning;
        if (roundRunning || (m_pSide != nullptr && m_pSide->sandbox))
            m_lifeRemaining -= dt;
        if (!(m_lifeRemaining > 0.0f))
        {
            m_removeMe = true;
            m_reportRemoval = false;
        }
    }

    // Weapons that target independently and rotate the tower, for the facing below.
    bool independent = false;
    if (m_properties.firesWeaponsInSequence)
    {
        m_sequencePositions.resize(m_properties.firingSequences.size(), 0);
        // Marks slots served by a sequence, so the two passes below do not update them again.
        std::vector<bool> handled(m_weaponSlots.size(), false);
        for (std::size_t i = 0; i < m_properties.firingSequences.size(); ++i)
        {
            const std::vector<std::int32_t> &sequence = m_properties.firingSequences[i];
            if (sequence.empty())
                continue;
            std::uint32_t &position = m_sequencePositions[i];
            // One weapon per sequence gets its turn in a step. With {0, 2, 1}, slot 0 fires, the
            // position becomes 1, and slot 2 is up in the next step.
            const std::int32_t index = sequence[position % sequence.size()];
            CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, index);
            if (slot == nullptr)
                continue;
            CWeapon *weapon = slot->GetWeapon();
            weapon->m_isActive = IsSlotActive(index, slot);
            independent = independent || weapon->m_properties.targetsIndependently;
            const bool fired = UpdateWeapon(dt, weapon, slot);
            // An inactive or empty weapon passes its turn; an active one waits until it fires.
            if (fired || !weapon->m_isActive || weapon->IsOutOfAmmo())
                position = static_cast<std::uint32_t>((position + 1) % sequence.size());
            if (fired)
                ++m_shotCount;
            handled[static_cast<std::size_t>(index)] = true;
        }
        for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
        {
            CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i));
            // Manually fired weapons stand outside the turns and are updated each step.
            if (slot == nullptr || handled[i] || !slot->GetWeapon()->m_properties.manuallyFired)
                continue;
            slot->GetWeapon()->m_isActive = IsSlotActive(static_cast<std::int32_t>(i), slot);
            UpdateWeapon(dt, slot->GetWeapon(), slot);
            handled[i] = true;
        }
        for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
        {
            // Weapons waiting for their turn just keep their display going; they neither search
            // nor fire.
            if (!handled[i] && SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i)) != nullptr)
                m_weaponSlots[i]->GetWeapon()->UpdateDisplay(dt);
        }
    }
    else
    {
        for (std::size_t i = 0; i < m_weaponSlots.size(); ++i)
        {
            CWeaponSlot *slot = SlotWithWeapon(m_weaponSlots, static_cast<std::int32_t>(i));
            if (slot == nullptr)
                continue;
            CWeapon *weapon = slot->GetWeapon();
            weapon->m_isActive = IsSlotActive(static_cast<std::int32_t>(i), slot);
            independent = independent || weapon->m_properties.targetsIndependently;
            if (UpdateWeapon(dt, weapon, slot))
                ++m_shotCount;
        }
    }

    // Faces the mean of the aims of the independent weapons that have a target; with no target the
    // tower keeps its facing.
    if (independent && m_properties.rotatesToTarget)
    {
        CVec2 sum;
        int counted = 0;
        for (CWeaponSlot *slot : m_weaponSlots)
        {
            const CWeapon *weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            if (weapon == nullptr || !weapon->m_isActive || weapon->m_properties.manuallyFired ||
                !weapon->m_properties.rotatesToTarget || !weapon->m_properties.targetsIndependently ||
                !weapon->m_properties.showRange || weapon->m_pTarget == nullptr)
                continue;
            CVec2 direction = weapon->m_aimDirection;
            const float length = MathHelper::Sqrt(direction.x * direction.x + direction.y * direction.y);
            // Unit length gives each aim the same weight; a zero aim is left as it is to avoid
            // dividing by 0. Aims (1, 0) and (0, 1) average to (0.5, 0.5), so the tower turns to
            // 45 + 90 = 135 degrees.
            if (length != 0.0f)
                direction = direction / length;
            sum = sum + direction;
            ++counted;
        }
        if (counted > 0)
            FaceDirection(sum / static_cast<float>(counted));
    }

    if (m_properties.fireWeaponAndDestroy)
        m_removeMe = true;
    // A duration of 0 or less means no limit. Unlike the limited life above, this clock also runs
    // between rounds.
    if (m_properties.duration > 0.0f)
    {
        m_elapsed += dt;
        if (m_elapsed >= m_properties.duration)
            m_removeMe = true;
    }
    if (!m_properties.slotsToFireEveryNShots.empty() &&
        static_cast<std::int64_t>(m_shotCount) >= m_properties.numberOfShotsToFire)
    {
        FireReadySlots(m_properties.slotsToFireEveryNShots);
        // Back to 0 even if none of the slots was ready, and without carrying over a surplus: with
        // a limit of 5, two shots that take the count from 4 to 6 trigger once and the sixth is
        // dropped.
        m_shotCount = 0;
    }
    // Limits reports of the aim to one per interval, however often the point moves in between. The
    // call is virtual, so an aircraft reports in its own way on the same timer.
    m_targetSendTimer -= dt;
    if (!(m_targetSendTimer > 0.0f))
    {
        m_targetSendTimer = kTargetReportInterval;
        SendTargetPosition();
    }
}
