/*
 * Launches the whole game through the UI driver and checks tower buttons on a bare screen added
 * over the main menu. The fixture builds the buttons, either placed alone or as items of a
 * scroller, and hangs them under the holder screen's root, which frees them at the end of a test.
 * Two tests step the tree by hand with exact times, so fades and pops can be compared with worked
 * values. The other two run real frames and save screenshots, and are skipped where there are no
 * graphics. Textures have to be loaded before a button is built, so the set-up waits for the
 * holder screen to run first.
 */
#include "platform/desktop/UIDriver.h"
#include "Support/UI/ScreenshotPixel.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Game/UI/Widgets/TowerButtonScrollerItem.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace TowerButtonTestDetail
{
// An upper bound on the frames waited for a screen to run, not a fixed delay: the wait ends as
// soon as the screen runs.
constexpr int kTowersLoadFrames = 100000;

// Keeps the base screen's name, which is why the set-up waits for "BlankScreen". It requests the
// textures itself because the buttons look up their sprites by sheet name, for example
// "tower_placeholder" in "lobby_screen".
class CTowerHolderScreen : public CBlankScreen
{
public:
    CTowerHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
        StartUsingAsset(CAssetBag::eAssetType_Texture, "shop_towers");
    }
};

// A 300 wide scroller at (284, 200) of three items, one tower button each; the last item also holds a plain
// button.
class CTowerButtonTest : public ::testing::Test
{
protected:
    // A failed assertion here leaves the rest of the set-up undone and the test body unrun, but
    // the tear-down still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kTowersLoadFrames));
        // A screen of the test's own hosts the tower buttons under test.
        m_holder = new CTowerHolderScreen();
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kTowersLoadFrames));
        m_roda.icon = "icon_roda_reraru";
        m_power.icon = "icon_power";
    }
    void TearDown() override
    {
        // Null when the launch or the menu failed before the holder was made. The buttons are
        // deleted here, while the driver's game and the tower definitions whose addresses they
        // were given still exist.
        if (m_holder != nullptr)
            m_holder->GetRoot().DeleteChildren();
    }
    // The caller must add the result to a parent, since nothing else here deletes it.
    CTowerButton *Button(const char *name, bool locked = false)
    {
        return new CTowerButton(m_driver.GetGame().m_pInput, name, m_driver.GetGame().m_pTextureManager,
                                "tower_button.json", "tower_placeholder", locked, true, true);
    }
    // Call it once per test: it appends to the item and tower lists, and the tests index those
    // from 0. Item 0 starts in the middle and the others follow one step apart to the right.
    CDynamicScroller *Scroller()
    {
        m_scroller = new CDynamicScroller(m_driver.GetGame().GetSystemPointers(), 284.0f, 200.0f, 300.0f, 80.0f);
        m_holder->GetRoot().AddChild(m_scroller);
        m_scroller->m_step = CVec2(82.5f, 0.0f);
        m_scroller->m_spacing = 82.5f;
        for (int i = 0; i < 3; ++i)
        {
            auto *item = new CTowerButtonScrollerItem();
            m_scroller->AddItem(item);
            m_towers.push_back(Button(i == 0 ? "mid" : i == 1 ? "near_edge" : "far"));
            item->AddChild(m_towers.back());
            m_items.push_back(item);
        }
        // Shares item 2 with a tower button, to show that hiding an item switches off both kinds
        // of button while showing it again restores just the tower button.
        m_plain = new CSpriteButton(m_driver.GetGame().m_pInput, "plain",
                                    m_driver.GetGame().m_pTextureManager->GetSpriteInfoPtr("lobby_screen",
                                                                                          "tower_deselect_icon"),
                                    false, 0.0f, 30.0f);
        m_items[2]->AddChild(m_plain);
        return m_scroller;
    }
    // Steps and scroll position put the items where a case wants them.
    void Place(float step, float position)
    {
        m_scroller->m_step = CVec2(step, 0.0f);
        m_scroller->m_spacing = step;
        m_scroller->SetScrollPosition(position);
        m_holder->GetRoot().ProcessAll(0.0f);
    }
    static float AlphaOf(CTowerButton &tower) { return tower.GetIcon()->GetAlpha(CSprite::kAllCorners); }

    CUIDriver m_driver;
    CTowerHolderScreen *m_holder = nullptr;
    CDynamicScroller *m_scroller = nullptr;
    std::vector<CTowerButtonScrollerItem *> m_items;
    std::vector<CTowerButton *> m_towers;
    CSpriteButton *m_plain = nullptr;
    // Passed to the buttons by address, so both definitions must outlive every button that shows
    // them.
    STowerInfo m_roda;
    STowerInfo m_power;
};
} // namespace TowerButtonTestDetail

using TowerButtonTestDetail::CTowerButtonTest;

TEST_F(CTowerButtonTest, ScrollerFadesAndDisablesTowerButtonsAtItsEdgesByTable)
{
    Scroller();
    m_towers[0]->SetTower(1, &m_roda, true);
    m_towers[0]->GreyOut();
    struct Case
    {
        const char *name;
        float step;
        float alpha;
        bool disabled;
    };
    // The edge's inner margin is 145 from the centre; item 1 sits one step out.
    const Case cases[] = {
        {"inside the margin", 100.0f, 1.0f, false},
        {"7.5 past the margin", 152.5f, 0.5f, true},
        {"20 past the margin", 165.0f, 0.0f, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        Place(test.step, 0.0f);
        EXPECT_NEAR(AlphaOf(*m_towers[1]), test.alpha, 0.01f);
        EXPECT_EQ(m_towers[1]->GetInnerButton()->IsDisabled(), test.disabled);
        // Greyed out in the middle: half alpha and no presses.
        EXPECT_NEAR(AlphaOf(*m_towers[0]), 0.5f, 0.01f);
        EXPECT_TRUE(m_towers[0]->GetInnerButton()->IsDisabled());
    }

    // Scrolled out of view: hidden, every button off; back in view only the tower button returns.
    Place(100.0f, 0.5f);
    ASSERT_FALSE(m_items[2]->m_visible);
    EXPECT_FALSE(m_items[2]->IsShown());
    EXPECT_TRUE(m_towers[2]->GetInnerButton()->IsDisabled());
    EXPECT_TRUE(m_plain->IsDisabled());
    Place(100.0f, -1.0f);
    EXPECT_TRUE(m_items[2]->IsShown());
    EXPECT_FALSE(m_towers[2]->GetInnerButton()->IsDisabled());
    EXPECT_TRUE(m_plain->IsDisabled());
}

TEST_F(CTowerButtonTest, TowersPopInAndLockedSlotsIgnoreThem)
{
    CTowerButton *tower = Button("slot");
    m_holder->GetRoot().AddChild(tower);
    // The lock's state is read from the compound button's animation time, so the inner button has
    // to be of this type.
    auto *compound = dynamic_cast<CCompoundSpriteButton *>(tower->GetInnerButton());
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(tower->GetIcon()->GetSpriteInfo(),
              m_driver.GetGame().m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "tower_placeholder"));

    tower->SetTower(7, &m_roda, true);
    EXPECT_EQ(tower->GetTowerType(), 7u);
    EXPECT_TRUE(tower->IsDeselectIconShown());
    EXPECT_FLOAT_EQ(tower->GetIcon()->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(tower->GetIcon()->GetPosition().y, -3.0f);
    // A scale set while the pop runs is where the pop ends.
    tower->ProcessAll(0.05f);
    tower->SetIconScale(1.5f);
    tower->ProcessAll(0.05f);
    EXPECT_GT(tower->GetIcon()->GetScale().x, 0.0f);
    tower->ProcessAll(0.1f);
    EXPECT_FLOAT_EQ(tower->GetIcon()->GetScale().x, 1.5f);

    // A null definition shows the placeholder, hides the deselect icon and still pops.
    tower->SetTower(7, nullptr, true);
    EXPECT_EQ(tower->GetTowerType(), 0u);
    EXPECT_FALSE(tower->IsDeselectIconShown());
    EXPECT_FLOAT_EQ(tower->GetIcon()->GetScale().x, 0.0f);
    // Lets the second pop finish at the kept scale of 1.5, which the locked case below relies on.
    tower->ProcessAll(0.2f);

    tower->Lock();
    EXPECT_FLOAT_EQ(compound->GetAnimation()->GetTime(), 0.2f);
    // Ignored while locked: the type stays 0 from the null definition, and the scale stays 1.5
    // where a started pop would have reset it to 0.
    tower->SetTower(3, &m_power, true);
    EXPECT_EQ(tower->GetTowerType(), 0u);
    EXPECT_FALSE(tower->IsDeselectIconShown());
    EXPECT_FLOAT_EQ(tower->GetIcon()->GetScale().x, 1.5f);
    tower->Unlock();
    EXPECT_FLOAT_EQ(compound->GetAnimation()->GetTime(), 0.0f);
    // With the last argument false the tower is set but its deselect icon stays hidden.
    tower->SetTower(3, &m_power, false);
    EXPECT_EQ(tower->GetTowerType(), 3u);
    EXPECT_FALSE(tower->IsDeselectIconShown());
}

TEST_F(CTowerButtonTest, PictureOfALockedAGreyedAndAFadingSlot)
{
    if (!m_driver.HasGraphics())
        GTEST_SKIP() << "no graphics";
    Scroller();
    m_towers[0]->Lock();
    m_towers[1]->SetTower(2, &m_power, false);
    m_towers[1]->GreyOut();
    m_towers[2]->SetTower(1, &m_roda, false);
    // The last slot stands 9.5 past the right margin, faded to about a third and clipped at the edge.
    Place(150.0f, -0.97f);
    m_driver.RunFrames(20);
    // Checks that a picture was saved, not what it shows.
    EXPECT_FALSE(m_driver.SaveScreenshot("tower_scroller.png").empty());
}

// The icon shader greys a desaturated button's icon: where two buttons with the same tower draw differently, the
// desaturated one is grey (its three channels within a few steps of each other), and they differ somewhere.
TEST_F(CTowerButtonTest, ADesaturatedIconDrawsInGreyThroughTheSaturationShader)
{
    if (!m_driver.HasGraphics())
        GTEST_SKIP() << "no graphics";
    // Set 200 apart, so the sampled squares, 30 to each side of a centre, cannot overlap.
    const CVec2 at[2] = {CVec2(180.0f, 160.0f), CVec2(380.0f, 160.0f)};
    CTowerButton *buttons[2] = {Button("colour"), Button("grey")};
    for (int i = 0; i < 2; ++i)
    {
        m_holder->GetRoot().AddChild(buttons[i]);
        buttons[i]->SetPosition(at[i].x, at[i].y);
        buttons[i]->SetTower(1, &m_roda, false);
    }
    // The one setting that differs between the buttons apart from name and place, so a difference
    // in colour comes from it.
    buttons[1]->m_desaturated = true;
    m_driver.RunFrames(30);
    const std::string picture = m_driver.SaveScreenshot("tower_button_desaturated.png");
    ASSERT_FALSE(picture.empty());
    int differing = 0;
    // A grid of 21 by 21 samples, each taken at the same offset from both centres.
    for (float dy = -30.0f; dy <= 30.0f; dy += 3.0f)
        for (float dx = -30.0f; dx <= 30.0f; dx += 3.0f)
        {
            const std::array<int, 3> colour = ScreenshotPixelAt(picture, at[0] + CVec2(dx, dy));
            const std::array<int, 3> grey = ScreenshotPixelAt(picture, at[1] + CVec2(dx, dy));
            ASSERT_GE(colour[0], 0);
            int change = 0;
            for (int c = 0; c < 3; ++c)
                change = std::max(change, std::abs(colour[c] - grey[c]));
            // Samples that hardly differ are passed over, as background shared by both may itself
            // be coloured. A pair such as (200, 120, 40) and (125, 125, 125) differs by 85 and
            // counts, and the grey one's spread of 0 passes.
            if (change <= 20)
                continue;
            ++differing;
            // The braced list makes minmax return copies, so low and high don't refer to
            // temporaries.
            const auto [low, high] = std::minmax({grey[0], grey[1], grey[2]});
            EXPECT_LE(high - low, 6) << "at offset " << dx << ", " << dy;
        }
    // Without this the test would pass when both icons draw alike, since every sample would be
    // skipped and no greyness checked.
    EXPECT_GT(differing, 10) << "the desaturated icon draws as the coloured one";
}
