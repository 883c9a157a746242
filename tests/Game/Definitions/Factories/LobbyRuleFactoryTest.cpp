/*
 * Checks how lobby rules are composed from layers and which maps a lobby then offers.
 * InitialiseLobbyRules lays the default mode file, the game mode's file, the files named by the
 * room's rule set and the room's own additional rules over built-in defaults, then applies
 * tournament and room event settings. GetAvailableTracks combines the result with the track list,
 * the room and the process-wide SKU settings. The fixture builds small versions of all these
 * sources and shares them through one SLobbySystems; the final test uses the shipped mode files
 * instead.
 */
#include "Game/Definitions/Factories/LobbyRuleFactory.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/GameRuleFactory.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace FlagNames;

// Bad text marks the test as failed but does not stop it, and the value is returned either way.
json_spirit::mValue ParseLobbyJson(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

std::vector<std::string> Names(std::initializer_list<const char *> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

// Mode files, rooms, rule sets, powers and maps written by each test.
class CLobbyRuleFactoryTest : public testing::Test
{
protected:
    // The order matters: files are written before they are loaded, and rule sets exist before the
    // rooms that name them.
    CLobbyRuleFactoryTest()
    {
        // The first string of a track is the name used in rules and settings, the second the one
        // shown to players: "Harbour" is displayed as "Harbour Docks".
        m_folder.Write("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Meadow", "Meadow Loop", 0, "grass", false],
            [1, "Harbour", "Harbour Docks", 2, "water", true], [2, "Lagoon", "Blue Lagoon", 6, "water", true]]})");
        // The only power with a definition, which the room event test relies on: other names count
        // as invalid there.
        m_folder.Write(std::string(CPowerFactory::kDefinitionFolder) + "TrackPower_RedHotSpikes.power",
                       R"({"TypeName": "TrackPower_RedHotSpikes", "Icon": "i", "TargetingSide": "Self",
                           "TargetingMode": "None"})");
        m_powers.Equip(nullptr, nullptr, m_folder.FileIO());
        m_tracks.Load(m_folder.FileIO());
        m_ruleSets.RebuildCache(ParseLobbyJson(R"([{"name": "Default", "rules": []},
            {"name": "Cash", "rules": ["DoubleCash", "../Escape"]}])").get_array(), false);
        m_rooms.SetRuleSetList(&m_ruleSets);
        // Tests pick rooms by position: 0 is Plain, with no room types and an empty rule set; 1 is
        // Club, with a type, a rule set and additional rules.
        BuildRooms(R"([{"name": "Plain", "entryCost": 0, "payout": 1, "enabled": true, "hidden": false,
                        "RuleSet": "Default", "ImageIndex": 0},
                       {"name": "Club", "roomTypes": ["Club"], "entryCost": 0, "payout": 1, "enabled": true,
                        "hidden": false, "RuleSet": "Cash", "ImageIndex": 1,
                        "AdditionalRules": {"LobbyRules": {"Countdown": 12}}}])");
        // Holds plain pointers to the other members, so it is filled last and must not be used
        // beyond the fixture.
        m_systems = {m_folder.FileIO(), &m_rooms, &m_ruleSets, &m_powers, &m_tracks};
    }
    // The settings are one instance for the whole process; without the reset, a test's exclusive
    // maps would carry over into the next test.
    ~CLobbyRuleFactoryTest() override { QXSKUSettings::Instance().Reset(); }

    void BuildRooms(const std::string &array) { m_rooms.RebuildCache(ParseLobbyJson(array).get_array(), true); }
    // Takes the text of the LobbyRules value alone and wraps it in the object a mode file needs.
    // Writing the same name again replaces the layer for the next Initialise.
    void WriteMode(const std::string &name, const std::string &lobbyRules) const
    {
        m_folder.Write(std::string(kGameModeFolder) + name, R"({"LobbyRules": )" + lobbyRules + "}");
    }
    // The mode is fixed to Assault, so Modes/Assault.mode is the mode layer in these tests. The
    // caller owns the result.
    std::unique_ptr<CLobbyRules> Initialise(std::uint32_t room = 0, bool privateMatch = false,
                                            const Tournament::STournamentData *tournament = nullptr,
                                            Tournament::SBracketPosition position = {})
    {
        return std::unique_ptr<CLobbyRules>(CLobbyRuleFactory::InitialiseLobbyRules(
            m_systems, eGameModes_Assault, room, privateMatch, tournament, position));
    }
    // Three maps at one map per game serve rounds 0 to 2. The id is part of being valid: a
    // tournament without one is ignored.
    static Tournament::STournamentData ValidTournament()
    {
        Tournament::STournamentData tournament;
        tournament.id = "t";
        tournament.creator = "c";
        tournament.rules.maxPlayers = 8;
        tournament.rules.mapsPerGame = 1;
        tournament.rules.maps = {"Meadow", "Harbour", "Lagoon"};
        return tournament;
    }

    CDefinitionFolder m_folder;
    CPowerFactory m_powers;
    CTrackList m_tracks;
    CRuleSetDataList m_ruleSets;
    CRoomDataList m_rooms;
    SLobbySystems m_systems;
};

TEST_F(CLobbyRuleFactoryTest, AStackWithoutLobbySectionsGivesTheDefaults)
{
    // No mode file has been written, so nothing covers the built-in values.
    const std::unique_ptr<CLobbyRules> rules = Initialise();

    ASSERT_NE(rules, nullptr);
    const SLobbyRulesInfo defaults;
    EXPECT_EQ(rules->m_values.countdown, defaults.countdown);
    EXPECT_EQ(rules->m_values.startingMoney, 650.0f);
    EXPECT_EQ(rules->m_values.loadoutType, "Towers");
    EXPECT_TRUE(rules->m_values.canSkipMap);
    EXPECT_EQ(rules->m_values.maxLotteryRolls, -1);
    EXPECT_EQ(rules->m_values.randomTowerSlotInfo[2].minCost, -1);
    EXPECT_FALSE(rules->HasSelectableTrackList());
}

TEST_F(CLobbyRuleFactoryTest, LayersReplaceAddOrResetByKey)
{
    // The bottom layer. The files below show three ways of merging: locked towers add up, a forced
    // power list replaces the earlier one, and random tower slots are replaced one position at a
    // time.
    WriteMode("Default/Default.mode", R"({"LockedTowers": ["IceTower"], "ForcedPowers": ["A", "B"],
        "ForcedLastTower": "IceTower", "Countdown": 40,
        "RandomTowerSlotInfo": [{"MinCost": 5, "MaxCost": 500, "CamoDetect": true}, {"MaxCost": 9}]})");
    // LockedTowers may also be a single name instead of a list.
    WriteMode("Modes/Assault.mode", R"({"LockedTowers": "GooSprayer", "ForcedLastTower": "",
        "RandomTowerSlotInfo": [{"MinCost": 100}]})");
    // Reached only through the Cash rule set, so the Plain room must not see it.
    WriteMode("Modes/DoubleCash.mode", R"({"ForcedPowers": [], "ForcedLastTower": "NoSuchTower"})");

    const std::unique_ptr<CLobbyRules> plain = Initialise(0);
    ASSERT_NE(plain, nullptr);
    const SLobbyRulesInfo &values = plain->m_values;
    // IceTower from the default file and GooSprayer from the mode file are joined as flags; a
    // later layer cannot unlock a tower this way.
    EXPECT_EQ(values.lockedTowers, TowerType::kIceTower | TowerType::kGooSprayer);
    EXPECT_EQ(values.forcedLastTower, TowerType::kIceTower);
    EXPECT_EQ(values.forcedPowers, Names({"A", "B"}));
    EXPECT_EQ(values.countdown, 40);
    // A slot is replaced whole, not key by key: MinCost goes from 5 to 100, while MaxCost falls
    // back from 500 to -1 and CamoDetect to false because the later slot leaves them out.
    EXPECT_EQ(values.randomTowerSlotInfo[0].minCost, 100);
    EXPECT_EQ(values.randomTowerSlotInfo[0].maxCost, -1);
    EXPECT_FALSE(values.randomTowerSlotInfo[0].camoDetect);
    // The mode file lists just one slot, so the second keeps its value from the default file.
    EXPECT_EQ(values.randomTowerSlotInfo[1].maxCost, 9);
    EXPECT_EQ(values.randomTowerSlotInfo[1].minCost, -1);

    // The club room's rule set adds DoubleCash (the unsafe rule name is left out) and its own extra rules.
    CLogCapture log;
    const std::unique_ptr<CLobbyRules> club = Initialise(1);
    ASSERT_NE(club, nullptr);
    // An empty list is a value of its own: it clears A and B, whereas a layer without the key
    // leaves them alone.
    EXPECT_TRUE(club->m_values.forcedPowers.empty());
    // A name that matches no tower resets the choice to 0 instead of keeping IceTower.
    EXPECT_EQ(club->m_values.forcedLastTower, 0u);
    EXPECT_EQ(club->m_values.lockedTowers, TowerType::kIceTower | TowerType::kGooSprayer);
    // The default file's 40 gives way to the room's 12, so the additional rules must be laid after
    // the files.
    EXPECT_EQ(club->m_values.countdown, 12);
}

TEST_F(CLobbyRuleFactoryTest, RandomTowerSlotsPastTheThirdAreIgnored)
{
    // There is room for three slots. The two extra entries are reported and skipped without ending
    // the layer, so Countdown is still read.
    WriteMode("Default/Default.mode", R"({"RandomTowerSlotInfo": [{"MinCost": 1}, {"MinCost": 2}, {"MinCost": 3},
        {"MinCost": 4}, {"MinCost": 5}], "Countdown": 7})");
    CLogCapture log;

    const std::unique_ptr<CLobbyRules> rules = Initialise();

    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->m_values.randomTowerSlotInfo[0].minCost, 1);
    EXPECT_EQ(rules->m_values.randomTowerSlotInfo[2].minCost, 3);
    EXPECT_EQ(rules->m_values.countdown, 7);
    EXPECT_TRUE(log.Contains("RandomTowerSlotInfo holds 5 slots"));
}

TEST_F(CLobbyRuleFactoryTest, ABadValueEndsTheLayerWhereItStands)
{
    // "soon" is no number, so the layer ends there: CanSpy and CostToQuit, read earlier, are kept,
    // Countdown stays at its default 30, and MaxMapSkips is never reached and stays 2 despite its
    // valid 9.
    WriteMode("Default/Default.mode", R"({"CanSpy": false, "CostToQuit": 9, "Countdown": "soon", "MaxMapSkips": 9})");
    CLogCapture log;

    const std::unique_ptr<CLobbyRules> rules = Initialise();

    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->m_values.canSpy);
    EXPECT_EQ(rules->m_values.costToQuit, 9);
    EXPECT_EQ(rules->m_values.countdown, 30);
    EXPECT_EQ(rules->m_values.maxMapSkips, 2);
    EXPECT_FALSE(log.Empty());
}

TEST_F(CLobbyRuleFactoryTest, BoostsOnlyTournamentsForceTheBoostPowers)
{
    struct Case
    {
        const char *forced;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> boost = Names({"TowerPower_Boost", "ZorbPower_Boost", "TrackPower_RedHotSpikes"});
    const std::vector<std::string> mega =
        Names({"TowerPower_MegaBoost", "ZorbPower_MegaBoost", "TrackPower_RedHotSpikes"});
    // The mega set is chosen only if the first two forced powers are the tower and the zorb mega
    // boost in that order. One alone, or the pair swapped, gives the plain set. The list is then
    // replaced outright, so "Anything" disappears and the spikes always come third.
    const Case cases[] = {
        {"[]", boost},
        {R"(["TowerPower_MegaBoost"])", boost},
        {R"(["ZorbPower_MegaBoost", "TowerPower_MegaBoost"])", boost},
        {R"(["TowerPower_MegaBoost", "ZorbPower_MegaBoost"])", mega},
        {R"(["TowerPower_MegaBoost", "ZorbPower_MegaBoost", "Anything"])", mega},
    };
    Tournament::STournamentData tournament = ValidTournament();
    tournament.rules.boostsOnly = true;
    // With powers off, no fourth tower and a tower mask, the rules must come out with powers
    // disabled, no lottery rolls and exactly the mask as locked towers.
    tournament.rules.arePowersEnabled = false;
    tournament.rules.fourthTower = false;
    tournament.rules.restrictedTowerMask = TowerType::kRaziriAce;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.forced);
        WriteMode("Default/Default.mode", std::string(R"({"ForcedPowers": )") + test.forced + "}");
        const std::unique_ptr<CLobbyRules> rules = Initialise(0, false, &tournament);
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->m_values.forcedPowers, test.expected);
        EXPECT_TRUE(rules->m_values.disablePowers);
        EXPECT_FALSE(rules->m_values.canRollLottery);
        EXPECT_EQ(rules->m_values.lockedTowers, TowerType::kRaziriAce);
    }

    // Clearing the id makes the tournament invalid, so its rules are skipped altogether: powers
    // stay enabled although arePowersEnabled is still false.
    tournament.id.clear();
    const std::unique_ptr<CLobbyRules> invalid = Initialise(0, false, &tournament);
    EXPECT_FALSE(invalid->m_values.disablePowers);
}

TEST_F(CLobbyRuleFactoryTest, TournamentRoundsAddTheirMapAndOneMapCannotBeSkipped)
{
    const Tournament::STournamentData tournament = ValidTournament();
    struct Case
    {
        std::int32_t round;
        std::vector<std::string> tracks;
        bool canSkip;
    };
    // The round indexes the map list: 2 gives Lagoon and 0 gives Meadow, and a single map leaves
    // nothing to skip to. Round -1 adds no map and says nothing about it; round 3 is past the last
    // map, so it adds none either but is logged.
    const Case cases[] = {{-1, {}, true}, {2, {"Lagoon"}, false}, {0, {"Meadow"}, false}, {3, {}, true}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.round);
        CLogCapture log;
        const std::unique_ptr<CLobbyRules> rules = Initialise(0, false, &tournament, {test.round, 0});
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->m_values.selectableTrackList, test.tracks);
        EXPECT_EQ(rules->m_values.canSkipMap, test.canSkip);
        // Compares two truth values, so the message must appear for round 3 and must be absent for
        // the others.
        EXPECT_EQ(log.Contains("has no map"), test.round == 3);
    }
}

TEST_F(CLobbyRuleFactoryTest, CanSkipMapFollowsTheTrackListAndPrivateMatches)
{
    WriteMode("Default/Default.mode", R"({"SelectableTrackList": ["Meadow", "Harbour"]})");
    // Two maps leave a choice, so skipping is allowed, but a private match turns it off for the
    // same list.
    EXPECT_TRUE(Initialise(0)->m_values.canSkipMap);
    EXPECT_FALSE(Initialise(0, true)->m_values.canSkipMap);

    // Overwrites the two-map layer; with one map skipping is off even in a public match.
    WriteMode("Default/Default.mode", R"({"SelectableTrackList": ["Meadow"]})");
    EXPECT_FALSE(Initialise(0)->m_values.canSkipMap);
}

TEST_F(CLobbyRuleFactoryTest, RoomEventSetsLockTowersAndForcePowers)
{
    // FindRoom gives access to the room inside the list, so these edits are seen by Initialise
    // through m_systems.
    RoomInfo *room = m_rooms.FindRoom("Plain");
    room->restrictedTowers = {"IceTower", "SniperRaziri"};
    // Each name is checked against the power definitions. Only the spikes exist; the boost is
    // logged and becomes BLANK, and BLANK itself is logged too and stays. Positions are kept, so
    // the list still has three entries.
    room->forcedPowers = Names({"TrackPower_RedHotSpikes", "ZorbPower_Boost", "BLANK"});
    Tournament::STournamentData tournament = ValidTournament();
    // Would force the boost powers by itself; the expected list shows that the room's forced
    // powers win over it.
    tournament.rules.boostsOnly = true;
    CLogCapture log;

    const std::unique_ptr<CLobbyRules> rules = Initialise(0, false, &tournament);

    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->m_values.lockedTowers, TowerType::kIceTower | TowerType::kSniperRaziri);
    EXPECT_EQ(rules->m_values.forcedPowers, Names({"TrackPower_RedHotSpikes", "BLANK", "BLANK"}));
    EXPECT_TRUE(log.Contains("Invalid power: 'ZorbPower_Boost'"));
    EXPECT_TRUE(log.Contains("Invalid power: 'BLANK'"));
}

TEST_F(CLobbyRuleFactoryTest, ARoomIndexOutsideTheListComposesWithoutARoom)
{
    WriteMode("Default/Default.mode", R"({"Countdown": 17})");
    CLogCapture log;

    // The list has two rooms, so 7 is out of range. The mode files still apply; only the room's
    // share is left out.
    const std::unique_ptr<CLobbyRules> rules = Initialise(7);

    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->m_values.countdown, 17);
    EXPECT_TRUE(log.Contains("Room index 7 is not in the room list"));
    // Without a room no map is offered at all, rather than the whole track list.
    EXPECT_TRUE(CLobbyRuleFactory::GetAvailableTracks(m_systems, rules.get(), 7, false).trackNames.empty());
}

TEST_F(CLobbyRuleFactoryTest, ExclusiveMapsAreOfferedOnlyInRoomsOfEveryListedType)
{
    // Lagoon is reserved for Club rooms. Harbour is listed with no types, which restricts nothing.
    // The 4 among the private match types is not a name and must not spoil the entry beside it.
    QXSKUSettings::Instance().SetDocument(ParseLobbyJson(R"({"settings": {"exclusiveMaps": {"Lagoon": ["Club"],
        "Harbour": []}, "private_matches": {"private_match_room_types": ["Club", 4]}}})").get_obj());
    // Has no selectable tracks, so the choice starts from the whole track list.
    const CLobbyRules open {SLobbyRulesInfo {}};

    const SAvailableTracks plain = CLobbyRuleFactory::GetAvailableTracks(m_systems, &open, 0, false);
    EXPECT_EQ(plain.trackNames, Names({"Meadow", "Harbour"}));
    EXPECT_EQ(plain.displayNames.at("Harbour"), "Harbour Docks");
    EXPECT_EQ(CLobbyRuleFactory::GetAvailableTracks(m_systems, &open, 1, false).trackNames,
              Names({"Meadow", "Harbour", "Lagoon"}));
    // Room 0 has no types of its own, yet Lagoon is offered: a private match counts as having the
    // types from the settings, here Club.
    EXPECT_EQ(CLobbyRuleFactory::GetAvailableTracks(m_systems, &open, 0, true).trackNames,
              Names({"Meadow", "Harbour", "Lagoon"}));

    CLobbyRules chosen {SLobbyRulesInfo {}};
    // A track list in the rules is taken as it stands, so Lagoon is offered even in the Plain
    // room, where exclusivity would have removed it.
    chosen.AddSelectableTrack("Lagoon");
    EXPECT_EQ(CLobbyRuleFactory::GetAvailableTracks(m_systems, &chosen, 0, false).trackNames, Names({"Lagoon"}));

    // The room's own maps outrank the rules' list: Harbour replaces Lagoon although the rules are
    // unchanged.
    m_rooms.FindRoom("Plain")->specificMaps = {"Harbour"};
    EXPECT_EQ(CLobbyRuleFactory::GetAvailableTracks(m_systems, &chosen, 0, false).trackNames, Names({"Harbour"}));
}

TEST_F(CLobbyRuleFactoryTest, SettingsThatAreNoObjectOfferEveryMap)
{
    // An array where an object belongs holds no exclusive maps to read, so all three tracks remain
    // and the lookup must not fail.
    QXSKUSettings::Instance().SetDocument(ParseLobbyJson(R"({"settings": [1, 2]})").get_obj());
    const CLobbyRules open {SLobbyRulesInfo {}};

    EXPECT_EQ(CLobbyRuleFactory::GetAvailableTracks(m_systems, &open, 0, true).trackNames.size(), 3u);
}

// The shipped mode files: every game mode and the ghost match compose from a file of their own (none is missing
// from the log); training and sandbox build their lobby without matchmaking, so they play without a live
// opponent, and the sandbox and ghost files mark their matches.
TEST(ShippedModeFiles, EveryModeHasItsFileAndOnlyTrainingAndSandboxPlayWithoutALiveOpponent)
{
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    // Only file access is given, so the rules come from the mode files alone. Room index 0 must be
    // harmless when there is no room list.
    const SLobbySystems systems {&fileIO, nullptr, nullptr, nullptr, nullptr};
    const struct
    {
        eGameModes mode;
        bool liveOpponent;
    } cases[] = {{eGameModes_Assault, true}, {eGameModes_Defense, true},  {eGameModes_Arena, true},
                 {eGameModes_CardBattle, true}, {eGameModes_Training, false}, {eGameModes_Sandbox, false}};
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(static_cast<int>(entry.mode));
        CLogCapture log;
        std::unique_ptr<CLobbyRules> rules(CLobbyRuleFactory::InitialiseLobbyRules(systems, entry.mode, 0, false, nullptr, {}));
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->m_values.hasLiveOpponent, entry.liveOpponent);
        EXPECT_FALSE(log.Contains("Error loading file")) << log.Text();
    }
    // One factory per stack: each lays its layers over the stack it resolved before.
    CLogCapture log;
    // The check runs inside the lambda because the resolved rules belong to the local factory and
    // end with it. A failed ASSERT leaves only the lambda, so the remaining files are still tried.
    const auto resolve = [&fileIO](const char *mode, const std::function<void(const SGameRulesInfo &)> &check) {
        CGameRuleFactory games;
        games.Equip(nullptr, nullptr, &fileIO);
        const SGameRulesInfo *top = games.ResolveStack({"Default/Default.mode", mode});
        ASSERT_NE(top, nullptr) << mode;
        check(*top);
    };
    resolve("Modes/Sandbox.mode", [](const SGameRulesInfo &rules) { EXPECT_EQ(rules.sandboxGame, 1); });
    resolve("Modes/Ghost.mode", [](const SGameRulesInfo &rules) { EXPECT_TRUE(rules.ghostModeGame); });
    // The counterpart to the two above: an ordinary mode must carry neither mark, which rules out
    // the default file setting them for everyone.
    resolve("Modes/Defense.mode", [](const SGameRulesInfo &rules) {
        EXPECT_EQ(rules.sandboxGame, 0);
        EXPECT_FALSE(rules.ghostModeGame);
    });
    EXPECT_FALSE(log.Contains("Error loading file")) << log.Text();
}
} // namespace
