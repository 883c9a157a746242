#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include <boost/shared_ptr.hpp>

#include <string>

class CColouredButton;
class CFont;
class CGameSystemPointers;
class CPoppingObject;
class CSprite;
class CTextObject;
class CTextureManager;

// A labelled check box: the box ("lobby_screen" "checkbox"), a tick ("shared_sheet" "on_icon_shared") that pops in
// while ticked, and the label to their right. An invisible button named after the id covers the whole item and
// reports to the widget itself: a click (event kind 8) flips the tick. The owner passes input on with HandleInput
// and reads the id and the ticked flag. Main thread only.
class CCheckBoxWidget : public CUIListItem, public IButtonDelegate
{
public:
    CCheckBoxWidget(const std::string &label, const std::string &id, bool ticked, const boost::shared_ptr<CFont> &font,
                    CTextureManager *textures, CGameSystemPointers *pointers);
    ~CCheckBoxWidget() override;

    // The button pass of the widget's own button.
    void HandleInput();
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void SetTicked(bool ticked);
    bool IsTicked() const { return m_ticked; }
    const std::string &GetId() const { return m_id; }
    CColouredButton *GetButton() const { return m_button; }
    CPoppingObject *GetTick() const { return m_tick; }
    CTextObject *GetLabel() const { return m_label; }

    static constexpr float kLabelGap = 8.0f;

private:
    std::string m_id;
    bool m_ticked;
    CSprite *m_box = nullptr;
    CPoppingObject *m_tick = nullptr;
    CTextObject *m_label = nullptr;
    CColouredButton *m_button = nullptr;
};
