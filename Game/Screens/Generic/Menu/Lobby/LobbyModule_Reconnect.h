#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

// Stand-in: the wait for a lost connection. It does nothing yet, so the lobby moves on to its next state in the next
// frame.
class CLobbyModule_Reconnect : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_Reconnect; }
};
