#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameSystemPointers;

namespace Gifting
{
// The gift inbox's switches ("gifting_settings"). Main thread only.
struct Settings
{
    // The sender id the gift service signs its inbox messages with.
    static constexpr const char *kServiceSenderID = "qx-gifting";
    // Caps of gift values (they come from outside): a larger value grants nothing of its kind.
    static constexpr std::int64_t kMaxMedallions = 1000000;
    static constexpr std::int64_t kMaxEnergy = 10000;
    static constexpr std::int64_t kMaxCount = 1000000;
    static constexpr std::uint64_t kMaxPowerXP = 100000000;
    static constexpr float kMaxPowerXPMultiplier = 100.0f;
    static constexpr std::uint64_t kDefaultMaxOneUseTowers = 100;

    // Whether the gift screen grants a queued gift whose stored id differs from the id of its contents.
    static inline bool allow_invalid = true;
    // Only inbox gifts from these senders are taken; any other sender's are passed over.
    static inline std::vector<std::string> trusted_senders {kServiceSenderID};
    // The most one-use towers one gift grants ("max_one_use_towers").
    static inline std::uint64_t max_one_use_towers = kDefaultMaxOneUseTowers;
    static inline bool loaded = false;

    // Reads "allow_invalid" (bool), "trusted_senders" (array of strings) and "max_one_use_towers" when present. True when a value
    // changed. A value of the wrong type is logged and leaves both values as they were (false). The bundle is
    // not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    static bool IsTrustedSender(const std::string &sender);
    // The defaults, as at program start.
    static void Reset();
};
} // namespace Gifting
