/*
 * Loads the top scores of one leaderboard as a polled task. Start works out the leaderboard id and
 * asks the web-API module for its file; Update checks the file's state until it has loaded or
 * failed, then copies the rows into the caller's query, sorts and ranks them. Query and status are
 * borrowed pointers, so both must outlive the task. When Start gives up early it sets the status
 * and the done flag, and Update then returns true without touching the module.
 */
#include "Game/Objects/Profile/Leaderboards/LeaderboardTasks.h"

#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdint>

namespace NLeaderboard
{
namespace
{
// Gives null when there are no modules or the module is of another type, so callers have to test
// the result.
QXModuleLeaderboard *BoardModule()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    return modules != nullptr ? dynamic_cast<QXModuleLeaderboard *>(modules->GetModuleLeaderboard()) : nullptr;
}
} // namespace

CFetchTopScoresTask::CFetchTopScoresTask(CGameSystemPointers *pointers, SLeaderboardInfo *query,
                                         QXFriendList *friends, EError::Enum *status)
    : m_pointers(pointers), m_query(query), m_friends(friends), m_status(status)
{
}

void CFetchTopScoresTask::Start()
{
    if (m_query->type == EType::FRIENDS)
    {
        *m_status = static_cast<EError::Enum>(8);
        done = true;
        return;
    }
    // Resolved once and kept, so Update polls the file that Start asked for even if the current
    // leaderboard changes in between.
    m_fileID = ResolveEpochWeek(m_pointers, *m_query, GetCurrentLeaderboardInfo(m_pointers));
    if (m_fileID.empty())
    {
        QX_PRINT("CFetchTopScoresTask::Start() - lookup leaderboard ID is empty");
        *m_status = EError::NOT_READY;
        done = true;
        return;
    }
    std::string text;
    EError::Enum error = EError::NONE;
    QXModuleLeaderboard *module = BoardModule();
    if (!CanFetchRanks(m_pointers, false, error, text) || module == nullptr)
    {
        // A missing module takes precedence over the reason from CanFetchRanks, in the log as in
        // the status.
        QX_PRINT("CFetchTopScoresTask::Start() - %s", module == nullptr ? "no leaderboard module" : text.c_str());
        *m_status = module == nullptr ? EError::OFFLINE : error;
        done = true;
        return;
    }
    module->FetchLeaderboard(eLFK_TOP_SCORES, m_fileID);
}

bool CFetchTopScoresTask::Update()
{
    if (done)
        return true;
    QXModuleLeaderboard *module = BoardModule();
    // A missing module counts as an error, which ends the task instead of polling for ever. It
    // also means the module is not null once the state is eLFS_LOADED.
    const std::int32_t state = module != nullptr ? module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, m_fileID)
                                                 : static_cast<std::int32_t>(eLFS_ERROR);
    if (state == eLFS_ERROR || state == eLFS_ERROR_HTTP)
    {
        QX_PRINT("CFetchTopScoresTask::Update() - %s", state == eLFS_ERROR ? "eLFS_ERROR" : "eLFS_ERROR_HTTP");
        *m_status = EError::WEB_API;
        done = true;
        return true;
    }
    if (state != eLFS_LOADED)
        return false;
    const QXResponseLeaderboardTop *file = module->GetLeaderboardFile(eLFK_TOP_SCORES, m_fileID);
    if (file != nullptr)
    {
        for (const auto *lines : {&file->above, &file->equal, &file->below})
        {
            for (const QXResponseLeaderboardScore &line : *lines)
            {
                // The break leaves only the inner loop, but the test repeats for the next list, so
                // the limit holds across all three. Entries already in the query count towards it.
                if (m_query->entries.size() >= kMaxLines)
                    break;
                SEntry entry(line.userID);
                // A score past the signed range is held at its top.
                entry.score = static_cast<std::int64_t>(std::min<std::uint64_t>(line.score, INT64_MAX));
                entry.stats.Name = line.metadata;
                m_query->entries.push_back(entry);
            }
        }
    }
    // Sorting has to come first, because a rank is simply the position afterwards, counted from 0:
    // the first of three entries gets 0, the last 2.
    SortEntries(m_query->entries);
    for (std::size_t position = 0; position < m_query->entries.size(); ++position)
        m_query->entries[position].rank = static_cast<std::int64_t>(position);
    // Success does not write the status, so it still holds what the caller put there.
    done = true;
    return true;
}
} // namespace NLeaderboard
