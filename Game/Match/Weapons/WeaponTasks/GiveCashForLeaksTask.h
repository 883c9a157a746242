#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "GiveCashForLeaks": pays the opposite side money and income for the Zorbs that leak on its own side, for a
// number of leaks, seconds or rounds. Both devices hold a copy: the copy on the device that plays the leaking
// side counts the leaks and reports them every second; the other device's copy pays for each report.
class CGiveCashForLeaksTask : public CWeaponTask,
                              public CObserver<CGameNetworkEvent<eNET_OpponentZorbLeaks>>,
                              public CObserver<CZorbEscapedEvent>
{
public:
    static constexpr float kReportInterval = 1.0f; // seconds
    // Bounds of one received report; a report outside them pays nothing.
    static constexpr std::int32_t kMaxReportedLeaks = 10000;
    static constexpr std::int64_t kMaxReportedWeightPerLeak = 1000000; // ZOZ

    CGiveCashForLeaksTask() = default;
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // The reporting copy: counts time, reports the leaks every second and checks its limits after each report.
    void Process(const float &dt) override;
    // The reporting copy counts a leak.
    // The base's handler stays visible beside this class's own.
    using CWeaponTask::HandleEvent;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    // The paying copy pays for one report, within its caps, and checks its limits.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentZorbLeaks> *event, bool &stop) override;

    bool IsLocal() const { return m_local; }
    std::uint32_t GetTotalLeaks() const { return m_totalLeaks; }
    float GetMoneyPaid() const { return m_moneyPaid; }
    float GetIncomePaid() const { return m_incomePaid; }
    std::int32_t GetEndRound() const { return m_endRound; }

    std::int32_t m_durationLeaks = 0; // below 1: no leak limit
    float m_durationTime = 1.0f;      // 0 or less: no time limit
    std::int32_t m_durationRound = 0; // below 1: no round limit
    float m_moneyPerLeak = 0.0f;
    float m_moneyPerDUV = 0.0f;
    float m_moneyCap = 0.0f; // total; 0 or less: no cap
    float m_incomePerLeak = 0.0f;
    float m_incomePerDUV = 0.0f;
    float m_incomeCap = 0.0f; // total; 0 or less: no cap

protected:
    CGiveCashForLeaksTask(const CGiveCashForLeaksTask &other);
    // Sends the report over the side's match connection.
    virtual void SendReport(const SOpponentZorbLeaks &report);

private:
    void CheckExpiry();

    SWeaponTaskSide *m_pOpposite = nullptr; // beneficiary
    SWeaponTaskSide *m_pOwn = nullptr;      // the side whose leaks count
    bool m_local = false;                   // the own side is played on this device
    std::uint32_t m_leaksSinceReport = 0;
    std::uint32_t m_weightSinceReport = 0; // ZOZ of the leaks since the last report
    float m_reportTimer = kReportInterval;
    float m_elapsed = 0.0f;
    std::int32_t m_endRound = 0; // below 1: none
    std::uint32_t m_totalLeaks = 0;
    float m_moneyPaid = 0.0f;
    float m_incomePaid = 0.0f;
};
