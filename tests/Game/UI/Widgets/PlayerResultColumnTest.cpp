/*
 * Checks how a column of game results lays out its cells, dividers and lines, and how many cells
 * light up for a number of wins. The fixture owns the two sprites and the column; each test picks
 * the number of games, and the expected positions follow from a column 8 wide and 31 high, centred
 * on zero.
 */
#include "Game/UI/Widgets/PlayerResultColumn.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace PlayerResultColumnTests
{
class PlayerResultColumnTest : public ::testing::Test
{
protected:
    // The 1 matches the entry of the results that the column reads: given {9, won}, the cells
    // follow won.
    std::unique_ptr<CPlayerResultColumn> Make(std::int32_t count)
    {
        return std::make_unique<CPlayerResultColumn>(count, 1, &m_middle, &m_end, CRGBA(200, 200, 200, 255),
                                                     CRGBA(60, 60, 60, 255), 8.0f, 31.0f);
    }
    void TearDown() override
    {
        // A test that fails before making a column leaves this null.
        if (m_column)
            m_column->DeleteChildren();
    }

    // Cells keep pointers to these sprites. Declared before the column, they are destroyed after
    // it.
    SSpriteInfo m_middle = drawable_test::MakeQuadFrame(8.0f, 10.0f);
    SSpriteInfo m_end = drawable_test::MakeQuadFrame(8.0f, 10.0f);
    std::unique_ptr<CPlayerResultColumn> m_column;
};
} // namespace PlayerResultColumnTests

using PlayerResultColumnTests::PlayerResultColumnTest;

TEST_F(PlayerResultColumnTest, ThreeGamesHaveTwoDividersAndEndCellsAtBothEnds)
{
    m_column = Make(3);
    ASSERT_EQ(m_column->GetDividers().size(), 2u);
    const auto &cells = m_column->GetCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->GetSpriteInfo(), &m_end);
    EXPECT_EQ(cells[1]->GetSpriteInfo(), &m_middle);
    EXPECT_EQ(cells[2]->GetSpriteInfo(), &m_end);
    // The last end cell is upside down; facing right leaves the x scale at 1.
    EXPECT_FLOAT_EQ(cells[2]->GetScale().y, -0.99f);
    EXPECT_FLOAT_EQ(cells[0]->GetScale().y, 0.99f);
    EXPECT_FLOAT_EQ(cells[0]->GetScale().x, 1.0f);
    // Cells of (31 - 1) / 3 = 10 from the top.
    EXPECT_FLOAT_EQ(cells[0]->GetPosition().y, 15.5f - 5.0f - 0.5f);
    EXPECT_FLOAT_EQ(cells[2]->GetPosition().y, 15.5f - 5.0f - 0.5f - 20.0f);
    // Dividers split the full height, with no 1 taken off as for the cells: 31 / 3 - 15.5 is about
    // -5.17.
    EXPECT_FLOAT_EQ(m_column->GetDividers()[0]->GetPosition().y, 31.0f / 3.0f - 15.5f);
    EXPECT_FLOAT_EQ(m_column->GetOuterLine()->GetPosition().x, 4.5f);
    EXPECT_FLOAT_EQ(m_column->GetInnerLine()->GetPosition().x, 5.5f);

    struct Case
    {
        std::int32_t won;
        int shown;
    };
    // Five wins in three games light all three cells and no more. The 9 in the other entry has to
    // be ignored, or the row with 0 wins would show cells.
    for (const Case &test : {Case {0, 0}, Case {2, 2}, Case {5, 3}})
    {
        SCOPED_TRACE(test.won);
        const std::int32_t results[] = {9, test.won};
        m_column->ShowResults(results);
        int shown = 0;
        for (size_t i = 0; i < cells.size(); ++i)
        {
            shown += cells[i]->IsShown() ? 1 : 0;
            EXPECT_EQ(cells[i]->IsShown(), static_cast<std::int32_t>(i) < test.won);
        }
        EXPECT_EQ(shown, test.shown);
    }

    // Facing the other way negates x positions and x scales; the order of the cells from the top
    // stays.
    m_column->SetFacing(false);
    EXPECT_FLOAT_EQ(m_column->GetOuterLine()->GetPosition().x, -4.5f);
    EXPECT_FLOAT_EQ(cells[1]->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(m_column->GetDividers()[1]->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(m_column->GetDividers()[1]->GetPosition().x, -4.0f);
}

// A single cell is both first and last, and the rule for the last one wins, so it is flipped.
TEST_F(PlayerResultColumnTest, OneGameIsASingleUpsideDownEndCell)
{
    m_column = Make(1);
    EXPECT_TRUE(m_column->GetDividers().empty());
    ASSERT_EQ(m_column->GetCells().size(), 1u);
    EXPECT_EQ(m_column->GetCells()[0]->GetSpriteInfo(), &m_end);
    EXPECT_FLOAT_EQ(m_column->GetCells()[0]->GetScale().y, -0.99f);
}
