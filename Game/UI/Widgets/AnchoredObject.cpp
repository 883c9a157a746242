/*
 * Resolves the stored anchored position at construction and after each base Process, which
 * overwrites any position set in between.
 */
#include "Game/UI/Widgets/AnchoredObject.h"

CAnchoredObject::CAnchoredObject(std::uint8_t anchors, const CVec2 &position) : m_anchoredPosition(anchors, position)
{
    SetPosition(m_anchoredPosition.Resolve());
}

CAnchoredObject::~CAnchoredObject() = default;

void CAnchoredObject::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    SetPosition(m_anchoredPosition.Resolve());
}
