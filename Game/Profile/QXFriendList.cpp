/*
 * Matches the friends a social service reports with game accounts and links an authenticated
 * service to the signed-in account. Init builds the service table. Update, run once a frame, then
 * takes each service from a pending friend request to LookupUsersForService, which files
 * identifiers in m_Friends and passes them to the shared lookup; once that lookup is idle,
 * MergeLookupResults writes the accounts into m_Friends. m_Busy, m_LookupSent and
 * m_ResultsProcessed carry this progress between frames. Separately, an authentication event may
 * start a link, and the next LoginCompleted ends it and records the try in the profile.
 */
#include "Game/Profile/QXFriendList.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Profile/FriendServiceGamecenter.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXMassUserLookup.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <list>
#include <set>

namespace FriendListDetail
{
constexpr int kAnalyticsGlobal = 0;
constexpr unsigned kAnalyticsBackEnds = 2;

// Services whose link one of the lists asked for and whose outcome has not come: every open list handles the
// same authentication, and only one may ask.
std::set<eQXLoginService> &LinksInFlight()
{
    // One set for the whole process, created at first use, so lists owned by different screens see
    // each other's requests.
    static std::set<eQXLoginService> links;
    return links;
}

QXSession *Session() { return QXManager::Instance()->GetSession(); }

bool SessionOpen() { return !Session()->GetSessionID().empty(); }
} // namespace FriendListDetail

// A list destroyed while its link is unanswered must give the service back. Otherwise the insert
// in the authentication handler would fail in every later list and the link would not be asked for
// again.
QXFriendList::~QXFriendList()
{
    if (m_PendingLinkService != eQXLoginService_None)
        FriendListDetail::LinksInFlight().erase(m_PendingLinkService);
}

bool QXFriendList::IdentifierIsOfProvider(const std::string &identifier, const std::string &provider)
{
    // The size test runs before the index into the identifier and also demands at least one
    // character after the underscore. For provider "ab", "ab_7" passes (4 > 3), while "ab_" (3 > 3
    // is false) and "abc7" (no underscore at index 2) do not.
    return !provider.empty() && identifier.size() > provider.size() + 1 && identifier.compare(0, provider.size(), provider) == 0 &&
           identifier[provider.size()] == '_';
}

void QXFriendList::Init(const SFriendListSystems &systems)
{
    // Stored first because ApplyServiceState below reads the profile from it to learn of earlier
    // link tries.
    m_systems = systems;
    m_LookupSent = false;
    m_ResultsProcessed = false;
    CObserver<CServiceAuthenticateUserResult>::Subscribe(systems.eventManager);
    CObserver<LoginCompleted>::Subscribe(systems.eventManager);
    SServiceEntry &entry = m_Services[eQXLoginService_GameCenter];
    entry.m_Service = std::make_shared<CFriendServiceGamecenter>(systems.eventManager, systems.gameCenter);
    entry.m_IdPrefix = CFriendServiceGamecenter::kIdPrefix;
    entry.m_DisplayName = "Game Center";
    ApplyServiceState(eQXLoginService_GameCenter, entry);
    m_Initialised = true;
}

void QXFriendList::StartLookup()
{
    if (!m_Initialised)
    {
        QX_PRINT("ATTEMPT TO StartLookup() ON UNINITIALIZED QXFriendList");
        return;
    }
    // Makes IsLookupComplete false until a new merge has run. Friends already known stay in
    // m_Friends and can still be read meanwhile.
    m_ResultsProcessed = false;
    RefreshFriendInfo();
}

void QXFriendList::RefreshFriendInfo()
{
    if (!m_Initialised)
    {
        QX_PRINT("ATTEMPT TO RefreshFriendInfo() ON UNINITIALIZED QXFriendList");
        return;
    }
    m_Busy = false;
    for (auto &[service, entry] : m_Services)
        ApplyServiceState(service, entry);
    // ApplyServiceState does not touch m_Busy, so it is raised here; IsLookupComplete then stays
    // false even if it is asked before the next Update.
    for (auto &[service, entry] : m_Services)
    {
        if (!entry.m_InUse)
            continue;
        entry.m_RequestPending = true;
        m_Busy = true;
    }
}

void QXFriendList::LookupUsersForService(const eQXLoginService &service)
{
    if (!m_Initialised)
    {
        QX_PRINT("ATTEMPT TO LookupUsersForService() ON UNINITIALIZED QXFriendList");
        return;
    }
    const auto found = m_Services.find(service);
    if (found == m_Services.end())
        return;
    const SServiceEntry &entry = found->second;
    std::list<std::string> identifiers;
    for (const std::string &id : entry.m_Service->GetFriendIDs())
    {
        const std::string identifier = entry.m_IdPrefix + "_" + id;
        // The service is asked for a friend's details only when the identifier is new. A known
        // record is left alone, so account data from an earlier merge survives a refresh.
        if (m_Friends.emplace(identifier, SFriendRecord()).second)
        {
            m_Friends[identifier] = entry.m_Service->GetFriendInfo(id);
            m_FriendsAdded = true;
        }
        // Known identifiers are passed on as well; the lookup itself skips those it has already
        // searched.
        identifiers.push_back(identifier);
    }
    // Set even without a lookup object: Update then calls MergeLookupResults, which only marks the
    // results as processed, so waiting callers still finish.
    m_LookupSent = true;
    m_ResultsProcessed = false;
    if (m_systems.massUserLookup != nullptr)
        m_systems.massUserLookup->Lookup(identifiers);
}

void QXFriendList::Update(const GameTime &time)
{
    if (!m_Initialised)
        return;
    // Recomputed each frame: it ends up true only when a service in use is still loading its
    // friend list.
    m_Busy = false;
    if (m_Services.empty())
    {
        m_LookupSent = true;
        m_ResultsProcessed = true;
        return;
    }
    bool anyInUse = false;
    for (auto &[service, entry] : m_Services)
    {
        if (!entry.m_InUse)
            continue;
        anyInUse = true;
        if (entry.m_RequestPending)
        {
            if (entry.m_Service->IsFriendListLoaded())
            {
                entry.m_RequestPending = false;
                LookupUsersForService(service);
            }
            else
            {
                m_Busy = true;
            }
        }
        else if (m_PeriodicRefresh)
        {
            // The timer runs only while no request is pending. It starts at 0, so the first frame
            // after the first list arrives already sends another request. Adding the period
            // instead of assigning it keeps the overshoot: with 0.5 s elapsed, 0 becomes -0.5 and
            // then 199.5.
            entry.m_RefreshTimer -= time.elapsed;
            if (entry.m_RefreshTimer <= 0.0f)
            {
                entry.m_RefreshTimer += kRefreshSeconds;
                entry.m_Service->RequestFriends();
                // The list's arrival leads to a new lookup, which clears m_ResultsProcessed.
                // IsLookupComplete can therefore turn false again after having been true.
                entry.m_RequestPending = true;
            }
        }
    }
    // With no service in use there is nothing to wait for, so the lookup counts as complete with
    // whatever m_Friends holds.
    if (!anyInUse)
    {
        m_LookupSent = true;
        m_ResultsProcessed = true;
        return;
    }
    const QXMassUserLookup *lookup = m_systems.massUserLookup;
    // Merging waits until the shared lookup has neither requests in flight nor identifiers queued,
    // including those of other lists. m_LookupSent stays set after the first lookup, so a merge
    // may also run while a service is still loading; m_Busy keeps IsLookupComplete false then.
    if (m_LookupSent && !m_ResultsProcessed && (lookup == nullptr || (lookup->m_InFlight == 0 && lookup->m_Pending.empty())))
        MergeLookupResults();
}

// Works in two passes per account: the first finds out whether any of its identifiers is a friend
// in this list, the second writes the account under all its identifiers. Accounts that only
// another list asked about match nothing and are skipped.
void QXFriendList::MergeLookupResults()
{
    QXMassUserLookup *lookup = m_systems.massUserLookup;
    if (lookup == nullptr)
    {
        m_ResultsProcessed = true;
        return;
    }
    // Every account found so far: the lookup never searches an identifier again, so an account another list
    // (or an earlier lookup) found would otherwise never reach this one.
    for (const auto &[accountID, found] : lookup->m_Found)
    {
        SFriendRecord account;
        account.m_AccountID = found.user.qxapiID;
        account.m_Name = found.user.displayName;
        account.m_Online = found.user.online;
        std::map<std::string, std::string> identifiers; // provider id -> identifier
        // Keeps only identifiers whose provider the account still lists as available. There is one
        // per provider, so a later identifier of the same provider replaces an earlier one.
        for (const std::string &identifier : found.identifiers)
            for (const std::string &provider : found.user.providersAvailable)
                if (IdentifierIsOfProvider(identifier, provider))
                    identifiers[provider] = identifier;
        bool matched = false;
        std::string serviceID;
        for (const auto &[provider, identifier] : identifiers)
        {
            const auto known = m_Friends.find(identifier);
            if (known == m_Friends.end())
                continue;
            SFriendRecord &record = known->second;
            record.m_AccountID = account.m_AccountID;
            record.m_Name = account.m_Name;
            record.m_Online = account.m_Online;
            record.m_Duplicate = false;
            record.m_Identifiers = identifiers;
            // When several identifiers match, the service of the last one in provider order is
            // kept for the whole account.
            serviceID = record.m_ServiceID;
            matched = true;
        }
        if (!matched)
            continue;
        account.m_ServiceID = serviceID;
        account.m_Identifiers = identifiers;
        // One account may be reached through several providers, so only its first identifier in
        // provider order stays visible. With "a_1" and "b_7" on one account, "a_1" is shown and
        // "b_7" becomes the duplicate that both getters leave out. The index operator adds a
        // record for an identifier that was not in the list before.
        bool first = true;
        for (const auto &[provider, identifier] : identifiers)
        {
            SFriendRecord &record = m_Friends[identifier];
            record = account;
            record.m_Duplicate = !first;
            first = false;
        }
    }
    m_ResultsProcessed = true;
    // The lookup object is shared, but this class reads m_Found, so clearing the unread list hides
    // no account from another friend list.
    lookup->m_FoundSinceRead.clear();
}

bool QXFriendList::IsLookupComplete() const { return m_Initialised && m_LookupSent && m_ResultsProcessed && !m_Busy; }

std::vector<SFriendRecord> QXFriendList::GetFriendsWithAccount() const
{
    std::vector<SFriendRecord> friends;
    for (const auto &[identifier, record] : m_Friends)
        if (!record.m_Duplicate && !record.m_AccountID.empty())
            friends.push_back(record);
    return friends;
}

// A friend belongs here until a merge gives the record an account ID, so before IsLookupComplete
// the result may include friends whose account has just not been found yet.
std::vector<SFriendRecord> QXFriendList::GetFriendsWithoutAccount() const
{
    std::vector<SFriendRecord> friends;
    for (const auto &[identifier, record] : m_Friends)
        if (!record.m_Duplicate && record.m_AccountID.empty())
            friends.push_back(record);
    return friends;
}

// Tests m_InUse, not the linked bit: an authenticated service whose link was tried counts here
// even if the account does not list it.
bool QXFriendList::HasLinkedService() const
{
    return std::any_of(m_Services.begin(), m_Services.end(), [](const auto &service) { return service.second.m_InUse; });
}

int QXFriendList::GetServiceStatus(eQXLoginService service) const
{
    const auto found = m_Services.find(service);
    if (found == m_Services.end())
        return 0;
    // The two bits are independent: 1 is authenticated only, 256 linked only, 257 both. The linked
    // bit needs an open session, since the providers come from the signed-in user.
    int status = found->second.m_Service->IsAuthenticated() ? kStatusAuthenticated : 0;
    if (FriendListDetail::SessionOpen())
    {
        const std::vector<std::string> &providers = FriendListDetail::Session()->GetUserID().providersAvailable;
        if (std::find(providers.begin(), providers.end(), found->second.m_IdPrefix) != providers.end())
            status |= kStatusLinked;
    }
    return status;
}

bool QXFriendList::IsServiceAuthenticated(eQXLoginService service) const
{
    return (GetServiceStatus(service) & kStatusAuthenticated) != 0;
}

// Without authentication (status 0 or 256) the answer is yes, and with both bits (257) it is no.
// Authenticated but unlinked (1) prompts only until a link try is recorded in the profile.
bool QXFriendList::ShouldPromptServiceLink(eQXLoginService service) const
{
    const int status = GetServiceStatus(service);
    if ((status & kStatusAuthenticated) == 0)
        return true;
    if ((status & kStatusLinked) != 0)
        return false;
    return !HasProviderLinkTry(service);
}

bool QXFriendList::HasProviderLinkTry(eQXLoginService service) const
{
    return m_systems.profile != nullptr && m_systems.profile->HasProviderLinkTry(service);
}

// Decides whether the service supplies friends and, if so, requests its list on each call. Before
// a link try the service must be both authenticated and linked; once a try is recorded,
// authentication alone is enough, whatever the outcome of the link was.
void QXFriendList::ApplyServiceState(eQXLoginService service, SServiceEntry &entry)
{
    const int status = GetServiceStatus(service);
    const bool authenticated = (status & kStatusAuthenticated) != 0;
    entry.m_InUse = HasProviderLinkTry(service) ? authenticated : authenticated && (status & kStatusLinked) != 0;
    if (!entry.m_InUse)
        return;
    entry.m_Service->RequestFriends();
    entry.m_RequestPending = true;
}

void QXFriendList::HandleEvent(CServiceAuthenticateUserResult *event, bool &)
{
    const auto found = m_Services.find(event->m_Service);
    if (found == m_Services.end() || event->m_Result != 0 || !FriendListDetail::SessionOpen())
        return;
    // Must come before the test below: m_InUse then tells whether the service is already linked or
    // was tried before, and in both cases no link is asked for.
    ApplyServiceState(found->first, found->second);
    // The insert doubles as the claim: the first list to handle the event gets the service, the
    // others see false and stop with no pending link of their own.
    if (found->second.m_InUse || !FriendListDetail::LinksInFlight().insert(found->first).second)
        return;
    // Set before the request goes out, so a LoginCompleted sent during the call already finds the
    // pending service.
    m_PendingLinkService = found->first;
    if (m_linker)
        m_linker(found->first);
    else
        FriendListDetail::Session()->Link(found->first, 1);
}

void QXFriendList::HandleEvent(LoginCompleted *event, bool &)
{
    const int state = event->m_State;
    if (state == QXSessionStateOpen || state == QXSessionStateOpenNewUser)
        for (auto &[service, entry] : m_Services)
            ApplyServiceState(service, entry);
    // No entry is ever made for eQXLoginService_None, so a list without a pending link finds
    // nothing and skips the whole block.
    const auto pending = m_Services.find(m_PendingLinkService);
    if (pending != m_Services.end())
    {
        FriendListDetail::LinksInFlight().erase(pending->first);
        // Must run before the try is recorded: until then m_InUse also requires the linked bit, so
        // a false value below means that the account did not gain the provider.
        ApplyServiceState(pending->first, pending->second);
        if (CPlayerProfileV1 *profile = m_systems.profile)
        {
            // Recorded for failed links too. The authentication handler will then not ask for this
            // link again, and ShouldPromptServiceLink stops prompting while the service is
            // authenticated.
            profile->AddProviderLinkTry(pending->first);
            profile->MarkDirty();
            profile->Save(m_systems.fileIO, nullptr);
        }
        if (state == QXSessionStateOpen || state == QXSessionStateOpenNewUser || state == QXSessionStateNoChange)
        {
            if (!pending->second.m_InUse)
                ReportLinkFailure(pending->first, *event, true);
            // Evaluated again now that the try is recorded: an authenticated service supplies
            // friends from here on even if its link failed.
            ApplyServiceState(pending->first, pending->second);
        }
        else if (state == QXSessionStateClosedLoginFailed)
        {
            ReportLinkFailure(pending->first, *event, false);
        }
    }
    // Any LoginCompleted, whatever its state, ends the wait; a later one is not taken for the
    // answer to this link.
    m_PendingLinkService = eQXLoginService_None;
}

// open selects the log text and the "state" value: true when the session is open but the provider
// is absent from the account, false when the login itself failed. The analytics event is sent in
// both cases.
void QXFriendList::ReportLinkFailure(eQXLoginService service, const LoginCompleted &event, bool open)
{
    const std::string name = LoginServiceToString(service);
    if (open)
        QX_PRINT("Pretty sure we've failed to link the currently authenticated %s account to the current VeLO "
                 "Session. Reason: %s",
                 name.c_str(), event.m_Error.reason.c_str());
    else
        QX_PRINT("Failed to log into velo session using %s. Reason: %s", name.c_str(), event.m_Error.reason.c_str());
    AnalyticsEventBuilder report("linkSocialAccountError");
    report.AddAnalyticsString("state", open ? "open" : "closed")
        .AddAnalyticsString("accountService", name)
        .AddAnalyticsString("reason", event.m_Error.reason);
    QFAnalytics::Instance()->LogEvent(report, true, FriendListDetail::kAnalyticsGlobal,
                                      FriendListDetail::kAnalyticsBackEnds);
}
