#pragma once

#include "Serialization/oArchiveRef.h"

#include <string>
#include <vector>

class CGameSystemPointers;

// What a shared match replay carries; the member names are its JSON keys. Other players' clan chat reads it
// back (and checks it there).
struct SShareInfo
{
    std::string match_id;
    std::string state;
    std::string map;
    std::string rules_icon;
    std::string game_mode;
    std::string tournament_id;
    std::string name_p1;
    std::string name_p2;
    std::vector<std::string> loadout_p1;
    std::vector<std::string> loadout_p2;
    std::vector<int> hand_p1;
    std::vector<int> hand_p2;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("match_id", match_id) & oArchiveRef("state", state) & oArchiveRef("map", map) &
            oArchiveRef("rules_icon", rules_icon) & oArchiveRef("game_mode", game_mode) &
            oArchiveRef("tournament_id", tournament_id) & oArchiveRef("name_p1", name_p1) &
            oArchiveRef("name_p2", name_p2) & oArchiveRef("loadout_p1", loadout_p1) &
            oArchiveRef("loadout_p2", loadout_p2) & oArchiveRef("hand_p1", hand_p1) & oArchiveRef("hand_p2", hand_p2);
    }

    // {"version":1,"":{...}}; a player name that is not valid UTF-8 is written as "Player".
    std::string ToJSON() const;
};

// The rules of sharing a replay, from the replay settings' "sharing_*" keys.
namespace ReplaySharing
{
// The copy channel, or the clan channel for a player in a clan, or the system share sheet where there is one.
bool CanShare(CGameSystemPointers *bundle);
// "sharing_uri_base" followed by the percent-encoded match id; empty (sharing by address off) unless the base
// is https on an allowed host.
std::string ShareURL(const std::string &matchId);
// The address as shown: without its "https://" or "http://".
std::string DisplayURL(const std::string &url);
// Every byte but the unreserved characters as %XX.
std::string PercentEncode(const std::string &text);
}
