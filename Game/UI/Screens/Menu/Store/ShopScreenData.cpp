/*
 * Turns a focus string into a tower name, looking up the catalogue item when the string has the
 * prefix.
 */
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"

#include "Game/Store/PremiumItemsManager.h"

namespace
{
constexpr const char kAutoPrefix[] = "AUTO:";
// The array's size includes the closing null, so 6 - 1 = 5.
constexpr std::size_t kAutoPrefixLength = sizeof(kAutoPrefix) - 1;
}

std::string ResolveFocusTower(const std::string &focus, const CPremiumItemsManager *items)
{
    if (focus.compare(0, kAutoPrefixLength, kAutoPrefix) != 0)
        return focus;
    if (items == nullptr)
        return std::string();
    return items->GetItemCostDataByProductId(focus.substr(kAutoPrefixLength), false).TowerType;
}
