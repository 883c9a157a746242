/*
 * Builds room cards inside a running game and checks their layout, their flipping and which
 * buttons answer a tap. The fixture waits for the main menu to settle, then adds a screen of its
 * own with a backdrop and a scroller holding two cards. The cards' buttons report to that screen,
 * which counts clicks by button name, so a test sets a card's state, taps through the driver and
 * compares counts. Flips take several frames and must be run to their end before the card's side
 * is checked.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/RoomScrollerItem.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace RoomCardTestDetail
{
// An upper bound in frames for the start-up waits, which end as soon as their condition holds.
constexpr int kRoomCardLoadFrames = 100000;

// Keeps its base's screen name, so the tests wait for it and tap it as "BlankScreen".
class CRoomCardHolderScreen : public CBlankScreen
{
public:
    CRoomCardHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override { StartUsingAsset(CAssetBag::eAssetType_Texture, "championship"); }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        if (info.event == eButtonEvent_Clicked)
            ++m_clicks[button->GetName()];
    }
    // Reading a missing name with [] inserts 0, so a button never clicked compares as zero clicks.
    std::map<std::string, int> m_clicks;
};

// Two room cards side by side in a scroller, the first at its centre: "Arena" with a watch-ad entry, "Vault" with one entry button.
class CRoomCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        // Both waits come before the test screen is added, so the menu is no longer changing
        // underneath it.
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kRoomCardLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kRoomCardLoadFrames));
        // A screen of the test's own hosts the room cards under test.
        m_holder = new CRoomCardHolderScreen();
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kRoomCardLoadFrames));
        CZorbsXR9Game &game = m_driver.GetGame();
        // The cards stand on a plain backdrop of their own: the menu's texts do not show between them.
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->logicalWidth);
        const float height = static_cast<float>(metrics->logicalHeight);
        auto *backdrop = new CColouredQuad(width / 2.0f, height / 2.0f, width, height);
        backdrop->SetColourRGBA(40, 40, 48, 255, CColouredQuad::kAllCorners);
        m_holder->GetRoot().AddChild(backdrop);
        m_scroller = new CDynamicScroller(game.GetSystemPointers(), 184.0f, 160.0f, 600.0f, 300.0f);
        m_scroller->m_step = CVec2(200.0f, 0.0f);
        m_scroller->m_spacing = 200.0f;
        m_holder->GetRoot().AddChild(m_scroller);
        // The item's index and the last LoadCard argument both come from m_items before the push
        // below: "Arena" gets 0 and true, "Vault" gets 1 and false. That flag is what gives only
        // the first card its second button.
        for (const char *room : {"Arena", "Vault"})
        {
            auto *item = new CRoomScrollerItem(room, static_cast<std::int32_t>(m_items.size()));
            m_scroller->AddItem(item);
            ASSERT_NE(item->LoadCard(game.m_pTextureManager, game.m_pFontManager, game.m_pInput, m_items.empty()),
                      nullptr);
            for (CSpriteChangeButton *button : {item->m_entryButton, item->m_secondButton, item->m_thirdButton})
            {
                // "Vault" has no second button, so its entry in this list is null.
                if (button != nullptr)
                    button->AddDelegate({0xF, eButtonEvent_Clicked, m_holder});
            }
            m_items.push_back(item);
        }
        // Lets the new cards go through two frames before a test reads positions or taps.
        m_driver.RunFrames(2);
    }
    void TearDown() override
    {
        // GoogleTest also calls TearDown after a fatal failure in SetUp, when the screen may not
        // exist yet. The scroller is a child of this root, so m_scroller must not be used
        // afterwards.
        if (m_holder != nullptr)
            m_holder->GetRoot().DeleteChildren();
    }
    // A missing second button counts as off; the entry and third buttons must exist.
    static bool AllOff(const CRoomScrollerItem &item)
    {
        return item.m_entryButton->IsDisabled() && item.m_thirdButton->IsDisabled() &&
               (item.m_secondButton == nullptr || item.m_secondButton->IsDisabled());
    }
    // Call it after FlipCard, since it returns at once when no flip is under way. A timeout here
    // ends only this helper, not the calling test, so callers check the resulting side themselves.
    void RunFlip(CRoomScrollerItem &item)
    {
        ASSERT_TRUE(m_driver.RunUntil([&item] { return !item.GetCard()->IsFlipping(); }, 200));
    }

    CUIDriver m_driver;
    CRoomCardHolderScreen *m_holder = nullptr;
    CDynamicScroller *m_scroller = nullptr;
    std::vector<CRoomScrollerItem *> m_items;
};
} // namespace RoomCardTestDetail

using RoomCardTestDetail::CRoomCardTest;

TEST_F(CRoomCardTest, CardsAreBuiltFromTheRoomCardLayouts)
{
    CRoomScrollerItem &arena = *m_items[0];
    EXPECT_EQ(arena.m_entryButton->GetName(), "RoomArena");
    ASSERT_NE(arena.m_secondButton, nullptr);
    EXPECT_EQ(arena.m_secondButton->GetName(), "RoomArena_WATCHAD");
    EXPECT_EQ(arena.m_thirdButton->GetName(), "HelpArena");
    // Side by side, the entry button on the left.
    EXPECT_LT(arena.m_entryButton->GetPosition().x, 0.0f);
    EXPECT_GT(arena.m_secondButton->GetPosition().x, 0.0f);
    EXPECT_EQ(arena.GetCard()->GetCurrent(), 0u);
    EXPECT_EQ(arena.GetCard()->GetAnimations().size(), 2u);
    ASSERT_NE(arena.m_statusText->GetParent(), nullptr);
    EXPECT_FALSE(arena.m_statusText->GetParent()->IsShown());
    // A second load returns the card already built, even with null managers, and does not build
    // another.
    EXPECT_EQ(arena.LoadCard(nullptr, nullptr, nullptr, false), arena.GetCard());

    CRoomScrollerItem &vault = *m_items[1];
    EXPECT_EQ(vault.m_secondButton, nullptr);
    // A lone entry button sits at the card's centre instead of left of it.
    EXPECT_FLOAT_EQ(vault.m_entryButton->GetPosition().x, 0.0f);
}

TEST_F(CRoomCardTest, TapsReachOnlyTheButtonsTheCardSideAndAdvertAllow)
{
    CRoomScrollerItem &arena = *m_items[0];
    std::map<std::string, int> &clicks = m_holder->m_clicks;
    arena.UpdateButtons(false, true, true);
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "RoomArena_WATCHAD"));
    EXPECT_EQ(clicks["RoomArena_WATCHAD"], 1);

    // Without an advert the second button stays off while the entry button works.
    arena.UpdateButtons(false, false, true);
    EXPECT_TRUE(arena.m_secondButton->IsDisabled());
    // The tap itself succeeds even on a disabled button, so only the unchanged count shows that
    // the click was held back.
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "RoomArena_WATCHAD"));
    EXPECT_EQ(clicks["RoomArena_WATCHAD"], 1);
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "RoomArena"));
    EXPECT_EQ(clicks["RoomArena"], 1);

    // Showing its back, every button is off whatever the arguments; turned back, they return.
    arena.FlipCard(true);
    RunFlip(arena);
    EXPECT_EQ(arena.GetCard()->GetCurrent(), 1u);
    EXPECT_FALSE(arena.m_frontShowing);
    EXPECT_TRUE(AllOff(arena));
    // The same arguments enabled the watch-ad button while the front was showing.
    arena.UpdateButtons(false, true, true);
    EXPECT_TRUE(AllOff(arena));
    arena.FlipCard(true);
    RunFlip(arena);
    EXPECT_TRUE(arena.m_frontShowing);
    EXPECT_FALSE(arena.m_entryButton->IsDisabled());
    // No UpdateButtons call follows the flip. The button was off when the card left its front, so
    // being on now matches the arguments passed while the back was showing.
    EXPECT_FALSE(arena.m_secondButton->IsDisabled());
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "HelpArena"));
    EXPECT_EQ(clicks["HelpArena"], 1);
    // The info icon answers a touch a fifth of its width beside it (its hit area is half as large again),
    // but not one a whole width away.
    CVec2 low;
    CVec2 high;
    ASSERT_TRUE(arena.m_thirdButton->GetWorldBounds(low, high));
    const float width = high.x - low.x;
    const float middle = (low.y + high.y) * 0.5f;
    // A hit area 1.5 times the width reaches a quarter of the width past each edge. For an icon 40
    // wide centred on 0, the edge is at 20 and the hit area ends at 30: this tap lands at 28 and
    // counts, the later one at 60 does not.
    m_driver.TapAt(CVec2(high.x + width * 0.2f, middle));
    m_driver.RunFrames(2);
    EXPECT_EQ(clicks["HelpArena"], 2);
    m_driver.TapAt(CVec2(high.x + width, middle));
    m_driver.RunFrames(2);
    EXPECT_EQ(clicks["HelpArena"], 2);
}

TEST_F(CRoomCardTest, PictureOfACardWithoutAnAdvertAndOneShowingItsBack)
{
    // Only the picture needs graphics, but the skip leaves out the check of the flipped "Vault"
    // card as well.
    if (!m_driver.HasGraphics())
        GTEST_SKIP() << "no graphics";
    CRoomScrollerItem &arena = *m_items[0];
    CRoomScrollerItem &vault = *m_items[1];
    arena.m_playersText->SetText("Active Players:\n1,250");
    arena.UpdateButtons(false, false, true);
    vault.GetRulesText()->SetText("Rules");
    vault.FlipCard(true);
    RunFlip(vault);
    // Covers the card without a second button, where AllOff has just two buttons to look at.
    EXPECT_TRUE(AllOff(vault));
    m_driver.RunFrames(10);
    // Checks only that a screenshot was saved; its pixels are not compared with anything.
    EXPECT_FALSE(m_driver.SaveScreenshot("room_cards.png").empty());
}
