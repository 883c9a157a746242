#pragma once

#include "Game/Online/Matchmaking/States/MatchmakingState.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

// Asks the server for its time every "test_interval" seconds (10 by default) until one answer arrives without
// error, then records eIdle. Errors of any kind only mean another attempt.
class CTestInternetAccessState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "test_internet_access";
    static constexpr float kDefaultTestInterval = 10.0f;

    CTestInternetAccessState(QXModuleMatchMaker *module, CEventManager *eventManager,
                             const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper);
    ~CTestInternetAccessState() override;

    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void Attempt() override;

    bool IsAnswered() const { return m_answered; }
    float GetTestInterval() const { return m_testInterval; }

private:
    bool m_answered = false;
    float m_testInterval = kDefaultTestInterval;
    QXModuleUtility m_utility;
};
