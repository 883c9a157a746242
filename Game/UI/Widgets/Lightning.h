#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CThickLines;
struct SSpriteInfo;

// A jagged textured bolt from the object to a target point, regenerated at an interval and whenever the target
// moves. The bends come from the menus' decoration generator.
class CLightning : public CBasePositionableObject
{
public:
    CLightning(SSpriteInfo *info, std::uint32_t segments, float jitter, float interval, float width);
    ~CLightning() override;

    void Process(const float &dt) override;
    void Rebuild();
    void SetAlpha(float alpha);

    // In the space of the object's accumulated position.
    CVec2 m_target;

    CThickLines *GetLine() const { return m_line; }

private:
    CThickLines *m_line;
    float m_elapsed = 0.0f;
    float m_jitter;
    float m_interval;
    std::uint32_t m_segments;
    float m_width;
    CRGBA m_colour {255, 255, 255, 255};
};
