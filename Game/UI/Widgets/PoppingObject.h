#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>

class CGameSystemPointers;
class CTransitions;

enum ePoppingState : std::int32_t
{
    ePoppingState_Hidden = 0,
    ePoppingState_PoppingIn = 1,
    ePoppingState_Shown = 2,
    ePoppingState_PoppingOut = 3,
};

// A container that pops what hangs below it: grows from nothing to full size with its easing in and shrinks
// back with its easing out, over one duration each way, on one transition of the pool that it keeps for its
// whole life. A pop interrupting the other reverses from the size reached.
class CPoppingObject : public CBasePositionableObject
{
public:
    using tApply = void (*)(CPoppingObject *object, float value);

    CPoppingObject(CGameSystemPointers *bundle, std::int32_t initialState, TRANSITION_TYPE easingIn,
                   TRANSITION_TYPE easingOut, float duration);
    CPoppingObject(CTransitions *transitions, std::int32_t initialState, TRANSITION_TYPE easingIn,
                   TRANSITION_TYPE easingOut, float duration);
    // Deletes its children and its transition.
    ~CPoppingObject() override;

    void Process(const float &dt) override;

    virtual void PopIn(float delay);
    virtual void PopIn() { PopIn(m_defaultDelay); }
    virtual void AddKey(TRANSITION_TYPE easing, float from, float to, float duration);
    virtual void PopOut(float delay);
    virtual void PopOut() { PopOut(m_defaultDelay); }
    virtual void SetState(std::int32_t state);

    std::int32_t GetState() const { return m_state; }
    float GetDuration() const { return m_duration; }
    float GetDefaultDelay() const { return m_defaultDelay; }
    void SetDefaultDelay(float delay) { m_defaultDelay = delay; }
    TRANS_ID GetTransition() const { return m_transition; }
    // How the value 0..1 reaches the object (a uniform scale by default).
    void SetApply(tApply apply) { m_apply = apply; }

protected:
    // Pop in refused while popping in or shown, pop out while hidden or popping out.
    void StartPop(bool in, float delay);
    void Apply(float value);
    void ResetTransition(TRANSITION_TYPE easing, float from, float to);

    CGameSystemPointers *m_pointers;
    CTransitions *m_transitions;
    TRANS_ID m_transition = -1;
    std::int32_t m_state = ePoppingState_Hidden;
    float m_duration;
    float m_defaultDelay = 0.0f;
    bool m_started = false;
    TRANSITION_TYPE m_easingIn;
    TRANSITION_TYPE m_easingOut;
    tApply m_apply;
};

// Puts a new popper at the object's place, under the object's parent, and the object at (0, 0) under it.
void WrapInPopper(CPoppingObject *popper, CBasePositionableObject *object);
