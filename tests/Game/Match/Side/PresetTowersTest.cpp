/*
 * Builds preset towers from the program's own definitions and checks how they stand in a side's
 * tower manager. PresetTowers::Build makes the tower with the factory and leaves it, already
 * upgraded, in the manager passed in. Factory and manager have to be bound to each other first:
 * the fixture does this for its own manager, and the last test repeats it for each board it loads
 * through CMap.
 */
#include "Game/Match/Side/PresetTowers.h"
#include "Game/Match/Side/TowerUpgrades.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tower factory over the program's own tower definitions, making towers for one side's manager.
class PresetTowersTest : public testing::Test
{
protected:
    // The loader and the texture manager take pointers to members declared before them, so the
    // declaration order has to stay.
    PresetTowersTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR)), m_loader(m_fileIO.get()),
          m_textures(&m_loader, m_fileIO.get())
    {
        m_factory.Equip(nullptr, &m_textures, m_fileIO.get());
        m_upgrades.Equip(nullptr, &m_textures, m_fileIO.get());
        UpgradeThrough(m_towers);
    }

    // The manager's towers come from the factory and take its upgrades.
    void UpgradeThrough(CTowerManager &towers)
    {
        // The factory serves one side at a time and is given a pointer to this manager's ids, so
        // call this again before building for another manager.
        STowerFactorySide side;
        side.towerIds = &towers.GetTowerIds();
        side.upgradeFactory = &m_upgrades;
        m_factory.SetSide(side);
        STowerManagerSide managerSide;
        TowerUpgrades::Bind(managerSide, m_factory, nullptr, {});
        towers.SetSide(managerSide);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureLoader m_loader;
    CTextureManager m_textures;
    CUpgradeFactory m_upgrades;
    CTowerFactory m_factory;
    CTowerManager m_towers;
};
} // namespace

TEST_F(PresetTowersTest, APresetTowerStandsUpgradedTintedAndUnsellable)
{
    ASSERT_TRUE(PresetTowers::Build({"ZadiDaviv", CVec2(12.5f, 40.0f), {2, 1}}, m_factory, m_towers));
    ASSERT_EQ(m_towers.GetObjects().size(), 1u);
    const CBaseTower *tower = m_towers.GetObjects()[0];
    EXPECT_EQ(tower->GetPosition(), CVec2(12.5f, 40.0f));
    EXPECT_EQ(tower->GetUpgradeLevel(0), 2);
    EXPECT_EQ(tower->GetUpgradeLevel(1), 1);
    EXPECT_FALSE(tower->m_sellable);
    EXPECT_EQ(tower->GetTint(), CRGBA(0, 0, 0, 64));
    EXPECT_EQ(tower->m_moneySpent, 0u);

    // Upgrades past the last level stop there.
    ASSERT_TRUE(PresetTowers::Build({"ZadiDaviv", CVec2(), {4000000000u, 0}}, m_factory, m_towers));
    // The requested count is above 2147483647, the largest signed 32-bit value, and would turn
    // negative if narrowed before the limit was applied.
    EXPECT_EQ(m_towers.GetObjects()[1]->GetUpgradeLevel(0), CBaseTower::kMaxUpgradeLevel);
}

TEST_F(PresetTowersTest, TypesWithoutDefinitionBuildNothing)
{
    CLogCapture log;
    // An unknown name, a path that ends in an existing type's name, and an empty name.
    for (const char *type : {"NoSuchTower", "../TowerDefinitions/ZadiDaviv", ""})
    {
        SCOPED_TRACE(type);
        EXPECT_FALSE(PresetTowers::Build({type, CVec2(), {1, 0}}, m_factory, m_towers));
    }
    EXPECT_EQ(log.Count("Preset tower refused"), 3u);
    EXPECT_TRUE(m_towers.GetObjects().empty());
}

// The authored level of Harbour builds its preset tower through the side's factory, with no GPU.
TEST_F(PresetTowersTest, HarboursLevelBuildsItsPresetTowerOnEachSide)
{
    CTrackList tracks;
    tracks.Load(m_fileIO.get());
    for (bool rightSide : {false, true})
    {
        SCOPED_TRACE(rightSide ? "right" : "left");
        CTowerManager towers;
        // A fresh manager for each board keeps the count at one; the shared factory has to be
        // pointed at it before the map loads.
        UpgradeThrough(towers);
        CPathManager paths;
        CPath *roundPath = nullptr;
        paths.SetSide({m_fileIO.get(), nullptr, &roundPath, nullptr, nullptr});
        SMapSide side;
        side.tracks = &tracks;
        side.fileIO = m_fileIO.get();
        side.textures = &m_textures;
        side.pathManager = &paths;
        // Captures this pass's manager by reference, so the tower the map asks for during Load
        // lands in the manager checked below.
        side.buildPresetTower = [&](const SPresetTower &tower) { return PresetTowers::Build(tower, m_factory, towers); };
        CMap map;
        map.SetSide(side);
        // Each board is 240 wide. A tower 60 from the left board's left edge stands 60 from the
        // right board's right edge, 480 - 60 = 420; a plain shift would give 300.
        const float left = rightSide ? 240.0f : 0.0f;
        ASSERT_TRUE(map.Load("Harbour", false, left, left + 240.0f, 0.0f, 320.0f, rightSide, false));
        ASSERT_EQ(towers.GetObjects().size(), 1u);
        const CBaseTower *tower = towers.GetObjects()[0];
        // The right board mirrors the left one.
        EXPECT_EQ(tower->GetPosition(), CVec2(rightSide ? 420.0f : 60.0f, 160.0f));
        EXPECT_EQ(tower->GetUpgradeLevel(0), 2);
        EXPECT_EQ(tower->GetUpgradeLevel(1), 1);
        EXPECT_FALSE(tower->m_sellable);
    }
}
