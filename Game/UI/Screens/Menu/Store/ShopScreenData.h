#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>

class CPremiumItemsManager;

// Selects store items by their tags (the bits of StoreItemTags); an all-zero filter passes every item.
struct SShopItemFilter
{
    // When not 0: at least one of these.
    std::uint64_t anyOf = 0;
    // None of these.
    std::uint64_t noneOf = 0;
    // When not 0: exactly these.
    std::uint64_t exactly = 0;

    bool Passes(std::uint64_t tags) const
    {
        return (anyOf == 0 || (tags & anyOf) != 0) && (tags & noneOf) == 0 && (exactly == 0 || tags == exactly);
    }
};

// One category of the store's landing grid: its tile's look and the items it opens. Owned by the store screen.
struct SShopCategory
{
    std::string DisplayName;
    // The tile button's name, by which the store screen routes a press.
    std::string ButtonName;
    // The icon layout's file name in "Assets/JSON/UILayout/Store/".
    std::string IconLayout;
    float IconScale = 1.0f;
    // Non-zero: the icon stands still.
    std::int32_t PauseIconAnimation = 0;
    SShopItemFilter Filter;
};

// Opens "DecalShopScreen".
class SDecalShopScreenData : public IScreenData
{
public:
    // A decal to scroll to when the list is built.
    std::string FocusDecal;
    // The main-menu sub-menu that opened the shop; where leaving leads without a return screen.
    std::string ReturnMenu;
    // The registered name of the sub-screen to return to.
    std::string ReturnScreen;
};

// The tower shop's focus tower: a tower-type name, or "AUTO:" and a store product id whose catalogue item
// names the tower (empty when its TowerType is empty or there is no catalogue).
std::string ResolveFocusTower(const std::string &focus, const CPremiumItemsManager *items);
