/*
 * Settles a clash between the cached copy of a file and the server's, through leaves that pass
 * their findings on in the shared blackboard. The save suffix keeps the server's copy beside the
 * local one. A resolution mode is then set, either by recognising this device's own upload or by
 * the game's answer, and the last step deletes or renames files to match. Suffix, response and
 * mode must all be in the blackboard before that step runs.
 */
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileConflict.h"

#include "BehaviourTree/Composite.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"

namespace
{
// Appended to the name the game gets for the local side of a conflict: "save.dat" is passed as
// "save.dat.mine".
constexpr const char *kMineSuffix = ".mine";
}

BA_SetAppendFileSavePath::BA_SetAppendFileSavePath(std::string suffix) : m_Suffix(std::move(suffix)) {}

void BA_SetAppendFileSavePath::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    auto *board = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    if (board == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    board->m_SaveSuffix = m_Suffix;
    m_state = BehaviourTree::Success;
    WakeFileTask(board);
}

std::unique_ptr<BehaviourTree::Action> BA_SetAppendFileSavePath::Clone() const
{
    return std::make_unique<BA_SetAppendFileSavePath>(*this);
}

BA_CheckResolutionMode::BA_CheckResolutionMode(int32_t mode) : m_Mode(mode) {}

void BA_CheckResolutionMode::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    const auto *board = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    // A different mode fails the leaf without recording an error, so the mismatch steers the tree
    // and does not mark the task as broken.
    m_state = board != nullptr && board->m_ResolutionMode == m_Mode ? BehaviourTree::Success : BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_CheckResolutionMode::Clone() const
{
    return std::make_unique<BA_CheckResolutionMode>(*this);
}

void BA_CheckOwnUpload::Start(BehaviourTree::IBlackboard *blackboard)
{
    auto *board = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    // The digest is taken from the server's data in m_Response, so the download must have filled
    // it before this leaf runs.
    if (board == nullptr || board->m_Client == nullptr ||
        !board->m_Client->WasSentFromHere(board->GetCachePath(), SaltedFileDigest(board->m_Response.data)))
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    QX_PRINT("The server's copy of %s is this device's own unanswered upload: the local copy replaces it",
             board->m_FileName.c_str());
    // This is the same mode the game could choose, so BA_ResolveConflict needs no extra case for
    // an own upload.
    board->m_ResolutionMode = QXConflictResolutionKeepLocal;
    m_state = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_CheckOwnUpload::Clone() const
{
    return std::make_unique<BA_CheckOwnUpload>(*this);
}

BA_ConflictedFileCallback::BA_ConflictedFileCallback(QXFileClientConflictCallback_t callback)
    : m_Callback(std::move(callback))
{
}

void BA_ConflictedFileCallback::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    if (m_Blackboard == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    if (m_Callback)
    {
        const std::string &name = m_Blackboard->m_FileName;
        // The action lives as long as its tree; a resolver called after the task is gone does nothing.
        std::weak_ptr<BehaviourTree::Composite> tree = m_Blackboard->m_Tree;
        // State and blackboard are set before this call, so a game that answers at once, inside
        // its callback, is handled like one that answers much later.
        m_Callback(m_Blackboard->m_CacheDirectory, name + kMineSuffix, name + m_Blackboard->m_SaveSuffix,
                   [this, tree](QXConflictResolutionType mode) {
                       // The locked pointer also holds the tree while the answer is applied, so
                       // waking the task cannot free this leaf halfway through.
                       if (const auto alive = tree.lock())
                           OnConflictResolved(mode);
                   });
    }
    else
    {
        // Without a callback no answer could ever come, so the leaf fails instead of staying in
        // the running state.
        m_Blackboard->error = QXError(7, "BA_ConflictedFileCallback::m_Callback should not be null", "", "", -1);
        m_state = BehaviourTree::Failure;
    }
    WakeFileTask(m_Blackboard);
}

std::unique_ptr<BehaviourTree::Action> BA_ConflictedFileCallback::Clone() const
{
    return std::make_unique<BA_ConflictedFileCallback>(*this);
}

void BA_ConflictedFileCallback::OnConflictResolved(QXConflictResolutionType mode)
{
    // A second answer, or one after the task was reset, changes nothing.
    if (m_Blackboard == nullptr || m_state != BehaviourTree::Running)
        return;
    m_Blackboard->m_ResolutionMode = mode;
    m_state = BehaviourTree::Success;
    WakeFileTask(m_Blackboard);
}

BA_ResolveConflict::BA_ResolveConflict(CBaseFileIO *fileIO) : m_FileIO(fileIO) {}

void BA_ResolveConflict::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    if (m_Blackboard == nullptr || m_FileIO == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    const std::string path = m_Blackboard->GetCachePath();
    // The suffix must not be empty here: both paths would then be equal, and keeping the local
    // copy would delete it.
    const std::string serverCopy = path + m_Blackboard->m_SaveSuffix;
    const CFilePolicy &cache = m_FileIO->m_cachePolicy;
    switch (m_Blackboard->m_ResolutionMode)
    {
    case QXConflictResolutionKeepLocal:
        // The cache index is left as it is, so the local copy does not take on the ETag of the
        // server's copy.
        m_state = BehaviourTree::Success;
        if (m_FileIO->FileExists(serverCopy, cache))
            m_FileIO->FileDelete(serverCopy, cache);
        break;
    case QXConflictResolutionTakeServer:
        // The index is updated only after the rename worked, so the server's ETag and digest are
        // not recorded for the old local file.
        if (m_FileIO->FileExists(serverCopy, cache) && m_FileIO->FileRename(serverCopy, path, cache) &&
            m_Blackboard->m_Client != nullptr)
            m_Blackboard->m_Client->UpdateCacheEntry(path, m_Blackboard->m_Response.etag,
                                                     SaltedFileDigest(m_Blackboard->m_Response.data));
        m_state = BehaviourTree::Success;
        break;
    default:
        m_Blackboard->error = QXError(6, "File conflict has not been resolved", "", "", -1);
        m_state = BehaviourTree::Failure;
        break;
    }
    WakeFileTask(m_Blackboard);
}

std::unique_ptr<BehaviourTree::Action> BA_ResolveConflict::Clone() const
{
    return std::make_unique<BA_ResolveConflict>(*this);
}
