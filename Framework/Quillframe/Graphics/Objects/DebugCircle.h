#pragma once

#include "Graphics/Objects/DebugRenderObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

// A filled disc or sector drawn as a triangle fan of 72 vertices: the centre
// and 71 rim vertices from 0 degrees to the sweep, turning towards positive y.
// Whoever changes the public fields sets m_verticesDirty.
class CDebugCircle : public CDebugRenderObject
{
public:
    static constexpr uint32_t kVertexCount = 72;

    CDebugCircle(const CVec2 &position, const float &radius, const CRGBA &colour, const float &sweep);
    ~CDebugCircle() override;

    void Render(bool withChildren) override;
    void BuildVertices();

    float m_radius;
    CRGBA m_edgeColour;
    CRGBA m_centreColour;
    float m_sweep; // degrees
    bool m_verticesDirty = true;
};
