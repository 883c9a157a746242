#pragma once

#include "Graphics/Buttons/SpriteButton.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <memory>

#include <string>

class CFont;
class CInput;
class CTextObject;
class CToolbar;
class CToolbox;
struct SSpriteInfo;

// The base of every editor tool and HUD button: a sprite button with a selected look, a title and a
// description that the toolbar shows while a finger rests on it, and the operations through which its toolbox
// selects, deselects and draws it and hands it the map touches its toolbar forwards. Main thread only.
class CToolboxItem : public CSpriteButton
{
public:
    // Seconds a finger rests on an item before its tooltip shows.
    static constexpr float kTooltipDelay = 0.5f;
    // The written title's size and its distance from the face's edges, in the face's units.
    static constexpr float kTitleScale = 0.6f;
    static constexpr float kTitleInset = 4.0f;

    CToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame);
    ~CToolboxItem() override;

    virtual void Deselect();
    // Drawn above every item of the toolbar (value labels).
    virtual void DrawOverlay() {}
    // The item's own sprite, without children.
    virtual void Draw();
    virtual void ToolTouchMoved(const CVec2 &position, const bool &secondTouchDown);
    virtual void ToolTouchBegan(const CVec2 &position, const bool &secondTouchDown);
    virtual void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown);
    virtual void Select();

    // The sprite's per-frame step; keeps the frame's time for the tooltip timer.
    void Process(const float &dt) override;
    // The tooltip timer, then the button's own processing.
    void Process(IButtonDelegate *caller) override;

    // Where the item shows on screen, from its frame: left, right, top, bottom in the input's units; false
    // without a frame.
    bool GetScreenRect(float (&rect)[4]) const;

    CToolbox *GetOwnerToolbox() const { return m_owner; }
    void SetOwnerToolbox(CToolbox *owner) { m_owner = owner; }
    bool IsSelected() const { return m_selected; }
    const std::string &GetTitle() const { return m_title; }
    const std::string &GetDescription() const { return m_description; }
    void SetTitle(const std::string &title) { m_title = title; }
    // Writes the title across the top of the item's face in the font, wrapped to the face's width; nothing
    // without a font. The toolbar draws it with the overlays.
    void ShowTitle(const boost::shared_ptr<CFont> &font);
    void DrawTitle();
    CTextObject *GetTitleLabel() const { return m_titleLabel.get(); }
    void SetDescription(const std::string &description) { m_description = description; }
    bool IsTooltipShown() const { return m_tooltipShown; }
    float GetHoldTime() const { return m_holdTime; }

protected:
    // The toolbar that shows the owner toolbox; null when either is missing.
    CToolbar *GetToolbar() const;
    // Replaces the label by one of the text at the scale, a child of the item; none without a font.
    void ReplaceLabel(std::unique_ptr<CTextObject> &label, const boost::shared_ptr<CFont> &font,
                      const std::string &text, float scale);

    CToolbox *m_owner = nullptr;
    bool m_selected = false;
    SSpriteInfo *m_selectedFrame;
    SSpriteInfo *m_unselectedFrame;
    std::string m_title;
    std::string m_description;
    bool m_tooltipShown = false;
    float m_holdTime = 0.0f;

private:
    void UpdateTooltip();

    std::unique_ptr<CTextObject> m_titleLabel;
    float m_frameTime = 0.0f;
};
