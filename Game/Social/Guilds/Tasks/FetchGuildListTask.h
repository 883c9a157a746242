#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/QXFriendList.h"
#include "Game/App/Tasks/TaskBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;

namespace NLeaderboard
{
class CFetchTopScoresTask;
}

namespace NGuild
{
// Pages of clans for a clan list, each clan with its score on the clan-wide board of a kind. Search mode asks
// the clan search for a page (status filter, text, the player's clan as id term) and then the board for the
// page's scores; each further page (FetchPage) appends the clans not yet listed. Top-clans mode takes the
// board's top entries and fetches those clans' public files; a board without entries is an empty page. Only the
// task's own answers are taken (searches by their text, status filter and page, ranks by the board key, clans by
// the ids asked), so a task can be dropped while its requests run and others' requests go on; a failed answer
// gives ERR_GUILD_BAD_RESPONSE. Each finished chain sets the new-results flag, which the reader clears. Main
// thread only.
class CFetchGuildListTask : public TaskBase,
                            public CObserver<CFindGuildsResultEvent>,
                            public CObserver<CFetchGuildsResultEvent>,
                            public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildListTask(CGameSystemPointers *pointers, std::int32_t statusFilter, std::int32_t boardKind,
                        std::string searchText, bool topGuilds);
    ~CFetchGuildListTask() override;

    void Start() override;
    // Asks for the page after the last one received.
    void FetchPage();
    bool Update() override;
    void HandleEvent(CFindGuildsResultEvent *event, bool &stop) override;
    void HandleEvent(CFetchGuildsResultEvent *event, bool &stop) override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;

    const std::vector<SGuildInfo> &GetGuilds() const { return sGuilds; }
    EError::Enum GetError() const { return eError; }
    std::int32_t GetPage() const { return iPage; }
    std::uint64_t GetPageCount() const { return iNumPages; }
    bool HasNewResults() const { return bNewResults; }
    void ClearNewResults() { bNewResults = false; }

private:
    void Finish();
    void AskScores();
    void AskClanFiles();

    CGameSystemPointers *m_pointers;
    std::vector<SGuildInfo> sGuilds;
    EError::Enum eError = EError::ERR_GUILD_NO_ERROR;
    std::int32_t iPage = -1;
    std::uint64_t iNumPages = 0;
    bool bNewResults = true;
    bool bDone = false;
    bool bTopGuilds;
    std::unique_ptr<NLeaderboard::CFetchTopScoresTask> pTopScoresTask;
    QXFriendList m_noFriends;
    NLeaderboard::SLeaderboardInfo sScoreQuery;
    NLeaderboard::EError::Enum eTopScoresError = NLeaderboard::EError::NONE;
    std::int32_t iStatusFilter;
    std::string sSearchText;
    std::int32_t iBoardKind;
    // Follow-up calls, made in Update outside the delivery of the answer before them.
    bool m_askScores = false;
    // Set while FindGuilds runs: what it sends then is a refusal of this task's own call.
    bool m_inFindCall = false;
    std::vector<std::string> m_scoreIDs;
    std::string m_rankKey;
    std::vector<std::string> m_fileIDs;
};
} // namespace NGuild
