#pragma once

#include <cstdint>
#include <map>

namespace Powers
{
using category_t = std::uint64_t;

struct xp_change_t
{
    std::uint64_t amount = 0;
    float multiplier = 1.0f;
};

// What power experience changed during this run; only grows.
struct Session
{
    static inline xp_change_t last_xp_change;

    static void SetLastXPChangeForCategory(category_t category, const xp_change_t &change);
    static bool HasLastXPChangeForCategory(category_t category);
    // Asserts for a category without an entry and gives amount 0 with multiplier 0.
    static xp_change_t GetLastXPChangeForCategory(category_t category);
    // Forgets the last match's changes: no category entries, universal 0 at multiplier 1.
    static void ClearLastXPChanges();

private:
    static inline std::map<category_t, xp_change_t> s_lastChanges;
};
} // namespace Powers
