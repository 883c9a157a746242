#pragma once

#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXModules.h"

#include <array>
#include <deque>
#include <memory>

// Stands in for the utility module: records each time request and answers when the test says.
class CRecordingTimeSource : public IQXModule, public IQXServerTimeSource
{
public:
    void RequestServerTime(tCallback callback) override
    {
        ++requests;
        pending.push_back(std::move(callback));
    }

    // Answers the oldest outstanding request: success with the time, or the error.
    void Answer(int64_t serverTimeMS) { Deliver(nullptr, serverTimeMS); }
    void Fail() { Deliver(&m_error, 0); }

    int requests = 0;
    std::deque<tCallback> pending;

private:
    void Deliver(const QXError *error, int64_t serverTimeMS)
    {
        tCallback callback = std::move(pending.front());
        pending.pop_front();
        callback(error, serverTimeMS);
    }

    QXError m_error {2, "Http Error", "", "", 500};
};

// Stands in for the service modules: a recording utility module and plain others; counts what it made.
class CRecordingModuleRegistry : public IQXModuleRegistry
{
public:
    std::unique_ptr<IQXModule> CreateModule(eQXModule module) override
    {
        ++created[static_cast<size_t>(module)];
        if (module != eQXModule::Utility)
            return std::make_unique<IQXModule>();
        auto source = std::make_unique<CRecordingTimeSource>();
        timeSource = source.get();
        return source;
    }

    std::array<int, static_cast<size_t>(eQXModule::Count)> created {};
    // Owned by the module holder that asked for it.
    CRecordingTimeSource *timeSource = nullptr;
};
