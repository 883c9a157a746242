#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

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

    // Whether the gift screen grants a queued gift whose stored id differs from the id of its contents.
    static inline bool allow_invalid = true;
    // Only inbox gifts from these senders are taken; any other sender's are passed over.
    static inline std::vector<std::string> trusted_senders {kServiceSenderID};
    static inline bool loaded = false;

    // Reads "allow_invalid" (bool) and "trusted_senders" (array of strings) when present. True when a value
    // changed. A value of the wrong type is logged and leaves both values as they were (false). The bundle is
    // not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    static bool IsTrustedSender(const std::string &sender);
    // The defaults, as at program start.
    static void Reset();
};
} // namespace Gifting
