#pragma once

#include "Graphics/Objects/RenderableColouredObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>

// A filled circular sector (pie slice) drawn untextured as a fan of triangles: segment i spans the angles
// step * i .. step * (i + 1) from the positive x axis, growing clockwise on the y-down screen. Every vertex
// carries the one colour; the colour is fully transparent until set.
class CFilledArc : public CRenderableColouredObject
{
public:
    CFilledArc(std::uint32_t segments, float radius, float sweepDegrees);

    // Stores the angle and rebuilds the vertices at once.
    void SetSweep(float degrees);
    float GetSweep() const { return m_fSweep; }
    float GetRadius() const { return m_fRadius; }
    std::uint32_t GetSegments() const { return m_uSegments; }
    // Recolours the existing vertices; later rebuilds keep the colour.
    void SetColour(const CRGBA &colour);
    const CRGBA &GetColour() const { return m_Colour; }

    void Render(bool withChildren) override;
    void UpdateVerts() override;

private:
    void BuildFan();

    float m_fRadius;
    float m_fSweep = 0.0f;
    std::uint32_t m_uSegments;
    CRGBA m_Colour{0, 0, 0, 0};
};
