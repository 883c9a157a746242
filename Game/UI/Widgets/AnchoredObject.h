#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/AnchoredPosition.h"

#include <cstdint>

// Pins itself to an edge or the centre of the screen on each axis, and again every frame, so it follows
// changes of the screen size. Main thread only.
class CAnchoredObject : public CBasePositionableObject
{
public:
    // Flags as SAnchoredPosition takes them: bits 0xC horizontal, bits 3 vertical.
    CAnchoredObject(std::uint8_t anchors, const CVec2 &position);
    ~CAnchoredObject() override;

    void Process(const float &dt) override;

    const SAnchoredPosition &GetAnchoredPosition() const { return m_anchoredPosition; }

private:
    SAnchoredPosition m_anchoredPosition;
};
