/*
 * Children wait in a queue whose front is the running one; Update pops a finished front child,
 * starts the next and polls that one within the same call.
 */
#include "Game/App/Tasks/CompoundTask.h"

#include <utility>

void CompoundTask::AddTask(std::shared_ptr<TaskBase> task)
{
    m_tasks.push_back(std::move(task));
}

void CompoundTask::Start()
{
    if (!m_tasks.empty())
        m_tasks.front()->Start();
}

bool CompoundTask::Update()
{
    if (m_tasks.empty())
        return true;
    while (m_tasks.front()->Update())
    {
        m_tasks.pop_front();
        if (m_tasks.empty())
            return true;
        m_tasks.front()->Start();
    }
    return false;
}

void CompoundTask::Retry()
{
    if (!m_tasks.empty())
        m_tasks.front()->Retry();
}
