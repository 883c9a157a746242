#pragma once

#include "Game/Objects/Towers/ModifierStack.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CCompoundSprite;
class CGameSystemPointers;
class CTowerIdAllocator;
class CWeaponSlot;

// The properties a tower definition sets, with the values a tower has before its definition is read.
struct STowerProperties
{
    static constexpr std::uint32_t kNoTargetingMode = 512; // "None" of the targeting-mode table

    bool isAircraft = false;
    bool isAgent = false;
    std::uint64_t type = 0; // tower-type flag
    std::uint32_t targetingMode = kNoTargetingMode;
    bool targetIsWeaponOrigin = false;
    float duration = -1.0f;
    std::int32_t destroyAfterPops = -1;
    std::vector<std::int32_t> slotsToFireOnZorbEscape;
    std::vector<std::int32_t> slotsToFireEveryNShots;
    std::vector<std::int32_t> slotsToFireOnDestroyAfterPops;
    std::int32_t numberOfShotsToFire = 0;
    bool playAllAnimationsOnFire = false;
    bool canSpotForTowers = true;
    bool canSwitchHand = false;
    bool canBePlacedInWater = false;
    bool canBePlacedOnLand = true;
    bool canBePlacedOnPath = false;
    bool canBePlacedAnywhere = false;
    bool canBeOverlapped = false;
    bool canBePlacedMultipleTimes = false;
    bool useRadiusPlacement = true;
    float placementRadius = 20.0f;
    float placementWidth = 0.0f;
    float placementHeight = 0.0f;
    bool canTargetCamo = false;
    bool rotatesToTarget = false;
    bool fireWeaponAndDestroy = false;
    bool firesWeaponsInSequence = false;
    // Sequences of weapon slot indices, each with its timer.
    std::vector<std::vector<std::int32_t>> firingSequences;
    std::vector<float> firingSequenceTimers;
    std::vector<std::int32_t> placementFiringSequence;
    bool skipFirstFrameWhenFiring = false;
    bool useDefaultRangeCircle = false;
    float defaultRangeSize = 35.0f;
    bool dontResetAnimation = false;
    std::int32_t animationWeaponSlotIndex = -1;
    bool drawWeaponsOnTop = false;
    bool confirmLevel4FirstUpgrade = false;
    bool canUpgradeInMenu = true;
    float initialAngle = 0.0f; // degrees

    bool operator==(const STowerProperties &) const = default;
};

// Stand-in: a tower's data (definition properties, identity, upgrade levels, random seed, weapon slots,
// graphic, position); it has no behaviour in a match yet.
class CBaseTower : public CBasePositionableObject
{
public:
    static constexpr int kPathCount = 2;
    static constexpr std::int32_t kMaxUpgradeLevel = 4;

    // The id comes from the allocator of the side the tower is made for.
    explicit CBaseTower(CTowerIdAllocator &ids);
    virtual ~CBaseTower();
    CBaseTower(const CBaseTower &) = delete;
    CBaseTower &operator=(const CBaseTower &) = delete;

    // A new tower with this one's definition properties and targeting modes, an id from the allocator,
    // upgrade levels 0, no sub-towers and a fresh seed. The caller owns it.
    virtual CBaseTower *Clone(CTowerIdAllocator &ids) const;

    void AddAvailableTargetingMode(std::uint32_t mode) { m_availableTargetingModes.push_back(mode); }
    void SetAvailableTargetingModes(std::vector<std::uint32_t> modes) { m_availableTargetingModes = std::move(modes); }
    // Refreshing the target waits for weapons; the mode is stored either way.
    void SetTargetingMode(std::uint32_t mode, bool refresh);
    // Adds one to the level of path 0 or 1; other paths and level 4 are refused with an assertion.
    void IncrementUpgradeLevel(int path);
    // The next value of the tower's random sequence: s = s * 48271 mod (2^31 - 1).
    std::uint32_t NextRandom();
    void SetSeed(std::uint32_t seed) { m_seed = seed; }
    // Clears the target of each weapon whose disabled targeting modes miss the tower's mode and fires it; the
    // others stay silent. The flag changes nothing.
    void FireAllWeapons(bool unused);

    // Called on each sub-tower by a parent being destroyed, which no longer lists it.
    virtual void ParentDestroyed() {}

    // Stores the bundle in the tower and in each of its weapons.
    void BindToSide(CGameSystemPointers *systemPointers);
    // Takes ownership of the graphic (null: none), deleting the previous one.
    void SetGraphic(CCompoundSprite *graphic);
    CCompoundSprite *GetGraphic() const { return m_pGraphic.get(); }
    // Stand-in: stores the colour of the placement indicator; nothing draws it yet.
    void SetTint(const CRGBA &colour) { m_rangeColour = colour; }
    const CRGBA &GetTint() const { return m_rangeColour; }

    std::uint32_t GetId() const { return m_id; }
    std::int32_t GetUpgradeLevel(int path) const;
    const std::vector<std::uint32_t> &GetAvailableTargetingModes() const { return m_availableTargetingModes; }
    std::uint32_t GetSeed() const { return m_seed; }

    STowerProperties m_properties;
    CGameSystemPointers *m_pSystemPointers = nullptr;
    // Sub-towers (aircraft) attached to this tower; their managers own them.
    std::vector<CBaseTower *> m_subTowers;
    std::uint32_t m_moneySpent = 0;
    CModifierStack m_modifierStack;
    bool m_mirrored = false;
    bool m_hidden = false;
    bool m_expired = false;
    // Cleared when the tower is sold or may never be (preset towers).
    bool m_sellable = true;
    // Weapon places in slot order (owned, each owning its weapon).
    std::vector<CWeaponSlot *> m_weaponSlots;

protected:
    // For a clone: the definition properties and targeting modes of the original.
    void CopyDefinitionFrom(const CBaseTower &original);

private:
    std::uint32_t m_id;
    std::array<std::int32_t, kPathCount> m_upgradeLevels {};
    std::vector<std::uint32_t> m_availableTargetingModes;
    std::uint32_t m_seed = 1;
    std::unique_ptr<CCompoundSprite> m_pGraphic;
    CRGBA m_rangeColour;
};
