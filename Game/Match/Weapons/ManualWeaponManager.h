#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"

#include <cstdint>
#include <map>
#include <vector>

class CBaseTower;
class CEventManager;
class CGameSystemPointers;
class CWeapon;

// A side's manually fired weapons (the abilities of its towers), grouped by weapon type. It learns of them
// only through the side's events and never fires or changes them. Within a group the weapons are ordered by
// their tower's id, then by slot, the same on both devices. A listed weapon is only read when it is added:
// its tower and slot are kept with it, so a weapon deleted without notice is never touched again.
class CManualWeaponManager : public CObserver<CTowerAddedManualWeaponEvent>,
                             public CObserver<CTowerRemovedEvent>,
                             public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    using tWeapons = std::vector<CWeapon *>;

    CManualWeaponManager() = default;
    ~CManualWeaponManager() override;
    CManualWeaponManager(const CManualWeaponManager &) = delete;
    CManualWeaponManager &operator=(const CManualWeaponManager &) = delete;

    // Listens to the side's events (null: none).
    void Subscribe(CEventManager *events);
    // Forgets every manually aimed weapon; a group that became empty is kept otherwise.
    virtual void Clear();

    void HandleEvent(CTowerAddedManualWeaponEvent *event, bool &stop) override;
    virtual void HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &stop) override;
    virtual void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    // Weapon type index to that side's weapons; not owned.
    const std::map<std::int32_t, tWeapons> &GetWeaponsByType() const { return m_weaponsByType; }
    // The group of a type, or null.
    const tWeapons *GetWeapons(std::int32_t type) const;

    CGameSystemPointers *m_pSystemPointers = nullptr;

private:
    // A listed weapon with the tower it was added on (identity only, never followed) and its place there.
    struct SEntry
    {
        CWeapon *weapon;
        const CBaseTower *tower;
        std::uint32_t towerId;
        std::int32_t slot;
    };
    using tEntries = std::vector<SEntry>;

    // Removes the matching entries from every group and refreshes the groups that changed.
    template <class Match>
    void EraseIf(Match match);

    std::map<std::int32_t, tEntries> m_entriesByType;
    std::map<std::int32_t, tWeapons> m_weaponsByType; // the weapons of m_entriesByType, in its order
};
