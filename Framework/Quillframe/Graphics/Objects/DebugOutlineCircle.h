#pragma once

#include "Graphics/Objects/DebugRenderObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

// A closed circle outline: a line strip of 20 vertices whose first and last
// coincide. Built at construction; call BuildVertices after changing a field.
class CDebugOutlineCircle : public CDebugRenderObject
{
public:
    static constexpr uint32_t kVertexCount = 20;

    CDebugOutlineCircle(const CVec2 &position, const float &radius, CRGBA colour);
    ~CDebugOutlineCircle() override;

    void Render(bool withChildren) override;
    void BuildVertices();

    float m_radius;
    CRGBA m_colour;
};
