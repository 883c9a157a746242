#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include "Platform/Shared/GameTime.h"

#include <algorithm>

void CBaseScrollerItem::Process(const float &)
{
}

void CBaseScrollerItem::UpdateHover(const GameTime &, const CVec2 &pointer)
{
    const CVec2 centre(m_worldMatrix[12], m_worldMatrix[13]);
    float hw = m_halfWidth * m_scaleX;
    float hh = m_halfHeight * m_scaleY;
    // The box of the unshrunk item, so that the shrink does not make the pointer fall off.
    if (m_scaled && m_pressScaleFactor != 0.0f)
    {
        hw /= m_pressScaleFactor;
        hh /= m_pressScaleFactor;
    }
    // Open below, closed above.
    const bool overX =
        pointer.x > std::min(centre.x - hw, centre.x + hw) && pointer.x <= std::max(centre.x - hw, centre.x + hw);
    const bool overY =
        pointer.y > std::min(centre.y - hh, centre.y + hh) && pointer.y <= std::max(centre.y - hh, centre.y + hh);
    // A zero factor could never be undone.
    const bool pressScaling = m_pressScaling && m_pressScaleFactor != 0.0f;
    if (overX && overY)
    {
        m_hovered = true;
        if (!m_scaled && pressScaling)
        {
            m_scaled = true;
            SetScale(m_scaleX * m_pressScaleFactor, m_scaleY * m_pressScaleFactor);
        }
    }
    else
    {
        m_hovered = false;
        if (m_scaled && pressScaling)
        {
            m_scaled = false;
            SetScale(m_scaleX / m_pressScaleFactor, m_scaleY / m_pressScaleFactor);
        }
    }
}
