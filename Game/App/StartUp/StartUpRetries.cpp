/*
 * Counts failures in a row and times the pause after each; Tick ends a pause but keeps the count,
 * so delays grow until Succeed.
 */
#include "Game/App/StartUp/StartUpRetries.h"

#include <algorithm>

namespace vital_tasks
{
namespace
{
constexpr float kFirstRetrySeconds = 1.0f;
constexpr float kMaxRetrySeconds = 30.0f;
} // namespace

float StartUpRetrySeconds(int failures)
{
    // The clamp bounds the shift for any count: 0 gives 1 s, 6 or more give 32, cut to 30.
    return std::min(kFirstRetrySeconds * static_cast<float>(1 << std::clamp(failures - 1, 0, 5)), kMaxRetrySeconds);
}

void CStartUpRetries::Fail()
{
    if (m_failures < 1000000)
        ++m_failures;
    m_pausing = true;
    m_retryIn = StartUpRetrySeconds(m_failures);
}

void CStartUpRetries::Succeed()
{
    m_failures = 0;
    m_pausing = false;
    m_retryIn = 0.0f;
}

bool CStartUpRetries::Tick(float seconds)
{
    if (!m_pausing)
        return false;
    m_retryIn -= seconds;
    if (m_retryIn > 0.0f)
        return false;
    m_pausing = false;
    return true;
}

void CStartUpRetries::AskNow()
{
    // The next Tick then returns true, even with 0 seconds.
    if (m_pausing)
        m_retryIn = 0.0f;
}
} // namespace vital_tasks
