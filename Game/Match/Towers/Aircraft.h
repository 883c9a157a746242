#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/BezierCurve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAircraft;
class CEventManager;
class CMapMaskModifier;
class CPath;
class CSparseGraph;

// Keeps a pursuing aircraft's target Zorb valid while it is started: an escaped target is dropped (with the
// owner's weapons aiming at it), a popped or upgraded one hands over to its replacement, a misdirected one is
// dropped.
struct SPursuitInfo : public CObserver<CZorbEscapedEvent>,
                      public CObserver<CZorbPoppedEvent>,
                      public CObserver<CZorbUpgradedEvent>,
                      public CObserver<CZorbMisdirectedEvent>
{
    void Start(CEventManager *eventManager, CAircraft *owner);
    // Leaves the event manager it was started on.
    void Stop();
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CZorbUpgradedEvent *event, bool &stop) override;
    void HandleEvent(CZorbMisdirectedEvent *event, bool &stop) override;

    // The target's id (0: none): the Zorb is looked up each step, as it may leave without an event.
    std::uint32_t targetId = 0;
    CAircraft *owner = nullptr;
};

// A tower that flies in its side: along a flight path round its pad (its owner), between two patrol points,
// to a point the player sets, after a Zorb, in dive sorties, or carrying another tower to a new place. The
// side's aircraft manager steps it after the towers. Main thread only.
class CAircraft : public CBaseTower
{
public:
    // Flight modes (the flight-mode table's bits).
    static constexpr std::uint32_t kFollowPath = 1;
    static constexpr std::uint32_t kPatrol = 2;
    static constexpr std::uint32_t kFollowPlayer = 4;
    static constexpr std::uint32_t kLockInPlace = 8;
    static constexpr std::uint32_t kRedeployTower = 16;
    static constexpr std::uint32_t kPursuit = 32;
    // Joining a path: turn per fixed step (not scaled by the step's length), in radians.
    static constexpr float kJoinTurnPerStep = 0.0533333f;
    // Facing towards the aim, radians per second.
    static constexpr float kFacingTurnRate = 4.25f;
    // Squared distances: arriving at a goal, and the reach of separation and of the facing turn.
    static constexpr float kArrivedSquared = 400.0f;
    static constexpr float kNearSquared = 7000.0f;
    static constexpr float kPickupPause = 0.3f; // seconds

    explicit CAircraft(CTowerIdAllocator &ids);
    ~CAircraft() override;

    CBaseTower *Clone(CTowerIdAllocator &ids) const override;

    // Drops the old owner's reference and takes one on the new owner (null: none), moving the aircraft from
    // the old owner's sub-towers to the new one's.
    void SetOwner(CBaseTower *owner);
    CBaseTower *GetOwner() const { return m_pOwner; }
    void ParentDestroyed() override;

    // Binds the aircraft to its side again and re-applies its flight mode; in sortie mode the first
    // sortie is planned.
    void ResetAircraft();
    // Stores the mode; with apply, pursuit starts or stops, and a redeployment takes its tower's upgrade
    // menu away.
    void SetFlightMode(std::uint32_t mode, bool apply);
    std::uint32_t GetFlightMode() const { return m_flightMode; }
    // A new path over the aircraft manager's patterns, route m_defaultFlightPath, round the pad.
    void SetPadPosition(float x, float y);
    void SetFlightPath(std::int32_t index, bool onPath);
    // A graph of the aircraft's own (taken over), followed from route 0.
    void SetCustomFlightGraph(std::unique_ptr<CSparseGraph> graph);
    // A flight path through the board points in order, as one route of a graph of the aircraft's own: the pad
    // moves to the board's origin and the points are kept at the aircraft's scale, so riding the path passes
    // through them. No points: no path (the aircraft parks on its owner).
    void SetCustomPath(const std::vector<CVec2> &points);
    float GetPathLength() const;
    // Distance flown along the flight path.
    float GetPathProgress() const { return m_pathProgress; }
    void SetPathProgress(float distance) { m_pathProgress = distance; }
    // Unless silent, a changed point is marked for reporting.
    void SetMovementTarget(bool silent, float x, float y);
    CVec2 GetMovementTarget() const { return m_movementPoint; }
    bool HasMovementChanged() const { return m_movementChanged; }
    // The patrol starts again from the first point.
    void SetPatrolPoints(CVec2 first, CVec2 second)
    {
        m_patrolPoints = {first, second};
        m_patrolIndex = 0;
    }
    const std::array<CVec2, 2> &GetPatrolPoints() const { return m_patrolPoints; }
    std::int32_t GetPatrolIndex() const { return m_patrolIndex; }
    // Carry the side's tower of that id to the point, then return to the previous mode. A redeployment under
    // way ends first: its carried tower is put down at its target, a tower not yet picked up keeps its menu.
    void StartRedeploy(std::uint32_t towerId, CVec2 target, std::uint32_t previousMode);
    bool IsCarrying() const { return m_carrying; }
    std::uint32_t GetRedeployTowerId() const { return m_redeployTowerId; }
    CVec2 GetRedeployTarget() const { return m_redeployTarget; }
    bool IsPausedForPickup() const { return m_pickupPause; }
    bool IsOnPath() const { return m_onPath; }
    CVec2 GetDirection() const { return m_direction; }
    void SetDirection(CVec2 direction) { m_direction = direction; }
    // The pursued Zorb while its side still holds it; null otherwise.
    CZorb *GetPursuitTarget() const;

    void Process(const float &dt) override;
    void ReleaseSubTowers() override;
    std::uint32_t GetPops() const override;
    void AddPops(std::uint32_t pops) override;
    void SendTargetPosition() override;

    std::uint32_t m_flightMode = kFollowPath; // "InitialFlightMode"
    std::uint32_t m_previousFlightMode = 0;
    std::int32_t m_defaultFlightPath = 0; // "DefaultFlightPath": the route of the path graph
    float m_radius = 0.0f;                // "AircraftRadius": scale of the flight path round the pad
    float m_speed = 0.0f;                 // "AircraftSpeed": world units per second
    bool m_terminateAtEndOfPath = false;
    bool m_sortieMode = false;
    std::vector<std::uint32_t> m_availableFlightModes;

private:
    void FlightStep(float dt);
    void FollowPath(float dt);
    void RidePath(float dt);
    void JoinPath(float dt);
    void FlySortie(float dt);
    // The sortie target by the owner's targeting mode; null when none.
    CZorb *FindSortieTarget() const;
    void BuildSortieCurves(const CZorb &target);
    // The goal of mode 16; false when the aircraft stays.
    bool RedeployStep(float dt, CVec2 &goal);
    // Puts the carried tower down at the redeploy target.
    void DropTower(CBaseTower &tower);
    void Separate(float dt);
    // Towards the goal (none: the aircraft stays), clamped to the board, then the facing turn.
    void CommonMove(float dt, const CVec2 *goal);
    CBaseTower *FindRedeployTower() const;
    void RemoveRedeployMask();
    CEventManager *GetEventManager() const;
    // The side's live Zorb of that id; null when it has gone.
    CZorb *FindLiveZorb(std::uint32_t id) const;

    bool m_movementChanged = false;
    std::unique_ptr<CSparseGraph> m_flightGraph;
    std::unique_ptr<CPath> m_flightPath;
    bool m_onPath = true;
    float m_pathProgress = 0.0f;
    CVec2 m_direction;
    CVec2 m_padPosition;
    CVec2 m_movementPoint;
    std::uint32_t m_redeployTowerId = 0;
    CVec2 m_redeployTarget;
    bool m_carrying = false;
    bool m_pickupPause = false;
    float m_pickupPauseTimer = 0.0f;
    std::unique_ptr<CMapMaskModifier> m_redeployMask;
    bool m_savedCanUpgradeInMenu = true;
    std::array<CVec2, 2> m_patrolPoints {};
    std::int32_t m_patrolIndex = 0;
    SPursuitInfo m_pursuit;
    CBaseTower *m_pOwner = nullptr; // counted reference
    std::uint32_t m_sortieCurveIndex = 0;
    std::vector<CBezierCurve> m_sortieCurves;
    std::uint32_t m_sortieTargetId = 0; // 0: none
    CVec2 m_steeringPoint;
    CVec2 m_steeringDirection;
};
