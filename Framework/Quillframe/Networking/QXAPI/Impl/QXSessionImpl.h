#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXSession.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>

class CBaseFileIO;
class CEventManager;
struct QXSessionBlackboard;
namespace BehaviourTree
{
class Action;
class IBlackboard;
}

// The session's data, its queue of tasks and what it does with a finished task. Main thread only.
class QXSessionImpl
{
public:
    // A queued request: its tree, and the blackboard made when it starts.
    struct SSessionTask
    {
        explicit SSessionTask(std::shared_ptr<BehaviourTree::Action> root) : m_Root(std::move(root)) {}
        virtual ~SSessionTask();
        SSessionTask(const SSessionTask &) = delete;
        SSessionTask &operator=(const SSessionTask &) = delete;

        std::shared_ptr<QXSessionBlackboard> m_Blackboard;
        std::shared_ptr<BehaviourTree::Action> m_Root;
    };
    struct SSessionOpenRequest : SSessionTask
    {
        using SSessionTask::SSessionTask;
    };
    struct SSessionLinkRequest : SSessionTask
    {
        using SSessionTask::SSessionTask;
    };
    struct SSessionShowUIRequest : SSessionTask
    {
        using SSessionTask::SSessionTask;
    };

    explicit QXSessionImpl(QXSession *facade);
    ~QXSessionImpl();
    QXSessionImpl(const QXSessionImpl &) = delete;
    QXSessionImpl &operator=(const QXSessionImpl &) = delete;

    void Init(int appID, int skuID, const std::string &appSecret, CEventManager *eventManager, int environment,
              QXSessionCallback_t callback);
    // Runs the front task; finished tasks leave the queue and the next one starts in the same call.
    void Update(float timeStep);

    void SetApplication(I_QXSDKApp *application);
    I_QXSDKApp *GetApplication() const { return m_application.get(); }
    void AddLoginService(eQXLoginService type, I_QXLoginService *service);
    bool HasLoginService(eQXLoginService type) const;
    // Null when none is registered under the number.
    I_QXLoginService *GetLoginService(eQXLoginService type) const;

    void Open(bool useWebView, bool allowCreate, bool createFirst);
    void OpenWithService(eQXLoginService service, int canShowUI, bool loginFirst, bool allowCreate);
    void Link(eQXLoginService service, int canShowUI);
    void ShowUI();

    void SetUIOrigin(uint16_t x, uint16_t y);
    // The origin in pixels: each coordinate times the adaptor's screen scale, truncated (unscaled without one).
    void GetUIOrigin(int16_t &x, int16_t &y) const;
    std::list<std::string> GetLinkedServiceIDs() const;
    // The prefixes of the available services, joined with ",".
    std::string GetAvailableServicePrefixes() const;

    // The file access the token actions use; set once at start-up.
    static void SetFileIO(CBaseFileIO *fileIO);
    static CBaseFileIO *GetFileIO();

    // Called by the last two leaves of every tree.
    void ReportError(const QXError &error);
    void StoreState(const BehaviourTree::IBlackboard *blackboard);
    // The show-UI tree's repeat condition: the page asked for a link.
    static bool IsLinkRequested(BehaviourTree::IBlackboard *blackboard);

    bool IsInitialised() const { return m_initialised; }
    QXSessionState GetState() const { return m_state; }
    const QXMessageSession &GetSession() const { return m_session; }
    const QXResponseUser &GetUser() const { return m_user; }
    const QXError &GetLastError() const { return m_lastError; }
    int GetEnvironment() const { return m_environment; }
    int GetAppID() const { return m_appID; }
    int GetSkuID() const { return m_skuID; }
    const std::string &GetAppSecret() const { return m_appSecret; }
    size_t GetQueuedTaskCount() const { return m_tasks.size(); }

private:
    void Enqueue(std::shared_ptr<SSessionTask> task);
    std::shared_ptr<QXSessionBlackboard> MakeBlackboard();
    void CallBack(QXSessionState outcome, const QXError &error);

    std::unique_ptr<I_QXSDKApp> m_application;
    QXSession *m_facade;
    bool m_initialised = false;
    uint16_t m_uiOriginX = 0;
    uint16_t m_uiOriginY = 0;
    int m_appID = -1;
    int m_skuID = -1;
    std::string m_appSecret;
    int m_environment = QXSession::kNoEnvironment;
    QXSessionCallback_t m_callback;
    // Owned; iterated in ascending service number.
    std::map<int, std::unique_ptr<I_QXLoginService>> m_loginServices;
    QXSessionState m_state = QXSessionStateClosed;
    QXMessageSession m_session;
    QXResponseUser m_user;
    QXError m_lastError;
    std::deque<std::shared_ptr<SSessionTask>> m_tasks;
};
