#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/TempFolder.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/Lobby/TowerSelectRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace loadout_towers_match_test
{
// The lobby's loadout candidates that have a tower definition, by name.
std::vector<std::string> DefinedCandidates()
{
    const CTowerFactory names;
    std::vector<std::string> defined;
    for (std::uint64_t tower : TowerSelectRules::Candidates())
    {
        const std::string name = names.FlagToString(FlagNames::kTowerTable_TowerType, tower);
        if (std::filesystem::is_regular_file(std::string(QF_SOURCE_DIR) + "/Assets/JSON/TowerDefinitions/" + name +
                                             ".tower"))
            defined.push_back(name);
    }
    return defined;
}

// Every defined loadout candidate loads as a match's loadout, is placed on the board, takes an upgrade on each
// path and fires at a wave: the shooting towers pop its Zorbs, the ice tower freezes them and the goo sprayer
// glues them.
TEST(LoadoutTowersMatch, EveryDefinedCandidateIsPlacedUpgradedAndFights)
{
    const std::vector<std::string> towers = DefinedCandidates();
    for (const char *expected : {"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower", "DuruvRaziri", "VedeVorir",
                                 "IceTower", "GooSprayer", "SuperRaziri", "RaziriApprentice", "RapidDarter",
                                 "ZoziRavud"})
        EXPECT_NE(std::find(towers.begin(), towers.end(), expected), towers.end()) << expected;
    for (const std::string &tower : towers)
    {
        SCOPED_TRACE(tower);
        const CTempFolder folder {"zg_loadout_towers"};
        SMatchStart start;
        start.towers = {tower};
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        ASSERT_EQ(match.GetStartError(), "");
        CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
        local.m_pGameProfile->m_money = 100000.0;
        match.QueueCommand({2, "build", tower, 60.0f, -50.0f});
        match.QueueCommand({4, "upgrade", "", 0.0f, 0.0f, 1, 0});
        match.QueueCommand({6, "upgrade", "", 0.0f, 0.0f, 1, 1});
        ASSERT_TRUE(match.QueueWave(0, "RedGroup1", true));
        // The status each effect-only tower puts on the Zorbs it reaches; 0 for the shooting towers.
        const std::uint64_t status = tower == "IceTower"     ? FlagNames::StatusEffect::kIce
                                     : tower == "GooSprayer" ? FlagNames::StatusEffect::kGlue
                                                             : 0;
        bool statusSeen = false;
        for (int frame = 0; frame < 400 && !match.IsOver(); ++frame)
        {
            match.RunFrame(3);
            for (const CZorb *zorb : local.m_pZorbManager->GetObjects())
                statusSeen = statusSeen || (status != 0 && zorb->HasStatusEffect(status));
        }
        EXPECT_EQ(statusSeen, status != 0);
        const auto &placed = local.m_pTowerManager->GetObjects();
        ASSERT_FALSE(placed.empty());
        const CBaseTower *built = placed.front();
        EXPECT_EQ(local.m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, built->m_properties.type),
                  tower);
        EXPECT_EQ(built->GetUpgradeLevel(0), 1);
        EXPECT_EQ(built->GetUpgradeLevel(1), 1);
        // The freezing and gooing towers slow Zorbs without popping them at these levels.
        EXPECT_EQ(built->GetPops() > 0, status == 0) << built->GetPops();
    }
}

// The ice tower's last upgrade of its second path gives it an ability: the side lists the hand-fired weapon the
// HUD's ability buttons show, and using it freezes every Zorb on the track at once (the whole-track freeze, not
// the tower's own ring); the ability then cools down and a second use at once is refused.
TEST(LoadoutTowersMatch, TheIceTowersLastSecondPathUpgradeIsAnAbilityThatFreezesTheTrack)
{
    const CTempFolder folder {"zg_loadout_ability"};
    SMatchStart start;
    start.towers = {"IceTower"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    ASSERT_EQ(match.GetStartError(), "");
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    local.m_pGameProfile->m_money = 100000.0;
    match.QueueCommand({2, "build", "IceTower", 60.0f, -50.0f});
    for (std::uint64_t level = 0; level < 4; ++level)
        match.QueueCommand({4 + 2 * level, "upgrade", "", 0.0f, 0.0f, 1, 1});
    const auto &placed = local.m_pTowerManager->GetObjects();
    for (int frame = 0; frame < 100 && (placed.empty() || placed.front()->GetUpgradeLevel(1) < 4); ++frame)
        match.RunFrame(3);
    ASSERT_EQ(placed.size(), 1u);
    const CBaseTower &tower = *placed.front();
    ASSERT_EQ(tower.GetUpgradeLevel(1), 4);
    ASSERT_NE(local.m_pManualWeaponManager, nullptr);
    const CManualWeaponManager::tWeapons *group =
        local.m_pManualWeaponManager->GetWeapons(static_cast<std::int32_t>(FlagNames::WeaponName::kAbsoluteZero));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 1u);
    CWeapon *ability = group->front();
    EXPECT_TRUE(ability->m_properties.manuallyFired);
    EXPECT_EQ(ability->m_state, CWeapon::kReady);

    // Used in a round once Zorbs are on the track: the Zorbs then on it are frozen by the ability (hand-fired
    // weapons fire only while a round runs).
    const auto frozen = [&local] {
        std::size_t count = 0;
        for (const CZorb *zorb : local.m_pZorbManager->GetObjects())
            count += zorb->HasStatusEffect(FlagNames::StatusEffect::kAbsoluteZero) ? 1 : 0;
        return count;
    };
    for (int frame = 0; frame < 2000 && !match.IsOver() &&
                        (!local.m_pRoundManager->IsRoundRunning() || local.m_pZorbManager->GetObjects().size() < 3);
         ++frame)
        match.RunFrame(3);
    ASSERT_TRUE(local.m_pRoundManager->IsRoundRunning());
    ASSERT_GE(local.m_pZorbManager->GetObjects().size(), 3u);
    EXPECT_EQ(frozen(), 0u);
    const std::uint64_t use = match.GetStepCount() + 1;
    match.QueueCommand({use, "ability", "", 0.0f, 0.0f, static_cast<std::int32_t>(tower.GetId()), 0, 1});
    match.QueueCommand({use + 1, "ability", "", 0.0f, 0.0f, static_cast<std::int32_t>(tower.GetId()), 0, 1});
    for (int frame = 0; frame < 10; ++frame)
        match.RunFrame(3);
    EXPECT_GE(frozen(), 3u);
    EXPECT_EQ(ability->m_state, CWeapon::kCoolingDown);
    EXPECT_GT(ability->GetCooldownLeft(), 40.0f);
}
} // namespace loadout_towers_match_test
