/*
 * Draws range circles with a single shared CDebugCircle, whose colours, position and radius are
 * overwritten on each call.
 */
#include "Game/Match/Towers/RangeCircle.h"

#include "Graphics/Objects/DebugCircle.h"

namespace
{
constexpr float kRimInset = 0.85f;
constexpr float kFullTurn = 360.0f;

CDebugCircle &SharedCircle()
{
    // Kept to the end of the process: it may be drawn while other statics go.
    static CDebugCircle *circle = new CDebugCircle(CVec2(0.0f, 0.0f), 1.0f, CRGBA(255, 255, 255, 128), kFullTurn);
    return *circle;
}
}

void DrawRangeCircle(const CVec2 &centre, float radius, const CRGBA &colour)
{
    CDebugCircle &circle = SharedCircle();
    circle.m_centreColour = colour;
    circle.m_edgeColour = colour;
    circle.SetPosition(centre.x, centre.y);
    for (const float r : {radius, radius - kRimInset})
    {
        circle.m_radius = r;
        // The radius is written straight to the field, so the vertices are marked dirty for each
        // pass to get its own size: a radius of 100 draws 100, then 99.15.
        circle.m_verticesDirty = true;
        circle.UpdateWorldMatrix(true);
        circle.Render(false);
    }
}
