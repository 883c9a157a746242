/*
 * Derives the node's state from the child's: Running passes through, Failure becomes Success and
 * Success becomes Failure.
 */
#include "BehaviourTree/NotDecorator.h"

namespace BehaviourTree
{
NotDecorator::NotDecorator(std::unique_ptr<Action> child)
    : Decorator(std::move(child))
{
}

std::unique_ptr<Action> NotDecorator::Clone() const
{
    return std::make_unique<NotDecorator>(*this);
}

void NotDecorator::OnChildFinished(IBlackboard * /*blackboard*/)
{
    // A missing child is treated like one in state None, so both give Failure.
    const eState state = m_child ? m_child->GetState() : None;
    switch (state)
    {
    case Running:
        m_state = Running;
        break;
    case Failure:
        m_state = Success;
        break;
    case None:
    case Success:
        m_state = Failure;
        break;
    }
}
}
