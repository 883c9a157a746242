/*
 * Copies leak-payout tasks and reads their limits and rates from JSON. Money and income are read
 * as parallel sets: a rate per leak, a rate per DUV and a cap.
 */
#include "Game/Objects/Weapons/WeaponTasks/GiveCashForLeaksTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CGiveCashForLeaksTask::Clone() const
{
    return new CGiveCashForLeaksTask(*this);
}

void CGiveCashForLeaksTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                      WeaponTaskHierarchy::SNode *const, const bool,
                                      const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // Rounds, time and leaks are three separate limits. The round and time keys are read one by
    // one here, without the combined Duration call that the timed tasks use.
    keys.Integer("DurationRound", m_durationRound);
    keys.Number("DurationTime", m_durationTime);
    keys.Integer("DurationLeaks", m_durationLeaks);
    keys.Number("MoneyPerLeak", m_moneyPerLeak);
    keys.Number("MoneyPerDUV", m_moneyPerDUV);
    keys.Number("MoneyCap", m_moneyCap);
    keys.Number("IncomePerLeak", m_incomePerLeak);
    keys.Number("IncomePerDUV", m_incomePerDUV);
    keys.Number("IncomeCap", m_incomeCap);
}
