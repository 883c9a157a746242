#pragma once

#include "Events/EventManager.h"

#include <cstdint>

class CBaseTower;

// A step of the tutorial (step number, value), read by the tutorial overlay; the sending panel sends 31 when
// it opens and 32 when it closes.
class STutorialEvent : public IEvent
{
public:
    STutorialEvent(std::int32_t step, std::int32_t value) : m_step(step), m_value(value) {}
    std::int32_t m_step;
    std::int32_t m_value;
};

// The sending panel's camo toggle changed; on is its new state.
class CCamoPressed : public IEvent
{
public:
    explicit CCamoPressed(bool on) : m_on(on) {}
    bool m_on;
};

// The tower the player chose on the tower target screen; null when none was chosen or the choice was given up.
class CPickedTowerTargetEvent : public IEvent
{
public:
    explicit CPickedTowerTargetEvent(CBaseTower *tower) : m_tower(tower) {}
    CBaseTower *m_tower;
};

// A battle-card placement ended: placed when the card was used (played or discarded), else it went back.
class CCardPlacementDone : public IEvent
{
public:
    explicit CCardPlacementDone(bool placed) : m_placed(placed) {}
    bool m_placed;
};

// A tower placement ended with the tower (null when there was none), whether it stands and whether the
// placement screen stays open for another copy.
class CTowerPlacementDone : public IEvent
{
public:
    CTowerPlacementDone(CBaseTower *tower, bool success, bool placingAnother = false)
        : m_tower(tower), m_success(success), m_placingAnother(placingAnother)
    {
    }
    CBaseTower *m_tower;
    bool m_success;
    bool m_placingAnother;
};

// The HUD's rules button hides while a card is carried.
class CShowRulesButton : public IEvent
{
public:
    explicit CShowRulesButton(bool show) : m_show(show) {}
    bool m_show;
};
