/*
 * Turns elapsed time into an eased value and maps a numeric type to the curve that does it. The
 * curves hold no state and divide by the duration d, so d must not be zero. Mixed curves either
 * use one formula per half or run the Out and In versions at double speed, each over half of the
 * change. CTransition::AddKey looks a curve up once per key and stores the pointer.
 */
#include "Math/Transitions/Transition.h"

#include "Platform/Shared/DebugStream.h"

// All arithmetic is single precision on purpose: the curves feed match state on
// both players' devices and must give the same bits everywhere.
namespace
{
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = 2.5949094f; // 1.70158 * 1.525

float Bounce(float u)
{
    if (u < 0.36363637f)
        return 7.5625f * u * u;
    if (u < 0.72727275f)
    {
        const float v = u - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (u < 0.90909094f)
    {
        const float v = u - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = u - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

// 5.5u - 10u^2 + 7u^3 - u^4 - 0.5u^5: 0 at 0, 1 at 1 with zero slope, peak ~1.048 near 0.53.
float Elastic(float u)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float u4 = u3 * u;
    const float u5 = u4 * u;
    return 5.5f * u - 10.0f * u2 + 7.0f * u3 - u4 - 0.5f * u5;
}

// Indexed by the ETransitionType value, so the order must follow the enum. Raising the count
// without adding an entry would leave a null pointer at the end.
const TransitionFunction kFunctions[eTransition_Count] = {
    Easing::Linear,      Easing::QuadOut,      Easing::QuadIn,        Easing::QuadInOut,
    Easing::QuadOutIn,   Easing::BackIn,       Easing::BackOut,       Easing::BackInOut,
    Easing::BackOutIn,   Easing::BounceIn,     Easing::BounceOut,     Easing::BounceInOut,
    Easing::BounceOutIn, Easing::ElasticIn,    Easing::ElasticOut,    Easing::ElasticInOut,
    Easing::ElasticOutIn, Easing::BackAndForth,
};
}

namespace Easing
{
float Linear(float t, float b, float c, float d)
{
    return (c / d) * t + b;
}

float QuadOut(float t, float b, float c, float d)
{
    const float u = t / d;
    return -c * u * (u - 2.0f) + b;
}

float QuadIn(float t, float b, float c, float d)
{
    const float u = t / d;
    return c * u * u + b;
}

float QuadInOut(float t, float b, float c, float d)
{
    const float u = t / (d / 2.0f);
    if (u < 1.0f)
        return (c / 2.0f) * u * u + b;
    // u runs from 0 to 2, one unit per half; both branches give b + c / 2 at u = 1, so there is no
    // jump.
    const float v = u - 1.0f;
    return -(c / 2.0f) * (v * (v - 2.0f) - 1.0f) + b;
}

float QuadOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return QuadOut(2.0f * t, b, c / 2.0f, d);
    // 2t - d runs from 0 to d again, starting at the midpoint. With b 0, c 10, d 2 and t 1.5 this
    // is QuadIn(1, 5, 5, 2) = 6.25.
    return QuadIn(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);
}

float BackIn(float t, float b, float c, float d)
{
    // The cubic is negative until u is about 0.63, so the value first backs away from b by up to
    // about 10% of c.
    const float u = t / d;
    return c * u * u * ((kBackOvershoot + 1.0f) * u - kBackOvershoot) + b;
}

float BackOut(float t, float b, float c, float d)
{
    // Shifted to run from -1 to 0, which makes the overshoot fall near the end.
    const float u = t / d - 1.0f;
    return c * (u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f) + b;
}

float BackInOut(float t, float b, float c, float d)
{
    const float u = t / (d / 2.0f);
    if (u < 1.0f)
        return (c / 2.0f) * u * u * ((kBackOvershootInOut + 1.0f) * u - kBackOvershootInOut) + b;
    const float v = u - 2.0f;
    return (c / 2.0f) * (v * v * ((kBackOvershootInOut + 1.0f) * v + kBackOvershootInOut) + 2.0f) + b;
}

float BackOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return BackOut(2.0f * t, b, c / 2.0f, d);
    return BackIn(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);
}

float BounceIn(float t, float b, float c, float d)
{
    // BounceOut mirrored in time and value: the curve is read backwards from the end.
    return c - c * Bounce((d - t) / d) + b;
}

float BounceOut(float t, float b, float c, float d)
{
    return c * Bounce(t / d) + b;
}

float BounceInOut(float t, float b, float c, float d)
{
    // The halves are computed from a start of 0 because the result is halved; b is added
    // afterwards so that it is not halved too.
    if (t < d / 2.0f)
        return BounceIn(2.0f * t, 0.0f, c, d) * 0.5f + b;
    return BounceOut(2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float BounceOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return BounceOut(2.0f * t, b, c / 2.0f, d);
    return BounceIn(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);
}

float ElasticIn(float t, float b, float c, float d)
{
    return c - c * Elastic((d - t) / d) + b;
}

float ElasticOut(float t, float b, float c, float d)
{
    return c * Elastic(t / d) + b;
}

float ElasticInOut(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return ElasticIn(2.0f * t, 0.0f, c, d) * 0.5f + b;
    return ElasticOut(2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float ElasticOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return ElasticOut(2.0f * t, b, c / 2.0f, d);
    return ElasticIn(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);
}

float BackAndForth(float t, float b, float c, float d)
{
    const float u = t / d;
    const float v = 1.0f - u;
    return v * v * b + 2.0f * u * v * (b + 2.0f * c) + u * u * b;
}
}

TransitionFunction GetTransitionFunctionFromType(const TRANSITION_TYPE &type)
{
    // The unsigned cast turns negative types into huge values, so one comparison rejects both ends
    // of the range.
    if (static_cast<uint32_t>(type) < static_cast<uint32_t>(eTransition_Count))
        return kFunctions[type];
    CDebugStream::Instance()->Print(__FILE__,
                                    "f32 (*GetTransitionFunctionFromType(const TRANSITION_TYPE &))(f32, f32, f32, f32)",
                                    __LINE__, "ERROR: Unhandled case in GetTransitionFunctionFromType().");
    return Easing::Linear;
}
