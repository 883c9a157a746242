/*
 * Keeps the matchmaker's web-API module together with the systems matchmaking works with. The
 * module is owned and is destroyed with the manager; the other four are plain pointers which the
 * manager never deletes.
 */
#pragma once

#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

#include <memory>

class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;
class CPlayerProfileV1;

// Least form of the matchmaking manager: holds its web-API module and the systems it will use; finds no
// match yet.
class CMatchmakingManager
{
public:
    CMatchmakingManager(std::unique_ptr<QXModuleMatchMaker> module, CEventManager *eventManager,
                        CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile,
                        CLegacyNetworkQueue *networkQueue)
        : m_module(std::move(module)), m_eventManager(eventManager), m_disconnectHelper(disconnectHelper),
          m_profile(profile), m_networkQueue(networkQueue)
    {
    }
    virtual ~CMatchmakingManager() = default;

    // Lends the module out without giving up ownership, so the pointer must not be deleted or used
    // after the manager is gone.
    QXModuleMatchMaker *GetModule() const { return m_module.get(); }

private:
    std::unique_ptr<QXModuleMatchMaker> m_module;
    [[maybe_unused]] CEventManager *m_eventManager;
    [[maybe_unused]] CDisconnectHelper *m_disconnectHelper;
    [[maybe_unused]] CPlayerProfileV1 *m_profile;
    [[maybe_unused]] CLegacyNetworkQueue *m_networkQueue;
};
