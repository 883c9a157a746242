/*
 * Shows a whole texture as a sprite or a button, even when the texture is still loading as the
 * object is made. The constructors try to build the frame at once; if the texture has no size yet,
 * Process tries again once it reports that loading has finished. m_ready then switches Render from
 * children only to normal drawing.
 */
#include "Game/UI/Widgets/SpriteFromTexture.h"

#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"

namespace
{
bool IsTextureLoaded(const SSpriteInfo &frame)
{
    return frame.texture != nullptr && frame.texture->GetState() == eTextureState_Finished;
}

// Only the children, with the matrix brought up to date.
void RenderChildrenOnly(CSprite &sprite, bool withChildren)
{
    if (!sprite.IsShown())
        return;
    sprite.UpdateWorldMatrix(false);
    if (withChildren)
        sprite.RenderChildren();
}
} // namespace

bool BuildWholeTextureFrame(CTexture *texture, SSpriteInfo &frame)
{
    const int32_t width = texture != nullptr ? texture->GetWidth() : 0;
    const int32_t height = texture != nullptr ? texture->GetHeight() : 0;
    if (width != 0)
    {
        const float scale = CTextureManager::GetSpriteScale(texture->GetSizeClass());
        frame = MakeSpriteInfo(width, height, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), scale,
                               scale, 0.0f, 0.0f, CVec2());
    }
    // Set after MakeSpriteInfo, whose result overwrites the whole frame. It is stored without a
    // size too, because Process finds the texture again through this pointer.
    frame.texture = texture;
    return width != 0;
}

CSpriteFromTexture::CSpriteFromTexture(const std::string &textureName, CTextureManager *textures, float x, float y)
    : CSprite(nullptr, false, x, y)
{
    // Without a texture manager the frame keeps a null texture, so the sprite never becomes ready
    // and goes on drawing only its children.
    m_ready = BuildWholeTextureFrame(textures != nullptr ? textures->GetTexture(textureName) : nullptr, m_frame);
    SetSpriteInfo(&m_frame, true);
}

CSpriteFromTexture::~CSpriteFromTexture() = default;

void CSpriteFromTexture::Render(bool withChildren)
{
    if (m_ready)
        CSprite::Render(withChildren);
    else
        RenderChildrenOnly(*this, withChildren);
}

void CSpriteFromTexture::Process(const float &dt)
{
    CSprite::Process(dt);
    if (m_ready || !IsTextureLoaded(m_frame))
        return;
    // Read before the new frame is set, which changes the size.
    const CVec2 given = GetScaledSize();
    // A finished texture of zero width still gives false, and the next Process tries again.
    m_ready = BuildWholeTextureFrame(m_frame.texture, m_frame);
    SetSpriteInfo(&m_frame, true);
    // A width given beforehand is kept; the height follows the picture.
    if ((given.x != 0.0f || given.y != 0.0f) && GetScaledWidth() != 0.0f)
    {
        // With a width of 100 given and a picture of 400 by 200 at scale 1, the factor is 0.25 and
        // the result 100 by 50.
        const float scale = given.x / GetScaledWidth();
        SetScale(scale, scale);
    }
}

CSpriteButtonFromTexture::CSpriteButtonFromTexture(CInput *input, const std::string &name,
                                                   const std::string &textureName, CTextureManager *textures,
                                                   bool scaleOnPress, float x, float y)
    : CSpriteButton(input, name, nullptr, scaleOnPress, x, y)
{
    m_ready = BuildWholeTextureFrame(textures != nullptr ? textures->GetTexture(textureName) : nullptr, m_frame);
    SetSpriteInfo(&m_frame, true);
}

CSpriteButtonFromTexture::~CSpriteButtonFromTexture() = default;

void CSpriteButtonFromTexture::Render(bool withChildren)
{
    if (m_ready)
        CSpriteButton::Render(withChildren);
    else
        RenderChildrenOnly(*this, withChildren);
}

void CSpriteButtonFromTexture::Process(const float &dt)
{
    CSpriteButton::Process(dt);
    if (m_ready || !IsTextureLoaded(m_frame))
        return;
    // No earlier size is read here, unlike in CSpriteFromTexture, so the button takes on the
    // picture's own size.
    m_ready = BuildWholeTextureFrame(m_frame.texture, m_frame);
    SetSpriteInfo(&m_frame, true);
}
