#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <functional>
#include <memory>
#include <string>

class CMainMenuScreen;
class SStoreScreenData;

// What the popups over the main menu ask of it, until the menu offers these itself: open the sub-screen of a
// hit button through one of its states with its data, and open the store. The menu (or a test) sets them;
// unset, a shortcut does nothing and its data is discarded.
namespace MenuShortcuts
{
using tOpenSubScreen = std::function<void(const std::string &hitButton, int state, std::unique_ptr<IScreenData> data)>;
using tOpenStore = std::function<void(CMainMenuScreen &menu, std::unique_ptr<SStoreScreenData> data)>;

void SetOpenSubScreen(tOpenSubScreen open);
void SetOpenStore(tOpenStore open);
// False when the menu has set none.
bool OpenSubScreen(const std::string &hitButton, int state, std::unique_ptr<IScreenData> data);
bool OpenStore(CMainMenuScreen &menu, std::unique_ptr<SStoreScreenData> data);
}
