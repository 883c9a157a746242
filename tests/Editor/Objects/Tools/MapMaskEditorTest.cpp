/*
 * Checks the map mask editor, which paints circles into one overlay texture per mask kind and
 * exchanges them with the mask through AcceptChanges and RevertChanges. Accepting writes the
 * overlays into the mask's cells; reverting rebuilds the overlays from the mask or, if the mask is
 * too large, restores the last accepted one. The tests address positions by mask cell and read
 * overlay pixels back. The last one drives the editor through painter items, including a brush
 * that follows a node of the graph editor.
 */
#include "Editor/Objects/Tools/MapMaskEditor.h"

#include "Editor/Objects/Tools/GraphEditor.h"
#include "Editor/Objects/Tools/MaskPainterToolboxItem.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Render/RenderQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
const CVec2 kMaskOrigin(16.0f, 8.0f);
using tPixel = std::array<std::uint8_t, 4>;
const tPixel kClear = {0, 0, 0, 0};

// Turns a mask cell into the world position that the editor's paint methods expect, undoing the
// editor's offset and scale.
CVec2 Cell(float x, float y) { return kMaskOrigin + CVec2(x, y) * CMapMaskEditor::Scale(); }

class MapMaskEditorTest : public ::testing::Test
{
protected:
    MapMaskEditorTest() : editor(mask) { editor.SetPosition(kMaskOrigin); }
    // No render thread runs here: the overlays' upload requests must not reach a later test's thread after the
    // textures are gone.
    ~MapMaskEditorTest() override { CRenderQueue::Get().Clear(); }

    // The kind serves twice, as the overlay's number and as the colour channel it paints: kind 0
    // fills red, kind 1 green and kind 2 blue.
    bool IsSet(unsigned kind, int x, int y) const { return editor.GetOverlayPixel(kind, x, y)[kind] == 255; }
    // Every overlay pixel of every kind.
    std::vector<tPixel> Overlays() const
    {
        std::vector<tPixel> pixels;
        for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
            for (int y = 0; y < CMapMaskEditor::kOverlaySize; ++y)
                for (int x = 0; x < CMapMaskEditor::kOverlaySize; ++x)
                    pixels.push_back(editor.GetOverlayPixel(kind, x, y));
        return pixels;
    }

    CMapMask mask;
    CMapMaskEditor editor;
};
}

TEST_F(MapMaskEditorTest, StartsWithAClearMaskOfTheInitialSize)
{
    EXPECT_EQ(mask.GetWidth(), 240u);
    EXPECT_EQ(mask.GetHeight(), 320u);
    EXPECT_FLOAT_EQ(editor.m_brushRadius, 10.0f);
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        ASSERT_NE(editor.GetTexture(kind), nullptr);
        EXPECT_EQ(editor.GetTexture(kind)->GetWidth(), 512);
        EXPECT_TRUE(editor.GetTexture(kind)->GetKeepPixels());
        EXPECT_TRUE(editor.m_visible[kind]);
    }
}

TEST_F(MapMaskEditorTest, AnEraseMarkClearsWhatThePaintMarkOfTheSameSizeSet)
{
    struct SCase
    {
        int x;
        int y;
        bool inside;
    };
    // Around cell (100, 100) with radius 10: the ends of both axes are on the circle, the corners outside.
    const SCase cases[] = {{110, 100, true}, {100, 110, true}, {90, 100, true}, {100, 90, true}, {100, 100, true},
                           {111, 100, false}, {108, 108, false}, {107, 107, true}};
    editor.Paint(Cell(100, 100), 10.0f, eMapMaskKind_BlockTower);
    for (const SCase &c : cases)
    {
        EXPECT_EQ(IsSet(0, c.x, c.y), c.inside) << c.x << "," << c.y;
        if (c.inside)
        {
            EXPECT_EQ(editor.GetOverlayPixel(0, c.x, c.y), (tPixel {255, 0, 0, 255}));
        }
    }
    // Has to cover exactly the painted cells, the ones on the circle too, or a ring of paint would
    // stay.
    editor.EraseBlockTower(Cell(100, 100), 10.0f);
    for (const SCase &c : cases)
        EXPECT_EQ(editor.GetOverlayPixel(0, c.x, c.y), kClear) << c.x << "," << c.y;
    EXPECT_EQ(editor.GetUploadCount(0), 2) << "one re-upload per mark";
    EXPECT_EQ(editor.GetUploadCount(1), 0);
}

TEST_F(MapMaskEditorTest, ARadiusOfOneMarksTheCellAndItsFourNeighbours)
{
    editor.PaintWater(Cell(50, 60), 1.0f);
    int marked = 0;
    // Counts over a wider square, so stray cells show too. Diagonal neighbours are at squared
    // distance 2, outside a radius of 1.
    for (int y = 55; y <= 65; ++y)
        for (int x = 45; x <= 55; ++x)
            marked += IsSet(2, x, y) ? 1 : 0;
    EXPECT_EQ(marked, 5);
    for (const auto &[x, y] : std::vector<std::pair<int, int>> {{50, 60}, {49, 60}, {51, 60}, {50, 59}, {50, 61}})
        EXPECT_TRUE(IsSet(2, x, y)) << x << "," << y;
}

TEST_F(MapMaskEditorTest, MarksStopAtTheMaskEdgeForPaintAndEraseAlike)
{
    // The circle would reach column 242, but the last column of a 240 wide mask is 239, while the
    // texture goes on to 511.
    editor.PaintPathTower(Cell(238, 5), 4.0f);
    EXPECT_TRUE(IsSet(1, 239, 5));
    EXPECT_FALSE(IsSet(1, 240, 5)) << "the texture beyond the mask is not painted";
    editor.ErasePathTower(Cell(238, 5), 4.0f);
    EXPECT_FALSE(IsSet(1, 239, 5));
    // The centre is clamped for the loop's range only; the distance is still measured from (-50,
    // -50), far more than 3 from the corner.
    editor.PaintPathTower(Cell(-50, -50), 3.0f);
    EXPECT_FALSE(IsSet(1, 0, 0)) << "a mark far off the mask clamps to its corner but the circle misses it";
}

TEST_F(MapMaskEditorTest, AcceptingWritesTheKindWithTheMarkOfSomeKindAndErasingClearsBoth)
{
    editor.PaintPathTower(Cell(30, 40), 2.0f);
    editor.AcceptChanges();
    // kUnused is set along with the kind: it marks that the cell has some kind at all.
    EXPECT_EQ(mask.GetCell(30, 40), CMapMask::kPathTower | CMapMask::kUnused);
    EXPECT_EQ(mask.GetCell(30, 43), 0);
    editor.PaintWater(Cell(30, 40), 2.0f);
    editor.ErasePathTower(Cell(30, 40), 2.0f);
    editor.AcceptChanges();
    // The cell still has water, so kUnused stays; it goes only with the last kind, below.
    EXPECT_EQ(mask.GetCell(30, 40), CMapMask::kWater | CMapMask::kUnused);
    editor.EraseWater(Cell(30, 40), 2.0f);
    editor.AcceptChanges();
    EXPECT_EQ(mask.GetCell(30, 40), 0);
}

TEST_F(MapMaskEditorTest, RevertAfterAcceptShowsTheSameOverlaysAndUndoesWhatWasNotAccepted)
{
    editor.PaintBlockTower(Cell(20, 20), 5.0f);
    editor.PaintWater(Cell(200, 300), 7.0f);
    // Accepted first, because a revert goes back to the mask and not to what was last painted.
    editor.AcceptChanges();
    const std::vector<tPixel> accepted = Overlays();
    editor.RevertChanges();
    EXPECT_EQ(Overlays(), accepted);
    editor.PaintPathTower(Cell(100, 100), 10.0f);
    // Moves the accepted marks as well, so the revert has to rebuild all the overlays and not only
    // the one painted last.
    editor.FlipVertically();
    editor.RevertChanges();
    EXPECT_EQ(Overlays(), accepted);
}

TEST_F(MapMaskEditorTest, TwoFlipsRestoreTheOverlaysAndOneMirrorsWithinTheMask)
{
    editor.PaintBlockTower(Cell(10, 20), 1.0f);
    editor.PaintPathTower(Cell(3, 300), 2.0f);
    const std::vector<tPixel> painted = Overlays();
    editor.FlipHorizontally();
    // Mirrors about the mask's 240 columns and 320 rows: column 10 goes to 229 and, further down,
    // row 20 to 299. Mirroring the whole texture would send column 10 to 501.
    EXPECT_TRUE(IsSet(0, 239 - 10, 20));
    EXPECT_FALSE(IsSet(0, 10, 20));
    editor.FlipHorizontally();
    EXPECT_EQ(Overlays(), painted);
    editor.FlipVertically();
    EXPECT_TRUE(IsSet(0, 10, 319 - 20));
    editor.FlipVertically();
    EXPECT_EQ(Overlays(), painted);
}

TEST_F(MapMaskEditorTest, AMaskLargerThanTheOverlaysIsRefusedAndThePreviousOneKept)
{
    editor.PaintWater(Cell(12, 14), 1.0f);
    // Gives the editor an accepted mask to fall back on when the larger ones are refused.
    editor.AcceptChanges();
    const std::vector<tPixel> accepted = Overlays();
    struct SCase
    {
        unsigned width;
        unsigned height;
    };
    // One side over 512 is enough to be refused, so each side is also tried alone.
    for (const SCase &c : {SCase {600, 600}, SCase {513, 100}, SCase {100, 513}})
    {
        // Replaces the mask behind the editor's back; the revert is when the editor sees the new
        // size, and it has to put the old size and cells back into the mask itself.
        mask.InitialiseMask(c.width, c.height);
        editor.RevertChanges();
        EXPECT_EQ(mask.GetWidth(), 240u) << c.width << "x" << c.height;
        EXPECT_EQ(mask.GetHeight(), 320u) << c.width << "x" << c.height;
        EXPECT_EQ(mask.GetCell(12, 14), CMapMask::kWater | CMapMask::kUnused);
        EXPECT_EQ(Overlays(), accepted);
    }
    // A mask that fits is taken, with its size.
    mask.InitialiseMask(512, 400);
    // The last cell of the new mask, on the overlay's last column. The kind's bit alone, without
    // kUnused, is enough to show it.
    mask.SetCell(511, 399, CMapMask::kBlockTower);
    editor.RevertChanges();
    EXPECT_EQ(editor.GetWidth(), 512u);
    EXPECT_EQ(editor.GetHeight(), 400u);
    EXPECT_TRUE(IsSet(0, 511, 399));
    EXPECT_FALSE(IsSet(2, 12, 14));
}

TEST_F(MapMaskEditorTest, TheFingerBrushPaintsWhileHeldAndThePathBrushAlongTheNearestNode)
{
    CSparseGraph graph;
    CGraphEditor graphEditor(graph);
    // Both editors stand at the same place, so Cell() gives the same spot for a graph point and a
    // mark.
    graphEditor.SetPosition(kMaskOrigin);
    graphEditor.AddPoint(0, Cell(20, 100));
    graphEditor.AddPoint(0, Cell(60, 100));
    graphEditor.AddPoint(1, Cell(150, 150));
    editor.m_brushRadius = 1.0f;

    // Built without input or frames, since the touch methods are called directly.
    CMaskPainterToolboxItem finger(nullptr, nullptr, nullptr, &editor, &graphEditor, eMapMaskKind_Water,
                                   CMaskPainterToolboxItem::eBrush_Finger, 0);
    finger.ToolTouchBegan(Cell(5, 5), false);
    finger.ToolTouchEnded(Cell(5, 5), false);
    EXPECT_FALSE(IsSet(2, 5, 5)) << "only moves paint";
    finger.ToolTouchMoved(Cell(5, 5), false);
    EXPECT_TRUE(IsSet(2, 5, 5));

    CMaskPainterToolboxItem path(nullptr, nullptr, nullptr, &editor, &graphEditor, eMapMaskKind_BlockTower,
                                 CMaskPainterToolboxItem::eBrush_Path, 0);
    path.ToolTouchMoved(Cell(40, 100), false);
    EXPECT_FALSE(IsSet(0, 40, 100)) << "the path brush waits for the end";
    const int uploads = editor.GetUploadCount(0);
    // Ends 10 cells below the path: the touch only picks the nearest node, and the marks go along
    // its line at row 100.
    path.ToolTouchEnded(Cell(40, 110), false);
    EXPECT_EQ(editor.GetUploadCount(0), uploads + 1) << "the whole path's marks re-upload once";
    for (int x = 20; x <= 58; x += 2)
        EXPECT_TRUE(IsSet(0, x, 100)) << x;
    EXPECT_TRUE(IsSet(0, 40, 101));
    EXPECT_FALSE(IsSet(0, 40, 102));

    const std::vector<tPixel> before = Overlays();
    // The touch is right on node 1, so the node is found and the missing segment is the reason
    // nothing is painted.
    path.ToolTouchEnded(Cell(150, 150), false);
    EXPECT_EQ(Overlays(), before) << "a node of one point has no segment to follow";
    path.ToolTouchEnded(Cell(100, 300), false);
    EXPECT_EQ(Overlays(), before) << "no node near";

    // The last argument is 1 here and 0 for the two painters above: this brush removes marks along
    // the path.
    CMaskPainterToolboxItem eraser(nullptr, nullptr, nullptr, &editor, &graphEditor, eMapMaskKind_BlockTower,
                                   CMaskPainterToolboxItem::eBrush_Path, 1);
    eraser.ToolTouchEnded(Cell(40, 100), false);
    EXPECT_FALSE(IsSet(0, 40, 100));

    // Selecting a painter leaves just its own kind visible, here water.
    finger.Select();
    EXPECT_FALSE(editor.m_visible[0]);
    EXPECT_FALSE(editor.m_visible[1]);
    EXPECT_TRUE(editor.m_visible[2]);
    finger.Deselect();
    EXPECT_FALSE(editor.m_visible[0]) << "the others stay hidden after the painter is put down";
}
