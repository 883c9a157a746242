#include "Game/UI/Screens/Menu/GettingIntoGame/RoomActivePlayers.h"

#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"

#include <utility>

CRoomActivePlayers::CRoomActivePlayers(QXModuleScheduler *scheduler)
    : m_users(std::make_unique<QXModuleUser>(scheduler))
{
}

// The module cancels its requests when it goes, so no answer reaches a manager after this object.
CRoomActivePlayers::~CRoomActivePlayers() = default;

void CRoomActivePlayers::Request(CEventManager *events)
{
    if (events == nullptr)
        return;
    m_users->OnlineGamestate({}, [events](const QXError *error, const QXResponseUserOnlineGamestate &response) {
        events->SendEvent(new CGameStateCheckCompleteEvent(
            error != nullptr, error != nullptr ? std::map<std::string, std::uint64_t>() : response.gamestate.values));
    });
}
