#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteBarScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Store/MedallionBuyPopup.h"
#include "Game/UI/Widgets/StatCycleDisplay.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/SharedConstants.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"

#include <gtest/gtest.h>

namespace PrivateMatchLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// The idle menu of a player past the tutorial, with the rooms the shipped local servers serve.
struct SFriendsMenu
{
    // Signed in: invitations are delivered to an account.
    SIdleMenu idle{"invited-player"};
    CUIDriver &Driver() { return *idle.run.driver; }
    CMainMenuScreen *Reach()
    {
        // The shipped servers' settings: their rooms and matchmaking.
        idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
        if (idle.Reach() == nullptr)
            return nullptr;
        Driver().GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
        return idle.menu;
    }
    bool Tap(const std::string &screen, const std::string &widget)
    {
        return MenuTaps::TapWhenStill(Driver(), screen, widget);
    }
    template <typename tPage> tPage *WaitForPage(const std::string &name)
    {
        tPage *page = nullptr;
        idle.run.RunUntil(
            [&]
            {
                page = dynamic_cast<tPage *>(Driver().FindScreen(name));
                return page != nullptr && page->GetPageState() == CMenuSlidingPage::ePageIdle;
            });
        return page;
    }
    // SOCIAL PLAY, PLAY WITH FRIENDS, CUSTOM MATCH: the custom room's page, slid in.
    CCustomClubScreen *OpenCustomClub()
    {
        if (!Driver().Tap(CMainMenuScreen::kName, "SocialPlay") || !Tap(CSocialPlayScreen::kName, "PlayWithFriends") ||
            WaitForPage<CPlayWithFriendsScreen>(CPlayWithFriendsScreen::kName) == nullptr ||
            !Tap(CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kCustomButton))
            return nullptr;
        return WaitForPage<CCustomClubScreen>(CCustomClubScreen::kName);
    }
    void Screenshot(const std::string &name)
    {
        if (!Driver().HasGraphics())
            return;
        // A page's first drawing follows its assets' upload by some frames.
        Driver().RunFrames(60);
        EXPECT_FALSE(Driver().SaveScreenshot(name).empty());
    }
};

// The custom room's page lists its rules; the editor changes each rule in place and hands the rules back; the
// match is created with them in the custom room and its host's lobby invites friends; quitting the lobby
// returns to the idle menu.
TEST(PrivateMatchLaunch, ACustomMatchTakesTheEditedRulesToItsLobbyWhoseInviteListsFriendsAndGoesBack)
{
    SFriendsMenu friends;
    ASSERT_NE(friends.Reach(), nullptr);
    CCustomClubScreen *page = friends.OpenCustomClub();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(friends.Driver().ReadText(CCustomClubScreen::kName, CCustomClubScreen::kRulesText),
              "Global power cooldown: ON\n4th towers: ON\nStarting round: 1\nStarting money: 650");
    EXPECT_EQ(page->GetMatchData().sRoomID, CCustomClubScreen::kRoomID);
    EXPECT_EQ(page->GetMatchData().sBackScreen, CPlayWithFriendsScreen::kName);
    friends.Screenshot("custom_club.png");
    // Back returns to the page it was chosen from, which opens it again.
    ASSERT_TRUE(friends.Tap(CCustomClubScreen::kName, "Back"));
    ASSERT_NE(friends.WaitForPage<CPlayWithFriendsScreen>(CPlayWithFriendsScreen::kName), nullptr);
    EXPECT_EQ(friends.Driver().FindScreen(CCustomClubScreen::kName), nullptr);
    ASSERT_TRUE(friends.Tap(CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kCustomButton));
    page = friends.WaitForPage<CCustomClubScreen>(CCustomClubScreen::kName);
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(friends.Tap(CCustomClubScreen::kName, CCustomClubScreen::kRulesButton));
    auto *editor = friends.WaitForPage<CustomClubAdvancedRulesScreen>(CustomClubAdvancedRulesScreen::kName);
    ASSERT_NE(editor, nullptr);
    const struct
    {
        const char *button;
        int presses;
        const char *label;
    } cases[] = {
        {CustomClubAdvancedRulesScreen::kCooldownButton, 1, "POWER COOLDOWN: OFF"},
        {CustomClubAdvancedRulesScreen::kFourthTowersButton, 2, "4TH TOWERS: ON"},
        {CustomClubAdvancedRulesScreen::kRoundButton, 2, "START ROUND: 10"},
        // Past the last choice it wraps to the first.
        {CustomClubAdvancedRulesScreen::kMoneyButton, 5, "START MONEY: 1000"},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.button);
        for (int press = 0; press < entry.presses; ++press)
        {
            ASSERT_TRUE(friends.Tap(CustomClubAdvancedRulesScreen::kName, entry.button));
            ASSERT_TRUE(friends.idle.run.RunUntil([&] { return editor->GetTarget().empty(); }));
            friends.Driver().RunFrames(2);
        }
        EXPECT_EQ(friends.Driver().ReadText(CustomClubAdvancedRulesScreen::kName, entry.button), entry.label);
    }
    friends.Screenshot("custom_club_rules.png");
    friends.Driver().PressBackKey();
    ASSERT_TRUE(friends.idle.run.RunUntil(
        [&] { return friends.Driver().FindScreen(CustomClubAdvancedRulesScreen::kName) == nullptr; }));
    EXPECT_EQ(friends.Driver().ReadText(CCustomClubScreen::kName, CCustomClubScreen::kRulesText),
              "Global power cooldown: OFF\n4th towers: ON\nStarting round: 10\nStarting money: 1000");

    ASSERT_TRUE(friends.Tap(CCustomClubScreen::kName, CCustomClubScreen::kCreateButton));
    CVeLOMatchmakingScreen *matchmaking = nullptr;
    ASSERT_TRUE(friends.idle.run.RunUntil(
        [&]
        {
            matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(friends.Driver().FindScreen("VeLOMatchmakingScreen"));
            return matchmaking != nullptr;
        }));
    const SMatchMakingScreenData &data = matchmaking->GetMatchData();
    EXPECT_TRUE(data.bPrivate);
    EXPECT_FALSE(data.bJoinByCode);
    EXPECT_EQ(data.sBackScreen, CCustomClubScreen::kName);
    const RoomInfo *room =
        friends.Driver().GetGame().GetSystemPointers()->m_pRoomList->FindRoom(CCustomClubScreen::kRoomID);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(data.iRoomIndex, static_cast<std::int32_t>(room->listPosition));
    EXPECT_FALSE(data.advancedRules.globalPowerCooldown);
    EXPECT_TRUE(data.advancedRules.fourthTierTowers);
    EXPECT_EQ(data.advancedRules.startingRound, 10);
    EXPECT_EQ(data.advancedRules.startingMoney, 1000.0f);

    // The host's lobby waits for a friend: Invite lists the friends to invite (none on this machine) and
    // goes back to the lobby. The match is created on the servers' thread while the search counts its retries in
    // the game's time, which keeps to the wall clock here as on a device.
    CUIDriver &driver = friends.Driver();
    ASSERT_TRUE(driver.RunUntilEvent(
        [&] { return driver.ReadText("LobbyScreen", "Info") == "Waiting for opponent to connect..."; }, 120));
    auto *lobby = dynamic_cast<CLobbyScreen *>(driver.FindScreen("LobbyScreen"));
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(friends.Tap("LobbyScreen", "Invite"));
    auto *invite = friends.WaitForPage<CPrivateGameInviteScreen>(CPrivateGameInviteScreen::kName);
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->GetMatchData().matchId, lobby->GetLobbyData()->matchData.matchId);
    EXPECT_FALSE(invite->GetMatchData().matchId.empty());
    EXPECT_EQ(driver.ReadText(CPrivateGameInviteScreen::kName, CPrivateGameInviteScreen::kStatusText),
              CPrivateGameInviteScreen::kNoFriendsText);
    EXPECT_EQ(driver.FindButton(CPrivateGameInviteScreen::kName, CPrivateGameInviteScreen::RowName(0))->IsDisabled(),
              true);
    friends.Screenshot("private_game_invite.png");
    ASSERT_TRUE(friends.Tap(CPrivateGameInviteScreen::kName, "Back"));
    ASSERT_TRUE(
        friends.idle.run.RunUntil([&] { return driver.FindScreen(CPrivateGameInviteScreen::kName) == nullptr; }));
    EXPECT_EQ(driver.FindScreen("LobbyScreen"), lobby);

    ASSERT_TRUE(friends.Tap("LobbyScreen", "Quit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("ConfirmationScreen", 600));
    ASSERT_TRUE(friends.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(friends.idle.run.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }));
    ASSERT_TRUE(friends.idle.RunTo(CMainMenuScreen::eIdle));
    driver.RunFrames(2);
    for (const char *name : {CCustomClubScreen::kName, "VeLOMatchmakingScreen", CAlertScreen::kName})
        EXPECT_EQ(friends.Driver().FindScreen(name), nullptr) << name;
}
}

namespace PrivateMatchLaunchTestDetail
{
// An invitation the local matchmaker holds for the signed-in player, from another account, to the served room
// ("Bronze" unless named) under that matchmaking version.
void InviteThePlayer(SFriendsMenu &friends, const std::string &matchID, const std::string &version,
                     const std::string &roomName = "Bronze")
{
    CGameSystemPointers *bundle = friends.Driver().GetGame().GetSystemPointers();
    const RoomInfo *room = bundle->m_pRoomList->FindRoom(roomName);
    ASSERT_NE(room, nullptr);
    SLoopbackInvite invite;
    invite.matchID = matchID;
    invite.providerId = QXSession::Instance()->GetUserID().qxapiID;
    invite.type = "private";
    invite.metadata = R"({"inviterIDs":{"QXID":"friend-account"},"matchmakingVersion":")" + version +
                      R"(","roomCRC":)" + std::to_string(bundle->m_pRoomList->GetRoomCRC(room->listPosition)) + "}";
    invite.createdAt = 1;
    ASSERT_FALSE(invite.providerId.empty());
    friends.idle.run.servers->GetMatchmaker().AddInvite(invite);
}

// An invitation reaches the idle menu as a question: DECLINE and a mismatching version's ACCEPT (after its
// alert) leave the menu idle; ACCEPT opens the matchmaking screen for the invitation's match.
TEST(PrivateMatchLaunch, AReceivedInvitationIsDeclinedRefusedForItsVersionOrAcceptedIntoMatchmaking)
{
    SFriendsMenu friends;
    ASSERT_NE(friends.Reach(), nullptr);
    const struct
    {
        const char *matchID;
        bool sameVersion;
        const char *answer;
        const char *alertTitle;
        bool matchmaking;
    } cases[] = {
        {"invited-1", true, "ConfirmNo", nullptr, false},
        {"invited-2", false, "ConfirmYes", CPrivateGameInviteReceivedScreen::kMismatchTitle, false},
        {"invited-3", true, "ConfirmYes", nullptr, true},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.matchID);
        InviteThePlayer(friends, entry.matchID, entry.sameVersion ? GetGameVersionString() : "0.0.1-other");
        ASSERT_TRUE(friends.Driver().RunUntilPopupOpen(CPrivateGameInviteReceivedScreen::kName, 1200));
        auto *question = dynamic_cast<CPrivateGameInviteReceivedScreen *>(
            friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetData().matchID, entry.matchID);
        EXPECT_EQ(friends.Driver().ReadText(CPrivateGameInviteReceivedScreen::kName, "title"), "INVITATION");
        EXPECT_NE(friends.Driver().ReadText(CPrivateGameInviteReceivedScreen::kName, "message").find("Bronze"),
                  std::string::npos);
        if (entry.matchmaking)
            friends.Screenshot("invitation_received.png");
        ASSERT_TRUE(friends.Tap(CPrivateGameInviteReceivedScreen::kName, entry.answer));
        ASSERT_TRUE(friends.idle.run.RunUntil(
            [&] { return friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName) == nullptr; }));
        if (entry.alertTitle != nullptr)
        {
            ASSERT_TRUE(friends.Driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
            EXPECT_EQ(friends.Driver().ReadText(CAlertScreen::kName, "title"), entry.alertTitle);
            ASSERT_TRUE(friends.Tap(CAlertScreen::kName, "AlertOk"));
            ASSERT_TRUE(
                friends.idle.run.RunUntil([&] { return friends.Driver().FindScreen(CAlertScreen::kName) == nullptr; }));
        }
        if (!entry.matchmaking)
        {
            // The answered invitation is not asked again.
            friends.Driver().RunFrames(180);
            EXPECT_EQ(friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName), nullptr);
            EXPECT_EQ(friends.idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
            continue;
        }
        CVeLOMatchmakingScreen *matchmaking = nullptr;
        ASSERT_TRUE(friends.idle.run.RunUntil(
            [&]
            {
                matchmaking =
                    dynamic_cast<CVeLOMatchmakingScreen *>(friends.Driver().FindScreen("VeLOMatchmakingScreen"));
                return matchmaking != nullptr;
            }));
        EXPECT_EQ(matchmaking->GetMatchData().sMatchID, entry.matchID);
        EXPECT_EQ(matchmaking->GetMatchData().invite.matchID, entry.matchID);
        EXPECT_TRUE(matchmaking->GetMatchData().bPrivate);
    }
}
}

namespace PrivateMatchLaunchTestDetail
{
// An invitation that arrives while the player is in the store (a screen over the menu) slides its notification
// bar down at once, naming the inviter, and the bar closes by itself; the invitation's card waits until the
// player is back on the menu.
TEST(PrivateMatchLaunch, AnInvitationDuringTheStoreShowsItsBarAndItsCardOnTheMenu)
{
    SFriendsMenu friends;
    ASSERT_NE(friends.Reach(), nullptr);
    ASSERT_TRUE(friends.Driver().Tap(CMainMenuScreen::kName, "Store"));
    ASSERT_TRUE(friends.idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    InviteThePlayer(friends, "invited-in-store", GetGameVersionString());
    ASSERT_TRUE(friends.Driver().RunUntilPopupOpen(CPrivateGameInviteBarScreen::kName, 1200));
    EXPECT_EQ(friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName), nullptr);
    const std::string text = friends.Driver().ReadText(CPrivateGameInviteBarScreen::kName, "name");
    EXPECT_NE(text.find(" invites you!"), std::string::npos) << text;
    friends.Screenshot("invitation_bar_over_store.png");
    // Open 7 s, then it slides away by itself.
    ASSERT_TRUE(friends.idle.run.RunUntil(
        [&] { return friends.Driver().FindScreen(CPrivateGameInviteBarScreen::kName) == nullptr; }));
    EXPECT_EQ(friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName), nullptr);

    friends.Driver().PressBack();
    ASSERT_TRUE(friends.idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(friends.Driver().RunUntilPopupOpen(CPrivateGameInviteReceivedScreen::kName, 1200));
    auto *card = dynamic_cast<CPrivateGameInviteReceivedScreen *>(
        friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetData().matchID, "invited-in-store");
    EXPECT_EQ(friends.Driver().FindScreen(CPrivateGameInviteBarScreen::kName), nullptr);
    ASSERT_TRUE(friends.Tap(CPrivateGameInviteReceivedScreen::kName, "ConfirmNo"));
    ASSERT_TRUE(friends.idle.run.RunUntil(
        [&] { return friends.Driver().FindScreen(CPrivateGameInviteReceivedScreen::kName) == nullptr; }));
}

// ACCEPT on an invitation to a room whose entry the player cannot pay offers the medallion pack over the
// invitation, which stays open beneath it; BACK closes the offer, and ACCEPT with the entry paid joins the match.
TEST(PrivateMatchLaunch, AcceptingAnInvitationWithoutTheEntryMedallionsOffersThem)
{
    SFriendsMenu friends;
    ASSERT_NE(friends.Reach(), nullptr);
    CUIDriver &driver = friends.Driver();
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    const RoomInfo *gold = bundle->m_pRoomList->FindRoom("Gold");
    ASSERT_NE(gold, nullptr);
    ASSERT_GT(gold->entryCost, 0);
    bundle->m_pProfile->m_levels.Medallions = static_cast<std::uint64_t>(gold->entryCost) - 1;
    InviteThePlayer(friends, "invited-gold", GetGameVersionString(), "Gold");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CPrivateGameInviteReceivedScreen::kName, 1200));
    auto *invitation =
        dynamic_cast<CPrivateGameInviteReceivedScreen *>(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName));
    ASSERT_NE(invitation, nullptr);
    ASSERT_TRUE(friends.Tap(CPrivateGameInviteReceivedScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CMedallionBuyPopup::kName, 600));
    auto *offer = dynamic_cast<CMedallionBuyPopup *>(driver.FindScreen(CMedallionBuyPopup::kName));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetProductId(), "HandfulMedallions");
    EXPECT_EQ(offer->GetParent(), invitation);
    EXPECT_EQ(offer->GetPriority(), CPrivateGameInviteReceivedScreen::kMedallionOfferPriority);
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen("VeLOMatchmakingScreen"), nullptr) << "no join without the entry";
    EXPECT_EQ(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName), invitation);
    EXPECT_EQ(invitation->GetPopupState(), CPopupScreenBase::ePopup_Open);
    friends.Screenshot("invitation_medallion_offer.png");
    ASSERT_TRUE(friends.Tap(CMedallionBuyPopup::kName, "Back"));
    ASSERT_TRUE(friends.idle.run.RunUntil([&] { return driver.FindScreen(CMedallionBuyPopup::kName) == nullptr; }));
    ASSERT_EQ(driver.FindScreen(CPrivateGameInviteReceivedScreen::kName), invitation)
        << "the unanswered invitation is still asked";
    EXPECT_EQ(invitation->GetData().matchID, "invited-gold");

    bundle->m_pProfile->m_levels.Medallions = static_cast<std::uint64_t>(gold->entryCost);
    ASSERT_TRUE(friends.Tap(CPrivateGameInviteReceivedScreen::kName, "ConfirmYes"));
    CVeLOMatchmakingScreen *matchmaking = nullptr;
    ASSERT_TRUE(friends.idle.run.RunUntil(
        [&]
        {
            matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(driver.FindScreen("VeLOMatchmakingScreen"));
            return matchmaking != nullptr;
        }));
    EXPECT_EQ(matchmaking->GetMatchData().sMatchID, "invited-gold");
    EXPECT_EQ(driver.FindScreen(CMedallionBuyPopup::kName), nullptr);
}
}

namespace PrivateMatchLaunchTestDetail
{
// The letters a statistics display shows, in order.
std::string ShownText(const CStatCycleDisplay &stats)
{
    std::string text;
    for (const CTextObject *part : stats.GetTexts())
        text += part->GetText();
    return text;
}

SGameCenterPlayer ServicePlayer(const std::string &id)
{
    SGameCenterPlayer player;
    player.playerID = id;
    player.teamPlayerID = id;
    player.alias = id;
    return player;
}
}

// The host's invite list shows each friend with an account and, at the row's right, that friend's public
// statistics as the servers hold them: wins and losses, then battle score five seconds later. A friend the
// servers hold no statistics for shows none; an answer for a player on no row, or a failed one, changes no row.
TEST(PrivateMatchLaunch, TheInviteListCyclesEachFriendsPublicStatsAtTheRowsRight)
{
    using namespace PrivateMatchLaunchTestDetail;
    SFriendsMenu friends;
    ASSERT_NE(friends.Reach(), nullptr);
    CUIDriver &driver = friends.Driver();
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    // Two friends of the game service with accounts; only the first has published statistics.
    friends.idle.run.login->AddAccount("gc", "ann", "friend-ann");
    friends.idle.run.login->AddAccount("gc", "bob", "friend-bob");
    SPlayerStats ann("friend-ann");
    ann.Wins = 12;
    ann.Losses = 3;
    ann.Battlescore = 4567;
    std::string document;
    ASSERT_TRUE(NPlayerStats::WriteDocument(ann, document));
    friends.idle.run.storage->ChangeFromAnotherDevice(CLocalServers::kAppID, "friend-ann",
                                                      NPlayerStats::kPublicProfileFileName, document, true, true);
    CGameCenterInterface *service = bundle->m_pGameCenterInterface;
    ASSERT_NE(service, nullptr);
    bundle->m_pProfile->AddProviderLinkTry(eQXLoginService_GameCenter);
    service->ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, ServicePlayer("host"));
    service->ScriptFriends({ServicePlayer("ann"), ServicePlayer("bob")});
    service->Authenticate(false);

    ASSERT_NE(friends.OpenCustomClub(), nullptr);
    ASSERT_TRUE(friends.Tap(CCustomClubScreen::kName, CCustomClubScreen::kCreateButton));
    ASSERT_TRUE(driver.RunUntilEvent(
        [&] { return driver.ReadText("LobbyScreen", "Info") == "Waiting for opponent to connect..."; }, 120));
    ASSERT_TRUE(friends.Tap("LobbyScreen", "Invite"));
    auto *invite = friends.WaitForPage<CPrivateGameInviteScreen>(CPrivateGameInviteScreen::kName);
    ASSERT_NE(invite, nullptr);
    CStatCycleDisplay *annStats = invite->GetRowStats(0);
    CStatCycleDisplay *bobStats = invite->GetRowStats(1);
    ASSERT_NE(annStats, nullptr);
    ASSERT_NE(bobStats, nullptr);
    ASSERT_TRUE(friends.idle.run.RunUntil([&] { return invite->GetFriends().size() == 2 && annStats->IsShown(); }));
    EXPECT_EQ(invite->GetFriends()[0].m_AccountID, "friend-ann");
    EXPECT_EQ(invite->GetFriends()[1].m_AccountID, "friend-bob");
    driver.RunFrames(2);
    EXPECT_EQ(annStats->GetCurrentStat(), eStatCycleBit_WinsAndLosses);
    EXPECT_EQ(ShownText(*annStats), "123");
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    ASSERT_EQ(annStats->GetSprites().size(), 2u);
    EXPECT_EQ(annStats->GetSprites()[0]->GetSpriteInfo(), textures->GetSpriteInfoPtr("lobby_screen", "wins_icon"));
    EXPECT_EQ(annStats->GetSprites()[1]->GetSpriteInfo(), textures->GetSpriteInfoPtr("lobby_screen", "losses_icon"));
    // Right-aligned: the row ends where the display stands.
    EXPECT_FLOAT_EQ(annStats->GetRow()->GetPosition().x, -annStats->GetWidth());
    friends.Screenshot("private_game_invite_friends.png");

    // Bob's statistics are not on the servers: his row shows none, also once the fetch has had its time.
    ASSERT_TRUE(friends.idle.run.RunUntil([&] { return annStats->GetCurrentStat() == eStatCycleBit_BattleScore; }));
    EXPECT_FALSE(bobStats->IsShown());
    driver.RunFrames(2);
    EXPECT_EQ(ShownText(*annStats), "4567");
    ASSERT_EQ(annStats->GetSprites().size(), 1u);
    EXPECT_EQ(annStats->GetSprites()[0]->GetSpriteInfo(), textures->GetSpriteInfoPtr("lobby_screen", "points_icon"));
    friends.Screenshot("private_game_invite_friends_score.png");

    SPlayerStats stranger("stranger");
    stranger.Wins = 99;
    bundle->m_pEventManager->SendEvent(new CPlayerStatsReceivedEvent(true, std::string(), stranger, std::string()));
    bundle->m_pEventManager->SendEvent(
        new CPlayerStatsReceivedEvent(false, "not found", SPlayerStats("friend-bob"), std::string()));
    driver.RunFrames(2);
    EXPECT_FALSE(bobStats->IsShown());
    EXPECT_EQ(ShownText(*annStats), "4567");

    ASSERT_TRUE(friends.Tap(CPrivateGameInviteScreen::kName, "Back"));
    ASSERT_TRUE(
        friends.idle.run.RunUntil([&] { return driver.FindScreen(CPrivateGameInviteScreen::kName) == nullptr; }));
}
