/*
 * Drives a CGameScreen by hand under a real CScreenManager: its pop-up queue, its handling of lost
 * connections, the question before a temple is boosted, and its ways out of a match. Tests queue
 * events, step ProcessPopUps and read the HUD's children, or call an exit and collect the
 * CTransitionScreen it leaves in the manager. Closing a screen merely marks it, so a marked child
 * can still be in the list. Menu flags, the tournament return point, the replay browser's place
 * and the music level are shared beyond one fixture, so the tests that change them put them back.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/Match/DisconnectScreen.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace GameScreenPopUpsTestDetail
{
// A room list the test fills.
class CTestRooms : public CRoomDataList
{
public:
    RoomInfo *Add(const std::string &name)
    {
        auto *room = new RoomInfo();
        room->name = name;
        // The tutorial case of the return tests expects this 7 again as the entry cost in the
        // matchmaking data.
        room->entryCost = 7;
        AddRecord(name, room);
        return room;
    }
};

// A recorder that can record and is recording; it notes what it is asked.
class CPopUpsRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool IsRecording() const override { return recording; }
    void PauseRecording() override { calls.push_back("pause"); }
    void ResumeRecording() override { calls.push_back("resume"); }
    // Clears the flag behind IsRecording, so a caller that asks first sees that there is nothing
    // left to stop.
    void StopRecording() override
    {
        calls.push_back("stop");
        recording = false;
    }
    // Metadata goes into the same list as the pause, resume and stop calls, which lets a test
    // check their order as well.
    void SetMetadata(const std::string &key, const std::string &value) override { calls.push_back(key + "=" + value); }
    bool recording = true;
    std::vector<std::string> calls;
};

// A tournament record valid enough for the way back to open it.
Tournament::STournamentData ValidTournament(const char *id, std::int32_t mapsPerGame)
{
    // Elsewhere a default-made STournamentData stands for a match without a tournament; the id,
    // creator and player limit filled in here set this one apart from it.
    Tournament::STournamentData tournament;
    tournament.id = id;
    tournament.creator = "c";
    tournament.rules.maxPlayers = 4;
    tournament.rules.mapsPerGame = mapsPerGame;
    return tournament;
}

// A match screen under a screen manager with its HUD, as the match opens it; no boards.
class GameScreenPopUps : public testing::Test
{
protected:
    // The bundle's manager and rules are set before Open, because the screen is built from that
    // bundle.
    GameScreenPopUps()
    {
        m_side->m_pScreenManager = &m_manager;
        m_side->m_pGameRules = &m_rules;
        m_screen = Open(0, true);
    }

    // A negative localSide opens a watched match, which gets no bundle for a side. The packet
    // copies m_tournament and m_recordMatch at this moment, so a test must set them before the
    // call; later changes do not reach the screen.
    CGameScreen *Open(std::int32_t localSide, bool withHud)
    {
        auto *screen = new CGameScreen(m_side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = localSide;
        packet->tournament = m_tournament;
        packet->recordMatch = m_recordMatch;
        m_manager.AddScreen(screen, packet, 0, 0.0f);
        if (localSide >= 0)
            screen->SetBundle(localSide, m_side.get());
        if (withHud)
        {
            SGameHudData hud;
            hud.gameScreen = screen;
            screen->AddScreen(new CGameHudScreen_Phone(m_side.get()), &hud, 0, -2.0f);
        }
        return screen;
    }

    // Looks the HUD up on each call, as one test removes and deletes it. Shown and CloseShown use
    // the result without a null check, so they need a HUD to be there.
    CBaseScreen *Hud() const { return m_screen->FindChildScreen(CGameHudScreen::kName); }

    // The names of the HUD's children that are not closing.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const CBaseScreen *child : Hud()->GetChildren())
            if (child->GetState() != CBaseScreen::eState_CloseRequested)
                names.push_back(child->GetName());
        return names;
    }

    // Sets the close state and removes nothing, so the child list does not change during the loop.
    // This is also why Shown filters on the state.
    void CloseShown()
    {
        for (CBaseScreen *child : Hud()->GetChildren())
            CBaseScreen::MarkForClose(child);
    }

    // The loading screens the exits added to the manager, taken out (with their targets).
    std::vector<std::unique_ptr<CTransitionScreen>> TakeTransitions()
    {
        std::vector<std::unique_ptr<CTransitionScreen>> taken;
        for (CBaseScreen *child : m_manager.GetChildren())
            if (auto *loading = dynamic_cast<CTransitionScreen *>(child))
            {
                // After the removal the unique_ptr is the owner. A second call therefore returns
                // just the loading screens added since the first, which the tests with two exits
                // in a row depend on.
                m_manager.RemoveChild(loading);
                taken.emplace_back(loading);
            }
        return taken;
    }

    // Calls the screen's handler directly with a parentless button, so the name is what tells the
    // screen which answer was given.
    static void Press(CGameScreen &screen, const std::string &name)
    {
        CBaseButton button(nullptr, name, true);
        SButtonCB info;
        screen.ButtonPressed(&button, info);
    }

    // A plain tower and a temple at path-0 level 3 on the local side, boosted: the confirmation opens and the
    // boost waits. Mega-boost records go to sent.
    struct STempleBoost
    {
        CBaseTower *plain = nullptr;
        CBaseTower *temple = nullptr;
    };
    STempleBoost StartTempleBoost(std::vector<SOpponentActivatedTowerMegaBoost> &sent)
    {
        // The sender keeps a reference to the caller's vector. The vector must live as long as the
        // sender is set, or the sender must be cleared before the vector goes.
        m_screen->SetRecordSender(
            [&sent](const SNetworkEventData &record)
            {
                // The type check has to come before the cast, as it is what makes the static
                // downcast valid.
                if (record.Type == eNET_OpponentActivatedTowerMegaBoost)
                    sent.push_back(static_cast<const SOpponentActivatedTowerMegaBoost &>(record));
            });
        CTowerManager &towers = *m_side->m_pTowerManager;
        STowerManagerSide upgrades;
        upgrades.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
        towers.SetSide(upgrades);
        STempleBoost boost {new CBaseTower(towers.GetTowerIds()), new CBaseTower(towers.GetTowerIds())};
        // Three steps put path 0 at level 3, so the next one would be level 4, the upgrade that
        // confirmLevel4FirstUpgrade makes the screen ask about.
        for (int i = 0; i < 3; ++i)
            boost.temple->IncrementUpgradeLevel(0);
        boost.temple->m_properties.confirmLevel4FirstUpgrade = true;
        towers.Add(boost.plain);
        towers.Add(boost.temple);
        // Both towers are in the manager by now, so the boost covers the plain one and the temple
        // together and both end up waiting for the answer.
        m_screen->BoostTowers(0, 11u, false);
        return boost;
    }

    // Declaration order matters: the rules are built from m_info and the manager from m_base.
    // Destruction runs backwards, so the manager goes while the bundle and the rules still exist.
    CTestMatchSide m_side;
    SGameRulesInfo m_info;
    CGameRules m_rules{m_info};
    Tournament::STournamentData m_tournament;
    bool m_recordMatch = false;
    IBasePointers m_base;
    CScreenManager m_manager{&m_base};
    CGameScreen *m_screen = nullptr;
};

// The events arrive as tip 7, win, tip 8. The win has the smaller kind and is shown first although
// it came second; two events then remain, and the tips follow as 7 and 8.
TEST_F(GameScreenPopUps, SmallerKindsShowFirstOneAtATimeAndEqualKindsInArrivalOrder)
{
    m_screen->QueuePopUp(new CTipPopupEvent(7, {7}, nullptr));
    m_screen->QueuePopUp(new CWonGameEvent(5, 3, 40, 0));
    m_screen->QueuePopUp(new CTipPopupEvent(8, {8}, nullptr));
    m_screen->ProcessPopUps();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"EndGameScreen"}));
    const auto *endGame = dynamic_cast<const CEndGameScreen *>(Hud()->FindChildScreen("EndGameScreen"));
    ASSERT_NE(endGame, nullptr);
    // The second argument of the queued win, 3, comes back here as the medallions of the result.
    const SEndGameScreenData *result = &endGame->GetData();
    EXPECT_TRUE(result->won);
    EXPECT_EQ(result->medallions, 3u);
    m_screen->ProcessPopUps();
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 2u) << "waits while the result shows";

    std::vector<std::uint32_t> tips;
    for (int i = 0; i < 2; ++i)
    {
        // Each pass closes what is showing to make room for exactly one more pop-up: the result
        // before the first tip, then the first tip before the second.
        CloseShown();
        m_screen->ProcessPopUps();
        ASSERT_EQ(Shown(), (std::vector<std::string>{"TipsPopup"}));
        // Screens closed in earlier passes may still be children, so the state test keeps them
        // out. The cast to a reference throws if the remaining child is not a tips screen, which
        // fails the test.
        for (const CBaseScreen *child : Hud()->GetChildren())
            if (child->GetState() != CBaseScreen::eState_CloseRequested)
                tips.push_back(dynamic_cast<const CTipsScreen &>(*child).GetTipMask());
    }
    EXPECT_EQ(tips, (std::vector<std::uint32_t>{7, 8}));
}

// The result over the HUD: a tap on a tower opens no upgrade menu and only the HUD's quit button still acts.
TEST_F(GameScreenPopUps, TheResultOverTheHudLocksTowerPicksAndLeavesOnlyQuit)
{
    auto *hud = dynamic_cast<CGameHudScreen *>(Hud());
    ASSERT_NE(hud, nullptr);
    // Read before the pop-up opens, because the result adds one lock to those already held; the
    // check compares against this count and not against a fixed number.
    const std::int32_t locks = hud->GetTowerPickLocks();
    m_screen->QueuePopUp(new CLostGameEvent(0, 5, 10, "", false));
    m_screen->ProcessPopUps();
    auto *endGame = dynamic_cast<CEndGameScreen *>(hud->FindChildScreen("EndGameScreen"));
    ASSERT_NE(endGame, nullptr);
    // This test runs no frames, so the result screen is activated by hand; the lock and the
    // enabled button are checked after that.
    endGame->Activate();
    EXPECT_EQ(hud->GetTowerPickLocks(), locks + 1);
    EXPECT_EQ(hud->m_enabledButton, CGameHudScreen::kQuitButton);
}

// One surrender event is queued and waits through two different obstacles. It opens on the third
// ProcessPopUps call, when chat is the one HUD child not closing.
TEST_F(GameScreenPopUps, NothingShowsOverAPlacementOrAnotherHudChildButChatStaysBeside)
{
    m_screen->AddScreen(new CStandInScreen("TowerPlacementScreen", "CTowerPlacementScreen", m_side.get()), nullptr, 0,
                        -1.0f);
    m_screen->QueuePopUp(new COpponentSurrenderedEvent());
    m_screen->ProcessPopUps();
    EXPECT_TRUE(Shown().empty());
    // Marking the placement for closing is enough; the screen does not have to be gone before
    // pop-ups may show again.
    CBaseScreen::MarkForClose(m_screen->FindChildScreen("TowerPlacementScreen"));

    Hud()->AddScreen(new CStandInScreen("IncomeBoostScreen", "CIncomeBoostScreen_Phone", m_side.get()), nullptr, 0,
                     -1.0f);
    m_screen->ProcessPopUps();
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 1u) << "a side panel counts on phones only when wide";
    CloseShown();

    Hud()->AddScreen(new CStandInScreen("CannedChatScreen", "CCannedChatScreen", m_side.get()), nullptr, 0, -1.0f);
    m_screen->ProcessPopUps();
    // Shown keeps the order of the HUD's children, so the chat added earlier stands before the
    // alert opened by the waiting surrender.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"CannedChatScreen", "AlertScreen"}));
}

// Two cases in which a ProcessPopUps call opens nothing. A refused tip is gone for good, while an
// event that meets the rule pop-up stays queued and opens one call later.
TEST_F(GameScreenPopUps, ARefusedTipIsDeletedAndARunningRulePopUpClosesFirst)
{
    std::vector<std::int32_t> asked;
    m_screen->SetTipCheck(
        [&asked](std::int32_t tip)
        {
            asked.push_back(tip);
            return false;
        });
    m_screen->QueuePopUp(new CTipPopupEvent(3, {}, nullptr));
    m_screen->ProcessPopUps();
    // A second call gives the tip a chance to be asked about again; the single entry in asked
    // shows that it was dropped at the first refusal.
    m_screen->ProcessPopUps();
    EXPECT_EQ(asked, (std::vector<std::int32_t>{3})) << "not retried";
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u);

    CZorbsBaseScreen *rules = GetScreenForParadigm("RuleSetInfoScreen", eUserInterfaceParadigm_Phone, m_side.get());
    Hud()->AddScreen(rules, nullptr, 0, -5.0f);
    // Without frames the rule screen would not get here by itself, so its running state is set by
    // hand.
    rules->SetState(CBaseScreen::eState_Running);
    m_screen->QueuePopUp(new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
    // This call spends itself on marking the rule screen for closing. The disconnect event is
    // still queued and opens at the next call.
    m_screen->ProcessPopUps();
    EXPECT_EQ(rules->GetState(), CBaseScreen::eState_CloseRequested);
    EXPECT_TRUE(Shown().empty()) << "nothing in the frame that closes the rule pop-up";
    m_screen->ProcessPopUps();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"DisconnectScreen"}));
}

// The tip opens in both passes; the music level tells whether the match was paused. Without
// allowPause it stays at 1.0, with it the level falls to kPausedMusicLevel.
TEST_F(GameScreenPopUps, AnAcceptedTipPausesTheMatchOnlyWhereTheRulesAllowPausing)
{
    m_screen->SetTipCheck([](std::int32_t) { return true; });
    C_GameMusicManager *music = C_GameMusicManager::GetInstance();
    for (const bool allowPause : {false, true})
    {
        SCOPED_TRACE(allowPause);
        m_rules.m_values.allowPause = allowPause;
        music->m_fullLevel = 1.0f;
        m_screen->QueuePopUp(new CTipPopupEvent(4, {4}, nullptr));
        m_screen->ProcessPopUps();
        EXPECT_EQ(Shown(), (std::vector<std::string>{"TipsPopup"}));
        EXPECT_EQ(music->m_fullLevel, allowPause ? CGameScreen::kPausedMusicLevel : 1.0f);
        // Closes the tip of this pass, since a pop-up still showing would hold back the one queued
        // in the next.
        CloseShown();
    }
    m_rules.m_values.allowPause = false;
    // The music manager is a singleton that outlives the fixture, so the level lowered by the last
    // pass is raised again for later tests.
    music->m_fullLevel = 1.0f;
}

TEST_F(GameScreenPopUps, UnknownKindsAreLoggedAndDroppedSilentKindsShowNothing)
{
    CLogCapture log;
    m_screen->QueuePopUp(new CPopupEvent(42));
    m_screen->QueuePopUp(new CPopupEvent(7));
    // Two calls are enough to empty a queue of two. Kind 42 leaves a log line and kind 7 leaves
    // none, yet neither puts a screen on the HUD.
    m_screen->ProcessPopUps();
    m_screen->ProcessPopUps();
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(log.Count("******** unknown pop up type (42) ******"), 1u);
    EXPECT_FALSE(log.Contains("unknown pop up type (7)"));
}

// The first report queues a pop-up, and a repeat for the same player adds no second one. Once the
// pop-up is showing, a report about the other player is passed to it and the queue stays empty.
TEST_F(GameScreenPopUps, ASecondOpponentReportDoesNothingAndOneDuringThePopUpGoesToIt)
{
    CDisconnectHelper &helper = *m_side->m_pDisconnectHelper;
    m_screen->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
    // The argument chooses the player: true asks about the opponent, false about the local player.
    EXPECT_FALSE(helper.IsPlayerConnected(true));
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 1u);
    m_screen->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 1u);

    m_screen->ProcessPopUps();
    ASSERT_EQ(Shown(), (std::vector<std::string>{"DisconnectScreen"}));
    m_screen->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Local);
    EXPECT_FALSE(helper.IsPlayerConnected(false));
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u) << "handed to the pop-up showing";
}

TEST_F(GameScreenPopUps, AMatchConnectionThatDropsIsTheLocalPlayersDisconnectOnce)
{
    bool connected = true;
    // Process asks this function about the connection. It captures the flag by reference, so
    // changing connected below is enough to drop the connection between two frames.
    m_screen->SetConnectionTest([&connected] { return connected; });
    GameTime frame;
    frame.elapsed = 1.0f / 60.0f;
    m_screen->Process(frame);
    EXPECT_TRUE(m_side->m_pDisconnectHelper->IsPlayerConnected(false));
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u);

    // The relay is gone: the next frame counts the local player disconnected and shows the pop-up; the frames
    // after it, still without the connection, add nothing.
    connected = false;
    for (int i = 0; i < 3; ++i)
        m_screen->Process(frame);
    EXPECT_FALSE(m_side->m_pDisconnectHelper->IsPlayerConnected(false));
    // Three frames ran without a connection, but the count for side 0 is 1: the loss is counted
    // when it is noticed and not once per frame.
    EXPECT_EQ(m_side->m_pDisconnectHelper->GetDisconnectCount(0), 1u);
    const auto *popup = dynamic_cast<const CDisconnectScreen *>(Hud()->FindChildScreen("DisconnectScreen"));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetMessageText(), nullptr);
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kLocalText);
    // Process both queued and opened the pop-up, so nothing is left waiting although the test
    // never called ProcessPopUps itself.
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u);
}

TEST_F(GameScreenPopUps, WithoutAHudTheDisconnectIsRecordedAndReported)
{
    CLogCapture log;
    CBaseScreen *hud = Hud();
    // The HUD is detached before it is deleted, so the match screen keeps no pointer to a dead
    // child and Hud() finds nothing from here on.
    m_screen->RemoveChild(hud);
    delete hud;
    m_screen->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
    // The helper learns of the disconnect even though there is no HUD to show it on. What is
    // missing is the pop-up, which is not queued for later either.
    EXPECT_FALSE(m_side->m_pDisconnectHelper->IsPlayerConnected(true));
    EXPECT_TRUE(log.Contains("Can't find hud screen"));
    EXPECT_EQ(m_screen->GetPendingPopUpCount(), 0u);
}

// Leaving the app counts against the local player. As the opponent had not loaded, the helper also
// marks the loss as forced, which the pop-up shows with its own text instead of the usual one for
// a local disconnect.
TEST_F(GameScreenPopUps, GoingToTheBackgroundInAnOnlineMatchIsTheLocalPlayersDisconnect)
{
    m_screen->OnAppEnterBackground();
    EXPECT_FALSE(m_side->m_pDisconnectHelper->IsPlayerConnected(false));
    EXPECT_TRUE(m_side->m_pDisconnectHelper->IsForcedLoss()) << "the opponent had not loaded";
    m_screen->ProcessPopUps();
    const auto *popup = dynamic_cast<const CDisconnectScreen *>(Hud()->FindChildScreen("DisconnectScreen"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsLoseState());
    // By the time the pop-up has opened the loss is already posted; no button press is needed for
    // it.
    EXPECT_TRUE(popup->HasPostedLoss());
    ASSERT_NE(popup->GetMessageText(), nullptr);
    EXPECT_EQ(popup->GetMessageText()->GetText(), CDisconnectScreen::kForcedText);
}

// HandleBackButton returns true just for the press that opens the question. It returns false
// during a placement and again while the question is open, so the count of confirmations stays at
// one.
TEST_F(GameScreenPopUps, BackIsRefusedDuringAPlacementElseOpensOneQuitConfirmation)
{
    m_screen->AddScreen(new CStandInScreen("TowerPlacementScreen", "CTowerPlacementScreen", m_side.get()), nullptr, 0,
                        -1.0f);
    EXPECT_FALSE(m_screen->HandleBackButton());
    EXPECT_EQ(Hud()->FindChildScreen(CConfirmationScreen::kName), nullptr);
    CBaseScreen::MarkForClose(m_screen->FindChildScreen("TowerPlacementScreen"));
    EXPECT_TRUE(m_screen->HandleBackButton());
    EXPECT_FALSE(m_screen->HandleBackButton()) << "the question is open";
    EXPECT_EQ(Hud()->CountScreensNamed(CConfirmationScreen::kName), 1u);
}

// Answering no refuses the temple's upgrade but not the boost. The plain tower rises from 0 to 1,
// the temple keeps its 3, and the record goes out with Flag 0, where a yes would send 1.
TEST_F(GameScreenPopUps, ConfirmNoOfTheTempleStillSendsTheBoostAndSkipsTheTemple)
{
    std::vector<SOpponentActivatedTowerMegaBoost> sent;
    const STempleBoost boost = StartTempleBoost(sent);
    EXPECT_TRUE(sent.empty()) << "the boost waits for the answer";
    EXPECT_EQ(m_manager.CountScreensNamed(CConfirmationScreen::kName), 1u);
    // The whole boost is held back, so the plain tower waits too although no question is asked
    // about it.
    EXPECT_EQ(m_screen->GetPendingBoostTowers().size(), 2u);

    Press(*m_screen, "ConfirmNo_TowerBoostConfirm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Flag, 0);
    EXPECT_EQ(boost.plain->GetUpgradeLevel(0) + boost.plain->GetUpgradeLevel(1), 1);
    EXPECT_EQ(boost.temple->GetUpgradeLevel(0) + boost.temple->GetUpgradeLevel(1), 3);
    // The answer ends the wait; a list left filled would mean that the same towers could still be
    // boosted by a later answer.
    EXPECT_TRUE(m_screen->GetPendingBoostTowers().empty());
}

// Each case starts a new temple boost and presses one button. Yes sends Flag 1 and takes the
// temple from 3 to 4, a plain AlertOk leaves for the main menu, and a yes with another suffix does
// nothing, so the part after the underscore decides whom the answer is for.
TEST_F(GameScreenPopUps, TheOtherAnswersTheMatchHearsByButtonName)
{
    struct Case
    {
        const char *button;
        std::size_t transitions;  // to the main menu, without data
        std::int32_t megaRecords; // -1: none sent
        std::int32_t templeLevels;
    };
    const Case cases[] = {
        {"ConfirmYes_TowerBoostConfirm", 0, 1, 4}, // the temple sacrifices: mega lifts its block
        {"AlertOk", 1, -1, 3},
        {"ConfirmYes_Other", 0, -1, 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.button);
        std::vector<SOpponentActivatedTowerMegaBoost> sent;
        const STempleBoost boost = StartTempleBoost(sent);
        Press(*m_screen, c.button);
        std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
        ASSERT_EQ(loading.size(), c.transitions);
        if (!loading.empty())
        {
            EXPECT_EQ(loading[0]->GetData().target->GetName(), "MainMenuScreen");
            EXPECT_EQ(loading[0]->GetData().targetData, nullptr);
        }
        // A negative megaRecords stands for no record; any other value means exactly one record
        // with that number as its Flag.
        ASSERT_EQ(sent.size(), c.megaRecords < 0 ? 0u : 1u);
        if (!sent.empty())
        {
            EXPECT_EQ(sent[0].Flag, c.megaRecords);
        }
        EXPECT_EQ(boost.temple->GetUpgradeLevel(0) + boost.temple->GetUpgradeLevel(1), c.templeLevels);
        m_side->m_pTowerManager->Clear();
        // The sender refers to this pass's sent vector, which ends with the loop body, so it is
        // cleared here; the towers are cleared so that the next case starts with its own two.
        m_screen->SetRecordSender(nullptr);
    }
}

// Leaves a match once for each row and reads where the main menu is told to go. The data travels
// in two layers: the loading screen holds the menu as its target, and the menu data names a
// sub-screen and carries that screen's own data.
TEST_F(GameScreenPopUps, ReturnToMenuLeadsToTheMenuOrOneOfItsScreens)
{
    auto *rooms = new CTestRooms();
    // Added first on purpose: it takes index 0, so the new-player room gets index 1 and the
    // iRoomIndex check cannot pass on a default of 0.
    rooms->Add("Other");
    // The room list's new-player room, played against the recording.
    rooms->m_newPlayerRoom = "FirstSteps";
    rooms->Add("FirstSteps")->roomTypes.insert("NewPlayerGame");
    m_side->m_pRoomList = rooms;
    const Tournament::STournamentData valid = ValidTournament("t1", 1);
    struct Case
    {
        const char *what;
        bool quit;
        bool toTournament;
        bool tournament;
        bool spectating;
        bool nextMatch;
        // The expected eEntryState: 0 in the rows that end on the plain menu, 11 in those that
        // name a sub-screen.
        std::int32_t kind;
        const char *subScreen;
    };
    // The first row turns on the tournament and next-match reasons together with quit, and still
    // expects the plain menu, so quit takes precedence over them.
    const Case cases[] = {
        {"quit from a tournament match", true, true, true, false, true, 0, ""},
        {"tournament match", false, false, true, false, false, 11, "TournamentScreen"},
        {"asked for the tournament", false, true, false, false, false, 11, "TournamentScreen"},
        {"watching", false, false, false, true, false, 11, "ReplaySelectScreen"},
        {"a tutorial's next match", false, false, false, false, true, 11, "VeLOMatchmakingScreen"},
        {"plain", false, false, false, false, false, 0, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture's record is changed before Open copies it into the packet; the default-made
        // one makes the match an ordinary one.
        m_tournament = c.tournament ? valid : Tournament::STournamentData();
        m_rules.m_values.startMatchAfterGame = c.nextMatch;
        CGameScreen *screen = Open(c.spectating ? -1 : 0, false);
        screen->ReturnToMenu(c.quit, c.toTournament);
        std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
        ASSERT_EQ(loading.size(), 1u);
        const STransitionScreenData &data = loading[0]->GetData();
        ASSERT_NE(data.target, nullptr);
        EXPECT_EQ(data.target->GetName(), "MainMenuScreen");
        EXPECT_EQ(loading[0]->GetPriority(), CGameScreen::kLeavingPriority);
        const auto *menu = dynamic_cast<const SMainMenuScreenData *>(data.targetData);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->eEntryState, c.kind);
        EXPECT_EQ(menu->sScreenName, c.subScreen);
        // A dynamic_cast of null gives null, so rows without sub-screen data pass by this block
        // and the next. The tutorial row is the one that brings matchmaking data.
        if (const auto *matchmaking = dynamic_cast<const SMatchMakingScreenData *>(menu->pScreenData.get()))
        {
            EXPECT_EQ(matchmaking->iRoomIndex, 1);
            EXPECT_EQ(matchmaking->iEntryCost, 7);
            EXPECT_EQ(matchmaking->iGameMode, 0);
            EXPECT_TRUE(matchmaking->bPatchMatch) << "an offline match against the recording";
            EXPECT_TRUE(matchmaking->bPrivate) << "so nothing is asked of the matchmaking manager";
        }
        if (const auto *tournament = dynamic_cast<const STournamentScreenData *>(menu->pScreenData.get()))
        {
            // A player who asks for the tournament from an ordinary match still gets the
            // tournament screen, with an empty id because the packet had none.
            EXPECT_EQ(tournament->tournament.id, c.tournament ? "t1" : "");
        }
        // Screens opened by a test are taken out and deleted by it, so the manager holds no
        // leftover match when the next row opens its own.
        m_manager.RemoveChild(screen);
        delete screen;
    }
}

// Checks which reason wins when several apply. A remembered tournament comes before watching, and
// coming from the open tournament replaces the remembered id with the service's. The flags also
// choose the screen behind the tournament: the open, the replay browser or the main menu.
TEST_F(GameScreenPopUps, TheWayBackFollowsWhereThePlayerCameFrom)
{
    Tournament::STournamentPublicData remembered("remembered");
    struct Case
    {
        const char *what;
        bool fromOpenTournament;
        bool fromReplays;
        bool rememberTournament;
        bool spectating;
        const char *subScreen;
        const char *returnScreen;
        const char *tournamentId;
    };
    // In the first row the tournament keeps the id "remembered"; in the second and third the
    // expected id is "open", the one the service holds. The last row has no tournament and so
    // names neither a return screen nor an id.
    const Case cases[] = {
        {"a remembered tournament from the replay browser", false, true, true, false, "TournamentScreen",
         "ReplaySelectScreen", "remembered"},
        {"a remembered tournament from the open tournament: the open one", true, false, true, false,
         "TournamentScreen", "TournamentOpenScreen", "open"},
        {"a remembered tournament even while watching: the service's own", false, false, true, true,
         "TournamentScreen", "MainMenuScreen", "open"},
        {"watching goes back to the browser's place", false, true, false, true, "ReplaySelectScreen", "", ""},
    };
    Tournament::CService service;
    service.SetOpenTournamentPublicData(std::make_shared<Tournament::STournamentPublicData>("open"));
    m_side->m_pTournamentService = &service;
    // A reference to the browser state shared by the whole program, so these values are what the
    // replay screen should be given back, and they must be reset at the end.
    Replays::CReplaySelectScreenData &place = Replays::RememberedBrowserState();
    place.tab = 2;
    place.page = 3;
    place.searchTexts = {"zorb"};
    place.position = 40.0f;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        MainMenuFlags::cameFromOpenTournament = c.fromOpenTournament;
        MainMenuFlags::cameFromReplayBrowser = c.fromReplays;
        // Each case gets its own copy, so whatever an exit does to the remembered tournament
        // cannot carry over into the next row.
        MainMenuFlags::rememberedTournament =
            c.rememberTournament ? std::make_shared<Tournament::STournamentPublicData>(remembered) : nullptr;
        CGameScreen *screen = Open(c.spectating ? -1 : 0, false);
        screen->ReturnToMenu(false, false);
        std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
        ASSERT_EQ(loading.size(), 1u);
        const auto *menu = dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->sScreenName, c.subScreen);
        if (const auto *tournament = dynamic_cast<const STournamentScreenData *>(menu->pScreenData.get()))
        {
            EXPECT_EQ(tournament->returnScreen, c.returnScreen);
            EXPECT_EQ(tournament->tournament.id, c.tournamentId);
        }
        // Just the last row arrives here. The four values match those set above, which shows that
        // the browser reopens at its old tab, page, search and scroll position.
        if (const auto *browser = dynamic_cast<const Replays::CReplaySelectScreenData *>(menu->pScreenData.get()))
        {
            EXPECT_EQ(browser->tab, 2);
            EXPECT_EQ(browser->page, 3);
            EXPECT_EQ(browser->searchTexts, std::vector<std::string>{"zorb"});
            EXPECT_EQ(browser->position, 40.0f);
        }
        // The same screen is left a second time, now as a quit. The flags are still set, so the
        // empty screen name shows that quitting passes over them.
        screen->ReturnToMenu(true, false);
        loading = TakeTransitions();
        ASSERT_EQ(loading.size(), 1u);
        EXPECT_EQ(dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData)->sScreenName, "")
            << "quitting always ends on the plain menu";
        m_manager.RemoveChild(screen);
        delete screen;
    }
    MainMenuFlags::cameFromOpenTournament = false;
    MainMenuFlags::cameFromReplayBrowser = false;
    MainMenuFlags::rememberedTournament.reset();
    // The service is a local of this test while the bundle belongs to the fixture and lives
    // longer, so the pointer is cleared before the service is destroyed.
    m_side->m_pTournamentService = nullptr;
    place.tab = 0;
    place.page = 0;
    place.searchTexts.clear();
    place.position = 0.0f;
}

// A match watched from the tournament screen leads back to that screen as it was opened (the tournament, its
// way back and its watching), once: the mark is used up on the way out. Another watched match goes to the replay
// browser; a played match of the tournament the screen handed to the lobby from the open goes back there too.
TEST_F(GameScreenPopUps, AMatchWatchedFromTheTournamentScreenLeadsBackToIt)
{
    const Tournament::STournamentData tournament = ValidTournament("watched-tour", 3);
    struct Case
    {
        const char *what;
        bool spectating;
        const char *matchId;
        bool fromOpen;
        const char *subScreen;
        const char *returnScreen;
        bool spectatingData;
    };
    // The first row differs from the marked "RECORDED-1" in case alone and must match; the second
    // is a different id and must not. The played rows take their return screen from fromOpen and
    // not from the point's returnScreen.
    const Case cases[] = {
        {"the watched match, its id in another case", true, "recorded-1", false, "TournamentScreen",
         "TournamentSelectScreen", true},
        {"another watched match", true, "recorded-2", false, "ReplaySelectScreen", "", false},
        {"a played match of the tournament, handed over from the open", false, "played-1", true, "TournamentScreen",
         "TournamentOpenScreen", false},
        {"a played match of the tournament", false, "played-1", false, "TournamentScreen", "MainMenuScreen", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
        // Reset once per row and not once per exit, so the second pass of the inner loop sees what
        // the first exit left behind.
        point = Tournament::SReturnPoint();
        point.publicData = Tournament::STournamentPublicData(tournament.id);
        point.publicData.creator = "c";
        point.fromOpenScreen = c.fromOpen;
        point.watchedMatch = "RECORDED-1";
        point.returnScreen = "TournamentSelectScreen";
        point.spectatingRequested = true;
        for (int leave = 0; leave < 2; ++leave)
        {
            CGameScreen *screen = new CGameScreen(m_side.get());
            auto *packet = new SGameScreenPacket();
            packet->sideIndex = c.spectating ? -1 : 0;
            // A watched match carries no tournament of its own, so the way back to one can come
            // just from the return point. A played match brings its tournament in the packet.
            packet->tournament = c.spectating ? Tournament::STournamentData() : tournament;
            packet->matchData.matchId = c.matchId;
            m_manager.AddScreen(screen, packet, 0, 0.0f);
            if (!c.spectating)
                screen->SetBundle(0, m_side.get());
            screen->ReturnToMenu(false, false);
            std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
            ASSERT_EQ(loading.size(), 1u);
            const auto *menu = dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData);
            ASSERT_NE(menu, nullptr);
            // For the first row the two exits differ: TournamentScreen, then ReplaySelectScreen
            // once the mark is spent. The played rows go to the tournament both times, as they do
            // not depend on the mark.
            if (leave == 1 && c.spectating)
                EXPECT_EQ(menu->sScreenName, "ReplaySelectScreen") << "the mark was used up";
            else
                EXPECT_EQ(menu->sScreenName, c.subScreen);
            const auto *data = dynamic_cast<const STournamentScreenData *>(menu->pScreenData.get());
            if (leave == 0 && std::string(c.subScreen) == "TournamentScreen")
            {
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(data->publicData.id, tournament.id);
                EXPECT_EQ(data->tournament.id, tournament.id);
                EXPECT_EQ(data->returnScreen, c.returnScreen);
                EXPECT_EQ(data->spectating, c.spectatingData);
            }
            m_manager.RemoveChild(screen);
            delete screen;
        }
    }
    // The return point is global, so a default one is put back for the tests that follow.
    Tournament::GetReturnPoint() = Tournament::SReturnPoint();
    m_side->m_pOpenTournamentManager.reset();
}

// Two things are checked on the way back to a tournament: the season's running open is made
// current in the open manager, and finalResultWait is set when the player has just finished the
// latest game of the final.
TEST_F(GameScreenPopUps, TheWayBackToATournamentMakesTheSeasonsOpenCurrentAndWaitsAfterTheFinal)
{
    // One season running now with one open.
    json_spirit::mValue events;
    ASSERT_TRUE(json_spirit::read(R"([{"type": "zwqy_qxseason", "id": "S", "start": 0, "end": 9000, "rewards": [],
        "metadata": {"opens": [{"id": "Open1", "startTime": 0, "endTime": 9000, "stages": [{"maxPlayerCount": 8}]}]}}])",
                                  events));
    CSpecialEvents registry;
    registry.LoadSpecialEventList(events);
    ASSERT_NE(m_side->m_pTournamentSeasonData, nullptr);
    // The clock stands at 500, inside the 0 to 9000 span of both the season and its open, so both
    // count as running. It is set before the events are read.
    m_side->m_pTournamentSeasonData->SetClock([] { return std::int64_t {500}; });
    m_side->m_pTournamentSeasonData->UpdateFromEvents(&registry);

    // A bracket of two rounds; the final (the last round's first matchup) is "me" against "rival".
    const auto map = [](const char *matchId) {
        // Fills in the match id and nothing else; an empty id stands for a game of the matchup
        // that has not been played.
        Tournament::SMatchupMapData played;
        played.matchId = matchId;
        return played;
    };
    Tournament::STournamentData tournament;
    tournament.id = "t1";
    tournament.creator = "c";
    tournament.rules.maxPlayers = 4;
    tournament.rules.mapsPerGame = 3;
    // The final lists final1, final2 and an empty third game, so final2 is its latest although
    // three maps are allowed. "me" is in the final, while "y" went out in the first round.
    tournament.bracket.rounds = {
        {0, {{{"me", "x"}, {map("semi")}}, {{"rival", "y"}, {map("semi2")}}}},
        {1, {{{"me", "rival"}, {map("final1"), map("final2"), map("")}}}},
    };
    struct Case
    {
        const char *what;
        const char *matchId;
        const char *player;
        bool spectating;
        float timer;
    };
    // The first row meets each condition and expects a wait of 20. Each later row breaks one of
    // them: an earlier game, another round, a player not in the final, or watching instead of
    // playing.
    const Case cases[] = {
        {"the final's latest game", "final2", "me", false, 20.0f},
        {"an earlier game of the final", "final1", "me", false, 0.0f},
        {"a semi-final", "semi", "me", false, 0.0f},
        {"a player outside the final", "final2", "y", false, 0.0f},
        {"watching the final's latest game", "final2", "me", true, 0.0f},
    };
    // A watched match goes back to the tournament the menu remembers.
    MainMenuFlags::rememberedTournament = std::make_shared<Tournament::STournamentPublicData>(tournament.id);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CGameScreen *screen = new CGameScreen(m_side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = c.spectating ? -1 : 0;
        packet->tournament = tournament;
        packet->matchData.matchId = c.matchId;
        // Slot 0 belongs to side 0, the local side of the played rows, so this id is the one
        // looked for among the final's players.
        packet->players[0].stats.QXID = c.player;
        m_manager.AddScreen(screen, packet, 0, 0.0f);
        if (!c.spectating)
            screen->SetBundle(0, m_side.get());
        screen->ReturnToMenu(false, false);
        std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
        ASSERT_EQ(loading.size(), 1u);
        const auto *menu = dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData);
        ASSERT_NE(menu, nullptr);
        const auto *data = dynamic_cast<const STournamentScreenData *>(menu->pScreenData.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->finalResultWait, c.timer);
        ASSERT_NE(data->openManager, nullptr);
        // The bundle's manager is not reset between rows, so later exits meet the one that is
        // already there and must hand on that same object.
        EXPECT_EQ(data->openManager, m_side->m_pOpenTournamentManager) << "the bundle's manager, made once";
        EXPECT_EQ(data->openManager->GetCurrentTournamentId(), "Open1");
        EXPECT_EQ(data->openManager->GetCurrentSeason().id, "S");
        m_manager.RemoveChild(screen);
        delete screen;
    }
    m_side->m_pOpenTournamentManager.reset();
    MainMenuFlags::rememberedTournament.reset();
}

// Recording needs both the packet's request and the player's option. With either one off the
// recorder must not be called at all, not even to pause, hence the empty lists.
TEST_F(GameScreenPopUps, ARecordedMatchPausesInTheBackgroundResumesAndStopsWhenLeftBeforeItsEnd)
{
    struct Case
    {
        const char *what;
        bool recordMatch;
        bool optionOn;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"recorded", true, true, {"pause", "resume", "battletime=0", "stop"}},
        {"the packet asks for no recording", false, true, {}},
        {"the player's option is off", true, false, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CPopUpsRecorder recorder;
        m_side->m_pScreenRecorder = &recorder;
        m_side->m_pProfile->SetRecordingOn(c.optionOn);
        m_recordMatch = c.recordMatch;
        // Opened after the option and m_recordMatch are set, since the packet takes its copy of
        // the flag inside Open.
        CGameScreen *screen = Open(0, false);
        screen->OnAppEnterBackground();
        screen->OnAppBecomeActive();
        // The end of the match notes its length on the recording.
        screen->FinishMatch();
        m_manager.RemoveChild(screen);
        // Uninit is called by hand once the screen is out of the manager, so the screen is shut
        // down before it is deleted and the calls are compared.
        screen->Uninit();
        delete screen;
        EXPECT_EQ(recorder.calls, c.calls);
        // The recorder ends with this pass of the loop while the bundle stays, so the bundle must
        // not keep pointing to it.
        m_side->m_pScreenRecorder = nullptr;
    }
}

// Both exits are taken from the same screen, one after the other, and TakeTransitions empties the
// manager between them, so each check sees a single loading screen.
TEST_F(GameScreenPopUps, TheLobbyKeepsTheConnectionAndTheShopIsNamed)
{
    m_screen->ReturnToLobby();
    // The lobby after a match still needs the opponent on the line, so leaving this way must not
    // close the connection.
    EXPECT_FALSE(m_screen->IsDisconnectOnLeaving());
    std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_EQ(loading[0]->GetData().target->GetName(), "LobbyScreen");
    const auto *lobby = dynamic_cast<const SLobbyScreenData *>(loading[0]->GetData().targetData);
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->postMatch);
    // The local player is on side 0, which makes the opponent 1.
    EXPECT_EQ(lobby->opponentIndex, 1);

    m_screen->GoToTowersShop();
    loading = TakeTransitions();
    ASSERT_EQ(loading.size(), 1u);
    const auto *menu = dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->eEntryState, CMainMenuScreen::eSubScreenOverMenu);
    EXPECT_EQ(menu->sScreenName, "TowersShopScreen");
}
// A watched match has no result to lose, so a lost connection brings a plain alert on the
// spectator HUD. The second report concerns the other player and still adds no second alert.
TEST_F(GameScreenPopUps, AWatchedMatchsLostConnectionAlertsOnceAndItsOkLeadsToTheReplays)
{
    CGameScreen *watching = Open(-1, false);
    CZorbsBaseScreen *hud = GetScreenForParadigm("SpectatorHudScreen", eUserInterfaceParadigm_Phone, m_side.get());
    watching->AddScreen(hud, nullptr, 0, -2.0f);
    watching->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Opponent);
    watching->OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer_Local);
    EXPECT_EQ(hud->CountScreensNamed("AlertScreen"), 1u);
    // The alert was put on the HUD at once, without a ProcessPopUps call and without going through
    // the queue.
    EXPECT_EQ(watching->GetPendingPopUpCount(), 0u);
    // The suffix sets this button apart from a bare AlertOk, which leads to the main menu without
    // data; this one leads to the replay browser.
    Press(*watching, "AlertOk_SpectatorConnectionLost");
    std::vector<std::unique_ptr<CTransitionScreen>> loading = TakeTransitions();
    ASSERT_EQ(loading.size(), 1u);
    const auto *menu = dynamic_cast<const SMainMenuScreenData *>(loading[0]->GetData().targetData);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->sScreenName, "ReplaySelectScreen");
}
// Watching, the controllers' notices about a side's player go to the spectator HUD's events; the countdown
// starts once both players are back.
struct SWatchedNotices : CObserver<CPlayerDisconnectedEvent>, CObserver<CPlayerReconnectedEvent>,
                         CObserver<CShowCountdownEvent>, CObserver<CStopSpectatingEvent>
{
    // Each of the four bases brings its own Subscribe, so an unqualified call would be ambiguous
    // and each base is named.
    explicit SWatchedNotices(CEventManager *events)
    {
        CObserver<CPlayerDisconnectedEvent>::Subscribe(events);
        CObserver<CPlayerReconnectedEvent>::Subscribe(events);
        CObserver<CShowCountdownEvent>::Subscribe(events);
        CObserver<CStopSpectatingEvent>::Subscribe(events);
    }
    void HandleEvent(CPlayerDisconnectedEvent *event, bool &) override { seen.push_back("lost " + std::to_string(event->m_side)); }
    void HandleEvent(CPlayerReconnectedEvent *event, bool &) override { seen.push_back("back " + std::to_string(event->m_side)); }
    // The countdown is dereferenced without a check, so the event must carry one. std::to_string
    // writes six decimals, which is why 2.5 is expected as "2.500000".
    void HandleEvent(CShowCountdownEvent *event, bool &) override { seen.push_back("count " + std::to_string(*event->m_countdown)); }
    void HandleEvent(CStopSpectatingEvent *event, bool &) override
    {
        // Writes the winner first and the reason second, so "stop 1 2" means that side 1 won for
        // reason 2.
        seen.push_back("stop " + std::to_string(event->m_winner) + " " + std::to_string(event->m_reason));
    }
    std::vector<std::string> seen;
};

// Calls the handlers that a side's controller would call and compares the whole list of notices,
// so a missing, extra or misplaced event fails the test.
TEST_F(GameScreenPopUps, WatchingADisconnectAndResumeAndTheEndsOfTheMatchReachTheSpectatorEvents)
{
    CGameScreen *watching = Open(-1, false);
    SWatchedNotices notices(m_side->m_pEventManager);
    watching->HandleOpponentDisconnected(1);
    SDisconnectHostResume resume;
    // The record carries the countdown as the raw 64 bits of a double, so the value is packed with
    // bit_cast; an ordinary conversion would turn 2.5 into the integer 2.
    resume.ResumeValue = std::bit_cast<std::uint64_t>(2.5);
    // Side 1 is the only one missing here, so its return completes the pair and the countdown
    // follows directly after the "back 1" notice.
    watching->HandleDisconnectHostResume(1, resume);
    watching->HandleOpponentDisconnected(0);
    // The handler is given the side that gave up, and the notice names the other as winner: side 0
    // surrenders and 1 wins for reason 2. Below, side 1 dies and 0 wins for reason 1.
    watching->HandleOpponentSurrendered(0, SOpponentSurrendered());
    watching->HandleOpponentDied(1);
    EXPECT_EQ(notices.seen, (std::vector<std::string> {"lost 1", "back 1", "count 2.500000", "lost 0", "stop 1 2",
                                                        "stop 0 1"}));
    EXPECT_FALSE(watching->IsResultReported()) << "a watched match gives no result";
}
} // namespace GameScreenPopUpsTestDetail
