#pragma once

#include "Graphics/Objects/RenderableTextureObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>

struct SSpriteInfo;

// One frame of a sprite sheet drawn as the frame's polygon (a quad for most
// frames), with per-corner colours and a colour multiplier (tint × colour
// scale) applied at submission. The frame belongs to the texture manager.
//
// Corners of the colour operations, 4 meaning all: 0 writes vertices 0 and 5,
// 1 vertex 1, 2 vertex 4, 3 vertices 2 and 3 (top-left, top-right,
// bottom-left, bottom-right for a quad in the usual order).
class CSprite : public CRenderableTextureObject
{
public:
    static constexpr int32_t kKindSprite = 1;
    static constexpr int32_t kKindCompound = 2;
    static constexpr int kAllCorners = 4;

    // A null frame leaves an empty sprite that draws nothing until one is set.
    // In parent space the vertices are baked with the local transform at once.
    explicit CSprite(SSpriteInfo *info, bool inParentSpace = false, float x = 0.0f, float y = 0.0f);
    ~CSprite() override;

    void Render(bool withChildren) override;
    // Positions from the frame, then the alignment pass.
    void UpdateVerts() override;

    virtual void SetColour(const CRGBA &colour, int corner);
    virtual void SetColourF(float r, float g, float b, float a, int corner);
    virtual void SetColourRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int corner);
    virtual void SetColourRecursive(const CRGBA &colour, int corner);
    virtual void SetRGBF(float r, float g, float b, int corner);
    virtual void SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner);
    virtual void SetAlphaRecursive(float alpha, int corner);
    virtual void SetAlphaF(float alpha, int corner);
    virtual void SetAlpha(uint8_t alpha, int corner);
    // Corners 0..3: that corner; otherwise the average of the four corners.
    virtual CRGBA GetColour(int corner) const;
    // 0..1; 1 without vertices.
    virtual float GetAlpha(int corner) const;
    virtual SSpriteInfo *GetSpriteInfo() const { return m_spriteInfo; }
    // Binds the frame's texture to unit 0; false without a frame.
    virtual bool BindSpriteTexture();
    virtual void SetColourScale(const float scale[4]);
    virtual void SetColourScaleRecursive(const float scale[4]);

    // Takes the frame's texture, size and texture coordinates. Without force the
    // current frame is not set again. A different vertex count resets all colours
    // to opaque white; the same count keeps them.
    void SetSpriteInfo(SSpriteInfo *info, bool force);
    // Width and height from the frame; the vertices are not rebuilt.
    void SetToTextureWH();
    // Colour multiplier := tint × colour scale; call after writing m_tint.
    void UpdateColour();
    // Moves the local transform into the vertices, rebuilt from the frame, so a
    // second bake takes the current transform once; from then on the sprite is
    // drawn with its parent's matrix. A later vertex rebuild needs a new bake.
    void BakeToParentSpace();

    int32_t GetSpriteKind() const { return m_spriteKind; }
    bool IsInParentSpace() const { return m_inParentSpace; }
    const float *GetColourScale() const { return m_colourScale; }
    const float *GetColourMultiplier() const { return m_colourMultiplier; }

    // First colour factor (r, g, b, a in 0..1), written directly by callers.
    float m_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // False for the missing-sprite placeholder in a release build: the frame is left out, its children drawn.
    bool DrawsItsFrame() const;

    SSpriteInfo *m_spriteInfo = nullptr;
    int32_t m_spriteKind = kKindSprite;
    float m_colourScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_colourMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_inParentSpace;
};
