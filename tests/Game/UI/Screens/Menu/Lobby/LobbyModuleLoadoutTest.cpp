/*
 * Drives the tower selection step of the lobby through its whole life: entry, countdown, filling
 * slots, the bonus reel, powers, map skip, spying, chat, recording and exit. The fixture builds
 * one lobby around a single room and makes modules over it on demand. Tests set rules first,
 * because the module is made from them, then move time with Frame and act through button presses.
 * Results are read from the lobby, the fake screen's log and the sounds heard. Lobby, screen and
 * generator persist between modules, so a later module in the same test starts from what the
 * earlier one left.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "LobbyTestSupport.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Support/DefinitionFolder.h"
#include "Support/MatchSide.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lobby_loadout_test
{
using lobby_test::CFakeLobbyScreen;

// A failed parse is reported but the test goes on with a null value, on which get_array then
// throws.
json_spirit::mValue ParseLoadoutJson(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

// A screen recorder whose availability the test sets; it counts the marks it was asked to clear.
class CLoadoutRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return available; }
    bool IsRecording() const override { return recording; }
    bool HasRecording() const override { return finished; }
    void StartRecording() override { recording = true; }
    void StopRecording() override
    {
        recording = false;
        // A stopped recording leaves a mark that HasRecording reports until ClearNewRecording
        // takes it away.
        finished = true;
    }
    void ClearNewRecording() override
    {
        finished = false;
        ++cleared;
    }

    int available = 1;
    bool recording = false;
    bool finished = false;
    // Counts the calls, not the marks, so clearing again without a new recording would show up.
    int cleared = 0;
};

// The lobby screen as the loadout sees it: energy spent and refunded, the power popups asked for, recording
// started and stopped on the test's recorder.
class CLoadoutScreen : public CFakeLobbyScreen
{
public:
    using CFakeLobbyScreen::CFakeLobbyScreen;

    void StartRecording() override
    {
        // The request is logged even when no recorder is attached, so a test can check what was
        // asked for apart from what happened.
        calls.push_back("start recording");
        if (recorder != nullptr)
            recorder->StartRecording();
    }
    void StopRecording() override
    {
        calls.push_back("stop recording");
        if (recorder != nullptr)
            recorder->StopRecording();
    }
    CLoadoutRecorder *recorder = nullptr;

    bool SpendEnergy(std::int32_t amount, const std::string &reason, bool refundable) override
    {
        // A refusal changes nothing. Spending exactly what is there is allowed, so a cost of 0
        // passes even with no energy.
        if (amount > energy)
            return false;
        energy -= amount;
        spent.push_back(reason);
        if (refundable)
            refundableSpent += amount;
        return true;
    }
    void RefundLobbyEnergy(const std::string &) override
    {
        energy += refundableSpent;
        // Cleared so that a second refund gives nothing more.
        refundableSpent = 0;
    }
    // The popups are logged as text with the number at the end, so tests can compare both the kind
    // of popup and its category or power.
    void ShowPowerSelectPopup(std::uint64_t category) override { calls.push_back("power select " + std::to_string(category)); }
    void ShowPowerInfoPopup(std::uint64_t power) override { calls.push_back("power info " + std::to_string(power)); }
    void ShowFeatureIntro(const std::string &feature, std::uint32_t titleId, std::uint32_t textId) override
    {
        calls.push_back("intro " + feature + " " + std::to_string(titleId) + " " + std::to_string(textId));
    }

    std::vector<std::string> spent;
    std::int32_t refundableSpent = 0;
};

// A lobby in the loadout step of room 0 ("Arena", three maps, Meadow dry), hosted or joined, with the sounds
// heard and a fixed generator.
class CLobbyLoadout : public ::testing::Test
{
protected:
    // The base and the members take addresses of members declared before them: lobby of
    // screenData, screen of lobby.
    CLobbyLoadout() : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        m_folder.Write("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Meadow", "Meadow Loop", 0, "grass", false],
            [1, "Harbour", "Harbour Docks", 2, "water", true], [2, "Lagoon", "Blue Lagoon", 6, "water", true]]})");
        m_side->m_pFileIO = m_folder.FileIO();
        auto *tracks = new CTrackList();
        tracks->Load(m_folder.FileIO());
        m_side->m_pTrackList = tracks;
        auto *ruleSets = new CRuleSetDataList();
        // The room names the rule set Default, so the rule sets exist and are handed over before
        // the rooms are rebuilt.
        ruleSets->RebuildCache(ParseLoadoutJson(R"([{"name": "Default", "rules": []}])").get_array(), false);
        m_side->m_pRuleSetList = ruleSets;
        auto *rooms = new CRoomDataList();
        rooms->SetRuleSetList(ruleSets);
        rooms->RebuildCache(ParseLoadoutJson(R"([{"name": "Arena", "entryCost": 0, "payout": 0, "enabled": true,
                                                   "hidden": false, "RuleSet": "Default", "ImageIndex": 0}])")
                                .get_array(),
                            true);
        m_side->m_pRoomList = rooms;
        m_side->m_pPowerFactory = new CPowerFactory();
        // The side only borrows the pool, which belongs to the fixture; the destructor takes the
        // pointer back.
        m_side->m_pTransitions = &pool;
        // A copy, so a test may change the game mode or the team without touching the room list.
        room = *rooms->GetInfo(0);
        lobby.mapName = "Meadow";
        lobby.matchData.matchId = "M9";
        // With the opponent at 1 the local player is 0, the host. A test turns the device into the
        // guest by setting this to 0.
        lobby.opponentIndex = 1;
        // Without a live opponent the other side counts as ready by itself, so the local player's
        // readiness is enough to leave the step.
        rules.m_values.hasLiveOpponent = false;
        rules.m_values.unlockAllTowers = true;
        data.pointers = m_side.get();
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.roomIndex = 0;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        data.random = &random;
        data.topLayer = &top;
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.rightLayer = &right;
        data.timerText = &timer;
        // The sound manager is a singleton that outlives the fixture while the observer holds
        // this, so the destructor has to remove it.
        C_GameSFXManager::GetInstance()->SetPlayObserver([this](std::int32_t id) { sounds.push_back(id); });
    }

    ~CLobbyLoadout() override
    {
        C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr);
        // The module goes while the layers, the lobby and the transitions it was given still
        // exist; only then are the layers emptied.
        module.reset();
        top.DeleteChildren();
        bottom.DeleteChildren();
        // The pool is declared after m_side and so is destroyed before it. Clearing the pointer
        // keeps the side from ending with one to a dead pool.
        m_side->m_pTransitions = nullptr;
    }

    CLobbyModule_TowerSelect *Make()
    {
        // The new module is built before the assignment destroys the old one. Tests that make a
        // second module reset the first, so that the two never exist together.
        module = std::make_unique<CLobbyModule_TowerSelect>(eLobbyState_Loadout, eLobbyState_StartGame, data);
        module->Enter();
        return module.get();
    }

    // Active, with the offline opponent's readiness handled (one frame).
    CLobbyModule_TowerSelect *MakeActive()
    {
        CLobbyModule_TowerSelect *made = Make();
        // 120 frames of a sixtieth are two seconds. FramesUntil returns the limit when the status
        // was not reached, so a smaller number means success.
        EXPECT_LT(FramesUntil(eLobbyModuleStatus_Active, 120), 120);
        // Zero seconds, so the countdown is still whole when a test starts.
        Frame(0.0f);
        return made;
    }

    void Frame(float dt)
    {
        // The transitions move first, so the module reads the values of this frame and not those
        // of the last.
        pool.Update(dt);
        GameTime time;
        time.elapsed = dt;
        module->Process(time);
    }

    int FramesUntil(eLobbyModuleStatus wanted, int limit, float dt = 1.0f / 60.0f)
    {
        int frames = 0;
        // Returns 0 when the status is already there, and gives up at the limit instead of looping
        // forever.
        while (module->GetStatus() != wanted && frames < limit)
        {
            Frame(dt);
            ++frames;
        }
        return frames;
    }

    std::size_t Heard(const char *name) const
    {
        // The observer records sound indexes, so the name is turned into its index before
        // counting.
        return static_cast<std::size_t>(std::count(sounds.begin(), sounds.end(), C_GameSFXManager::GetSoundIndex(name)));
    }

    void Press(const std::string &name)
    {
        // The button is kept until the fixture ends, so a pointer to it held by the module beyond
        // the call stays valid.
        buttons.push_back(std::make_unique<CBaseButton>(nullptr, name, true));
        module->HandleButton(buttons.back().get());
    }

    void PressTower(std::uint64_t tower)
    {
        const auto &towers = module->GetScrollerTowers();
        const auto found = std::find(towers.begin(), towers.end(), tower);
        // A tower that is not on offer ends only this helper; the test itself goes on with the
        // failure recorded.
        ASSERT_NE(found, towers.end());
        // Towers and scroller buttons run in parallel, so the position of the tower is also that
        // of its button.
        module->HandleButton(module->GetScrollerButtons()[static_cast<std::size_t>(found - towers.begin())]->GetInnerButton());
    }

    // Slots count from 0 with the bonus slot last: 3 with the usual three selectable towers, 2
    // when the rules allow two.
    void PressSlot(std::size_t slot) { module->HandleButton(module->GetSlotButtons()[slot]->GetInnerButton()); }

    std::string PriceText() const
    {
        CValueDisplay *price = module->GetRollPrice();
        // Empty both when no price is shown and when it has no text.
        return price != nullptr && price->GetText() != nullptr ? price->GetText()->GetText() : std::string();
    }

    CDefinitionFolder m_folder;
    CTestMatchSide m_side;
    CTransitions pool;
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    CLoadoutScreen screen;
    // The Randomise test repeats this seed in a generator of its own to predict the towers drawn.
    std::mt19937 random {11u};
    CBasePositionableObject top;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    CBasePositionableObject right;
    CTextObject timer;
    SLobbyModuleData data;
    std::unique_ptr<CLobbyModule_TowerSelect> module;
    std::vector<std::int32_t> sounds;
    std::vector<std::unique_ptr<CBaseButton>> buttons;
};
} // namespace lobby_loadout_test

using namespace lobby_loadout_test;

TEST_F(CLobbyLoadout, TheCountdownTicksFiveTimesThenReadiesFillsTheSlotsAndExits)
{
    rules.m_values.countdown = 30;
    MakeActive();
    EXPECT_FLOAT_EQ(module->GetCountdown(), 30.0f);
    // 30 - 0.5 = 29.5 seconds are left.
    Frame(0.5f);
    EXPECT_EQ(timer.GetText(), "30") << "rounded up";
    int frames = 0;
    // The 29.5 seconds left need about 295 frames; the cap of 400 ends the loop if the step never
    // leaves.
    while (module->GetStatus() == eLobbyModuleStatus_Active && frames < 400)
    {
        Frame(0.1f);
        ++frames;
    }
    // The whole countdown is over by now, so five is the total: no ticks in the earlier seconds
    // and none after the end.
    EXPECT_EQ(Heard("TICK"), 5u);
    EXPECT_EQ(Heard("TIMED_OUT"), 1u);
    EXPECT_TRUE(lobby.GetPlayerReady(0));
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_StartGame);
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        const std::int64_t tower = lobby.GetPlayerTower(0, slot);
        EXPECT_NE(tower, 0) << "the expiry fills slot " << slot;
        // Towers are bits and kWaterTowers is a mask of them, so a zero result means that the
        // tower is none of those.
        EXPECT_EQ(static_cast<std::uint64_t>(tower) & TowerSelectRules::kWaterTowers, 0u) << "a dry map";
        EXPECT_FALSE(module->GetSlotButtons()[static_cast<std::size_t>(slot)]->IsDeselectIconShown());
    }
    // The step is only leaving at this point; the exit still has to reach Done within two seconds.
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 120), 120);
}

TEST_F(CLobbyLoadout, ARulesCountdownOfZeroGivesPublicMatchesTheirOwnAndNoneElsewhere)
{
    struct Case
    {
        const char *name;
        bool isPrivate;
        std::int32_t gameMode;
        float countdown;
    };
    const Case cases[] = {
        {"public", false, eGameModes_Arena, CLobbyModule_Loadout::kPublicCountdown},
        {"private", true, eGameModes_Arena, 0.0f},
        {"training", false, eGameModes_Training, 0.0f},
    };
    // With 0 in the rules the module decides for itself: a public match in a normal mode gets
    // kPublicCountdown, while a private lobby or training runs without a limit.
    rules.m_values.countdown = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        lobby.isPrivate = c.isPrivate;
        room.gameMode = c.gameMode;
        MakeActive();
        Frame(0.01f);
        EXPECT_FLOAT_EQ(module->GetCountdown(), c.countdown);
        // The next case needs a module made from its own lobby and room values.
        module.reset();
    }
}

TEST_F(CLobbyLoadout, TheSkipButtonGoesAtTheTimeLimitAndCountsWhatIsLeft)
{
    rules.m_values.countdown = 12;
    rules.m_values.mapSkipTimeLimit = 10;
    rules.m_values.maxMapSkips = 3;
    rules.m_values.costToSkipMap = 0;
    // One of the three maps has been seen, so two are left to skip to. The rules' limit of 3 gives
    // no smaller number.
    lobby.shownMaps = {"Meadow"};
    MakeActive();
    EXPECT_EQ(module->GetMapPoolSize(), 3);
    EXPECT_EQ(module->GetMapSkipsRemaining(), 2) << "min(3 - 0, 3 maps - 1 shown)";
    ASSERT_NE(module->GetSkipButton(), nullptr);
    EXPECT_FALSE(module->GetSkipButton()->IsDisabled());
    ASSERT_NE(module->GetSkipCost(), nullptr);
    EXPECT_EQ(module->GetSkipCost()->GetValue(), 2) << "a free skip shows the skips left";
    EXPECT_EQ(module->GetSkipCost()->GetType(), eValueDisplayType_Plain);
    // 12 - 1.5 = 10.5, still above the limit of 10.
    Frame(1.5f);
    EXPECT_FALSE(module->GetSkipButton()->IsDisabled()) << "10.5 s left";
    // 12 - 2 = 10 exactly: the limit itself already counts as too late.
    Frame(0.5f);
    EXPECT_TRUE(module->GetSkipButton()->IsDisabled()) << "10 s left";
    module.reset();

    // A skip pressed in time: free (cost 0), counted, refunded nothing, back to the map step.
    rules.m_values.countdown = 30;
    // No energy at all, so the skip below can only succeed because it costs nothing.
    screen.energy = 0;
    MakeActive();
    Press("SkipMap");
    EXPECT_EQ(lobby.GetPlayerMapSkipsUsed(0), 1);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Map);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    module.reset();

    // The lobby still counts the skip above, leaving 3 - 1 = 2 by the rules. Only the missing
    // energy stops this one, and the step stays Active.
    rules.m_values.costToSkipMap = 2;
    MakeActive();
    Press("SkipMap");
    EXPECT_EQ(screen.calls.back(), "info NOT ENOUGH ENERGY!");
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Active);
}

TEST_F(CLobbyLoadout, TheHostsBackReturnsBothToTheMapStepAndAGuestHasNone)
{
    rules.m_values.canChooseMap = true;
    rules.m_values.hasLiveOpponent = true;
    lobby.awaitingHostOptions = false;
    MakeActive();
    ASSERT_NE(module->GetBackButton(), nullptr);
    // The press is handled here: going back raises awaitingHostOptions, which is the same flag the
    // guest's module watches for below.
    EXPECT_TRUE(module->HandleBackButton());
    EXPECT_TRUE(lobby.awaitingHostOptions);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Map);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    module.reset();

    // The opponent at 0 makes the local player 1, the guest.
    lobby.opponentIndex = 0;
    lobby.awaitingHostOptions = false;
    MakeActive();
    EXPECT_EQ(module->GetBackButton(), nullptr);
    // The host's cancel arrives: the guest leaves too.
    lobby.awaitingHostOptions = true;
    Frame(0.01f);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Map);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
}

TEST_F(CLobbyLoadout, FewerThanFourUsableTowersDisableRandomiseAndForcedTowersLockTheFirstSlots)
{
    rules.m_values.unlockAllTowers = false;
    // The profile's own unlocks go first, so that the three added here are the only usable towers.
    m_side->m_pProfile->m_unlocks.Towers.clear();
    for (std::uint64_t tower : {0x2ull, 0x4ull, 0x40000ull})
        m_side->m_pProfile->UnlockTower(tower, true);
    MakeActive();
    ASSERT_NE(module->GetRandomiseButton(), nullptr);
    EXPECT_EQ(module->GetLists().usableTowers.size(), 3u);
    EXPECT_TRUE(module->GetRandomiseButton()->IsDisabled());
    module.reset();

    // A fourth tower lifts the count to the minimum, so only the locked slots can disable
    // Randomise in the second half.
    m_side->m_pProfile->UnlockTower(0x8, true);
    rules.m_values.forcedTowers = 0x4 | 0x40000;
    MakeActive();
    // The forced mask is split into its bits from the lowest up: 0x4 takes slot 0 and 0x40000 slot
    // 1.
    EXPECT_EQ(lobby.GetPlayerTower(0, 0), 0x4);
    EXPECT_EQ(lobby.GetPlayerTower(0, 1), 0x40000);
    EXPECT_TRUE(module->IsSlotLocked(0));
    EXPECT_TRUE(module->IsSlotLocked(1));
    EXPECT_FALSE(module->IsSlotLocked(2));
    EXPECT_TRUE(module->GetRandomiseButton()->IsDisabled()) << "locked slots";
    // A locked slot keeps its tower when pressed.
    PressSlot(0);
    EXPECT_EQ(lobby.GetPlayerTower(0, 0), 0x4);
    // Slots 0 and 1 are locked, so the pressed tower lands in the first free one, slot 2, and
    // completes the loadout.
    PressTower(0x8);
    EXPECT_EQ(lobby.GetPlayerTower(0, 2), 0x8);
    EXPECT_TRUE(module->CanReady());
}

TEST_F(CLobbyLoadout, RandomiseUnderAFixedSeedFillsTheSlotsWithoutWaterTowersAndLocksThem)
{
    // Without the lottery there is no reel that could draw from the shared generator and change
    // what Randomise gets.
    rules.m_values.canRollLottery = false;
    MakeActive();
    EXPECT_FALSE(module->MapHasWater());
    EXPECT_FALSE(module->GetRandomiseButton()->IsDisabled());
    Press("Randomise");
    // Starts from the same seed as the fixture's generator. The prediction holds only while the
    // module draws nothing before Randomise; one more draw in between would shift every tower.
    std::mt19937 check(11u);
    const std::vector<std::uint64_t> expected = TowerSelectRules::RandomTowers(
        rules.m_values, TowerSelectRules::STowerFacts {}, true, 0, TowerSelectRules::BuildTowerLists(rules.m_values, {}, {}).bonusPool,
        lobby.GetPlayerPowerLoadout(0), 3, check);
    for (std::int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(static_cast<std::uint64_t>(lobby.GetPlayerTower(0, slot)), expected[static_cast<std::size_t>(slot)]);
    EXPECT_TRUE(lobby.loadoutDeclared);
    EXPECT_TRUE(module->AreSlotsLocked());
    Press("Randomise");
    // Without the lock the second press would draw on from a moved generator and could put another
    // tower here.
    EXPECT_EQ(static_cast<std::uint64_t>(lobby.GetPlayerTower(0, 0)), expected[0]) << "locked: a second press does nothing";
}

TEST_F(CLobbyLoadout, FreeRollsCountDownFromTwoAndTheLimitStopsReRolls)
{
    rules.m_values.costToRollLottery = 0;
    rules.m_values.costToRerollLottery = 0;
    rules.m_values.maxLotteryRolls = 2;
    MakeActive();
    // A free roll has no energy price to show, so the display gives the number of rolls left, here
    // 2.
    EXPECT_EQ(PriceText(), "x2");
    // Three presses fill slots 0 to 2; slot 3 is the bonus slot, which the reel fills.
    for (std::uint64_t tower : {0x2ull, 0x4ull, 0x8ull})
        PressTower(tower);
    EXPECT_TRUE(module->GetReel().IsRunning()) << "the last slot filled starts the reel";
    EXPECT_FALSE(module->IsBonusPlaceholder());
    // The reel already spins by itself, so this press stops it. It counts as the first roll, but
    // the reel slows down before it rests.
    PressSlot(3);
    EXPECT_EQ(lobby.bonusTowerRolls, 1);
    EXPECT_TRUE(module->GetReel().IsSlowing());
    // At most 200 frames of 0.02 s, four seconds, for the reel to come to rest.
    for (int frame = 0; frame < 200 && module->GetReel().IsRunning(); ++frame)
        Frame(0.02f);
    const std::int64_t first = lobby.GetPlayerLotteryTower(0);
    EXPECT_NE(first, 0);
    EXPECT_EQ(PriceText(), "x1");
    // On a resting reel one press is the whole re-roll: it is counted at once, and the loop below
    // waits for the reel to stop with no further press.
    PressSlot(3);
    EXPECT_EQ(lobby.bonusTowerRolls, 2);
    for (int frame = 0; frame < 200 && module->GetReel().IsRunning(); ++frame)
        Frame(0.02f);
    EXPECT_FALSE(module->CanStartBonusSpin()) << "the limit reached";
    const std::int64_t second = lobby.GetPlayerLotteryTower(0);
    // With both rolls used a press must leave the count, the tower and the resting reel as they
    // are.
    PressSlot(3);
    EXPECT_EQ(lobby.bonusTowerRolls, 2);
    EXPECT_EQ(lobby.GetPlayerLotteryTower(0), second);
    EXPECT_FALSE(module->GetReel().IsRunning());
}

TEST_F(CLobbyLoadout, AForcedBonusTowerSurvivesEveryStopAndTwoSlotsPutTheBonusInEntryThree)
{
    rules.m_values.forcedLastTower = 0x80;
    rules.m_values.selectableTowerCount = 2;
    rules.m_values.costToRollLottery = 0;
    screen.energy = 10;
    MakeActive();
    // Two selectable slots and the bonus slot make three buttons.
    ASSERT_EQ(module->GetSlotButtons().size(), 3u);
    // Slot and entry differ here: the third button, slot 2, belongs to lobby entry 3, and entry 2
    // stays empty.
    EXPECT_EQ(module->EntryOf(2), 3);
    PressTower(0x2);
    PressTower(0x4);
    ASSERT_TRUE(module->GetReel().IsRunning());
    // Stops the reel; from here it takes its last steps while slowing down.
    PressSlot(2);
    std::vector<std::uint64_t> shown;
    for (int frame = 0; frame < 400 && module->GetReel().IsRunning(); ++frame)
    {
        // A change of the step counter marks a new face on the reel. Frames of 0.01 s are short
        // enough to catch the five steps one by one.
        const std::int32_t stepsBefore = module->GetReel().steps;
        Frame(0.01f);
        if (module->GetReel().steps != stepsBefore)
            shown.push_back(module->GetShownBonusTower());
    }
    EXPECT_EQ(shown.size(), 5u);
    for (std::uint64_t tower : shown)
        EXPECT_EQ(tower, 0x80u);
    EXPECT_EQ(lobby.GetPlayerTower(0, 3), 0x80) << "entry 3, whatever the slot count";
    EXPECT_EQ(lobby.GetPlayerTower(0, 2), 0);
}

TEST_F(CLobbyLoadout, ReadyWhileTheReelSpinsIsTheFreeFirstStopAndLocksEverything)
{
    rules.m_values.costToRollLottery = 0;
    MakeActive();
    // The bonus is not needed for readiness: the test below is ready with three filled slots while
    // the reel still spins.
    EXPECT_FALSE(module->CanReady()) << "empty slots";
    for (std::uint64_t tower : {0x2ull, 0x4ull, 0x8ull})
        PressTower(tower);
    ASSERT_TRUE(module->CanReady());
    Press("Ready");
    // Ready takes the place of the stopping press, so it is counted as the first roll.
    EXPECT_EQ(lobby.bonusTowerRolls, 1);
    EXPECT_TRUE(module->AreSlotsLocked());
    EXPECT_TRUE(module->IsLoadoutFrozen());
    EXPECT_EQ(module->GetReadyFace(), "ready_button_green.json");
    // The opponent was ready from the start: the step leaves, and the slowing reel is finished at once.
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_NE(lobby.GetPlayerLotteryTower(0), 0);
    Press("SetPowerSlot_0");
    // An empty log is fine too. The point is that the last call is not a power popup, since both
    // kinds start with "power".
    EXPECT_TRUE(screen.calls.empty() || screen.calls.back().rfind("power", 0) != 0) << "frozen";
}

TEST_F(CLobbyLoadout, APowerLoadoutOfTwoIdsEmptiesTheThirdSlotAndSavesOnlyOnAChange)
{
    lobby.SetPlayerPower(0, 0, 10);
    lobby.SetPlayerPower(0, 1, 38);
    lobby.SetPlayerPower(0, 2, 24);
    MakeActive();
    EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "intro POWERS_INTRO_FEATURE 380 381"), 1);
    bool stop = false;
    // The same three ids in the same slots. The profile must still be clean afterwards, which also
    // relies on it being clean before.
    PowerLoadoutChanged same({10, 38, 24});
    module->HandleEvent(&same, stop);
    EXPECT_FALSE(m_side->m_pProfile->IsDirty()) << "nothing changed: no save";
    PowerLoadoutChanged two({10, 40});
    module->HandleEvent(&two, stop);
    // The event replaces the whole loadout: ids 10 and 40 fill slots 0 and 1, and slot 2, which it
    // does not mention, becomes 0 instead of keeping 24.
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(0), (std::vector<std::uint64_t> {10, 40, 0}));
    // The save may already have been written, which would clear the dirty mark, so either sign is
    // accepted.
    EXPECT_TRUE(m_side->m_pProfile->IsDirty() || m_side->m_pProfile->ProfileFileExists(m_folder.FileIO()))
        << "saved, or marked for the next save";

    Press("SetPowerSlot_1");
    EXPECT_EQ(screen.calls.back(), "power select 2") << "a power without a definition opens the first category";
    // Imposed powers can be looked at but not changed, so the same button opens the description of
    // power 40, which the lobby kept from the module before.
    rules.m_values.forceRandomisePowersSame = true;
    module.reset();
    MakeActive();
    Press("SetPowerSlot_1");
    EXPECT_EQ(screen.calls.back(), "power info 40");
}

TEST_F(CLobbyLoadout, SpyIsBoughtOnceWithEnergyAndSlidesInTheOpponentsTowers)
{
    rules.m_values.canSpy = true;
    rules.m_values.costToSpy = 2;
    screen.energy = 1;
    // The opponent is player 1; entry 0 is an ordinary tower and entry 3 the bonus one.
    lobby.SetPlayerTower(1, 0, 0x4);
    lobby.SetPlayerTower(1, 3, 0x80);
    MakeActive();
    ASSERT_NE(module->GetSpyButton(), nullptr);
    ASSERT_NE(module->GetSpyCard(), nullptr);
    // The slide runs from 1, hidden, to 0, fully in.
    EXPECT_FLOAT_EQ(module->GetSpySlideValue(), 1.0f) << "out of view";
    Press("Spy");
    EXPECT_EQ(screen.calls.back(), "info NOT ENOUGH ENERGY!");
    EXPECT_FALSE(lobby.spyPurchased);

    // A refused purchase took nothing, so the price of 2 leaves 5 - 2 = 3 here.
    screen.energy = 5;
    Press("Spy");
    EXPECT_TRUE(lobby.spyPurchased);
    EXPECT_EQ(screen.energy, 3);
    EXPECT_EQ(screen.spent, (std::vector<std::string> {"Spy"}));
    Press("Spy");
    EXPECT_EQ(screen.energy, 3) << "bought once";
    // Sixty frames of a sixtieth give the slide one second to finish.
    for (int frame = 0; frame < 60; ++frame)
        Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(module->GetSpySlideValue(), 0.0f) << "slid in";

    // Back to the map step: the refundable spending comes back and the purchase is forgotten.
    module->ResetReadyState();
    // 3 + 2 = 5: the price was spent as refundable. Forgetting the purchase goes with it, or the
    // player would keep the view without paying.
    EXPECT_EQ(screen.energy, 5);
    EXPECT_FALSE(lobby.spyPurchased);
}

TEST_F(CLobbyLoadout, ChatIsOfferedOnlyWithAPresentLiveOpponentAndPendingPhrasesAreTakenOnce)
{
    rules.m_values.hasLiveOpponent = true;
    // The opponent is present but not ready, so the step has a reason to stay open while chat is
    // tried.
    lobby.SetPlayerReady(1, false);
    MakeActive();
    ASSERT_NE(module->GetChatPicker(), nullptr);
    ASSERT_NE(module->GetChatBubble(1), nullptr);
    Frame(0.01f);
    EXPECT_TRUE(module->GetChatPicker()->IsAvailable());
    lobby.SetPendingPlayerCannedChatMessage(1, 0, 2);
    Frame(0.01f);
    // The pending mark has to go once the phrase is taken, or the bubble would show it again on
    // each frame.
    EXPECT_FALSE(lobby.GetHasPendingPlayerCannedChatMessage(1)) << "shown in the opponent's bubble, then dropped";
    // Both the present and the past connection are cleared, which is what makes the opponent count
    // as gone.
    lobby.opponentConnected = false;
    lobby.opponentWasConnected = false;
    Frame(0.01f);
    EXPECT_FALSE(module->GetChatPicker()->IsAvailable());
    EXPECT_TRUE(module->HandleBackButton());
    EXPECT_EQ(screen.calls.back(), "quit confirmation") << "no open panel: the quit question";
}

TEST_F(CLobbyLoadout, TheRecordButtonIsOfferedOnlyWhereRecordingIsAllowedAndFollowsTheRecorder)
{
    struct Case
    {
        const char *what;
        bool server;     // the server's replay_kit_enabled
        bool recorder;   // the platform has a recorder
        int available;   // what it says of itself
        bool setting;    // the player's recording option
        bool offered;
    };
    // The first row allows everything and each later one switches off a single condition, so a row
    // that fails names the check that was lost.
    const Case cases[] = {
        {"everything allows it", true, true, 1, true, true},
        {"the server does not", false, true, 1, true, false},
        {"no recorder", true, false, 1, true, false},
        {"a recorder that cannot record", true, true, 0, true, false},
        {"the player turned videos off", true, true, 1, false, false},
    };
    CLoadoutRecorder recorder;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A global setting: it outlives the test and is put back at the end.
        Replays::Settings::replay_kit_enabled = c.server;
        // Assigning resets the flags and the clear count but keeps the address that the side and
        // the screen hold.
        recorder = CLoadoutRecorder();
        recorder.available = c.available;
        m_side->m_pScreenRecorder = c.recorder ? &recorder : nullptr;
        m_side->m_pProfile->SetRecordingOn(c.setting);
        screen.recorder = &recorder;
        screen.calls.clear();
        MakeActive();
        // Must hold before the recording button is used; in the other cases there is none and the
        // rest of the loop is skipped.
        ASSERT_EQ(module->GetRecordingHolder() != nullptr, c.offered);
        if (!c.offered)
        {
            module.reset();
            continue;
        }
        EXPECT_EQ(module->GetRecordingButton()->GetName(), "Recording");
        EXPECT_EQ(module->GetRecordingLabel()->GetText(), CLobbyModule_Loadout::kRecordLabel);
        Frame(0.0f);
        EXPECT_NE(module->GetRecordingHolder()->GetState(), ePoppingState_Hidden) << "popped in while running";

        Press("Recording");
        // The module follows the recorder's state and not the press, so label and flag are read
        // after a frame. Zero seconds are enough.
        Frame(0.0f);
        EXPECT_TRUE(module->IsRecordingShown());
        EXPECT_EQ(module->GetRecordingLabel()->GetText(), CLobbyModule_Loadout::kRecordingLabel);
        Press("Recording");
        Frame(0.0f);
        EXPECT_FALSE(module->IsRecordingShown());
        EXPECT_EQ(module->GetRecordingLabel()->GetText(), CLobbyModule_Loadout::kRecordLabel);
        EXPECT_EQ(recorder.cleared, 1) << "the stopped recording's mark is cleared once";
        // With the mark gone another frame finds no new recording, so the count stays at 1.
        Frame(0.0f);
        EXPECT_EQ(recorder.cleared, 1);
        // Only the recording requests are compared; other calls in the log, such as a feature
        // intro, would disturb an exact list.
        std::vector<std::string> asked;
        std::copy_if(screen.calls.begin(), screen.calls.end(), std::back_inserter(asked),
                     [](const std::string &call) { return call.find("recording") != std::string::npos; });
        EXPECT_EQ(asked, (std::vector<std::string>{"start recording", "stop recording"}));

        // The holder is still there after leaving starts, but it is already popping out.
        module->Exit();
        EXPECT_EQ(module->GetRecordingHolder()->GetState(), ePoppingState_PoppingOut);
        module.reset();
    }
    Replays::Settings::replay_kit_enabled = false;
    // The recorder is local to this test while the side and the screen live longer, so both give
    // up their pointers here.
    m_side->m_pScreenRecorder = nullptr;
    screen.recorder = nullptr;
}

TEST_F(CLobbyLoadout, TheSkipAndTheBonusRollAreReportedWithTheirParametersInOrder)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> events;
    QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int group, unsigned) {
        // Other events may pass through the same sink; only these two are kept, in the order they
        // arrive.
        if (event.GetName() != "skipMap" && event.GetName() != "rollBonusTower")
            return;
        EXPECT_EQ(group, QFAnalytics::kAlwaysSendGroup);
        std::vector<std::string> pairs;
        for (const auto &value : event.GetValues())
            pairs.push_back(value.first + "=" + value.second);
        events.emplace_back(event.GetName(), pairs);
    });
    rules.m_values.costToRollLottery = 0;
    rules.m_values.costToRerollLottery = 0;
    rules.m_values.maxLotteryRolls = 2;
    rules.m_values.countdown = 30;
    rules.m_values.maxMapSkips = 3;
    rules.m_values.costToSkipMap = 0;
    MakeActive();
    for (std::uint64_t tower : {0x2ull, 0x4ull, 0x8ull})
        PressTower(tower);
    // The three towers above started the reel; this press stops it and is reported as the first
    // roll.
    PressSlot(3);
    ASSERT_NE(module->GetSkipButton(), nullptr);
    Press("SkipMap");
    // The sink refers to the local events vector. It is removed before the first ASSERT, which
    // could return early and leave the singleton with a dead reference.
    QFAnalytics::Instance()->SetEventSink(nullptr);

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "rollBonusTower");
    // No bonus tower had been won before this first roll, hence previous=NONE.
    EXPECT_EQ(events[0].second, (std::vector<std::string>{"useCount=1", "energyCost=0", "previous=NONE",
                                                          "gamemode=" + std::string(CLobbyNetHandler::GameModeName(room.gameMode)),
                                                          "ruleset=Default"}));
    EXPECT_EQ(events[1].first, "skipMap");
    // Must hold before the values are read by index.
    ASSERT_EQ(events[1].second.size(), 5u);
    EXPECT_EQ(events[1].second[0], "map=Meadow");
    EXPECT_EQ(events[1].second[1], "energy_cost=0");
    EXPECT_EQ(events[1].second[2], "use_count=1");
    EXPECT_EQ(events[1].second[3], "lottery_rolls=1");
    // The tower comes from the reel, so only the name of the parameter is fixed here and its value
    // is left open.
    EXPECT_EQ(events[1].second[4].rfind("lottery_tower=", 0), 0u);
}

TEST_F(CLobbyLoadout, ARoomEventsTeamFollowsTheForcedTowersAndEveryNameOfferedLocksASlot)
{
    struct Case
    {
        const char *what;
        std::set<std::string> team;
        std::vector<std::int64_t> towers; // slots 0-2 after entering
        std::vector<bool> locked;
    };
    // Locks go by names and towers by known types. One forced tower and two names lock 1 + 2 = 3
    // slots, while only 0x2 and 0x4 are placed. NoSuchTower sorts before ZadiDaviv in the set, yet
    // 0x4 still lands in slot 1, so an unknown name leaves no gap between towers.
    const Case cases[] = {
        {"no team", {}, {0x2, 0, 0}, {true, false, false}},
        {"a team tower after the forced one", {"ZadiDaviv"}, {0x2, 0x4, 0}, {true, true, false}},
        {"an unknown name still counts", {"ZadiDaviv", "NoSuchTower"}, {0x2, 0x4, 0}, {true, true, true}},
    };
    rules.m_values.forcedTowers = 0x2;
    m_side->m_pTowerFactory = new CTowerFactory(); // the team's names become tower types
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lobby keeps its towers from case to case, so all four entries, the bonus one
        // included, are emptied before the next module is made.
        for (std::int32_t slot = 0; slot < 4; ++slot)
            lobby.SetPlayerTower(0, slot, 0);
        // Set before the module is made, since the forced and team towers are expected in the
        // slots right after entry.
        room.raziriTeam = c.team;
        MakeActive();
        for (std::int32_t slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(lobby.GetPlayerTower(0, slot), c.towers[static_cast<std::size_t>(slot)]) << slot;
            EXPECT_EQ(module->IsSlotLocked(slot), c.locked[static_cast<std::size_t>(slot)]) << slot;
        }
        module.reset();
    }
}
