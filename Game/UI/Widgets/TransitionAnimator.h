#pragma once

#include "Game/UI/Widgets/TransitionHandler.h"

// Plays canned effects on one target (card flips with a face swap, shrink and grow, moves, a shake, a scale
// with overshoot, an endless wobble) through the transition handler's channels. Unlike the handler, a step's
// start value is fixed when it is queued, and relative and loop are not used. The owner calls Update once per
// frame.
class CTransitionAnimator : public CTransitionHandler
{
public:
    enum eEffect
    {
        eEffect_Flip = 0,
        eEffect_FlipOut = 1,
        eEffect_FlipIn = 2,
        eEffect_ShrinkSwapGrow = 3,
        eEffect_Shrink = 4,
        eEffect_Grow = 5,
        eEffect_MoveBy = 6,
        eEffect_MoveTo = 7,
        eEffect_Shake = 10,
        eEffect_Wobble = 11,
        eEffect_ScaleTo = 12,
    };

    explicit CTransitionAnimator(CTransitions *transitions);
    ~CTransitionAnimator();

    // Clears the three channels; a running wobble goes on with a new move at the next update.
    void ClearAll();
    void Update();
    // x and y: a scale pair for the scale effects, an offset or a point for the position effects.
    void PlayEffect(int type, CBasePositionableObject *swapIn, float x, float y, float duration);
    void AddSpriteSwap(std::uint32_t channel, CBasePositionableObject *swapIn, float delay);
    // Ends the wobble: back to its base in one period.
    void StopWobble();
    // Every queued swap-in object becomes the given one (the old ones are deleted with the flag).
    void ReplaceSwapObjects(CBasePositionableObject *swapIn);
    bool IsChannelBusy(std::uint32_t channel) const;
    bool HasPendingSwap() const;
    bool IsWobbling() const { return m_wobbling; }
    const CVec2 &GetWobbleBase() const { return m_wobbleBase; }
    const CVec2 &GetWobbleAmplitude() const { return m_wobbleAmplitude; }
    float GetWobblePeriod() const { return m_wobblePeriod; }

private:
    void QueueMove(std::uint32_t channel, TRANSITION_TYPE easing, const CVec2 &from, const CVec2 &to, float duration,
                   CBasePositionableObject *swapIn);
    void QueueWobbleMove();
    void FlipOut(CBasePositionableObject *swapIn, float duration);
    void FlipIn(CBasePositionableObject *swapIn, float x, float y, float duration);

    bool m_wobbling = false;
    CVec2 m_wobbleBase;
    CVec2 m_wobbleAmplitude;
    float m_wobblePeriod = 1.0f;
};
