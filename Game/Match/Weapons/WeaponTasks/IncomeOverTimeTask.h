#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/TimedWeaponTask.h"

#include <cstdint>

class CGameProfile;

// "IncomeOverTime": puts a factor on its side's income multiplier from its firing until a number of income
// payments, its time or its end round has passed, then takes it off again.
class CIncomeOverTimeTask : public CTimedWeaponTask, public CObserver<CCashBonusGiven>
{
public:
    CIncomeOverTimeTask() = default;
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    // Counts one income payment; the payment that uses up the count is still multiplied.
    // The base's handler stays visible beside this class's own.
    using CWeaponTask::HandleEvent;
    void HandleEvent(CCashBonusGiven *event, bool &stop) override;

    std::int32_t m_numPersists = 0; // payments left; below 1: no payment limit
    float m_incomeMultiplier = 1.0f;

protected:
    CIncomeOverTimeTask(const CIncomeOverTimeTask &other);
    // Puts the factor on the side's income multiplier and follows the side's income payments.
    void OnFired(const SWeaponTaskSide &side) override;
    void OnTerminate() override;

private:
    CGameProfile *m_pProfile = nullptr; // the profile holding the factor, once fired
    bool m_factorApplied = false;
};
