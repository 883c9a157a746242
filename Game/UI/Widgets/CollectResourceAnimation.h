#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <array>
#include <cstdint>
#include <vector>

class CSprite;
class CTransitions;
struct SSpriteInfo;

enum eCollectPhase : std::int32_t
{
    eCollectPhase_PopIn = 0,
    eCollectPhase_Bounce = 1,
    eCollectPhase_Flight = 2,
    eCollectPhase_Finish = 3,
    eCollectPhase_Done = 4,
};

// One collected resource icon: pops in, hops out in three shrinking hops, flies along a curve to its target,
// flares and fades. Its four transitions are its own: made with the keep flag, deleted with it.
class CCollectResourceAnimation : public CBasePositionableObject
{
public:
    using tCurve = std::array<CVec2, 4>;

    // curve: the four points of the flight curve, P0 first. The pool is required.
    CCollectResourceAnimation(CTransitions *transitions, CSprite *const icon, const CVec2 start, const CVec2 *curve,
                              const bool bounce, const bool popIn);
    ~CCollectResourceAnimation() override;

    void Process(const float &dt) override;
    void Restart();
    void NextPhase();

    std::int32_t GetPhase() const { return m_phases.empty() ? eCollectPhase_Done : m_phases.front(); }
    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    CSprite *GetIcon() const { return m_icon; }
    const tCurve &GetFlightCurve() const { return m_flight; }

    static CVec2 BezierPoint(const tCurve &curve, float t);

private:
    CTransitions *m_transitions;
    CSprite *m_icon;
    std::vector<std::int32_t> m_phases;
    CVec2 m_start;
    float m_endScale = 1.0f;
    TRANS_ID m_popIn = -1;
    TRANS_ID m_bounce = -1;
    TRANS_ID m_flightTransition = -1;
    TRANS_ID m_finish = -1;
    tCurve m_flight;
    std::array<tCurve, 3> m_bounces;
    bool m_running = false;
};

// Springs a burst of collect animations out of a point towards a target, and deletes each once it has ended.
class CCollectResourceContainer : public CBasePositionableObject
{
public:
    explicit CCollectResourceContainer(CTransitions *transitions);
    ~CCollectResourceContainer() override;

    void Process(const float &dt) override;
    void OnDeleteChildren() override;

    void AddBurst(const SSpriteInfo *icon, std::uint32_t count, bool bounce, bool popIn, CVec2 start, CVec2 target);
    void DeleteAll();
    const std::vector<CCollectResourceAnimation *> &GetAnimations() const { return m_animations; }

private:
    CTransitions *m_transitions;
    std::vector<CCollectResourceAnimation *> m_animations;
};
