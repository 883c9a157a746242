/*
 * Keeps two parallel maps in step: the entries with each weapon's tower and place, and the plain
 * weapon lists handed out to callers. Events drive it: an added weapon is inserted at the same
 * index in both, while a removal filters the entries and rebuilds the lists that changed. Any new
 * way of changing one map has to change the other as well.
 */
#include "Game/Match/Weapons/ManualWeaponManager.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"

#include <algorithm>
#include <utility>

// The observers leave the event manager in their own destructors.
CManualWeaponManager::~CManualWeaponManager()
{
    m_entriesByType.clear();
    m_weaponsByType.clear();
}

void CManualWeaponManager::Subscribe(CEventManager *events)
{
    if (events == nullptr)
        return;
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
}

void CManualWeaponManager::Clear()
{
    m_entriesByType.clear();
    m_weaponsByType.clear();
}

const CManualWeaponManager::tWeapons *CManualWeaponManager::GetWeapons(std::int32_t type) const
{
    // A type that was never added gives null, but one whose weapons have all been removed gives an
    // empty list, so callers must handle both.
    const auto found = m_weaponsByType.find(type);
    return found != m_weaponsByType.end() ? &found->second : nullptr;
}

template <class Match>
void CManualWeaponManager::EraseIf(Match match)
{
    for (auto &[type, entries] : m_entriesByType)
    {
        // Groups that lost nothing are skipped and keep their list as it is.
        if (std::erase_if(entries, match) == 0)
            continue;
        tWeapons &group = m_weaponsByType[type];
        group.clear();
        for (const SEntry &entry : entries)
            group.push_back(entry.weapon);
    }
}

void CManualWeaponManager::HandleEvent(CTowerAddedManualWeaponEvent *event, bool &)
{
    if (event == nullptr || event->m_weapon == nullptr)
        return;
    CWeapon *weapon = event->m_weapon;
    const auto type = static_cast<std::int32_t>(weapon->m_properties.typeIndex);
    tEntries &entries = m_entriesByType[type];
    // A weapon announced again keeps its first entry, with the tower and slot recorded then.
    if (std::any_of(entries.begin(), entries.end(), [weapon](const SEntry &entry) { return entry.weapon == weapon; }))
        return;
    const CBaseTower *tower = weapon->GetTower() != nullptr ? weapon->GetTower() : event->m_tower;
    // A weapon without a tower or slot comes first.
    SEntry added {weapon, tower, 0u, -1};
    if (tower != nullptr)
    {
        added.towerId = tower->GetId();
        added.slot = tower->GetWeaponSlotIndex(tower->FindSlotOfWeapon(weapon));
    }
    const auto place = [](const SEntry &entry) { return std::make_pair(entry.towerId, entry.slot); };
    // Upper bound places a newcomer after entries with an equal place. With (3,0), (3,1), (7,0)
    // listed, a weapon at (3,1) goes in at index 2.
    const auto at = std::upper_bound(entries.begin(), entries.end(), added, [&place](const SEntry &a, const SEntry &b) {
        return place(a) < place(b);
    });
    // Taken before the insertion, which invalidates the iterator; the index then serves the weapon
    // list too.
    const auto index = at - entries.begin();
    entries.insert(at, added);
    tWeapons &group = m_weaponsByType[type];
    group.insert(group.begin() + index, weapon);
}

void CManualWeaponManager::HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &)
{
    if (event == nullptr)
        return;
    EraseIf([weapon = event->m_weapon](const SEntry &entry) { return entry.weapon == weapon; });
}

void CManualWeaponManager::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr)
        return;
    // Matched by the tower it was added on, without reading the weapons.
    EraseIf([tower = event->m_tower, id = event->m_tower->GetId()](const SEntry &entry) {
        return entry.tower == tower && entry.towerId == id;
    });
}
