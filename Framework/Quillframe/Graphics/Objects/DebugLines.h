#pragma once

#include "Graphics/Objects/DebugRenderObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <vector>

// Separate line segments: every two consecutive points form one segment; an
// unpaired last point draws nothing.
class CDebugLines : public CDebugRenderObject
{
public:
    CDebugLines(const CVec2 &position, const CRGBA &colour);
    ~CDebugLines() override;

    // With no points: draws nothing, not even the children.
    void Render(bool withChildren) override;
    void AddPoint(const CVec2 &point);
    void AddPoint(const CVec2 &point, const CRGBA &colour);
    void Clear();
    void BuildVertices();

    const std::vector<SColouredVertex> &GetPoints() const { return m_points; }
    bool AreVerticesDirty() const { return m_verticesDirty; }

    CRGBA m_defaultColour;

private:
    std::vector<SColouredVertex> m_points;
    bool m_verticesDirty = true;
};
