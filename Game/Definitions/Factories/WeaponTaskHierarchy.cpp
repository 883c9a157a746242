/*
 * Keeps a tree of weapon tasks whose addresses mirror their position, and finds or copies its
 * nodes by recursion.
 */
#include "Game/Definitions/Factories/WeaponTaskHierarchy.h"

namespace WeaponTaskHierarchy
{
SNode::~SNode()
{
    // Children first, then the task.
    children.clear();
    task.reset();
}

void SNode::SetAddress(const STaskAddress &newAddress)
{
    address = newAddress;
    if (task)
        task->m_address = newAddress;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        // Each child starts from a fresh copy of the path: under {2}, child 1 gets {2, 1}.
        STaskAddress childAddress = newAddress;
        childAddress.path.push_back(static_cast<std::int32_t>(i));
        children[i]->SetAddress(childAddress);
    }
}

SNode *SNode::GetNode(const std::vector<std::int32_t> &path)
{
    // An empty path returns this node itself.
    SNode *node = this;
    for (const std::int32_t index : path)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= node->children.size())
            return nullptr;
        node = node->children[static_cast<std::size_t>(index)].get();
    }
    return node;
}

SNode *SNode::FindByType(std::uint32_t type)
{
    // The root has no task, so the pointer is tested before its type.
    if (task && task->m_typeIndex == type)
        return this;
    for (const std::unique_ptr<SNode> &child : children)
    {
        if (SNode *found = child->FindByType(type))
            return found;
    }
    return nullptr;
}

std::unique_ptr<SNode> SNode::Clone(SNode *newParent) const
{
    auto copy = std::make_unique<SNode>();
    copy->address = address;
    copy->parent = newParent;
    if (task)
        copy->task.reset(task->Clone());
    // Children take the copy as parent, not the source; its heap address stays the same when the
    // pointer is returned.
    for (const std::unique_ptr<SNode> &child : children)
        copy->children.push_back(child->Clone(copy.get()));
    return copy;
}
}
