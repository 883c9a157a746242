#pragma once

#include <cstdint>
#include <vector>

class CBaseScrollerItem;

// Chooses the order in which a scroller draws its items.
class CBaseScrollSorter
{
public:
    virtual ~CBaseScrollSorter() = default;
    // Fills order with item indices, first drawn first.
    virtual void GetDrawOrder(const std::vector<CBaseScrollerItem *> &items, std::vector<uint32_t> &order) = 0;
};
