/*
 * Ends a file task by giving the caller's function the outcome, cache directory, file name and
 * error from the shared blackboard, all within Start and before the task is woken.
 */
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileClientCallback.h"

#include "Networking/QXAPI/Impl/QXFileClientImpl.h"

BA_FileClientCallback::BA_FileClientCallback(QXFileClientCallback_t callback) : m_callback(std::move(callback)) {}

void BA_FileClientCallback::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    auto *board = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    if (board != nullptr && m_callback)
    {
        // A task that ended with an error (the answer read, its copy not stored) is no success.
        const bool failed = board->error.code != 0;
        // The error pointer is null when no code was recorded; otherwise it points into the
        // blackboard, so a caller that keeps the error must copy it.
        m_callback(board->m_Response.success && !failed, board->m_CacheDirectory,
                   board->m_FileName + board->m_SaveSuffix, failed ? &board->error : nullptr);
    }
    m_state = BehaviourTree::Success;
    if (board != nullptr)
        WakeFileTask(board);
}

std::unique_ptr<BehaviourTree::Action> BA_FileClientCallback::Clone() const
{
    return std::make_unique<BA_FileClientCallback>(*this);
}
