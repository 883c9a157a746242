#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>

class CBaseTower;
class CFont;
class CGameSystemPointers;
class CSprite;
class CSpriteButton;
class CTextObject;
class IBasePointers;
class IButtonDelegate;
class CInput;
class CTextureManager;
class CFontManager;
struct SSpriteInfo;
struct STowerInfo;

// What an upgrade path shows, chosen by the upgrade screen for each path.
enum eUpgradeButtonState : std::int32_t
{
    eUpgradeButtonState_Available = 0,
    eUpgradeButtonState_CantAfford = 1,
    eUpgradeButtonState_PathClosed = 3,
    eUpgradeButtonState_Locked = 4,
    eUpgradeButtonState_MaxUpgrades = 6,
};

// One upgrade path of the selected tower: the tappable box of the next upgrade ("FirstUpgrade" for path 0,
// "SecondUpgrade" for path 1) with its icon, name, price and state text, and four cells lit for the upgrades
// bought. The phone layout swaps three coloured boxes and stacks the cells; the tablet layout
// (CTowerUpgradeButtons_Tablet) tints one box, shows the last bought upgrade beside it and lays the cells in a
// row. The widget only shows what it is given; the host's delegate hears the taps.
class CTowerUpgradeButtons : public CBasePositionableObject
{
public:
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kFont = "verodizu_22_grey_stroke";
    static constexpr const char *kFirstName = "FirstUpgrade";
    static constexpr const char *kSecondName = "SecondUpgrade";

    // The engine's managers (input, textures, fonts) come from engine when given (the host screen's own),
    // else from the side's bundle.
    CTowerUpgradeButtons(IButtonDelegate *delegate, CGameSystemPointers *side, std::int32_t tag, std::uint32_t path,
                         const IBasePointers *engine = nullptr)
        : CTowerUpgradeButtons(delegate, side, tag, path, false, engine)
    {
    }
    ~CTowerUpgradeButtons() override;

    void SetTower(CBaseTower *tower);
    void SetState(eUpgradeButtonState state);
    void SetPriceText(std::uint32_t price);
    // The next upgrade's price on the path after the side's rules at its round; 0 past the price list.
    static std::uint32_t GetUpgradePrice(const CGameSystemPointers *side, const CBaseTower *tower,
                                         const STowerInfo *definition, std::uint32_t path);
    // The button's key shortcut (tablet layout); false when it did not fire.
    bool CheckHotkey(int key);
    void Process(const float &dt) override;

    CSpriteButton *GetButton() const { return m_button; }
    CTextObject *GetNameText() const { return m_nameText; }
    CTextObject *GetPriceText() const { return m_priceText; }
    CTextObject *GetStateText() const { return m_stateText; }
    CTextObject *GetCurrentText() const { return m_currentText; }
    CSprite *GetNextIcon() const { return m_nextIcon; }
    std::int32_t LitCells() const;
    eUpgradeButtonState GetState() const { return m_state; }
    bool IsTablet() const { return m_tablet; }
    // The tag the screen made the buttons with.
    std::int32_t GetTag() const { return m_tag; }

protected:
    CTowerUpgradeButtons(IButtonDelegate *delegate, CGameSystemPointers *side, std::int32_t tag, std::uint32_t path,
                         bool tablet, const IBasePointers *engine);

private:
    SSpriteInfo *Frame(const char *name) const;
    void SetBoxLook(eUpgradeButtonState state);
    void SetStateText(const std::string &text);

    CGameSystemPointers *m_side;
    CTextureManager *m_textures = nullptr;
    std::uint32_t m_path;
    std::int32_t m_tag;
    bool m_tablet;
    CBaseTower *m_tower = nullptr; // not owned
    eUpgradeButtonState m_state = eUpgradeButtonState_Locked;
    boost::shared_ptr<CFont> m_font;
    CSpriteButton *m_button = nullptr;
    CSprite *m_nextIcon = nullptr;
    CSprite *m_currentBox = nullptr; // tablet
    CSprite *m_currentIcon = nullptr; // tablet
    CSprite *m_pathBackground = nullptr;
    std::array<CSprite *, 4> m_cells {};
    CTextObject *m_nameText = nullptr;
    CTextObject *m_priceText = nullptr;
    CTextObject *m_stateText = nullptr;
    CTextObject *m_currentText = nullptr; // tablet
};

class CTowerUpgradeButtons_Tablet : public CTowerUpgradeButtons
{
public:
    CTowerUpgradeButtons_Tablet(IButtonDelegate *delegate, CGameSystemPointers *side, std::int32_t tag,
                                std::uint32_t path, const IBasePointers *engine = nullptr)
        : CTowerUpgradeButtons(delegate, side, tag, path, true, engine)
    {
    }
};

// The panel that slides out by its own height above an upgrade path and shows the upgrade's description (or
// a message of the host). States: 0 closed, 1 opening, 2 open, 3 closing; a slide takes 0.25 s.
class CTowerUpgradeInfoBox : public CBasePositionableObject
{
public:
    static constexpr const char *kPanelSprite = "in_game_upgrade_panel";
    static constexpr const char *kFont = "verodizu_20";
    static constexpr float kSlideSeconds = 0.25f;
    enum eState : std::int32_t
    {
        eState_Closed = 0,
        eState_Opening = 1,
        eState_Open = 2,
        eState_Closing = 3,
    };

    CTowerUpgradeInfoBox(CGameSystemPointers *side, float directionX, float directionY,
                         const IBasePointers *engine = nullptr);
    ~CTowerUpgradeInfoBox() override;

    // Lays the text out once; the same text again changes nothing.
    void SetText(const std::string &text);
    void SetMargins(float x, float y);
    void SetSlideHeight(float height) { m_slideHeight = height; }
    float GetSlideHeight() const { return m_slideHeight; }
    void Open();
    void Close();
    eState GetState() const { return m_state; }
    const std::string &GetText() const { return m_text; }
    CTextObject *GetTextObject() const { return m_textObject; }
    CBasePositionableObject *GetPanel() const { return m_panel; }
    void Process(const float &dt) override;

private:
    void Layout();
    static float Ease(float t);

    eState m_state = eState_Closed;
    float m_marginX = 18.0f;
    float m_marginY = 10.0f;
    std::string m_text;
    float m_directionX;
    float m_directionY;
    float m_slideHeight = 0.0f;
    // The running slide: from and to (0 closed, 1 out) over kSlideSeconds.
    float m_slideFrom = 0.0f;
    float m_slideTo = 0.0f;
    float m_slideTime = 0.0f;
    bool m_sliding = false;
    float m_slideValue = 0.0f;
    CBasePositionableObject *m_panel = nullptr; // child
    CTextObject *m_textObject = nullptr;        // child of the panel
};
