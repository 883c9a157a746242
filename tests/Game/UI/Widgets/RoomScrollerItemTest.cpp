/*
 * Checks how a room card switches its three buttons on and off and how it looks once expired. The
 * fixture puts a small card together by hand and assigns its parts straight to the item's members,
 * so the tests can call the update methods and read the buttons back. Button state comes from
 * several inputs at once: the side facing the player, the arguments of UpdateButtons, and the
 * locked state that the item remembers between calls.
 */
#include "Game/UI/Widgets/RoomScrollerItem.h"

#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Input/Input.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

namespace RoomScrollerItemTests
{
// A card whose root holds a title text, a status banner with its text, and three buttons.
class RoomScrollerItemTest : public ::testing::Test
{
protected:
    RoomScrollerItemTest() : m_item("Arena", 3)
    {
        // All parts hang below this root, so deleting the item's children in the destructor
        // reaches the whole tree.
        m_item.m_cardRoot = new CBasePositionableObject();
        m_item.AddChild(m_item.m_cardRoot);
        m_item.m_playersText = new CTextObject();
        m_item.m_cardRoot->AddChild(m_item.m_playersText);
        auto *banner = new CBasePositionableObject();
        // Hidden at the start, so that the expiry test can see SetExpired show it.
        banner->SetShown(false);
        m_item.m_cardRoot->AddChild(banner);
        m_item.m_statusText = new CTextObject();
        banner->AddChild(m_item.m_statusText);
        // Pointers to the member pointers let the loop fill the item's own fields.
        CSpriteChangeButton **buttons[] = {&m_item.m_entryButton, &m_item.m_secondButton, &m_item.m_thirdButton};
        for (CSpriteChangeButton **button : buttons)
        {
            *button = new CSpriteChangeButton(&m_input, "b", &m_normal, &m_normal, &m_disabled, "TAP", false, 0, 0);
            m_item.m_cardRoot->AddChild(*button);
        }
    }
    ~RoomScrollerItemTest() override { m_item.DeleteChildren(); }

    // Both frames have the same size and are told apart by address, as the expiry test does for
    // the entry button.
    SSpriteInfo m_normal = drawable_test::MakeQuadFrame(20.0f, 10.0f);
    SSpriteInfo m_disabled = drawable_test::MakeQuadFrame(20.0f, 10.0f);
    CInput m_input;
    CRoomScrollerItem m_item;
};
} // namespace RoomScrollerItemTests

using RoomScrollerItemTests::RoomScrollerItemTest;

TEST_F(RoomScrollerItemTest, ButtonStatesByTable)
{
    struct Case
    {
        const char *name;
        bool front;
        bool disable;
        bool ad;
        bool entryOff;
        bool secondOff;
        bool thirdOff;
    };
    // A missing advert turns off only the second button. In the last row nothing asks for
    // disabling and there is an advert, yet all three are off because the front is not showing.
    const Case cases[] = {
        {"current card with an advert", true, false, true, false, false, false},
        {"current card without an advert", true, false, false, false, true, false},
        {"a card far away", true, true, true, true, true, true},
        {"a card showing its back", false, false, true, true, true, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Set before the call, since UpdateButtons works from the side showing at that moment.
        m_item.m_frontShowing = test.front;
        m_item.UpdateButtons(test.disable, test.ad, true);
        EXPECT_EQ(m_item.m_entryButton->IsDisabled(), test.entryOff);
        EXPECT_EQ(m_item.m_secondButton->IsDisabled(), test.secondOff);
        EXPECT_EQ(m_item.m_thirdButton->IsDisabled(), test.thirdOff);
    }
    // A locked card's entry button stays off until it is unlocked.
    m_item.m_frontShowing = true;
    m_item.SetUnlocked(false);
    m_item.UpdateButtons(false, true, true);
    EXPECT_TRUE(m_item.m_entryButton->IsDisabled());
    // Unlocking brings the button back by itself, without another UpdateButtons call.
    m_item.SetUnlocked(true);
    EXPECT_FALSE(m_item.m_entryButton->IsDisabled());
}

// Expiry fades the card, but the entry and second buttons stay opaque while the third goes to
// about half. Lifting it has to restore the full alpha.
TEST_F(RoomScrollerItemTest, ExpiredCardFadesWithOpaqueButtons)
{
    m_item.SetExpired(true);
    EXPECT_EQ(m_item.m_playersText->GetText(), "Active Players:\n0");
    EXPECT_EQ(m_item.m_statusText->GetText(), "EXPIRED");
    EXPECT_TRUE(m_item.m_statusText->GetParent()->IsShown());
    EXPECT_TRUE(m_item.m_entryButton->IsDisabled());
    EXPECT_TRUE(m_item.m_thirdButton->IsDisabled());
    EXPECT_EQ(m_item.m_entryButton->GetSpriteInfo(), &m_disabled);
    EXPECT_FLOAT_EQ(m_item.m_entryButton->GetAlpha(CSprite::kAllCorners), 1.0f);
    EXPECT_FLOAT_EQ(m_item.m_secondButton->GetAlpha(CSprite::kAllCorners), 1.0f);
    EXPECT_NEAR(m_item.m_thirdButton->GetAlpha(CSprite::kAllCorners), 0.5f, 0.01f);
    m_item.SetExpired(false);
    EXPECT_FLOAT_EQ(m_item.m_thirdButton->GetAlpha(CSprite::kAllCorners), 1.0f);
    // Without texts only the buttons and the fade change.
    CRoomScrollerItem bare("Bare", 0);
    // No root, text or button was assigned to this item, so the call has to cope with their
    // absence.
    bare.SetExpired(true);
    EXPECT_EQ(bare.GetRoomName(), "Bare");
}
