#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CTexture;

// One corner of a textured triangle: 20 bytes, six per quad, no index buffer.
struct STexturedVertex
{
    float x;
    float y;
    CRGBA colour;
    float u;
    float v;
};
static_assert(sizeof(STexturedVertex) == 20, "the textured vertex format is 20 bytes");

// A positionable object with an owned array of textured vertices, a texture
// and a shader id. It draws nothing itself: derived classes write vertex
// positions centred on the origin, call SetVerts for the alignment shift and
// submit copies of the array to the render manager in their Render. The array
// stays untransformed; only the copies in the batch are moved to world space.
class CRenderableTextureObject : public CBasePositionableObject
{
public:
    CRenderableTextureObject();
    ~CRenderableTextureObject() override;

    // The unscaled size centred on the accumulated position; edges are outside.
    bool HitTest(CVec2 point, float scale) override;
    void SetSize(float width, float height) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetHorizontalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetVerticalAlignment(SPRITE_ALIGNMENT alignment) override;
    void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical) override;

    // Edges in the parent's space: own position, alignment offset and scale;
    // rotation is ignored.
    virtual float GetLeft() const;
    virtual float GetTop() const;
    virtual float GetRight() const;
    virtual float GetBottom() const;
    virtual CVec2 GetTopLeft() const;
    virtual CVec2 GetBottomRight() const;
    virtual void SetShaderId(size_t shaderId) { m_shaderId = shaderId; }
    virtual void SetTexture(CTexture *texture) { m_texture = texture; }

    // The alignment pass: computes the offsets and adds them to every vertex.
    // Runs once on freshly written, origin-centred positions.
    void SetVerts();
    // Replaces the vertex array with the given one.
    void SetVertexArray(std::unique_ptr<STexturedVertex[]> vertices, uint32_t count);
    bool HitTestScaled(CVec2 point, float scaleX, float scaleY) const;

    size_t GetShaderId() const { return m_shaderId; }
    CTexture *GetTexture() const { return m_texture; }
    STexturedVertex *GetVertices() { return m_vertices.get(); }
    const STexturedVertex *GetVertices() const { return m_vertices.get(); }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    bool AreVerticesDirty() const { return m_verticesDirty; }
    CVec2 GetAlignmentOffset() const { return {m_alignOffsetX, m_alignOffsetY}; }
    // Centred objects then land on whole device pixels.
    void SetSnapToPixels(bool snap) { m_snapToPixels = snap; }
    bool GetSnapToPixels() const { return m_snapToPixels; }

    // The hash of "default", the shader every textured object starts with.
    static size_t GetDefaultShaderId();

protected:
    // Appends copies of the vertices to the object's batch, moved by the matrix.
    // The copies are returned (null when nothing was added) for colour changes.
    STexturedVertex *SubmitVertices(const CMatrix44 *matrix);
    // Allocates a fresh array of count vertices (zeroed) in place of the old one.
    void ReallocateVertices(uint32_t count);

    bool m_verticesDirty = false;
    uint32_t m_vertexCount = 0;
    std::unique_ptr<STexturedVertex[]> m_vertices;
    float m_alignOffsetX = 0.0f;
    float m_alignOffsetY = 0.0f;
    bool m_snapToPixels = false;
    CTexture *m_texture = nullptr; // owned by the texture manager
    size_t m_shaderId;
};
