#pragma once

#include "Game/Match/Weapons/WeaponTasks/TimedWeaponTask.h"

class CEventManager;

// "DisableUIFeature": switches off using abilities, playing powers or selling towers on its side from its
// firing until its time or end round has passed. It only sends the disable and enable events; the side
// keeps the counts.
class CDisableUIFeatureTask : public CTimedWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    bool m_disableAbilities = false;
    bool m_disablePowers = false;
    bool m_disableSellingTowers = false;

protected:
    // Sends the disable event on the side.
    void OnFired(const SWeaponTaskSide &side) override;
    // Sends the enable event where the disable went, once; a copy that never fired sends nothing.
    void OnTerminate() override;

private:
    CEventManager *m_pEventManager = nullptr; // where the disable event went
};
