/*
 * Walks the children from the current one, passing over those that failed, and takes on the state
 * of the first that is Running or has succeeded.
 */
#include "BehaviourTree/Selector.h"

namespace BehaviourTree
{
Selector::Selector(const int &loopMode)
    : Composite(loopMode)
{
}

std::unique_ptr<Action> Selector::Clone() const
{
    return std::make_unique<Selector>(*this);
}

void Selector::OnChildFinished(IBlackboard *blackboard)
{
    // Children that finish inside their own Start are passed in this one call.
    for (;;)
    {
        Action *child = CurrentChild();
        if (!child)
        {
            m_state = Failure;
            return;
        }
        switch (child->GetState())
        {
        case None:
            m_state = Failure;
            return;
        case Failure:
            if (IsLastChild())
            {
                m_state = Failure;
                return;
            }
            // On false the method leaves at once and does not set m_state itself.
            if (!AdvanceToNextChild(blackboard))
                return;
            break;
        // A Running child ends the pass; a later call looks at the current child again.
        case Running:
        case Success:
            m_state = child->GetState();
            return;
        }
    }
}
}
