/*
 * Builds a quadtree over the logical width and height, once, in the constructor. Divide makes the
 * four children of a node and recurses into each; a node owns its children and points back to its
 * parent.
 */
#include "Game/Match/Zorbs/SpatialHashing.h"

#include "Game/Match/Maps/SimulationMetrics.h"

#include <cmath>

namespace
{
void Divide(CSpatialHashing::SNode &node, int levels)
{
    if (levels <= 0)
        return;
    const float x = node.min.x;
    const float y = node.min.y;
    const float w = node.max.x - node.min.x;
    const float h = node.max.y - node.min.y;
    // Quadrants 0 and 1 along the bottom, 2 and 3 along the top; corners cut to whole numbers.
    const CVec2 corners[4][2] = {
        {{x, y}, {x + w / 2.0f, y + h / 2.0f}},
        {{x + w / 2.0f, y}, {x + w, y + h / 2.0f}},
        {{x, y + h / 2.0f}, {x + w / 2.0f, y + h}},
        {{x + w / 2.0f, y + h / 2.0f}, {x + w, y + h}},
    };
    for (int i = 0; i < 4; ++i)
    {
        auto child = std::make_unique<CSpatialHashing::SNode>();
        // Neighbours cut their shared edge from the same value, so they meet without a gap: a
        // width of 5 from x = 0 splits into 0 to 2 and 2 to 5.
        child->min = {std::trunc(corners[i][0].x), std::trunc(corners[i][0].y)};
        child->max = {std::trunc(corners[i][1].x), std::trunc(corners[i][1].y)};
        child->parent = &node;
        child->quadrant = i;
        Divide(*child, levels - 1);
        // Moving the unique_ptr leaves the child at its address, so the parent pointers set one
        // level down stay valid.
        node.children[static_cast<size_t>(i)] = std::move(child);
    }
}
} // namespace

CSpatialHashing::CSpatialHashing(int depth) : m_root(std::make_unique<SNode>())
{
    m_root->max = {static_cast<float>(SimulationMetrics::kLogicalWidth),
                   static_cast<float>(SimulationMetrics::kLogicalHeight)};
    // Depth 2 gives 4 children and 16 grandchildren; 0 or less leaves the root undivided.
    Divide(*m_root, depth);
}

CSpatialHashing::~CSpatialHashing() = default;

void CSpatialHashing::OnObjectMoved(void *)
{
}
