#pragma once

#include "Input/GameController.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class IInput;

// One simultaneous touch (or the mouse-like pointer) as the input state keeps it.
struct STouchRecord
{
    // The platform's touch number; -1 while the record is free.
    int32_t index = -1;
    // eTouchState bits.
    uint32_t state = 0;
    // start and current are adjacent: listeners of a began touch read both through one pointer.
    CVec2 start;
    CVec2 current;
    CVec2 hover;
    CVec2 end;
    // Seconds of the platform's media clock.
    double startTime = 0.0;
    double moveTime = 0.0;
    double hoverTime = 0.0;
    double endTime = 0.0;
    float force = 0.0f;
    // eTouchKind.
    int32_t kind = 0;
    // The platform's identity of the touch; null while the record is free.
    void *touchId = nullptr;
};

// The engine's single input state. The platform reports touches, keys and scrolling as they arrive; screens
// and widgets query the state and listeners are told of every event. Began, ended and cancelled touches
// reach listeners at once, moves once per frame from EndFrame. Main thread only.
class CInput
{
public:
    enum eTouchState : uint32_t
    {
        eTouchState_Began = 1,
        eTouchState_Down = 2,
        // A pointer of kind 1 over the view without a press.
        eTouchState_Hovering = 4,
        eTouchState_Ended = 8,
    };
    enum eTouchKind : int32_t
    {
        eTouchKind_Finger = 0,
        // A pointer that stays known after release, like a mouse.
        eTouchKind_Pointer = 1,
    };
    enum eKeyState : uint32_t
    {
        eKeyState_WentDown = 1,
        eKeyState_WentUp = 4,
        eKeyState_Held = 8,
    };
    // Which position or time of a record GetTouchPos and GetTouchTime answer.
    enum eTouchValue : uint32_t
    {
        eTouchValue_Start = 0,
        eTouchValue_Current = 1, // the move time for GetTouchTime
        eTouchValue_Hover = 2,
        eTouchValue_End = 3,
    };

    // The special keys, codes 256..274. The popups and the text entry give some of them a meaning: 265
    // confirms, 264 goes back, 256 and 257 (the two shift keys) change the case of typed letters, and 259 and
    // 260 (control and command) with "v" paste.
    enum eSpecialKey : int
    {
        eSpecialKey_LeftShift = 256,
        eSpecialKey_RightShift,
        eSpecialKey_Alt,
        eSpecialKey_Control,
        eSpecialKey_Command,
        eSpecialKey_Up,
        eSpecialKey_Down,
        eSpecialKey_Left,
        eSpecialKey_Back,
        eSpecialKey_Return,
        eSpecialKey_Right,
        eSpecialKey_PageUp,
        eSpecialKey_PageDown,
        eSpecialKey_Home,
        eSpecialKey_End,
        eSpecialKey_Insert,
        eSpecialKey_ForwardDelete,
        eSpecialKey_F1,
        eSpecialKey_F2,
    };

    static constexpr uint32_t kMaxTouches = 6;
    // Codes 0..255 are characters (letters stored upper-cased); 256..274 are the special keys.
    static constexpr int kFirstSpecialKey = 256;
    static constexpr int kLastSpecialKey = 274;
    static constexpr int kKeyCount = kLastSpecialKey + 1;
    static_assert(eSpecialKey_F2 == kLastSpecialKey);

    // The platform's game controller, polled in BeginFrame; null for none.
    explicit CInput(std::unique_ptr<IGameController> gameController = nullptr);
    virtual ~CInput();
    CInput(const CInput &) = delete;
    CInput &operator=(const CInput &) = delete;

    virtual void TouchBegan(int index, void *touchId, int kind, float x, float y, float force);
    virtual void TouchMoved(int index, void *touchId, int kind, float x, float y, float force);
    virtual void TouchEnded(int index, void *touchId, int kind, float x, float y);
    virtual void TouchCancelled(int index, void *touchId, int kind);
    // Characters above 255 are ignored; listeners get the code as given. A key that goes down and up within
    // one frame reads as both went down and went up until EndFrame, so a press shorter than a frame is seen.
    virtual void KeyDown(int ch);
    virtual void KeyUp(int ch);
    // Codes outside 256..274 are ignored.
    virtual void SpecialKeyDown(int code);
    virtual void SpecialKeyUp(int code);
    virtual void Scroll(float delta);
    // Called after the screen manager's update; nothing to do in the engine.
    virtual void Update() {}
    // Lets the game controller poll its device.
    virtual void BeginFrame();
    // Ages the key flags, reports held touches as moved and retires ended ones.
    virtual void EndFrame();

    // Frees every touch (a mouse-like pointer stays, hovering), clears the keys and the scroll, and tells
    // every listener.
    void ResetTouches();

    // record: 0..5.
    bool IsTouchInState(uint32_t record, uint32_t mask) const;
    // which: eTouchValue. (0, 0) for a record above 5.
    CVec2 GetTouchPos(uint32_t record, uint32_t which) const;
    // which: eTouchValue. 0 for a record above 5.
    double GetTouchTime(uint32_t record, uint32_t which) const;
    bool IsKeyInState(int ch, uint32_t mask) const;
    bool IsSpecialKeyInState(int code, uint32_t mask) const;
    // Record 0 belongs to a mouse-like pointer.
    bool IsMousePointer() const;
    bool IsTouchHeldWithForce(uint32_t record, float minForce, float minSeconds) const;
    float GetScrollDelta() const { return m_scrollDelta; }
    // A free record for a number above 5.
    const STouchRecord &GetTouchRecord(uint32_t record) const;

    void AddListener(IInput *listener);
    // Removes every occurrence.
    void RemoveListener(IInput *listener);

    // Null when the platform has none.
    IGameController *GetGameController() const { return m_gameController.get(); }

private:
    struct SKeyState
    {
        uint32_t current = 0;
        uint32_t previous = 0;
    };

    // The record holding touchId, else the first free one, else null.
    STouchRecord *FindRecord(void *touchId);
    STouchRecord *FindRecordById(void *touchId);
    static bool IsCharacterCode(int ch) { return ch >= 0 && ch < kFirstSpecialKey; }
    static bool IsSpecialCode(int code) { return code >= kFirstSpecialKey && code <= kLastSpecialKey; }
    static int StoredCharacterCode(int ch);
    void SetKeyDown(int code);
    void SetKeyUp(int code);

    STouchRecord m_touches[kMaxTouches];
    SKeyState m_keys[kKeyCount];
    std::unique_ptr<IGameController> m_gameController;
    // Not owned; in registration order.
    std::vector<IInput *> m_listeners;
    // Summed within a frame.
    float m_scrollDelta = 0.0f;
};
