/*
 * Drives the lobby's tower choice in a launched application by taps and checks the results in the
 * lobby data, the player's profile and the texts on screen. Each test reaches the idle menu, sets
 * the profile's unlocked towers where it needs them, walks to a lobby whose room comes from a JSON
 * string, and waits for the tower choice to become Active before touching it. The tests built on
 * the fixture share its recorder, lobby and module pointers; the others build their own
 * application. Effects of a tap may take frames to appear, so checks mostly follow a bounded wait
 * on the state itself.
 */
#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Platform/Shared/RecordingInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace LobbyLoadoutLaunchDetail
{
// A limit on the frames of one wait, not a delay: a wait ends as soon as its condition holds, and
// one that runs out fails its assertion.
constexpr int kLoadoutFrames = 2400;
// Tower types are single-bit values, so the three differ by bit and not by sequence: 0x2 is bit 1,
// 0x4 is bit 2 and 0x40000 is bit 18.
constexpr std::uint64_t kRoda = 0x2;
constexpr std::uint64_t kZadi = 0x4;
constexpr std::uint64_t kZozi = 0x40000;

// The one free Assault room, without a live opponent, whose map is rolled; its first two bonus rolls are free.
const char *const kLoadoutRoom = R"([
    {"name": "Loadout", "gameMode": "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 1, "AdditionalRules": {"LobbyRules": {"CanChooseMap": false,
     "HasLiveOpponent": false, "CostToRollLottery": 0, "CostToRerollLottery": 0, "MaxLotteryRolls": 2,
     "Countdown": 30}}}])";

// The room's lobby, walked to from the idle menu: ASSAULT goes to the search for its one free room at once.
CLobbyScreen *WalkToLoadoutLobby(StartUpRunDetail::SIdleMenu &idle, const std::string &roomsJson)
{
    // The name "Loadout" passed below is also the name of the room in the JSON strings of these
    // tests; keep them the same when renaming.
    MenuTaps::SFoundMatch found;
    found.matchId = "LOADOUT1";
    return MenuTaps::WalkToLobby(idle, "AssaultMode", roomsJson, "Loadout", found);
}

// Null while the lobby has no step, runs a step of another class, or has the tower choice not yet
// Active or no longer so. It asks the lobby afresh at each call, which makes it fit for polling in
// a wait.
CLobbyModule_TowerSelect *ActiveLoadout(const CLobbyScreen *lobby)
{
    auto *module = dynamic_cast<CLobbyModule_TowerSelect *>(lobby->GetModule());
    return module != nullptr && module->GetStatus() == eLobbyModuleStatus_Active ? module : nullptr;
}

// A recorder that can record, with the metadata it was given.
class CLoadoutLaunchRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool IsRecording() const override { return recording; }
    bool HasRecording() const override { return finished; }
    // Clears the metadata alone: the flags and the count of starts keep their values, so a test
    // can still read them after a reset.
    void ResetRecording() override { metadata.clear(); }
    void SetMetadata(const std::string &key, const std::string &value) override { metadata[key] = value; }
    void StartRecording() override
    {
        recording = true;
        // Counted apart from the flag, since a second start during a running recording would leave
        // the flag true and go unnoticed.
        ++starts;
    }
    void StopRecording() override
    {
        recording = false;
        // Stays set until ClearNewRecording is called, so a test can tell a recording that was
        // merely stopped from one that was also dealt with.
        finished = true;
    }
    void ClearNewRecording() override { finished = false; }

    bool recording = false;
    bool finished = false;
    int starts = 0;
    std::map<std::string, std::string> metadata;
};

// The application at the tower choice, with recording allowed. A failed assertion in SetUp skips
// the test body, so a test may use the lobby and the module without checking them for null;
// TearDown still runs.
class CLobbyLoadoutLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(idle.Reach(), nullptr);
        // The server, this recorder and the player allow recording.
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        // A global setting that outlives the fixture, hence its reset in TearDown. It and the
        // recorder are set before the walk, so that they are in place when the lobby is made.
        Replays::Settings::replay_kit_enabled = true;
        oldRecorder = bundle->m_pScreenRecorder;
        bundle->m_pScreenRecorder = &recorder;
        bundle->m_pProfile->SetRecordingOn(true);
        // The player has unlocked the three towers the game has pictures of and one more.
        bundle->m_pProfile->m_unlocks.Towers = {kRoda, kZadi, kZozi, 0x8};
        lobby = WalkToLoadoutLobby(idle, kLoadoutRoom);
        ASSERT_NE(lobby, nullptr);
        // The walk can return before the tower choice runs, so the module is taken after this
        // wait. The pointer is the lobby's own step and must not be used once the lobby has moved
        // on or closed.
        ASSERT_TRUE(driver.RunUntil([&] { return ActiveLoadout(lobby) != nullptr; }, kLoadoutFrames));
        module = ActiveLoadout(lobby);
    }

    // Buttons that share a name are tapped at their place: the bonus slot (the last "TowerLoadout") and a
    // scroller tower.
    bool TapAtButton(CTowerButton *button)
    {
        // No tap is made when there is no button or it has no place on screen; the false result
        // then fails the caller's assertion instead of tapping at a meaningless point.
        CVec2 centre;
        if (button == nullptr || !button->GetInnerButton()->GetWorldCentre(centre))
            return false;
        driver.TapAt(centre);
        return true;
    }

    bool TapTower(std::uint64_t tower)
    {
        // The scroller's towers and buttons are read as parallel lists: a tower found at index 1
        // is tapped through the button at index 1. A tower that is not offered gives false.
        const std::vector<std::uint64_t> &towers = module->GetScrollerTowers();
        for (std::size_t index = 0; index < towers.size(); ++index)
            if (towers[index] == tower)
                return TapAtButton(module->GetScrollerButtons()[index]);
        return false;
    }

    void TearDown() override
    {
        // The bundle gets its former recorder back here, before the fixture's members are
        // destroyed, so it isn't left pointing at the fixture's recorder.
        Replays::Settings::replay_kit_enabled = false;
        if (CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers())
            bundle->m_pScreenRecorder = oldRecorder;
    }

    // Members are destroyed in reverse order, so the recorder, declared first, outlives the
    // application held by idle.
    CLoadoutLaunchRecorder recorder;
    CRecordingInterface *oldRecorder = nullptr;
    StartUpRunDetail::SIdleMenu idle;
    // Bound from idle during construction, so idle must stay declared above it.
    CUIDriver &driver = *idle.run.driver;
    CLobbyScreen *lobby = nullptr;
    CLobbyModule_TowerSelect *module = nullptr;
};
} // namespace LobbyLoadoutLaunchDetail

using namespace LobbyLoadoutLaunchDetail;

TEST_F(CLobbyLoadoutLaunch, ThreeChosenTowersStartTheReelItsFreeStopCountsDownAndReadyLeaves)
{
    // The countdown text may be empty at first, and atoi would turn that into 0 and fail the range
    // below.
    ASSERT_TRUE(driver.RunUntil([&] { return !driver.ReadText("LobbyScreen", "Timer").empty(); }, kLoadoutFrames));
    const std::string countdown = driver.ReadText("LobbyScreen", "Timer");
    // The room's Countdown is 30 and some of it may have run already: a text starting with 28
    // gives 28 and passes, while 20 or less means too much time was lost or the room's value was
    // not used.
    const int seconds = std::atoi(countdown.c_str());
    EXPECT_GT(seconds, 20) << countdown;
    EXPECT_LE(seconds, 30) << countdown;
    // The room allows two rolls at no cost, so the price shows the rolls left: x2 now, x1 after
    // the first.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "RollPrice"), "x2");

    const std::uint64_t chosen[3] = {kRoda, kZadi, kZozi};
    // Each tap fills the next empty slot, so the order of the array decides the slots: kRoda in 0,
    // kZadi in 1, kZozi in 2. Waiting for each one to be stored keeps the next tap from coming too
    // early.
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        ASSERT_TRUE(TapTower(chosen[slot]));
        ASSERT_TRUE(driver.RunUntil(
            [&] { return lobby->GetLobbyData()->GetPlayerTower(0, slot) == static_cast<std::int64_t>(chosen[slot]); },
            kLoadoutFrames))
            << slot;
    }
    ASSERT_TRUE(module->GetReel().IsRunning()) << "the last slot filled starts the reel";
    driver.RunFrames(10);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_tower_loadout.png").empty());
    }

    // With the reel running, a tap on the bonus slot stops it; that counts as one roll and stores
    // a bonus tower other than 0.
    ASSERT_TRUE(TapAtButton(module->GetBonusButton()));
    ASSERT_TRUE(driver.RunUntil([&] { return !module->GetReel().IsRunning(); }, kLoadoutFrames));
    EXPECT_EQ(lobby->GetLobbyData()->bonusTowerRolls, 1);
    EXPECT_NE(lobby->GetLobbyData()->GetPlayerLotteryTower(0), 0);
    // The price and label follow the stopped reel once its last stop has settled.
    EXPECT_TRUE(driver.RunUntil([&] { return driver.ReadText("LobbyScreen", "RollPrice") == "x1"; }, kLoadoutFrames));
    // The wait above reports no more than a false result; this comparison prints the text that was
    // found if it is wrong.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "RollPrice"), "x1");
    EXPECT_TRUE(driver.RunUntil([&] { return driver.ReadText("LobbyScreen", "BonusLabel") == "Re-roll?"; },
                                kLoadoutFrames));
    EXPECT_EQ(driver.ReadText("LobbyScreen", "BonusLabel"), "Re-roll?");

    ASSERT_TRUE(driver.Tap("LobbyScreen", "Ready"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetLobbyData()->GetPlayerReady(0); }, kLoadoutFrames));
    // Leaving can show in three ways: the lobby is gone, it has no step, or its step is of another
    // kind. The screen is looked up first because the lobby pointer may be used only while that
    // screen exists.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return driver.FindScreen("LobbyScreen") == nullptr || lobby->GetModule() == nullptr ||
                   lobby->GetModule()->GetKind() != eLobbyModuleKind_TowerSelect;
        },
        kLoadoutFrames));
    // The step's texts went with its widgets: the names read nothing.
    if (driver.FindScreen("LobbyScreen") != nullptr)
    {
        EXPECT_EQ(lobby->FindText("RollPrice"), nullptr);
        EXPECT_EQ(lobby->FindText("BonusLabel"), nullptr);
    }
}

TEST_F(CLobbyLoadoutLaunch, RandomiseTakesUnlockedTowersAndAPowerSlotOpensThePowerChoiceTheStepStores)
{
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Randomise"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetLobbyData()->loadoutDeclared; }, kLoadoutFrames));
    // Which towers come is left to chance, so each slot is checked against the four types unlocked
    // in SetUp and not against a fixed choice.
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        const std::int64_t tower = lobby->GetLobbyData()->GetPlayerTower(0, slot);
        EXPECT_TRUE(tower == kRoda || tower == kZadi || tower == kZozi || tower == 0x8) << slot << ": " << tower;
    }
    EXPECT_TRUE(module->AreSlotsLocked());

    ASSERT_TRUE(driver.Tap("LobbyScreen", "SetPowerSlot_0"));
    // The popup can be found before it has finished opening, so the wait asks for its Open state
    // as well before its buttons are tapped.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *popup = dynamic_cast<CPowerSelectPopup *>(driver.FindScreen(CPowerSelectPopup::kName));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kLoadoutFrames));
    const std::string first = driver.ReadText(CPowerSelectPopup::kName, "title");
    // One category forward and one back must return to the first title; the check in between shows
    // that the title did change.
    ASSERT_TRUE(driver.Tap(CPowerSelectPopup::kName, "next_category"));
    EXPECT_NE(driver.ReadText(CPowerSelectPopup::kName, "title"), first);
    ASSERT_TRUE(driver.Tap(CPowerSelectPopup::kName, "previous_category"));
    EXPECT_EQ(driver.ReadText(CPowerSelectPopup::kName, "title"), first);
    auto *popup = dynamic_cast<CPowerSelectPopup *>(driver.FindScreen(CPowerSelectPopup::kName));
    ASSERT_NE(popup, nullptr);
    // Taken before the tap on ok, because the popup may not be used once it has closed.
    const std::vector<std::uint32_t> closing = popup->ClosingLoadout();
    ASSERT_TRUE(driver.Tap(CPowerSelectPopup::kName, "ok"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CPowerSelectPopup::kName) == nullptr; }, kLoadoutFrames));
    const std::vector<std::uint64_t> stored = lobby->GetLobbyData()->GetPlayerPowerLoadout(0);
    ASSERT_EQ(stored.size(), 3u);
    // The store holds three slots even when the popup's choice is shorter, with 0 for the rest: a
    // choice of two powers must leave stored[2] at 0.
    for (std::size_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(stored[slot], slot < closing.size() ? closing[slot] : 0u) << slot;
}

TEST_F(CLobbyLoadoutLaunch, TheRecordButtonStartsARecordingOfTheMatchAndStopsIt)
{
    ASSERT_NE(module->GetRecordingButton(), nullptr);
    EXPECT_EQ(driver.ReadText("LobbyScreen", "RecordingLabel"), CLobbyModule_Loadout::kRecordLabel);
    // The button exists before it has a place on screen, and a tap needs that place.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            CVec2 centre;
            return module->GetRecordingButton()->GetWorldCentre(centre);
        },
        kLoadoutFrames));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Recording"));
    ASSERT_TRUE(driver.RunUntil([&] { return recorder.recording; }, kLoadoutFrames));
    EXPECT_EQ(recorder.starts, 1);
    const CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    // A missing key reads as an empty string through the map's operator[], so metadata that was
    // never set fails these comparisons.
    EXPECT_EQ(recorder.metadata["battlescore"], std::to_string(profile->GetBattleScore()));
    EXPECT_EQ(recorder.metadata["gamemode"], "Assault");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.ReadText("LobbyScreen", "RecordingLabel") == CLobbyModule_Loadout::kRecordingLabel; },
        kLoadoutFrames));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_loadout_recording.png").empty());
    }

    ASSERT_TRUE(driver.Tap("LobbyScreen", "Recording"));
    ASSERT_TRUE(driver.RunUntil([&] { return !recorder.recording; }, kLoadoutFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.ReadText("LobbyScreen", "RecordingLabel") == CLobbyModule_Loadout::kRecordLabel; },
        kLoadoutFrames));
    // StopRecording set this flag, so finding it false proves that ClearNewRecording was called
    // after the stop.
    EXPECT_FALSE(recorder.finished) << "the stopped recording was offered";

    // A recording still running when the lobby goes is stopped with it.
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Recording"));
    ASSERT_TRUE(driver.RunUntil([&] { return recorder.recording; }, kLoadoutFrames));
    // From here the lobby and its module may be destroyed at any frame, so what follows looks at
    // the screen by name and at the recorder, which the fixture owns.
    CBaseScreen::MarkForClose(lobby);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kLoadoutFrames));
    EXPECT_FALSE(recorder.recording);
}

TEST(LobbyLoadoutRoomsLaunch, ARoomWithoutTheBonusTowerCrossesItsSlotOut)
{
    struct Case
    {
        const char *what;
        bool lottery;
        bool crossed;
    };
    const Case cases[] = {{"bonus tower rolled", true, false}, {"no bonus tower", false, true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so each case starts its own application and the first case's rooms
        // and lobby cannot reach the second.
        StartUpRunDetail::SIdleMenu idle;
        CUIDriver &driver = *idle.run.driver;
        ASSERT_NE(idle.Reach(), nullptr);
        CLobbyScreen *lobby = WalkToLoadoutLobby(
            idle, std::string(R"([{"name": "Loadout", "gameMode": "Assault", "entryCost": 0, "payout": 0,
                "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
                "AdditionalRules": {"LobbyRules": {"CanChooseMap": false, "HasLiveOpponent": false,
                "CanRollLottery": )") +
                      (c.lottery ? "true" : "false") + "}}}]");
        ASSERT_NE(lobby, nullptr);
        ASSERT_TRUE(driver.RunUntil([&] { return ActiveLoadout(lobby) != nullptr; }, kLoadoutFrames));
        // The mark must exist exactly when the room forbids the roll: CanRollLottery false gives a
        // mark, true gives null.
        EXPECT_EQ(ActiveLoadout(lobby)->GetNoBonusMark() != nullptr, c.crossed);
        if (c.crossed && driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot("lobby_loadout_no_bonus_tower.png").empty());
        }
    }
}

namespace LobbyLoadoutLaunchDetail
{
// A player past the farmer's battle score chooses towers: the lobby shows the FARMER button with the farmer
// count, and its tap opens the one-use tower popup over the currency overlay. Each touch of its buy button buys
// one tower (the exact balance leaves none), too few medallions say so and change nothing, and the button's
// count follows; closing hides the overlay again.
TEST(LobbyFarmerLaunch, TheFarmerButtonOpensTheOneUsePopupWhichSellsOnePerTouch)
{
    constexpr std::uint64_t kFarmer = FlagNames::TowerType::kRaziriFarmer;
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    // The last tower in this set is what brings the farmer button; the test after this one leaves
    // it out and expects none.
    profile->m_unlocks.Towers = {kRoda, kZadi, kZozi, FlagNames::TowerType::kZorodoVave};
    const STowerInfo *info = bundle->m_pTowerFactory->GetInfoForType(kFarmer);
    ASSERT_NE(info, nullptr);
    // Guards the at(0) below, which would throw on an empty list.
    ASSERT_FALSE(info->upgradeGateway[0].empty());
    const std::uint32_t price = info->upgradeGateway[0].at(0).xp;
    // With a price of 0 the second purchase would succeed, and the case of too few medallions
    // could not be tested.
    ASSERT_GT(price, 0u);
    // Exactly one purchase: the first leaves 0 medallions, so the second must end in the alert.
    profile->m_levels.Medallions = price;
    CLobbyScreen *lobby = WalkToLoadoutLobby(idle, kLoadoutRoom);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return ActiveLoadout(lobby) != nullptr; }, kLoadoutFrames));
    CLobbyModule_TowerSelect *module = ActiveLoadout(lobby);
    ASSERT_NE(module->GetFarmerButton(), nullptr) << "the Zorodo Vave unlocked shows the farmer";
    EXPECT_EQ(module->GetFarmerType(), kFarmer);
    // Counts are compared with this starting value, so the test does not depend on how many the
    // profile already holds.
    const std::int32_t before = profile->GetTowerInventoryCount(kFarmer);
    EXPECT_EQ(driver.ReadText(CLobbyScreen::kName, "FarmerCount"), std::to_string(before));

    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CLobbyScreen::kName, "RaziriFarmer"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CBuyOneUseTowerPopup::kName, 600));
    EXPECT_NE(driver.FindScreen(CPlayerStatsOverlayScreen::kName), nullptr) << "over the currency overlay";
    EXPECT_EQ(driver.ReadText(CBuyOneUseTowerPopup::kName, "owned"), "owned " + std::to_string(before));
    EXPECT_FALSE(driver.SaveScreenshot("lobby_one_use_popup.png").empty());

    // The exact balance buys one and leaves none; the lobby's count follows.
    ASSERT_TRUE(driver.Tap(CBuyOneUseTowerPopup::kName, "BuyOneUse"));
    driver.RunFrames(2);
    EXPECT_EQ(profile->GetMedallions(), 0u);
    EXPECT_EQ(profile->GetTowerInventoryCount(kFarmer), before + 1);
    EXPECT_EQ(driver.ReadText(CBuyOneUseTowerPopup::kName, "owned"), "owned: " + std::to_string(before + 1));
    EXPECT_EQ(driver.ReadText(CLobbyScreen::kName, "FarmerCount"), std::to_string(before + 1));

    // Too few: the alert, nothing spent or added.
    ASSERT_TRUE(driver.Tap(CBuyOneUseTowerPopup::kName, "BuyOneUse"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(profile->GetTowerInventoryCount(kFarmer), before + 1);
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));
    EXPECT_NE(driver.FindScreen(CBuyOneUseTowerPopup::kName), nullptr) << "the alert closes alone";

    // A finger held on the button for several frames buys one tower.
    profile->m_levels.Medallions = 10u * price;
    // The balance is raised to ten prices first, so that a button selling once a frame would have
    // the means to do so and be caught.
    CBaseButton *buy = driver.FindButton(CBuyOneUseTowerPopup::kName, "BuyOneUse");
    ASSERT_NE(buy, nullptr);
    CVec2 centre;
    ASSERT_TRUE(buy->GetWorldCentre(centre));
    driver.PressAt(centre);
    // Held for eight frames, then two more after the release, so that a sale on either the press
    // or the release is counted before the checks.
    driver.RunFrames(8);
    driver.ReleaseAt(centre);
    driver.RunFrames(2);
    EXPECT_EQ(profile->GetTowerInventoryCount(kFarmer), before + 2);
    // One sale from ten prices leaves nine: at a price of 50, 500 becomes 450. A sale on each of
    // the eight held frames would leave 100.
    EXPECT_EQ(profile->GetMedallions(), 9u * price);

    // Back closes the popup; the lobby's tower choice is there again.
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CBuyOneUseTowerPopup::kName) == nullptr; }));
    // The same module as before the popup, and still Active: the popup opened over the step
    // without replacing it.
    EXPECT_EQ(ActiveLoadout(lobby), module);
}

// Below the farmer's battle score and without the Zorodo Vave there is no farmer button.
TEST(LobbyFarmerLaunch, ANewPlayerHasNoFarmerButton)
{
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    // Set before the walk, so that the lobby is made with these unlocks.
    driver.GetGame().GetSystemPointers()->m_pProfile->m_unlocks.Towers = {kRoda, kZadi, kZozi};
    CLobbyScreen *lobby = WalkToLoadoutLobby(idle, kLoadoutRoom);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return ActiveLoadout(lobby) != nullptr; }, kLoadoutFrames));
    EXPECT_EQ(ActiveLoadout(lobby)->GetFarmerButton(), nullptr);
    // Looks on the screen by name as well, so a button left there without the module knowing of it
    // would also fail the test.
    EXPECT_EQ(driver.FindButton(CLobbyScreen::kName, "RaziriFarmer"), nullptr);
}
} // namespace LobbyLoadoutLaunchDetail
