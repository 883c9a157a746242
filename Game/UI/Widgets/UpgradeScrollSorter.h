#pragma once

#include "Graphics/Objects/DynamicScroller/BaseScrollSorter.h"

#include <cstdint>
#include <vector>

class CDynamicScroller;

// Draws a scroller's items from the farthest to the nearest to its current item, so that the current item
// and its neighbours lie over the items further out; of two at the same distance the lower index lies on top.
class CUpgradeScrollSorter : public CBaseScrollSorter
{
public:
    void GetDrawOrder(const std::vector<CBaseScrollerItem *> &items, std::vector<uint32_t> &order) override;

    // Not owned; its selected item is the current one.
    void SetScroller(CDynamicScroller *scroller) { m_scroller = scroller; }

private:
    CDynamicScroller *m_scroller = nullptr;
};
