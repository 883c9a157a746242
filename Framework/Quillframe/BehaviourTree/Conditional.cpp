/*
 * Settles its result within Start and is never Running, so a parent can read it straight away.
 */
#include "BehaviourTree/Conditional.h"

namespace BehaviourTree
{
Conditional<ABool>::Conditional(bool value)
    : m_value(value)
{
}

void Conditional<ABool>::Start(IBlackboard * /*blackboard*/)
{
    m_state = m_value ? Success : Failure;
}

std::unique_ptr<Action> Conditional<ABool>::Clone() const
{
    return std::make_unique<Conditional<ABool>>(*this);
}
}
