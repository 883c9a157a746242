#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <vector>

class CTransitions;

enum eTransitionChannel : std::uint32_t
{
    eTransitionChannel_Scale = 0,
    eTransitionChannel_Position = 1,
    eTransitionChannel_Angle = 2,
    eTransitionChannel_Count = 3,
};

// One queued move of one channel, driven by its own transition of the shared pool (0 to 1).
struct STransitionStep
{
    std::int32_t channel = 0;
    TRANS_ID transition = -1;
    CVec2 from;
    CVec2 to; // an offset from the start when relative
    CBasePositionableObject *swapIn = nullptr; // becomes the target when the step ends
    bool swapOnly = false;
    bool relative = false;
    bool loop = false;
};

// Animates one target through queued steps on three channels (scale, position, angle) that run side by side;
// the steps of one channel run one after another, each starting a frame after the previous one ended, from the
// value the target then has. Every step owns one transition of the pool, made with the keep flag, and the
// handler deletes it. The owner calls Update once per frame.
class CTransitionHandler
{
public:
    explicit CTransitionHandler(CTransitions *transitions);
    // Clears the three channels; the target is never deleted here.
    ~CTransitionHandler();
    CTransitionHandler(const CTransitionHandler &) = delete;
    CTransitionHandler &operator=(const CTransitionHandler &) = delete;

    void AttachTarget(CBasePositionableObject *target) { m_target = target; }
    CBasePositionableObject *GetTarget() const { return m_target; }
    // Replaces the target: the new one takes the old one's parent, scale, position and angle and is shown; the
    // old one is hidden (and deleted with its children when replaced targets are deleted).
    void SetTarget(CBasePositionableObject *target);
    void SetDeleteReplacedTargets(bool deleteReplaced) { m_deleteReplacedTargets = deleteReplaced; }

    // Queues a copy of the step on its channel and holds its transition.
    void AddStep(const STransitionStep &step);
    void AddTransition(std::uint32_t channel, TRANSITION_TYPE easing, CBasePositionableObject *swapIn, bool loop,
                       float toX, float toY, float duration);
    void AddSpriteSwap(std::uint32_t channel, CBasePositionableObject *swapIn);
    // A looping swap with a null object is a pause in a looping sequence.
    void AddSpriteSwapAfter(std::uint32_t channel, CBasePositionableObject *swapIn, bool loop, float delay);
    // Ends every step of the channel at once; the target stays where the steps left it.
    void ClearChannel(std::uint32_t channel);
    bool IsAnimating() const;
    const std::vector<STransitionStep> &GetChannel(std::uint32_t channel) const { return m_channels[channel]; }

    void Update();

protected:
    // Makes the step's transition (0 to 1, kept) and queues the step.
    void QueueStep(std::uint32_t channel, TRANSITION_TYPE easing, const CVec2 &from, const CVec2 &to, float duration,
                   CBasePositionableObject *swapIn, bool swapOnly, bool loop);
    static CVec2 ChannelValue(const CBasePositionableObject &target, std::uint32_t channel);
    static void ApplyChannel(CBasePositionableObject &target, std::uint32_t channel, const CVec2 &value);
    void DeleteObject(CBasePositionableObject *object);

    CTransitions *m_transitions;
    CBasePositionableObject *m_target = nullptr;
    std::vector<STransitionStep> m_channels[eTransitionChannel_Count];
    bool m_deleteReplacedTargets = false;
};

// A positionable object that drives a transition handler from the object tree: its processing updates the
// handler. The target is attached afterwards, as a rule a child of this object.
class CTransitioningObject : public CBasePositionableObject, public CTransitionHandler
{
public:
    explicit CTransitioningObject(CTransitions *transitions);
    ~CTransitioningObject() override;

    void Process(const float &dt) override;
};
