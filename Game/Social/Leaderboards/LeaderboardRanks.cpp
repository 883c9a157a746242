/*
 * Requests ranks for a list of leaderboard queries and reports the outcome as one event.
 * FetchRanks checks every query before sending anything, then leaves a callback holding a copy of
 * the queries, the request number and a shared flag. OnRanksReceived rebuilds the event from that
 * copy and matches the answer to it by leaderboard key and user id. CancelRequests clears the
 * flags, so a late answer is dropped without an event. AssignBanding is a separate step that turns
 * a received rank into an award band.
 */
#include "Game/Social/Leaderboards/Leaderboard.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

#include <memory>

namespace NLeaderboard
{
namespace
{
// The rank requests of this service still waiting for their answers: cancelling disarms them without touching
// the other requests of the shared leaderboard module.
std::vector<std::weak_ptr<bool>> &ArmedRankRequests()
{
    static std::vector<std::weak_ptr<bool>> armed;
    return armed;
}

// The list holds only weak references; the strong one lives in the request's callback. Once that
// callback is destroyed the entry expires, and the next call here erases it, so the list does not
// grow with finished requests.
std::shared_ptr<bool> ArmRankRequest()
{
    std::vector<std::weak_ptr<bool>> &armed = ArmedRankRequests();
    std::erase_if(armed, [](const std::weak_ptr<bool> &request) { return request.expired(); });
    auto request = std::make_shared<bool>(true);
    armed.push_back(request);
    return request;
}

std::uint64_t &LastRanksRequest()
{
    static std::uint64_t last = 0;
    return last;
}

// The event starts as a failure, and callers set success only when an answer arrived. Queries that
// yield the same key share one map slot, where the last one wins.
CRanksReceivedEvent *NewRanksEvent(CGameSystemPointers *pointers, const std::vector<SLeaderboardInfo> &queries,
                                   std::uint64_t number)
{
    auto *event = new CRanksReceivedEvent(false, EError::NONE, "UNKNOWN ERROR", std::string());
    event->request = number;
    for (const SLeaderboardInfo &query : queries)
        event->leaderboards[GetLeaderboardKey(pointers, query)] = query;
    return event;
}

CEventManager *EventsOfBundle(CGameSystemPointers *pointers)
{
    return SystemsOfBundle(pointers).events;
}
} // namespace

// Returns at the first failed check, so its order decides which error is reported. On success,
// error and text are left as they were.
bool CanFetchRanks(CGameSystemPointers *pointers, bool needsSession, EError::Enum &error, std::string &text)
{
    const auto fail = [&error, &text](EError::Enum code, const char *reason) {
        error = code;
        text = reason;
        return false;
    };
    if (SystemsOfBundle(pointers).connectivity == 0)
        return fail(EError::OFFLINE, "HOST REACHABLE = FALSE");
    if (!SSettings::bInitialised)
        return fail(EError::NOT_READY, "SETTINGS INITIALISED = FALSE");
    if (needsSession && QXManager::Instance()->GetSession()->GetState() != QXSessionStateOpen)
        return fail(EError::NO_SESSION, "VELO SESSION = FALSE");
    if (!GetCurrentLeaderboardInfo(pointers).success)
        return fail(EError::NOT_READY, "VALID LEADERBOARD INFO = FALSE");
    return true;
}

std::uint64_t FetchRanks(CGameSystemPointers *pointers, std::vector<SLeaderboardInfo> &queries)
{
    // Counted up before any check, so a refusal carries its own number too; the first request gets
    // 1.
    const std::uint64_t number = ++LastRanksRequest();
    // Used only for a refusal, where release() hands it over to SendLeaderboardError. On the
    // normal path it is freed at return, because OnRanksReceived builds its own.
    std::unique_ptr<CRanksReceivedEvent> event(NewRanksEvent(pointers, queries, number));
    QXMessageLeaderboardRanksMulti request;
    for (SLeaderboardInfo &query : queries)
    {
        if (query.type == EType::FRIENDS)
        {
            SendLeaderboardError(EventsOfBundle(pointers), event.release(), EError::NOT_READY,
                                 "!ILLEGAL! FRIEND LEADERBOARD TYPE NOT SUPPORTED", true);
            return number;
        }
        EError::Enum error = EError::NONE;
        std::string text;
        // One refused query ends the whole call, even if earlier ones passed; those may already
        // have had their empty ids filled in the caller's list. Only CURRENT queries need an open
        // session.
        if (!CanFetchRanks(pointers, query.session == ESession::CURRENT, error, text))
        {
            SendLeaderboardError(EventsOfBundle(pointers), event.release(), error, text, false);
            return number;
        }
        const std::string key = GetLeaderboardKey(pointers, query);
        if (query.id.empty())
            query.id = key;
        QXMessageLeaderboardRanks item;
        item.leaderboardID = key;
        for (const SEntry &entry : query.entries)
            item.userIDs.push_back(entry.stats.QXID);
        request.ranks.push_back(std::move(item));
    }
    SQXModules *modules = QXManager::Instance()->GetModules();
    auto *module = modules != nullptr ? dynamic_cast<QXModuleLeaderboard *>(modules->GetModuleLeaderboard()) : nullptr;
    if (module == nullptr)
    {
        SendLeaderboardError(EventsOfBundle(pointers), event.release(), EError::OFFLINE, "HOST REACHABLE = FALSE",
                             false);
        return number;
    }
    std::shared_ptr<bool> armed = ArmRankRequest();
    // The queries are captured by value, after their ids were filled, so the caller's list may be
    // gone when the answer comes.
    module->RanksMulti(request, [pointers, queries, armed, number](const QXError *error,
                                                                  QXResponseLeaderboardRanksMulti answer) {
        if (*armed)
            OnRanksReceived(pointers, queries, error, answer, number);
    });
    return number;
}

void FetchRank(CGameSystemPointers *pointers, const SLeaderboardInfo &query)
{
    std::vector<SLeaderboardInfo> queries = {query};
    FetchRanks(pointers, queries);
}

// Sends exactly one event per call. An error answer leaves the queried entries unfilled.
void OnRanksReceived(CGameSystemPointers *pointers, const std::vector<SLeaderboardInfo> &queries,
                     const QXError *error, const QXResponseLeaderboardRanksMulti &answer, std::uint64_t request)
{
    CRanksReceivedEvent *event = NewRanksEvent(pointers, queries, request);
    if (error != nullptr)
    {
        const std::string text = "Code: " + std::to_string(error->code) + "\nType: " + error->type +
                                 "\nReason: " + error->reason + "\nFix: " + error->fix;
        return SendLeaderboardError(EventsOfBundle(pointers), event, EError::WEB_API, text, false);
    }
    event->success = true;
    for (auto &[key, query] : event->leaderboards)
    {
        // A board missing from the answer keeps its entries as queried, and the event still counts
        // as a success.
        const auto result = answer.results.find(key);
        if (result == answer.results.end())
            continue;
        for (const QXResponseLeaderboardRankRank &line : result->second.ranks)
        {
            SEntry *entry = query.FindUser(line.userID);
            // Lines for users the query did not ask for are skipped; no entry is added.
            if (entry == nullptr)
                continue;
            entry->score = line.score;
            entry->rank = line.rank;
            entry->valid = true;
        }
    }
    if (CEventManager *events = EventsOfBundle(pointers))
        events->SendEvent(event);
    else
        delete event;
}

// The requests themselves are not aborted; their callbacks find the flag false and do nothing.
// Observers waiting for a cancelled number get no event.
void CancelRequests()
{
    for (const std::weak_ptr<bool> &request : ArmedRankRequests())
        if (const std::shared_ptr<bool> armed = request.lock())
            *armed = false;
    ArmedRankRequests().clear();
}

void AssignBanding(SEntry &entry, const CWeeklyAwardsDataList *bands)
{
    if (bands == nullptr || bands->GetCount() == 0)
        return;
    // Reset first, so that an entry without a usable rank does not keep a band from an earlier
    // call.
    entry.banding = -1;
    if (entry.score == -1 || entry.rank == -1 || !entry.valid)
        return;
    for (std::uint32_t position = 0; position < bands->GetCount(); ++position)
    {
        // The first match wins, so the bands must be sorted by ascending maximum. With maxima 1,
        // 10 and 100, rank 7 gives position 1, rank 10 also 1, and rank 101 stays at -1.
        if (bands->RecordAt(position)->maximum >= entry.rank)
        {
            entry.banding = position;
            return;
        }
    }
}

void AssignBandings(SLeaderboardInfo &info, const CWeeklyAwardsDataList *bands)
{
    for (SEntry &entry : info.entries)
        AssignBanding(entry, bands);
}
} // namespace NLeaderboard
