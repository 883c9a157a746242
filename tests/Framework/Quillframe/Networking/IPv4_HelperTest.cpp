/*
 * Checks which strings count as dotted IPv4 addresses and how such an address becomes a host name,
 * its four numbers filling the {} slots of a pattern. The pattern comes from the QXSKUSettings
 * singleton, so the rewriting test resets it before its first check and again at the end, to keep
 * its documents out of other tests.
 */
#include "Networking/IPv4_Helper.h"

#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
void SetPattern(const std::string &pattern)
{
    json_spirit::mObject network;
    network["ipv4_rewrite_pattern"] = pattern;
    json_spirit::mObject settings;
    settings["network"] = network;
    json_spirit::mObject document;
    document["settings"] = settings;
    QXSKUSettings::Instance().SetDocument(document);
}
}

TEST(IPv4Helper, RecognisesDottedAddressesOnly)
{
    EXPECT_TRUE(IsIPv4Address("10.1.2.3"));
    EXPECT_TRUE(IsIPv4Address("127.0.0.1"));
    EXPECT_FALSE(IsIPv4Address("10.1.2"));
    EXPECT_FALSE(IsIPv4Address("a.b.c.d"));
    EXPECT_FALSE(IsIPv4Address("::1"));
    EXPECT_FALSE(IsIPv4Address("localhost"));
}

TEST(IPv4Helper, RewritesAddressesWithThePattern)
{
    QXSKUSettings::Instance().Reset();
    EXPECT_EQ(IPv4_to_domain_name("10.1.2.3"), std::string("ip-10-1-2-3.") + QF_RELAY_DOMAIN_FOR_TESTS);

    struct Case
    {
        const char *name;
        std::string pattern;
        std::string address;
        std::string expected;
        bool logged;
    };
    // Four numbers need at least four slots: with three the address comes back as it was and a
    // failure is logged, while a fifth slot stays in the result as a literal {}. A name that is no
    // address comes back unchanged and without a log entry.
    const Case cases[] = {
        {"custom pattern", "relay-{}.{}.{}.{}.test", "192.168.0.9", "relay-192.168.0.9.test", false},
        {"three slots keep the address", "h{}-{}-{}.test", "10.1.2.3", "10.1.2.3", true},
        {"extra slots stay", "{}{}{}{}{}", "1.2.3.4", "1234{}", false},
        {"a host name with three dots is not an address", "ip-{}-{}-{}-{}.test", "a.b.c.d", "a.b.c.d", false},
        {"a host name with two dots", "ip-{}-{}-{}-{}.test", "relay.example.org", "relay.example.org", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPattern(c.pattern);
        CLogCapture log;
        EXPECT_EQ(IPv4_to_domain_name(c.address), c.expected);
        EXPECT_EQ(log.Count("Failed to convert IP address"), c.logged ? 1u : 0u);
    }
    QXSKUSettings::Instance().Reset();
}
