/*
 * Checks how CTrackList reads the track list and the level file of each track through a
 * CDesktopFileIO. One test reads the assets of the source tree; the others write small JSON files
 * into a temp folder and load from there. The list names the tracks and tells which have water,
 * while the level files supply distances. Incomplete records cost only themselves, but a value of
 * the wrong type empties the whole list.
 */
#include "Game/Definitions/Data/TrackList.h"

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
std::vector<uint8_t> Bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Track lists read through the asset storage of a chosen root.
class CTrackListTest : public testing::Test
{
protected:
    // The file access writes nothing here; its own folders go to the temp folder all the same.
    void UseRoot(const std::string &root)
    {
        // Both variables are set before the file access is built, and the last argument 1
        // overwrites values already present. They stay set for the process after the test.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", root);
    }
    void WriteList(const std::string &text) { m_folder.Write("Assets/JSON/tracklist.json", Bytes(text)); }
    void WriteLevel(const std::string &name, const std::string &text)
    {
        // The level name occurs twice in the path: "Good" is written to
        // LevelDefinitions/Good/Good_left.map. The content is JSON despite the extension.
        m_folder.Write("Assets/JSON/LevelDefinitions/" + name + "/" + name + "_left.map", Bytes(text));
    }
    // Files have to be written before this call. Without WriteList it loads from a folder that has
    // no list.
    CTrackList LoadTemp()
    {
        UseRoot(m_folder.Path().string());
        CTrackList list;
        list.Load(m_fileIO.get());
        return list;
    }

    // Declared before m_fileIO, so the folder outlives the file access that uses it.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

TEST_F(CTrackListTest, AssetsGiveTheTracksWithTheirDistances)
{
    UseRoot(QF_SOURCE_DIR);
    CTrackList list;
    list.Load(m_fileIO.get());

    // Rows follow the order of the loaded list, as the loop compares by index. 80 is also the
    // default of both distances.
    struct Expected
    {
        const char *name;
        const char *displayName;
        bool water;
        float pathPointDistance;
        float sentPathPointDistance;
    } expected[] = {
        {"Meadow", "Meadow Loop", false, 40.0f, 80.0f},
        {"Harbour", "Harbour Docks", true, 120.5f, 60.0f},
        {"Canyon", "Red Canyon", false, 80.0f, 80.0f},
        {"Lagoon", "Blue Lagoon", true, 80.0f, 95.0f},
        {"park", "City Park", false, 40.0f, 80.0f},
    };
    const std::vector<STrack> tracks = list.GetTracks();
    // Stops the test on a differing count, since the loop would otherwise index past the expected
    // rows.
    ASSERT_EQ(tracks.size(), std::size(expected));
    for (std::size_t i = 0; i < tracks.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tracks[i].name, expected[i].name);
        EXPECT_EQ(tracks[i].displayName, expected[i].displayName);
        EXPECT_EQ(tracks[i].water, expected[i].water);
        EXPECT_EQ(tracks[i].pathPointDistanceFromEnd, expected[i].pathPointDistance);
        EXPECT_EQ(tracks[i].sentPathPointDistanceFromEnd, expected[i].sentPathPointDistance);
    }
    EXPECT_TRUE(list.HasTrack("Harbour"));
    // Names are matched with their case.
    EXPECT_FALSE(list.HasTrack("harbour"));
    EXPECT_EQ(list.FindNamedEntry("Lagoon").displayName, "Blue Lagoon");
}

TEST_F(CTrackListTest, UnknownNameGivesTheDefaultTrack)
{
    // No list was written, so any name is unknown. The track is copied while the temporary list
    // still exists.
    const STrack track = LoadTemp().FindNamedEntry("Nowhere");
    EXPECT_EQ(track.name, "");
    EXPECT_EQ(track.displayName, "");
    EXPECT_FALSE(track.water);
    EXPECT_EQ(track.pathPointDistanceFromEnd, 80.0f);
    EXPECT_EQ(track.sentPathPointDistanceFromEnd, 80.0f);
}

TEST_F(CTrackListTest, IncompleteRecordsAreReportedAndDropped)
{
    // Name, display name and water state sit at indexes 1, 2 and 5. "Short" ends at index 4 and
    // lacks only the water state; ["Alone"] lacks all three, which makes two water messages and
    // one of each other kind. The odd types at indexes 0, 3 and 4 do no harm.
    WriteList(R"({"Tracks": [[9, "Short", "Too short", 0, 0], ["Alone"], [true, "Dup", "First", {}, [], true],
                             [0, "Dup", "Second", 0, 0, false]]})");
    CLogCapture log;
    const CTrackList list = LoadTemp();

    EXPECT_EQ(log.Count("Failed to read track water state"), 2u);
    EXPECT_EQ(log.Count("Failed to read track name"), 1u);
    EXPECT_EQ(log.Count("Failed to read track display name"), 1u);
    const std::vector<STrack> tracks = list.GetTracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].displayName, "First");
    EXPECT_TRUE(tracks[0].water);
    EXPECT_EQ(tracks[1].displayName, "Second");
    // Duplicate names are both kept, and the lookup returns the earlier one.
    EXPECT_EQ(list.FindNamedEntry("Dup").displayName, "First");
}

TEST_F(CTrackListTest, MissingOrEmptyListGivesNoTracksAndNoAssertion)
{
    // The null case must come first, because a list written by a later case stays in the folder.
    // The cast lets the braced values share one type.
    for (const char *text : {static_cast<const char *>(nullptr), "", "{}"})
    {
        SCOPED_TRACE(text != nullptr ? text : "no file");
        if (text != nullptr)
            WriteList(text);
        CLogCapture log;
        EXPECT_TRUE(LoadTemp().GetTracks().empty());
        EXPECT_FALSE(log.Contains("Failed to read track"));
    }
}

// A value of the wrong type used to escape from Load.
TEST_F(CTrackListTest, WrongTypeIsLoggedAndKeepsTheListEmpty)
{
    // A readable level file, so that the list alone causes the failures below.
    WriteLevel("Good", R"({"PathPointDistanceFromEnd": 10})");
    // The wrong types are a number as name, a text as water state, a text in place of a record and
    // an object in place of the array. In the first and third text a good record comes before the
    // bad one and is discarded with it.
    for (const char *text : {R"({"Tracks": [[0, "Good", "Good", 0, 0, true], [0, 7, "Number name", 0, 0, true]]})",
                             R"({"Tracks": [[0, "Good", "Good", 0, 0, "yes"]]})",
                             R"({"Tracks": [[0, "Good", "Good", 0, 0, true], "not a record"]})",
                             R"({"Tracks": {"Good": 1}})"})
    {
        SCOPED_TRACE(text);
        WriteList(text);
        CLogCapture log;
        CTrackList list;
        EXPECT_NO_THROW(list = LoadTemp());
        EXPECT_TRUE(list.GetTracks().empty());
        EXPECT_TRUE(log.Contains("Could not read the track list"));
    }
}

TEST_F(CTrackListTest, LevelFileWithWrongTypeIsLoggedAndKeepsTheListEmpty)
{
    // The list itself is correct here, so the failure comes from the text "far" in the level file,
    // and it is reported with the same message.
    WriteList(R"({"Tracks": [[0, "Good", "Good", 0, 0, true]]})");
    WriteLevel("Good", R"({"PathPointDistanceFromEnd": "far"})");
    CLogCapture log;
    EXPECT_TRUE(LoadTemp().GetTracks().empty());
    EXPECT_TRUE(log.Contains("Could not read the track list"));
}
} // namespace
