#pragma once

#include "Game/Managers/ObjectManager.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"

#include <cstdint>
#include <vector>

class CBaseTower;
class CEventManager;
class IEvent;

template <>
struct SManagedObject<CBaseTower *>
{
    static void Delete(CBaseTower *object);
    static void Process(CBaseTower *object, const GameTime &time);
    static void Draw(CBaseTower *object);
};

// The towers of one side, in drawing order. Towers are reference-counted: a tower leaves the list when it is
// removed and is deleted at the first purge after its count has fallen below 1. It owns the side's tower
// ids, which towers made for the side take. Main thread only; events are delivered during the call.
class CTowerManager : public ObjectManager<CBaseTower *>
{
public:
    ~CTowerManager() override;

    // Appends the tower, binds it to its side, subscribes its modifier stack and, unless the tower is
    // hidden, sends the spawn event. A null tower is refused with a log line. The list is not re-sorted.
    void Add(CBaseTower *tower) override;
    // Drops one reference of every listed tower and deletes the towers no one references any more.
    void Clear() override;
    // Removes the towers marked for removal, purges released towers and adds the queued ones.
    void Process(const GameTime &time) override;
    virtual void BeginPlacement(CBaseTower *tower) { m_beginPlaced.push_back(tower); }
    virtual void QueueTower(CBaseTower *tower) { m_queuedTowers.push_back(tower); }

    void AddBeginPlaced();
    void ClearBeginPlaced() { m_beginPlaced.clear(); }
    void ClearPlacementFlags();
    void SortTowers();
    // Overlappable towers first, then by y, then by id: a total order independent of insertion and addresses.
    static bool CompareTowers(const CBaseTower *a, const CBaseTower *b);
    void DeleteReleasedTowers();
    void RefreshModifiers(CBaseTower &tower);

    CBaseTower *GetTowerByID(std::uint32_t id) const;
    CBaseTower *GetNearestTower(bool includeBeingPlaced, float x, float y) const;
    static bool IsPointOnTower(const CBaseTower *tower, float x, float y, float radiusScale, float slop,
                               float *distanceSquared);
    // Whether the tower's footprint overlaps the footprint of another listed tower that cannot be overlapped.
    bool IsPlacementBlocked(const CBaseTower *tower) const;
    void GetTowersInRange(std::vector<CBaseTower *> &out, float x, float y, float radius) const;
    void GetTowersInRect(std::vector<CBaseTower *> &out, float x, float y, float width, float height) const;
    std::uint32_t CountTowersOfType(std::uint64_t type) const;
    std::int32_t CountTowersAtLevels(std::uint64_t type, const std::int32_t (&minimum)[2]) const;

    // One upgrade on path 0 or 1: raises the tower's level, refusing a null tower, another path and a path
    // at its last level; with notify it sends the upgrade event and refreshes the tower's weapons.
    bool UpgradeTower(CBaseTower *tower, int path, bool addPrice, bool report, bool notify);

    void SetEventManager(CEventManager *eventManager) { m_pEventManager = eventManager; }
    void SetRemote(bool remote) { m_isRemote = remote; }
    CTowerIdAllocator &GetTowerIds() { return m_towerIds; }
    const std::vector<CBaseTower *> &GetOwnedTowers() const { return m_ownedTowers; }
    const std::vector<CBaseTower *> &GetBeginPlaced() const { return m_beginPlaced; }

    std::vector<CBaseTower *> m_beginPlaced;
    std::vector<CBaseTower *> m_queuedTowers;
    bool m_addQueuedTowers = false;
    CBaseTower *m_selectedTower = nullptr;

private:
    // Delivers and deletes the event; deletes it when the side has no event manager.
    void Send(IEvent *event) const;

    std::vector<CBaseTower *> m_ownedTowers;
    CEventManager *m_pEventManager = nullptr;
    bool m_isRemote = false;
    CTowerIdAllocator m_towerIds;
};
