/*
 * Builds the order outwards from the selected item and then reverses it, so the selected item is
 * drawn last.
 */
#include "Game/UI/Widgets/UpgradeScrollSorter.h"

#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"

#include <algorithm>

void CUpgradeScrollSorter::GetDrawOrder(const std::vector<CBaseScrollerItem *> &items, std::vector<uint32_t> &order)
{
    order.clear();
    // Signed, so that current - distance can fall below zero and be tested.
    const auto count = static_cast<std::int64_t>(items.size());
    if (count == 0)
        return;
    // The clamp keeps an out-of-range selection, such as -1, from producing an invalid index.
    const std::int64_t current =
        std::clamp<std::int64_t>(m_scroller != nullptr ? m_scroller->GetSelectedIndex() : 0, 0, count - 1);
    order.push_back(static_cast<uint32_t>(current));
    // With five items and current 1 this collects 1, 0, 2, 3, 4, which the reversal turns into 4,
    // 3, 2, 0, 1.
    for (std::int64_t distance = 1; static_cast<std::int64_t>(order.size()) < count; ++distance)
    {
        if (current - distance >= 0)
            order.push_back(static_cast<uint32_t>(current - distance));
        if (static_cast<std::int64_t>(order.size()) < count && current + distance < count)
            order.push_back(static_cast<uint32_t>(current + distance));
    }
    std::reverse(order.begin(), order.end());
}
