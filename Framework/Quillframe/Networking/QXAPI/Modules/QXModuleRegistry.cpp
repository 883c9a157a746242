/*
 * Builds service modules on request and drives the one scheduler they share. The constructor
 * settles which scheduler that is, CreateModule passes it to each module it makes, and Update
 * pumps it, so the work those modules put off runs only when Update is called. The registry keeps
 * no list of its modules: the caller owns each one, and asking twice for the same value gives two
 * separate objects.
 */
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"

#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "Networking/QXAPI/Modules/QXModuleGuild.h"
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModulePubSub.h"
#include "Networking/QXAPI/Modules/QXModulePush.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/Modules/QXModuleStorage.h"
#include "Networking/QXAPI/Modules/QXModuleTournament.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

// After this m_scheduler points at the given scheduler or the shared instance, so the other
// methods use it without a null check.
QXModuleRegistry::QXModuleRegistry(QXModuleScheduler *scheduler)
    : m_scheduler(scheduler != nullptr ? scheduler : &QXModuleScheduler::Instance())
{
}

std::unique_ptr<IQXModule> QXModuleRegistry::CreateModule(eQXModule module)
{
    switch (module)
    {
    case eQXModule::Utility:
        return std::make_unique<QXModuleUtility>(m_scheduler);
    case eQXModule::MatchMaker:
        return std::make_unique<QXModuleMatchMaker>(m_scheduler);
    case eQXModule::User:
        return std::make_unique<QXModuleUser>(m_scheduler);
    case eQXModule::Storage:
        return std::make_unique<QXModuleStorage>(m_scheduler);
    case eQXModule::IAPVerification:
        return std::make_unique<QXModuleIAPVerification>(m_scheduler);
    case eQXModule::Guild:
        return std::make_unique<QXModuleGuild>(m_scheduler);
    case eQXModule::Tournament:
        return std::make_unique<QXModuleTournament>(m_scheduler);
    case eQXModule::Bank:
        return std::make_unique<QXModuleBank>(m_scheduler);
    case eQXModule::Leaderboard:
        return std::make_unique<QXModuleLeaderboard>(m_scheduler);
    case eQXModule::PubSub:
        return std::make_unique<QXModulePubSub>(m_scheduler);
    case eQXModule::Push:
        return std::make_unique<QXModulePush>(m_scheduler);
    // A value with no case above yields null, so callers must test the result; a new module needs
    // its own case here.
    default:
        return nullptr;
    }
}

void QXModuleRegistry::Update()
{
    m_scheduler->Update();
}
