#pragma once

#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"

// Typed access to the manager's module holder for modules that name their slot (TModule::kModule), e.g.
// GetModule<QXModuleGuild>(): the module is made on first use and kept for the rest of the program. Null
// while the manager has no holder or no registry that makes it. Main thread only.
template <typename TModule> TModule *GetModule(SQXModules *modules)
{
    return modules != nullptr ? dynamic_cast<TModule *>(modules->GetModule(TModule::kModule)) : nullptr;
}

template <typename TModule> TModule *GetModule()
{
    return GetModule<TModule>(QXManager::Instance()->GetModules());
}
