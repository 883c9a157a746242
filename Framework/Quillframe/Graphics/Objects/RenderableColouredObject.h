#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>

// One corner of an untextured triangle: 12 bytes.
struct SColouredVertex
{
    float x;
    float y;
    CRGBA colour;
};
static_assert(sizeof(SColouredVertex) == 12, "the coloured vertex format is 12 bytes");

// An untextured rectangle of six coloured vertices (top-left, top-right,
// bottom-right, bottom-right, bottom-left, top-left). The positionable base is
// virtual so that a class combining this with another positionable base (the
// coloured button) holds one object.
class CRenderableColouredObject : public virtual CBasePositionableObject
{
public:
    static constexpr uint32_t kVertexCount = 6;

    CRenderableColouredObject();
    ~CRenderableColouredObject() override;

    // The bounding box of the vertices moved by the own position; the scale is
    // not used and edges are outside.
    bool HitTest(CVec2 point, float scale) override;
    void SetSize(float width, float height) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetHorizontalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetVerticalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical) override;
    virtual float GetLeft() const;
    virtual float GetTop() const;
    virtual float GetRight() const;
    virtual float GetBottom() const;
    virtual CVec2 GetTopLeft() const;
    virtual CVec2 GetBottomRight() const;

    // Writes the rectangle's positions for the size and alignment.
    void SetVerts();

    const SColouredVertex *GetVertices() const { return m_vertices.get(); }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    bool AreVerticesDirty() const { return m_verticesDirty; }
    CVec2 GetAlignmentOffset() const { return {m_alignOffsetX, m_alignOffsetY}; }

protected:
    bool m_verticesDirty = false;
    uint32_t m_vertexCount = kVertexCount;
    float m_alignOffsetX = 0.0f;
    float m_alignOffsetY = 0.0f;
    std::unique_ptr<SColouredVertex[]> m_vertices;
    // The edges last written, kept when an alignment value is not handled.
    float m_leftX = 0.0f;
    float m_topY = 0.0f;
};
