/*
 * Builds preset towers through the tower factory and checks what ends up in the tower manager, or
 * that nothing does. The fixture wires the factory to files under the source tree and hands it the
 * ids of the same manager that Build fills. One test follows a valid type through its upgrades,
 * tint and sale state; the other feeds in type names that must be refused.
 */
#include "Game/PresetTowers.h"

#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/BaseTower.h"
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
    // The loader and the texture manager take the raw file pointer, so m_fileIO has to stay
    // declared before them: members are built in declaration order and destroyed in reverse.
    PresetTowersTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR)), m_loader(m_fileIO.get()),
          m_textures(&m_loader, m_fileIO.get())
    {
        m_factory.Equip(nullptr, &m_textures, m_fileIO.get());
        STowerFactorySide side;
        side.towerIds = &m_towers.GetTowerIds();
        m_factory.SetSide(side);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureLoader m_loader;
    CTextureManager m_textures;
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
    EXPECT_EQ(m_towers.GetObjects()[1]->GetUpgradeLevel(0), CBaseTower::kMaxUpgradeLevel);
}

TEST_F(PresetTowersTest, TypesWithoutDefinitionBuildNothing)
{
    CLogCapture log;
    // The second name is a type the other test builds, wrapped in a relative path, so a name must
    // not get through as a path either.
    for (const char *type : {"NoSuchTower", "../TowerDefinitions/ZadiDaviv", ""})
    {
        SCOPED_TRACE(type);
        EXPECT_FALSE(PresetTowers::Build({type, CVec2(), {1, 0}}, m_factory, m_towers));
    }
    // One log entry per refused name, the empty one included.
    EXPECT_EQ(log.Count("Preset tower refused"), 3u);
    EXPECT_TRUE(m_towers.GetObjects().empty());
}
