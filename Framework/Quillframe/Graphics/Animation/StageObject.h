#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// One actor of a stage file: where and how a part of a compound sprite is
// placed before any animation moves it.
class CStageObject
{
public:
    enum eType : int32_t
    {
        eType_Sprite = 1,
        eType_Compound = 2,
    };

    explicit CStageObject(int32_t type) : m_type(type) {}
    virtual ~CStageObject() = default;

    virtual bool HasDefinition() const = 0;

    int32_t m_type;
    int32_t m_uid = 0;
    CVec2 m_position;
    // The anchor used when an alignment is SPRITE_ALIGNMENT_CUSTOM.
    CVec2 m_pivot;
    CVec2 m_scale{1.0f, 1.0f};
    SPRITE_ALIGNMENT m_horizontalAlignment = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT m_verticalAlignment = SPRITE_ALIGNMENT_CENTRE;
    float m_angle = 0.0f; // degrees
    CRGBA m_colour{255, 255, 255, 255};
    bool m_shown = true;
};
