/*
 * Turns effects into steps queued on channels such as scale and position, and plays them in
 * Update. Channels run side by side; within a channel the front step plays, and the next begins
 * once it has finished. A step can carry an object that becomes the target when the step ends,
 * which is how a picture changes in mid-effect. Start values are read when an effect is queued,
 * not when its step begins. A wobble refills the position channel whenever it runs empty, until
 * StopWobble.
 */
#include "Game/UI/Widgets/TransitionAnimator.h"

#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Math/Transitions/Transitions.h"

CTransitionAnimator::CTransitionAnimator(CTransitions *transitions) : CTransitionHandler(transitions) {}

CTransitionAnimator::~CTransitionAnimator()
{
    ClearAll();
}

void CTransitionAnimator::ClearAll()
{
    for (std::uint32_t channel = 0; channel < eTransitionChannel_Count; ++channel)
        ClearChannel(channel);
}

void CTransitionAnimator::QueueMove(std::uint32_t channel, TRANSITION_TYPE easing, const CVec2 &from,
                                    const CVec2 &to, float duration, CBasePositionableObject *swapIn)
{
    QueueStep(channel, easing, from, to, duration, swapIn, false, false);
}

// From scale 1 with a duration of 0.4 it grows to 1.1 in 0.2 s, then narrows to width 0 in 0.2 s.
// The swap comes at width 0, where the change of picture does not show.
void CTransitionAnimator::FlipOut(CBasePositionableObject *swapIn, float duration)
{
    const CVec2 scale = m_target != nullptr ? m_target->GetScale() : CVec2(1.0f, 1.0f);
    const CVec2 wide = scale * 1.1f;
    QueueMove(eTransitionChannel_Scale, eTransition_Linear, scale, wide, duration * 0.5f, nullptr);
    QueueMove(eTransitionChannel_Scale, eTransition_Linear, wide, CVec2(0.0f, wide.y), duration * 0.5f, swapIn);
}

// With x and y of 1 the scale goes (0, 1.1), (0.9, 1), (1.05, 1.05), (1, 1), taking 50, 25 and 25
// percent of the duration. Unlike in FlipOut, swapIn becomes the target at once, as it is the face
// that opens.
void CTransitionAnimator::FlipIn(CBasePositionableObject *swapIn, float x, float y, float duration)
{
    if (swapIn != nullptr)
        SetTarget(swapIn);
    QueueMove(eTransitionChannel_Scale, eTransition_Linear, CVec2(0.0f, 1.1f * y), CVec2(0.9f * x, y),
              duration * 0.5f, nullptr);
    QueueMove(eTransitionChannel_Scale, eTransition_Linear, CVec2(0.9f * x, y), CVec2(1.05f * x, 1.05f * y),
              duration * 0.25f, nullptr);
    QueueMove(eTransitionChannel_Scale, eTransition_Linear, CVec2(1.05f * x, 1.05f * y), CVec2(x, y),
              duration * 0.25f, nullptr);
}

// x and y change meaning with the effect: a final scale, an offset, a destination or the wobble's
// amplitude. An unknown type does nothing.
void CTransitionAnimator::PlayEffect(int type, CBasePositionableObject *swapIn, float x, float y, float duration)
{
    const CVec2 scale = m_target != nullptr ? m_target->GetScale() : CVec2(1.0f, 1.0f);
    const CVec2 position = m_target != nullptr ? m_target->GetPosition() : CVec2();
    switch (type)
    {
    case eEffect_Flip:
        // The face swap ends the flip out, edge-on; the flip in swaps nothing.
        FlipOut(swapIn, duration * 0.5f);
        FlipIn(nullptr, x, y, duration * 0.5f);
        break;
    case eEffect_FlipOut:
        FlipOut(swapIn, duration);
        break;
    case eEffect_FlipIn:
        FlipIn(swapIn, x, y, duration);
        break;
    case eEffect_ShrinkSwapGrow:
        QueueMove(eTransitionChannel_Scale, eTransition_QuadOut, scale, CVec2(), duration * 0.5f, swapIn);
        QueueMove(eTransitionChannel_Scale, eTransition_BackOut, CVec2(), CVec2(x, y), duration * 0.5f, nullptr);
        break;
    case eEffect_Shrink:
        QueueMove(eTransitionChannel_Scale, eTransition_QuadOut, scale, CVec2(), duration, swapIn);
        break;
    case eEffect_Grow:
        if (swapIn != nullptr)
            SetTarget(swapIn);
        QueueMove(eTransitionChannel_Scale, eTransition_BackOut, CVec2(), CVec2(x, y), duration, nullptr);
        break;
    case eEffect_MoveBy:
        QueueMove(eTransitionChannel_Position, eTransition_QuadInOut, position, position + CVec2(x, y), duration,
                  swapIn);
        break;
    case eEffect_MoveTo:
        QueueMove(eTransitionChannel_Position, eTransition_QuadInOut, position, CVec2(x, y), duration, swapIn);
        break;
    case eEffect_Shake:
        if (m_transitions != nullptr)
        {
            STransitionStep step;
            step.channel = eTransitionChannel_Position;
            // The value runs 0, 1, -1, 0, so one step swings to both sides and returns: from x =
            // 100 with an offset of 10 it reaches 110, then 90, and ends at 100.
            step.transition = m_transitions->AddTransition(eTransition_QuadInOut, 0, true, 0.0f, 1.0f,
                                                           duration * 0.25f);
            m_transitions->AddKey(step.transition, eTransition_QuadInOut, 1.0f, -1.0f, duration * 0.5f);
            m_transitions->AddKey(step.transition, eTransition_QuadInOut, -1.0f, 0.0f, duration * 0.25f);
            step.from = position;
            step.to = position + CVec2(x, y);
            AddStep(step);
        }
        break;
    case eEffect_Wobble:
        m_wobbleAmplitude = CVec2(x, y);
        m_wobblePeriod = duration;
        // While a wobble runs, a further call changes amplitude and period but keeps the base;
        // taking the current position would shift the centre.
        if (!m_wobbling)
        {
            m_wobbleBase = position;
            QueueWobbleMove();
            m_wobbling = true;
        }
        break;
    case eEffect_ScaleTo:
        QueueMove(eTransitionChannel_Scale, eTransition_BackOut, scale, CVec2(x, y), duration, swapIn);
        break;
    default:
        break;
    }
}

void CTransitionAnimator::AddSpriteSwap(std::uint32_t channel, CBasePositionableObject *swapIn, float delay)
{
    AddSpriteSwapAfter(channel, swapIn, false, delay);
}

// Targets are offsets from m_wobbleBase, not from the current position, so the random moves do not
// add up to a drift.
void CTransitionAnimator::QueueWobbleMove()
{
    const CVec2 position = m_target != nullptr ? m_target->GetPosition() : m_wobbleBase;
    const float rx = UIDecorationRandom::Signed();
    const float ry = UIDecorationRandom::Signed();
    QueueMove(eTransitionChannel_Position, eTransition_QuadInOut, position,
              m_wobbleBase + CVec2(rx * m_wobbleAmplitude.x, ry * m_wobbleAmplitude.y), m_wobblePeriod, nullptr);
}

void CTransitionAnimator::StopWobble()
{
    if (!m_wobbling)
        return;
    // With the flag down, Update stops refilling the channel. Clearing the channel also drops
    // other queued position moves; one last move then leads back to the base.
    m_wobbling = false;
    ClearChannel(eTransitionChannel_Position);
    const CVec2 position = m_target != nullptr ? m_target->GetPosition() : m_wobbleBase;
    QueueMove(eTransitionChannel_Position, eTransition_QuadInOut, position, m_wobbleBase, m_wobblePeriod, nullptr);
}

// Steps without a swap stay that way. Passing null cancels the waiting swaps, because Update
// changes the target only for a non-null swapIn.
void CTransitionAnimator::ReplaceSwapObjects(CBasePositionableObject *swapIn)
{
    for (std::vector<STransitionStep> &channel : m_channels)
        for (STransitionStep &step : channel)
        {
            if (step.swapIn == nullptr)
                continue;
            if (m_deleteReplacedTargets && step.swapIn != swapIn)
                DeleteObject(step.swapIn);
            step.swapIn = swapIn;
        }
}

bool CTransitionAnimator::IsChannelBusy(std::uint32_t channel) const
{
    // A channel number out of range reads as idle instead of indexing past the array.
    return channel < eTransitionChannel_Count && !m_channels[channel].empty();
}

bool CTransitionAnimator::HasPendingSwap() const
{
    for (const std::vector<STransitionStep> &channel : m_channels)
        for (const STransitionStep &step : channel)
            if (step.swapIn != nullptr)
                return true;
    return false;
}

void CTransitionAnimator::Update()
{
    if (m_target == nullptr || m_transitions == nullptr)
        return;
    for (std::uint32_t channel = 0; channel < eTransitionChannel_Count; ++channel)
    {
        if (!m_channels[channel].empty() && m_target != nullptr)
        {
            STransitionStep &step = m_channels[channel].front();
            const float v = m_transitions->GetValue(step.transition);
            // A transition is started when its step reaches the front, so waiting steps do not use
            // up their time.
            if (m_transitions->IsPending(step.transition))
                m_transitions->StartTransition(step.transition);
            // v is not held to 0..1: going from 2 to 4, 0.5 gives 3, and -1, as in the shake,
            // gives 0.
            if (!step.swapOnly)
                ApplyChannel(*m_target, channel, step.from + (step.to - step.from) * v);
            if (m_transitions->IsFinished(step.transition))
            {
                // Copied because step refers into the vector, and after the erase it no longer
                // names this step. The old target has already received the final value before the
                // swap.
                const STransitionStep finished = step;
                m_channels[channel].erase(m_channels[channel].begin());
                if (finished.swapIn != nullptr)
                    SetTarget(finished.swapIn);
                m_transitions->DeleteTransition(finished.transition);
            }
        }
        if (channel == eTransitionChannel_Position && m_wobbling && m_channels[channel].empty())
            QueueWobbleMove();
    }
}
