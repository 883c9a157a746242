#pragma once

#include "Events/EventManager.h"

#include <vector>

class CWeaponTask;

// Sent when tasks terminated in a step, while they are still alive; observers drop what they hold of them.
// The list is not owned.
class CWeaponTasksTerminatedEvent : public IEvent
{
public:
    explicit CWeaponTasksTerminatedEvent(const std::vector<CWeaponTask *> *tasks) : m_tasks(tasks) {}
    const std::vector<CWeaponTask *> *m_tasks;
};
