#pragma once

#include <cstdint>
#include <limits>

// A use count that starts at "never used" (the largest int32), so a first use
// can be told apart from a use after every user has gone (0).
class CReferenceCounted
{
public:
    static constexpr int32_t kNeverUsed = std::numeric_limits<int32_t>::max();

    virtual ~CReferenceCounted() = default;

    int32_t GetUseCount() const { return m_useCount; }
    void SetUseCount(int32_t count) { m_useCount = count; }

private:
    int32_t m_useCount = kNeverUsed;
};
