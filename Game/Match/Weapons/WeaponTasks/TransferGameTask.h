#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Zorbs/ZorbHolds.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <map>

// "TransferGame": lifts the Zorb it is fired at off its track, flies it over the edge of the board into the
// other side and puts it on that side's track, where it goes on as one of the other side's Zorbs. While it
// flies it is held untargetable and externally moved, carries a misdirection marker and does not walk. The
// Zorb is followed by id on the side that holds it, so one that pops or leaves play on the way simply ends
// the task; on the hand-over it drops the holds of the side it left. The holds go back whatever ends the task.
class CTransferGameTask : public CWeaponTask
{
public:
    static constexpr float kFlightSpeed = 315.0f; // units per second
    static constexpr std::uint64_t kMisdirectionEffect = std::uint64_t {1} << 29;
    // Regrowth and camouflage stay with a carried Zorb.
    static constexpr std::uint64_t kKeptEffects = 1024 | 2048;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    bool IsHandedOver() const { return m_handedOver; }
    const CVec2 &GetEdgePoint() const { return m_edgePoint; }
    const CVec2 &GetPathStart() const { return m_pathStart; }

    std::map<std::uint64_t, float> m_cooldownTimes; // by Zorb-type flag

protected:
    void OnTerminate() override;

private:
    // The carried Zorb on the side that holds it now, or null once it is gone.
    CZorb *FindZorb() const;
    const SWeaponTaskSide *OtherSide() const;
    // Moves the Zorb from this side's Zorb manager into the other side's, where it starts its path.
    void HandOver(CZorb &zorb);

    std::uint32_t m_zorbId = 0; // 0: none
    CVec2 m_startPosition;
    CVec2 m_edgePoint;
    CVec2 m_pathStart;
    bool m_handedOver = false;
    CZorbHolds m_holds;
};
