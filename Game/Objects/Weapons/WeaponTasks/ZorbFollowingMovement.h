#pragma once

#include "Events/Observer.h"
#include "Game/Events/ZorbEvents.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// A movement that keeps a Zorb: it watches the side's pops, escapes and upgrades to keep its pointer valid.
// A copy is not subscribed until its own Attach.
class CZorbFollowingMovement : public CWeaponTaskMovement,
                               public CObserver<CZorbPoppedEvent>,
                               public CObserver<CZorbEscapedEvent>,
                               public CObserver<CZorbUpgradedEvent>
{
public:
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CZorbUpgradedEvent *event, bool &stop) override;

    // Where the movement keeps its Zorb.
    CZorb **GetTargetSlot() { return &m_target; }
    CZorb *GetTarget() const { return m_target; }

protected:
    explicit CZorbFollowingMovement(std::uint32_t kind) : CWeaponTaskMovement(kind) {}
    CZorbFollowingMovement(const CZorbFollowingMovement &other);

    // Subscribes to the owner side's Zorb events.
    void SubscribeToSide();
    virtual void HandleZorbPopped(const CZorbPoppedEvent &event);
    virtual void HandleZorbEscaped(const CZorbEscapedEvent &event);
    virtual void HandleZorbUpgraded(const CZorbUpgradedEvent &event);

    CZorb *m_target = nullptr; // not owned
};
