#pragma once

#include "Game/Screens/StandInScreen.h"

// Least form of the room-selection screen: the framed stand-in panel, which never has an action of its own
// under way, so it is always idle.
class CRoomSelectScreen : public CStandInScreen
{
public:
    using CStandInScreen::CStandInScreen;

    // True once the screen runs, has no action of its own under way and the menu behind it is free.
    bool IsIdle() const { return true; }
};
