/*
 * Keeps manually aimed weapons grouped by type, each group sorted by tower id and then slot index.
 * Tower events drive it: an added weapon is inserted at its place, and a removed weapon or tower
 * is taken out of the groups. The pointers are borrowed, so the removal events must arrive before
 * a weapon is destroyed.
 */
#include "Game/Objects/Weapons/ManualWeaponManager.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

#include <algorithm>
#include <utility>

namespace
{
// (tower id, slot index); a weapon without a tower or slot comes first.
std::pair<std::uint32_t, std::int32_t> PlaceOf(const CWeapon *weapon)
{
    const CBaseTower *tower = weapon->GetTower();
    if (tower == nullptr)
        return {0u, -1};
    // Pairs compare by tower id first and by slot only when the ids are equal.
    return {tower->GetId(), tower->GetWeaponSlotIndex(tower->FindSlotOfWeapon(weapon))};
}

void Erase(std::vector<CWeapon *> &weapons, const CWeapon *weapon)
{
    weapons.erase(std::remove(weapons.begin(), weapons.end(), weapon), weapons.end());
}
} // namespace

// The observers leave the event manager in their own destructors.
CManualWeaponManager::~CManualWeaponManager()
{
    m_weaponsByType.clear();
}

void CManualWeaponManager::Subscribe(CEventManager *events)
{
    if (events == nullptr)
        return;
    // Each event type has its own observer base, so the qualified name picks which subscription is
    // made.
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
}

void CManualWeaponManager::Clear()
{
    m_weaponsByType.clear();
}

// Null means that no group exists for the type. A group whose weapons were all removed stays in
// the map, so the result can also be an empty list.
const CManualWeaponManager::tWeapons *CManualWeaponManager::GetWeapons(std::int32_t type) const
{
    const auto found = m_weaponsByType.find(type);
    return found != m_weaponsByType.end() ? &found->second : nullptr;
}

void CManualWeaponManager::HandleEvent(CTowerAddedManualWeaponEvent *event, bool &)
{
    if (event == nullptr || event->m_weapon == nullptr)
        return;
    CWeapon *weapon = event->m_weapon;
    tWeapons &group = m_weaponsByType[static_cast<std::int32_t>(weapon->m_properties.typeIndex)];
    // A repeated event for the same weapon must not list it twice.
    if (std::find(group.begin(), group.end(), weapon) != group.end())
        return;
    const auto place = PlaceOf(weapon);
    // Places are worked out anew for each comparison, so the order holds only while listed weapons
    // keep their tower and slot. For example, (3, 1) goes between (3, 0) and (7, 0); an equal
    // place goes after those already there.
    const auto at = std::upper_bound(group.begin(), group.end(), place,
                                     [](const auto &key, const CWeapon *other) { return key < PlaceOf(other); });
    group.insert(at, weapon);
}

void CManualWeaponManager::HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // Looks through every group, so the weapon's type is not needed. The pointer is only compared,
    // never followed.
    for (auto &[type, group] : m_weaponsByType)
        Erase(group, event->m_weapon);
}

void CManualWeaponManager::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr)
        return;
    for (auto &[type, group] : m_weaponsByType)
    {
        // Asks each listed weapon for its tower, so the weapons must still exist and still point
        // to the tower when this event is handled.
        group.erase(std::remove_if(group.begin(), group.end(),
                                   [tower = event->m_tower](const CWeapon *weapon) { return weapon->GetTower() == tower; }),
                    group.end());
    }
}
