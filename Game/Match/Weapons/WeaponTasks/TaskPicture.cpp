/*
 * Looks a picture up on the first Get and keeps the result, found or not, for later calls; Draw
 * then poses and renders whatever was built.
 */
#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"

CTaskPicture::CTaskPicture() = default;

CTaskPicture::CTaskPicture(const CTaskPicture &) {}

// Assignment drops the picture and clears the flag, so the next Get looks again with the names
// passed to it.
CTaskPicture &CTaskPicture::operator=(const CTaskPicture &other)
{
    if (this != &other)
    {
        m_picture.reset();
        m_looked = false;
    }
    return *this;
}

CTaskPicture::~CTaskPicture() = default;

CSprite *CTaskPicture::Get(const SWeaponTaskSide *side, const std::string &graphicName, const std::string &spriteFile,
                           const std::string &folder)
{
    if (m_looked)
        return m_picture.get();
    // Set before the textures are checked, so a lookup that fails is not repeated at each draw.
    // Later calls return the first result even when they pass other names.
    m_looked = true;
    CTextureManager *textures = side != nullptr ? side->textures : nullptr;
    if (textures == nullptr)
        return nullptr;
    if (!graphicName.empty())
    {
        if (SSpriteInfo *frame = textures->GetSpriteInfoPtr("InGame", graphicName))
            m_picture = std::make_unique<CSprite>(frame);
    }
    else if (!spriteFile.empty())
    {
        if (SCompoundSprite *definition = textures->LoadCompound(folder, spriteFile))
            m_picture = std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr);
    }
    return m_picture.get();
}

void CTaskPicture::Draw(CVec2 position, float angle)
{
    if (m_picture == nullptr)
        return;
    m_picture->SetPosition(position);
    m_picture->SetAngle(angle);
    m_picture->UpdateWorldMatrix(true);
    m_picture->Render(true);
}
