/*
 * Places a mask modifier on the side's map and tracks the towers that are later placed on it.
 * FireAt subscribes to the tower events, takes a reference to the creator and adds the modifier;
 * spawn events fill m_towersOn, removal events empty it, and Process turns that list into the
 * creator's m_sellable flag. The map is given a raw pointer to a modifier this task owns, so the
 * modifier has to leave the map before it is replaced or destroyed.
 */
#include "Game/Match/Weapons/WeaponTasks/ChangeTerrainTask.h"

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Match/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>

CChangeTerrainTask::CChangeTerrainTask() = default;

// Only the settings are copied. The creator's counted reference, the modifier and the tower list
// belong to one fired task, and a copied m_pCreator would be released twice.
CChangeTerrainTask::CChangeTerrainTask(const CChangeTerrainTask &other)
      : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), CObserver<CTowerSpawnedEvent>(),
        m_radius(other.m_radius), m_hasRadius(other.m_hasRadius), m_area(other.m_area), m_hasArea(other.m_hasArea),
        m_mask(other.m_mask)
{
}

CChangeTerrainTask::~CChangeTerrainTask()
{
    // Covers a task destroyed without having been terminated; after OnTerminate m_pMap is null and
    // this is passed over.
    if (m_pMap != nullptr && m_terrainModifier)
        m_pMap->RemoveMaskModifier(m_terrainModifier.get());
    if (m_pCreator != nullptr)
        m_pCreator->ReleaseRef();
}

CWeaponTask *CChangeTerrainTask::Clone() const
{
    return new CChangeTerrainTask(*this);
}

void CChangeTerrainTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CBaseTower *creator = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    // The reference is taken on the first shot only, to match the single ReleaseRef in the
    // destructor.
    if (creator != nullptr && m_pCreator == nullptr)
    {
        creator->AddRef();
        m_pCreator = creator;
    }
    // Fired again: the earlier change leaves its map before it is replaced.
    if (m_terrainModifier && m_pMap != nullptr)
        m_pMap->RemoveMaskModifier(m_terrainModifier.get());
    // Remembered so that Process does not make a creator sellable that was not so when the task
    // fired.
    m_creatorWasSellable = creator != nullptr && creator->m_sellable;
    m_pMap = m_pSide != nullptr ? m_pSide->map : nullptr;
    const auto flags = static_cast<std::int32_t>(m_mask);
    if (m_hasArea)
        m_terrainModifier = std::make_unique<CAreaMapMaskModifier>(position, m_area, flags);
    else
        m_terrainModifier = std::make_unique<CCircleMapMaskModifier>(position, flags, m_radius);
    if (m_pMap != nullptr)
        m_pMap->AddMaskModifier(m_terrainModifier.get());
}

void CChangeTerrainTask::Process(const float &)
{
    CBaseTower *creator = Creator();
    if (!m_terrainModifier || creator == nullptr || IsTerminated())
        return;
    // Set again every step, so the creator becomes sellable once the last tower on the ground is
    // gone.
    if (!m_towersOn.empty())
        creator->m_sellable = false;
    else if (m_creatorWasSellable)
        creator->m_sellable = true;
}

void CChangeTerrainTask::OnTerminate()
{
    if (m_pMap != nullptr && m_terrainModifier)
        m_pMap->RemoveMaskModifier(m_terrainModifier.get());
    // Marks the modifier as taken off, so the destructor does not remove it a second time. The
    // modifier object itself stays until then.
    m_pMap = nullptr;
}

void CChangeTerrainTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || !m_terrainModifier)
        return;
    CBaseTower *tower = event->m_tower;
    if (tower == Creator())
    {
        Terminate();
        // The list is emptied before the towers are flagged, so their own removal events find
        // nothing left to erase here.
        const std::vector<CBaseTower *> standing = std::move(m_towersOn);
        m_towersOn.clear();
        for (CBaseTower *other : standing)
            other->m_removeMe = true;
        return;
    }
    m_towersOn.erase(std::remove(m_towersOn.begin(), m_towersOn.end(), tower), m_towersOn.end());
}

void CChangeTerrainTask::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr || !m_terrainModifier || IsTerminated())
        return;
    CBaseTower *tower = event->m_tower;
    // A radius of 0 tests the tower's centre alone, so one whose edge merely overlaps the ground
    // does not count.
    if (tower == Creator() || !m_terrainModifier->IntersectsCircle(tower->GetPosition(), 0.0f))
        return;
    if (std::find(m_towersOn.begin(), m_towersOn.end(), tower) == m_towersOn.end())
        m_towersOn.push_back(tower);
    StartChildTasks(nullptr, tower->GetPosition(), GetDirection());
}
