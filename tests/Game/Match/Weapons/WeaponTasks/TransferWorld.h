#pragma once

#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "TaskWorld.h"

// Two sides of a match for tasks that carry Zorbs across: side 0 (own, with a map) and side 1 (other), whose
// round path starts left of side 0's right board edge (x 0), at (-100, laneY), and runs right.
struct STransferWorld
{
    static constexpr float kLaneY = 50.0f;

    STransferWorld()
    {
        SGraphNode node;
        node.points = {{-100.0f, kLaneY}, {500.0f, kLaneY}};
        graph.AddNode(node);
        path.SetNodes({0});
        other.zorbs.m_roundPath = &path;
        other.side.sideIndex = 1;
        own.side.map = &map;
        match.sides[0] = &own.side;
        match.sides[1] = &other.side;
        own.side.match = &match;
        other.side.match = &match;
    }
    STransferWorld(const STransferWorld &) = delete;
    STransferWorld &operator=(const STransferWorld &) = delete;

    CSparseGraph graph;
    CPath path {&graph};
    CMap map;
    STaskWorld own;
    STaskWorld other;
    SMatchSides match;
};
