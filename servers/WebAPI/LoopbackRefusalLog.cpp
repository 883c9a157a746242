#include "servers/WebAPI/LoopbackRefusalLog.h"

#include <cstdio>

void CLoopbackRefusalLog::Refused(const std::string &limit, const std::string &detail)
{
    const auto now = std::chrono::steady_clock::now();
    uint64_t unlogged = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto [entry, first] = m_limits.try_emplace(limit);
        SLimit &seen = entry->second;
        if (!first && now - seen.lastLine < kInterval)
        {
            ++seen.unlogged;
            return;
        }
        unlogged = seen.unlogged;
        seen.unlogged = 0;
        seen.lastLine = now;
    }
    if (unlogged == 0)
        std::fprintf(stderr, "%s: refused %s: %.200s\n", m_service.c_str(), limit.c_str(), detail.c_str());
    else
        std::fprintf(stderr, "%s: refused %s: %.200s (and %llu more since the last line)\n", m_service.c_str(),
                     limit.c_str(), detail.c_str(), static_cast<unsigned long long>(unlogged));
}
