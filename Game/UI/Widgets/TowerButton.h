#pragma once

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <string>

class CCompoundSpriteButton;
class CInput;
class CSprite;
class CTextureManager;
struct STowerInfo;

// One tower slot of the lobby's tower selection: an inner button (named as the slot) under a tower icon that
// pops in when the tower changes, a placeholder for an empty slot, a locked look, a greyed look, a restricted
// mark and an optional deselect icon. The owner registers its delegate through AddDelegate and hears the
// inner button. Main thread only.
class CTowerButton : public CBasePositionableObject, public IButtonDelegate
{
public:
    static constexpr float kPopSeconds = 0.15f;
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";

    // A background name with ".json" is a layout (idle at 0 s, pressed at 0.1 s, locked at 0.2 s) and gives an
    // animated button; any other name is a frame of "lobby_screen". An empty placeholder name keeps the icon
    // hidden.
    CTowerButton(CInput *input, const std::string &name, CTextureManager *textures, const std::string &background,
                 const std::string &placeholder, bool locked, bool withDeselectIcon, bool scaleOnPress);
    ~CTowerButton() override;

    // Queues the icon shader's saturation (0 when desaturated), then draws.
    void Render(bool withChildren) override;
    // The icon's pop.
    void Process(const float &dt) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void AddDelegate(const SButtonDelegateInfo &info);
    // Nothing while locked; a null definition shows the placeholder. Every call restarts the pop.
    void SetTower(const std::uint64_t &towerType, const STowerInfo *definition, bool showDeselectIcon);
    void Lock();
    void Unlock();
    void SetGreyed(bool greyed);
    void GreyOut();
    void ClearGreyOut();
    void ShowRestricted();
    void HideRestricted();
    void SetIconScale(float scale);
    bool IsDeselectIconShown() const;

    CBaseButton *GetInnerButton() const { return m_innerButton; }
    // The inner button's drawing.
    CSprite *GetInnerSprite() const { return m_innerSprite; }
    CSprite *GetIcon() const { return m_icon; }
    CSprite *GetRestrictedBox() const { return m_restrictedBox; }
    std::uint64_t GetTowerType() const { return m_towerType; }
    bool IsLocked() const { return m_locked; }
    bool IsGreyed() const { return m_greyed; }
    float GetBaseAlpha() const { return m_baseAlpha; }

    // Set by the owners; read when drawing.
    bool m_desaturated = false;

private:
    void ShowPlaceholder();
    void SetCompoundTime(float seconds);

    CBaseButton *m_innerButton = nullptr;
    CSprite *m_innerSprite = nullptr;
    CCompoundSpriteButton *m_compound = nullptr;
    CTextureManager *m_textures;
    std::string m_placeholder;
    std::uint64_t m_towerType = 0;
    const STowerInfo *m_definition = nullptr;
    bool m_locked;
    CBasePositionableObject *m_iconContainer = nullptr;
    CSprite *m_icon = nullptr;
    CSprite *m_restrictedBox = nullptr;
    CSprite *m_deselectIcon = nullptr;
    float m_popTimer = -1.0f;
    float m_baseAlpha = 1.0f;
    bool m_greyed = false;
    float m_iconScale = 1.0f;
};
