/*
 * Checks what Decal::CreateDisplay builds from a list of decal names and from a single name,
 * inside a launched game. The fixture launches the game, waits for the main menu, adds a blank
 * screen and makes the asset bag that the displays draw on. The tests read the children of each
 * returned display as sprites and compare their positions, scales, sprite infos and colours with
 * fixed values. A display added under the blank screen's root is deleted in TearDown; one that is
 * never added must be deleted by the test itself.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Decals/Decals.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Support/LogCapture.h"
#include "Utilities/Misc/AssetBag.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DecalsTestDetail
{
constexpr int kDecalsLoadFrames = 100000;

class CDecalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kDecalsLoadFrames));
        // A blank screen of the test's own hosts the widgets under test.
        m_holder = new CBlankScreen(nullptr);
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kDecalsLoadFrames));
        m_assets = boost::make_shared<CAssetBag>(m_driver.GetGame().GetSystemPointers(), "DecalsTest");
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, and m_holder is still null if the
        // launch or the menu wait was what failed.
        if (m_holder != nullptr)
            m_holder->GetRoot().DeleteChildren();
    }
    CTextureManager *Textures() { return m_driver.GetGame().m_pTextureManager; }
    static std::vector<CSprite *> SpritesOf(CBasePositionableObject &root)
    {
        std::vector<CSprite *> sprites;
        // A child that is not a CSprite goes in as null, so the size and indexes still match the
        // child list.
        for (CBasePositionableObject &child : root.GetChildren())
            sprites.push_back(dynamic_cast<CSprite *>(&child));
        return sprites;
    }

    // Members are destroyed in reverse order, so the asset bag is released before the driver whose
    // game it was made from.
    CUIDriver m_driver;
    CBlankScreen *m_holder = nullptr;
    boost::shared_ptr<CAssetBag> m_assets;
};
} // namespace DecalsTestDetail

using DecalsTestDetail::CDecalsTest;

TEST_F(CDecalsTest, SetsOfOneToFiveSitInTwoCentredRows)
{
    const std::vector<std::string> names = {"scalper", "king", "queen", "heartbreaker", "mockery"};
    // places[n - 1] holds the layout for n decals: the row at y = 15 takes the larger half, the
    // row at y = -15 the rest, 35 units apart and centred on x = 0. Five split into three (-35, 0,
    // 35) and two (-17.5, 17.5).
    const std::vector<std::vector<CVec2>> places = {
        {{0, 15}},
        {{0, 15}, {0, -15}},
        {{-17.5f, 15}, {17.5f, 15}, {0, -15}},
        {{-17.5f, 15}, {17.5f, 15}, {-17.5f, -15}, {17.5f, -15}},
        {{-35, 15}, {0, 15}, {35, 15}, {-17.5f, -15}, {17.5f, -15}},
    };
    for (size_t n = 1; n <= names.size(); ++n)
    {
        SCOPED_TRACE(n);
        const std::vector<std::string> set(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n));
        CBasePositionableObject *display = Decal::CreateDisplay(set, m_assets, Textures());
        ASSERT_NE(display, nullptr);
        // Added before the checks, so the root owns the display even when an ASSERT below ends the
        // test early.
        m_holder->GetRoot().AddChild(display);
        const std::vector<CSprite *> sprites = SpritesOf(*display);
        ASSERT_EQ(sprites.size(), n);
        for (size_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(sprites[i]->GetPosition(), places[n - 1][i]) << i;
            EXPECT_FLOAT_EQ(sprites[i]->GetScale().x, 0.55f);
            // Only the queen carries its own colours; the plain decals are drawn black.
            const bool coloured = set[i] == "queen";
            // The same sprite info pointer is expected, not an equal copy: for "king" it is sprite
            // "king_varo" of sheet "Decals/king", for "queen" it is "queen_varo_colour" of
            // "Decals/queen".
            EXPECT_EQ(sprites[i]->GetSpriteInfo(),
                      Textures()->GetSpriteInfoPtr("Decals/" + set[i], set[i] + (coloured ? "_varo_colour" : "_varo")));
            EXPECT_EQ(sprites[i]->GetColour(0), coloured ? CRGBA(255, 255, 255, 255) : CRGBA(0, 0, 0, 255)) << i;
        }
        // The smaller sets stay under the root but hidden, so the screenshot shows the set of five
        // alone.
        if (n != names.size())
            display->SetShown(false);
        else
            display->SetPosition(284.0f, 160.0f);
    }
    // An empty list still gives a display, just one without children; null is kept for a single
    // name that is refused.
    CBasePositionableObject *empty = Decal::CreateDisplay(std::vector<std::string>(), m_assets, Textures());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetChildren().empty());
    delete empty;
    if (m_driver.HasGraphics())
    {
        m_driver.RunFrames(3);
        EXPECT_FALSE(m_driver.SaveScreenshot("decal_set.png").empty());
    }
}

TEST_F(CDecalsTest, SingleDecalShowsOnThreeExamplesAndMissingOrUnknownDecalsGiveNothing)
{
    CBasePositionableObject *single = Decal::CreateDisplay("king", m_assets, Textures());
    ASSERT_NE(single, nullptr);
    m_holder->GetRoot().AddChild(single);
    EXPECT_FLOAT_EQ(single->GetScale().x, 0.75f);
    const std::vector<CSprite *> examples = SpritesOf(*single);
    ASSERT_EQ(examples.size(), 3u);
    const char *names[] = {"decal_example_green", "decal_example_yellow", "decal_example_blue"};
    const float scales[] = {0.8f, 0.8f, 1.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(examples[i]->GetSpriteInfo(), Textures()->GetSpriteInfoPtr("shop_decals", names[i]));
        // Each example sprite carries the decal as its own single child, so the decal's position
        // and scale are relative to that example.
        const std::vector<CSprite *> decal = SpritesOf(*examples[i]);
        ASSERT_EQ(decal.size(), 1u);
        EXPECT_EQ(decal[0]->GetPosition(), CVec2(0.0f, -2.0f));
        EXPECT_FLOAT_EQ(decal[0]->GetScale().x, scales[i]);
        EXPECT_EQ(decal[0]->GetColour(0), CRGBA(0, 0, 0, 255));
    }
    EXPECT_EQ(examples[2]->GetPosition(), CVec2(0.0f, -5.0f));

    CLogCapture log;
    // Every decal of the list ships its sheet; names that are no decal at all give nothing.
    for (CBasePositionableObject *shown : {Decal::CreateDisplay("boo", m_assets, Textures()),
                                           Decal::CreateDisplay(std::vector<std::string> {"king", "boo"}, m_assets,
                                                                Textures())})
    {
        ASSERT_NE(shown, nullptr);
        // These displays were never added to a screen, so nothing else deletes them.
        shown->DeleteChildren();
        delete shown;
    }
    EXPECT_EQ(log.Count("Missing decal sprite info"), 0u);
    EXPECT_EQ(Decal::CreateDisplay("../king", m_assets, Textures()), nullptr);
    CBasePositionableObject *skipped = Decal::CreateDisplay(std::vector<std::string> {"x/y", "king"}, m_assets,
                                                            Textures());
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->GetChildren().size(), 1u);
    // One message comes from the single "../king" and one from "x/y" in the list, where the other
    // name is still shown.
    EXPECT_EQ(log.Count("Skipping unknown decal"), 2u);
    skipped->DeleteChildren();
    delete skipped;
}
