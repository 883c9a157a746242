/*
 * Drives a bar from two optional parts, setting the fill's horizontal scale and stepping both
 * parts itself.
 */
#include "Game/UI/Widgets/FillBar.h"

#include <algorithm>

CFillBar::CFillBar() = default;

CFillBar::~CFillBar() { DeleteChildren(); }

void CFillBar::SetFill(float fill)
{
    // A fill of 1.3 gives scale 1 and -0.2 gives 0; the vertical scale is reset to 1.
    if (m_fill != nullptr)
        m_fill->SetScale(static_cast<float>(std::clamp(static_cast<double>(fill), 0.0, 1.0)), 1.0f);
}

void CFillBar::Process(const float &dt)
{
    if (m_background != nullptr)
        m_background->Process(dt);
    if (m_fill != nullptr)
        m_fill->Process(dt);
}
