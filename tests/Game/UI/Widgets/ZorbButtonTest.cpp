/*
 * Checks what a button shows for a given set, and how a scroller item treats its button near the
 * edge of the strip. Both tests walk a table of cases and build a new button for each row. The
 * first reads the button before and after unlocking; the second processes the item once visible
 * and once hidden.
 */
#include "Game/UI/Widgets/ZorbButton.h"

#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/ScreenMetrics.h"

#include "Game/UI/Widgets/Match/HudWidgetFixture.h"

namespace
{
using ZorbButtonTest = CHudWidgetFixture;
} // namespace

TEST_F(ZorbButtonTest, PriceAndIncomeTextsAndTheLockedLook)
{
    struct SCase
    {
        float cost;
        float income;
        std::uint32_t type;
        const char *price;
        const char *incomeText;
        std::uint8_t red;
        bool repeat;
    };
    // Prices are cut, not rounded: 999.9 gives "$999" and 1550 gives "$1.5K", with thousands used
    // from 1000 on. The sign stands before the dollar, and zero income gets a plus. Only the
    // negative income expects red 233.
    const SCase cases[] = {
        {999.9f, 0.0f, 2, "$999", "+$0", 0, true},
        {1000.0f, -2.0f, 2048, "$1.0K", "-$2", 233, true},
        {2500.0f, 0.5f, 4096, "$2.5K", "+$0.5", 0, false},
        {1550.0f, 3.0f, 16384, "$1.5K", "+$3", 0, false},
    };
    const boost::shared_ptr<CFont> font = m_fonts.GetFont("verodizu_22_black_stroke");
    for (const SCase &test : cases)
    {
        SZorbSetInfo set;
        set.cost = test.cost;
        set.incomeChange = test.income;
        set.zorbType = test.type;
        set.quantity = 12;
        set.unlockRound = 7;
        CZorbButton button(nullptr, CZorbButton::kName, &m_textures, &set, nullptr, font, font);
        EXPECT_EQ(button.m_priceLabel->GetText(), test.price);
        EXPECT_EQ(button.m_incomeText->GetText(), test.incomeText);
        EXPECT_EQ(button.m_incomeText->GetColourTop().r, test.red) << test.incomeText;
        EXPECT_EQ(button.m_repeat, test.repeat) << test.type;
        // Locked after construction: the padlock and the round, nothing else.
        EXPECT_EQ(button.m_state, CZorbButton::eState_Locked);
        EXPECT_TRUE(button.m_lockIcon->IsShown());
        EXPECT_EQ(button.m_unlockRoundLabel->GetText(), "7");
        EXPECT_FALSE(button.m_priceLabel->IsShown());
        // The price text was set while its label was still hidden, so unlocking only has to show
        // it. The income text stays out of sight.
        button.ShowUnlocked();
        EXPECT_TRUE(button.m_priceLabel->IsShown());
        EXPECT_EQ(button.m_countText->GetText(), "12");
        EXPECT_FALSE(button.m_lockIcon->IsShown());
        EXPECT_FALSE(button.m_incomeText->IsShown());
    }
}

TEST_F(ZorbButtonTest, ScrollerItemFadesAndDisablesPastTheMargin)
{
    // A phone strip scrolling vertically: the window is 60 high around 0, with a margin of 10.
    GetScreenMetrics()->deviceClass = SScreenMetrics::kDevicePhone;
    CDynamicScroller scroller(Side(), 0.0f, 0.0f, 200.0f, 60.0f);
    SZorbSetInfo set;
    struct SCase
    {
        float y;
        float alpha;
        bool disabled;
    };
    // Fading starts 30 - 10 = 20 from the centre and takes 15 units: 27.5 gives 1 - 7.5 / 15 =
    // 0.5, and -35 and 50 both give 0. The button is still enabled at alpha 0.5 but disabled at
    // 28, where alpha is about 0.47.
    const SCase cases[] = {
        {0.0f, 1.0f, false}, {20.0f, 1.0f, false}, {27.5f, 0.5f, false}, {28.0f, 1.0f - 8.0f / 15.0f, true},
        {-35.0f, 0.0f, true}, {50.0f, 0.0f, true},
    };
    for (const SCase &test : cases)
    {
        CZorbButtonScrollerItem item;
        item.m_scroller = &scroller;
        item.SetParent(&scroller);
        item.SetPosition(0.0f, test.y);
        auto *button = new CZorbButton(nullptr, CZorbButton::kName, &m_textures, &set, nullptr, {}, {});
        item.AddChild(button);
        item.Process(0.0f);
        EXPECT_NEAR(item.GetAlpha(), test.alpha, 1e-5f) << test.y;
        EXPECT_EQ(button->IsDisabled(), test.disabled) << test.y;
        // Hiding the item must also enable the button again, even in rows such as 50 where the
        // first pass disabled it.
        item.m_visible = false;
        item.Process(0.0f);
        EXPECT_FALSE(item.IsShown());
        EXPECT_FALSE(button->IsDisabled());
    }
}
