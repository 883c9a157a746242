#pragma once

#include "Events/EventManager.h"

#include <cstdint>

class CBaseTower;
class CWeapon;

// The tower events of a side, each sent at once on the side's event manager. Nothing is owned: observers must
// not keep the pointers beyond the event.
class CBaseTowerEvent : public IEvent
{
public:
    explicit CBaseTowerEvent(CBaseTower *tower) : m_tower(tower) {}
    CBaseTower *m_tower;
};

// A tower joined the side's tower list.
class CTowerSpawnedEvent : public CBaseTowerEvent
{
public:
    using CBaseTowerEvent::CBaseTowerEvent;
};

// A tower left the side; report says whether the opponent is told.
class CTowerRemovedEvent : public CBaseTowerEvent
{
public:
    CTowerRemovedEvent(CBaseTower *tower, bool report) : CBaseTowerEvent(tower), m_report(report) {}
    bool m_report;
};

// A tower's modifiers were refreshed during the side's step.
class CTowerModifierApplied : public CBaseTowerEvent
{
public:
    using CBaseTowerEvent::CBaseTowerEvent;
};

// A tower took an upgrade on a path; report says whether the opponent is told.
class CTowerUpgradedEvent : public CBaseTowerEvent
{
public:
    CTowerUpgradedEvent(CBaseTower *tower, std::int32_t path, bool report)
        : CBaseTowerEvent(tower), m_path(path), m_report(report)
    {
    }
    std::int32_t m_path;
    bool m_report;
};

// A tower was moved; with moveSubTowers its aircraft take the new position as their pad.
class CTowerMovedEvent : public CBaseTowerEvent
{
public:
    CTowerMovedEvent(CBaseTower *tower, bool moveSubTowers) : CBaseTowerEvent(tower), m_moveSubTowers(moveSubTowers)
    {
    }
    bool m_moveSubTowers;
};

// A manually fired weapon of the tower became available as an ability.
class CTowerAddedManualWeaponEvent : public CBaseTowerEvent
{
public:
    CTowerAddedManualWeaponEvent(CBaseTower *tower, CWeapon *weapon) : CBaseTowerEvent(tower), m_weapon(weapon) {}
    CWeapon *m_weapon;
};

// A manually fired weapon left its slot; it is deleted after the event.
class CTowerRemovedManualWeaponEvent : public CBaseTowerEvent
{
public:
    CTowerRemovedManualWeaponEvent(CBaseTower *tower, CWeapon *weapon) : CBaseTowerEvent(tower), m_weapon(weapon) {}
    CWeapon *m_weapon;
};
