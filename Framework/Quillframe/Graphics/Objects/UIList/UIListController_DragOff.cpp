/*
 * Watches touch 0 from the point where it lands in the list and decides once whether it is a
 * drag-off. The decision falls on the first pass where the finger is farther than m_minDistance
 * from its start: a direction near m_dragAxis is reported to the listeners, any other rejects the
 * touch. Distance and angle alone decide; the finger may still be over the list.
 */
#include "Graphics/Objects/UIList/UIListController_DragOff.h"

#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/UIList/DragAngle.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Input/Input.h"

CUIListController_DragOff::CUIListController_DragOff(IBasePointers *pointers, float axisX, float axisY,
                                                     float maxAngle, float minDistance)
    : CUIListController<IUIListListener_DragOff>(pointers), m_dragAxis(axisX, axisY), m_maxAngle(maxAngle),
      m_minDistance(minDistance)
{
}

void CUIListController_DragOff::HandleInput(CUIList *list, const GameTime &)
{
    CInput *input = list ? list->GetInput() : nullptr;
    if (!m_enabled || !input)
        return;
    const CVec2 start = input->GetTouchPos(0, CInput::eTouchValue_Start);
    if (input->IsTouchInState(0, CInput::eTouchState_Began))
    {
        m_draggingOff = false;
        m_rejected = false;
        if (list->ContainsPoint(start.x, start.y))
            m_touchStartedInside = true;
    }
    if (input->IsTouchInState(0, CInput::eTouchState_Down) && m_touchStartedInside && !m_rejected && !m_draggingOff)
    {
        const CVec2 drag = input->GetTouchPos(0, CInput::eTouchValue_Current) - start;
        if (drag.Length() > m_minDistance)
        {
            // The comparison is strict, so a drag at exactly m_maxAngle is rejected.
            if (UIListDetail::DragAngleToAxis(m_dragAxis, drag) < m_maxAngle)
            {
                m_draggingOff = true;
                // Looked up at the start point, because by now the finger may be over another item
                // or none.
                const int index = list->GetItemIndexAt(start.x, start.y, 1.0f);
                for (auto *listener : m_listeners)
                    listener->OnItemDraggedOff(list, index);
            }
            else
            {
                m_rejected = true;
            }
        }
    }
    if (input->IsTouchInState(0, CInput::eTouchState_Ended))
    {
        m_touchStartedInside = false;
        m_draggingOff = false;
        m_rejected = false;
    }
}
