/*
 * Plays the menu's tutorial entry points by simulated taps and checks what stands on the screen
 * manager afterwards. SetTutorialRooms first replaces the room list with known tutorial rooms. A
 * press then leads to a loading screen holding the match screen as its target, which
 * ExpectMatchBehindTheLoadingScreen checks, and RunUntilTheMatchReplacesTheMenu waits for the
 * switch. The menu can be used between those two steps but not after the second. One test builds
 * the packets directly without a press, and the last one carries a packet from the menu into a
 * headless match and its replay.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/TempFolder.h"
#include "Support/LogCapture.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/TransitionScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace MainMenuTutorialLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
using eState = CMainMenuScreen::eState;

// Builds one room record in the JSON shape RebuildCache reads: free to enter, without payout,
// enabled but hidden. Callers change single fields afterwards, as the listed card battle room does
// with "hidden".
json_spirit::mObject TutorialRoom(const std::string &name, const std::string &mode, const std::string &ruleSet)
{
    json_spirit::mObject room;
    room["name"] = name;
    room["gameMode"] = mode;
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = true;
    room["RuleSet"] = ruleSet;
    room["ImageIndex"] = 0;
    return room;
}

// The two tutorial rooms: the card battle one names a rule set the list lacks and two extra modes, one empty.
// With cardBattleRoom a listed card battle room as well: the play-mode page then offers card battles.
void SetTutorialRooms(CRoomDataList &rooms, bool cardBattleRoom = false)
{
    json_spirit::mArray list;
    if (cardBattleRoom)
    {
        json_spirit::mObject listed = TutorialRoom("CardBattle_Open", "CardBattle", "Default");
        listed["hidden"] = false;
        list.push_back(listed);
    }
    json_spirit::mObject tutorial = TutorialRoom("Tutorial", "Assault", "Default");
    json_spirit::mObject lives;
    // Only this room carries a rule of its own, so the packet test can expect StartingLives in the
    // Assault packet and its absence in the card battle one.
    lives["StartingLives"] = 50;
    tutorial["AdditionalRules"] = lives;
    list.push_back(tutorial);
    list.push_back(TutorialRoom("CardBattleTutorial", "CardBattle", "NoSuchRules"));
    rooms.RebuildCache(list, true);
    // Written straight onto the cached record, so it has to follow RebuildCache. The empty name
    // must add no file: the packet test expects Modes/DoubleCash.mode as the only extra entry.
    rooms.FindRoom("CardBattleTutorial")->additionalRuleNames = {"", "DoubleCash"};
}

// The loadouts expected for both players in both tutorial rooms. The comparison is exact, so order
// counts too.
const std::vector<std::string> kTutorialTowers = {"RodaReraru", "ZadiDaviv", "VedeVorir"};
const std::vector<std::string> kTutorialPowers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost"};

// Builds both packets directly through BuildLocalGamePacket, without a tap, so a wrong field shows
// up here rather than as a match that fails to start.
TEST(MainMenuTutorialLaunch, TheTutorialRoomsBuildTheirLocalMatchPackets)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SetTutorialRooms(*bundle->m_pRoomList);
    // The files are compared in order: default rules, difficulty, the room's mode, then extra
    // modes. The unknown rule set of CardBattleTutorial still yields Default/Default.mode, but
    // with one log line about the fallback, hence 1 against 0.
    const struct
    {
        const char *room;
        std::int32_t mode;
        std::vector<std::string> files;
        std::size_t defaultRulesLogs;
        bool lives;
    } cases[] = {
        {"Tutorial", 0, {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"}, 0, true},
        {"CardBattleTutorial",
         3,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/CardBattle.mode", "Modes/DoubleCash.mode"},
         1,
         false},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.room);
        const RoomInfo *room = bundle->m_pRoomList->FindRoom(entry.room);
        ASSERT_NE(room, nullptr);
        // Created anew for each case and before the build, so the count covers this packet alone.
        CLogCapture log;
        const std::unique_ptr<SGameScreenPacket> packet = BuildLocalGamePacket(bundle, *room);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(log.Count("just using default!"), entry.defaultRulesLogs);
        EXPECT_EQ(packet->gameModeFiles, entry.files);
        EXPECT_EQ(packet->gameMode, entry.mode);
        EXPECT_FALSE(packet->onlineMatch);
        EXPECT_EQ(packet->matchData.roomCheck, room->roomCRC);
        // roomValue is an index into the room list. The check compares addresses, so it holds only
        // while the list is not rebuilt after FindRoom.
        EXPECT_EQ(bundle->m_pRoomList->RecordAt(static_cast<std::uint32_t>(packet->roomValue)), room);
        EXPECT_EQ(packet->additionalRules.count("StartingLives"), entry.lives ? 1u : 0u);
        EXPECT_EQ(packet->mapName, "park");
        EXPECT_EQ(packet->sideIndex, 0);
        for (const SPlayerMatchInfo &player : packet->players)
        {
            EXPECT_EQ(player.towerLoadout, kTutorialTowers);
            EXPECT_EQ(player.powerLoadout, kTutorialPowers);
        }
        // The local player is side 0, so the scripted opponent sits at index 1.
        const SPlayerStats &opponent = packet->players[1].stats;
        EXPECT_EQ(opponent.Name, "Sergeant Raziri");
        EXPECT_EQ(opponent.QXID, "tavrock");
        EXPECT_EQ(packet->players[1].playerId, "tavrock");
        EXPECT_EQ(opponent.Wins, 86u);
        EXPECT_EQ(opponent.Losses, 0u);
        EXPECT_EQ(opponent.Battlescore, 860u);
        EXPECT_TRUE(opponent.SNID.empty() && opponent.GCID.empty() && opponent.AMID.empty());
        EXPECT_TRUE(packet->players[0].playerId.empty());
    }
}

// Runs until the loading screen stands on the root, and checks that it leads to the match screen.
void ExpectMatchBehindTheLoadingScreen(SIdleMenu &idle)
{
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CBaseScreen *loading = nullptr;
    // The lambda stores its latest find in the outer variable, so once the wait succeeds the
    // pointer is the screen seen in that last check.
    ASSERT_TRUE(idle.run.RunUntil(
        [&]
        {
            loading = screens->FindChildScreen(CTransitionScreen::kName);
            return loading != nullptr;
        }));
    EXPECT_EQ(loading->GetParent(), static_cast<CBaseScreen *>(screens));
    EXPECT_FLOAT_EQ(loading->GetPriority(), -20.0f);
    auto *transition = dynamic_cast<CTransitionScreen *>(loading);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->GetData().target, nullptr);
    EXPECT_EQ(transition->GetData().target->GetName(), "GameScreen");
    // The match screen serves as target and loader at once. The cast gives the same object seen
    // through its ITransitionLoader base, which makes the two pointers comparable.
    EXPECT_EQ(transition->GetData().loader, dynamic_cast<ITransitionLoader *>(transition->GetData().target));
    // One match: a second start would stand a second loading screen beside it.
    idle.run.driver->RunFrames(2);
    const std::vector<CBaseScreen *> children = screens->GetChildren();
    // Counted by name over all children, since a lookup by name returns one screen and would not
    // reveal a second.
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](CBaseScreen *child) { return child->GetName() == CTransitionScreen::kName; }),
              1);
}

// Runs until the loading screen has added the match screen, which takes its packet, in the menu's place.
void RunUntilTheMatchReplacesTheMenu(SIdleMenu &idle)
{
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("GameScreen") != nullptr; }));
    // Cleared before the frames in which the menu leaves the manager, so no stale pointer stays
    // behind. Checks that go through idle.menu belong before this call.
    idle.menu = nullptr;
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(screens->FindChildScreen(CMainMenuScreen::kName), nullptr);
}

// With the tutorial not completed, QuickPlay skips the play-mode page and goes straight to the
// tutorial match.
TEST(MainMenuTutorialLaunch, QuickPlayBeforeTheTutorialClearsItsProgressAndStartsItsMatch)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SetTutorialRooms(*bundle->m_pRoomList);
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    // Two progress bits, the tutorial-played bit and one above it.
    profile->m_unlocks.TipsSeen = 0x10000000 | 0x08000000 | 0x00000021;
    CPlayerProfileV1::ForgetLastSaveSecond();
    // The history length before the tap, so that HistorySince(mark) returns only the states this
    // press caused.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
    ExpectMatchBehindTheLoadingScreen(idle);
    EXPECT_EQ(idle.HistorySince(mark),
              std::vector<eState>({CMainMenuScreen::eSlideDownToSubScreen, CMainMenuScreen::eSubScreenOverMenu}));
    // The start value was 0x18000021. The low progress bits 0x21 are gone, while 0x08000000 and
    // 0x10000000 remain, so the reset must mask bits and not zero the field.
    EXPECT_EQ(profile->m_unlocks.TipsSeen, 0x18000000);
    // The cleared progress must also get saved: the wait ends when the profile is no longer dirty.
    EXPECT_TRUE(idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    // A run without graphics has no picture to save and skips this step.
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_tutorial_start.png").empty());
    }
    RunUntilTheMatchReplacesTheMenu(idle);
}

// The tutorial is left uncompleted here, so pressing SocialPlay raises the prompt instead of
// opening the page.
TEST(MainMenuTutorialLaunch, TheTutorialPromptsYesStartsTheTutorialAndMarksThePromptSeen)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SetTutorialRooms(*bundle->m_pRoomList);
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "SocialPlay"));
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600));
    idle.run.driver->RunFrames(30);
    ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmYes_PlayTutorial"));
    ExpectMatchBehindTheLoadingScreen(idle);
    EXPECT_TRUE(profile->IsNewFeatureSeen("Tournaments_TutorialPrompt"));
    // Yes must not open the social play page as well. Asked before the match replaces the menu,
    // because idle.menu is null afterwards.
    EXPECT_EQ(idle.menu->FindChildScreen(GetRegisteredScreenName("SocialPlayScreen")), nullptr);
    RunUntilTheMatchReplacesTheMenu(idle);
}

// Three presses of the same mode in one menu session: tutorial room missing, tutorial seen,
// tutorial not seen. The last starts a match and so ends the use of the menu; it has to stay last.
TEST(MainMenuTutorialLaunch, CardBattlesStartWithTheirTutorialUntilItIsSeenAndAMissingRoomStartsNothing)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    CLogCapture log;
    // Card battles listed, but not the card battle tutorial's room: not seen yet, the mode's press starts nothing.
    json_spirit::mObject listed = TutorialRoom("CardBattle_Open", "CardBattle", "Default");
    listed["hidden"] = false;
    // The list now holds this one room, so looking up CardBattleTutorial finds nothing.
    bundle->m_pRoomList->RebuildCache(json_spirit::mArray{listed}, true);
    // With the tutorial complete, QuickPlay opens the play-mode page rather than the tutorial
    // match.
    profile->SetTutorialComplete(true);
    // The value 0 stands for not seen and 1 for seen; the later steps switch between them.
    profile->SetFeatureSeen("card_battle_tutorial", 0);
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "QuickPlay"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    // Taken once the page is in place, so the opening of the page does not appear in the compared
    // history.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "CardBattleMode"));
    // The missing room's alert, and the darkened menu goes back to idle by itself.
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(idle.HistorySince(mark), std::vector<eState>({CMainMenuScreen::eDarkenToSubScreen,
                                                           CMainMenuScreen::eReturnToMenu, CMainMenuScreen::eIdle}));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(screens->FindChildScreen(CTransitionScreen::kName), nullptr);
    EXPECT_EQ(log.Count("The room 'CardBattleTutorial' is missing"), 1u);
    ASSERT_NE(screens->FindChildScreen(CAlertScreen::kName), nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    // The alert must be gone before the next press on the menu.
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) == nullptr; }));

    // Seen: the card battle mode goes to its rooms.
    SetTutorialRooms(*bundle->m_pRoomList, true);
    // The tutorial room exists by now, so the seen flag alone decides between the room page and
    // the tutorial.
    profile->SetFeatureSeen("card_battle_tutorial", 1);
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "CardBattleMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("RoomSelectScreen") != nullptr; }));
    EXPECT_EQ(screens->FindChildScreen(CTransitionScreen::kName), nullptr);
    ASSERT_TRUE(MenuTaps::LeaveRooms(idle));

    // Not seen yet: the same press starts the card battle tutorial's match.
    profile->SetFeatureSeen("card_battle_tutorial", 0);
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "CardBattleMode"));
    ExpectMatchBehindTheLoadingScreen(idle);
    EXPECT_EQ(idle.Child("RoomSelectScreen"), nullptr);
    RunUntilTheMatchReplacesTheMenu(idle);
}
// The tutorial's match as the menu opens it: the live match screen starts it on its map, and its packet run
// headless and recorded replays to the same per-step hashes.
TEST(MainMenuTutorialLaunch, TheTutorialMatchFromTheMenuStartsAndItsRecordingReplaysToTheSameHashes)
{
    // The same step limit bounds the live run and the replay.
    constexpr std::uint64_t kTutorialSteps = 600;
    // Declared outside the block because it outlives the menu session, which ends at the closing
    // brace before the headless runs begin.
    SGameScreenPacket tutorial;
    {
        SIdleMenu idle;
        ASSERT_NE(idle.Reach(), nullptr);
        CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
        SetTutorialRooms(*bundle->m_pRoomList);
        ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
        ExpectMatchBehindTheLoadingScreen(idle);
        const auto *loading = dynamic_cast<CTransitionScreen *>(
            idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CTransitionScreen::kName));
        ASSERT_NE(loading, nullptr);
        const auto *packet = dynamic_cast<const SGameScreenPacket *>(loading->GetData().targetData);
        ASSERT_NE(packet, nullptr);
        // Copied by value while the loading screen still holds the packet, since the match screen
        // takes it later.
        tutorial = *packet;
        RunUntilTheMatchReplacesTheMenu(idle);
        auto *match = dynamic_cast<CGameScreen *>(
            idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CGameScreen::kScreenName));
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(idle.run.RunUntil([&] { return match->IsMatchStarted(); }));
        // Each of the two sides must have its own game.
        EXPECT_NE(match->GetGame(0), nullptr);
        EXPECT_NE(match->GetGame(1), nullptr);
    }
    EXPECT_EQ(tutorial.mapName, "park");

    SMatchStart start;
    start.mapName = tutorial.mapName;
    start.modeFiles = tutorial.gameModeFiles;
    // The harness refuses a start naming a tower it cannot load; the packet itself (the edit below) keeps the
    // whole loadout, as the live match had it.
    for (const std::string &tower : tutorial.players[0].towerLoadout)
        if (std::filesystem::is_regular_file(std::string(QF_SOURCE_DIR) + "/Assets/JSON/TowerDefinitions/" + tower +
                                             ".tower"))
            start.towers.push_back(tower);
    // Names without a definition file were dropped above; at least two of the three must remain.
    EXPECT_GE(start.towers.size(), 2u);
    // Replaces the harness's whole packet, so both runs play exactly what the menu built. The map,
    // modes and towers set on start serve to get the start accepted.
    start.editPacket = [tutorial](SGameScreenPacket &packet) { packet = tutorial; };
    // Plays one match, with exactly one of record and replay set: a null replay means a live run
    // that fills the recording. Each call has its own scratch folder, declared before the match so
    // that it is removed after the match is destroyed.
    const auto runOnce = [&start](SMatchRecording *record, const SMatchRecording *replay,
                                  std::vector<std::string> &hashes, std::uint64_t &departure)
    {
        const CTempFolder scratch("zg_tutorial_match");
        CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, record, replay);
        EXPECT_EQ(match.GetStartError(), "");
        // Adds one text line per step, covering both sides, which gives the two runs something to
        // compare.
        match.SetStepObserver([&hashes](std::uint64_t step, const std::array<SSideHash, 2> &sides)
                              { hashes.push_back(FormatStepHashes(step, sides)); });
        if (replay == nullptr)
            match.RunToEnd(1, kTutorialSteps);
        else
            match.RunRecordedFrames(kTutorialSteps);
        EXPECT_FALSE(match.RanOutOfSeeds());
        departure = match.GetDepartureStep();
    };
    SMatchRecording recording;
    std::vector<std::string> live;
    std::vector<std::string> replayed;
    std::uint64_t liveDeparture = 0;
    std::uint64_t replayDeparture = 0;
    // The order matters: this run fills the recording that the next one reads.
    runOnce(&recording, nullptr, live, liveDeparture);
    runOnce(nullptr, &recording, replayed, replayDeparture);
    // Two empty lists would compare equal, so the live run must first prove that it got past 100
    // steps.
    ASSERT_GT(live.size(), 100u);
    // Zero means the replay never departed from the recording.
    EXPECT_EQ(replayDeparture, 0u);
    // Compares length as well as each line, so a replay that stops early fails too.
    EXPECT_EQ(replayed, live);
}
} // namespace MainMenuTutorialLaunchTestDetail
