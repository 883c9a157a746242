/*
 * Loads small path graphs into a CPathManager and checks which spawn node and path are current as
 * rounds end and Zorbs spawn. The manager is given the addresses of the fixture's round path, send
 * path and round number, so the tests see its choices in m_roundPath and steer it through
 * m_roundNumber and events. SetSide comes before Load, because a successful load hands over the
 * first path at once. Further tests cover the path cache, nearest-path queries, clearing and
 * reloading, and the factory that reads pattern modifiers from JSON.
 */
#include "Game/Match/Maps/Paths/PathManager.h"

#include "Events/EventManager.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathModifierFactory.h"
#include "Game/Match/Maps/Paths/PatternedPathModifier.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
json_spirit::mObject Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

// Three spawn nodes (0, 1, 2) leading into node 3, a dead end, and node 4, which no link reaches.
const char *const kThreeSpawns = R"({
  "Nodes": [
    {"Points": [[0, 0], [0, 10]], "Flags": 1},
    {"Points": [[10, 0], [10, 10]], "Flags": 1},
    {"Points": [[20, 0], [20, 10]], "Flags": 3},
    {"Points": [[10, 20], [10, 40]]},
    {"Points": [[50, 50], [60, 50]]}
  ],
  "Links": [
    {"Start": 0, "End": 3, "Flags": 1},
    {"Start": 1, "End": 3, "Flags": 1},
    {"Start": 2, "End": 3, "Flags": 1}
  ]
})";

// A side's path manager wired to its own event manager, Zorb paths and round number.
class PathManagerTest : public testing::Test
{
protected:
    PathManagerTest()
    {
        m_paths = std::make_unique<CPathManager>();
        m_paths->SetSide({nullptr, &m_events, &m_roundPath, &m_sendPath, &m_roundNumber});
    }

    bool Load(const char *text = kThreeSpawns) { return m_paths->Load(Parse(text), CVec2()); }
    // Gives the first node of the path last handed over, or -1 while there is none. It shows that
    // the round path follows the spawn index and not just the index itself.
    int CurrentStartNode() const { return m_roundPath == nullptr ? -1 : m_roundPath->GetNodes().front(); }

    // Members are destroyed in reverse order, so m_paths goes first, while the event manager and
    // the variables whose addresses it holds still exist.
    CEventManager m_events;
    CPath *m_roundPath = nullptr;
    CPath *m_sendPath = nullptr;
    std::int32_t m_roundNumber = 0;
    std::unique_ptr<CPathManager> m_paths;
};
} // namespace

TEST_F(PathManagerTest, LoadRegistersSpawnNodesAndHandsOverTheFirstPath)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_paths->GetSpawnNodes(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 0);
    ASSERT_NE(m_roundPath, nullptr);
    EXPECT_EQ(m_roundPath->GetNodes(), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_roundPath, m_paths->GetCurrentPath());

    const auto spawnPaths = m_paths->GetSpawnPaths();
    ASSERT_EQ(spawnPaths.size(), 3u);
    EXPECT_EQ(spawnPaths[2].second, 2);
    EXPECT_EQ(spawnPaths[2].first->GetNodes(), (std::vector<int>{2, 3}));
    const float diagonal = (CVec2(10.0f, 20.0f) - CVec2(0.0f, 10.0f)).Length();
    // Paths 0 and 2 cross to node 3 diagonally: 10 + 14.14 + 20, about 44.14. Path 1 goes straight
    // up: 10 + 10 + 20 = 40. Node 2 has flags 3, so a spawn node is recognised by its bit 1 and
    // not by flags equal to 1.
    EXPECT_EQ(m_paths->GetPathLengths(), (std::vector<float>{10.0f + diagonal + 20.0f, 40.0f, 10.0f + diagonal + 20.0f}));
}

TEST_F(PathManagerTest, GraphsNoZorbCouldTravelAreRefused)
{
    struct Case
    {
        const char *text;
        const char *line;
    };
    // The third graph has a spawn node, but its links form the cycle 0 to 1 to 0. With no dead end
    // in it there is no route, so reading succeeds and the route check refuses it.
    const Case cases[] = {
        {R"({"Nodes": [{"Points": [[0, 0], [1, 0]]}]})", "Path graph refused: it has no spawn node"},
        {R"({"Nodes": [{"Points": [[0, 0]], "Flags": 1}, {"Points": []}]})", "Graph node 1 has no points"},
        {R"({"Nodes": [{"Points": [[0, 0]], "Flags": 1}, {"Points": [[1, 1]]}],
             "Links": [{"Start": 0, "End": 1, "Flags": 1}, {"Start": 1, "End": 0, "Flags": 1}]})",
         "Path graph refused: no route from spawn node 0"},
        {"{}", "Graph contains no nodes"},
    };
    ASSERT_TRUE(Load());
    CPath *before = m_roundPath;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        EXPECT_FALSE(Load(c.text));
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        // The side keeps the graph and paths it had.
        EXPECT_EQ(m_paths->GetGraph().GetNodeCount(), 5);
        EXPECT_EQ(m_paths->GetSpawnNodes().size(), 3u);
        EXPECT_EQ(m_roundPath, before);
    }
}

TEST_F(PathManagerTest, SpawnIndicesOutOfRangeAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(Load());
    // Moves off the initial index 0 first, so that an index wrongly reset to 0 would show. The
    // three spawn nodes have indices 0 to 2, which makes 3 and -1 the nearest invalid ones.
    m_paths->SetSpawnNode(2);
    EXPECT_EQ(CurrentStartNode(), 2);
    for (int index : {3, -1})
    {
        CLogCapture log;
        m_paths->SetSpawnNode(index);
        EXPECT_NE(log.Text().find("Node index " + std::to_string(index) + " is not a registered spawn node"),
                  std::string::npos);
        EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 2);
        EXPECT_EQ(CurrentStartNode(), 2);
    }
}

TEST_F(PathManagerTest, PathsAreCachedByStartNode)
{
    ASSERT_TRUE(Load());
    CPath *cached = m_paths->GetPath(1, -1, true);
    // The end node is not part of the cache key: asking for end 3 returns the very path cached for
    // end -1. A route to a different end needs an uncached request.
    EXPECT_EQ(m_paths->GetPath(1, 3, true), cached);
    EXPECT_EQ(m_paths->GetPath(4, 0, true), nullptr);

    // With false as the last argument the caller owns the path and has to delete it, hence the
    // unique_ptr. Cached paths are left to the manager.
    std::unique_ptr<CPath> uncached(m_paths->GetPath(1, 3, false));
    ASSERT_NE(uncached, nullptr);
    EXPECT_NE(uncached.get(), cached);
    EXPECT_EQ(uncached->GetNodes(), (std::vector<int>{1, 3}));
}

TEST_F(PathManagerTest, NearestPathPrefersTheEarlierStartNodeOnATie)
{
    ASSERT_TRUE(Load());
    // The result is dropped; the call makes the paths of the three spawn nodes exist before the
    // query compares them.
    m_paths->GetSpawnPaths();
    CPath *path = nullptr;
    float along = -1.0f;
    // (10, 25) lies on node 3, which every path shares.
    ASSERT_TRUE(m_paths->GetNearestPath({12.0f, 25.0f}, path, along, false, 100.0f));
    EXPECT_EQ(path->GetNodes().front(), 0);
    const float diagonal = (CVec2(10.0f, 20.0f) - CVec2(0.0f, 10.0f)).Length();
    EXPECT_FLOAT_EQ(along, 10.0f + diagonal + 5.0f);

    CPath *far = nullptr;
    // The point is exactly 2 away from x = 10, so a limit of 2 finds nothing and leaves the path
    // pointer null, while 2.5 finds it. The limit itself is excluded.
    EXPECT_FALSE(m_paths->FindClosestPath({12.0f, 25.0f}, 2.0f, far, along));
    EXPECT_EQ(far, nullptr);
    EXPECT_TRUE(m_paths->FindClosestPath({12.0f, 25.0f}, 2.5f, far, along));
}

TEST_F(PathManagerTest, ClearForgetsPathsAndTheZorbManagersPathsIntoThem)
{
    ASSERT_TRUE(Load());
    // Stands in for a Zorb manager that is using a cached path. Clear must null this pointer too,
    // or it would refer to a path that no longer exists.
    m_sendPath = m_paths->GetPath(1, -1, true);
    m_paths->AddModifier(new CPatternedPathModifier(std::vector<std::vector<std::int32_t>>{{0}}));
    m_paths->Clear();
    EXPECT_EQ(m_roundPath, nullptr);
    EXPECT_EQ(m_sendPath, nullptr);
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), -1);
    EXPECT_TRUE(m_paths->GetSpawnNodes().empty());
    EXPECT_TRUE(m_paths->GetPathLengths().empty());
    // Modifiers survive Clear, unlike the spawn nodes and paths.
    EXPECT_EQ(m_paths->GetPatternSpawnNodes(), std::vector<std::int32_t>{0});
}

TEST_F(PathManagerTest, PatternChoosesTheSpawnNodeByRoundAndByZorb)
{
    ASSERT_TRUE(Load());
    CPathModifierFactory factory;
    IPathModifier *modifier = factory.Create(Parse(R"({"type": "pattern", "pattern": [0, [1, 2]]})"));
    ASSERT_NE(modifier, nullptr);
    m_paths->AddModifier(modifier);
    // Adding the same modifier again, or null, must change nothing. If the modifier ran twice per
    // Zorb, it would move two places in [1, 2] and land on the index it left, failing the sequence
    // 2, 1, 2 below.
    m_paths->AddModifier(modifier);
    m_paths->AddModifier(nullptr);
    EXPECT_EQ(m_paths->GetPatternSpawnNodes(), (std::vector<std::int32_t>{0, 1, 2}));

    // Ending round 0 selects the entry for round 1, which is [1, 2], and starts with its first
    // index. Ending round 1 later selects for round 2, and 2 modulo 2 entries wraps to entry 0.
    m_events.SendEvent(new CRoundEndedEvent(0, 30.0f));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 1);
    EXPECT_EQ(CurrentStartNode(), 1);

    // The spawn event carries no round, so the manager reads it from this variable. The events
    // sent here do not advance it.
    m_roundNumber = 1;
    for (int expected : {2, 1, 2})
    {
        m_events.SendEvent(new CZorbSpawnedEvent(nullptr, false, false));
        EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), expected);
        EXPECT_EQ(CurrentStartNode(), expected);
    }

    m_events.SendEvent(new CRoundEndedEvent(1, 30.0f));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 0);
    m_roundNumber = 2;
    m_events.SendEvent(new CZorbSpawnedEvent(nullptr, false, false));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 0);

    // Setting the round counts as the end of the round before it.
    m_events.SendEvent(new CRoundSetEvent(2));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 1);
}

TEST_F(PathManagerTest, AnEmptyPatternLogsAtEveryRoundEnd)
{
    ASSERT_TRUE(Load());
    m_paths->SetSpawnNode(2);
    m_paths->AddModifier(CPathModifierFactory().Create(Parse(R"({"type": "pattern", "pattern": []})")));
    CLogCapture log;
    m_events.SendEvent(new CRoundEndedEvent(0, 1.0f));
    m_events.SendEvent(new CRoundEndedEvent(1, 1.0f));
    m_events.SendEvent(new CZorbSpawnedEvent(nullptr, false, false));
    const std::vector<std::string> lines = log.Lines();
    // One line per round end and none for the Zorb. The capture starts after the modifier is
    // created, so messages from reading the definition would not count.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("Path modifier has no spawn pattern"), std::string::npos);
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 2);
}

TEST(PathModifierFactoryTest, DefinitionsAreReadOrRefusedWithTheirLogLine)
{
    struct Case
    {
        const char *text;
        bool created;
        const char *line; // empty: no log line
        std::vector<std::vector<std::int32_t>> pattern;
    };
    // A bad top-level element leaves an empty entry, so later entries keep their rounds: [1,
    // "two", ...] gives {1}, {}, .... A bad element inside a nested array is dropped, turning [3,
    // 4.5, 5] into {3, 5}. An unknown type is refused without a log line.
    const Case cases[] = {
        {R"({"pattern": [0]})", false, "Given object has no type for factory to use", {}},
        {R"({"type": 3, "pattern": [0]})", false, "Object type element is not a string", {}},
        {R"({"type": "spiral", "pattern": [0]})", false, "", {}},
        {R"({"type": "pattern"})", false, "Patterned path modifier JSON object has no element named \"pattern\"", {}},
        {R"({"type": "pattern", "pattern": 4})", false, "Patterned path modifier pattern element is not of type array", {}},
        {R"({"type": "pattern", "pattern": [1, "two", [3, 4.5, 5]]})", true,
         "Patterned path modifier pattern array element 1 contains invalid data type", {{1}, {}, {3, 5}}},
        {R"({"type": "pattern", "pattern": [[3, 4.5, 5]]})", true,
         "Patterned path modifier pattern array element [0, 1] contains invalid data type", {{3, 5}}},
    };
    const CPathModifierFactory factory;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        std::unique_ptr<IPathModifier> modifier(factory.Create(Parse(c.text)));
        ASSERT_EQ(modifier != nullptr, c.created);
        if (*c.line == '\0')
        {
            EXPECT_TRUE(log.Empty());
        }
        else
        {
            EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        }
        if (modifier)
        {
            EXPECT_EQ(static_cast<CPatternedPathModifier *>(modifier.get())->GetPattern(), c.pattern);
        }
    }
}

TEST_F(PathManagerTest, AnEmptyEntryKeepsTheSpawnNodeOfTheRoundBefore)
{
    ASSERT_TRUE(Load());
    // The invalid "x" becomes an empty entry 1. Ending round 1 selects entry 2 modulo 2 = 0, so
    // index 2; ending round 2 selects entry 3 modulo 2 = 1, which is empty and leaves the index
    // alone.
    m_paths->AddModifier(CPathModifierFactory().Create(Parse(R"({"type": "pattern", "pattern": [2, "x"]})")));
    m_events.SendEvent(new CRoundEndedEvent(1, 1.0f));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 2);
    m_events.SendEvent(new CRoundEndedEvent(2, 1.0f));
    EXPECT_EQ(m_paths->GetCurrentSpawnIndex(), 2);
}

TEST_F(PathManagerTest, ReloadingDropsThePathsOfTheOldGraph)
{
    ASSERT_TRUE(Load());
    m_paths->GetSpawnPaths();
    ASSERT_EQ(m_paths->GetPathLengths().size(), 3u);
    // One spawn node, in a graph with fewer nodes than the cached paths list.
    ASSERT_TRUE(Load(R"({"Nodes": [{"Points": [[0, 0], [0, 7]], "Flags": 1}]})"));
    EXPECT_EQ(m_paths->GetPathLengths(), std::vector<float>{7.0f});
    EXPECT_EQ(m_roundPath->GetNodes(), std::vector<int>{0});
    // Node 2 does not exist in the new graph. A path left over in the cache would be returned here
    // instead of null.
    EXPECT_EQ(m_paths->GetPath(2, -1, true), nullptr);
}
