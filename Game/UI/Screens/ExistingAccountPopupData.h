#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Profile/PlayerStats.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

#include <string>

// The data of "ExistingAccountPopup": an earlier account of this device's login services, offered to a new
// player.
class SExistingAccountPopupData : public IScreenData
{
public:
    // The search key the account was found under: the linked-service text ("gc_" + the service's user id).
    std::string userID;
    // The linked-service text of the service to sign in with; userID when empty.
    std::string provider;
    SPlayerStats stats;
    QXResponseUser user;
};
