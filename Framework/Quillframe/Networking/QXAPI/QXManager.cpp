#include "Networking/QXAPI/QXManager.h"

#include "Networking/QXAPI/QXBlackboards.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXStartTime.h"
#include "Platform/Shared/DebugStream.h"

#include <chrono>
#include <ctime>

namespace
{
// Failed attempts after which a synchronisation retries no more (three attempts in all).
constexpr int kMaxTimeRetries = 2;
constexpr int64_t kMillisecondsPerSecond = 1000;
}

int64_t GetCurrentTimeMS()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() / 1000;
}

QXManager *QXManager::Instance()
{
    static QXManager *instance = new QXManager();
    return instance;
}

QXManager::QXManager() : m_startTime(static_cast<int64_t>(std::time(nullptr))), m_clock(GetCurrentTimeMS) {}

QXManager::~QXManager() = default;

void QXManager::Init(const int &appID, const int &skuID, const std::string &appSecret, int environment,
                     CBaseFileIO *fileIO, CTextureManager *textureManager, CEventManager *eventManager,
                     const std::string &crossPromoKey, QXSessionCallback_t sessionCallback)
{
    m_appID = appID;
    m_skuID = skuID;
    m_appSecret = appSecret;
    m_fileIO = fileIO;
    // A start no earlier process of this data folder took. Taken again at each initialisation (the nonce
    // counter goes on): the folder may be another one, or another process may have begun since.
    if (fileIO != nullptr)
        m_startTime = QXStartTime::Reserve(*fileIO, m_clock() / kMillisecondsPerSecond);
    // A time request of an earlier initialisation went through modules replaced here: its answer never comes.
    m_syncInProgress = false;
    m_resetPending = false;
    m_blackboard = std::make_unique<SQXManagerBlackboard>();
    m_modules = std::make_unique<SQXModules>(m_moduleRegistry);
    m_crossPromo =
        std::make_unique<QXCrossPromo>(this, &QXFileClient::Instance(), fileIO, textureManager, crossPromoKey);
    GetSession()->Init(appID, skuID, appSecret, eventManager, environment, std::move(sessionCallback));
}

QXSession *QXManager::GetSession()
{
    if (!m_session)
        m_session = std::make_unique<QXSession>();
    return m_session.get();
}

void QXManager::Update(const float &frameTime)
{
    GetSession()->Update(frameTime);
    if (m_moduleRegistry != nullptr)
        m_moduleRegistry->Update();
}

void QXManager::SyncServerTime(bool resetSynced)
{
    if (m_syncInProgress)
    {
        // The answer on its way was asked for before the reset; ask again once it is in.
        m_resetPending = m_resetPending || resetSynced;
        return;
    }
    if (resetSynced)
        m_serverTimeSynced = false;
    m_syncRetries = 0;
    SendTimeRequest();
}

void QXManager::SendTimeRequest()
{
    IQXServerTimeSource *source = m_modules ? m_modules->GetModuleUtility() : nullptr;
    if (source == nullptr)
    {
        QX_PRINT("No utility module to ask for the server time");
        return;
    }
    m_syncInProgress = true;
    source->RequestServerTime([this](const QXError *error, int64_t serverTimeMS) { OnServerTime(error, serverTimeMS); });
}

void QXManager::OnServerTime(const QXError *error, int64_t serverTimeMS)
{
    m_syncInProgress = false;
    if (m_resetPending)
    {
        m_resetPending = false;
        SyncServerTime(true);
        return;
    }
    if (error != nullptr)
    {
        const int attempt = m_syncRetries++;
        if (attempt < kMaxTimeRetries)
            SendTimeRequest();
        return;
    }
    m_serverTimeMS = serverTimeMS;
    m_localTimeAtSyncMS = m_clock();
    m_serverTimeSynced = true;
}

int64_t QXManager::GetServerTime() const
{
    const int64_t now = m_clock();
    return m_serverTimeSynced ? now + m_serverTimeMS - m_localTimeAtSyncMS : now;
}

int64_t QXManager::GetMSSinceServerTimeSync() const
{
    return m_clock() - m_localTimeAtSyncMS;
}
