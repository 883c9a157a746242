/*
 * Layers a flash, an icon and a shine over a sprite button and steps through the icons on clicks.
 * Pressing and releasing only toggle the flash, while a click goes through SetIcon, which keeps
 * the index in range and updates the icon sprite.
 */
#include "Game/UI/Widgets/IconButton.h"

#include "Game/Match/Managers/SFXManager.h"
#include "Graphics/Sprites/Sprite.h"

namespace
{
// The sprite joins the button's children, which the destructor deletes, so the pointers kept in
// the members must not be deleted separately.
CSprite *AddIconChild(CSpriteButton &button, SSpriteInfo *frame, bool shown)
{
    auto *sprite = new CSprite(frame);
    sprite->SetPosition(0.0f, 0.0f);
    sprite->SetShown(shown);
    button.AddChild(sprite);
    return sprite;
}
}

CIconButton::CIconButton(CInput *input, const std::string &name, SSpriteInfo *face,
                         const std::vector<SSpriteInfo *> &icons, SSpriteInfo *shine, SSpriteInfo *flash,
                         bool cyclesIcons, float x, float y, const std::string &clickSound)
    : CSpriteButton(input, name, face, true, x, y), m_cyclesIcons(cyclesIcons), m_icons(icons)
{
    // The order of these additions matters for layering: the shine comes after the icon it covers.
    if (flash != nullptr)
        m_flashSprite = AddIconChild(*this, flash, false);
    if (!m_icons.empty() && m_icons.front() != nullptr)
        m_iconSprite = AddIconChild(*this, m_icons.front(), true);
    if (shine != nullptr)
        m_shineSprite = AddIconChild(*this, shine, true);
    m_clickSound = C_GameSFXManager::GetSoundIndex(clickSound);
}

CIconButton::~CIconButton() { DeleteChildren(); }

void CIconButton::OnClicked()
{
    // Stepping past the dimmed state relies on SetIcon to wrap: with three icons the index runs 0,
    // 1, 2, 3 (dimmed), then 4 becomes 0.
    if (m_cyclesIcons)
        SetIcon(m_iconIndex + 1);
    if (m_clickSound != -1)
        PlayGameSound(m_clickSound);
}

void CIconButton::ShowPressed()
{
    CSpriteButton::ShowPressed();
    if (m_flashSprite != nullptr)
        m_flashSprite->SetShown(true);
}

void CIconButton::ShowReleased()
{
    CSpriteButton::ShowReleased();
    if (m_flashSprite != nullptr)
        m_flashSprite->SetShown(false);
}

std::int32_t CIconButton::SetIcon(std::int32_t index)
{
    const auto count = static_cast<std::int32_t>(m_icons.size());
    m_iconIndex = index < 0 || index > count ? 0 : index;
    if (m_iconSprite == nullptr)
        return m_iconIndex;
    const bool dimmed = m_iconIndex == count;
    // The dimmed state has no frame of its own, so index n must be mapped to 0 before the list is
    // read. The list cannot be empty here, because the icon sprite is made only from a first icon.
    m_iconSprite->SetSpriteInfo(m_icons[dimmed ? 0 : static_cast<std::size_t>(m_iconIndex)], true);
    m_iconSprite->SetAlphaF(dimmed ? kDimmedAlpha : 1.0f, CSprite::kAllCorners);
    return m_iconIndex;
}
