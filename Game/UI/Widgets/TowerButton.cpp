/*
 * Builds a tower slot from an inner button and an icon, and keeps both in step with the slot's
 * state. The constructor makes one of two kinds of button; m_compound stays null for the plain
 * kind, where SetCompoundTime does nothing, so Lock and Unlock can call it for either. SetTower
 * starts the icon's pop and Process plays it. Lock empties the slot, and SetTower is ignored until
 * Unlock. The greying and restricted calls share m_greyed and the inner button's disabled flag, so
 * the last one to run decides both.
 */
#include "Game/UI/Widgets/TowerButton.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kTowerIconSheet = "shop_towers";
constexpr float kPressedTime = 0.1f;
constexpr float kLockedTime = 0.2f;
constexpr float kTowerIconY = -3.0f;
// The ease-out with overshoot of the icon's pop.
constexpr float kOvershoot = 1.70158f;
} // namespace

CTowerButton::CTowerButton(CInput *input, const std::string &name, CTextureManager *textures,
                           const std::string &background, const std::string &placeholder, bool locked,
                           bool withDeselectIcon, bool scaleOnPress)
    : m_textures(textures), m_placeholder(placeholder), m_locked(locked)
{
    if (background.find(".json") != std::string::npos)
    {
        SCompoundSprite *layout = textures != nullptr ? textures->LoadCompound(kLayoutFolder, background, true)
                                                      : nullptr;
        // The same object is held under three types: as the button for delegates and disabling, as
        // the sprite for size and alpha, and as the compound for its animation.
        m_compound = new CCompoundSpriteButton(input, name, layout, scaleOnPress, 0.0f, 0.0f);
        m_innerButton = m_compound;
        m_innerSprite = m_compound;
    }
    else
    {
        auto *button = new CSpriteButton(input, name,
                                         textures != nullptr ? textures->GetSpriteInfoPtr(kLobbySheet, background)
                                                             : nullptr,
                                         scaleOnPress, 0.0f, 0.0f);
        m_innerButton = button;
        m_innerSprite = button;
    }
    AddChild(m_innerSprite);
    for (std::uint32_t event : {eButtonEvent_MovedInside, eButtonEvent_MovedOutside, eButtonEvent_ReleasedInside})
        m_innerButton->AddDelegate({0xF, event, this});
    if (m_locked)
        SetCompoundTime(kLockedTime);
    const CVec2 size = m_innerSprite->GetScaledSize();
    SetSize(size.x, size.y);

    // The container sits between slot and icon so that its scale, which Unlock resets, stays
    // separate from the icon's own scale, which the pop rewrites.
    m_iconContainer = new CBasePositionableObject();
    AddChild(m_iconContainer);
    SSpriteInfo *placeholderFrame =
        !placeholder.empty() && textures != nullptr ? textures->GetSpriteInfoPtr(kLobbySheet, placeholder) : nullptr;
    // Made even without a frame, so SetTower, Lock and Process can use m_icon without a null
    // check.
    m_icon = new CSprite(placeholderFrame);
    m_icon->SetShaderId(g_SaturationDefaultAlphaShaderId);
    m_icon->SetScale(m_iconScale, m_iconScale);
    m_icon->SetShown(!placeholder.empty());
    m_iconContainer->AddChild(m_icon);
    m_restrictedBox =
        new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kLobbySheet, "white_bg_box_restricted") : nullptr);
    m_restrictedBox->SetShown(false);
    m_icon->AddChild(m_restrictedBox);
    if (withDeselectIcon)
    {
        // With scaled halves of 40 and 30 the icon lands at x = 40 - 12 = 28 and y = 10 - 30 =
        // -20, near a corner of the slot.
        const float halfWidth = GetHalfWidth() * GetScale().x;
        const float halfHeight = GetHalfHeight() * GetScale().y;
        m_deselectIcon =
            new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kLobbySheet, "tower_deselect_icon") : nullptr,
                        false, MathHelper::Round(halfWidth - 12.0f), MathHelper::Round(10.0f - halfHeight));
        m_deselectIcon->SetShown(false);
        AddChild(m_deselectIcon);
    }
}

CTowerButton::~CTowerButton() = default;

void CTowerButton::SetCompoundTime(float seconds)
{
    if (m_compound != nullptr && m_compound->GetAnimation() != nullptr)
        m_compound->GetAnimation()->SetTime(seconds, false);
}

void CTowerButton::AddDelegate(const SButtonDelegateInfo &info) { m_innerButton->AddDelegate(info); }

void CTowerButton::Render(bool withChildren)
{
    QueueSaturation(m_desaturated ? 0.0f : 1.0f);
    CBasePositionableObject::Render(withChildren);
}

void CTowerButton::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // A negative timer means no pop is running; SetTower sets it to 0 to start one.
    if (m_popTimer < 0.0f)
        return;
    m_popTimer += dt;
    if (m_popTimer >= kPopSeconds)
    {
        // Ends on the exact scale rather than on the last computed one.
        m_icon->SetScale(m_iconScale, m_iconScale);
        m_popTimer = -1.0f;
        return;
    }
    const float t = std::clamp(m_popTimer / kPopSeconds, 0.0f, 1.0f);
    // r runs from -1 to 0. At t = 0 the factor is 1 + (-2.70158 + 1.70158) = 0, at t = 0.5 it is
    // about 1.088, past full size, and at t = 1 it is 1.
    const float r = t - 1.0f;
    const float scale = m_iconScale * (1.0f + r * r * ((kOvershoot + 1.0f) * r + kOvershoot));
    m_icon->SetScale(scale, scale);
}

void CTowerButton::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // While locked, the layout stays at its locked time whatever the pointer does.
    if (button != m_innerButton || m_locked || m_compound == nullptr)
        return;
    SetCompoundTime(info.event == eButtonEvent_MovedInside ? kPressedTime : 0.0f);
}

void CTowerButton::ShowPlaceholder()
{
    if (!m_placeholder.empty() && m_textures != nullptr)
        m_icon->SetSpriteInfo(m_textures->GetSpriteInfoPtr(kLobbySheet, m_placeholder), true);
}

void CTowerButton::SetTower(const std::uint64_t &towerType, const STowerInfo *definition, bool showDeselectIcon)
{
    if (m_locked)
        return;
    m_definition = definition;
    // Stored as 0 without a definition, whatever type was passed, so GetTowerType does not report
    // a type for an empty slot.
    m_towerType = definition != nullptr ? towerType : 0;
    if (definition != nullptr && m_textures != nullptr)
    {
        m_icon->SetSpriteInfo(m_textures->GetSpriteInfoPtr(kTowerIconSheet, definition->icon), true);
        m_icon->SetY(kTowerIconY);
    }
    else
    {
        ShowPlaceholder();
        m_icon->SetY(0.0f);
    }
    // Timer and scale are reset together; otherwise the new picture could be drawn at full size
    // until the next Process.
    m_popTimer = 0.0f;
    m_icon->SetScale(0.0f, 0.0f);
    if (m_deselectIcon != nullptr)
        m_deselectIcon->SetShown(definition != nullptr && showDeselectIcon);
}

void CTowerButton::Lock()
{
    // The slot is cleared by hand because SetTower returns at once when m_locked is set; no pop is
    // started.
    m_locked = true;
    ShowPlaceholder();
    m_icon->SetY(0.0f);
    m_towerType = 0;
    m_definition = nullptr;
    SetCompoundTime(kLockedTime);
}

void CTowerButton::Unlock()
{
    m_locked = false;
    ShowPlaceholder();
    SetCompoundTime(0.0f);
    m_iconContainer->SetScale(1.0f, 1.0f);
}

void CTowerButton::SetGreyed(bool greyed)
{
    m_greyed = greyed;
    if (!greyed)
    {
        m_innerButton->SetDisabled(false);
        return;
    }
    const bool enable = m_icon->GetAlpha(CSprite::kAllCorners) <= 0.975f || m_restrictedBox->IsShown();
    m_innerButton->SetDisabled(!enable);
}

void CTowerButton::GreyOut()
{
    // Just stored here: the scroller item multiplies its fade by this value when it sets the
    // sprites' alpha.
    m_baseAlpha = 0.5f;
    SetGreyed(true);
}

void CTowerButton::ClearGreyOut()
{
    m_baseAlpha = 1.0f;
    m_greyed = false;
    m_innerButton->SetDisabled(false);
}

void CTowerButton::ShowRestricted()
{
    // The box is shown before SetGreyed runs, because SetGreyed reads its visibility.
    m_restrictedBox->SetShown(true);
    SetGreyed(true);
}

void CTowerButton::HideRestricted()
{
    m_restrictedBox->SetShown(false);
    m_greyed = false;
    m_innerButton->SetDisabled(false);
}

// During a pop that has left 0, the scale set here lasts until the next Process, which applies the
// curve to the new m_iconScale.
void CTowerButton::SetIconScale(float scale)
{
    m_iconScale = scale;
    // A pop starting from 0 takes the new scale when it ends.
    if (m_icon != nullptr && m_icon->GetScale().x != 0.0f)
        m_icon->SetScale(scale, scale);
}

bool CTowerButton::IsDeselectIconShown() const { return m_deselectIcon != nullptr && m_deselectIcon->IsShown(); }
