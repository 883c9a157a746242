/*
 * Start and Retry reach the children held at that moment, while Update polls the front child
 * alone, so a finished child further back stays until it becomes first.
 */
#include "Game/App/Tasks/ParallelTask.h"

#include <utility>

void ParallelTask::AddTask(std::shared_ptr<TaskBase> task)
{
    m_tasks.push_back(std::move(task));
}

void ParallelTask::Start()
{
    for (const std::shared_ptr<TaskBase> &task : m_tasks)
        task->Start();
}

bool ParallelTask::Update()
{
    if (m_tasks.empty())
        return true;
    if (m_tasks.front()->Update())
        m_tasks.erase(m_tasks.begin());
    return m_tasks.empty();
}

void ParallelTask::Retry()
{
    for (const std::shared_ptr<TaskBase> &task : m_tasks)
        task->Retry();
}
