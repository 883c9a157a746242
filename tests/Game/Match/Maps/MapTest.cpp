/*
 * Drives a map through its public calls and checks what it loads, where towers may stand and how
 * it treats bad names and definitions. The fixture wires one side together: file access feeds the
 * textures, the track list and the map, while the path manager writes the built paths into
 * pointers that the tests read. Callbacks stand for the game's towers, recording presets and
 * answering overlap questions from a flag. Tests run on the program's assets or switch the root to
 * a temporary folder, which must hold its files before the switch because the track list is read
 * during it.
 */
#include "Game/Match/Maps/Map.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Maps/LevelFiles.h"
#include "Game/Match/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Maps/Props/PropManager.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Left, right, bottom and top edges. Both boards are 240 by 320 and they share the line x = 240.
constexpr float kLeftBoard[4] = {0.0f, 240.0f, 0.0f, 320.0f};
constexpr float kRightBoard[4] = {240.0f, 480.0f, 0.0f, 320.0f};

// A side's map, path manager and texture manager over the files of a root folder: the program's own
// assets unless a test writes its own.
class MapTest : public testing::Test
{
protected:
    void SetUp() override { UseRoot(QF_SOURCE_DIR); }

    // Can be called again in a test to change the root. The environment is set first, so that user
    // data and cache folders looked up from then on fall inside the temporary folder. The loader
    // and texture manager take raw pointers to what is made before them, which fixes the order of
    // creation.
    void UseRoot(const std::string &root)
    {
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", root);
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        m_tracks.Load(m_fileIO.get());
        // The path manager gets the addresses of the two path pointers, so a test sees a built
        // path by reading m_roundPath or m_sendPath.
        m_paths.SetSide({m_fileIO.get(), &m_events, &m_roundPath, &m_sendPath, &m_roundNumber});
        SMapSide side;
        side.tracks = &m_tracks;
        side.fileIO = m_fileIO.get();
        side.textures = m_textures.get();
        side.eventManager = &m_events;
        side.pathManager = &m_paths;
        side.sendPath = &m_sendPath;
        // Records the tower before answering, so a tower whose building is refused still appears
        // in m_presetTowers.
        side.buildPresetTower = [this](const SPresetTower &tower) {
            m_presetTowers.push_back(tower);
            return tower.type != "Unknown";
        };
        // Ignores the tower passed in; a test sets m_overlaps to choose the answer.
        side.overlapsPlacedTower = [this](const CBaseTower *) { return m_overlaps; };
        m_map.SetSide(side);
    }

    // Passes the edges in the order left, right, bottom, top, taken from the board of the chosen
    // side.
    bool Load(const std::string &name, bool rightSide, bool buildSendPath = true)
    {
        const float *board = rightSide ? kRightBoard : kLeftBoard;
        return m_map.Load(name, false, board[0], board[1], board[2], board[3], rightSide, buildSendPath);
    }

    // A track list of the test's own naming one track that has no level files.
    void UseListedTrackWithoutFiles()
    {
        // The file is written before UseRoot, which loads the track list from the new root.
        const std::string list = R"({"Tracks": [[0, "Dunes", "Dune Sea", 0, "desert", false]]})";
        m_folder.Write("Assets/JSON/tracklist.json", std::vector<std::uint8_t>(list.begin(), list.end()));
        UseRoot(m_folder.Path().string());
    }

    // A level definition of a test's own beside a two-route graph.
    void LoadDefinition(const std::string &text, bool skipPresetTowers, bool buildSendPath)
    {
        // Node 1 links to node 2 and node 0 has no link, so a path from node 1 visits {1, 2} and
        // one from node 0 visits {0}. The graph is loaded directly, which lets the definition be
        // tested without path files.
        json_spirit::mValue graph;
        json_spirit::read(R"({"Nodes": [{"Points": [[0, 0], [10, 0]], "Flags": 1}, {"Points": [[0, 5], [10, 5]]},
                                       {"Points": [[20, 0], [30, 0]]}], "Links": [{"Start": 1, "End": 2, "Flags": 1}]})",
                          graph);
        ASSERT_TRUE(m_paths.Load(graph.get_obj(), CVec2()));
        m_folder.Write("Side.map", std::vector<std::uint8_t>(text.begin(), text.end()));
        UseRoot(m_folder.Path().string());
        m_map.LoadDefinition("Side.map", skipPresetTowers, buildSendPath);
    }

    // By default a land tower of radius 5, with the flags in the order land, water, path.
    STowerFootprint Circle(float x, float y, bool land = true, bool water = false, bool path = false) const
    {
        STowerFootprint footprint;
        footprint.position = CVec2(x, y);
        footprint.radius = 5.0f;
        footprint.canBePlacedOnLand = land;
        footprint.canBePlacedInWater = water;
        footprint.canBePlacedOnPath = path;
        return footprint;
    }

    // Members are destroyed in reverse order: the map goes first, before the managers it points
    // to, and the folder last.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    CEventManager m_events;
    CTrackList m_tracks;
    CPathManager m_paths;
    CPath *m_roundPath = nullptr;
    CPath *m_sendPath = nullptr;
    std::int32_t m_roundNumber = 0;
    std::vector<SPresetTower> m_presetTowers;
    bool m_overlaps = false;
    CMap m_map;
};
} // namespace

// Loads five maps on both sides through one map object, so the order of the cases matters: Lagoon
// expects snowfall only because Canyon was loaded before it.
TEST_F(MapTest, AuthoredLevelsLoadForEveryAuthoredMapAndBothSides)
{
    struct Case
    {
        const char *name;
        std::vector<std::int32_t> spawnNodes;
        std::vector<std::int32_t> pattern;
        std::uint32_t effects;
        const char *music;
        std::size_t presetTowers;
        int sendNode;
        std::uint32_t parts; // the board picture and the props
    };
    // One map object loads them in turn; its effect flags add up over loads (Canyon snows, Harbour rains).
    const Case cases[] = {{"Meadow", {0}, {0}, 0, "meadow.mp3", 0, 3, 4},
                          {"park", {0}, {0}, 0, "meadow.mp3", 0, 3, 4},
                          {"Canyon", {0}, {0}, CMap::kSnowfall, "canyon.mp3", 0, 2, 5},
                          {"Lagoon", {0}, {0}, CMap::kSnowfall, "lagoon.mp3", 0, 2, 4},
                          {"Harbour", {0, 1}, {0, 1}, CMap::kSnowfall | CMap::kRainfall, "harbour.mp3", 1, 3, 4}};
    for (const Case &c : cases)
    {
        for (bool rightSide : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (rightSide ? " right" : " left"));
            CLogCapture log;
            // As between matches: the side's path manager forgets the last map's modifiers.
            m_paths.Clear();
            m_presetTowers.clear();
            ASSERT_TRUE(Load(c.name, rightSide));
            // Stops on a wrong count, because the checks below read element 0.
            ASSERT_EQ(m_presetTowers.size(), c.presetTowers);
            if (c.presetTowers != 0)
            {
                // Positions are used as written: each side's file has its own.
                EXPECT_EQ(m_presetTowers[0].position, CVec2(rightSide ? 420.0f : 60.0f, 160.0f));
                EXPECT_EQ(m_presetTowers[0].upgrades, (std::array<std::uint32_t, 2>{2, 1}));
            }
            EXPECT_EQ(m_map.GetMapName(), c.name);
            // The mask is centred on the board; the graph is laid out from its corner.
            EXPECT_EQ(m_map.GetMask().GetWidth(), 240u);
            EXPECT_EQ(m_map.GetMask().GetHeight(), 320u);
            // On the right board the origin is (240, 0), the board's lower left corner, while the
            // prop sprite further down sits at the board's centre, (360, 160).
            EXPECT_EQ(m_map.GetMask().GetOrigin(), CVec2(rightSide ? 240.0f : 0.0f, 0.0f));
            EXPECT_EQ(m_paths.GetSpawnNodes(), c.spawnNodes);
            ASSERT_NE(m_roundPath, nullptr);
            ASSERT_NE(m_sendPath, nullptr);
            EXPECT_EQ(m_sendPath->GetNodes().front(), c.sendNode);
            EXPECT_EQ(m_map.GetSendNode(), c.sendNode);
            // The send node, 2 or 3 in these cases, is never among the pattern values 0 and 1.
            EXPECT_FALSE(m_map.IsSendNodeInSpawnPattern());
            EXPECT_EQ(m_map.GetSpawnPatternValues(), c.pattern);
            EXPECT_EQ(m_map.GetEffects(), c.effects);
            EXPECT_EQ(m_map.GetMusic(), c.music);
            ASSERT_NE(m_map.GetProps().GetSprite(), nullptr);
            EXPECT_EQ(m_map.GetProps().GetSprite()->GetPartCount(), c.parts);
            EXPECT_FALSE(m_map.GetProps().GetRoundSteps().empty());
            EXPECT_EQ(m_map.GetProps().GetSprite()->GetPosition(), CVec2(rightSide ? 360.0f : 120.0f, 160.0f));
            // The spawn point lies on path cells: blocked for towers, open to path towers.
            const CVec2 spawn = m_roundPath->GetPositionAtDistance(0.0f).position;
            // Cells count from the mask's origin, so its x is subtracted: on the right board, x =
            // 300 would be column 60. The origin's y is 0 and needs no subtraction. The sample is
            // taken 5 units below the spawn point.
            EXPECT_EQ(m_map.GetMask().GetCell(static_cast<unsigned>(spawn.x - m_map.GetMask().GetOrigin().x),
                                              static_cast<unsigned>(spawn.y) - 5),
                      CMapMask::kBlockTower | CMapMask::kPathTower);
            EXPECT_FALSE(m_map.CanPlaceAt(Circle(spawn.x, spawn.y - 5.0f), nullptr));
            EXPECT_TRUE(m_map.CanPlaceAt(Circle(spawn.x, spawn.y - 5.0f, false, false, true), nullptr));
            EXPECT_FALSE(log.Contains("refused"));
            // Ten frames at 60 per second, then the prop layers are drawn. Nothing is asserted
            // here; the calls only have to run through after a load on either side.
            for (int step = 0; step < 10; ++step)
                m_map.UpdateProps(1.0f / 60.0f);
            m_map.DrawPropLayer1And16();
            m_map.DrawPropLayer2();
            m_map.DrawPropLayer4();
            m_map.DrawPropLayer8();
            m_map.DrawPropLayer32();
        }
    }
}

// Goes from the bare mask to modifiers and then placed towers. The later steps reuse (60, 160),
// shown to accept a land tower first, so a refusal there comes from the one thing that changed.
TEST_F(MapTest, PlacementFollowsTheMaskTheBoardAndTheSide)
{
    ASSERT_TRUE(Load("Harbour", false));
    // Harbour's left board has water in its lower left corner and open land above it.
    const STowerFootprint inWater[] = {Circle(40.0f, 60.0f), Circle(40.0f, 60.0f, false, true),
                                       Circle(40.0f, 60.0f, true, true), Circle(40.0f, 60.0f, false, false)};
    const bool inWaterAllowed[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_map.CanPlaceAt(inWater[i], nullptr), inWaterAllowed[i]);
    }
    EXPECT_TRUE(m_map.CanPlaceAt(Circle(60.0f, 160.0f), nullptr));
    EXPECT_FALSE(m_map.CanPlaceAt(Circle(60.0f, 160.0f, false, true), nullptr));

    // A land and water tower is not held to the board: off the grid nothing is blocked.
    EXPECT_TRUE(m_map.CanPlaceAt(Circle(-50.0f, 160.0f, true, true), nullptr));
    EXPECT_FALSE(m_map.CanPlaceAt(Circle(-50.0f, 160.0f), nullptr));
    // The centre is on the board, but the circle reaches x = 2 - 5 = -3, past the left edge at 0.
    EXPECT_FALSE(m_map.CanPlaceAt(Circle(2.0f, 160.0f), nullptr));

    // With radius placement off, the width and height decide instead: a 10 by 10 box passes on
    // land and is refused in the water.
    STowerFootprint box = Circle(60.0f, 160.0f);
    box.useRadiusPlacement = false;
    box.width = 10.0f;
    box.height = 10.0f;
    EXPECT_TRUE(m_map.CanPlaceAt(box, nullptr));
    box.position = CVec2(40.0f, 60.0f);
    EXPECT_FALSE(m_map.CanPlaceAt(box, nullptr));
    // Being placeable anywhere wins even where the footprint lies wholly off the board.
    STowerFootprint anywhere = Circle(-50.0f, -50.0f);
    anywhere.canBePlacedAnywhere = true;
    EXPECT_TRUE(m_map.CanPlaceAt(anywhere, nullptr));

    // A terrain modifier turns land to water and is handed back as the blocker.
    CCircleMapMaskModifier pond(CVec2(60.0f, 160.0f), CMapMask::kWater, 20.0f);
    m_map.AddMaskModifier(&pond);
    // A null modifier is ignored: the list is empty at the end although null was added before the
    // real one was removed.
    m_map.AddMaskModifier(nullptr);
    CMapMaskModifier *blocker = nullptr;
    EXPECT_FALSE(m_map.CanPlaceAt(Circle(60.0f, 160.0f), nullptr, &blocker));
    EXPECT_EQ(blocker, &pond);
    EXPECT_TRUE(m_map.CanPlaceAt(Circle(60.0f, 160.0f, false, true), nullptr));
    m_map.RemoveMaskModifier(&pond);
    m_map.RemoveMaskModifier(nullptr);
    EXPECT_TRUE(m_map.GetMask().GetModifiers().empty());

    // Nothing else blocks this spot any more, so the refusal comes from the overlap callback.
    m_overlaps = true;
    EXPECT_FALSE(m_map.CanPlaceAt(Circle(60.0f, 160.0f), nullptr));
}

// Touching the left or bottom edge counts as inside, touching the right or top edge as outside.
TEST_F(MapTest, BoardEdgesAreOpenOnTheLeftAndBottomOnly)
{
    ASSERT_TRUE(Load("Meadow", true));
    struct Case
    {
        CVec2 position;
        float radius;
        bool outside;
    };
    // On the right board, 250 - 10 = 240 just touches the left edge and is inside, while 470 + 10
    // = 480 touches the right edge and is outside. At 249 the circle reaches 239 and is out.
    const Case cases[] = {
        {{250.0f, 160.0f}, 10.0f, false}, {{470.0f, 160.0f}, 10.0f, true}, {{360.0f, 10.0f}, 10.0f, false},
        {{360.0f, 310.0f}, 10.0f, true},  {{249.0f, 160.0f}, 10.0f, true}, {{360.0f, 160.0f}, 0.0f, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        EXPECT_EQ(m_map.IsOutsideBoard(c.position, c.radius), c.outside);
    }
    // Each coordinate is clamped on its own: 100 rises to 240 and 400 falls to 320. The right and
    // top edges themselves are possible results.
    EXPECT_EQ(m_map.ClampToBoard(CVec2(100.0f, 400.0f)), CVec2(240.0f, 320.0f));
    EXPECT_EQ(m_map.ClampToBoard(CVec2(500.0f, -4.0f)), CVec2(480.0f, 0.0f));
    EXPECT_EQ(m_map.GetBoardCentre(), CVec2(360.0f, 160.0f));
}

// Load reports failure, yet the getters must still answer with defaults: send node -1, the pattern
// {0} and no effects.
TEST_F(MapTest, ADefinitionWithoutFileKeepsEveryDefault)
{
    UseListedTrackWithoutFiles();
    CLogCapture log;
    EXPECT_FALSE(Load("Dunes", false));
    EXPECT_TRUE(log.Contains("Map mask Assets/JSON/LevelDefinitions/Dunes/Dunes_left.mask not loaded"));
    EXPECT_EQ(m_map.GetMusic(), "main.mp3");
    EXPECT_EQ(m_map.GetSendNode(), -1);
    EXPECT_EQ(m_map.GetEffects(), 0u);
    EXPECT_EQ(m_map.GetSpawnPatternValues(), std::vector<std::int32_t>{0});
    EXPECT_EQ(m_sendPath, nullptr);
    EXPECT_TRUE(m_presetTowers.empty());
    EXPECT_FALSE(m_map.IsSendNodeInSpawnPattern());
}

// Pattern modifiers are joined in file order, {1} and then {0, 2} giving {1, 0, 2}. The number
// between them is logged by its index and skipped without dropping the one after it.
TEST_F(MapTest, DefinitionKeysSetTheSendPathModifiersMusicAndEffects)
{
    CLogCapture log;
    LoadDefinition(R"({"ZorbSendPath": 0, "Music": "storm.mp3", "Effects": ["Snowfall", "Rainfall"],
                       "Modifiers": [{"type": "pattern", "pattern": [1]}, 5, {"type": "pattern", "pattern": [0, 2]}]})",
                   false, true);
    EXPECT_EQ(log.Count("Map modifiers array element 1 is not an object"), 1u);
    EXPECT_EQ(m_map.GetSpawnPatternValues(), (std::vector<std::int32_t>{1, 0, 2}));
    // Send node 0 occurs in the joined pattern, though not in its first part.
    EXPECT_TRUE(m_map.IsSendNodeInSpawnPattern());
    ASSERT_NE(m_sendPath, nullptr);
    EXPECT_EQ(m_sendPath->GetNodes(), std::vector<int>{0});
    EXPECT_EQ(m_map.GetMusic(), "storm.mp3");
    EXPECT_EQ(m_map.GetEffects(), CMap::kSnowfall | CMap::kRainfall);
}

// With building switched off the send node is still read from the definition; only the path is
// left out. The unknown effect sets no flag, and a music value that is not a string leaves the
// default.
TEST_F(MapTest, ASendPathIsBuiltOnlyWhenTheRulesAskForIt)
{
    LoadDefinition(R"({"ZorbSendPath": 1, "Effects": ["Hail"], "Music": 5})", false, false);
    EXPECT_EQ(m_sendPath, nullptr);
    EXPECT_EQ(m_map.GetSendNode(), 1);
    EXPECT_EQ(m_map.GetEffects(), 0u);
    EXPECT_EQ(m_map.GetMusic(), "main.mp3");
    // Without modifiers the pattern is a single 0.
    EXPECT_FALSE(m_map.IsSendNodeInSpawnPattern());
    // Loads the same file again, now asking for the path. It starts at node 1 and follows the link
    // to node 2.
    m_map.LoadDefinition("Side.map", false, true);
    ASSERT_NE(m_sendPath, nullptr);
    EXPECT_EQ(m_sendPath->GetNodes(), (std::vector<int>{1, 2}));
}

// Entries 1, 2 and 3 fail for a position with one coordinate, a negative upgrade and not being an
// object. Numbers in the log are places in the array, counted from 0.
TEST_F(MapTest, PresetTowersAreHandedToTheSideInOrder)
{
    const std::string definition = R"({"OnNewGame": {"Towers": [
        {"Type": "Cannon", "Position": [12.5, 40], "Upgrades": [2, 1]},
        {"Type": "Cannon", "Position": [1], "Upgrades": [0, 0]},
        {"Type": "Cannon", "Position": [1, 2], "Upgrades": [-1, 0]},
        7,
        {"Type": "Unknown", "Position": [3, 4], "Upgrades": [0, 4294967295]}]}})";
    CLogCapture log;
    LoadDefinition(definition, false, true);
    ASSERT_EQ(m_presetTowers.size(), 2u);
    EXPECT_EQ(m_presetTowers[0].type, "Cannon");
    EXPECT_EQ(m_presetTowers[0].position, CVec2(12.5f, 40.0f));
    EXPECT_EQ(m_presetTowers[0].upgrades, (std::array<std::uint32_t, 2>{2, 1}));
    // The largest 32-bit unsigned value must come through unchanged. This tower reached the
    // callback, which then refused it, hence the different log line for entry 4.
    EXPECT_EQ(m_presetTowers[1].upgrades[1], 4294967295u);
    for (int skipped : {1, 2, 3})
        EXPECT_TRUE(log.Contains("Map preset tower " + std::to_string(skipped) + " skipped"));
    EXPECT_TRUE(log.Contains("Map preset tower 4 (Unknown) not built"));

    // The list is cleared first, so that it stays empty only if the second load hands over no
    // towers.
    m_presetTowers.clear();
    m_map.LoadDefinition("Side.map", true, true);
    EXPECT_TRUE(m_presetTowers.empty());
}

// A name has to pass two tests before it becomes a path: its characters, then an exact match in
// the track list. "Park" passes the first and fails the second, because the list spells it "park".
TEST_F(MapTest, OnlyValidNamesOfTheTrackListNameFiles)
{
    struct Case
    {
        std::string name;
        bool valid;
        bool listed;
    };
    const Case cases[] = {
        {"Meadow", true, true},
        {"Harbour", true, true},
        {"Park", true, false},
        {"Old Mill-2_b", true, false},
        {"", false, false},
        {"../Meadow", false, false},
        {"Meadow/..", false, false},
        {"/etc", false, false},
        {"Mead.ow", false, false},
        {"Meadow\n", false, false},
        {std::string("Mead\0ow", 7), false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name.c_str());
        EXPECT_EQ(LevelFiles::IsValidMapName(c.name), c.valid);
        const std::string base = LevelFiles::BasePath(m_tracks, c.name, true);
        if (c.listed)
            EXPECT_EQ(base, std::string("Assets/JSON/LevelDefinitions/") + c.name + "/" + c.name + "_right");
        else
            EXPECT_TRUE(base.empty());
    }
}

// Meadow is loaded first so that the refusals can be seen to leave its name and its four-node
// graph in place. The log must say that a name was refused without repeating it.
TEST_F(MapTest, AMapNameFromOutsideTheTrackListLoadsNothing)
{
    ASSERT_TRUE(Load("Meadow", false));
    CLogCapture log;
    EXPECT_FALSE(Load("../../../etc/passwd", false));
    EXPECT_FALSE(Load("Canyon_left.path", false));
    EXPECT_EQ(log.Text().find("passwd"), std::string::npos);
    EXPECT_NE(log.Text().find("Refused map name"), std::string::npos);
    EXPECT_EQ(m_map.GetMapName(), "Meadow");
    EXPECT_EQ(m_paths.GetGraph().GetNodeCount(), 4);
}

// The name passes the track list here, so the failure comes from the empty graph and not from the
// name check.
TEST_F(MapTest, AListedMapWithoutPathFilesFailsToLoad)
{
    UseListedTrackWithoutFiles();
    CLogCapture log;
    EXPECT_FALSE(Load("Dunes", false));
    EXPECT_NE(log.Text().find("Graph contains no nodes"), std::string::npos);
}

// Uses no fixture, since the fixture's set-up would give the map its side.
TEST(MapWithoutSideTest, RefusesToLoad)
{
    CMap map;
    CLogCapture log;
    EXPECT_FALSE(map.Load("Meadow", false, 0.0f, 1.0f, 0.0f, 1.0f, false, false));
    EXPECT_NE(log.Text().find("Map has no track list or path manager to load with"), std::string::npos);
}
