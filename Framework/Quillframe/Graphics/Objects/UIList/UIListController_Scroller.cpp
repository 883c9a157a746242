/*
 * Keeps one scroll offset for a list and moves the items by it. HandleInput turns drags and the
 * wheel into m_offset and m_velocity. Process then clamps the offset and, with no finger holding
 * the list, advances either the momentum or the running ease, or starts an ease to a resting
 * place. OnListChanged finally writes the offset into the item positions. The list seen last is
 * remembered in m_list, so ScrollTo and GetScrollRange do nothing until a pass has supplied one.
 */
#include "Graphics/Objects/UIList/UIListController_Scroller.h"

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/UIList/DragAngle.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"

#include <algorithm>
#include <cmath>

namespace
{
// Zero gives 0, so in ScrollTo an axis whose request is already met gets no bump.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Within this share of a cell a limit counts as lying on the whole cell: a range computed in floats
// can end a hair inside a whole cell (3 x 42.6 in a 127.8 list), which must not cost that cell.
constexpr double kCellTolerance = 1e-3;

// Whole cells inside [min, max] on one axis (a zero cell leaves the axis alone).
void AlignRangeToCells(float cell, float &min, float &max)
{
    if (cell == 0.0f)
        return;
    // Both limits round inwards: with a cell of 50, [-120, 130] becomes [-100, 100]. A range
    // without a whole cell turns inside out, as [10, 40] becomes min 50 and max 0, and ClampOffset
    // checks for that.
    min = static_cast<float>(std::ceil(static_cast<double>(min / cell) - kCellTolerance)) * cell;
    max = static_cast<float>(std::floor(static_cast<double>(max / cell) + kCellTolerance)) * cell;
}

float SnapAxis(float value, float cell)
{
    if (cell == 0.0f)
        return value;
    // Goes to the nearest multiple, with halves towards the positive side: for a cell of 40, 60
    // becomes 80 and -60 becomes -40.
    const float n = value / cell;
    const float below = std::floor(n);
    return (n - below < 0.5f ? below : std::ceil(n)) * cell;
}
}

CUIListController_Scroller::CUIListController_Scroller(IBasePointers *pointers, bool scrollX, bool scrollY)
    : CUIListController<IUIListListener_Scroller>(pointers),
      m_transitions(pointers ? pointers->m_pTransitions : nullptr), m_scrollX(scrollX), m_scrollY(scrollY)
{
    // One transition is created here and restarted for each ease. The destructor gives it back, so
    // the pool must outlive this controller.
    if (m_transitions)
        m_transition = m_transitions->CreateTransition(0, true);
}

CUIListController_Scroller::~CUIListController_Scroller()
{
    if (m_transitions)
        m_transitions->DeleteTransition(m_transition);
}

void CUIListController_Scroller::SetBounds(int mode, float marginX, float marginY, float overscrollX,
                                           float overscrollY)
{
    // The current offset is not touched; the new limits take effect at the next clamp.
    m_boundsMode = mode;
    m_margin = CVec2(marginX, marginY);
    m_overscroll = CVec2(overscrollX, overscrollY);
}

void CUIListController_Scroller::SetOffset(float x, float y)
{
    if (m_scrollX)
        m_offset.x = x;
    if (m_scrollY)
        m_offset.y = y;
}

void CUIListController_Scroller::SetOffsetInCells(CUIList *list, float column, float row)
{
    if (list)
        SetOffset(column * list->m_cellWidth, row * list->m_cellHeight);
}

CVec2 CUIListController_Scroller::GetOffsetInCells(CUIList *list) const
{
    if (!list)
        return {};
    return {list->m_cellWidth != 0.0f ? m_offset.x / list->m_cellWidth : 0.0f,
            list->m_cellHeight != 0.0f ? m_offset.y / list->m_cellHeight : 0.0f};
}

void CUIListController_Scroller::ClampOffsetNow(CUIList *list, bool atRest)
{
    if (list)
        m_offset = ClampOffset(*list, atRest, m_offset);
}

bool CUIListController_Scroller::BoundsFor(const CUIList &list, CVec2 allowance, CVec2 &min, CVec2 &max) const
{
    // The cast is needed because GetContentSize and AdjustScrollRange are not const.
    CUIList &mutableList = const_cast<CUIList &>(list);
    const CVec2 content = mutableList.GetContentSize();
    switch (m_boundsMode)
    {
    case eBounds_Fixed:
        max = allowance;
        min = -allowance;
        return true;
    case eBounds_EdgeStop:
    {
        const CVec2 size = list.GetScaledSize();
        // Together with the case below, this leaves half the overhang on each side. Content of 500
        // in a list of 200 gives -100 + 250, a range of -150 to 150 before the alignment shift;
        // content of 120 gives -60 + 60, so it cannot scroll.
        allowance.x -= std::min(content.x, size.x) / 2.0f;
        allowance.y -= std::min(content.y, size.y) / 2.0f;
    }
        [[fallthrough]];
    case eBounds_CentreStop:
        max = content / 2.0f + allowance;
        min = -content / 2.0f - allowance;
        mutableList.AdjustScrollRange(max, min);
        return true;
    default:
        return false;
    }
}

CVec2 CUIListController_Scroller::ClampOffset(const CUIList &list, bool atRest, CVec2 offset) const
{
    // An empty list puts the offset back to zero on both axes, whatever the bounds mode.
    if (list.GetItemCount() == 0)
        return {};
    // The full overscroll applies while a finger holds the list and also during an ease, which
    // needs the room to swing past its target.
    CVec2 extra = m_overscroll;
    if (atRest)
    {
        extra = CVec2();
    }
    else if (m_momentumActive && !m_dragging && !m_touchStartedInside)
    {
        // Coasting: half the overscroll at rest speed, all of it at the top speed.
        const float ratio = m_maxSpeed > 0.0f ? m_velocity.Length() / m_maxSpeed : 1.0f;
        // With an overscroll of 80 and a speed of 500 out of 2000, the factor is 0.625 and 50
        // units remain. The room shrinks as the list slows down.
        extra *= (ratio + 1.0f) * 0.5f;
    }
    CVec2 min;
    CVec2 max;
    if (!BoundsFor(list, m_margin + extra, min, max))
        return offset;
    // Without this, SnapToCell could round a clamped offset to a cell beyond the limit.
    if (m_snapToCells && atRest)
    {
        AlignRangeToCells(list.m_cellWidth, min.x, max.x);
        AlignRangeToCells(list.m_cellHeight, min.y, max.y);
    }
    // An inverted range leaves the offset where it is.
    if ((m_scrollY && min.y > max.y) || (m_scrollX && min.x > max.x))
        return offset;
    if (m_scrollX)
        offset.x = std::min(max.x, std::max(min.x, offset.x));
    if (m_scrollY)
        offset.y = std::min(max.y, std::max(min.y, offset.y));
    return offset;
}

CVec2 CUIListController_Scroller::SnapToCell(const CUIList &list, CVec2 offset) const
{
    if (!m_snapToCells)
        return offset;
    if (m_scrollX)
        offset.x = SnapAxis(offset.x, list.m_cellWidth);
    if (m_scrollY)
        offset.y = SnapAxis(offset.y, list.m_cellHeight);
    return offset;
}

void CUIListController_Scroller::GetScrollRange(CVec2 &min, CVec2 &max) const
{
    if (!m_list)
        return;
    CVec2 rangeMin;
    CVec2 rangeMax;
    if (!BoundsFor(*m_list, m_margin, rangeMin, rangeMax))
        return;
    min = rangeMin;
    max = rangeMax;
}

CVec2 CUIListController_Scroller::GetScrollLimit(bool lower) const
{
    CVec2 min;
    CVec2 max;
    // Both stay (0, 0) when there is no range to report.
    GetScrollRange(min, max);
    return lower ? min : max;
}

void CUIListController_Scroller::StopMomentum(CUIList *list)
{
    if (!m_momentumActive)
        return;
    // Listeners are called before the flag drops, so IsMomentumActive still answers true inside
    // the call.
    for (auto *listener : m_listeners)
        listener->OnMomentumStopped(list, m_offset.x, m_offset.y);
    m_momentumActive = false;
}

void CUIListController_Scroller::NotifyOffsetChanged(CUIList *list)
{
    for (auto *listener : m_listeners)
        listener->OnScrollOffsetChanged(list, m_offset.x, m_offset.y);
}

void CUIListController_Scroller::StartSnap(CVec2 target, TRANSITION_TYPE type, float duration)
{
    m_snapTo = target;
    // The transition only supplies a blend factor from 0 to 1 between these two points. Starting
    // at the present offset lets a new ease replace a running one without a jump.
    m_snapFrom = m_offset;
    if (m_transitions)
        m_transitions->ResetTransition(m_transition, type, 0, true, 0.0f, 1.0f, duration);
    m_snapping = true;
}

void CUIListController_Scroller::HandleInput(CUIList *list, const GameTime &time)
{
    CInput *input = list ? list->GetInput() : nullptr;
    if (!m_enabled || !input)
        return;
    m_list = list;
    const CVec2 start = input->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 current = input->GetTouchPos(0, CInput::eTouchValue_Current);
    const bool began = input->IsTouchInState(0, CInput::eTouchState_Began);
    const bool down = input->IsTouchInState(0, CInput::eTouchState_Down);

    // Runs before the lock check, so touching a locked list still stops its motion.
    if (began)
    {
        m_dragRejected = false;
        m_dragging = false;
        m_touchStartedInside = list->ContainsPoint(start.x, start.y);
        if (m_touchStartedInside)
        {
            StopMomentum(list);
            m_snapping = false;
        }
    }
    if (m_locked)
        return;

    if (down)
    {
        if (m_touchStartedInside && !m_dragRejected && !m_dragging)
        {
            const CVec2 drag = current - start;
            if (drag.Length() > m_dragStartDistance)
            {
                if (UIListDetail::DragAngleToAxis(m_dragAxis, drag) <= m_maxDragAngle)
                {
                    m_dragging = true;
                    // The drag is measured from here, not from the touch start, so the list does
                    // not jump by the distance needed to recognise the drag.
                    m_dragStartPosition = current;
                    m_dragStartOffset = m_offset;
                    for (auto *listener : m_listeners)
                        listener->OnScrollDragStarted(list, drag.x, drag.y, m_offset.x, m_offset.y);
                }
                else
                {
                    m_dragRejected = true;
                }
            }
        }
        if (m_dragging)
        {
            // The offset is rebuilt from the drag's start on each pass, so clamping in Process
            // loses nothing. If the finger has moved 100 but the limit is 60, the list stays at 60
            // until the finger comes back below 60.
            const CVec2 delta = current - m_dragStartPosition;
            const CVec2 previous = m_offset;
            if (m_scrollX)
                m_offset.x = m_dragStartOffset.x + delta.x;
            if (m_scrollY)
                m_offset.y = m_dragStartOffset.y + delta.y;
            const double moveTime = input->GetTouchTime(0, CInput::eTouchValue_Current);
            // A pass without a new touch sample would measure no movement and wipe out the fling
            // speed, so the last velocity is kept.
            if (moveTime != m_lastSampleTime && time.elapsed != 0.0f)
            {
                m_velocity = (m_offset - previous) / time.elapsed;
                m_lastSampleTime = moveTime;
                const float speed = m_velocity.Length();
                // Caps the length and keeps the direction: 50 units in 0.02 s is 2500, reduced to
                // 2000 by the default limit.
                if (speed > m_maxSpeed)
                    m_velocity = m_velocity / speed * m_maxSpeed;
            }
            if (m_offset != previous)
                NotifyOffsetChanged(list);
            for (auto *listener : m_listeners)
                listener->OnScrollDragMoved(list, delta.x, delta.y, m_offset.x, m_offset.y);
        }
    }

    if (input->IsTouchInState(0, CInput::eTouchState_Ended))
    {
        if (m_dragging)
        {
            const CVec2 moved = current - m_dragStartPosition;
            for (auto *listener : m_listeners)
                listener->OnScrollDragEnded(list, moved.x, moved.y, m_offset.x, m_offset.y);
            // A listener may have ended the drag.
            if (m_dragging && m_momentumEnabled && m_velocity.Length() > m_minFlingSpeed)
            {
                m_momentumActive = true;
                for (auto *listener : m_listeners)
                    listener->OnMomentumStarted(list, m_velocity.x, m_velocity.y, m_offset.x, m_offset.y);
            }
        }
        m_touchStartedInside = false;
        m_dragRejected = false;
        m_dragging = false;
    }
    else if (!began && !down)
    {
        // Reached when the end of the touch went unseen, for example while the controller was
        // disabled. Process would otherwise treat the list as held and neither coast nor ease. No
        // drag-ended call is made here.
        m_touchStartedInside = false;
        m_dragging = false;
    }

    const float scroll = input->GetScrollDelta();
    if (input->IsTouchInState(0, CInput::eTouchState_Hovering) && !m_snapping && m_momentumEnabled && m_scrollY &&
        scroll != 0.0f)
    {
        const CVec2 hover = input->GetTouchPos(0, CInput::eTouchValue_Hover);
        if (list->ContainsPoint(hover.x, hover.y))
        {
            const float impulse = scroll * m_wheelFactor;
            float speed = 2.0f * impulse;
            // Turning the wheel along the motion adds to it, while turning against it drops the
            // old speed and reverses at once. With an impulse of 100, a velocity of 300 becomes
            // 500, but -300 becomes 200.
            if ((m_velocity.y > 0.0f) == (impulse > 0.0f))
                speed += m_velocity.y;
            if (std::fabs(speed) < m_minWheelSpeed && speed != 0.0f)
                speed = Sign(speed) * m_minWheelSpeed;
            m_velocity.y = speed;
            // Further wheel steps during a run only change its speed; listeners hear of one start.
            if (!m_momentumActive)
            {
                for (auto *listener : m_listeners)
                    listener->OnMomentumStarted(list, m_velocity.x, m_velocity.y, m_offset.x, m_offset.y);
            }
            m_momentumActive = true;
        }
    }
}

void CUIListController_Scroller::Process(CUIList *list, const float &dt)
{
    if (!m_enabled || !list)
        return;
    m_list = list;
    // Taken before the clamp, so the comparison at the end covers clamping and motion with a
    // single notification.
    const CVec2 previous = m_offset;
    m_offset = ClampOffset(*list, false, m_offset);
    if (m_offset != previous)
    {
        // Running into the outer limit ends the momentum, which lets the code below start easing
        // back in the same step.
        m_velocity = CVec2();
        StopMomentum(list);
    }

    if (!m_dragging && !m_touchStartedInside)
    {
        if (m_momentumActive)
        {
            // Uses the speed from before braking. It is stored only after StopMomentum, so the
            // stop call reports the offset before this last step.
            const CVec2 next = m_offset + m_velocity * dt;
            const float speed = m_velocity.Length();
            // With the default deceleration and a dt of 0.02, each step takes off 30 units/s: 100
            // becomes 70, and at 30 or less the list stops rather than reversing.
            if (speed > m_deceleration * dt)
            {
                m_velocity -= m_velocity / speed * (m_deceleration * dt);
            }
            else
            {
                m_velocity = CVec2();
                StopMomentum(list);
            }
            m_offset = next;
        }
        else if (m_snapping)
        {
            // The finished ease still holds its end value: apply it, or the list would
            // rest a hair off its target and start another ease.
            if (m_transitions)
                m_offset = m_snapFrom + (m_snapTo - m_snapFrom) * m_transitions->GetValue(m_transition);
            if (!m_transitions || !m_transitions->IsActive(m_transition))
                m_snapping = false;
        }
        else
        {
            // The resting place excludes the overscroll: at 180 with a limit of 150, the list
            // eases back to 150. Clamping comes before snapping so that the limits are already
            // whole cells.
            const CVec2 target = SnapToCell(*list, ClampOffset(*list, true, m_offset));
            if (target != m_offset)
            {
                StartSnap(target, eTransition_ElasticOut, m_snapDuration);
                StopMomentum(list);
            }
        }
    }
    if (m_offset != previous)
        NotifyOffsetChanged(list);
}

void CUIListController_Scroller::OnListChanged(CUIList *list)
{
    if (!m_enabled || !list)
        return;
    m_list = list;
    // Computed afresh from the home position, so repeated calls do not add up.
    for (CUIListItem *item : list->GetItems())
        item->SetPosition(item->m_homePosition + m_offset);
}

void CUIListController_Scroller::ScrollTo(float x, float y, float duration, bool bumpAtEdge)
{
    if (!m_list)
        return;
    const float seconds = duration == -1.0f ? m_snapDuration : duration;
    const CVec2 request(x, y);
    const CVec2 clamped = ClampOffset(*m_list, true, request);
    CVec2 target = SnapToCell(*m_list, clamped);
    // The list already rests at the edge the request goes past. With an overscroll of 40 at offset
    // 150, a request for 200 moves out to 170.
    if (clamped != request && target == m_offset && bumpAtEdge)
    {
        if (m_scrollX)
            target.x += Sign(request.x - target.x) * m_overscroll.x * 0.5f;
        if (m_scrollY)
            target.y += Sign(request.y - target.y) * m_overscroll.y * 0.5f;
        StartSnap(target, eTransition_QuadInOut, m_snapDuration * 0.25f);
        // The second key takes the blend factor back to 0, which is m_snapFrom, so the list ends
        // where it began. The duration argument plays no part in a bump.
        if (m_transitions)
            m_transitions->AddKey(m_transition, eTransition_ElasticOut, 1.0f, 0.0f, m_snapDuration * 0.25f);
        StopMomentum(m_list);
        return;
    }
    if (target == m_offset)
        return;
    StartSnap(target, eTransition_ElasticOut, seconds);
    // Process looks at momentum before the ease, so momentum left running would hold the ease
    // back.
    StopMomentum(m_list);
}
