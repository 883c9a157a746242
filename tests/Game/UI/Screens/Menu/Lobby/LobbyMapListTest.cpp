/*
 * Checks which maps a lobby room offers and which powers the local player brings, against a small
 * bundle built from JSON text. The fixture loads the tracks, then the rule sets, then the rooms
 * that name a rule set, and hangs them on a test match side. The tests pass that side to free
 * functions and compare the lists that come back. A null side or a room index outside the list has
 * to give an empty list.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Support/DefinitionFolder.h"
#include "Support/MatchSide.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lobby_map_list_test
{
// A parse error is reported with the text but does not stop the test; the value then stays null
// and the get_array call on it throws.
json_spirit::mValue ParseMapListJson(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

// A bundle whose track list holds three maps and whose room list two rooms, the second offering one map.
class CLobbyMapListTest : public ::testing::Test
{
protected:
    CLobbyMapListTest()
    {
        m_folder.Write("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Meadow", "Meadow Loop", 0, "grass", false],
            [1, "Harbour", "Harbour Docks", 2, "water", true], [2, "Lagoon", "Blue Lagoon", 6, "water", true]]})");
        m_side->m_pFileIO = m_folder.FileIO();
        auto *tracks = new CTrackList();
        tracks->Load(m_folder.FileIO());
        m_side->m_pTrackList = tracks;
        auto *ruleSets = new CRuleSetDataList();
        ruleSets->RebuildCache(ParseMapListJson(R"([{"name": "Default", "rules": []}])").get_array(), false);
        m_side->m_pRuleSetList = ruleSets;
        auto *rooms = new CRoomDataList();
        // The rooms refer to their rule set by name, so the rule sets are built and handed over
        // before the rooms are rebuilt.
        rooms->SetRuleSetList(ruleSets);
        rooms->RebuildCache(ParseMapListJson(R"([{"name": "Plain", "entryCost": 0, "payout": 1, "enabled": true,
                                                   "hidden": false, "RuleSet": "Default", "ImageIndex": 0},
                                                  {"name": "Docks", "entryCost": 0, "payout": 1, "enabled": true,
                                                   "hidden": false, "RuleSet": "Default", "ImageIndex": 1}])")
                                .get_array(),
                            true);
        // The JSON gives neither room a map list. Room 1 gets one here; room 0 keeps none and so
        // offers the whole track list.
        rooms->GetInfo(1)->specificMaps = {"Harbour"};
        m_side->m_pRoomList = rooms;
        m_side->m_pPowerFactory = new CPowerFactory();
    }

    CDefinitionFolder m_folder;
    CTestMatchSide m_side;
};
} // namespace lobby_map_list_test

using namespace lobby_map_list_test;

TEST_F(CLobbyMapListTest, TheRoomsMapsComeInTrackListOrderWithDisplayNames)
{
    const SAvailableTracks all = GetLobbyMapList(m_side.get(), nullptr, 0, false);
    EXPECT_EQ(all.trackNames, (std::vector<std::string>{"Meadow", "Harbour", "Lagoon"}));
    EXPECT_EQ(all.displayNames.at("Lagoon"), "Blue Lagoon");

    CLobbyRules chosen{SLobbyRulesInfo{}};
    // Added in the reverse of track list order, so the expected Meadow, Lagoon shows that the
    // track list decides the order.
    chosen.AddSelectableTrack("Lagoon");
    chosen.AddSelectableTrack("Meadow");
    EXPECT_EQ(GetLobbyMapList(m_side.get(), &chosen, 0, false).trackNames,
              (std::vector<std::string>{"Meadow", "Lagoon"}));
    EXPECT_EQ(GetLobbyMapList(m_side.get(), &chosen, 1, false).trackNames, (std::vector<std::string>{"Harbour"}))
        << "the room's own maps come before the rules' list";
    // Two rooms make 0 and 1 the valid indexes; 2 is the first past the end and -1 lies before the
    // start.
    EXPECT_TRUE(GetLobbyMapList(m_side.get(), nullptr, 2, false).trackNames.empty());
    EXPECT_TRUE(GetLobbyMapList(m_side.get(), nullptr, -1, false).trackNames.empty());
    EXPECT_TRUE(GetLobbyMapList(nullptr, nullptr, 0, false).trackNames.empty());
}

TEST_F(CLobbyMapListTest, RulesAndMapsAreBuiltForTheRoom)
{
    // The 1 picks the room: Harbour alone is the second room's list, where room 0 would give three
    // maps.
    const SLobbyRulesAndMaps built = BuildLobbyRulesAndMaps(m_side.get(), 0, 1, false, Tournament::STournamentData{});
    ASSERT_NE(built.rules, nullptr);
    EXPECT_EQ(built.maps.trackNames, (std::vector<std::string>{"Harbour"}));
}

TEST_F(CLobbyMapListTest, TheBundleLoadoutReadsTheProfilesPowerTrees)
{
    CPowerTreesModule &trees = m_side->m_pProfile->m_powerTrees;
    const std::vector<std::uint64_t> selected = trees.GetSelectedPowers();
    CLobbyRules rules{SLobbyRulesInfo{}};
    // With a maximum of 0 the expected list still has a name for each selected power, so 0 does
    // not cut the loadout down to nothing.
    rules.m_values.maximumPowers = 0;
    const SLocalPowerLoadout loadout = LobbyPowers::GetLocalPowerLoadout(m_side.get(), &rules, "");
    // The sizes must agree before the loop uses the slots of selected to index loadout.names.
    ASSERT_EQ(loadout.names.size(), selected.size());
    for (std::size_t slot = 0; slot < selected.size(); ++slot)
        EXPECT_EQ(loadout.names[slot], m_side->m_pPowerFactory->FlagToString(0, selected[slot]));
    EXPECT_TRUE(LobbyPowers::GetLocalPowerLoadout(nullptr, &rules, "").names.empty());
}
