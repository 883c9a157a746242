#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/TempFolder.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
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
} // namespace loadout_towers_match_test
