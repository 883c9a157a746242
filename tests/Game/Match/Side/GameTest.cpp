/*
 * Runs one CGame over a test match side and checks how it turns side events and fixed time steps
 * into changes of lives and money, seeds, loss events and records for the opponent. Start() builds
 * and starts the game with a sink that keeps the type of each record; tests then send events
 * through the side's event manager or call Steps(), and read the profile, m_records and m_lost. A
 * remote argument of 0 makes the side local, and 1 makes it the opponent's, which sends no records
 * in these tests. Zorbs and towers are put straight into their managers' lists.
 */
#include "Game/Match/Side/Game.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Framework/Quillframe/Graphics/Render/RenderTestHelpers.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A Zorb manager whose Zorbs stand still where a test puts them.
class CStillZorbManager : public CZorbManager
{
public:
    void Process(const GameTime &) override {}
};

template <class T>
class CEventLog : public CObserver<T>
{
public:
    // Keeps a copy, so a test can look at the event after it has been dispatched.
    void HandleEvent(T *event, bool &) override { seen.push_back(*event); }
    std::vector<T> seen;
};

// One started side over the program's own mode files, its records caught on the way out.
class GameSide : public testing::Test
{
protected:
    // The order of the members matters here. The file access must exist before the side that
    // points to it, and m_zorbs is set while m_side is being built, which works because it is
    // declared earlier and has no initializer of its own.
    GameSide() : m_fileIO("zgtest", QF_SOURCE_DIR), m_side(Engine(m_fileIO), m_zorbs = new CStillZorbManager()) {}

    static IBasePointers Engine(CDesktopFileIO &fileIO)
    {
        IBasePointers base;
        base.m_pFileIO = &fileIO;
        return base;
    }

    // Starts the side; edit the rules' values before the first step with Rules().
    CGame &Start(std::int32_t remote = 0, SGameScreenPacket packet = DefaultPacket())
    {
        m_game = std::make_unique<CGame>(m_side.get(), remote, &m_player);
        m_game->Init(packet);
        // Both hooks go in before StartGame(), so whatever starting sends or draws already passes
        // through them.
        m_game->SetRecordSink([this](const SNetworkEventData &record) { m_records.push_back(record.Type); });
        // Reads the member at the time of the call, so a test can change m_clockReading between
        // events.
        m_game->SetSeedSource([this](eSeedKind) { return m_clockReading; });
        m_game->StartGame();
        m_lost.Subscribe(m_side->m_pEventManager);
        return *m_game;
    }

    static SGameScreenPacket DefaultPacket()
    {
        SGameScreenPacket packet;
        packet.gameModeFiles = {"Default/Default.mode"};
        return packet;
    }

    SGameRulesInfo &Rules() { return m_game->GetGameRules()->m_values; }
    CGameProfile &Profile() { return *m_game->GetGameProfile(); }
    CEventManager &Events() { return *m_side->m_pEventManager; }

    // Lives drain by the amount every second after a second's grace.
    static SGameScreenPacket DrainPacket(int amount)
    {
        SGameScreenPacket packet = DefaultPacket();
        // The "Rules" section of the packet overrides values of the mode file. With a grace and a
        // timer of 1 second each, the first drain is due after 2 seconds and later ones follow 1
        // second apart.
        json_spirit::mObject rules;
        rules["LoseLivesGracePeriod"] = 1;
        rules["LoseLivesTimer"] = 1;
        rules["LoseLivesAmount"] = amount;
        packet.additionalRules["Rules"] = rules;
        return packet;
    }

    void Steps(int count)
    {
        // Sixty steps make one second of play.
        for (int i = 0; i < count; ++i)
            m_game->Update(kStep);
    }

    CZorb *PlaceZorb(float distance, std::uint32_t zoz = 1)
    {
        // The Zorb holds just a pointer to its info, so the fixture keeps the info alive. Its zoz
        // is the number of lives an escape costs.
        auto &info = m_infos.emplace_back(std::make_unique<SZorbInfo>());
        info->type = 2;
        info->zoz = static_cast<std::int32_t>(zoz);
        auto *zorb = new CZorb;
        zorb->m_pInfo = info.get();
        zorb->SetDistance(distance);
        m_zorbs->m_objects.push_back(zorb);
        return zorb;
    }

    // A tower standing on the side, kept by the test.
    CBaseTower *AddTower(std::uint64_t type, std::uint32_t mode = 1)
    {
        CBaseTower *tower = m_towers.emplace_back(std::make_unique<CBaseTower>(m_ids)).get();
        tower->m_properties.type = type;
        tower->m_properties.targetingMode = mode;
        // Going straight into the list sends no spawn event; a test that needs one sends it
        // itself.
        m_side->m_pTowerManager->m_objects.push_back(tower);
        return tower;
    }

    static constexpr float kStep = 1.0f / 60.0f;
    CDesktopFileIO m_fileIO;
    CStillZorbManager *m_zorbs;
    CTestMatchSide m_side;
    SPlayerMatchInfo m_player;
    CTowerIdAllocator m_ids;
    // Outlive the side's model, whose reset lets go of them.
    std::vector<std::unique_ptr<CBaseTower>> m_towers;
    // Declared after the side and the towers, so it is destroyed before them.
    std::unique_ptr<CGame> m_game;
    std::vector<std::int32_t> m_records;
    std::uint32_t m_clockReading = 12345;
    CEventLog<CLostGameEvent> m_lost;
    std::vector<std::unique_ptr<SZorbInfo>> m_infos;
};
} // namespace

TEST(GameScreenPacket, DefaultsAndASideCopyDifferOnlyInIndexAndBoard)
{
    SGameScreenPacket packet;
    EXPECT_EQ(packet.startRound, 1);
    EXPECT_FLOAT_EQ(packet.startMoney, 650.0f);
    EXPECT_EQ(packet.opponentStartingLives, 150);
    EXPECT_EQ(packet.localStartingLives, 150);
    EXPECT_TRUE(packet.ghostPowerCooldown);
    EXPECT_TRUE(packet.onlineMatch);
    EXPECT_FALSE(packet.tournament.IsValid());

    packet.mapName = "Meadow";
    packet.players[1].playerId = "p2";
    packet.players[1].towerLoadout = {"MortarTower"};
    packet.additionalRules["Rules"] = json_spirit::mObject();
    SGameScreenPacket copy(packet);
    copy.sideIndex = 1;
    copy.boardRect = {240.0f, 480.0f, 0.0f, 320.0f};
    EXPECT_EQ(copy.mapName, "Meadow");
    EXPECT_EQ(copy.players[1].playerId, "p2");
    EXPECT_EQ(copy.players[1].towerLoadout, packet.players[1].towerLoadout);
    EXPECT_EQ(copy.additionalRules.size(), 1u);
    EXPECT_NE(copy.sideIndex, packet.sideIndex);

    // Going through a reference makes this a self-assignment, which must leave the packet's
    // contents intact.
    SGameScreenPacket &self = copy;
    copy = self;
    EXPECT_EQ(copy.sideIndex, 1);
}

TEST_F(GameSide, StartsFromTheDefaultPacketAtRoundOneWithItsMoneyAndLives)
{
    CEventLog<CRoundSetEvent> roundSet;
    // Subscribed before Start(), because the event is sent while the game starts.
    roundSet.Subscribe(&Events());
    CGame &game = Start();
    EXPECT_EQ(Profile().m_round, 1);
    EXPECT_DOUBLE_EQ(Profile().m_money, 650.0);
    EXPECT_EQ(Profile().m_lives, 150);
    EXPECT_DOUBLE_EQ(Profile().GetIncome(), 250.0);
    EXPECT_FLOAT_EQ(Rules().giveCashTimer, 6.0f);
    // The profile already shows round 1 while the round manager and the event still say 0: the
    // side is waiting between rounds.
    EXPECT_EQ(m_side->m_pRoundManager->m_roundNumber, 0);
    EXPECT_EQ(m_side->m_pRoundManager->GetRoundSets(), (std::vector<std::string> {"Rounds/Default.rounds"}));
    ASSERT_EQ(roundSet.seen.size(), 1u);
    EXPECT_EQ(roundSet.seen[0].m_roundNumber, 0);
    EXPECT_EQ(m_side->m_pGameRules, game.GetGameRules());
    EXPECT_EQ(m_side->m_pGameProfile, &Profile());
    EXPECT_TRUE(game.IsBetweenRounds());
    EXPECT_FALSE(game.IsStopped());
}

TEST_F(GameSide, ASideWhoseNamedMapDoesNotLoadRefusesTheMatch)
{
    CLogCapture log;
    SGameScreenPacket packet = DefaultPacket();
    // The other packets here give no map name and their sides do start; it is a name that fails to
    // load that makes the side refuse.
    packet.mapName = "NoSuchMap";
    m_game = std::make_unique<CGame>(m_side.get(), 0, &m_player);
    m_game->Init(packet);
    m_game->SetSeedSource([](eSeedKind) { return 1u; });

    // Start() drops this result, which is why the game is put together by hand in this test.
    EXPECT_FALSE(m_game->StartGame());
    EXPECT_TRUE(m_game->IsStopped());
    EXPECT_TRUE(m_game->IsMatchOver());
    EXPECT_EQ(m_side->m_pMap, nullptr);
    EXPECT_TRUE(log.Contains("refuses the match: its map 'NoSuchMap' did not load")) << log.Text();
}

// Both copies of a side of one match draw the same adjustments; another match draws others.
TEST_F(GameSide, TheAdjustmentSeedComesFromTheMatchAndTheSide)
{
    // Starts a fresh game for each pair of match id and side index, and reads the seed that
    // reached the Zorb manager.
    const auto seedOf = [this](const std::string &matchId, std::int32_t side) {
        SGameScreenPacket packet = DefaultPacket();
        packet.matchData.matchId = matchId;
        packet.sideIndex = side;
        Start(0, packet);
        return m_zorbs->GetAdjustmentSeed();
    };
    const std::uint32_t first = seedOf("match-1", 1);
    EXPECT_EQ(seedOf("match-1", 1), first);
    EXPECT_NE(seedOf("match-2", 1), first);
    EXPECT_NE(seedOf("match-1", 0), first);
    // The seed is a function of these two values alone, so no clock reading enters it and another
    // device can work it out for itself.
    EXPECT_EQ(first, CZorbManager::MakeAdjustmentSeed("match-1", 1));
}

TEST_F(GameSide, LosingLivesOnlyOnALocalSideSendingTheLivesRecord)
{
    Start(1);
    // On the opponent's side an escape costs nothing here and sends nothing.
    Events().SendEvent(new CZorbEscapedEvent(PlaceZorb(0.0f, 5)));
    EXPECT_EQ(Profile().m_lives, 150);
    EXPECT_TRUE(m_records.empty());

    Start(0);
    Events().SendEvent(new CZorbEscapedEvent(PlaceZorb(0.0f, 5)));
    // An escape without a Zorb is ignored: 150 - 5 = 145, with one record for the two events.
    Events().SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_EQ(Profile().m_lives, 145);
    EXPECT_TRUE(m_game->HasLostLives());
    EXPECT_EQ(m_records, (std::vector<std::int32_t> {eNET_OpponentSyncRetrieved}));
    // Losing zero lives is no change, so no second record goes out.
    m_game->LoseLives(0, "none");
    EXPECT_EQ(m_records.size(), 1u);
}

TEST_F(GameSide, TheLastLifeLosesUnlessTutorialOrSandboxRulesSaveIt)
{
    struct SCase
    {
        bool tutorial;
        std::int32_t sandbox;
        std::int32_t livesAfter;
        std::size_t lostEvents;
    };
    // The loss of 500 far exceeds the 150 lives. A plain game stops at 0 and loses, the tutorial
    // holds the last life, and the sandbox reaches 0 without a loss event.
    for (const SCase &test : {SCase {false, 0, 0, 1}, SCase {true, 0, 1, 0}, SCase {false, 1, 0, 0}})
    {
        m_lost.seen.clear();
        Start();
        // Set after Start(), since starting is what creates the rules.
        Rules().loadTutorialScreens = test.tutorial;
        Rules().sandboxGame = test.sandbox;
        m_game->LoseLives(500, "test");
        EXPECT_EQ(Profile().m_lives, test.livesAfter);
        EXPECT_EQ(m_lost.seen.size(), test.lostEvents);
    }
}

TEST_F(GameSide, RoundEndPaysRoundPlus99AndAutoUpgradesByTheTable)
{
    Start();
    const double before = Profile().m_money;
    Events().SendEvent(new CRoundEndedEvent(1, 10.0f));
    // Round 1 pays 1 + 99 = 100.
    EXPECT_DOUBLE_EQ(Profile().m_money, before + 100.0);
    EXPECT_TRUE(m_game->IsBetweenRounds());
    Rules().canEarnMoney = false;
    // Round 7 would have paid 106, but the rule now blocks it.
    Events().SendEvent(new CRoundEndedEvent(7, 10.0f));
    EXPECT_DOUBLE_EQ(Profile().m_money, before + 100.0);

    struct SCase
    {
        std::int32_t level0, level1, path;
    };
    // Each row gives the two path levels and the path to upgrade next, -1 for none. The path that
    // is ahead goes first and a tie goes to path 0, so 2,3 gives 1 and 2,2 gives 0. Once one path
    // is at 4, the other is raised while it is below 2: 4,1 gives 1 but 4,2 gives -1. At 3,3
    // neither goes on.
    const SCase table[] = {{2, 2, 0}, {2, 3, 1}, {3, 2, 0}, {3, 3, -1}, {4, 1, 1}, {4, 2, -1}, {4, 3, -1},
                           {1, 4, 0}, {0, 0, 0}, {0, 1, 1}, {2, 4, -1}, {3, 4, -1}};
    for (const SCase &test : table)
        EXPECT_EQ(CGame::AutoUpgradePath(test.level0, test.level1), test.path) << test.level0 << "," << test.level1;
}

TEST_F(GameSide, TowerLifespanAndConsumedTowersAtRoundEnd)
{
    Start();
    // With a lifespan of 2, the tower survives the first round end and is marked for removal at
    // the second.
    Rules().towerLifespan = 2;
    CBaseTower *tower = AddTower(1);
    Events().SendEvent(new CRoundEndedEvent(1, 1.0f));
    EXPECT_FALSE(tower->m_removeMe);
    Events().SendEvent(new CRoundEndedEvent(2, 1.0f));
    EXPECT_TRUE(tower->m_removeMe);

    // The rule acts on rounds divisible by 3, so round 4 passes and round 6 acts. By then the
    // side's one tower is already marked for removal, and the match is lost with reason 1.
    Rules().consumeMostExpensiveTowerRounds = 3;
    Events().SendEvent(new CRoundEndedEvent(4, 1.0f));
    EXPECT_FALSE(m_game->IsStopped());
    Events().SendEvent(new CRoundEndedEvent(6, 1.0f));
    EXPECT_TRUE(m_game->IsStopped());
    ASSERT_EQ(m_lost.seen.size(), 1u);
    EXPECT_EQ(m_lost.seen[0].m_reason, 1u);
}

TEST_F(GameSide, TheDrainRunsOnlyWithZorbsOnTheTrackAfterGracePlusTimer)
{
    Start(0, DrainPacket(10));
    ASSERT_TRUE(m_game->IsDrainActive());
    // Grace and timer are added into one countdown: 1 + 1 = 2 seconds.
    ASSERT_FLOAT_EQ(m_game->GetDrainTimer(), 2.0f);
    // Five seconds without Zorbs do not run the countdown down; it still has its full 2 seconds
    // when the Zorb arrives.
    Steps(300);
    EXPECT_EQ(Profile().m_lives, 150);

    PlaceZorb(10.0f);
    // One step short of 2 seconds. The two steps after it cross the mark with a step to spare for
    // rounding in the summed floats.
    Steps(119);
    EXPECT_EQ(Profile().m_lives, 150);
    Steps(2);
    EXPECT_EQ(Profile().m_lives, 140);
    // From the second drain on there is no grace, so a single second is enough.
    Steps(61);
    EXPECT_EQ(Profile().m_lives, 130);
    // Each drain tells the opponent the lives left.
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentSyncRetrieved), 2);

    // Down to the last lives: the side stops and loses.
    Profile().m_lives = 5;
    Steps(61);
    EXPECT_TRUE(m_game->IsStopped());
    ASSERT_EQ(m_lost.seen.size(), 1u);
    EXPECT_EQ(m_lost.seen[0].m_reason, 0u);
}

TEST_F(GameSide, TheOpponentsSideNeverDrainsOnThisDevice)
{
    // A single drain of 200 would end a match of 150 lives, and ten seconds leave time for
    // several.
    Start(1, DrainPacket(200));
    PlaceZorb(10.0f);
    Steps(600);
    EXPECT_EQ(Profile().m_lives, 150);
    EXPECT_FALSE(m_game->IsStopped());
    EXPECT_TRUE(m_lost.seen.empty());
}

TEST_F(GameSide, TowerRecordsCarryTheSeedsBothDevicesDerive)
{
    struct SCase
    {
        std::uint32_t reading;
        std::uint32_t seed;
    };
    // The reading is reduced modulo 2147483647, and a result of 0 becomes 1: 2147483647 gives 1
    // and 2147483649 gives 2. Zero has to be avoided because the seeds are advanced by
    // multiplication and would stay zero.
    for (const SCase &test : {SCase {0, 1}, SCase {1, 1}, SCase {2147483647u, 1}, SCase {2147483649u, 2},
                              SCase {12345, 12345}})
        EXPECT_EQ(CGame::NormaliseSeed(test.reading), test.seed) << test.reading;

    Start();
    m_clockReading = 2147483647u;
    CBaseTower *tower = AddTower(1);
    CBaseTower sub(m_ids);
    tower->m_subTowers.push_back(&sub);
    Events().SendEvent(new CTowerSpawnedEvent(tower));
    EXPECT_EQ(tower->GetSeed(), 1u);
    // Subtowers share the seed of the tower that carries them.
    EXPECT_EQ(sub.GetSeed(), 1u);
    ASSERT_EQ(m_game->GetSeedDraws().size(), 1u);
    // The log of draws holds the raw reading, not the seed made from it.
    EXPECT_EQ(m_game->GetSeedDraws()[0].value, 2147483647u);

    m_clockReading = 1000;
    Events().SendEvent(new CTowerSpawnedEvent(tower));
    Events().SendEvent(new CTowerUpgradedEvent(tower, 0, true));
    // An upgrade draws no new reading but advances the seed by one multiplication, so a device
    // that knows the first seed can follow: 1000 becomes 48271000.
    EXPECT_EQ(tower->GetSeed(), 1000u * 48271u % 2147483647u);
    Events().SendEvent(new CTowerUpgradedEvent(tower, 0, true));
    // The product is about 2.3 million million, too large for 32 bits, hence the 64-bit literal.
    EXPECT_EQ(tower->GetSeed(), static_cast<std::uint32_t>(48271000ull * 48271u % 2147483647u));
    EXPECT_EQ(sub.GetSeed(), tower->GetSeed());
    // With false as the last argument an upgrade sends no record, and the same goes for a removal
    // below; the expected list has two upgrades and one sale.
    Events().SendEvent(new CTowerUpgradedEvent(tower, 0, false));

    // A tower another tower made, and an aircraft, send nothing.
    CBaseTower *child = AddTower(1);
    child->SetParentTower(tower);
    Events().SendEvent(new CTowerSpawnedEvent(child));
    CBaseTower *plane = AddTower(1);
    plane->m_properties.isAircraft = true;
    Events().SendEvent(new CTowerSpawnedEvent(plane));
    Events().SendEvent(new CTowerRemovedEvent(tower, false));
    Events().SendEvent(new CTowerRemovedEvent(tower, true));
    Events().SendEvent(new CPowerPlayedEvent(nullptr, 4, 7, 1));
    // The subtower is a local of this test while the tower lives on in the fixture, so the pointer
    // is dropped before it dangles.
    tower->m_subTowers.clear();
    EXPECT_EQ(m_records,
              (std::vector<std::int32_t> {eNET_OpponentBuiltATower, eNET_OpponentBuiltATower, eNET_OpponentUpgradedATower,
                                          eNET_OpponentUpgradedATower, eNET_OpponentSoldATower,
                                          eNET_OpponentPlayedAPower}));
}

// More ids than a record carries go out in as many records as they need, none lost to the record's limit.
TEST_F(GameSide, ManyCollectedIdsGoOutInSeveralRecords)
{
    Start();
    // Half a second lets the first economy record go out before the list is cleared, and gives the
    // collectables timer time to fill, so one step is then enough.
    Steps(30);
    m_records.clear();
    // Two full records and one id over, so three records.
    Events().SendEvent(new CCollectedCollectablesEvent(std::vector<std::uint64_t>(2 * NetworkEventLimits::kCollectables + 1, 5)));
    Steps(1);
    EXPECT_EQ(m_records, (std::vector<std::int32_t>(3, eNET_OpponentCollectedCollectable)));
}

TEST_F(GameSide, CollectablesAndEconomyGoOutOnTheirTimers)
{
    Start();
    // The first economy check finds the start money.
    Steps(29);
    EXPECT_TRUE(m_records.empty());
    Steps(1);
    EXPECT_EQ(m_records, (std::vector<std::int32_t> {eNET_OpponentEcoData}));
    m_records.clear();

    // Money that comes back within the period sends nothing.
    Profile().m_money += 10.0;
    // The money changes and returns between two checks. The next check falls 30 steps after the
    // first and compares equal amounts.
    Steps(10);
    Profile().m_money -= 10.0;
    Steps(40);
    EXPECT_TRUE(m_records.empty());

    // The timer ran on while nothing was pending: the first collectable goes out in its own step.
    Events().SendEvent(new CCollectedCollectablesEvent({7, 8}));
    Steps(1);
    EXPECT_EQ(m_records, (std::vector<std::int32_t> {eNET_OpponentCollectedCollectable}));
    Events().SendEvent(new CCollectedCollectablesEvent({9}));
    // The collectables timer takes 12 steps, 0.2 seconds: after 11 the second batch is still
    // waiting.
    Steps(11);
    EXPECT_EQ(m_records.size(), 1u);
    Steps(1);
    EXPECT_EQ(m_records.size(), 2u);
}

TEST_F(GameSide, EmptyRegionsAreDeclaredAndAppliedBySection)
{
    Start();
    const float length = 1000.0f;
    const std::array<float, CGame::kSectionsPerPath> ends = CGame::SectionEnds(length);
    EXPECT_NEAR(ends[63], length, 0.01f);
    // The sections are not equal. On a path of 1000 the first ends at about 22.7, while an even
    // split into 64 would give 15.6.
    EXPECT_NEAR(ends[0], length * 84.49f / 3720.64f, 0.01f);
    EXPECT_GT(ends[1] - ends[0], ends[63] - ends[62]);

    // No path on this side: a record with a path is refused with the assertion text.
    SOpponentDeclaredEmptyRegions record;
    // One mask stands for one path, and the side has none, so the counts differ and the record is
    // dropped before it can pop the Zorb.
    record.SectionMasks = {0};
    CLogCapture log;
    CZorb *zorb = PlaceZorb(ends[8] + 1.0f);
    m_game->HandleDeclaredEmptyRegions(record);
    EXPECT_FALSE(zorb->m_popped);
    EXPECT_NE(log.Text().find("Path count mismatch when trying to sync empty regions  in"), std::string::npos);
}

TEST_F(GameSide, TheEmptyRegionSenderRunsFromItsTowerMinimum)
{
    Start();
    // Switched on with a period of 1 second and a minimum of 4 towers.
    m_game->SetEmptyRegionSync(true, 1.0f, 4);
    for (int i = 0; i < 3; ++i)
        AddTower(1);
    // The fourth tower, of type 0x2000, does not bring the side to the minimum, so two seconds
    // pass without a record.
    AddTower(0x2000);
    Steps(120);
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentDeclaredEmptyRegions), 0);
    // This one does, even with manual passive targeting. The period has long run out by then, so
    // the record goes out in the very next step.
    AddTower(1, CBaseTower::kTargetManualPassive);
    Steps(1);
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentDeclaredEmptyRegions), 1);
    // Now 59 steps into the new period, just under a second; the three steps below carry it over.
    Steps(58);
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentDeclaredEmptyRegions), 1);
    Steps(3);
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentDeclaredEmptyRegions), 2);
}

TEST_F(GameSide, FeatureCountersAndGifts)
{
    Start();
    // Disabling counts up and enabling counts down, so features can be disabled by several sources
    // at once. The first argument gives 1 + 1 - 1 = 1. The second would give 0 + 1 - 1 - 1 = -1,
    // but a counter stops at 0.
    Events().SendEvent(new CDisableUIFeatureEvent(true, false, true));
    Events().SendEvent(new CDisableUIFeatureEvent(true, true, false));
    Events().SendEvent(new CEnableUIFeatureEvent(true, true, true));
    Events().SendEvent(new CEnableUIFeatureEvent(false, true, false));
    EXPECT_EQ(Profile().m_disabledAbilities, 1);
    EXPECT_EQ(Profile().m_disabledPowers, 0);
    EXPECT_EQ(Profile().m_disabledTowerSelling, 0);

    const double money = Profile().m_money;
    Events().SendEvent(new CGiveMoneyEvent(25));
    EXPECT_DOUBLE_EQ(Profile().m_money, money + 25.0);
    Profile().m_lives = 148;
    // A capped gift fills up to 150 although 148 + 5 is 153; the uncapped one below goes past it
    // to 155. Each sends the lives to the opponent.
    Events().SendEvent(new CGiveLivesEvent(true, 5));
    EXPECT_EQ(Profile().m_lives, 150);
    Events().SendEvent(new CGiveLivesEvent(false, 5));
    EXPECT_EQ(Profile().m_lives, 155);
    EXPECT_EQ(std::count(m_records.begin(), m_records.end(), eNET_OpponentSyncRetrieved), 2);

    // A pop counts even when the event names neither a Zorb nor a tower.
    Events().SendEvent(new CZorbPoppedEvent(nullptr, nullptr, false));
    EXPECT_EQ(m_side->m_pProfile->m_tracking.TotalZorbsPopped, 1u);
    // From here on, pops and gifts of money no longer change anything.
    m_game->EndMatch();
    Events().SendEvent(new CZorbPoppedEvent(nullptr, nullptr, false));
    Events().SendEvent(new CGiveMoneyEvent(25));
    EXPECT_EQ(m_side->m_pProfile->m_tracking.TotalZorbsPopped, 1u);
    EXPECT_DOUBLE_EQ(Profile().m_money, money + 25.0);
    EXPECT_TRUE(Profile().m_matchEnded);
}

TEST_F(GameSide, ARemoteSideReChecksTheOpponentsPlacementsAndOnlyReports)
{
    Start(1);
    CBaseTower *tower = AddTower(1);
    Events().SendEvent(new CTowerSpawnedEvent(tower));
    EXPECT_EQ(m_game->GetInvalidOpponentPlacements(), 0);

    // A side that could not have paid for it.
    Profile().m_money = -1.0;
    // The tower's placement fails the check on money, yet the tower stays in the manager's list:
    // the side counts the failure and does not undo it.
    Events().SendEvent(new CTowerSpawnedEvent(tower));
    EXPECT_EQ(m_game->GetInvalidOpponentPlacements(), 1);
    // Aircraft and towers made by towers are not checked; nothing is ever sent.
    tower->m_properties.isAircraft = true;
    // The money is still -1, so the unchanged count shows that aircraft skip the check.
    Events().SendEvent(new CTowerSpawnedEvent(tower));
    EXPECT_EQ(m_game->GetInvalidOpponentPlacements(), 1);
    EXPECT_TRUE(m_records.empty());
    EXPECT_EQ(m_side->m_pTowerManager->GetObjects().size(), 1u);
}

// Placing shows the card burst on a local side of a match with cards and a spark burst otherwise; a tower
// that goes leaves smoke. They are drawn in layer 8 and retired by the frame, never by the step.
TEST_F(GameSide, PlacementBurstsAndExpirySmokeAreDrawnInLayerEightUntilTheFrameRetiresThem)
{
    // The render state is shared between tests, so it is reset here and again at the end.
    render_test::ResetRenderState();
    CTextureLoader loader(&m_fileIO);
    CTextureManager textures(&loader, &m_fileIO);
    ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    m_side->m_pTextureManager = &textures;
    CGame &game = Start();
    CBaseTower *tower = AddTower(1);
    tower->SetPosition(120.0f, 80.0f);

    // Without cards the burst is an emitter; with cards it is an effect, as is the smoke. That
    // makes one emitter and two effects.
    game.PlaceEffect(tower);
    EXPECT_EQ(game.GetEmitterCount(), 1u);
    Rules().useCards = true;
    game.PlaceEffect(tower);
    game.AddExpiryEffect(tower);
    EXPECT_EQ(game.GetEffectCount(), 2u);

    // Two seconds of game steps leave the count as it was, while one second of UpdateEffects()
    // below clears everything.
    Steps(120);
    EXPECT_EQ(game.GetEffectCount(), 2u);
    EXPECT_EQ(game.GetEmitterCount(), 1u);
    game.Draw(8);
    EXPECT_GT(render_test::FinishFrame().CountDraws(), 0u);

    for (int frame = 0; frame < 60; ++frame)
        game.UpdateEffects(1.0f / 60.0f);
    EXPECT_EQ(game.GetEffectCount(), 0u);
    EXPECT_EQ(game.GetEmitterCount(), 0u);
    // The texture manager is a local of this test, and the side outlives it.
    m_side->m_pTextureManager = nullptr;
    render_test::ResetRenderState();
}
