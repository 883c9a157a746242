/*
 * Reads one limited-time room event from JSON into its fields. The event's own keys are required,
 * while the room keys inside its metadata are optional and keep their defaults when absent.
 * TrueNames turns objects of flags into sets of names, and a mistyped value anywhere ends the
 * reading with false, leaving the fields read up to then filled. The rule and power lists are
 * appended to, so each entry needs a fresh object.
 */
#include "Game/Data/VornSpecialEvents.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

namespace
{
constexpr std::size_t kRulePrefixLength = 4;
constexpr const char *kNoPower = "NONE";
constexpr const char *kBlankPower = "BLANK";
// The order matters: when more powers are set than there is room for, the earlier keys win.
constexpr const char *kForcedPowerKeys[] = {"forcedPower_Track", "forcedPower_Zorb", "forcedPower_Tower",
                                            "forcedPower_Sabotage", "forcedPower_Economy"};

// The names of an object of name -> bool that are set true.
std::set<std::string> TrueNames(JSON_PropertyReader &reader, const std::string &key)
{
    std::set<std::string> names;
    json_spirit::mObject object;
    if (!reader.TryRead(key, object))
        return names;
    JSON_PropertyReader members;
    members.properties = &object;
    for (const auto &[name, value] : object)
    {
        bool set = false;
        // Read rather than TryRead, so a member that is not a bool fails the entire entry.
        members.Read(name, set);
        if (set)
            names.insert(name);
    }
    return names;
}
}

bool CVornSpecialEvents::LimitedTimeRoomEvent::ReadEntry(const json_spirit::mObject &entry)
{
    JSON_PropertyReader reader;
    reader.properties = &entry;
    try
    {
        reader.Read("type", type);
        reader.Read("id", id);
        reader.Read("start", start);
        reader.Read("end", end);
        json_spirit::mObject metadata;
        reader.Read("metadata", metadata);
        // From here on the same reader looks up keys in metadata, not in the entry.
        reader.properties = &metadata;
        reader.TryRead("roomID", roomID);
        reader.TryRead("ruleSetID", ruleSetID);
        reader.TryRead("subtitleOverride", subtitleOverride);
        reader.TryRead("showPopup", showPopup);
        reader.TryRead("overrideCosts", overrideCosts);
        reader.TryRead("showTimeBanner", showTimeBanner);
        reader.TryRead("hideRoom", hideRoom);
        // Without the override flag the two amounts are not read and stay 0.
        if (overrideCosts)
        {
            reader.TryRead("payInOverride", payInOverride);
            reader.TryRead("payOutOverride", payOutOverride);
        }
        restrictedTowers = TrueNames(reader, "restrictedTowers");
        raziriTeam = TrueNames(reader, "raziriTeam");
        specificMaps = TrueNames(reader, "specificMaps");
        roomTypes = TrueNames(reader, "roomTypes");
        // A name such as abcdBonus becomes Bonus; one of four characters or fewer becomes an empty
        // rule.
        for (const std::string &name : TrueNames(reader, "additionalRules"))
            additionalRules.push_back(name.size() > kRulePrefixLength ? name.substr(kRulePrefixLength) : "");
        if (!raziriTeam.empty())
            additionalRules.push_back("RaziriTeam");
        for (const char *key : kForcedPowerKeys)
        {
            std::string power;
            // A power of NONE takes no slot, so later keys can still fill it.
            if (!reader.TryRead(key, power) || power == kNoPower)
                continue;
            if (forcedPowers.size() == kForcedPowerCount)
            {
                QXAssert(false, "Too many forced powers set, max: 3.");
                continue;
            }
            forcedPowers.push_back(power);
        }
        // One power P becomes P, BLANK, BLANK; with none set the list stays empty.
        if (!forcedPowers.empty())
            forcedPowers.resize(kForcedPowerCount, kBlankPower);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Special event not read: %s", error.what());
        return false;
    }
    return true;
}
