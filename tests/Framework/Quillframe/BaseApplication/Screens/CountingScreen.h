#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

// A top-level screen that counts the application life-cycle calls reaching it.
class CountingScreen : public CBaseScreen
{
public:
    CountingScreen() : CBaseScreen("Counting") {}
    void OnAppEnterBackground() override { ++background; }
    void OnAppBecomeActive() override { ++active; }
    void OnAppTerminate() override { ++terminate; }
    int background = 0;
    int active = 0;
    int terminate = 0;
};
