/*
 * Clearing drops the animation before the keyframes, timelines and events that its raw pointers
 * refer to; useCount survives along with name and folder.
 */
#include "Graphics/Animation/CompoundSpriteDefinition.h"

SCompoundSprite::SCompoundSprite() = default;

SCompoundSprite::~SCompoundSprite() = default;

void SCompoundSprite::Clear()
{
    actors.clear();
    animation.reset();
    texture = nullptr;
    pivot = CVec2();
    horizontalAlignment = SPRITE_ALIGNMENT_CENTRE;
    verticalAlignment = SPRITE_ALIGNMENT_CENTRE;
    keyframes.clear();
    timelines.clear();
    events.clear();
    variables.clear();
    clips.clear();
}
