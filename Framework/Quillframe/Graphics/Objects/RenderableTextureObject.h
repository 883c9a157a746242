// Stand-in: only the texture, shader id and object type that the render manager reads; no vertices, alignment or hit test yet.
#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstddef>

class CTexture;

// One corner of a textured triangle: 20 bytes, six per quad.
struct STexturedVertex
{
    float x;
    float y;
    CRGBA colour;
    float u;
    float v;
};
static_assert(sizeof(STexturedVertex) == 20, "the textured vertex format is 20 bytes");

class CRenderableTextureObject : public CBasePositionableObject
{
public:
    CRenderableTextureObject() { m_objectType = eBaseObjectType_Textured; }

    virtual void SetShaderId(size_t shaderId) { m_shaderId = shaderId; }
    virtual void SetTexture(CTexture *texture) { m_texture = texture; }
    size_t GetShaderId() const { return m_shaderId; }
    CTexture *GetTexture() const { return m_texture; }

protected:
    CTexture *m_texture = nullptr;
    size_t m_shaderId = StringHelper::HashFNV1a("default", 2166136261u, 16777619u);
};
