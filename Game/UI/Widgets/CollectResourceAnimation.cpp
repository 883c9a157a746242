/*
 * Flies resource icons in a burst from a start point to a target, each as its own animation. An
 * animation steps through a rotating list of phases, and each phase reads one transition that is
 * held pending until its turn. The container creates the pieces, sets them running, and deletes
 * each one once it has stopped. The CTransitions object is shared and must outlive the animations,
 * whose destructor uses it.
 */
#include "Game/UI/Widgets/CollectResourceAnimation.h"

#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCollectDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float kBurstStepDegrees = 60.0f;
constexpr float kBurstNear = 70.0f;
constexpr float kBurstFar = 100.0f;
constexpr float kFlareScale = 2.0f;

// A hop from a to b rises against its own vertical travel and lands at b.
CCollectResourceAnimation::tCurve HopCurve(const CVec2 &a, const CVec2 &b)
{
    // The first control point mirrors the vertical travel. From (0, 0) to (100, 50) the controls
    // are (30, -50) and (60, 0), and halfway the hop is at (46.25, -12.5). Between level points it
    // is a straight line.
    const CVec2 d = b - a;
    return {a, CVec2(a.x + 0.3f * d.x, a.y - d.y), CVec2(a.x + 0.6f * d.x, a.y), b};
}

// Deletes the icon child before the animation, whose own destructor body releases just the
// transitions.
void DeleteCollectAnimation(CCollectResourceAnimation *animation)
{
    animation->DeleteChildren();
    delete animation;
}
}

CCollectResourceAnimation::CCollectResourceAnimation(CTransitions *transitions, CSprite *const icon, const CVec2 start,
                                                     const CVec2 *curve, const bool bounce, const bool popIn)
    : m_transitions(transitions), m_icon(icon), m_start(start)
{
    QXAssert(m_transitions != nullptr, "CCollectResourceAnimation requires Transitions");
    if (m_icon != nullptr)
        AddChild(m_icon);
    // Without a curve all four points are the start, so the flight stays in place.
    for (size_t i = 0; i < m_flight.size(); ++i)
        m_flight[i] = curve != nullptr ? curve[i] : start;
    if (m_transitions != nullptr)
    {
        m_popIn = m_transitions->CreateTransition(0, true);
        m_transitions->AddKey(m_popIn, eTransition_Linear, 0.0f, 0.0f, 0.3f);
        m_transitions->AddKey(m_popIn, eTransition_BackOut, 0.0f, 1.0f, 0.3f);
        // The whole part of the value is the hop and the fraction is the progress within it. After
        // a wait of 0.35 the hops take 0.3, 0.15 and 0.075, each half as long as the one before,
        // and the icon then rests for 0.5.
        m_bounce = m_transitions->CreateTransition(0, true);
        m_transitions->AddKey(m_bounce, eTransition_Linear, 0.0f, 0.0f, 0.35f);
        m_transitions->AddKey(m_bounce, eTransition_QuadIn, 0.0f, 1.0f, 0.3f);
        m_transitions->AddKey(m_bounce, eTransition_QuadIn, 1.0f, 2.0f, 0.15f);
        m_transitions->AddKey(m_bounce, eTransition_QuadIn, 2.0f, 3.0f, 0.075f);
        m_transitions->AddKey(m_bounce, eTransition_QuadIn, 3.0f, 3.0f, 0.5f);
        // Each animation draws its own wait, so the pieces of a burst need not set off together.
        const float wait = std::max(0.0f, 0.5f * UIDecorationRandom::Unit());
        m_flightTransition = m_transitions->CreateTransition(0, true);
        m_transitions->AddKey(m_flightTransition, eTransition_Linear, 0.0f, 0.0f, wait);
        m_transitions->AddKey(m_flightTransition, eTransition_QuadIn, 0.0f, 1.0f, 0.5f);
        m_finish = m_transitions->CreateTransition(0, true);
        m_transitions->AddKey(m_finish, eTransition_Linear, 1.0f, 1.0f, 0.1f);
        m_transitions->AddKey(m_finish, eTransition_QuadIn, 1.0f, 0.0f, 0.4f);
    }
    const CVec2 target = m_flight[0];
    // The hops cover 50, 30 and 20 percent of the way: from 0 to 100 they land at 50, 80 and 100.
    const CVec2 first = start + (target - start) * 0.5f;
    const CVec2 second = start + (target - start) * 0.8f;
    m_bounces = {HopCurve(start, first), HopCurve(first, second), HopCurve(second, target)};
    // Must follow the hop setup, which takes the first flight point as its landing place. Without
    // hops the flight leaves from the start itself.
    if (!bounce)
        m_flight[0] = start;
    // Done marks the end of the cycle and is in the list exactly once; Restart relies on that to
    // find it. The other phases follow in playing order.
    m_phases.push_back(eCollectPhase_Done);
    if (popIn)
        m_phases.push_back(eCollectPhase_PopIn);
    if (bounce)
        m_phases.push_back(eCollectPhase_Bounce);
    m_phases.push_back(eCollectPhase_Flight);
    m_phases.push_back(eCollectPhase_Finish);
    Restart();
}

CCollectResourceAnimation::~CCollectResourceAnimation()
{
    // Without a transition manager no transitions were created, so there is nothing to give back.
    if (m_transitions == nullptr)
        return;
    for (TRANS_ID id : {m_popIn, m_bounce, m_flightTransition, m_finish})
        m_transitions->DeleteTransition(id);
}

// Winds the animation back to its first phase but leaves the running flag alone; AddBurst sets
// that separately.
void CCollectResourceAnimation::Restart()
{
    if (m_transitions != nullptr)
        for (TRANS_ID id : {m_popIn, m_bounce, m_flightTransition, m_finish})
        {
            m_transitions->RestartTransition(id);
            // Held pending so that a later phase's time doesn't run down during the earlier ones.
            m_transitions->SetPending(id);
        }
    while (m_phases.front() != eCollectPhase_Done)
        NextPhase();
    // Steps past Done. With hops but no pop-in the list is now Bounce, Flight, Finish, Done.
    NextPhase();
    SetPosition(m_start);
    // The icon mustn't show before its first phase begins to move it: hops start hidden, a pop-in
    // starts at scale zero.
    if (m_phases.front() == eCollectPhase_Bounce)
        SetShown(false);
    if (m_phases.front() == eCollectPhase_PopIn)
        SetScale(0.0f, 0.0f);
}

// Moves the front phase to the back, so the list never empties and can be played again.
void CCollectResourceAnimation::NextPhase()
{
    const std::int32_t head = m_phases.front();
    m_phases.erase(m_phases.begin());
    m_phases.push_back(head);
}

// Evaluates a cubic curve by repeated interpolation between its points. t = 0 gives the first
// point and t = 1 the last.
CVec2 CCollectResourceAnimation::BezierPoint(const tCurve &curve, float t)
{
    const CVec2 a = curve[0] + (curve[1] - curve[0]) * t;
    const CVec2 b = curve[1] + (curve[2] - curve[1]) * t;
    const CVec2 c = curve[2] + (curve[3] - curve[2]) * t;
    const CVec2 d = a + (b - a) * t;
    const CVec2 e = b + (c - b) * t;
    return d + (e - d) * t;
}

void CCollectResourceAnimation::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (!m_running || m_transitions == nullptr)
        return;
    // Called with the current phase's transition, which is how a pending one starts when its phase
    // is reached.
    const auto release = [this](TRANS_ID id) {
        m_transitions->StartIfPending(id);
        return m_transitions->GetValue(id);
    };
    switch (m_phases.front())
    {
    case eCollectPhase_PopIn:
    {
        const float v = release(m_popIn);
        SetPosition(m_flight[0]);
        SetScale(v, v);
        if (m_transitions->IsFinished(m_popIn))
            NextPhase();
        break;
    }
    case eCollectPhase_Bounce:
    {
        const float v = release(m_bounce);
        SetShown(v != 0.0f);
        // The last hop also takes the end value: 1.5 is hop 1 at 0.5, while 3 is hop 2 at 1, which
        // is the landing point.
        const int segment = v < 1.0f ? 0 : (v < 2.0f ? 1 : 2);
        const float t = v - static_cast<float>(segment);
        SetPosition(BezierPoint(m_bounces[segment], t));
        const float scale = 1.0f + (m_endScale - 1.0f) * t;
        SetScale(scale, scale);
        if (m_transitions->IsFinished(m_bounce))
            NextPhase();
        break;
    }
    case eCollectPhase_Flight:
    {
        SetShown(true);
        const float v = release(m_flightTransition);
        SetPosition(BezierPoint(m_flight, v));
        const float scale = 1.0f + (m_endScale - 1.0f) * v;
        SetScale(scale, scale);
        if (m_transitions->IsFinished(m_flightTransition))
            NextPhase();
        break;
    }
    case eCollectPhase_Finish:
    {
        const float v = release(m_finish);
        SetPosition(m_flight[3]);
        if (m_icon != nullptr)
            m_icon->SetAlphaF(v, CSprite::kAllCorners);
        // Picks up at the scale the flight ended with and grows to 2 while the icon fades. With an
        // end scale of 0.5, a value of 0.5 gives 1.25.
        const float scale = kFlareScale + (m_endScale - kFlareScale) * v;
        SetScale(scale, scale);
        if (m_transitions->IsFinished(m_finish))
        {
            NextPhase();
            // Tells the container that this piece can be removed.
            m_running = false;
        }
        break;
    }
    default:
        break;
    }
}

CCollectResourceContainer::CCollectResourceContainer(CTransitions *transitions) : m_transitions(transitions) {}

CCollectResourceContainer::~CCollectResourceContainer()
{
    DeleteAll();
}

void CCollectResourceContainer::AddBurst(const SSpriteInfo *icon, std::uint32_t count, bool bounce, bool popIn,
                                         CVec2 start, CVec2 target)
{
    // One random turn for the whole burst, so the pieces stay 60 degrees apart. From the seventh
    // piece on the angles repeat.
    const float base = static_cast<float>(UIDecorationRandom::Below(360));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float angle = (static_cast<float>(i) * kBurstStepDegrees + base) * kCollectDegreesToRadians;
        const float k = static_cast<float>(UIDecorationRandom::Below(5) + 3) / 10.0f;
        // The absolute sine sends every piece to the side of growing y, flattened by k. At 30
        // degrees with k = 0.5 the direction is about (0.87, 0.25), so the first curve point lies
        // about (60.6, 17.5) from the start.
        const CVec2 direction(std::cos(angle), std::fabs(std::sin(angle)) * k);
        // The first point serves as the landing place of the hops, if there are any. The third
        // makes the piece reach the target from 20 further along y, straight down the y axis.
        const CVec2 curve[4] = {start + direction * kBurstNear, start + direction * kBurstFar,
                                target + CVec2(0.0f, 20.0f), target};
        auto *sprite = new CSprite(const_cast<SSpriteInfo *>(icon));
        auto *animation = new CCollectResourceAnimation(m_transitions, sprite, start, curve, bounce, popIn);
        AddChild(animation);
        // Needed before the next Process, which deletes pieces that aren't running.
        animation->SetRunning(true);
        m_animations.push_back(animation);
    }
}

void CCollectResourceContainer::DeleteAll()
{
    std::vector<CCollectResourceAnimation *> animations;
    // The member list is emptied before the first delete, so it never holds a pointer to a deleted
    // piece.
    animations.swap(m_animations);
    for (CCollectResourceAnimation *animation : animations)
        DeleteCollectAnimation(animation);
}

// The pieces are children as well as list entries. When the children are deleted, the list is only
// cleared, as deleting here too would free them twice.
void CCollectResourceContainer::OnDeleteChildren()
{
    m_animations.clear();
}

void CCollectResourceContainer::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    for (size_t i = 0; i < m_animations.size();)
    {
        if (m_animations[i]->IsRunning())
        {
            ++i;
            continue;
        }
        CCollectResourceAnimation *done = m_animations[i];
        // The next piece slides into this index, so i isn't advanced. The entry is removed before
        // the piece is deleted.
        m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteCollectAnimation(done);
    }
}
