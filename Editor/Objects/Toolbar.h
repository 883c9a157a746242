#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class CColouredButton;
class CFont;
class CInput;
class CTextObject;
class CToolbox;

// The strip that carries the editor's controls: a light grey bar as wide as the layout area, a black drag
// handle at its left end and a row of toolboxes. It passes input to its toolboxes, moves up and down while its
// handle is dragged, shows the tooltip of a held item, and forwards touches that leave the bar to the selected
// tools. The bar is left-aligned and vertically centred on its position. Main thread only.
class CToolbar : public CColouredQuad, public IButtonDelegate
{
public:
    // Sizes in layout units, multiplied by the screen metrics' interface scale.
    static constexpr float kHeight = 100.0f;
    static constexpr float kHandleWidth = 20.0f;
    static constexpr float kHandleGap = 2.0f;
    static constexpr float kToolboxGap = 10.0f;
    static constexpr float kTitleInset = 23.0f;
    static constexpr float kTitleTop = 5.0f;

    // The font may be empty: the toolbar then has no title or description.
    CToolbar(CInput *input, const boost::shared_ptr<CFont> &font);
    ~CToolbar() override;

    // The drag handle's presses start a drag.
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Appends and lays out; a radio toolbox gets its first item pressed. Null is ignored.
    void AddToolbox(CToolbox *toolbox);
    // Every occurrence; the toolbox is not deleted.
    void RemoveToolbox(CToolbox *toolbox);
    void Layout();
    // True when the toolbar took the touch.
    bool HandleInput(const float &time);
    void Draw();
    void ShowItemInfo(const std::string &title, const std::string &description);
    void HideItemInfo();

    bool IsInputEnabled() const { return m_inputEnabled; }
    void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool IsDragging() const { return m_dragging; }
    bool IsDraggable() const { return m_draggable; }
    void SetDraggable(bool draggable) { m_draggable = draggable; }
    const std::vector<CToolbox *> &GetToolboxes() const { return m_toolboxes; }
    CColouredButton *GetDragHandle() const { return m_dragHandle.get(); }
    CTextObject *GetTitleText() const { return m_title.get(); }
    CTextObject *GetDescriptionText() const { return m_description.get(); }

    static float Scale();

private:
    // Sends the first touch to the tools when it is off the bar; every forwarded touch begins before it moves
    // or ends, and one that began ends.
    void ForwardToTools(bool handled);
    void Forward(int phase, const CVec2 &position, bool secondTouchDown);
    void PlaceTexts();

    std::vector<CToolbox *> m_toolboxes;
    bool m_inputEnabled = true;
    bool m_handled = false;
    std::unique_ptr<CColouredButton> m_dragHandle;
    bool m_dragging = false;
    bool m_draggable = true;
    float m_lastDragY = 0.0f;
    std::unique_ptr<CTextObject> m_title;
    std::unique_ptr<CTextObject> m_description;
    CInput *m_input;
    // A touch the tools have been given a begin for, and where they last saw it.
    bool m_forwarding = false;
    CVec2 m_lastForwarded;
};
