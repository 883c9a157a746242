#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "IncomeTax": at an income payment, takes one income's worth of its side's money and gives it to the
// opposite side, then ends. Tax tasks fired earlier on the side tax first, one per payment. Both devices hold
// a copy: where the taxed side is the remote opponent the copy follows the local player's payments,
// elsewhere the taxed side's own.
class CIncomeTax : public CWeaponTask, public CObserver<CCashBonusGiven>
{
public:
    CIncomeTax() = default;
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Waits out its place in the queue, then taxes once and terminates.
    // The base's handler stays visible beside this class's own.
    using CWeaponTask::HandleEvent;
    void HandleEvent(CCashBonusGiven *event, bool &stop) override;

    std::int32_t GetQueuePosition() const { return m_queuePosition; }
    double GetAmountTaxed() const { return m_amountTaxed; }
    bool IsReporting() const { return m_report; }

protected:
    CIncomeTax(const CIncomeTax &other);

private:
    void Tax();
    void Report() const;

    std::int32_t m_queuePosition = 0; // payments to let pass before taxing
    double m_amountTaxed = 0.0;       // what was actually taken
    bool m_report = false;            // the taxed side is the opponent of the player on this device
    SWeaponTaskSide *m_pOpposite = nullptr; // beneficiary
    SWeaponTaskSide *m_pOwn = nullptr;      // taxed
};
