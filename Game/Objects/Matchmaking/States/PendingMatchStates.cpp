/*
 * Asks the matchmaker for the region, with a limited number of attempts. The answer's callback
 * either stores the region or, when there is no connection, records the internet access test as
 * successor.
 */
#include "Game/Objects/Matchmaking/States/PendingMatchStates.h"

#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

CLookUpRegionState::CLookUpRegionState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                       const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper)
{
    SetAttempts(kAttempts);
}

void CLookUpRegionState::Attempt()
{
    // Once a region is held, further attempts send nothing.
    if (!m_region.empty())
        return;
    Module().Region(
        [this](const QXError *error, QXResponseMatchmakingRegion answer)
        {
            if (ProcessQXError(error, false) == eNoConnection)
            {
                SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
                return;
            }
            // Any other error leaves the region empty, so a later attempt asks again.
            if (error == nullptr)
                m_region = answer.region;
        });
}
