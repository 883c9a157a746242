/*
 * Tests the mask's grid of four-bit cells, its run-length file form and the shapes laid over it.
 * The file tests encode and decode in memory, then go through a folder, and check what a failed
 * read leaves behind. The query tests ask whether a footprint meets a flag in some cell or in
 * every cell, first from the cells alone and then with modifiers that override them. Rectangles
 * are given as left, right, bottom, top.
 */
#include "Game/Match/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Match/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskHelper.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the expected file bytes by hand: width and height as four bytes each, lowest byte first,
// then pairs of a count and a byte value. A width of 40 becomes 40, 0, 0, 0.
std::vector<std::uint8_t> MaskFile(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t> &runs)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t value : {width, height})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    bytes.insert(bytes.end(), runs.begin(), runs.end());
    return bytes;
}

// A mask whose cells carry (x + 3y) % 16, with a gap of empty cells.
void Paint(CMapMask &mask)
{
    // Cell (2, 4) gets (2 + 12) % 16 = 14. Row 1 is left at 0, so the data also holds a stretch of
    // empty cells.
    for (unsigned y = 0; y < mask.GetHeight(); ++y)
        for (unsigned x = 0; x < mask.GetWidth(); ++x)
            mask.SetCell(x, y, static_cast<std::uint8_t>(y == 1 ? 0 : (x + 3 * y) % 16));
}

void ExpectSameCells(const CMapMask &a, const CMapMask &b)
{
    // Stops at a size mismatch, so the loops do not compare cells that only one mask has.
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (unsigned y = 0; y < a.GetHeight(); ++y)
        for (unsigned x = 0; x < a.GetWidth(); ++x)
            ASSERT_EQ(a.GetCell(x, y), b.GetCell(x, y)) << x << ", " << y;
}

// A 10 x 10 mask at the origin with flag 1 in every cell of column 2.
class MapMaskQueryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_mask.InitialiseMask(10, 10);
        for (unsigned y = 0; y < 10; ++y)
            m_mask.SetCell(2, y, CMapMask::kBlockTower);
    }

    CMapMask m_mask;
};
} // namespace

// Covers grids with an even and an odd number of cells, because two cells share a byte and an odd
// grid has half a byte over.
TEST(MapMaskFileTest, RunsRoundTripForEvenAndOddCellCounts)
{
    struct Case
    {
        unsigned width;
        unsigned height;
    };
    for (const Case c : {Case{4, 4}, Case{3, 3}, Case{1, 1}, Case{7, 5}, Case{40, 30}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CMapMask mask;
        mask.InitialiseMask(c.width, c.height);
        Paint(mask);
        // The last cell of an odd grid is stored too.
        mask.SetCell(c.width - 1, c.height - 1, 9);
        const std::vector<std::uint8_t> bytes = CMapMaskHelper::Encode(mask);
        CMapMask read;
        ASSERT_TRUE(CMapMaskHelper::Decode(bytes.data(), bytes.size(), read));
        ExpectSameCells(mask, read);
        EXPECT_EQ(read.GetCell(c.width - 1, c.height - 1), 9);
        // The division rounds up: 3 x 3 gives (9 + 1) / 2 = 5 bytes, and 4 x 4 gives 17 / 2 = 8.
        EXPECT_EQ(read.GetByteCount(), (c.width * c.height + 1) / 2);
    }
}

TEST(MapMaskFileTest, EqualBytesAreStoredInRunsOf255)
{
    CMapMask mask;
    mask.InitialiseMask(40, 30); // 600 bytes
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x)
            mask.SetCell(x, y, 5);
    // The count is a single byte, so 600 equal bytes split into 255 + 255 + 90. Two cells of value
    // 5 make the byte 0x55.
    EXPECT_EQ(CMapMaskHelper::Encode(mask), MaskFile(40, 30, {255, 0x55, 255, 0x55, 90, 0x55}));
}

// The ninth cell sits alone in the low half of the fifth byte, so its value 4 is stored as the
// byte 4.
TEST(MapMaskFileTest, ThreeByThreeStoresItsNinthCell)
{
    CMapMask mask;
    mask.InitialiseMask(3, 3);
    mask.SetCell(2, 2, 4);
    // Four bytes of 0, then the byte holding only the ninth cell.
    EXPECT_EQ(CMapMaskHelper::Encode(mask), MaskFile(3, 3, {4, 0, 1, 4}));
    // A file of the older form stores four bytes only: its ninth cell reads back as 0.
    const std::vector<std::uint8_t> older = MaskFile(3, 3, {4, 0x21});
    CMapMask read;
    ASSERT_TRUE(CMapMaskHelper::Decode(older.data(), older.size(), read));
    EXPECT_EQ(read.GetCell(0, 0), 1);
    EXPECT_EQ(read.GetCell(1, 0), 2);
    EXPECT_EQ(read.GetCell(2, 2), 0);
}

// Starts from a small mask with one known cell, so a refused file that had resized or partly
// filled it would show.
TEST(MapMaskFileTest, HostileFilesFailWithoutChangingTheMask)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> bytes;
    };
    // A 4 x 4 grid holds 8 bytes, so runs adding up to 6 or 9 are refused, as is a count without
    // its value. 0x10000 squared is 2 to the power 32, which wraps to 0 in 32 bits. The run of 0
    // is followed by a full run of 8, so the zero count alone is at fault. A 3 x 3 grid takes 5
    // bytes, and 4 + 2 is one too many.
    const Case cases[] = {
        {"empty", {}},
        {"short header", {4, 0, 0, 0, 4}},
        {"zero width", MaskFile(0, 4, {})},
        {"huge width", MaskFile(0xFFFFFFFFu, 2, {255, 1})},
        {"overflowing size", MaskFile(0x10000u, 0x10000u, {255, 1})},
        {"no runs", MaskFile(4, 4, {})},
        {"ends early", MaskFile(4, 4, {6, 1})},
        {"half a run", MaskFile(4, 4, {6, 1, 2})},
        {"run of 0", MaskFile(4, 4, {0, 1, 8, 1})},
        {"run past the grid", MaskFile(4, 4, {9, 1})},
        {"second run past the grid", MaskFile(4, 4, {7, 1, 2, 1})},
        {"one byte past an odd grid", MaskFile(3, 3, {4, 0, 2, 1})},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapMask mask;
        mask.InitialiseMask(2, 2);
        mask.SetCell(1, 1, 3);
        CLogCapture log;
        EXPECT_FALSE(CMapMaskHelper::Decode(c.bytes.data(), c.bytes.size(), mask));
        EXPECT_TRUE(log.Contains("Map mask refused"));
        EXPECT_EQ(mask.GetWidth(), 2u);
        EXPECT_EQ(mask.GetCell(1, 1), 3);
    }
}

// Unlike Decode, which leaves the mask alone on failure, Load clears the cells and keeps the size.
TEST(MapMaskFileTest, SavedMasksLoadBackAndBadFilesLeaveTheMaskCleared)
{
    CTempFolder folder;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    CDesktopFileIO fileIO("zgtest", folder.Path().string());

    CMapMask mask;
    mask.InitialiseMask(7, 5);
    Paint(mask);
    ASSERT_TRUE(CMapMaskHelper::Save("Side.mask", mask, &fileIO));
    CMapMask read;
    ASSERT_TRUE(CMapMaskHelper::Load("Side.mask", read, &fileIO, true));
    ExpectSameCells(mask, read);

    // Not opened: no log line, the mask keeps its size and is cleared.
    CLogCapture log;
    EXPECT_FALSE(CMapMaskHelper::Load("Missing.mask", read, &fileIO, true));
    EXPECT_FALSE(log.Contains("Map mask"));
    EXPECT_EQ(read.GetWidth(), 7u);
    // Cell (2, 4) held 14 after the successful load, so a sum of 0 shows that it was cleared.
    EXPECT_EQ(read.GetCell(0, 0) + read.GetCell(2, 4), 0);

    // Sets a cell again so that clearing by the next failed load can be seen. That file claims
    // 4000 x 4000 cells, or 8,000,000 bytes, but its runs cover only 510.
    read.SetCell(1, 1, 2);
    folder.Write("Bad.mask", MaskFile(4000, 4000, {255, 1, 255, 1}));
    EXPECT_FALSE(CMapMaskHelper::Load("Bad.mask", read, &fileIO, false));
    EXPECT_EQ(read.GetWidth(), 7u);
    EXPECT_EQ(read.GetCell(1, 1), 0);

    // A mask without cells saves an empty file: reading it back is a refusal, never an assertion.
    ASSERT_TRUE(CMapMaskHelper::Save("Empty.mask", CMapMask(), &fileIO));
    CLogCapture emptyLog;
    EXPECT_FALSE(CMapMaskHelper::Load("Empty.mask", read, &fileIO, true));
    EXPECT_TRUE(emptyLog.Contains("Map mask refused: Empty.mask is empty")) << emptyLog.Text();
    EXPECT_FALSE(emptyLog.Contains("ReadBytesWithResult")) << emptyLog.Text();
}

// A zero in either dimension changes nothing, neither the size nor the cells.
TEST(MapMaskTest, ZeroDimensionIsLoggedAndKeepsTheGrid)
{
    CMapMask mask;
    mask.InitialiseMask(4, 2);
    mask.SetCell(3, 1, 8);
    CLogCapture log;
    mask.InitialiseMask(0, 6);
    EXPECT_TRUE(log.Contains("Invalid dimension size (0, 6)"));
    EXPECT_EQ(mask.GetWidth(), 4u);
    EXPECT_EQ(mask.GetCell(3, 1), 8);
    // The same size again only clears.
    mask.InitialiseMask(4, 2);
    EXPECT_EQ(mask.GetCell(3, 1), 0);
}

// Red, green, blue and alpha stand for flags 1, 2, 4 and 8. A set flag is written out as 255 and a
// clear one as 0.
TEST(MapMaskTest, ImagesCarryOneFlagPerChannel)
{
    CMapMask mask;
    mask.InitialiseMask(3, 2);
    mask.SetCell(0, 0, 2);
    // The neighbour sharing the byte keeps its flags.
    const std::uint8_t pixel[4] = {200, 5, 11, 255};
    mask.SetDataFromRGBAImage(1, 0, 1, 1, pixel, 1);
    EXPECT_EQ(mask.GetCell(1, 0), 1 | 4 | 8);
    EXPECT_EQ(mask.GetCell(0, 0), 2);

    // A region reaching past the grid is cut at its edge.
    std::vector<std::uint8_t> image(4 * 4 * 4, 7);
    mask.ReadDataAsRGBAImage(0, 0, 4, 4, image.data(), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 12),
              (std::vector<std::uint8_t>{0, 255, 0, 0, 255, 0, 255, 255, 0, 0, 0, 0}));
    EXPECT_EQ(image[12], 7);

    CLogCapture log;
    // A null buffer and a mask without a grid are both turned down with the same message, hence
    // the count of 2.
    mask.ReadDataAsRGBAImage(0, 0, 1, 1, nullptr, 1);
    CMapMask empty;
    empty.SetDataFromRGBAImage(0, 0, 1, 1, pixel, 1);
    EXPECT_EQ(log.Count("Invalid map mask data"), 2u);
}

// The modifier covers the whole grid with all four flags, so a false answer can only come from the
// bounds check made ahead of the modifiers.
TEST_F(MapMaskQueryTest, FootprintsOffTheGridAnswerFalseWhateverTheModifiers)
{
    CCircleMapMaskModifier everything(CVec2(5.0f, 5.0f), 15, 100.0f);
    m_mask.AddModifier(&everything);
    // The right edge is inclusive: 10 would need a column 10, but the last one is 9. The rectangle
    // ending at 9 below is accepted.
    const float lastColumnAtWidth[4] = {6.0f, 10.0f, 1.0f, 3.0f};
    EXPECT_FALSE(m_mask.HasAnyFlagInRect(lastColumnAtWidth, 1));
    EXPECT_FALSE(m_mask.HasFlagInEveryCellOfRect(lastColumnAtWidth, 1));
    EXPECT_FALSE(m_mask.HasAnyFlagInCircle(CVec2(9.5f, 5.0f), 1.0f, 1));
    // A radius too large for a cell index, or one that is not a number, must end as false and not
    // as a wild range of cells.
    EXPECT_FALSE(m_mask.HasAnyFlagInCircle(CVec2(5.0f, 5.0f), 1.0e30f, 1));
    EXPECT_FALSE(m_mask.HasAnyFlagInCircle(CVec2(5.0f, 5.0f), std::nanf(""), 1));
    const float inside[4] = {6.0f, 9.0f, 1.0f, 3.0f};
    EXPECT_TRUE(m_mask.HasFlagInEveryCellOfRect(inside, 1));
    CMapMask empty;
    EXPECT_FALSE(empty.HasFlagInEveryCellOfRect(inside, 1));
}

// The rectangle from 1 to 3 includes column 2, so some cell has the flag but not every cell does.
// The one from 3 to 6 begins just past it.
TEST_F(MapMaskQueryTest, CellsAnswerWithoutModifiers)
{
    const float onColumn2[4] = {1.0f, 3.0f, 0.0f, 4.0f};
    const float rightOfIt[4] = {3.0f, 6.0f, 0.0f, 4.0f};
    EXPECT_TRUE(m_mask.HasAnyFlagInRect(onColumn2, 1));
    EXPECT_FALSE(m_mask.HasFlagInEveryCellOfRect(onColumn2, 1));
    EXPECT_FALSE(m_mask.HasAnyFlagInRect(rightOfIt, 1));
    // The origin moves the grid; cells are measured from their corner.
    m_mask.SetOrigin(CVec2(100.0f, 50.0f));
    // Relative to the origin the centre is (4, 5), exactly 2 from the corner of cell (2, 5), and
    // touching counts. Half a unit further right the distance is 2.5 and the circle misses.
    EXPECT_TRUE(m_mask.HasAnyFlagInCircle(CVec2(104.0f, 55.0f), 2.0f, 1));
    EXPECT_FALSE(m_mask.HasAnyFlagInCircle(CVec2(104.5f, 55.0f), 2.0f, 1));
    EXPECT_TRUE(m_mask.HasFlagInEveryCellOfCircle(CVec2(102.0f, 55.0f), 0.5f, 1));
}

// An overlay is consulted before the cells, and the decider reports which one gave the answer. It
// is reset to null between queries where an old pointer could pass for a new result.
TEST_F(MapMaskQueryTest, ModifiersOverrideTheCellsUnderThem)
{
    const float footprint[4] = {1.0f, 3.0f, 2.0f, 4.0f};
    CMapMaskModifier *decider = nullptr;

    // Water all round the footprint.
    CCircleMapMaskModifier water(CVec2(2.0f, 3.0f), CMapMask::kWater, 5.0f);
    m_mask.AddModifier(&water);
    // No cell carries water; the answer rests on the circle of radius 5 containing the whole
    // footprint.
    EXPECT_TRUE(m_mask.HasFlagInEveryCellOfRect(footprint, CMapMask::kWater, &decider));
    EXPECT_EQ(decider, &water);
    m_mask.RemoveModifier(&water);

    // A modifier of no flags overlapping the footprint makes the every-cell query false.
    CCircleMapMaskModifier dry(CVec2(0.0f, 0.0f), 0, 2.5f);
    m_mask.AddModifier(&dry);
    decider = nullptr;
    EXPECT_FALSE(m_mask.HasFlagInEveryCellOfRect(footprint, CMapMask::kWater, &decider));
    EXPECT_EQ(decider, &dry);
    m_mask.RemoveModifier(&dry);

    // An area of no flags containing the footprint hides the flag-1 cells beneath.
    CAreaMapMaskModifier clear(CVec2(2.0f, 3.0f), CVec2(6.0f, 6.0f), 0);
    m_mask.AddModifier(&clear);
    decider = nullptr;
    EXPECT_FALSE(m_mask.HasAnyFlagInRect(footprint, CMapMask::kBlockTower, &decider));
    EXPECT_EQ(decider, &clear);
    EXPECT_FALSE(m_mask.HasAnyFlagInCircle(CVec2(2.0f, 3.0f), 1.0f, CMapMask::kBlockTower));
    // The first modifier that answers decides.
    CAreaMapMaskModifier blocking(CVec2(2.0f, 3.0f), CVec2(1.0f, 1.0f), CMapMask::kBlockTower);
    m_mask.AddModifier(&blocking);
    EXPECT_FALSE(m_mask.HasAnyFlagInRect(footprint, CMapMask::kBlockTower));
    m_mask.RemoveModifier(&clear);
    EXPECT_TRUE(m_mask.HasAnyFlagInRect(footprint, CMapMask::kBlockTower, &decider));
    EXPECT_EQ(decider, &blocking);
    m_mask.RemoveModifier(&blocking);
    EXPECT_TRUE(m_mask.GetModifiers().empty());
}

// Checks the shapes on their own, without a mask. For both shapes, touching from the inside still
// counts as contained.
TEST(MapMaskModifierTest, ShapesContainAndMeetFootprints)
{
    const CCircleMapMaskModifier circle(CVec2(0.0f, 0.0f), 1, 5.0f);
    const float small[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    const float crossing[4] = {4.0f, 8.0f, -1.0f, 1.0f};
    const float far[4] = {10.0f, 12.0f, 10.0f, 12.0f};
    EXPECT_TRUE(circle.ContainsRect(small));
    // The far corners, (8, 1) and (8, -1), are about 8.06 from the centre, yet the near side at x
    // = 4 is within 5: the rectangle meets the circle without being contained.
    EXPECT_FALSE(circle.ContainsRect(crossing));
    EXPECT_TRUE(circle.IntersectsRect(small));
    EXPECT_TRUE(circle.IntersectsRect(crossing));
    EXPECT_FALSE(circle.IntersectsRect(far));
    // Limits are inclusive: 2 + 3 = 5 is still contained and a distance of 8 = 5 + 3 still meets,
    // while 5.5 and 8.1 fall outside.
    EXPECT_TRUE(circle.ContainsCircle(CVec2(2.0f, 0.0f), 3.0f));
    EXPECT_FALSE(circle.ContainsCircle(CVec2(2.5f, 0.0f), 3.0f));
    EXPECT_TRUE(circle.IntersectsCircle(CVec2(8.0f, 0.0f), 3.0f));
    EXPECT_FALSE(circle.IntersectsCircle(CVec2(8.1f, 0.0f), 3.0f));

    // Spans -5 to 5 across and -2 to 2 up. A circle at (3, 0) of radius 2 just reaches the side
    // and is contained; radius 2.5 at the centre passes the top and is not.
    const CAreaMapMaskModifier area(CVec2(0.0f, 0.0f), CVec2(10.0f, 4.0f), 1);
    EXPECT_TRUE(area.ContainsRect(small));
    EXPECT_FALSE(area.ContainsRect(crossing));
    EXPECT_TRUE(area.IntersectsRect(crossing));
    EXPECT_FALSE(area.IntersectsRect(far));
    EXPECT_TRUE(area.ContainsCircle(CVec2(3.0f, 0.0f), 2.0f));
    EXPECT_FALSE(area.ContainsCircle(CVec2(0.0f, 0.0f), 2.5f));
    EXPECT_TRUE(area.IntersectsCircle(CVec2(0.0f, 0.0f), 1.0f));
    // The centre lies 1 above the top edge, less than the radius of 1.5. From (0, 5) the gap is 3
    // and the circle misses.
    EXPECT_TRUE(area.IntersectsCircle(CVec2(0.0f, 3.0f), 1.5f));
    EXPECT_FALSE(area.IntersectsCircle(CVec2(0.0f, 5.0f), 1.5f));
}
