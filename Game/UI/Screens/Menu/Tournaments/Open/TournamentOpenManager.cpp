/*
 * Keeps a local picture of one open tournament and answers queries from it, and settles the refund
 * when a join fails. SetCurrentTournament fixes the open and its season, then sends the requests;
 * Poll repeats them, and the answers come back as events that fill m_openView and m_progressions.
 * Listeners hear of new data through a queued update event. The query methods only read those
 * members, so their answers are as old as the last event. The refund path works on the profile's
 * charge record instead of the current open, marking a charge failed, then crediting the bank,
 * then marking it refunded.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"

#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <limits>

namespace
{
CEventManager *EventsOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pEventManager : nullptr;
}

// Folds the two bands into one number that can be compared: tournament band 2 with round band 3
// gives 23. The order holds while round bands stay below 10. The widening to 64 bits comes before
// the multiplication so that a large band cannot overflow.
std::int64_t TierBand(const TournamentSeason::SPrizeTier &tier)
{
    return static_cast<std::int64_t>(tier.bandTournament) * 10 + tier.bandRound;
}

// An error object whose code is 0 and whose texts are all empty counts as no details, which is
// what separates update result 1 from result 2.
bool HasErrorDetails(const QXError *error)
{
    return error != nullptr && (error->code != 0 || !error->type.empty() || !error->reason.empty() ||
                                !error->fix.empty());
}
} // namespace

CTournamentOpenManager::CTournamentOpenManager(CGameSystemPointers *pointers)
    : m_pointers(pointers)
{
    CEventManager *events = EventsOf(pointers);
    CObserver<Tournament::ViewOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::JoinOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::LeaveOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::OpenProgressionUpdateEvent>::Subscribe(events);
    CObserver<TournamentSeason::CSeasonsDataUpdatedEvent>::Subscribe(events);
    // This looks up the profile through the pointers at once, so a profile not yet set there
    // leaves the owed refunds for a later PayOwedRefunds call.
    PayOwedRefunds();
}

CTournamentOpenManager::~CTournamentOpenManager() = default;

bool CTournamentOpenManager::SetCurrentTournament(const std::string &openId)
{
    // Choosing the current open again sends no request and keeps the loaded view. A caller that
    // wants the same open rebuilt has to clear it first, as the season data handler does.
    if (openId == m_currentOpen.id)
        return true;
    const TournamentSeason::CTournamentSeasonData *seasons =
        m_pointers != nullptr ? m_pointers->m_pTournamentSeasonData : nullptr;
    TournamentSeason::SSeasonStage open =
        seasons != nullptr ? seasons->GetSeasonStage(openId) : TournamentSeason::SSeasonStage();
    TournamentSeason::SSeason season =
        seasons != nullptr ? seasons->GetSeasonForStage(open) : TournamentSeason::SSeason();
    // Cleared before the outcome is known, because the loaded view belongs to the open being left.
    // It also lets RequestProgression through until the new view arrives, since the old player
    // list says nothing about the new open.
    m_viewLoaded = false;
    const bool valid = season.IsValid();
    if (!valid)
    {
        m_currentOpen = TournamentSeason::SSeasonStage();
        m_currentSeason = TournamentSeason::SSeason(std::string());
        m_themeUIName.clear();
        m_layoutFolder.clear();
        return false;
    }
    m_currentOpen = std::move(open);
    m_currentSeason = std::move(season);
    // The ids go into the view before the request is sent: the view handler accepts only an answer
    // whose open id matches this one, and Poll reads both ids from here.
    m_openView.openId = m_currentOpen.id;
    m_openView.seasonId = m_currentOpen.seasonId;
    m_themeUIName = m_currentSeason.GetThemeUIName();
    m_layoutFolder = m_currentSeason.GetLayoutFolder();
    Tournament::GetOpenInfo(EventsOf(m_pointers), m_currentOpen.id, m_currentOpen.seasonId);
    if (SessionOpen())
        RequestProgression(SignedInPlayer());
    return true;
}

void CTournamentOpenManager::Poll()
{
    if (m_openView.openId.empty() || m_openView.seasonId.empty())
    {
        QX_PRINT("Attempting to poll open data with invalid ids.");
        return;
    }
    Tournament::GetOpenInfo(EventsOf(m_pointers), m_openView.openId, m_openView.seasonId);
    if (SessionOpen())
        RequestProgression(SignedInPlayer());
}

void CTournamentOpenManager::RequestProgression(const std::string &playerId)
{
    // Once the view is loaded, a player it does not list has no progression worth asking for.
    // Before that the list is unknown, so the request is sent anyway.
    if (m_viewLoaded && m_openView.playerInfo.count(playerId) == 0)
        return;
    Tournament::Tournament_PubSub::ReadOpenProgression(EventsOf(m_pointers), m_currentSeason.id, m_currentOpen.id,
                                                       playerId, 0);
}

void CTournamentOpenManager::HandleEvent(Tournament::ViewOpenResultEvent *event, bool &)
{
    // An answer to a request sent before the open was switched arrives with the old id and is
    // dropped here, so it cannot overwrite the new open's view.
    if (event == nullptr || event->m_data.openId != m_openView.openId)
        return;
    if (event->m_success)
    {
        // The whole view is replaced, including what the join and leave handlers patched in
        // locally.
        m_openView = event->m_data;
        m_viewLoaded = true;
        QueueUpdate(0);
        return;
    }
    if (HasErrorDetails(event->m_error))
    {
        QX_PRINT("Error getting data for open %s: %s", event->m_data.openId.c_str(),
                 Tournament::FormatError(*event->m_error).c_str());
        QueueUpdate(1);
    }
    else
    {
        QX_PRINT("Unknown error getting data for open %s", event->m_data.openId.c_str());
        QueueUpdate(2);
    }
    m_viewLoaded = false;
    // The failed answer's data replaces the view too, so stages and players from an earlier
    // success do not stay on show as if current.
    m_openView = event->m_data;
}

void CTournamentOpenManager::HandleEvent(Tournament::JoinOpenResultEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // Success needs both the flag and the absence of an error; every other combination goes on to
    // the refund.
    if (event->m_error == nullptr && event->m_success)
    {
        const std::string player = SignedInPlayer();
        // The player may already be in the list if a fresh view came before the join's answer, so
        // both the list and the map are checked to avoid a duplicate or an overwritten entry.
        if (std::find(m_openView.players.begin(), m_openView.players.end(), player) == m_openView.players.end())
            m_openView.players.push_back(player);
        if (m_openView.playerInfo.count(player) == 0)
        {
            Tournament::SOpenPlayerInfo info;
            info.status = 1;
            info.userID = player;
            info.displayName = QXSession::Instance()->GetUserID().displayName;
            // Read before the insert below, so with 5 players known the new one gets 5.
            info.score = m_openView.playerInfo.size();
            m_openView.playerInfo[player] = info;
        }
        return;
    }
    // The open id falls back to the current open when the event carries none. The window start is
    // passed as it came, because together with the open id it is the key of the charge record.
    RefundFailedEntry(event->m_openId.empty() ? m_currentOpen.id : event->m_openId, event->m_seasonId,
                      event->m_chargeWindowStart, event->m_error);
}

void CTournamentOpenManager::HandleEvent(Tournament::LeaveOpenResultEvent *event, bool &)
{
    if (event == nullptr || event->m_error != nullptr || !event->m_success)
        return;
    const std::string player = SignedInPlayer();
    std::erase(m_openView.players, player);
    m_openView.playerInfo.erase(player);
}

void CTournamentOpenManager::HandleEvent(Tournament::OpenProgressionUpdateEvent *event, bool &)
{
    // The event's two ids are the season and the open, in the order RequestProgression sends them;
    // an answer for another pair is ignored.
    if (event == nullptr || !event->m_success || event->m_first != m_currentSeason.id ||
        event->m_second != m_currentOpen.id)
        return;
    bool added = false;
    // A player moving from A to B is recorded under both, so GetPlayerPath finds the player in
    // each of the two tournaments.
    for (const Tournament::SOpenProgression &entry : event->m_progressions)
    {
        // The insert stands to the left of the || on purpose: the other way round, the first new
        // entry would short-circuit every later insert.
        if (!entry.sourceTournament.empty())
            added = m_progressions[entry.sourceTournament].insert(entry.id).second || added;
        if (!entry.destinationTournament.empty())
            added = m_progressions[entry.destinationTournament].insert(entry.id).second || added;
    }
    // Repeated polls mostly bring entries already held; listeners are told only when a set has
    // grown.
    if (added)
        QueueUpdate(0);
}

void CTournamentOpenManager::HandleEvent(TournamentSeason::CSeasonsDataUpdatedEvent *, bool &)
{
    const TournamentSeason::CTournamentSeasonData *seasons =
        m_pointers != nullptr ? m_pointers->m_pTournamentSeasonData : nullptr;
    if (seasons == nullptr)
        return;
    // These are copies, so open.id is still there after the first call below resets m_currentOpen.
    const TournamentSeason::SSeasonStage open = seasons->GetSeasonStage(m_currentOpen.id);
    const TournamentSeason::SSeason season = seasons->GetSeasonForStage(open);
    if (open == m_currentOpen && season == m_currentSeason)
        return;
    // Without this step the second call would see an unchanged id and return early, leaving the
    // old season data in place.
    SetCurrentTournament(std::string());
    SetCurrentTournament(open.id);
}

TournamentSeason::SStagedEntry CTournamentOpenManager::GetCurrentEntry(std::uint64_t time) const
{
    const TournamentSeason::SStagedEntry *best = nullptr;
    // Both bounds are exclusive. Among overlapping windows the latest start wins, and on equal
    // starts the one listed last: with windows 100-200 and 150-300, time 160 gives the second.
    // With no match the result is a default entry.
    for (const TournamentSeason::SStagedEntry &entry : m_currentOpen.stagedEntry)
        if (entry.startTime < time && time < entry.endTime && (best == nullptr || entry.startTime >= best->startTime))
            best = &entry;
    return best != nullptr ? *best : TournamentSeason::SStagedEntry();
}

TournamentSeason::SStagedEntry CTournamentOpenManager::GetNextEntry(std::uint64_t time) const
{
    const TournamentSeason::SStagedEntry *best = nullptr;
    // The earliest start after the given time wins, and on equal starts the one listed first.
    for (const TournamentSeason::SStagedEntry &entry : m_currentOpen.stagedEntry)
        if (entry.startTime > time && (best == nullptr || entry.startTime < best->startTime))
            best = &entry;
    return best != nullptr ? *best : TournamentSeason::SStagedEntry();
}

std::string CTournamentOpenManager::GetPrizeTierName(std::uint32_t tier) const
{
    return tier < m_currentOpen.prizeTiers.size() ? m_currentOpen.prizeTiers[tier].name : std::string();
}

std::uint32_t CTournamentOpenManager::GetPrizeTierIndex(std::int32_t tournamentBand, std::int32_t roundBand) const
{
    const std::int64_t band = static_cast<std::int64_t>(tournamentBand) * 10 + roundBand;
    const std::vector<TournamentSeason::SPrizeTier> &tiers = m_currentOpen.prizeTiers;
    // Takes the first tier in list order that reaches the band, so the list is expected in
    // ascending order. With tiers at 10, 20 and 30, bands (1, 5) make 15 and give index 1; 31
    // gives 3, the list's size, which callers must treat as no tier.
    for (std::size_t i = 0; i < tiers.size(); ++i)
        if (TierBand(tiers[i]) >= band)
            return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(tiers.size());
}

const TournamentSeason::SPrizeTier *CTournamentOpenManager::FindTier(std::int32_t tournamentBand,
                                                                     std::int32_t roundBand) const
{
    const std::uint32_t index = GetPrizeTierIndex(tournamentBand, roundBand);
    // The pointer leads into m_currentOpen and must not be kept across a change of the open.
    return index < m_currentOpen.prizeTiers.size() ? &m_currentOpen.prizeTiers[index] : nullptr;
}

std::vector<SPrizeInfo> CTournamentOpenManager::GetPrizesForBand(std::int32_t tournamentBand,
                                                                 std::int32_t roundBand) const
{
    std::vector<SPrizeInfo> prizes;
    const TournamentSeason::SPrizeTier *tier = FindTier(tournamentBand, roundBand);
    // A tier with -1 in either band carries no prizes, even when it is the one the lookup found.
    if (tier == nullptr || tier->bandTournament == -1 || tier->bandRound == -1)
        return prizes;
    CPrizeDataList *list = m_pointers != nullptr ? m_pointers->m_pPrizeList : nullptr;
    if (list == nullptr)
        return prizes;
    // A name the prize list does not know is left out, so the result can be shorter than the
    // tier's list.
    for (const std::string &name : tier->prizeNames)
        if (const SPrizeInfo *prize = list->GetInfo(name, false))
            prizes.push_back(*prize);
    return prizes;
}

std::vector<SPrizeInfo> CTournamentOpenManager::GetPrizesForTier(std::uint32_t tier) const
{
    if (tier >= m_currentOpen.prizeTiers.size())
        return {};
    const TournamentSeason::SPrizeTier &found = m_currentOpen.prizeTiers[tier];
    return GetPrizesForBand(found.bandTournament, found.bandRound);
}

std::vector<std::uint64_t> CTournamentOpenManager::GetStageStartTimes() const
{
    std::vector<std::uint64_t> times;
    // The first tournament's start stands for the whole stage. An empty stage adds 0 instead of
    // being skipped, so that positions in the result stay stage numbers.
    for (const std::vector<Tournament::SOpenStageTournament> &stage : m_openView.stages)
        times.push_back(stage.empty() ? 0 : stage.front().startAt);
    return times;
}

std::map<Tournament::ETournamentState::Enum, std::uint32_t>
CTournamentOpenManager::GetStageStateCounts(std::uint32_t stage) const
{
    std::map<Tournament::ETournamentState::Enum, std::uint32_t> counts;
    if (stage >= m_openView.stages.size())
        return counts;
    // A state that no tournament is in has no key in the map, so readers should look it up instead
    // of expecting a 0.
    for (const Tournament::SOpenStageTournament &tournament : m_openView.stages[stage])
        ++counts[tournament.tournamentState];
    return counts;
}

bool CTournamentOpenManager::IsTournamentInOpen(const std::string &tournamentId) const
{
    return GetTournamentIndex(tournamentId) != kNotFound;
}

std::uint64_t CTournamentOpenManager::GetTournamentIndex(const std::string &tournamentId) const
{
    if (tournamentId.empty())
        return kNotFound;
    // The walk runs from the last stage back, so an id listed in two stages is reported in the
    // later one.
    for (std::size_t stage = m_openView.stages.size(); stage-- > 0;)
    {
        const std::vector<Tournament::SOpenStageTournament> &tournaments = m_openView.stages[stage];
        for (std::size_t index = tournaments.size(); index-- > 0;)
            if (tournaments[index].id == tournamentId)
                return static_cast<std::uint64_t>(static_cast<std::uint32_t>(stage)) |
                       (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 32);
    }
    return kNotFound;
}

std::map<std::int32_t, std::int32_t> CTournamentOpenManager::GetPlayerPath(const std::string &playerId) const
{
    std::map<std::int32_t, std::int32_t> path;
    for (const auto &[tournament, players] : m_progressions)
    {
        if (players.count(playerId) == 0)
            continue;
        const std::uint64_t found = GetTournamentIndex(tournament);
        // Tournaments missing from the current view all share the key -1, which only says that the
        // player has a progression outside it. For the others the key is the stage and the value
        // the index; if two fall in one stage, the one whose id sorts last stays.
        if (found == kNotFound)
            path[-1] = -1;
        else
            path[static_cast<std::int32_t>(found & 0xFFFFFFFFu)] = static_cast<std::int32_t>(found >> 32);
    }
    return path;
}

std::string CTournamentOpenManager::RefundChangeId(const std::string &openId, std::uint64_t windowStart)
{
    // FNV-1a over the open id: the id stays within the bank's change-id form whatever the open id holds.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : openId)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string id = "openrefund-" + std::to_string(windowStart) + "-";
    // Writes exactly 16 digits, lowest four bits first, so a hash ending in 3c starts with "c3".
    // The form must stay stable between runs: the bank recognises an earlier credit by this text,
    // and another digit order would make the same refund look new.
    for (int digit = 0; digit < 16; ++digit, hash >>= 4)
        id.push_back(kDigits[hash & 0xF]);
    return id;
}

void CTournamentOpenManager::RefundFailedEntry(const std::string &openId, const std::string &seasonId,
                                               std::uint64_t windowStart, const QXError *error)
{
    const std::string reason = error != nullptr ? Tournament::FormatError(*error) : std::string("Unknown");
    QX_PRINT("Refund. Failed to join Season %s Open %s. Error: %s",
             (seasonId.empty() ? m_currentOpen.seasonId : seasonId).c_str(), openId.c_str(), reason.c_str());
    // The charge is the join's own record, whichever window is open when the answer comes (or none).
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    SOpenEntryCharge *charge = profile != nullptr ? profile->FindOpenEntryCharge(openId, windowStart) : nullptr;
    if (charge == nullptr || charge->amount == 0)
    {
        QX_PRINT("Open %s: the entry from %llu charged nothing, nothing to refund", openId.c_str(),
                 static_cast<unsigned long long>(windowStart));
        return;
    }
    // Each living manager receives the same failed join. The first one to handle it sets this
    // mark, and the others stop here.
    if (charge->refunded)
    {
        QX_PRINT("Open %s: the entry from %llu was refunded before", openId.c_str(),
                 static_cast<unsigned long long>(windowStart));
        return;
    }
    // The refund is owed before it is paid: a run stopped now, or one without its bank, pays it later.
    if (!charge->failed)
    {
        charge->failed = true;
        SaveProfile();
    }
    PayRefund(openId, windowStart);
}

bool CTournamentOpenManager::PayRefund(const std::string &openId, std::uint64_t windowStart)
{
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    CBankData *bank = m_pointers != nullptr ? m_pointers->m_pBankData[0] : nullptr;
    SOpenEntryCharge *charge = profile != nullptr ? profile->FindOpenEntryCharge(openId, windowStart) : nullptr;
    // Without a bank the charge stays failed and not refunded, which is the state PayOwedRefunds
    // looks for later.
    if (charge == nullptr || bank == nullptr || !charge->failed || charge->refunded)
        return false;
    // The bank takes a signed 32-bit amount while the charge is wider, so it is capped before the
    // cast: 3000000000 becomes 2147483647 instead of a negative number.
    const std::int32_t amount = static_cast<std::int32_t>(
        std::min<std::uint64_t>(charge->amount, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
    // False when the bank still holds this very credit from a run stopped before the mark below was saved.
    const bool credited = bank->AddCurrencyOnce(kOpenWallet, kOpenCurrency, amount, RefundChangeId(openId, windowStart));
    // Set whichever result came back, so that the charge drops out of the owed ones.
    charge->refunded = true;
    SaveProfile();
    return credited;
}

bool CTournamentOpenManager::PayOwedRefunds()
{
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return false;
    // The keys are collected first because PayRefund changes the charges and saves the profile,
    // which should not happen while the profile's own container is being walked.
    std::vector<std::pair<std::string, std::uint64_t>> owed;
    for (const auto &[key, charge] : profile->GetOpenEntryCharges())
        if (charge.failed && !charge.refunded)
            owed.push_back(key);
    bool paid = false;
    // PayRefund is called before the || is evaluated, so one successful refund does not keep the
    // remaining ones from being paid.
    for (const auto &[openId, windowStart] : owed)
        paid = PayRefund(openId, windowStart) || paid;
    return paid;
}

bool CTournamentOpenManager::SaveProfile()
{
    // The pointers are used unchecked: both callers get here only after finding a charge in the
    // profile, which proves that both exist.
    CPlayerProfileV1 *profile = m_pointers->m_pProfile;
    profile->MarkDirty();
    const bool saved = profile->Save(m_pointers->m_pFileIO, nullptr);
    if (!saved)
        QX_PRINT("Open entry charges: the profile save was put off; the change stays marked for the next save");
    return saved;
}

void CTournamentOpenManager::QueueUpdate(std::int32_t result)
{
    // The event is created only when there is a manager to queue it on.
    if (CEventManager *events = EventsOf(m_pointers))
        events->QueueEvent(new Tournament::COpenManagerUpdatedEvent(this, result));
}

bool CTournamentOpenManager::SessionOpen() const
{
    const QXSessionState state = QXSession::Instance()->GetState();
    return state == QXSessionStateOpen || state == QXSessionStateOpenNewUser;
}

std::string CTournamentOpenManager::SignedInPlayer() const
{
    return QXSession::Instance()->GetUserID().qxapiID;
}
