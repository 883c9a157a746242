/*
 * Resolves the anchor into a position at construction, after an offset change and in each Process,
 * ahead of the base class's own processing.
 */
#include "Game/Objects/UI/AnchoredObject.h"

CAnchoredObject::CAnchoredObject(std::uint8_t flags, const CVec2 &offset) : m_anchor(flags, offset)
{
    Reanchor();
}

void CAnchoredObject::Process(const float &dt)
{
    Reanchor();
    CBasePositionableObject::Process(dt);
}

void CAnchoredObject::Reanchor()
{
    SetPosition(m_anchor.Resolve());
}

void CAnchoredObject::SetOffset(const CVec2 &offset)
{
    m_anchor.x = offset.x;
    m_anchor.y = offset.y;
    Reanchor();
}
