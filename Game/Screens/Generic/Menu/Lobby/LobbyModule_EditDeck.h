#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_Loadout.h"

// Stand-in: the battle-card deck. It does nothing yet, so the lobby moves on to its next state in the next frame.
class CLobbyModule_EditDeck : public CLobbyModule_Loadout
{
public:
    using CLobbyModule_Loadout::CLobbyModule_Loadout;
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_EditDeck; }
};
