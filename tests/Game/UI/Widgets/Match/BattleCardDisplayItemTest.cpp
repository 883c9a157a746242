#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"

#include "HudWidgetFixture.h"
#include "Framework/Quillframe/Graphics/Render/RenderTestHelpers.h"

#include <memory>
#include <set>

namespace
{
// A card with all three sections, drawn from sprites only (no layouts in the fixture).
class BattleCardDisplayItemTest : public CHudWidgetFixture
{
protected:
    BattleCardDisplayItemTest()
    {
        auto tower = std::make_unique<SBattleCardTowerSection>();
        tower->sectionType = CBattleCardDataList::kSection_Tower;
        tower->cost = 120;
        tower->avatarSprite = "tower_art";
        auto zorbs = std::make_unique<SBattleCardZorbSection>();
        zorbs->sectionType = CBattleCardDataList::kSection_Zorb;
        zorbs->cost = 75;
        zorbs->incomeChange = 0;
        zorbs->unlockRound = 6;
        auto power = std::make_unique<SBattleCardSection>();
        power->sectionType = CBattleCardDataList::kSection_Power;
        power->cost = 300;
        power->backgroundSprite = "power_bg";
        m_card.name = "7";
        m_card.cardSprite = "test";
        m_card.sections[CBattleCardDataList::kSection_Tower] = std::move(tower);
        m_card.sections[CBattleCardDataList::kSection_Zorb] = std::move(zorbs);
        m_card.sections[CBattleCardDataList::kSection_Power] = std::move(power);
    }
    std::set<std::size_t> FilledLayers(const CBattleCardDisplayItem &display) const
    {
        std::set<std::size_t> filled;
        for (std::size_t layer = 0; layer < CBattleCardDisplayItem::kLayerCount; ++layer)
            if (!display.GetLayer(layer).empty())
                filled.insert(layer);
        return filled;
    }
    SBattleCardInfo m_card;
};
} // namespace

// Every part goes to the layer of its kind: power backgrounds 1, tower art 2, eco icon and feature lists 7,
// padlocks 8, texts 10, glow and tick 11; a mini card keeps its art only.
TEST_F(BattleCardDisplayItemTest, PartsGoToTheLayersOfTheirKindForEveryTypeAndSize)
{
    struct Case
    {
        eBattleCardDisplayType type;
        eBattleCardDisplaySize size;
        std::set<std::size_t> layers;
    };
    const Case cases[] = {
        {eBattleCardDisplay_Split, eBattleCardDisplaySize_Full, {2, 7, 8, 10, 11}},
        {eBattleCardDisplay_Split, eBattleCardDisplaySize_Mini, {2}},
        {eBattleCardDisplay_Tower, eBattleCardDisplaySize_Full, {2, 7, 10, 11}},
        {eBattleCardDisplay_Tower, eBattleCardDisplaySize_Mini, {2}},
        {eBattleCardDisplay_Zorb, eBattleCardDisplaySize_Full, {7, 8, 10, 11}},
        {eBattleCardDisplay_Zorb, eBattleCardDisplaySize_Mini, {}},
        {eBattleCardDisplay_Power, eBattleCardDisplaySize_Full, {1, 7, 10, 11}},
        {eBattleCardDisplay_Power, eBattleCardDisplaySize_Mini, {1}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size);
        CBattleCardDisplayItem display(Side(), &m_card, c.type, c.size);
        EXPECT_EQ(FilledLayers(display), c.layers);
        EXPECT_EQ(display.GetGlow() != nullptr, c.size == eBattleCardDisplaySize_Full);
        EXPECT_EQ(display.GetTick() != nullptr, c.size == eBattleCardDisplaySize_Full);
    }
}

// A split card shows both costs, the Zorb section's at y 54 and the tower's at y -53; an income of 0 shows "$0".
TEST_F(BattleCardDisplayItemTest, ASplitCardShowsBothCostsAndAZeroIncome)
{
    CBattleCardDisplayItem display(Side(), &m_card, eBattleCardDisplay_Split, eBattleCardDisplaySize_Full);
    std::multiset<std::string> texts;
    for (CBasePositionableObject *object : display.GetLayer(10))
        if (auto *text = dynamic_cast<CTextObject *>(object))
        {
            texts.insert(text->GetText());
            if (text->GetText() == "$75")
            {
                EXPECT_FLOAT_EQ(text->GetPosition().y, 54.0f);
            }
            if (text->GetText() == "$120")
            {
                EXPECT_FLOAT_EQ(text->GetPosition().y, -53.0f);
            }
        }
    EXPECT_EQ(texts.count("$75"), 1u);
    EXPECT_EQ(texts.count("$120"), 1u);
    EXPECT_EQ(texts.count("$0"), 1u);
    EXPECT_EQ(texts.count("8"), 1u) << "the padlock shows the unlock round plus 2 outside a match";
}

// A rebuild drops what was added to a layer and hides the switches; the tick hides the notification.
TEST_F(BattleCardDisplayItemTest, ARebuildDropsAddedDecorationsAndResetsTheSwitches)
{
    CBattleCardDisplayItem display(Side(), &m_card, eBattleCardDisplay_Tower, eBattleCardDisplaySize_Full);
    display.ShowGlow(true);
    display.ShowTick(true);
    auto *decoration = new CBasePositionableObject();
    display.AddToLayer(decoration, 12);
    ASSERT_EQ(display.GetLayer(12).size(), 1u);
    EXPECT_TRUE(display.GetGlow()->IsShown());

    display.SetLockType(eBattleCardLock_Locked);
    EXPECT_TRUE(display.GetLayer(12).empty());
    EXPECT_FALSE(display.GetGlow()->IsShown());
    EXPECT_FALSE(display.GetTick()->IsShown());
    EXPECT_EQ(decoration->GetParent(), &display) << "still the item's child until deleted";

    // Setting the stored values again rebuilds nothing.
    CSprite *glow = display.GetGlow();
    display.SetLockType(eBattleCardLock_Locked);
    display.SetDisplayType(eBattleCardDisplay_Tower);
    EXPECT_EQ(display.GetGlow(), glow);
}

// In a match the covers exist hidden and follow their switches; a panel above 2 changes nothing.
TEST_F(BattleCardDisplayItemTest, InAMatchTheCoversFollowTheirSwitches)
{
    CBattleCardDisplayItem display(Side(), &m_card, eBattleCardDisplay_Split, eBattleCardDisplaySize_Full, true);
    ASSERT_NE(display.GetCantAffordCover(1), nullptr);
    EXPECT_FALSE(display.IsCantAfford(1));
    display.ShowCantAfford(true, 1);
    EXPECT_TRUE(display.IsCantAfford(1));
    EXPECT_FALSE(display.IsCantAfford(0));
    display.ShowCantAfford(true, 3);
    EXPECT_FALSE(display.IsCantAfford(3));
    ASSERT_NE(display.GetRoundLockGroup(), nullptr);
    EXPECT_FALSE(display.GetRoundLockGroup()->IsShown());
    display.SetRoundLocked(true);
    EXPECT_TRUE(display.GetRoundLockGroup()->IsShown());
    for (CBasePositionableObject &child : display.GetRoundLockGroup()->GetChildren())
        EXPECT_TRUE(child.IsShown());
}

// The sparkle fade: 0 at birth and death, full at half life, the quadratic ease truncated to a byte between.
TEST(BattleCardSparkles, AlphaEasesInToHalfLifeAndOut)
{
    struct Case
    {
        float f;
        int alpha;
    };
    for (const Case &c : {Case {0.0f, 0}, Case {0.125f, 31}, Case {0.375f, 223}, Case {0.5f, 255}, Case {1.0f, 0}})
    {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(CBattleCardDisplayItem::SparkleAlpha(c.f), c.alpha);
    }
}

namespace
{
// The vertices one frame hands the render thread.
std::size_t DrawnVertexCount(const render_test::SCapturedFrame &frame)
{
    std::size_t vertices = 0;
    for (const SRenderCommand &command : frame.commands)
        if (command.kind == eRenderCommand_DrawBatch)
            vertices += static_cast<const IRenderBatch *>(command.payload)->m_vertexCount;
    return vertices;
}
} // namespace

// What the render queue receives, layer by layer, for every display type in both sizes: each layer draws exactly
// the parts of the table, and drawing the whole card is the sum of its layers (nothing drawn twice or skipped,
// an added decoration included). After a rebuild the switched parts and the decoration draw nothing.
TEST_F(BattleCardDisplayItemTest, TheRenderQueueSeesEachLayerDrawOnlyItsParts)
{
    render_test::ResetRenderState();
    struct Case
    {
        eBattleCardDisplayType type;
        eBattleCardDisplaySize size;
        std::set<std::size_t> drawn;
    };
    const Case cases[] = {
        {eBattleCardDisplay_Split, eBattleCardDisplaySize_Full, {2, 7, 8, 10, 11, 12}},
        {eBattleCardDisplay_Split, eBattleCardDisplaySize_Mini, {2, 12}},
        // Layer 7 holds only the empty feature list of a section without features.
        {eBattleCardDisplay_Tower, eBattleCardDisplaySize_Full, {2, 10, 11, 12}},
        {eBattleCardDisplay_Tower, eBattleCardDisplaySize_Mini, {2, 12}},
        {eBattleCardDisplay_Zorb, eBattleCardDisplaySize_Full, {7, 8, 10, 11, 12}},
        {eBattleCardDisplay_Zorb, eBattleCardDisplaySize_Mini, {12}},
        {eBattleCardDisplay_Power, eBattleCardDisplaySize_Full, {1, 10, 11, 12}},
        {eBattleCardDisplay_Power, eBattleCardDisplaySize_Mini, {1, 12}},
    };
    // Every sprite the card draws, as a drawn quad.
    m_textures.CreateTexture("power_cards", "power_cards.png", eTextureType_None, eTextureSize_Low, false);
    const std::pair<const char *, const char *> sprites[] = {
        {"in_game_hud", "tower_art"}, {"power_cards", "power_bg"},  {"battle_cards", "eco_pos_icon"},
        {"battle_cards", "eco_neg_icon"}, {"in_game_hud", "zorb_padlock"}, {"battle_cards", "card_glow_test"},
        {"battle_cards", "card_tick"}, {"in_game_hud", "cash_icon"}};
    for (const auto &[sheet, name] : sprites)
    {
        if (m_textures.GetSpriteInfoPtr(sheet, name) == nullptr)
            AddFrame(sheet, name, 20.0f, 20.0f);
        SSpriteInfo *frame = m_textures.GetSpriteInfoPtr(sheet, name);
        ASSERT_NE(frame, nullptr) << name;
        frame->vertices = {{-10, -10}, {10, -10}, {10, 10}, {10, 10}, {-10, 10}, {-10, -10}};
        frame->vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    }
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size);
        CBattleCardDisplayItem display(Side(), &m_card, c.type, c.size);
        display.ShowGlow(true);
        display.ShowTick(true);
        SSpriteInfo *mark = m_textures.GetSpriteInfoPtr("in_game_hud", "cash_icon");
        ASSERT_NE(mark, nullptr);
        display.AddToLayer(new CSprite(mark), 12);
        std::size_t sum = 0;
        std::set<std::size_t> drawn;
        for (std::size_t layer = 0; layer < CBattleCardDisplayItem::kLayerCount; ++layer)
        {
            display.RenderLayer(layer);
            const std::size_t vertices = DrawnVertexCount(render_test::FinishFrame());
            if (vertices > 0)
                drawn.insert(layer);
            sum += vertices;
        }
        EXPECT_EQ(drawn, c.drawn);
        display.Render(true);
        EXPECT_EQ(DrawnVertexCount(render_test::FinishFrame()), sum);
        // A rebuild hides the glow and the tick and drops the decoration: layers 11 and 12 draw nothing.
        display.SetLockType(eBattleCardLock_Locked);
        for (std::size_t layer : {std::size_t {11}, std::size_t {12}})
        {
            display.RenderLayer(layer);
            EXPECT_EQ(render_test::FinishFrame().CountDraws(), 0u) << "layer " << layer;
        }
        // Hidden, nothing reaches the queue.
        display.SetShown(false);
        display.Render(true);
        EXPECT_EQ(render_test::FinishFrame().CountDraws(), 0u);
    }
    render_test::ResetRenderState();
}
