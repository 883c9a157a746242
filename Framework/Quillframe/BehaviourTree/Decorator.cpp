/*
 * Wraps one child node: Start and Update forward to it, then derive the node's own state in
 * OnChildFinished, the hook derived classes override to change the result.
 */
#include "BehaviourTree/Decorator.h"

namespace BehaviourTree
{
Decorator::Decorator(std::unique_ptr<Action> child)
    : m_child(std::move(child))
{
}

Decorator::Decorator(const Decorator &other)
    : Action(other), m_child(other.m_child ? other.m_child->Clone() : nullptr)
{
}

std::unique_ptr<Action> Decorator::Clone() const
{
    // The copy constructor is protected, so std::make_unique could not call it.
    return std::unique_ptr<Action>(new Decorator(*this));
}

void Decorator::Start(IBlackboard *blackboard)
{
    if (!m_child)
    {
        m_state = Failure;
        return;
    }
    m_child->Start(blackboard);
    OnChildFinished(blackboard);
}

void Decorator::Abort(IBlackboard *blackboard)
{
    if (m_child)
        m_child->Abort(blackboard);
    Action::Abort(blackboard);
}

void Decorator::Update(IBlackboard *blackboard, const float &timeStep)
{
    if (m_child && m_child->GetState() == Running)
        m_child->Update(blackboard, timeStep);
    OnChildFinished(blackboard);
}

void Decorator::OnChildFinished(IBlackboard * /*blackboard*/)
{
    m_state = m_child ? m_child->GetState() : Failure;
}

void Decorator::RestartChild(IBlackboard *blackboard)
{
    m_child->Abort(blackboard);
    m_child->Start(blackboard);
    // Set even if the child already finished in its Start, so a child that ends at once is not
    // restarted in a recursive chain.
    m_state = Running;
}
}
