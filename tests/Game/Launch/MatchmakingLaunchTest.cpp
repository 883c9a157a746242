#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "servers/Relay/LoopbackRelay.h"

#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace MatchmakingLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr int kMatchmakingPopupFrames = 600;

// The menu at idle, online, of a player past the tutorial; the matchmaking screen is reached from it as a player
// reaches it and run to the end of its intro.
struct SMatchmakingAtIdle
{
    // Signed in as that player when not empty.
    explicit SMatchmakingAtIdle(const std::string &signedInUser = std::string())
        : idle(signedInUser)
    {
        menu = idle.Reach();
        if (menu != nullptr)
            pointers()->m_pProfile->SetTutorialComplete(true);
    }

    // One free assault room as the whole room list: ASSAULT goes straight to its search.
    bool ServeOneFreeRoom()
    {
        json_spirit::mValue rooms;
        return json_spirit::read(R"([{"name": "Bronze", "gameMode": "Assault", "entryCost": 0, "payout": 0,
            "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1}])",
                                 rooms) &&
               pointers()->m_pRoomList->RebuildCache(rooms.get_array(), true);
    }
    // A quick match: QUICK PLAY, then ASSAULT, over the given connection.
    CVeLOMatchmakingScreen *QuickMatch(int connectivity = eREACH_WiFi)
    {
        game().SetConnectivity(connectivity);
        if (!MenuTaps::TapPlayMode(idle, "AssaultMode"))
            return nullptr;
        return Searching();
    }
    CVeLOMatchmakingScreen *CreatePrivateMatch() { return MenuTaps::CreatePrivateMatch(idle); }
    CVeLOMatchmakingScreen *JoinPrivateMatch(const std::string &code) { return MenuTaps::JoinPrivateMatch(idle, code); }
    // After a search ended, the page it went back to: the play-mode page left by its BACK, or PLAY WITH FRIENDS
    // left by its BACK and then social play's; then the idle menu.
    bool BackToIdleMenu()
    {
        CMenuSlidingPage *page = nullptr;
        if (!idle.run.RunUntil([&] {
                page = IdlePage<CSelectPlayScreen>();
                if (page == nullptr)
                    page = IdlePage<CPlayWithFriendsScreen>();
                return driver().FindScreen(CVeLOMatchmakingScreen::kName) == nullptr && page != nullptr;
            }))
            return false;
        const bool friends = dynamic_cast<CPlayWithFriendsScreen *>(page) != nullptr;
        // The social play page keeps the tree name of the play-with-friends screen.
        if (friends && (!MenuTaps::TapWhenStill(driver(), CPlayWithFriendsScreen::kName, "Back") ||
                        !idle.run.RunUntil([&] { return IdlePage<CSocialPlayScreen>() != nullptr; })))
            return false;
        return MenuTaps::TapWhenStill(driver(), friends ? CSocialPlayScreen::kName : CSelectPlayScreen::kName, "Back") &&
               idle.RunTo(CMainMenuScreen::eIdle);
    }
    // A popup slides in within a few hundred frames.
    bool PopupOpen(const char *name) { return driver().RunUntilPopupOpen(name, kMatchmakingPopupFrames); }
    bool Gone() { return idle.run.RunUntil([&] { return driver().FindScreen(CVeLOMatchmakingScreen::kName) == nullptr; }); }

    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CUIDriver &driver() const { return *idle.run.driver; }
    CScreenManager *screens() const { return game().m_pScreenManager; }
    int AdPromptState() const { return pointers()->m_pAdHandler->GetPromptState(); }

    SIdleMenu idle;
    CMainMenuScreen *menu = nullptr;

private:
    // The menu's page of that kind once it has slid in and idles; null before.
    template <typename tPage> tPage *IdlePage() const
    {
        for (const char *name : {CSelectPlayScreen::kName, CPlayWithFriendsScreen::kName})
            if (auto *page = dynamic_cast<tPage *>(driver().FindScreen(name)))
                return page->GetPageState() == CMenuSlidingPage::ePageIdle ? page : nullptr;
        return nullptr;
    }
    CVeLOMatchmakingScreen *Searching() { return MenuTaps::SearchAfterIntro(idle); }
};

// Signed out, a private match waiting for its invitations asks for a sign-in once; its sign-in button offline
// says so, online starts the sign-in over everything; a login that opens the session closes the prompt and
// resumes the wait, while a failed one leaves the prompt to back out with.
TEST(MatchmakingLaunch, APrivateMatchSignedOutAsksForASignInThatResumesTheSearch)
{
    SMatchmakingAtIdle at;
    ASSERT_NE(at.menu, nullptr);
    ASSERT_NE(static_cast<int>(QXSession::Instance()->GetState()), static_cast<int>(QXSessionStateOpen));
    CVeLOMatchmakingScreen *matchmaking = at.JoinPrivateMatch("ZX81");
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->GetMatchData().bPrivate);
    EXPECT_TRUE(matchmaking->GetMatchData().bJoinByCode);
    ASSERT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
    at.driver().RunFrames(3);

    // While the manager checks for invitations the prompt opens over the search.
    CMatchmakingManager *manager = at.pointers()->m_pMatchmakingManager;
    if (manager->GetState() != CMatchmakingManager::eCheckForInvites)
        manager->CheckForInvites([](const std::string &) {}, CMatchmakingBlueprint(), false);
    ASSERT_EQ(manager->GetState(), CMatchmakingManager::eCheckForInvites);
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName) != nullptr; }));
    auto *prompt = dynamic_cast<CSignInPopup *>(at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName));
    ASSERT_NE(prompt, nullptr);
    EXPECT_FLOAT_EQ(prompt->GetPriority(), -10.0f);
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CVeLOMatchmakingScreen::kSignInPopupName, 600));
    EXPECT_EQ(at.driver().ReadText(CVeLOMatchmakingScreen::kSignInPopupName, "title"), "SIGN IN");
    EXPECT_EQ(at.driver().ReadText(CVeLOMatchmakingScreen::kSignInPopupName, "CloudConnect"), "SIGN IN");
    EXPECT_EQ(at.driver().ReadText(CVeLOMatchmakingScreen::kSignInPopupName, "text"),
              "To invite friends to private matches, you'll need to sign in to Tavrock.\n\nIt only takes "
              "a moment and also backs up your data and unlocks weekly leaderboards!");
    EXPECT_EQ(prompt->GetHandler(), static_cast<IButtonDelegate *>(matchmaking));
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Popup);
    at.driver().RunFrames(5);
    EXPECT_EQ(at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName),
              static_cast<CBaseScreen *>(prompt))
        << "one prompt";
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_sign_in.png").empty());
    }

    // Offline its sign-in button shows the connection alert over it; the prompt stays (it does not close on
    // its cloud button) and records where the sign-in came from.
    CMainMenuScreen::SetSignInOrigin("");
    at.game().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(at.driver().Tap(CVeLOMatchmakingScreen::kSignInPopupName, "CloudConnect"));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "SignInPopup:InviteFriends");
    EXPECT_EQ(matchmaking->GetLastError(), NMatchmakingScreen::eError_ConnectionIssue);
    ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "CONNECTION ISSUE");
    EXPECT_EQ(at.screens()->FindChildScreen("QXLoginInputBlockingScreen"), nullptr);
    CBaseScreen::MarkForClose(at.screens()->FindChildScreen(CAlertScreen::kName));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.screens()->FindChildScreen(CAlertScreen::kName) == nullptr; }));
    ASSERT_EQ(at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName), static_cast<CBaseScreen *>(prompt));
    EXPECT_EQ(prompt->GetPopupState(), CPopupScreenBase::ePopup_Open);

    // Online it blocks input until the login ends, opens the session and notes that the player started it.
    at.game().SetConnectivity(eREACH_WiFi);
    MainMenuFlags::cloudBackupPending = false;
    ASSERT_TRUE(at.driver().Tap(CVeLOMatchmakingScreen::kSignInPopupName, "CloudConnect"));
    CBaseScreen *blocker = at.screens()->FindChildScreen("QXLoginInputBlockingScreen");
    ASSERT_NE(blocker, nullptr);
    EXPECT_FLOAT_EQ(blocker->GetPriority(), -20.0f);
    EXPECT_TRUE(MainMenuFlags::cloudBackupPending);
    CQXLoginInputBlockingScreen::CloseOpenBlocker(at.screens());
    CMainMenuScreen::SetSignInOrigin("");

    // A login that failed or changed nothing leaves the prompt; one that opened the session resumes the wait.
    for (int ignored : {0, 3, 6, 7})
    {
        LoginCompleted login(ignored);
        bool stop = false;
        matchmaking->HandleEvent(&login, stop);
        EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Popup) << ignored;
    }
    EXPECT_EQ(at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName),
              static_cast<CBaseScreen *>(prompt));
    // The result goes to the search alone (it hears the program's login results): the program's other sign-in
    // observers are not fed a login that never was.
    EXPECT_EQ(static_cast<CObserver<LoginCompleted> *>(matchmaking)->GetSubscribedManager(),
              at.pointers()->m_pEventManager);
    LoginCompleted opened(QXSessionStateOpen);
    bool stop = false;
    matchmaking->HandleEvent(&opened, stop);
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
    EXPECT_GE(prompt->GetState(), CBaseScreen::eState_CloseRequested);
    MainMenuFlags::cloudBackupPending = false;
}

// Backing out of the prompt ("LATER") ends the search like a cancel and lets the waiting advert prompt go.
TEST(MatchmakingLaunch, TheSignInPromptsLaterEndsTheSearch)
{
    SMatchmakingAtIdle at;
    ASSERT_NE(at.menu, nullptr);
    CVeLOMatchmakingScreen *matchmaking = at.JoinPrivateMatch("ZX81");
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->GetMatchData().bJoinByCode);
    EXPECT_EQ(at.AdPromptState(), CVeLOMatchmakingScreen::kSearchAdPromptState);
    CMatchmakingManager *manager = at.pointers()->m_pMatchmakingManager;
    if (manager->GetState() != CMatchmakingManager::eCheckForInvites)
        manager->CheckForInvites([](const std::string &) {}, CMatchmakingBlueprint(), false);
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName) != nullptr; }));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CVeLOMatchmakingScreen::kSignInPopupName, 600));
    ASSERT_TRUE(at.driver().Tap(CVeLOMatchmakingScreen::kSignInPopupName, "SignIn_Back"));
    EXPECT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Outro);
    EXPECT_EQ(at.AdPromptState(), 0);
    EXPECT_TRUE(at.Gone());
    EXPECT_TRUE(at.idle.run.RunUntil(
        [&] { return at.screens()->FindChildScreen(CVeLOMatchmakingScreen::kSignInPopupName) == nullptr; }));
    // The search goes back to the page it was started from.
    EXPECT_TRUE(at.BackToIdleMenu());
}

// A search holds the rewarded-advert prompt (state 5) from its start; every way it ends without a match lets
// it go: backing out, a failure's popup, a lost private opponent (whose alert names the relay's server by its
// short id).
TEST(MatchmakingLaunch, TheSearchHoldsTheAdvertPromptUntilItEndsWithoutAMatch)
{
    SMatchmakingAtIdle at;
    ASSERT_NE(at.menu, nullptr);
    ASSERT_TRUE(at.ServeOneFreeRoom());
    enum class eEnd
    {
        Back,
        Failure,
        OpponentLost,
    };
    struct SCase
    {
        const char *label;
        bool privateMatch;
        eEnd end;
    };
    for (const SCase &test : {SCase {"back", false, eEnd::Back}, SCase {"failure", false, eEnd::Failure},
                              SCase {"opponent lost", true, eEnd::OpponentLost}})
    {
        SCOPED_TRACE(test.label);
        at.pointers()->m_pAdHandler->SetPromptState(0);
        // A private match this player creates, else a quick match.
        CVeLOMatchmakingScreen *matchmaking = test.privateMatch ? at.CreatePrivateMatch() : at.QuickMatch();
        ASSERT_NE(matchmaking, nullptr);
        EXPECT_EQ(matchmaking->GetMatchData().bPrivate, test.privateMatch);
        ASSERT_EQ(matchmaking->GetScreenState(), CVeLOMatchmakingScreen::eState_Waiting);
        EXPECT_EQ(at.AdPromptState(), CVeLOMatchmakingScreen::kSearchAdPromptState);
        EXPECT_EQ(at.screens()->FindChildScreen("QXLoginInputBlockingScreen"), nullptr) << "at open";
        switch (test.end)
        {
        case eEnd::Back:
            ASSERT_TRUE(at.driver().Tap(CVeLOMatchmakingScreen::kName, "Back"));
            ASSERT_TRUE(at.idle.run.RunUntil(
                [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Outro; }));
            EXPECT_EQ(at.AdPromptState(), 0);
            break;
        case eEnd::Failure:
            at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CMatchmakingErrorEvent("FindMatch"));
            EXPECT_EQ(at.AdPromptState(), 0);
            ASSERT_TRUE(at.PopupOpen(CConfirmationScreen::kName));
            ASSERT_TRUE(at.driver().Tap(CConfirmationScreen::kName, "ConfirmNo"));
            break;
        case eEnd::OpponentLost:
        {
            // The match's relay, a loopback one.
            CLoopbackRelay relay(RelayCodec::Format::ZUVO);
            SNetworkHost host;
            host.host = "localhost";
            host.port = relay.GetPort();
            CLegacyNetworkQueue *queue = at.pointers()->m_pNetworkQueue;
            queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return queue->IsConnected(); }));
            const SNetworkEventData gone(eNET_OpponentDisconnected);
            at.pointers()->m_pEventManager->SendEvent(new CGameNetworkEvent<eNET_OpponentDisconnected>(&gone));
            EXPECT_EQ(at.AdPromptState(), 0);
            ASSERT_TRUE(at.PopupOpen(CAlertScreen::kName));
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "OPPONENT DISCONNECTED!");
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "message"), "Lost connection to your opponent");
            // The relay's host name has no labels to take an id from: the default id. The connection is closed.
            EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "footnote"), "Server ID: 1");
            EXPECT_FALSE(queue->IsConnected());
            if (at.driver().HasGraphics())
            {
                EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_opponent_disconnected.png").empty());
            }
            ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, "AlertOk"));
            break;
        }
        }
        ASSERT_TRUE(at.Gone());
        EXPECT_EQ(at.AdPromptState(), 0);
        ASSERT_TRUE(at.BackToIdleMenu());
        at.driver().RunFrames(30);
        EXPECT_EQ(at.screens()->FindChildScreen("QXLoginInputBlockingScreen"), nullptr) << "no tap reached the menu";
    }
}

// The request names the player as the opponent will see them: the connection, the account while signed in,
// the decal and skins; on a mobile network the Wi-Fi hint shows. The back button and the hint keep their
// corners when the screen's margins change.
TEST(MatchmakingLaunch, TheRequestCarriesThePlayersConnectionAccountAndLookAndTheCornersFollowAResize)
{
    const std::string user = "mm7-request-player";
    SMatchmakingAtIdle at(user);
    ASSERT_NE(at.menu, nullptr);
    ASSERT_EQ(static_cast<int>(QXSession::Instance()->GetState()), static_cast<int>(QXSessionStateOpen));
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    profile->m_items.ZorbDecal = "decal_stripes";
    profile->m_unlocks.ProfileSkin = "profile_gold";
    profile->m_unlocks.ProjectileSkin = "projectile_ice";
    profile->m_unlocks.ActiveTowerSkins = {"tower_a", "tower_b"};
    ASSERT_TRUE(at.ServeOneFreeRoom());
    CVeLOMatchmakingScreen *matchmaking = at.QuickMatch(eREACH_Cellular);
    ASSERT_NE(matchmaking, nullptr);
    ASSERT_GE(matchmaking->GetRequestCount(), 1);
    const CMatchmakingBlueprint &request = matchmaking->GetLastBlueprint();
    EXPECT_EQ(request.connectionType, static_cast<std::int32_t>(eConnectionType_Cellular));
    EXPECT_EQ(request.accountUserID, user);
    EXPECT_EQ(request.zorbDecal, "decal_stripes");
    EXPECT_EQ(request.profileSkin, "profile_gold");
    EXPECT_EQ(request.projectileSkin, "projectile_ice");
    EXPECT_EQ(request.activeTowerSkins, std::vector<std::string>({"tower_a", "tower_b"}));

    // The corners: anchored to the full screen's edges, placed again on a resize.
    CFlashingButton *back = matchmaking->GetBackButton();
    CTextObject *hint = matchmaking->GetWiFiHint();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(hint, nullptr);
    SScreenMetrics *metrics = GetScreenMetrics();
    const SScreenMetrics saved = *metrics;
    const auto expectCorners = [&] {
        const float width = static_cast<float>(metrics->logicalWidth);
        const float height = static_cast<float>(metrics->logicalHeight);
        const float sideMargin = metrics->hasInsets ? 0.0f : static_cast<float>((metrics->fullLogicalWidth - metrics->logicalWidth) / 2);
        const float bottomMargin = static_cast<float>((metrics->fullLogicalHeight - metrics->logicalHeight) / 2);
        EXPECT_FLOAT_EQ(back->GetPosition().x, PopupParts::Snap(back->GetScaledWidth() * 0.5f + 5.0f - sideMargin));
        EXPECT_FLOAT_EQ(back->GetPosition().y,
                        PopupParts::Snap(height + bottomMargin - back->GetScaledHeight() * 0.5f - 2.0f));
        EXPECT_FLOAT_EQ(hint->GetPosition().x, width + sideMargin - 15.0f);
        EXPECT_FLOAT_EQ(hint->GetPosition().y, height + bottomMargin - 10.0f);
    };
    expectCorners();
    if (at.driver().HasGraphics())
    {
        EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_cellular.png").empty());
    }
    metrics->hasInsets = false;
    metrics->fullLogicalWidth = metrics->logicalWidth + 40;
    metrics->fullLogicalHeight = metrics->logicalHeight + 20;
    at.pointers()->m_pEventManager->SendEvent(new ScreenResizedEvent());
    expectCorners();
    EXPECT_LT(back->GetPosition().x, PopupParts::Snap(back->GetScaledWidth() * 0.5f + 5.0f)) << "moved to the edge";
    *metrics = saved;
    at.pointers()->m_pEventManager->SendEvent(new ScreenResizedEvent());
    expectCorners();
}

// A lobby opened from the search learns the local player's seat (1 - the opponent's index): 0 for the match's
// host, 1 for its guest; 2 while there is no match.
TEST(MatchmakingLaunch, TheLobbyOpenedFromTheSearchNotesTheLocalSeat)
{
    struct SCase
    {
        const char *label;
        bool host;
        std::int32_t seat;
    };
    for (const SCase &test : {SCase {"host", true, 0}, SCase {"guest", false, 1}})
    {
        SCOPED_TRACE(test.label);
        SMatchmakingAtIdle at;
        ASSERT_NE(at.menu, nullptr);
        // The room's opponent needs no relay: a found match opens the lobby at once.
        json_spirit::mValue rooms;
        ASSERT_TRUE(json_spirit::read(R"([{"name": "Bronze", "gameMode": "Assault", "entryCost": 0, "payout": 0,
            "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
            "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": false}}}])",
                                      rooms));
        ASSERT_TRUE(at.pointers()->m_pRoomList->RebuildCache(rooms.get_array(), true));
        CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
        EXPECT_EQ(profile->m_localPlayerIndex, 2);
        // The room alone: ASSAULT goes straight to its search.
        CVeLOMatchmakingScreen *matchmaking = at.QuickMatch();
        ASSERT_NE(matchmaking, nullptr);
        EXPECT_EQ(matchmaking->GetMatchData().sRoomID, "Bronze");
        auto *ready = new MatchmakingEvents::CMatchReadyEvent();
        ready->m_match.isHost = test.host;
        ready->m_opponentName = "Rival";
        at.pointers()->m_pEventManager->SendEvent(ready);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("LobbyScreen") != nullptr; }));
        auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(lobby->GetLobbyData(), nullptr);
        EXPECT_EQ(lobby->GetLobbyData()->LocalIndex(), test.seat);
        EXPECT_EQ(profile->m_localPlayerIndex, test.seat);
        EXPECT_TRUE(at.Gone());
    }
}
// The creator of a private match: its lobby is built when the match is created, and opens once the relay
// connection is up (the relay here is a loopback one), before any opponent joins.
TEST(MatchmakingLaunch, ACreatedPrivateMatchOpensItsLobbyOnceTheRelayConnects)
{
    SMatchmakingAtIdle at;
    ASSERT_NE(at.menu, nullptr);
    CVeLOMatchmakingScreen *matchmaking = at.CreatePrivateMatch();
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->GetMatchData().bPrivate);
    EXPECT_FALSE(matchmaking->GetMatchData().bJoinByCode);
    ASSERT_EQ(matchmaking->GetRequestCount(), 1);
    const CMatchmakingBlueprint blueprint = matchmaking->GetLastBlueprint();
    CMatchData created;
    created.matchId = "M-7";
    created.matchName = "QZX77";
    at.pointers()->m_pEventManager->SendEvent(new MatchmakingEvents::CPrivateMatchCreatedEvent(created, &blueprint));
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Outro; }));
    at.driver().RunFrames(30);
    ASSERT_EQ(at.driver().FindScreen("LobbyScreen"), nullptr) << "not while the relay is down";

    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    SNetworkHost host;
    host.host = "localhost";
    host.port = relay.GetPort();
    CLegacyNetworkQueue *queue = at.pointers()->m_pNetworkQueue;
    ASSERT_NE(queue, nullptr);
    queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("LobbyScreen") != nullptr; }));
    EXPECT_TRUE(queue->IsConnected());
    auto *lobby = dynamic_cast<CLobbyScreen *>(at.driver().FindScreen("LobbyScreen"));
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->GetLobbyData(), nullptr);
    EXPECT_TRUE(lobby->GetLobbyData()->isPrivate);
    EXPECT_EQ(at.pointers()->m_pProfile->m_localPlayerIndex, 0) << "the creator hosts";
    EXPECT_TRUE(at.Gone());
    if (at.driver().HasGraphics())
    {
        // Its assets may take some frames more to load.
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return lobby->GetState() == CBaseScreen::eState_Running; }));
        at.driver().RunFrames(30);
        EXPECT_FALSE(at.driver().SaveScreenshot("matchmaking_private_host_lobby.png").empty());
    }
    queue->Disconnect(false);
}
} // namespace MatchmakingLaunchTestDetail
