/*
 * Waits for the child as a plain decorator does, then replaces its result with the fixed one.
 */
#include "BehaviourTree/ForceState.h"

namespace BehaviourTree
{
ForceState::ForceState(std::unique_ptr<Action> child, eState forcedState)
    : Decorator(std::move(child)), m_forcedState(forcedState)
{
}

std::unique_ptr<Action> ForceState::Clone() const
{
    return std::make_unique<ForceState>(*this);
}

std::string ForceState::Describe() const
{
    return StateText(m_forcedState);
}

void ForceState::OnChildFinished(IBlackboard * /*blackboard*/)
{
    // Anything but Running, even None, counts as finished here.
    if (m_child && m_child->GetState() == Running)
        m_state = Running;
    else
        m_state = m_forcedState;
}
}
