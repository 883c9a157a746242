#pragma once

#include "Events/Observer.h"
#include "Game/Profile/FriendService.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXLoginService.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CEventManager;
class CGameCenterInterface;
class CPlayerProfileV1;
class QXMassUserLookup;
struct GameTime;

// What a friend list reaches of the game's systems (from the game's pointer bundle); none is owned, all outlive
// the list.
struct SFriendListSystems
{
    CEventManager *eventManager = nullptr;
    CGameCenterInterface *gameCenter = nullptr;
    QXMassUserLookup *massUserLookup = nullptr;
    CPlayerProfileV1 *profile = nullptr; // records the link tries and is saved after one
    CBaseFileIO *fileIO = nullptr;
};

// The player's friends from the platform's social services, matched to game accounts through the mass user
// lookup, and the link of an authenticated service to the player's account. Each user (a screen or a task)
// owns its own list, initialises it once and drives it from its per-frame step. Main thread only.
class QXFriendList : public CObserver<CServiceAuthenticateUserResult>, public CObserver<LoginCompleted>
{
public:
    // Bit 0 of a service status: the service is authenticated.
    static constexpr int kStatusAuthenticated = 1;
    // Bit 8: the signed-in account has the service among its providers.
    static constexpr int kStatusLinked = 256;
    static constexpr float kRefreshSeconds = 200.0f;

    struct SServiceEntry
    {
        std::shared_ptr<IFriendService> m_Service;
        bool m_InUse = false;          // the service supplies friends
        bool m_RequestPending = false; // a friend-list request to the service is outstanding
        float m_RefreshTimer = 0.0f;   // seconds to the next periodic request
        std::string m_IdPrefix;
        std::string m_DisplayName;
    };
    // Asks the session to link the service; empty: the web-API session's Link.
    using tLinker = std::function<void(eQXLoginService)>;

    QXFriendList() = default;
    ~QXFriendList() override;
    QXFriendList(const QXFriendList &) = delete;
    QXFriendList &operator=(const QXFriendList &) = delete;

    void Init(const SFriendListSystems &systems);
    void StartLookup();
    void RefreshFriendInfo();
    void LookupUsersForService(const eQXLoginService &service);
    void Update(const GameTime &time);

    bool IsInitialised() const { return m_Initialised; }
    bool IsLookupComplete() const;
    // In identifier order, without duplicates.
    std::vector<SFriendRecord> GetFriendsWithAccount() const;
    std::vector<SFriendRecord> GetFriendsWithoutAccount() const;
    bool HasLinkedService() const;
    // kStatusAuthenticated and kStatusLinked; 0 for a service without an entry.
    int GetServiceStatus(eQXLoginService service) const;
    bool IsServiceAuthenticated(eQXLoginService service) const;
    bool ShouldPromptServiceLink(eQXLoginService service) const;

    void SetPeriodicRefresh(bool refresh) { m_PeriodicRefresh = refresh; }
    void SetLinker(tLinker linker) { m_linker = std::move(linker); }
    eQXLoginService GetPendingLinkService() const { return m_PendingLinkService; }
    // An identifier names the provider's account when it starts with the provider id and "_".
    static bool IdentifierIsOfProvider(const std::string &identifier, const std::string &provider);

    void HandleEvent(CServiceAuthenticateUserResult *event, bool &stop) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;

private:
    void ApplyServiceState(eQXLoginService service, SServiceEntry &entry);
    void MergeLookupResults();
    bool HasProviderLinkTry(eQXLoginService service) const;
    void ReportLinkFailure(eQXLoginService service, const LoginCompleted &event, bool open);

    bool m_Initialised = false;
    SFriendListSystems m_systems;
    std::map<eQXLoginService, SServiceEntry> m_Services;
    std::map<std::string, SFriendRecord> m_Friends; // by identifier
    bool m_Busy = false;
    bool m_LookupSent = false;
    bool m_ResultsProcessed = false;
    bool m_FriendsAdded = false;
    bool m_PeriodicRefresh = true;
    eQXLoginService m_PendingLinkService = eQXLoginService_None;
    tLinker m_linker;
};
