/*
 * Builds one set of child prototypes and starts clones of them, finishing all Zorbs for one child
 * before the next child begins.
 */
#include "Game/Match/Weapons/WeaponTasks/ChildTaskSpread.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <algorithm>
#include <memory>

namespace ChildTaskSpread
{
std::size_t StartEachChildOnZorbs(CWeaponTask &task, const std::vector<CZorb *> &zorbs, std::size_t limit,
                                  CVec2 position, CVec2 direction)
{
    std::vector<CWeaponTask *> children;
    task.CreateChildTasks(children);
    const std::size_t count = std::min(limit, zorbs.size());
    for (CWeaponTask *child : children)
    {
        // Owns the prototype and deletes it once its clones are started. Three children, five
        // Zorbs and a limit of 2 start six clones.
        const std::unique_ptr<CWeaponTask> prototype(child);
        for (std::size_t i = 0; i < count; ++i)
            task.StartChildTask(prototype->Clone(), zorbs[i], position, direction);
    }
    return count * children.size();
}
}
