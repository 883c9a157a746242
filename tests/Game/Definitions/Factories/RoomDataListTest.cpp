/*
 * Tests the room list that is built from a server's settings document and changed by timed events.
 * The fixture loads the document and the rule sets, and gives the list a clock that reads two of
 * its members, so a test moves time by assigning to them. A settings pass rebuilds the rooms,
 * makes variants from the loaded events and then puts in or takes out variants by the clock;
 * events must therefore be loaded before the pass. Other tests build rooms from inline JSON and
 * check defaults, fallbacks and the CRC by which a room is looked up.
 */
#include "Game/Definitions/Factories/RoomDataList.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr const char *kRoomSettings = "Assets/JSON/ServerSettings/RoomSettings.json";
// Both times are in milliseconds. They lie 604,800,000 apart, which is seven days, and the
// boundary tests step one millisecond around them.
constexpr std::int64_t kEventStart = 1700000000000;
constexpr std::int64_t kEventEnd = 1700604800000;

json_spirit::mArray ParseRooms(const std::string &text)
{
    json_spirit::mValue value;
    // A fatal assertion cannot be used in a function that returns a value. If the text does not
    // parse, this records the failure and get_array then throws, which ends the test.
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_array();
}

// A server's room settings document (a test definition) over the program's rule sets, with a clock the test sets.
class CRoomDataListTest : public testing::Test
{
protected:
    CRoomDataListTest()
    {
        // Both variables must be set before the file access is created, so that its data and cache
        // folders fall inside the temporary folder.
        setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_temp / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
        AddTestDefinitions(*m_fileIO);
        m_document = CJSONWrapper(m_fileIO.get()).ReadObject(kRoomSettings, false);
        m_ruleSets.BuildFromFolderData(kRuleSetFolder, m_fileIO.get());
        // The list keeps working with this rule set object later on: a test changes a checksum in
        // m_ruleSets and the room CRCs follow.
        m_rooms.SetRuleSetList(&m_ruleSets);
        // The two functions read the members at the time of the call, so assigning to m_now or
        // m_synced takes effect at the next query without setting the clock again.
        m_rooms.SetServerClock({[this] { return m_now; }, [this] { return m_synced; }});
    }

    const json_spirit::mArray &RoomArray() const
    {
        return m_document.at("settings").get_obj().at("Rooms").get_array();
    }
    // The document's events, as the registry holds them after a settings pass.
    void LoadEvents()
    {
        for (const json_spirit::mValue &entry : m_document.at("events").get_array())
            AddEvent(entry.get_obj());
    }
    void AddEvent(const json_spirit::mObject &entry)
    {
        auto event = std::make_unique<CVornSpecialEvents::LimitedTimeRoomEvent>();
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on
        // and is marked as failed.
        ASSERT_TRUE(event->ReadEntry(entry));
        m_events.AddEvent(std::move(event));
    }
    // A settings pass over the rooms: rebuild, variants, then the windows.
    void SettingsPass()
    {
        // The order matters: variants are made for rooms that exist after the rebuild, and the
        // last step can only place variants that have been made.
        ASSERT_TRUE(m_rooms.RebuildCache(RoomArray(), true));
        m_rooms.AddFromEvents();
        m_rooms.ProcessLimitedTimeRooms();
    }

    // Declared first and so destroyed last, after the file access and the lists that were built
    // with it.
    CTempFolder m_temp;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    json_spirit::mObject m_document;
    CRuleSetDataList m_ruleSets;
    CVornSpecialEvents m_events;
    CRoomDataList m_rooms;
    // One second before the event starts, so a test that leaves the clock alone sees the plain
    // rooms.
    std::int64_t m_now = kEventStart - 1000;
    bool m_synced = true;
};

TEST_F(CRoomDataListTest, SettingsDocumentRoomsAndTheirDefaults)
{
    CLogCapture log;
    SettingsPass();

    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_EQ(m_rooms.GetCount(), 5u);
    const RoomInfo *newPlayer = m_rooms.FindRoom(m_rooms.m_newPlayerRoom);
    ASSERT_NE(newPlayer, nullptr);
    EXPECT_EQ(newPlayer->roomTypes, std::set<std::string>({"Default"}));
    EXPECT_EQ(newPlayer->order, 0);
    EXPECT_FALSE(newPlayer->showInPrivateMatch);
    EXPECT_EQ(newPlayer->loserXPMult, 0.5f);
    // This room's power entries share one value, whereas Assault_Blue below has different ones for
    // track and economy.
    for (const SPowerXPGain &gain : newPlayer->powerXPWin)
        EXPECT_EQ(gain, SPowerXPGain(10, 0, 5));

    const RoomInfo *assault = m_rooms.FindRoom("Assault_Blue");
    ASSERT_NE(assault, nullptr);
    EXPECT_EQ(assault->listPosition, 1u);
    EXPECT_EQ(assault->order, 4);
    EXPECT_EQ(assault->tokens, 1);
    EXPECT_EQ(assault->loserXPMult, 0.25f);
    EXPECT_EQ(assault->powerXPWin[RoomInfo::kXP_Track], SPowerXPGain(30, 0, 10));
    EXPECT_EQ(assault->powerXPWin[RoomInfo::kXP_Economy], SPowerXPGain(20, 0, 0));

    const RoomInfo *cards = m_rooms.FindRoom(m_rooms.m_newCardPlayerRoom);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->gameMode, eGameType_CardBattle);
    for (const SPowerXPGain &gain : cards->powerXPWin)
        EXPECT_EQ(gain, SPowerXPGain(0, 0, 0));
    EXPECT_TRUE(m_rooms.FindRoom("Club_Gold")->IsClubRoom());
    EXPECT_FALSE(cards->IsClubRoom());

    // The tournaments' room: hidden, its lobby rules listing the maps a new tournament draws from.
    const RoomInfo *tournament = m_rooms.FindRoom("Current_Tournament");
    ASSERT_NE(tournament, nullptr);
    EXPECT_TRUE(tournament->hidden);
    EXPECT_EQ(tournament->gameMode, eGameType_Assault);
    EXPECT_EQ(tournament->additionalRules.count("LobbyRules"), 1u);
}

TEST_F(CRoomDataListTest, RoomFilterAndVisibility)
{
    SettingsPass();

    // Three settings of the two flags give the same two Assault rooms for this document.
    EXPECT_EQ(m_rooms.GetRooms(eGameType_Assault, false, false).size(), 2u);
    EXPECT_EQ(m_rooms.GetRooms(eGameType_Assault, true, true).size(), 2u);
    EXPECT_EQ(m_rooms.GetRooms(eGameType_Assault, true, false).size(), 2u);
    EXPECT_TRUE(m_rooms.HasVisibleRoomForGameMode(eGameType_CardBattle));
    EXPECT_FALSE(m_rooms.HasVisibleRoomForGameMode(eGameType_Arena));
}

TEST_F(CRoomDataListTest, MissingGameModeIsAssaultAndRequiredKeysEndTheRoom)
{
    CLogCapture log;
    ASSERT_TRUE(m_rooms.RebuildCache(
        ParseRooms(R"([{"name": "NoMode", "entryCost": 1, "payout": 2, "enabled": true, "hidden": false,
                        "RuleSet": "Default", "ImageIndex": 4, "roomTypes": []},
                       {"name": "Cut", "gameMode": "Arena", "payout": 3, "ImageIndex": 5},
                       {"name": "Other", "gameMode": "Nonsense", "entryCost": 1, "payout": 2, "enabled": true,
                        "hidden": false, "RuleSet": "Default"}])"),
        false));

    const RoomInfo *noMode = m_rooms.FindRoom("NoMode");
    // NoMode has no gameMode, an empty roomTypes list and no order: it becomes an Assault room of
    // type Default, and its order is taken from ImageIndex 4.
    EXPECT_EQ(noMode->gameMode, eGameType_Assault);
    EXPECT_EQ(noMode->roomTypes, std::set<std::string>({"Default"}));
    EXPECT_EQ(noMode->order, 4);
    // Cut lacks entryCost. What was read before that key stays, so the mode is Arena, but reading
    // stops there and the payout of 3 is never stored. The room still takes its place in the list,
    // at position 1.
    const RoomInfo *cut = m_rooms.FindRoom("Cut");
    EXPECT_EQ(cut->gameMode, eGameType_Arena);
    EXPECT_EQ(cut->payout, 0);
    EXPECT_EQ(cut->listPosition, 1u);
    EXPECT_TRUE(log.Contains("EXCEPTION IN CRoomDataList::Create"));
    // An unknown mode name gives the same result as a missing one.
    EXPECT_EQ(m_rooms.FindRoom("Other")->gameMode, eGameType_Assault);
    EXPECT_TRUE(log.Contains("No ImageIndex specified"));
}

TEST_F(CRoomDataListTest, PowerRewardsFallBackPerCategory)
{
    ASSERT_TRUE(m_rooms.RebuildCache(
        ParseRooms(R"([{"name": "R", "entryCost": 1, "payout": 2, "enabled": true, "hidden": false,
            "RuleSet": "Default", "ImageIndex": 0,
            "powers": {"default_xp_win": {"base": 10}, "track_xp_win": {"add_max": 5}}}])"),
        false));
    RoomInfo *room = m_rooms.FindRoom("R");
    CLogCapture log;

    // The track entry replaces the default as a whole and is not merged with it: it has add_max 5
    // and no base, so the base is 0 and not the default's 10.
    EXPECT_EQ(room->GetPowerXPWinRewardForCategory(FlagNames::PowerCategory::kTrack), SPowerXPGain(0, 0, 5));
    // Sabotage has no entry of its own and gets the default, base 10.
    EXPECT_EQ(room->GetPowerXPWinRewardForCategory(FlagNames::PowerCategory::kSabotage), SPowerXPGain(10, 0, 0));
    EXPECT_TRUE(log.Empty());
    // Addresses are compared, to show that an unhandled category gives the universal slot itself
    // and not an equal copy. Unlike the two lookups above, this one is logged.
    EXPECT_EQ(&room->GetPowerXPWinRewardForCategory(FlagNames::PowerCategory::kCard),
              &room->powerXPWin[RoomInfo::kXP_Universal]);
    EXPECT_TRUE(log.Contains("Unhandled power category: 1"));
}

TEST_F(CRoomDataListTest, CollidingCrcsMoveTheLaterRoomUp)
{
    SettingsPass();
    const RoomInfo *first = m_rooms.GetInfo(0u);
    const RoomInfo *second = m_rooms.GetInfo(2u);
    // Give the later room's rule set the checksum that makes both sums equal.
    SRuleSetInfo *custom = m_ruleSets.GetInfo("DoubleCash", false);
    ASSERT_NE(custom, nullptr);
    m_rooms.FindRoom("CardBattle_Yellow")->ruleSet = "DoubleCash";
    const std::uint32_t target = m_rooms.ComputeRoomCRC(*first);
    // The rule set's checksum goes into the room's sum as a plain addend, so adding the missing
    // difference brings it to the target. The arithmetic is unsigned and wraps, so it does not
    // matter which sum was larger.
    custom->checksum += target - m_rooms.ComputeRoomCRC(*second);
    ASSERT_EQ(m_rooms.ComputeRoomCRC(*second), target);

    m_rooms.RebuildRoomCRCs();

    EXPECT_EQ(m_rooms.GetRoomCRC(0), target);
    // The earlier room keeps its CRC and the later one moves up by one, which leaves each of the
    // two reachable by its own value.
    EXPECT_EQ(m_rooms.GetRoomCRC(2), target + 1);
    EXPECT_EQ(m_rooms.GetRoomByCRC(target + 1), second);
    EXPECT_EQ(m_rooms.GetRoomByCRC(target), first);
}

TEST_F(CRoomDataListTest, CrcPositionOutsideTheListIsRefused)
{
    SettingsPass();
    CLogCapture log;

    // Five rooms have positions 0 to 4, so 5 is the first one outside. It gives 0 and a log line,
    // while position 4 still has a CRC.
    EXPECT_EQ(m_rooms.GetRoomCRC(5), 0u);
    EXPECT_TRUE(log.Contains("out of bounds"));
    EXPECT_NE(m_rooms.GetRoomCRC(4), 0u);
}

TEST_F(CRoomDataListTest, RoomWithoutItsRuleSetReportsAndKeepsItsChecksum)
{
    ASSERT_TRUE(m_rooms.RebuildCache(ParseRooms(R"([{"name": "R", "entryCost": 1, "payout": 2, "enabled": true,
        "hidden": false, "RuleSet": "Missing", "ImageIndex": 0, "roomTypes": ["Custom"]},
        {"name": "S", "entryCost": 1, "payout": 2, "enabled": true, "hidden": false, "RuleSet": "Missing",
         "ImageIndex": 0}])"),
                                     false));
    // The sink is set after the rebuild, so the list holds just what the two CRC calls below
    // report.
    std::vector<std::string> reported;
    QFAnalytics::Instance()->SetEventSink(
        [&](const AnalyticsEventBuilder &event, bool, int, unsigned) { reported.push_back(event.GetName()); });

    // With no rule set to add, the CRC is the room's definition checksum unchanged.
    EXPECT_EQ(m_rooms.ComputeRoomCRC(*m_rooms.GetInfo(0u)), m_rooms.GetInfo(0u)->definitionChecksum);
    EXPECT_EQ(m_rooms.ComputeRoomCRC(*m_rooms.GetInfo(1u)), m_rooms.GetInfo(1u)->definitionChecksum);
    // The sink refers to the local vector, so it has to be removed before the test returns.
    QFAnalytics::Instance()->SetEventSink(nullptr);

    // Two rooms lack their rule set, but a single event is reported.
    EXPECT_EQ(reported, std::vector<std::string>({"RulesetInfoError"}));
}

TEST_F(CRoomDataListTest, EventVariantFollowsItsWindow)
{
    LoadEvents();
    SettingsPass();
    EXPECT_FALSE(m_rooms.FindRoom("Assault_Blue")->limitedTime);
    // Kept to show later that the plain room comes back with the CRC it had before the variant.
    const std::uint32_t plainCrc = m_rooms.GetRoomCRC(1);

    // The window is open at its start: at exactly the start time the variant is still out, and one
    // millisecond later it is in.
    m_now = kEventStart;
    m_rooms.ProcessLimitedTimeRooms();
    EXPECT_FALSE(m_rooms.FindRoom("Assault_Blue")->limitedTime);

    m_now = kEventStart + 1;
    m_rooms.ProcessLimitedTimeRooms();
    const RoomInfo *variant = m_rooms.FindRoom("Assault_Blue");
    ASSERT_TRUE(variant->limitedTime);
    // The variant takes over position 1, so lookups by name and by position give the same object.
    EXPECT_EQ(variant, m_rooms.GetInfo(1u));
    EXPECT_EQ(variant->listPosition, 1u);
    EXPECT_EQ(variant->entryCost, 40);
    EXPECT_EQ(variant->payout, 120);
    EXPECT_EQ(variant->ruleSet, "Default");
    EXPECT_EQ(variant->restrictedTowers, std::set<std::string>({"IceTower", "SniperRaziri"}));
    EXPECT_EQ(variant->additionalRuleNames, std::vector<std::string>({"UnlockAllTowers"}));
    EXPECT_EQ(variant->forcedPowers,
              std::vector<std::string>({"TrackPower_RedHotSpikes", "BLANK", "BLANK"}));
    EXPECT_EQ(variant->roomTypes, std::set<std::string>({"Default", "Event"}));
    // A variant must not share the plain room's CRC, since the two differ in cost, payout and
    // rules.
    EXPECT_NE(m_rooms.GetRoomCRC(1), plainCrc);
    EXPECT_EQ(m_rooms.GetActiveLimitedTimeRoom(eGameType_Assault, false, false), variant);

    // The window is closed at its end: the variant is still in at exactly the end time and goes
    // out one millisecond later.
    m_now = kEventEnd;
    m_rooms.ProcessLimitedTimeRooms();
    EXPECT_TRUE(m_rooms.FindRoom("Assault_Blue")->limitedTime);

    m_now = kEventEnd + 1;
    m_rooms.ProcessLimitedTimeRooms();
    EXPECT_FALSE(m_rooms.FindRoom("Assault_Blue")->limitedTime);
    EXPECT_EQ(m_rooms.GetRoomCRC(1), plainCrc);
}

TEST_F(CRoomDataListTest, UnsynchronisedClockTakesVariantsOut)
{
    LoadEvents();
    m_now = kEventStart + 10;
    SettingsPass();
    ASSERT_TRUE(m_rooms.FindRoom("Assault_Blue")->limitedTime);

    m_synced = false;
    // Without a synchronised clock no room counts as active, even before the next pass has taken
    // the variant out of its place.
    EXPECT_EQ(m_rooms.GetActiveLimitedTimeRoom(eGameType_Assault, false, false), nullptr);
    m_rooms.ProcessLimitedTimeRooms();

    EXPECT_FALSE(m_rooms.FindRoom("Assault_Blue")->limitedTime);
    // The event has already started at this time, so there is nothing still to come for position
    // 1.
    EXPECT_EQ(m_rooms.GetNextLimitedTimeRoom(1), nullptr);
    // Five milliseconds before the start the same variant is the next one, although the clock is
    // still not synchronised. Position 0 has no event and gives null.
    m_now = kEventStart - 5;
    ASSERT_NE(m_rooms.GetNextLimitedTimeRoom(1), nullptr);
    EXPECT_EQ(m_rooms.GetNextLimitedTimeRoom(1)->eventId, "ltd_spike_week");
    EXPECT_EQ(m_rooms.GetNextLimitedTimeRoom(0), nullptr);
}

// Settings that arrive before the server's clock is synchronised, on a device whose clock is past the event's
// end: the variant waits and goes in once the server's time is inside its window. A synchronised pass past the
// end makes none.
TEST_F(CRoomDataListTest, SettingsBeforeTheServerClockKeepTheEventsVariant)
{
    struct SCase
    {
        bool syncedAtPass;
        std::int64_t nowAtPass;
        bool inPlaceOnceSynced;
    };
    // The first case is 90 days past the end, 7,776,000,000 milliseconds, which needs 64-bit
    // arithmetic. The cases share one fixture; the settings pass in each replaces what the case
    // before left behind.
    const SCase cases[] = {
        {false, kEventEnd + 90LL * 24 * 3600 * 1000, true},
        {false, kEventStart - 1000, true},
        {true, kEventEnd + 1, false},
    };
    LoadEvents();
    for (const SCase &c : cases)
    {
        m_synced = c.syncedAtPass;
        m_now = c.nowAtPass;
        SettingsPass();
        EXPECT_FALSE(m_rooms.FindRoom("Assault_Blue")->limitedTime) << c.nowAtPass;

        m_synced = true;
        m_now = kEventStart + 10;
        // No new settings pass is made here: a variant can go in just if the earlier pass made it
        // and kept it waiting.
        m_rooms.ProcessLimitedTimeRooms();
        const RoomInfo *room = m_rooms.FindRoom("Assault_Blue");
        EXPECT_EQ(room->limitedTime, c.inPlaceOnceSynced) << c.nowAtPass;
        EXPECT_EQ(room->eventId, c.inPlaceOnceSynced ? "ltd_spike_week" : "") << c.nowAtPass;
    }
}

TEST_F(CRoomDataListTest, OverlappingEventsKeepBothVariants)
{
    LoadEvents();
    // The second event is a copy of the first for the same room, starting 500 ms later and ending
    // 5 seconds later, so both windows contain the time set below.
    json_spirit::mObject later = m_document.at("events").get_array()[0].get_obj();
    later["id"] = std::string("ltd_spike_week_2");
    later["start"] = kEventStart + 500;
    later["end"] = kEventEnd + 5000;
    AddEvent(later);
    m_now = kEventStart + 1000;
    CLogCapture log;

    SettingsPass();

    const RoomInfo *inPlace = m_rooms.FindRoom("Assault_Blue");
    ASSERT_TRUE(inPlace->limitedTime);
    EXPECT_EQ(inPlace->eventId, "ltd_spike_week");
    EXPECT_TRUE(log.Contains("OVERLAPPING EVENTS ON SAME ROOM ID"));

    m_now = kEventEnd + 1;
    // The first window has closed and the second is still open, so the waiting variant takes the
    // place without another settings pass.
    m_rooms.ProcessLimitedTimeRooms();
    EXPECT_EQ(m_rooms.FindRoom("Assault_Blue")->eventId, "ltd_spike_week_2");
}

TEST_F(CRoomDataListTest, RebuildsFreeVariantsAndDisplacedRooms)
{
    LoadEvents();
    m_now = kEventStart + 10;
    SettingsPass();
    // A variant is in place at this point and the plain room is held aside. Making variants again,
    // rebuilding and clearing must neither lose nor free an object twice; the checks below see the
    // empty list, while a wrong free would show as a crash or in a memory checker.
    m_rooms.AddFromEvents();
    SettingsPass();
    m_rooms.Clear();

    EXPECT_EQ(m_rooms.GetCount(), 0u);
    EXPECT_EQ(m_rooms.GetNextLimitedTimeRoom(1), nullptr);
}

TEST_F(CRoomDataListTest, LimitedTimeImageNames)
{
    RoomInfo room;
    room.imageIndex = 3;
    EXPECT_EQ(CRoomDataList::GetLimitedTimeImageName(&room), "ltd_time_zorb_Index_03");
    room.imageIndex = 12;
    // The zero is a fixed character and not padding to two digits: 3 gives 03 and 12 gives 012.
    EXPECT_EQ(CRoomDataList::GetLimitedTimeImageName(&room), "ltd_time_zorb_Index_012");
}

TEST_F(CRoomDataListTest, AssignSettingsKeepsNameAndPosition)
{
    SettingsPass();
    // Name and position are set before the copy to values Club_Gold does not have, so an overwrite
    // would show.
    RoomInfo match;
    match.name = "Match";
    match.listPosition = 9;

    match.AssignSettings(*m_rooms.FindRoom("Club_Gold"));

    EXPECT_EQ(match.name, "Match");
    EXPECT_EQ(match.listPosition, 9u);
    EXPECT_EQ(match.payout, 150);
    EXPECT_TRUE(match.IsClubRoom());
}
} // namespace

namespace
{
// Both devices name rooms by these values: they hang on the compact JSON text of each room, the rule sets'
// checksums and, for the variant in place (position 1), the event's fields byte by byte.
TEST_F(CRoomDataListTest, RoomCrcsOfTheSettingsDocumentArePinned)
{
    LoadEvents();
    // One millisecond inside the window, so position 1 is the event's variant and its values cover
    // the event's fields too.
    m_now = kEventStart + 1;
    SettingsPass();
    const std::uint32_t checksums[] = {0xB61C0BEA, 0x9ED3389E, 0x3952A062, 0xFBEC48EE};
    const std::uint32_t crcs[] = {0x5E027C09, 0x89CE4BF6, 0xE1391081, 0xA3D2B90D};
    // Four of the five rooms are pinned; the last position is not compared.
    for (std::uint32_t position = 0; position < 4; ++position)
    {
        SCOPED_TRACE(position);
        EXPECT_EQ(m_rooms.GetInfo(position)->definitionChecksum, checksums[position]);
        EXPECT_EQ(m_rooms.GetRoomCRC(position), crcs[position]);
    }
    EXPECT_TRUE(m_rooms.GetInfo(1u)->limitedTime);
}
} // namespace
