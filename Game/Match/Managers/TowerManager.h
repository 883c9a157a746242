#pragma once

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Managers/ObjectManager.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <vector>

class CBaseTower;
class CEventManager;
class CMap;
class CTowerStatModifier;
class CWeaponTaskManager;
struct STowerSide;
class IEvent;

template <>
struct SManagedObject<CBaseTower *>
{
    static void Delete(CBaseTower *object);
    static void Process(CBaseTower *object, const GameTime &time);
    static void Draw(CBaseTower *object);
};

// The first touch of the local player as the side's controller hands it to the managers at a step: its
// current position, and for a released touch of mode 1 (flag 4) its release position. The managers never
// read the input device.
struct STowerTouch
{
    static constexpr std::int32_t kReleasedFlag = 4;

    CVec2 position;        // kind 1
    CVec2 releasePosition; // kind 2, read when released
    bool released = false;
    std::int32_t mode = 0;

    // The release position of a released touch, otherwise the current one.
    CVec2 Point() const { return released ? releasePosition : position; }
};

// What the tower manager reaches of its side besides the events. The bundle fills it; nothing is owned and
// a member left empty turns off what needs it.
struct STowerManagerSide
{
    // Given to every tower the manager takes in (added or being placed) that has no side yet.
    const STowerSide *towerSide = nullptr;
    // The side's weapon tasks, whose tower-modifier tasks the modifier refresh combines.
    const CWeaponTaskManager *weaponTasks = nullptr;
    // The side's map as the match sets it (read at each use); touches outside its board are ignored.
    CMap *const *map = nullptr;
    // Applies upgrade number level of the path from the tower's definition (the side's tower factory);
    // false when refused. Without it no upgrade applies.
    std::function<bool(CBaseTower &tower, int path, std::int32_t level, bool notify)> applyUpgrade;
    // Gives the tower the sprite of its current upgrade levels.
    std::function<void(CBaseTower &tower)> updateSprite;
    // The definition's price of upgrade level on the path, after the side's rules at its current round.
    std::function<std::uint32_t(const CBaseTower &tower, int path, std::int32_t level)> upgradePrice;
    // Sends the manual target point to the opponent.
    std::function<void(const SOpponentTargetPositionChanged &record)> sendTargetRecord;
};

// The towers of one side, in drawing order. Towers are reference-counted: a tower leaves the list when it is
// removed and is deleted at the first purge after its count has fallen below 1. It owns the side's tower
// ids, which towers made for the side take. Main thread only; events are delivered during the call.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    static constexpr float kDefaultTargetSyncInterval = 0.2f; // seconds
    static constexpr float kHitSlop = 20.0f;

    CTowerManager() = default;
    // Clears, then deletes what the clear had to leave: nothing can hold a tower past its manager.
    ~CTowerManager() override;

    // Appends the tower, binds it to its side, subscribes its modifier stack and, unless the tower is
    // hidden, sends the spawn event. A null tower is refused with a log line. The list is not re-sorted.
    void Add(CBaseTower *tower) override;
    // Drops one reference of every listed tower, deletes the towers no one references any more and starts the
    // tower ids over (a new match).
    void Clear() override;
    // Takes the tower out (not released), with the selection when it is the selected one.
    void Remove(CBaseTower *tower) override;
    // Removes the towers marked for removal, purges released towers, adds the queued ones and sends the
    // manual target point when its interval has run out.
    void Process(const GameTime &time) override;
    // Placement indicators of towers being placed, then every tower, then the selected one on top. Reads
    // the towers only.
    void Draw() override;
    // Each begin-placed tower (after its placement indicator).
    void DrawBeginPlaced();
    virtual void BeginPlacement(CBaseTower *tower);
    virtual void QueueTower(CBaseTower *tower) { m_queuedTowers.push_back(tower); }
    // Tap selection and manual targeting from the local player's touch.
    virtual void HandleInput(const STowerTouch &touch);

    void AddBeginPlaced();
    void ClearBeginPlaced() { m_beginPlaced.clear(); }
    // A confirmed placement, as the owner's placement and the opponent's copy both make it, so both list the
    // side's towers in one order: the tower is added, its aircraft set at its position and angle and added to
    // the aircraft manager (when given), then `added` runs, the placement lists are cleared, the list sorted
    // and the sub-towers placed.
    void ConfirmPlacement(CBaseTower &tower, CTowerManager *aircraft, const std::function<void()> &added = {});
    void ClearPlacementFlags();
    // No tower of the side shows its range circle any more.
    void ClearRangeFlags();
    void SortTowers();
    // Overlappable towers first, then by y, then by id: a total order independent of insertion and addresses.
    static bool CompareTowers(const CBaseTower *a, const CBaseTower *b);
    void DeleteReleasedTowers();
    // Bucket 0 of the tower's stack becomes the combination of the side's tower-modifier tasks of priority 0
    // that apply to the tower (to its owner for an aircraft).
    void RefreshModifiers(CBaseTower &tower);
    // Stat by stat the first operand's change wins; the second's counts only where the first changes nothing.
    static CTowerStatModifier CombineModifiers(const CTowerStatModifier &first, const CTowerStatModifier &second);

    CBaseTower *GetTowerByID(std::uint32_t id) const;
    CBaseTower *GetNearestTower(bool includeBeingPlaced, float x, float y) const;
    static bool IsPointOnTower(const CBaseTower *tower, float x, float y, float radiusScale, float slop,
                               float *distanceSquared);
    // Whether the tower's footprint overlaps the footprint of another listed tower that cannot be overlapped.
    bool IsPlacementBlocked(const CBaseTower *tower) const;
    // Both append in list order the towers that also pass m_towerFilter.
    void GetTowersInRange(std::vector<CBaseTower *> &out, float x, float y, float radius) const;
    void GetTowersInRect(std::vector<CBaseTower *> &out, float x, float y, float width, float height) const;
    std::uint32_t CountTowersOfType(std::uint64_t type) const;
    std::int32_t CountTowersAtLevels(std::uint64_t type, const std::int32_t (&minimum)[2]) const;
    // Every tower in mode 128 that the point does not hit aims at it (a received target point); a point that
    // is not finite is refused with a log line.
    void AimManualTowers(CVec2 point);

    // One upgrade on path 0 or 1 through the side's tower factory. Refuses a null tower, another path, a
    // path at its last level and an upgrade the factory refuses, changing nothing. With addPrice the price
    // joins the money spent; with notify the upgrade event goes out (report tells the opponent), the weapons
    // of the tower and its sub-towers refresh and the upgrade sound plays.
    bool UpgradeTower(CBaseTower *tower, int path, bool addPrice, bool report, bool notify);

    // Looks the four sound names up in the game's sound-effect table.
    void LoadSounds();
    void PlaySellSound() const;
    void PlayPlaceSound() const;

    void SetEventManager(CEventManager *eventManager) { m_pEventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_pEventManager; }
    void SetSide(STowerManagerSide side) { m_side = std::move(side); }
    const STowerManagerSide &GetSide() const { return m_side; }
    void SetRemote(bool remote) { m_isRemote = remote; }
    bool IsRemote() const { return m_isRemote; }
    // The interval of the server settings' "manual_targeting_sync_interval".
    void SetTargetSyncInterval(float seconds) { m_targetSyncInterval = seconds; }
    CTowerIdAllocator &GetTowerIds() { return m_towerIds; }
    const std::vector<CBaseTower *> &GetOwnedTowers() const { return m_ownedTowers; }
    const std::vector<CBaseTower *> &GetBeginPlaced() const { return m_beginPlaced; }
    const SOpponentTargetPositionChanged &GetTargetSyncRecord() const { return m_targetSyncRecord; }

    std::vector<CBaseTower *> m_beginPlaced;
    std::vector<CBaseTower *> m_queuedTowers;
    // Callers load their include and exclude lists before a range query.
    CTowerTargetingFilter m_towerFilter;
    bool m_addQueuedTowers = false;
    CBaseTower *m_selectedTower = nullptr;

protected:
    // Delivers and deletes the event; deletes it when the side has no event manager.
    void Send(IEvent *event) const;
    // The side's map, null when none is set.
    CMap *GetMap() const { return m_side.map != nullptr ? *m_side.map : nullptr; }

private:
    // Gives the tower the side's tower side unless it has one.
    void BindToSide(CBaseTower &tower) const;
    // Sets the target point of every tower in mode 128 that the point does not hit; the last one aimed.
    CBaseTower *AimAt(CVec2 point);

    std::vector<CBaseTower *> m_ownedTowers;
    CEventManager *m_pEventManager = nullptr;
    STowerManagerSide m_side;
    std::int32_t m_sellSound = -1;
    std::int32_t m_placeSound = -1;
    std::int32_t m_upgradeSound = -1;
    std::int32_t m_levelUpSound = -1;
    bool m_isRemote = false;
    float m_targetSyncInterval = kDefaultTargetSyncInterval;
    float m_targetSyncTimer = 0.0f;
    SOpponentTargetPositionChanged m_targetSyncRecord;
    CTowerIdAllocator m_towerIds;
};
