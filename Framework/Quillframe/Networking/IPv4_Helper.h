#pragma once

#include <string>

// True when the text is a dotted IPv4 address (as inet_pton reads it).
bool IsIPv4Address(const std::string &text);

// The relay host name for a dotted IPv4 address, built from the pattern in the settings document
// ("settings"."network"."ipv4_rewrite_pattern", default "ip-{}-{}-{}-{}." and the relay domain): each "{}" takes
// the next of the four numbers. Anything that is not an IPv4 address, or a pattern with fewer than four "{}",
// gives the text back unchanged. Main thread (reads the settings document).
std::string IPv4_to_domain_name(const std::string &address);
