#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CBaseTower;

// "ForceSellTower": sells the nearest eligible tower of its side around the point it is fired at, pays the
// price to that side and fires its children at the tower. With a duration a helicopter flies in, hovers while
// the tower is sold and flies off, timed by the task's own steps. Both copies of the side search the same
// radius (the definition's) and pick the same tower.
class CForceSellTowerTask : public CWeaponTask
{
public:
    enum eState : std::int32_t
    {
        kNone = 0,
        kFlyingIn = 1,
        kHovering = 2,
        kFlyingAway = 3
    };
    static constexpr float kInShare = 0.35f;
    static constexpr float kHoverShare = 0.3f;
    static constexpr float kOutShare = 0.35f;

    CForceSellTowerTask() = default;
    ~CForceSellTowerTask() override;
    CForceSellTowerTask &operator=(const CForceSellTowerTask &) = delete;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    CBaseTower *GetSoldTower() const { return m_pTarget; }
    std::int32_t GetState() const { return m_state; }
    bool IsSold() const { return m_sold; }
    // Where the helicopter is drawn.
    CVec2 GetHelicopterPosition() const { return m_helicopterPosition; }

    float m_range = 100.0f;
    bool m_sellForFullRefund = false;
    float m_duration = -1.0f; // seconds; 0 or less sells at once

protected:
    CForceSellTowerTask(const CForceSellTowerTask &other);

private:
    // Whether the task may take the tower.
    static bool IsEligible(const CBaseTower &tower);
    void Sell();
    void SetTarget(CBaseTower *tower);
    // Starts the next phase of the flight, lasting seconds.
    void StartPhase(std::int32_t state, float seconds);
    // The helicopter's share of the way from its start to the tower in the current phase.
    float FlightValue() const;

    std::int32_t m_state = kNone;
    bool m_isLocalSide = false;
    CBaseTower *m_pTarget = nullptr; // counted reference
    bool m_sold = false;
    CVec2 m_targetPosition;
    CVec2 m_helicopterStart;
    CVec2 m_helicopterPosition;
    float m_phaseLength = 0.0f;
    float m_phaseTime = 0.0f;
};
