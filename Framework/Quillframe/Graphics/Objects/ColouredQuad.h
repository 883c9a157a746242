#pragma once

#include "Graphics/Objects/RenderableColouredObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>

// A coloured rectangle with one colour per corner, numbered clockwise:
// 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; 4 means all.
// Colour setters only store the corners; Render writes them to the vertices.
class CColouredQuad : public CRenderableColouredObject
{
public:
    static constexpr int kAllCorners = 4;

    CColouredQuad(float x, float y, float width, float height);

    void UpdateVerts() override;
    void Render(bool withChildren) override;

    void SetColour(const CRGBA &colour, int corner);
    void SetColourRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int corner);
    void SetColourF(float r, float g, float b, float a, int corner);
    void SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner);
    void SetRGBF(float r, float g, float b, int corner);
    void SetAlpha(uint8_t a, int corner);
    void SetAlphaF(float a, int corner);
    // Corners 0..3: that corner; otherwise the per-channel average, which is
    // kept and returned.
    const CRGBA &GetColour(int corner);

private:
    CRGBA m_cornerColours[4];
    CRGBA m_averageColour{255, 255, 255, 255};
};
