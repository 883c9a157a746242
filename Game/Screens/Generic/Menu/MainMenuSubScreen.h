#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <memory>
#include <string>

// Least form of the contract of the screens that take the main menu's place: a screen asked to leave towards
// another one takes the other screen's data when it accepts, and refuses (the caller then discards the data)
// while it is busy.
class CMainMenuSubScreen
{
public:
    virtual ~CMainMenuSubScreen() = default;
    virtual bool CloseToScreen(const std::string &screen, std::unique_ptr<IScreenData> data) = 0;
};
