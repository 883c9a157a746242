#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>
#include <vector>

class CColouredQuad;
class CSprite;
struct SSpriteInfo;

// A narrow column of cells beside a player of a tournament bracket, one per game of the series: as many
// filled cells as that player has won. It faces right or left and draws a two-tone line on its facing side
// and between the cells. Lines, dividers and cells are children in the tree. Main thread only.
class CPlayerResultColumn : public CBasePositionableObject
{
public:
    // The end frame serves the first and the last cell (the last upside down), the middle frame the others.
    CPlayerResultColumn(std::int32_t count, std::int32_t playerIndex, SSpriteInfo *middle, SSpriteInfo *end,
                        const CRGBA &line, const CRGBA &shade, float width, float height);
    ~CPlayerResultColumn() override;

    void SetFacing(bool facing);
    // Shows as many cells as results[player index] (the caller's array covers that index).
    void ShowResults(const std::int32_t *results);

    const std::vector<CSprite *> &GetCells() const { return m_cells; }
    const std::vector<CColouredQuad *> &GetDividers() const { return m_dividers; }
    CColouredQuad *GetOuterLine() const { return m_outerLine; }
    CColouredQuad *GetInnerLine() const { return m_innerLine; }
    bool GetFacing() const { return m_facing; }

private:
    void Layout();

    SSpriteInfo *m_middleFrame;
    SSpriteInfo *m_endFrame;
    CColouredQuad *m_outerLine;
    CColouredQuad *m_innerLine;
    std::vector<CColouredQuad *> m_dividers;
    std::vector<CSprite *> m_cells;
    std::int32_t m_playerIndex;
    bool m_facing = true;
    CRGBA m_lineColour;
    CRGBA m_shadeColour;
};
