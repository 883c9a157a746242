#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CAnimationSystem;
class CCompoundSprite;
class CGameSystemPointers;
class CTowerIdAllocator;
class CWeapon;
class CWeaponSlot;
class CZorb;
class CZorbTargetingFilter;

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

// A footprint: lower-left corner and size.
struct SPlacementRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// A tower standing on one side's track: its definition properties, identity, upgrade levels, random seed,
// weapon slots, modifier stack and graphic. Once per fixed step its update lets each weapon find a target
// through the side's Zorb manager, fires weapons in sequences or together, turns the tower and ends its life
// by duration, pop allowance or one-shot rule. Reference-counted: the side's tower manager deletes it once
// the count falls below 1. Main thread only (the warm-up thread builds towers of its own).
class CBaseTower : public CBasePositionableObject,
                   public CObserver<CZorbEscapedEvent>,
                   public CObserver<CTowerRemovedEvent>,
                   public CObserver<CTowerMovedEvent>
{
public:
    static constexpr int kPathCount = 2;
    static constexpr std::int32_t kMaxUpgradeLevel = 4;
    // Targeting modes.
    static constexpr std::uint32_t kTargetFirst = 1;
    static constexpr std::uint32_t kTargetLast = 2;
    static constexpr std::uint32_t kTargetClose = 4;
    static constexpr std::uint32_t kTargetStrong = 8;
    static constexpr std::uint32_t kTargetAnyInRange = 16;
    static constexpr std::uint32_t kTargetAny = 32;
    static constexpr std::uint32_t kTargetManualActive = 64;
    static constexpr std::uint32_t kTargetManualPassive = 128;
    static constexpr std::uint32_t kTargetArc = 256;
    // Tower types with rules of their own.
    static constexpr std::uint64_t kMortarTower = 0x8000;
    static constexpr std::uint64_t kRapidDarter = 0x10000;
    static constexpr std::uint64_t kZoziRavud = 0x40000;
    // Towers a weapon task creates take ids from this reserved range, derived from their parent.
    static constexpr std::uint32_t kCreatedIdBase = 0x80000000u;
    static constexpr float kTargetReportInterval = 0.5f; // seconds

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
    // Stores the mode; with refresh the placement sequence fires again.
    void SetTargetingMode(std::uint32_t mode, bool refresh);
    // Adds one to the level of path 0 or 1, and to the same path of every sub-tower, so that upgrades gated
    // on the levels reach the aircraft; other paths and level 4 are refused with an assertion.
    void IncrementUpgradeLevel(int path);
    // The next value of the tower's random sequence: s = s * 48271 mod (2^31 - 1).
    std::uint32_t NextRandom();
    // The next value as a draw in (0, 1): value x 2^-31, kept below 1.
    float NextRandomUnit();
    // A seed as placed or received: taken modulo 2^31 - 1, with 0 made 1, so the sequence never sticks.
    void SetSeed(std::uint32_t seed);
    // Clears the target of each weapon whose disabled targeting modes miss the tower's mode and fires it; the
    // others stay silent. The flag changes nothing.
    void FireAllWeapons(bool unused);

    // Called on each sub-tower by a parent being destroyed, which no longer lists it.
    virtual void ParentDestroyed() {}

    // Stores the bundle in the tower and in each of its weapons.
    void BindToSide(CGameSystemPointers *systemPointers);
    // What the tower reads of its side; not owned, null for none.
    void SetSide(const STowerSide *side) { m_pSide = side; }
    const STowerSide *GetSide() const { return m_pSide; }
    // The tower joins its side's list: subscribes its observers, refreshes its slots, fires its placement
    // sequence and announces its manual weapons. Nothing without a side.
    void AttachToSide();
    // The tower whose weapon task created this one; it leaves when the parent leaves.
    void SetParentTower(CBaseTower *parent);
    CBaseTower *GetParent() const { return m_pParentTower; }
    // The next id for a tower this one creates: the reserved range, from this tower's id and its own count,
    // so both devices derive the same id whatever else their counters did.
    std::uint32_t NextCreatedTowerId();

    void AddRef() { ++m_refCount; }
    void ReleaseRef() { --m_refCount; }
    std::int32_t GetRefCount() const { return m_refCount; }

    // One fixed step (Process of the positionable object).
    void Process(const float &dt) override;
    // One weapon's fire step: its target found (through spotters when it may), then its update. True when it
    // fired.
    bool UpdateWeapon(const float &dt, CWeapon *weapon, CWeaponSlot *slot);
    // The weapon's target from the point within the range, by the weapon's or the tower's targeting mode.
    CZorb *FindTarget(CWeapon *weapon, CVec2 point, float range);
    float GetSpottingRange();
    // Writes each weapon's active flag from the modifiers and its slot's enabled flag.
    void RefreshSlotStates();
    void FirePlacementSequence(bool modeChanged);
    void AnnounceManualWeapons();
    std::int32_t GetWeaponSlotIndex(const CWeaponSlot *slot) const;
    CWeaponSlot *FindSlotOfWeapon(const CWeapon *weapon) const;

    // Stores the point; unless silent, a changed point is marked for reporting. Turns the tower to face it.
    void SetTargetPosition(bool silent, float x, float y);
    CVec2 GetTargetPosition() const { return m_targetPosition; }
    // A new target point waits to be sent to the opponent.
    bool HasTargetChanged() const { return m_targetChanged; }
    void SetLastFirePoint(float x, float y) { m_lastFirePoint = CVec2(x, y); }
    CVec2 GetLastFirePoint() const { return m_lastFirePoint; }
    // Reports a changed target point of a tower in mode 64 to the opponent.
    virtual void SendTargetPosition();

    virtual std::uint32_t GetPops() const { return m_pops; }
    virtual void SetPops(std::uint32_t pops) { m_pops = pops; }
    // Credits the parent first; reaching the pop allowance fires the listed slots once and removes the tower.
    virtual void AddPops(std::uint32_t pops);
    virtual void OnZorbEscaped(CZorbEscapedEvent *event);
    virtual void OnTowerRemoved(CTowerRemovedEvent *event);
    virtual void OnTowerMoved(CTowerMovedEvent *event);
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerMovedEvent *event, bool &stop) override;

    // Marks every sub-tower for removal and forgets them.
    virtual void ReleaseSubTowers();
    void SetSubTowersPosition(float x, float y);
    void SetSubTowersAngle(float degrees);
    // Every sub-tower aircraft returns to its start state with this tower's position as its pad.
    void PlaceSubTowers();
    // Where the tower's shots leave: the sprite's "FirePosition" offset turned with the facing.
    CVec2 GetFirePosition() const;
    // The rectangular footprint after the modifiers, centred on the tower.
    SPlacementRect GetPlacementRect() const;
    // Ignores null.
    void AddSubTower(CBaseTower *tower);
    // The first occurrence; the others keep their order.
    void RemoveSubTower(CBaseTower *tower);

    // The IsEnabled and IsFunctionallyEnabled stats.
    bool IsEnabledStat() const;
    bool IsFunctionallyEnabledStat() const;
    bool CanTargetCamoStat() const;
    CBaseTower *GetSpotter() const { return m_pSpotter; }
    const std::vector<std::uint32_t> &GetSequencePositions() const { return m_sequencePositions; }
    std::uint32_t GetShotCount() const { return m_shotCount; }
    // Takes ownership of the graphic (null: none), deleting the previous one.
    // The graphic's "FirePosition" part, if it has one, becomes the fire position offset.
    void SetGraphic(CCompoundSprite *graphic);
    CCompoundSprite *GetGraphic() const { return m_pGraphic.get(); }
    // Enlarges the graphic to the tower's scale x highlightScale (each axis keeping the graphic's sign, so a
    // mirrored tower stays mirrored), or shrinks it back; a repeated call changes nothing. Nothing without a
    // graphic.
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    // Mirrors the graphic and toggles the mirrored flag, for towers that may switch hands.
    void SwitchHand();
    // The colour of the range circle the placement preview draws.
    void SetTint(const CRGBA &colour) { m_rangeColour = colour; }
    const CRGBA &GetTint() const { return m_rangeColour; }
    // Whether the tower's range circle is drawn (a preview's, a selected tower's).
    void SetShowRange(bool on) { m_showRange = on; }
    bool IsShowingRange() const { return m_showRange; }
    // The sprite's tint when drawn.
    void SetDrawColour(const CRGBA &colour) { m_colour = colour; }

    // A weapon of the slot starts to fire or is ready again: the fire animation starts or stops when the slot
    // is the animated one and its weapon is not manually fired.
    void OnWeaponFired(CWeaponSlot *slot);
    void OnWeaponReady(CWeaponSlot *slot);
    // Starts the fire animation without the slot test.
    void StartFireAnimation();
    bool IsFireAnimationPlaying() const { return m_fireAnimationPlaying; }
    // The graphic the modifiers show in place of the tower's own (the tower's own when none does).
    CCompoundSprite *GetDisplay() const;
    // Weapons, the base display and the graphic at the tower's position and facing; nothing for a disabled or
    // hidden tower. Reads the simulation only.
    void Draw();
    // The placement indicator: the largest shown weapon range, else the default circle while being placed.
    void DrawRange();

    std::uint32_t GetId() const { return m_id; }
    // A tower built from the opponent's record takes the id the opponent gave it.
    void SetId(std::uint32_t id) { m_id = id; }
    std::int32_t GetUpgradeLevel(int path) const;
    const std::vector<std::uint32_t> &GetAvailableTargetingModes() const { return m_availableTargetingModes; }
    std::uint32_t GetSeed() const { return m_seed; }
    // Hangs a picture on the tower as its last child; the tower keeps it until it goes.
    void AdoptChild(std::unique_ptr<CBasePositionableObject> child);
    std::size_t GetAdoptedChildCount() const { return m_adoptedChildren.size(); }
    // The last offset a path-bound random shot found on a path; x -1 while there is none.
    const CVec2 &GetRememberedFireOffset() const { return m_rememberedFireOffset; }
    void SetRememberedFireOffset(const CVec2 &offset) { m_rememberedFireOffset = offset; }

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
    // Set, a power's boost upgrades nothing on the tower (a mega boost lifts it from a temple ready to sacrifice).
    bool m_upgradeBlocked = false;
    // Weapon places in slot order (owned, each owning its weapon).
    std::vector<CWeaponSlot *> m_weaponSlots;
    // Base values of the IsEnabled and IsFunctionallyEnabled stats.
    bool m_enabled = true;
    bool m_functionallyEnabled = true;
    bool m_beingPlaced = false;
    bool m_showRange = false;
    // The tower leaves the game at the end of this step; reportRemoval tells the opponent.
    bool m_removeMe = false;
    bool m_reportRemoval = true;
    bool m_modifiersDirty = false;
    bool m_suppressManualWeaponEvents = false;
    // Lives for lifeRemaining seconds of play.
    bool m_limitedLife = false;
    float m_lifeRemaining = 0.0f;
    float m_elapsed = 0.0f; // seconds lived, counted while the duration is positive
    // Rounds that ended while the tower stood, for the rules' tower lifespan.
    std::int32_t m_endedRounds = 0;

protected:
    // For a clone: the definition properties and targeting modes of the original.
    void CopyDefinitionFrom(const CBaseTower &original);

private:
    // Fires the weapon of each listed slot that holds one, forgetting its target first.
    void FireSlots(const std::vector<std::int32_t> &slots);
    // Fires each listed slot whose weapon is ready and starts its cooldown.
    void FireReadySlots(const std::vector<std::int32_t> &slots);
    bool IsSlotActive(std::int32_t index, CWeaponSlot *slot) const;
    bool IsAnimatedSlot(const CWeaponSlot *slot) const;
    CAnimationSystem *DisplayAnimation() const;
    // The fire animation's first frame: the first key when a display or the skip flag says so, else time 0.
    void ResetFireAnimation();
    void AdvanceFireAnimation(float dt);
    void DrawWeapons();
    // Calls f on the animation of each direct part of the graphic that is a compound sprite with one.
    template <typename F> void ForEachNestedAnimation(F f);
    // Searches from the side's other towers, nearest first; sets the spotter on success.
    CZorb *SearchFromSpotters(CWeapon *weapon, CZorbTargetingFilter &filter, bool camoAllowed, bool &camoLifted);
    void FaceDirection(CVec2 direction);

    std::uint32_t m_id;
    const STowerSide *m_pSide = nullptr;
    std::int32_t m_refCount = 1;
    std::uint32_t m_pops = 0;
    float m_targetSendTimer = 0.0f;
    bool m_targetChanged = false;
    CVec2 m_targetPosition; // the centre of the simulation's logical screen until set
    CVec2 m_lastFirePoint {-1.0f, -1.0f};
    CBaseTower *m_pSpotter = nullptr; // during one weapon's fire step
    CBaseTower *m_pParentTower = nullptr;
    std::uint32_t m_createdCount = 0;
    CVec2 m_firePosition;            // offset from the centre, unturned
    float m_firePositionAngle = 0.0f; // radians, direction of that offset in [0, 2 pi)
    std::vector<std::uint32_t> m_sequencePositions;
    std::uint32_t m_shotCount = 0;
    bool m_highlighted = false;
    float m_highlightScale = 1.05f;
    std::array<std::int32_t, kPathCount> m_upgradeLevels {};
    std::vector<std::uint32_t> m_availableTargetingModes;
    std::uint32_t m_seed = 1;
    CVec2 m_rememberedFireOffset {-1.0f, -1.0f};
    std::vector<std::unique_ptr<CBasePositionableObject>> m_adoptedChildren;
    std::unique_ptr<CCompoundSprite> m_pGraphic;
    CRGBA m_rangeColour {255, 255, 255, 128};
    CRGBA m_colour {255, 255, 255, 255};
    bool m_fireAnimationPlaying = false;
};
