#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/AnchoredPosition.h"

#include <cstdint>

// A positionable kept at a screen edge or corner (SAnchoredPosition's flags, for example 6 left and bottom,
// 10 right and bottom): every processing places it at its offset from there against the current screen
// metrics, so a resized screen moves it too.
class CAnchoredObject : public CBasePositionableObject
{
public:
    CAnchoredObject(std::uint8_t flags, const CVec2 &offset);

    void Process(const float &dt) override;
    void Reanchor();
    void SetOffset(const CVec2 &offset);
    const SAnchoredPosition &GetAnchor() const { return m_anchor; }

private:
    SAnchoredPosition m_anchor;
};
