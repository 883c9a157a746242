#pragma once

#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"

#include <string>

class CInput;
class CTexture;
class CTextureManager;

// Builds a frame covering a whole texture, scaled for the texture's size class; false while the texture has
// no size yet (still loading). The frame's texture is set either way.
bool BuildWholeTextureFrame(CTexture *texture, SSpriteInfo &frame);

// A sprite showing one whole texture that the texture manager knows by name and may still be loading; until
// the texture has arrived only its children are drawn. A width given before then is kept: the picture then
// follows the texture's proportions. The caller's asset bag loads the texture. Main thread only.
class CSpriteFromTexture : public CSprite
{
public:
    CSpriteFromTexture(const std::string &textureName, CTextureManager *textures, float x, float y);
    ~CSpriteFromTexture() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    bool IsReady() const { return m_ready; }

private:
    SSpriteInfo m_frame;
    bool m_ready = false;
};

// The same for a sprite button; the frame replaces the size once the texture arrives, without any change
// of scale.
class CSpriteButtonFromTexture : public CSpriteButton
{
public:
    CSpriteButtonFromTexture(CInput *input, const std::string &name, const std::string &textureName,
                             CTextureManager *textures, bool scaleOnPress, float x, float y);
    ~CSpriteButtonFromTexture() override;

    using CSpriteButton::Process;
    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    bool IsReady() const { return m_ready; }

private:
    SSpriteInfo m_frame;
    bool m_ready = false;
};
