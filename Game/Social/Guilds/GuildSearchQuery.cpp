/*
 * Builds the text of a clan search from an SGuildSearch: each criterion that applies becomes one
 * part, and the parts are joined with AND. The name is split and escaped piece by piece, while id
 * terms go in unescaped and are therefore checked against the id alphabet first. A search without
 * a name gets a random id term.
 */
#include "Game/Social/Guilds/GuildSearchQuery.h"

#include "Game/Social/Guilds/GuildInfo.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace NGuild
{
namespace
{
constexpr std::string_view kReserved = "+-&|!(){}[]^\"~*?:\\/";
constexpr std::array<std::string_view, 4> kOperatorWords {"AND", "OR", "NOT", "TO"};
constexpr std::size_t kMaxGuildIDLength = 64;

std::vector<std::string> SplitAtSpaces(const std::string &text)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    for (std::string piece; std::getline(stream, piece, ' ');)
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

std::string RandomIdTerm(std::int32_t digits, const tRandomBelow &randomBelow)
{
    // Nine digits is the limit because 10^9 still fits in 32 bits and 10^10 does not. With 3
    // digits and a value of 7 the term is *007*; with no random source the value is 0.
    const std::int32_t n = std::clamp(digits, 1, 9);
    std::uint32_t bound = 1;
    for (std::int32_t i = 0; i < n; ++i)
        bound *= 10;
    const std::uint32_t value = randomBelow ? randomBelow(bound) % bound : 0;
    std::string text = std::to_string(value);
    if (text.size() < static_cast<std::size_t>(n))
        text.insert(0, static_cast<std::size_t>(n) - text.size(), '0');
    return "*" + text + "*";
}
} // namespace

std::string EscapeSearchPiece(const std::string &piece)
{
    std::string escaped;
    // Operator words are matched whole and in capitals: "AND" becomes "\AND", while "and" and
    // "ANDY" stay as they are.
    if (std::find(kOperatorWords.begin(), kOperatorWords.end(), piece) != kOperatorWords.end())
        escaped += '\\';
    for (const char c : piece)
    {
        if (kReserved.find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string BuildGuildSearchQuery(const SGuildSearch &search, const tRandomBelow &randomBelow)
{
    std::vector<std::string> parts;
    // Mask 3 gives (status:OPEN OR status:FILTERED); -1 and a mask with none of the four bits add
    // no part.
    if (search.statusMask != -1)
    {
        std::string status;
        for (const std::int32_t value : {EStatus::OPEN, EStatus::FILTERED, EStatus::CLOSED, EStatus::DISBANDED})
            if ((search.statusMask & value) != 0)
                status += (status.empty() ? "(" : " OR ") + std::string("status:") + StatusToString(value);
        if (!status.empty())
            parts.push_back(status + ")");
    }
    if (!search.name.empty())
    {
        std::string name;
        for (const std::string &piece : SplitAtSpaces(search.name))
            name += (name.empty() ? "" : " AND ") + EscapeSearchPiece(piece);
        // The wildcards around the whole name are the query's own.
        if (!name.empty())
            parts.push_back("name:(*" + name + "*)");
    }
    if (!search.includeFull)
        parts.push_back("full:false");
    std::string ids;
    for (const std::string &term : search.idTerms)
    {
        if (!IsValidGuildID(term))
        {
            QX_PRINT("Clan search: an id term outside [A-Za-z0-9_-] was dropped");
            continue;
        }
        ids += (ids.empty() ? "" : " OR ") + term;
    }
    if (search.name.empty())
        ids += (ids.empty() ? "" : " OR ") + RandomIdTerm(search.randomDigits, randomBelow);
    if (!ids.empty())
        parts.push_back("guildID:(" + ids + ")");
    // Needs a name made only of spaces: an empty one adds the random id term above, and any other
    // adds a name part.
    if (parts.empty())
        return "*";
    std::string query;
    for (const std::string &part : parts)
        query += (query.empty() ? "" : " AND ") + part;
    return query;
}

std::uint32_t SearchPageCount(std::uint64_t total)
{
    // Rounds up: 0 results give 0 pages, and one more than a full page gives 2.
    return static_cast<std::uint32_t>((total + kSearchPageSize - 1) / kSearchPageSize);
}

bool IsValidGuildID(const std::string &id)
{
    return !id.empty() && id.size() <= kMaxGuildIDLength && IsIdCharacters(id);
}
} // namespace NGuild
