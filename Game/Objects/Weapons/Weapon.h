#pragma once

#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseTower;
class CGameSystemPointers;
class CWeaponTask;
class CZorb;
class CZorbTargetingFilter;
struct SWeaponInfo;
struct SWeaponTaskSide;

// The properties a weapon definition sets, with the values a weapon has before its definition is read.
struct SWeaponProperties
{
    std::uint32_t typeIndex = 0; // position in the weapon-name table
    bool useZorbStore = false;
    float targetRange = 0.0f;
    float cooldownTime = 0.0f;
    float fireDelayTime = 0.0f;
    bool manuallyFired = false;
    bool requiresTargetToFire = true;
    std::int32_t taskLimit = -1; // negative: no limit
    bool allowFiringOnlyOnRoundStart = false;
    bool spreadCooldownOverRound = true;
    std::int32_t totalAmmo = -1; // negative: never runs out
    std::int32_t remainingAmmo = 0;
    std::int32_t maxMoney = 0;
    float interestMultiplier = 0.0f;
    std::int32_t maxShots = 0; // 0: no limit
    bool dontResetAnimation = false;
    bool animatesTower = true;
    bool drawWhenOutOfAmmo = true;
    bool disableSlotWhenOutOfAmmo = false;
    bool canTargetUnderground = false;
    bool rotatesToTarget = true;
    bool forwardFiring = false;
    bool showRange = true;
    bool canSpotFromOtherTowers = false;
    bool reloadOnRoundStart = false;
    float launchOffsetX = 0.0f;
    float launchOffsetY = 0.0f;
    float launchAngle = 0.0f; // radians, in [0, 2 pi)
    bool canSelfTargetCamo = false;
    bool setsOwnCamoTargeting = false;
    bool hasOwnTargetingMode = false;
    std::uint32_t selfTargetMode = 0;   // targeting-mode flags
    float halfTargetingArc = 0.0f;
    bool firesOnRoundEnd = false;
    std::int32_t numberOfRoundsBetweenShots = 0;
    std::string defaultSprite; // compound sprite of the tower sprites, drawn once weapons have sprites
    std::string defaultSpriteLocation; // folder of a sprite a skin swapped in; empty: the tower sprites
    bool targetsIndependently = false;
    bool canFireWithNoTargetsAndRoundInProgress = false;
    bool startsOnCooldown = false;
    std::uint32_t disabledOnTargetModes = 0; // targeting-mode flags in which the weapon does not fire

    bool operator==(const SWeaponProperties &) const = default;
};

// Stand-in: a weapon's data (definition properties, owner, target, task-upgrade counters, the filter of its
// top-level tasks, its live tasks) and the state its tower drives; it has no sprite, keeps no timers and fires
// no tasks yet, but counts its updates and shots.
class CWeapon
{
public:
    static constexpr int kPathCount = 2;
    // Weapon states.
    static constexpr std::int32_t kWaiting = 0;
    static constexpr std::int32_t kCoolingDown = 1;
    static constexpr std::int32_t kReady = 2;

    explicit CWeapon(CGameSystemPointers *systemPointers);
    virtual ~CWeapon();
    CWeapon(const CWeapon &) = delete;
    CWeapon &operator=(const CWeapon &) = delete;

    // A new weapon of the same bundle and side with this one's definition properties, subtask filter and
    // definition record; it starts its cooldown when the definition says so. The caller owns it.
    virtual CWeapon *Clone() const;

    // Top-level task i starts disabled; false (nothing changed) for an index without a bit (0 to 63 have one).
    bool DisableSubtask(std::int32_t index) { return m_subtaskFilter.Disable(index); }

    // Stores the owning tower; subscribing to the bundle's events waits for the weapon's observers.
    void AttachToTower(CBaseTower *tower, bool subscribe);

    CBaseTower *GetTower() const { return m_pTower; }
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }
    // The side the weapon fires on, handed to the tasks it fires; not owned, null outside a side.
    void SetSide(const SWeaponTaskSide *side) { m_pSide = side; }
    const SWeaponTaskSide *GetSide() const { return m_pSide; }
    float GetCooldownLeft() const { return m_cooldownLeft; }
    std::int32_t GetShotsFired() const { return static_cast<std::int32_t>(m_shotsFired); }

    // One step, with the target the tower set: stand-in, an active ready weapon fires (Fire) when it has a
    // target or needs none. True when it fired.
    virtual bool Update(const float &dt);
    // Stand-in: counts the shot, refused once MaxShots (when not 0) shots were fired.
    virtual bool Fire(CBaseTower *tower);
    // The step of a weapon that did not take its turn in a firing sequence.
    virtual void UpdateDisplay(const float &dt);
    void StartCooldown();
    // Stand-in: the added-manual-weapon event waits for the manual-weapon controls.
    void AnnounceManualWeapon() {}
    // Where shots start: the tower's position plus the launch offset turned by the tower's facing.
    CVec2 GetLaunchPoint() const;
    // An ammunition-limited weapon with none left.
    bool IsOutOfAmmo() const { return m_properties.totalAmmo >= 1 && m_properties.remainingAmmo <= 0; }

    // Starts the fire delay (state 0, timer 0) when the target and ammunition tests pass; true then. Out of
    // ammunition with DisableSlotWhenOutOfAmmo, the weapon's slot in its tower is switched off.
    bool TryFire();
    // State 2, timer 0.
    void EnterReady();
    // Turns the tower towards the target, unless the weapon aims on its own or the tower does not rotate.
    void Aim();
    // The weapon's bank: money += amount, capped at MaxMoney; a negative amount takes no more than is held.
    void AddToBank(std::int32_t amount);
    std::uint32_t GetMoney() const { return m_money; }
    // Round start: interest, target dropped, reload, and the round's shots spread over its duration (seconds).
    void OnRoundStarted(float roundDuration);
    void OnRoundEnded() { m_roundInProgress = false; }
    // The tower was upgraded: the shot count follows the new MaxShots; a cap of 0 leaves it unchanged.
    void OnTowerUpgraded(float roundDuration);
    float GetTimer() const { return m_timer; }

    bool m_isActive = false; // written by the tower from its modifiers
    std::int32_t m_state = kReady;
    CVec2 m_aimDirection;
    std::uint32_t m_shotsFired = 0;
    std::uint32_t m_updateCount = 0;  // steps taken, for the stand-in
    std::uint32_t m_displayCount = 0; // display-only steps, for the stand-in

    SWeaponProperties m_properties;
    const SWeaponInfo *m_pInfo = nullptr; // the definition record; its factory's cache owns it
    // The definition's "TargetingFilter", held by the definition record; null for none.
    const CZorbTargetingFilter *m_pTargetingFilter = nullptr;
    CZorb *m_pTarget = nullptr;           // not owned; null without a target
    std::int32_t m_taskUpgradeCounters[kPathCount] = {0, 0};
    CEnabledSubtaskFilter m_subtaskFilter;
    // Where the weapon sits on its tower.
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    // Tasks fired by this weapon that still run; the side's weapon-task manager owns them.
    std::vector<CWeaponTask *> m_liveTasks;

protected:
    // For a clone: the definition data and the side of the original.
    void CopyDefinitionFrom(const CWeapon &original);

private:
    CGameSystemPointers *m_pSystemPointers;
    const SWeaponTaskSide *m_pSide = nullptr;
    CBaseTower *m_pTower = nullptr;
    float m_cooldownLeft = 0.0f; // seconds
    float m_timer = 0.0f;        // seconds in the current state
    std::uint32_t m_money = 0;
    bool m_roundInProgress = false;
};
