#include "Graphics/Objects/RenderableTextureObject.h"

#include "DrawableTestHelpers.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace drawable_test;

namespace
{
// A bare textured object whose vertices the test writes, like a derived class.
class CQuadObject : public CRenderableTextureObject
{
public:
    CQuadObject(float width, float height)
    {
        SetSize(width, height);
        SetVertexArray(std::make_unique<STexturedVertex[]>(6), 6);
        WriteCentred();
    }
    void WriteCentred()
    {
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
        for (int i = 0; i < 6; ++i)
        {
            m_vertices[i].x = corners[i][0] * m_halfWidth;
            m_vertices[i].y = corners[i][1] * m_halfHeight;
        }
    }
    float MinX() const { return Extreme(true, false); }
    float MaxX() const { return Extreme(true, true); }
    float MinY() const { return Extreme(false, false); }
    float MaxY() const { return Extreme(false, true); }

private:
    float Extreme(bool xAxis, bool maximum) const
    {
        float result = xAxis ? m_vertices[0].x : m_vertices[0].y;
        for (uint32_t i = 1; i < m_vertexCount; ++i)
        {
            const float v = xAxis ? m_vertices[i].x : m_vertices[i].y;
            result = maximum ? std::max(result, v) : std::min(result, v);
        }
        return result;
    }
};

class ContentScale
{
public:
    explicit ContentScale(float scale) : m_saved(GetScreenMetrics()->pixelsPerLogicalUnit)
    {
        GetScreenMetrics()->pixelsPerLogicalUnit = scale;
    }
    ~ContentScale() { GetScreenMetrics()->pixelsPerLogicalUnit = m_saved; }

private:
    float m_saved;
};

TEST(RenderableTextureObjectTest, StartsAsATexturedObjectWithTheDefaultShader)
{
    CRenderableTextureObject object;
    EXPECT_EQ(object.GetObjectType(), eBaseObjectType_Textured);
    EXPECT_EQ(object.GetShaderId(), size_t{StringHelper::HashFNV1a("default", 2166136261u, 16777619u)});
    EXPECT_EQ(object.GetVertexCount(), 0u);
    EXPECT_FALSE(object.AreVerticesDirty());
}

struct SAlignCase
{
    SPRITE_ALIGNMENT horizontal;
    SPRITE_ALIGNMENT vertical;
    float minX, maxX, minY, maxY;
};

TEST(RenderableTextureObjectTest, AlignmentShiftsEveryVertex)
{
    const SAlignCase cases[] = {
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, 0, 10, 0, 6},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, -10, 0, -6, 0},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, -5, 5, -3, 3},
        {SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_CUSTOM, -2, 8, -5, 1},
    };
    for (const SAlignCase &c : cases)
    {
        CQuadObject object(10.0f, 6.0f);
        object.SetAnchorOffset(CVec2(3.0f, -2.0f));
        object.SetAlignment(c.horizontal, c.vertical);
        EXPECT_TRUE(object.AreVerticesDirty());
        object.SetVerts();
        EXPECT_FALSE(object.AreVerticesDirty());
        EXPECT_FLOAT_EQ(object.MinX(), c.minX) << c.horizontal;
        EXPECT_FLOAT_EQ(object.MaxX(), c.maxX) << c.horizontal;
        EXPECT_FLOAT_EQ(object.MinY(), c.minY) << c.vertical;
        EXPECT_FLOAT_EQ(object.MaxY(), c.maxY) << c.vertical;
    }
}

TEST(RenderableTextureObjectTest, CentredObjectsSnapToHalfDevicePixels)
{
    struct SSnapCase
    {
        float contentScale;
        float halfWidth;
        bool snap;
        float offset;
    };
    const SSnapCase cases[] = {
        {2.0f, 5.0f, true, 0.0f},     // 10 device pixels: already whole
        {2.0f, 5.25f, true, 0.25f},   // 10.5 pixels: half a device pixel
        {2.0f, 5.25f, false, 0.0f},   // snapping off
        {1.0f, 5.5f, true, 0.5f},     // a fraction of one half still differs from its rounding
        {3.0f, 2.0f, true, 0.0f},
        {3.0f, 2.1f, true, 0.5f / 3.0f},
    };
    for (const SSnapCase &c : cases)
    {
        ContentScale scale(c.contentScale);
        CQuadObject object(c.halfWidth * 2.0f, c.halfWidth * 2.0f);
        object.SetSnapToPixels(c.snap);
        object.SetVerts();
        EXPECT_FLOAT_EQ(object.GetAlignmentOffset().x, c.offset) << c.contentScale << " " << c.halfWidth;
        EXPECT_FLOAT_EQ(object.GetAlignmentOffset().y, c.offset) << c.contentScale << " " << c.halfWidth;
        EXPECT_FLOAT_EQ(object.MinX(), -c.halfWidth + c.offset);
    }
}

TEST(RenderableTextureObjectTest, UnhandledAlignmentLogsAndKeepsTheOldOffset)
{
    CLogCapture log;
    CQuadObject object(10.0f, 6.0f);
    object.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    object.SetVerts();
    object.WriteCentred();
    object.SetAlignment(SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_LEFT);
    object.SetVerts();
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Unhandled case in horizontal sprite alignment."), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("void CRenderableTextureObject::SetVerts()"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("Unhandled case in vertical sprite alignment."), std::string::npos);
    // The stale offsets still shift the fresh positions.
    EXPECT_FLOAT_EQ(object.MinX(), 0.0f);
    EXPECT_FLOAT_EQ(object.MinY(), 0.0f);
}

TEST(RenderableTextureObjectTest, EdgesUseTheScaleMagnitudeAndTheOffset)
{
    CQuadObject object(10.0f, 6.0f);
    object.SetPosition(100.0f, 50.0f);
    object.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    object.SetVerts();
    object.SetScale(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(object.GetLeft(), 100.0f);
    EXPECT_FLOAT_EQ(object.GetRight(), 120.0f);
    EXPECT_FLOAT_EQ(object.GetTop(), 50.0f);
    EXPECT_FLOAT_EQ(object.GetBottom(), 56.0f);
    object.SetScale(-2.0f, 1.0f);
    // Same extent, the offset term mirrored.
    EXPECT_FLOAT_EQ(object.GetLeft(), 80.0f);
    EXPECT_FLOAT_EQ(object.GetRight(), 100.0f);
    EXPECT_EQ(object.GetTopLeft(), CVec2(80.0f, 50.0f));
    EXPECT_EQ(object.GetBottomRight(), CVec2(100.0f, 56.0f));
}

TEST(RenderableTextureObjectTest, HitTestIsStrictOnEveryEdge)
{
    CBasePositionableObject parent;
    parent.SetPosition(100.0f, 100.0f);
    CQuadObject object(20.0f, 10.0f);
    object.SetPosition(10.0f, 0.0f);
    parent.AddChild(&object);
    // Centred on (110, 100): x 100..120, y 95..105.
    EXPECT_TRUE(object.HitTest(CVec2(110.0f, 100.0f), 1.0f));
    EXPECT_TRUE(object.HitTest(CVec2(119.9f, 104.9f), 1.0f));
    for (const CVec2 &edge : {CVec2(100.0f, 100.0f), CVec2(120.0f, 100.0f), CVec2(110.0f, 95.0f), CVec2(110.0f, 105.0f)})
        EXPECT_FALSE(object.HitTest(edge, 1.0f)) << edge.x << "," << edge.y;
    // The scale stretches the own position and the size: centre 120, half width 20.
    EXPECT_TRUE(object.HitTestScaled(CVec2(139.0f, 100.0f), 2.0f, 1.0f));
    EXPECT_FALSE(object.HitTestScaled(CVec2(140.0f, 100.0f), 2.0f, 1.0f));
    parent.RemoveChild(&object);
}
}
