#pragma once

#include "Events/EventManager.h"

#include <cstdint>

class CBaseTower;

// The power events, each sent at once (CEventManager::SendEvent) by the power factory that played the power.

// A power was played on this device; the side's match tells the opponent. The seed is the one the power
// was played with, before the carrier's reduction.
class CPowerPlayedEvent : public IEvent
{
public:
    CPowerPlayedEvent(CBaseTower *tower, std::uint64_t powerType, std::uint32_t seed, std::int32_t targetSide)
        : m_pTower(tower), m_powerType(powerType), m_seed(seed), m_targetSide(targetSide)
    {
    }
    CBaseTower *m_pTower; // the carrier tower; its tower manager owns it
    std::uint64_t m_powerType;
    std::uint32_t m_seed;
    std::int32_t m_targetSide;
};

// A power was played by either player; the match shows it.
class CPowerDisplayEvent : public IEvent
{
public:
    CPowerDisplayEvent(CBaseTower *tower, std::uint64_t powerType, std::int32_t targetSide, std::int32_t playerIndex)
        : m_pTower(tower), m_powerType(powerType), m_targetSide(targetSide), m_playerIndex(playerIndex)
    {
    }
    CBaseTower *m_pTower; // null from the power factory
    std::uint64_t m_powerType;
    std::int32_t m_targetSide;
    std::int32_t m_playerIndex;
};

// A power could not be played: the player's energy is below its cost.
class COutOfEnergyEvent : public IEvent
{
};
