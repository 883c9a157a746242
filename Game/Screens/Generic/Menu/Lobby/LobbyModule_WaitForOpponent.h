#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

// Stand-in: the wait for the opponent's lobby. It does nothing yet, so the lobby moves on to its next state in the next
// frame.
class CLobbyModule_WaitForOpponent : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_WaitForOpponent; }
};
