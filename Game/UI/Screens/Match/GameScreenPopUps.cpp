// The match's pop-ups, disconnects, back requests and the answers of the alerts and confirmations it opens.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Screens/Match/DisconnectScreen.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr const char *kPopUpSpectatorHud = "SpectatorHudScreen";
constexpr const char *kPopUpMainMenu = "MainMenuScreen";
constexpr const char *kPopUpRuleSetPopup = "RuleSetPopup";
constexpr const char *kPopUpTowerPlacement = "TowerPlacementScreen";
constexpr const char *kPopUpDisconnectScreen = "DisconnectScreen";
constexpr const char *kPopUpPauseOverlay = "BlankScreen";
constexpr const char *kPopUpSurrenderTitle = "OPPONENT SURRENDERED!";
constexpr const char *kPopUpSurrenderText = "Your opponent has surrendered";
constexpr std::uint32_t kPopUpConnectionLostTitle = 348;
constexpr std::uint32_t kPopUpConnectionLostText = 349;
constexpr int kPopUpDisconnectGroup = 0;
constexpr unsigned kPopUpDisconnectBackEnds = 2;
constexpr std::int32_t kPopUpCardBattleType = 3;
// Loss reasons that are an ordinary defeat: out of lives or towers, surrendered, the round limit.
constexpr std::uint32_t kPopUpNormalDefeats[] = {0, 1, 2, 5};
// Pop-up kinds that show nothing.
constexpr std::int32_t kPopUpSilentKinds[] = {2, 7, 9};

// A null screen, one on its way out and one still waiting for assets or uninitialised all count as
// not showing. The pop-up queue rests on this: a closing child of the HUD no longer holds up the
// next pop-up.
bool PopUpIsShowing(const CBaseScreen *screen)
{
    if (screen == nullptr)
        return false;
    const int state = screen->GetState();
    return state != CBaseScreen::eState_CloseRequested && state != CBaseScreen::eState_Closed &&
           state != CBaseScreen::eState_WaitingForAssets && state != CBaseScreen::eState_Uninitialised;
}

// The HUD's children that are not on their way out.
std::uint32_t PopUpCountShowingChildren(const CBaseScreen &hud)
{
    std::uint32_t count = 0;
    for (const CBaseScreen *child : hud.GetChildren())
        if (PopUpIsShowing(child))
            ++count;
    return count;
}

std::uint32_t PopUpCountShowingNamed(const CBaseScreen &hud, const char *name)
{
    std::uint32_t count = 0;
    for (const CBaseScreen *child : hud.GetChildren())
        if (PopUpIsShowing(child) && child->GetName() == name)
            ++count;
    return count;
}
} // namespace

// The screen manager comes first, so a screen added to the result is not a child of the HUD and
// stays out of the child counts that hold back pop-ups. The match's own parent is the fallback.
CBaseScreen *CGameScreen::GetLeavingParent()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pScreenManager != nullptr)
        return m_pSystemPointers->m_pScreenManager;
    return GetParent();
}

// Looks under the screen manager first and then under the match itself, by a name that depends on
// whether the match is being watched. The result may be null while no such screen exists, and the
// callers here test for that.
CBaseScreen *CGameScreen::FindHud()
{
    const char *name = IsSpectating() ? kPopUpSpectatorHud : CGameHudScreen::kName;
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CBaseScreen *hud = manager != nullptr ? manager->FindChildScreen(name) : nullptr;
    return hud != nullptr ? hud : FindChildScreen(name);
}

bool CGameScreen::IsOpenUnderMatch(const char *name) { return PopUpIsShowing(FindChildScreen(name)); }

// Takes ownership of the event, so the caller must not delete it or use it again. Nothing opens
// here: the entry waits until ProcessPopUps finds the HUD free. The growing order number keeps
// pop-ups of one kind in arrival order.
void CGameScreen::QueuePopUp(CPopupEvent *event)
{
    if (event == nullptr)
        return;
    SPendingPopUp pending;
    pending.kind = event->m_popupKind;
    pending.order = m_popUpOrder++;
    pending.event.reset(event);
    m_popUps.push_back(std::move(pending));
    std::push_heap(m_popUps.begin(), m_popUps.end(), PopUpAfter);
}

// The standard heap puts the greatest element in front, so the comparison is reversed to bring the
// lowest kind out first, then the oldest. Kinds 5, 3, 3 queued with orders 0, 1, 2 come out as 3
// (order 1), 3 (order 2), 5 (order 0). Push and pop must use this same comparison.
bool CGameScreen::PopUpAfter(const SPendingPopUp &a, const SPendingPopUp &b)
{
    return a.kind != b.kind ? a.kind > b.kind : a.order > b.order;
}

bool CGameScreen::IsPopUpQueued(std::int32_t kind) const
{
    return std::any_of(m_popUps.begin(), m_popUps.end(), [kind](const SPendingPopUp &p) { return p.kind == kind; });
}

// Counts the children that may stay open next to a pop-up. Callers compare the result with the
// number of showing children: equal means nothing else is open. With the chat and
// IncomeBoostScreen open, a widescreen phone gives 2 of 2 and lets the pop-up through, while a
// narrower phone gives 1 of 2 and makes it wait.
std::uint32_t CGameScreen::CountOpenSidePanels(CBaseScreen *hud) const
{
    if (hud == nullptr)
        return 0;
    std::uint32_t panels =
        PopUpCountShowingNamed(*hud, CCannedChatScreen::kName) + PopUpCountShowingNamed(*hud, "TutorialOverlayScreen");
    const bool tablet = GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Tablet;
    if (!tablet && !IsWidescreenPhone())
        return panels;
    // The upgrade screen counts as a side panel on tablets alone; on a widescreen phone it holds
    // pop-ups back.
    if (tablet && PopUpCountShowingNamed(*hud, "TowerUpgradeScreen") > 0)
        ++panels;
    for (const char *name : {"ZorbSpawningScreen", "IncomeBoostScreen", "TowerSelectionScreen"})
        if (PopUpCountShowingNamed(*hud, name) > 0)
            ++panels;
    return panels;
}

// Opens at most one pop-up per call and leaves the queue untouched while the HUD is missing or
// busy, so it has to be called repeatedly for the queue to drain.
void CGameScreen::ProcessPopUps()
{
    if (m_popUps.empty())
        return;
    CBaseScreen *hud = FindHud();
    if (hud == nullptr)
        return;
    // A running rule set popup gives way to the queue. It is asked to close and the call ends, so
    // the queued pop-up follows in a later call, when the popup no longer counts as showing.
    if (CBaseScreen *rules = hud->FindChildScreen(kPopUpRuleSetPopup);
        rules != nullptr && rules->GetState() == eState_Running)
    {
        CBaseScreen::MarkForClose(rules);
        return;
    }
    if (CountOpenSidePanels(hud) != PopUpCountShowingChildren(*hud) || IsOpenUnderMatch(kPopUpTowerPlacement))
        return;
    // pop_heap moves the front entry to the back, where its event can be moved out. The entry
    // leaves the queue before ShowPopUp runs, so a pop-up whose screen cannot be made is dropped
    // rather than retried.
    std::pop_heap(m_popUps.begin(), m_popUps.end(), PopUpAfter);
    std::unique_ptr<CPopupEvent> event = std::move(m_popUps.back().event);
    m_popUps.pop_back();
    ShowPopUp(*hud, std::move(event));
}

// The kind picks the branch, and for kinds 0, 3 and 10 the event's class must match as well: a
// kind 0 event that is not a CRuleInfoDisplayEvent falls through to the unknown message. The event
// dies on return, so what a screen needs is copied or moved into its record first.
void CGameScreen::ShowPopUp(CBaseScreen &hud, std::unique_ptr<CPopupEvent> event)
{
    const std::int32_t kind = event->m_popupKind;
    const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
    const auto add = [&](const char *name, std::unique_ptr<IScreenData> data)
    {
        CZorbsBaseScreen *screen = GetScreenForParadigm(name, paradigm, m_pSystemPointers);
        if (screen == nullptr)
            return;
        hud.AddScreen(screen, data.get(), 0, kPopUpPriority);
        // Some screens keep the record they were opened with: it lives as long as the match.
        m_leavingData.push_back(std::move(data));
    };
    // A local side other than 1, including an unset one, is read as 0, so both local and 1 - local
    // stay valid indices into m_games.
    const std::size_t local = m_matchSides.localSide == 1 ? 1 : 0;
    if (const auto *ruleInfo = dynamic_cast<const CRuleInfoDisplayEvent *>(event.get());
        kind == 0 && ruleInfo != nullptr)
    {
        auto data = std::make_unique<SRuleSetPopupInfo>();
        data->roomName = ruleInfo->m_text;
        data->offerDontShow = ruleInfo->m_flag;
        data->tournament = m_packet.tournament.IsValid();
        data->cardVorn = m_packet.gameType == kPopUpCardBattleType;
        add("RuleSetInfoScreen", std::move(data));
    }
    else if (const auto *lost = dynamic_cast<const CDisconnectGameEvent *>(event.get()); kind == 3 && lost != nullptr)
    {
        auto data = std::make_unique<SDisconnectScreenData>();
        data->who = lost->m_player;
        const CGame *game = LocalGame();
        // The count is filled in for a local loss alone. OnDisconnect raises it before queueing
        // the event, so the number shown includes the disconnect being reported.
        if (lost->m_player == CDisconnectGameEvent::eDisconnectedPlayer_Local && game != nullptr &&
            game->GetGameProfile() != nullptr)
            data->disconnectCount = static_cast<std::uint32_t>(game->GetGameProfile()->m_disconnectCount);
        add(kPopUpDisconnectScreen, std::move(data));
    }
    else if (kind == 4)
    {
        auto data = std::make_unique<SAlertScreenData>(this, kPopUpSurrenderTitle, kPopUpSurrenderText);
        data->bInGame = true;
        add(CAlertScreen::kName, std::move(data));
    }
    else if (kind == 5 || kind == 6)
    {
        auto data = std::make_unique<SEndGameScreenData>();
        const CGameRules *rules = ScreenRules();
        data->returnToLobbyAfterGame = rules != nullptr && rules->m_values.returnToLobbyAfterGame;
        data->players = m_packet.players;
        data->localSide = static_cast<std::int32_t>(local);
        data->tournament = m_packet.tournament;
        data->ghost = m_ghostMatch;
        data->online = m_packet.onlineMatch;
        data->matchId = m_packet.matchData.matchId;
        data->roundLimit = m_roundLimitLives[0] >= 0 && m_roundLimitLives[1] >= 0;
        const auto lives = [this](std::size_t side)
        {
            const CGame *game = m_games[side].get();
            return game != nullptr && game->GetGameProfile() != nullptr ? game->GetGameProfile()->m_lives : 0;
        };
        if (const auto *won = dynamic_cast<const CWonGameEvent *>(event.get()); won != nullptr)
        {
            data->won = true;
            data->reason = won->m_reason;
            data->medallions = won->m_medallions;
            data->battleScore = won->m_battlePoints;
            data->loserLives = lives(1 - local);
            data->winnerLives = lives(local);
            data->ghostWin = m_ghostMatch;
        }
        else if (const auto *loss = dynamic_cast<const CLostGameEvent *>(event.get()); loss != nullptr)
        {
            data->reason = loss->m_reason;
            data->medallions = loss->m_medallions;
            data->battleScore = loss->m_battleScore;
            data->returnScreen = loss->m_returnScreen;
            data->loserLives = lives(local);
            data->winnerLives = lives(1 - local);
            data->returnToTournament = loss->m_returnScreen == "TournamentScreen";
            data->normalDefeat = std::find(std::begin(kPopUpNormalDefeats), std::end(kPopUpNormalDefeats),
                                           loss->m_reason) != std::end(kPopUpNormalDefeats);
        }
        add("EndGameScreen", std::move(data));
    }
    else if (auto *tip = dynamic_cast<CTipPopupEvent *>(event.get()); kind == 10 && tip != nullptr)
    {
        const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // Without a profile the mask of seen tips is 0. When m_tipCheck is set, it answers in
        // place of HasUnseenTip and the mask is not used.
        const auto seen = profile != nullptr ? static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) : 0u;
        const bool unseen = m_tipCheck ? m_tipCheck(tip->m_tipMask) : CTipsScreen::HasUnseenTip(tip->m_tipMask, seen);
        // A tip the player has seen is not shown, nor retried.
        if (!unseen)
            return;
        CZorbsBaseScreen *screen = GetScreenForParadigm(CTipsScreen::kName, paradigm, m_pSystemPointers);
        if (screen == nullptr)
            return;
        auto data = std::make_unique<STipsInfo>();
        data->tipMask = tip->m_tipMask;
        data->revealTimes = tip->m_revealTimes;
        data->callback = std::move(tip->m_callback);
        data->inGameLayout = true;
        // The tips popup takes its record; any other screen under the name leaves it to the match.
        if (dynamic_cast<CTipsScreen *>(screen) != nullptr)
            hud.AddScreen(screen, data.release(), 0, kPopUpPriority);
        else
        {
            hud.AddScreen(screen, data.get(), 0, kPopUpPriority);
            m_leavingData.push_back(std::move(data));
        }
        // The pause comes last, so a tip already seen or one without a screen, both of which
        // return above, leaves the match running.
        const CGameRules *rules = ScreenRules();
        if (rules != nullptr && rules->m_values.allowPause)
            PauseGame();
    }
    else if (std::find(std::begin(kPopUpSilentKinds), std::end(kPopUpSilentKinds), kind) == std::end(kPopUpSilentKinds))
    {
        QX_PRINT("******** unknown pop up type (%d) ******", kind);
    }
}

// Handles a lost connection in a watched match and in a played one. Watching, it pauses and raises
// one alert. Playing, it records the loss first and looks for the screens afterwards, so the
// helper, tracker and profile are up to date even when no pop-up can be shown. The disconnect
// pop-up itself goes through the queue.
void CGameScreen::OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer who)
{
    if (m_games[0] != nullptr && m_games[0]->IsMatchOver())
        return;
    if (IsSpectating())
    {
        const Replays::tSpectateClients *streams = m_packet.spectateClients.get();
        if (m_endReached || (streams != nullptr && (*streams)[0].IsRecorded() != 0))
            return;
        CBaseScreen *hud = FindHud();
        if (hud == nullptr || hud->FindChildScreen(CAlertScreen::kName) != nullptr)
            return;
        PauseGame();
        const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
        SAlertScreenData data(this, loc != nullptr ? loc->GetText(kPopUpConnectionLostTitle) : std::string(),
                              loc != nullptr ? loc->GetText(kPopUpConnectionLostText) : std::string());
        // ButtonPressed compares the full button name, prefix plus suffix, so this suffix routes
        // the alert's button to ReturnToMenu rather than to the plain alert's LeaveTo.
        data.sButtonNameSuffix = kSpectatorConnectionLost;
        if (CZorbsBaseScreen *alert =
                GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            hud->AddScreen(alert, &data, 0, kPopUpPriority);
        return;
    }
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    CDisconnectTracker *tracker = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectTracker : nullptr;
    const bool opponent = who == CDisconnectGameEvent::eDisconnectedPlayer_Opponent;
    // A player the helper already holds as disconnected is skipped, so a repeated report is not
    // counted or tracked twice. This test must stay ahead of the OnPlayerDisconnected call below.
    if (helper != nullptr && !helper->IsPlayerConnected(opponent))
        return;
    if (helper != nullptr)
        helper->OnPlayerDisconnected(opponent);
    // Asked after the helper has been told, so this disconnect can weigh in the answer. A forced
    // loss takes precedence over which side dropped.
    const bool forcedLoss = helper != nullptr && helper->IsForcedLoss();
    if (tracker != nullptr)
    {
        if (forcedLoss)
            tracker->OnPlayerDisconnected("Force Loss");
        else if (opponent)
            tracker->OnOpponentDisconnected("Wait for Reconnect");
        else
            tracker->OnPlayerDisconnected("Reconnecting");
    }
    m_pauseCountdown = -1.0f;
    if (!opponent)
    {
        AnalyticsEventBuilder event("disconnectedGame");
        QFAnalytics::Instance()->LogEvent(event, true, kPopUpDisconnectGroup, kPopUpDisconnectBackEnds);
        if (CGame *game = LocalGame(); game != nullptr && game->GetGameProfile() != nullptr)
            ++game->GetGameProfile()->m_disconnectCount;
    }
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    if (manager == nullptr)
    {
        QX_PRINT("Screen manager is not available - screen is not initialised yet");
        return;
    }
    CBaseScreen *hud = FindHud();
    if (hud == nullptr)
    {
        QXAssert(false, "Can't find hud screen");
        return;
    }
    if (CBaseScreen *overlay = hud->FindChildScreen(kPopUpPauseOverlay))
        CBaseScreen::MarkForClose(overlay);
    const bool queued = IsPopUpQueued(CDisconnectGameEvent::kPopupKind);
    CBaseScreen *showing = hud->FindChildScreen(kPopUpDisconnectScreen);
    auto *popup = dynamic_cast<IDisconnectPopup *>(showing);
    // A popup that is still active is told of the new disconnect instead of getting a second one
    // on top. One in finished mode, or already closing, does not count, so a fresh popup can be
    // queued. A screen under this name that is not an IDisconnectPopup also blocks a second.
    if (PopUpIsShowing(showing) && (popup == nullptr || popup->GetDisconnectMode() != IDisconnectPopup::kFinishedMode))
    {
        if (popup != nullptr)
            popup->OnDisconnect(who);
        return;
    }
    if (queued)
        return;
    // The listeners and the queue each get an event of their own, because QueuePopUp takes
    // ownership of the one it receives. m_pSystemPointers cannot be null here: the manager found
    // above came from it.
    if (CEventManager *events = m_pSystemPointers->m_pEventManager)
        events->SendEvent(new CDisconnectGameEvent(who));
    QueuePopUp(new CDisconnectGameEvent(who));
    PauseGame();
}

// The side matters for a watched match alone, where it indexes m_playersConnected and so must pass
// IsSide first. In a played match the opponent is meant whatever the value.
void CGameScreen::HandleOpponentDisconnected(std::int32_t side)
{
    if (!IsSpectating())
    {
        OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
        return;
    }
    // Watching: the match waits for the side's player.
    if (!IsSide(side))
        return;
    PauseGame();
    m_playersConnected[static_cast<std::size_t>(side)] = false;
    if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
        events->SendEvent(new CPlayerDisconnectedEvent(side));
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &)
{
    OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
}

// Returns true when the back request was used here and false when it is left to others. The quit
// question opens when nothing but side panels is showing and no placement, upgrade or open chat
// screen claims the key.
bool CGameScreen::HandleBackButton()
{
    CBaseScreen *hud = FindHud();
    // Until the spectator's own HUD is there, the back key leaves the watched match for the browser.
    if (IsSpectating() && (hud == nullptr || dynamic_cast<CStandInScreen *>(hud) != nullptr))
    {
        CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
        if (events != nullptr)
            events->QueueEvent(new CStopSpectatingEvent(0, "ReplaySelectScreen"));
        return events != nullptr;
    }
    if (hud == nullptr)
        return false;
    if (CountOpenSidePanels(hud) != PopUpCountShowingChildren(*hud))
        return false;
    // The upgrade menu lives under the HUD; while it is there (also in the frame this back request closes it)
    // the request is the menu's, not a quit question.
    for (const char *name :
         {kPopUpTowerPlacement, "TowerUpgradeScreen", "CardBattleTutorialOverlay", "BattleCardPlacementScreen"})
        if (IsOpenUnderMatch(name) || hud->FindChildScreen(name) != nullptr)
            return false;
    if (const auto *chat = dynamic_cast<const CCannedChatScreen *>(hud->FindChildScreen(CCannedChatScreen::kName));
        chat != nullptr && chat->IsChoicesOpen())
        return false;
    if (auto *gameHud = dynamic_cast<CGameHudScreen *>(hud))
        gameHud->OpenQuitConfirmation();
    else if (auto *spectatorHud = dynamic_cast<CZorbsBaseScreen *>(hud))
        spectatorHud->HandleBackButton();
    return true;
}

// Answers are told apart by the button's full name, so the suffixes set when the alerts and
// confirmations were opened must match the ones built here.
void CGameScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    const std::string yesBoost = std::string(CConfirmationScreen::kYesPrefix) + kTowerBoostConfirm;
    const std::string noBoost = std::string(CConfirmationScreen::kNoPrefix) + kTowerBoostConfirm;
    if (name == CAlertScreen::kButtonPrefix)
    {
        LeaveTo(kPopUpMainMenu, nullptr);
    }
    else if (name == std::string(CAlertScreen::kButtonPrefix) + kSpectatorConnectionLost)
    {
        ReturnToMenu(false, false);
    }
    else if (name == yesBoost)
    {
        ApplyPendingBoost(true);
        // The power fires after the upgrades and uses the side stored when the question was asked,
        // which ApplyPendingBoost leaves unchanged.
        const std::uint32_t side = m_pendingBoostSide;
        if (const SPowerInfo *power = EquippedPower(side, FlagNames::PowerCategory::kTower))
            FirePower(*power, side, side, side);
    }
    else if (name == noBoost)
    {
        // Refusing spares the temples waiting to sacrifice; the other chosen towers still go
        // through the upgrade.
        ApplyPendingBoost(false);
    }
}
