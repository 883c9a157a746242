#pragma once

#include "Events/EventManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QXModuleScheduler;
class QXModuleUser;

// The answer to one active-players request: the active players by room name, or a failure.
class CGameStateCheckCompleteEvent : public IEvent
{
public:
    CGameStateCheckCompleteEvent(bool failed, std::map<std::string, std::uint64_t> gamestate)
        : m_failed(failed), m_gamestate(std::move(gamestate))
    {
    }
    bool m_failed = false;
    std::map<std::string, std::uint64_t> m_gamestate;
};

// Asks the web API how many players are active in each room; each answer is sent at once as a
// CGameStateCheckCompleteEvent on the manager the request named. Answers still due when this object goes
// are dropped. Main thread only.
class CRoomActivePlayers
{
public:
    // Without a scheduler the module uses the web-API manager's.
    explicit CRoomActivePlayers(QXModuleScheduler *scheduler = nullptr);
    ~CRoomActivePlayers();
    CRoomActivePlayers(const CRoomActivePlayers &) = delete;
    CRoomActivePlayers &operator=(const CRoomActivePlayers &) = delete;

    // Nothing is asked without a manager.
    void Request(CEventManager *events);

private:
    std::unique_ptr<QXModuleUser> m_users;
};

namespace NRoomSelect
{
// The counts of the last successful answer, kept between visits of the screen; a failed answer keeps them.
void ApplyGameStateCheck(const CGameStateCheckCompleteEvent &event);
// 0 for a room the answer did not name.
std::uint64_t GetActivePlayerCount(const std::string &roomName);
} // namespace NRoomSelect
