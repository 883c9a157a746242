#pragma once

#include <cstddef>
#include <string>

// Match ids come from the matchmaker and go into later requests, events and the lobby: 1 to 128 letters, digits
// and "-_.:".
namespace MatchId
{
constexpr std::size_t kMaxLength = 128;

inline bool IsValid(const std::string &id)
{
    if (id.empty() || id.size() > kMaxLength)
        return false;
    for (const char c : id)
    {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_' || c == '.' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}
} // namespace MatchId
