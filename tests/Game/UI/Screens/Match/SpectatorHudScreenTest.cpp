/*
 * Runs the spectator HUD and its loadout strips as real screens under a screen manager, over a
 * match made of two test bundles and a hand-filled packet. Input arrives in two ways, as events
 * sent through the watching side's event manager and as direct ButtonPressed calls with a button
 * of the right name; Process moves time on where a like has to be committed. The results are read
 * from the HUD's getters and from the profile, the bank, the log or the exit events. Several tests
 * lend local objects to the side by pointer and take them back before they end.
 */
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Online/Matchmaking/InviteHandler.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/Loc.h"
#include "Game/UI/Widgets/Match/HudWidgetFixture.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"
#include "Support/TempFolderFileIO.h"

#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SpectatorHudScreenTests
{
// The HUD over a watched match of two bundles, under a screen manager; no boards, the HUD's sprites at fixed
// sizes.
class SpectatorHudScreenFixture : public CHudWidgetFixture
{
protected:
    // The order matters: textures come before the frames cut from them, both come before the HUD
    // that uses them, and the packet's ids are set before the HUD is given its address.
    SpectatorHudScreenFixture()
    {
        for (const char *sheet : {"lobby_screen", "in_game_pop_ups"})
            m_textures.CreateTexture(sheet, std::string(sheet) + ".png", eTextureType_None, eTextureSize_Low, false);
        for (const char *sprite : {"rect_button", "rect_button_pressed", "rect_button_grey", "rect_button_selected"})
            AddFrame("lobby_screen", sprite, 96.0f, 30.0f);
        m_base = *Side();
        m_manager = std::make_unique<CScreenManager>(&m_base);
        Side()->m_pScreenManager = m_manager.get();
        m_packet.matchData.matchId = "watched-1";
        m_packet.players[0].playerId = "p-zero";
        m_packet.players[1].playerId = "p-one";
        SSpectatorHudData data;
        // The HUD gets the packet by address, so a test can still change a player id after the HUD
        // is open and see the effect.
        data.packet = &m_packet;
        data.bundles = {Side(), m_other.get()};
        m_hud = new CSpectatorHudScreen_Phone(Side());
        m_manager->AddScreen(m_hud, &data, 0, -2.0f);
    }
    ~SpectatorHudScreenFixture() override
    {
        // The manager goes first, while the packet and both sides still exist for its screens.
        // After that the side may not keep a pointer to it.
        m_manager.reset();
        Side()->m_pScreenManager = nullptr;
    }

    void Send(IEvent *event) { Side()->m_pEventManager->SendEvent(event); }

    // Ends the watched match as the game would, with a winner and a reason. The winner is set on
    // the event afterwards because the constructor call takes only the reason and a text.
    void End(std::int32_t winner, std::uint32_t reason)
    {
        auto *stop = new CStopSpectatingEvent(reason, std::string());
        stop->m_winner = winner;
        Send(stop);
    }

    CTestMatchSide m_other;
    SGameScreenPacket m_packet;
    // The screens take the manager's pointers: those of the watching side.
    IBasePointers m_base;
    std::unique_ptr<CScreenManager> m_manager;
    CSpectatorHudScreen *m_hud = nullptr;
};

TEST_F(SpectatorHudScreenFixture, TwoDisconnectionsDimBothHalvesAndOneReconnectionUndimsItsOwn)
{
    Send(new CPlayerDisconnectedEvent(0));
    Send(new CPlayerDisconnectedEvent(1));
    // Each half has its own counter, veil and sign, so one disconnection on each side gives 1 on
    // both and not 2 on one.
    for (std::int32_t side : {0, 1})
    {
        EXPECT_EQ(m_hud->GetDimCount(side), 1) << side;
        EXPECT_NEAR(m_hud->GetDimAlpha(side), 0.5f, 0.01f) << side;
        EXPECT_EQ(m_hud->GetBrokenSignCount(side), 1u) << side;
    }
    // Only side 0 comes back: its count falls from 1 to 0, which is the edge where the veil is
    // lifted.
    Send(new CPlayerReconnectedEvent(0));
    EXPECT_EQ(m_hud->GetDimCount(0), 0);
    EXPECT_EQ(m_hud->GetDimAlpha(0), 0.0f);
    EXPECT_EQ(m_hud->GetBrokenSignCount(0), 0u);
    EXPECT_EQ(m_hud->GetDimCount(1), 1) << "the other half stays dark";
}

// A repeated disconnection of one side leaves one sign and one reason to dim, so one reconnection clears it.
TEST_F(SpectatorHudScreenFixture, ASecondDisconnectionOfASideLeavesOneSign)
{
    Send(new CPlayerDisconnectedEvent(1));
    Send(new CPlayerDisconnectedEvent(1));
    EXPECT_EQ(m_hud->GetBrokenSignCount(1), 1u);
    // The dim counter itself would go to 2 with a second reason, so the repeated event must be
    // caught before it reaches the counter. Otherwise a single reconnection would leave the half
    // dark.
    EXPECT_EQ(m_hud->GetDimCount(1), 1);
    Send(new CPlayerReconnectedEvent(1));
    EXPECT_EQ(m_hud->GetDimCount(1), 0);
    EXPECT_EQ(m_hud->GetBrokenSignCount(1), 0u);
}

TEST_F(SpectatorHudScreenFixture, ARepeatedWinnerShowsItsBannersOnceAndTheOtherWinnerFlipsThem)
{
    End(0, 1);
    ASSERT_TRUE(m_hud->HasBanner(0));
    ASSERT_TRUE(m_hud->HasBanner(1));
    EXPECT_TRUE(m_hud->IsVictoryBanner(0));
    EXPECT_FALSE(m_hud->IsVictoryBanner(1));
    // The pointer is kept so that the check after the repeated result can tell the same button
    // from a rebuilt one.
    CSpriteChangeButton *follow = m_hud->GetFollowButton(0);
    ASSERT_NE(follow, nullptr);
    // The name carries the player's id behind the prefix, which tells a press whom to follow.
    EXPECT_EQ(follow->GetName(), "Follow_p-zero");
    End(0, 1);
    EXPECT_EQ(m_hud->GetFollowButton(0), follow) << "the same winner again rebuilds nothing";
    EXPECT_EQ(m_hud->GetWinnerShown(), 0);
    // Side 0 is shown as the winner and now 1 is reported. The results contradict each other, so
    // side 0 turns to a defeat, side 1 stays one, and the shown winner goes back to -1.
    End(1, 2);
    EXPECT_FALSE(m_hud->IsVictoryBanner(0)) << "the first winner's banner turns into a defeat";
    EXPECT_FALSE(m_hud->IsVictoryBanner(1));
    EXPECT_EQ(m_hud->GetWinnerShown(), -1);
    // A side that shows its banner gets no connection sign.
    Send(new CPlayerDisconnectedEvent(0));
    EXPECT_EQ(m_hud->GetBrokenSignCount(0), 0u);
}

// A player without an id gets a disabled follow button; following changes the profile's list and the button's
// label, in the game's texts.
TEST_F(SpectatorHudScreenFixture, FollowingAPlayerFromItsBannerAndAnUnknownPlayerDisabled)
{
    // The label texts come from the game's own language files in the source tree.
    CRootFolderFileIO files;
    files.SetRootPath(Asset, QF_SOURCE_DIR);
    CLoc loc(&files);
    ASSERT_TRUE(loc.LoadLanguage("en", false));
    // Set before End, because the banners and their labels are built when the result arrives.
    Side()->m_pLoc = &loc;
    // Also before End: the follow button is enabled or disabled from the id the packet holds at
    // that moment.
    m_packet.players[1].playerId.clear();
    End(0, 1);
    ASSERT_NE(m_hud->GetFollowButton(1), nullptr);
    EXPECT_TRUE(m_hud->GetFollowButton(1)->IsDisabled());
    CSpriteChangeButton *follow = m_hud->GetFollowButton(0);
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->IsDisabled());
    SButtonCB info;
    ASSERT_NE(m_hud->GetFollowLabel(0), nullptr);
    EXPECT_EQ(m_hud->GetFollowLabel(0)->GetText(), "Follow");
    // The same button toggles: the first press follows, the second takes it back, and the label
    // changes with the profile each time.
    m_hud->ButtonPressed(follow, info);
    EXPECT_TRUE(Side()->m_pProfile->IsFollowing("p-zero"));
    EXPECT_EQ(m_hud->GetFollowLabel(0)->GetText(), "Followed");
    m_hud->ButtonPressed(follow, info);
    EXPECT_FALSE(Side()->m_pProfile->IsFollowing("p-zero"));
    EXPECT_EQ(m_hud->GetFollowLabel(0)->GetText(), "Follow");
    // loc lives on this function's stack, so the side has to let go of it before the end.
    Side()->m_pLoc = nullptr;
}

// A like tapped and the HUD closed before the next frame, or tapped again during the cool-down and closed
// before it runs out, is committed at close; a like taken back within the cool-down commits nothing.
TEST_F(SpectatorHudScreenFixture, ClosingTheHudCommitsTheLikeItHasNotCommittedYet)
{
    // Not a button of the HUD, only one with the right name, which is what ButtonPressed goes by.
    CBaseButton like(nullptr, CSpectatorHudScreen::kLikeButton, true);
    SButtonCB info;
    // A reference to the live list, so the checks below see each commit without fetching the list
    // again.
    const std::vector<std::string> &liked = Side()->m_pProfile->m_social.LikedReplayMatchIDs;
    const std::vector<std::string> watched = {"watched-1"};
    GameTime frame;
    frame.elapsed = 1.0f / 60.0f;
    m_hud->ButtonPressed(&like, info);
    EXPECT_TRUE(liked.empty()) << "a like commits in the next frame";
    // Closes the HUD and opens a new one over the same packet. The screen is taken out of the
    // manager first, so the manager no longer holds it when it is shut down and deleted.
    const auto reopen = [&] {
        m_manager->RemoveChild(m_hud);
        m_hud->Uninit();
        delete m_hud;
        SSpectatorHudData data;
        data.packet = &m_packet;
        data.bundles = {Side(), m_other.get()};
        m_hud = new CSpectatorHudScreen_Phone(Side());
        m_manager->AddScreen(m_hud, &data, 0, -2.0f);
    };
    reopen();
    EXPECT_EQ(liked, watched) << "the close committed the first tap";

    // Unliked, committed in the next frame; liked again during the cool-down, then closed.
    m_hud->ButtonPressed(&like, info);
    // The reopened HUD starts from the profile, where the match is already liked, so the press
    // above was an unlike. No cool-down runs yet in the new HUD, and one frame is enough to commit
    // it.
    m_hud->Process(frame);
    EXPECT_TRUE(liked.empty());
    m_hud->ButtonPressed(&like, info);
    m_hud->Process(frame);
    EXPECT_TRUE(liked.empty()) << "the cool-down holds the second change";
    // The like still waits for the cool-down; closing must not lose it.
    reopen();
    EXPECT_EQ(liked, watched);
}

// A like adds one to both players' like counters in the bank and an unlike takes it back; a player without
// an id is skipped.
TEST_F(SpectatorHudScreenFixture, ALikeCountsForBothPlayersInTheBankAndAnUnlikeTakesItBack)
{
    CBankData bank(false);
    // The bank is a local object, lent to the side for this test and taken back on the last line.
    Side()->m_pBankData[0] = &bank;
    CBaseButton like(nullptr, CSpectatorHudScreen::kLikeButton, true);
    SButtonCB info;
    GameTime frame;
    frame.elapsed = 1.0f / 60.0f;
    // Reads one player's like counter, so each check names only the player.
    const auto likes = [&](const std::string &holder) { return bank.GetCurrency(holder, "replay_stats", "likes"); };
    m_hud->ButtonPressed(&like, info);
    m_hud->Process(frame);
    EXPECT_EQ(likes("p-zero"), 1);
    EXPECT_EQ(likes("p-one"), 1);
    // A further frame with no new press must not count the same like again.
    m_hud->Process(frame);
    EXPECT_EQ(likes("p-zero"), 1) << "counted once";

    // The id is removed after the like was counted, so the unlike finds only one player to take it
    // from: p-zero goes back to 0 and p-one keeps its 1.
    m_packet.players[1].playerId.clear();
    m_hud->ButtonPressed(&like, info);
    GameTime coolDown;
    // One long frame runs the cool-down out in a single step; the short frame after it leaves room
    // for a commit in the next one.
    coolDown.elapsed = 11.0f;
    m_hud->Process(coolDown);
    m_hud->Process(frame);
    EXPECT_EQ(likes("p-zero"), 0);
    EXPECT_EQ(likes("p-one"), 1) << "no id: no counter";
    Side()->m_pBankData[0] = nullptr;
}

// An invitation presented while watching asks whether to quit for it; its popup request is kept, no other
// invitation is presented meanwhile, and the exit then goes to the menu. Joining or accepting is reported.
TEST_F(SpectatorHudScreenFixture, AnInvitationWhileWatchingIsAskedAndTheExitGoesToTheMenu)
{
    // Collects the screen each exit asks for, in the order the events arrive.
    struct SExit : CObserver<CStopSpectatingEvent>
    {
        void HandleEvent(CStopSpectatingEvent *event, bool &) override { screens.push_back(event->m_screen); }
        std::vector<std::string> screens;
    } exits;
    exits.Subscribe(Side()->m_pEventManager);
    EXPECT_TRUE(m_hud->CanShowInvite());
    SPrivateGameInviteReceivedData invite;
    invite.matchID = "invited-1";
    invite.invite.inviterStats.Name = "Friend";
    // The notice only raises the question. The invitation itself comes with the popup request
    // further down.
    Send(new MatchmakingEvents::CShowInviteNotificationEvent(invite, -20.0f));
    ASSERT_NE(m_hud->FindChildScreen(CConfirmationScreen::kName), nullptr) << "the player is asked";
    EXPECT_FALSE(m_hud->CanShowInvite()) << "not while the question is open";
    // A request for the invitation popup is held back and its match id is remembered.
    Send(new COpenMenuPopupEvent(CInviteHandler::kScreenName, -10, new SPrivateGameInviteReceivedData(invite), false,
                                 true));
    // A popup of another name is not an invitation, so the list checked next still has a single
    // id.
    Send(new COpenMenuPopupEvent("OtherPopup", -10, nullptr, false, true));
    EXPECT_EQ(m_hud->GetPendingInvites(), std::vector<std::string> {"invited-1"});
    // The question answered and gone.
    CBaseScreen *question = m_hud->FindChildScreen(CConfirmationScreen::kName);
    // The question is removed by hand without a press, so its answer can be sent separately at the
    // end.
    m_hud->RemoveChild(question);
    question->Uninit();
    delete question;
    ASSERT_EQ(m_hud->FindChildScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_FALSE(m_hud->CanShowInvite()) << "one invitation kept holds the others back";

    // Started just before the three calls, so the texts found come from them.
    CLogCapture log;
    m_hud->HandlePrivateMatchJoined("m", CMatchmakingBlueprint());
    m_hud->HandlePrivateMatchAccepted(invite.invite, CMatchmakingBlueprint(), nullptr);
    m_hud->HandlePrivateMatchAcceptedError(invite.invite, Invites::eInviteError_AcceptFailed);
    EXPECT_TRUE(log.Contains("Tried to join a private match while in spectate"));
    EXPECT_TRUE(log.Contains("Tried to accept a private match invite while in spectate"));
    EXPECT_TRUE(log.Contains("Tried to accept a private match invite while in spectate, and got an error as well"));

    // The name is the yes prefix with the question's suffix, which tells the HUD which of its
    // questions was answered.
    CBaseButton yes(nullptr, std::string(CConfirmationScreen::kYesPrefix) + CSpectatorHudScreen::kInviteSuffix, true);
    SButtonCB info;
    m_hud->ButtonPressed(&yes, info);
    // With an invitation waiting, the exit leads to the main menu, where it can be shown, and not
    // to the replay browser.
    EXPECT_EQ(exits.screens, std::vector<std::string> {CSpectatorHudScreen::kMainMenu});
    // The observer is local and has to leave the event manager before it goes out of scope.
    exits.Subscribe(nullptr);
}

// Quitting a match watched from the tournament screen leads back to the tournament; any other watched match
// back to the replay browser.
TEST_F(SpectatorHudScreenFixture, QuittingAMatchWatchedFromATournamentLeadsBackToIt)
{
    struct SExit : CObserver<CStopSpectatingEvent>
    {
        void HandleEvent(CStopSpectatingEvent *event, bool &) override
        {
            // Keeps only the exits with reason 0, the ones that come from the player's own quit.
            if (event->m_reason == 0)
                screens.push_back(event->m_screen);
        }
        std::vector<std::string> screens;
    } exits;
    exits.Subscribe(Side()->m_pEventManager);
    struct Case
    {
        const char *what;
        const char *watched;
        const char *exit;
    };
    // The packet's match is "watched-1". "WATCHED-1" must match it whatever the case of its
    // letters, while "WATCHED-2" is a different match and does not lead to the tournament.
    const Case cases[] = {
        {"watched from the tournament (the request upper-cased)", "WATCHED-1", CSpectatorHudScreen::kTournament},
        {"another match watched from the tournament", "WATCHED-2", Replays::CReplaySelectScreen::kName},
        {"nothing watched from a tournament", "", Replays::CReplaySelectScreen::kName},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The return point is one shared object behind a reference, so each case starts from a
        // fresh one and the last line of cleanup resets it for later tests.
        Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
        point = Tournament::SReturnPoint();
        point.publicData = Tournament::STournamentPublicData("tour-1");
        point.watchedMatch = c.watched;
        SSpectatorHudData data;
        data.packet = &m_packet;
        data.bundles = {Side(), m_other.get()};
        // Opened on top of the fixture's own HUD, and only after the return point is set.
        CSpectatorHudScreen *hud = new CSpectatorHudScreen_Phone(Side());
        m_manager->AddScreen(hud, &data, 0, -2.0f);
        // Emptied right before the press, so the list must hold exactly the one exit that this
        // press causes.
        exits.screens.clear();
        CBaseButton yes(nullptr, std::string(CConfirmationScreen::kYesPrefix) + CSpectatorHudScreen::kQuitSuffix, true);
        SButtonCB info;
        hud->ButtonPressed(&yes, info);
        EXPECT_EQ(exits.screens, std::vector<std::string> {c.exit});
        m_manager->RemoveChild(hud);
        hud->Uninit();
        delete hud;
    }
    Tournament::GetReturnPoint() = Tournament::SReturnPoint();
    exits.Subscribe(nullptr);
}

// The tournament service's notice of a waiting game opens its bar over the watched match, naming the opponent.
TEST_F(SpectatorHudScreenFixture, AWaitingTournamentGameOpensItsBarOverTheWatchedMatch)
{
    // The smallest bracket the notice can point into: one round with one match of one map, found
    // at position 0, 0, 0.
    auto *waiting = new Tournament::PendingMatchupEvent();
    Tournament::SMatchupData matchup;
    matchup.players = {"me", "rival-2"};
    matchup.maps.resize(1);
    Tournament::SBracketRound round;
    round.matchups = {matchup};
    waiting->bracket.rounds = {round};
    waiting->position.round = 0;
    waiting->position.match = 0;
    waiting->position.map = 0;
    // Index 1 of the players is "rival-2", the name expected on the bar.
    waiting->opponentIndex = 1;
    Send(waiting);
    // Looked up in the manager and not in the HUD: the bar is a screen of its own. The cast gives
    // null for a missing screen as well as for one of another type.
    auto *bar = dynamic_cast<CTournamentGamePendingScreen *>(m_manager->FindChildScreen(CTournamentGamePendingScreen::kName));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetOpponent(), "rival-2");
}

TEST_F(SpectatorHudScreenFixture, TheSuddenDeathTextSwitchesTheCentralFont)
{
    Send(new CSuddenDeathEvent("TIE!\nSUDDEN DEATH"));
    // The long text takes the small font, "3" brings the large one back, and "2" after it is short
    // too and changes nothing.
    EXPECT_EQ(m_hud->GetCentralFont(), CSpectatorHudScreen::kSmallFont);
    EXPECT_EQ(m_hud->GetCentralText()->GetText(), "TIE!\nSUDDEN DEATH");
    Send(new CSuddenDeathEvent("3"));
    EXPECT_EQ(m_hud->GetCentralFont(), CSpectatorHudScreen::kLargeFont);
    Send(new CSuddenDeathEvent("2"));
    EXPECT_EQ(m_hud->GetCentralFont(), CSpectatorHudScreen::kLargeFont);
}

// Without a share channel there is no share button; a missing layout or sheet builds no button and throws
// nothing.
TEST_F(SpectatorHudScreenFixture, WithEveryChannelOffThereIsNoShareButton)
{
    // The fixture sets up no share channel, so the column is built without this button.
    EXPECT_EQ(m_hud->FindColumnButton(CSpectatorHudScreen::kShareButton), nullptr);
    EXPECT_FALSE(m_hud->IsLive());
}

// A phone with no width beside the boards shows the centre strip alone.
TEST_F(SpectatorHudScreenFixture, APhoneWithNoFreeWidthShowsTheCentreStripOnly)
{
    // The side art would go into this layer, so it must be empty when there is no width to fill.
    EXPECT_TRUE(m_hud->GetBackgroundLayer()->GetChildren().empty());
}

// The tablet's default art: the bottom parts lie flat, the second a left-right mirror of the first.
TEST_F(SpectatorHudScreenFixture, TheTabletsDefaultArtLiesFlatAndMirrored)
{
    AddFrame("in_game_hud", "centre_strip_bg", 60.0f, 320.0f);
    // Filled in by hand, because the test needs texture corners and a trim offset, and AddFrame is
    // given only a size.
    auto lower = std::make_unique<SSpriteInfo>();
    lower->name = "lower_hud_bg";
    lower->texture = m_textures.GetTexture("in_game_hud");
    lower->width = lower->trimmedWidth = 200.0f;
    lower->height = lower->trimmedHeight = 40.0f;
    lower->trimOffsetX = 3.0f;
    // Corners 0 and 1 share the x of 0.1, corners 2 and 3 the x of 0.5. Mirroring swaps these two
    // values, so corner 0 ends up with 0.5 and corner 2 with 0.1, while y stays.
    lower->corners[0] = {0.1f, 0.2f};
    lower->corners[1] = {0.1f, 0.4f};
    lower->corners[2] = {0.5f, 0.2f};
    lower->corners[3] = {0.5f, 0.4f};
    m_textures.AddSpriteInfoStruct("in_game_hud", "lower_hud_bg", std::move(lower));
    SSpectatorHudData data;
    data.packet = &m_packet;
    data.bundles = {Side(), m_other.get()};
    auto *tablet = new CSpectatorHudScreen_Tablet(Side());
    m_manager->AddScreen(tablet, &data, 0, -2.0f);
    ASSERT_NE(tablet->GetMirroredLower(), nullptr);
    EXPECT_FLOAT_EQ(tablet->GetMirroredLower()->corners[0].x, 0.5f);
    EXPECT_FLOAT_EQ(tablet->GetMirroredLower()->corners[2].x, 0.1f);
    EXPECT_FLOAT_EQ(tablet->GetMirroredLower()->corners[0].y, 0.2f) << "only x is mirrored";
    // The trim offset has to change its sign with the mirror, or the picture would sit shifted to
    // the wrong side.
    EXPECT_FLOAT_EQ(tablet->GetMirroredLower()->trimOffsetX, -3.0f);
    // The mirrored part also has angle 0, as the mirroring is done in the texture corners and not
    // by turning the object.
    for (CBasePositionableObject *part : tablet->bottomParts)
    {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetAngle(), 0.0f);
    }
}

// A room's own art (its image index 0 or more, the rules asking for it): the bottom parts stand rotated by 90
// degrees side by side.
TEST_F(SpectatorHudScreenFixture, ARoomsOwnTabletArtStandsRotated)
{
    // A room list with a single record, so the packet's room value 0 can only mean this room.
    class CRooms : public CRoomDataList
    {
    public:
        CRooms()
        {
            auto *room = new RoomInfo();
            room->name = "ArtRoom";
            // 0 is the lowest index that counts as art of its own.
            room->imageIndex = 0;
            AddRecord(room->name, room);
        }
    } rooms;
    m_textures.CreateTexture("championship_hud_01", "championship_hud_01.png", eTextureType_None, eTextureSize_Low,
                             false);
    // The default frames are there as well, so the turned parts below come from a choice and not
    // from a lack of default art.
    AddFrame("in_game_hud", "centre_strip_bg", 60.0f, 320.0f);
    AddFrame("in_game_hud", "lower_hud_bg", 200.0f, 40.0f);
    // Image index 0 belongs to the art numbered 01, one higher than the index.
    AddFrame("championship_hud_01", "centre_strip_bg_01", 60.0f, 320.0f);
    AddFrame("championship_hud_01", "lower_hud_bg_01", 200.0f, 40.0f);
    // Both conditions are needed, this rule and a room with an image index.
    m_rules.m_values.useCustomInGameHUD = true;
    Side()->m_pRoomList = &rooms;
    m_packet.roomValue = 0;
    SSpectatorHudData data;
    data.packet = &m_packet;
    data.bundles = {Side(), m_other.get()};
    auto *tablet = new CSpectatorHudScreen_Tablet(Side());
    m_manager->AddScreen(tablet, &data, 0, -2.0f);
    EXPECT_EQ(tablet->GetChampionshipIndex(), 0);
    for (CBasePositionableObject *part : tablet->bottomParts)
    {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetAngle(), 90.0f);
    }
    // The part is 200 by 40. Turned by 90 degrees it is 40 wide, so the second one starts at x 40.
    EXPECT_FLOAT_EQ(tablet->bottomParts[1]->GetPosition().x, 40.0f) << "the second stands beside the first";
    // The tablet screen goes before the local room list it was built from; the fixture's own reset
    // later finds nothing left to do.
    m_manager.reset();
    Side()->m_pRoomList = nullptr;
    m_rules.m_values.useCustomInGameHUD = false;
}

// A hand event of four names is reported and changes nothing.
TEST(SpectatorCardLoadoutScreen, AFourNameHandEventIsReported)
{
    CTestMatchSide side;
    SSpectatorLoadoutData data;
    // Only one side is watched here, and the strip has to accept a null for the other.
    data.bundles = {side.get(), nullptr};
    IBasePointers base(*side.get());
    CScreenManager manager(&base);
    auto *strip = new CSpectatorCardLoadoutScreen(side.get());
    manager.AddScreen(strip, &data, 0, -1.0f);
    // The capture starts once the strip is open, so the text found comes from the event.
    CLogCapture log;
    // Four names with four played flags, one short of the hand's five slots.
    side->m_pEventManager->SendEvent(new CCardHandChangedEvent0({"a", "b", "c", "d"}, {false, false, false, false}));
    EXPECT_NE(log.Text().find("Incorrect card count, got 4, expected 5"), std::string::npos) << log.Text();
}
// A live match's tower strip shows generic icons and no abilities until the side places a tower of that type
// (its abilities and extra towers appear with it), and each power stays generic until the player plays it; a
// replay shows all of it from the start.
class SpectatorTowerLoadout : public CHudWidgetFixture
{
};

TEST_F(SpectatorTowerLoadout, ALiveLoadoutRevealsEachItemWhenUsedAndAReplayShowsAll)
{
    CDefinitionFolder folder;
    // The definition files must be in the folder before a strip is opened, as it takes its icons
    // from them.
    folder.Write(CSpectatorTowerLoadoutScreen::kTowerIconsFile,
                 R"({"Items": {"ZadiDaviv": "zadi_icon", "ZorodoVave": "zorodo_icon"}})");
    folder.Write(CSpectatorTowerLoadoutScreen::kAbilityIconsFile,
                 R"({"Items": {"ZadiDaviv": [{"Type": "Shock", "Icon": "shock_icon"}],
                     "ZorodoVave": [{"Type": "DavoZovere", "Icon": "davo_icon", "IsTower": true}]}})");
    // The frames for the icon names used in the tables, so an icon that was looked up can also be
    // shown.
    for (const char *sprite : {"zadi_icon", "zorodo_icon", "shock_icon", "davo_icon", "farmer_box"})
        AddFrame("in_game_hud", sprite, 20.0f, 20.0f);
    for (const char *sheet : {"powers_icons", "shop_towers"})
        m_textures.CreateTexture(sheet, std::string(sheet) + ".png", eTextureType_None, eTextureSize_Low, false);
    AddFrame("powers_icons", "icon_generic_power", 20.0f, 20.0f);
    AddFrame("shop_towers", "icon_generic_tower", 20.0f, 20.0f);
    // The folder is local to the test, so the side's pointer to its files is cleared at the end.
    Side()->m_pFileIO = folder.FileIO();
    auto *towers = new CTowerFactory();
    Side()->m_pTowerFactory = towers;
    // Written before Equip, which reads the power definitions from this folder; without it the
    // name Bounty would have no flag.
    folder.Write(std::string(CPowerFactory::kDefinitionFolder) + "Bounty.power",
                 R"({"TypeName": "Bounty", "Icon": "i", "HudIcon": "bounty_icon", "TargetingSide": "Opponent",
                     "TargetingMode": "First"})");
    auto *powers = new CPowerFactory();
    powers->Equip(nullptr, nullptr, folder.FileIO());
    Side()->m_pPowerFactory = powers;
    AddFrame("powers_icons", "bounty_icon", 20.0f, 20.0f);
    // The strip takes the towers from the side's profile, but the powers from the packet filled
    // below.
    m_profile.m_loadoutTowerNames = {"ZadiDaviv", "ZorodoVave"};

    // The same set-up runs twice and differs only in the recorded flag: 0 makes the match live, 1
    // makes it a replay.
    for (const bool live : {true, false})
    {
        SCOPED_TRACE(live ? "live" : "replay");
        SGameScreenPacket packet;
        packet.players[0].powerLoadout = {"Bounty"};
        packet.spectateClients = std::make_shared<Replays::tSpectateClients>();
        (*packet.spectateClients)[0].SetRecorded(live ? 0 : 1);
        SSpectatorTowerLoadoutData data;
        data.packet = &packet;
        data.bundles = {Side(), nullptr};
        IBasePointers base(*Side());
        // A manager for each pass, so its strip is gone before the next pass sends events on the
        // same side.
        CScreenManager manager(&base);
        auto *strip = new CSpectatorTowerLoadoutScreen(Side());
        manager.AddScreen(strip, &data, 0, -1.0f);
        // A live strip starts hidden, a replay's is visible at once.
        EXPECT_EQ(strip->IsHidden(), live);
        ASSERT_EQ(strip->GetAbilityIcons(0).size(), 2u);
        // The generic icons keep their places, so a live strip gives away the number of towers but
        // not their types.
        const std::vector<std::string> hidden = {"icon_generic_tower", "icon_generic_tower"};
        const std::vector<std::string> shown = {"zadi_icon", "zorodo_icon"};
        EXPECT_EQ(strip->GetTowerIcons(0), live ? hidden : shown);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(strip->IsAbilityShown(0, i), !live) << i;
        EXPECT_EQ(strip->IsPowerRevealed(0, 0), !live);
        ASSERT_EQ(strip->GetPowerIcons(0).size(), 1u);
        EXPECT_EQ(strip->GetPowerIcons(0)[0]->GetSpriteInfo()->name, live ? "icon_generic_power" : "bounty_icon");
        // A replay has shown everything by now; the rest is about revealing items one at a time.
        if (!live)
            continue;

        CTowerIdAllocator ids;
        CBaseTower zadi(ids);
        // Towers carry their type as a flag and the loadout lists names, so the factory's table
        // translates between them.
        zadi.m_properties.type = towers->StringToFlag(FlagNames::kTowerTable_TowerType, "ZadiDaviv");
        Side()->m_pEventManager->SendEvent(new CTowerSpawnedEvent(&zadi));
        // Placing the first tower changes slot 0 only and also opens its ability.
        EXPECT_EQ(strip->GetTowerIcons(0), (std::vector<std::string> {"zadi_icon", "icon_generic_tower"}));
        EXPECT_TRUE(strip->IsTowerRevealed(0, 0));
        EXPECT_FALSE(strip->IsTowerRevealed(0, 1));
        EXPECT_TRUE(strip->IsAbilityShown(0, 0));
        EXPECT_FALSE(strip->IsAbilityShown(0, 1)) << "the extra tower waits for its own placement";
        CBaseTower davo(ids);
        davo.m_properties.type = towers->StringToFlag(FlagNames::kTowerTable_TowerType, "DavoZovere");
        Side()->m_pEventManager->SendEvent(new CTowerSpawnedEvent(&davo));
        // The DavoZovere belongs to the slot of the ZorodoVave. Placing it opens that slot's
        // entry, but the ZorodoVave itself has not been placed and keeps its generic icon.
        EXPECT_TRUE(strip->IsAbilityShown(0, 1));
        EXPECT_FALSE(strip->IsTowerRevealed(0, 1));

        // Another player's power reveals nothing; the side's own does.
        const std::uint64_t bounty = powers->StringToFlag(FlagNames::kPowerTable_PowerName, "Bounty");
        // The two events differ only in their last two numbers: with 0, 1 the power of side 0
        // stays generic, with 1, 0 it is revealed.
        Side()->m_pEventManager->SendEvent(new CPowerDisplayEvent(nullptr, bounty, 0, 1));
        EXPECT_FALSE(strip->IsPowerRevealed(0, 0));
        Side()->m_pEventManager->SendEvent(new CPowerDisplayEvent(nullptr, bounty, 1, 0));
        EXPECT_TRUE(strip->IsPowerRevealed(0, 0));
        // There is still one icon after the reveal: the power's own picture has taken the generic
        // one's place and was not added beside it.
        ASSERT_EQ(strip->GetPowerIcons(0).size(), 1u);
        EXPECT_EQ(strip->GetPowerIcons(0)[0]->GetSpriteInfo()->name, "bounty_icon");
    }
    Side()->m_pFileIO = nullptr;
}
} // namespace SpectatorHudScreenTests
