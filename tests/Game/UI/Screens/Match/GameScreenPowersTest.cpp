/*
 * Drives a CGameScreen that plays side 0 against side 1 and checks how tower and zorb boosts are
 * admitted, counted, seeded, sent and applied. The fixture gives each side its own event manager,
 * tower manager, rules and profile, and catches what the screen sends out in m_megaRecords and the
 * seed kinds it asks for in m_seedKinds. Tests add towers, play a power or feed in an opponent's
 * record, then read the result from upgrade levels, fired events, use counts and log text. One
 * test works without the fixture and checks the choice of upgrade path on its own.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GameScreenPowersTestDetail
{
// Loadouts name a power by string, while SPowerInfo carries the FlagNames value. This string and
// the typeName put in m_power have to mean the same power, since the equipped entry is resolved to
// that definition.
constexpr const char *kTowerBoostName = "TowerPower_MegaBoost";

// Counts the tower boosts a side's event manager hears.
class CBoostsFired : public CObserver<CTowerBoostFiredEvent>
{
public:
    // Only counts; the bool is left as it came, so listening does not change how the event is
    // handled.
    void HandleEvent(CTowerBoostFiredEvent *, bool &) override { ++count; }
    int count = 0;
};

class CZorbBoostsFired : public CObserver<CZorbBoostFiredEvent>
{
public:
    void HandleEvent(CZorbBoostFiredEvent *, bool &) override { ++count; }
    int count = 0;
};

// The definitions the sides' loadouts name, by power type.
class CBoostPowers : public CPowerFactory
{
public:
    // Looks through infos at the time of the call, so a test can swap the list or edit a
    // definition after setup and later lookups see it. An unlisted type gives null.
    SPowerInfo *GetInfoForType(std::uint64_t type) override
    {
        for (SPowerInfo *info : infos)
            if (info->typeName == type)
                return info;
        return nullptr;
    }
    // Borrowed pointers: each definition has to outlive the lookups made through it.
    std::vector<SPowerInfo *> infos;
};

// A screen playing side 0 against side 1, each side with towers whose upgrades always apply, its own rules and
// a power factory; the opponent declared the tower mega boost.
class GameScreenPowers : public testing::Test
{
protected:
    GameScreenPowers()
    {
        for (std::size_t side = 0; side < 2; ++side)
        {
            CGameSystemPointers &bundle = *m_sides[side];
            STowerManagerSide towers;
            towers.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
            bundle.m_pTowerManager->SetSide(towers);
            // The bundle and the profile below share this one factory, so replacing its infos
            // changes what both of them find.
            auto *powers = new CBoostPowers();
            powers->infos = {&m_power};
            bundle.m_pPowerFactory = powers;
            m_rules[side] = std::make_unique<CGameRules>(m_info);
            bundle.m_pGameRules = m_rules[side].get();
            // Each side's per-match profile equips the tower mega boost.
            SGameProfileSide profileSide;
            profileSide.powerFactory = powers;
            m_profiles[side] = std::make_unique<CGameProfile>(profileSide);
            SGameSetup setup;
            setup.powerLoadout = {kTowerBoostName};
            m_profiles[side]->StartGame("", "", eGameType_Assault, {}, {}, setup);
            bundle.m_pGameProfile = m_profiles[side].get();
        }
        m_screen = std::make_unique<CGameScreen>(m_sides[0].get());
        // A fixed seed makes the boosts repeatable and lets a test recognise the value in a sent
        // record. The requested kind is kept so that a test can count the draws made for one
        // purpose.
        m_screen->SetSeedSource(
            [this](eSeedKind kind)
            {
                m_seedKinds.push_back(kind);
                return 12345u;
            });
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = 0;
        packet->onlineMatch = false;
        // Only side 1 declares a loadout in the packet. That entry is what an opponent's play is
        // checked against; side 0 needs none, because its own plays are not held to a declaration.
        packet->players[1].powerLoadout = {kTowerBoostName};
        m_screen->Init(packet);
        m_screen->SetRecordSender(
            [this](const SNetworkEventData &record)
            {
                // The type is tested before the cast because the sender receives records through
                // their base, and the downcast is valid only for this one.
                if (record.Type == eNET_OpponentActivatedTowerMegaBoost)
                    m_megaRecords.push_back(static_cast<const SOpponentActivatedTowerMegaBoost &>(record));
            });
        for (std::int32_t side = 0; side < 2; ++side)
            m_screen->SetBundle(side, m_sides[side].get());
        m_fired.Subscribe(m_sides[1]->m_pEventManager);
        // The factories already hold m_power's address, so values filled in this late are still
        // the ones their lookups return.
        m_power.typeName = FlagNames::PowerName::kTowerPower_MegaBoost;
        m_power.category = FlagNames::PowerCategory::kTower;
        m_power.count = 3;
    }

    // The screen goes first because it points into both bundles. Members die in reverse order of
    // declaration, so m_profiles is gone before m_sides; clearing the borrowed profile pointers
    // keeps the bundles from holding dead ones during their own teardown.
    ~GameScreenPowers() override
    {
        m_screen.reset();
        for (std::size_t side = 0; side < 2; ++side)
            m_sides[side]->m_pGameProfile = nullptr;
    }

    // Sets both sides alike, because a replay on side 1 must boost as many towers as side 0 did
    // for the two to match. A count of 0 means all towers.
    void SetTowerCount(std::int32_t count)
    {
        for (std::unique_ptr<CGameRules> &rules : m_rules)
            rules->m_values.towerBoostUpgradeTowerCount = count;
    }

    // Raises the levels directly on the tower before the manager gets it, so no upgrade rule is
    // consulted. For example, AddTower(0, 3, 0) puts a tower with levels 3 and 0 on side 0. The
    // returned pointer is for inspecting or adjusting the tower afterwards.
    CBaseTower *AddTower(std::size_t side, std::int32_t path0 = 0, std::int32_t path1 = 0)
    {
        CTowerManager &towers = *m_sides[side]->m_pTowerManager;
        auto *tower = new CBaseTower(towers.GetTowerIds());
        for (std::int32_t i = 0; i < path0; ++i)
            tower->IncrementUpgradeLevel(0);
        for (std::int32_t i = 0; i < path1; ++i)
            tower->IncrementUpgradeLevel(1);
        towers.Add(tower);
        return tower;
    }

    // Each tower's summed upgrade levels, in list order.
    std::vector<std::int32_t> Levels(std::size_t side) const
    {
        // The sum hides which path a boost took, so a tower that started at 0 and was boosted once
        // reads 1 either way.
        std::vector<std::int32_t> levels;
        for (const CBaseTower *tower : m_sides[side]->m_pTowerManager->GetObjects())
            levels.push_back(tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1));
        return levels;
    }

    // Declared first so that it is destroyed last, after the rules, profiles, screen and observer
    // that are tied to it.
    std::array<CTestMatchSide, 2> m_sides;
    SGameRulesInfo m_info;
    std::array<std::unique_ptr<CGameRules>, 2> m_rules;
    std::array<std::unique_ptr<CGameProfile>, 2> m_profiles;
    std::unique_ptr<CGameScreen> m_screen;
    std::vector<SOpponentActivatedTowerMegaBoost> m_megaRecords;
    std::vector<eSeedKind> m_seedKinds;
    CBoostsFired m_fired;
    // Both sides' factories point at this one definition, so a change to it reaches both sides.
    SPowerInfo m_power;
};

TEST(GameScreenPowerPaths, PickUpgradePathKeepsOnePathAboveTwoAndNoneBeyondFour)
{
    struct Case
    {
        std::int32_t path0;
        std::int32_t path1;
        // A value of 0 or 1 asks for that path outright. Of the negative values, -1 leaves the
        // choice open, while in the rows with levels 0 and 2, -2 yields the higher path and -3 the
        // lower.
        std::int32_t path;
        // Decides only when both paths are open: levels 1 and 1 follow it, but 3 and 2 yield path
        // 0 even with a tie break of 1.
        std::int32_t tieBreak;
        bool blocked;
        // The path to raise, or -1 for none. With 3 and 2, path 1 would become the second path
        // above two, so only path 0 is left. With 4 and 2, path 0 is full and path 1 may not pass
        // two, so nothing is left. With 4 and 0 and path 0 requested, the answer is -1 and not a
        // switch to path 1.
        std::int32_t expected;
    };
    const Case cases[] = {
        {3, 3, -1, 0, false, -1}, {3, 2, -1, 1, false, 0},  {2, 3, -1, 0, false, 1}, {4, 3, -1, 0, false, -1},
        {4, 1, -1, 0, false, 1},  {4, 2, -1, 0, false, -1}, {1, 1, -1, 1, false, 1}, {1, 1, -1, 0, false, 0},
        {0, 2, -2, 0, false, 1},  {0, 2, -3, 0, false, 0},  {2, 2, 0, 1, false, 0},  {3, 3, 1, 0, false, -1},
        {0, 0, -1, 0, true, -1},  {4, 0, 0, 0, false, -1},
    };
    CTowerIdAllocator ids;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path0 << "," << c.path1 << " path " << c.path << " tie " << c.tieBreak);
        CBaseTower tower(ids);
        for (std::int32_t i = 0; i < c.path0; ++i)
            tower.IncrementUpgradeLevel(0);
        for (std::int32_t i = 0; i < c.path1; ++i)
            tower.IncrementUpgradeLevel(1);
        tower.m_upgradeBlocked = c.blocked;
        EXPECT_EQ(CGameScreen::PickUpgradePath(tower, c.path, c.tieBreak), c.expected);
    }
}

TEST_F(GameScreenPowers, CountZeroAllowsOnePlayAndAnOveruseIsRefusedAndKeptCounted)
{
    std::vector<std::string> events;
    // The analytics instance is shared by the whole process and this sink refers to a local
    // vector, so it has to be taken out again before the test ends.
    QFAnalytics::Instance()->SetEventSink([&events](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                          { events.push_back(event.GetName()); });
    CLogCapture log;
    CBoostsFired local;
    local.Subscribe(m_sides[0]->m_pEventManager);
    SPowerInfo power;
    power.typeName = FlagNames::PowerName::kTowerPower_Boost;
    power.category = FlagNames::PowerCategory::kTower;
    // Zero is not "none left" here: one play passes, and the second and third are refused. That
    // gives one boost, three counted uses and two overuse events.
    power.count = 0;
    m_screen->ActivateTowerBoost(&power, 0, 0, false);
    EXPECT_EQ(local.count, 1) << "the first play of a power whose count is 0 goes ahead";
    m_screen->ActivateTowerBoost(&power, 0, 0, false);
    m_screen->ActivateTowerBoost(&power, 0, 0, false);
    QFAnalytics::Instance()->SetEventSink(nullptr);
    EXPECT_EQ(local.count, 1);
    EXPECT_EQ(m_screen->GetPowerUses().at(0).at(power.typeName), 3u) << "each refused play is still counted";
    EXPECT_EQ(std::count(events.begin(), events.end(), "opponentPowerOveruse"), 2);
    EXPECT_EQ(log.Count("Opponent playing power more times than they should be allowed!"), 2u);

    SPowerInfo unlimited = power;
    unlimited.typeName = FlagNames::PowerName::kTowerPower_RangeBoost;
    // A negative count switches the limit off. The three plays here add to the one that passed
    // before, which makes four.
    unlimited.count = -1;
    for (int play = 0; play < 3; ++play)
        m_screen->ActivateTowerBoost(&unlimited, 0, 0, false);
    EXPECT_EQ(local.count, 4) << "a power without a count has no limit";
}

TEST_F(GameScreenPowers, AnUndeclaredOpponentPowerIsRefused)
{
    CLogCapture log;
    SPowerInfo undeclared;
    undeclared.typeName = FlagNames::PowerName::kTowerPower_Boost;
    undeclared.category = FlagNames::PowerCategory::kTower;
    m_screen->ActivateTowerBoost(&undeclared, 1, 0, false);
    EXPECT_EQ(m_fired.count, 0);
    // Unlike an overuse, this refusal comes before counting, so no use is recorded at all.
    EXPECT_TRUE(m_screen->GetPowerUses().empty());
    EXPECT_TRUE(log.Contains("Opponent playing power they do not have equipped!"));
    EXPECT_TRUE(m_screen->IsPowerEquipped(1, m_power));
    EXPECT_TRUE(m_screen->IsPowerEquipped(0, undeclared)) << "the local side's powers are its own";
}

TEST_F(GameScreenPowers, TwoOfFiveTowersAreBoostedTheSameOnBothDevices)
{
    // Picking two of five makes the seed matter; boosting all the towers would match on both sides
    // with any seed.
    SetTowerCount(2);
    for (int i = 0; i < 5; ++i)
    {
        AddTower(0);
        AddTower(1);
    }
    // This device's boost of side 0 goes out as record 49 with its seed.
    m_screen->BoostTowers(0, 777u, false);
    ASSERT_EQ(m_megaRecords.size(), 1u);
    EXPECT_EQ(m_megaRecords[0].Flag, 0);
    EXPECT_EQ(m_megaRecords[0].Value, 777);
    const std::vector<std::int32_t> local = Levels(0);
    EXPECT_EQ(std::count(local.begin(), local.end(), 1), 2);
    // The other device replays the same seed on its copy of the side: the same two towers.
    m_screen->BoostTowers(1, 777u, false);
    EXPECT_EQ(Levels(1), local);
    // Golden: which two the seed picks.
    EXPECT_EQ(local, (std::vector<std::int32_t>{0, 0, 0, 1, 1}));

    // The first three towers stood at level 0 after the earlier boost, so they show that this one
    // reached them as well.
    SetTowerCount(0);
    m_screen->BoostTowers(0, 5u, false);
    for (const std::int32_t level : Levels(0))
        EXPECT_GE(level, 1) << "a count of 0 boosts every tower";
}

TEST_F(GameScreenPowers, ALocalBoostDrawsItsSeedFromTheMatchAndSendsIt)
{
    AddTower(0);
    m_screen->ActivateTowerBoost(&m_power, 0, 0, false);
    // ActivateTowerBoost is given no seed, so the value in the record can only come from the
    // screen's own seed source.
    ASSERT_EQ(m_megaRecords.size(), 1u);
    EXPECT_EQ(m_megaRecords[0].Value, 12345) << "the seed the match's source gave, not a clock";
    EXPECT_EQ(std::count(m_seedKinds.begin(), m_seedKinds.end(), eSeedKind::TowerBoost), 1);
}

TEST_F(GameScreenPowers, TheOpponentsSeedRecordPlaysTheMegaBoostOnceWithOrWithoutAPlayRecord)
{
    struct Case
    {
        const char *what;
        bool playBefore;
        bool playAfter;
    };
    // The three cases share one screen, and each ends in one counted use. That brings the total to
    // 3, exactly m_power.count, so a further case would need a higher count.
    const Case cases[] = {
        {"seed record alone, as the power button plays it", false, false},
        {"play record first", true, false},
        {"play record after", false, true},
    };
    std::uint32_t plays = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh tower per case starts at level 0, so a second upgrade by the paired record would
        // show as 2.
        CBaseTower *tower = AddTower(1);
        const int firedBefore = m_fired.count;
        if (c.playBefore)
            m_screen->HandleActivatedTowerBoost(1, SOpponentActivatedTowerBoost());
        SOpponentActivatedTowerMegaBoost seed;
        seed.Value = 99;
        m_screen->HandleActivatedTowerMegaBoost(1, seed);
        if (c.playAfter)
            m_screen->HandleActivatedTowerBoost(1, SOpponentActivatedTowerBoost());
        EXPECT_EQ(tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1), 1) << "upgraded once";
        EXPECT_EQ(m_screen->GetPowerUses().at(1).at(m_power.typeName), ++plays) << "counted once";
        EXPECT_EQ(m_fired.count, firedBefore + 2) << "the boost and its power's own tasks";
        EXPECT_TRUE(m_megaRecords.empty()) << "the opponent's boost is not sent back";
    }
}

TEST_F(GameScreenPowers, ASeedRecordForATowerBoostThatTakesNoSeedIsDropped)
{
    CLogCapture log;
    SPowerInfo range;
    range.typeName = FlagNames::PowerName::kTowerPower_RangeBoost;
    range.category = FlagNames::PowerCategory::kTower;
    // The definitions and the loadout are replaced together, so that the tower power side 1 has
    // equipped resolves to the range boost and no longer to the mega boost.
    static_cast<CBoostPowers *>(m_sides[1]->m_pPowerFactory)->infos = {&range};
    SGameSetup setup;
    setup.powerLoadout = {"TowerPower_RangeBoost"};
    m_profiles[1]->StartGame("", "", eGameType_Assault, {}, {}, setup);
    CBaseTower *tower = AddTower(1);
    SOpponentActivatedTowerMegaBoost seed;
    seed.Value = 3;
    m_screen->HandleActivatedTowerMegaBoost(1, seed);
    EXPECT_EQ(tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1), 0);
    EXPECT_EQ(m_fired.count, 0);
    EXPECT_TRUE(log.Contains("its tower boost takes no seed"));
}

TEST_F(GameScreenPowers, MegaFalseSkipsATempleReadyToSacrificeAndMegaLiftsItsBlockForTheUpgrade)
{
    // The plain tower shows that the first call does boost, going from 1 to 2, so the temple
    // staying at 3 is a skip and not a call without effect.
    CBaseTower *plain = AddTower(0, 1, 0);
    CBaseTower *temple = AddTower(0, 3, 0);
    temple->m_properties.confirmLevel4FirstUpgrade = true;
    temple->m_upgradeBlocked = true;
    std::vector<CBaseTower *> towers{plain, temple};
    m_screen->ApplyTowerBoostUpgrades(towers, false, 1u, false);
    EXPECT_EQ(plain->GetUpgradeLevel(0) + plain->GetUpgradeLevel(1), 2);
    EXPECT_EQ(temple->GetUpgradeLevel(0), 3);
    EXPECT_TRUE(m_megaRecords.empty()) << "not sent without send";
    // Both flags are turned on together here: the temple goes from 3 to 4 despite its block, and
    // one record goes out with Flag 1. The summed levels are compared because the seed may choose
    // either path.
    m_screen->ApplyTowerBoostUpgrades(towers, true, 1u, true);
    EXPECT_EQ(temple->GetUpgradeLevel(0) + temple->GetUpgradeLevel(1), 4) << "the temple takes its boost now";
    EXPECT_TRUE(temple->m_upgradeBlocked) << "the block comes back after the boost";
    ASSERT_EQ(m_megaRecords.size(), 1u);
    EXPECT_EQ(m_megaRecords[0].Flag, 1);
}
TEST_F(GameScreenPowers, AZorbBoostLandsOnTheOpponentOrInASandboxOnTheOwnSide)
{
    SPowerInfo boost;
    boost.typeName = FlagNames::PowerName::kZorbPower_MegaBoost;
    boost.category = FlagNames::PowerCategory::kZorb;
    // The power targets the opponent in both passes; only the sandbox rule on side 0 redirects it.
    boost.targetingSide = FlagNames::PowerTarget::kOpponent;
    boost.count = 5;
    for (const bool sandbox : {false, true})
    {
        SCOPED_TRACE(sandbox ? "sandbox" : "match");
        m_rules[0]->m_values.sandboxGame = sandbox ? 1 : 0;
        std::array<CZorbBoostsFired, 2> fired;
        std::array<std::size_t, 2> modifiers{};
        for (std::size_t side = 0; side < 2; ++side)
        {
            fired[side].Subscribe(m_sides[side]->m_pEventManager);
            // Modifiers from the first pass may still be present in the second, so each check
            // compares with the size taken just before the boost.
            modifiers[side] = m_sides[side]->m_pZorbManager->GetSpawnModifiers().size();
        }
        m_screen->ActivateZorbBoost(&boost, 0);
        // The side expected to be hit: 1 in a match, 0 in a sandbox. The other side is then 1 -
        // boosted, and it must show no event and no new modifier.
        const std::size_t boosted = sandbox ? 0 : 1;
        EXPECT_EQ(fired[boosted].count, 1);
        EXPECT_EQ(fired[1 - boosted].count, 0);
        EXPECT_EQ(m_sides[boosted]->m_pZorbManager->GetSpawnModifiers().size(), modifiers[boosted] + 1);
        EXPECT_EQ(m_sides[1 - boosted]->m_pZorbManager->GetSpawnModifiers().size(), modifiers[1 - boosted]);
    }
}
} // namespace GameScreenPowersTestDetail
