#pragma once

#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/Weapon.h"

#include <cstdint>
#include <vector>

// A weapon that collects Zorbs: each shot with a target adds it to a store of limited capacity, and the
// weapon's tasks act on the stored Zorbs. It stops firing while full. Stored Zorbs are kept by id with the
// type they had, so a Zorb that pops, escapes, leaves the store or crosses to the other side is forgotten and
// a replaced (upgraded or regrown) one is followed to its replacement; nothing points at a Zorb that is gone.
class CZorbStore : public CWeapon,
                   public CObserver<CZorbEscapedEvent>,
                   public CObserver<CZorbPoppedEvent>,
                   public CObserver<CZorbLeftStoreEvent>,
                   public CObserver<CZorbUpgradedEvent>,
                   public CObserver<CZorbMisdirectedEvent>
{
public:
    static constexpr std::int32_t kDefaultCapacity = 10;
    // A Ceramic fills three places.
    static constexpr std::uint32_t kCeramicLoad = 3;

    struct SStoredZorb
    {
        std::uint32_t id;
        std::uint32_t type; // the Zorb's type value when stored or replaced
    };

    explicit CZorbStore(CGameSystemPointers *systemPointers) : CWeapon(systemPointers) {}

    CWeapon *Clone() const override;
    // As a weapon's; with subscribe it also follows the side's Zorbs leaving the store, and a round-start
    // weapon does not follow tower upgrades.
    void AttachToTower(CBaseTower *tower, bool subscribe) override;
    // Its own state machine: no sandbox exception, fires only with room, stores the target it fires at.
    bool Update(const float &dt) override;
    bool ReadsTargetInUpdate(const float &) const override { return true; }

protected:
    // Turns to the aim of an independent store with a target, shown range or not.
    float PictureAngle() const override;

public:
    // The weapon's target and ammunition tests, without the sandbox exception.
    bool TryFire();
    void ClearStore() { m_stored.clear(); }
    void ClearStoredZorbs() override { ClearStore(); }

    // Every Zorb counts 1, a Ceramic 3.
    std::uint32_t GetLoad() const;
    // No VARO-class Zorb is stored and the load is below the capacity.
    bool HasRoom() const;
    const std::vector<SStoredZorb> &GetStored() const { return m_stored; }

    using CWeapon::HandleEvent;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CZorbLeftStoreEvent *event, bool &stop) override;
    void HandleEvent(CZorbUpgradedEvent *event, bool &stop) override;
    void HandleEvent(CZorbMisdirectedEvent *event, bool &stop) override;

    std::int32_t m_capacity = kDefaultCapacity;

private:
    void Forget(const CZorb *zorb);
    // The tower stops turning while the store is full and for a while after its ability fires.
    void UpdateTowerRotation(bool room);

    std::vector<SStoredZorb> m_stored; // in order of collection
};
