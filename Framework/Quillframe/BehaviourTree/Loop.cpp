#include "BehaviourTree/Loop.h"

#include <sstream>

namespace BehaviourTree
{
Loop::Loop(std::unique_ptr<Action> child, const int &loopMode, int maxRepeats)
    : Decorator(std::move(child)), m_loopMode(static_cast<eLoopMode>(loopMode)), m_maxRepeats(maxRepeats)
{
}

Loop::Loop(const Loop &other)
    : Decorator(other), m_loopMode(other.m_loopMode), m_maxRepeats(other.m_maxRepeats)
{
}

std::unique_ptr<Action> Loop::Clone() const
{
    return std::unique_ptr<Action>(new Loop(*this));
}

void Loop::Start(IBlackboard *blackboard)
{
    // Every run gets the full number of repeats, so a reused or restarted loop retries again.
    m_repeatCount = 0;
    Decorator::Start(blackboard);
}

void Loop::OnChildFinished(IBlackboard *blackboard)
{
    if (!m_child || m_child->GetState() == None)
    {
        m_state = Failure;
        return;
    }
    m_state = m_child->GetState();
    if (!MatchesLoopMode(m_state, m_loopMode))
        return;
    if (m_maxRepeats >= 1)
    {
        // Out of repeats: the child's result stands (a retry loop that keeps failing fails).
        if (m_repeatCount >= m_maxRepeats)
            return;
        ++m_repeatCount;
    }
    RestartChild(blackboard);
}

std::string Loop::Describe() const
{
    std::ostringstream text;
    text << LoopModeText(m_loopMode);
    if (m_maxRepeats > 0)
        text << "\\n" << m_maxRepeats << " times";
    return text.str();
}
}
