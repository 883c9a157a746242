#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <vector>

class CPoppingObject;
class CTransitions;

// Shows one of several poppers at a time: every interval the shown one pops out and the next (wrapping) pops in
// 0.2 s later. The poppers belong to the object tree.
class CCyclingPopper : public CBasePositionableObject
{
public:
    static constexpr float kPopInDelay = 0.2f;

    CCyclingPopper(CTransitions *transitions, float interval);
    ~CCyclingPopper() override;

    void Process(const float &dt) override;
    // Wraps the object in a hidden popper (back out in, quad out out, 0.2 s) at its place.
    void AddObject(CBasePositionableObject *object);
    void AddPopper(CPoppingObject *popper);

    CPoppingObject *GetCurrent() const { return m_current; }
    const std::vector<CPoppingObject *> &GetPoppers() const { return m_poppers; }

private:
    CTransitions *m_transitions;
    std::vector<CPoppingObject *> m_poppers;
    float m_interval;
    float m_elapsed = 0.0f;
    CPoppingObject *m_current = nullptr;
};
