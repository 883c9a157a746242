/*
 * Checks how a limited-time room event reads its JSON entry and how the event registry is reached
 * through a global pointer. The reading tests wrap a metadata text in one fixed entry, pass it to
 * ReadEntry and then look at the event's public fields. Complaints made on the way are found
 * through a log capture created before the read. The last test ties the global pointer to the
 * lifetime of a registry.
 */
#include "Game/Definitions/Data/VornSpecialEvents.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The metadata text is spliced in raw, so it has to be a complete JSON value of its own: "{}"
// gives an entry with an empty metadata object.
json_spirit::mObject EventEntry(const std::string &metadata)
{
    json_spirit::mValue value;
    const std::string text =
        R"({"type": "zwqy_limitedTimeArena", "id": "e1", "start": 5, "end": 9, "rewards": [], "metadata": )" + metadata + "}";
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

TEST(LimitedTimeRoomEvent, ReadsTheRoomKeysOfItsMetadata)
{
    CVornSpecialEvents::LimitedTimeRoomEvent event;
    ASSERT_TRUE(event.ReadEntry(EventEntry(R"({"roomID": "Room", "payInOverride": 7, "hideRoom": true,
        "restrictedTowers": {"IceTower": true, "GooSprayer": false},
        "raziriTeam": {"SuperRaziri": true},
        "additionalRules": {"ltr_Zeta": true, "ltr_Alpha": true, "ltr_Off": false, "abc": true},
        "forcedPower_Track": "NONE", "forcedPower_Zorb": "ZorbPower_Boost"})")));

    EXPECT_EQ(event.type, "zwqy_limitedTimeArena");
    EXPECT_EQ(event.id, "e1");
    EXPECT_EQ(event.start, 5);
    EXPECT_EQ(event.end, 9);
    EXPECT_EQ(event.roomID, "Room");
    EXPECT_EQ(event.payInOverride, 0) << "read only when overrideCosts is set";
    EXPECT_TRUE(event.hideRoom);
    EXPECT_TRUE(event.showTimeBanner);
    EXPECT_EQ(event.restrictedTowers, std::set<std::string>({"IceTower"}));
    // True "ltr_" rules lose their prefix and come out sorted, Alpha before Zeta, behind an empty
    // first element. ltr_Off is false and abc has no prefix, so neither appears. RaziriTeam comes
    // last.
    EXPECT_EQ(event.additionalRules, std::vector<std::string>({"", "Alpha", "Zeta", "RaziriTeam"}));
    // "NONE" takes no slot, so the Zorb power moves up to the first one and "BLANK" fills the list
    // to three.
    EXPECT_EQ(event.forcedPowers, std::vector<std::string>({"ZorbPower_Boost", "BLANK", "BLANK"}));
}

TEST(LimitedTimeRoomEvent, AFourthForcedPowerIsReportedAndDropped)
{
    CVornSpecialEvents::LimitedTimeRoomEvent event;
    CLogCapture log;

    ASSERT_TRUE(event.ReadEntry(EventEntry(R"({"forcedPower_Track": "A", "forcedPower_Zorb": "B",
        "forcedPower_Tower": "C", "forcedPower_Sabotage": "D", "forcedPower_Economy": "E"})")));

    // Category order: track, tower, Zorb.
    EXPECT_EQ(event.forcedPowers, std::vector<std::string>({"A", "C", "B"}));
    // Five powers for three slots give 5 - 3 = 2 messages, one for each dropped power.
    EXPECT_EQ(log.Count("Too many forced powers set, max: 3."), 2u);
}

TEST(LimitedTimeRoomEvent, EntriesWithoutTheirRequiredMembersAreRefused)
{
    CLogCapture log;
    CVornSpecialEvents::LimitedTimeRoomEvent event;
    json_spirit::mObject entry = EventEntry("{}");
    entry.erase("metadata");
    EXPECT_FALSE(event.ReadEntry(entry));

    CVornSpecialEvents::LimitedTimeRoomEvent mistyped;
    EXPECT_FALSE(mistyped.ReadEntry(EventEntry(R"({"restrictedTowers": {"IceTower": "yes"}})")));
    EXPECT_TRUE(log.Contains("Special event not read"));
}

TEST(SpecialEvents, TheNewestRegistryIsGlobalWhileItLives)
{
    EXPECT_EQ(CSpecialEvents::Instance(), nullptr);
    {
        CVornSpecialEvents events;
        EXPECT_EQ(CSpecialEvents::Instance(), &events);
        auto other = std::make_unique<CSpecialEvents::SpecialEvent>();
        other->type = "other";
        events.AddEvent(std::move(other));
        auto room = std::make_unique<CVornSpecialEvents::LimitedTimeRoomEvent>();
        room->type = CVornSpecialEvents::LimitedTimeRoomEvent::kType;
        events.AddEvent(std::move(room));
        EXPECT_EQ(events.GetEventsOfType("zwqy_limitedTimeArena").size(), 1u);
        EXPECT_TRUE(events.GetEventsOfType("none").empty());
    }
    EXPECT_EQ(CSpecialEvents::Instance(), nullptr);
}
} // namespace
