/*
 * Checks the placing of a rule's icon, box and tick in two layouts, and the way locking and
 * selecting exclude each other. The items are built from plain quad frames and register their
 * button with a delegate that ignores presses, so the tests drive them by direct calls.
 */
#include "Game/UI/Widgets/RuleListItem.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

namespace RuleListItemTests
{
class CRuleDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &) override {}
};
} // namespace RuleListItemTests

TEST(RuleListItem, TickSitsInTheBoxOfEachLayout)
{
    SSpriteInfo icon = drawable_test::MakeQuadFrame(16.0f, 16.0f);
    SSpriteInfo tick = drawable_test::MakeQuadFrame(12.0f, 12.0f);
    SSpriteInfo box = drawable_test::MakeQuadFrame(20.0f, 20.0f);
    // Declared before the items so that it outlives them.
    RuleListItemTests::CRuleDelegate delegate;
    // Without a box the tick sits in a 21 x 21 box at (0, 1), aligned top.
    CRuleListItem plain(CVec2(60.0f, 40.0f), "Fog", &icon, &tick, nullptr, nullptr, &delegate);
    // The tick is centred in the box: 1 + 21 / 2 = 11.5. The real box further down is 20 high and
    // gives 1 + 10 = 11.
    EXPECT_EQ(plain.GetTick()->GetPosition(), CVec2(0.0f, 11.5f));
    EXPECT_EQ(plain.GetIcon()->GetPosition(), CVec2(0.0f, -12.0f));
    EXPECT_EQ(plain.GetIcon()->GetShaderId(), g_SaturationDefaultAlphaShaderId);
    EXPECT_EQ(plain.GetButton()->GetName(), "Rules_Fog");
    EXPECT_EQ(delegate.GetButtons().size(), 1u);

    CRuleListItem boxed(CVec2(60.0f, 40.0f), "Fog", &icon, &tick, &box, nullptr, &delegate);
    EXPECT_EQ(boxed.GetTick()->GetPosition(), CVec2(0.0f, 11.0f));
    boxed.SetLayout(CRuleListItem::kLayoutSideBySide, CVec2());
    EXPECT_EQ(boxed.GetBox()->GetPosition(), CVec2(2.0f, 0.0f));
    EXPECT_EQ(boxed.GetIcon()->GetPosition(), CVec2(-2.0f, 0.0f));
    EXPECT_EQ(boxed.GetIcon()->GetHorizontalAlignment(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(boxed.GetTick()->GetPosition(), CVec2(10.0f, 0.0f));
}

// Each state blocks the other: a toggle does nothing while the item is locked, and a lock request
// is dropped while it is selected. The dropped request is not remembered, so the last toggle can
// still deselect.
TEST(RuleListItem, LockedRulesDoNotToggleAndSelectedRulesDoNotLock)
{
    SSpriteInfo frame = drawable_test::MakeQuadFrame(16.0f, 16.0f);
    RuleListItemTests::CRuleDelegate delegate;
    CRuleListItem item(CVec2(60.0f, 40.0f), "Fog", &frame, &frame, nullptr, nullptr, &delegate);
    item.SetLocked(true);
    item.ToggleSelected();
    EXPECT_FALSE(item.IsSelected());
    item.SetLocked(false);
    item.ToggleSelected();
    EXPECT_TRUE(item.IsSelected());
    item.SetLocked(true);
    EXPECT_FALSE(item.IsLocked());
    item.ToggleSelected();
    EXPECT_FALSE(item.IsSelected());
}
