#pragma once

// The lobby screen opened over the launched application's menu with a match's data (the lobby launch tests; the
// walk to it by taps is MenuTaps::WalkToLobby).
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <string>

namespace LobbyLaunch
{
// The app's room list becomes the rooms of the JSON array; false when it does not read or build.
inline bool UseRooms(CGameSystemPointers *bundle, const std::string &roomsJson)
{
    json_spirit::mValue rooms;
    return json_spirit::read(roomsJson, rooms) && rooms.type() == json_spirit::array_type &&
           bundle->m_pRoomList->RebuildCache(rooms.get_array(), true);
}

// "LobbyScreen" made for the device class and added to the screen manager with the data, as a match's end or
// the matchmaking opens it; null when the factory gives no lobby screen.
inline CLobbyScreen *OpenLobby(CUIDriver &driver, SLobbyScreenData &data)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CZorbsBaseScreen *screen = GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), bundle);
    auto *lobby = dynamic_cast<CLobbyScreen *>(screen);
    if (lobby == nullptr)
    {
        delete screen;
        return nullptr;
    }
    bundle->m_pScreenManager->AddScreen(lobby, &data, 0, 0.0f);
    return lobby;
}

// The lobby's running step when it is of the class and Active; else null.
template <class TModule> TModule *ActiveModule(const CLobbyScreen *lobby)
{
    auto *module = dynamic_cast<TModule *>(lobby->GetModule());
    return module != nullptr && module->GetStatus() == eLobbyModuleStatus_Active ? module : nullptr;
}

} // namespace LobbyLaunch
