#pragma once

// Presses the launch tests make as a player does: taps through the UI driver's input, waiting for the widget.
#include "Game/Launch/LobbyLaunch.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/UI/ScriptLine.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Store/PurchaseQuestion.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "platform/desktop/UIScript.h"
#include "servers/Relay/LoopbackRelay.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace MenuTaps
{
// A tap through the program's script verb: once the widget is enabled, on screen and still.
inline bool TapWhenStill(CUIDriver &driver, const std::string &screen, const std::string &widget)
{
    return PlayScriptLine(driver, "tap \"" + screen + "\" \"" + widget + "\"");
}

// The alert that tells of a purchase the store did not pay, once it is up: its title, and it is closed by its
// OK button as a player closes it. Empty when no such alert came.
inline std::string CloseStoreNotice(CUIDriver &driver)
{
    if (!driver.RunUntilPopupOpen(CAlertScreen::kName, 600))
        return {};
    const std::string title = driver.ReadText(CAlertScreen::kName, "title");
    if (!TapWhenStill(driver, CAlertScreen::kName, CAlertScreen::kButtonPrefix) ||
        !driver.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, 600))
        return {};
    return title;
}

// The desktop store's purchase question answered by its BUY or CANCEL button; false when it did not come.
inline bool AnswerPurchaseQuestion(CUIDriver &driver, bool buy)
{
    if (!driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600))
        return false;
    const std::string button = std::string(buy ? CConfirmationScreen::kYesPrefix : CConfirmationScreen::kNoPrefix) +
                               PurchaseQuestion::kButtonSuffix;
    return TapWhenStill(driver, CConfirmationScreen::kName, button) &&
           driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 600);
}

// A tap on one of the menu's own buttons once it has stopped moving; the big buttons act when their flash ends.
inline bool TapMenu(StartUpRunDetail::SIdleMenu &idle, const std::string &button)
{
    return TapWhenStill(*idle.run.driver, CMainMenuScreen::kName, button);
}

// The play-mode page's button of that name (a mode such as "AssaultMode") once the page has slid in and idles:
// the way a player past the tutorial picks a mode. From the idle menu QUICK PLAY opens the page first; a screen
// the page opened goes back to it, and then the page is already there.
inline bool TapPlayMode(StartUpRunDetail::SIdleMenu &idle, const std::string &button)
{
    // A step that did not come names itself, with the menu's state and what the log shows last.
    const auto failed = [&idle](const char *step) {
        std::fprintf(stderr, "play mode: %s did not come; menu state %d\n", step,
                     static_cast<int>(idle.menu->GetMenuState()));
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        return false;
    };
    const auto onPage = [&idle] { return idle.Child(CSelectPlayScreen::kName) != nullptr; };
    if (!idle.run.RunUntil([&] { return onPage() || idle.menu->GetMenuState() == CMainMenuScreen::eIdle; }))
        return failed("the page or the idle menu");
    if (!onPage())
    {
        if (!TapMenu(idle, "QuickPlay"))
            return failed("the tap on QUICK PLAY");
        if (!idle.RunTo(CMainMenuScreen::eSubScreenInPlace))
            return failed("the page after QUICK PLAY");
    }
    auto *page = dynamic_cast<CSelectPlayScreen *>(idle.Child(CSelectPlayScreen::kName));
    if (page == nullptr || !idle.run.RunUntil([page] { return page->GetPageState() == CMenuSlidingPage::ePageIdle; }))
        return failed("the page at rest");
    return TapWhenStill(*idle.run.driver, CSelectPlayScreen::kName, button);
}

// The room select under the menu once it shows its deck and takes input: fresh settings arrive, the deck is built.
// Null when it does not come.
inline CRoomSelectScreen *RoomsRunning(StartUpRunDetail::SIdleMenu &idle)
{
    if (!idle.run.RunUntil([&idle] { return idle.Child(CRoomSelectScreen::kName) != nullptr; }))
        return nullptr;
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName));
    if (rooms == nullptr)
        return nullptr;
    idle.run.driver->GetGame().GetSystemPointers()->m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
    if (!idle.run.RunUntil([rooms] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }))
        return nullptr;
    return rooms;
}

// The room select's BACK once the rooms take taps (idle, the deck at rest), then the play-mode page it goes
// back to. False when a step did not come.
inline bool LeaveRooms(StartUpRunDetail::SIdleMenu &idle)
{
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child("RoomSelectScreen"));
    if (rooms == nullptr || !idle.run.RunUntil([rooms] {
            const CDynamicScroller *deck = rooms->GetDeck();
            return rooms->IsIdle() && (deck == nullptr || (!deck->IsDragging() && !deck->IsAnimating()));
        }))
        return false;
    return TapWhenStill(*idle.run.driver, "RoomSelectScreen", "Back") && idle.run.RunUntil([&idle] {
               return idle.Child("RoomSelectScreen") == nullptr && idle.Child(CSelectPlayScreen::kName) != nullptr;
           });
}

// The card rooms a player past both tutorials reaches from the menu: QUICK PLAY, then the card battles, with the
// card room of the shipped servers' settings (the harness serves empty settings). Null when a step did not come;
// else the rooms, once they take taps.
inline CRoomSelectScreen *EnterCardRooms(StartUpRunDetail::SIdleMenu &idle)
{
    CRoomSelectScreen::ResetStatics();
    CGameSystemPointers *pointers = idle.run.driver->GetGame().GetSystemPointers();
    json_spirit::mValue roomList;
    if (!json_spirit::read(R"([{"name":"CardArena","gameMode":"CardBattle","entryCost":0,"payout":30,)"
                           R"("enabled":true,"hidden":false,"RuleSet":"Default","ImageIndex":0,"Order":1}])",
                           roomList))
        return nullptr;
    pointers->m_pRoomList->RebuildCache(roomList.get_array(), true);
    pointers->m_pProfile->SetTutorialComplete(true);
    pointers->m_pProfile->SetFeatureSeen("card_battle_tutorial", 1);
    if (!TapPlayMode(idle, "CardBattleMode") ||
        !idle.run.RunUntil([&idle] { return idle.Child(CRoomSelectScreen::kName) != nullptr; }))
        return nullptr;
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName));
    pointers->m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
    if (rooms == nullptr ||
        !idle.run.RunUntil([rooms] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }))
        return nullptr;
    return rooms;
}

// The match the matchmaking manager finds for the search.
struct SFoundMatch
{
    std::string map = "Meadow";
    std::string matchId;
    std::string opponent = "Rival";
    // The local player hosts (the opponent is player 1).
    bool host = true;
};

// The pre-match lobby a player past both tutorials reaches from the idle menu: the rooms of the JSON array
// served, QUICK PLAY, the mode's button (e.g. "AssaultMode"), the card of `room` when the mode shows its rooms
// (a mode's one free room goes to the matchmaking at once), and the search, for which the manager finds
// `found`. The rooms' lobby rules need no live opponent, so the found match opens the lobby at once. Null when a
// step did not come; else the room's lobby, once it runs a step.
inline CLobbyScreen *WalkToLobby(StartUpRunDetail::SIdleMenu &idle, const std::string &mode,
                                 const std::string &roomsJson, const std::string &room,
                                 const SFoundMatch &found = SFoundMatch())
{
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    const auto failed = [&idle](const char *step) -> CLobbyScreen * {
        std::fprintf(stderr, "walk to the lobby: %s did not come\n", step);
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        return nullptr;
    };
    CRoomSelectScreen::ResetStatics();
    if (!LobbyLaunch::UseRooms(bundle, roomsJson))
        return failed("the room list");
    bundle->m_pProfile->SetTutorialComplete(true);
    bundle->m_pProfile->SetFeatureSeen("card_battle_tutorial", 1);
    if (!TapPlayMode(idle, mode))
        return failed("the mode's button");
    const auto matchmaking = [&driver] {
        return dynamic_cast<CVeLOMatchmakingScreen *>(driver.FindScreen(CVeLOMatchmakingScreen::kName));
    };
    if (!idle.run.RunUntil(
            [&] { return matchmaking() != nullptr || idle.Child(CRoomSelectScreen::kName) != nullptr; }))
        return failed("the rooms or the matchmaking");
    if (auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName)))
    {
        // Fresh settings arrive: the deck is built.
        bundle->m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
        if (!idle.run.RunUntil([rooms] {
                const CDynamicScroller *deck = rooms->GetDeck();
                return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running &&
                       (deck == nullptr || (!deck->IsDragging() && !deck->IsAnimating()));
            }))
            return failed("the rooms at rest");
        if (!TapWhenStill(driver, CRoomSelectScreen::kName, "Room" + room))
            return failed("the tap on the room's card");
    }
    CVeLOMatchmakingScreen *search = nullptr;
    if (!idle.run.RunUntil([&] {
            search = matchmaking();
            return search != nullptr && search->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting;
        }))
        return failed("the search");
    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_map = found.map;
    ready->m_match.matchId = found.matchId;
    ready->m_match.isHost = found.host;
    ready->m_match.gameMode = search->GetMatchData().iGameMode;
    ready->m_match.roomIndex = search->GetMatchData().iRoomIndex;
    ready->m_opponentName = found.opponent;
    bundle->m_pEventManager->SendEvent(ready);
    CLobbyScreen *lobby = nullptr;
    if (!idle.run.RunUntil([&] {
            lobby = dynamic_cast<CLobbyScreen *>(driver.FindScreen("LobbyScreen"));
            return lobby != nullptr && lobby->GetModule() != nullptr && matchmaking() == nullptr;
        }))
        return failed("the lobby");
    if (lobby->GetRoom().name != room)
        return failed("the room's lobby");
    return lobby;
}
// The lobby of a room whose opponent plays live, walked to as WalkToLobby does once the match's loopback relay
// has connected (the search opens the lobby only then). Null when a step did not come.
inline CLobbyScreen *WalkToLiveLobby(StartUpRunDetail::SIdleMenu &idle, CLoopbackRelay &relay, const std::string &mode,
                                     const std::string &roomsJson, const std::string &room,
                                     const SFoundMatch &found = SFoundMatch())
{
    CLegacyNetworkQueue *queue = idle.run.driver->GetGame().GetSystemPointers()->m_pNetworkQueue;
    if (queue == nullptr)
        return nullptr;
    SNetworkHost host;
    host.host = "localhost";
    host.port = relay.GetPort();
    queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
    if (!idle.run.RunUntil([queue] { return queue->IsConnected(); }))
        return nullptr;
    return WalkToLobby(idle, mode, roomsJson, room, found);
}

// The matchmaking screen a tap opened, once its intro has ended; null when it did not come.
inline CVeLOMatchmakingScreen *SearchAfterIntro(StartUpRunDetail::SIdleMenu &idle)
{
    CVeLOMatchmakingScreen *matchmaking = nullptr;
    if (!idle.run.RunUntil([&] {
            matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(idle.run.driver->FindScreen(CVeLOMatchmakingScreen::kName));
            return matchmaking != nullptr && matchmaking->GetScreenState() != CVeLOMatchmakingScreen::eState_Intro;
        }))
        return nullptr;
    return matchmaking;
}

// SOCIAL PLAY, then its PLAY WITH FRIENDS, once that page has slid in and idles.
inline bool OpenPlayWithFriends(StartUpRunDetail::SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    return TapMenu(idle, "SocialPlay") && TapWhenStill(driver, CSocialPlayScreen::kName, "PlayWithFriends") &&
           idle.run.RunUntil([&driver] {
               auto *page = dynamic_cast<CPlayWithFriendsScreen *>(driver.FindScreen(CPlayWithFriendsScreen::kName));
               return page != nullptr && page->GetPageState() == CMenuSlidingPage::ePageIdle;
           });
}

// A private match this player creates: SOCIAL PLAY, PLAY WITH FRIENDS, CREATE MATCH; its search once the intro
// has ended.
inline CVeLOMatchmakingScreen *CreatePrivateMatch(StartUpRunDetail::SIdleMenu &idle)
{
    if (!OpenPlayWithFriends(idle) ||
        !TapWhenStill(*idle.run.driver, CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kCreateButton))
        return nullptr;
    return SearchAfterIntro(idle);
}

// A private match joined by its code: PLAY WITH FRIENDS' JOIN MATCH, the code typed and accepted; its search once
// the intro has ended.
inline CVeLOMatchmakingScreen *JoinPrivateMatch(StartUpRunDetail::SIdleMenu &idle, const std::string &code)
{
    CUIDriver &driver = *idle.run.driver;
    if (!OpenPlayWithFriends(idle) ||
        !TapWhenStill(driver, CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kJoinButton) ||
        !driver.RunUntilScreenRunning(CTextInputScreen::kName, 1200) || !driver.TypeText(code))
        return nullptr;
    driver.RunFrames(2);
    return driver.TypeText("\n") ? SearchAfterIntro(idle) : nullptr;
}

// A news entry the server's list could hold, asking for the menu's destination `action` with its argument,
// tapped in the news panel the menu's NEWS button opens: the way news leads a player to a menu destination.
// The entry comes first in the panel among those posted before with a higher priority number.
inline bool TapNewsEntry(StartUpRunDetail::SIdleMenu &idle, const std::string &id, std::int32_t priority,
                         const std::string &action, const std::string &argument)
{
    CUIDriver &driver = *idle.run.driver;
    QXEventsPanelManager *panels = driver.GetGame().GetSystemPointers()->m_pEventsPanelManager;
    if (panels == nullptr || !idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }))
        return false;
    const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    panels->SetImageURLFilter([](const std::string &url) { return url.rfind("https://127.0.0.1:9/", 0) == 0; });
    panels->AddPanel(id, "News", "https://127.0.0.1:9/" + id + ".png", action, argument, priority, 0, now + 3600000);
    panels->EventImageDownloadCallback(true, "Cache", id + ".png", nullptr);
    if (!panels->IsPanelImageDownloaded(id) || !TapMenu(idle, "EventsPanel") ||
        !driver.RunUntilPopupOpen(CEventsPanelPopup::kName, 600))
        return false;
    auto *popup = dynamic_cast<CEventsPanelPopup *>(driver.FindScreen(CEventsPanelPopup::kName));
    if (popup == nullptr || popup->GetList() == nullptr || popup->GetList()->GetItemCount() == 0)
        return false;
    CUIListItem *item = popup->GetList()->GetItem(0);
    item->UpdateWorldMatrix(true);
    const CVec3 place = item->GetWorldPosition();
    driver.TapAt(CVec2(place.x, place.y));
    return idle.run.RunUntil([&driver] { return driver.FindScreen(CEventsPanelPopup::kName) == nullptr; });
}

// Leaving a match or its lobby opens a new menu behind the loading screen: once the match, the lobby and the
// loading screen are gone, the idle menu's record follows it. False when that did not come.
inline bool FollowNewMenu(StartUpRunDetail::SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    CMainMenuScreen *menu = nullptr;
    if (!idle.run.RunUntil([&] {
            menu = dynamic_cast<CMainMenuScreen *>(driver.FindScreen(CMainMenuScreen::kName));
            return menu != nullptr && driver.FindScreen("GameScreen") == nullptr &&
                   driver.FindScreen("LobbyScreen") == nullptr && driver.FindScreen("LoadingScreen") == nullptr;
        }))
        return false;
    idle.menu = menu;
    return true;
}

// The end of a match in a room that offers a rematch, left by the player: the post-match lobby the match ends in,
// with that data, its rematch step's BACK tapped once it stands still and the question to quit answered yes. The
// lobby opens a new menu behind the loading screen, which the idle menu's record then follows. False when a step
// did not come.
inline bool LeaveRematchLobby(StartUpRunDetail::SIdleMenu &idle, SLobbyScreenData &data)
{
    CUIDriver &driver = *idle.run.driver;
    data.postMatch = true;
    const auto rematch = [&driver] {
        const auto *lobby = dynamic_cast<const CLobbyScreen *>(driver.FindScreen("LobbyScreen"));
        return lobby != nullptr && LobbyLaunch::ActiveModule<CLobbyModule_Rematch>(lobby) != nullptr;
    };
    // Opened directly: only a whole match played to its end reaches the post-match lobby.
    return LobbyLaunch::OpenLobby(driver, data) != nullptr && idle.run.RunUntil(rematch) &&
           TapWhenStill(driver, "LobbyScreen", CLobbyModule_Rematch::kQuitName) &&
           driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600) &&
           TapWhenStill(driver, CConfirmationScreen::kName, "ConfirmYes_Quit") &&
           idle.run.RunUntil([&driver] { return driver.FindScreen("LoadingScreen") != nullptr; }) &&
           FollowNewMenu(idle);
}
} // namespace MenuTaps
