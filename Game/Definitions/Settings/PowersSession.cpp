/*
 * Remembers the latest experience change of each category in a static map until ClearLastXPChanges
 * empties it. Callers are expected to ask HasLastXPChangeForCategory first, because
 * GetLastXPChangeForCategory asserts when there is no entry.
 */
#include "Game/Definitions/Settings/PowersSession.h"

#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

namespace Powers
{
void Session::SetLastXPChangeForCategory(category_t category, const xp_change_t &change)
{
    // A second change for a category replaces the first; amounts are not added up.
    s_lastChanges[category] = change;
}

bool Session::HasLastXPChangeForCategory(category_t category)
{
    return s_lastChanges.count(category) != 0;
}

xp_change_t Session::GetLastXPChangeForCategory(category_t category)
{
    const auto found = s_lastChanges.find(category);
    if (found != s_lastChanges.end())
        return found->second;
    const std::string message =
        StringHelper::Format("Unhandled power category: %llu", static_cast<unsigned long long>(category));
    QXAssert(false, message.c_str());
    return {0, 0.0f};
}
void Session::ClearLastXPChanges()
{
    s_lastChanges.clear();
    last_xp_change = xp_change_t{};
}
} // namespace Powers
