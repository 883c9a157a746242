/*
 * Turns a dotted IPv4 address into a relay host name by filling its four numbers into a pattern.
 * The pattern is read from the settings document on each conversion, with a built-in default
 * behind it, so a changed setting applies to the next call. Text that cannot be converted comes
 * back as it was.
 */
#include "Networking/IPv4_Helper.h"

#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <arpa/inet.h>

#include <vector>

#ifndef QF_RELAY_DOMAIN
#define QF_RELAY_DOMAIN "relay.example.net"
#endif

namespace
{
// The literals are joined at compile time, so a QF_RELAY_DOMAIN given by the build must be a
// quoted string.
const char kDefaultPattern[] = "ip-{}-{}-{}-{}." QF_RELAY_DOMAIN;
const char kPlaceholder[] = "{}";

// Each level is checked for presence and type before it is opened, so a missing or mistyped entry
// gives the default pattern.
std::string RewritePattern()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return kDefaultPattern;
    const json_spirit::mObject &object = settings.get_obj();
    const auto network = object.find("network");
    if (network == object.end() || network->second.type() != json_spirit::obj_type)
        return kDefaultPattern;
    const auto pattern = network->second.get_obj().find("ipv4_rewrite_pattern");
    if (pattern == network->second.get_obj().end() || pattern->second.type() != json_spirit::str_type)
        return kDefaultPattern;
    return pattern->second.get_str();
}
}

bool IsIPv4Address(const std::string &text)
{
    in_addr parsed {};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

std::string IPv4_to_domain_name(const std::string &address)
{
    // A host name with three dots ("a.b.c.d") would otherwise be taken apart as if it were an address.
    if (!IsIPv4Address(address))
        return address;
    std::vector<std::string> pieces;
    StringHelper::Split(address, ".", pieces);
    if (pieces.size() != 4)
        return address;
    const std::string pattern = RewritePattern();
    std::string result = pattern;
    size_t searchFrom = 0;
    for (const std::string &piece : pieces)
    {
        const size_t slot = result.find(kPlaceholder, searchFrom);
        if (slot == std::string::npos)
        {
            QX_PRINT("Failed to convert IP address %s using domain pattern %s", address.c_str(), pattern.c_str());
            return address;
        }
        result.replace(slot, 2, piece);
        // Searching resumes behind the inserted number. In the default pattern the first slot is
        // at 3, so after inserting "10" the search goes on at 5.
        searchFrom = slot + piece.size();
    }
    return result;
}
