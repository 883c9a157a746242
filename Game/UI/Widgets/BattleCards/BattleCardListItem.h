#pragma once

#include "Game/UI/Widgets/TransitionAnimator.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include <cstdint>

class CBattleCardDisplayItem;
class CTransitions;

// The cell of a card list holding one card display (and an optional background, both children of the item)
// with the animator that swaps, pops and shakes the card. Main thread only.
class CBattleCardListItem : public CUIListItem
{
public:
    CBattleCardListItem(CBasePositionableObject *background, CBattleCardDisplayItem *display,
                        CTransitions *transitions, float width, float height);
    ~CBattleCardListItem() override = default;

    void Process(const float &dt) override;
    // The animator lets go of its queued faces (children of the item) before the children are deleted.
    void OnDeleteChildren() override;

    // The display the item shows now (the animator's target).
    CBattleCardDisplayItem *GetDisplay() const;
    CTransitionAnimator &GetAnimator() { return m_animator; }
    const CTransitionAnimator &GetAnimator() const { return m_animator; }

    // The card's lock type when its display was built; 0 once the card is available.
    std::int32_t m_lockValue = 0;

private:
    CTransitionAnimator m_animator;
};
