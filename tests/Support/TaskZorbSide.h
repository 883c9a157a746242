#pragma once

#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"

#include <cstdint>
#include <memory>
#include <vector>

// Hands every running task copies of the same children.
class CCloningTaskSource final : public IWeaponTaskSource
{
public:
    void GetWeaponTasks(CWeapon *, std::vector<CWeaponTask *> &) override {}
    void GetSubTasks(CWeaponTask *, std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *) override
    {
        for (const auto &child : children)
            list.push_back(child->Clone());
    }
    std::vector<std::unique_ptr<CWeaponTask>> children;
};

// A task side with a Zorb manager, a weapon-task manager, a task source whose children write down the Zorbs
// they are started on, and a tower with one weapon. Zorbs stand still off any path where they are placed.
class CTaskZorbSide
{
public:
    // A child that writes down the Zorb it was started on and ends.
    class CLoggingChild : public CWeaponTask
    {
    public:
        explicit CLoggingChild(std::vector<const CZorb *> &log) : m_log(&log) {}
        CWeaponTask *Clone() const override { return new CLoggingChild(*this); }
        void FireAt(CZorb *target, CVec2, CVec2) override
        {
            m_log->push_back(target);
            Terminate();
        }

    protected:
        CLoggingChild(const CLoggingChild &other) = default;

    private:
        std::vector<const CZorb *> *m_log;
    };

    CTaskZorbSide()
    {
        side.zorbManager = &zorbs;
        side.weaponTaskManager = &tasks;
        side.taskSource = &source;
        weapon = new CWeapon(nullptr);
        weapon->AttachToTower(&tower, false);
        tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
        source.children.push_back(std::make_unique<CLoggingChild>(started));
    }
    ~CTaskZorbSide()
    {
        tasks.Clear();
        zorbs.Clear();
    }
    CTaskZorbSide(const CTaskZorbSide &) = delete;
    CTaskZorbSide &operator=(const CTaskZorbSide &) = delete;

    // A Zorb of radius 5 at the point, filed into the grid at the next Refile.
    CZorb *Place(std::uint32_t type, float x, float y, float health = 1.0f, std::int32_t leakDamage = 1,
                 float distance = 0.0f)
    {
        auto info = std::make_unique<SZorbInfo>();
        info->type = type;
        info->zoz = leakDamage;
        info->radius = 5.0f;
        info->initialHealth = health;
        auto *zorb = new CZorb;
        // Put straight into the list: numbered here as the side would number it.
        zorb->SetId(++lastZorbId);
        zorb->m_pInfo = info.get();
        zorb->m_health = health;
        zorb->m_maxHealth = health;
        zorb->SetDistance(distance);
        zorb->SetPosition(x, y);
        zorbs.m_objects.push_back(zorb);
        infos.push_back(std::move(info));
        return zorb;
    }
    SZorbInfo &InfoOf(const CZorb &zorb) { return *const_cast<SZorbInfo *>(zorb.m_pInfo); }
    // A step of no time: the grid follows the Zorbs placed.
    void Refile()
    {
        GameTime time;
        time.elapsed = 0.0f;
        zorbs.Process(time);
    }
    // Binds a task as a weapon fires it.
    template <class T>
    T *Fire(std::unique_ptr<T> task)
    {
        task->m_pSide = &side;
        task->SetWeapon(weapon);
        task->SetTower(&tower);
        T *held = task.get();
        tasks.Add(task.release());
        return held;
    }
    void Step(float dt)
    {
        GameTime time;
        time.elapsed = dt;
        tasks.Process(time);
    }

    SWeaponTaskSide side;
    CZorbManager zorbs;
    std::uint32_t lastZorbId = 0;
    CWeaponTaskManager tasks;
    CCloningTaskSource source;
    CTowerIdAllocator ids;
    CBaseTower tower {ids};
    CWeapon *weapon = nullptr; // owned by the tower's slot
    std::vector<const CZorb *> started;
    std::vector<std::unique_ptr<SZorbInfo>> infos;
};
