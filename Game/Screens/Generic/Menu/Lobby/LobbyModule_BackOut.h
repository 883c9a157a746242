#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

// Stand-in: the slide out before entering the match or leaving. It does nothing yet, so the lobby moves on to its next
// state in the next frame.
class CLobbyModule_BackOut : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_BackOut; }
};
