#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct QXError;

// The service modules the manager holds, in holder order.
enum class eQXModule
{
    PubSub,
    Utility,
    Storage,
    User,
    MatchMaker,
    Leaderboard,
    Bank,
    Push,
    IAPVerification,
    Guild,
    Tournament,
    Count,
};

// Base of the service modules. The modules live in the layer above this one, which registers the factory
// (IQXModuleRegistry); this layer reaches them only through the interfaces below.
class IQXModule
{
public:
    virtual ~IQXModule() = default;
};

// The utility module's time call.
class IQXServerTimeSource
{
public:
    // Null error and the server's time (ms since 1970 UTC) on success; delivered on the main thread.
    using tCallback = std::function<void(const QXError *error, int64_t serverTimeMS)>;

    virtual ~IQXServerTimeSource() = default;
    virtual void RequestServerTime(tCallback callback) = 0;
};

// The user module's search. The request and the answer are the search records' JSON "data" texts.
class IQXUserSearch
{
public:
    using tCallback = std::function<void(const QXError *error, const std::string &responseData)>;

    virtual ~IQXUserSearch() = default;
    virtual void SearchUsers(const std::string &requestData, tCallback callback) = 0;
};

// Makes the modules; implemented by the service-module layer.
class IQXModuleRegistry
{
public:
    virtual ~IQXModuleRegistry() = default;
    // Null when the module is not available.
    virtual std::unique_ptr<IQXModule> CreateModule(eQXModule module) = 0;
    // Once per frame, from QXManager::Update: releases the modules' deferred work.
    virtual void Update() {}
};

// The module holder: each module is made on first use and kept. Main thread only.
class SQXModules
{
public:
    // Without a registry every accessor answers null.
    explicit SQXModules(IQXModuleRegistry *registry) : m_registry(registry) {}

    IQXModule *GetModule(eQXModule module);

    IQXModule *GetModulePubSub() { return GetModule(eQXModule::PubSub); }
    IQXServerTimeSource *GetModuleUtility();
    IQXModule *GetModuleStorage() { return GetModule(eQXModule::Storage); }
    IQXUserSearch *GetModuleUser();
    IQXModule *GetModuleMatchMaker() { return GetModule(eQXModule::MatchMaker); }
    IQXModule *GetModuleLeaderboard() { return GetModule(eQXModule::Leaderboard); }
    IQXModule *GetModuleBank() { return GetModule(eQXModule::Bank); }
    IQXModule *GetModulePush() { return GetModule(eQXModule::Push); }
    IQXModule *GetModuleIAPVerification() { return GetModule(eQXModule::IAPVerification); }
    IQXModule *GetModuleGuild() { return GetModule(eQXModule::Guild); }
    IQXModule *GetModuleTournament() { return GetModule(eQXModule::Tournament); }

private:
    IQXModuleRegistry *m_registry;
    std::array<std::unique_ptr<IQXModule>, static_cast<size_t>(eQXModule::Count)> m_modules;
};
