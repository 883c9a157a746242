/*
 * Fixes a duration in Start, then adds up the time steps and succeeds once the sum reaches it.
 */
#include "BehaviourTree/Wait.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace BehaviourTree
{
Wait::Wait(float minimumSeconds, float maximumSeconds)
    : m_minimum(minimumSeconds), m_maximum(maximumSeconds)
{
}

std::unique_ptr<Action> Wait::Clone() const
{
    return std::make_unique<Wait>(*this);
}

void Wait::Start(IBlackboard * /*blackboard*/)
{
    m_state = Running;
    if (m_maximum == 0.0f)
    {
        m_duration = m_minimum;
    }
    else
    {
        // Scales a 31-bit random number to the range 0 to 1: minimum 2, maximum 4 and a draw of
        // 2^30 give 0.5, so 3 seconds.
        const float r = static_cast<float>(std::rand()) * std::ldexp(1.0f, -31);
        m_duration = m_minimum + (m_maximum - m_minimum) * r;
    }
    m_elapsed = 0.0f;
}

void Wait::Update(IBlackboard * /*blackboard*/, const float &timeStep)
{
    m_elapsed += timeStep;
    // Even a zero duration needs one Update to succeed.
    m_state = m_duration <= m_elapsed ? Success : Running;
}

std::string Wait::Describe() const
{
    std::ostringstream text;
    text << "min: " << m_minimum << ", max: " << m_maximum;
    return text.str();
}
}
