/*
 * Probes the connection with a time request on each retry interval and records eIdle on the first
 * answer without error. Failed probes are neither logged nor counted, so the state can go on
 * indefinitely.
 */
#include "Game/Online/Matchmaking/States/TestInternetAccessState.h"

#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

CTestInternetAccessState::CTestInternetAccessState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                                   const CMatchmakingBlueprint *blueprint,
                                                   CDisconnectHelper *disconnectHelper)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper),
      m_utility(module != nullptr ? module->GetScheduler() : nullptr)
{
    // The base timer starts at 6 seconds, so with the default interval of 10 the first probe goes
    // out after 4 seconds unless TriggerAttempt is called.
    SetRetryInterval(m_testInterval);
    SetInfiniteAttempts(true);
}

CTestInternetAccessState::~CTestInternetAccessState()
{
    m_utility.CancelAllRequests();
}

void CTestInternetAccessState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    if (const json_spirit::mObject *section = FindSection(settings))
    {
        std::int64_t interval = 0;
        if (ReadInt(*section, "test_interval", interval))
            m_testInterval = static_cast<float>(interval);
    }
    SetRetryInterval(m_testInterval);
}

void CTestInternetAccessState::Attempt()
{
    m_answered = false;
    // The base cancels only its own module's requests. m_utility is separate, so the previous
    // probe is dropped here.
    m_utility.CancelAllRequests();
    m_utility.Time(
        [this](const QXError *error, QXResponseUtilityTime)
        {
            if (ProcessQXError(error, true) != eNoError)
                return;
            m_answered = true;
            SetNextState(CMatchmakingManager::eIdle, nullptr);
        });
}
