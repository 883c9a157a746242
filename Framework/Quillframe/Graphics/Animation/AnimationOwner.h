#pragma once

#include <cstdint>

class CAnimationSystem;
class CBasePositionableObject;
class CRGBA;
struct SAnimationEvent;

// What an animation system needs of the figure it moves: its parts by index
// and somewhere to report keys, ends and loops. The compound sprite is the
// engine's implementation.
class IAnimationOwner
{
public:
    virtual ~IAnimationOwner() = default;

    virtual uint32_t GetAnimatedPartCount() const = 0;
    // Null for an index without a part.
    virtual CBasePositionableObject *GetAnimatedPart(uint32_t index) = 0;
    // The animation of a part that is itself an animated figure, else null.
    virtual CAnimationSystem *GetPartAnimation(uint32_t index) = 0;
    virtual void SetAnimatedPartColour(uint32_t index, const CRGBA &colour) = 0;

    virtual void OnAnimationKey(const SAnimationEvent &key) = 0;
    virtual void OnAnimationEnded() = 0;
    virtual void OnAnimationLooped() = 0;
};
