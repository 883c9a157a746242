#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_Map.h"

// Stand-in: the map choice. It does nothing yet, so the lobby moves on to its next state in the next frame.
class CLobbyModule_MapSelect : public CLobbyModule_Map
{
public:
    using CLobbyModule_Map::CLobbyModule_Map;
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_MapSelect; }
};
