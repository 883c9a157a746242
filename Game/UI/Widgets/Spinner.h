#pragma once

#include "Graphics/Sprites/Sprite.h"

// A wait wheel: turns 45 degrees every 0.15 s while it is processed, catching up after a long frame.
class CSpinner : public CSprite
{
public:
    static constexpr float kStepSeconds = 0.15f;
    static constexpr float kStepDegrees = 45.0f;

    explicit CSpinner(SSpriteInfo *info);
    ~CSpinner() override;

    void Process(const float &dt) override;

private:
    float m_accumulator = 0.0f;
};
