#pragma once

#include "Networking/QXAPI/QXSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBaseFileIO;
class CEventManager;
class CTextureManager;
class IQXModuleRegistry;
class QXCrossPromo;
class SQXModules;
struct QXError;
struct SQXManagerBlackboard;

// The system clock in UTC, whole milliseconds since 1970-01-01.
int64_t GetCurrentTimeMS();

// Root of the web-API client: the application's identity, the session, the service modules and the
// estimate of the server's clock. One per process, main thread only; never destroyed.
class QXManager
{
public:
    // Reads the local clock in ms since 1970 UTC; GetCurrentTimeMS unless a test injects another. The server
    // time estimate and Init's start time read it.
    using tClock = std::function<int64_t()>;

    static QXManager *Instance();

    // Tests make their own; the program uses Instance.
    QXManager();
    ~QXManager();
    QXManager(const QXManager &) = delete;
    QXManager &operator=(const QXManager &) = delete;

    // The factory of the service modules; set before Init (not owned).
    void SetModuleRegistry(IQXModuleRegistry *registry) { m_moduleRegistry = registry; }
    void SetClock(tClock clock) { m_clock = std::move(clock); }

    // Checks nothing: the session judges whether the identity is usable.
    void Init(const int &appID, const int &skuID, const std::string &appSecret, int environment, CBaseFileIO *fileIO,
              CTextureManager *textureManager, CEventManager *eventManager, const std::string &crossPromoKey,
              QXSessionCallback_t sessionCallback);

    // Created on first use, also before Init.
    QXSession *GetSession();
    // Once per frame: the session, then the module registry's deferred work.
    void Update(const float &frameTime);

    SQXModules *GetModules() { return m_modules.get(); }
    QXCrossPromo *GetCrossPromo() { return m_crossPromo.get(); }
    SQXManagerBlackboard *GetBlackboard() { return m_blackboard.get(); }
    int GetAppID() const { return m_appID; }
    int GetSkuID() const { return m_skuID; }
    const std::string &GetAppSecret() const { return m_appSecret; }
    CBaseFileIO *GetFileIO() const { return m_fileIO; }
    // Seconds since 1970, part of every nonce: the clock's at construction; from Init with a file access on, one
    // no earlier process of that data folder used (QXStartTime).
    int64_t GetStartTime() const { return m_startTime; }

    // Asks the utility module for the server's time, with two retries on failure. With resetSynced the
    // server time falls back to the local clock until the answer. While a request is outstanding nothing is
    // sent; a reset asked for then is applied when the answer arrives.
    void SyncServerTime(bool resetSynced);
    bool IsServerTimeSynced() const { return m_serverTimeSynced; }
    // The local clock plus the measured offset once synced; the local clock before.
    int64_t GetServerTime() const;
    int64_t GetMSSinceServerTimeSync() const;

    // Written by the game's start-up once the device identifier is known.
    std::string deviceID;

private:
    void SendTimeRequest();
    void OnServerTime(const QXError *error, int64_t serverTimeMS);

    CBaseFileIO *m_fileIO = nullptr;
    int m_appID = 0;
    int m_skuID = 0;
    std::string m_appSecret;
    int64_t m_serverTimeMS = 0;
    int64_t m_localTimeAtSyncMS = 0;
    int64_t m_startTime = 0;
    bool m_serverTimeSynced = false;
    bool m_syncInProgress = false;
    // A reset asked for while a request was outstanding.
    bool m_resetPending = false;
    int m_syncRetries = 0;
    std::unique_ptr<QXSession> m_session;
    std::unique_ptr<QXCrossPromo> m_crossPromo;
    std::unique_ptr<SQXModules> m_modules;
    std::unique_ptr<SQXManagerBlackboard> m_blackboard;
    IQXModuleRegistry *m_moduleRegistry = nullptr;
    tClock m_clock;
};
