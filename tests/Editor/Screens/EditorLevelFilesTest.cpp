/*
 * Checks how one side of a level is named, loaded and saved by EditorLevelFiles, and what stays on
 * disk when a save is interrupted. Graph and FillMask build models whose sizes and points differ
 * from version to version, so a load shows which copy it read. CLevelFolders puts shipped files in
 * a folder beside the document folder, and the load test moves between the two by saving, deleting
 * and damaging documents. The fault test first counts the steps of a clean save, then repeats the
 * save with a fault at step 1, 2 and so on, comparing the bytes left behind with those of the old
 * and new versions.
 */
#include "Editor/Screens/EditorLevelFiles.h"

#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskHelper.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace EditorLevelFilesTests
{
using eFault = CFaultFileIO::eFault;

// A graph of `nodes` two-point nodes in a chain, the first spawning; its points tell versions apart.
CSparseGraph Graph(int nodes, float x)
{
    CSparseGraph graph;
    for (int i = 0; i < nodes; ++i)
    {
        SGraphNode node;
        // Graph(3, 10.0f) gives (10, 0)-(15, 9), (10, 20)-(15, 29) and (10, 40)-(15, 49). The
        // distance 10.3 is the rounded length of such a segment, the root of 5² + 9².
        node.points = {CVec2(x, 20.0f * static_cast<float>(i)), CVec2(x + 5.0f, 20.0f * static_cast<float>(i) + 9.0f)};
        node.distances = {0.0f, 10.3f};
        node.flags = i == 0 ? SGraphNode::kSpawnFlag : 0;
        graph.AddNode(node);
        // The first node has no predecessor, so a graph of n nodes gets n - 1 links.
        if (i > 0)
            graph.AddLink(i - 1, i, 1, 0);
    }
    return graph;
}

// Only row 1 receives the value, so the height must be at least 2; the other rows stay as
// InitialiseMask leaves them.
void FillMask(CMapMask &mask, unsigned width, unsigned height, std::uint8_t value)
{
    mask.InitialiseMask(width, height);
    for (unsigned x = 0; x < width; ++x)
        mask.SetCell(x, 1, value);
}

// A file access whose "Asset" storage is a folder of its own holding the shipped level files of one side.
class CLevelFolders : public CFaultFileIO
{
public:
    CLevelFolders()
    {
        // The asset folder is a sibling of the document folder, so a file written to one is never
        // found in the other by accident.
        m_assets = GetRootPath(Document) + "../Asset/";
        SetRootPath(Asset, m_assets);
    }
    // Writes the shipped files of Harbour's right side: a graph of 3 nodes and a 6 x 4 mask of value 1.
    void ShipHarbourRight()
    {
        // This path must equal what EditorLevelFiles::LevelFolder("Harbour") returns, or the load
        // would not find the files. The folder has to exist before the writer saves into it.
        const std::string folder = m_assets + "Assets/JSON/LevelDefinitions/Harbour/";
        std::filesystem::create_directories(folder);
        CRootFolderFileIO writer(folder);
        CJSONWrapper json(&writer);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(CSparseGraphHelper::Save(json, "Harbour_right.path", Graph(3, 10.0f)));
        CMapMask mask;
        FillMask(mask, 6, 4, 1);
        ASSERT_TRUE(CMapMaskHelper::Save("Harbour_right.mask", mask, &writer));
    }
    void WriteDocument(const std::string &name, const std::string &bytes)
    {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before the next load.
        std::ofstream(GetRootPath(Document) + name, std::ios::binary) << bytes;
    }
    void RemoveDocument(const std::string &name) { std::filesystem::remove(GetRootPath(Document) + name); }

private:
    std::string m_assets;
};

void ExpectSameGraph(const CSparseGraph &read, const CSparseGraph &expected)
{
    // Equal counts come first because the loop indexes both graphs by the nodes of `read`.
    // Distances and the ends of the links are not compared.
    ASSERT_EQ(read.GetNodeCount(), expected.GetNodeCount());
    for (int i = 0; i < read.GetNodeCount(); ++i)
    {
        EXPECT_EQ(read.GetNode(i)->points, expected.GetNode(i)->points) << i;
        EXPECT_EQ(read.GetNode(i)->flags, expected.GetNode(i)->flags) << i;
        EXPECT_EQ(read.GetNodeLinkCount(i), expected.GetNodeLinkCount(i)) << i;
    }
}
}

using namespace EditorLevelFilesTests;

TEST(EditorLevelFiles, NamesOfASide)
{
    EXPECT_EQ(EditorLevelFiles::BaseName("Harbour", 1), "Harbour_right");
    EXPECT_EQ(EditorLevelFiles::BaseName("Harbour", 0), "Harbour_left");
    // Side 1 is the right one; 0 and -1 both give the left.
    EXPECT_EQ(EditorLevelFiles::BaseName("Harbour", -1), "Harbour_left");
    EXPECT_EQ(EditorLevelFiles::BaseName("", 0), "_left") << "a save before any load";
    EXPECT_EQ(EditorLevelFiles::LevelFolder("Harbour"), "Assets/JSON/LevelDefinitions/Harbour/");
    // A name that could leave the folders is neither read nor written.
    CFaultFileIO files;
    CSparseGraph graph;
    CMapMask mask;
    CLogCapture log;
    EXPECT_FALSE(EditorLevelFiles::Load(&files, "../Harbour", 0, graph, mask).graphRead);
    const EditorLevelFiles::SSaveResult refused = EditorLevelFiles::Save(&files, "../x", 0, graph, mask);
    EXPECT_FALSE(refused.ok);
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(refused.text.rfind("Save failed", 0), 0u);
    // An empty name is accepted, unlike one with a path in it, and goes to the files starting with
    // "_left".
    EXPECT_TRUE(EditorLevelFiles::Save(&files, "", 0, graph, mask).ok);
    EXPECT_EQ(files.Contents("_left.path").empty(), false);
}

// Saved copies win per file; deleting one brings the shipped file back; damaged copies are passed over.
TEST(EditorLevelFiles, TheSavedCopiesWinPerFileAndDamagedOnesArePassedOver)
{
    CLevelFolders files;
    files.ShipHarbourRight();
    CSparseGraph graph;
    CMapMask mask;
    EditorLevelFiles::SLoadResult loaded = EditorLevelFiles::Load(&files, "Harbour", 1, graph, mask);
    EXPECT_TRUE(loaded.graphRead && loaded.maskRead);
    EXPECT_FALSE(loaded.graphFromDocument || loaded.maskFromDocument);
    ExpectSameGraph(graph, Graph(3, 10.0f));
    EXPECT_EQ(mask.GetWidth(), 6u);

    // Saved: the accepted models come back from the saved copies, and the game's readers read them equal.
    const CSparseGraph edited = Graph(5, 70.0f);
    CMapMask editedMask;
    FillMask(editedMask, 9, 7, 4);
    const EditorLevelFiles::SSaveResult saved = EditorLevelFiles::Save(&files, "Harbour", 1, edited, editedMask);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.text, "Saved Harbour right");
    // The same graph and mask are loaded into again, so a load must replace what the previous one
    // left there.
    loaded = EditorLevelFiles::Load(&files, "Harbour", 1, graph, mask);
    EXPECT_TRUE(loaded.graphFromDocument && loaded.maskFromDocument);
    ExpectSameGraph(graph, edited);
    ASSERT_EQ(mask.GetWidth(), 9u);
    ASSERT_EQ(mask.GetHeight(), 7u);
    for (unsigned x = 0; x < 9; ++x)
        for (unsigned y = 0; y < 7; ++y)
            EXPECT_EQ(mask.GetCell(x, y), editedMask.GetCell(x, y)) << x << "," << y;

    // The graph's copy goes: the shipped graph with the saved mask.
    files.RemoveDocument("Harbour_right.path");
    loaded = EditorLevelFiles::Load(&files, "Harbour", 1, graph, mask);
    EXPECT_FALSE(loaded.graphFromDocument);
    EXPECT_TRUE(loaded.maskFromDocument);
    ExpectSameGraph(graph, Graph(3, 10.0f));

    // Damaged copies, one at a time: a graph that is no graph and a mask wider than the editor's overlays.
    files.RemoveDocument("Harbour_right.mask");
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *logged;
    };
    CMapMask wide;
    FillMask(wide, 600, 600, 2);
    const std::vector<std::uint8_t> wideBytes = CMapMaskHelper::Encode(wide);
    // The graph cases are JSON that breaks off and JSON that parses but has a node without points.
    // The last mask is well encoded and refused for its size, 600 against a limit of 512.
    const Case cases[] = {
        {"Harbour_right.path", "{\"Nodes\": 7", "does not read"},
        {"Harbour_right.path", "{\"Nodes\": [{\"Points\": []}]}", "does not read"},
        {"Harbour_right.mask", "\x03\x00", "does not read"},
        {"Harbour_right.mask", std::string(wideBytes.begin(), wideBytes.end()), "larger than 512"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ": " + c.logged);
        files.WriteDocument(c.name, c.bytes);
        // A capture made inside the loop holds the messages of this case only.
        CLogCapture log;
        loaded = EditorLevelFiles::Load(&files, "Harbour", 1, graph, mask);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(loaded.graphRead && loaded.maskRead) << "the shipped file is read instead";
        EXPECT_FALSE(loaded.graphFromDocument || loaded.maskFromDocument);
        ExpectSameGraph(graph, Graph(3, 10.0f));
        EXPECT_EQ(mask.GetWidth(), 6u);
        // Left in place, this copy would be read again in the next case and log its own message
        // there.
        files.RemoveDocument(c.name);
    }
}

class CEditorSaveCut : public testing::TestWithParam<eFault>
{
};

// A fault at each counted step of a save leaves each file old or new, never cut short; a save that fails says so.
TEST_P(CEditorSaveCut, EveryStepLeavesTheOldOrTheNewCopies)
{
    // The fast style forks at the statement, so the child inherits the armed `files` and works on
    // the folder the parent inspects afterwards. Re-executing the test would start over with
    // objects of its own.
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    const CSparseGraph oldGraph = Graph(2, 10.0f);
    const CSparseGraph newGraph = Graph(4, 30.0f);
    CMapMask oldMask;
    CMapMask newMask;
    FillMask(oldMask, 5, 3, 1);
    FillMask(newMask, 8, 6, 2);
    // Indexed [file][version]: file 0 is the graph and 1 the mask, version 0 is old and 1 is new.
    std::string reference[2][2];
    int steps = 0;
    {
        CFaultFileIO files;
        ASSERT_TRUE(EditorLevelFiles::Save(&files, "Meadow", 0, oldGraph, oldMask).ok);
        reference[0][0] = files.Contents("Meadow_left.path");
        reference[1][0] = files.Contents("Meadow_left.mask");
        // Counting starts after the old version is saved, so `steps` covers only the overwriting
        // save that the loop repeats.
        files.StartCounting();
        ASSERT_TRUE(EditorLevelFiles::Save(&files, "Meadow", 0, newGraph, newMask).ok);
        reference[0][1] = files.Contents("Meadow_left.path");
        reference[1][1] = files.Contents("Meadow_left.mask");
        steps = files.StepCount();
    }
    // Too small a count would let the loop below pass while testing next to nothing.
    ASSERT_GT(steps, 8);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE("fault at step " + std::to_string(step));
        // Fresh storage for each step keeps the damage of one fault out of the next round.
        CFaultFileIO files;
        ASSERT_TRUE(EditorLevelFiles::Save(&files, "Meadow", 0, oldGraph, oldMask).ok);
        files.StartCounting();
        files.Arm(step, GetParam());
        CLogCapture log;
        EditorLevelFiles::SSaveResult result;
        if (GetParam() == eFault::Kill)
        {
            // The save runs in a child process that has to die by SIGKILL. Should it get through
            // the save, _Exit(0) ends it without running destructors, and the expectation fails
            // because no signal came.
            EXPECT_EXIT(
                {
                    EditorLevelFiles::Save(&files, "Meadow", 0, newGraph, newMask);
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");
        }
        else
        {
            result = EditorLevelFiles::Save(&files, "Meadow", 0, newGraph, newMask);
        }
        // Disarmed before the files are read back, so the armed fault cannot strike during the
        // checks.
        files.Disarm();
        const std::string left[2] = {files.Contents("Meadow_left.path"), files.Contents("Meadow_left.mask")};
        // Each file is judged by itself: a new graph beside an old mask passes, while a file cut
        // short matches neither reference.
        for (int file = 0; file < 2; ++file)
            EXPECT_TRUE(left[file] == reference[file][0] || left[file] == reference[file][1])
                << file << ": " << left[file].size() << " bytes";
        // The save ran in the child, so `result` here was never filled in.
        if (GetParam() == eFault::Kill)
            continue;
        if (result.ok)
        {
            EXPECT_EQ(result.text, "Saved Meadow left");
            // After a power cut a save may have reported success while old copies remain, so the
            // stricter check for new bytes is left out; old or new was checked above.
            if (!files.PoweredOff())
            {
                EXPECT_TRUE(left[0] == reference[0][1] && left[1] == reference[1][1]);
            }
        }
        else
        {
            // The text goes as far as the dot, so either the .path or the .mask file may be named
            // as the one that failed.
            EXPECT_EQ(result.text.rfind("Save failed: Meadow_left.", 0), 0u) << result.text;
            EXPECT_TRUE(log.Contains(result.text)) << log.Text();
        }
    }
}

std::string SaveFaultName(const testing::TestParamInfo<eFault> &info)
{
    // Indexed by the value of eFault, so the order must follow the enum; DiskFull needs its place
    // although no test here runs with it. gtest accepts only letters, digits and underscores in
    // these names.
    static const char *const kFaultNames[] = {"None", "Fail", "ShortWrite", "DiskFull", "PowerCut", "Kill"};
    return kFaultNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EditorLevelFiles, CEditorSaveCut,
                         testing::Values(eFault::Fail, eFault::ShortWrite, eFault::PowerCut, eFault::Kill),
                         SaveFaultName);
