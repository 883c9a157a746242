#pragma once

#include "Game/Definitions/Data/BadgeWinData.h"
#include "Graphics/Objects/UIList/UIListItem.h"

class CColouredButton;
class CCompoundSprite;
class CPoppingObject;

// One badge of the clan options' minimum-badge row. The options screen builds its children (the popper holding
// the badge's picture, the highlight shown on the selected badge, the invisible select button) and keeps these
// pointers to them; the item owns them as its children.
class CPoppingBadgeListItem : public CUIListItem
{
public:
    CPoppingBadgeListItem(float width, float height, const SBadgeWinData &badge)
          : CUIListItem(width, height), m_badge(badge)
    {
    }

    CPoppingObject *m_popper = nullptr;
    SBadgeWinData m_badge;
    CCompoundSprite *m_highlight = nullptr;
    CColouredButton *m_selectButton = nullptr;
};
