/*
 * Keeps an aircraft and its parent tower linked in both directions, whichever of the two is
 * destroyed first. A clone copies the flight data but starts without a parent.
 */
#include "Game/Objects/Towers/Aircraft.h"

#include <algorithm>

CAircraft::CAircraft(CTowerIdAllocator &ids) : CBaseTower(ids)
{
}

CAircraft::~CAircraft()
{
    // Takes the aircraft off its parent's list, which would otherwise keep a dangling pointer.
    SetParentTower(nullptr);
}

CBaseTower *CAircraft::Clone(CTowerIdAllocator &ids) const
{
    auto *clone = new CAircraft(ids);
    clone->CopyDefinitionFrom(*this);
    clone->m_startingFlightMode = m_startingFlightMode;
    clone->m_defaultFlightPath = m_defaultFlightPath;
    clone->m_radius = m_radius;
    clone->m_speed = m_speed;
    clone->m_terminateAtEndOfPath = m_terminateAtEndOfPath;
    clone->m_availableFlightModes = m_availableFlightModes;
    return clone;
}

void CAircraft::ParentDestroyed()
{
    // Only the pointer is cleared: the parent is looping over m_subTowers at this moment, so
    // erasing from that list would break its loop.
    m_pParentTower = nullptr;
}

void CAircraft::SetParentTower(CBaseTower *parent)
{
    if (m_pParentTower != nullptr)
    {
        std::vector<CBaseTower *> &siblings = m_pParentTower->m_subTowers;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_pParentTower = parent;
    if (parent != nullptr)
        parent->m_subTowers.push_back(this);
}
