#pragma once

#include <cstdint>

namespace NGuild
{
// The clan settings the web calls send: owned here so that the calls need not reach the settings reader,
// which names them as its own (SSettings::MaxMembers, SSettings::RandGuildDigits refer to these).
struct SCallSettings
{
    std::uint64_t maxMembers = 40;
    // Digits of the random clan-id term of a search without a name (1 to 9).
    std::int32_t randGuildDigits = 1;
};

inline SCallSettings g_callSettings;
} // namespace NGuild
