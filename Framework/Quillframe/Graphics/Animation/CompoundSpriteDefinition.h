#pragma once

#include "Graphics/Animation/AnimationKeyframe.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/StageObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTexture;

// A compound sprite as read from its stage file, shared by every compound
// sprite built from it. It owns the actors and all animation data; its
// animation has no owner and is copied by each compound sprite that plays it.
struct SCompoundSprite
{
    SCompoundSprite();
    ~SCompoundSprite();
    SCompoundSprite(const SCompoundSprite &) = delete;
    SCompoundSprite &operator=(const SCompoundSprite &) = delete;

    // Back to an empty figure; name and folder stay.
    void Clear();

    std::vector<std::unique_ptr<CStageObject>> actors;
    // Null when the figure has no animation.
    std::unique_ptr<CAnimationSystem> animation;
    CTexture *texture = nullptr;
    std::string name;
    std::string folder;
    CVec2 pivot;
    SPRITE_ALIGNMENT horizontalAlignment = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT verticalAlignment = SPRITE_ALIGNMENT_CENTRE;
    // Cache hits.
    int32_t useCount = 0;

    // What the animation's raw pointers refer to.
    std::vector<std::unique_ptr<SAnimationKeyframe>> keyframes;
    std::vector<std::unique_ptr<tKeyframeVector>> timelines;
    std::vector<std::unique_ptr<SAnimationEvent>> events;
    std::vector<std::unique_ptr<SAnimationVariable>> variables;
    std::vector<std::unique_ptr<SAnimationClip>> clips;
};
