#pragma once

#include <cstdint>

// Handle of a transition in a CTransitions pool: a slot index. Slot 0 is never
// handed out, so 0 and -1 both mean "no transition".
typedef int32_t TRANS_ID;

// Easing selector, 0 to 17 (see the ETransitionType names).
typedef int32_t TRANSITION_TYPE;

enum ETransitionType : TRANSITION_TYPE
{
    eTransition_Linear = 0,
    eTransition_QuadOut = 1,
    eTransition_QuadIn = 2,
    eTransition_QuadInOut = 3,
    eTransition_QuadOutIn = 4,
    eTransition_BackIn = 5,
    eTransition_BackOut = 6,
    eTransition_BackInOut = 7,
    eTransition_BackOutIn = 8,
    eTransition_BounceIn = 9,
    eTransition_BounceOut = 10,
    eTransition_BounceInOut = 11,
    eTransition_BounceOutIn = 12,
    eTransition_ElasticIn = 13,
    eTransition_ElasticOut = 14,
    eTransition_ElasticInOut = 15,
    eTransition_ElasticOutIn = 16,
    eTransition_BackAndForth = 17,
    eTransition_Count = 18,
};

// An easing curve: (t elapsed, b start value, c change, d duration) -> value at t.
// No curve clamps t.
typedef float (*TransitionFunction)(float t, float b, float c, float d);

namespace Easing
{
float Linear(float t, float b, float c, float d);
float QuadOut(float t, float b, float c, float d);
float QuadIn(float t, float b, float c, float d);
float QuadInOut(float t, float b, float c, float d);
float QuadOutIn(float t, float b, float c, float d);
float BackIn(float t, float b, float c, float d);
float BackOut(float t, float b, float c, float d);
float BackInOut(float t, float b, float c, float d);
float BackOutIn(float t, float b, float c, float d);
float BounceIn(float t, float b, float c, float d);
float BounceOut(float t, float b, float c, float d);
float BounceInOut(float t, float b, float c, float d);
float BounceOutIn(float t, float b, float c, float d);
// The elastic shape is a quintic polynomial (one overshoot of about 4.8%), not a sine.
float ElasticIn(float t, float b, float c, float d);
float ElasticOut(float t, float b, float c, float d);
float ElasticInOut(float t, float b, float c, float d);
float ElasticOutIn(float t, float b, float c, float d);
// Quadratic Bezier from b through b + 2c back to b: reaches b + c at half time.
float BackAndForth(float t, float b, float c, float d);
}

// The curve of a type; a type outside 0..17 is logged and eases linearly.
TransitionFunction GetTransitionFunctionFromType(const TRANSITION_TYPE &type);
