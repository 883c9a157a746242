/*
 * Turns touch, key and scroll reports into state that can be queried during a frame, and passes
 * the events on to the listeners. Reports change the records and flags at once; EndFrame then ages
 * them, so one-frame states such as began, ended, went down and went up last until it runs.
 * Queries for those states therefore have to come before EndFrame in the same frame. Touches live
 * in six fixed records, keys in one table indexed by code.
 */
#include "Input/Input.h"

#include "Input/GameController.h"
#include "Input/IInput.h"
#include "Platform/Shared/Core.h"

#include <algorithm>
#include <utility>

namespace
{
// The bits a new press replaces: a hovering pointer stops hovering once it is pressed.
constexpr uint32_t kPressBits = CInput::eTouchState_Began | CInput::eTouchState_Down | CInput::eTouchState_Hovering;
}

CInput::CInput(std::unique_ptr<IGameController> gameController) : m_gameController(std::move(gameController))
{
    ResetTouches();
}

CInput::~CInput() = default;

// A free record has a null touchId, so searching for null yields the first free one; FindRecord
// relies on this.
STouchRecord *CInput::FindRecordById(void *touchId)
{
    for (STouchRecord &record : m_touches)
    {
        if (record.touchId == touchId)
            return &record;
    }
    return nullptr;
}

STouchRecord *CInput::FindRecord(void *touchId)
{
    if (STouchRecord *record = FindRecordById(touchId))
        return record;
    // A seventh simultaneous touch finds no free record and is dropped.
    return FindRecordById(nullptr);
}

void CInput::TouchBegan(int index, void *touchId, int kind, float x, float y, float force)
{
    STouchRecord *record = FindRecord(touchId);
    if (record == nullptr)
        return;
    const double now = CCore::GetCurrentMediaTime();
    record->index = index;
    record->state = (record->state & ~kPressBits) | eTouchState_Began | eTouchState_Down;
    record->start = CVec2(x, y);
    record->current = record->start;
    record->startTime = now;
    record->moveTime = now;
    record->force = force;
    record->kind = kind;
    record->touchId = touchId;
    // Handlers get a pointer into the record itself, valid as storage but overwritten by later
    // reports and by EndFrame. Looping by index, here and in the other notifications, stays valid
    // if a handler adds a listener and the vector reallocates.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnTouchBegan(index, &record->start);
}

void CInput::TouchMoved(int index, void *touchId, int kind, float x, float y, float force)
{
    STouchRecord *record = FindRecord(touchId);
    // A move in the frame of the begin is dropped, so the first reported move is the start position.
    if (record == nullptr || (record->state & eTouchState_Began) != 0)
        return;
    const double now = CCore::GetCurrentMediaTime();
    record->index = index;
    // An unpressed pointer changes only its hover position and time, leaving those of the press
    // alone. Its first move may also claim a free record, which is how a pointer becomes known
    // before any press.
    if (kind == eTouchKind_Pointer && (record->state & eTouchState_Down) == 0)
    {
        record->state |= eTouchState_Hovering;
        record->hover = CVec2(x, y);
        record->hoverTime = now;
    }
    else
    {
        record->current = CVec2(x, y);
        record->moveTime = now;
    }
    record->touchId = touchId;
    record->kind = kind;
    record->force = force;
}

void CInput::TouchEnded(int index, void *touchId, int kind, float x, float y)
{
    (void)index;
    STouchRecord *record = FindRecord(touchId);
    if (record == nullptr)
        return;
    // Replaces all press bits, but the record keeps its touchId until EndFrame, so the release can
    // still be queried this frame and the slot is not reused before that.
    record->state = eTouchState_Ended;
    record->end = CVec2(x, y);
    record->endTime = CCore::GetCurrentMediaTime();
    record->force = 1.0f;
    record->kind = kind;
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnTouchEnded(record->index, &record->end);
}

void CInput::TouchCancelled(int index, void *touchId, int kind)
{
    (void)index;
    // Looks up by identity only, so cancelling an unknown touch does not take a free record. A
    // null touchId would match a free record and is therefore refused.
    STouchRecord *record = FindRecordById(touchId);
    if (record == nullptr || touchId == nullptr)
        return;
    record->state = eTouchState_Ended;
    // A cancel carries no position, so the last known one becomes the end.
    record->end = record->current;
    record->force = 1.0f;
    record->kind = kind;
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnTouchCancelled(record->index);
}

int CInput::StoredCharacterCode(int ch)
{
    // Letters share one slot per pair: 'a' (97) becomes 97 - 97 + 65 = 65, 'A'. Other codes,
    // special keys included, pass through unchanged.
    return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
}

void CInput::SetKeyDown(int code)
{
    SKeyState &key = m_keys[code];
    // A repeated press while held does not count as going down again.
    if ((key.current & eKeyState_Held) == 0)
        key.current = eKeyState_WentDown | eKeyState_Held;
}

// Drops the held bit: a key held since an earlier frame goes from 8 to 4, one pressed in this
// frame from 9 to 5.
void CInput::SetKeyUp(int code)
{
    // A press that began in this frame stays seen as one until the frame ends, however short it was.
    m_keys[code].current = eKeyState_WentUp | (m_keys[code].current & eKeyState_WentDown);
}

void CInput::KeyDown(int ch)
{
    if (!IsCharacterCode(ch))
        return;
    SetKeyDown(StoredCharacterCode(ch));
    // Listeners hear repeated presses too, although SetKeyDown ignores them for the flags.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnKeyDown(ch);
}

void CInput::KeyUp(int ch)
{
    if (!IsCharacterCode(ch))
        return;
    SetKeyUp(StoredCharacterCode(ch));
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnKeyUp(ch);
}

void CInput::SpecialKeyDown(int code)
{
    if (!IsSpecialCode(code))
        return;
    SetKeyDown(code);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnKeyDown(code);
}

void CInput::SpecialKeyUp(int code)
{
    if (!IsSpecialCode(code))
        return;
    SetKeyUp(code);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnKeyUp(code);
}

void CInput::Scroll(float delta)
{
    // Deltas of 1 and 2 within a frame read as 3 from GetScrollDelta, while listeners get 1 and
    // then 2.
    m_scrollDelta += delta;
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnScroll(delta);
}

void CInput::BeginFrame()
{
    if (m_gameController)
        m_gameController->Update();
}

void CInput::EndFrame()
{
    for (SKeyState &key : m_keys)
    {
        key.previous = key.current;
        // Went up is tested first, so a press and release within one frame (5) clears to 0. A key
        // still held goes from 9 to 8 and stays there until released.
        if ((key.current & eKeyState_WentUp) != 0)
            key.current = 0;
        else if ((key.current & eKeyState_WentDown) != 0)
            key.current &= ~eKeyState_WentDown;
    }

    for (uint32_t number = 0; number < kMaxTouches; ++number)
    {
        STouchRecord &record = m_touches[number];
        // Ended comes before the other states so that a released touch is retired without a
        // further move report.
        if ((record.state & eTouchState_Ended) != 0)
        {
            if (record.kind == eTouchKind_Pointer)
            {
                // The pointer stays known, hovering where it was released.
                record.state = eTouchState_Hovering;
                record.hover = record.end;
            }
            else
            {
                // Clearing touchId is what makes the record free for the next touch; a pointer
                // keeps its identity and thus its record.
                record.state = 0;
                record.touchId = nullptr;
                record.index = -1;
            }
            record.end = CVec2();
            record.start = CVec2();
            record.current = CVec2();
        }
        else if ((record.state & eTouchState_Began) != 0)
        {
            // With the began bit gone, TouchMoved accepts moves from the next frame on.
            record.state = eTouchState_Down;
            record.current = record.start;
            // Moves carry the record number, not the platform's: a touch begun as 42 in record 0
            // is reported as moved with 0.
            for (size_t i = 0; i < m_listeners.size(); ++i)
                m_listeners[i]->OnTouchMoved(static_cast<int>(number), &record.current);
        }
        else if ((record.state & eTouchState_Down) != 0)
        {
            for (size_t i = 0; i < m_listeners.size(); ++i)
                m_listeners[i]->OnTouchMoved(static_cast<int>(number), &record.current);
        }
    }
    m_scrollDelta = 0.0f;
}

void CInput::ResetTouches()
{
    for (STouchRecord &record : m_touches)
    {
        // The pointer keeps its touchId and hover position, so its next report finds the same
        // record. In the constructor every kind is still 0, so all records take the other branch.
        if (record.kind == eTouchKind_Pointer)
        {
            record.state = eTouchState_Hovering;
            record.start = CVec2();
            record.current = CVec2();
            record.end = CVec2();
        }
        else
        {
            record = STouchRecord();
        }
    }
    for (SKeyState &key : m_keys)
        key = SKeyState();
    m_scrollDelta = 0.0f;
    // Touches dropped here get no ended or cancelled call; this is the listeners' only notice.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->ResetTouches();
}

bool CInput::IsTouchInState(uint32_t record, uint32_t mask) const
{
    // True when at least one bit of mask is set, not necessarily all of them.
    return record < kMaxTouches && (m_touches[record].state & mask) != 0;
}

CVec2 CInput::GetTouchPos(uint32_t record, uint32_t which) const
{
    if (record >= kMaxTouches)
        return CVec2();
    const STouchRecord &touch = m_touches[record];
    switch (which)
    {
    case eTouchValue_Start:
        return touch.start;
    case eTouchValue_Current:
        return touch.current;
    case eTouchValue_Hover:
        return touch.hover;
    case eTouchValue_End:
        return touch.end;
    default:
        return CVec2();
    }
}

double CInput::GetTouchTime(uint32_t record, uint32_t which) const
{
    if (record >= kMaxTouches)
        return 0.0;
    const STouchRecord &touch = m_touches[record];
    switch (which)
    {
    case eTouchValue_Start:
        return touch.startTime;
    case eTouchValue_Current:
        return touch.moveTime;
    case eTouchValue_Hover:
        return touch.hoverTime;
    case eTouchValue_End:
        return touch.endTime;
    default:
        return 0.0;
    }
}

bool CInput::IsKeyInState(int ch, uint32_t mask) const
{
    // Admits special codes up to 274 as well, whereas KeyDown takes only characters.
    if (ch < 0 || ch >= kKeyCount)
        return false;
    return (m_keys[StoredCharacterCode(ch)].current & mask) != 0;
}

bool CInput::IsSpecialKeyInState(int code, uint32_t mask) const
{
    return IsSpecialCode(code) && (m_keys[code].current & mask) != 0;
}

bool CInput::IsMousePointer() const
{
    return m_touches[0].kind == eTouchKind_Pointer;
}

bool CInput::IsTouchHeldWithForce(uint32_t record, float minForce, float minSeconds) const
{
    if (record >= kMaxTouches)
        return false;
    const STouchRecord &touch = m_touches[record];
    // The duration runs to the last recorded move, not to the present: a start at 10.0 and a move
    // at 10.6 give 0.6, which passes a minSeconds of 0.5. Both limits are exclusive.
    return (touch.state & eTouchState_Down) != 0 && touch.force > minForce &&
           touch.moveTime - touch.startTime > minSeconds;
}

const STouchRecord &CInput::GetTouchRecord(uint32_t record) const
{
    // Static, so the returned reference stays valid after the call.
    static const STouchRecord kFree;
    return record < kMaxTouches ? m_touches[record] : kFree;
}

void CInput::AddListener(IInput *listener)
{
    m_listeners.push_back(listener);
}

void CInput::RemoveListener(IInput *listener)
{
    // Removing a listener that was not registered changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}
