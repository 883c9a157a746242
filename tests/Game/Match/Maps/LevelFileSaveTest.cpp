/*
 * Checks that saving a path graph or a mask over an older file is all or nothing. A fault-free run
 * records the contents of versions A and B and counts the file steps of saving B over A. The
 * parameterised test then repeats that second save once per step with a fault armed there, and
 * compares what is left with the two recorded contents. A last test loads both kinds back and
 * compares them with freshly built copies.
 */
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
#include <functional>
#include <string>

namespace LevelFileSaveTests
{
using eFault = CFaultFileIO::eFault;

// A level file of either kind: version A saved first, then version B over it.
struct SLevelFile
{
    // Also the key given to Contents(), so it must match the file name that save writes.
    const char *name;
    std::function<bool(CBaseFileIO &, int version)> save;
};

// Version 0 has two nodes and one link, version 1 has three nodes and two links, so the two saves
// differ in content. Node 1, for example, runs from (10, 20) to (15, 40), a length of about 20.6.
CSparseGraph Graph(int version)
{
    CSparseGraph graph;
    for (int i = 0; i < 2 + version; ++i)
    {
        SGraphNode node;
        node.points = {CVec2(10.0f * static_cast<float>(i), 20.0f), CVec2(10.0f * static_cast<float>(i) + 5.0f, 40.0f)};
        node.distances = {0.0f, 20.6f};
        node.flags = i == 0 ? SGraphNode::kSpawnFlag : 0;
        graph.AddNode(node);
        if (i > 0)
            graph.AddLink(i - 1, i, 1, 0);
    }
    return graph;
}

// The version picks the painted row: row 1 for version 0, row 2 for version 1. The row reads 1, 2,
// 3, 1, 2, 3, 1, and the rest stays 0.
void FillMask(CMapMask &mask, int version)
{
    mask.InitialiseMask(7, 5);
    for (std::uint32_t x = 0; x < 7; ++x)
        mask.SetCell(x, static_cast<std::uint32_t>(version) + 1, static_cast<std::uint8_t>(x % 3 + 1));
}

const SLevelFile kFiles[] = {
    {"Harbour_left.path",
     [](CBaseFileIO &files, int version) {
         CJSONWrapper json(&files);
         return CSparseGraphHelper::Save(json, "Harbour_left.path", Graph(version));
     }},
    {"Harbour_left.mask",
     [](CBaseFileIO &files, int version) {
         CMapMask mask;
         FillMask(mask, version);
         return CMapMaskHelper::Save("Harbour_left.mask", mask, &files);
     }},
};

// What each version leaves in the file, and the number of file steps a save of B over A takes.
struct SReference
{
    std::string a;
    std::string b;
    int steps = 0;
};

// Counting starts after A is saved, so the steps are those of the overwriting save alone. The same
// reset before arming in the test makes step numbers mean the same in both runs.
SReference Reference(const SLevelFile &file)
{
    SReference reference;
    CFaultFileIO files;
    EXPECT_TRUE(file.save(files, 0));
    reference.a = files.Contents(file.name);
    files.StartCounting();
    EXPECT_TRUE(file.save(files, 1));
    reference.steps = files.StepCount();
    reference.b = files.Contents(file.name);
    return reference;
}

// Indexes the table by the enum's value, so the names must stay in the enum's order.
std::string FaultName(const testing::TestParamInfo<eFault> &fault)
{
    static const char *const kNames[] = {"None", "Fail", "ShortWrite", "DiskFull", "PowerCut", "Kill"};
    return kNames[static_cast<int>(fault.param)];
}

class CLevelFileSaveCut : public testing::TestWithParam<eFault>
{
};

// A fault at every step of a save in turn leaves the old file or the new one, never a part of either; a save
// that reports success left the new one.
TEST_P(CLevelFileSaveCut, EveryStepLeavesTheOldOrTheNewFile)
{
    // The fast style forks without running the program again, so the child goes on with the file
    // object already armed here.
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    for (const SLevelFile &file : kFiles)
    {
        SCOPED_TRACE(file.name);
        const SReference reference = Reference(file);
        ASSERT_NE(reference.a, reference.b);
        // Guards against a loop that would pass by injecting next to nothing.
        ASSERT_GT(reference.steps, 4);
        for (int step = 1; step <= reference.steps; ++step)
        {
            SCOPED_TRACE("fault at step " + std::to_string(step));
            CFaultFileIO files;
            ASSERT_TRUE(file.save(files, 0));
            files.StartCounting();
            files.Arm(step, GetParam());
            CLogCapture log;
            bool saved = false;
            if (GetParam() == eFault::Kill)
            {
                // The save runs in a child process, which the signal ends. If the armed step is
                // never reached, _Exit(0) ends the child normally and the expectation fails.
                EXPECT_EXIT(
                    {
                        file.save(files, 1);
                        std::_Exit(0);
                    },
                    testing::KilledBySignal(SIGKILL), "");
            }
            else
            {
                saved = file.save(files, 1);
            }
            files.Disarm();
            const std::string left = files.Contents(file.name);
            EXPECT_TRUE(left == reference.a || left == reference.b) << left.size() << " bytes";
            // Under Kill, saved stays false because the result is lost with the child. After a
            // power cut a reported success is not held to the new contents; old or new both pass.
            if (saved && !files.PoweredOff())
            {
                EXPECT_EQ(left, reference.b);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LevelFileSave, CLevelFileSaveCut,
                         testing::Values(eFault::Fail, eFault::ShortWrite, eFault::DiskFull, eFault::PowerCut,
                                         eFault::Kill),
                         FaultName);

// A saved graph and mask read back equal to what was saved.
TEST(LevelFileSave, TheSavedFilesReadBackEqual)
{
    CTempFolderFileIO files;
    ASSERT_TRUE(kFiles[0].save(files, 1));
    ASSERT_TRUE(kFiles[1].save(files, 1));
    CJSONWrapper json(&files);
    CSparseGraph graph;
    ASSERT_TRUE(CSparseGraphHelper::Load(json, "Harbour_left.path", graph, CVec2(), true));
    const CSparseGraph saved = Graph(1);
    // Stops here on a mismatch, since the loop dereferences nodes of both graphs by the same
    // index.
    ASSERT_EQ(graph.GetNodeCount(), saved.GetNodeCount());
    for (int i = 0; i < graph.GetNodeCount(); ++i)
    {
        EXPECT_EQ(graph.GetNode(i)->points, saved.GetNode(i)->points) << i;
        EXPECT_EQ(graph.GetNode(i)->flags, saved.GetNode(i)->flags) << i;
        EXPECT_EQ(graph.GetNodeLinkCount(i), saved.GetNodeLinkCount(i)) << i;
    }
    CMapMask mask;
    ASSERT_TRUE(CMapMaskHelper::Load("Harbour_left.mask", mask, &files, true));
    CMapMask expected;
    FillMask(expected, 1);
    ASSERT_EQ(mask.GetWidth(), expected.GetWidth());
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 7; ++x)
            EXPECT_EQ(mask.GetCell(x, y), expected.GetCell(x, y)) << x << "," << y;
}
} // namespace LevelFileSaveTests
