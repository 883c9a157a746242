/*
 * Queued steps wait in one vector per channel, each with a transition that AddStep leaves pending.
 * Update works on the front step of each channel: it starts the transition, blends the target
 * towards the step's end and, once the transition has finished, takes the step out, swaps the
 * target if asked and either queues the step again or deletes its transition. All three channels
 * share one target, so a swap made by one channel redirects the others from then on. The
 * destructor hands the remaining transitions back, so the pool must outlive the handler.
 */
#include "Game/UI/Widgets/TransitionHandler.h"

#include "Math/Transitions/Transitions.h"

CTransitionHandler::CTransitionHandler(CTransitions *transitions) : m_transitions(transitions) {}

CTransitionHandler::~CTransitionHandler()
{
    for (std::uint32_t channel = 0; channel < eTransitionChannel_Count; ++channel)
        ClearChannel(channel);
}

CVec2 CTransitionHandler::ChannelValue(const CBasePositionableObject &target, std::uint32_t channel)
{
    switch (channel)
    {
    case eTransitionChannel_Scale:
        return target.GetScale();
    case eTransitionChannel_Position:
        return target.GetPosition();
    default:
        // The angle fills both components so that Update can blend every channel as a vector;
        // ApplyChannel reads back x alone.
        return CVec2(target.GetAngle(), target.GetAngle());
    }
}

void CTransitionHandler::ApplyChannel(CBasePositionableObject &target, std::uint32_t channel, const CVec2 &value)
{
    switch (channel)
    {
    case eTransitionChannel_Scale:
        target.SetScale(value.x, value.y);
        break;
    case eTransitionChannel_Position:
        target.SetPosition(value);
        break;
    default:
        target.SetAngle(value.x);
        break;
    }
}

void CTransitionHandler::DeleteObject(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    object->DeleteChildren();
    delete object;
}

void CTransitionHandler::SetTarget(CBasePositionableObject *target)
{
    // Without this return, setting the current target again would hide it, or delete it when
    // replaced targets are deleted.
    if (target == m_target)
        return;
    if (target != nullptr)
    {
        target->SetShown(true);
        // With no old target there is nothing to copy, and the new one keeps its own parent and
        // placement. The copying must stay ahead of the block below, which may delete the old
        // target.
        if (m_target != nullptr)
        {
            target->SetParent(m_target->GetParent());
            const CVec2 scale = m_target->GetScale();
            target->SetScale(scale.x, scale.y);
            target->SetPosition(m_target->GetPosition());
            target->SetAngle(m_target->GetAngle());
        }
    }
    if (m_target != nullptr)
    {
        m_target->SetShown(false);
        if (m_deleteReplacedTargets)
            DeleteObject(m_target);
    }
    m_target = target;
}

void CTransitionHandler::AddStep(const STransitionStep &step)
{
    // The signed test also catches a huge unsigned channel from QueueStep, such as 0xFFFFFFFF,
    // which arrives here as -1.
    if (step.channel < 0 || step.channel >= static_cast<std::int32_t>(eTransitionChannel_Count))
    {
        // The step owns its transition even when it cannot run.
        if (m_transitions != nullptr)
            m_transitions->DeleteTransition(step.transition);
        return;
    }
    m_channels[step.channel].push_back(step);
    if (m_transitions != nullptr)
        m_transitions->SetPending(step.transition);
}

void CTransitionHandler::QueueStep(std::uint32_t channel, TRANSITION_TYPE easing, const CVec2 &from, const CVec2 &to,
                                   float duration, CBasePositionableObject *swapIn, bool swapOnly, bool loop)
{
    // Without a pool nothing is queued, so swapIn does not become the target.
    if (m_transitions == nullptr)
        return;
    STransitionStep step;
    step.channel = static_cast<std::int32_t>(channel);
    // The transition runs from 0 to 1 rather than between the end values, so one number can blend
    // both components of the vector.
    step.transition = m_transitions->AddTransition(easing, 0, true, 0.0f, 1.0f, duration);
    step.from = from;
    step.to = to;
    step.swapIn = swapIn;
    step.swapOnly = swapOnly;
    step.loop = loop;
    AddStep(step);
}

void CTransitionHandler::AddTransition(std::uint32_t channel, TRANSITION_TYPE easing, CBasePositionableObject *swapIn,
                                       bool loop, float toX, float toY, float duration)
{
    // The empty start value is a placeholder: Update overwrites it with the target's own value
    // when the step starts.
    QueueStep(channel, easing, CVec2(), CVec2(toX, toY), duration, swapIn, false, loop);
}

void CTransitionHandler::AddSpriteSwap(std::uint32_t channel, CBasePositionableObject *swapIn)
{
    AddSpriteSwapAfter(channel, swapIn, false, 0.0f);
}

void CTransitionHandler::AddSpriteSwapAfter(std::uint32_t channel, CBasePositionableObject *swapIn, bool loop,
                                            float delay)
{
    // The transition serves purely as a timer here: with swapOnly set, Update does not apply from
    // and to.
    QueueStep(channel, eTransition_Linear, CVec2(), CVec2(), delay, swapIn, true, loop);
}

void CTransitionHandler::ClearChannel(std::uint32_t channel)
{
    if (channel >= eTransitionChannel_Count)
        return;
    std::vector<STransitionStep> steps;
    // The steps move to a local list first, so the channel is already empty while swap-in objects
    // are being deleted.
    steps.swap(m_channels[channel]);
    for (STransitionStep &step : steps)
    {
        if (step.swapIn != nullptr && m_deleteReplacedTargets)
        {
            DeleteObject(step.swapIn);
            step.swapIn = nullptr;
        }
        if (m_transitions != nullptr)
            m_transitions->DeleteTransition(step.transition);
    }
}

bool CTransitionHandler::IsAnimating() const
{
    for (const std::vector<STransitionStep> &channel : m_channels)
        if (!channel.empty())
            return true;
    return false;
}

void CTransitionHandler::Update()
{
    if (m_target == nullptr || m_transitions == nullptr)
        return;
    for (std::uint32_t channel = 0; channel < eTransitionChannel_Count; ++channel)
    {
        if (m_channels[channel].empty() || m_target == nullptr)
            continue;
        STransitionStep &step = m_channels[channel].front();
        // A step is pending until it reaches the front, so time spent waiting behind other steps
        // does not count. The start value is read now, after earlier steps and swaps have changed
        // the target.
        if (m_transitions->IsPending(step.transition))
        {
            m_transitions->StartTransition(step.transition);
            step.from = ChannelValue(*m_target, channel);
        }
        if (!step.swapOnly)
        {
            // With from 10, to 20 and v 0.5, an absolute step gives 15; a relative one ends at 30
            // and gives 20.
            const CVec2 end = step.relative ? step.from + step.to : step.to;
            const float v = m_transitions->GetValue(step.transition);
            ApplyChannel(*m_target, channel, step.from + (end - step.from) * v);
        }
        if (!m_transitions->IsFinished(step.transition))
            continue;
        // The copy is needed because step refers into the vector, and the erase below would leave
        // it naming another step or none.
        const STransitionStep finished = step;
        m_channels[channel].erase(m_channels[channel].begin());
        // The swap comes after the last ApplyChannel, so the new target inherits the step's end
        // value.
        if (finished.swapIn != nullptr)
            SetTarget(finished.swapIn);
        if (finished.loop)
        {
            // The restarted transition is held again because the step goes to the back of the
            // queue. Looping steps thus repeat in their order, while the others drop out after one
            // run.
            m_transitions->RestartTransition(finished.transition);
            m_transitions->SetPending(finished.transition);
            m_channels[channel].push_back(finished);
        }
        else
        {
            m_transitions->DeleteTransition(finished.transition);
        }
    }
}

CTransitioningObject::CTransitioningObject(CTransitions *transitions) : CTransitionHandler(transitions) {}

CTransitioningObject::~CTransitioningObject() = default;

void CTransitioningObject::Process(const float &)
{
    // The frame time is not needed, as progress is read from the pool's transitions.
    Update();
}
