/*
 * Keeps accounts, users and login sessions in memory, answers the web API's /user calls from them
 * and writes changes to a database once one is attached. An account key is a provider, a colon and
 * an identifier, and it maps to a user id; a login finds the user by that key and opens a session,
 * and later calls find the user through the session id. The handlers run under the login's lock,
 * which the Locked methods and table helpers expect to be held, while the entry points for other
 * callers take it through WithState. The session table has a second mutex for the session check.
 * Attaching a database replaces what is in memory, so accounts belong after it.
 */
#include "servers/WebAPI/LoopbackLogin.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/WebAPI/LoopbackNames.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

namespace
{
constexpr int kForbidden = 403;

// The account page: it reports itself loaded, and once the game has told it the providers it completes a
// login with the data the server put in it.
constexpr const char *kAccountPageHead = R"(<!doctype html>
<html><head><title>Account</title></head><body><p>Account</p><script>
)";
// Reads the script variable loginData, which ServeAccountPage declares between head and tail; the
// three pieces must be joined in that order inside the one script element.
constexpr const char *kAccountPageTail = R"(var $ = {api: {
  app: {setAppInfo: function (info) { window.appInfo = info; },
        setCurrentProviders: function () { location.href = "http://login?data=" + loginData + "&new=false"; },
        userDetailsBackup: function () {}, setSession: function () {}},
  user: {login: {sessionIsAvailable: function () {}, showToolTipWithText: function () {}},
         update: {sessionIsAvailable: function () {}}}}};
window.addEventListener("load", function () { location.href = "http://loaded"; });
</script></body></html>
)";
// The account as the game's web view tells it after the page reports itself loaded, shown as text only.
constexpr const char *kProfilePage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Your account</title>
<style>body{font-family:sans-serif;background:#1e3a6e;color:#fff;text-align:center;margin:2em}
button{font-size:1.2em;padding:.5em 2em;margin-top:1.5em}</style></head>
<body><h1>Your account</h1>
<p id="name">Not signed in</p><p id="id"></p><p id="providers"></p>
<p>This account is kept by the game servers running on this computer.</p>
<button id="close" onclick="location.href='http://close'">Close</button>
<script>
function show(id, text) { document.getElementById(id).textContent = text; }
var $ = {api: {
  app: {setAppInfo: function () {},
        setCurrentProviders: function (list) {
          show("providers", list.length ? "Linked: " + list.join(", ") : "No service is linked"); },
        userDetailsBackup: function (id, name) { show("name", name || "Player"); show("id", "Account " + id); },
        setSession: function () {}},
  user: {login: {sessionIsAvailable: function () {}, showToolTipWithText: function () {}},
         update: {sessionIsAvailable: function () {}}}}};
window.addEventListener("load", function () { location.href = "http://loaded"; });
</script></body></html>
)";
constexpr int kConflict = 409;
// A display name a create may give: at most this many bytes, held to the rules of every player-chosen name.
constexpr size_t kMaxDisplayNameBytes = 64;

// A missing member and one that is not text both come back as empty text, so callers test for
// empty and need no separate type check.
std::string TextMember(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str() : "";
}

// The status and the error type are set apart from each other because a refusal may still carry
// status 200, as in Current.
SWebAPIReply Refusal(int status, const char *type, const std::string &reason)
{
    SWebAPIReply reply;
    reply.status = status;
    reply.errorType = type;
    reply.errorReason = reason;
    return reply;
}

// Only the data is filled in; the status and the error fields keep the reply's defaults.
SWebAPIReply DataReply(const json_spirit::mObject &data)
{
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(data));
    return reply;
}

// The call's data as an object; empty for anything else.
json_spirit::mObject DataObject(const SWebAPICall &call)
{
    json_spirit::mValue data;
    if (!json_spirit::read(call.data, data) || data.type() != json_spirit::obj_type)
        return {};
    return data.get_obj();
}
}

// The handlers capture this, so the object must stay at its address for as long as the API can
// call them. The texts "gc" and "apl" become the first part of the stored account keys: changing
// one would leave the accounts already stored under it unfound.
CLoopbackLogin::CLoopbackLogin(CLoopbackWebAPI &api, std::string salt)
    : m_api(api, eWebAPIFamily::Login), m_salt(std::move(salt))
{
    m_api.Handle("/user/login/gamecenter", [this](const SWebAPICall &call) { return Login("gc", call); });
    m_api.Handle("/user/login/apple", [this](const SWebAPICall &call) { return Login("apl", call); });
    m_api.Handle("/user/create/gamecenter", [this](const SWebAPICall &call) { return Create("gc", call); });
    m_api.Handle("/user/create/apple", [this](const SWebAPICall &call) { return Create("apl", call); });
    m_api.Handle("/user/link/gamecenter/session", [this](const SWebAPICall &call) { return Link("gc", call); });
    // The provider is named in the call's data.
    m_api.Handle("/user/link/provider/session", [this](const SWebAPICall &call) { return Link("", call); });
    m_api.Handle("/user/current", [this](const SWebAPICall &call) { return Current(call); });
    m_api.Handle("/user/search", [this](const SWebAPICall &call) { return Search(call); });
    m_api.Handle("/user/link/gamecenter/merge", [this](const SWebAPICall &call) { return Merge(call); });
    // A login or create carries the identifier and opens a session: taken once, whatever device it names.
    for (const char *path : {"/user/login/gamecenter", "/user/login/apple", "/user/create/gamecenter", "/user/create/apple"})
        m_api.TakeOncePerSignature(path);
    // This check takes only m_sessionsChange and not the login's lock. For that reason each change
    // to m_sessions is made with both held, while code under the login's lock may read the table
    // without the mutex.
    m_api.SetSessionCheck(
        [this](const std::string &session)
        {
            std::lock_guard change(m_sessionsChange);
            return IsSessionLiveLocked(session);
        });
}

namespace
{
// Row names in the counters table. A missing row reads as 0, so a renamed user counter would make
// Create hand out loopback-user-1 a second time.
constexpr const char *kSessionCounter = "login.sessions";
constexpr const char *kUserCounter = "login.users";

// The set's order makes the text the same for the same providers: gc and apl give "apl,gc".
// SplitProviders cuts at the comma, so a name comes back whole only if it has none.
std::string JoinProviders(const std::set<std::string> &providers)
{
    std::string joined;
    for (const std::string &provider : providers)
        joined += (joined.empty() ? "" : ",") + provider;
    return joined;
}

std::set<std::string> SplitProviders(const std::string &joined)
{
    std::set<std::string> providers;
    size_t start = 0;
    while (start < joined.size())
    {
        // Without a further comma find gives npos, which min brings down to the text's length, so
        // the last piece is taken too. For "apl,gc" the ends are 3 and 6; start then becomes 7 and
        // the loop stops.
        const size_t end = std::min(joined.find(',', start), joined.size());
        // Empty pieces, as between two commas in a row, are not providers and are passed over.
        if (end > start)
            providers.insert(joined.substr(start, end - start));
        start = end + 1;
    }
    return providers;
}
} // namespace

// Adds the device and expires_ms columns to a sessions table that lacks them. Rows that were there
// before get an expiry of 0, so the delete that follows in AttachDatabase removes them and their
// players sign in again.
bool CLoopbackLogin::UpgradeSessions(CServerDatabase &database)
{
    bool expiry = false;
    bool device = false;
    if (!database.Query("PRAGMA table_info(sessions)", {}, [&](const CServerDatabase::tValues &row) {
            // Each row describes one column of the table, with the column's name in the second
            // field.
            expiry = expiry || (row.size() > 1 && row[1].text == "expires_ms");
            device = device || (row.size() > 1 && row[1].text == "device");
        }))
        return false;
    // A column already present skips its ALTER, which would fail on a duplicate name, so running
    // this at each start changes nothing after the first time.
    return (device || database.Execute("ALTER TABLE sessions ADD COLUMN device TEXT NOT NULL DEFAULT ''", {})) &&
           (expiry || database.Execute("ALTER TABLE sessions ADD COLUMN expires_ms INTEGER NOT NULL DEFAULT 0", {}));
}

// Everything is read into local tables first, and the members are replaced only when all reads
// succeeded; on false the tables in memory and the database in use are as before. Accounts and
// sessions already in memory are replaced, not merged.
bool CLoopbackLogin::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, std::string> accounts;
            std::map<std::string, SAccountUser> users;
            std::map<std::string, SSession> sessions;
            int sessionCount = 0;
            int userCount = 0;
            using tRow = CServerDatabase::tValues;
            // A clock before the epoch is taken as 0, since a negative value would become a huge
            // unsigned time and end all sessions. In the chain below the upgrade must come first,
            // because the delete and the session query name the columns it adds.
            const auto now = static_cast<uint64_t>(std::max<int64_t>(NowMS(), 0));
            // Sessions that ended while the servers were away are gone.
            const bool read =
                UpgradeSessions(database) &&
                database.Execute("DELETE FROM sessions WHERE expires_ms <= ?",
                                 {SServerDatabaseValue::Int(static_cast<int64_t>(now))}) &&
                database.Query("SELECT provider_key, user_id FROM accounts", {},
                               [&](const tRow &row) { accounts[row[0].text] = row[1].text; }) &&
                database.Query("SELECT user_id, display_name, providers FROM users", {},
                               [&](const tRow &row) { users[row[0].text] = {row[1].text, SplitProviders(row[2].text)}; }) &&
                database.Query("SELECT session_id, user_id, device, expires_ms FROM sessions", {},
                               [&](const tRow &row) {
                                   // The braces fill the session in the order user, device,
                                   // expiry, which has to match the columns of the query after the
                                   // id.
                                   sessions[row[0].text] = {row[1].text, row[2].text,
                                                            static_cast<uint64_t>(row[3].integer)};
                               }) &&
                database.Query("SELECT name, value FROM counters WHERE name IN (?, ?)",
                               {SServerDatabaseValue::Str(kSessionCounter), SServerDatabaseValue::Str(kUserCounter)},
                               [&](const tRow &row) {
                                   (row[0].text == kSessionCounter ? sessionCount : userCount) =
                                       static_cast<int>(row[1].integer);
                               });
            if (!read)
                return false;
            m_accounts = std::move(accounts);
            m_accountKeysOfUser.clear();
            // Counts the keys that lead to each user, so one with two linked identifiers gets 2.
            // SetAccount and DropAccount keep the count from here on.
            for (const auto &[key, user] : m_accounts)
                ++m_accountKeysOfUser[user];
            m_users = std::move(users);
            m_nameSpellings.clear();
            // Groups the exact spellings in use under their comparison key; Create looks here for
            // a name that reads like an existing one.
            for (const auto &[id, user] : m_users)
                m_nameSpellings[LoopbackNames::Key(user.displayName)].insert(user.displayName);
            {
                // Only the swap of the table needs the mutex: the session check may be reading it
                // at this moment.
                std::lock_guard change(m_sessionsChange);
                m_sessions = std::move(sessions);
            }
            m_userSessions.clear();
            m_sessionsByExpiry.clear();
            // Both indexes are derived from m_sessions and are not stored. They must name exactly
            // the sessions in it, or the expiry sweep and the limit per account would miss some.
            for (const auto &[id, session] : m_sessions)
            {
                m_userSessions[session.user].insert(id);
                m_sessionsByExpiry.emplace(session.expiresMS, id);
            }
            m_sessionCount = sessionCount;
            m_userCount = userCount;
            // From here on Persist writes to this database. Only its address is kept, so it must
            // outlive its use here.
            m_database = &database;
            return true;
        });
}

// Writes the current values from memory, so callers change the tables first and call this
// afterwards. An empty account key, user or session leaves out that part, and the ended sessions'
// rows are deleted in the same transaction. Without a database it returns true, which lets the
// login run from memory alone.
bool CLoopbackLogin::Persist(const std::string &accountKey, const std::string &userID, const std::string &session,
                             const std::vector<std::string> &ended)
{
    if (m_database == nullptr)
        return true;
    using Value = SServerDatabaseValue;
    return m_database->Transaction(
        [&]
        {
            // Once one statement fails, the ones after it are not run and the transaction's body
            // returns false.
            bool ok = true;
            // The key must already be in m_accounts: the lookup by brackets would otherwise add it
            // with an empty user.
            if (!accountKey.empty())
                ok = ok && m_database->Execute("INSERT OR REPLACE INTO accounts (provider_key, user_id) VALUES (?, ?)",
                                               {Value::Str(accountKey), Value::Str(m_accounts[accountKey])});
            if (!userID.empty())
            {
                const SAccountUser &user = UserRecord(userID);
                ok = ok && m_database->Execute(
                               "INSERT OR REPLACE INTO users (user_id, display_name, providers) VALUES (?, ?, ?)",
                               {Value::Str(userID), Value::Str(user.displayName),
                                Value::Str(JoinProviders(user.providers))});
            }
            for (const std::string &id : ended)
                ok = ok && m_database->Execute("DELETE FROM sessions WHERE session_id = ?", {Value::Str(id)});
            // An id that is not in the table is passed over, so a session is never written without
            // its user and expiry.
            if (const auto kept = m_sessions.find(session); !session.empty() && kept != m_sessions.end())
                ok = ok && m_database->Execute(
                               "INSERT OR REPLACE INTO sessions (session_id, user_id, device, expires_ms) "
                               "VALUES (?, ?, ?, ?)",
                               {Value::Str(session), Value::Str(kept->second.user), Value::Str(kept->second.device),
                                Value::Int(static_cast<int64_t>(kept->second.expiresMS))});
            // Both counters go with each write, so the numbering continues after a restart and a
            // stored user id is not given out again.
            const std::string insert = "INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)";
            ok = ok && m_database->Execute(insert, {Value::Str(kSessionCounter), Value::Int(m_sessionCount)}) &&
                 m_database->Execute(insert, {Value::Str(kUserCounter), Value::Int(m_userCount)});
            return ok;
        });
}

// Unlike Link this does not ask MayTake: an identifier that belongs to another user moves to this
// one. The key and the provider are set before Persist, which reads both from the tables.
void CLoopbackLogin::AddAccount(const std::string &provider, const std::string &identifier, const std::string &userID)
{
    m_api.WithState(
        [&]
        {
            SetAccount(provider + ":" + identifier, userID);
            UserRecord(userID).providers.insert(provider);
            Persist(provider + ":" + identifier, userID, "");
        });
}

// The new limits apply from the next create. Accounts already made inside the window still count,
// so a lowered limit takes hold at once.
void CLoopbackLogin::SetAccountLimits(size_t perDevice, size_t perWindow)
{
    m_api.WithState(
        [&]
        {
            m_maxAccountsPerDevice = perDevice;
            m_maxAccountsPerWindow = perWindow;
        });
}

// Counts the accounts made within the last kAccountWindow, per device and in all, and records a
// new one if both limits allow it. With 2 per device, a third create from the same device is
// refused until the first of the two has left the window. Calls that name no device share the
// count of the empty name.
bool CLoopbackLogin::TakeAccountSlot(const std::string &device)
{
    // The steady clock keeps the window independent of changes to the system time and of SetClock.
    const auto now = std::chrono::steady_clock::now();
    // Entries are appended in order of time, so the oldest is in front and the loop may stop at
    // the first one still inside the window.
    while (!m_madeAccounts.empty() && now - m_madeAccounts.front().first >= kAccountWindow)
    {
        const auto made = m_madePerDevice.find(m_madeAccounts.front().second);
        // A device whose count reaches 0 is removed, so the map holds only devices with an account
        // in the window.
        if (made != m_madePerDevice.end() && --made->second == 0)
            m_madePerDevice.erase(made);
        m_madeAccounts.pop_front();
    }
    // Looked up only after the old entries are gone, since the loop above can erase this device's
    // count. A refusal returns before anything is recorded and so uses up no slot.
    const auto made = m_madePerDevice.find(device);
    if (m_madeAccounts.size() >= m_maxAccountsPerWindow ||
        (made != m_madePerDevice.end() && made->second >= m_maxAccountsPerDevice))
        return false;
    m_madeAccounts.emplace_back(now, device);
    ++m_madePerDevice[device];
    return true;
}

// A value other than 0 is the exact end time of sessions opened from now on; 0 goes back to the
// lifetime. Sessions already open keep their expiry.
void CLoopbackLogin::SetSessionExpiry(uint64_t expiresMS)
{
    m_api.WithState([&] { m_expiresMS = expiresMS; });
}

// Has an effect only while no fixed expiry is set, as NewExpiry prefers that one.
void CLoopbackLogin::SetSessionLifetime(uint64_t lifetimeMS)
{
    m_api.WithState([&] { m_lifetimeMS = lifetimeMS; });
}

// Replaces the time used for sessions; an empty function goes back to the system clock.
void CLoopbackLogin::SetClock(std::function<int64_t()> nowMS)
{
    m_api.WithState([&] { m_clock = std::move(nowMS); });
}

// The filter is needed because a session past its end stays in the tables until the next
// NewSession sweeps it out.
std::vector<std::string> CLoopbackLogin::GetLiveSessions(const std::string &userID)
{
    return m_api.WithState(
        [&]
        {
            std::vector<std::string> live;
            const auto found = m_userSessions.find(userID);
            if (found != m_userSessions.end())
                std::copy_if(found->second.begin(), found->second.end(), std::back_inserter(live),
                             [this](const std::string &id) { return IsSessionLiveLocked(id); });
            return live;
        });
}

// Wall-clock time, because expiries are stored and compared again after a restart, where a steady
// clock's values would mean nothing.
int64_t CLoopbackLogin::NowMS() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// With no fixed expiry, a time of 1,000,000 and a lifetime of 60,000 give 1,060,000. A time before
// the epoch counts as 0.
uint64_t CLoopbackLogin::NewExpiry() const
{
    return m_expiresMS != 0 ? m_expiresMS : static_cast<uint64_t>(std::max<int64_t>(NowMS(), 0)) + m_lifetimeMS;
}

void CLoopbackLogin::SetNoAccountStatus(int status)
{
    m_api.WithState([&] { m_noAccountStatus = status; });
}

// With no device named, the new session does not replace another one; older ones go only by expiry
// or by the limit per account.
std::string CLoopbackLogin::IssueSession(const std::string &userID)
{
    return m_api.WithState([&] { return NewSession(userID, ""); });
}

std::string CLoopbackLogin::MintWebLogin(const std::string &userID)
{
    return m_api.WithState([&] { return MintLocked(userID); });
}

// Builds the same session and user members as Login, then signs and encodes them, so that a web
// page can pass them on as a finished login. Each call opens a new session.
std::string CLoopbackLogin::MintLocked(const std::string &userID)
{
    json_spirit::mObject session;
    const std::string id = NewSession(userID, "");
    session["sessionID"] = id;
    // NewSession has just put the id in the table, so the brackets find it and add nothing.
    session["expires"] = m_sessions[id].expiresMS;
    json_spirit::mObject answer;
    answer["session"] = session;
    answer["user"] = UserObject(userID);
    return Base64Encode(m_api.WriteSignedAnswer(DataReply(answer)));
}

// The login is minted at each request and not once here, so each load of the page opens a session
// that counts towards the account's limit. The user id is captured by value because the handler is
// called after this method has returned.
void CLoopbackLogin::ServeAccountPage(const std::string &userID)
{
    m_api.HandlePublic("/sdk/",
                       [this, userID](const SLoopbackRequest &)
                       {
                           // Runs under the login's lock.
                           SLoopbackResponse response;
                           response.headerLines.push_back("Content-Type: text/html; charset=utf-8");
                           // Base64 has no quotes, backslashes or line ends, so the text can stand
                           // in a script string without escaping.
                           response.body = std::string(kAccountPageHead) + "var loginData = \"" +
                                           MintLocked(userID) + "\";\n" + kAccountPageTail;
                           return response;
                       });
}

// The page is the same for every request and holds no account data; its script fills in the name,
// id and providers when the web view calls it.
void CLoopbackLogin::ServeProfilePage()
{
    m_api.HandlePublic("/sdk/profile.html",
                       [](const SLoopbackRequest &)
                       {
                           SLoopbackResponse response;
                           response.headerLines.push_back("Content-Type: text/html; charset=utf-8");
                           response.body = kProfilePage;
                           return response;
                       });
}

// Going through UserRecord means that an unknown id gets a record with the default name and no
// providers.
std::set<std::string> CLoopbackLogin::GetProviders(const std::string &userID)
{
    return m_api.WithState([&] { return UserRecord(userID).providers; });
}

// Empty text stands for an identifier without an account.
std::string CLoopbackLogin::GetGameCenterUser(const std::string &identifier)
{
    return m_api.WithState(
        [&]
        {
            const auto account = m_accounts.find("gc:" + identifier);
            return account != m_accounts.end() ? account->second : std::string();
        });
}

// The list is held in memory only and starts empty after a restart.
std::vector<std::pair<std::string, std::string>> CLoopbackLogin::GetMerges()
{
    return m_api.WithState([&] { return m_merges; });
}

// Finds the record or creates it, and fills an empty name, so loopback-user-3 becomes "Loopback
// loopback-user-3". The reference stays valid while other users are added, but not once this one
// is erased.
CLoopbackLogin::SAccountUser &CLoopbackLogin::UserRecord(const std::string &userID)
{
    SAccountUser &user = m_users[userID];
    if (user.displayName.empty())
        user.displayName = "Loopback " + userID;
    return user;
}

// This and the next two methods are for callers outside the login's lock; the handlers use the
// Locked forms directly.
std::string CLoopbackLogin::UserOfSession(const std::string &session) const
{
    return m_api.WithState([&] { return UserOfSessionLocked(session); });
}

bool CLoopbackLogin::SessionOwns(const std::string &session, const std::string &id) const
{
    return m_api.WithState([&] { return SessionOwnsLocked(session, id); });
}

bool CLoopbackLogin::IsUser(const std::string &userID) const
{
    return m_api.WithState([&] { return IsUserLocked(userID); });
}

// An unknown session and an ended one give the same empty text, so callers need only one test.
std::string CLoopbackLogin::UserOfSessionLocked(const std::string &session) const
{
    const auto found = m_sessions.find(session);
    return found != m_sessions.end() && IsSessionLiveLocked(session) ? found->second.user : std::string();
}

// Needs the login's lock or m_sessionsChange to be held. A session whose expiry equals the present
// time has ended, which agrees with the <= in NewSession's sweep and in AttachDatabase's delete.
bool CLoopbackLogin::IsSessionLiveLocked(const std::string &session) const
{
    const auto found = m_sessions.find(session);
    return found != m_sessions.end() && static_cast<int64_t>(found->second.expiresMS) > NowMS();
}

// The id may be the user's own id or a "gc" identifier linked to that user.
bool CLoopbackLogin::SessionOwnsLocked(const std::string &session, const std::string &id) const
{
    const std::string user = UserOfSessionLocked(session);
    // Without this test a session that is not live and an empty id would compare equal, and the
    // session would seem to own it.
    if (user.empty() || id.empty())
        return false;
    const auto account = m_accounts.find("gc:" + id);
    return id == user || (account != m_accounts.end() && account->second == user);
}

// True for an identifier nobody has and for one that is already this user's, so repeating a link
// succeeds. Callers must ask before SetAccount, which moves a key without asking.
bool CLoopbackLogin::MayTake(const std::string &accountKey, const std::string &userID) const
{
    const auto account = m_accounts.find(accountKey);
    if (account == m_accounts.end() || account->second == userID)
        return true;
    std::fprintf(stderr, "local login: a link of an identifier of another account was refused\n");
    return false;
}

// Works out the default name itself, because UserRecord would create a record and this method is
// const. The two defaults must stay the same text.
std::string CLoopbackLogin::DisplayNameOf(const std::string &userID) const
{
    return m_api.WithState(
        [&]
        {
            if (userID.empty())
                return std::string();
            const auto found = m_users.find(userID);
            return found != m_users.end() && !found->second.displayName.empty() ? found->second.displayName
                                                                                 : "Loopback " + userID;
        });
}

// A user exists while at least one account key leads to it. A record in m_users is not enough,
// since UserRecord creates one for any id asked for.
bool CLoopbackLogin::IsUserLocked(const std::string &userID) const
{
    return m_accountKeysOfUser.count(userID) != 0;
}

void CLoopbackLogin::SetAccount(const std::string &accountKey, const std::string &userID)
{
    // try_emplace leaves an existing entry alone and returns it, so this one lookup tells a new
    // key, the same user and another user apart.
    const auto [account, added] = m_accounts.try_emplace(accountKey, userID);
    if (!added && account->second == userID)
        return;
    if (!added)
    {
        // Dropping the key lowers the old user's count, and the second call then finds the key
        // free and raises the new user's, so the recursion goes one level deep.
        DropAccount(accountKey);
        SetAccount(accountKey, userID);
        return;
    }
    ++m_accountKeysOfUser[userID];
}

void CLoopbackLogin::DropAccount(const std::string &accountKey)
{
    const auto account = m_accounts.find(accountKey);
    if (account == m_accounts.end())
        return;
    // The count is lowered before the entry is erased because the user id is read from that entry.
    // At 0 the user is removed, as IsUserLocked tests only for presence.
    const auto keys = m_accountKeysOfUser.find(account->second);
    if (keys != m_accountKeysOfUser.end() && --keys->second == 0)
        m_accountKeysOfUser.erase(keys);
    m_accounts.erase(account);
}

// The id is taken by value: it may be a key of the tables it is erased from.
void CLoopbackLogin::EndSession(std::string sessionID, std::vector<std::string> &ended)
{
    const auto found = m_sessions.find(sessionID);
    if (found == m_sessions.end())
        return;
    // Several sessions can end at the same millisecond, above all with a fixed expiry, so the
    // entry is picked out by its id within that range.
    const auto range = m_sessionsByExpiry.equal_range(found->second.expiresMS);
    for (auto entry = range.first; entry != range.second; ++entry)
        if (entry->second == sessionID)
        {
            m_sessionsByExpiry.erase(entry);
            break;
        }
    // Both indexes are cleared while found is still valid, as they need its user and expiry; the
    // session itself goes last.
    const auto user = m_userSessions.find(found->second.user);
    if (user != m_userSessions.end() && user->second.erase(sessionID) != 0 && user->second.empty())
        m_userSessions.erase(user);
    {
        std::lock_guard change(m_sessionsChange);
        m_sessions.erase(found);
    }
    // The caller passes this list to Persist, which deletes the stored rows.
    ended.push_back(std::move(sessionID));
}

// Ends what has to go, opens the new session and stores both changes in one Persist call. The
// order matters: expired sessions and the device's old one go first, so that they do not push out
// a live session when the limit is applied.
std::string CLoopbackLogin::NewSession(const std::string &userID, const std::string &device)
{
    std::vector<std::string> ended;
    // Sessions past their end go, whoever's they were.
    const auto now = static_cast<uint64_t>(std::max<int64_t>(NowMS(), 0));
    // The index is sorted by expiry, so its first entry ends soonest and the sweep stops at the
    // first session still live.
    while (!m_sessionsByExpiry.empty() && m_sessionsByExpiry.begin()->first <= now)
        EndSession(m_sessionsByExpiry.begin()->second, ended);
    // One session per account and device: a new login replaces the device's; and a bounded number per account.
    std::set<std::string> held = m_userSessions.count(userID) != 0 ? m_userSessions[userID] : std::set<std::string>();
    // Runs over a copy, because EndSession erases from the user's own set and may remove that set
    // altogether.
    for (const std::string &id : held)
        if (!device.empty() && m_sessions[id].device == device)
            EndSession(id, ended);
    // Ends sessions until there is room for one more: with a limit of 5 and 5 held, one goes, and
    // the new one makes 5 again. The count test comes first because EndSession removes a user's
    // set once it is empty.
    while (m_userSessions.count(userID) != 0 && m_userSessions[userID].size() >= kMaxSessionsPerAccount)
    {
        const std::set<std::string> &left = m_userSessions[userID];
        // The oldest is the one that ends soonest, which is not always the one opened first if the
        // lifetime was changed in between.
        const std::string oldest = *std::min_element(left.begin(), left.end(), [this](const std::string &a, const std::string &b) {
            return m_sessions[a].expiresMS < m_sessions[b].expiresMS;
        });
        EndSession(oldest, ended);
    }
    // 128 bits from the system's random source: a session cannot be guessed from another. The count is kept.
    ++m_sessionCount;
    const std::string sessionID = "loopback-session-" + CLoopbackWebAPI::RandomHex(kSessionIDBytes);
    // Taken once, so that the table and the expiry index hold the same value; EndSession finds the
    // index entry by it.
    const uint64_t expires = NewExpiry();
    {
        std::lock_guard change(m_sessionsChange);
        m_sessions[sessionID] = {userID, device, expires};
    }
    m_userSessions[userID].insert(sessionID);
    m_sessionsByExpiry.emplace(expires, sessionID);
    // A session that is not kept is still handed out: the player signs in again after a restart.
    Persist("", userID, sessionID, ended);
    return sessionID;
}

// Only the id, the display name and the providers differ between users; the other members are the
// same in each answer.
json_spirit::mObject CLoopbackLogin::UserObject(const std::string &userID)
{
    const SAccountUser &record = UserRecord(userID);
    json_spirit::mArray providers;
    for (const std::string &provider : record.providers)
        providers.push_back(json_spirit::mValue(provider));
    json_spirit::mObject user;
    user["qxapiID"] = userID;
    user["shortcode"] = "LOOP";
    user["displayName"] = record.displayName;
    user["clan"] = 0;
    user["country"] = "GB";
    user["continent"] = "EU";
    user["avatar"] = 0;
    user["online"] = true;
    user["onlineApp"] = 0;
    user["providersAvailable"] = providers;
    user["access"] = 0;
    user["age"] = 0;
    return user;
}

// Returns the identifier, or empty text with the refusal filled in, which the caller then returns
// as its reply. On success the refusal is left untouched.
std::string CLoopbackLogin::ConfirmedIdentifier(const SWebAPICall &call, SWebAPIReply &refusal) const
{
    const json_spirit::mObject data = DataObject(call);
    const std::string identifier = TextMember(data, "identifier");
    const std::string confirmation = TextMember(data, "confirmation");
    // The confirmation is "v2-" and the MD5 of the identifier followed by the salt's own MD5 in
    // hex. An empty identifier is refused here too, so an empty result can only mean a refusal.
    if (identifier.empty() || confirmation != "v2-" + Md5Hex(identifier + Md5Hex(m_salt)))
    {
        refusal = Refusal(kForbidden, kRefusedConfirmation, "The identifier is not confirmed");
        return "";
    }
    return identifier;
}

// Runs under the login's lock, as do its other handlers.
SWebAPIReply CLoopbackLogin::Login(const std::string &provider, const SWebAPICall &call)
{
    SWebAPIReply refusal;
    const std::string identifier = ConfirmedIdentifier(call, refusal);
    if (identifier.empty())
        return refusal;
    // An identifier A1 from "gc" is looked up as "gc:A1", so the same identifier under "apl" is a
    // different account.
    const auto account = m_accounts.find(provider + ":" + identifier);
    if (account == m_accounts.end())
        return Refusal(m_noAccountStatus, kNoAccount, "No account for this identifier");

    json_spirit::mObject session;
    // Opening a session does not change m_accounts, so the iterator found above is still good for
    // the user object below.
    const std::string id = NewSession(account->second, call.device);
    session["sessionID"] = id;
    session["expires"] = m_sessions[id].expiresMS;
    json_spirit::mObject answer;
    answer["session"] = session;
    answer["user"] = UserObject(account->second);
    return DataReply(answer);
}

// Makes an account with a new user; the answer holds the user but no session, which comes from
// Login. The slot is taken after all other checks, so a create refused for its identifier or name
// does not count against the device.
SWebAPIReply CLoopbackLogin::Create(const std::string &provider, const SWebAPICall &call)
{
    SWebAPIReply refusal;
    const std::string identifier = ConfirmedIdentifier(call, refusal);
    if (identifier.empty())
        return refusal;
    const std::string key = provider + ":" + identifier;
    if (m_accounts.count(key) != 0)
        return Refusal(kConflict, "ERR_USER_EXISTS", "An account exists for this identifier");
    // Kept with its spaces normalised; none given (or only spaces) leaves the account's own.
    const std::string name = LoopbackNames::Normalise(TextMember(DataObject(call), "username"));
    std::string nameRefusal = name.empty() ? std::string() : LoopbackNames::Refusal(name, kMaxDisplayNameBytes);
    // A name that reads as another player's is theirs as it is written, never a lookalike of it.
    const auto alike = m_nameSpellings.find(LoopbackNames::Key(name));
    // A spelling already in use may be used again, while a different one with the same key is
    // refused. An empty name skips both checks, since the user then gets the default name.
    if (nameRefusal.empty() && !name.empty() && alike != m_nameSpellings.end() && alike->second.count(name) == 0)
        nameRefusal = "a name that reads as another player's";
    if (!nameRefusal.empty())
    {
        std::fprintf(stderr, "local web API: refused a display name: %s\n", nameRefusal.c_str());
        return Refusal(400, "ERR_INVALID_NAME", "The display name is refused: " + nameRefusal);
    }
    if (!TakeAccountSlot(call.device))
    {
        m_refusals.Refused("an account past the accounts made", "at most " + std::to_string(m_maxAccountsPerDevice) +
                                                                   " a device and " +
                                                                   std::to_string(m_maxAccountsPerWindow) + " in all");
        return Refusal(429, "ERR_TOO_MANY_ACCOUNTS", "Too many accounts were made; try again later");
    }
    // The count is raised before use, so the first user is loopback-user-1.
    const std::string userID = "loopback-user-" + std::to_string(++m_userCount);
    SetAccount(key, userID);
    SAccountUser &user = UserRecord(userID);
    if (!name.empty())
        user.displayName = name;
    // Entered after the name is settled, so that a default name is also known to later creates.
    m_nameSpellings[LoopbackNames::Key(user.displayName)].insert(user.displayName);
    user.providers.insert(provider);
    // On failure the key and the user are taken back out, so a retry does not meet
    // ERR_USER_EXISTS. The user number stays used, which only leaves a gap.
    if (!Persist(key, userID, ""))
    {
        DropAccount(key);
        m_users.erase(userID);
        return Refusal(500, "ERR_SERVER", "The account was not stored");
    }
    json_spirit::mObject answer;
    answer["user"] = UserObject(userID);
    return DataReply(answer);
}

// Adds an identifier to the user of the calling session, so the session is checked first and the
// identifier must be confirmed as in a login.
SWebAPIReply CLoopbackLogin::Link(const std::string &provider, const SWebAPICall &call)
{
    const std::string user = UserOfSessionLocked(call.session);
    if (user.empty())
        return Refusal(kForbidden, kNotLoggedIn, "No session");
    SWebAPIReply refusal;
    const std::string identifier = ConfirmedIdentifier(call, refusal);
    if (identifier.empty())
        return refusal;
    // The general provider route registers with an empty provider; there the name comes from the
    // call's data.
    const std::string linked = provider.empty() ? TextMember(DataObject(call), "provider") : provider;
    if (linked.empty())
        return Refusal(kForbidden, "ERR_INVALID_DATA", "No provider");
    // Must come before SetAccount, which would otherwise take the identifier away from its present
    // user.
    if (!MayTake(linked + ":" + identifier, user))
        return Refusal(kConflict, kTakenIdentifier, "The identifier belongs to another account");
    SetAccount(linked + ":" + identifier, user);
    UserRecord(user).providers.insert(linked);
    if (!Persist(linked + ":" + identifier, user, ""))
        return Refusal(500, "ERR_SERVER", "The link was not stored");
    return DataReply(json_spirit::mObject());
}

// A missing or ended session is answered with status 200 and an error type, unlike Link and Merge,
// so the caller has to look at the error and not at the status.
SWebAPIReply CLoopbackLogin::Current(const SWebAPICall &call)
{
    const std::string user = UserOfSessionLocked(call.session);
    if (user.empty())
        return Refusal(200, kNotLoggedIn, "The session is not known or has ended");
    json_spirit::mObject answer;
    answer["user"] = UserObject(user);
    return DataReply(answer);
}

// Finds users by their provider identifiers. Keys that are not text, have no underscore or match
// no account are left out, so the answer can hold fewer users than keys, or none.
SWebAPIReply CLoopbackLogin::Search(const SWebAPICall &call)
{
    const json_spirit::mObject data = DataObject(call);
    const auto keys = data.find("keys");
    if (TextMember(data, "method") != "provider" || keys == data.end() || keys->second.type() != json_spirit::array_type)
        return Refusal(kForbidden, "ERR_INVALID_DATA", "Not a provider search");
    json_spirit::mObject users;
    for (const json_spirit::mValue &key : keys->second.get_array())
    {
        if (key.type() != json_spirit::str_type)
            continue;
        // "gc_" + identifier: the provider ends at the first underscore.
        const std::string &text = key.get_str();
        // "gc_A_1" splits at position 2 and is looked up as "gc:A_1"; underscores in the
        // identifier itself are kept.
        const size_t split = text.find('_');
        if (split == std::string::npos)
            continue;
        const auto account = m_accounts.find(text.substr(0, split) + ":" + text.substr(split + 1));
        // The user is filed under the key as it was sent, so the caller can match answers to its
        // own keys.
        if (account != m_accounts.end())
            users[text] = UserObject(account->second);
    }
    json_spirit::mObject answer;
    answer["users"] = users;
    return DataReply(answer);
}

// Links two "gc" identifiers to the session's user. An empty one is allowed and passed over, so a
// merge can also link just one.
SWebAPIReply CLoopbackLogin::Merge(const SWebAPICall &call)
{
    const std::string user = UserOfSessionLocked(call.session);
    if (user.empty())
        return Refusal(kForbidden, kNotLoggedIn, "No session");
    const json_spirit::mObject data = DataObject(call);
    const auto identifiers = data.find("identifiers");
    // The type is tested before get_array, and the size of 2 before pair[0] and pair[1] are read.
    if (identifiers == data.end() || identifiers->second.type() != json_spirit::array_type ||
        identifiers->second.get_array().size() != 2)
        return Refusal(kForbidden, "ERR_INVALID_DATA", "Two identifiers expected");
    const json_spirit::mArray &pair = identifiers->second.get_array();
    if (pair[0].type() != json_spirit::str_type || pair[1].type() != json_spirit::str_type)
        return Refusal(kForbidden, "ERR_INVALID_DATA", "Identifiers are texts");
    // Both or neither: an identifier of another account is taken only with that account's own login.
    for (const json_spirit::mValue &identifier : pair)
        if (!identifier.get_str().empty() && !MayTake("gc:" + identifier.get_str(), user))
            return Refusal(kConflict, kTakenIdentifier, "The identifier belongs to another account");
    // Starts only after both identifiers have passed MayTake, so a conflict on the second leaves
    // the first unlinked. An identifier that is already the user's goes through without change.
    for (const json_spirit::mValue &identifier : pair)
    {
        if (identifier.get_str().empty())
            continue;
        SetAccount("gc:" + identifier.get_str(), user);
        UserRecord(user).providers.insert("gc");
        if (!Persist("gc:" + identifier.get_str(), user, ""))
            return Refusal(500, "ERR_SERVER", "The merge was not stored");
    }
    // Noted as sent, empty identifiers included, and only once the links are stored.
    m_merges.emplace_back(pair[0].get_str(), pair[1].get_str());
    return DataReply(json_spirit::mObject());
}
