#pragma once

#include <string>
#include <vector>

struct SSpriteInfo;

// One frame of a frame animation; the sprite is a registered frame of the
// texture manager.
struct SAnimationFrame
{
    float length = 0.0f; // seconds the frame shows
    SSpriteInfo *sprite = nullptr;
};

// A named frame animation of a sprite sheet, owned by the texture manager.
struct SAnimationInfo
{
    std::string name = "NoName";
    std::vector<SAnimationFrame> frames; // in display order
    bool loop = false;
};
