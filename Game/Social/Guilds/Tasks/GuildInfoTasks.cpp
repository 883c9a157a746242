/*
 * Fills a clan record in steps: the clan with its score, its members, their statistics, their
 * contributions and spends, and the war chest. Each step is a task that subscribes and sends its
 * requests in Start, stores the answer in its event handler and reports its end through Update.
 * The steps share the caller's record, member map and error slots by pointer, so those must
 * outlive them, and a step reads the map as the steps before it left it. Clan answers are
 * recognised by clan id, rank answers by board key and statistics by player id. The classes at the
 * end chain the steps in working order.
 */
#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"

#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace NGuild
{
namespace
{
// Handlers call this once they have recognised their answer, so that later events of the type no
// longer reach the task. It takes the manager from the observer itself, which saves looking it up
// again.
template <typename T> void Leave(CObserver<T> &observer)
{
    observer.Unsubscribe(observer.GetSubscribedManager());
}

// One clock shared by every statistics task, created on first use. It is empty until SetClock
// installs one.
CFetchGuildMemberStatsTask::tClock &StatsClock()
{
    static CFetchGuildMemberStatsTask::tClock clock;
    return clock;
}

// Start and Update both read the time here, because the deadline is a difference between two
// readings. Changing the clock while a task runs would compare times from two sources.
std::int64_t StatsNowMS()
{
    if (StatsClock())
        return StatsClock()();
    return NLeaderboard::GetServerTime();
}

// Whole units of spend; a score below 1 and a multiplier of 0 give none.
std::int64_t SpendUnits(std::int64_t score)
{
    const std::uint64_t multiplier = SSettings::USCentToMultiplier;
    if (multiplier == 0 || score < 1)
        return 0;
    // The remainder is dropped: with a multiplier of 100, a score of 250 gives 2 units and a score
    // of 99 gives 0. The score is at least 1 here, so the unsigned cast keeps its value.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(score) / multiplier);
}

// Whether the spend earns hero units: never with a multiplier of 0.
bool IsHeroSpend(std::int64_t score)
{
    const std::uint64_t multiplier = SSettings::USCentToMultiplier;
    // True exactly when SpendUnits gives at least 1: with a multiplier of 100, a score of 100
    // passes and 99 does not.
    return multiplier != 0 && score >= 1 && static_cast<std::uint64_t>(score) >= multiplier;
}

bool HoldsAllKeys(const NLeaderboard::CRanksReceivedEvent &event, const std::vector<std::string> &keys)
{
    for (const std::string &key : keys)
        if (event.leaderboards.count(key) == 0)
            return false;
    // Without keys no request has been made, so no answer can belong to the task; the loop alone
    // would accept every event.
    return !keys.empty();
}

// The answered entry of the id; null when the answer gave it no score.
const NLeaderboard::SEntry *AnsweredEntry(const NLeaderboard::SLeaderboardInfo &board, const std::string &id)
{
    // The first entry with the id decides. A negative score there counts as no score, even if the
    // id should appear again further down.
    for (const NLeaderboard::SEntry &entry : board.entries)
        if (entry.stats.QXID == id)
            return entry.score >= 0 ? &entry : nullptr;
    return nullptr;
}

// Subscribes, then sends the queries in one request; keys receives their board keys.
void SendRankQueries(CObserver<NLeaderboard::CRanksReceivedEvent> &observer, CGameSystemPointers *pointers,
                     std::vector<NLeaderboard::SLeaderboardInfo> &queries, std::vector<std::string> &keys)
{
    // Keys are appended in the order of the queries, so keys[i] belongs to queries[i] as long as
    // the vector was empty; the contribution step relies on this. They must be complete before the
    // request goes out, or an answer sent at once would not be recognised.
    for (const NLeaderboard::SLeaderboardInfo &query : queries)
        keys.push_back(NLeaderboard::GetLeaderboardKey(pointers, query));
    observer.Subscribe(NLeaderboard::SystemsOfBundle(pointers).events);
    NLeaderboard::FetchRanks(pointers, queries);
}

// An answer holding every key is the task's: it unsubscribes and is done, a failed one setting the slot to
// ERR_GUILD_BAD_RESPONSE. True for the task's own successful answer.
bool TakeRankAnswer(CObserver<NLeaderboard::CRanksReceivedEvent> &observer,
                    const NLeaderboard::CRanksReceivedEvent &event, const std::vector<std::string> &keys, bool &done,
                    EError::Enum *error)
{
    // Rank answers for other requesters pass through the same manager, and one that lacks even a
    // single key is left alone.
    if (done || !HoldsAllKeys(event, keys))
        return false;
    Leave(observer);
    // Set for a failed answer too, so the step ends rather than waiting for an answer that will
    // not come again.
    done = true;
    if (event.success && event.error == NLeaderboard::EError::NONE)
        return true;
    *error = EError::ERR_GUILD_BAD_RESPONSE;
    return false;
}

// Starts from the profile's own access settings, or from default ones without a profile, and fills
// in what the requests need from the systems at hand.
SPlayerStatsAccess StatsAccess(const NLeaderboard::SBundleSystems &systems)
{
    SPlayerStatsAccess access;
    if (systems.profile != nullptr)
        access = systems.profile->GetPlayerStatsAccess();
    // The answers go to the manager the task observes.
    access.eventManager = systems.events;
    // A profile that has not touched its files yet holds no file access.
    if (access.fileIO == nullptr)
        access.fileIO = systems.files;
    if (!access.connectivity)
    {
        // The captured value is the connectivity at this moment; later changes do not reach
        // requests that use this fallback.
        const std::int32_t connectivity = systems.connectivity;
        access.connectivity = [connectivity] { return connectivity; };
    }
    return access;
}
} // namespace

// Selectors 0, 1 and 2 map directly to the session of the same value. Any other number, such as 3
// or -1, means a specified session, for which the board name is passed along.
NLeaderboard::ESession PeriodOfSelector(std::int32_t period)
{
    if (period >= 0 && period <= 2)
        return static_cast<NLeaderboard::ESession>(period);
    return NLeaderboard::ESession::SPECIFIED;
}

// The query starts without users; callers add the ids they want scores for. In this file a
// compiled query is asked for the clan's id and one that is not compiled for players' ids.
NLeaderboard::SLeaderboardInfo MakeRankQuery(std::int32_t kind, std::int32_t period, const std::string &boardName,
                                             const std::string &guildID, bool compiled)
{
    return NLeaderboard::SLeaderboardInfo(static_cast<NLeaderboard::EType>(kind), PeriodOfSelector(period), boardName,
                                          guildID, compiled);
}

// --- Clan record --------------------------------------------------------------------------------------

CFetchGuildInfoTask::CFetchGuildInfoTask(CGameSystemPointers *pointers, std::string guildID, SGuildInfo *info,
                                         EError::Enum *error)
    : m_pointers(pointers), sGuildID(std::move(guildID)), pInfo(info), pError(error)
{
}

// Both subscriptions are dropped because a late answer would write through pInfo and pError, which
// belong to the caller and may be gone by then.
CFetchGuildInfoTask::~CFetchGuildInfoTask()
{
    CObserver<CFetchGuildsResultEvent>::Subscribe(nullptr);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(nullptr);
}

void CFetchGuildInfoTask::Start()
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    CObserver<CFetchGuildsResultEvent>::Subscribe(systems.events);
    // The final true asks through the web API rather than for the public file. The subscription
    // comes first because a refusal is answered before the call returns.
    FetchGuilds(systems.events, systems.connectivity != 0, systems.files, {sGuildID}, true);
}

bool CFetchGuildInfoTask::Update()
{
    // The handler only sets the flag; the score request is made here, outside the delivery of the
    // clan event. An error in the slot holds it back.
    if (m_askScore && *pError == EError::ERR_GUILD_NO_ERROR)
    {
        m_askScore = false;
        sScoreQuery = MakeRankQuery(NLeaderboard::kKind_GuildOverall, 0, "", "", true);
        sScoreQuery.AddUser(sGuildID);
        m_scoreKey = NLeaderboard::GetLeaderboardKey(m_pointers, sScoreQuery);
        CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(NLeaderboard::SystemsOfBundle(m_pointers).events);
        NLeaderboard::FetchRank(m_pointers, sScoreQuery);
    }
    // An error in the slot ends the step even if another step sharing the slot put it there.
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CFetchGuildInfoTask::HandleEvent(CFetchGuildsResultEvent *event, bool &)
{
    const SGuildInfo *found = nullptr;
    for (const SGuildInfo &guild : event->guilds)
    {
        if (guild.sGuildID == sGuildID)
        {
            found = &guild;
            break;
        }
    }
    // Another requester's clans.
    if (!event->guilds.empty() && found == nullptr)
        return;
    // From here on the answer is taken as this task's: it either names the clan or lists none at
    // all, as a failure may.
    Leave<CFetchGuildsResultEvent>(*this);
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
    {
        *pError = event->eError;
        return;
    }
    // A success that does not contain the clan counts as a bad response, since there is no record
    // to copy.
    if (!event->bSuccess || found == nullptr)
    {
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
        return;
    }
    // With an error already in the slot the chain has failed, so the caller's record is left
    // untouched.
    if (*pError != EError::ERR_GUILD_NO_ERROR)
        return;
    // The assignment below replaces the whole record, while the members and the war chest are
    // filled by other steps. They are moved aside and put back so that a refresh keeps them until
    // those steps bring new ones.
    std::map<std::string, SGuildMemberInfo> members = std::move(pInfo->mMembers);
    SWarChestInfo warChest = std::move(pInfo->sWarChest);
    *pInfo = *found;
    pInfo->mMembers = std::move(members);
    pInfo->sWarChest = std::move(warChest);
    m_askScore = true;
}

void CFetchGuildInfoTask::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    const auto answer = event->leaderboards.find(m_scoreKey);
    if (answer == event->leaderboards.end())
        return;
    Leave<NLeaderboard::CRanksReceivedEvent>(*this);
    // Set before the result is examined, so a failed score answer ends the step as well.
    bDone = true;
    if (!event->success || event->error != NLeaderboard::EError::NONE)
    {
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
        return;
    }
    sScoreQuery = answer->second;
    // A clan without a score on the board is no error: iScore then keeps the value that came with
    // the fetched record.
    if (const NLeaderboard::SEntry *entry = AnsweredEntry(sScoreQuery, sGuildID))
        pInfo->iScore = entry->score;
}

// --- Members ------------------------------------------------------------------------------------------

CFetchGuildMembersTask::CFetchGuildMembersTask(CGameSystemPointers *pointers, const SGuildInfo *info,
                                               std::map<std::string, SGuildMemberInfo> *members, EError::Enum *error)
    : m_pointers(pointers), pInfo(info), pMembers(members), pError(error)
{
}

CFetchGuildMembersTask::~CFetchGuildMembersTask()
{
    Subscribe(nullptr);
}

// The clan's id and member limit are read here and not in the constructor, because the clan step
// fills them only after this task has been created.
void CFetchGuildMembersTask::Start()
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    Subscribe(systems.events);
    // The server's maximum plus the applicants, held at the top of the range rather than wrapping round.
    const std::uint64_t applicants = SSettings::MaxApplicants;
    // With a maximum of 50 and 20 applicants the limit is 70. With a maximum of UINT64_MAX - 5 the
    // sum would wrap to 14, so UINT64_MAX is used instead.
    const std::uint64_t limit = pInfo->iMaxMembers > UINT64_MAX - applicants ? UINT64_MAX
                                                                             : pInfo->iMaxMembers + applicants;
    // The empty id list asks for the first members up to the limit, not for particular ones.
    FetchMembers(systems.events, systems.connectivity != 0, pInfo->sGuildID, limit, {});
}

bool CFetchGuildMembersTask::Update()
{
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

// A success replaces the whole map, so statistics and contributions stored in it earlier are lost
// and the later steps have to fill them again. A failure leaves the map as it was.
void CFetchGuildMembersTask::HandleEvent(CFetchMembersResultEvent *event, bool &)
{
    Unsubscribe(GetSubscribedManager());
    bDone = true;
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
        *pError = event->eError;
    else if (event->bSuccess)
        *pMembers = event->mMembers;
    else
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
}

// --- Statistics ---------------------------------------------------------------------------------------

void CFetchGuildMemberStatsTask::SetClock(tClock clock)
{
    // Applies to running tasks as well as new ones; an empty clock brings back the leaderboard
    // server time.
    StatsClock() = std::move(clock);
}

CFetchGuildMemberStatsTask::CFetchGuildMemberStatsTask(CGameSystemPointers *pointers,
                                                       std::map<std::string, SGuildMemberInfo> *members,
                                                       EError::Enum *error)
    : m_pointers(pointers), pMembers(members), pError(error)
{
}

CFetchGuildMemberStatsTask::~CFetchGuildMemberStatsTask()
{
    Subscribe(nullptr);
}

void CFetchGuildMemberStatsTask::Start()
{
    // With no members there is nobody to wait for, and without this exit the step would run into
    // its deadline and report a failure.
    if (*pError != EError::ERR_GUILD_NO_ERROR || pMembers->empty())
    {
        bDone = true;
        return;
    }
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    m_startedMS = StatsNowMS();
    // The set holds the players still to be answered. It must be complete before the first
    // request, because an early answer that emptied it would finish the step too soon.
    for (const auto &[id, member] : *pMembers)
        m_awaited.insert(id);
    Subscribe(systems.events);
    const SPlayerStatsAccess access = StatsAccess(systems);
    // A copy: an answer sent at once takes its id from the set.
    const std::set<std::string> ids = m_awaited;
    for (const std::string &id : ids)
        NPlayerStats::RequestPlayerStats(access, id, "");
}

bool CFetchGuildMemberStatsTask::Update()
{
    // Unlike the other steps, this one does not stop when its slot holds an error: it waits for
    // the remaining players until the deadline. Statistics stored by then stay in the map.
    if (!bDone && StatsNowMS() - m_startedMS >= kDeadlineMS)
    {
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
        Finish();
    }
    return bDone;
}

void CFetchGuildMemberStatsTask::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    // The erase does two jobs: it ticks the player off, and its count of 0 rejects players that
    // were not asked for as well as a second answer for the same one.
    if (bDone || m_awaited.erase(event->Stats.QXID) == 0)
        return;
    ++iReceived;
    const auto member = pMembers->find(event->Stats.QXID);
    // One failed player marks the slot, but the others are still awaited and stored, so an error
    // here can go with partly filled statistics.
    if (!event->Success)
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
    else if (member != pMembers->end())
        member->second.sStats = event->Stats;
    if (m_awaited.empty())
        Finish();
}

void CFetchGuildMemberStatsTask::Finish()
{
    Unsubscribe(GetSubscribedManager());
    bDone = true;
}

// --- Contributions ------------------------------------------------------------------------------------

CFetchGuildMemberContributionsTask::CFetchGuildMemberContributionsTask(
    CGameSystemPointers *pointers, std::string guildID, std::map<std::string, SGuildMemberInfo> *members,
    EError::Enum *error, std::int32_t period, std::string boardName)
    : m_pointers(pointers), sGuildID(std::move(guildID)), iPeriod(period), sBoardName(std::move(boardName)),
      pMembers(members), pError(error)
{
}

CFetchGuildMemberContributionsTask::~CFetchGuildMemberContributionsTask()
{
    Subscribe(nullptr);
}

void CFetchGuildMemberContributionsTask::Start()
{
    // The handler reads the answers by position: key 0 is the contribution board and key 1 the
    // spend board. Reordering these queries would swap the two fields.
    std::vector<NLeaderboard::SLeaderboardInfo> queries = {
        MakeRankQuery(NLeaderboard::kKind_GuildOverall, iPeriod, sBoardName, sGuildID, false),
        MakeRankQuery(static_cast<std::int32_t>(NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND), iPeriod, sBoardName,
                      sGuildID, false)};
    for (NLeaderboard::SLeaderboardInfo &query : queries)
        for (const auto &[id, member] : *pMembers)
            query.AddUser(id);
    SendRankQueries(*this, m_pointers, queries, m_keys);
}

bool CFetchGuildMemberContributionsTask::Update()
{
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CFetchGuildMemberContributionsTask::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    // Once this returns true the answer holds both keys, so the at calls below cannot throw.
    if (!TakeRankAnswer(*this, *event, m_keys, bDone, pError))
        return;
    for (const NLeaderboard::SEntry &entry : event->leaderboards.at(m_keys[0]).entries)
    {
        // Entries of players not in the map are ignored, and a negative score leaves the member's
        // earlier contribution in place.
        const auto member = pMembers->find(entry.stats.QXID);
        if (member != pMembers->end() && entry.score >= 0)
            member->second.iContribution = entry.score;
    }
    for (const NLeaderboard::SEntry &entry : event->leaderboards.at(m_keys[1]).entries)
    {
        const auto member = pMembers->find(entry.stats.QXID);
        // The board's score is turned into whole units: with a multiplier of 100, a score of 370
        // is stored as 3.
        if (member != pMembers->end() && entry.score >= 0)
            member->second.iWarChestSpend = SpendUnits(entry.score);
    }
}

// --- War chest ----------------------------------------------------------------------------------------

CFetchWarChestTask::CFetchWarChestTask(CGameSystemPointers *pointers, std::string guildID, std::string playerID,
                                       const std::map<std::string, SGuildMemberInfo> *members,
                                       SWarChestInfo *warChest, EError::Enum *error, std::int32_t period,
                                       std::string boardName)
    : m_pointers(pointers), sGuildID(std::move(guildID)), sPlayerID(std::move(playerID)), pMembers(members),
      iPeriod(period), sBoardName(std::move(boardName)), pWarChest(warChest), pError(error)
{
}

CFetchWarChestTask::~CFetchWarChestTask()
{
    Subscribe(nullptr);
}

void CFetchWarChestTask::Start()
{
    const std::int32_t spend = static_cast<std::int32_t>(NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND);
    const std::int32_t keys = NLeaderboard::kKind_GuildOverall;
    // All five boards go out in one request and are answered together. The first two are asked for
    // the player, the next two for the clan and the last for every member.
    std::vector<NLeaderboard::SLeaderboardInfo> queries = {
        MakeRankQuery(NLeaderboard::kKind_World, iPeriod, sBoardName, sGuildID, false),
        MakeRankQuery(keys, iPeriod, sBoardName, sGuildID, false),
        MakeRankQuery(keys, iPeriod, sBoardName, sGuildID, true),
        MakeRankQuery(spend, iPeriod, sBoardName, sGuildID, true),
        MakeRankQuery(spend, iPeriod, sBoardName, sGuildID, false)};
    queries[0].AddUser(sPlayerID);
    queries[1].AddUser(sPlayerID);
    queries[2].AddUser(sGuildID);
    queries[3].AddUser(sGuildID);
    // This board serves two purposes in Apply: the player's own entry gives the personal bonus,
    // and all the entries together give the list of heroes.
    for (const auto &[id, member] : *pMembers)
        queries[4].AddUser(id);
    SendRankQueries(*this, m_pointers, queries, m_keys);
}

bool CFetchWarChestTask::Update()
{
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CFetchWarChestTask::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    if (!TakeRankAnswer(*this, *event, m_keys, bDone, pError))
        return;
    // In key order; the map holds each of the task's keys once.
    for (const auto &[key, board] : event->leaderboards)
    {
        // The event may carry boards of other requests too; only those with one of this task's
        // keys and this clan's code are applied.
        if (board.specificCode == sGuildID && std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end())
            Apply(board);
    }
    // The tier follows from the clan's keys, so it is worked out only after the loop has applied
    // all boards. A negative count is treated as 0, since the cast would otherwise turn it into a
    // huge number.
    const std::int64_t guildKeys = pWarChest->iGuildKeys;
    pWarChest->sCurrentTier = SSettings::GetWarChestTier(guildKeys > 0 ? static_cast<std::uint64_t>(guildKeys) : 0);
}

void CFetchWarChestTask::Apply(const NLeaderboard::SLeaderboardInfo &board)
{
    // Compiled boards are looked up by the clan and the others by the player. When that id has no
    // score, the fields this board would set keep their values.
    const NLeaderboard::SEntry *entry = AnsweredEntry(board, board.compiled ? sGuildID : sPlayerID);
    if (entry == nullptr)
        return;
    switch (board.type)
    {
    case NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND:
        if (board.compiled)
        {
            // The sum starts afresh so that a repeated fetch does not add to the old bonus. With a
            // multiplier of 100, lines of 250 and 99 give 2: the second is below one unit.
            pWarChest->iGuildHeroBonus = 0;
            for (const NLeaderboard::SEntry &line : board.entries)
                if (IsHeroSpend(line.score))
                    pWarChest->iGuildHeroBonus += SpendUnits(line.score);
        }
        else
        {
            // The player's own spend, never the clan's.
            pWarChest->iPlayerHeroBonus = SpendUnits(entry->score);
            // The list is rebuilt from this answer; without clearing it, a refresh would list the
            // same players twice.
            pWarChest->sHeroIDs.clear();
            for (const NLeaderboard::SEntry &line : board.entries)
                if (IsHeroSpend(line.score))
                    pWarChest->sHeroIDs.push_back(line.stats.QXID);
        }
        break;
    // The same board type arrives twice, once for the clan and once for the player, and the
    // conditional picks the field that receives the score.
    case NLeaderboard::EType::GUILD_OVERALL:
        (board.compiled ? pWarChest->iGuildKeys : pWarChest->iPlayerKeys) = entry->score;
        break;
    case NLeaderboard::EType::WORLD:
        pWarChest->iPlayerScore = entry->score;
        break;
    default:
        break;
    }
}

// --- Chained forms ------------------------------------------------------------------------------------

CFetchBasicGuildInfoTask::CFetchBasicGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID)
    : CFetchGuildInfoCompoundTask(&sInfo, &eError)
{
    // The steps keep pointers to this object's own record and to the slots in the map. Adding
    // further slots does not move existing ones, but the object itself must stay in place while
    // the steps exist.
    AddTask(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, &sInfo, &mStepErrors["guild"]));
    AddTask(std::make_shared<CFetchGuildMembersTask>(pointers, &sInfo, &sInfo.mMembers, &mStepErrors["members"]));
    AddTask(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &sInfo.mMembers, &mStepErrors["stats"]));
}

bool CFetchBasicGuildInfoTask::HasError() const
{
    // Looks at the slots of the single steps, not at eError, so a failed member or statistics step
    // is reported as well.
    for (const auto &[step, error] : mStepErrors)
        if (error != EError::ERR_GUILD_NO_ERROR)
            return true;
    return false;
}

CFetchLimitedGuildInfoTask::CFetchLimitedGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID,
                                                       const std::string &, SGuildInfo *info, EError::Enum *error,
                                                       std::int32_t period)
    : CFetchGuildInfoCompoundTask(info, error), eMembersError(*error), eStatsError(*error)
{
    // The clan and contribution steps report to the caller's slot. Members and statistics use
    // slots of their own, so their failure does not stop the contributions from being asked for.
    AddTask(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, info, error));
    AddTask(std::make_shared<CFetchGuildMembersTask>(pointers, info, &info->mMembers, &eMembersError));
    AddTask(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &info->mMembers, &eStatsError));
    AddTask(std::make_shared<CFetchGuildMemberContributionsTask>(pointers, guildID, &info->mMembers, error, period,
                                                                 std::string()));
}

CFetchGuildInfoWrapper::CFetchGuildInfoWrapper(CGameSystemPointers *pointers, std::string guildID)
    : sGuildID(std::move(guildID)), m_pointers(pointers)
{
    // Without an id no step is added; the task counts as finished from the start and carries its
    // error, which Update then reports as done.
    if (sGuildID.empty())
    {
        eError = EError::ERR_GUILD_INTERNAL_NO_GUILD;
        bDone = true;
        return;
    }
    AddTask(std::make_shared<CFetchGuildInfoTask>(m_pointers, sGuildID, &sInfo, &eError));
}

bool CFetchGuildInfoWrapper::Update()
{
    // Once set, bDone stays set, so Update keeps returning true whatever the base class returns
    // afterwards.
    if (CompoundTask::Update())
        bDone = true;
    return bDone;
}
} // namespace NGuild
