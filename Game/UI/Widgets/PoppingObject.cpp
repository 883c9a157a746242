/*
 * Feeds the value of one pooled transition, running between 0 and 1, into an apply function that
 * by default scales the object. SetState jumps to a resting state and arms the transition for the
 * opposite move; PopIn and PopOut start that move through StartPop. Process copies the value out
 * on each step and, once the transition finishes, calls SetState again to land on exactly 0 or 1.
 */
#include "Game/UI/Widgets/PoppingObject.h"

#include "Game/App/GameSystemPointers.h"
#include "Math/Transitions/Transitions.h"

namespace
{
void PopByScale(CPoppingObject *object, float value)
{
    object->SetScale(value, value);
}

constexpr std::uint32_t kPopDelayInSeconds = 1;
}

CPoppingObject::CPoppingObject(CGameSystemPointers *bundle, std::int32_t initialState, TRANSITION_TYPE easingIn,
                               TRANSITION_TYPE easingOut, float duration)
    : CPoppingObject(bundle != nullptr ? bundle->m_pTransitions : nullptr, initialState, easingIn, easingOut,
                     duration)
{
    // Set in the body because a delegating constructor cannot initialise members in its list.
    m_pointers = bundle;
}

CPoppingObject::CPoppingObject(CTransitions *transitions, std::int32_t initialState, TRANSITION_TYPE easingIn,
                               TRANSITION_TYPE easingOut, float duration)
    : m_pointers(nullptr), m_transitions(transitions), m_duration(duration), m_easingIn(easingIn),
      m_easingOut(easingOut), m_apply(&PopByScale)
{
    if (m_transitions != nullptr)
    {
        m_transition = m_transitions->CreateTransition(0, true);
        m_transitions->AddKeyEx(m_transition, 1, m_easingIn, 0.0f, 1.0f, m_duration);
        m_transitions->SetPending(m_transition);
    }
    CPoppingObject::SetState(initialState);
    m_started = true;
}

CPoppingObject::~CPoppingObject()
{
    // An object put under the popper by WrapInPopper is a child too and is deleted here with it.
    DeleteChildren();
    if (m_transitions != nullptr && m_transition > 0)
        m_transitions->DeleteTransition(m_transition);
}

void CPoppingObject::Apply(float value)
{
    if (m_apply != nullptr)
        m_apply(this, value);
}

void CPoppingObject::ResetTransition(TRANSITION_TYPE easing, float from, float to)
{
    if (m_transitions != nullptr)
        m_transitions->ResetTransitionEx(m_transition, 1, easing, 0, true, from, to, m_duration);
}

void CPoppingObject::AddKey(TRANSITION_TYPE easing, float from, float to, float duration)
{
    if (m_transitions != nullptr)
        m_transitions->AddKeyEx(m_transition, 1, easing, from, to, duration);
}

void CPoppingObject::SetState(std::int32_t state)
{
    m_state = state;
    switch (state)
    {
    case ePoppingState_Hidden:
        Apply(0.0f);
        ResetTransition(m_easingIn, 0.0f, 1.0f);
        if (m_transitions != nullptr)
            m_transitions->SetPending(m_transition);
        break;
    case ePoppingState_PoppingIn:
        Apply(0.0f);
        // StartPop refuses a pop in while the state is already popping in, so the state steps back
        // to hidden first.
        m_state = ePoppingState_Hidden;
        PopIn(m_defaultDelay);
        break;
    // Both start at full size with the way out armed; popping out then passes through shown so
    // that StartPop accepts it.
    case ePoppingState_Shown:
    case ePoppingState_PoppingOut:
        Apply(1.0f);
        ResetTransition(m_easingOut, 1.0f, 0.0f);
        if (m_transitions != nullptr)
            m_transitions->SetPending(m_transition);
        if (state == ePoppingState_PoppingOut)
        {
            m_state = ePoppingState_Shown;
            PopOut(m_defaultDelay);
        }
        break;
    default:
        break;
    }
}

void CPoppingObject::StartPop(bool in, float delay)
{
    // For a pop out the two names hold hidden and popping out: together they are the states in
    // which the request has no effect. Without a transition pool the request is dropped as well.
    const std::int32_t busy = in ? ePoppingState_PoppingIn : ePoppingState_Hidden;
    const std::int32_t done = in ? ePoppingState_Shown : ePoppingState_PoppingOut;
    if (m_state == busy || m_state == done || m_transitions == nullptr)
        return;
    // Starting from the current value avoids a jump: a pop out that interrupts a pop in at 0.4
    // runs from 0.4 to 0, still over the full duration.
    const float value = m_transitions->GetValue(m_transition);
    ResetTransition(in ? m_easingIn : m_easingOut, value, in ? 1.0f : 0.0f);
    m_transitions->StartIfPending(m_transition);
    m_transitions->SetDelay(m_transition, kPopDelayInSeconds, delay);
    m_state = in ? ePoppingState_PoppingIn : ePoppingState_PoppingOut;
}

void CPoppingObject::PopIn(float delay)
{
    StartPop(true, delay);
}

void CPoppingObject::PopOut(float delay)
{
    StartPop(false, delay);
}

void CPoppingObject::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (!m_started || m_transitions == nullptr)
        return;
    if (m_state != ePoppingState_PoppingIn && m_state != ePoppingState_PoppingOut)
        return;
    if (m_transitions->IsActive(m_transition))
        Apply(m_transitions->GetValue(m_transition));
    // The finishing step ends in SetState, which applies the exact end value even if the last
    // sampled one fell short, and rearms the transition.
    if (m_transitions->IsFinished(m_transition))
    {
        m_transitions->SetPending(m_transition);
        SetState(m_state == ePoppingState_PoppingIn ? ePoppingState_Shown : ePoppingState_Hidden);
    }
}

void WrapInPopper(CPoppingObject *popper, CBasePositionableObject *object)
{
    // The object's place and parent are read before it moves: after its SetParent below, its
    // parent would be the popper. Without a parent the popper stays unattached and has to be added
    // by the caller.
    popper->SetPosition(object->GetPosition());
    if (CBasePositionableObject *parent = object->GetParent())
        popper->SetParent(parent);
    object->SetParent(popper);
    object->SetPosition(0.0f, 0.0f);
}
