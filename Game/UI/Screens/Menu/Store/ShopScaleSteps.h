#pragma once

#include <vector>

class CBasePositionableObject;

// The scale steps of the shops' card animations: after its wait, an object's scale goes from one value to
// another in the step's seconds, eased quad in-out, or back-out (overshooting, then settling).
namespace ShopScaleSteps
{
struct SStep
{
    CBasePositionableObject *object = nullptr;
    float wait = 0.0f;
    float seconds = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    bool backOut = false;
    float time = 0.0f;
};

float QuadInOut(float t);
float BackOut(float t);
// Advances every step by dt and sets its object's scale; a finished step is dropped, its object hidden when
// hideFinished is set.
void Advance(std::vector<SStep> &steps, float dt, bool hideFinished);
} // namespace ShopScaleSteps
