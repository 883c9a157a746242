#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

// Which properties a timeline drives; every keyframe of a timeline carries the same union.
enum eKeyframeChange : uint8_t
{
    eKeyframeChange_Position = 0x01,
    eKeyframeChange_Scale = 0x02,
    eKeyframeChange_Angle = 0x04,
    eKeyframeChange_Alignment = 0x08,
    eKeyframeChange_Colour = 0x10,
    eKeyframeChange_Shown = 0x20,
};

struct SKeyframeValues
{
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float angle = 0.0f; // degrees
    SPRITE_ALIGNMENT horizontalAlignment = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT verticalAlignment = SPRITE_ALIGNMENT_CENTRE;
    CRGBA colour;
    bool visible = false;
};

struct SAnimationKeyframe
{
    float time = 0.0f; // seconds from the start of the animation
    uint32_t index = 0; // position in its timeline
    SKeyframeValues values;
    uint8_t changeFlags = 0; // eKeyframeChange bits
};

// One timeline, ordered by time. The keyframes belong to the loaded definition.
typedef std::vector<SAnimationKeyframe *> tKeyframeVector;

// A timed key of a stage file: its "Key" (the type, "TimedEvent" for game
// events) and its "String" (the name handed on with the event).
struct SAnimationEvent
{
    std::string type;
    std::string name;
};

// A named stretch of an animation, looked up by name.
struct SAnimationClip
{
    std::string name;
    float start = 0.0f;
    float end = 0.0f;
};

enum eAnimationVariableType : int32_t
{
    eAnimationVariableType_Float = 1,
    eAnimationVariableType_UInt = 2,
    eAnimationVariableType_Int = 3,
    eAnimationVariableType_Vec2 = 4,
    eAnimationVariableType_UIntArray = 5,
    eAnimationVariableType_FloatArray = 6,
};

// A named value for the code that plays a compound; only the member of its type is meaningful.
struct SAnimationVariable
{
    std::string name;
    int32_t type = 0;
    float floatValue = 0.0f;
    uint32_t uintValue = 0;
    int32_t intValue = 0;
    CVec2 vec2Value;
    std::vector<uint32_t> uintArray;
    std::vector<float> floatArray;
};
