// Every way out of a match, the application's life cycle while one runs, and the match's teardown.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/GameController.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/RecordingInterface.h"

namespace
{
constexpr const char *kLeavingMainMenu = "MainMenuScreen";
constexpr const char *kLeavingLobby = "LobbyScreen";
constexpr const char *kLeavingOpenTournament = "TournamentOpenScreen";
constexpr const char *kLeavingReplays = "ReplaySelectScreen";
constexpr const char *kLeavingLoadingScreen = "LoadingScreen";
constexpr const char *kLeavingCardTutorialFlag = "card_battle_tutorial";
constexpr float kLeavingMenuMusicLevel = 1.0f;
// How long the tournament screen waits before showing the result of the bracket's final.
constexpr float kLeavingFinalTimer = 20.0f;

// The room of the name and its index in the list, or null.
const RoomInfo *LeavingFindRoomIndex(CRoomDataList *rooms, const std::string &name, std::int32_t &index)
{
    // Without a list, or when no record has the name, index is left as the caller set it, so the
    // null result is what tells failure.
    if (rooms == nullptr)
        return nullptr;
    // The first record with the name wins, and null records are passed over.
    for (std::uint32_t i = 0; i < rooms->GetCount(); ++i)
        if (const RoomInfo *room = rooms->RecordAt(i); room != nullptr && room->name == name)
        {
            index = static_cast<std::int32_t>(i);
            return room;
        }
    return nullptr;
}
// The tournament the way back opens: the one remembered by the replay browser, the open tournament the player
// came from, this match's, else the service's regular or open one.
Tournament::STournamentData LeavingTournamentRecord(const Tournament::STournamentData &match,
                                                    const Tournament::tSharedTourPublicData &remembered,
                                                    const Tournament::CService *service, bool fromOpen)
{
    // The order of the returns is the order of preference, and each hands back a copy, so the
    // screen that receives it does not depend on the source staying alive.
    if (remembered != nullptr)
        return Tournament::STournamentData(*remembered);
    // A named empty pointer for the references below to bind to when there is no service; it has
    // to live as long as they do.
    const Tournament::tSharedTourPublicData none;
    const Tournament::tSharedTourPublicData &open = service != nullptr ? service->GetOpenTournamentPublicData() : none;
    if (fromOpen && open != nullptr)
        return Tournament::STournamentData(*open);
    // The open tournament has already won above if the player came from it, so the match's own
    // comes second to it.
    if (match.IsValid())
        return match;
    const Tournament::tSharedTourPublicData &regular =
        service != nullptr ? service->GetRegularTournamentPublicData() : none;
    if (regular != nullptr)
        return Tournament::STournamentData(*regular);
    // With nothing else to offer, the match's record is returned even though it is not valid, so
    // the caller still gets a record to pass on.
    return open != nullptr ? Tournament::STournamentData(*open) : match;
}
// True when the match is the latest game of the bracket's final (the last round's first matchup) and the player
// is one of the final's two players.
bool LeavingIsLatestGameOfFinal(const Tournament::STournamentData &tournament, const std::string &matchId,
                                const std::string &playerId)
{
    const std::vector<Tournament::SBracketRound> &rounds = tournament.bracket.rounds;
    // Empty ids are refused before any comparison, since an empty player id would equal a seat of
    // the final that has no player yet.
    if (matchId.empty() || playerId.empty() || rounds.empty())
        return false;
    Tournament::SBracketPosition last;
    // Rounds count from 0, so in a bracket of 3 rounds the final is round 2, match 0.
    last.round = static_cast<std::int32_t>(rounds.size()) - 1;
    last.match = 0;
    const Tournament::SMatchupData *matchup = Tournament::GetMatchup(tournament.bracket, last);
    if (matchup == nullptr || (matchup->players[0] != playerId && matchup->players[1] != playerId))
        return false;
    // Searches from the back for the last map that has a match id; only that one counts. With ids
    // "a", "b" and an empty third, "b" gives true and "a" gives false.
    for (auto map = matchup->maps.rbegin(); map != matchup->maps.rend(); ++map)
        if (!map->matchId.empty())
            return map->matchId == matchId;
    return false;
}
} // namespace

// Keeps the result until ReturnToLobby copies it into the lobby's data, so it has to be set before
// that call.
void CGameScreen::SetLobbyResult(const SLobbyResult &result) { m_lobbyResult = result; }

void CGameScreen::DisconnectNetworkQueue()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pNetworkQueue != nullptr)
        m_pSystemPointers->m_pNetworkQueue->Disconnect(false);
}

// The common exit of the match: creates the target and a transition screen and adds the latter to
// the parent. The match takes over data on success; on failure data is destroyed on return and the
// match stays where it is.
void CGameScreen::LeaveTo(const std::string &screen, std::unique_ptr<IScreenData> data)
{
    CBaseScreen *parent = GetLeavingParent();
    const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
    // Nothing is created without a parent, and the transition screen is not created without a
    // target, so the one test of loading below covers all three failures.
    CZorbsBaseScreen *target = parent != nullptr ? GetScreenForParadigm(screen, paradigm, m_pSystemPointers) : nullptr;
    CZorbsBaseScreen *loading =
        target != nullptr ? GetScreenForParadigm("TransitionScreen", paradigm, m_pSystemPointers) : nullptr;
    if (loading == nullptr)
    {
        // The target has been given to nobody yet, so it is deleted here; deleting null does
        // nothing.
        delete target;
        QX_PRINT("Match could not leave for %s: no screen to add it to", screen.c_str());
        return;
    }
    STransitionScreenData transition;
    transition.target = target;
    // The plain pointer is taken before the unique_ptr moves into m_leavingData. The move changes
    // the owner but not the object's address, so the pointer stays good, even if the vector grows
    // later.
    transition.targetData = data.get();
    transition.priority = 0.0f;
    // The record lives while the match screen does: the target reads it when the loading screen adds it.
    if (data != nullptr)
        m_leavingData.push_back(std::move(data));
    parent->AddScreen(loading, &transition, 0, kLeavingPriority);
}

// Sends the surrender record and then raises the loss on the local side's own event manager. The
// return screen travels in the event, so this method does not leave the match itself. Spectators
// and finished matches are ignored.
void CGameScreen::Surrender(const std::string &returnScreen)
{
    if (IsSpectating() || (m_games[0] != nullptr && m_games[0]->IsMatchOver()))
        return;
    constexpr std::uint32_t kSurrendered = 2;
    SOpponentSurrendered record;
    SendRecord(record);
    // The local side is used as an index without a check and must be 0 or 1, which the spectator
    // test at the top has to ensure.
    const CGameSystemPointers *local = m_bundles[static_cast<std::size_t>(m_matchSides.localSide)];
    if (local != nullptr && local->m_pEventManager != nullptr)
        local->m_pEventManager->SendEvent(new CLostGameEvent(kSurrendered, 0, 0, returnScreen, true));
}

// Rebuilds the lobby's data from the match packet and the result kept by SetLobbyResult, so that
// the same two players meet there again.
void CGameScreen::ReturnToLobby()
{
    // Uninit reads this and keeps the network queue connected, which the lobby needs to go on with
    // the same opponent.
    m_disconnectOnLeaving = false;
    auto data = std::make_unique<SLobbyScreenData>();
    // When the local side is not a side of the match, side 0 stands in, so the opponent index and
    // the winner index remain 0 or 1.
    const std::int32_t local = IsSide(m_matchSides.localSide) ? m_matchSides.localSide : 0;
    data->players = m_packet.players;
    data->opponentIndex = static_cast<std::uint8_t>(1 - local);
    data->matchData = m_packet.matchData;
    data->mapName = m_packet.mapName;
    data->gameMode = m_packet.gameType;
    data->roomIndex = m_packet.roomValue;
    data->isPrivate = m_packet.privateMatch;
    data->tournament = m_packet.tournament;
    data->postMatch = true;
    // The opponent counts as gone only when the player won and the opponent did not end normally.
    // A loss, or a win over an opponent who ended normally, leaves it true.
    data->opponentConnected = !(m_lobbyResult.won && !m_lobbyResult.opponentEndNormal);
    data->winReward = m_lobbyResult.medallionsEarned;
    data->extraReward = m_lobbyResult.keysEarned;
    // For local side 1, a win gives 1 and a loss gives 0.
    data->winnerIndex = m_lobbyResult.won ? local : 1 - local;
    // Only a match that has run at least to the threshold resets the stored matchmaking wait; a
    // shorter one leaves it untouched.
    if (!IsSpectating() && LocalClock() >= static_cast<double>(m_serverValues.waitTimerResetThreshold))
        if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
            profile->m_matchmakingWaitTime = -1.0f;
    LeaveTo(kLeavingLobby, std::move(data));
}

// Goes to the main menu and may tell it which screen to open next. A tournament comes first, then
// the replay browser for a spectator, then the next match after a tutorial; otherwise the plain
// menu opens. With quit set, none of the three applies.
void CGameScreen::ReturnToMenu(bool quit, bool toTournament)
{
    auto menu = std::make_unique<SMainMenuScreenData>();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    const CGameRules *rules = ScreenRules();
    // A tutorial leads on to the player's next match.
    const RoomInfo *nextRoom = nullptr;
    // Stays -1 unless LeavingFindRoomIndex finds the room, and is read only when nextRoom is not
    // null.
    std::int32_t nextRoomIndex = -1;
    if (rules != nullptr && rules->m_values.startMatchAfterGame && !quit)
    {
        if (rules->m_values.useCards)
        {
            // Without a profile the player is treated as new. A card tutorial already marked as
            // seen gives no next room, so the plain menu can follow.
            if (profile == nullptr || !profile->HasSeenFeature(kLeavingCardTutorialFlag))
                nextRoom = rooms != nullptr ? LeavingFindRoomIndex(rooms, rooms->m_newCardPlayerRoom, nextRoomIndex)
                                            : nullptr;
        }
        else if (profile == nullptr || m_newPlayerAtStart)
        {
            nextRoom = rooms != nullptr ? LeavingFindRoomIndex(rooms, rooms->m_newPlayerRoom, nextRoomIndex) : nullptr;
        }
    }
    // The way back into a tournament: from this match, on request, to the one the menu remembers, or to the
    // tournament screen the watched match was opened from (once: the mark is used up here).
    const Tournament::tSharedTourPublicData &remembered = MainMenuFlags::rememberedTournament;
    Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
    // Has to be worked out before watchedMatch is cleared just below, because the answer depends
    // on that mark.
    const bool watchedFromTournament = IsSpectating() && point.WasWatchedFromTournament(m_packet.matchData.matchId);
    if (IsSpectating())
        point.watchedMatch.clear();
    // A spectator of a tournament match does not return to the tournament merely because the match
    // belongs to one; that takes the request, a remembered tournament or the mark checked above.
    // Otherwise the replay browser follows.
    const bool tournament = ((m_packet.tournament.IsValid() && !IsSpectating()) || toTournament ||
                             remembered != nullptr || watchedFromTournament) &&
                            !quit;
    if (tournament)
    {
        DisconnectNetworkQueue();
        auto data = std::make_unique<STournamentScreenData>(CurrentOpenTournamentManager());
        // A spectator is not one of the final's players.
        if (IsSide(m_matchSides.localSide) &&
            LeavingIsLatestGameOfFinal(m_packet.tournament, m_packet.matchData.matchId,
                                       m_packet.players[static_cast<std::size_t>(m_matchSides.localSide)].stats.QXID))
            data->finalResultWait = kLeavingFinalTimer;
        // A tournament remembered by the menu overrides the return point, so the saved state is
        // restored only when there is none.
        if (watchedFromTournament && remembered == nullptr)
        {
            // Opened again as it was: the same tournament, the same way back and the same watching.
            data->tournament = Tournament::STournamentData(point.publicData);
            data->publicData = point.publicData;
            // An empty return screen falls back to the main menu, so the tournament screen has
            // somewhere to go back to.
            data->returnScreen = point.returnScreen.empty() ? kLeavingMainMenu : point.returnScreen;
            data->spectating = point.spectatingRequested;
        }
        else
        {
            // A played match of the open the tournament screen handed over to the lobby from.
            const bool fromOpen =
                MainMenuFlags::cameFromOpenTournament ||
                (point.fromOpenScreen && !IsSpectating() && point.publicData.id == m_packet.tournament.id);
            const bool fromReplays = MainMenuFlags::cameFromReplayBrowser;
            // The remembered tournament is passed on only if the player came from the replay
            // browser; otherwise the choice falls to the open tournament, the match's own or the
            // service's.
            data->tournament = LeavingTournamentRecord(
                m_packet.tournament, fromReplays ? remembered : nullptr,
                m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr, fromOpen);
            data->publicData = Tournament::STournamentPublicData(data->tournament.id);
            data->returnScreen = fromOpen ? kLeavingOpenTournament : fromReplays ? kLeavingReplays : kLeavingMainMenu;
        }
        // The entry state, the screen name and the screen's data belong together; the menu takes
        // ownership of the data.
        menu->eEntryState = CMainMenuScreen::eSwitchToPending;
        menu->sScreenName = "TournamentScreen";
        menu->pScreenData = std::move(data);
    }
    else if (IsSpectating() && !quit)
    {
        // The browser opens where the player left it.
        const Replays::CReplaySelectScreenData &place = Replays::RememberedBrowserState();
        // The remembered state is copied field by field into a new record, because the menu takes
        // ownership of what it is given while the remembered one has to stay.
        auto browser = std::make_unique<Replays::CReplaySelectScreenData>();
        browser->tab = place.tab;
        browser->page = place.page;
        browser->searchTexts = place.searchTexts;
        browser->position = place.position;
        browser->userID = place.userID;
        browser->playerName = place.playerName;
        browser->sortByLikes = place.sortByLikes;
        menu->eEntryState = CMainMenuScreen::eSwitchToPending;
        menu->sScreenName = kLeavingReplays;
        menu->pScreenData = std::move(browser);
    }
    else if (nextRoom != nullptr && !quit)
    {
        // A new player's room is played offline against the shipped recording (a private kind, so nothing is
        // asked of the matchmaking manager); any other room is a quick match in its mode.
        const bool newPlayerGame = nextRoom->roomTypes.count("NewPlayerGame") != 0;
        auto data = std::make_unique<SMatchMakingScreenData>();
        data->iGameMode = nextRoom->gameMode;
        // The index into the room list, not a value from the record; LeavingFindRoomIndex set it
        // together with nextRoom.
        data->iRoomIndex = nextRoomIndex;
        // A room with the "NewPlayerGame" type sets this and the private mark together; for other
        // rooms both are false.
        data->bPatchMatch = newPlayerGame;
        data->bPrivate = newPlayerGame;
        data->iEntryCost = nextRoom->entryCost;
        data->sBackScreen = kLeavingMainMenu;
        menu->eEntryState = CMainMenuScreen::eSwitchToPending;
        menu->sScreenName = "VeLOMatchmakingScreen";
        menu->pScreenData = std::move(data);
    }
    // If no branch above applied, the menu's data goes along as it was constructed.
    LeaveTo(kLeavingMainMenu, std::move(menu));
}

// Gives the shared manager of the open tournament, creating it on first use, and points it at the
// season's current stage. The result is null only when there are no system pointers.
std::shared_ptr<CTournamentOpenManager> CGameScreen::CurrentOpenTournamentManager()
{
    if (m_pSystemPointers == nullptr)
        return nullptr;
    // A reference to the shared slot, so the manager created below is stored there and later calls
    // find the same one.
    std::shared_ptr<CTournamentOpenManager> &manager = m_pSystemPointers->m_pOpenTournamentManager;
    if (manager == nullptr)
        manager = std::make_shared<CTournamentOpenManager>(m_pSystemPointers);
    const TournamentSeason::CTournamentSeasonData *seasons = m_pSystemPointers->m_pTournamentSeasonData;
    const std::string open = seasons != nullptr ? seasons->GetCurrentStageId() : std::string();
    // A failure is only logged: the caller still receives the manager, and the tournament screen
    // can be opened for another tournament.
    if (!manager->SetCurrentTournament(open))
        QX_PRINT("No usable open tournament for the season's open '%s'", open.c_str());
    return manager;
}

// Opens the shop as a sub screen over the menu, unlike the pending switch that ReturnToMenu uses,
// and passes no data for it.
void CGameScreen::GoToTowersShop()
{
    auto menu = std::make_unique<SMainMenuScreenData>();
    menu->eEntryState = CMainMenuScreen::eSubScreenOverMenu;
    menu->sScreenName = "TowersShopScreen";
    LeaveTo(kLeavingMainMenu, std::move(menu));
}

// Going to the background counts as a disconnection in a running online match, unless the internet
// skip is set. An offline or finished match only has its recording paused. A spectator just drops
// the connection.
void CGameScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    if (IsSpectating())
    {
        DisconnectNetworkQueue();
        return;
    }
    // A game that does not exist yet counts as not over, so leaving while the match is still
    // loading also goes through the disconnection below.
    const bool over = m_games[0] != nullptr && m_games[0]->IsMatchOver();
    if (m_packet.onlineMatch && !IsInternetSkipSet() && !over)
    {
        CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
        CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
        const bool loading = manager != nullptr && manager->FindChildScreen(kLeavingLoadingScreen) != nullptr;
        // The forced loss is marked when the opponent has not loaded or the loading screen is
        // still up. Once the opponent has loaded and that screen is gone, the disconnection is
        // reported without it. The mark is set before the disconnection, so it is in place when
        // OnDisconnect runs.
        if (helper != nullptr && !helper->IsForcedLoss() && (!m_opponentLoaded || loading))
            helper->SetForcedLoss(true);
        DisconnectNetworkQueue();
        OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Local);
    }
    // Matched by the resume in OnAppBecomeActive; both go through GetMatchRecorder, so a match
    // that is not recorded touches neither.
    if (CRecordingInterface *recorder = GetMatchRecorder())
        recorder->PauseRecording();
}

// Closing the application during a match disconnects and raises a loss for the local side, with a
// different reason from Surrender and no return screen. Before the game exists, or after its end,
// nothing is raised.
void CGameScreen::OnAppTerminate()
{
    CZorbsBaseScreen::OnAppTerminate();
    if (m_games[0] == nullptr || m_games[0]->IsMatchOver())
        return;
    constexpr std::uint32_t kDisconnected = 3;
    DisconnectNetworkQueue();
    // The local player's loss, on the events the screen hears its own side's end from.
    const CGameSystemPointers *local = GetBundle(m_matchSides.localSide);
    CEventManager *events = local != nullptr ? local->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(new CLostGameEvent(kDisconnected, 0, 0, std::string(), false));
}

void CGameScreen::OnAppBecomeActive()
{
    CZorbsBaseScreen::OnAppBecomeActive();
    if (CRecordingInterface *recorder = GetMatchRecorder())
        recorder->ResumeRecording();
}

// Gives the recorder only if this match is to be recorded, the recorder reports itself available
// and the player has recording on; otherwise null. Callers therefore need no test but the null
// check.
CRecordingInterface *CGameScreen::GetMatchRecorder() const
{
    CRecordingInterface *recorder = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (!m_packet.recordMatch || recorder == nullptr || recorder->IsAvailable() != 1 || profile == nullptr ||
        !profile->IsRecordingOn())
        return nullptr;
    return recorder;
}

// Takes the match apart in a fixed order: what still needs the games and bundles comes first, then
// the games, then the bundles, and last the menu's music, effects and the profile's save.
void CGameScreen::Uninit()
{
    CheckReloadAnalytics();
    // The factories let go of the sides' combined skins, which go.
    for (std::int32_t side = 0; side < 2; ++side)
        ReleaseSideSkin(side);
    if (!IsSpectating())
    {
        // Whether the match ended has to be asked here, while the games still exist; they are
        // deleted further down.
        const CGame *local = LocalGame();
        const bool over = local != nullptr && local->IsMatchOver();
        // A match left before its end stops its recording.
        CRecordingInterface *recorder = GetMatchRecorder();
        if (!over && recorder != nullptr && recorder->IsRecording())
        {
            C_GameMusicManager::GetInstance()->Resume();
            recorder->StopRecording();
        }
        if (CZorbManager *zorbs = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pZorbManager : nullptr)
            zorbs->ClearFloatingTexts();
        QFAnalytics::Instance()->SetCustomValue("in_game", "NO");
    }
    CZorbsBaseScreen::Uninit();
    // Deleting a side's game lets its bundle drop the match's objects (CGame's destructor).
    for (std::size_t side = 0; side < 2; ++side)
    {
        // The game goes before its side's controller, and both go while the bundles are still
        // alive, because the game's destructor uses its bundle.
        m_games[side].reset();
        m_controllers[side].reset();
    }
    m_defaultTower.reset();
    // A spectator's managers are reset only after both games are gone.
    if (IsSpectating() && m_pSystemPointers != nullptr)
        m_pSystemPointers->ResetManagers();
    // The factories are told to forget the match while m_bundles can still be walked, so this
    // comes before the bundles are cleared and deleted.
    for (CGameSystemPointers *bundle : m_bundles)
        if (bundle != nullptr && bundle->m_pPowerFactory != nullptr)
            bundle->m_pPowerFactory->SetMatch(nullptr);
    // The screen lets go of both bundles before they are deleted, so that it does not keep
    // pointers to freed ones.
    for (std::int32_t side = 0; side < 2; ++side)
        SetBundle(side, nullptr);
    DeleteSideBundles();
    for (std::unique_ptr<CColouredQuad> &overlay : m_sideOverlays)
        overlay.reset();
    C_GameMusicManager *music = C_GameMusicManager::GetInstance();
    // The level is set before the track starts, so the menu music begins at the menu's level.
    music->m_fullLevel = kLeavingMenuMusicLevel;
    music->PlayTrack(kMenuMusic);
    // The menus' effects replace the match's; the global ones stay.
    C_GameSFXManager::GetInstance()->PreLoadAll(eSFXFiles_Menu, true);
    if (!IsSpectating() && m_pSystemPointers != nullptr)
    {
        // False after ReturnToLobby, which keeps the connection for the lobby; leaving with the
        // mark still set closes it.
        if (m_disconnectOnLeaving)
            DisconnectNetworkQueue();
        // The profile is written only for someone who played, and only if it can be saved; a
        // spectator's exit does not save it.
        if (CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile; profile != nullptr && profile->IsSavable())
            profile->SaveIfDirty(m_pSystemPointers->m_pFileIO, nullptr);
    }
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new CChangeDebugMenu(CChangeDebugMenu::kMenuFlags));
}
