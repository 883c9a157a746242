#pragma once

#include <functional>
#include <string>

class CGameSystemPointers;
class CZorbsBaseScreen;

enum eUserInterfaceParadigm : int
{
    eUserInterfaceParadigm_Phone = 0,
    eUserInterfaceParadigm_Tablet = 1,
};

// "Phone", "Tablet" or "Undefined".
const char *GetUserInterfaceParadigmName(eUserInterfaceParadigm paradigm);
// The paradigm of the device class in the screen metrics.
eUserInterfaceParadigm GetDeviceUserInterfaceParadigm();
// A phone whose logical width, divided by the interface scale, reaches the widescreen threshold.
bool IsWidescreenPhone();

// A new, unattached screen for the factory name on the paradigm, built with the bundle; the caller owns it
// until CBaseScreen::AddScreen adopts it. Null (logged) for a name the game does not know, and for the
// device-variant names on an undefined paradigm. A known name whose screen is not built yet gives a
// CStandInScreen under the name's registered name.
CZorbsBaseScreen *GetScreenForParadigm(const std::string &name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers *bundle);

// The class the factory selects for the name on the paradigm ("CMainMenuScreen"); empty when it selects none.
std::string GetScreenClassForParadigm(const std::string &name, eUserInterfaceParadigm paradigm);
// The name under which a screen made for the factory name registers itself ("LoadingScreen" for
// "TransitionScreen"); the factory name for most.
std::string GetRegisteredScreenName(const std::string &factoryName);

// Makes the screen of a factory name that a library above the game provides (the map editor): the program
// registers it before the first screen opens; the factory then builds it in place of the stand-in. An empty
// maker takes the registration back. Main thread only.
using tScreenMaker = std::function<CZorbsBaseScreen *(CGameSystemPointers *bundle)>;
void SetScreenMaker(const std::string &name, tScreenMaker maker);
