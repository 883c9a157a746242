#pragma once

#include "Game/App/Tasks/TaskBase.h"

#include <deque>
#include <memory>

// Runs its children one after another. A child is started only once every child ahead of it has finished;
// children that finish at their first poll all complete within one Update. A finished child is released at
// once, so the observers it holds unsubscribe then.
class CompoundTask : public TaskBase
{
public:
    // Allowed before and after Start: a late child runs after the children ahead of it.
    void AddTask(std::shared_ptr<TaskBase> task);

    void Start() override;
    bool Update() override;
    // The running child's.
    void Retry() override;
    // The child running now (the first unfinished one); null when all are done.
    const TaskBase *GetCurrentTask() const { return m_tasks.empty() ? nullptr : m_tasks.front().get(); }

private:
    std::deque<std::shared_ptr<TaskBase>> m_tasks;
};
