#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NGuild
{
constexpr std::uint32_t kSearchPageSize = 30;

// A random number in [0, bound) for bound > 0.
using tRandomBelow = std::function<std::uint32_t(std::uint32_t bound)>;

struct SGuildSearch
{
    // Bits of EStatus; -1: any status.
    std::int32_t statusMask = -1;
    // Typed by the player: every reserved character and operator word is escaped.
    std::string name;
    bool includeFull = true;
    // Clan ids or id fragments, [A-Za-z0-9_-] only (others are dropped with a log line).
    std::vector<std::string> idTerms;
    // Digits of the random id term added when the name is empty (1 to 9).
    std::int32_t randomDigits = 1;
};

// The clan search's query text: status, name, full and id parts joined by " AND "; "*" when there is none.
std::string BuildGuildSearchQuery(const SGuildSearch &search, const tRandomBelow &randomBelow);
// One piece of typed text as a literal of the query syntax.
std::string EscapeSearchPiece(const std::string &piece);
// Pages of a search total: 30 clans a page, the last page partly filled.
std::uint32_t SearchPageCount(std::uint64_t total);
// A clan id as other players' data may carry it: [A-Za-z0-9_-]{1,64}.
bool IsValidGuildID(const std::string &id);
} // namespace NGuild
