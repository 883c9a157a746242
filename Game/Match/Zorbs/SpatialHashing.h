#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <memory>
#include <vector>

// Told when a filed object moves.
class IPartitionListener
{
public:
    virtual ~IPartitionListener() = default;
    virtual void OnObjectMoved(void *object) = 0;
};

// A fixed quadtree over the simulation's logical screen. The Zorb manager builds one with itself; nothing
// files objects in it yet, so the moved notification does nothing.
class CSpatialHashing : public IPartitionListener
{
public:
    static constexpr int kRootQuadrant = 4;

    struct SNode
    {
        std::array<std::unique_ptr<SNode>, 4> children;
        SNode *parent = nullptr;
        std::vector<void *> objects;
        CVec2 min;
        CVec2 max;
        int quadrant = kRootQuadrant;
    };

    // Depth 1 gives the root and its four quadrants; each further level divides every leaf again.
    explicit CSpatialHashing(int depth);
    ~CSpatialHashing() override;

    void OnObjectMoved(void *object) override;

    const SNode &GetRoot() const { return *m_root; }

private:
    std::unique_ptr<SNode> m_root;
};
