#pragma once

#include "servers/WebAPI/LoopbackRefusalLog.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CServerDatabase;

// The account calls of the loopback web API:
// - "/user/login/{gamecenter,apple}": a known identifier gets a new session and its user
//   ({"session":{"sessionID","expires"},"user":{...}}), an unknown one "ERR_USER_CANNOT_FIND_VELO" (503 unless
//   scripted as 200). The new session ends the account's session of the same device (the call's), and the
//   account's oldest once it holds kMaxSessionsPerAccount; a session ends at its "expires" too, and an ended
//   one is no caller's any more (every service refuses it, "/user/current" with "ERR_NOT_LOGGED_IN");
// - "/user/create/{gamecenter,apple}": a new account for the identifier, answered with its user and no session;
// - "/user/link/gamecenter/session", "/user/link/provider/session": the identifier joins the account of the
//   call's session, which must be one this server handed out; an identifier of another account is refused
//   (409 "ERR_IDENTIFIER_TAKEN"): only that account's own login reaches it;
// - "/user/current": the user of the call's session, or "ERR_NOT_LOGGED_IN";
// - "/user/search": {"users":{key:user}} for the keys ("gc_" + identifier, ...) that name an account;
// - "/user/link/gamecenter/merge": {"identifiers":[older, team-scoped]} from a session this server handed out:
//   each non-empty identifier joins the session's account as "gc", answered "{}"; kept for GetMerges. One of
//   another account is refused as a link is (and neither joins); anything else with 403 ("ERR_NOT_LOGGED_IN" or
//   "ERR_INVALID_DATA").
// Every provider call checks the confirmation like the real service: "v2-" + md5(identifier + md5(salt)); a
// tampered or missing one is refused with 403 "ERR_INVALID_CONFIRMATION". User records carry every field a
// user must have. State is read and changed under the login family's lock. With a database the accounts (the provider
// logins a device signs in with), the users and the sessions are written before the answer that hands them out.
// Accounts are made at most kMaxAccountsPerDevice a device and kMaxAccountsPerWindow in all within
// kAccountWindow; one more is refused with 429 "ERR_TOO_MANY_ACCOUNTS" (logged once a minute). A device makes
// one account when the game first signs in.
class CLoopbackLogin
{
public:
    static constexpr size_t kMaxAccountsPerDevice = 5;
    static constexpr size_t kMaxAccountsPerWindow = 100;
    static constexpr std::chrono::minutes kAccountWindow {10};

    static constexpr size_t kSessionIDBytes = 16;
    static constexpr const char *kRefusedConfirmation = "ERR_INVALID_CONFIRMATION";
    static constexpr const char *kNoAccount = "ERR_USER_CANNOT_FIND_VELO";
    static constexpr const char *kNotLoggedIn = "ERR_NOT_LOGGED_IN";
    static constexpr const char *kTakenIdentifier = "ERR_IDENTIFIER_TAKEN";
    static constexpr uint64_t kDefaultSessionLifetimeMS = 24ull * 3600 * 1000;
    static constexpr size_t kMaxSessionsPerAccount = 16;

    // Registers the handlers on api, which must outlive this.
    CLoopbackLogin(CLoopbackWebAPI &api, std::string salt);

    // Reads the kept accounts, users and sessions and keeps every later one in database, which must outlive
    // this. False (nothing taken over) when they cannot be read.
    bool AttachDatabase(CServerDatabase &database);

    // An account reached by the provider's identifier ("gc" or "apl" and the identifier).
    void AddAccount(const std::string &provider, const std::string &identifier, const std::string &userID);
    // Other bounds on the accounts made within kAccountWindow (a bench that makes many).
    void SetAccountLimits(size_t perDevice, size_t perWindow);
    // One expiry for every session handed out from now on, in ms since 1970 (0: each lasts its lifetime).
    void SetSessionExpiry(uint64_t expiresMS);
    // How long a session handed out from now on lasts (kDefaultSessionLifetimeMS unless set).
    void SetSessionLifetime(uint64_t lifetimeMS);
    // Milliseconds since 1970 for the sessions' ends; unset: the system clock.
    void SetClock(std::function<int64_t()> nowMS);
    // The account's live sessions now.
    std::vector<std::string> GetLiveSessions(const std::string &userID);
    // The HTTP status of the "no account" answer: 503 (the default) or 200.
    void SetNoAccountStatus(int status);
    // A session of the user as a login would hand it out, for a token the test writes itself.
    std::string IssueSession(const std::string &userID);
    // What the account page hands the game after an e-mail login: the base64 text of the signed login answer
    // (a new session of the user), as carried in "/login?data=".
    std::string MintWebLogin(const std::string &userID);
    // Serves the account pages ("/sdk/..."): a page that reports itself loaded and then logs in as the user.
    void ServeAccountPage(const std::string &userID);
    // Serves the profile page ("/sdk/profile.html") that MANAGE PROFILE shows: the account the game tells it
    // (name, id, linked services) and a Close button; it changes nothing.
    void ServeProfilePage();
    // The providers linked to the user's account.
    std::set<std::string> GetProviders(const std::string &userID);
    // The user of the account the Game Center identifier reaches, "" for none.
    std::string GetGameCenterUser(const std::string &identifier);
    // The user of a session this server handed out, "" for none; whether the session's user is the account id or
    // owns the Game Center identifier; whether the id is one of an account's user. Each takes the login's lock,
    // which comes after every other family's: another service's handler may ask.
    std::string UserOfSession(const std::string &session) const;
    bool SessionOwns(const std::string &session, const std::string &id) const;
    bool IsUser(const std::string &userID) const;
    // The display name of a user ("Loopback " and the id until it names one), "" for an empty id; under the
    // login's lock as those above.
    std::string DisplayNameOf(const std::string &userID) const;
    // The same under the login's lock.
    std::string UserOfSessionLocked(const std::string &session) const;
    // Under the API's lock: the session was handed out and has neither ended nor expired.
    bool IsSessionLiveLocked(const std::string &session) const;
    bool SessionOwnsLocked(const std::string &session, const std::string &id) const;
    bool IsUserLocked(const std::string &userID) const;
    // The identifier pairs of the merges accepted so far, in order.
    std::vector<std::pair<std::string, std::string>> GetMerges();

private:
    struct SAccountUser
    {
        std::string displayName;
        std::set<std::string> providers;
    };

    SWebAPIReply Login(const std::string &provider, const SWebAPICall &call);
    SWebAPIReply Create(const std::string &provider, const SWebAPICall &call);
    SWebAPIReply Link(const std::string &provider, const SWebAPICall &call);
    SWebAPIReply Current(const SWebAPICall &call);
    SWebAPIReply Search(const SWebAPICall &call);
    SWebAPIReply Merge(const SWebAPICall &call);
    // The identifier of a call whose confirmation holds, or "" (with refusal set) when it does not.
    std::string ConfirmedIdentifier(const SWebAPICall &call, SWebAPIReply &refusal) const;
    SAccountUser &UserRecord(const std::string &userID);
    // Whether the account key may join the user's account: a key of no account, or of the user's own. (Holding
    // the key's login is the only proof of owning it; a caller with that proof signs in as its account.)
    bool MayTake(const std::string &accountKey, const std::string &userID) const;
    // A session of the user on the device ("" for none known), ending the user's session of that device and
    // the oldest past the account's bound.
    std::string NewSession(const std::string &userID, const std::string &device);
    void EndSession(std::string sessionID, std::vector<std::string> &ended);
    int64_t NowMS() const;
    uint64_t NewExpiry() const;
    void SetAccount(const std::string &accountKey, const std::string &userID);
    void DropAccount(const std::string &accountKey);
    std::string MintLocked(const std::string &userID);
    json_spirit::mObject UserObject(const std::string &userID);
    // Writes the account key's user, the user's record, the session and the counters (each when not empty) and
    // removes the ended sessions, in one transaction; true without a database.
    bool Persist(const std::string &accountKey, const std::string &userID, const std::string &session,
                 const std::vector<std::string> &ended = {});
    // Gives a sessions table of an older database its device and expiry (its sessions then end at once).
    static bool UpgradeSessions(CServerDatabase &database);

    CLoopbackWebAPI::CFamily m_api;
    std::string m_salt;
    // provider + ":" + identifier -> user id, and each user's number of them (changed together, by SetAccount
    // and DropAccount): whether an id is an account's user is one look-up.
    std::map<std::string, std::string> m_accounts;
    std::map<std::string, size_t> m_accountKeysOfUser;
    std::map<std::string, SAccountUser> m_users;
    // How the display names read (LoopbackNames::Key) -> the spellings taken.
    std::map<std::string, std::set<std::string>> m_nameSpellings;
    struct SSession
    {
        std::string user;
        std::string device;
        uint64_t expiresMS = 0;
    };
    std::map<std::string, SSession> m_sessions;
    // Held, beside the family's lock, by every change of m_sessions, and alone by the web API's session check
    // (which runs under the API's routing lock, so it may not take the family's): taken last, nothing taken in it.
    mutable std::mutex m_sessionsChange;
    // user id -> its sessions' ids; expiry -> the sessions that end then.
    std::map<std::string, std::set<std::string>> m_userSessions;
    std::multimap<uint64_t, std::string> m_sessionsByExpiry;
    uint64_t m_expiresMS = 0;
    uint64_t m_lifetimeMS = kDefaultSessionLifetimeMS;
    std::function<int64_t()> m_clock;
    int m_noAccountStatus = 503;
    // Sessions handed out so far.
    int m_sessionCount = 0;
    int m_userCount = 0;
    std::vector<std::pair<std::string, std::string>> m_merges;
    CServerDatabase *m_database = nullptr;
    // Whether one more account may be made from the device now; counts it when it may.
    bool TakeAccountSlot(const std::string &device);
    // The accounts made within the window, oldest first, and how many of them each device made.
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> m_madeAccounts;
    std::map<std::string, size_t> m_madePerDevice;
    size_t m_maxAccountsPerDevice = kMaxAccountsPerDevice;
    size_t m_maxAccountsPerWindow = kMaxAccountsPerWindow;
    CLoopbackRefusalLog m_refusals {"local login"};
};
