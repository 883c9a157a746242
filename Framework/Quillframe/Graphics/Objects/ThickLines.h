#pragma once

#include "Graphics/Objects/RenderableTextureObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <vector>

struct SSpriteInfo;

// A polyline of given half widths drawn as textured triangles: six vertices
// per segment and a joint quad at every inner point. The vertices follow the
// points only after BuildVertices.
class CThickLines : public CRenderableTextureObject
{
public:
    struct SPoint
    {
        float x;
        float y;
        CRGBA colour;
        float halfWidth;
    };

    CThickLines(const CVec2 &position, const CRGBA &colour);

    // Draws whatever was built; the shown flag is not consulted.
    void Render(bool withChildren) override;

    // Appends a point in the constructor's colour; BuildVertices shows it.
    void AddPoint(const CVec2 &point, const float &halfWidth);
    void ClearPoints();
    void BuildVertices();
    // Recolours the built vertices; later points still take the constructor's colour.
    void SetColour(const CRGBA &colour);

    const std::vector<SPoint> &GetPoints() const { return m_points; }

    // When set, the texture coordinates come from this frame.
    SSpriteInfo *m_spriteInfo = nullptr;

private:
    CRGBA m_colour;
    std::vector<SPoint> m_points;
};
