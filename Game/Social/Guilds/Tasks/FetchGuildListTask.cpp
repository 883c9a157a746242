/*
 * Collects clans and their board scores for a list, along one of two paths chosen at construction.
 * A search sends a page request, merges the answer into the clans held so far and then asks the
 * board for the new clans' scores. The top list goes the other way round: board entries first,
 * then the clans they name, with the scores already at hand. Requests start in FetchPage or
 * Update, answers arrive in the event handlers, and both paths end in Finish, which makes Update
 * return true.
 */
#include "Game/Social/Guilds/Tasks/FetchGuildListTask.h"

#include "Game/Social/Leaderboards/LeaderboardTasks.h"
#include "Game/Profile/PlayerProfileV1.h"

#include <algorithm>
#include <set>
#include <utility>

namespace NGuild
{
namespace
{
// Takes the observer off its manager once its answer has come. The task observes three event
// types, so callers name the type to pick the base.
template <typename T> void LeaveList(CObserver<T> &observer)
{
    observer.Unsubscribe(observer.GetSubscribedManager());
}

// The first clan of the id; null when none.
SGuildInfo *FirstWithID(std::vector<SGuildInfo> &guilds, const std::string &id)
{
    const auto found =
        std::find_if(guilds.begin(), guilds.end(), [&id](const SGuildInfo &guild) { return guild.sGuildID == id; });
    return found == guilds.end() ? nullptr : &*found;
}

// Copies board scores onto the clans with the same id. An entry for a clan not in the list is
// skipped, and a negative score counts as no score and leaves iScore alone.
void ApplyScores(std::vector<SGuildInfo> &guilds, const NLeaderboard::SLeaderboardInfo &board)
{
    for (const NLeaderboard::SEntry &entry : board.entries)
    {
        SGuildInfo *guild = FirstWithID(guilds, entry.stats.QXID);
        if (guild != nullptr && entry.score >= 0)
            guild->iScore = entry.score;
    }
}
} // namespace

CFetchGuildListTask::CFetchGuildListTask(CGameSystemPointers *pointers, std::int32_t statusFilter,
                                         std::int32_t boardKind, std::string searchText, bool topGuilds)
    : m_pointers(pointers), bTopGuilds(topGuilds),
      sScoreQuery(NLeaderboard::EType::WORLD, NLeaderboard::ESession::CURRENT, "", "", false),
      iStatusFilter(statusFilter), sSearchText(std::move(searchText)), iBoardKind(boardKind)
{
}

// The top scores task holds pointers to sScoreQuery, m_noFriends and eTopScoresError. Those
// members are declared after it and so would be destroyed before it; the explicit reset ends it
// while they still exist.
CFetchGuildListTask::~CFetchGuildListTask()
{
    pTopScoresTask.reset();
    CObserver<CFindGuildsResultEvent>::Subscribe(nullptr);
    CObserver<CFetchGuildsResultEvent>::Subscribe(nullptr);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(nullptr);
}

void CFetchGuildListTask::Start()
{
    // No page received yet: FetchPage asks for iPage + 1, so the first request is for page 0.
    iPage = -1;
    iNumPages = 0;
    sGuilds.clear();
    bDone = false;
    FetchPage();
}

void CFetchGuildListTask::FetchPage()
{
    sScoreQuery.type = static_cast<NLeaderboard::EType>(iBoardKind);
    sScoreQuery.compiled = true;
    bDone = false;
    eError = EError::ERR_GUILD_NO_ERROR;
    // Drops a score request still waiting for the previous page; its ids are replaced when the new
    // page arrives.
    m_askScores = false;
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    if (bTopGuilds)
    {
        // The query doubles as the result: AskClanFiles and the final scoring read the entries the
        // task leaves here, so those of an earlier run must go.
        sScoreQuery.entries.clear();
        eTopScoresError = NLeaderboard::EError::NONE;
        pTopScoresTask = std::make_unique<NLeaderboard::CFetchTopScoresTask>(m_pointers, &sScoreQuery, &m_noFriends,
                                                                             &eTopScoresError);
        pTopScoresTask->Start();
        return;
    }
    std::vector<std::string> idTerms;
    const std::string queued = systems.profile != nullptr ? systems.profile->GetFrontQueuedID() : std::string();
    if (!queued.empty())
        idTerms.push_back(queued);
    // The subscription must stand before the call, since a refusal is sent before FindGuilds
    // returns. That refusal does not carry the search, so the flag below is what identifies it.
    CObserver<CFindGuildsResultEvent>::Subscribe(systems.events);
    m_inFindCall = true;
    FindGuilds(systems.events, systems.connectivity != 0, iPage + 1, false, iStatusFilter, sSearchText, idTerms);
    m_inFindCall = false;
}

bool CFetchGuildListTask::Update()
{
    if (m_askScores)
    {
        m_askScores = false;
        AskScores();
    }
    if (pTopScoresTask && pTopScoresTask->Update())
    {
        // The finished task is released before the follow-up, so the next Update does not run it
        // again.
        pTopScoresTask.reset();
        // 8 (no friends) only concerns friends' boards, which clan lists never use.
        if (eTopScoresError != NLeaderboard::EError::NONE)
        {
            eError = EError::ERR_GUILD_BAD_RESPONSE;
            Finish();
        }
        else
            AskClanFiles();
    }
    return bDone;
}

void CFetchGuildListTask::AskScores()
{
    NLeaderboard::SLeaderboardInfo query(sScoreQuery.type, NLeaderboard::ESession::CURRENT, "", "", true);
    for (const std::string &id : m_scoreIDs)
        query.AddUser(id);
    // The key is stored and the observer subscribed before the request goes out, so that an answer
    // sent at once can already be matched.
    m_rankKey = NLeaderboard::GetLeaderboardKey(m_pointers, query);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(NLeaderboard::SystemsOfBundle(m_pointers).events);
    NLeaderboard::FetchRank(m_pointers, query);
}

void CFetchGuildListTask::AskClanFiles()
{
    m_fileIDs.clear();
    for (const NLeaderboard::SEntry &entry : sScoreQuery.entries)
        m_fileIDs.push_back(entry.stats.QXID);
    // A board without entries is an empty page, not a failed one: there is no clan to fetch.
    if (m_fileIDs.empty())
    {
        sGuilds.clear();
        Finish();
        return;
    }
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    CObserver<CFetchGuildsResultEvent>::Subscribe(systems.events);
    // The final false selects the clans' public files, which come back in the order of the ids and
    // so keep the board's ranking.
    FetchGuilds(systems.events, systems.connectivity != 0, systems.files, m_fileIDs, false);
}

void CFetchGuildListTask::Finish()
{
    // Also reached on failure: new results only mean that the chain has ended, and the reader
    // still has to look at GetError.
    bDone = true;
    bNewResults = true;
}

void CFetchGuildListTask::HandleEvent(CFindGuildsResultEvent *event, bool &)
{
    // A refusal comes within the call; a later answer is this task's only for its own search and page (an
    // earlier task's search may still be answered).
    const bool own = m_inFindCall || (event->sName == sSearchText && event->iStatusMask == iStatusFilter &&
                                      event->iPageIndex == iPage + 1);
    if (!own)
        return;
    LeaveList<CFindGuildsResultEvent>(*this);
    iPage = event->iPageIndex;
    iNumPages = event->iPageCount;
    eError = event->eError;
    // A later page adds the clans that earlier pages did not list.
    std::set<std::string> listed;
    for (const SGuildInfo &guild : sGuilds)
        listed.insert(guild.sGuildID);
    // Only clans new to the list get a score request. If page 0 gave A and B and page 1 gives B
    // and C, C alone is appended and asked for, while A and B keep the scores they have.
    m_scoreIDs.clear();
    for (const SGuildInfo &guild : event->guilds)
    {
        if (listed.count(guild.sGuildID) != 0)
            continue;
        sGuilds.push_back(guild);
        m_scoreIDs.push_back(guild.sGuildID);
    }
    if (eError != EError::ERR_GUILD_NO_ERROR || !event->bSuccess)
    {
        // A failure without a code of its own still has to show as an error; a specific code from
        // the answer is kept.
        if (eError == EError::ERR_GUILD_NO_ERROR)
            eError = EError::ERR_GUILD_BAD_RESPONSE;
        Finish();
        return;
    }
    m_askScores = true;
}

void CFetchGuildListTask::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    const auto answer = event->leaderboards.find(m_rankKey);
    if (bDone || answer == event->leaderboards.end())
        return;
    LeaveList<NLeaderboard::CRanksReceivedEvent>(*this);
    // The chain ends here whether or not the ranks succeeded. After a failure the clans stay
    // listed without new scores.
    Finish();
    if (!event->success || event->error != NLeaderboard::EError::NONE)
    {
        eError = EError::ERR_GUILD_BAD_RESPONSE;
        return;
    }
    ApplyScores(sGuilds, answer->second);
}

void CFetchGuildListTask::HandleEvent(CFetchGuildsResultEvent *event, bool &)
{
    // Clans that were not asked for are another requester's.
    for (const SGuildInfo &guild : event->guilds)
        if (std::find(m_fileIDs.begin(), m_fileIDs.end(), guild.sGuildID) == m_fileIDs.end())
            return;
    LeaveList<CFetchGuildsResultEvent>(*this);
    eError = event->eError;
    if (eError == EError::ERR_GUILD_NO_ERROR && !event->bSuccess)
        eError = EError::ERR_GUILD_BAD_RESPONSE;
    if (eError == EError::ERR_GUILD_NO_ERROR)
    {
        // Replaces the list instead of appending as a search page does, then scores it from the
        // entries already fetched, so no second board request is needed.
        sGuilds = event->guilds;
        ApplyScores(sGuilds, sScoreQuery);
    }
    Finish();
}
} // namespace NGuild
