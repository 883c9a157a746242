/*
 * Creates every line, divider and cell in the constructor, then only moves, mirrors, shows or
 * hides them. Layout places things for the current facing and runs again on each SetFacing, while
 * ShowResults touches nothing but the cells' visibility.
 */
#include "Game/UI/Widgets/PlayerResultColumn.h"

#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"

namespace
{
constexpr float kCellShrink = 0.99f;

CColouredQuad *Quad(const CRGBA &colour, float x, float y, float width, float height)
{
    auto *quad = new CColouredQuad(x, y, width, height);
    quad->SetColour(colour, CColouredQuad::kAllCorners);
    return quad;
}
} // namespace

CPlayerResultColumn::CPlayerResultColumn(std::int32_t count, std::int32_t playerIndex, SSpriteInfo *middle,
                                         SSpriteInfo *end, const CRGBA &line, const CRGBA &shade, float width,
                                         float height)
    : m_middleFrame(middle), m_endFrame(end), m_playerIndex(playerIndex), m_lineColour(line),
      m_shadeColour(shade)
{
    SetSize(width, height);
    m_outerLine = Quad(line, 0.0f, 0.0f, 1.0f, height);
    AddChild(m_outerLine);
    m_innerLine = Quad(shade, 0.0f, 0.0f, 1.0f, height);
    AddChild(m_innerLine);
    for (std::int32_t i = 1; i < count; ++i)
    {
        // Dividers fall on the inner cell borders: height 90 with 3 cells gives y -15 and 15. A
        // count of 1 or less makes none.
        CColouredQuad *divider = Quad(line, 0.0f, height / static_cast<float>(count) * static_cast<float>(i) -
                                                      height / 2.0f, width + 1.5f, 1.0f);
        divider->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
        AddChild(divider);
        CColouredQuad *shadow = Quad(shade, 0.0f, 1.0f, width, 1.0f);
        shadow->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
        divider->AddChild(shadow);
        m_dividers.push_back(divider);
    }
    // One unit of height is left out of the cells: height 91 with 3 cells gives cells 30 high,
    // centred at y 30, 0 and -30.
    const float cellHeight = count > 0 ? (height - 1.0f) / static_cast<float>(count) : 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto *cell = new CSprite(i == 0 || i == count - 1 ? m_endFrame : m_middleFrame, false, 0.0f,
                                 height / 2.0f - cellHeight / 2.0f - 0.5f - cellHeight * static_cast<float>(i));
        // A single cell is both first and last, so it too is turned over.
        if (i == count - 1)
            cell->SetScaleY(-1.0f);
        AddChild(cell);
        cell->SetShown(false);
        const CVec2 scale = cell->GetScale();
        // Multiplying keeps the minus sign of the turned cell, whose y scale becomes -0.99.
        cell->SetScale(scale.x * kCellShrink, scale.y * kCellShrink);
        m_cells.push_back(cell);
    }
    // Has to come last, as it walks the finished cell and divider lists.
    Layout();
}

CPlayerResultColumn::~CPlayerResultColumn() = default;

void CPlayerResultColumn::SetFacing(bool facing)
{
    m_facing = facing;
    Layout();
}

void CPlayerResultColumn::ShowResults(const std::int32_t *results)
{
    // Null results or a negative player index hide every cell. Two wins show cells 0 and 1; more
    // wins than cells simply show them all.
    const std::int32_t won = results != nullptr && m_playerIndex >= 0 ? results[m_playerIndex] : 0;
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->SetShown(static_cast<std::int32_t>(i) < won);
}

void CPlayerResultColumn::Layout()
{
    const float width = GetScaledWidth();
    const float height = GetScaledHeight();
    // The line's centre lies half a unit outside the edge: width 20 gives x 10.5 or -10.5.
    const float x = m_facing ? (width + 1.0f) * 0.5f : -(width + 1.0f) * 0.5f;
    const float side = m_facing ? 1.0f : -1.0f;
    m_outerLine->SetPosition(x, 0.0f);
    m_outerLine->SetSize(1.0f, height);
    m_innerLine->SetPosition(x + 1.0f, -0.5f);
    m_innerLine->SetSize(1.0f, height - 1.0f);
    for (CSprite *cell : m_cells)
        cell->SetScaleX(side);
    for (CColouredQuad *divider : m_dividers)
    {
        // The negative scale makes the right-aligned divider reach the other way, and its shadow
        // follows as a child. The x below is the column's edge, 10 or -10 for width 20.
        divider->SetScaleX(side);
        divider->SetX(m_facing ? x - 0.5f : x + 0.5f);
    }
}
