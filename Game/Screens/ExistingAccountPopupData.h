#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

#include <string>

// The data of "ExistingAccountPopup": an earlier account of this device's login services, offered to a new
// player.
class SExistingAccountPopupData : public IScreenData
{
public:
    std::string userID;
    SPlayerStats stats;
    QXResponseUser user;
};
