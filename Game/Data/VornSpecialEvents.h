#pragma once

#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Stand-in: the game's special-events registry with the one event kind the room list reads so far.
class CVornSpecialEvents : public CSpecialEvents
{
public:
    // A limited-time variant of a room ("zwqy_limitedTimeArena").
    struct LimitedTimeRoomEvent : public CSpecialEvents::SpecialEvent
    {
        static constexpr const char *kType = "zwqy_limitedTimeArena";
        static constexpr std::size_t kForcedPowerCount = 3;

        // Reads "type", "id", "start", "end" and the room keys of "metadata"; false, with a log line, for an
        // entry missing one of the first four or "metadata", or holding a value of the wrong type.
        bool ReadEntry(const json_spirit::mObject &entry);

        std::string roomID;
        std::string ruleSetID;
        std::string subtitleOverride;
        bool showPopup = false;
        bool overrideCosts = false;
        bool showTimeBanner = true;
        bool hideRoom = false;
        std::int32_t payInOverride = 0;
        std::int32_t payOutOverride = 0;
        std::set<std::string> restrictedTowers;
        std::set<std::string> raziriTeam;
        std::set<std::string> specificMaps;
        std::set<std::string> roomTypes;
        // The names set true, sorted, without their first four characters; "RaziriTeam" last with a team.
        std::vector<std::string> additionalRules;
        // At most three names, padded with "BLANK" to three when any is set.
        std::vector<std::string> forcedPowers;
    };
};
