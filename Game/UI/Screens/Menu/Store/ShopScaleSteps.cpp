/*
 * Runs a list of timed scale changes, a call to Advance per frame, with two easing curves.
 */
#include "Game/UI/Screens/Menu/Store/ShopScaleSteps.h"

#include "Graphics/Objects/BasePositionableObject.h"

#include <algorithm>

namespace ShopScaleSteps
{
// Both halves meet at 0.5; 0.25 gives 0.125 and 0.75 gives 0.875.
float QuadInOut(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }

// Starts at 0 and ends at 1 but passes 1 on the way: 0.5 gives about 1.088.
float BackOut(float t)
{
    constexpr float kOvershoot = 1.70158f;
    const float u = t - 1.0f;
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

void Advance(std::vector<SStep> &steps, float dt, bool hideFinished)
{
    for (auto step = steps.begin(); step != steps.end();)
    {
        step->time += dt;
        const float moving = std::max(0.0f, step->time - step->wait);
        // A step without a duration jumps straight to its end, which also avoids dividing by zero.
        const float t = step->seconds > 0.0f ? std::min(1.0f, moving / step->seconds) : 1.0f;
        const float eased = step->backOut ? BackOut(t) : QuadInOut(t);
        const float scale = step->time < step->wait ? step->from : step->from + (step->to - step->from) * eased;
        step->object->SetScale(scale, scale);
        if (step->time >= step->wait + step->seconds)
        {
            if (hideFinished)
                step->object->SetShown(false);
            // The final scale is already set, and erase returns the next step.
            step = steps.erase(step);
        }
        else
            ++step;
    }
}
} // namespace ShopScaleSteps
