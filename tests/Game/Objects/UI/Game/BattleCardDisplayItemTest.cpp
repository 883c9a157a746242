#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"

#include "Game/Factories/BattleCardDataList.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"

#include "HudWidgetFixture.h"

#include <memory>

namespace
{
class BattleCardDisplayItemTest : public CHudWidgetFixture
{
protected:
    BattleCardDisplayItemTest()
    {
        AddFrame("battle_cards", CBattleCardDisplayItem::kFrameSprite, 50.0f, 70.0f);
        // A quad, so that the frame's colour can be read back.
        m_textures.GetSpriteInfoPtr("battle_cards", CBattleCardDisplayItem::kFrameSprite)->vertices.assign(4, CVec2());
        for (const char *icon : CBattleCardDisplayItem::kSectionSprites)
            AddFrame("battle_cards", icon, 28.0f, 28.0f);
        // A tower-and-Zorbs card: a tower for $120, four Zorbs for $75 unlocked in round 6.
        auto tower = std::make_unique<SBattleCardTowerSection>();
        tower->sectionType = CBattleCardDataList::kSection_Tower;
        tower->cost = 120;
        auto zorbs = std::make_unique<SBattleCardZorbSection>();
        zorbs->sectionType = CBattleCardDataList::kSection_Zorb;
        zorbs->cost = 75;
        zorbs->unlockRound = 6;
        m_card.name = "DisplayTowerAndZorbs";
        m_card.sections[CBattleCardDataList::kSection_Tower] = std::move(tower);
        m_card.sections[CBattleCardDataList::kSection_Zorb] = std::move(zorbs);
    }
    SBattleCardInfo m_card;
};
} // namespace

// Drawn from the sheet once given the managers: the frame fills the full size (the small look scales it to
// 30 x 42), each shown section has its "$cost" and a can't-afford cover that follows ShowCantAfford, a Zorb
// card has the round-lock cover with its unlock round, and the tint reaches the frame.
TEST_F(BattleCardDisplayItemTest, DrawsItsSectionsCoversAndTint)
{
    CBattleCardDisplayItem display(&m_card, 0, false);
    EXPECT_EQ(display.GetFrame(), nullptr);
    display.SetLook(&m_textures, &m_fonts);
    ASSERT_NE(display.GetFrame(), nullptr);
    EXPECT_FLOAT_EQ(display.GetFrame()->GetScaledWidth(), CBattleCardDisplayItem::kFullWidth);
    ASSERT_NE(display.GetCostText(0), nullptr);
    ASSERT_NE(display.GetCostText(1), nullptr);
    EXPECT_EQ(display.GetCostText(0)->GetText(), "$120");
    EXPECT_EQ(display.GetCostText(1)->GetText(), "$75");
    EXPECT_EQ(display.GetCostText(2), nullptr);
    EXPECT_LT(display.GetCostText(0)->GetPosition().y, display.GetCostText(1)->GetPosition().y);

    ASSERT_NE(display.GetCantAffordCover(1), nullptr);
    EXPECT_FALSE(display.GetCantAffordCover(1)->IsShown());
    display.ShowCantAfford(true, 1);
    EXPECT_TRUE(display.GetCantAffordCover(1)->IsShown());
    EXPECT_FALSE(display.GetCantAffordCover(0)->IsShown());
    display.ShowCantAfford(true, 3);
    EXPECT_FALSE(display.IsCantAfford(3));

    ASSERT_NE(display.GetRoundLockCover(), nullptr);
    EXPECT_FALSE(display.GetRoundLockCover()->IsShown());
    display.SetRoundLocked(true);
    EXPECT_TRUE(display.GetRoundLockCover()->IsShown());
    bool roundShown = false;
    for (CBasePositionableObject &child : display.GetRoundLockCover()->GetChildren())
        if (auto *text = dynamic_cast<CTextObject *>(&child))
            roundShown = text->GetText() == "6";
    EXPECT_TRUE(roundShown);

    display.SetTint(true, CRGBA(51, 51, 51, 255));
    EXPECT_EQ(display.GetFrame()->GetColour(0), CRGBA(51, 51, 51, 255));
    display.SetMini(true);
    EXPECT_FLOAT_EQ(display.GetScaledWidth(), CBattleCardDisplayItem::kMiniWidth);
    EXPECT_NEAR(display.GetFrame()->GetAccumulatedScale().x * display.GetFrame()->GetWidth(),
                CBattleCardDisplayItem::kMiniWidth, 0.01f);

    // Shown as a Zorb card only, one row and the covers kept.
    display.SetCard(&m_card, 2, true);
    EXPECT_EQ(display.GetCostText(0), nullptr);
    ASSERT_NE(display.GetCostText(1), nullptr);
    EXPECT_TRUE(display.GetCantAffordCover(1)->IsShown());
    EXPECT_TRUE(display.GetRoundLockCover()->IsShown());
}
