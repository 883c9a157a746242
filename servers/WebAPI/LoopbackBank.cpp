/*
 * Keeps wallets of currencies and global counters in memory, with an optional database behind
 * them, and serves reads and changes of them to web API calls. A handler first takes any injected
 * failure, then parses the whole request, settles who is calling and for which holder, and works
 * out new totals on the side. Persist stores those totals, and only when it succeeds are the maps
 * in memory changed, so a refused or unstored call leaves balances as they were. Change ids make a
 * repeated call harmless. Public methods take the lock through WithState; handlers and the helpers
 * they share use the state directly.
 */
#include "servers/WebAPI/LoopbackBank.h"

#include "servers/Database/ServerDatabase.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>

namespace
{
// Parses text that must be a JSON object. The output is written only on success, so an array, a
// bare value or broken JSON leaves it untouched.
bool LoopbackBankObject(const std::string &text, json_spirit::mObject &out)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return false;
    out = value.get_obj();
    return true;
}

SWebAPIReply LoopbackBankInvalid()
{
    return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_INPUT", "bad bank request");
}

SWebAPIReply LoopbackBankAnswer(const std::string &data)
{
    SWebAPIReply reply;
    reply.data = data;
    return reply;
}

SWebAPIReply LoopbackBankFailure(int status)
{
    return CLoopbackWebAPI::MakeErrorReply(status, "ERR_SERVER", "bank failure injected");
}

// Unlike the plain invalid-input reply, this one also logs the reason, so that refusals made by
// the bank's rules show up on stderr.
SWebAPIReply LoopbackBankRefused(int status, const char *type, const std::string &reason)
{
    std::fprintf(stderr, "local bank: a call refused: %s\n", reason.c_str());
    return CLoopbackWebAPI::MakeErrorReply(status, type, reason);
}

SWebAPIReply LoopbackBankNotStored()
{
    return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "the change was not stored");
}

// The account a global update's change ids are kept under, apart from the same user's wallet changes.
std::string GlobalChangeAccount(const std::string &user)
{
    // Change ids of all kinds share one map and one table, keyed by account. The prefix lets one
    // user send the same id once to a wallet and once to the global counters without the second
    // being taken for a repeat.
    return "global/" + user;
}

bool IsChangeIDCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Every member an integer; false otherwise.
bool LoopbackBankChanges(const json_spirit::mValue &value, std::map<std::string, int64_t> &out)
{
    if (value.type() != json_spirit::obj_type)
        return false;
    for (const auto &[name, change] : value.get_obj())
    {
        // Fractions, strings and nulls fail the whole set. Members read before the bad one are
        // already in the output by then, so a caller must drop it on false. An empty object passes
        // and means no changes.
        if (change.type() != json_spirit::int_type)
            return false;
        out[name] = change.get_int64();
    }
    return true;
}
} // namespace

CLoopbackBank::CLoopbackBank(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Bank)
{
    m_api.Handle("/bank/balances", [this](const SWebAPICall &call) { return Balances(call); });
    m_api.Handle("/bank/update", [this](const SWebAPICall &call) { return Update(call); });
    m_api.Handle("/bank/global/update", [this](const SWebAPICall &call) { return GlobalUpdate(call); });
}

// Replaces the state in memory with what the database holds. All four tables are read into locals
// first and moved in only when each read succeeded, so a failure leaves the bank as it was and
// still unattached to this database. The bank keeps a pointer, so the database must outlive its
// use here.
bool CLoopbackBank::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, std::map<std::string, tWallet>> holders;
            std::map<std::string, int64_t> globals;
            std::map<std::string, std::set<std::string>> changeIDs;
            std::map<std::string, std::string> deviceUsers;
            using tRow = CServerDatabase::tValues;
            const bool read =
                database.Query("SELECT holder, wallet, currency, value, is_null FROM balances", {},
                               [&](const tRow &row) {
                                   holders[row[0].text][row[1].text][row[2].text] = {row[3].integer,
                                                                                     row[4].integer != 0};
                               }) &&
                database.Query("SELECT name, value FROM global_counters", {},
                               [&](const tRow &row) { globals[row[0].text] = row[1].integer; }) &&
                database.Query("SELECT holder, change_id FROM bank_changes", {},
                               [&](const tRow &row) { changeIDs[row[0].text].insert(row[1].text); }) &&
                database.Query("SELECT holder, user_id FROM bank_holders", {},
                               [&](const tRow &row) { deviceUsers[row[0].text] = row[1].text; });
            if (!read)
                return false;
            m_deviceUsers = std::move(deviceUsers);
            // The count of devices per user is not stored but derived from the owners, so it has
            // to be rebuilt whenever they are replaced. The device limit in Authorise depends on
            // it.
            m_devicesOfUser.clear();
            for (const auto &[device, owner] : m_deviceUsers)
                ++m_devicesOfUser[owner];
            m_holders = std::move(holders);
            m_globals = std::move(globals);
            m_changeIDs = std::move(changeIDs);
            m_database = &database;
            return true;
        });
}

// Both functions change how strict the bank is. Without a resolver, any holder a call names is
// taken as the caller's own, and the provider and reward rules are skipped. With a resolver but no
// isUser, device wallets are not recognised and other holders are not checked for being accounts.
void CLoopbackBank::SetSessionResolver(std::function<std::string(const std::string &session)> resolver,
                                       std::function<bool(const std::string &holder)> isUser)
{
    m_api.WithState(
        [&]
        {
            m_sessionResolver = std::move(resolver);
            m_isUser = std::move(isUser);
        });
}

void CLoopbackBank::SetClock(std::function<int64_t()> nowMS)
{
    m_api.WithState([&] { m_clock = std::move(nowMS); });
}

// Milliseconds since the epoch from the set clock, or from the system clock when none is set. It
// reads the clock member directly, so the caller must hold the bank's lock.
int64_t CLoopbackBank::NowMS() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Settles whose wallet a call is about. It may rewrite holder, and it reports through own whether
// the caller has full rights to it. A true result with own false is not a refusal: the handlers
// then allow only the narrow access given to other players' wallets. A device seen for the first
// time is returned in newDevice and not yet recorded, so the handler can still refuse the call
// without binding the device.
bool CLoopbackBank::Authorise(const SWebAPICall &call, std::string &holder, std::string &user, bool &own,
                              std::string &newDevice, SWebAPIReply &refusal)
{
    newDevice.clear();
    own = true;
    if (!m_sessionResolver)
    {
        user = holder;
        return true;
    }
    user = m_sessionResolver(call.session);
    if (user.empty())
    {
        refusal = LoopbackBankRefused(403, "ERR_NOT_LOGGED_IN", "a bank call without a session");
        return false;
    }
    if (holder.empty())
    {
        refusal = LoopbackBankRefused(400, "ERR_INVALID_INPUT", "a bank call without a holder");
        return false;
    }
    // The local alias and the user's own id lead to the same wallets, because the alias is
    // replaced by the id before any lookup.
    if (holder == kLocalHolder || holder == user)
    {
        holder = user;
        return true;
    }
    // A device wallet: one already held (whatever its form when it was taken), or one of a device's form, which
    // no user id has.
    const auto device = m_deviceUsers.find(holder);
    if (m_isUser && (device != m_deviceUsers.end() || IsDeviceHolder(holder)))
    {
        if (device != m_deviceUsers.end())
        {
            // A device stays with the user it was first bound to. For anyone else it counts as
            // another player's wallet, even if they use the same device.
            own = device->second == user;
            return true;
        }
        const auto held = m_devicesOfUser.find(user);
        // Reached only for a device not held yet, so a user at the limit keeps the use of all
        // earlier devices. With a limit of 3, the third device is taken at a count of 2 and a
        // fourth is refused at a count of 3.
        if (held != m_devicesOfUser.end() && held->second >= kMaxDevicesPerUser)
        {
            refusal = LoopbackBankRefused(429, "ERR_TOO_MANY_DEVICES",
                                          "a device wallet past the user's " + std::to_string(kMaxDevicesPerUser));
            return false;
        }
        newDevice = holder;
        return true;
    }
    // Without this check a call could create balances under any made-up holder name.
    if (m_isUser && !m_isUser(holder))
    {
        refusal = LoopbackBankRefused(403, "ERR_NOT_OWNER", "a bank call for a holder that is no account or device");
        return false;
    }
    own = false;
    return true;
}

bool CLoopbackBank::IsDeviceHolder(const std::string &holder)
{
    // 8-4-4-4-12 digits of 0-9 and A-F.
    if (holder.size() != 36)
        return false;
    for (size_t i = 0; i < holder.size(); ++i)
    {
        const char c = holder[i];
        // The groups of 8, 4, 4, 4 and 12 digits with four dashes make 36 characters, which puts
        // the dashes at indexes 8, 13, 18 and 23. Lower-case hex digits do not pass.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Takes the part of a change id between the reward prefix and the next dash. The prefix followed
// by "7-abc" gives "7", and so does the prefix followed by "7" alone. An id without the prefix
// gives an empty string.
std::string CLoopbackBank::RewardTypeOf(const std::string &changeID)
{
    if (changeID.rfind(kRewardPrefix, 0) != 0)
        return std::string();
    const size_t start = std::char_traits<char>::length(kRewardPrefix);
    const size_t end = changeID.find('-', start);
    return end == std::string::npos ? changeID.substr(start) : changeID.substr(start, end - start);
}

// The count goes up only when the device was really added, so calling this again for a held device
// neither changes its owner nor counts it twice. Call it after the binding has been stored.
void CLoopbackBank::TakeDevice(const std::string &holder, const std::string &user)
{
    if (m_deviceUsers.emplace(holder, user).second)
        ++m_devicesOfUser[user];
}

bool CLoopbackBank::WasApplied(const std::string &account, const std::string &changeID)
{
    return m_api.WithState(
        [&]
        {
            const auto found = m_changeIDs.find(account);
            return found != m_changeIDs.end() && found->second.count(changeID) != 0;
        });
}

// An absent id is allowed and leaves changeID empty, which means the call has no protection
// against being repeated. An id that is present but empty, too long, not a string or holding other
// characters gives false, so that a client's mistake is not silently treated as no id.
bool CLoopbackBank::ReadChangeID(const json_spirit::mObject &data, std::string &changeID)
{
    changeID.clear();
    const auto found = data.find(kChangeIdKey);
    if (found == data.end())
        return true;
    if (found->second.type() != json_spirit::str_type)
        return false;
    const std::string &text = found->second.get_str();
    if (text.empty() || text.size() > kMaxChangeIdLength)
        return false;
    for (const char c : text)
    {
        if (!IsChangeIDCharacter(c))
            return false;
    }
    changeID = text;
    return true;
}

// Writes one change as a single transaction: balances, counters, change ids and a device binding.
// Balances and counters are given as final totals, not as differences. Without a database it
// reports success, and the bank then lives in memory alone. An empty deviceUser means there is no
// device to bind.
bool CLoopbackBank::Persist(const std::map<std::string, std::map<std::string, SCurrency>> &currencies,
                            const std::string &holder, const std::map<std::string, int64_t> &globals,
                            const std::vector<std::pair<std::string, std::string>> &changeIDs,
                            const std::string &deviceUser)
{
    if (m_database == nullptr)
        return true;
    using Value = SServerDatabaseValue;
    return m_database->Transaction(
        [&]
        {
            // Once a statement fails, the && skips all later ones, and the false result goes back
            // to the transaction.
            bool ok = true;
            for (const auto &[wallet, entries] : currencies)
            {
                for (const auto &[currency, entry] : entries)
                    ok = ok && m_database->Execute(
                                   "INSERT OR REPLACE INTO balances (holder, wallet, currency, value, is_null) "
                                   "VALUES (?, ?, ?, ?, ?)",
                                   {Value::Str(holder), Value::Str(wallet), Value::Str(currency),
                                    Value::Int(entry.value), Value::Int(entry.null ? 1 : 0)});
            }
            for (const auto &[counter, value] : globals)
                ok = ok && m_database->Execute("INSERT OR REPLACE INTO global_counters (name, value) VALUES (?, ?)",
                                               {Value::Str(counter), Value::Int(value)});
            for (const auto &[account, changeID] : changeIDs)
                ok = ok && m_database->Execute("INSERT INTO bank_changes (holder, change_id) VALUES (?, ?)",
                                               {Value::Str(account), Value::Str(changeID)});
            if (!deviceUser.empty())
                ok = ok && m_database->Execute("INSERT OR REPLACE INTO bank_holders (holder, user_id) VALUES (?, ?)",
                                               {Value::Str(holder), Value::Str(deviceUser)});
            return ok;
        });
}

// Pays an offer into a device's provider wallet and adds one to its pending rewards. A balance of
// 40 with 1 pending, credited with 25, becomes 65 with 2 pending. Both totals are checked before
// anything is stored, so the two move together or not at all. This is the way in for provider
// credits once sessions are resolved, since Update refuses them from clients.
CLoopbackBank::eProviderCredit CLoopbackBank::CreditProvider(const std::string &user, const std::string &holder,
                                                             int64_t medallions, const std::string &changeID)
{
    return m_api.WithState(
        [&]
        {
            // Only a device wallet the user has already used: the provider pays the device it saw the offer on.
            const auto device = m_deviceUsers.find(holder);
            if (user.empty() || device == m_deviceUsers.end() || device->second != user)
                return eProviderCredit::NotOwner;
            // An empty id is answered as a repeat, because a credit without one could not be
            // recognised if it came again.
            if (changeID.empty() || m_changeIDs[holder].count(changeID) != 0)
                return eProviderCredit::Repeated;
            std::map<std::string, std::map<std::string, SCurrency>> updated;
            for (const auto &[currency, change] : {std::pair<const char *, int64_t>("medallions", medallions),
                                                   std::pair<const char *, int64_t>("rewards_pending", 1)})
            {
                SCurrency entry;
                const auto kept = m_holders.find(holder);
                if (kept != m_holders.end() && kept->second.count(kProviderWallet) != 0 &&
                    kept->second.at(kProviderWallet).count(currency) != 0)
                    entry = kept->second.at(kProviderWallet).at(currency);
                int64_t value = 0;
                // The amount must be from 1 to kMaxChange. The overflow test runs before the
                // balance test, which needs a valid sum.
                if (change <= 0 || change > kMaxChange || __builtin_add_overflow(entry.value, change, &value) ||
                    value > kMaxBalance)
                    return eProviderCredit::OutOfRange;
                // Clears the null mark too, so a currency that was null becomes an ordinary
                // balance counted from its stored value.
                entry = {value, false};
                updated[kProviderWallet][currency] = entry;
            }
            if (!Persist(updated, holder, {}, {{holder, changeID}}))
                return eProviderCredit::NotStored;
            for (const auto &[currency, entry] : updated[kProviderWallet])
                m_holders[holder][kProviderWallet][currency] = entry;
            m_changeIDs[holder].insert(changeID);
            return eProviderCredit::Credited;
        });
}

void CLoopbackBank::SetValue(const std::string &holder, const std::string &wallet, const std::string &currency,
                             int64_t value)
{
    m_api.WithState(
        [&]
        {
            const SCurrency entry {value, false};
            if (Persist({{wallet, {{currency, entry}}}}, holder, {}, {}))
                m_holders[holder][wallet][currency] = entry;
        });
}

void CLoopbackBank::SetNull(const std::string &holder, const std::string &wallet, const std::string &currency)
{
    m_api.WithState(
        [&]
        {
            const SCurrency entry {0, true};
            if (Persist({{wallet, {{currency, entry}}}}, holder, {}, {}))
                m_holders[holder][wallet][currency] = entry;
        });
}

// Gives 0 for an unknown holder, wallet or currency, so the result does not tell a missing
// currency from an empty one. The count checks come before the indexing so that a lookup adds no
// entries.
int64_t CLoopbackBank::GetValue(const std::string &holder, const std::string &wallet, const std::string &currency)
{
    return m_api.WithState([&]() -> int64_t {
        const auto found = m_holders.find(holder);
        if (found == m_holders.end() || found->second.count(wallet) == 0 || found->second[wallet].count(currency) == 0)
            return 0;
        return found->second[wallet][currency].value;
    });
}

int64_t CLoopbackBank::GetGlobal(const std::string &counter)
{
    return m_api.WithState([&] { return m_globals.count(counter) != 0 ? m_globals[counter] : int64_t {0}; });
}

// Makes the next count calls of the path fail with the status. A later call replaces what is left
// of an earlier one, and a count of 0 ends the failures.
void CLoopbackBank::FailNext(const std::string &path, int count, int status)
{
    m_api.WithState([&] {
        m_failures[path] = count;
        m_failureStatus[path] = status;
    });
}

std::vector<std::string> CLoopbackBank::GetAppliedData(const std::string &path)
{
    return m_api.WithState([&] { return m_applied[path]; });
}

// Uses up one injected failure. The handlers ask this before anything else, so a failed call has
// changed nothing and its change id is still unused when the client tries again.
bool CLoopbackBank::TakeFailure(const std::string &path)
{
    int &count = m_failures[path];
    if (count <= 0)
        return false;
    --count;
    return true;
}

SWebAPIReply CLoopbackBank::Balances(const SWebAPICall &call)
{
    if (TakeFailure(call.path))
        return LoopbackBankFailure(m_failureStatus.count(call.path) != 0 ? m_failureStatus[call.path] : 500);
    json_spirit::mObject data;
    if (!LoopbackBankObject(call.data, data) || data.count("accountHolder") == 0 ||
        data["accountHolder"].type() != json_spirit::str_type || data.count("wallets") == 0 ||
        data["wallets"].type() != json_spirit::array_type)
        return LoopbackBankInvalid();
    std::string holder = data["accountHolder"].get_str();
    std::string user;
    std::string newDevice;
    bool own = true;
    SWebAPIReply refusal;
    if (!Authorise(call, holder, user, own, newDevice, refusal))
        return refusal;
    // Every name is checked before a new device is bound below, so a refused read does not use up
    // one of the user's device places.
    for (const json_spirit::mValue &name : data["wallets"].get_array())
    {
        if (name.type() != json_spirit::str_type)
            return LoopbackBankInvalid();
        if (!own && name.get_str() != kPublicWallet)
            return LoopbackBankRefused(403, "ERR_NOT_OWNER", "a read of another player's wallet " + name.get_str());
    }
    if (!newDevice.empty())
    {
        // Even a read binds a new device to its user. It is stored first and then noted in memory,
        // so both agree if the write fails.
        if (!Persist({}, holder, {}, {}, user))
            return LoopbackBankNotStored();
        TakeDevice(holder, user);
    }
    json_spirit::mObject wallets;
    for (const json_spirit::mValue &name : data["wallets"].get_array())
    {
        // An unknown holder or wallet is not an error: it is answered with an empty set of
        // currencies. A currency marked null is sent as JSON null rather than 0.
        json_spirit::mObject currencies;
        const auto kept = m_holders.find(holder);
        if (kept != m_holders.end())
        {
            const auto wallet = kept->second.find(name.get_str());
            if (wallet != kept->second.end())
                for (const auto &[currency, entry] : wallet->second)
                    currencies[currency] = entry.null ? json_spirit::mValue() : json_spirit::mValue(entry.value);
        }
        json_spirit::mObject wallet;
        wallet["qxapiID"] = holder;
        wallet["walletName"] = name.get_str();
        wallet["currencies"] = currencies;
        wallets["w-" + name.get_str()] = wallet;
    }
    json_spirit::mObject answer;
    answer["wallets"] = wallets;
    return LoopbackBankAnswer(json_spirit::write(json_spirit::mValue(answer)));
}

SWebAPIReply CLoopbackBank::Update(const SWebAPICall &call)
{
    if (TakeFailure(call.path))
        return LoopbackBankFailure(m_failureStatus.count(call.path) != 0 ? m_failureStatus[call.path] : 500);
    json_spirit::mObject data;
    if (!LoopbackBankObject(call.data, data) || data.count("accountHolder") == 0 ||
        data["accountHolder"].type() != json_spirit::str_type || data.count("wallets") == 0 ||
        data["wallets"].type() != json_spirit::obj_type)
        return LoopbackBankInvalid();
    // All wallets are parsed before any rule is applied, so one bad entry rejects the whole
    // update.
    std::map<std::string, std::map<std::string, int64_t>> changes;
    for (const auto &[wallet, currencies] : data["wallets"].get_obj())
    {
        if (!LoopbackBankChanges(currencies, changes[wallet]))
            return LoopbackBankInvalid();
    }
    std::string changeID;
    if (!ReadChangeID(data, changeID))
    {
        std::fprintf(stderr, "local bank: an update with a malformed change id was refused\n");
        return LoopbackBankInvalid();
    }
    std::string holder = data["accountHolder"].get_str();
    std::string user;
    std::string newDevice;
    bool own = true;
    SWebAPIReply refusal;
    if (!Authorise(call, holder, user, own, newDevice, refusal))
        return refusal;
    if (m_sessionResolver)
    {
        const auto provider = changes.find(kProviderWallet);
        // Only increases are refused. A client may still spend from the provider's wallet, within
        // the usual balance checks.
        if (provider != changes.end() &&
            std::any_of(provider->second.begin(), provider->second.end(), [](const auto &change) { return change.second > 0; }))
            return LoopbackBankRefused(403, "ERR_PROVIDER_ONLY", "a client's credit of the offer provider's wallet");
        const std::string rewardType = RewardTypeOf(changeID);
        // Types are compared as text, so "07" does not pass for 7, and a bare prefix with no type
        // is refused as well.
        if (changeID.rfind(kRewardPrefix, 0) == 0 &&
            std::none_of(std::begin(kRewardTypes), std::end(kRewardTypes),
                         [&](int type) { return std::to_string(type) == rewardType; }))
            return LoopbackBankRefused(403, "ERR_UNKNOWN_REWARD", "a reward of a type the servers do not know");
    }
    const char *applied = "{\"wallets\":true}";
    // A repeat gets the same answer as the first success. The test stands before the balance and
    // weekly checks because a retried debit might otherwise be refused for funds that its first
    // run had already spent.
    if (!changeID.empty() && m_changeIDs[holder].count(changeID) != 0)
        return LoopbackBankAnswer(applied);

    // Another player's wallet: only a view of their matches, counted once per viewer within the window, or a like
    // of them, one per liker (an unlike only after one's own like).
    const std::string viewKey = user + "\n" + holder;
    bool liking = false;
    if (!own)
    {
        // Exactly one currency in the public wallet is required. The lines after the store rely on
        // this when they read the first change of the first wallet. Anything else leaves a step of
        // 0, which is neither a view nor a like.
        const bool single = changes.size() == 1 && changes.begin()->first == kPublicWallet &&
                            changes.begin()->second.size() == 1;
        const std::string currency = single ? changes.begin()->second.begin()->first : std::string();
        const int64_t step = single ? changes.begin()->second.begin()->second : 0;
        const bool view = currency == kViewsCurrency && step == 1;
        const bool like = currency == kLikesCurrency && (step == 1 || step == -1);
        if (!view && !like)
            return LoopbackBankRefused(403, "ERR_NOT_OWNER", "a change of another player's wallet");
        if (like)
        {
            // True for a like when one is already held and for an unlike when none is. Both are
            // answered as applied but change nothing, so one viewer adds at most one like.
            if ((step == 1) == (m_likes.count(viewKey) != 0))
            {
                std::fprintf(stderr, "local bank: a repeated like or an unlike without a like not counted\n");
                return LoopbackBankAnswer(applied);
            }
            liking = step == 1;
        }
        const auto last = m_lastViews.find(viewKey);
        // The time is noted only for a view that counted, so repeated views do not push the window
        // forward. With a window of 10 minutes, views at 0, 6 and 11 minutes count at 0 and 11.
        if (view && last != m_lastViews.end() && NowMS() - last->second < kViewWindowMS)
        {
            std::fprintf(stderr, "local bank: a further view of one player's matches by one viewer not counted\n");
            return LoopbackBankAnswer(applied);
        }
    }

    // New totals are gathered here and not in the holders, so a refusal at a later currency drops
    // the earlier ones too.
    std::map<std::string, std::map<std::string, SCurrency>> updated;
    for (const auto &[wallet, currencies] : changes)
    {
        for (const auto &[currency, change] : currencies)
        {
            SCurrency entry;
            const auto kept = m_holders.find(holder);
            if (kept != m_holders.end() && kept->second.count(wallet) != 0 && kept->second[wallet].count(currency) != 0)
                entry = kept->second[wallet][currency];
            if (change > kMaxChange || change < -kMaxChange)
                return LoopbackBankRefused(409, "ERR_OUT_OF_RANGE", "a change beyond the bank's bound");
            int64_t value = 0;
            // The upper bound applies only to increases, so a balance already above it can still
            // be spent down.
            if (__builtin_add_overflow(entry.value, change, &value) || (change > 0 && value > kMaxBalance))
                return LoopbackBankRefused(409, "ERR_OUT_OF_RANGE", "a balance beyond the bank's bound");
            // With a balance of 30, a change of -50 would give -20 and is refused. A change of -30
            // leaves 0 and passes.
            if (change < 0 && value < 0)
                return LoopbackBankRefused(409, "ERR_INSUFFICIENT_FUNDS", "a debit below zero");
            entry.value = value;
            entry.null = false;
            updated[wallet][currency] = entry;
        }
    }
    std::vector<std::pair<std::string, std::string>> changeIDs;
    if (!changeID.empty())
        changeIDs.emplace_back(holder, changeID);
    // A weekly reward: once per user, type and week, whatever change id it comes under.
    if (m_sessionResolver && changeID.rfind(kRewardPrefix, 0) == 0)
    {
        // The weekly mark is kept as one more change id under its own account, so it is stored and
        // reloaded with the rest. The whole-number division gives fixed periods counted from the
        // epoch, not a span from the last payment: times 2.1 and 2.9 periods in both give 2, and
        // 3.0 begins a new one.
        const std::string account = "reward/" + holder;
        const std::string period = kRewardPrefix + RewardTypeOf(changeID) + "-week-" +
                                   std::to_string(NowMS() / kRewardPeriodMS);
        if (m_changeIDs[account].count(period) != 0)
            return LoopbackBankRefused(409, "ERR_ALREADY_PAID", "a second weekly reward of one kind in one week");
        changeIDs.emplace_back(account, period);
    }
    // Balances, change ids and the device binding go in together. Stored apart, a failure between
    // them could leave a payment without the id that stops it being paid again.
    if (!Persist(updated, holder, {}, changeIDs, newDevice.empty() ? std::string() : user))
        return LoopbackBankNotStored();
    for (const auto &[wallet, currencies] : updated)
    {
        for (const auto &[currency, entry] : currencies)
            m_holders[holder][wallet][currency] = entry;
    }
    for (const auto &[account, id] : changeIDs)
        m_changeIDs[account].insert(id);
    if (!newDevice.empty())
        TakeDevice(holder, user);
    // Noted only after the change was stored, so a failed view or like can be tried again. Only
    // views, likes and unlikes get this far for another player's wallet, which makes the last
    // branch the unlike.
    if (!own && changes.begin()->second.begin()->first == kViewsCurrency)
        m_lastViews[viewKey] = NowMS();
    else if (!own && liking)
        m_likes.insert(viewKey);
    else if (!own)
        m_likes.erase(viewKey);
    // Repeats, uncounted views and refusals returned earlier, so the record holds only the updates
    // that took effect.
    if (m_api.IsRecordingLocked())
        m_applied[call.path].push_back(call.data);
    return LoopbackBankAnswer(applied);
}

SWebAPIReply CLoopbackBank::GlobalUpdate(const SWebAPICall &call)
{
    if (TakeFailure(call.path))
        return LoopbackBankFailure(m_failureStatus.count(call.path) != 0 ? m_failureStatus[call.path] : 500);
    json_spirit::mObject data;
    std::map<std::string, int64_t> changes;
    if (!LoopbackBankObject(call.data, data) || data.count("currencies") == 0 ||
        !LoopbackBankChanges(data["currencies"], changes))
        return LoopbackBankInvalid();
    std::string changeID;
    if (!ReadChangeID(data, changeID))
    {
        std::fprintf(stderr, "local bank: a global update with a malformed change id was refused\n");
        return LoopbackBankInvalid();
    }
    // Without a resolver the user is empty, and all callers then share one account for their
    // global change ids.
    const std::string user = m_sessionResolver ? m_sessionResolver(call.session) : std::string();
    if (m_sessionResolver && user.empty())
        return LoopbackBankRefused(403, "ERR_NOT_LOGGED_IN", "a global update without a session");
    const std::string account = GlobalChangeAccount(user);
    const bool repeated = !changeID.empty() && m_changeIDs[account].count(changeID) != 0;
    std::map<std::string, int64_t> updated;
    for (const auto &[counter, change] : changes)
    {
        const auto kept = m_globals.find(counter);
        const int64_t value = kept != m_globals.end() ? kept->second : 0;
        int64_t sum = value;
        // A repeat skips the checks and the addition and keeps the current total. Unlike wallet
        // balances, counters have no lower bound here and may go below zero.
        if (!repeated && (change > kMaxChange || change < -kMaxChange || __builtin_add_overflow(value, change, &sum)))
            return LoopbackBankRefused(409, "ERR_OUT_OF_RANGE", "a global change beyond the bank's bound");
        updated[counter] = sum;
    }
    if (!repeated)
    {
        std::vector<std::pair<std::string, std::string>> changeIDs;
        if (!changeID.empty())
            changeIDs.emplace_back(account, changeID);
        // The holder is empty because no balances and no device are passed that would use it.
        if (!Persist({}, "", updated, changeIDs))
            return LoopbackBankNotStored();
        for (const auto &[counter, value] : updated)
            m_globals[counter] = value;
        if (!changeID.empty())
            m_changeIDs[account].insert(changeID);
        if (m_api.IsRecordingLocked())
            m_applied[call.path].push_back(call.data);
    }
    // The answer carries the totals of the counters named in the call. A counter at 100 with a
    // change of 5 answers 105, and the same id sent again answers the total of that moment without
    // adding 5 once more.
    json_spirit::mObject totals;
    for (const auto &[counter, value] : updated)
        totals[counter] = value;
    json_spirit::mObject wallet;
    wallet["currencies"] = totals;
    json_spirit::mObject answer;
    answer["wallet"] = wallet;
    return LoopbackBankAnswer(json_spirit::write(json_spirit::mValue(answer)));
}
