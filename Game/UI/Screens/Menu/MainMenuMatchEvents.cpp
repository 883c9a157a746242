/*
 * Turns match, invitation and tournament events into popups or sub-screen changes on the
 * CMainMenuScreen that each helper holds by reference and that must stay alive while they are
 * used. Watch and clan-chat requests are stored by their handlers and carried out later by the
 * per-frame Process, while invitations and tournament notices act as they arrive. A switch to the
 * replay, matchmaking or tournament screen writes the menu's m_sHitButton and m_pSubScreenData
 * first and then drives its state. Alerts and questions travel as COpenMenuPopupEvent, and
 * HandleAnswer matches the tournament answers by button name.
 */
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteBarScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Loc/Loc.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"

#include <functional>
#include <memory>

namespace
{
constexpr const char *kReplaySelect = "ReplaySelectScreen";
constexpr const char *kSpectateWait = "SpectateWaitScreen";
constexpr const char *kGuildInfo = "GuildInfoScreen";
constexpr const char *kGuildList = "GuildListScreen";
constexpr const char *kLobby = "LobbyScreen";
// While one of these is open the menu takes no invitation (the medallion offer of an invitation's entry too:
// the unanswered invitation is asked again once it has closed).
constexpr const char *kInviteBlockers[] = {"SaveDataScreen", "VeLOMatchmakingScreen", "LobbyScreen", "LoadingScreen",
                                           "CustomClubScreen", "MedallionBuyPopup"};
constexpr int kInviteErrorTitle = 364;
constexpr int kInviteNoRoomText = 362;
constexpr int kInviteRefusedText = 363;
constexpr std::int32_t kInviteAlertDepth = -10;
constexpr std::int32_t kTournamentQuestionDepth = -10;
constexpr int kActiveMatchTitle = 233;
// This id also appears in the key "LOC_ID_234" passed to FormatChecked below, so the two have to
// change together.
constexpr int kActiveMatchText = 234;
constexpr int kPendingMatchTitle = 235;
constexpr int kPendingMatchText = 236;
constexpr const char *kMatchQuestionSheet = "main_menu";
constexpr const char *kMatchQuestionIcon = "private_battle_icon";

// Every sub-screen under the screen, at any depth, other than the menu.
void TransitionOutSubScreens(CBaseScreen *screen, const CBaseScreen *menu)
{
    // Covers a menu without a parent too, since callers pass GetParent() straight in.
    if (screen == nullptr)
        return;
    for (CBaseScreen *child : screen->GetChildren())
    {
        // Skipping here leaves out the menu's own children as well, because the recursion below is
        // not reached for it.
        if (child == menu)
            continue;
        if (auto *sub = dynamic_cast<CMainMenuSubScreen *>(child))
            sub->TransitionOut();
        // Recurses into children of every type, so a sub-screen nested under some other kind of
        // screen is still found.
        TransitionOutSubScreens(child, menu);
    }
}
} // namespace

CMainMenuWatchRequests::CMainMenuWatchRequests(CMainMenuScreen &menu) : m_menu(menu) {}

// A screen that is closing but has not yet left the tree still counts as open, which is what makes
// Process wait for it. With no screen manager every name counts as closed.
bool CMainMenuWatchRequests::IsOpen(const char *name) const
{
    CScreenManager *root = m_menu.m_pScreenManager;
    return root != nullptr && root->FindChildScreen(GetRegisteredScreenName(name)) != nullptr;
}

void CMainMenuWatchRequests::Subscribe(CEventManager *events)
{
    CObserver<CWatchMatchEvent>::Subscribe(events);
    CObserver<COpenClanChatEvent>::Subscribe(events);
}

// The states in which a kept request may run; in any other it stays pending and is tested again on
// the next call. eSwitchToPending counts here, while CanShowInvite leaves it out.
bool CMainMenuWatchRequests::IsResting() const
{
    const CMainMenuScreen::eState state = m_menu.GetMenuState();
    return state == CMainMenuScreen::eSubScreenInPlace || state == CMainMenuScreen::eIdle ||
           state == CMainMenuScreen::eSubScreenOverMenu || state == CMainMenuScreen::eSwitchToPending;
}

void CMainMenuWatchRequests::HandleEvent(COpenClanChatEvent *, bool &)
{
    // Not stopped: a lobby or spectator HUD subscribed after the menu still leaves for the chat.
    m_clanChatPending = true;
}

void CMainMenuWatchRequests::ProcessClanChat()
{
    if (!m_clanChatPending || !IsResting())
        return;
    // The clan screens are already up, so the request is finished rather than kept; a kept one
    // would open them again after the player had closed them.
    if (IsOpen(kGuildInfo) || IsOpen(kGuildList))
    {
        m_clanChatPending = false;
        return;
    }
    // The flag stays set on this path, so the request waits for the lobby and the popups to go.
    if (IsOpen(kLobby) || m_menu.HasQueuedPopups() || m_menu.IsMenuPopupOpen())
        return;
    // Cleared before the call, so one request opens the clan screens once and not again on the
    // next frame.
    m_clanChatPending = false;
    m_menu.OpenGuilds();
}

void CMainMenuWatchRequests::HandleEvent(CWatchMatchEvent *event, bool &stop)
{
    if (event == nullptr)
        return;
    // Nothing is stored on this path, so the menu does not act a second time on a request that an
    // open replay screen handles.
    if (IsOpen(kReplaySelect) || IsOpen(kSpectateWait))
    {
        // The open replay screen takes it.
        stop = false;
        return;
    }
    // Overwrites a request still waiting: of two that arrive before the menu rests, the second is
    // the one opened. The strings are copied because Process runs later, when the event may be
    // gone.
    m_pending = true;
    m_match = event->m_match;
    m_owner = event->m_source;
    stop = true;
}

void CMainMenuWatchRequests::Process()
{
    // Runs before the early return below, so a chat request goes ahead even with no match pending.
    // The menu state is read after it, since opening the clan screens may change that state.
    ProcessClanChat();
    if (!m_pending || !IsResting())
        return;
    const CMainMenuScreen::eState state = m_menu.GetMenuState();
    CScreenManager *root = m_menu.m_pScreenManager;
    for (const char *name : {kGuildInfo, kGuildList})
    {
        // A closing screen is left to close: marked again every frame it would never leave the tree.
        CBaseScreen *screen = root != nullptr ? root->FindChildScreen(GetRegisteredScreenName(name)) : nullptr;
        // While a marked screen is still in the tree, the check further down returns with
        // m_pending set, and a later frame carries on from here.
        if (screen != nullptr && screen->GetState() < CBaseScreen::eState_CloseRequested)
            CBaseScreen::MarkForClose(screen);
    }
    // A replay screen that opened after the request was stored ends the request; it is dropped,
    // not queued behind that screen.
    if (IsOpen(kReplaySelect) || IsOpen(kSpectateWait))
    {
        QX_PRINT("Watch request for %s left: a replay screen is open", m_match.c_str());
        m_pending = false;
        return;
    }
    if (IsOpen(kGuildInfo) || IsOpen(kGuildList) || IsOpen(kLobby) || m_menu.HasQueuedPopups() ||
        m_menu.IsMenuPopupOpen())
        return;
    m_pending = false;
    TransitionOutSubScreens(m_menu.GetParent(), &m_menu);
    auto data = std::make_unique<Replays::CReplaySelectScreenData>();
    data->matchText = m_match;
    data->ownerText = m_owner;
    m_menu.m_sHitButton = "VornTV";
    m_menu.m_pSubScreenData = std::move(data);
    // Uses the state read before the sub-screens were told to leave. With a sub-screen over the
    // menu the hit is acted on at once; from the other resting states the menu enters its
    // slide-down first.
    if (state == CMainMenuScreen::eSubScreenOverMenu)
        m_menu.ActOnHitButton(CMainMenuScreen::eSubScreenOverMenu);
    else
        m_menu.ChangeState(CMainMenuScreen::eSlideDownToSubScreen);
}

CMainMenuInvites::CMainMenuInvites(CMainMenuScreen &menu, CGameSystemPointers *bundle)
    : Invites::Listener(bundle), m_menu(menu), m_pointers(bundle)
{
    CObserver<MatchmakingEvents::CShowInviteNotificationEvent>::Subscribe(bundle != nullptr ? bundle->m_pEventManager
                                                                                            : nullptr);
}

CMainMenuInvites::~CMainMenuInvites()
{
    // Unsubscribes from the manager the observer itself remembers, so this does not depend on the
    // bundle still pointing at the same one.
    CObserver<MatchmakingEvents::CShowInviteNotificationEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CShowInviteNotificationEvent>::GetSubscribedManager());
}

// Both tests must hold, and together they leave a single state: CanShowInvite admits
// eSubScreenInPlace, eIdle and eSubScreenOverMenu, and ShowInviteImmediately rejects the first
// two. The bar therefore opens with a sub-screen over the menu and no menu popup open.
void CMainMenuInvites::HandleEvent(MatchmakingEvents::CShowInviteNotificationEvent *event, bool &)
{
    // Another listener's bar (the spectator HUD's question) is not the menu's business.
    if (event == nullptr || !CanShowInvite() || !ShowInviteImmediately())
        return;
    CPrivateGameInviteBarScreen::OpenFor(m_pointers, event->m_data.invite, event->m_priority);
}

void CMainMenuInvites::ProcessFrame()
{
    CScreenManager *root = m_menu.m_pScreenManager;
    const auto open = [root](const char *name) {
        return root != nullptr && root->FindChildScreen(GetRegisteredScreenName(name)) != nullptr;
    };
    const bool matchmaking = open("VeLOMatchmakingScreen") || open(kLobby);
    // The spectate wait holds back the polling but not the announcing below, which tests its own
    // set of screens.
    if (!matchmaking && !open(kSpectateWait) && !IsInternetSkipSet())
        StartInviteChecks(CMainMenuScreen::kName);
    // Relies on the order of eState: each value greater than eSlideOutToSubScreen passes, so
    // adding or moving a state in that enum can change when invitations are announced.
    if (m_menu.GetMenuState() > CMainMenuScreen::eSlideOutToSubScreen && !matchmaking && !open("LoadingScreen") &&
        !m_menu.IsMenuPopupOpen() && !m_menu.HasQueuedPopups())
        NotifyInvites();
}

bool CMainMenuInvites::CanShowInvite()
{
    const CMainMenuScreen::eState state = m_menu.GetMenuState();
    if (state != CMainMenuScreen::eSubScreenInPlace && state != CMainMenuScreen::eIdle &&
        state != CMainMenuScreen::eSubScreenOverMenu)
        return false;
    CScreenManager *root = m_menu.m_pScreenManager;
    // Without a manager the blockers cannot be looked up, so the answer is no. The watch requests'
    // IsOpen treats the same case as a closed screen.
    if (root == nullptr)
        return false;
    for (const char *blocker : kInviteBlockers)
        if (root->FindChildScreen(blocker) != nullptr)
            return false;
    return true;
}

// Also true in states where the menu is moving, so it does not stand in for CanShowInvite. The
// event handler asks both, while CanShowInviteNotification forwards to this one alone.
bool CMainMenuInvites::ShowInviteImmediately()
{
    const CMainMenuScreen::eState state = m_menu.GetMenuState();
    return !m_menu.IsMenuPopupOpen() && state != CMainMenuScreen::eSubScreenInPlace && state != CMainMenuScreen::eIdle;
}

void CMainMenuInvites::SwitchTo(const std::string &target, std::unique_ptr<IScreenData> data)
{
    // The target and its data are in place before the state changes, and ownership of the data
    // passes to the menu.
    m_menu.m_sHitButton = target;
    m_menu.m_pSubScreenData = std::move(data);
    // The state has to be tested before ChangeState replaces it. Sub-screens are told to leave in
    // this one state; from any other the menu darkens without doing so.
    if (m_menu.GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
        TransitionOutSubScreens(m_menu.GetParent(), &m_menu);
    m_menu.ChangeState(CMainMenuScreen::eDarkenToSubScreen);
}

void CMainMenuInvites::HandlePrivateMatchJoined(const std::string &matchID, const CMatchmakingBlueprint &)
{
    // Matchmaking joins the match of the code.
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->bPrivate = true;
    data->bJoinByCode = true;
    data->sMatchID = matchID;
    // The joined id serves as the battle code too. The accepted-invitation path below sets neither
    // a battle code nor a back screen.
    data->sBattleCode = matchID;
    data->sBackScreen = "PlayWithFriendsScreen";
    SwitchTo("VeLOMatchmakingScreen", std::move(data));
}

void CMainMenuInvites::HandlePrivateMatchAccepted(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &,
                                                  RoomInfo *room)
{
    auto data = std::make_unique<SMatchMakingScreenData>();
    // Without room info the game mode and room CRC keep the defaults of SMatchMakingScreenData,
    // and the switch to matchmaking still goes ahead.
    if (room != nullptr)
    {
        data->iGameMode = room->gameMode;
        data->iRoomCRC = room->roomCRC;
    }
    // The manager has accepted: matchmaking waits for the match without a request of its own.
    data->bPrivate = true;
    data->bJoinByCode = true;
    data->sMatchID = invite.matchID;
    data->opponentStats = invite.inviterStats;
    data->invite = invite;
    SwitchTo("VeLOMatchmakingScreen", std::move(data));
}

void CMainMenuInvites::HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &, Invites::eInviteError error)
{
    if (error == Invites::eInviteError_None)
        QX_PRINT("Error accepting invite, but no error code");
    // eInviteError_NoRoomInfo picks text 362; every other code picks 363, including
    // eInviteError_None, which was just logged.
    const int text = error == Invites::eInviteError_NoRoomInfo ? kInviteNoRoomText : kInviteRefusedText;
    auto *alert = new SAlertScreenData();
    alert->pButtonDelegate = &m_menu;
    CLoc *loc = m_menu.m_pLoc;
    alert->sTitle = loc != nullptr ? loc->GetText(kInviteErrorTitle) : std::string();
    alert->sText = loc != nullptr ? loc->GetText(text) : std::string();
    // With an event manager the alert travels with the event and is not touched here again.
    // Without one nothing would take it over, so it is deleted.
    if (CEventManager *events = m_menu.m_pEventManager)
        events->SendEvent(new COpenMenuPopupEvent(CAlertScreen::kName, kInviteAlertDepth, alert, true, true));
    else
        delete alert;
}

CMainMenuTournamentEvents::CMainMenuTournamentEvents(CMainMenuScreen &menu) : m_menu(menu) {}

CMainMenuTournamentEvents::~CMainMenuTournamentEvents() { Subscribe(nullptr); }

void CMainMenuTournamentEvents::Subscribe(CEventManager *events)
{
    CObserver<Tournament::PendingMatchupEvent>::Subscribe(events);
    CObserver<Tournament::GoToTournamentEvent>::Subscribe(events);
}

bool CMainMenuTournamentEvents::IsTournamentScreenOpen() const
{
    CScreenManager *root = m_menu.m_pScreenManager;
    return root != nullptr && root->FindChildScreen(GetRegisteredScreenName("TournamentScreen")) != nullptr;
}

void CMainMenuTournamentEvents::HandleEvent(Tournament::PendingMatchupEvent *event, bool &)
{
    if (event == nullptr || IsTournamentScreenOpen())
        return;
    CLoc *loc = m_menu.m_pLoc;
    const auto text = [loc](int id) { return loc != nullptr ? loc->GetText(static_cast<std::uint32_t>(id)) : std::string(); };
    auto *question = new SConfirmationScreenData();
    CScreenManager *root = m_menu.m_pScreenManager;
    question->pButtonDelegate =
        root != nullptr ? dynamic_cast<CMainMenuScreen *>(root->FindChildScreen(CMainMenuScreen::kName)) : nullptr;
    question->sYesText = "GO";
    // The icon is optional: with no texture manager or no such sprite, the question is sent
    // without a header picture.
    if (CTextureManager *textures = m_menu.m_pTextureManager)
        if (SSpriteInfo *icon = textures->GetSpriteInfoPtr(kMatchQuestionSheet, kMatchQuestionIcon))
            question->pHeaderObject = std::make_unique<CSprite>(icon);
    if (event->bPending)
    {
        // The suffix ties the question to HandleAnswer, which expects
        // "ConfirmYes_PendingTournamentMatch" or "ConfirmNo_PendingTournamentMatch" back. Renaming
        // it here means renaming it there, and the same goes for the active-match suffix.
        question->sButtonNameSuffix = "_PendingTournamentMatch";
        question->sTitle = text(kPendingMatchTitle);
        question->sText = text(kPendingMatchText);
        question->sNoText = "NOT YET";
    }
    else
    {
        // The tournament service keeps no player records yet: every opponent is "Player".
        const Tournament::SMatchupData *matchup = Tournament::GetMatchup(event->bracket, event->position);
        // A missing matchup or an index outside the players is logged and does not stop the
        // question. With two players, index 1 passes quietly, while 2 and -1 are logged. The
        // negative test comes before the cast, which would turn -1 into a huge unsigned value.
        if (matchup == nullptr || event->opponentIndex < 0 ||
            static_cast<std::size_t>(event->opponentIndex) >= matchup->players.size())
            QX_PRINT("A ready tournament match names no opponent at its place");
        const std::string name = "Player";
        question->sButtonNameSuffix = "_ActiveTournamentMatch";
        question->sTitle = text(kActiveMatchTitle);
        // Without a CLoc there is no sentence to fill in, so the text is just the name.
        question->sText = loc != nullptr ? loc->FormatChecked("LOC_ID_234", text(kActiveMatchText), {name}) : name;
        question->sNoText = "FORFEIT";
    }
    // As with the invitation alert, the raw pointer is freed here only when there is no event
    // manager to send it through.
    if (CEventManager *events = m_menu.m_pEventManager)
        events->SendEvent(
            new COpenMenuPopupEvent(CConfirmationScreen::kName, kTournamentQuestionDepth, question, true, false));
    else
        delete question;
}

void CMainMenuTournamentEvents::HandleEvent(Tournament::GoToTournamentEvent *event, bool &)
{
    if (event == nullptr || IsTournamentScreenOpen())
        return;
    OpenTournament(event->tournament);
}

bool CMainMenuTournamentEvents::HandleAnswer(const std::string &name)
{
    CGameSystemPointers *systems = m_menu.GetSystemPointers();
    Tournament::CService *service = systems != nullptr ? systems->m_pTournamentService : nullptr;
    if (name == "ConfirmYes_PendingTournamentMatch" || name == "ConfirmYes_ActiveTournamentMatch")
    {
        const Tournament::tSharedTourPublicData current =
            service != nullptr ? service->GetRegularTournamentPublicData() : nullptr;
        // With no service or no current tournament the screen still opens, on a
        // default-constructed STournamentData.
        OpenTournament(current != nullptr ? Tournament::STournamentData(*current) : Tournament::STournamentData());
        return true;
    }
    if (name == "ConfirmNo_ActiveTournamentMatch")
    {
        // Leaving is skipped without a service, yet the answer still counts as handled.
        if (service != nullptr)
            service->LeaveActiveRegularTournament();
        return true;
    }
    // NOT YET returns true although nothing is done, which tells the caller that the name belonged
    // to one of these questions.
    return name == "ConfirmNo_PendingTournamentMatch";
}

void CMainMenuTournamentEvents::OpenTournament(const Tournament::STournamentData &tournament)
{
    auto data = std::make_unique<STournamentScreenData>();
    data->returnScreen = CMainMenuScreen::kName;
    data->tournament = tournament;
    // The public data is built from the id alone, while the tournament itself is copied whole on
    // the line above.
    data->publicData = Tournament::STournamentPublicData(tournament.id);
    m_menu.m_sHitButton = "Tournaments";
    m_menu.m_pSubScreenData = std::move(data);
    // Follows the same order as CMainMenuInvites::SwitchTo: store the target and data, let
    // sub-screens in place leave, then darken.
    if (m_menu.GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
        TransitionOutSubScreens(m_menu.GetParent(), &m_menu);
    m_menu.ChangeState(CMainMenuScreen::eDarkenToSubScreen);
}
