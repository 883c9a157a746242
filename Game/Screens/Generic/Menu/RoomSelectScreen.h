#pragma once

#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/StandInScreen.h"

#include <memory>
#include <string>

// Least form of the room-selection screen: the framed stand-in panel, which never has an action of its own
// under way, so it is always idle. Asked to leave towards another screen it accepts and keeps the request.
class CRoomSelectScreen : public CStandInScreen
{
public:
    using CStandInScreen::CStandInScreen;

    // True once the screen runs, has no action of its own under way and the menu behind it is free.
    bool IsIdle() const { return true; }

    bool CloseToScreen(const std::string &screen, std::unique_ptr<IScreenData> &data) override
    {
        m_closeToScreen = screen;
        m_closeToData = std::move(data);
        return true;
    }
    const std::string &GetCloseToScreen() const { return m_closeToScreen; }
    IScreenData *GetCloseToData() const { return m_closeToData.get(); }

private:
    std::string m_closeToScreen;
    std::unique_ptr<IScreenData> m_closeToData;
};
