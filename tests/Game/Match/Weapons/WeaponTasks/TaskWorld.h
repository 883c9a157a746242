#pragma once

#include "Events/EventManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/EnabledSubtaskFilter.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Children of every task: clones of the world's list of child prototypes, bound to the parent's side.
struct STaskWorldSource final : IWeaponTaskSource
{
    explicit STaskWorldSource(const std::vector<std::unique_ptr<CWeaponTask>> &prototypes) : children(prototypes) {}
    STaskWorldSource(const STaskWorldSource &) = delete;
    STaskWorldSource &operator=(const STaskWorldSource &) = delete;
    virtual ~STaskWorldSource() = default;

    void GetWeaponTasks(CWeapon *, std::vector<CWeaponTask *> &) override {}
    void GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *filter) override
    {
        const CEnabledSubtaskFilter &passes = filter != nullptr ? *filter : task->m_subtaskFilter;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            if (!passes.Passes(static_cast<std::int32_t>(i)))
                continue;
            CWeaponTask *child = children[i]->Clone();
            child->m_pSide = task->m_pSide;
            list.push_back(child);
        }
    }

    const std::vector<std::unique_ptr<CWeaponTask>> &children;
};

// One side for weapon-task tests: its events, Zorb manager (Zorbs placed by hand, off any path), task manager
// and a tower with a weapon at (0, 0). A task bound with Bind runs on it; children come from the list of
// child prototypes the test sets.
struct STaskWorld
{
    static constexpr float kStep = 1.0f / 60.0f;
    // Zorb types; a type's leak damage and ZOZ are its value.
    static constexpr std::uint32_t kRed = 2;
    static constexpr std::uint32_t kBlue = 4;
    static constexpr std::uint32_t kLead = 256;
    static constexpr std::uint32_t kVARO = 4096;

    STaskWorld()
    {
        SZorbManagerSide zorbSide;
        zorbSide.events = &events;
        zorbSide.roundNumber = &round;
        zorbs.SetSide(zorbSide);
        tasks.SetSide(&events, &round);
        side.eventManager = &events;
        side.zorbManager = &zorbs;
        side.weaponTaskManager = &tasks;
        side.taskSource = &source;
        tower.SetPosition(0.0f, 0.0f);
        weapon->AttachToTower(&tower, false);
    }

    ~STaskWorld()
    {
        tasks.Clear();
        delete weapon;
    }

    // A Zorb of the type (its leak damage and ZOZ are the type value) at a point, with a distance along its
    // way; the grid is rebuilt.
    CZorb *Place(std::uint32_t type, CVec2 at, float distance = 0.0f, float radius = 10.0f)
    {
        std::unique_ptr<SZorbInfo> &info = infos[{type, radius}];
        if (!info)
        {
            info = std::make_unique<SZorbInfo>();
            info->type = type;
            info->zoz = static_cast<std::int32_t>(type);
            info->radius = radius;
            info->initialHealth = 1.0f;
        }
        auto *zorb = new CZorb;
        // Put straight into the list: numbered here, from a range the manager's own numbering (replacements,
        // children) never reaches in a test.
        zorb->SetId(++lastZorbId);
        zorb->m_pInfo = info.get();
        zorb->SetDistance(distance);
        zorb->SetPosition(at.x, at.y);
        zorbs.m_objects.push_back(zorb);
        Rebuild();
        return zorb;
    }

    void Rebuild()
    {
        GameTime time;
        time.elapsed = 0.0f;
        zorbs.Process(time);
    }

    // Binds a task to the side, weapon and tower, and hands it to the task manager.
    template <class T>
    T *Bind(T *task)
    {
        task->m_pSide = &side;
        task->SetWeapon(weapon);
        task->SetTower(&tower);
        task->m_modifiers = tower.m_modifierStack;
        tasks.Add(task);
        return task;
    }

    // One side step of the tasks.
    void Step(float dt = kStep)
    {
        GameTime time;
        time.elapsed = dt;
        tasks.Process(time);
    }

    CEventManager events;
    std::int32_t round = 1;
    std::map<std::pair<std::uint32_t, float>, std::unique_ptr<SZorbInfo>> infos;
    CTowerIdAllocator towerIds;
    CBaseTower tower {towerIds};
    CWeapon *weapon = new CWeapon(nullptr);
    CZorbManager zorbs;
    std::uint32_t lastZorbId = 1u << 30;
    SWeaponTaskSide side;
    std::vector<std::unique_ptr<CWeaponTask>> children;
    STaskWorldSource source {children};
    CWeaponTaskManager tasks;
};
