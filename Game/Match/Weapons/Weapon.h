#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/EnabledSubtaskFilter.h"
#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CBaseTower;
class CEventManager;
class CGameSystemPointers;
class CModifierStack;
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

// One gun of a tower: a fire-delay, cooldown and ready timer driven by its tower's steps, and the shot that
// clones the enabled top-level tasks of its definition onto its side's weapon-task manager. It also keeps
// limited ammunition, a shot cap per round, round-start firing and a money bank. Main thread only.
class CWeapon : public CObserver<CRoundStartedEvent>,
                public CObserver<CRoundEndedEvent>,
                public CObserver<CTowerSpawnedEvent>,
                public CObserver<CTowerUpgradedEvent>
{
public:
    static constexpr int kPathCount = 2;
    // Weapon states.
    static constexpr std::int32_t kWaiting = 0;
    static constexpr std::int32_t kCoolingDown = 1;
    static constexpr std::int32_t kReady = 2;

    explicit CWeapon(CGameSystemPointers *systemPointers);
    // Live tasks keep running without their weapon.
    ~CWeapon() override;
    CWeapon(const CWeapon &) = delete;
    CWeapon &operator=(const CWeapon &) = delete;

    // A new weapon of the same bundle and side with this one's definition properties, subtask filter and
    // definition record; it starts its cooldown when the definition says so. The caller owns it.
    virtual CWeapon *Clone() const;

    // Top-level task i starts disabled; false (nothing changed) for an index without a bit (0 to 63 have one).
    bool DisableSubtask(std::int32_t index) { return m_subtaskFilter.Disable(index); }

    // Stores the owning tower. With subscribe the weapon follows the rounds of its side (and, when it fires
    // only on round start, the side's tower placements and upgrades).
    virtual void AttachToTower(CBaseTower *tower, bool subscribe);

    CBaseTower *GetTower() const { return m_pTower; }
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }
    // The side the weapon fires on, handed to the tasks it fires; not owned, null outside a side.
    void SetSide(const SWeaponTaskSide *side) { m_pSide = side; }
    const SWeaponTaskSide *GetSide() const { return m_pSide; }
    // Seconds of cooldown left (through the tower's modifiers); 0 outside the cooldown.
    float GetCooldownLeft() const;
    std::int32_t GetShotsFired() const { return static_cast<std::int32_t>(m_shotsFired); }

    // The weapon's own picture (the "DefaultSprite" compound its launch offset came from) over the tower,
    // turned as the weapon aims; nothing without a tower or a sprite, or for an empty weapon that hides once
    // out of ammunition.
    void Draw();
    // The range circle in the tower's range colour, centred on the tower; nothing without a tower, for a
    // manually fired weapon or one that hides its range.
    void DrawRange() const;

    // One step (dt seconds) with the target the tower set: fire delay (state 0), cooldown (1) or ready (2),
    // the times passed through the tower's modifiers. True when it fired in this step.
    virtual bool Update(const float &dt);
    // Whether the next Update(dt) can read the target: not while a cooldown goes on past this step. Neither can a
    // weapon that is still cooling down when the step is over be fired with its target before its next update, so
    // the tower leaves the search out and the target empty.
    virtual bool ReadsTargetInUpdate(const float &dt) const;
    // One shot: refused (false) at the task limit or the shot cap; otherwise counts it and starts a clone of
    // each enabled top-level task, bound to this weapon, its tower and side and a snapshot of the tower's
    // modifiers with the shot modifiers due. Without a side the shot is counted and nothing starts.
    virtual bool Fire(CBaseTower *tower);
    // Starts clones of the enabled top-level tasks as a shot would, without counting a shot; prepare sees each
    // clone before it starts. False without a side.
    bool StartTasks(const std::function<void(CWeaponTask &task)> &prepare);
    // The step of a weapon that did not take its turn in a firing sequence.
    virtual void UpdateDisplay(const float &dt);
    void StartCooldown();
    // A manually fired weapon on a tower tells its side once per attachment that it is available.
    void AnnounceManualWeapon();
    // Sends the added event for a manually fired weapon of the tower at once (on the fallback manager when
    // the weapon knows no side), and remembers where it went.
    void SendManualWeaponAdded(CBaseTower *tower, CEventManager *fallback = nullptr);
    // A manually fired weapon tells the event manager it was announced on (its tower's side's when it was
    // not) that it is going; it may be announced again afterwards.
    void WithdrawManualWeapon();
    // Where shots start: the tower's position plus the launch offset turned by the tower's facing.
    CVec2 GetLaunchPoint() const;
    // The modifier applies to shot n (the count before the shot) when n mod every is 0; every 0: the first
    // shot only.
    void AddShotModifier(std::uint32_t every, const CTowerStatModifier &modifier);
    // Appends the live tasks of the task type, in the order they were added.
    void CollectActiveTasksOfType(std::uint32_t taskType, std::vector<CWeaponTask *> &tasks) const;
    // Top-level task i is created again / no longer (i mod 64).
    void EnableTopLevelTask(std::uint32_t index);
    void DisableTopLevelTask(std::uint32_t index);
    // An ammunition-limited weapon with none left.
    bool IsOutOfAmmo() const { return m_properties.totalAmmo >= 1 && m_properties.remainingAmmo <= 0; }

    // Starts the fire delay (state 0, timer 0) when the target and ammunition tests pass; true then. Out of
    // ammunition with DisableSlotWhenOutOfAmmo, the weapon's slot in its tower is switched off.
    bool TryFire();
    // A ready manually fired weapon starts its shot as TryFire does; false (nothing changes) otherwise.
    bool FireManually();
    // The cooldown time through the tower's modifiers (the ability cooldown for a manually fired weapon).
    float GetEffectiveCooldown() const { return ModifiedCooldown(); }
    // State 2, timer 0.
    void EnterReady();
    // A sandbox's reset: ready at once (state 2, timer 0).
    void SetReady() { EnterReady(); }
    // Empties what the weapon stores of the Zorbs it took; plain weapons store nothing.
    virtual void ClearStoredZorbs() {}
    // Turns the tower towards the target, unless the weapon aims on its own or the tower does not rotate.
    void Aim();
    // The weapon's bank: money += amount, capped at MaxMoney; a negative amount takes no more than is held.
    void AddToBank(std::int32_t amount);
    // Hands the banked money to the side at once (a CGiveMoneyEvent on its event manager) and empties the bank;
    // nothing when the bank is empty or the side has no event manager to take it.
    void WithdrawMoney();
    std::uint32_t GetMoney() const { return m_money; }
    // Round start: interest, target dropped, reload, and the round's shots spread over its duration (seconds).
    void OnRoundStarted(float roundDuration);
    void OnRoundEnded() { m_roundInProgress = false; }
    // The weapon's tower was placed while a round runs.
    void OnTowerPlaced(float roundDuration);
    // The tower was upgraded: the shot count follows the new MaxShots; a cap of 0 leaves it unchanged.
    void OnTowerUpgraded(float roundDuration);
    float GetTimer() const { return m_timer; }
    bool IsRoundInProgress() const;

    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerUpgradedEvent *event, bool &stop) override;

    bool m_isActive = false; // written by the tower from its modifiers
    std::int32_t m_state = kReady;
    CVec2 m_aimDirection;
    std::uint32_t m_shotsFired = 0;
    std::uint16_t m_collectableCounter = 0; // numbers the collectables its tasks make; 0 at round start
    std::uint32_t m_roundsSinceShot = 0;
    bool m_announcedAsManual = false;
    bool m_fireAtTargetPosition = false; // tasks start at the target instead of the tower
    // The weapon has a sprite: the launch offset applies (the definition's "DefaultSprite").
    bool m_hasSprite = false;
    // Shot modifiers by period, in key order.
    std::map<std::uint32_t, CTowerStatModifier> m_shotModifiers;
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
    // The picture's facing in degrees: the aim of an independent weapon with a target, else the tower's.
    // A plain weapon turns to its aim only while it shows its range; the Zorb store without that condition.
    virtual float PictureAngle() const;
    float AimAngle() const;
    // The picture if it was drawn once: a shot starts its animation and each step advances it.
    CSprite *BuiltPicture() const { return m_picture.Peek(); }
    // For a clone: the definition data and the side of the original.
    void CopyDefinitionFrom(const CWeapon &original);
    float ModifiedFireDelay() const;
    float ModifiedCooldown() const;

    float m_timer = 0.0f; // seconds in the current state

private:
    CTaskPicture m_picture; // decoration, built on the first draw
    bool IsSandbox() const;
    // The event manager of the tower's side, else the weapon's side's; null without either.
    CEventManager *SideEvents() const;
    // The tower's targeting mode is one the weapon does not fire in.
    bool IsDisabledByTargetMode() const;
    float RoundDuration() const;
    // Where the shot's tasks start and the way they face.
    void ChooseFirePoint(CVec2 &position, CVec2 &direction);
    void StartTask(CWeaponTask *task, const CModifierStack &snapshot);
    // The tower's modifiers with the shot modifiers due at the next shot.
    CModifierStack ShotSnapshot() const;

    CGameSystemPointers *m_pSystemPointers;
    const SWeaponTaskSide *m_pSide = nullptr;
    CBaseTower *m_pTower = nullptr;
    // Where the added event of a manually fired weapon went, so that its removal goes there too.
    CEventManager *m_pManualEvents = nullptr;
    std::uint32_t m_money = 0;
    bool m_roundInProgress = false;
};
