#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/Tasks/TaskBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CGameSystemPointers;

// The tasks that fetch what the game shows of one clan. Each writes into a record and an error slot that its
// owner holds (both must outlive it), subscribes before it calls, takes only its own answer (ranks by board key,
// statistics by the ids it awaits, clans by id) and unsubscribes on its answer and when dropped. A follow-up call
// is made in the next Update, outside the delivery of the answer before it, so that an answer sent at once still
// arrives. A task is finished at its first Update after its slot holds an error. Main thread only.
namespace NGuild
{
// The leaderboard period of a selector: 0 current, 1 previous, 2 next, anything else the board name given.
NLeaderboard::ESession PeriodOfSelector(std::int32_t period);
// A rank query of the clan tasks.
NLeaderboard::SLeaderboardInfo MakeRankQuery(std::int32_t kind, std::int32_t period, const std::string &boardName,
                                             const std::string &guildID, bool compiled);

// The clan record by id (web-API form), then its score on the clan-wide clan board.
class CFetchGuildInfoTask : public TaskBase,
                            public CObserver<CFetchGuildsResultEvent>,
                            public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildInfoTask(CGameSystemPointers *pointers, std::string guildID, SGuildInfo *info, EError::Enum *error);
    ~CFetchGuildInfoTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CFetchGuildsResultEvent *event, bool &stop) override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    std::string sGuildID;
    SGuildInfo *pInfo;
    EError::Enum *pError;
    bool bDone = false;
    bool m_askScore = false;
    std::string m_scoreKey;
    NLeaderboard::SLeaderboardInfo sScoreQuery;
};

// The clan's members (up to its maximum plus the applicants' limit), replacing the member map.
class CFetchGuildMembersTask : public TaskBase, public CObserver<CFetchMembersResultEvent>
{
public:
    CFetchGuildMembersTask(CGameSystemPointers *pointers, const SGuildInfo *info,
                           std::map<std::string, SGuildMemberInfo> *members, EError::Enum *error);
    ~CFetchGuildMembersTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CFetchMembersResultEvent *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    const SGuildInfo *pInfo;
    std::map<std::string, SGuildMemberInfo> *pMembers;
    EError::Enum *pError;
    bool bDone = false;
};

// Each member's public statistics. Each awaited id counts once; a failure gives ERR_GUILD_BAD_RESPONSE; the
// step ends with that error when the answers have not all come within kDeadlineMS of the clock.
class CFetchGuildMemberStatsTask : public TaskBase, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr std::int64_t kDeadlineMS = 30000;
    // Milliseconds of a steady clock; empty: the system's.
    using tClock = std::function<std::int64_t()>;
    static void SetClock(tClock clock);

    CFetchGuildMemberStatsTask(CGameSystemPointers *pointers, std::map<std::string, SGuildMemberInfo> *members,
                               EError::Enum *error);
    ~CFetchGuildMemberStatsTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

private:
    void Finish();

    CGameSystemPointers *m_pointers;
    std::map<std::string, SGuildMemberInfo> *pMembers;
    EError::Enum *pError;
    bool bDone = false;
    std::int32_t iReceived = 0;
    std::set<std::string> m_awaited;
    std::int64_t m_startedMS = 0;
};

// Each member's contribution (per-member clan board) and war-chest spend (per-member spend board).
class CFetchGuildMemberContributionsTask : public TaskBase, public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildMemberContributionsTask(CGameSystemPointers *pointers, std::string guildID,
                                       std::map<std::string, SGuildMemberInfo> *members, EError::Enum *error,
                                       std::int32_t period, std::string boardName);
    ~CFetchGuildMemberContributionsTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    std::string sGuildID;
    std::int32_t iPeriod;
    std::string sBoardName;
    std::map<std::string, SGuildMemberInfo> *pMembers;
    EError::Enum *pError;
    bool bDone = false;
    std::vector<std::string> m_keys; // clan board, spend board
};

// The clan's war chest: the player's score and keys, the clan's keys, hero bonuses and heroes, and its tier.
class CFetchWarChestTask : public TaskBase, public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchWarChestTask(CGameSystemPointers *pointers, std::string guildID, std::string playerID,
                       const std::map<std::string, SGuildMemberInfo> *members, SWarChestInfo *warChest,
                       EError::Enum *error, std::int32_t period, std::string boardName);
    ~CFetchWarChestTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;

private:
    void Apply(const NLeaderboard::SLeaderboardInfo &board);

    CGameSystemPointers *m_pointers;
    std::string sGuildID;
    std::string sPlayerID;
    const std::map<std::string, SGuildMemberInfo> *pMembers;
    std::int32_t iPeriod;
    std::string sBoardName;
    bool bDone = false;
    SWarChestInfo *pWarChest;
    EError::Enum *pError;
    std::vector<std::string> m_keys;
};

// The chained forms' base: the record and slot they fill.
class CFetchGuildInfoCompoundTask : public CompoundTask
{
public:
    SGuildInfo *GetInfo() const { return pInfo; }

protected:
    CFetchGuildInfoCompoundTask(SGuildInfo *info, EError::Enum *error) : pInfo(info), pError(error) {}

    SGuildInfo *pInfo;
    EError::Enum *pError;
};

// Clan, members, statistics into its own record, each step with its own slot.
class CFetchBasicGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchBasicGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID);
    bool HasError() const;
    const SGuildInfo &GetGuildInfo() const { return sInfo; }
    const std::map<std::string, EError::Enum> &GetStepErrors() const { return mStepErrors; }

private:
    SGuildInfo sInfo;
    EError::Enum eError = EError::ERR_GUILD_NO_ERROR;
    std::map<std::string, EError::Enum> mStepErrors {{"guild", EError::ERR_GUILD_NO_ERROR},
                                                     {"members", EError::ERR_GUILD_NO_ERROR},
                                                     {"stats", EError::ERR_GUILD_NO_ERROR}};
};

// Clan, members, statistics and contributions into the caller's record; members and statistics report to
// slots of their own.
class CFetchLimitedGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchLimitedGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID, const std::string &unused,
                               SGuildInfo *info, EError::Enum *error, std::int32_t period);
    EError::Enum GetMembersError() const { return eMembersError; }
    EError::Enum GetStatsError() const { return eStatsError; }

private:
    EError::Enum eMembersError;
    EError::Enum eStatsError;
};

// The clan record alone, into its own record; an empty id fails at once with ERR_GUILD_INTERNAL_NO_GUILD.
class CFetchGuildInfoWrapper : public CompoundTask
{
public:
    CFetchGuildInfoWrapper(CGameSystemPointers *pointers, std::string guildID);
    bool Update() override;
    const SGuildInfo &GetGuildInfo() const { return sInfo; }
    EError::Enum GetError() const { return eError; }

private:
    std::string sGuildID;
    CGameSystemPointers *m_pointers;
    bool bDone = false;
    SGuildInfo sInfo;
    EError::Enum eError = EError::ERR_GUILD_NO_ERROR;
};
} // namespace NGuild
