#include "servers/Replays/ListedMatches.h"

#include "servers/Relay/RelayCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int64_t kNow = 1700000000000;

struct SFindCase
{
    const char *what;
    const char *matchID; // whose ticket is asked
    const char *address;
    int64_t at;
    const char *found;
};
} // namespace

// A spectator's ticket finds the match listed to its own address within the listing's lifetime, and nothing
// where two listed matches share the ticket (their CRC-32s collide) or nothing was listed.
TEST(ListedMatches, ATicketFindsTheMatchListedToItsAddressWithinTheLifetime)
{
    CListedMatches listed;
    listed.Note("127.0.0.1", "match-a", kNow);
    listed.Note("127.0.0.1", "match-b", kNow);
    listed.Note("::1", "match-c", kNow);
    // Two ids with one CRC-32, both listed to one address.
    ASSERT_EQ(RelayCodec::TicketOf("plumless"), RelayCodec::TicketOf("buckeroo"));
    listed.Note("10.0.0.2", "plumless", kNow);
    listed.Note("10.0.0.2", "buckeroo", kNow);
    listed.Note("10.0.0.3", "plumless", kNow);
    listed.Note("", "match-a", kNow);
    listed.Note("10.0.0.4", "", kNow);

    const SFindCase cases[] = {
        {"listed here", "match-a", "127.0.0.1", kNow, "match-a"},
        {"another listed here", "match-b", "127.0.0.1", kNow + 1000, "match-b"},
        {"at the end of the lifetime", "match-a", "127.0.0.1", kNow + CListedMatches::kListingLifetimeMS, "match-a"},
        {"past the lifetime", "match-a", "127.0.0.1", kNow + CListedMatches::kListingLifetimeMS + 1, ""},
        {"listed to another address", "match-c", "127.0.0.1", kNow, ""},
        {"listed to no one", "match-z", "127.0.0.1", kNow, ""},
        {"an address nothing was listed to", "match-a", "10.0.0.9", kNow, ""},
        {"an empty address", "match-a", "", kNow, ""},
        {"two listed matches share the ticket", "plumless", "10.0.0.2", kNow, ""},
        {"one of the pair listed alone", "buckeroo", "10.0.0.3", kNow, "plumless"},
    };
    for (const SFindCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed.Find(RelayCodec::TicketOf(c.matchID), c.address, c.at), c.found);
    }
}

// A listing seen again counts from then; an address keeps its latest listings and the addresses listed to last
// are kept.
TEST(ListedMatches, ListingsAreBoundedPerAddressAndInAddresses)
{
    CListedMatches listed;
    constexpr int64_t kLater = kNow + CListedMatches::kListingLifetimeMS;
    listed.Note("10.9.9.9", "match-again", kNow);
    listed.Note("10.9.9.9", "match-again", kLater);
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-again"), "10.9.9.9", kLater + 1), "match-again");

    for (size_t i = 0; i <= CListedMatches::kMaxPerAddress; ++i)
        listed.Note("::1", "match-" + std::to_string(i), kNow + static_cast<int64_t>(i));
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-0"), "::1", kNow + 1000), "") << "the oldest went";
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-1"), "::1", kNow + 1000), "match-1");

    // As many new addresses as are kept: the two listed to longest ago go.
    for (size_t i = 0; i < CListedMatches::kMaxAddresses; ++i)
        listed.Note("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), "match-x",
                    kNow + 2000 + static_cast<int64_t>(i));
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-1"), "::1", kNow + 5000), "");
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-x"), "10.1.0.0", kNow + 5000), "");
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-x"), "10.1.0.1", kNow + 5000), "match-x");
    EXPECT_EQ(listed.Find(RelayCodec::TicketOf("match-again"), "10.9.9.9", kLater + 1), "match-again");
}
