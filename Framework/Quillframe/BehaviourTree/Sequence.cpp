/*
 * Walks the children from the current one, passing over those that succeeded, and takes on the
 * state of the first that is Running or has failed.
 */
#include "BehaviourTree/Sequence.h"

namespace BehaviourTree
{
Sequence::Sequence(const int &loopMode)
    : Composite(loopMode)
{
}

std::unique_ptr<Action> Sequence::Clone() const
{
    return std::make_unique<Sequence>(*this);
}

void Sequence::OnChildFinished(IBlackboard *blackboard)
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
        case Success:
            if (IsLastChild())
            {
                m_state = Success;
                return;
            }
            // On false the method leaves at once and does not set m_state itself.
            if (!AdvanceToNextChild(blackboard))
                return;
            break;
        // A Running child ends the pass; a later call looks at the current child again.
        case Running:
        case Failure:
            m_state = child->GetState();
            return;
        }
    }
}
}
