#pragma once

#include "Networking/QXAPI/QXModules.h"

#include <memory>

class QXModuleScheduler;

// Makes the service modules for the web-API manager's holder: the ones built so far, null for the others.
// Its Update releases the modules' deferred work once per frame. Main thread only.
class QXModuleRegistry : public IQXModuleRegistry
{
public:
    // A null scheduler means QXModuleScheduler::Instance(); it must outlive every module made here.
    explicit QXModuleRegistry(QXModuleScheduler *scheduler = nullptr);

    std::unique_ptr<IQXModule> CreateModule(eQXModule module) override;
    void Update() override;

private:
    QXModuleScheduler *m_scheduler;
};
