#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <memory>
#include <string>

// The main menu's handle on a screen that takes the menu's place: through it the menu and other screens ask
// an open sub-screen to leave toward another screen, to go back to the menu, to play its exit, or to come
// back into view. Recognised by a run-time type test of the screen.
class CMainMenuSubScreen
{
public:
    virtual ~CMainMenuSubScreen() = default;

    // Leave toward the screen of that factory name once the exit has ended. Accepting answers true and takes
    // the data; refusing answers false and leaves it with the caller.
    virtual bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) = 0;
    // Leave back to the menu.
    virtual void GoBack() = 0;
    // Start the exit without a target: the screen only closes when it ends.
    virtual void TransitionOut() = 0;
    // Come back into view for a screen closing toward this one; false: the caller opens a new screen.
    virtual bool Resume(const std::string &screenName)
    {
        (void)screenName;
        return false;
    }

protected:
    // The screen to open when the exit ends, and its data.
    std::string m_sNextScreenName;
    std::unique_ptr<IScreenData> m_pNextScreenData;
};
