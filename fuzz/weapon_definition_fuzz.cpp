// Feeds arbitrary text as a weapon definition, then as an upgrade's adjust and replace objects over the
// tree it made: no exception leaves the factory, every node below a root holds a task, and a tree clones.
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using WeaponTaskHierarchy::SNode;

// Walks the tree depth first. Only the root may lack a task, as it can be a mere holder for the
// top-level tasks.
void CheckTree(const SNode &node, bool root)
{
    if (!root && !node.task)
        std::abort();
    for (const std::unique_ptr<SNode> &child : node.children)
    {
        // A null parent is accepted, but one that is set must be the node that owns the child.
        if (!child || (child->parent != nullptr && child->parent != &node))
            std::abort();
        CheckTree(*child, false);
    }
}

// Offers the same operation to each node that has a task, parents before children; a root without
// a task is passed over.
void ChangeAll(CWeaponFactory &factory, SNode &node, const json_spirit::mObject &operation, std::uint32_t kind)
{
    if (node.task)
        factory.ReadTask(operation, node, true, kind);
    for (const std::unique_ptr<SNode> &child : node.children)
        ChangeAll(factory, *child, operation, kind);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    // Shared by all inputs of the process, so any state the factory gathers carries over to the
    // next run.
    static CWeaponFactory factory;
    const json_spirit::mObject &definition = value.get_obj();
    const std::unique_ptr<SWeaponInfo> info(factory.Create(definition));
    if (!info)
        return 0;
    // The prototype must point back at the very record that was returned, not at a temporary one
    // used while reading.
    if (!info->taskTree || info->prototype->m_pInfo != info.get())
        std::abort();
    CheckTree(*info->taskTree, true);
    const std::size_t children = info->taskTree->children.size();
    ChangeAll(factory, *info->taskTree, definition, CWeaponTask::kAdjust);
    ChangeAll(factory, *info->taskTree, definition, CWeaponTask::kReplace);
    // Adjusting and replacing may change tasks, but must not add or drop children of the root.
    if (info->taskTree->children.size() != children)
        std::abort();
    CheckTree(*info->taskTree, true);
    const std::unique_ptr<SWeaponInfo> copy = info->Clone();
    CheckTree(*copy->taskTree, true);
    // Built from the definition after both changes; declared after info, it is destroyed first.
    std::unique_ptr<CWeapon> weapon(factory.Instantiate(info.get()));
    if (!weapon)
        std::abort();
    return 0;
}
