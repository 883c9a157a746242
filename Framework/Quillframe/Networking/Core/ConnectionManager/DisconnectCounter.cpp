#include "Networking/Core/ConnectionManager/DisconnectCounter.h"

void CDisconnectCounter::Add(int32_t reason)
{
    ++m_counts[reason];
    UpdateTotal();
}

void CDisconnectCounter::UpdateTotal()
{
    static const int32_t kCounted[] = {0, 1, 3, 7, 4, 6, 9};
    int32_t total = 0;
    for (int32_t reason : kCounted)
    {
        const auto found = m_counts.find(reason);
        if (found != m_counts.end())
            total += found->second;
    }
    m_total = total;
}
