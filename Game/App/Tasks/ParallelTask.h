#pragma once

#include "Game/App/Tasks/TaskBase.h"

#include <memory>
#include <vector>

// Starts all its children together, then polls only the first remaining one each frame and removes at most
// one child per frame. Children whose work completes in callbacks progress regardless of their place; one
// whose progress happens inside its own Update progresses only while it is first.
class ParallelTask : public TaskBase
{
public:
    void AddTask(std::shared_ptr<TaskBase> task);

    void Start() override;
    bool Update() override;
    // Every remaining child's.
    void Retry() override;
    // The child polled now (the first unfinished one); null when all are done.
    const TaskBase *GetCurrentTask() const { return m_tasks.empty() ? nullptr : m_tasks.front().get(); }

private:
    std::vector<std::shared_ptr<TaskBase>> m_tasks;
};
