#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

class CCompoundSprite;
struct SCompoundSprite;

// A pointing arrow: a compound layout turned by -90 degrees, standing at its first pose until its owner plays
// it; hides itself once its lifetime (negative: unlimited) has passed.
class CBouncyArrow : public CBasePositionableObject
{
public:
    explicit CBouncyArrow(SCompoundSprite *definition);
    ~CBouncyArrow() override;

    void Process(const float &dt) override;

    CCompoundSprite *GetArrow() const { return m_arrow; }

    float m_lifetime = -1.0f;

private:
    CCompoundSprite *m_arrow;
    float m_elapsed = 0.0f;
};
