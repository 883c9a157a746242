/*
 * Turns the tournament module's season-open calls (view, join, leave) into events for the game.
 * Each request function first builds an answer lambda that creates its result event, then hands
 * that lambda to the module's callback, so success and failure leave by the same path. When no
 * module is available the same lambda runs at once with a fixed error, before the function
 * returns. View replies also pass through a conversion into the game's own view data.
 */
#include "Game/Social/Tournaments/TournamentOpen.h"

#include "Networking/QXAPI/Modules/QXModuleTournament.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

namespace Tournament
{
namespace
{
// Null when there is no modules object or when the tournament module is not of the expected type;
// callers must test for it before sending.
QXModuleTournament *Module()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    return modules != nullptr ? dynamic_cast<QXModuleTournament *>(modules->GetModuleTournament()) : nullptr;
}

// The match is exact and case-sensitive; unrecognised text, including an empty string, gives 0.
std::int32_t PlayerStatus(const std::string &text)
{
    if (text == "pending")
        return 1;
    if (text == "joined")
        return 2;
    if (text == "removed")
        return 3;
    return 0;
}

// Without an event manager nothing would receive the event, so it is deleted here instead of
// leaking.
void Send(CEventManager *events, IEvent *event)
{
    if (events != nullptr)
        events->SendEvent(event);
    else
        delete event;
}

// Has static storage, so the pointer the answers put in their events does not dangle after the
// request function returns.
const QXError kNoModule(1, "no tournament module", "ERR_NO_MODULE", "", -1);
} // namespace

SOpenViewData MakeOpenView(const std::string &openId, const std::string &seasonId,
                           const QXResponseTournamentSeasonOpen &open)
{
    SOpenViewData view;
    view.openId = openId;
    view.seasonId = seasonId;
    view.maximumPlayers = open.maximumPlayers;
    for (const QXResponseTournamentSeasonOpenPlayer &player : open.players)
    {
        if (player.userID.empty())
            continue;
        // Must be tested before the operator[] below, which inserts the key. A repeated ID keeps
        // its first place in the list while its later entry overwrites the info: A, B, A lists A,
        // B with A's last status and score.
        if (view.playerInfo.count(player.userID) == 0)
            view.players.push_back(player.userID);
        SOpenPlayerInfo &info = view.playerInfo[player.userID];
        info.status = PlayerStatus(player.status);
        info.userID = player.userID;
        info.displayName = player.displayName;
        info.score = player.score;
    }
    for (const QXResponseTournamentSeasonOpenStage &stage : open.stages)
    {
        // Added even for a stage without tournaments, so indexes in view.stages match those in
        // open.stages.
        std::vector<SOpenStageTournament> &tournaments = view.stages.emplace_back();
        for (const QXResponseTournamentSeasonOpenStageTournament &tournament : stage.tournaments)
        {
            SOpenStageTournament &entry = tournaments.emplace_back();
            entry.id = tournament.id;
            entry.nextTournament = tournament.nextTournament;
            entry.startAt = tournament.startAt;
            entry.completed = tournament.completed;
            entry.tournamentState = TournamentStateFromString(tournament.tournamentState);
            entry.playerCount = tournament.playerCount;
        }
    }
    return view;
}

void GetOpenInfo(CEventManager *events, const std::string &openId, const std::string &seasonId)
{
    // The IDs are captured by copy because the reply may come after the caller's strings are gone.
    // They are set on the event before the view is looked at, so a failed answer still tells which
    // open it concerns.
    auto answer = [events, openId, seasonId](const QXError *error, const QXResponseTournamentSeasonOpenView *view) {
        auto *event = new ViewOpenResultEvent();
        event->m_success = error == nullptr;
        event->m_error = error;
        event->m_data.openId = openId;
        event->m_data.seasonId = seasonId;
        if (error == nullptr && view != nullptr)
            event->m_data = MakeOpenView(openId, seasonId, view->open);
        Send(events, event);
    };
    QXModuleTournament *module = Module();
    if (module == nullptr)
    {
        answer(&kNoModule, nullptr);
        return;
    }
    QXMessageTournamentSeasonOpenView request;
    request.seasonID = seasonId;
    request.openID = openId;
    module->SeasonOpenView(request, [answer](const QXError *error, QXResponseTournamentSeasonOpenView view) {
        answer(error, &view);
    });
}

void JoinOpen(CEventManager *events, const SOpenData &open, std::uint64_t rank, std::uint64_t maxPercentPlayers,
              std::uint64_t chargeWindowStart)
{
    const std::string &openId = open.openId;
    const std::string &seasonId = open.seasonId;
    // Copies the strings behind the two references, so the open passed in need not outlive the
    // request. The events pointer is copied as it is, so the manager must still exist when the
    // reply comes.
    auto answer = [events, openId, seasonId, chargeWindowStart](const QXError *error, bool success) {
        auto *event = new JoinOpenResultEvent();
        // A reply without an error can still be a refusal, so both conditions must hold.
        event->m_success = error == nullptr && success;
        event->m_error = error;
        event->m_openId = openId;
        event->m_seasonId = seasonId;
        // Not part of the request; it is only carried through to the event, on failure too.
        event->m_chargeWindowStart = chargeWindowStart;
        Send(events, event);
    };
    QXModuleTournament *module = Module();
    if (module == nullptr)
    {
        answer(&kNoModule, false);
        return;
    }
    QXMessageTournamentSeasonOpenJoin request;
    request.seasonID = seasonId;
    request.openID = openId;
    request.rank = rank;
    request.maxPercentPlayers = maxPercentPlayers;
    module->SeasonOpenJoin(request, [answer](const QXError *error, QXResponseTournamentSeasonOpenJoin response) {
        answer(error, response.success);
    });
}

void LeaveOpen(CEventManager *events, const SOpenData &open)
{
    auto answer = [events](const QXError *error, bool success, const std::string &state) {
        auto *event = new LeaveOpenResultEvent();
        event->m_success = error == nullptr && success;
        event->m_error = error;
        // Passed on whether or not the leave succeeded; empty when there was no module to ask.
        event->m_currentState = state;
        Send(events, event);
    };
    QXModuleTournament *module = Module();
    if (module == nullptr)
    {
        answer(&kNoModule, false, std::string());
        return;
    }
    QXMessageTournamentSeasonOpenLeave request;
    request.seasonID = open.seasonId;
    request.openID = open.openId;
    module->SeasonOpenLeave(request, [answer](const QXError *error, QXResponseTournamentSeasonOpenLeave response) {
        answer(error, response.success, response.currentState);
    });
}
} // namespace Tournament
