#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Least forms of the screen data that the menu's popups hand to the store and the towers shop (the matchmaking
// screens' data comes with the matchmaking screen).
class SStoreScreenData : public IScreenData
{
public:
    // The screen the store goes back to; empty: the main menu.
    std::string sReturnScreen;
    // The name the store hands back to the main menu as its pending button when it is left.
    std::string sReturnButton;
    std::array<bool, 3> mask {true, true, true};
    std::string sProduct;
    // The store category to open on (three words of flags); all 0: the store's first.
    std::array<std::uint64_t, 3> category {};
    // The products to list; empty: the store's own choice.
    std::vector<std::string> vProducts;
};

// Opens "TowersShopScreen".
class STowersShopScreenData : public IScreenData
{
public:
    // The main-menu sub-menu that opened the shop and is returned to (for example "PowersTowersZorbsMenu").
    std::string sCallerMenu;
    // The tower-type name to centre the deck on, or "AUTO:" and a store product id whose item names the tower.
    std::string sTowerName;
    // A screen that stays open, hidden, while the shop is shown (empty: none).
    std::string sReturnScreen;
    bool bZorbsEnabled = true;
    // Start the premium purchase as soon as the shop is activated.
    bool bStartPremium = false;
};
