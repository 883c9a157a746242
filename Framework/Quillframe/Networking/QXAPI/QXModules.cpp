/*
 * Creates each service module through the registry when it is first asked for and keeps it in the
 * slot of its enum value.
 */
#include "Networking/QXAPI/QXModules.h"

IQXModule *SQXModules::GetModule(eQXModule module)
{
    std::unique_ptr<IQXModule> &slot = m_modules[static_cast<size_t>(module)];
    // A null from the registry is not remembered: the next call asks again.
    if (!slot && m_registry != nullptr)
        slot = m_registry->CreateModule(module);
    return slot.get();
}

IQXServerTimeSource *SQXModules::GetModuleUtility()
{
    // Null when there is no module or it does not implement the interface.
    return dynamic_cast<IQXServerTimeSource *>(GetModule(eQXModule::Utility));
}

IQXUserSearch *SQXModules::GetModuleUser()
{
    return dynamic_cast<IQXUserSearch *>(GetModule(eQXModule::User));
}
