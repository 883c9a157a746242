#pragma once

#include "Graphics/Objects/Disableable.h"
#include "Input/IInput.h"
#include "Math/MathematicTypes/Matrix44.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AABoundingBox2D;
class CBaseButton;
class CBasePositionableObject;
class CBoundingGeometryBase;
class CInput;
class IButtonDelegate;

// A button's record of one touch, in the input state's logical units.
struct SButtonTouch
{
    enum eState : int32_t
    {
        eState_None = 0,
        eState_Began = 1,
        eState_Moved = 2,
        eState_Ended = 4,
    };

    int32_t index = 0;
    int32_t state = eState_None;
    int32_t previousState = eState_None;
    CVec2 start;
    CVec2 current;
    // The current position before the last move or end.
    CVec2 previous;
};

// Button events, one per ButtonPressed call; a delegate subscribes to a set of them.
enum eButtonEvent : uint32_t
{
    eButtonEvent_Pressed = 0x01,
    eButtonEvent_ReleasedInside = 0x02,
    eButtonEvent_MovedInside = 0x04,
    eButtonEvent_Clicked = 0x08,
    eButtonEvent_DraggedOut = 0x10,
    eButtonEvent_MovedOutside = 0x20,
};

// What a delegate's ButtonPressed is handed.
struct SButtonCB
{
    SButtonCB() = default;
    SButtonCB(uint32_t touchMaskIn, uint32_t reservedIn, uint32_t eventIn, SButtonTouch *touchIn)
        : touchMask(touchMaskIn), reserved(reservedIn), event(eventIn), touch(touchIn)
    {
    }

    // 1, 2, 4, 8 for touch numbers 0..3; 15 for any higher number.
    uint32_t touchMask = 0;
    uint32_t reserved = 0;
    // One eButtonEvent.
    uint32_t event = 0;
    // The button's record of the touch; null for an event raised by a key.
    SButtonTouch *touch = nullptr;
};

// What AddDelegate is given; the button keeps a copy.
struct SButtonDelegateInfo
{
    // Touch bits accepted (see SButtonCB::touchMask).
    uint32_t touchMask = 0;
    // eButtonEvent bits wanted.
    uint32_t events = 0;
    // Not owned.
    IButtonDelegate *delegate = nullptr;
};

// Turns the input state's touches into button events. A button listens to the input state from construction,
// keeps its own record of each touch, and once per frame, when its delegate processes its buttons, hit-tests
// those touches, changes its pressed look and calls the delegates that asked for the event. Drawable buttons
// derive from it and keep the hit area in step with their drawable. Main thread only.
class CBaseButton : public IInput, public IDisableable
{
public:
    static constexpr uint32_t kFlagDisabled = 1;

    CBaseButton(CInput *input, const std::string &name, bool lookEnabled);
    ~CBaseButton() override;
    CBaseButton(const CBaseButton &) = delete;
    CBaseButton &operator=(const CBaseButton &) = delete;

    void OnTouchBegan(int index, CVec2 *position) override;
    void OnTouchMoved(int index, CVec2 *position) override;
    void OnTouchEnded(int index, CVec2 *position) override;
    void OnTouchRemoved(int index) override;
    void OnTouchCancelled(int) override {}
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}
    // Deferred to the end of Process while it runs.
    void ResetTouches() override;
    void OnScroll(float) override {}

    // Hit-tests the touches and tells the delegates; the caller is not used. A handler may delete the button.
    virtual void Process(IButtonDelegate *caller);
    virtual void AddDelegate(const SButtonDelegateInfo &info);
    // Called before a click is reported.
    virtual void OnClicked() {}
    virtual void ShowPressed() {}
    virtual void ShowReleased() {}
    // A change drops all touches first.
    void SetDisabled(bool disabled) override;
    virtual void SetInvisibleAndDisabled();
    virtual void SetVisibleAndEnabled();
    // Refreshes the default hit geometry and the touch matrix from the drawable; empty here.
    virtual void UpdateHitArea() {}

    // Every entry with that delegate: the delegate forgets the button, the entry goes (at the end of Process
    // when called from a handler).
    void RemoveDelegate(IButtonDelegate *delegate);
    // Takes ownership; replaces (and deletes) the custom hit geometry.
    void SetHitGeometry(CBoundingGeometryBase *geometry);
    // The default hit box moved inwards by {left, right, top, bottom} becomes the custom geometry; negative
    // insets enlarge it.
    void SetHitRect(const float insets[4]);
    // When the key went down this frame, a click to every delegate that wants clicks alone. False when
    // disabled or the key did not go down.
    bool CheckHotkey(int key);

    const std::string &GetName() const { return m_name; }
    // A button that changes what it does is told apart by its new name.
    void SetName(const std::string &name) { m_name = name; }
    // The centre of the hit area in the input state's logical units (where a touch presses it); false when
    // the button has no hit area or its drawable cannot be hit.
    bool GetWorldCentre(CVec2 &out) const;
    // The drawable's bounds (the default hit box, whatever custom area answers touches) in the same units, as
    // the lowest and highest corner; false as for GetWorldCentre.
    bool GetWorldBounds(CVec2 &low, CVec2 &high) const;
    bool IsDisabled() const { return (m_flags & kFlagDisabled) != 0; }
    bool IsHovered() const { return m_hovered; }
    bool IsHoveredOrTouched() const { return m_hoveredOrTouched; }
    const CVec2 &GetHitScale() const { return m_hitScale; }
    // Scales the hit area about its centre (on top of the press and hover looks' own scaling), so a small icon
    // answers touches around it.
    void ScaleHitArea(float x, float y)
    {
        m_hitScale.x *= x;
        m_hitScale.y *= y;
    }
    const CBoundingGeometryBase *GetHitGeometry() const;
    size_t GetTouchCount() const { return m_touches.size(); }

protected:
    // Process without the caller; false when a handler deleted the button, which must then not be touched.
    bool RunProcess();
    // The parts the drawable buttons share; drawable is the button's own drawing.
    // Touch positions are then tested in the drawable's local space (its world matrix inverted); a drawable
    // whose matrix cannot be inverted (scaled to 0) is hit nowhere.
    void TrackDrawable(CBasePositionableObject &drawable);
    void SetDefaultHitBox(float minX, float maxX, float minY, float maxY);
    // The drawable shrinks while pressed; the hit scale grows by as much, so the area that answers touches stays
    // the same on screen.
    void ApplyPressLook(CBasePositionableObject &drawable);
    void UndoPressLook(CBasePositionableObject &drawable);
    // Grows the drawable while the mouse-like pointer hovers over an enabled button, and undoes it after.
    void UpdateHoverLook(CBasePositionableObject &drawable);

    static uint32_t TouchBit(uint32_t number) { return number < 4 ? 1u << number : 15u; }
    // Runs the loop over the touch records; false when a handler deleted the button.
    bool ProcessTouches(CBoundingGeometryBase *geometry);
    void ShowLook(const SButtonTouch &touch, bool currentInside, bool previousInside);
    // What SendEvents found after the handlers of one touch.
    enum class eSent
    {
        Continue,
        TouchesGone,
        ButtonDeleted,
    };
    // The delegate entries' events for one touch.
    eSent SendEvents(uint32_t number, bool currentInside, bool previousInside, bool startInside);
    // True when the touch matrix maps the point inside the geometry.
    bool HitTest(const CBoundingGeometryBase &geometry, const CVec2 &point) const;

    std::unique_ptr<CBoundingGeometryBase> m_customHitGeometry;
    // Derived classes refresh it from their drawable every frame.
    std::unique_ptr<AABoundingBox2D> m_defaultHitGeometry;
    // left, right, top, bottom: the last SetHitRect.
    float m_hitInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Not owned.
    CInput *m_input;
    std::vector<SButtonDelegateInfo> m_delegates;
    std::map<uint32_t, std::unique_ptr<SButtonTouch>> m_touches;
    uint32_t m_flags = 0;
    std::string m_name;
    // Maps touch positions into the hit geometry's space; invalid when the drawable's matrix had no inverse.
    CMatrix44 m_touchMatrix;
    bool m_touchMatrixValid = true;
    // The hit geometry is scaled by this while Process tests it.
    CVec2 m_hitScale {1.0f, 1.0f};
    bool m_pressLookApplied = false;
    bool m_hoverLookApplied = false;
    float m_pressScale = 0.9f;
    float m_hoverScale = 1.05f;
    bool m_pressLookEnabled;
    bool m_hoverLookEnabled;
    // Kept for derived buttons; nothing here reads them.
    double m_timeValue = 0.0;
    double m_timeInterval = 0.2;
    // The mouse-like pointer of touch record 0 hovers inside.
    bool m_hovered = false;
    // Hovered, or touch record 0 is down inside.
    bool m_hoveredOrTouched = false;
    bool m_processing = false;
    bool m_resetPending = false;
    // A delegate entry went while processing: null entries are dropped at the end of Process.
    bool m_delegatesRemoved = false;
    // Lets Process notice that a handler deleted the button.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
