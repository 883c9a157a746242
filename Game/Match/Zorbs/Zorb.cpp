/*
 * Steps a path-following sprite through the match: its status effects, damage, movement and
 * drawing. Process updates the held effects in key order, lets each alter the speed, then hands
 * the result to Move, which asks the path for a position and sets the sprite's place, angle and
 * draw layer. Damage lowers the health and picks the matching damage-level picture, but only marks
 * the Zorb as popped; acting on that is left to the caller. Effects may add or remove effects of
 * their owner while they run, so the loops that update or remove them look entries up again by
 * key. ShowCompound and DrawWithEffects serve drawing only.
 */
#include "Game/Match/Zorbs/Zorb.h"

#include "Game/Match/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Match/StatusEffects/GlueStatusEffect.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Rounds past this speed Zorbs up, reaching the top factor at the top round.
constexpr float kLateRoundStart = 85.0f;
constexpr float kLateRoundSpan = 115.0f;
constexpr float kLateRoundTopFactor = 6.6f;

constexpr std::int32_t kVUZDecalPart = 3;
constexpr std::int32_t kVUVODecalPart = 5;
constexpr float kDecalOffsetY = -3.0f;
// Layouts are shown still, just past their first key.
constexpr float kStillFrameTime = 0.001f;
constexpr const char *kZorbSpriteFolder = "Assets/JSON/ZorbSprites/";

// Toward zero, held inside the int32 range (NaN gives 0).
std::int32_t TruncateHealth(float health)
{
    // Only NaN differs from itself.
    if (!(health == health))
        return 0;
    // The int32 maximum becomes 2147483648 as a float, so this also catches the first value the
    // cast below could not hold.
    if (health >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (health <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(health);
}

// Toward zero; below zero (and NaN) gives 0.
std::uint32_t TruncateUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// With thresholds 10, 20 and 30, a health of 25.7 truncates to 25, the first key above is 30, and
// the entry before it, 20, is returned. A health of 5 has no entry before it and gets 10. The
// pointer is into the map, so it lasts only as long as that entry.
template <typename T>
const T *AtThreshold(const std::map<std::int32_t, T> &levels, float health)
{
    if (levels.empty())
        return nullptr;
    auto above = levels.upper_bound(TruncateHealth(health));
    if (above == levels.begin())
        return &above->second;
    return &std::prev(above)->second;
}
}

CZorb::CZorb(SCompoundSprite *definition, float x, float y)
      : CCompoundSprite(CVec2 {x, y}, definition, nullptr)
{
}

CZorb::~CZorb()
{
    // Effects go first, while the members their OnRemove may reach through the owner still exist.
    CountDownLayerEffects(false);
    SetDecal(nullptr);
}

std::uint32_t CZorb::GetAdjustedDUV() const
{
    const float initial = m_pInfo != nullptr ? m_pInfo->initialHealth : 0.0f;
    // Leak damage 100, initial health 700 and full health 770.5 give 100 + 770 - 700 = 170.
    return GetLeakDamage() + TruncateUnsigned(m_maxHealth) - TruncateUnsigned(initial);
}

std::int32_t CZorb::GetRound() const
{
    return m_pSide != nullptr && m_pSide->roundNumber != nullptr ? *m_pSide->roundNumber : 0;
}

float CZorb::GetBaseSpeed() const
{
    if (m_pInfo == nullptr)
        return 0.0f;
    // The bonus adds to the multiplier, not to the speed: base 25, multiplier 1 and bonus 0.2 give
    // 30.
    const float bonus = m_pSide != nullptr && m_pSide->speedBonus ? m_pSide->speedBonus(GetRound()) : 0.0f;
    return m_pInfo->baseSpeed * (m_pInfo->speedMultiplier + bonus);
}

float CZorb::GetCurrentSpeed() const
{
    if (IsStopped())
        return 0.0f;
    float speed = GetBaseSpeed();
    // Each effect alters the speed left by the one before, so the ascending key order is part of
    // the result.
    for (const auto &[key, effect] : m_statusEffects)
    {
        if (effect->m_stopsMovement && !effect->m_finished)
            return 0.0f;
        speed = effect->ModifySpeed(speed);
    }
    return speed;
}

CStatusEffect *CZorb::GetStatusEffect(std::uint64_t type) const
{
    const auto found = m_statusEffects.find(type);
    return found != m_statusEffects.end() ? found->second.get() : nullptr;
}

float CZorb::GetRemainingDistance() const
{
    // Without a path the length counts as 0, and the result is minus the distance.
    return (m_pPath != nullptr ? m_pPath->GetLength() : 0.0f) - m_distance;
}

bool CZorb::HasReachedEnd() const
{
    return m_pPath != nullptr && m_distance >= m_pPath->GetLength();
}

bool CZorb::IsUnderground() const
{
    // Move sets both flag fields from the same answer, but SetPathCursor changes only the cursor,
    // so they can differ until the next Move.
    return !IsVAROClass() && (m_previousSegmentFlags & kUndergroundSegment) != 0 &&
           (m_cursor.flags & kBetweenNodesSegment) == 0;
}

float CZorb::GetAnimationTimeForHealth(float health) const
{
    if (m_pInfo == nullptr)
        return 0.0f;
    const float *time = AtThreshold(m_pInfo->graphicsAtDamageLevels, health);
    return time != nullptr ? *time : 0.0f;
}

const std::string *CZorb::GetSpriteForHealth(float health) const
{
    return AtThreshold(m_spritesAtDamageLevels, health);
}

const std::string *CZorb::GetGlueSpriteForHealth(float health, bool corrosive) const
{
    return AtThreshold(corrosive ? m_corrosiveGlueSpritesAtDamageLevels : m_glueSpritesAtDamageLevels, health);
}

void CZorb::AddStatusEffect(std::unique_ptr<CStatusEffect> effect, bool force, bool refresh)
{
    if (!effect)
        return;
    const std::uint64_t type = effect->GetType();
    const bool immune = (m_statusImmunity & type) != 0 && !force;
    const auto held = m_statusEffects.find(type);
    if (held != m_statusEffects.end())
    {
        if (refresh && !immune)
        {
            // The held effect takes the newcomer's duration; the newcomer is then destroyed
            // without ever being applied.
            held->second->m_timeRemaining = effect->m_duration;
            held->second->m_finished = false;
        }
        return;
    }
    if (immune)
        return;
    // The reference outlives the move below, which empties the pointer but leaves the object where
    // it is.
    CStatusEffect &added = *effect;
    m_statusEffects.emplace(type, std::move(effect));
    added.m_pOwner = this;
    added.OnApply();
    // Set last: during OnApply the effect is already found in the map, but its bit is not yet in
    // the status flags.
    m_activeStatusEffects |= type;
}

void CZorb::RemoveEffect(std::uint64_t key, std::uint64_t bits)
{
    auto found = m_statusEffects.find(key);
    if (found == m_statusEffects.end())
        return;
    // Kept only to compare addresses: if OnRemove put another effect under the same key, that one
    // must stay.
    const CStatusEffect *effect = found->second.get();
    found->second->OnRemove();
    // OnRemove may have changed the map.
    found = m_statusEffects.find(key);
    if (found != m_statusEffects.end() && found->second.get() == effect)
    {
        // Held here so that the entry is out of the map before the effect's destructor runs at the
        // end of this block.
        const std::unique_ptr<CStatusEffect> removed = std::move(found->second);
        m_statusEffects.erase(found);
    }
    m_activeStatusEffects &= ~bits;
}

void CZorb::RemoveStatusEffects(std::uint64_t mask)
{
    // Collected first, since removal erases entries and would break the walk. A key that has gone
    // by its turn is skipped by RemoveEffect.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> marked;
    for (const auto &[key, effect] : m_statusEffects)
    {
        if ((effect->GetType() & mask) != 0)
            marked.emplace_back(key, effect->GetType());
    }
    for (const auto &[key, type] : marked)
        RemoveEffect(key, type);
}

void CZorb::CountDownLayerEffects(bool onPop)
{
    // Set before the first OnRemove, so that effects can tell a final removal from an ordinary
    // one.
    if (!onPop)
        m_leavingPlay = true;
    std::vector<std::uint64_t> marked;
    for (const auto &[key, effect] : m_statusEffects)
    {
        bool reachedZero = false;
        // An effect with 2 remaining survives this pop with 1 and is removed at the next.
        if (effect->m_persistCount != CStatusEffect::kNoPersistLimit)
            reachedZero = --effect->m_persistRemaining == 0;
        if (reachedZero || !onPop)
            marked.push_back(key);
    }
    for (const std::uint64_t key : marked)
        RemoveEffect(key, key);
}

void CZorb::Damage(std::uint32_t damageTypes, bool force, float amount)
{
    // One shared bit is enough to refuse the whole hit: types 1 and 4 together do nothing against
    // an immunity to 1.
    if ((m_damageImmunity & damageTypes) != 0 && !force)
        return;
    // Without the effect the cast gives null and the amount stands. With multiplier 3 and addend
    // 1, an amount of 2 becomes 7.
    if (const auto *multiplier = dynamic_cast<const CDamageMultiplierStatusEffect *>(
            GetStatusEffect(kDamageMultiplierEffect)))
        amount = amount * multiplier->m_multiplier + multiplier->m_addend;
    m_health -= amount;
    m_lastDamageTypes = damageTypes;
    if (m_health <= 0.0f)
        m_popped = true;

    // Damage levels are either times on one timeline or separate layout files; the timeline wins
    // when both are filled.
    if (m_pInfo != nullptr && !m_pInfo->graphicsAtDamageLevels.empty())
    {
        ShowDamageLevel();
        if (amount > 0.0f && GetZorbType() == kCeramic)
            PlaySound(m_pSide != nullptr ? m_pSide->ceramicHitSound : -1);
    }
    else if (!m_spritesAtDamageLevels.empty())
    {
        const std::string *level = GetSpriteForHealth(m_health);
        if (level != nullptr && *level != m_compound)
        {
            // The decal goes on the new layout: off, and on again where the new parts put it.
            std::unique_ptr<CSprite> decal = std::move(m_decal);
            if (decal)
                decal->SetParent(nullptr);
            m_compound = *level;
            SetDecal(std::move(decal));
            SetAnimationTime(kStillFrameTime);
            if (CAnimationSystem *animation = GetAnimation())
                animation->Stop();
        }
        if (IsVAROClass())
            PlaySound(m_pSide != nullptr ? m_pSide->varoHitSound : -1);
    }
    if (IsVAROClass())
    {
        CStatusEffect *glue = GetStatusEffect(kStrongGlueTopEffect);
        if (glue == nullptr)
            glue = GetStatusEffect(kStrongGlueBottomEffect);
        if (auto *strongGlue = dynamic_cast<CGlueStatusEffect *>(glue))
            strongGlue->RefreshVAROLook();
    }
}

void CZorb::HoldFreezeImmunity()
{
    // Only the first hold records the earlier immunity; a later one would see the bit that the
    // first hold set.
    if (m_freezeHolds++ == 0)
        m_piercingImmuneBeforeFreeze = (m_damageImmunity & kPiercingDamage) != 0;
    m_damageImmunity |= kPiercingDamage;
}

void CZorb::ReleaseFreezeImmunity()
{
    // A release with no hold left stops at the first test, so the count cannot go below zero.
    if (m_freezeHolds == 0 || --m_freezeHolds != 0)
        return;
    if (!m_piercingImmuneBeforeFreeze)
        m_damageImmunity &= ~kPiercingDamage;
}

void CZorb::TakeHold(EZorbHold kind)
{
    ++m_holds[static_cast<std::size_t>(kind)];
}

void CZorb::ReleaseHold(EZorbHold kind)
{
    std::int32_t &count = m_holds[static_cast<std::size_t>(kind)];
    if (count > 0)
        --count;
}

void CZorb::DropHolds()
{
    m_holds.fill(0);
    // CZorbHolds records compare this number, so a record from before the drop cannot release a
    // hold taken after it.
    ++m_holdEra;
}

void CZorb::PlaySound(std::int32_t id) const
{
    if (id >= 0 && m_pSide != nullptr && m_pSide->playSound)
        m_pSide->playSound(id);
}

void CZorb::ShowDamageLevel()
{
    const std::size_t levels = m_pInfo != nullptr ? m_pInfo->graphicsAtDamageLevels.size() : 0;
    const float span = static_cast<float>(std::max<std::size_t>(levels, 1));
    // Each variant owns a band as long as all the levels together. With 5 levels a band is 0.25
    // seconds, so variant 2 at a level time of 0.1 shows 0.1 + 2 x 0.25 = 0.6. Without levels a
    // band is 0.05.
    SetAnimationTime(GetAnimationTimeForHealth(m_health) + static_cast<float>(m_graphicsVariant) * span *
                                                                 kDamageLevelSpan);
}

void CZorb::Process(const float &dt)
{
    // Runs before the capture test, so a captured Zorb keeps animating while its effects and their
    // timers stand still.
    CCompoundSprite::Process(dt);
    if (IsCaptured())
        return;
    const float baseSpeed = GetBaseSpeed();
    float speed = baseSpeed;
    // Read before the effects run: a stop hold taken by an effect below counts from the next step,
    // while an external-move hold counts at once.
    bool blocked = IsStopped();
    bool stunned = false;
    // By key: an effect's step may add or remove effects of its owner.
    auto entry = m_statusEffects.begin();
    while (entry != m_statusEffects.end())
    {
        const std::uint64_t key = entry->first;
        entry->second->Update(dt);
        // Update may have erased this entry, so the old iterator cannot be trusted. An effect
        // added under a higher key is still reached in this step; one under a lower key waits for
        // the next.
        entry = m_statusEffects.find(key);
        if (entry == m_statusEffects.end())
        {
            entry = m_statusEffects.upper_bound(key);
            continue;
        }
        CStatusEffect &effect = *entry->second;
        speed = effect.ModifySpeed(speed);
        // Noted before the finished test, so the Zorb also stands still in the step in which its
        // stun ends.
        if (effect.GetType() == kStunEffect)
            stunned = true;
        if (effect.m_finished)
            RemoveEffect(key, key);
        else if (effect.m_stopsMovement)
            blocked = true;
        entry = m_statusEffects.upper_bound(key);
    }
    if (blocked || IsExternallyMoved() || stunned)
        return;
    // Slowing effects cannot take this type below half its base speed: base 20 slowed to 4 walks
    // at 10.
    if (GetZorbType() == kVUVO && speed < baseSpeed * 0.5f)
        speed = baseSpeed * 0.5f;
    Move(dt, speed);
}

void CZorb::Move(float dt, float speed)
{
    if (m_pPath == nullptr)
        return;
    const float round = static_cast<float>(GetRound());
    // Round 100 gives 15 / 115 x 6.6 = 0.86, raised to 1, so the gain first shows at round 103
    // (1.03). Round 200 gives 6.6, and later rounds keep rising.
    const float factor = std::max(1.0f, (round - kLateRoundStart) / kLateRoundSpan * kLateRoundTopFactor);
    m_distance += factor * speed * dt;

    // Saved before the cursor is overwritten; the emerging test below needs the previous step's
    // state.
    const std::int32_t before = m_cursor.flags;
    const std::int32_t layerBefore = m_cursor.drawLayer;
    const SPathPosition answer = m_cursor.HasHint() ? m_pPath->GetPositionAtDistance(m_distance, m_cursor)
                                                    : m_pPath->GetPositionAtDistance(m_distance);
    m_cursor = answer;
    // The path's own distance replaces the computed one, keeping distance and position in
    // agreement.
    m_distance = answer.distance;
    m_previousSegmentFlags = answer.flags;

    const std::int32_t flags = answer.flags;
    if (m_pInfo != nullptr && m_pInfo->canGoUnderground)
    {
        m_drawLayer = static_cast<std::uint32_t>(answer.drawLayer);
        const bool emerging = (flags & kBetweenNodesSegment) != 0;
        if ((flags & kUndergroundSegment) != 0)
        {
            SetShown(emerging);
            if (emerging)
            {
                m_drawLayer = kEmergingLayer;
                // The bit is stored in the cursor too, because the next step reads it back as
                // layerBefore.
                m_cursor.drawLayer |= static_cast<std::int32_t>(kEmergingLayer);
            }
        }
        else
        {
            SetShown(true);
            // Either the last step was underground, or it was between nodes and already marked as
            // emerging. The mark therefore lasts until the between-nodes stretch ends.
            const bool fromUnderground =
                (before & kUndergroundSegment) != 0 ||
                ((before & kBetweenNodesSegment) != 0 && (layerBefore & static_cast<std::int32_t>(kEmergingLayer)) != 0);
            if (emerging && fromUnderground)
            {
                m_drawLayer = kEmergingLayer;
                m_cursor.drawLayer |= static_cast<std::int32_t>(kEmergingLayer);
            }
        }
    }
    else
    {
        const bool rotates = m_pInfo != nullptr && m_pInfo->rotateToPathDirection;
        // A Zorb that turns with the path is hidden where the path gives no direction to turn to.
        SetShown(!(rotates && answer.direction.x == 0.0f && answer.direction.y == 0.0f));
    }

    SetPosition(answer.position.x, answer.position.y);

    if (m_pInfo != nullptr && m_pInfo->rotateToPathDirection)
    {
        double angle = MathHelper::Atan2(answer.direction.y, answer.direction.x);
        if (angle < 0.0)
            angle += 2.0 * static_cast<double>(MathHelper::kPi);
        // A direction of (1, 0) gives 0 + 90 = 90 degrees; (0, -1) gives -90, wrapped to 270, and
        // then 360.
        SetAngle(MathHelper::RadiansToDegrees(static_cast<float>(angle)) + 90.0f);
    }
}

void CZorb::SetLookFlags(std::int32_t flags)
{
    m_lookFlags = flags;
    // The flags serve directly as the band number: camo is 1, regrow 2, and both together 3.
    SetVariant(static_cast<std::uint32_t>(flags));
}

void CZorb::SetVariant(std::uint32_t variant)
{
    m_graphicsVariant = variant;
    if (!m_spritesAtDamageLevels.empty())
        return;
    ShowDamageLevel();
}

void CZorb::ShowCompound(CTextureManager *textures)
{
    if (m_drawnCompound == m_compound)
        return;
    // Noted before loading, so a layout that fails to load is not tried again until the name
    // changes.
    m_drawnCompound = m_compound;
    if (m_compound.empty() || textures == nullptr)
        return;
    // The damage-level files are named without their extension.
    const bool bare = m_compound.find('.') == std::string::npos;
    if (SCompoundSprite *layout = textures->LoadCompound(kZorbSpriteFolder, bare ? m_compound + ".json" : m_compound))
        SetCompound(layout, false, false);
}

void CZorb::SetDecal(std::unique_ptr<CSprite> decal)
{
    // Detached first, because the assignment below deletes the old decal.
    if (m_decal)
        m_decal->SetParent(nullptr);
    m_decal = std::move(decal);
    if (!m_decal)
        return;
    // m_decal owns the sprite, so the tree must not.
    m_decal->SetOwnedByTree(false);
    m_decal->SetParent(this);
    PlaceDecal();
}

void CZorb::PlaceDecal()
{
    // Needs a decal to be set. A kVARO Zorb, or one whose decal part is not found, leaves the
    // decal's position as it was.
    const std::uint32_t type = GetZorbType();
    if (type == kVUZ || type == kVUVO)
    {
        if (const CSprite *part = FindPartById(type == kVUZ ? kVUZDecalPart : kVUVODecalPart))
        {
            const CVec2 at = part->GetPosition();
            m_decal->SetPosition(at.x, at.y);
        }
    }
    else if (type != kVARO)
    {
        m_decal->SetPosition(0.0f, kDecalOffsetY);
    }
    const SSpriteInfo *frame = m_decal->GetSpriteInfo();
    const bool coloured = frame != nullptr && frame->name.find("colour") != std::string::npos;
    // White keeps the picture's own colours; the other decals are tinted black, except on a black
    // Zorb.
    const std::uint8_t shade = coloured || type == kBlack ? 255 : 0;
    m_decal->SetRGB(shade, shade, shade, kAllCorners);
}

void CZorb::DrawWithEffects()
{
    // The Zorb itself is rendered at the start of the second pass, between the two groups of
    // effects.
    for (const std::int32_t layer : {CStatusEffect::kDrawBeneath, CStatusEffect::kDrawAbove})
    {
        if (layer == CStatusEffect::kDrawAbove)
            Render(true);
        for (const auto &[key, effect] : m_statusEffects)
        {
            if (effect->m_drawLayer == layer)
                effect->Draw();
        }
    }
}

SZorbInfo::SZorbInfo() = default;

SZorbInfo::~SZorbInfo() = default;
