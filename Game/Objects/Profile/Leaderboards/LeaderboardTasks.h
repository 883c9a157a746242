#pragma once

#include "Events/Observer.h"
#include "Game/Objects/Profile/Leaderboards/Leaderboard.h"
#include "Game/Tasks/TaskBase.h"

#include <string>

class CGameSystemPointers;
class QXFriendList;

namespace NLeaderboard
{
// Least form of the top-scores fetch: fills the caller's query with the top lines (at most 101) of the
// leaderboard file the server publishes for it, sorted and ranked from 0, and writes the outcome to the
// caller's status (both must outlive it): 3 for an empty file id, the preconditions' code when ranks cannot be
// fetched, 4 when the file fails to download. Friends' boards are not looked up yet: they end at once with
// status 8 (no friends to compare with). Main thread only.
class CFetchTopScoresTask : public TaskBase, public CObserver<CRanksReceivedEvent>
{
public:
    static constexpr std::size_t kMaxLines = 101;

    CFetchTopScoresTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                        EError::Enum *status);
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers *m_pointers;
    SLeaderboardInfo *m_query;
    [[maybe_unused]] QXFriendList *m_friends;
    EError::Enum *m_status;
    std::string m_fileID;
    bool done = false;
};
} // namespace NLeaderboard
