/*
 * Holds what the tree's nodes share: texts for states and loop modes, the test that tells whether
 * a finished result is repeated, and the bookkeeping of a cancelled node.
 */
#include "BehaviourTree/Action.h"

namespace BehaviourTree
{
const char *StateText(eState state)
{
    switch (state)
    {
    case Running:
        return "Running";
    case Success:
        return "Success";
    case Failure:
        return "Failure";
    default:
        return "";
    }
}

const char *LoopModeText(eLoopMode mode)
{
    switch (mode)
    {
    case eLoopMode_OnSuccess:
        return "Loop on success";
    case eLoopMode_OnFailure:
        return "Loop on failure";
    case eLoopMode_Always:
        return "Looping";
    default:
        return "";
    }
}

bool MatchesLoopMode(eState state, eLoopMode mode)
{
    if (state == Failure)
        return mode == eLoopMode_OnFailure || mode == eLoopMode_Always;
    if (state == Success)
        return mode == eLoopMode_OnSuccess || mode == eLoopMode_Always;
    return false;
}

void Action::Abort(IBlackboard * /*blackboard*/)
{
    // A second Abort finds None here and keeps what the first one saved: after Success, two calls
    // still leave Success as the last state.
    if (m_state != None)
        m_lastState = m_state;
    m_state = None;
}
}
