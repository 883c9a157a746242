#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WeaponTaskHierarchy
{
// One node of a weapon's task tree. The root has no task; every other node holds one. A node owns its
// task and its children.
struct SNode
{
    SNode() = default;
    ~SNode();
    SNode(const SNode &) = delete;
    SNode &operator=(const SNode &) = delete;

    // The node and its task take the address; child i gets the path plus i, recursively.
    void SetAddress(const STaskAddress &newAddress);
    // The node reached by the child indices from here; null for an index out of range.
    SNode *GetNode(const std::vector<std::int32_t> &path);
    // The first node in pre-order (this one, then each child's subtree in order) whose task has the type.
    SNode *FindByType(std::uint32_t type);
    // A deep copy under the parent: the task's own clone, the same address, clones of the children.
    std::unique_ptr<SNode> Clone(SNode *newParent) const;

    STaskAddress address;
    std::unique_ptr<CWeaponTask> task;
    SNode *parent = nullptr;
    std::vector<std::unique_ptr<SNode>> children;
};
}
