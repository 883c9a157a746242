/*
 * Scrolls a strip of items through one number, m_position, which Relayout turns into item places,
 * distances, visibility and the selected index. HandleInput reads touches, wheel and keys: a drag
 * writes the position at once, while a fling or an item-wise wheel step starts an ease in the
 * shared transition pool. ProcessScroll reports single taps that have waited long enough,
 * processes the items and, unless a drag holds the strip, follows the ease or springs the position
 * back to rest. m_pixelPosition mirrors the position in logical units and is the base for drags
 * and pixel wheel steps.
 */
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollSorter.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "Graphics/Objects/UIList/DragAngle.h"
#include "Input/Input.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"
#include "Math/Transitions/Transitions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// Start of a timer that can never be inside a double-tap window.
constexpr double kLongAgo = 1e37;
constexpr float kDegreesPerRadian = 180.0f / 3.14159274f;
// A release that moved less than this is a tap.
constexpr float kTapSlop = 20.0f;
// Rate of the spring and of the ease into the resting range, per second.
constexpr float kSpringRate = 10.0f;
constexpr float kSpringSnap = 0.1f;  // logical units, mode 2
constexpr float kRestSnap = 0.125f;  // logical units, other modes
constexpr float kWheelEaseSeconds = 0.5f;
constexpr float kFlingSeconds = 1.0f;
constexpr float kFlingReach = 0.25f; // seconds of the release speed the fling covers

// Nearest whole number, a fraction of one half going up.
float RoundHalfUp(float value)
{
    // Gives 3 for 2.5 and -2 for -2.5, where std::round would give -3 for the second; positions
    // are mostly negative here, so the difference matters.
    return std::floor(value + 0.5f);
}
}

// Either service may be missing: without input HandleInput returns at once, and without the
// transition pool an ease ends at the next ProcessScroll without moving the strip.
CDynamicScroller::CDynamicScroller(IBasePointers *pointers, float x, float y, float width, float height,
                                   tMediaClock clock)
    : m_input(pointers ? pointers->m_pInput : nullptr),
      m_transitions(pointers ? pointers->m_pTransitions : nullptr), m_clock(clock), m_tapTimer(clock)
{
    SetPosition(x, y);
    SetSize(width, height);
    m_tapTimer.SetStart(m_tapTimer.Now() - kLongAgo);
    if (m_transitions)
        m_transition = m_transitions->CreateTransition(0, true);
}

CDynamicScroller::~CDynamicScroller()
{
    m_pendingTaps.clear();
    std::vector<CBaseScrollerItem *> items;
    // The list is emptied before the items die, so code that reaches the scroller from an item's
    // destructor finds no half-deleted entries.
    items.swap(m_items);
    for (CBaseScrollerItem *item : items)
        delete item;
    m_sorter.reset();
    if (m_transitions)
        m_transitions->DeleteTransition(m_transition);
}

float CDynamicScroller::ToItems(float pixels) const
{
    // Without a spacing there is no scale between pixels and items, so the result is 0 rather than
    // a division by zero.
    return m_spacing != 0.0f ? pixels / m_spacing : 0.0f;
}

float CDynamicScroller::HalfLengthInItems() const
{
    return ToItems(m_halfWidth * m_scaleX);
}

void CDynamicScroller::ClampPosition(bool atRest)
{
    const float n = static_cast<float>(m_items.size());
    const float allowance = m_margin + (atRest ? 0.0f : m_overscroll);
    float upper = 0.0f;
    float lower = 0.0f;
    bool clamp = true;
    if (m_layoutMode == eLayout_EndsReachCentre)
    {
        upper = allowance;
        lower = 1.0f - n - allowance;
    }
    else if (m_layoutMode == eLayout_EndsStayAtEdges)
    {
        // The ends stop at the edges, half a visible length w from the centre. Ten items with w =
        // 2 and no allowance range from -7 to -2: at -2 item 0 lies two items before the centre,
        // at -7 item 9 lies two items after it. With three items the range inverts to 0 and -2,
        // and -2 is taken.
        const float w = HalfLengthInItems();
        upper = allowance - w;
        lower = 1.0f - n - allowance + w;
    }
    else
    {
        clamp = false;
    }
    // The upper bound wins an inverted range.
    if (clamp)
        m_position = std::min(upper, std::max(lower, m_position));
    m_pixelPosition = m_position * m_spacing;
}

// Treats the item as a box one step in size and tests it against the scroller's unscaled half
// size, touching edges included. With a step of (100, 0), a half width of 150 and position 0, item
// 2 spans 150 to 250 and is visible, while item 3 starts at 250 and is not.
bool CDynamicScroller::IsItemVisible(int index)
{
    const float e = m_position + static_cast<float>(index);
    const float x = m_step.x * e;
    const float y = m_step.y * e;
    const float hx = m_step.x / 2.0f;
    const float hy = m_step.y / 2.0f;
    return x - hx <= m_halfWidth && x + hx >= -m_halfWidth && y - hy <= m_halfHeight && y + hy >= -m_halfHeight;
}

// Derives everything the items know about their place from m_position, so it has to follow a
// change of position or of the list.
void CDynamicScroller::Relayout()
{
    if (m_items.empty())
        return;
    int32_t nearest = -1;
    float nearestDistance = 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CBaseScrollerItem *item = m_items[i];
        if (!item)
            continue;
        item->m_visible = IsItemVisible(static_cast<int>(i));
        const float e = m_position + static_cast<float>(i);
        item->SetPosition(m_step.x * e, m_step.y * e);
        item->m_distance = e * m_spacing;
        item->m_slotDistance = e;
        // The strict comparison keeps the lower index on a tie: at position -1.5 items 1 and 2 are
        // both half an item away, and item 1 is selected.
        if (nearest == -1 || std::fabs(e) < nearestDistance)
        {
            nearest = static_cast<int32_t>(i);
            nearestDistance = std::fabs(e);
        }
    }
    // Delegates hear only of changes, and both indices are already updated when they are told.
    if (nearest != m_selectedIndex)
    {
        m_previousSelectedIndex = m_selectedIndex;
        m_selectedIndex = nearest;
        for (CDynamicScrollerDelegate *delegate : m_delegates)
            delegate->OnSelectedIndexChanged(this, m_selectedIndex);
    }
}

void CDynamicScroller::Renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_index = static_cast<int32_t>(i);
}

void CDynamicScroller::AddDelegate(CDynamicScrollerDelegate *delegate)
{
    // A delegate added twice is kept once, so it is not told twice of the same event.
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CDynamicScroller::AddItem(CBaseScrollerItem *item)
{
    InsertItem(item, static_cast<uint32_t>(m_items.size()));
}

void CDynamicScroller::InsertItem(CBaseScrollerItem *item, uint32_t index)
{
    item->SetParent(this);
    item->m_scroller = this;
    if (index >= m_items.size())
        m_items.push_back(item);
    else
        m_items.insert(m_items.begin() + index, item);
    // Items from the insertion point on have moved up a place, so their stored indices are
    // rewritten before Relayout may tell delegates of a new selection.
    Renumber();
    Relayout();
}

CBaseScrollerItem *CDynamicScroller::GetItemWrapped(int index) const
{
    if (m_items.empty())
        return nullptr;
    const int count = static_cast<int>(m_items.size());
    // The remainder takes the sign of the index in C++: with 5 items, -1 stays -1 and becomes 4
    // after the correction, while 7 gives 2.
    int wrapped = index % count;
    if (wrapped < 0)
        wrapped += count;
    return m_items[wrapped];
}

void CDynamicScroller::RemoveItem(CBaseScrollerItem *item)
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return;
    m_items.erase(found);
    Renumber();
    Relayout();
}

void CDynamicScroller::DeleteItemAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    CBaseScrollerItem *item = m_items[index];
    // Taken out of the list before the delete, so the list does not hold a dangling pointer while
    // the destructor runs.
    m_items.erase(m_items.begin() + index);
    delete item;
    Renumber();
    Relayout();
}

void CDynamicScroller::DeleteItem(CBaseScrollerItem *item)
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        DeleteItemAt(static_cast<int>(found - m_items.begin()));
}

void CDynamicScroller::DeleteChildren()
{
    CBasePositionableObject::DeleteChildren();
    // The items are also children and are deleted as such by the base call, so here the slots are
    // only dropped.
    m_items.clear();
    Relayout();
}

void CDynamicScroller::OnDeleteChildren()
{
    // Nothing may refer to the items while the tree deletes them.
    std::fill(m_items.begin(), m_items.end(), nullptr);
}

void CDynamicScroller::SetLayout(int mode, float margin, float overscroll)
{
    m_layoutMode = mode;
    m_margin = margin;
    m_overscroll = overscroll;
    ClampPosition(true);
}

// Jumps without easing. A running ease is not stopped and would overwrite the position at the next
// ProcessScroll, so call StopAnimating first if one may be active.
void CDynamicScroller::SetScrollPosition(float position)
{
    m_position = position;
    m_pixelPosition = position * m_spacing;
    ClampPosition(true);
    Relayout();
    // A zero time step lets the items respond to their new distances without advancing their own
    // time.
    for (CBaseScrollerItem *item : m_items)
        item->Process(0.0f);
}

void CDynamicScroller::SetSorter(CBaseScrollSorter *sorter)
{
    m_sorter.reset(sorter);
}

bool CDynamicScroller::ContainsPoint(float x, float y) const
{
    const CVec3 origin = GetAccumulatedPosition();
    return IsPointInCentredRect(CVec2(x - origin.x, y - origin.y), CVec2(), CVec2(m_halfWidth, m_halfHeight), 1.0f);
}

int32_t CDynamicScroller::GetItemIndexAt(float x, float y) const
{
    if (!ContainsPoint(x, y))
        return -1;
    const CVec3 origin = GetAccumulatedPosition();
    const CVec2 point(x, y);
    int32_t best = -1;
    // Starting from the spacing makes a point a full spacing or more from an item's centre miss
    // it; with a spacing of 0 nothing is ever hit.
    float bestDistance = m_spacing;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (!m_items[i] || !m_items[i]->m_visible)
            continue;
        const float e = m_position + static_cast<float>(i);
        const CVec2 centre = CVec2(origin.x, origin.y) + m_step * e;
        const float distance = (point - centre).Length();
        if (distance < bestDistance)
        {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Restarts the scroller's one transition, so a new ease replaces the one before it. ProcessScroll
// reads the value while m_animating is set.
void CDynamicScroller::StartEase(float from, float to, TRANSITION_TYPE type, float duration)
{
    m_animating = true;
    m_easeTarget = to;
    if (m_transitions)
        m_transitions->ResetTransition(m_transition, type, 0, true, from, to, duration);
}

void CDynamicScroller::HandleWheel(float scroll)
{
    if (scroll != 0.0f)
    {
        const float direction = scroll > 0.0f ? 1.0f : -1.0f;
        if (m_wheelStepsByItem)
        {
            // During an ease the next step counts from the ease's target, not from the selected
            // item, which lags behind. With item 3 selected, one step up aims at -2, and a second
            // one before the end aims at -1.
            const bool finished = !m_transitions || m_transitions->IsFinished(m_transition);
            // Up moves to the previous item, p = -(selected - 1).
            const float target = finished ? static_cast<float>(-m_selectedIndex) + direction : m_easeTarget + direction;
            const bool active = m_transitions && m_transitions->IsActive(m_transition);
            // Starting from the running ease's current value avoids a jump when steps follow each
            // other quickly.
            const float from = active ? m_transitions->GetValue(m_transition) : m_position;
            StartEase(from, target, eTransition_QuadOut, kWheelEaseSeconds);
        }
        else
        {
            // Only the sign of the scroll counts; each event moves the strip by m_wheelStep
            // whatever its size.
            m_pixelPosition += direction * m_wheelStep;
            m_position = ToItems(m_pixelPosition);
        }
    }
    ClampPosition(false);
    Relayout();
}

void CDynamicScroller::HandleRelease(const CVec2 &start, const CVec2 &current, const CVec2 &end, float dt)
{
    // A tap must start inside, must not have become a drag or side drag, and must end close to
    // where it began. The item is then looked up at the end position.
    if (m_touchStartedInside && !m_dragging && !m_sideDragged && (start - current).Length() < kTapSlop)
    {
        const int32_t index = GetItemIndexAt(end.x, end.y);
        if (index != -1)
        {
            if (!m_doubleTapEnabled)
            {
                // Without double taps there is nothing to wait for, so the tap is reported at
                // once.
                for (CDynamicScrollerDelegate *delegate : m_delegates)
                    delegate->OnItemTapped(this, index);
            }
            else if (m_tapTimer.GetElapsed() < m_doubleTapWindow && index == m_lastTapIndex)
            {
                // Drops the queued first tap, so a pair is reported as a double tap and not as a
                // single one too. Timer and index are reset before the delegates run, so a third
                // quick tap starts a new pair.
                ClearPendingTaps();
                const int32_t tapped = m_lastTapIndex;
                m_tapTimer.SetStart(m_tapTimer.Now() - kLongAgo);
                m_lastTapIndex = -1;
                for (CDynamicScrollerDelegate *delegate : m_delegates)
                    delegate->OnItemDoubleTapped(this, tapped);
            }
            else
            {
                m_lastTapIndex = index;
                auto pending = std::make_unique<SPendingTap>(SPendingTap {CLocalTimer(m_clock), index});
                // Due once the window has passed without a second tap.
                pending->timer.SetStart(pending->timer.Now() + m_doubleTapWindow);
                m_pendingTaps.push_back(std::move(pending));
                m_tapTimer.Restart();
            }
        }
    }
    if (m_dragging && m_flingEnabled && std::fabs(m_velocity) > m_minFlingSpeed && m_spacing != 0.0f)
    {
        // Turns the release speed into items and moves at least one item. With a spacing of 100, a
        // speed of 300 gives 3 items per second and a reach of 0.75, raised to 1; a speed of -1200
        // gives a reach of -3, so from -2 the ease ends at -5.
        const float velocity = m_velocity / m_spacing;
        float reach = velocity * kFlingReach;
        if (std::fabs(reach) < 1.0f)
            reach = reach < 0.0f ? -1.0f : 1.0f;
        StartEase(m_position + velocity * dt, RoundHalfUp(m_position + reach), eTransition_QuadOut, kFlingSeconds);
    }
    // Cleared last, since both the tap and the fling test above depend on them.
    m_touchStartedInside = false;
    m_dragging = false;
}

void CDynamicScroller::HandleInput(const GameTime &time)
{
    if (!m_input)
        return;
    const float dt = time.elapsed;
    const CVec2 start = m_input->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 current = m_input->GetTouchPos(0, CInput::eTouchValue_Current);

    // Only a touch that begins inside may tap or drag the strip, even if it later leaves the
    // rectangle.
    if (m_input->IsTouchInState(0, CInput::eTouchState_Began) && m_touchEnabled && ContainsPoint(start.x, start.y))
    {
        m_touchStartedInside = true;
        m_sideDragged = false;
    }

    if (m_input->IsTouchInState(0, CInput::eTouchState_Down))
    {
        if (m_touchStartedInside && !m_dragging && !m_sideDragged)
        {
            const int32_t index = GetItemIndexAt(current.x, current.y);
            const bool forcePressed = m_forcePressEnabled &&
                                      m_input->IsTouchHeldWithForce(0, m_forceThreshold, m_forceMinHold);
            for (CDynamicScrollerDelegate *delegate : m_delegates)
            {
                // Told on each pass while the touch is held and no drag has begun; the index is -1
                // when no item is under it.
                delegate->OnItemTouched(this, index);
                if (forcePressed)
                    delegate->OnItemForcePressed(this, index);
            }
            const CVec2 moved = current - start;
            if (moved.Length() > m_dragStartDistance && m_dragEnabled)
            {
                if (m_sideDragDetection)
                {
                    // Zero for a drag square to the strip and 90 for one along it. At the default
                    // 45 degrees, a drag 70 degrees off the strip gives 20, below 45, and pulls
                    // the item out; one 30 degrees off gives 60 and scrolls.
                    const float away = std::fabs(UIListDetail::AngleBetween(moved, m_step.Normalised()) - 90.0f);
                    if (away < 90.0f - m_sideDragAngle)
                    {
                        m_sideDragged = true;
                        // Looked up at the start of the touch, because the finger may already be
                        // over a neighbour.
                        const int32_t startIndex = GetItemIndexAt(start.x, start.y);
                        for (CDynamicScrollerDelegate *delegate : m_delegates)
                            delegate->OnItemDraggedOut(this, startIndex);
                    }
                }
                if (!m_sideDragged && m_scrollable)
                {
                    // The drag is measured from here and not from the touch's start, so the strip
                    // does not jump by the distance that was needed to begin it.
                    m_dragStartTouch = current;
                    m_dragStartPixelPosition = m_pixelPosition;
                    // Otherwise the old ease would take the position back once the drag ends.
                    m_animating = false;
                    m_dragging = true;
                }
            }
        }
        if (m_dragging)
        {
            const CVec2 moved = current - m_dragStartTouch;
            // Rotates the movement by minus the strip's angle, so that x runs along it. For a step
            // of (0, 100) the angle is -90 degrees, and a movement of (0, 30) becomes (30, 0).
            const float radians = -std::atan2(m_step.y, m_step.x);
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            m_dragVector = CVec2(moved.x * c - moved.y * s, moved.x * s + moved.y * c);
            const float pixels = m_dragVector.x + m_dragStartPixelPosition;
            const double moveTime = m_input->GetTouchTime(0, CInput::eTouchValue_Current);
            // The speed is renewed only when the touch has a new time, so a frame without fresh
            // movement does not reset it to zero. It has to be taken before m_pixelPosition is
            // overwritten: 10 units in 0.02 seconds at a factor of 1.5 give 750.
            if (moveTime != m_lastMoveTime)
            {
                m_lastMoveTime = moveTime;
                if (dt != 0.0f)
                    m_velocity = (pixels - m_pixelPosition) * m_velocityFactor / dt;
            }
            m_pixelPosition = pixels;
            m_position = ToItems(pixels);
            ClampPosition(false);
            Relayout();
        }
    }

    if (m_input->IsTouchInState(0, CInput::eTouchState_Hovering) && m_scrollable)
    {
        const CVec2 hover = m_input->GetTouchPos(0, CInput::eTouchValue_Hover);
        if (ContainsPoint(hover.x, hover.y))
            HandleWheel(m_input->GetScrollDelta());
    }

    // Disabled touch counts as a release, so switching it off ends a drag in progress.
    if (m_input->IsTouchInState(0, CInput::eTouchState_Ended) || !m_touchEnabled)
        HandleRelease(start, current, m_input->GetTouchPos(0, CInput::eTouchValue_End), dt);

    CheckShortcuts();
    UpdateHover(time);
}

void CDynamicScroller::CheckShortcuts()
{
    if (!m_input)
        return;
    int32_t pressed = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const CBaseScrollerItem *item = m_items[i];
        if (!item || !item->m_hasShortcut)
            continue;
        // std::toupper is undefined for negative values other than EOF, which a signed char could
        // yield; the cast keeps the key in range.
        const int key = static_cast<unsigned char>(item->m_shortcutKey);
        // The key is tried both as stored and in upper case. When several items share it, the last
        // one is reported.
        if (m_input->IsKeyInState(key, CInput::eKeyState_WentDown) ||
            m_input->IsKeyInState(std::toupper(key), CInput::eKeyState_WentDown))
            pressed = static_cast<int32_t>(i);
    }
    if (pressed == -1)
        return;
    for (CDynamicScrollerDelegate *delegate : m_delegates)
        delegate->OnItemShortcut(this, pressed);
}

// Relies on HandleInput having checked m_input. Where hovered items overlap, the last in list
// order gives the hovered index.
void CDynamicScroller::UpdateHover(const GameTime &time)
{
    const CVec2 pointer = m_input->IsTouchInState(0, CInput::eTouchState_Hovering)
                              ? m_input->GetTouchPos(0, CInput::eTouchValue_Hover)
                              : CVec2();
    m_hoveredIndex = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CBaseScrollerItem *item = m_items[i];
        if (!item || !item->IsShown() || !item->m_visible)
            continue;
        item->UpdateHover(time, pointer);
        if (item->m_hovered)
            m_hoveredIndex = static_cast<int32_t>(i);
    }
}

void CDynamicScroller::ClearPendingTaps()
{
    m_pendingTaps.clear();
}

void CDynamicScroller::Process(const float &dt)
{
    ProcessScroll(dt, true);
}

void CDynamicScroller::ProcessScroll(const float &dt, bool processItems)
{
    // Queued taps wait while a touch is down, since its release may turn the first tap into a
    // double tap.
    if (!m_input || !m_input->IsTouchInState(0, CInput::eTouchState_Down))
    {
        // Taken out first: a delegate may clear or add taps while it is told.
        std::vector<int32_t> due;
        for (auto it = m_pendingTaps.begin(); it != m_pendingTaps.end();)
        {
            if ((*it)->timer.GetElapsed() >= 0.0)
            {
                due.push_back((*it)->index);
                it = m_pendingTaps.erase(it);
            }
            else
            {
                ++it;
            }
        }
        // Taps that fall due while touch is disabled are already off the queue and are dropped
        // unreported.
        if (m_touchEnabled)
        {
            for (int32_t index : due)
            {
                for (CDynamicScrollerDelegate *delegate : m_delegates)
                    delegate->OnItemTapped(this, index);
            }
        }
    }
    if (processItems)
    {
        for (CBaseScrollerItem *item : m_items)
            item->Process(dt);
    }
    // HandleInput sets the position during a drag; an ease or spring here would pull against the
    // finger.
    if (m_dragging)
        return;

    const float n = static_cast<float>(m_items.size());
    if (m_animating)
    {
        if (m_transitions && m_transitions->IsActive(m_transition))
        {
            m_position = m_transitions->GetValue(m_transition);
            const float unclamped = m_position;
            ClampPosition(false);
            // The ease ran into the end of the range, so it is ended here and the spring takes
            // over at the next call.
            if (m_position != unclamped)
            {
                m_transitions->FinishTransition(m_transition);
                m_animating = false;
            }
        }
        else
        {
            // The finished ease holds its end value; land on it rather than a frame short.
            if (m_transitions && m_transitions->IsFinished(m_transition))
            {
                m_position = m_transitions->GetValue(m_transition);
                ClampPosition(false);
            }
            m_animating = false;
        }
        Relayout();
        return;
    }

    if (m_layoutMode == eLayout_EndsStayAtEdges)
    {
        const float w = HalfLengthInItems();
        const float reach = m_margin + m_overscroll;
        // First a hard limit that includes the overscroll, then a spring towards the range without
        // it. Ten items with w = 2, margin 0 and overscroll 0.5 are held within -7.5 to -1.5 and
        // drawn back to -7 to -2.
        m_position = std::min(reach - w, std::max(1.0f - n - reach + w, m_position));
        const float upper = m_margin - w;
        const float lower = 1.0f - n - m_margin + w;
        if (m_position > upper || m_position < lower)
        {
            const float limit = m_position > upper ? upper : lower;
            // Covers a share of the remaining way, 16 percent at a dt of 0.016. Such steps shrink
            // without arriving, hence the snap below.
            m_position += (limit - m_position) * kSpringRate * dt;
            if (std::fabs(m_position - limit) * m_spacing < kSpringSnap)
                m_position = limit;
        }
        m_pixelPosition = m_position * m_spacing;
        Relayout();
        return;
    }

    // The free layout uses this range too: ClampPosition does not limit it, but it still springs
    // back here.
    float lower = 1.0f - n - m_margin;
    float upper = m_margin;
    if (m_snapToItems)
    {
        // Rounded inwards so that the ends are whole items: five items with a margin of 0.5 give
        // -4.5 to 0.5, which becomes -4 to 0.
        lower = std::ceil(lower);
        upper = std::floor(upper);
    }
    float target = m_position;
    if (m_position < lower)
    {
        target = lower;
    }
    else if (m_position > upper)
    {
        target = upper;
    }
    else if (m_snapToItems)
    {
        target = RoundHalfUp(m_position);
        while (target > upper)
            target -= 1.0f;
        while (target < lower)
            target += 1.0f;
    }
    // A strip at rest skips the relayout.
    if (target == m_position)
        return;
    if (std::fabs(target - m_position) * m_spacing <= kRestSnap)
        m_position = target;
    else
        m_position += (target - m_position) * kSpringRate * dt;
    m_pixelPosition = m_position * m_spacing;
    Relayout();
}

std::vector<uint32_t> CDynamicScroller::GetDrawOrder() const
{
    std::vector<uint32_t> order;
    if (m_sorter)
    {
        m_sorter->GetDrawOrder(m_items, order);
        return order;
    }
    order.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        order.push_back(static_cast<uint32_t>(i));
    return order;
}

void CDynamicScroller::Render(bool withChildren)
{
    if (!m_shown)
        return;
    UpdateWorldMatrix(false);
    for (uint32_t index : GetDrawOrder())
    {
        // Checks the sorter's result too: an index out of range or an empty slot is skipped.
        if (index < m_items.size() && m_items[index])
            m_items[index]->Render(withChildren);
    }
}
