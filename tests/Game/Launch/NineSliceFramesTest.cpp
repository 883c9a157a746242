/*
 * Launches the program, loads two sprite sheets through a small holding screen and checks that the
 * frames built by CreateNineSliceFrame and CreateCornerFrame take their pieces from the expected
 * sprites. The fixture first reaches the main menu and then waits for the holder to run, because a
 * frame looks its sprites up by name as it is built. The tests compare sprite-info pointers, so a
 * piece passes when it uses the very sheet entry expected. The corner margins belong to no single
 * frame and carry over from one test to the next, so the fixture resets them on both sides of each
 * test.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/Vec2.h"

#include <gtest/gtest.h>

#include <string>

namespace NineSliceFramesTestDetail
{
// A blank screen that holds both sheets the frames read.
class CFrameHolderScreen : public CBlankScreen
{
public:
    CFrameHolderScreen() : CBlankScreen(nullptr) {}
    // Both sheets are asked for as part of the screen's own loading, so once SetUp sees the screen
    // running the tests can look sprites up.
    void RequestAssets() override
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
        StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    }
};

// The fill has a getter of its own, while edges and corners are reached as sprites. A piece
// without a sprite gives null, so it shows up as a failed comparison instead of a crash.
SSpriteInfo *PieceFrame(const CNineSlice &frame, int piece)
{
    if (piece == CNineSlice::ePiece_Fill)
        return frame.GetFillFrame();
    const CSprite *sprite = frame.GetPiece(piece);
    return sprite != nullptr ? sprite->GetSpriteInfo() : nullptr;
}

class CNineSliceFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        // After the hand-over, which closes every other screen.
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", 100000));
        m_holder = new CFrameHolderScreen();
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", 100000));
        // The first corner frame fixes the margins for those after it, so a test must begin with
        // none set.
        ResetCornerFrameMargins();
    }
    void TearDown() override { ResetCornerFrameMargins(); }
    CTextureManager *Textures() { return m_driver.GetGame().m_pTextureManager; }

    CUIDriver m_driver;
    CFrameHolderScreen *m_holder = nullptr;
};

TEST_F(CNineSliceFramesTest, ARecessedBoxReadsItsNinePiecesFromTheSheet)
{
    CNineSlice *frame = CreateNineSliceFrame(Textures(), "lobby_screen", "recess_blue", 140.0f, 80.0f, 200.0f, 90.0f);
    m_holder->GetRoot().AddChild(frame);
    struct Case
    {
        int piece;
        const char *suffix;
    };
    const Case cases[] = {{CNineSlice::ePiece_LeftEdge, "_mid_left"},      {CNineSlice::ePiece_RightEdge, "_mid_right"},
                          {CNineSlice::ePiece_TopEdge, "_top_mid"},        {CNineSlice::ePiece_BottomEdge, "_bottom_mid"},
                          {CNineSlice::ePiece_TopLeft, "_top_left"},       {CNineSlice::ePiece_TopRight, "_top_right"},
                          {CNineSlice::ePiece_BottomLeft, "_bottom_left"}, {CNineSlice::ePiece_BottomRight, "_bottom_right"},
                          {CNineSlice::ePiece_Fill, "_fill"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.suffix);
        const std::string name = std::string("recess_blue") + c.suffix;
        // Checked before the pointers are compared, so that two failed lookups cannot pass as a
        // match.
        ASSERT_TRUE(Textures()->HasSprite("lobby_screen", name));
        EXPECT_EQ(PieceFrame(*frame, c.piece), Textures()->GetSpriteInfoPtr("lobby_screen", name));
    }
    EXPECT_EQ(frame->GetPosition(), CVec2(140.0f, 80.0f));
    EXPECT_FLOAT_EQ(frame->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(frame->GetHeight(), 90.0f);
    EXPECT_EQ(frame->GetPiece(CNineSlice::ePiece_BottomRight)->GetHorizontalAlignment(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(frame->GetPiece(CNineSlice::ePiece_BottomRight)->GetVerticalAlignment(), SPRITE_ALIGNMENT_BOTTOM);

    // Nothing is asserted on this corner frame; it is here to be drawn in the screenshot beside
    // the recessed box.
    m_holder->GetRoot().AddChild(
        CreateCornerFrame(Textures(), "shared_sheet", "notes_", 400.0f, 230.0f, 160.0f, 120.0f));
    // A few frames for the new pieces to reach the drawing.
    m_driver.RunFrames(3);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("nine_slice_frames.png").empty());
    }
}

TEST_F(CNineSliceFramesTest, CornersComeFromTheSharedSheetAndTheFirstMarginsStay)
{
    CVec2 first;
    CVec2 second;
    // Holds only because SetUp reset the margins: the test above also makes a corner frame.
    EXPECT_FALSE(GetCornerFrameMargins(first, second));
    SSpriteInfo *cornerA = Textures()->GetSpriteInfoPtr("shared_sheet", "notes_corner_01");
    SSpriteInfo *cornerB = Textures()->GetSpriteInfoPtr("shared_sheet", "notes_corner_02");
    ASSERT_TRUE(Textures()->HasSprite("shared_sheet", "notes_corner_01"));
    ASSERT_TRUE(Textures()->HasSprite("shared_sheet", "notes_corner_02"));

    // Another sheet passed: the corners still come from the shared sheet, the top-right from the passed one.
    CNineSlice *frame = CreateCornerFrame(Textures(), "lobby_screen", "notes_", 0.0f, 0.0f, 0.0f, 0.0f);
    m_holder->GetRoot().AddChild(frame);
    // One sprite serves both top corners and the other both bottom ones, so three pieces come from
    // the shared sheet and the top-right alone tells which sheet was passed.
    EXPECT_EQ(PieceFrame(*frame, CNineSlice::ePiece_TopLeft), cornerA);
    EXPECT_EQ(PieceFrame(*frame, CNineSlice::ePiece_BottomLeft), cornerB);
    EXPECT_EQ(PieceFrame(*frame, CNineSlice::ePiece_BottomRight), cornerB);
    EXPECT_EQ(PieceFrame(*frame, CNineSlice::ePiece_TopRight),
              Textures()->GetSpriteInfoPtr("lobby_screen", "notes_corner_01"));
    EXPECT_EQ(frame->GetPosition(), CVec2());

    ASSERT_TRUE(GetCornerFrameMargins(first, second));
    // The first margin is one short in height and the second one short in width: a 30 by 30 sprite
    // for both would give (30, 29) and (29, 30).
    EXPECT_EQ(first, CVec2(cornerA->width, cornerA->height - 1.0f));
    EXPECT_EQ(second, CVec2(cornerB->width - 1.0f, cornerB->height));

    // Smaller corners later: the margins of the first call are kept.
    SSpriteInfo *smallCorner = Textures()->GetSpriteInfoPtr("shared_sheet", "small_notes_corner_01");
    // With equal widths the check below would pass even if the second call had replaced the
    // margins.
    ASSERT_NE(smallCorner->width, cornerA->width);
    m_holder->GetRoot().AddChild(
        CreateCornerFrame(Textures(), "shared_sheet", "small_notes_", 100.0f, 100.0f, 80.0f, 60.0f));
    CVec2 laterFirst;
    CVec2 laterSecond;
    ASSERT_TRUE(GetCornerFrameMargins(laterFirst, laterSecond));
    EXPECT_EQ(laterFirst, first);
    EXPECT_EQ(laterSecond, second);

    // A frame made at size 0 is placed and sized later like any object.
    frame->SetPosition(20.0f, 200.0f);
    frame->SetSize(120.0f, 80.0f);
    EXPECT_EQ(frame->GetPosition(), CVec2(20.0f, 200.0f));
    EXPECT_FLOAT_EQ(frame->GetWidth(), 120.0f);
    m_driver.RunFrames(2);
}
}
