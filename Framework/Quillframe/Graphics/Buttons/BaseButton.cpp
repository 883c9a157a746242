/*
 * Turns recorded touches into looks and delegate events. The input callbacks only update the touch
 * records; RunProcess later scales the hit geometry, tests the records against it and passes each
 * one through ShowLook and SendEvents. Handlers called from there may remove touches or delegates
 * or delete the button, so changes to the shared lists are deferred while m_processing is set, and
 * a life token tells whether the button still exists. The press and hover helpers scale a derived
 * button's drawable and adjust m_hitScale the opposite way.
 */
#include "Graphics/Buttons/BaseButton.h"

#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>

// A null input is accepted: the button then gets no touches, hover or hotkeys. The default
// geometry exists from the start, so there is a shape to test even before a derived class sets its
// box.
CBaseButton::CBaseButton(CInput *input, const std::string &name, bool lookEnabled)
    : m_defaultHitGeometry(std::make_unique<AABoundingBox2D>()), m_input(input), m_pressLookEnabled(lookEnabled),
      m_hoverLookEnabled(lookEnabled)
{
    if (m_input != nullptr)
        m_input->AddListener(this);
    m_name = name;
}

CBaseButton::~CBaseButton()
{
    if (m_input != nullptr)
        m_input->RemoveListener(this);
    // A handler may delete the button in the middle of Process. With the flag still set,
    // ResetTouches would only note a pending reset and leave the records in place.
    m_processing = false;
    ResetTouches();
    // Work on a copy: the delegate must not come back to this button.
    const std::vector<SButtonDelegateInfo> delegates = m_delegates;
    m_delegates.clear();
    for (const SButtonDelegateInfo &info : delegates)
    {
        if (info.delegate != nullptr)
            info.delegate->ForgetDeletedButton(this);
    }
}

void CBaseButton::OnTouchBegan(int index, CVec2 *position)
{
    std::unique_ptr<SButtonTouch> &touch = m_touches[static_cast<uint32_t>(index)];
    if (!touch)
        touch = std::make_unique<SButtonTouch>();
    touch->index = index;
    touch->state = SButtonTouch::eState_Began;
    // A fresh touch has no earlier state and its previous position equals the current one, so it
    // cannot count as dragged out. A record left under the same number is reused.
    touch->previousState = SButtonTouch::eState_None;
    touch->start = *position;
    touch->current = *position;
    touch->previous = *position;
}

void CBaseButton::OnTouchMoved(int index, CVec2 *position)
{
    auto found = m_touches.find(static_cast<uint32_t>(index));
    // A touch without a record is ignored. After ResetTouches, a finger that is still down
    // therefore does nothing until it begins again.
    if (found == m_touches.end())
        return;
    SButtonTouch &touch = *found->second;
    touch.previousState = touch.state;
    touch.state = SButtonTouch::eState_Moved;
    touch.previous = touch.current;
    touch.current = *position;
}

void CBaseButton::OnTouchEnded(int index, CVec2 *position)
{
    auto found = m_touches.find(static_cast<uint32_t>(index));
    if (found == m_touches.end())
        return;
    SButtonTouch &touch = *found->second;
    touch.previousState = touch.state;
    // The record stays after the end, because the release and the click are only reported by the
    // next Process; ProcessTouches erases it afterwards.
    touch.state = SButtonTouch::eState_Ended;
    touch.previous = touch.current;
    touch.current = *position;
}

void CBaseButton::OnTouchRemoved(int index)
{
    m_touches.erase(static_cast<uint32_t>(index));
}

void CBaseButton::ResetTouches()
{
    // SendEvents and ProcessTouches are using the records at this point. The reset is carried out
    // by RunProcess once the loop is over, so touches not yet visited still send their events.
    if (m_processing)
    {
        m_resetPending = true;
        return;
    }
    m_touches.clear();
    ShowReleased();
    m_resetPending = false;
}

const CBoundingGeometryBase *CBaseButton::GetHitGeometry() const
{
    if (m_customHitGeometry)
        return m_customHitGeometry.get();
    return m_defaultHitGeometry.get();
}

void CBaseButton::Process(IButtonDelegate *caller)
{
    (void)caller;
    RunProcess();
}

bool CBaseButton::HitTest(const CBoundingGeometryBase &geometry, const CVec2 &point) const
{
    // The point is moved into the geometry's space rather than the geometry into the touch's, so a
    // turned drawable needs no special case.
    return m_touchMatrixValid && geometry.Contains(m_touchMatrix.TransformPoint(point));
}

bool CBaseButton::RunProcess()
{
    CBoundingGeometryBase *geometry =
        m_customHitGeometry ? m_customHitGeometry.get() : static_cast<CBoundingGeometryBase *>(m_defaultHitGeometry.get());
    // Scaled in place and back afterwards, so nothing is copied per frame. The looks change the hit scale
    // meanwhile: the scale applied here is the one undone.
    const CVec2 appliedScale = m_hitScale;
    // Neither component may be 0, since the undo divides by them: a scale of 2 is undone with 0.5.
    geometry->GetScaled(appliedScale, geometry);

    // Hover is worked out before the disabled check, so IsHovered also answers for a disabled
    // button. Only touch 0 counts here.
    m_hovered = false;
    if (m_input != nullptr && m_input->IsTouchInState(0, CInput::eTouchState_Hovering))
        m_hovered = HitTest(*geometry, m_input->GetTouchPos(0, CInput::eTouchValue_Hover));
    m_hoveredOrTouched =
        m_hovered || (m_input != nullptr && m_input->IsTouchInState(0, CInput::eTouchState_Down) &&
                      HitTest(*geometry, m_input->GetTouchPos(0, CInput::eTouchValue_Current)));

    if (!IsDisabled())
    {
        m_processing = true;
        // On false the button's memory is gone: no member may be read or written, not even to
        // clear m_processing or scale the geometry back.
        if (!ProcessTouches(geometry))
            return false;
        m_processing = false;
    }

    geometry->GetScaled(CVec2(1.0f / appliedScale.x, 1.0f / appliedScale.y), geometry);
    if (m_delegatesRemoved)
    {
        // Entries can be erased only now that no loop is walking them by index.
        m_delegates.erase(std::remove_if(m_delegates.begin(), m_delegates.end(),
                                         [](const SButtonDelegateInfo &info) { return info.delegate == nullptr; }),
                          m_delegates.end());
        m_delegatesRemoved = false;
    }
    // This has to come after m_processing is cleared, or ResetTouches would put itself off again.
    if (m_resetPending)
        ResetTouches();
    return true;
}

bool CBaseButton::ProcessTouches(CBoundingGeometryBase *geometry)
{
    // Handlers may take touches away (OnTouchRemoved); each is looked up again before use.
    std::vector<uint32_t> numbers;
    numbers.reserve(m_touches.size());
    for (const auto &entry : m_touches)
        numbers.push_back(entry.first);

    for (uint32_t number : numbers)
    {
        auto found = m_touches.find(number);
        if (found == m_touches.end())
            continue;
        const SButtonTouch &touch = *found->second;
        const bool currentInside = HitTest(*geometry, touch.current);
        const bool previousInside = HitTest(*geometry, touch.previous);
        const bool startInside = HitTest(*geometry, touch.start);

        // The look changes before the handlers run, since afterwards the button or this record may
        // no longer exist.
        ShowLook(touch, currentInside, previousInside);
        const eSent sent = SendEvents(number, currentInside, previousInside, startInside);
        if (sent == eSent::ButtonDeleted)
            return false;
        // The button itself still exists, so RunProcess must go on to its clean-up.
        if (sent == eSent::TouchesGone)
            return true;

        // An ended touch is dropped once its events are out, otherwise the next Process would
        // report the same click again. The state is read afresh because handlers have run since.
        found = m_touches.find(number);
        if (found != m_touches.end() && found->second->state == SButtonTouch::eState_Ended)
            m_touches.erase(found);
    }
    return true;
}

void CBaseButton::ShowLook(const SButtonTouch &touch, bool currentInside, bool previousInside)
{
    switch (touch.state)
    {
    case SButtonTouch::eState_Began:
        if (currentInside)
            ShowPressed();
        else
            ShowReleased();
        break;
    case SButtonTouch::eState_Moved:
        // The pressed look returns only when the touch crosses back in; a move that stays inside
        // changes nothing. A move outside calls ShowReleased every time, so overrides must bear
        // repeated calls, as UndoPressLook does through its flag.
        if (!currentInside)
            ShowReleased();
        else if (!previousInside &&
                 (touch.previousState == SButtonTouch::eState_Began || touch.previousState == SButtonTouch::eState_Moved))
            ShowPressed();
        break;
    case SButtonTouch::eState_Ended:
        ShowReleased();
        break;
    default:
        break;
    }
}

CBaseButton::eSent CBaseButton::SendEvents(uint32_t number, bool currentInside, bool previousInside,
                                           bool startInside)
{
    // The token dies with the button, so an expired pointer after a handler means that this must
    // not be used again.
    const std::weak_ptr<char> alive = m_lifeToken;
    const uint32_t bit = TouchBit(number);
    // Entries keep their places while processing (a removed one is nulled), so i stays valid.
    for (size_t i = 0; i < m_delegates.size(); ++i)
    {
        if (m_touches.empty())
            return eSent::TouchesGone;
        auto found = m_touches.find(number);
        if (found == m_touches.end())
            return eSent::Continue;
        SButtonTouch *touch = found->second.get();
        // A copy, because a handler that adds a delegate can make the vector reallocate. An entry
        // added that way is still reached by this loop, as the size is read on each turn.
        const SButtonDelegateInfo info = m_delegates[i];
        // Touch 2 has bit 4 and needs that bit in the mask. Touch 5 gets 15 and so matches a mask
        // with any of the four low bits.
        if ((info.touchMask & bit) == 0 || info.delegate == nullptr)
            continue;

        const bool down = touch->state == SButtonTouch::eState_Began || touch->state == SButtonTouch::eState_Moved;
        const bool ended = touch->state == SButtonTouch::eState_Ended;
        const bool wasDown = touch->previousState == SButtonTouch::eState_Began ||
                             touch->previousState == SButtonTouch::eState_Moved;
        // The order of the table is the order of the calls, and the conditions are fixed before
        // the first handler runs. A touch that starts and ends inside sends ReleasedInside, then
        // Clicked, to one entry before the next entry is looked at.
        const struct
        {
            uint32_t event;
            bool holds;
        } checks[] = {
            {eButtonEvent_Pressed, touch->state == SButtonTouch::eState_Began && startInside},
            {eButtonEvent_MovedInside, down && currentInside},
            {eButtonEvent_ReleasedInside, ended && currentInside},
            {eButtonEvent_Clicked, ended && startInside && currentInside},
            {eButtonEvent_DraggedOut, down && wasDown && !currentInside && previousInside},
            {eButtonEvent_MovedOutside, down && !currentInside},
        };
        for (const auto &check : checks)
        {
            if ((info.events & check.event) == 0 || !check.holds)
                continue;
            // An earlier handler may have removed the entry or deleted its delegate.
            if (m_delegates[i].delegate != info.delegate)
                break;
            found = m_touches.find(number);
            if (found == m_touches.end())
                break;
            if (check.event == eButtonEvent_ReleasedInside)
                ShowReleased();
            else if (check.event == eButtonEvent_Clicked)
                OnClicked();
            SButtonCB record(bit, 0, check.event, found->second.get());
            info.delegate->ButtonPressed(this, record);
            if (alive.expired())
                return eSent::ButtonDeleted;
        }
    }
    return m_touches.empty() ? eSent::TouchesGone : eSent::Continue;
}

void CBaseButton::AddDelegate(const SButtonDelegateInfo &info)
{
    // The same delegate may be added several times with other masks or events. The button then
    // holds several entries, while the delegate lists the button once.
    m_delegates.push_back(info);
    if (info.delegate != nullptr)
        info.delegate->AddButton(this);
}

void CBaseButton::RemoveDelegate(IButtonDelegate *delegate)
{
    for (size_t i = 0; i < m_delegates.size();)
    {
        if (m_delegates[i].delegate == delegate)
        {
            if (delegate != nullptr)
                delegate->RemoveButton(this);
            if (m_processing && delegate != nullptr)
            {
                // SendEvents walks the entries by index: the entry goes when Process ends.
                m_delegates[i].delegate = nullptr;
                m_delegatesRemoved = true;
                ++i;
            }
            else
            {
                m_delegates.erase(m_delegates.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        else
        {
            ++i;
        }
    }
}

void CBaseButton::SetHitGeometry(CBoundingGeometryBase *geometry)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the geometry and keep
    // the dead address. A null argument brings the default box back into use.
    if (geometry == m_customHitGeometry.get())
        return;
    m_customHitGeometry.reset(geometry);
}

void CBaseButton::SetHitRect(const float insets[4])
{
    std::copy(insets, insets + 4, m_hitInsets);
    // The box must be current before the insets are applied to it. A box of 0..100 by 0..40 with
    // insets {10, 10, 5, 5} gives 10..90 by 5..35. The result is a separate box that does not
    // follow later changes of the default one.
    UpdateHitArea();
    const AABoundingBox2D &box = *m_defaultHitGeometry;
    auto rect = std::make_unique<AABoundingBox2D>();
    rect->Set(box.minX + insets[0], box.maxX - insets[1], box.minY + insets[2], box.maxY - insets[3]);
    m_customHitGeometry = std::move(rect);
}

void CBaseButton::SetDisabled(bool disabled)
{
    if (disabled == IsDisabled())
        return;
    // Needed in both directions: touches are also recorded while disabled, and enabling the button
    // must not report them. From a handler the reset is deferred, and the current round of events
    // still runs to its end.
    ResetTouches();
    if (disabled)
        m_flags |= kFlagDisabled;
    else
        m_flags &= ~kFlagDisabled;
}

void CBaseButton::SetInvisibleAndDisabled()
{
    // Reaching this asserts; a button that is hidden through this call has to override it.
    _QXAssert(false, "Calling empty base method: CBaseButton::SetInvisibleAndDisabled().", __FILE__,
              "virtual void CBaseButton::SetInvisibleAndDisabled()", __LINE__);
}

void CBaseButton::SetVisibleAndEnabled()
{
    _QXAssert(false, "Calling empty base method: CBaseButton::SetVisibleAndEnabled().", __FILE__,
              "virtual void CBaseButton::SetVisibleAndEnabled()", __LINE__);
}

bool CBaseButton::CheckHotkey(int key)
{
    if (IsDisabled() || m_input == nullptr || !m_input->IsKeyInState(key, CInput::eKeyState_WentDown))
        return false;
    const std::weak_ptr<char> alive = m_lifeToken;
    for (size_t i = 0; i < m_delegates.size(); ++i)
    {
        const SButtonDelegateInfo info = m_delegates[i];
        // An exact comparison: an entry for Clicked and Pressed together (0x09) is passed over.
        if (info.events != eButtonEvent_Clicked || info.delegate == nullptr)
            continue;
        // There is no touch behind a key, so handlers must expect a null touch here.
        SButtonCB record(1, 0, eButtonEvent_Clicked, nullptr);
        info.delegate->ButtonPressed(this, record);
        if (alive.expired())
            break;
    }
    return true;
}

void CBaseButton::TrackDrawable(CBasePositionableObject &drawable)
{
    drawable.SetDrawnByButton(true);
    // The world matrix has to be up to date before it is inverted, or touches would be tested
    // against the drawable's former place.
    drawable.UpdateWorldMatrix(false);
    m_touchMatrixValid = CMatrix44::Invert(drawable.GetMatrix(), m_touchMatrix);
}

void CBaseButton::SetDefaultHitBox(float minX, float maxX, float minY, float maxY)
{
    // Each pair is sorted, so a mirrored drawable may pass its edges swapped: 50 and -50 become
    // -50..50.
    m_defaultHitGeometry->Set(std::min(minX, maxX), std::max(minX, maxX), std::min(minY, maxY), std::max(minY, maxY));
}

void CBaseButton::ApplyPressLook(CBasePositionableObject &drawable)
{
    if (!m_pressLookEnabled || m_pressLookApplied)
        return;
    const CVec2 scale = drawable.GetScale();
    drawable.SetScale(scale.x * m_pressScale, scale.y * m_pressScale);
    // With a press scale of 0.9 the hit scale becomes about 1.11, and the product of the two stays
    // 1. The flag keeps a second call from shrinking the drawable again.
    m_hitScale /= m_pressScale;
    m_pressLookApplied = true;
}

void CBaseButton::UndoPressLook(CBasePositionableObject &drawable)
{
    if (!m_pressLookEnabled || !m_pressLookApplied)
        return;
    const CVec2 scale = drawable.GetScale();
    // Divides instead of restoring a saved scale, so the hover look may come or go in between.
    // m_pressScale must not change while the look is applied.
    drawable.SetScale(scale.x / m_pressScale, scale.y / m_pressScale);
    m_hitScale *= m_pressScale;
    m_pressLookApplied = false;
}

void CBaseButton::UpdateHoverLook(CBasePositionableObject &drawable)
{
    if (!m_hoverLookEnabled)
        return;
    const CVec2 scale = drawable.GetScale();
    if (m_hovered)
    {
        // Disabling only stops the look from being applied. One that is already on stays until the
        // pointer leaves, and is then undone even on a disabled button.
        if (m_hoverLookApplied || IsDisabled())
            return;
        drawable.SetScale(scale.x * m_hoverScale, scale.y * m_hoverScale);
        m_hitScale /= m_hoverScale;
        m_hoverLookApplied = true;
    }
    else if (m_hoverLookApplied)
    {
        drawable.SetScale(scale.x / m_hoverScale, scale.y / m_hoverScale);
        m_hitScale *= m_hoverScale;
        m_hoverLookApplied = false;
    }
}

bool CBaseButton::GetWorldBounds(CVec2 &low, CVec2 &high) const
{
    CMatrix44 toWorld;
    if (!m_defaultHitGeometry || !m_touchMatrixValid || !CMatrix44::Invert(m_touchMatrix, toWorld))
        return false;
    std::vector<CVec2> points;
    if (m_defaultHitGeometry->GetPoints(points) == 0)
        return false;
    // The box's corners may turn with the drawable: the bounds of all of them.
    low = high = toWorld.TransformPoint(points.front());
    for (const CVec2 &point : points)
    {
        const CVec2 world = toWorld.TransformPoint(point);
        low = CVec2(std::min(low.x, world.x), std::min(low.y, world.y));
        high = CVec2(std::max(high.x, world.x), std::max(high.y, world.y));
    }
    // A box without width or height counts as no bounds; low and high have been overwritten by
    // then.
    return high.x > low.x && high.y > low.y;
}

bool CBaseButton::GetWorldCentre(CVec2 &out) const
{
    const CBoundingGeometryBase *geometry = GetHitGeometry();
    CMatrix44 toWorld;
    if (geometry == nullptr || !m_touchMatrixValid || !CMatrix44::Invert(m_touchMatrix, toWorld))
        return false;
    std::vector<CVec2> points;
    geometry->GetPoints(points);
    if (points.empty())
        return false;
    // The middle of the points' extent (outlines may repeat their first point).
    CVec2 low = points.front();
    CVec2 high = points.front();
    for (const CVec2 &point : points)
    {
        low = CVec2(std::min(low.x, point.x), std::min(low.y, point.y));
        high = CVec2(std::max(high.x, point.x), std::max(high.y, point.y));
    }
    out = toWorld.TransformPoint(CVec2((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f));
    return true;
}
