/*
 * Loads maps from the program's own assets and checks the spawn nodes and paths that come out,
 * along with which map names are let through to the file system. The fixture connects a map, a
 * track list and a path manager that share one file layer. A load through the map fills the path
 * manager's graph and the fixture's round path, and the tests read both afterwards. Names that are
 * refused must leave the map loaded before them in place.
 */
#include "Game/Objects/Maps/Map.h"

#include "Game/Data/TrackList.h"
#include "Game/Objects/Maps/LevelFiles.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Maps/Paths/PathManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A side's map and path manager over the program's own assets.
class MapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both directories point into the temporary folder before the file layer is created, so
        // that one which reads them at construction sees these values. The last argument 1
        // replaces a value already set in the environment.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
        m_tracks.Load(m_fileIO.get());
        // The round path is handed over by address, so a load can set the pointer that the tests
        // read.
        m_paths.SetSide({m_fileIO.get(), nullptr, &m_roundPath, nullptr, nullptr});
        m_map.SetSide({&m_tracks, m_fileIO.get(), nullptr, nullptr, &m_paths, nullptr, {}, {}});
    }

    bool Load(const std::string &name, bool rightSide)
    {
        return m_map.Load(name, false, 0.0f, 240.0f, 0.0f, 320.0f, rightSide, true);
    }

    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTrackList m_tracks;
    CPathManager m_paths;
    CPath *m_roundPath = nullptr;
    CMap m_map;
};
} // namespace

TEST_F(MapTest, BothSidesOfMeadowRouteToTheirDeadEnd)
{
    for (bool rightSide : {false, true})
    {
        SCOPED_TRACE(rightSide);
        ASSERT_TRUE(Load("Meadow", rightSide));
        EXPECT_EQ(m_map.GetMapName(), "Meadow");
        EXPECT_EQ(m_paths.GetSpawnNodes(), std::vector<std::int32_t>{0});
        ASSERT_NE(m_roundPath, nullptr);
        EXPECT_EQ(m_roundPath->GetNodes(), (std::vector<int>{0, 1, 2}));
        // Node 3 starts the path of Zorbs sent by the opponent.
        const CPath *sendPath = m_paths.GetPath(3, -1, true);
        // The round path runs 0, 1, 2 and this one 3, 1, 2, so the two join at node 1 and share
        // the dead end at node 2.
        ASSERT_NE(sendPath, nullptr);
        EXPECT_EQ(sendPath->GetNodes(), (std::vector<int>{3, 1, 2}));
        // One unit past the length lies beyond the last node. The mask leaves other flags of the
        // position out of the comparison.
        EXPECT_EQ(m_roundPath->GetPositionAtDistance(m_roundPath->GetLength() + 1.0f).flags & SPathPosition::kEndReached,
                  SPathPosition::kEndReached);
    }
}

TEST_F(MapTest, OnlyValidNamesOfTheTrackListNameFiles)
{
    struct Case
    {
        std::string name;
        bool valid;
        // Valid concerns the characters of the name alone, listed its presence in the track list.
        // "Park" is valid but not listed, so it still gets no base path.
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
        // The trace stops at the first null character, so the last case shows up as "Mead". Its
        // explicit length of 7 is what keeps the null and the two letters after it in the tested
        // string.
        SCOPED_TRACE(c.name.c_str());
        EXPECT_EQ(LevelFiles::IsValidMapName(c.name), c.valid);
        const std::string base = LevelFiles::BasePath(m_tracks, c.name, true);
        if (c.listed)
            EXPECT_EQ(base, std::string("Assets/JSON/LevelDefinitions/") + c.name + "/" + c.name + "_right");
        else
            EXPECT_TRUE(base.empty());
    }
}

TEST_F(MapTest, AMapNameFromOutsideTheTrackListLoadsNothing)
{
    // A good map is loaded first, so that the checks at the end can tell a refused load from one
    // that cleared the name or the four-node graph.
    ASSERT_TRUE(Load("Meadow", false));
    CLogCapture log;
    EXPECT_FALSE(Load("../../../etc/passwd", false));
    EXPECT_FALSE(Load("Canyon_left.path", false));
    // The refusal is logged without repeating the refused name.
    EXPECT_EQ(log.Text().find("passwd"), std::string::npos);
    EXPECT_NE(log.Text().find("Refused map name"), std::string::npos);
    EXPECT_EQ(m_map.GetMapName(), "Meadow");
    EXPECT_EQ(m_paths.GetGraph().GetNodeCount(), 4);
}

TEST_F(MapTest, AListedMapWithoutPathFilesFailsToLoad)
{
    CLogCapture log;
    EXPECT_FALSE(Load("Canyon", false));
    EXPECT_NE(log.Text().find("Graph contains no nodes"), std::string::npos);
}

TEST(MapWithoutSideTest, RefusesToLoad)
{
    // SetSide is not called here, so the load has to stop at the missing track list and path
    // manager and report it.
    CMap map;
    CLogCapture log;
    EXPECT_FALSE(map.Load("Meadow", false, 0.0f, 1.0f, 0.0f, 1.0f, false, false));
    EXPECT_NE(log.Text().find("Map has no track list or path manager to load with"), std::string::npos);
}
