#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

// Stand-in: the shared base of the map steps; it adds nothing yet.
class CLobbyModule_Map : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
};
