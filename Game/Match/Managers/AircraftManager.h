#pragma once

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"

class CAircraft;
class CPath;

// The aircraft of one side: a tower manager that owns the side's flight patterns, starts every aircraft it
// receives a little below its position, and steers the aircraft of the pointing flight mode to the player's
// touch. Aircraft handed over with QueueAdd are the manager's until they are added: Clear deletes those never
// added. Main thread only.
class CAircraftManager : public CTowerManager
{
public:
    // Patterns are unit-sized round the pad: each circle 201 points, 1.8 degrees apart.
    static constexpr int kPointsPerCircle = 201;
    static constexpr float kStartDrop = 15.0f;

    CAircraftManager();
    ~CAircraftManager() override;

    // As the tower manager's, then the aircraft's movement point is its position moved down by 15.
    void Add(CBaseTower *tower) override;
    void BeginPlacement(CBaseTower *tower) override;
    // Takes the aircraft out of its owner's sub-towers, deletes the handed-over aircraft never added, then
    // clears as the tower manager.
    void Clear() override;
    // The points of aircraft in the pointing mode (4) whose pad the touch misses.
    virtual void SteerToTouch(const STowerTouch &touch);

    // The tower factory's hand-over of a pad's aircraft: placement begins, and the manager owns the aircraft
    // until it is added.
    void QueueAdd(CAircraft *aircraft);
    // Takes the pad's aircraft that wait to be added out of the waiting list and deletes them (they were
    // never added), for a pad that is not placed after all.
    void DiscardWaiting(CBaseTower &pad);
    // A new path over the flight patterns, owned by the caller.
    CPath *CreateFlightPath() const;
    const CSparseGraph &GetFlightPatterns() const { return m_flightPatterns; }

private:
    CSparseGraph m_flightPatterns;
};
