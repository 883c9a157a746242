#include "Game/UI/Widgets/Spinner.h"

namespace
{
// 0.45 s in floats is a hair short of three steps of 0.15 s.
constexpr float kSpinnerStepTolerance = 1e-5f;
}

CSpinner::CSpinner(SSpriteInfo *info) : CSprite(info) {}

CSpinner::~CSpinner() = default;

void CSpinner::Process(const float &dt)
{
    CSprite::Process(dt);
    m_accumulator += dt;
    while (m_accumulator >= kStepSeconds - kSpinnerStepTolerance)
    {
        m_accumulator -= kStepSeconds;
        SetAngle(GetAngle() + kStepDegrees);
    }
}
