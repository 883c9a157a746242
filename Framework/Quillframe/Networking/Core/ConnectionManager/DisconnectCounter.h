#pragma once

#include <cstdint>
#include <map>

// Finished connections counted by disconnect reason. The total leaves out the reasons that say nothing about the
// link itself (2 Could Not Accept, 5 Write Error, 8 Session Expired) and numbers outside 0..9.
class CDisconnectCounter
{
public:
    void Add(int32_t reason);
    void UpdateTotal();

    const std::map<int32_t, int32_t> &GetCounts() const { return m_counts; }
    int32_t GetTotal() const { return m_total; }

private:
    std::map<int32_t, int32_t> m_counts;
    int32_t m_total = 0;
};
