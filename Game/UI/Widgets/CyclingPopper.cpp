/*
 * Rotates through a list of poppers on a timer. AddObject wraps a plain object and hands it to
 * AddPopper, which shows the first popper and hides the later ones; Process then moves m_current
 * along the list.
 */
#include "Game/UI/Widgets/CyclingPopper.h"

#include "Game/UI/Widgets/PoppingObject.h"

#include <algorithm>

namespace
{
constexpr float kCyclePopDuration = 0.2f;
}

CCyclingPopper::CCyclingPopper(CTransitions *transitions, float interval)
    : m_transitions(transitions), m_interval(interval)
{
}

CCyclingPopper::~CCyclingPopper() = default;

void CCyclingPopper::AddObject(CBasePositionableObject *object)
{
    if (object == nullptr || m_transitions == nullptr)
        return;
    auto *popper = new CPoppingObject(m_transitions, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                      kCyclePopDuration);
    WrapInPopper(popper, object);
    AddPopper(popper);
}

void CCyclingPopper::AddPopper(CPoppingObject *popper)
{
    if (popper == nullptr)
        return;
    if (m_poppers.empty())
    {
        popper->SetState(ePoppingState_Shown);
        m_current = popper;
    }
    else
    {
        popper->SetState(ePoppingState_Hidden);
    }
    m_poppers.push_back(popper);
}

void CCyclingPopper::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // A lone popper does not cycle and no time is counted for it, so after a second one is added
    // it still stays for a full interval.
    if (m_poppers.size() < 2)
        return;
    auto current = std::find(m_poppers.begin(), m_poppers.end(), m_current);
    if (current == m_poppers.end())
        return;
    m_elapsed += dt;
    if (m_elapsed <= m_interval)
        return;
    // Time past the interval is dropped: with an interval of 2 s, 2.3 s restarts at 0, so one long
    // frame advances by one popper.
    m_elapsed = 0.0f;
    m_current->PopOut();
    ++current;
    if (current == m_poppers.end())
        current = m_poppers.begin();
    m_current = *current;
    m_current->PopIn(kPopInDelay);
}
