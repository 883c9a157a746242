#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

// Stand-in: the shared base of the loadout steps; it adds nothing yet.
class CLobbyModule_Loadout : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
};
