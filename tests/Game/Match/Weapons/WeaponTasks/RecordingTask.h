#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <memory>
#include <vector>

class CZorb;

// A child task that notes where it was started: which prototype (its tag), at which Zorb, point and direction,
// and the projectile speed its modifiers give it.
struct STaskStart
{
    int tag;
    CZorb *target;
    CVec2 position;
    CVec2 direction;
    float speedScale = 1.0f; // what the child's modifiers make of a projectile speed of 1
};

class CRecordingTask : public CWeaponTask
{
public:
    CRecordingTask(std::shared_ptr<std::vector<STaskStart>> log, int tag) : m_log(std::move(log)), m_tag(tag) {}

    CWeaponTask *Clone() const override { return new CRecordingTask(*this); }
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override
    {
        m_log->push_back({m_tag, target, position, direction, m_modifiers.ModifyProjectileSpeed(1.0f)});
    }

private:
    CRecordingTask(const CRecordingTask &other) : CWeaponTask(other), m_log(other.m_log), m_tag(other.m_tag) {}

    std::shared_ptr<std::vector<STaskStart>> m_log;
    int m_tag;
};
