#include "Networking/QXAPI/Modules/QXModuleRegistry.h"

#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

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
    default:
        return nullptr;
    }
}

void QXModuleRegistry::Update()
{
    m_scheduler->Update();
}
