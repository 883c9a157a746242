#pragma once

#include "Game/Match/Weapons/WeaponTasks/TimedWeaponTask.h"

class CEventManager;

// "UITowerCostMult": puts a factor on its side's tower prices from its firing until its time or end round
// has passed. It only sends the add and remove events; the side's profile keeps the factors.
class CUITowerCostMultTask : public CTimedWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    float m_multiplier = 1.0f;

protected:
    // Sends the add event on the side.
    void OnFired(const SWeaponTaskSide &side) override;
    // Sends the remove event where the add went; a copy that never fired sends nothing.
    void OnTerminate() override;

private:
    CEventManager *m_pEventManager = nullptr; // where the add event went
};
