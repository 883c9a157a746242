#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSprite;
class CThickLines;

// One hop of a chain waiting for its delay: where it starts, the bolt it extends and the bolt's budget.
struct SChainJump
{
    std::int32_t jumpsLeft = 0;
    CVec2 position;
    float timer = 0.0f; // seconds since the record was made
    CThickLines *line = nullptr; // not owned: one of the task's bolts
};

// "ChainTasks": chain lightning. Starts its children on the target, then hops, a little more than 0.05 s
// apart, from each Zorb hit to the last new Zorb the side's Zorb manager lists within the cut-off distance,
// starting the children again there; no Zorb is hit twice. Each hop makes "NumJumps" records, one jump less
// each, so the chain branches; a record with a negative budget is not made. The bolts fade out over 0.65 s
// once no hop is left, then the task ends. Bolt middle points are jittered by the firing weapon's tower's
// seed, advanced in the step that makes them.
class CChainWeaponTask : public CWeaponTask
{
public:
    static constexpr float kHopDelay = 0.05f;
    static constexpr float kFadeTime = 0.65f;

    CChainWeaponTask();
    ~CChainWeaponTask() override;

    // The configuration only: a copy has no hops, bolts or templates of its own.
    CWeaponTask *Clone() const override;
    void Process(const float &dt) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Draw() override;

    // Starts the children on the Zorb once, then queues the next hop from it (none on a negative budget).
    void HitZorb(CZorb *zorb, SChainJump *from, CVec2 start);
    // One hop: the last new Zorb within the cut-off distance of the record's position, hit once per jump.
    void Jump(SChainJump *jump);
    // Start, two jittered middle points on a segment of squared length 200 or more, end.
    void AddBoltSegment(CThickLines *line, CVec2 start, CVec2 end);

    const std::vector<std::unique_ptr<CThickLines>> &GetBoltLines() const { return m_boltLines; }
    bool IsFading() const { return m_state == kFading; }

    std::int32_t m_numPersists = 0;
    std::int32_t m_numJumps = 0;
    float m_cutOffDistance = 0.0f; // scaled distance

private:
    static constexpr std::int32_t kJumping = 0;
    static constexpr std::int32_t kFading = 1;

    CChainWeaponTask(const CChainWeaponTask &other);
    bool WasHit(const CZorb &zorb) const;
    // The jitter of one coordinate, -6 to 5, from the weapon's tower's seed; 0 without a weapon or tower.
    float DrawJitter();

    std::vector<std::unique_ptr<SChainJump>> m_pendingJumps;
    std::vector<std::unique_ptr<CThickLines>> m_boltLines;
    std::uint32_t m_markId = 0;
    std::unique_ptr<CSprite> m_boltSprite;
    float m_fadeTimer = 0.0f;
    std::vector<std::uint32_t> m_hitZorbIds;
    std::vector<CWeaponTask *> m_childTasks; // owned templates
    std::int32_t m_state = kJumping;
};
