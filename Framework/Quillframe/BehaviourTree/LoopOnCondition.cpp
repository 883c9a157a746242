/*
 * Runs when the child reports a result and decides whether to adopt it or start the child over.
 */
#include "BehaviourTree/LoopOnCondition.h"

namespace BehaviourTree
{
LoopOnCondition::LoopOnCondition(std::unique_ptr<Action> child, tCondition condition)
    : Decorator(std::move(child)), m_condition(std::move(condition))
{
}

std::unique_ptr<Action> LoopOnCondition::Clone() const
{
    return std::make_unique<LoopOnCondition>(*this);
}

void LoopOnCondition::OnChildFinished(IBlackboard *blackboard)
{
    if (!m_child || m_child->GetState() == None)
    {
        m_state = Failure;
        return;
    }
    // Taken over before the condition is asked, so the child's result stands when the condition is
    // empty or false.
    m_state = m_child->GetState();
    if ((m_state == Success || m_state == Failure) && m_condition && m_condition(blackboard))
        RestartChild(blackboard);
}
}
