#pragma once

#include "Graphics/Objects/UIList/UIListController.h"
#include "Graphics/Objects/UIList/UIListListener_Scroller.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>

class CTransitions;

// Scrolls a list's items by dragging, with momentum, bounds, rubber-band
// overscroll, an ease back into bounds and optional snapping to whole cells.
// Its ease runs in the shared transition pool, which the caller advances.
class CUIListController_Scroller : public CUIListController<IUIListListener_Scroller>
{
public:
    enum eBoundsMode : int32_t
    {
        eBounds_Free = 0,
        eBounds_CentreStop = 1, // any part of the content may reach the list's centre
        eBounds_EdgeStop = 2,   // the content's edges stop at the list's edges
        eBounds_Fixed = 3,      // +- margin around the start
    };

    CUIListController_Scroller(IBasePointers *pointers, bool scrollX, bool scrollY);
    ~CUIListController_Scroller() override;

    void HandleInput(CUIList *list, const GameTime &time) override;
    void Process(CUIList *list, const float &dt) override;
    // Moves the items to their home positions plus the offset.
    void OnListChanged(CUIList *list) override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() override { return m_enabled; }
    void SetDeceleration(float deceleration) override { m_deceleration = deceleration; }

    void SetBounds(int mode, float marginX, float marginY, float overscrollX, float overscrollY);
    // On the enabled axes only; nobody is told.
    void SetOffset(float x, float y);
    void SetOffsetInCells(CUIList *list, float column, float row);
    // (0, 0) without a list; an axis with a zero cell size answers 0.
    CVec2 GetOffsetInCells(CUIList *list) const;
    void ClampOffsetNow(CUIList *list, bool atRest);
    // A duration of -1 uses the snap duration. With bumpAtEdge a request past the edge
    // the list already rests at bounces out by half the overscroll and back.
    void ScrollTo(float x, float y, float duration, bool bumpAtEdge);
    // The range of the bounds mode with the margin alone; untouched in mode 0 or before any list.
    void GetScrollRange(CVec2 &min, CVec2 &max) const;
    CVec2 GetScrollLimit(bool lower) const;

    CVec2 GetOffset() const { return m_offset; }
    CVec2 GetVelocity() const { return m_velocity; }
    bool IsDragging() const { return m_dragging; }
    bool IsMomentumActive() const { return m_momentumActive; }
    bool IsSnapping() const { return m_snapping; }

    // Settings, set directly by users.
    float m_dragStartDistance = 10.0f;
    bool m_momentumEnabled = false;
    float m_maxSpeed = 2000.0f;     // cap of the measured drag velocity, units/s
    float m_minFlingSpeed = 100.0f; // a faster release starts momentum
    float m_snapDuration = 0.4f;    // seconds
    CVec2 m_dragAxis {1.0f, 0.0f};
    float m_maxDragAngle = 90.0f; // degrees from the axis line
    bool m_snapToCells = false;
    bool m_locked = false; // only the touch-began step runs
    float m_wheelFactor = 1.0f;
    float m_minWheelSpeed = 0.0f;

private:
    CVec2 ClampOffset(const CUIList &list, bool atRest, CVec2 offset) const;
    // max and min of the bounds mode for an allowance beyond the content; false in mode 0.
    bool BoundsFor(const CUIList &list, CVec2 allowance, CVec2 &min, CVec2 &max) const;
    CVec2 SnapToCell(const CUIList &list, CVec2 offset) const;
    void StopMomentum(CUIList *list);
    void StartSnap(CVec2 target, TRANSITION_TYPE type, float duration);
    void NotifyOffsetChanged(CUIList *list);

    CUIList *m_list = nullptr;
    CTransitions *m_transitions;
    bool m_enabled = true;
    bool m_scrollX;
    bool m_scrollY;
    float m_deceleration = 1500.0f; // units/s^2
    int32_t m_boundsMode = eBounds_Free;
    CVec2 m_margin;
    CVec2 m_overscroll;
    CVec2 m_offset;
    CVec2 m_dragStartOffset;
    bool m_dragging = false;
    CVec2 m_dragStartPosition;
    bool m_touchStartedInside = false;
    bool m_momentumActive = false;
    CVec2 m_velocity; // units/s
    double m_lastSampleTime = 0.0;
    TRANS_ID m_transition = -1;
    bool m_snapping = false;
    CVec2 m_snapFrom;
    CVec2 m_snapTo;
    bool m_dragRejected = false;
};
