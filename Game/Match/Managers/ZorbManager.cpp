/*
 * Keeps the Zorbs of one side from spawn to deletion and answers targeting and collision queries
 * about them. AddZorb prepares a newcomer; Process moves the Zorbs, turns popped ones into
 * children and upgraded ones into replacements, and finally calls RebuildGrid. That files
 * m_objects into sorted intrusive lists by cell, with large Zorbs apart, and the range queries and
 * CollideProjectile read those lists, so a Zorb added since the last step is not found by them
 * yet. A removed Zorb is marked popped and unlinked at once but deleted only at the start of the
 * next Process, so pointers to it last until then.
 */
#include "Game/Match/Managers/ZorbManager.h"

#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/StatusEffects/VisualStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundInfo.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Zorbs/CollisionGeometry.h"
#include "Game/Match/Zorbs/FloatingPopText.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"

#include <boost/intrusive/list.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr std::uint32_t kPopTextSlots = 40;
constexpr const char *kZorbSpriteFolder = "Assets/JSON/ZorbSprites/";
constexpr const char *kTypePlaceholder = "{type}";
// The widest gap along the path between neighbouring children of one pop.
constexpr float kMaxChildSpacing = 20.0f;
constexpr float kFarAway = 1e37f;
// Cell indices are held well inside int before the clamp (NaN lands low).
constexpr float kCellIndexLimit = 1e6f;

// Zorb types.
constexpr std::uint32_t kRed = 2;
constexpr std::uint32_t kVUZ = 8192;
constexpr std::uint32_t kVUVO = 16384;

// Status-effect keys.
constexpr std::uint64_t kMoveToPath = std::uint64_t {1} << 4;
constexpr std::uint64_t kTempestTornado = std::uint64_t {1} << 5;
constexpr std::uint64_t kZorbSpeedBoost = std::uint64_t {1} << 20;
constexpr std::uint64_t kZorbSpeedBoostEffect = std::uint64_t {1} << 21;
constexpr std::uint64_t kVAROSpeedBoostEffect = std::uint64_t {1} << 35;
constexpr std::uint64_t kVAROHealthBoostEffect = std::uint64_t {1} << 36;
constexpr std::uint64_t kMoveOnCurve = std::uint64_t {1} << 24;
constexpr std::uint64_t kVacStatus = std::uint64_t {1} << 26;
constexpr std::uint64_t kCamo = std::uint64_t {1} << 11;
constexpr std::uint64_t kMisdirection = std::uint64_t {1} << 29;
constexpr std::uint64_t kDUVDamage = std::uint64_t {1} << 31;
// GetZorbsInDistanceWindow leaves these Zorbs out, because it works back from base speed along the
// path.
constexpr std::uint64_t kMovedByEffect = kMoveToPath | kTempestTornado | kVacStatus | kMoveOnCurve;

// One-step type upgrades. Adjustments use the first ten pairs only (up to Rainbow -> Ceramic).
constexpr std::pair<std::uint32_t, std::uint32_t> kUpgrades[] = {
    {2, 4},       {4, 8},       {8, 16},       {16, 32},   {32, 64},    {64, 512},   {128, 512},
    {256, 1024},  {512, 1024},  {1024, 2048},  {2048, 4096}, {4096, 8192}, {8192, 16384},
};
// The tenth pair is 1024 to 2048, so adjustments never lift a type beyond 2048, while UpgradeZorb
// uses the whole table.
constexpr std::size_t kAdjustmentUpgrades = 10;

// Takes one step through the first pairs of the table. A type not found there comes back
// unchanged, so extra steps at the top do nothing: 64 becomes 512, 16384 stays 16384.
std::uint32_t UpgradeOnce(std::uint32_t type, std::size_t pairs)
{
    for (std::size_t i = 0; i < pairs; ++i)
    {
        if (kUpgrades[i].first == type)
            return kUpgrades[i].second;
    }
    return type;
}

// The draw of the adjustments: the seeded generator of the match (x := x * 48271 mod 2^31 - 1).
constexpr std::uint64_t kAdjustmentModulus = 2147483647;
// A draw stays below 2^31 and this factor below 2^16, so the product fits easily in 64 bits before
// the modulus is taken.
constexpr std::uint64_t kAdjustmentMultiplier = 48271;
constexpr std::uint32_t kAdjustmentPhases = 5;

// The pattern with every "{type}" replaced by the type name.
std::string WithType(const std::string &pattern, const std::string &type)
{
    std::string name = pattern;
    const std::size_t length = std::strlen(kTypePlaceholder);
    // The search resumes behind the inserted text, so a type name is never searched itself and the
    // loop ends. The pattern "{type}_fast" with "red" gives "red_fast".
    for (std::size_t at = name.find(kTypePlaceholder); at != std::string::npos;
         at = name.find(kTypePlaceholder, at + type.size()))
        name.replace(at, length, type);
    return name;
}

// Gives the cell of a coordinate, shifted by the offset and held between 0 and last. With cells 50
// wide, 130 lies in cell 2, and an offset of -1 gives 1.
int ClampedCell(float coordinate, float cellSize, int offset, int last)
{
    float cell = std::floor(coordinate / cellSize);
    // Written as a negation so that NaN enters the branch too; converting NaN to int would be
    // undefined.
    if (!(cell >= -kCellIndexLimit))
        cell = -kCellIndexLimit;
    if (cell > kCellIndexLimit)
        cell = kCellIndexLimit;
    return std::clamp(static_cast<int>(cell) + offset, 0, last);
}

// Every effect the Zorb holds, cloned onto the other, in key order; with checkFilters only those whose
// targeting filter the other passes. The first child of a pop also takes over the regrowth state.
void CloneEffects(const CZorb &from, CZorb &to, bool checkFilters, bool takeRegrowth)
{
    // Keys are single bits, so 64 lookups cover every possible effect, and in the same order for
    // every Zorb.
    for (int bit = 0; bit < 64; ++bit)
    {
        const std::uint64_t key = std::uint64_t {1} << bit;
        const CStatusEffect *effect = from.GetStatusEffect(key);
        if (effect == nullptr || (checkFilters && !effect->GetTargetingFilter().Passes(to)))
            continue;
        std::unique_ptr<CStatusEffect> copy(effect->Clone());
        if (takeRegrowth)
        {
            auto *regen = dynamic_cast<CRegenStatusEffect *>(copy.get());
            // The clone turned out to be a regen effect, so its source is one as well and the
            // static cast holds.
            if (regen != nullptr)
                regen->m_regrowthTimer = static_cast<const CRegenStatusEffect *>(effect)->m_regrowthTimer;
        }
        to.AddStatusEffect(std::move(copy), false, false);
    }
}

template <std::size_t N>
void CopyRing(const SIdRing<N> &from, SIdRing<N> &to)
{
    for (std::uint32_t i = 0; i < from.count; ++i)
        to.Add(from.ids[i]);
}

void RescaleThresholds(std::map<std::int32_t, std::string> &levels, float k)
{
    std::map<std::int32_t, std::string> scaled;
    // Thresholds are truncated to whole numbers, and emplace keeps the first entry on a clash.
    // With k at 0.5, both 24 and 25 become 12 and the sprite of 24 wins.
    for (auto &[threshold, sprite] : levels)
        scaled.emplace(static_cast<std::int32_t>(k * static_cast<float>(threshold)), std::move(sprite));
    levels = std::move(scaled);
}
// The links live inside the Zorb, so the list owns nothing and a Zorb can be in only one list per
// tag. The size is not stored, because hooks that unlink themselves could not update it; size()
// therefore walks the list.
template <class Tag>
using tZorbList =
    boost::intrusive::list<CZorb, boost::intrusive::base_hook<tZorbListHook<Tag>>, boost::intrusive::constant_time_size<false>>;
using tByDistance = tZorbList<SByDistanceListTag>;
using tByStrength = tZorbList<SByStrengthListTag>;

// Takes the Zorb out of whichever list with this tag holds it, without having to know the cell.
// One that is in no such list is left alone.
template <class Tag>
void Unlink(CZorb &zorb)
{
    tZorbListHook<Tag> &hook = zorb;
    if (hook.is_linked())
        hook.unlink();
}
} // namespace

struct CZorbManager::SLists
{
    // The two grids hold the same Zorbs in different orders: this one as IsAhead sorts them, the
    // next as IsStronger does.
    std::array<tByDistance, kColumns * kRows> byDistanceCells;
    std::array<tByStrength, kColumns * kRows> byStrengthCells;
    // Zorbs with a radius above the smaller cell side. They could reach beyond the one-cell margin
    // of CellsAround, so range queries look at all of them.
    tByDistance largeByDistance;
    tByStrength largeByStrength;
    // Linked by AddZorb for Zorbs that were not sent; children and upgrade replacements are not
    // entered by the code that makes them.
    tZorbList<SNotSummonedTag> roundZorbs;
    // The cells RebuildGrid filed Zorbs in: only these can hold any, so only these are emptied.
    std::vector<int> filledCells;
};

// m_filter starts on the default filter because IsCandidate dereferences it without a test. The
// effect source tower gives the effects of spawn modifiers a source to point at.
CZorbManager::CZorbManager()
      : m_filter(&m_defaultFilter),
        m_lists(std::make_unique<SLists>()),
        m_effectSourceTower(std::make_unique<CBaseTower>(m_effectTowerIds))
{
}

CZorbManager::~CZorbManager()
{
    m_popText.reset();
    // These have already left m_objects, so the Clear below does not reach them.
    for (CZorb *zorb : m_pendingDeletes)
        delete zorb;
    m_pendingDeletes.clear();
    CZorbManager::Clear();
}

void CZorbManager::Add(CZorb *zorb)
{
    AddZorb(zorb, false, false);
}

// Clearing an intrusive list only unlinks its Zorbs and deletes none. filledCells must name every
// cell in use: a Zorb left linked could not be filed again by RebuildGrid.
void CZorbManager::EmptyGrid()
{
    for (int cell : m_lists->filledCells)
    {
        m_lists->byDistanceCells[static_cast<std::size_t>(cell)].clear();
        m_lists->byStrengthCells[static_cast<std::size_t>(cell)].clear();
    }
    m_lists->filledCells.clear();
    m_lists->largeByDistance.clear();
    m_lists->largeByStrength.clear();
}

bool CZorbManager::HasRoundZorbs() const
{
    return !m_lists->roundZorbs.empty();
}

std::vector<CZorb *> CZorbManager::GetRoundZorbs() const
{
    std::vector<CZorb *> zorbs;
    for (CZorb &zorb : m_lists->roundZorbs)
        zorbs.push_back(&zorb);
    return zorbs;
}

// Setting the spawn count to zero restarts the draws of ApplyAdjustments, which depend on it and
// on the seed. The seed itself is kept.
void CZorbManager::ResetState()
{
    EmptyGrid();
    m_lists->roundZorbs.clear();
    ClearFloatingTexts();
    m_spawnCount = 0;
    m_adjustmentLevel = 0;
}

void CZorbManager::Clear()
{
    // Zorbs are deleted while still linked; their hooks unlink themselves on destruction, so the
    // lists hold no dead entries when ResetState empties them.
    ObjectManager<CZorb *>::Clear();
    m_spawnModifiers.clear();
    ResetState();
    // Ids start over only here. RemoveAll leaves the counter running, because Zorbs with the
    // earlier ids are still waiting for deletion.
    m_zorbIds.Restart();
}

// Id 0 means none given yet. A Zorb that already has an id keeps it, so calling this again changes
// nothing.
void CZorbManager::GiveId(CZorb *zorb)
{
    if (zorb->GetId() == 0)
        zorb->SetId(m_zorbIds.Next(m_side.sideIndex ? m_side.sideIndex() : 0));
}

void CZorbManager::RemoveAll(bool alsoModifiers)
{
    // Loops over a copy, so a change to m_objects during RemoveZorb could not upset the iteration.
    // The Zorbs are only queued here and stay readable until the next Process.
    const std::vector<CZorb *> zorbs = m_objects;
    for (CZorb *zorb : zorbs)
        RemoveZorb(zorb);
    m_objects.clear();
    if (alsoModifiers)
        m_spawnModifiers.clear();
    ResetState();
}

void CZorbManager::LoadSounds()
{
    m_popSound = C_GameSFXManager::GetSoundIndex("POPS");
    m_frozenHitSound = C_GameSFXManager::GetSoundIndex("FROZEN_HIT");
    m_ceramicHitSound = C_GameSFXManager::GetSoundIndex("CERAMIC_HIT");
    m_metalHitSound = C_GameSFXManager::GetSoundIndex("METAL_HIT");
    m_varoHitSound = C_GameSFXManager::GetSoundIndex("VARO_HIT");
    m_varoDestroySound = C_GameSFXManager::GetSoundIndex("VARO_DESTROY");
}

void CZorbManager::ClearFloatingTexts()
{
    if (m_popText)
        m_popText->Reset();
}

void CZorbManager::CreatePopText()
{
    // Without textures there is no pop text, which is why each use of m_popText tests it first.
    if (m_side.textures != nullptr)
        m_popText = std::make_unique<CFloatingPopText>(*m_side.textures, kPopTextSlots);
}

std::int32_t CZorbManager::GetRound() const
{
    return m_side.roundNumber != nullptr ? *m_side.roundNumber : 0;
}

void CZorbManager::PlaySound(std::int32_t id) const
{
    if (m_side.playSound)
        m_side.playSound(id);
}

void CZorbManager::SetDecals(const std::string &opponentDecal, const std::string &ownDecal)
{
    m_opponentDecal = opponentDecal;
    m_ownDecal = ownDecal;
}

void CZorbManager::AddSpawnModifier(const SZorbSpawnRequest &modifier)
{
    m_spawnModifiers.push_back(modifier);
    if (m_side.events != nullptr)
        m_side.events->SendEvent(new CZorbSpawnModifiersChanged);
}

void CZorbManager::ApplySpawnModifiers(CZorb *zorb, bool sent)
{
    // Modifiers apply in the order they were added, each to the Zorb as the previous ones left it:
    // two health factors of 1.5 give 2.25 times the health.
    for (SZorbSpawnRequest &modifier : m_spawnModifiers)
    {
        const bool forZorb = ((modifier.appliesTo & SZorbSpawnRequest::kAppliesToSent) != 0 && sent) ||
                             ((modifier.appliesTo & SZorbSpawnRequest::kAppliesToRound) != 0 && !sent);
        if (!forZorb || !modifier.zorbFilter.Passes(*zorb))
            continue;
        // A limited modifier is used up only by Zorbs it matches. At zero it stays in the list
        // until the next Process erases it, so the test below must skip it for Zorbs added in the
        // meantime.
        if (modifier.count != SZorbSpawnRequest::kUnlimited)
        {
            if (modifier.count < 1)
                continue;
            --modifier.count;
        }
        // This only marks the Zorb; Process swaps it for the upgraded one later.
        if (modifier.upgradeSteps > 0 && !zorb->HasStatusEffect(kMisdirection))
            UpgradeZorb(zorb, modifier.upgradeSteps, modifier.upgradeLimit);
        // Stays at -1 when health is unchanged. Otherwise it is the health gained: 100 with a
        // factor of 1.5 gives 50, which becomes the threshold of the health visual.
        float extraHealth = -1.0f;
        if (modifier.healthFactor != 1.0f)
        {
            const float before = zorb->m_maxHealth;
            zorb->m_maxHealth = zorb->m_maxHealth * modifier.healthFactor;
            // The Zorb starts full at its new maximum, whatever health it had before.
            zorb->m_health = zorb->m_maxHealth;
            extraHealth = zorb->m_maxHealth - before;
        }
        if (modifier.speedFactor != 1.0f)
        {
            const std::int32_t layers = modifier.everyLayer ? CStatusEffect::kNoPersistLimit : 1;
            auto speed = std::make_unique<CModifySpeedStatusEffect>(kZorbSpeedBoost, layers, modifier.zorbFilter, false,
                                                                    modifier.speedFactor, modifier.remainingTime);
            // The Zorb may outlive this tower, so Remove takes the pointer off again when the Zorb
            // leaves the manager.
            speed->SetSourceTower(m_effectSourceTower.get());
            zorb->AddStatusEffect(std::move(speed), false, false);
        }
        AddModifierVisuals(zorb, modifier, extraHealth);
    }
}

SCompoundSprite *CZorbManager::LoadZorbSprite(const std::string &name) const
{
    // Returns null without textures, and the callers then simply add no visual.
    return m_side.textures != nullptr ? m_side.textures->LoadCompound(kZorbSpriteFolder, name) : nullptr;
}

void CZorbManager::AddModifierVisuals(CZorb *zorb, const SZorbSpawnRequest &modifier, float extraHealth)
{
    if (!modifier.spriteEffectName.empty())
    {
        if (SCompoundSprite *layout = LoadZorbSprite(modifier.spriteEffectName))
        {
            const std::int32_t layers = modifier.everyLayer ? CStatusEffect::kNoPersistLimit : 1;
            auto trail = std::make_unique<CParticleEffectStatusEffect>(kZorbSpeedBoostEffect, layers, layout,
                                                                       modifier.remainingTime, modifier.zorbFilter);
            trail->SetSourceTower(m_effectSourceTower.get());
            zorb->AddStatusEffect(std::move(trail), false, false);
        }
    }
    if (modifier.speedVisualPattern.empty() && modifier.healthVisualPattern.empty())
        return;
    std::string type = m_side.typeName ? m_side.typeName(zorb->GetZorbType()) : std::string();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!modifier.speedVisualPattern.empty())
    {
        if (SCompoundSprite *sprite = LoadZorbSprite(WithType(modifier.speedVisualPattern, type)))
        {
            auto visual = std::make_unique<CVisualStatusEffect>(kVAROSpeedBoostEffect, sprite, nullptr, 1,
                                                                modifier.remainingTime);
            visual->m_threshold = -1.0f;
            visual->m_drawLayer = CStatusEffect::kDrawBeneath;
            zorb->AddStatusEffect(std::move(visual), false, false);
        }
    }
    if (!modifier.healthVisualPattern.empty())
    {
        SCompoundSprite *whole = LoadZorbSprite(WithType(modifier.healthVisualPattern, type));
        // The suffix goes in with the type, so it lands wherever the placeholder stands:
        // "{type}_shell" with "red" gives "red_destroyed_shell".
        SCompoundSprite *destroyed = LoadZorbSprite(WithType(modifier.healthVisualPattern, type + "_destroyed"));
        // Both sprites are required; with only one of them the Zorb gets no health visual at all.
        if (whole != nullptr && destroyed != nullptr)
        {
            auto visual = std::make_unique<CVisualStatusEffect>(kVAROHealthBoostEffect, whole, destroyed, 1,
                                                                modifier.healthVisualTime);
            visual->m_threshold = extraHealth;
            visual->m_endsByTime = false;
            visual->m_drawLayer = CStatusEffect::kDrawAbove;
            zorb->AddStatusEffect(std::move(visual), false, false);
        }
    }
}

void CZorbManager::ScaleVAROClassHealth(CZorb *zorb, bool sent)
{
    const std::int32_t round = GetRound();
    // Without the callback this is 0, so the halving below does not happen in any round from 0 on.
    const std::int32_t fullHealthRound = m_side.fullHealthSentVAROClassRound ? m_side.fullHealthSentVAROClassRound() : 0;
    float k = 1.0f;
    if (sent && round < fullHealthRound)
    {
        // Sent early, the Zorb has half its health and that half as its maximum: with 200 health
        // and a limit of round 40, one sent in round 30 has 100 of 100.
        zorb->m_health = zorb->m_health * 0.5f;
        zorb->m_maxHealth = zorb->m_health;
        k = 0.5f;
    }
    else if (m_side.healthMultiplier)
    {
        // Health is not touched in this branch; the multiplier only moves the sprite thresholds.
        k = m_side.healthMultiplier(zorb->GetZorbType(), round);
    }
    // The thresholds are health amounts, so they scale by the same factor and the damage sprites
    // still change at about the same share of the total.
    RescaleThresholds(zorb->m_spritesAtDamageLevels, k);
    RescaleThresholds(zorb->m_glueSpritesAtDamageLevels, k);
    RescaleThresholds(zorb->m_corrosiveGlueSpritesAtDamageLevels, k);
}

// Takes ownership of the Zorb and ignores null. A side or id the Zorb already has is kept, while
// its path and distance are set anew.
void CZorbManager::AddZorb(CZorb *zorb, bool sent, bool ownDecal)
{
    if (zorb == nullptr)
        return;
    if (zorb->m_pSide == nullptr)
        zorb->m_pSide = m_side.zorbSide;
    GiveId(zorb);

    ApplySpawnModifiers(zorb, sent);
    m_objects.push_back(zorb);
    if (zorb->IsVAROClass())
        ScaleVAROClassHealth(zorb, sent);

    // Sent Zorbs and round Zorbs may walk different paths. Without a path the Zorb keeps the
    // position it came with.
    CPath *path = sent ? m_sendPath : m_roundPath;
    zorb->SetPath(path);
    zorb->SetDistance(0.0f);
    if (path != nullptr)
    {
        const CVec2 start = path->GetStartPosition();
        zorb->SetPosition(start.x, start.y);
    }
    zorb->Move(0.0f, 0.0f);
    if (sent)
    {
        // Must be set before ApplyDecal, which picks the decal name by this flag.
        if (ownDecal)
            zorb->m_ownDecal = true;
        ApplyDecal(zorb);
    }
    else
    {
        m_lists->roundZorbs.push_back(*zorb);
    }

    // Sent last, so listeners see the Zorb with its id, modifiers, position and decal in place.
    if (m_side.events != nullptr)
        m_side.events->SendEvent(new CZorbSpawnedEvent(zorb, sent, ownDecal));
}

void CZorbManager::TakeOutOfLists(CZorb *zorb)
{
    Unlink<SByDistanceListTag>(*zorb);
    Unlink<SByStrengthListTag>(*zorb);
    Unlink<SNotSummonedTag>(*zorb);
}

// Hands the Zorb over without deleting it. It must leave the intrusive lists as well, or its hooks
// would tie it to this manager's grid.
void CZorbManager::Remove(CZorb *zorb)
{
    if (zorb == nullptr)
        return;
    ObjectManager<CZorb *>::Remove(zorb);
    TakeOutOfLists(zorb);
    // The effect source tower dies with this manager; a Zorb going elsewhere lets go of it.
    for (const auto &entry : zorb->GetStatusEffects())
    {
        if (entry.second != nullptr && entry.second->GetSourceTower() == m_effectSourceTower.get())
            entry.second->SetSourceTower(nullptr);
    }
}

void CZorbManager::AddPopBountyLevel(std::int32_t delta)
{
    // Added in 64 bits so that an extreme delta cannot overflow before the clamp: level 3 with a
    // delta of -10 ends at 0.
    const std::int64_t level = static_cast<std::int64_t>(m_popBountyLevel) + delta;
    m_popBountyLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, kMaxPopBountyLevel));
    if (m_popText)
        m_popText->SetBountyLevel(static_cast<std::uint32_t>(m_popBountyLevel));
}

// Searches the whole list. A popped Zorb is passed over even while it is still listed.
CZorb *CZorbManager::FindZorb(std::uint32_t id) const
{
    for (CZorb *zorb : m_objects)
    {
        if (zorb != nullptr && zorb->GetId() == id && !zorb->m_popped)
            return zorb;
    }
    return nullptr;
}

// Marks, unlinks and queues the Zorb but does not erase it from m_objects. That is the caller's
// part, and it must happen before the next Process deletes the Zorb.
void CZorbManager::RemoveZorb(CZorb *zorb)
{
    if (zorb == nullptr)
        return;
    zorb->m_popped = true;
    TakeOutOfLists(zorb);
    // Removed twice (popped, then swept by RemoveAll) it is still deleted once.
    if (std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), zorb) == m_pendingDeletes.end())
        m_pendingDeletes.push_back(zorb);
    zorb->CountDownLayerEffects(false);
}

// Sets the caller's pointer to null when its Zorb is about to go. It reads the Zorb, so it must be
// called before the Process that deletes it. HasReachedEnd is asked only of a Zorb with a path.
void CZorbManager::ClearIfLeaving(CZorb *&zorb)
{
    if (zorb == nullptr)
        return;
    if (zorb->m_popped || (zorb->GetPath() != nullptr && zorb->HasReachedEnd()) || zorb->m_pendingUpgradeType != 0)
        zorb = nullptr;
}

void CZorbManager::Process(const GameTime &time)
{
    const float dt = time.elapsed;

    bool modifiersEnded = false;
    for (std::size_t i = 0; i < m_spawnModifiers.size();)
    {
        SZorbSpawnRequest &modifier = m_spawnModifiers[i];
        // A modifier ends when its count is used up or its time has run out. Time is tested before
        // it is reduced: with 0.01 left and a step of 0.016 it drops to -0.006 now and ends in the
        // next step.
        bool ended = modifier.count == 0;
        if (!ended)
        {
            if (modifier.remainingTime > 0.0f)
                modifier.remainingTime -= dt;
            else
                ended = true;
        }
        if (!ended)
        {
            ++i;
            continue;
        }
        // Has to come before the erase, because modifier refers to the element being erased.
        if (m_side.removeWaveSpawnModifier)
            m_side.removeWaveSpawnModifier(modifier.id);
        m_spawnModifiers.erase(m_spawnModifiers.begin() + static_cast<std::ptrdiff_t>(i));
        modifiersEnded = true;
    }
    // One event covers all the modifiers that ended in this step.
    if (modifiersEnded && m_side.events != nullptr)
        m_side.events->SendEvent(new CZorbSpawnModifiersChanged);

    m_lastStep = dt;
    // These were removed since the last pass. The delay gives holders of a pointer, such as weapon
    // tasks, a chance to see m_popped and let go.
    for (CZorb *zorb : m_pendingDeletes)
        delete zorb;
    m_pendingDeletes.clear();

    // By index with the count taken first: Zorbs added during the pass wait for the next step, and the
    // Zorbs leaving are erased as they go.
    m_collected.clear();
    const std::size_t count = m_objects.size();
    std::size_t index = 0;
    // visited counts the Zorbs seen, while index advances only past those that stay. If the second
    // of three pops, the third slides into slot 1 and is met there on the third visit.
    for (std::size_t visited = 0; visited < count && index < m_objects.size(); ++visited)
    {
        CZorb *zorb = m_objects[index];
        // Tested before the Zorb moves, so one that arrives at the end during its Process below
        // escapes in the next step.
        if (zorb->HasReachedEnd())
        {
            if (m_side.events != nullptr)
                m_side.events->SendEvent(new CZorbEscapedEvent(zorb));
            RemoveZorb(zorb);
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }

        zorb->Process(dt);
        if (zorb->m_popped)
        {
            if (m_popText)
                m_popText->ShowPop(zorb->GetPosition());
            std::vector<CZorb *> children;
            PopIntoChildren(zorb, children);
            // Overkill may already have popped some of the children; afterwards the vector holds
            // only living ones.
            PopChained(children);
            for (CZorb *child : children)
            {
                const auto *layers =
                    dynamic_cast<const CMultiLayerDamageEffect *>(child->GetStatusEffect(CMultiLayerDamageEffect::kType));
                // Removed only now, because PopChained still needed the effect on the children to
                // carry the damage further down.
                if (layers != nullptr && layers->m_removeAfterPop)
                    child->RemoveStatusEffects(CMultiLayerDamageEffect::kType);
                // Children wait in m_collected and join after the walk, so they do not move in the
                // step they appear in.
                m_collected.push_back(child);
            }
            // One sound for the whole chain, chosen by the Zorb that popped first.
            PlaySound(zorb->IsVAROClass() ? m_varoDestroySound : m_popSound);
            RemoveZorb(zorb);
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (zorb->m_pendingUpgradeType != 0)
        {
            // If no replacement can be made, the Zorb stays and the walk goes on to the next one.
            if (CZorb *replacement = ReplaceWithUpgrade(zorb))
            {
                m_collected.push_back(replacement);
                RemoveZorb(zorb);
                m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
                continue;
            }
        }
        ++index;
    }
    m_objects.insert(m_objects.end(), m_collected.begin(), m_collected.end());
    m_collected.clear();

    if (m_popText)
        m_popText->Update(dt);
    // Must be last: the grid has to hold exactly the Zorbs now in m_objects, at their new
    // positions.
    RebuildGrid();
}

// Puts a child or an upgrade in the place of the old Zorb: same path and cursor, the given
// distance, and the old one's decal choice, lineage and hit list. A side already set is kept.
void CZorbManager::TakeOverFrom(CZorb *zorb, const CZorb &from, float distance)
{
    if (zorb->m_pSide == nullptr)
        zorb->m_pSide = from.m_pSide;
    const CPath *path = from.GetPath();
    zorb->SetDistance(distance);
    if (path != nullptr)
    {
        const SPathPosition at = path->GetPositionAtDistance(distance);
        zorb->SetPosition(at.position.x, at.position.y);
    }
    zorb->SetPath(path);
    zorb->Move(0.0f, 0.0f);
    zorb->SetPathCursor(from.GetPathCursor());
    // Copied before ApplyDecal, which chooses between the two decal names by it.
    zorb->m_ownDecal = from.m_ownDecal;
    if (from.GetDecal() != nullptr)
        ApplyDecal(zorb);
    // A VARO-class Zorb's own id first, then its lineage and what hit it, in storage order.
    if (from.IsVAROClass())
        zorb->m_ancestorIds.Add(from.GetId());
    CopyRing(from.m_ancestorIds, zorb->m_ancestorIds);
    // TryHit records projectile ids in this list, so the record outlives the Zorb that was hit.
    CopyRing(from.m_hitList, zorb->m_hitList);
}

void CZorbManager::PopIntoChildren(CZorb *zorb, std::vector<CZorb *> &out)
{
    std::vector<CZorb *> children;
    bool destroyed = false;
    const auto *layers =
        dynamic_cast<const CMultiLayerDamageEffect *>(zorb->GetStatusEffect(CMultiLayerDamageEffect::kType));
    const bool duvDamage = zorb->HasStatusEffect(kDUVDamage);
    // A Zorb removed by sync leaves no children, whatever its health.
    if (zorb->m_removedBySync)
    {
        destroyed = true;
    }
    else
    {
        // What remains beneath this layer: an adjusted DUV of 10 with a maximum health of 1 leaves
        // 9. At health -9 the overkill is 9, which is enough for DUV damage (at least 9) but not
        // for the destroy-all effect (more than 9).
        const float childDUV = static_cast<float>(zorb->GetAdjustedDUV()) - zorb->m_maxHealth;
        const float overkill = -zorb->m_health;
        if (layers != nullptr && layers->m_destroyAll && overkill > childDUV)
            destroyed = true;
        else if (duvDamage && overkill >= childDUV)
            destroyed = true;
        else if (m_side.makeChildren)
            m_side.makeChildren(*zorb, children);
    }
    // Ids come before the event, so listeners can already refer to the children by id.
    for (CZorb *child : children)
        GiveId(child);

    // Also sent when there are no children. It carries only the first child, which TakeOverFrom
    // has not placed yet.
    if (m_side.events != nullptr)
        m_side.events->SendEvent(new CZorbPoppedEvent(zorb, children.empty() ? nullptr : children.front(), destroyed));
    if (children.empty())
        return;

    // Comes before the effects are cloned below, so the children receive them as the countdown
    // left them.
    zorb->CountDownLayerEffects(true);
    const float halfWidth = (zorb->m_boundsMaxX - zorb->m_boundsMinX) * 0.5f;
    const float spacing = std::min(kMaxChildSpacing, halfWidth);
    // Integer division centres the children around the pop. For a width of 30 the spacing is 15;
    // at distance 100, three children stand at 85, 100 and 115, and two at 85 and 100.
    float distance = zorb->GetDistance() - spacing * static_cast<float>(children.size() / 2);
    // The two kinds of overkill differ: layer damage strikes every child in full, while this
    // amount is shared and shrinks from child to child.
    float duvOverkill = -zorb->m_health;
    const bool layerOverkill = zorb->HasStatusEffect(CMultiLayerDamageEffect::kType) && zorb->m_health < 0.0f;
    const bool carriesDUV = zorb->HasStatusEffect(kDUVDamage);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        CZorb *child = children[i];
        TakeOverFrom(child, *zorb, distance);
        if (layerOverkill)
        {
            child->m_levelValue = zorb->m_levelValue;
            const bool wasPopped = child->m_popped;
            child->Damage(zorb->m_lastDamageTypes, false, -zorb->m_health);
            CStatusEffect *marker = zorb->GetStatusEffect(CMultiLayerDamageEffect::kType);
            // Only a pop caused by this very damage is credited to the effect on the parent.
            if (!wasPopped && child->m_popped && marker != nullptr)
                marker->AddPops(1);
        }
        if (carriesDUV && duvOverkill > 0.0f)
        {
            child->Damage(zorb->m_lastDamageTypes, false, duvOverkill);
            // A popped child uses up its adjusted DUV and the rest goes on: 5 overkill against a
            // child worth 3 leaves 2 for the next. A child that survives absorbs everything.
            if (child->m_popped)
                duvOverkill -= static_cast<float>(child->GetAdjustedDUV());
            else
                duvOverkill = 0.0f;
        }
        distance += spacing;
        // Comes after the damage, so the overkill meets the child without these effects. Popped
        // children get them too, since PopChained reads them when it pops the child in turn.
        CloneEffects(*zorb, *child, true, i == 0);
    }
    out.insert(out.end(), children.begin(), children.end());
}

// Replaces each popped Zorb in the vector by its descendants, level by level, until none is
// popped. The Zorbs dropped here never were in m_objects, so queueing them for deletion is enough.
// Survivors of this level come before those from deeper ones.
void CZorbManager::PopChained(std::vector<CZorb *> &zorbs)
{
    std::vector<CZorb *> next;
    for (std::size_t i = 0; i < zorbs.size();)
    {
        CZorb *zorb = zorbs[i];
        if (!zorb->m_popped)
        {
            ++i;
            continue;
        }
        PopIntoChildren(zorb, next);
        RemoveZorb(zorb);
        zorbs.erase(zorbs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (next.empty())
        return;
    PopChained(next);
    zorbs.insert(zorbs.end(), next.begin(), next.end());
}

void CZorbManager::UpgradeZorb(CZorb *zorb, std::int32_t steps, std::int32_t limit)
{
    if (zorb == nullptr)
        return;
    // The limit is the highest type allowed; zero or a negative limit rules out every upgrade.
    const std::uint32_t ceiling = static_cast<std::uint32_t>(std::max(limit, 0));
    // Starts from an upgrade already pending, so several calls before the next Process add up.
    std::uint32_t type = std::max(zorb->m_pendingUpgradeType, zorb->GetZorbType());
    if (type >= ceiling)
        return;
    for (std::int32_t step = 0; step < steps; ++step)
        type = UpgradeOnce(type, std::size(kUpgrades));
    // From type 64, two steps lead over 512 to 1024; with a limit of 512 the result is 512.
    type = std::min(type, ceiling);
    if (type == zorb->GetZorbType())
        return;
    zorb->m_pendingUpgradeType = type;
    if (auto *regen = dynamic_cast<CRegenStatusEffect *>(zorb->GetStatusEffect(CRegenStatusEffect::kType)))
        regen->ForgetLayers();
}

// Makes the Zorb of the pending type and sets it in the old one's place; the caller still has to
// remove the old one. The old health is not copied, so damage taken so far is not carried over
// here.
CZorb *CZorbManager::ReplaceWithUpgrade(CZorb *zorb)
{
    CZorb *replacement = m_side.makeZorb ? m_side.makeZorb(zorb->m_pendingUpgradeType) : nullptr;
    if (replacement == nullptr)
    {
        // A type that cannot be made leaves the Zorb as it is.
        zorb->m_pendingUpgradeType = 0;
        return nullptr;
    }
    GiveId(replacement);
    if (m_side.events != nullptr)
        m_side.events->SendEvent(new CZorbUpgradedEvent(zorb, replacement));
    zorb->CountDownLayerEffects(true);
    TakeOverFrom(replacement, *zorb, zorb->GetDistance());
    replacement->m_lastDamageTypes = zorb->m_lastDamageTypes;
    replacement->m_pendingUpgradeType = 0;
    // Unlike in a pop, the targeting filters are not asked and the regrowth timer is not copied by
    // hand.
    CloneEffects(*zorb, *replacement, false, false);
    return replacement;
}

void CZorbManager::LowerAdjustmentLevel()
{
    if (m_adjustmentLevel > 0)
        --m_adjustmentLevel;
}

// Changes a spawn by draws that follow only from seed, spawn count and level, so equal inputs give
// equal results. The spawn count is not advanced here. Each level acts on one of five phases:
// levels 0 to 5 on phases 0, 4, 3, 2, 1 and 0, so at an adjustment level of 2 two spawns in five
// are changed.
void CZorbManager::ApplyAdjustments(SZorbSpawnChoice &spawn) const
{
    if (m_adjustmentLevel == 0)
        return;
    const std::uint32_t phase = m_spawnCount % kAdjustmentPhases;
    for (std::uint32_t level = 0; level < m_adjustmentLevel; ++level)
    {
        // Unsigned on purpose: levels above 5 wrap around the phases.
        if ((kAdjustmentPhases - level) % kAdjustmentPhases != phase)
            continue;
        // Each level that matches starts again from this same value.
        std::uint64_t x = static_cast<std::uint32_t>(m_adjustmentSeed + m_spawnCount) % kAdjustmentModulus;
        // Zero would stay zero through every multiplication, so the generator has to start from at
        // least 1.
        if (x < 2)
            x = 1;
        // Levels 0 to 4 draw once, levels 5 to 9 twice, and so on.
        for (std::uint32_t draw = 0; draw < level / kAdjustmentPhases + 1; ++draw)
        {
            // From x = 1 the first draw is 48271, which leaves 1 when divided by 3: a red spawn is
            // upgraded to 4, any other gets regen.
            x = x * kAdjustmentMultiplier % kAdjustmentModulus;
            switch (x % 3)
            {
            case 0:
                spawn.camo = true;
                break;
            case 1:
                if (spawn.type == kRed)
                    spawn.type = UpgradeOnce(spawn.type, kAdjustmentUpgrades);
                else
                    spawn.regen = true;
                break;
            default:
                spawn.type = UpgradeOnce(spawn.type, kAdjustmentUpgrades);
                break;
            }
        }
    }
}

// Hashes the match id byte by byte in wrapping 32-bit arithmetic and adds the side, so the sides
// of one match get different seeds.
std::uint32_t CZorbManager::MakeAdjustmentSeed(const std::string &matchId, std::int32_t side)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : matchId)
    {
        // Going through uint8_t gives the same hash whether char is signed or not.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash + static_cast<std::uint32_t>(side);
}

// The Zorb with less path left is ahead, and at equal distance the one with more leak damage.
// Equal in both, neither is ahead of the other. RebuildGrid sorts by the same rule on copied keys,
// so the two must change together.
bool CZorbManager::IsAhead(const CZorb &a, const CZorb &b)
{
    const float remainingA = a.GetRemainingDistance();
    const float remainingB = b.GetRemainingDistance();
    if (remainingA == remainingB)
        return a.GetLeakDamage() > b.GetLeakDamage();
    return remainingA < remainingB;
}

// The reverse priority: leak damage first, then the shorter way left. RebuildGrid repeats this
// rule as well.
bool CZorbManager::IsStronger(const CZorb &a, const CZorb &b)
{
    if (a.GetLeakDamage() == b.GetLeakDamage())
        return a.GetRemainingDistance() < b.GetRemainingDistance();
    return a.GetLeakDamage() > b.GetLeakDamage();
}

bool CZorbManager::InCircle(const CZorb &zorb, const CVec2 &point, float range)
{
    const CVec2 at = zorb.GetPosition();
    const float dx = at.x - point.x;
    const float dy = at.y - point.y;
    // The addon widens the range per Zorb: with a range of 50 and an addon of 10, a centre 60 away
    // still counts.
    const float reach = range + zorb.GetHitAddon();
    return dx * dx + dy * dy <= reach * reach;
}

// A Zorb hit since the last step can be popped and still be linked in the grid, so m_popped is
// tested here. The filter is whichever one m_filter points to at the time of the query.
bool CZorbManager::IsCandidate(const CZorb &zorb) const
{
    return !zorb.m_popped && !zorb.IsCaptured() && zorb.IsTargetable() && m_filter->Passes(zorb);
}

// Takes one extra cell on each side, because Zorbs are filed by their centre and may reach into
// the neighbouring cell. With cells 50 wide, x = 120 and a range of 30 span cells 1 to 3, widened
// to 0 to 4.
CZorbManager::SCellRange CZorbManager::CellsAround(const CVec2 &point, float range) const
{
    return {ClampedCell(point.x - range, m_cellWidth, -1, kColumns - 1),
            ClampedCell(point.x + range, m_cellWidth, 1, kColumns - 1),
            ClampedCell(point.y - range, m_cellHeight, -1, kRows - 1),
            ClampedCell(point.y + range, m_cellHeight, 1, kRows - 1)};
}

void CZorbManager::RebuildGrid()
{
    m_cellWidth = static_cast<float>(SimulationMetrics::kLogicalWidth / kColumns);
    m_cellHeight = static_cast<float>(SimulationMetrics::kLogicalHeight / kRows);
    EmptyGrid();

    // Each Zorb's cell (kLarge for the large ones) and sort keys, read once: the comparisons below read the
    // copies, never the path.
    using SFiled = SFiledZorb;
    constexpr int kLarge = kColumns * kRows;
    // A member vector, cleared but not freed, so that a step rarely has to allocate.
    std::vector<SFiled> &filed = m_filedScratch;
    filed.clear();
    filed.reserve(m_objects.size());
    const float smallerCell = std::min(m_cellWidth, m_cellHeight);
    for (CZorb *zorb : m_objects)
    {
        int cell = kLarge;
        if (zorb->GetRadius() <= smallerCell)
        {
            const CVec2 at = zorb->GetPosition();
            // A Zorb outside the board is filed in the nearest edge cell. CellsAround clamps in
            // the same way, so a query out there still finds it.
            cell = CellIndex(ClampedCell(at.x, m_cellWidth, 0, kColumns - 1),
                             ClampedCell(at.y, m_cellHeight, 0, kRows - 1));
        }
        filed.push_back({zorb, zorb->GetRemainingDistance(), zorb->GetLeakDamage(), cell});
    }

    // Stable sorts by cell, then by the key, as IsAhead and IsStronger order them: Zorbs equal in every key
    // keep their list order, the same on every standard library and both devices.
    const auto byCellThenDistance = [](const SFiled &a, const SFiled &b) {
        if (a.cell != b.cell)
            return a.cell < b.cell;
        if (a.remaining == b.remaining)
            return a.leakDamage > b.leakDamage;
        return a.remaining < b.remaining;
    };
    const auto byCellThenStrength = [](const SFiled &a, const SFiled &b) {
        if (a.cell != b.cell)
            return a.cell < b.cell;
        if (a.leakDamage == b.leakDamage)
            return a.remaining < b.remaining;
        return a.leakDamage > b.leakDamage;
    };
    // Sorting by cell first makes each cell's Zorbs adjacent, so appending in order fills each
    // list already sorted.
    std::stable_sort(filed.begin(), filed.end(), byCellThenDistance);
    for (const SFiled &entry : filed)
    {
        if (entry.cell == kLarge)
            m_lists->largeByDistance.push_back(*entry.zorb);
        else
        {
            // Because entries of one cell follow each other, comparing with the last number is
            // enough to list each cell once.
            if (m_lists->filledCells.empty() || m_lists->filledCells.back() != entry.cell)
                m_lists->filledCells.push_back(entry.cell);
            m_lists->byDistanceCells[entry.cell].push_back(*entry.zorb);
        }
    }
    // The second pass files the same Zorbs in the same cells, so filledCells is already complete.
    std::stable_sort(filed.begin(), filed.end(), byCellThenStrength);
    for (const SFiled &entry : filed)
    {
        if (entry.cell == kLarge)
            m_lists->largeByStrength.push_back(*entry.zorb);
        else
            m_lists->byStrengthCells[entry.cell].push_back(*entry.zorb);
    }
}

template <class TVisit>
void CZorbManager::ForEachCell(const SCellRange &cells, TVisit &&visit)
{
    // Column by column, each from its lowest row: the order that settles ties between cells.
    for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
    {
        for (int row = cells.firstRow; row <= cells.lastRow; ++row)
            visit(CellIndex(column, row));
    }
}

// Returns the first Zorb of the list that is accepted, in range and a candidate. stopAtRejected is
// right only where the list is sorted by the rule that accept tests: once one Zorb fails to beat
// the result, those behind it fail too. A null point means no range limit.
template <class TList, class TAccept>
CZorb *CZorbManager::FirstCandidate(TList &list, bool stopAtRejected, const CVec2 *point, float range,
                                    TAccept &&accept) const
{
    for (CZorb &zorb : list)
    {
        if (!accept(zorb))
        {
            if (stopAtRejected)
                return nullptr;
            continue;
        }
        // The circle first: it is cheaper than the targeting filter, and both are free of effects.
        if ((point == nullptr || InCircle(zorb, *point, range)) && IsCandidate(zorb))
            return &zorb;
    }
    return nullptr;
}

CZorb *CZorbManager::GetFirstZorbInRange(const CVec2 &point, float range)
{
    CZorb *result = nullptr;
    // Captures result by reference, so the bar rises with each cell searched. A tie does not pass,
    // so the Zorb found earlier stays.
    const auto aheadOfResult = [&result](const CZorb &zorb) { return result == nullptr || IsAhead(zorb, *result); };
    ForEachCell(CellsAround(point, range), [&](int cell) {
        if (CZorb *found = FirstCandidate(m_lists->byDistanceCells[cell], true, &point, range, aheadOfResult))
            result = found;
    });
    CZorb *large = FirstCandidate(m_lists->largeByDistance, false, &point, range, aheadOfResult);
    // A large Zorb was accepted only because it is ahead of the result, so it wins whenever there
    // is one.
    return large != nullptr ? large : result;
}

CZorb *CZorbManager::GetLastZorbInRange(const CVec2 &point, float range)
{
    CZorb *result = nullptr;
    const SCellRange cells = CellsAround(point, range);
    ForEachCell(cells, [&](int cell) {
        tByDistance &list = m_lists->byDistanceCells[cell];
        // Walks from the back, where the Zorbs with the longest way left stand.
        for (auto zorb = list.rbegin(); zorb != list.rend(); ++zorb)
        {
            // Every further Zorb in this direction is at least as far ahead, so the rest of the
            // cell cannot win. A tie does not stop here, so the later cell takes it.
            if (result != nullptr && IsAhead(*zorb, *result))
                break;
            if (IsCandidate(*zorb) && InCircle(*zorb, point, range))
            {
                result = &*zorb;
                break;
            }
        }
    });
    tByDistance &large = m_lists->largeByDistance;
    for (auto zorb = large.rbegin(); zorb != large.rend(); ++zorb)
    {
        // Also walked from the back, so the first one that fits is the rearmost large Zorb and the
        // search can end.
        if ((result == nullptr || !IsAhead(*zorb, *result)) && IsCandidate(*zorb) && InCircle(*zorb, point, range))
            return &*zorb;
    }
    return result;
}

CZorb *CZorbManager::GetStrongestZorbInRange(const CVec2 &point, float range)
{
    // Large Zorbs go first here. The cells must then beat the result strictly, so on a tie the
    // large Zorb stays.
    CZorb *result = FirstCandidate(m_lists->largeByStrength, false, &point, range, [](const CZorb &) { return true; });
    const auto strongerThanResult = [&result](const CZorb &zorb) {
        return result == nullptr || IsStronger(zorb, *result);
    };
    ForEachCell(CellsAround(point, range), [&](int cell) {
        if (CZorb *found = FirstCandidate(m_lists->byStrengthCells[cell], false, &point, range, strongerThanResult))
            result = found;
    });
    return result;
}

CZorb *CZorbManager::GetClosestZorbInRange(const CVec2 &point, float range)
{
    CZorb *result = nullptr;
    float best = kFarAway;
    const auto measure = [&](CZorb &zorb) {
        // InCircle's test on the one reading of the position, then the filter.
        const CVec2 at = zorb.GetPosition();
        const float dx = at.x - point.x;
        const float dy = at.y - point.y;
        const float squared = dx * dx + dy * dy;
        const float reach = range + zorb.GetHitAddon();
        if (squared > reach * reach || !IsCandidate(zorb))
            return;
        // Measures to the centre; the addon counts only for being in range. A tie goes to the Zorb
        // visited later, and large ones are visited last.
        if (squared <= best)
        {
            best = squared;
            result = &zorb;
        }
    };
    const SCellRange cells = CellsAround(point, range);
    ForEachCell(cells, [&](int cell) {
        for (CZorb &zorb : m_lists->byDistanceCells[cell])
            measure(zorb);
    });
    for (CZorb &zorb : m_lists->largeByDistance)
        measure(zorb);
    return result;
}

template <class TList>
void CZorbManager::AppendInRange(TList &list, const CVec2 &point, float range, std::vector<CZorb *> &out) const
{
    for (CZorb &zorb : list)
    {
        if (InCircle(zorb, point, range) && IsCandidate(zorb))
            out.push_back(&zorb);
    }
}

// Appends to out without clearing it. The order is cell by cell, each from the front Zorb back,
// then the large ones, not by distance overall.
void CZorbManager::GetZorbsInRange(float x, float y, float range, std::vector<CZorb *> &out)
{
    const CVec2 point {x, y};
    const SCellRange cells = CellsAround(point, range);
    std::size_t filedCount = m_lists->largeByDistance.size();
    ForEachCell(cells, [&](int cell) { filedCount += m_lists->byDistanceCells[cell].size(); });
    // An upper bound, since the circle and the filter may reject some; it spares regrowing the
    // vector while appending.
    out.reserve(out.size() + filedCount);
    ForEachCell(cells, [&](int cell) {
        AppendInRange(m_lists->byDistanceCells[cell], point, range, out);
    });
    AppendInRange(m_lists->largeByDistance, point, range, out);
}

CZorb *CZorbManager::GetFirstZorb()
{
    CZorb *result = nullptr;
    const auto aheadOfResult = [&result](const CZorb &zorb) { return result == nullptr || IsAhead(zorb, *result); };
    for (int cell : m_lists->filledCells)
    {
        // No point is given, so the circle is skipped. Only cells in use are visited, and each is
        // left once a candidate that beats the result is found.
        if (CZorb *found = FirstCandidate(m_lists->byDistanceCells[static_cast<std::size_t>(cell)], false, nullptr,
                                          0.0f, aheadOfResult))
            result = found;
    }
    CZorb *large = FirstCandidate(m_lists->largeByDistance, false, nullptr, 0.0f, aheadOfResult);
    return large != nullptr ? large : result;
}

CZorb *CZorbManager::GetStrongestZorb()
{
    CZorb *result = FirstCandidate(m_lists->largeByStrength, false, nullptr, 0.0f, [](const CZorb &) { return true; });
    const auto strongerThanResult = [&result](const CZorb &zorb) {
        return result == nullptr || IsStronger(zorb, *result);
    };
    for (int cell : m_lists->filledCells)
    {
        if (CZorb *found = FirstCandidate(m_lists->byStrengthCells[static_cast<std::size_t>(cell)], false, nullptr,
                                          0.0f, strongerThanResult))
            result = found;
    }
    return result;
}

std::vector<CZorb *> CZorbManager::GetZorbsInDistanceWindow(float from, float to, float seconds) const
{
    std::vector<CZorb *> found;
    for (CZorb *zorb : m_objects)
    {
        // Where the Zorb stood that many seconds ago at base speed: at distance 300 with speed 50,
        // two seconds back gives 200. The window includes from and excludes to. The list is
        // m_objects and m_filter is not asked.
        const float projected = zorb->GetDistance() - zorb->GetBaseSpeed() * seconds;
        if (projected >= from && projected < to && !zorb->IsVAROClass() &&
            (zorb->GetStatusFlags() & kMovedByEffect) == 0)
            found.push_back(zorb);
    }
    return found;
}

void CZorbManager::CollideProjectile(CProjectile *projectile)
{
    if (projectile == nullptr || projectile->IsTerminated())
        return;
    // Asked before each Zorb, because a hit can end the projectile or use its last persist.
    const auto spent = [projectile] { return projectile->IsTerminated() || projectile->m_numPersists == 0; };
    ForEachCell(CellsAround(projectile->GetPosition(), projectile->m_radius), [&](int cell) {
        for (CZorb &zorb : m_lists->byDistanceCells[cell])
        {
            if (spent())
                return;
            TryHit(*projectile, zorb);
        }
    });
    for (CZorb &zorb : m_lists->largeByDistance)
    {
        if (spent())
            return;
        TryHit(*projectile, zorb);
    }
}

void CZorbManager::TryHit(CProjectile &projectile, CZorb &zorb)
{
    // With this flag a projectile may strike a given Zorb only once, which is checked and recorded
    // further down.
    const bool once = (projectile.m_collisionType & CProjectile::kCollideOnce) != 0;
    if (projectile.m_collisionType == CProjectile::kCollideNone || zorb.m_popped || zorb.IsCaptured() ||
        !zorb.IsTargetable() || zorb.IsUnderground())
        return;
    if (zorb.HasStatusEffect(kCamo) && !projectile.m_canSeeCamo)
        return;
    // The restriction falls away when the target is gone. Targets are compared by id, not by
    // address.
    if (projectile.m_collidesOnlyWithTarget && projectile.m_target != nullptr &&
        projectile.m_target->GetId() != zorb.GetId())
        return;
    if ((zorb.GetStatusFlags() & projectile.m_ignoreStatusEffect) != 0)
        return;
    const CVec2 at = zorb.GetPosition();
    const CVec2 position = projectile.GetPosition();
    // The sweep covers the way back to the last position. Without it a projectile moving 80 units
    // in a step could jump over a Zorb 20 wide.
    const bool touches =
        CollisionGeometry::CircleOverlap(position, projectile.m_radius, at, zorb.GetRadius()) ||
        CollisionGeometry::SweptCircleHit(position, projectile.m_lastPosition - position, at, zorb.GetRadius());
    if (!touches || (once && projectile.HasHit(zorb)))
        return;
    projectile.OnCollision(&zorb);
    // Children copy this list when the Zorb pops later. VARO-class Zorbs get no entry;
    // TakeOverFrom passes their own id on as an ancestor instead.
    if (once && !zorb.IsVAROClass())
        zorb.m_hitList.Add(projectile.m_projectileId);
}

void CZorbManager::Draw()
{
    for (CZorb *zorb : m_objects)
        zorb->DrawWithEffects();
}

void CZorbManager::DrawLayer(std::uint32_t layerMask)
{
    for (CZorb *zorb : m_objects)
    {
        // A Zorb is drawn in each pass whose mask shares a bit with its layers.
        if ((zorb->m_drawLayer & layerMask) != 0)
        {
            ShowCompound(*zorb);
            zorb->DrawWithEffects();
        }
    }
}

void CZorbManager::ShowCompound(CZorb &zorb) const
{
    zorb.ShowCompound(m_side.textures);
}

void CZorbManager::DrawPopText()
{
    if (m_popText)
        m_popText->Draw();
}

// Textures must be present, which ApplyDecal checks. The cache is keyed by sprite name alone; that
// works because the name begins with the decal's. Sprites that do not exist are not cached and are
// looked up again each time.
SSpriteInfo *CZorbManager::FindDecalSprite(const std::string &sheet, const std::string &sprite, bool cached)
{
    if (cached)
    {
        const auto found = m_decalCache.find(sprite);
        if (found != m_decalCache.end())
            return found->second;
    }
    if (!m_side.textures->HasSprite(sheet, sprite))
        return nullptr;
    SSpriteInfo *info = m_side.textures->GetSpriteInfoPtr(sheet, sprite);
    if (cached)
        m_decalCache.emplace(sprite, info);
    return info;
}

void CZorbManager::ApplyDecal(CZorb *zorb)
{
    const std::string &name = zorb->m_ownDecal ? m_ownDecal : m_opponentDecal;
    // Returning here leaves any decal the Zorb already has.
    if (name.empty() || m_side.textures == nullptr)
        return;
    const std::string sheet = "Decals/" + name;
    // Decoration only: any coloured frame marks the sheet, whatever the order the registry keeps.
    std::string suffix;
    for (const auto &[sprite, info] : m_side.textures->GetSpritesInTexture(sheet))
    {
        if (sprite.find("colour") != std::string::npos)
        {
            suffix = "_colour";
            break;
        }
    }

    SSpriteInfo *frame = nullptr;
    const std::uint32_t type = zorb->GetZorbType();
    if (!zorb->IsVAROClass())
    {
        frame = FindDecalSprite(sheet, name + "_small" + suffix, true);
    }
    else
    {
        // Falls back from the special sprite to the general one: kVUVO tries "_vuvo", then "_vuz",
        // then "_varo"; kVUZ starts at "_vuz"; the other VARO-class types go straight to "_varo".
        if (type == kVUVO)
            frame = FindDecalSprite(sheet, name + "_vuvo" + suffix, false);
        if (frame == nullptr && (type == kVUZ || type == kVUVO))
            frame = FindDecalSprite(sheet, name + "_vuz" + suffix, false);
        if (frame == nullptr)
            frame = FindDecalSprite(sheet, name + "_varo" + suffix, false);
    }
    if (frame != nullptr)
        zorb->SetDecal(std::make_unique<CSprite>(frame));
}

void SManagedObject<CZorb *>::Delete(CZorb *object)
{
    delete object;
}

void SManagedObject<CZorb *>::Process(CZorb *object, const GameTime &time)
{
    object->Process(time.elapsed);
}

void SManagedObject<CZorb *>::Draw(CZorb *object)
{
    // Goes through DrawWithEffects, the same call as in CZorbManager::Draw.
    object->DrawWithEffects();
}
