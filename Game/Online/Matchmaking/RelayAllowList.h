#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>
#include <vector>

// Which relay hosts a match may name. Match metadata, which players can write, carries the relay address, so a
// host is used only when it is under the configured relay domain or on the allow-list. Both come from the
// matchmaking settings ("relay_server_domain", "relay_server_allow_list"); with neither, no host is allowed.
class CRelayAllowList
{
public:
    static constexpr const char *kDomainKey = "relay_server_domain";
    static constexpr const char *kAllowListKey = "relay_server_allow_list";

    // A missing key keeps its value; a malformed one is logged and keeps it too.
    void ApplyConfiguration(const json_spirit::mObject &settings);
    // Letters, digits, '.' and '-' only; compared without regard to case.
    bool Allows(const std::string &host) const;

    static bool IsHostName(const std::string &host);

private:
    std::string m_domain;
    std::vector<std::string> m_hosts;
};
