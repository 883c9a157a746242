#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/HeldZorb.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// A movement that keeps a Zorb: by id, found through the owner side's Zorb manager each step, so a Zorb that
// popped or was carried to the other side is no longer found. It watches the side's pops, escapes and
// upgrades to react to them. A copy is not subscribed until its own Attach.
class CZorbFollowingMovement : public CWeaponTaskMovement,
                               public CObserver<CZorbPoppedEvent>,
                               public CObserver<CZorbEscapedEvent>,
                               public CObserver<CZorbUpgradedEvent>
{
public:
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CZorbUpgradedEvent *event, bool &stop) override;

    // The kept Zorb, or null when none is kept or the owner's side no longer has it.
    CZorb *GetTarget() const;

protected:
    explicit CZorbFollowingMovement(std::uint32_t kind) : CWeaponTaskMovement(kind) {}
    CZorbFollowingMovement(const CZorbFollowingMovement &other);

    // Subscribes to the owner side's Zorb events.
    void SubscribeToSide();
    // The owner's side; null without an owner.
    const SWeaponTaskSide *OwnerSide() const;
    virtual void HandleZorbPopped(const CZorbPoppedEvent &event);
    virtual void HandleZorbEscaped(const CZorbEscapedEvent &event);
    virtual void HandleZorbUpgraded(const CZorbUpgradedEvent &event);

    CHeldZorb m_target;
};
