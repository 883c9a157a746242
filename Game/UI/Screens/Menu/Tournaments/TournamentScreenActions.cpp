// The acting half of the tournament screen: button actions, leaving and quitting, the open's badge, the
// service's result events and the players' stats; and the screen's rules that need no screen.
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentOpen.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <set>

namespace TournamentScreenActs
{
// These two values go into each LogEvent call below, so the quit, badge and tournament events are
// all sent with the same group and back ends.
constexpr int kAnalyticsGroup = 0;
constexpr unsigned kAnalyticsBackEnds = 2;
// AwardOpenBadge pays only a prize entry whose type equals this value; a band whose prizes all
// have other types gives no badge.
constexpr std::uint32_t kBadgePrizeType = 4096;
constexpr const char *kDummyPlayer = "DUMMY";
}
using namespace TournamentScreenActs;

namespace TournamentScreenRules
{
// The checks run from "cannot be shown" to "shown by default". A valid record with five bracket
// rounds gives an empty name even when it has started, and one with a start time but no rounds yet
// still goes to staging.
std::string ChoosePage(const Tournament::STournamentData &tournament)
{
    if (!tournament.IsValid() || tournament.bracket.rounds.size() > kMaxBracketRounds)
        return std::string();
    if (tournament.state.startAt != 0 && !tournament.bracket.rounds.empty())
        return kLivePage;
    return kStagingPage;
}

// Gives the base-2 logarithm rounded down for positive counts: 8 is halved to 4 and then 2, two
// halvings plus one, so 3. A count of 7 becomes 3 after one halving and gives 2.
int IntegerLog2(int count)
{
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    int halvings = 0;
    // Stopping at 3 leaves the last halving undone, because 2 and 3 would both end at 1; the plus
    // one in the return stands for it.
    while (count > 3)
    {
        count /= 2;
        ++halvings;
    }
    return halvings + 1;
}

// The index is clamped, so -1 reads as "Assault" and 9 as "Sandbox" and the array is never read
// out of range. The clamp's upper bound has to grow with the list, and AddTournamentLoss clamps to
// the same range.
const char *GameModeName(int gameMode)
{
    static const char *const names[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    return names[std::clamp(gameMode, 0, 5)];
}

// The vector keeps the order in which the ids were met, while the set beside it only answers
// whether an id was already taken.
std::vector<std::string> StatsCandidates(const Tournament::STournamentData &tournament)
{
    std::vector<std::string> ids;
    std::set<std::string> taken;
    const auto add = [&](const std::string &id) {
        // The insert comes last in the condition, so a rejected id never enters the set, and its
        // result tells whether the id is new.
        if (!id.empty() && id != kDummyPlayer && taken.insert(id).second)
            ids.push_back(id);
    };
    for (const std::string &player : tournament.players)
        add(player);
    // A player who advances stands in several rounds, and usually in the player list too; the
    // shared lambda still adds that id once.
    for (const Tournament::SBracketRound &round : tournament.bracket.rounds)
        for (const Tournament::SMatchupData &matchup : round.matchups)
            for (const std::string &player : matchup.players)
                add(player);
    return ids;
}

// For open "A" with bands 2 and 1 this gives "TournamentOpenBadge:A:2:1". The format has to stay
// as it is, since AwardOpenBadge looks for such keys in the profile; it no longer writes them.
std::string BadgeAwardKey(const std::string &openId, int tournamentBand, int roundBand)
{
    return "TournamentOpenBadge:" + openId + ":" + std::to_string(tournamentBand) + ":" + std::to_string(roundBand);
}

// The bands are left out on purpose of the rule: after an award at 3 and 0, a later call for the
// same open at 1 and 0 meets the same key and is refused.
std::string OpenPrizeKey(const std::string &openId) { return "TournamentOpenPrize:" + openId; }

// With 3 stages, quitting in stage 0 gives bands 3 and 0, and quitting in stage 2 gives 1 and 0,
// which ranks higher. Stage 3 lies outside the open and keeps both bands at -1, which
// AwardOpenBadge refuses.
SOpenBands QuitOpenBands(int stages, int stage)
{
    SOpenBands bands;
    if (stage < 0 || stage >= stages)
        return bands;
    bands.tournament = stages - stage;
    bands.round = 0;
    return bands;
}

// A name that matches no case keeps the default kind, eOther, and is passed through unchanged in
// the route's screen.
SBackRoute GetBackRoute(const std::string &nextScreen, bool spectatingRequested)
{
    SBackRoute route;
    route.screen = nextScreen;
    if (nextScreen == "MainMenuScreen")
        route.kind = SBackRoute::eMainMenu;
    else if (nextScreen == "TournamentSelectScreen" || nextScreen == "ReplaySelectScreen")
    {
        route.kind = SBackRoute::eBrowser;
        // Both names lead to the browser, so the replay screen is not opened directly from here.
        // When spectating it becomes the place the browser itself returns to; otherwise that
        // return name is empty.
        route.screen = "TournamentSelectScreen";
        route.spectating = spectatingRequested;
        route.browserReturn = spectatingRequested ? "ReplaySelectScreen" : std::string();
    }
    else if (nextScreen == "TournamentOpenScreen")
        route.kind = SBackRoute::eOpenScreen;
    return route;
}
} // namespace TournamentScreenRules

// The comparison is with the public data's id, not the record's. The result handlers use this to
// drop results of other tournaments, so m_publicData.id must be set before any of them can be
// accepted.
bool CTournamentScreen::IsThisTournament(const std::string &id) const
{
    return !id.empty() && id == m_publicData.id;
}

// The test for empty keeps an event without a player id from matching when there is no local
// player id either.
bool CTournamentScreen::IsSignedInPlayer(const std::string &id) const
{
    return !id.empty() && id == Tournament::LocalPlayer();
}

// Each call counts one loss, so callers decide whether a loss is due. The mode is clamped before
// the cast so that a record with a bad value still gives one of the modes 0 to 5.
void CTournamentScreen::AddTournamentLoss()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->AddWholeTournamentLosses(
            1, "TournamentLiveUpdate_Loss", static_cast<eGameType>(std::clamp(m_tournament.rules.gameMode, 0, 5)));
}

// Buttons of this screen, its pages and its pop-ups are told apart by name alone. The confirmation
// and alert names end in the suffix or tag their pop-up was opened with, so a changed suffix must
// be changed here as well. An unknown name does nothing.
void CTournamentScreen::HandleAction(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    if (name == "Back")
        HandleBackButton();
    else if (name == "Forward")
    {
        // There may be no page yet, the page may refuse navigation, or a result may still be
        // awaited; in each case the press is dropped, so a second press cannot repeat a request
        // while the first is waiting.
        if (m_pCurrentPage != nullptr && m_pCurrentPage->CanNavigate() && !m_bWaitingForData)
            m_pCurrentPage->HandleNext();
    }
    else if (name == "JoinTournament")
        Tournament::JoinTournament(m_pEventManager, Connectivity(), m_tournament);
    else if (name == "LeaveTournament")
        LeaveTournament();
    else if (name == "UpdateTournament")
    {
        // The update time is cleared before the call because the request is given this very
        // record.
        m_tournament.lastUpdated = 0;
        Tournament::GetTournamentData(m_pEventManager, Connectivity(), m_tournament);
    }
    else if (name == "AlertOk_Cancelled")
    {
        LeaveTournament();
        GoBackToSource();
    }
    else if (name == std::string("AlertOk") + kUnavailableTag)
        GoBackToSource();
    else if (name == "ConfirmYes_Quit")
    {
        // Quitting a tournament that has no start time costs no loss; an open, handled in the next
        // case, counts one either way.
        if (m_tournament.state.startAt != 0)
            AddTournamentLoss();
        LeaveTournament();
        GoBackToSource();
    }
    else if (name == "ConfirmYes_QuitOpen")
    {
        AddTournamentLoss();
        AnalyticsEventBuilder event("openLeave");
        event.AddAnalyticsString("open", m_tournament.open.openId)
            .AddAnalyticsString("season", m_tournament.open.seasonId)
            .AddAnalyticsString("tournament", m_tournament.id)
            .AddAnalyticsInt("stage", m_tournament.open.stage);
        QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroup, kAnalyticsBackEnds);
        // Without a bracket there is no match to give up, so the player gets the badge of the
        // stage reached and leaves. Once the bracket exists the tournament is forfeited instead,
        // and this branch neither awards a badge nor calls LeaveTournament.
        if (m_tournament.bracket.rounds.empty())
        {
            if (m_openManager)
            {
                // In an open of 3 stages, quitting in stage 1 gives bands 2 and 0.
                const int stages = static_cast<int>(m_openManager->GetCurrentOpen().stages.size());
                const TournamentScreenRules::SOpenBands bands =
                    TournamentScreenRules::QuitOpenBands(stages, m_tournament.open.stage);
                // The award reads the open's id from the record and its prizes from the manager,
                // so it is made before the open is left.
                AwardOpenBadge(bands.tournament, bands.round);
            }
            else
                QX_PRINT("Quitting open tournament %s without an open manager: no badge", m_tournament.id.c_str());
            LeaveTournament();
        }
        else
            Tournament::ForfeitTournament(m_pEventManager, Connectivity(), m_tournament);
    }
}

// Leaving has two parts: the request for the tournament itself, then letting go of what is held
// locally, which is the open for an open's tournament and the service's regular context for
// others. It does not change screens; callers that want that call GoBackToSource afterwards.
void CTournamentScreen::LeaveTournament()
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CDiscardMenuPopupsEvent("ConfirmationScreen", false));
    // If this stayed set, the next update, whose list lacks the player, would be taken for a join
    // that did not go through and could raise an alert.
    m_bJoinedHere = false;
    Tournament::LeaveTournament(m_pEventManager, Connectivity(), m_tournament);
    // The open id in the record decides the kind. In the regular case the context is reset only
    // when it holds this tournament's id, so leaving a tournament that is merely being watched
    // does not drop another one the service follows.
    if (!m_tournament.open.openId.empty())
    {
        // The browser may hand over no manager: the record's own open part names the open.
        if (!m_openManager)
            QX_PRINT("Leaving open %s without an open manager", m_tournament.open.openId.c_str());
        Tournament::LeaveOpen(m_pEventManager, {m_tournament.open.seasonId, m_tournament.open.openId});
    }
    else if (Tournament::CService *service = Service();
             service != nullptr && !m_tournament.id.empty() && service->GetRegularContext().data.id == m_tournament.id)
        service->ResetRegularTournament(true);
}

void CTournamentScreen::ConfirmQuit(bool alternateTexts)
{
    const bool open = !m_tournament.open.openId.empty();
    // Titles and messages are stored in pairs, the message directly after its title: a regular
    // quit uses 243 and 244, and an open with the alternate texts uses 249 and 250.
    const std::uint32_t title = open ? (alternateTexts ? 249 : 247) : (alternateTexts ? 245 : 243);
    CZorbsBaseScreen *screen =
        GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    CBaseScreen *parent = GetParent();
    // Nobody has taken ownership of the new screen at this point, so it is deleted here; deleting
    // a null pointer does nothing.
    if (screen == nullptr || parent == nullptr)
    {
        delete screen;
        return;
    }
    SConfirmationScreenData data(this, nullptr, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                                 m_pLoc != nullptr ? m_pLoc->GetText(title + 1) : std::string());
    data.sYesText = "YES";
    data.sNoText = "NO";
    // The suffix is what leads the answer to the matching case in HandleAction, "ConfirmYes_Quit"
    // or "ConfirmYes_QuitOpen".
    data.sButtonNameSuffix = open ? "_QuitOpen" : "_Quit";
    parent->AddScreen(screen, &data, 0, kPopupPriority);
}

// The steps run in a fixed order: refuse what is not due or already paid, find the badge prize,
// record and save it, and only then log it and show the reward screen.
void CTournamentScreen::AwardOpenBadge(int tournamentBand, int roundBand)
{
    // A band below 0 would reach the first, best tier.
    if (tournamentBand < 0 || roundBand < 0 || !m_openManager || m_tournament.open.openId.empty())
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    // One prize per open, across restarts: the key is saved with the badge.
    const std::string key = TournamentScreenRules::OpenPrizeKey(m_tournament.open.openId);
    const std::string earlierKey =
        TournamentScreenRules::BadgeAwardKey(m_tournament.open.openId, tournamentBand, roundBand);
    // Both keys are checked, so a profile that only carries the earlier one is not paid again for
    // the same bands.
    if (profile->HasFeatureEntry(key) || profile->HasFeatureEntry(earlierKey))
    {
        QX_PRINT("The prize of open %s was awarded already", m_tournament.open.openId.c_str());
        return;
    }
    const std::vector<SPrizeInfo> prizes = m_openManager->GetPrizesForBand(tournamentBand, roundBand);
    const auto prize = std::find_if(prizes.begin(), prizes.end(),
                                    [](const SPrizeInfo &entry) { return entry.type == kBadgePrizeType; });
    // Nothing has been written yet, so a band without a badge prize does not use up the open's
    // single award.
    if (prize == prizes.end())
        return;
    SBadgeWinData badge;
    badge.id = prize->name;
    badge.type = "qx_open";
    // Bands 2 and 1 give rank 21, and a lower number is the better rank. Both bands were checked
    // to be at least 0, so the unsigned cast in the analytics below cannot wrap a negative value.
    badge.rank = roundBand + 10 * tournamentBand;
    badge.count = 1;
    // Recorded and saved before it is told of: a restart after this never pays it again.
    profile->AddBadge(badge);
    // The key is set before the save so that badge and key are written together; saved apart, a
    // restart between them could pay twice or lose the prize.
    profile->SetFeatureSeen(key, 1);
    // A save that cannot be made is only logged: badge and key stay in the loaded profile, and the
    // event and reward screen still follow.
    if (m_pSystemPointers->m_pFileIO == nullptr || !profile->SaveAtOnce(m_pSystemPointers->m_pFileIO, nullptr))
        QX_PRINT("The prize of open %s waits for the next save", m_tournament.open.openId.c_str());
    AnalyticsEventBuilder event("openReward");
    event.AddAnalyticsString("open", m_tournament.open.openId)
        .AddAnalyticsString("season", m_tournament.open.seasonId)
        .AddAnalyticsString("badge_id", badge.id)
        .AddAnalyticsString("badge_type", badge.type)
        .AddAnalyticsUInt64("badge_rank", static_cast<std::uint64_t>(badge.rank))
        .AddAnalyticsInt("band_tournament", tournamentBand)
        .AddAnalyticsInt("band_round", roundBand);
    QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroup, kAnalyticsBackEnds);

    auto *reward = GetScreenForParadigm("TournamentOpen_BadgeRewardScreen", GetDeviceUserInterfaceParadigm(),
                                        m_pSystemPointers);
    // Without a reward screen only the showing is lost, as the prize is already recorded.
    if (reward == nullptr)
        return;
    TournamentOpen_BadgeRewardScreenData data;
    data.badge = badge;
    // The text key joins the season's theme name and the prize tier; a theme "neon" at tier 2
    // would give "LOC_BADGE_AWARD_DESC_neon_2".
    const std::string descriptionKey =
        StringHelper::Format("LOC_BADGE_AWARD_DESC_%s_%u", m_openManager->GetCurrentSeason().theme_name.c_str(),
                             m_openManager->GetPrizeTierIndex(tournamentBand, roundBand));
    data.description = m_pLoc != nullptr ? m_pLoc->GetText(descriptionKey) : std::string();
    AddScreen(reward, &data, 0, kRulePopupPriority);
}

// The record is a parameter because a modify result is logged even when it belongs to another
// tournament than the one shown.
void CTournamentScreen::LogTournamentEvent(const char *name, bool success,
                                           const Tournament::STournamentData &tournament) const
{
    const Tournament::STournamentRules &rules = tournament.rules;
    AnalyticsEventBuilder event(name);
    event.AddAnalyticsInt("success", success ? 1 : 0)
        .AddAnalyticsString("id", tournament.id)
        .AddAnalyticsString("gameMode", TournamentScreenRules::GameModeName(rules.gameMode))
        .AddAnalyticsInt("clubOnly", rules.isClubOnly ? 1 : 0)
        .AddAnalyticsInt("powersEnabled", rules.arePowersEnabled ? 1 : 0)
        .AddAnalyticsUInt64("roundLimit", static_cast<std::uint64_t>(rules.roundLimit))
        .AddAnalyticsInt("maxPlayers", rules.maxPlayers)
        // Named "private" but carries the public flag, as the back end reads it.
        .AddAnalyticsInt("private", tournament.state.isPublic ? 1 : 0);
    QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroup, kAnalyticsBackEnds);
}

// The service receives its own copy, so later changes to m_publicData do not reach it until this
// is called again.
void CTournamentScreen::SetRegularPublicData()
{
    if (Tournament::CService *service = Service())
        service->SetRegularTournamentPublicData(std::make_shared<Tournament::STournamentPublicData>(m_publicData));
}

// The result handlers call this after replacing the record, so players who are new to it get their
// stats asked for. Players already in m_playerStats are skipped, which keeps repeated updates
// cheap.
void CTournamentScreen::RequestMissingPlayerStats()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    const SPlayerStatsAccess access = profile->GetPlayerStatsAccess();
    for (const std::string &id : TournamentScreenRules::StatsCandidates(m_tournament))
    {
        if (m_playerStats.count(id) != 0)
            continue;
        if (!NPlayerStats::IsValidUserID(id))
        {
            // A bad id from the channel is never asked for; the page shows the default record.
            QX_PRINT("Tournament %s lists a player id that is not valid; no stats asked", m_tournament.id.c_str());
            // Storing a default record makes later calls skip this id. It also never enters
            // m_requestedStats, where no answer would remove it and the first page would be held
            // back.
            m_playerStats[id] = SPlayerStats(id);
            continue;
        }
        // The id is listed before the request goes out, so that an answer arriving within the call
        // would find it there to remove.
        m_requestedStats.push_back(id);
        NPlayerStats::RequestPlayerStats(access, id, std::string());
    }
}

void CTournamentScreen::HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr)
        return;
    // A failed create changes nothing here but the wait.
    if (!event->success)
    {
        m_bWaitingForData = false;
        return;
    }
    Tournament::CService *service = Service();
    const Tournament::tSharedTourPublicData held = service != nullptr ? service->GetRegularTournamentPublicData() : nullptr;
    // A result for another tournament than the one the service already holds must not replace the
    // shown record; an empty held id counts as holding none.
    if (held && !held->id.empty() && held->id != event->tournament.id)
    {
        QX_PRINT("Trying to handle creating a tournament (%s) while in a different tournament (%s)",
                 event->tournament.id.c_str(), held->id.c_str());
        return;
    }
    m_tournament = event->tournament;
    m_publicData = event->publicData;
    // IsThisTournament compares with this id, so it is taken from the created record, and before
    // the public data is copied to the service.
    m_publicData.id = m_tournament.id;
    SetRegularPublicData();
    RequestMissingPlayerStats();
    // The way back now leads to the main menu, and the earlier target is kept. Opened from
    // "TournamentSelectScreen", the screen returns there again once the player's leave result
    // swaps the names back.
    m_previousNextScreen = m_sNextScreenName;
    m_sNextScreenName = "MainMenuScreen";
}

void CTournamentScreen::HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || !event->success || !IsThisTournament(event->tournament.id))
        return;
    Tournament::CService *service = Service();
    const Tournament::tSharedTourPublicData held = service != nullptr ? service->GetRegularTournamentPublicData() : nullptr;
    if (held && !held->id.empty() && held->id != event->tournament.id)
    {
        QX_PRINT("Trying to handle joining a tournament (%s) while in a different tournament (%s, %s)",
                 event->tournament.id.c_str(), held->id.c_str(), held->open.openId.c_str());
        return;
    }
    // Opens are not entered through a join, so such a result is refused before the shown record is
    // touched.
    if (event->tournament.open.IsValid())
    {
        QXAssert(false, "Tried to join open tournament");
        return;
    }
    m_tournament = event->tournament;
    SetRegularPublicData();
    RequestMissingPlayerStats();
    // Joins of other players arrive here too and refresh the record, but only the signed-in
    // player's own join changes the way back.
    if (IsSignedInPlayer(event->playerId))
    {
        m_previousNextScreen = m_sNextScreenName;
        m_sNextScreenName = "MainMenuScreen";
    }
    // The join counts as unconfirmed until an update shows whether the player list holds the
    // signed-in player; the update handler clears the flag in both cases.
    m_bJoinedHere = true;
    if (service != nullptr)
        service->GetRegularContext().forceUpdate = true;
    LogTournamentEvent("tournamentJoin", true, m_tournament);
}

void CTournamentScreen::HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || !event->success || !IsThisTournament(event->tournament.id))
        return;
    m_tournament = event->tournament;
    RequestMissingPlayerStats();
    // This undoes the swap made on create or join. When another player leaves, only the record
    // changes.
    if (IsSignedInPlayer(event->playerId))
    {
        m_sNextScreenName = m_previousNextScreen;
        m_previousNextScreen = "MainMenuScreen";
    }
    LogTournamentEvent("tournamentLeave", true, m_tournament);
}

// Once the unavailable alert is up, further results are ignored, so a late one cannot put a page
// behind it. Otherwise a usable result replaces the record, asks for missing stats, picks the page
// and settles a join still to be confirmed.
void CTournamentScreen::HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || !IsThisTournament(event->tournament.id) || m_bUnavailableShown)
        return;
    // Nothing shown yet: a first read that failed or found no tournament would leave the loading layer up with
    // back refused, so the player is told and led back.
    const bool firstRead = m_bWaitingForData && m_pCurrentPage == nullptr && m_pPendingPage == nullptr;
    if (!event->success || !event->tournament.rules.IsValid())
    {
        QX_PRINT("Tournament %s: %s", event->tournament.id.c_str(),
                 event->success ? "came back with rules that are not valid" : "could not be read");
        // There are three outcomes: a first read shows the alert, a later read with rules that are
        // not valid goes back, and a later read that failed keeps the page and its last good
        // record.
        if (firstRead)
            ShowUnavailableAlert();
        else if (event->success)
        {
            m_bWaitingForData = false;
            GoBack();
        }
        return;
    }
    m_tournament = event->tournament;
    RequestMissingPlayerStats();
    m_bWaitingForData = false;
    if (m_tournament.id.empty())
        return;
    // The time sent with the event is preferred, 0 meaning it has none. It serves only the
    // diagnostic below, which logs and lets the update go on.
    const std::uint64_t now = event->serverTime != 0 ? event->serverTime
                                                     : static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    if (now < m_tournament.state.startAt && !m_tournament.open.seasonId.empty() && m_tournament.players.empty())
        QX_PRINT("Trying to view an QXOpen (season/open: %s / %s) tournament (%s) with no players in it, should not "
                 "be here!",
                 m_tournament.open.seasonId.c_str(), m_tournament.open.openId.c_str(), m_tournament.id.c_str());
    // A page already shown is brought up to date at once. The first page waits while stats are
    // outstanding: a first read naming 8 unknown players leaves 8 ids in m_requestedStats, so the
    // switch is only marked as pending.
    if (m_requestedStats.empty() || m_pCurrentPage != nullptr)
        SwitchToAppropriateSubScreen();
    else
        m_bPageSwitchPending = true;
    const std::string self = Tournament::LocalPlayer();
    // The player list is the proof of the join; with the player in it there is nothing left to
    // report.
    if (m_tournament.HasJoined(self))
        m_bJoinedHere = false;
    else if (m_bJoinedHere)
    {
        // The player is missing from the list, so the join did not hold. With 8 of 8 places taken
        // the alert uses texts 229 and 230; with 7 of 8 it uses 231 and 232, and only if the start
        // time lies before the record's last update. With room and no such start, no alert is
        // shown.
        const int players = static_cast<int>(m_tournament.players.size());
        if (players < m_tournament.rules.maxPlayers)
        {
            if (m_tournament.state.startAt != 0 && m_tournament.state.startAt < m_tournament.lastUpdated)
                OpenAlert(231, 232, std::string(), nullptr);
        }
        else
            OpenAlert(229, 230, std::string(), nullptr);
        // Clearing the flag here keeps the next update from raising the same alert again.
        m_bJoinedHere = false;
        if (Tournament::CService *service = Service())
        {
            // The service keeps opens and regular tournaments apart, so the one this record
            // belongs to is reset.
            if (m_tournament.open.IsValid())
                service->ResetOpenTournament(true);
            else
                service->ResetRegularTournament(true);
        }
    }
}

// Only the data changes here; this handler does not switch the page itself.
void CTournamentScreen::HandleEvent(Tournament::StartTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || !event->success || !IsThisTournament(event->tournament.id))
        return;
    m_tournament = event->tournament;
    m_publicData = event->publicData;
    RequestMissingPlayerStats();
    LogTournamentEvent("tournamentStart", true, m_tournament);
}

void CTournamentScreen::HandleEvent(Tournament::ModifyTournamentResultEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr)
        return;
    // Logging comes before the filter, so failed changes are recorded too, with their success
    // flag; the join, leave and start events are logged only on success.
    LogTournamentEvent("tournamentModify", event->success, event->tournament);
    if (!event->success || !IsThisTournament(event->tournament.id))
        return;
    m_tournament = event->tournament;
    RequestMissingPlayerStats();
}

void CTournamentScreen::HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr)
        return;
    const std::string &id = event->Stats.QXID;
    // An id can be listed more than once, when a second update comes before the first answer, so
    // every copy is removed. The update handler tests whether this list is empty.
    m_requestedStats.erase(std::remove(m_requestedStats.begin(), m_requestedStats.end(), id), m_requestedStats.end());
    // Stats are kept even for a player nobody here asked about, and newer ones replace those held.
    m_playerStats[id] = event->Stats;
}
