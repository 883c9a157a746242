/*
 * Runs the bar's frame: HandleInput offers the touch to the drag handle, then to the toolboxes,
 * and passes what neither took to the selected tools. Button callbacks report back through
 * m_handled, which is cleared at the start of each HandleInput. A running drag bypasses the handle
 * and the toolboxes until the touch ends. m_forwarding records that the tools have an open touch,
 * so that a begin is later matched by an end, and Draw paints in layers from the bar up to the
 * texts.
 */
#include "Editor/Objects/Toolbar.h"

#include "Editor/Objects/Toolbox.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
enum eForwardPhase
{
    eForward_Began,
    eForward_Moved,
    eForward_Ended,
};
}

float CToolbar::Scale() { return GetScreenMetrics()->interfaceScale; }

CToolbar::CToolbar(CInput *input, const boost::shared_ptr<CFont> &font)
    : CColouredQuad(0.0f, 0.0f, static_cast<float>(GetScreenMetrics()->logicalWidth), kHeight * Scale()),
      m_input(input)
{
    const float s = Scale();
    SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    SetColourRGBA(200, 200, 200, 255, kAllCorners);

    m_dragHandle = std::make_unique<CColouredButton>(input, "DragHandle", false, 0.0f, 0.0f, kHandleWidth * s,
                                                     GetScaledHeight());
    m_dragHandle->SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    m_dragHandle->SetColourRGBA(0, 0, 0, 255, kAllCorners);
    m_dragHandle->AddDelegate({1, eButtonEvent_MovedInside, this});
    AddChild(m_dragHandle.get());
    // The unique_ptr owns the handle, so the object tree must not delete it as well. The same
    // holds for both texts.
    m_dragHandle->SetOwnedByTree(false);

    if (font)
    {
        m_title = std::make_unique<CTextObject>(font, "");
        m_title->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        AddChild(m_title.get());
        m_title->SetOwnedByTree(false);
        m_description = std::make_unique<CTextObject>(font, "");
        m_description->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        AddChild(m_description.get());
        m_description->SetOwnedByTree(false);
        PlaceTexts();
    }
}

CToolbar::~CToolbar()
{
    // A toolbox deleted here may take others out of the list (the ones its items opened): those are not
    // deleted twice, and a toolbox an item owns is left to that item.
    while (!m_toolboxes.empty())
    {
        // The entry leaves the list before the delete, with its duplicates, so neither this loop
        // nor a nested RemoveToolbox meets a freed pointer.
        CToolbox *toolbox = m_toolboxes.front();
        m_toolboxes.erase(std::remove(m_toolboxes.begin(), m_toolboxes.end(), toolbox), m_toolboxes.end());
        if (!toolbox->IsOwnedByItem())
            delete toolbox;
    }
    // Released after the loop, because deleting a sub-menu item calls RemoveToolbox, which still
    // lays out the bar and its handle.
    m_title.reset();
    m_description.reset();
    m_dragHandle.reset();
}

void CToolbar::PlaceTexts()
{
    const float s = Scale();
    // The bar's origin is its left end at mid-height and y grows downwards. At scale 1 the half
    // height is 50, so the title sits at y = 5 - 50 = -45, just under the top edge, and the
    // description starts at y = 50, the bottom edge.
    const float halfHeight = 0.5f * GetHeight() * GetScale().y;
    if (m_title)
        m_title->SetPosition(GetScaledWidth() - kTitleInset * s, kTitleTop * s - halfHeight);
    if (m_description)
        m_description->SetPosition(0.0f, halfHeight);
}

void CToolbar::AddToolbox(CToolbox *toolbox)
{
    if (toolbox == nullptr)
        return;
    m_toolboxes.push_back(toolbox);
    AddChild(toolbox);
    toolbox->SetOwnedByTree(false);
    // The toolbar must be set before the first item is pressed: a sub-menu item looks it up in
    // Select to open its toolboxes. Those are then appended behind this one, which is already in
    // the list.
    toolbox->SetToolbar(this);
    toolbox->SelectFirstIfRadio();
    Layout();
}

void CToolbar::RemoveToolbox(CToolbox *toolbox)
{
    m_toolboxes.erase(std::remove(m_toolboxes.begin(), m_toolboxes.end(), toolbox), m_toolboxes.end());
    Layout();
}

void CToolbar::Layout()
{
    const float s = Scale();
    if (m_dragHandle)
    {
        m_dragHandle->SetHeight(GetScaledHeight());
        m_dragHandle->SetVerts();
    }
    // Toolboxes are placed by their centres, hence half a width before and after each. At scale 1
    // the row starts at 20 + 2 = 22; a toolbox 60 wide is centred at 52 and the next one starts at
    // 22 + 60 + 10 = 92.
    float x = (m_dragHandle ? m_dragHandle->GetScaledWidth() : 0.0f) + kHandleGap * s;
    for (CToolbox *toolbox : m_toolboxes)
    {
        x += 0.5f * toolbox->GetScaledWidth();
        toolbox->SetPosition(x, 0.0f);
        x += 0.5f * toolbox->GetScaledWidth() + kToolboxGap * s;
    }
    SetVerts();
}

void CToolbar::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || button != static_cast<CBaseButton *>(m_dragHandle.get()))
        return;
    m_handled = true;
    if (!m_dragging)
    {
        m_dragging = true;
        // The reference y is taken once per drag; from then on HandleInput moves the bar by the
        // change since the last frame, so it doesn't jump to the finger.
        m_lastDragY = m_input->GetTouchPos(0, CInput::eTouchValue_Current).y;
    }
}

bool CToolbar::HandleInput(const float &time)
{
    if (!m_inputEnabled || m_input == nullptr)
        return false;
    m_handled = false;

    if (m_dragging)
    {
        // A drag takes the touch for good: tools that saw its begin see its end now.
        if (m_forwarding)
        {
            Forward(eForward_Ended, m_lastForwarded, m_input->IsTouchInState(1, CInput::eTouchState_Down));
            m_forwarding = false;
        }
        // A touch that is no longer down also stops the drag, so an input reset without an end
        // can't leave the bar stuck to it.
        if (m_input->IsTouchInState(0, CInput::eTouchState_Ended) ||
            !m_input->IsTouchInState(0, CInput::eTouchState_Down))
        {
            m_dragging = false;
        }
        else
        {
            const float y = m_input->GetTouchPos(0, CInput::eTouchValue_Current).y;
            // With the finger going from y 300 to 310, a bar at 50 moves to 60.
            SetY(GetPosition().y + (y - m_lastDragY));
            m_lastDragY = y;
        }
        return true;
    }

    if (m_draggable && m_dragHandle)
    {
        static_cast<CColouredQuad *>(m_dragHandle.get())->Process(time);
        m_dragHandle->Process(static_cast<IButtonDelegate *>(this));
    }

    // Works on a copy, because selecting an item can add toolboxes to m_toolboxes or remove them.
    // One added during this pass gets its first input next frame.
    for (CToolbox *toolbox : std::vector<CToolbox *>(m_toolboxes))
    {
        if (toolbox->IsShownInHierarchy() && toolbox->HandleInput(time))
            m_handled = true;
    }

    ForwardToTools(m_handled);
    return m_handled;
}

void CToolbar::Forward(int phase, const CVec2 &position, bool secondTouchDown)
{
    for (CToolbox *toolbox : std::vector<CToolbox *>(m_toolboxes))
    {
        switch (phase)
        {
        case eForward_Began:
            toolbox->ForwardToolTouchBegan(position, secondTouchDown);
            break;
        case eForward_Moved:
            toolbox->ForwardToolTouchMoved(position, secondTouchDown);
            break;
        default:
            toolbox->ForwardToolTouchEnded(position, secondTouchDown);
            break;
        }
    }
    // Kept for touches that vanish without an end position of their own.
    m_lastForwarded = position;
}

// Turns the state of the first touch into begin, move and end calls. A touch that begins and ends
// within one frame takes the begin branch; its end follows on a later frame, once the touch
// reports no state.
void CToolbar::ForwardToTools(bool handled)
{
    const bool secondDown = m_input->IsTouchInState(1, CInput::eTouchState_Down);
    const bool began = m_input->IsTouchInState(0, CInput::eTouchState_Began);
    const bool down = m_input->IsTouchInState(0, CInput::eTouchState_Down);
    const bool ended = m_input->IsTouchInState(0, CInput::eTouchState_Ended);
    const CVec2 current = m_input->GetTouchPos(0, CInput::eTouchValue_Current);
    const bool outside = !HitTest(current, 1.0f);

    if (!began && !down && !ended)
    {
        // The touch went without an end (reset): the tools that saw it begin see it end where it was last.
        if (m_forwarding)
            Forward(eForward_Ended, m_lastForwarded, secondDown);
        m_forwarding = false;
        return;
    }
    if (ended && !began)
    {
        const CVec2 end = m_input->GetTouchPos(0, CInput::eTouchValue_End);
        // An open touch is ended even over the bar or when a control handled it. Without an open
        // one, a release off the bar becomes a begin and an end at the same point, so the tools
        // still see a complete tap.
        if (m_forwarding)
            Forward(eForward_Ended, end, secondDown);
        else if (!handled && outside)
        {
            Forward(eForward_Began, end, secondDown);
            Forward(eForward_Ended, end, secondDown);
        }
        m_forwarding = false;
        return;
    }
    // m_forwarding stays as it is here: a touch that crosses the bar and leaves it again goes on
    // with moves, not with a second begin.
    if (handled || !outside)
        return;
    if (began)
    {
        // A new touch: one the tools still hold ends first.
        if (m_forwarding)
            Forward(eForward_Ended, m_lastForwarded, secondDown);
        Forward(eForward_Began, m_input->GetTouchPos(0, CInput::eTouchValue_Start), secondDown);
        m_forwarding = true;
    }
    else if (!m_forwarding)
    {
        // A touch that started on the bar reaches the tools with a begin where it first leaves it.
        Forward(eForward_Began, current, secondDown);
        m_forwarding = true;
    }
    else
    {
        Forward(eForward_Moved, current, secondDown);
    }
}

void CToolbar::Draw()
{
    CColouredQuad::Render(false);
    if (m_dragHandle)
        static_cast<CColouredQuad *>(m_dragHandle.get())->Render(false);
    for (CToolbox *toolbox : m_toolboxes)
    {
        if (toolbox->IsShownInHierarchy())
            toolbox->DrawItems();
    }
    // A second pass, so that titles and value labels lie above the items of all toolboxes, not
    // just their own.
    for (CToolbox *toolbox : m_toolboxes)
    {
        if (toolbox->IsShownInHierarchy())
            toolbox->DrawOverlays();
    }
    if (m_title)
        m_title->Render(true);
    if (m_description)
        m_description->Render(true);
}

void CToolbar::ShowItemInfo(const std::string &title, const std::string &description)
{
    if (m_title)
    {
        m_title->SetText(title);
        m_title->SetShown(true);
    }
    if (m_description)
    {
        const float xScale = m_description->GetScale().x;
        // The wrap width is in the text's unscaled units: a bar 1000 wide with a text scale of 0.5
        // wraps at 2000. A zero scale would divide by zero, so the bar's width is used directly.
        m_description->SetWrapWidth(true, xScale != 0.0f ? GetScaledWidth() / xScale : GetScaledWidth());
        m_description->SetText(description);
        m_description->SetShown(true);
    }
    PlaceTexts();
}

void CToolbar::HideItemInfo()
{
    if (m_title)
        m_title->SetShown(false);
    if (m_description)
        m_description->SetShown(false);
}
