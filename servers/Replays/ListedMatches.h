#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The running matches the servers' search answers listed to each address, for the relay to let a spectator in
// only to a match listed where it comes from. Any thread.
class CListedMatches
{
public:
    // A listing counts this long; an address keeps its latest kMaxPerAddress, and the latest kMaxAddresses
    // addresses are kept.
    static constexpr int64_t kListingLifetimeMS = 10 * 60 * 1000;
    static constexpr size_t kMaxPerAddress = 256;
    static constexpr size_t kMaxAddresses = 1024;

    void Note(const std::string &address, const std::string &matchID, int64_t nowMS);
    // The match listed to the address within the lifetime whose ticket (RelayCodec::TicketOf) is the one given;
    // "" for none, or when two listed there share it.
    std::string Find(uint32_t ticket, const std::string &address, int64_t nowMS) const;

private:
    mutable std::mutex m_mutex;
    // address -> match id -> when it was last listed there; address -> its last listing.
    std::map<std::string, std::map<std::string, int64_t>> m_listed;
    std::map<std::string, int64_t> m_lastListing;
};
