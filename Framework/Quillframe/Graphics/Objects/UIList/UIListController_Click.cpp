/*
 * Polls touch 0 once per input pass and turns its state into listener calls. A touch that begins
 * inside the list sets m_pressed, and the first drag past the threshold sets m_dragged; both last
 * until the touch ends and together decide whether the release is also a click. Hold, hover and
 * release calls depend only on where the pointer is now, so they also come for a touch that began
 * elsewhere. An index passed to listeners is -1 when no item is near enough.
 */
#include "Graphics/Objects/UIList/UIListController_Click.h"

#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Input/Input.h"

CUIListController_Click::CUIListController_Click(IBasePointers *pointers, bool reportDrags, float dragThreshold)
    : CUIListController<IUIListListener_Click>(pointers), m_reportDrags(reportDrags), m_dragThreshold(dragThreshold)
{
}

void CUIListController_Click::HandleInput(CUIList *list, const GameTime &)
{
    CInput *input = list ? list->GetInput() : nullptr;
    if (!m_enabled || !input)
        return;
    const CVec2 start = input->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 current = input->GetTouchPos(0, CInput::eTouchValue_Current);

    if (input->IsTouchInState(0, CInput::eTouchState_Began) && list->ContainsPoint(start.x, start.y))
    {
        m_pressed = true;
        const int index = list->GetItemIndexAt(current.x, current.y, 1.0f);
        for (auto *listener : m_listeners)
            listener->OnItemPressed(list, index);
    }
    if (input->IsTouchInState(0, CInput::eTouchState_Down))
    {
        const int index = list->GetItemIndexAt(current.x, current.y, 1.0f);
        const bool inside = list->ContainsPoint(current.x, current.y);
        // Repeats on each pass while the finger stays outside. The press survives, so coming back
        // in and releasing there can still click.
        if (!inside && m_pressed)
        {
            for (auto *listener : m_listeners)
                listener->OnTouchLeftList(list);
        }
        // Measured in a straight line from the touch start, and strictly: with a threshold of 10,
        // a move of (6, 8) is not yet a drag. The reported item is the one under the finger now,
        // not the one first pressed.
        if (m_pressed && m_reportDrags && !m_dragged && (current - start).Length() > m_dragThreshold)
        {
            m_dragged = true;
            for (auto *listener : m_listeners)
                listener->OnItemDragStarted(list, index);
        }
        if (inside)
        {
            for (auto *listener : m_listeners)
                listener->OnItemHeld(list, index);
        }
    }
    if (input->IsTouchInState(0, CInput::eTouchState_Hovering))
    {
        const CVec2 hover = input->GetTouchPos(0, CInput::eTouchValue_Hover);
        if (list->ContainsPoint(hover.x, hover.y))
        {
            const int index = list->GetItemIndexAt(hover.x, hover.y, 1.0f);
            for (auto *listener : m_listeners)
                listener->OnItemHovered(list, index);
        }
    }
    if (input->IsTouchInState(0, CInput::eTouchState_Ended))
    {
        const CVec2 end = input->GetTouchPos(0, CInput::eTouchValue_End);
        const int index = list->GetItemIndexAt(end.x, end.y, 1.0f);
        if (list->ContainsPoint(end.x, end.y))
        {
            for (auto *listener : m_listeners)
                listener->OnItemReleased(list, index);
            if (m_pressed && !m_dragged)
            {
                for (auto *listener : m_listeners)
                    listener->OnItemClicked(list, index);
            }
        }
        // Cleared for a release outside the list too, so the next touch starts without an old
        // press or drag.
        m_pressed = false;
        m_dragged = false;
    }
}
