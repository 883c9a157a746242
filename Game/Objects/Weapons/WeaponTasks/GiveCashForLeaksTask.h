/*
 * Holds the limits and payout rates of a leak-payout task, and declares how they are copied and
 * read. Rates and caps are floats, so fractional amounts per leak can be stored.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "GiveCashForLeaks": gives money and income for the Zorbs that leak while it lasts.
class CGiveCashForLeaksTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    // Declared here because the class derives directly from CWeaponTask, not from
    // CTimedWeaponTask.
    std::int32_t m_durationRound = 0;
    float m_durationTime = 0.0f;
    std::int32_t m_durationLeaks = 0;
    float m_moneyPerLeak = 0.0f;
    float m_moneyPerDUV = 0.0f;
    float m_moneyCap = 0.0f;
    float m_incomePerLeak = 0.0f;
    float m_incomePerDUV = 0.0f;
    float m_incomeCap = 0.0f;
};
