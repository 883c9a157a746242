/*
 * Builds a list cell from an optional background and a card display; from then on the animator,
 * updated in Process, holds which display is current.
 */
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"

#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"

CBattleCardListItem::CBattleCardListItem(CBasePositionableObject *background, CBattleCardDisplayItem *display,
                                         CTransitions *transitions, float width, float height)
    : CUIListItem(width, height), m_animator(transitions)
{
    if (background != nullptr)
        AddChild(background);
    if (display != nullptr)
        AddChild(display);
    m_animator.AttachTarget(display);
}

void CBattleCardListItem::Process(const float &)
{
    m_animator.Update();
}

CBattleCardDisplayItem *CBattleCardListItem::GetDisplay() const
{
    // The cast gives null when the target is null or is not a card display, so callers must check
    // the result.
    return dynamic_cast<CBattleCardDisplayItem *>(m_animator.GetTarget());
}

void CBattleCardListItem::OnDeleteChildren()
{
    CUIListItem::OnDeleteChildren();
    m_animator.ClearAll();
    m_animator.AttachTarget(nullptr);
}
