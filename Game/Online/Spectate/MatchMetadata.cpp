/*
 * Turns the "metadata" object of a match document into plain structs for the search and challenge
 * readers. The match constructor reads its own keys, then hands the "host" and "guest" objects to
 * the player constructor and finally censors both names. Missing keys keep the defaults of the
 * header, while a mistyped key throws out of the constructor, so callers build the struct inside a
 * try. The port, the bracket position and the rules are not stored as read but are checked, parsed
 * or split first.
 */
#include "Game/Online/Spectate/MatchMetadata.h"

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <limits>

namespace
{
// The reader keeps only a pointer to the object, so the object must outlive it; a temporary must
// not be passed.
JSON_PropertyReader ReaderOf(const json_spirit::mObject &object)
{
    JSON_PropertyReader reader;
    reader.properties = &object;
    return reader;
}

// The array's elements, each read as T, appended in order.
template <class T> void ReadList(JSON_PropertyReader &reader, const char *key, std::vector<T> &out)
{
    // A missing key returns early and leaves the output as it was. The element reader below points
    // at this local copy of the array, so it cannot be used after the function ends.
    json_spirit::mArray list;
    if (!reader.TryRead(key, list))
        return;
    JSON_PropertyReader elements;
    elements.propertyArray = &list;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        T value{};
        elements.Read(static_cast<int>(i), value);
        out.push_back(value);
    }
}

// The "round" of a bracket position's JSON text; -1 when the text is no position.
std::int32_t BracketRound(const std::string &text)
{
    Tournament::SBracketPosition position;
    jsoncpp_archive archive;
    // The position is stored as JSON text inside a string, so it needs a parse of its own. The -1
    // keeps an unreadable position apart from a missing one, which stays 0.
    if (!archive.Deserialize(position, text))
        return -1;
    return position.round;
}

// Splits at semicolons and drops empty pieces: "a;;b;" gives "a" and "b", and an empty text gives
// no rules.
std::vector<std::string> SplitRules(const std::string &text)
{
    std::vector<std::string> rules;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // Without another semicolon find returns npos, which is cut to the text's size. The next
        // start is then size + 1, and that ends the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            rules.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rules;
}
} // namespace

SPlayerMetadata::SPlayerMetadata(const json_spirit::mObject &player)
{
    JSON_PropertyReader reader = ReaderOf(player);
    // The name is looked up by hand, not through the reader, so that a mistyped name is logged and
    // keeps its default instead of throwing like the other keys.
    const auto found = player.find("name");
    if (found != player.end() && found->second.type() == json_spirit::str_type)
        name = found->second.get_str();
    else
        QX_PRINT("Bad player name");
    ReadList(reader, "loadout", loadout);
    ReadList(reader, "powers", powers);
    ReadList(reader, "hand", hand);
    reader.TryRead("prestige", prestige);
}

SMatchMetadata::SMatchMetadata() = default;

SMatchMetadata::SMatchMetadata(const json_spirit::mObject &metadata)
{
    JSON_PropertyReader reader = ReaderOf(metadata);
    reader.TryRead("map", map);
    reader.TryRead("match_game_mode_string", match_game_mode_string);
    reader.TryRead("match_room_crc", match_room_crc);
    reader.TryRead("match_room_name", match_room_name);
    reader.TryRead("match_room_icon", match_room_icon);
    reader.TryRead("starting_round", starting_round);
    reader.TryRead("starting_money", starting_money);
    reader.TryRead("views", views);
    reader.TryRead("likes", likes);
    reader.TryRead("relay_server_ip", relay_server_ip);
    // A port that does not fit is refused rather than cut to its low bits, which would name another port.
    if (std::int64_t port = 0; reader.TryRead("relay_server_port", port))
    {
        // The port was read into 64 bits so that the range can be tested before narrowing: 70000
        // would otherwise become 4464.
        if (port >= 0 && port <= std::numeric_limits<std::uint16_t>::max())
            relay_server_port = static_cast<std::uint16_t>(port);
        else
            QX_PRINT("Relay port %lld refused: not a port number", static_cast<long long>(port));
    }
    reader.TryRead("matchmaking_version", matchmaking_version);
    reader.TryRead("tournament_id", tournament_id);
    reader.TryRead("season_id", season_id);
    reader.TryRead("open_id", open_id);
    reader.TryRead("open_stage", open_stage);
    reader.TryRead("stage_tournament_index", stage_tournament_index);
    reader.TryRead("stage_group_size", stage_group_size);
    if (std::string position; reader.TryRead("tournament_position", position))
        tournament_position = BracketRound(position);
    reader.TryRead("duration", duration);
    reader.TryRead("rules_icon", rules_icon);
    if (std::string text; reader.TryRead("rules", text))
        rules = SplitRules(text);

    // A missing "players", "host" or "guest" leaves an empty object, from which a player with
    // default values is still built.
    json_spirit::mObject playerObjects;
    reader.TryRead("players", playerObjects);
    JSON_PropertyReader playersReader = ReaderOf(playerObjects);
    json_spirit::mObject host;
    json_spirit::mObject guest;
    playersReader.TryRead("host", host);
    playersReader.TryRead("guest", guest);
    players[0] = SPlayerMetadata(host);
    players[1] = SPlayerMetadata(guest);
    // Censoring comes last, once both names are final, so whoever copies the struct gets the
    // censored names and the raw ones are not kept.
    for (SPlayerMetadata &player : players)
        player.name = CProfanityFilter::GetCensored(CProfanityFilter::GetDefaultConfig(), player.name);
}
