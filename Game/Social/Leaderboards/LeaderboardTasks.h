#pragma once

#include "Events/Observer.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/QXFriendList.h"
#include "Game/App/Tasks/TaskBase.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameSystemPointers;
class CWeeklyAwardsDataList;
struct SWeeklyAwardInfo;

namespace NLeaderboard
{
// How long a task waits for a file, a friend lookup or a ranks answer, in server milliseconds.
constexpr std::int64_t kTaskDeadlineMS = 30000;
// No friends to compare with (friends' boards only); counts as a good outcome.
constexpr EError::Enum kNoFriends = static_cast<EError::Enum>(8);

// Whether a task's outcome counts as good: 0, or no friends.
bool IsGoodStatus(EError::Enum status);
// The name a leaderboard file of a board key is published under: [A-Za-z0-9_] kept, every other byte as "-"
// and two upper-case hex digits (so ':' reads "-3A"). The key never steers a path; distinct keys give distinct
// names.
std::string LeaderboardFileID(const std::string &key);

// What the top-scores and banding tasks share: the file id, the friends' ranks request and the deadline. The
// caller's query and status are filled in place and must outlive the task. Main thread only.
class CLeaderboardFileTask : public TaskBase, public CObserver<CRanksReceivedEvent>
{
public:
    CLeaderboardFileTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                         EError::Enum *status, const char *name, bool bandings);
    ~CLeaderboardFileTask() override;

    void Start() override;
    bool Update() override;
    void HandleEvent(CRanksReceivedEvent *event, bool &stop) override;

protected:
    // The loaded file (top scores or bandings) into the query.
    virtual void ProcessFile() = 0;
    // The friends' answer, copied into the query.
    virtual void ProcessFriends() = 0;
    // Whether friends' boards need a connected login service first.
    virtual bool NeedsConnectedService() const { return false; }

    CGameSystemPointers *m_pointers;
    SLeaderboardInfo *m_query;

private:
    bool StillWorking() const;
    // Writes the status, logs "<name>::<where> - <text>" and ends the task.
    void Fail(EError::Enum status, const char *where, const std::string &text);
    bool CheckPreconditions(const char *where);
    bool CheckFileID(const char *where);
    bool UpdateFriends();
    bool PastDeadline() const;

    QXFriendList *m_friends;
    EError::Enum *m_status;
    const char *m_name;
    bool m_bandings;
    std::string m_fileID;
    std::string m_rankKey;
    std::int64_t m_deadline = 0;
    bool done = false;
    bool friendsRequested = false;
};

// Fills the query's entries with the top of its leaderboard: the first 101 lines of the published file
// (positions 0 to 100), or for a friends' board the ranks of the friends and the player; sorted and ranked
// from 0. Statuses: 3 empty file id or not ready, 1/2 the ranks preconditions, 4 a failed download or no answer
// by the deadline, 8 no friends.
class CFetchTopScoresTask : public CLeaderboardFileTask
{
public:
    // Lines 0 to kLastLine of a file are taken.
    static constexpr std::size_t kLastLine = 100;

    CFetchTopScoresTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                        EError::Enum *status);

private:
    void ProcessFile() override;
    void ProcessFriends() override;
};

// Fills the query's entries with one line per award band of the query's type, from the bandings file (the
// line at each band's last rank) or, for a friends' board, the friends' ranks. Scores below the floor are
// raised to it and marked not valid.
class CFetchBandingTask : public CLeaderboardFileTask
{
public:
    CFetchBandingTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                      EError::Enum *status);

private:
    void ProcessFile() override;
    void ProcessFriends() override;
    bool NeedsConnectedService() const override { return true; }
    void Finish();
};

// The player's own line on one finished leaderboard and the award it earned. The award (a new copy, owned by
// the caller), status and entry out-pointers must outlive the task. Main thread only.
class CFetchLeaderboardResultTask : public TaskBase, public CObserver<CRanksReceivedEvent>
{
public:
    CFetchLeaderboardResultTask(CGameSystemPointers *pointers, std::string leaderboardID, EType type,
                                SWeeklyAwardInfo **award, EError::Enum *status, SEntry *entry);
    ~CFetchLeaderboardResultTask() override;

    void Start() override;
    bool Update() override;
    void HandleEvent(CRanksReceivedEvent *event, bool &stop) override;

    std::string GetAwardString();
    void ApplyResult(SEntry &entry);

private:
    // The id of the player's line: the clan for the clan boards, else the signed-in user.
    std::string PlayerLineID() const;
    void Finish();

    CGameSystemPointers *m_pointers;
    std::string m_leaderboardID;
    EType m_type;
    SWeeklyAwardInfo **m_award;
    EError::Enum *m_status;
    SEntry *m_entry;
    QXFriendList m_friends;
    SLeaderboardInfo m_query;
    std::string m_rankKey;
    std::unique_ptr<CFetchTopScoresTask> m_child;
    std::int64_t m_deadline = 0;
    bool done = false;
};
} // namespace NLeaderboard
