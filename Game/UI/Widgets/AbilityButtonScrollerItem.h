#pragma once

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

// One item of the tower selection panel's second strip: holds the ability buttons of the tower beside it
// (as its children, owned by the tree). Drawn and processed with its children.
class CAbilityButtonScrollerItem : public CBaseScrollerItem
{
public:
    CAbilityButtonScrollerItem() = default;
};
