/*
 * Plays a tower boost on one device and checks that it lands on the same towers on the other. Each
 * device holds a local side and a mirror of its opponent's side. The boost on device 0 goes out
 * through the relay queue, is raised on device 1's local event manager, and reaches its screen
 * through a CNetworkGameController for side 0, which repeats it on the mirror. Both copies of side
 * 0 need their towers, and the controller its subscription, before the boost is played.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Support/MatchSide.h"
#include "Support/RelayPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace GameScreenBoostRelayTestDetail
{
// Loadouts name the power by this text while CRelayBoostPowers is keyed by the numeric flag, so
// the two must go on meaning the same power.
constexpr const char *kRelayBoostName = "TowerPower_MegaBoost";
constexpr std::int32_t kRelayTowers = 5;

// The one definition both devices know: the tower mega boost.
class CRelayBoostPowers : public CPowerFactory
{
public:
    CRelayBoostPowers()
    {
        info.typeName = FlagNames::PowerName::kTowerPower_MegaBoost;
        info.category = FlagNames::PowerCategory::kTower;
        info.count = 3;
    }
    // Hands out the address of the member, so the factory must outlive a caller that keeps the
    // pointer; another type gets null.
    SPowerInfo *GetInfoForType(std::uint64_t type) override { return type == info.typeName ? &info : nullptr; }
    SPowerInfo info;
};

// One side of a device's match: towers whose upgrades always apply, rules boosting two of them, and a
// per-match profile equipping the mega boost.
struct SRelayBoostSide
{
    explicit SRelayBoostSide(const IBasePointers &engine = IBasePointers()) : side(engine)
    {
        STowerManagerSide towers;
        towers.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
        side->m_pTowerManager->SetSide(towers);
        powers = new CRelayBoostPowers();
        side->m_pPowerFactory = powers;
        // Two out of five towers allow ten different pairs, so equal levels on both devices show a
        // shared pick and not a forced one.
        rules.m_values.towerBoostUpgradeTowerCount = 2;
        side->m_pGameRules = &rules;
        SGameProfileSide profileSide;
        profileSide.powerFactory = powers;
        profile = std::make_unique<CGameProfile>(profileSide);
        SGameSetup setup;
        setup.powerLoadout = {kRelayBoostName};
        profile->StartGame("", "", eGameType_Assault, {}, {}, setup);
        side->m_pGameProfile = profile.get();
    }
    // Members are destroyed in reverse order, the profile before the side, so the side's raw
    // pointer is cleared first.
    ~SRelayBoostSide() { side->m_pGameProfile = nullptr; }

    void AddTowers()
    {
        CTowerManager &towers = *side->m_pTowerManager;
        for (std::int32_t i = 0; i < kRelayTowers; ++i)
            towers.Add(new CBaseTower(towers.GetTowerIds()));
    }

    // Adds both upgrade paths of each tower, in the manager's order. After the boost the result
    // looks like {0, 1, 0, 0, 1}, so comparing two sides compares which towers were picked.
    std::vector<std::int32_t> Levels() const
    {
        std::vector<std::int32_t> levels;
        for (const CBaseTower *tower : side->m_pTowerManager->GetObjects())
            levels.push_back(tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1));
        return levels;
    }

    CTestMatchSide side;
    CRelayBoostPowers *powers = nullptr;
    SGameRulesInfo info;
    CGameRules rules {info};
    std::unique_ptr<CGameProfile> profile;
};

// Two devices paired by the loopback relay: device 0 plays side 0, device 1 side 1 and mirrors side 0, whose
// records reach its screen through the opponent's network controller.
TEST(GameScreenBoostRelay, AMegaBoostUpgradesTheSameTwoOfFiveTowersOnBothDevices)
{
    CRelayPair relay;
    std::array<std::unique_ptr<SRelayBoostSide>, 2> local;
    std::array<std::unique_ptr<SRelayBoostSide>, 2> mirror;
    for (std::size_t i = 0; i < 2; ++i)
    {
        IBasePointers engine;
        engine.m_pNetworkQueue = relay.Queue(i);
        local[i] = std::make_unique<SRelayBoostSide>(engine);
        // The mirror gets no network queue; the local side is the one tied to the relay.
        mirror[i] = std::make_unique<SRelayBoostSide>();
        relay.SetReceiver(i, local[i]->side->m_pEventManager);
    }
    ASSERT_TRUE(relay.Connect());

    std::array<std::unique_ptr<CGameScreen>, 2> screens;
    for (std::size_t i = 0; i < 2; ++i)
    {
        screens[i] = std::make_unique<CGameScreen>(local[i]->side.get());
        screens[i]->SetSeedSource([](eSeedKind) { return 4242u; });
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = static_cast<std::int32_t>(i);
        packet->players[1 - i].powerLoadout = {kRelayBoostName};
        screens[i]->Init(packet);
        screens[i]->SetBundle(static_cast<std::int32_t>(i), local[i]->side.get());
        // Screen 1 therefore finds side 0 in mirror[1], the side whose levels are checked at the
        // end.
        screens[i]->SetBundle(static_cast<std::int32_t>(1 - i), mirror[i]->side.get());
    }
    CNetworkGameController opponent(0, screens[1].get());
    opponent.Subscribe(local[1]->side->m_pEventManager);
    local[0]->AddTowers();
    mirror[1]->AddTowers();

    // Device 0's player plays the boost as the power button does: no record but the boost's own seed record.
    screens[0]->ActivateTowerBoost(0, 0, false);
    const std::vector<std::int32_t> played = local[0]->Levels();
    EXPECT_EQ(std::count(played.begin(), played.end(), 1), 2);
    // Frames run until at least one mirrored tower has left level 0, since the record needs time
    // to cross the relay.
    ASSERT_TRUE(relay.FrameUntil([&] { return mirror[1]->Levels() != std::vector<std::int32_t>(kRelayTowers, 0); }));
    EXPECT_EQ(mirror[1]->Levels(), played) << "the other device boosts the same two towers";
    EXPECT_EQ(screens[1]->GetPowerUses().at(0).at(FlagNames::PowerName::kTowerPower_MegaBoost), 1u);

    // The controller holds a raw pointer to screen 1, so it stops listening before the screens are
    // destroyed.
    opponent.Subscribe(nullptr);
    for (std::unique_ptr<CGameScreen> &screen : screens)
        screen.reset();
}
} // namespace GameScreenBoostRelayTestDetail
