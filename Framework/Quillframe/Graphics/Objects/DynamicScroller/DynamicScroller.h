#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/LocalTimer.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <memory>
#include <vector>

struct GameTime;
class CBaseScrollSorter;
class CBaseScrollerItem;
class CDynamicScrollerDelegate;
class CInput;
class CTransitions;
class IBasePointers;

// A one-dimensional strip of items along a step vector, scrolled by dragging,
// with a selected item (nearest the centre), eased flings and wheel steps, a
// spring back into range, taps and double taps, side drags that pull an item
// out, force presses, shortcuts and hover. Positions are in items: position p
// puts item i at (p + i) * step, so p = -i centres item i. Its eases run in the
// shared transition pool, which the caller advances. Main thread only.
class CDynamicScroller : public CBasePositionableObject
{
public:
    enum eLayoutMode : int32_t
    {
        eLayout_Free = 0,
        eLayout_EndsReachCentre = 1,
        eLayout_EndsStayAtEdges = 2,
    };

    // The clock serves the tap timers; null reads the platform's media clock.
    CDynamicScroller(IBasePointers *pointers, float x, float y, float width, float height,
                     tMediaClock clock = nullptr);
    ~CDynamicScroller() override;

    // Draws the items (in the sorter's order when there is one), not other children.
    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void DeleteChildren() override;
    void OnDeleteChildren() override;
    virtual bool IsItemVisible(int index);
    virtual void Relayout();
    // The input pass; derived classes extend it.
    virtual void HandleInput(const GameTime &time);

    void AddDelegate(CDynamicScrollerDelegate *delegate);
    void AddItem(CBaseScrollerItem *item);
    // Before the given place; an index past the end appends.
    void InsertItem(CBaseScrollerItem *item, uint32_t index);
    // Null when empty; any index wraps into range.
    CBaseScrollerItem *GetItemWrapped(int index) const;
    // Hands the item back without deleting it.
    void RemoveItem(CBaseScrollerItem *item);
    void DeleteItemAt(int index);
    void DeleteItem(CBaseScrollerItem *item);
    void SetLayout(int mode, float margin, float overscroll);
    void SetScrollPosition(float position);
    // Takes ownership (null allowed).
    void SetSorter(CBaseScrollSorter *sorter);
    // The item indices in the order they draw: the sorter's, else first to last.
    std::vector<uint32_t> GetDrawOrder() const;
    void SetTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    void SetDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    void SetScrollable(bool scrollable) { m_scrollable = scrollable; }
    bool ContainsPoint(float x, float y) const;
    // The visible item nearest the point and nearer than the spacing, or -1.
    int32_t GetItemIndexAt(float x, float y) const;
    void ProcessScroll(const float &dt, bool processItems);
    void ClearPendingTaps();
    void CheckShortcuts();
    void StopAnimating() { m_animating = false; }

    float GetScrollPosition() const { return m_position; }
    float GetPixelPosition() const { return m_pixelPosition; }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    int32_t GetPreviousSelectedIndex() const { return m_previousSelectedIndex; }
    int32_t GetHoveredIndex() const { return m_hoveredIndex; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<CBaseScrollerItem *> &GetItems() const { return m_items; }
    bool IsDragging() const { return m_dragging; }
    bool IsAnimating() const { return m_animating; }
    float GetVelocity() const { return m_velocity; }

    // Settings, set directly by users. Keep the spacing equal to the step's length.
    CVec2 m_step;
    float m_spacing = 0.0f;
    float m_dragStartDistance = 10.0f;
    bool m_snapToItems = false;
    bool m_sideDragDetection = false;
    float m_sideDragAngle = 45.0f; // degrees
    bool m_flingEnabled = false;
    float m_velocityFactor = 1.5f;
    float m_minFlingSpeed = 200.0f;
    bool m_doubleTapEnabled = false;
    float m_doubleTapWindow = 0.2f; // seconds
    bool m_forcePressEnabled = false;
    float m_forceThreshold = 4.0f;
    float m_forceMinHold = 0.1f; // seconds
    float m_wheelStep = 100.0f;  // logical units per wheel event
    bool m_wheelStepsByItem = false;

private:
    struct SPendingTap
    {
        CLocalTimer timer;
        int32_t index;
    };

    void ClampPosition(bool atRest);
    // Half the visible length in items (0 without a spacing).
    float HalfLengthInItems() const;
    float ToItems(float pixels) const;
    void Renumber();
    void StartEase(float from, float to, TRANSITION_TYPE type, float duration);
    void HandleWheel(float scroll);
    void HandleRelease(const CVec2 &start, const CVec2 &current, const CVec2 &end, float dt);
    void UpdateHover(const GameTime &time);

    CInput *m_input;
    CTransitions *m_transitions;
    tMediaClock m_clock;
    std::vector<CDynamicScrollerDelegate *> m_delegates;
    // Owned; also the scroller's children.
    std::vector<CBaseScrollerItem *> m_items;
    int32_t m_layoutMode = eLayout_Free;
    std::unique_ptr<CBaseScrollSorter> m_sorter;
    bool m_touchEnabled = true;
    bool m_dragEnabled = true;
    float m_pixelPosition = 0.0f;
    float m_position = 0.0f; // in items
    float m_dragStartPixelPosition = 0.0f;
    CVec2 m_dragStartTouch;
    float m_margin = 0.0f;     // items
    float m_overscroll = 0.0f; // items, while touching or animating
    bool m_touchStartedInside = false;
    bool m_dragging = false;
    bool m_sideDragged = false;
    bool m_scrollable = true;
    // The drag rotated into the strip's direction: x along it.
    CVec2 m_dragVector;
    bool m_animating = false;
    float m_velocity = 0.0f; // logical units per second along the strip
    TRANS_ID m_transition = -1;
    // End of the ease last started, so that a second wheel step goes one item further.
    float m_easeTarget = 0.0f;
    int32_t m_selectedIndex = -1;
    int32_t m_previousSelectedIndex = -1;
    int32_t m_lastTapIndex = -1;
    CLocalTimer m_tapTimer;
    std::vector<std::unique_ptr<SPendingTap>> m_pendingTaps;
    int32_t m_hoveredIndex = -1;
    double m_lastMoveTime = 0.0;
};
