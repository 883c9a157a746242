#include "Graphics/Objects/NineSlice.h"

#include "Graphics/Objects/ScissorObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
class NineSliceTest : public DrawableTest
{
protected:
    CTexture sheet;
    SSpriteInfo corner = MakeQuadFrame(10.0f, 10.0f, &sheet);
    SSpriteInfo edgeA = MakeQuadFrame(4.0f, 10.0f, &sheet);
    SSpriteInfo edgeB = MakeQuadFrame(10.0f, 4.0f, &sheet);
    SSpriteInfo tile = MakeQuadFrame(16.0f, 16.0f, &sheet);
    SSpriteInfo otherTile = MakeQuadFrame(8.0f, 8.0f, &sheet);
};

TEST_F(NineSliceTest, GrowsToTheCornersAndStretchesTheEdges)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, nullptr, false);
    EXPECT_EQ(panel.GetScaledSize(), CVec2(20.0f, 20.0f)) << "built at the minimum size";
    panel.SetSize(5.0f, 5.0f);
    EXPECT_EQ(panel.GetScaledSize(), CVec2(20.0f, 20.0f));
    EXPECT_FLOAT_EQ(panel.GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(CNineSlice::ePiece_TopEdge)->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(CNineSlice::ePiece_LeftEdge)->GetScale().y, 0.0f);

    panel.SetSize(100.0f, 40.0f);
    EXPECT_EQ(panel.GetScaledSize(), CVec2(100.0f, 40.0f));
    EXPECT_FLOAT_EQ(panel.GetPiece(CNineSlice::ePiece_TopEdge)->GetScale().x, (100.0f - 20.0f) / 4.0f);
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_BottomEdge)->GetScale(), CVec2(20.0f, -1.0f));
    EXPECT_FLOAT_EQ(panel.GetPiece(CNineSlice::ePiece_LeftEdge)->GetScale().y, (40.0f - 20.0f) / 4.0f);
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_RightEdge)->GetScale(), CVec2(-1.0f, 5.0f));
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_TopRight)->GetPosition(), CVec2(100.0f, 0.0f));
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_BottomRight)->GetScale(), CVec2(-1.0f, -1.0f));
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_RightEdge)->GetPosition(), CVec2(100.0f, 10.0f));
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_Fill), nullptr);

    panel.SetWidth(60.0f);
    EXPECT_EQ(panel.GetScaledSize(), CVec2(60.0f, 40.0f));
    panel.SetHeight(30.0f);
    EXPECT_EQ(panel.GetScaledSize(), CVec2(60.0f, 30.0f));
}

TEST_F(NineSliceTest, PanelCoversItsRectangleWhenDrawn)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, nullptr, false);
    panel.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    panel.SetSize(100.0f, 40.0f);
    panel.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    ASSERT_EQ(drawn.size(), 8u * 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const STexturedVertex &v : drawn)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(maxX, 100.0f);
    EXPECT_FLOAT_EQ(minY, 0.0f);
    EXPECT_FLOAT_EQ(maxY, 40.0f);
}

TEST_F(NineSliceTest, TiledFillUsesClippedTiles)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, &tile, false);
    panel.SetSize(45.0f, 20.0f);
    panel.Render(true);
    const auto &tiles = panel.GetFillTiles();
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[4]->GetPosition(), CVec2(16.0f, 16.0f));
    EXPECT_EQ(tiles[2]->GetPosition(), CVec2(32.0f, 0.0f));
    EXPECT_EQ(tiles[0]->GetScale(), CVec2(1.0f, 1.0f));
    CScissorObject *clip = panel.GetFillClip();
    EXPECT_EQ(clip->m_size, CVec2(45.0f, 20.0f));
    EXPECT_TRUE(clip->m_clippingEnabled);
    EXPECT_TRUE(clip->m_followWorldPosition);
    EXPECT_TRUE(clip->IsShown());
    SCapturedFrame captured = FinishFrame();
    EXPECT_EQ(DrawnVertices<STexturedVertex>(captured).size(), (8u + 6u) * 6u);

    // Insets shrink the area; tiles are reused and the surplus deleted.
    panel.SetFillInsets(CVec2(5.0f, 2.0f), CVec2(5.0f, 2.0f));
    panel.Render(true);
    EXPECT_EQ(panel.GetFillTiles().size(), 3u);
    EXPECT_EQ(panel.GetFillTiles()[0], tiles[0]);
    EXPECT_EQ(clip->GetPosition(), CVec2(5.0f, 2.0f));
    EXPECT_EQ(clip->m_size, CVec2(35.0f, 16.0f));
    FinishFrame();

    // A new fill frame rebuilds the tiles with it at the next draw.
    panel.SetPiece(CNineSlice::ePiece_Fill, &otherTile, CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                   SPRITE_ALIGNMENT_CENTRE);
    EXPECT_EQ(panel.GetFillFrame(), &otherTile);
    panel.Render(true);
    EXPECT_EQ(panel.GetFillTiles().size(), 5u * 2u);
    for (CSprite *t : panel.GetFillTiles())
        EXPECT_EQ(t->GetSpriteInfo(), &otherTile);
    FinishFrame();
}

TEST_F(NineSliceTest, StretchedFillIsOneScaledUnclippedTile)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, &tile, true);
    panel.SetSize(45.0f, 20.0f);
    panel.Render(true);
    ASSERT_EQ(panel.GetFillTiles().size(), 1u);
    EXPECT_EQ(panel.GetFillTiles()[0]->GetScale(), CVec2(45.0f / 16.0f, 20.0f / 16.0f));
    EXPECT_FALSE(panel.GetFillClip()->m_clippingEnabled);
    SCapturedFrame captured = FinishFrame();
    for (const std::string &word : captured.Describe())
        EXPECT_NE(word, "kind" + std::to_string(eRenderCommand_PushScissorRect));
}

TEST_F(NineSliceTest, NoFillFrameHidesTheClip)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, nullptr, false);
    panel.SetSize(45.0f, 20.0f);
    panel.Render(true);
    EXPECT_TRUE(panel.GetFillTiles().empty());
    EXPECT_FALSE(panel.GetFillClip()->IsShown());
    // Insets larger than the panel leave no fill area either.
    CNineSlice inset(&corner, &edgeA, &edgeB, &tile, false);
    inset.SetFillInsets(CVec2(15.0f, 0.0f), CVec2(15.0f, 0.0f));
    inset.Render(true);
    EXPECT_TRUE(inset.GetFillTiles().empty());
    FinishFrame();
}

TEST_F(NineSliceTest, AlignmentPlacesTheRoot)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, nullptr, false);
    panel.SetSize(51.0f, 21.0f);
    panel.Render(true);
    EXPECT_EQ(panel.GetRoot()->GetPosition(), CVec2(-26.0f, -11.0f)) << "halves away from zero";

    panel.SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    panel.Render(true);
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetPosition().x, -26.0f) << "a single-axis setter waits";
    panel.SetSize(51.0f, 21.0f);
    panel.Render(true);
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetPosition().x, 0.0f);

    panel.SetAnchorOffset(CVec2(3.0f, 4.0f));
    panel.SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CUSTOM);
    panel.Render(true);
    EXPECT_EQ(panel.GetRoot()->GetPosition(), CVec2(-51.0f, 4.0f));
    panel.SetAlignment(SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_BOTTOM);
    panel.Render(true);
    EXPECT_EQ(panel.GetRoot()->GetPosition(), CVec2(3.0f, -21.0f));

    CLogCapture log;
    panel.SetAlignment(SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_LEFT);
    panel.Render(true);
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find("void CNineSlice::UpdateRootPos()"), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("Unhandled case in horizontal sprite alignment."), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("Unhandled case in vertical sprite alignment."), std::string::npos);
    EXPECT_EQ(panel.GetRoot()->GetPosition(), CVec2(3.0f, -21.0f));
    FinishFrame();
}

TEST_F(NineSliceTest, SetPieceAndShaderReachThePieces)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, &tile, false);
    panel.SetPiece(CNineSlice::ePiece_TopLeft, &otherTile, CVec2(2.0f, 0.0f), SPRITE_ALIGNMENT_RIGHT,
                   SPRITE_ALIGNMENT_CENTRE);
    CSprite *topLeft = panel.GetPiece(CNineSlice::ePiece_TopLeft);
    EXPECT_EQ(topLeft->GetSpriteInfo(), &otherTile);
    EXPECT_EQ(topLeft->GetScale(), CVec2(2.0f, 1.0f));
    EXPECT_EQ(topLeft->GetHorizontalAlignment(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(topLeft->GetVerticalAlignment(), SPRITE_ALIGNMENT_TOP);
    panel.SetPiece(42, &otherTile, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);

    panel.SetSize(40.0f, 40.0f);
    panel.Render(true);
    panel.SetShaderId(77);
    for (int piece = 0; piece < 8; ++piece)
        EXPECT_EQ(panel.GetPiece(piece)->GetShaderId(), 77u) << piece;
    for (CSprite *t : panel.GetFillTiles())
        EXPECT_EQ(t->GetShaderId(), 77u);
    panel.SetSize(80.0f, 80.0f);
    panel.Render(true);
    for (CSprite *t : panel.GetFillTiles())
        EXPECT_EQ(t->GetShaderId(), 77u) << "new tiles take the shader too";
    FinishFrame();
}
}

TEST_F(NineSliceTest, DeleteChildrenTakesTheContentAndKeepsThePanel)
{
    CNineSlice panel(&corner, &edgeA, &edgeB, &tile, false);
    panel.SetSize(60.0f, 40.0f);
    panel.Render(true);
    FinishFrame();
    panel.AddChild(new CSprite(&otherTile));
    panel.DeleteChildren();
    ASSERT_EQ(std::distance(panel.GetChildren().begin(), panel.GetChildren().end()), 1);
    EXPECT_EQ(&panel.GetChildren().front(), panel.GetRoot());

    // The pieces are still there to size and draw.
    panel.SetSize(100.0f, 40.0f);
    panel.Render(true);
    const auto drawn = DrawnVertices<STexturedVertex>(FinishFrame());
    EXPECT_EQ(drawn.size(), (8u + panel.GetFillTiles().size()) * 6u);
    EXPECT_EQ(panel.GetPiece(CNineSlice::ePiece_TopRight)->GetPosition(), CVec2(100.0f, 0.0f));
}

TEST_F(NineSliceTest, PanelDeletesOnlyWhatItOwns)
{
    // Content owned by its caller outlives the panel.
    CSprite label(&otherTile);
    auto panel = std::make_unique<CNineSlice>(&corner, &edgeA, &edgeB, &tile, false);
    panel->AddChild(&label);
    panel->Render(true);
    FinishFrame();
    panel.reset();
    EXPECT_EQ(label.GetParent(), nullptr);

    // An ancestor's DeleteChildren deletes the panel and its content once each.
    CBasePositionableObject screen;
    auto *inner = new CNineSlice(&corner, &edgeA, &edgeB, &tile, true);
    screen.AddChild(inner);
    inner->AddChild(new CSprite(&otherTile));
    inner->Render(true);
    FinishFrame();
    screen.DeleteChildren();
    EXPECT_TRUE(screen.GetChildren().empty());
}
