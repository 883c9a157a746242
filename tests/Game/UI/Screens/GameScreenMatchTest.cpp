/*
 * Plays both sides of an offline match in one process, without a window, and checks what the match
 * screen makes of them. The fixture builds two side bundles over one file layer and one texture
 * manager; StartMatch joins them under a new CGameScreen, and each Frame call passes one frame
 * time to that screen. Results come back through an observer on side 0's event manager, a record
 * sink on each game, and state read directly from the bundles. The screen works on bundles it is
 * handed by pointer, so it has to go before them.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Events/Observer.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameController.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TowerTargetScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The rounds that start on a side, as the screen's schedule starts them.
class CRoundStarts : public CObserver<CRoundStartedEvent>
{
public:
    void HandleEvent(CRoundStartedEvent *event, bool &) override { rounds.push_back(event->m_roundNumber); }
    // Kept in order of arrival with repeats, so a test can compare the whole sequence and not just
    // its length.
    std::vector<std::int32_t> rounds;
};

// Both sides of an offline match on a map of the program's own assets, headless.
class HeadlessMatch : public testing::Test
{
protected:
    HeadlessMatch()
    {
        // Set before the file layer is built, so whatever looks up the XDG base directories finds
        // the temporary folder and not the user's home. The last argument overwrites values
        // already in the environment.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        IBasePointers engine;
        engine.m_pFileIO = m_fileIO.get();
        engine.m_pTextureManager = m_textures.get();
        for (std::unique_ptr<CTestMatchSide> &side : m_sides)
        {
            side = std::make_unique<CTestMatchSide>(engine, nullptr, new CRoundFactory(), new CZorbFactory());
            CGameSystemPointers &bundle = **side;
            // A factory needs its bundle's address, and the bundle exists only once the side has
            // been built with the factories, so equipping them is a second step.
            bundle.m_pRoundFactory->Equip(&bundle, m_textures.get(), m_fileIO.get());
            bundle.m_pZorbFactory->Equip(&bundle, m_textures.get(), m_fileIO.get());
            bundle.m_pTrackList = new CTrackList();
            bundle.m_pTrackList->Load(m_fileIO.get());
        }
    }

    // Reverse declaration order alone would destroy m_ends before m_screen; resetting here lets
    // the screen go while the round observer still exists.
    ~HeadlessMatch() override
    {
        // The sides' models go before their bundles.
        m_screen.reset();
    }

    // Builds a fresh screen over the same two bundles. With autoStartRounds false, StartGame is
    // not called, so a test can place its own towers or Zorbs without the schedule being started
    // first.
    void StartMatch(bool autoStartRounds = true)
    {
        m_screen = std::make_unique<CGameScreen>();
        m_screen->SetBundle(0, m_sides[0]->get());
        m_screen->SetBundle(1, m_sides[1]->get());
        SGameScreenPacket packet;
        packet.gameModeFiles = {"Default/Default.mode"};
        packet.mapName = "Meadow";
        packet.onlineMatch = false;
        // Nothing defends the tracks: a sandbox keeps a side at 0 lives from losing, so the rounds run on.
        packet.additionalRules["Rules"] = json_spirit::mObject {{"SandboxGame", 1}};
        // The lambda captures this counter by value and advances its own copy, so every StartMatch
        // call hands out 7, 8, 9 and so on from the beginning. The replay test relies on that to
        // give both of its matches the same seeds.
        std::uint32_t next = 7;
        // The boards lie side by side: side 0 spans 0 to 240 and side 1 spans 240 to 480, both 0
        // to 320 on the other axis.
        m_screen->StartMatch(packet, 0, {{{0.0f, 240.0f, 0.0f, 320.0f}, {240.0f, 480.0f, 0.0f, 320.0f}}},
                             [next](eSeedKind) mutable { return next++; });
        m_screen->SetController(1, std::make_unique<CGameController>());
        if (autoStartRounds)
            m_screen->StartGame();
        // Both games feed one counter, and it counts from here on: anything recorded during
        // StartMatch or StartGame is not in m_records.
        for (CGame *game : {m_screen->GetGame(0), m_screen->GetGame(1)})
            game->SetRecordSink([this](const SNetworkEventData &) { ++m_records; });
        // Subscribed after StartGame, yet the ten-round test expects round 1 first, so that start
        // event has to come from a later frame.
        m_ends.Subscribe(m_sides[0]->get()->m_pEventManager);
    }

    // Returns the steps the match ran in this frame. Callers add them up, so their limits count
    // match steps and not calls.
    int Frame(const GameTime &frame)
    {
        m_screen->Process(frame);
        return m_screen->GetStepsLastFrame();
    }

    // Members are destroyed from the bottom up: the sides go before the textures, loader and file
    // layer they hold by raw pointer, and the folder on disk goes last.
    CTempFolder m_folder {"zg_match"};
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    std::unique_ptr<CTestMatchSide> m_sides[2];
    std::unique_ptr<CGameScreen> m_screen;
    CRoundStarts m_ends;
    int m_records = 0;
};
} // namespace

TEST_F(HeadlessMatch, ALocalTowerBoostsSeedIsDrawnFromTheMatchAndKeptWithTheSidesDraws)
{
    StartMatch();
    CGame &local = *m_screen->GetGame(0);
    // Starting the match has already drawn a seed for this side, so the test counts from here. If
    // the first boost gets 8, the second must get 9, and the two new entries must hold 8 and 9 in
    // that order.
    const std::size_t before = local.GetSeedDraws().size();
    const std::uint32_t first = m_screen->GetBoostSeed();
    EXPECT_EQ(m_screen->GetBoostSeed(), first + 1) << "each boost takes the source's next value";
    ASSERT_EQ(local.GetSeedDraws().size(), before + 2);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(local.GetSeedDraws()[before + i].kind, eSeedKind::TowerBoost);
        EXPECT_EQ(local.GetSeedDraws()[before + i].value, first + i);
    }
}

TEST_F(HeadlessMatch, ALocalSideRunsTenRoundsFromTheDefaultPacket)
{
    StartMatch();
    CGame &local = *m_screen->GetGame(0);
    ASSERT_NE(m_sides[0]->get()->m_pMap, nullptr);
    EXPECT_FALSE(local.GetSectionEnds().empty());
    EXPECT_EQ(local.GetGameProfile()->m_round, 1);
    EXPECT_DOUBLE_EQ(local.GetGameProfile()->m_money, 650.0);
    EXPECT_EQ(local.GetGameProfile()->m_lives, 150);
    EXPECT_EQ(m_screen->GetGame(1)->GetBoardRect()[0], 240.0f);
    // Each side's copy of the packet differs from the screen's only in its index and board.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const SGameScreenPacket &copy = m_screen->GetGame(side)->GetPacket();
        EXPECT_EQ(copy.sideIndex, side);
        EXPECT_EQ(copy.boardRect[0], side == 0 ? 0.0f : 240.0f);
        SGameScreenPacket same(copy);
        same.sideIndex = m_screen->GetPacket().sideIndex;
        same.boardRect = m_screen->GetPacket().boardRect;
        EXPECT_EQ(same.mapName, m_screen->GetPacket().mapName);
        EXPECT_EQ(same.gameModeFiles, m_screen->GetPacket().gameModeFiles);
        EXPECT_EQ(same.startMoney, m_screen->GetPacket().startMoney);
        EXPECT_EQ(same.onlineMatch, m_screen->GetPacket().onlineMatch);
    }
    EXPECT_TRUE(m_screen->GetGame(1)->IsRemote());
    EXPECT_FALSE(local.IsRemote());
    ASSERT_EQ(local.GetSeedDraws().size(), 1u);
    EXPECT_EQ(local.GetSeedDraws()[0].kind, eSeedKind::RoundFactory);
    // 7 is the first value StartMatch's source gives, and the opponent's round factory holds it
    // although the opponent is the remote side.
    EXPECT_EQ(m_sides[1]->get()->m_pRoundFactory->GetSeed(), 7);

    GameTime frame;
    frame.elapsed = 1.0f / 60.0f;
    // Every step is bounded: ten rounds of the default set end well within an hour of match time.
    constexpr int kStepLimit = 60 * 60 * 60;
    // The loop ends on ten round starts, on 216000 steps, or when the local game stops. The
    // assertion after it accepts the first case alone and prints the steps taken.
    int steps = 0;
    while (m_ends.rounds.size() < 10 && steps < kStepLimit && !local.IsStopped())
        steps += Frame(frame);

    ASSERT_EQ(m_ends.rounds.size(), 10u) << "after " << steps << " steps";
    EXPECT_EQ(m_ends.rounds.front(), 1);
    EXPECT_EQ(m_ends.rounds.back(), 10);
    // Count, first and last would also fit a list such as 1, 2, 2, 4 to 10; comparing with the
    // full sequence rules out a repeated or skipped round.
    std::vector<std::int32_t> inOrder(10);
    for (std::int32_t round = 1; round <= 10; ++round)
        inOrder[static_cast<std::size_t>(round - 1)] = round;
    EXPECT_EQ(m_ends.rounds, inOrder);
    // Nothing defends the track: the rounds' Zorbs walked it and leaked.
    EXPECT_LT(local.GetGameProfile()->m_lives, 150);
    // The test buys nothing, so payments during the rounds show as a balance above the starting
    // 650.
    EXPECT_GT(local.GetGameProfile()->m_money, 650.0);
    EXPECT_GT(m_records, 0);
}

TEST_F(HeadlessMatch, OnlyTheOpponentsTowerAndAircraftManagersAreRemote)
{
    // Rounds stay unstarted, because the remote flags must already be right when StartMatch
    // returns.
    StartMatch(false);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        const CGameSystemPointers &bundle = *m_sides[side]->get();
        EXPECT_EQ(bundle.m_pTowerManager->IsRemote(), side == 1);
        EXPECT_EQ(bundle.m_pAircraftManager->IsRemote(), side == 1);
    }
}

TEST_F(HeadlessMatch, TheSameSeedsReplayTheSameMatch)
{
    // The defaulted comparison goes through steps and both arrays element by element. Money is
    // compared exactly, without a tolerance, so the smallest drift between the two runs fails the
    // test.
    struct SOutcome
    {
        int steps;
        std::int32_t lives[2];
        double money[2];
        bool operator==(const SOutcome &) const = default;
    };
    auto play = [this] {
        // The observer outlives each screen, so rounds left from the first run would end the
        // second run's loop at once.
        m_ends.rounds.clear();
        StartMatch();
        GameTime frame;
        frame.elapsed = 1.0f / 60.0f;
        SOutcome outcome {};
        while (m_ends.rounds.size() < 3 && outcome.steps < 60 * 60 * 20)
            outcome.steps += Frame(frame);
        for (int side = 0; side < 2; ++side)
        {
            outcome.lives[side] = m_screen->GetGame(side)->GetGameProfile()->m_lives;
            outcome.money[side] = m_screen->GetGame(side)->GetGameProfile()->m_money;
        }
        // StartMatch builds its new screen before the assignment drops the old one; resetting here
        // keeps two screens from sharing the bundles.
        m_screen.reset();
        return outcome;
    };
    const SOutcome first = play();
    const SOutcome second = play();
    EXPECT_EQ(m_ends.rounds.size(), 3u);
    EXPECT_TRUE(first == second) << first.steps << " " << second.steps;
}

TEST_F(HeadlessMatch, AZorbInSectionFortyKeepsThatSectionOnTheOtherCopy)
{
    StartMatch(false);
    CGame &sender = *m_screen->GetGame(0);
    CGame &copy = *m_screen->GetGame(1);
    ASSERT_FALSE(sender.GetSectionEnds().empty());
    // A section number travels as a bit position, so it means the same place on both sides only if
    // their paths are divided alike.
    ASSERT_EQ(sender.GetSectionEnds().size(), copy.GetSectionEnds().size());
    std::vector<SOpponentDeclaredEmptyRegions> declared;
    // The sink receives every kind of record, so the cast picks out the region declarations. They
    // are copied, as the reference belongs to the caller.
    sender.SetRecordSink([&declared](const SNetworkEventData &record) {
        if (const auto *regions = dynamic_cast<const SOpponentDeclaredEmptyRegions *>(&record))
            declared.push_back(*regions);
    });
    sender.SetEmptyRegionSync(true, 1.0f, 0);

    // Puts a Zorb on the first path, midway between the end of the previous section and the end of
    // its own: with ends of 390 and 400 it stands at 395. The section must be at least 1, since
    // section - 1 is used as an index.
    auto place = [](CGameSystemPointers &side, const CGame &game, std::size_t section) {
        CZorb *zorb = side.m_pZorbFactory->InstantiateByName("Red.zorb", side.m_pGameRules, 1);
        side.m_pZorbManager->AddZorb(zorb, false, false);
        const std::array<float, CGame::kSectionsPerPath> &ends = game.GetSectionEnds()[0];
        zorb->SetDistance((ends[section - 1] + ends[section]) / 2.0f);
        return zorb;
    };
    place(*m_sides[0]->get(), sender, 40);
    GameTime frame;
    frame.elapsed = 1.0f / 60.0f;
    Frame(frame);
    ASSERT_EQ(declared.size(), 1u);
    // A set bit marks a section that holds a Zorb and a clear bit an empty one. The 64-bit
    // constant is needed because shifting a plain int by 40 is undefined.
    EXPECT_EQ(declared[0].SectionMasks[0], std::uint64_t {1} << 40);
    EXPECT_DOUBLE_EQ(declared[0].GameTime, sender.GetGameProfile()->m_matchClock);

    // One Zorb stands where the sender declared nothing and one where it declared a Zorb, so a
    // single record must remove the first and spare the second.
    CZorb *inEight = place(*m_sides[1]->get(), copy, 8);
    CZorb *inForty = place(*m_sides[1]->get(), copy, 40);
    SOpponentDeclaredEmptyRegions record = declared[0];
    // A time no lag can be taken from changes nothing.
    record.GameTime = std::numeric_limits<double>::infinity();
    copy.HandleDeclaredEmptyRegions(record);
    EXPECT_FALSE(inEight->m_popped);
    // Stamped with the copy's own clock, the same mask now takes effect: bit 8 is clear, so that
    // Zorb is popped and marked as removed by the sync, while bit 40 keeps the other.
    record.GameTime = copy.GetGameProfile()->m_matchClock;
    copy.HandleDeclaredEmptyRegions(record);
    EXPECT_TRUE(inEight->m_popped);
    EXPECT_TRUE(inEight->m_removedBySync);
    EXPECT_FALSE(inForty->m_popped);
}

namespace
{
// The value is never read here; its address serves as the touch's identity.
int g_overclockTouch = 0;
} // namespace

// The local side's overclock task asks the match for its target: the tower target screen opens under the HUD,
// a touch picks the tower, and the task reports the pick to the other device relative to its own tower.
TEST_F(HeadlessMatch, AnOverclockTaskGetsItsTargetThroughTheTargetScreen)
{
    StartMatch(false);
    m_screen->OpenHud();
    CGameSystemPointers &local = *m_sides[0]->get();
    // The match gives the picker to the local side alone; the opponent's tasks have no screen to
    // ask.
    ASSERT_TRUE(local.GetTaskSide().pickTowerTarget);
    EXPECT_FALSE(m_sides[1]->get()->GetTaskSide().pickTowerTarget);
    std::vector<SOpponentOverclock> sent;
    local.m_taskSide.sendOverclock = [&sent](const SOpponentOverclock &record) { sent.push_back(record); };

    // Both towers take their ids from the manager's own allocator, so the id in the recorded
    // action can be matched to the pad.
    auto *pad = new CBaseTower(local.m_pTowerManager->GetTowerIds());
    pad->SetPosition(CVec2(40.0f, 40.0f));
    local.m_pTowerManager->Add(pad);
    auto *target = new CBaseTower(local.m_pTowerManager->GetTowerIds());
    target->SetPosition(CVec2(120.0f, 200.0f));
    local.m_pTowerManager->Add(target);

    COverclockTowerTask task;
    task.m_pSide = &local.GetTaskSide();
    task.SetTower(pad);
    // Firing does not choose a target by itself: it opens the prompt, which must be found as a
    // child of the HUD right afterwards.
    task.FireAt(nullptr, CVec2(), CVec2());
    auto *prompt = dynamic_cast<CTowerTargetScreen *>(m_screen->FindChildScreen(CTowerTargetScreen::kName));
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(dynamic_cast<CGameHudScreen *>(prompt->GetParent()), nullptr);

    std::vector<SPanelAction> actions;
    m_screen->SetPanelActionObserver(
        [&actions](std::uint64_t, const SPanelAction &action) { actions.push_back(action); });
    CInput input;
    prompt->m_pInput = &input;
    // The touch lands 5 units off the target on each axis. The recorded action must carry the
    // tower's own position, (120, 200), and not the touched point.
    input.TouchBegan(0, &g_overclockTouch, CInput::eTouchKind_Finger, 125.0f, 195.0f, 1.0f);
    prompt->HandleInput(GameTime());
    EXPECT_TRUE(task.m_targetChosen);
    // The choice reached the match as a recordable action on the pad's waiting overclock.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, SPanelAction::eKind::OverclockTarget);
    EXPECT_EQ(actions[0].towerId, pad->GetId());
    EXPECT_EQ(actions[0].a, CVec2(120.0f, 200.0f));
    task.Process(0.0f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].TowerID, static_cast<std::int32_t>(pad->GetId()));
    // The offset is target minus pad: (120, 200) - (40, 40) = (80, 160).
    EXPECT_EQ(sent[0].Position, CVec2(80.0f, 160.0f));
    // The task is a local variable that was added to no task manager, so the test ends it itself.
    task.Terminate();
}

// The HUD's send button opens the sending panel for the local side against the opponent's game, and closes it
// on the next press.
TEST_F(HeadlessMatch, TheHudsSendButtonOpensAndClosesTheSendingPanel)
{
    StartMatch(false);
    m_screen->OpenHud();
    auto *hud = dynamic_cast<CGameHudScreen *>(m_screen->FindChildScreen(CGameHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    // The return value tells whether the panel is open after the press: true here, false on the
    // second press.
    EXPECT_TRUE(hud->ToggleSendPanel());
    auto *panel = dynamic_cast<CZorbSpawningScreen *>(hud->FindChildScreen(CZorbSpawningScreen::kName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSystemPointers(), m_sides[0]->get());
    EXPECT_FALSE(hud->ToggleSendPanel());
    // Closing is a request: no frame has run since the press, so the panel still exists and its
    // state can be read.
    EXPECT_EQ(panel->GetState(), CBaseScreen::eState_CloseRequested);
}
