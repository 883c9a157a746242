#include "servers/WebAPI/LoopbackBank.h"

#include "servers/Database/ServerDatabase.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdio>

namespace
{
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

SWebAPIReply LoopbackBankNotStored()
{
    return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "the change was not stored");
}

// The account a global update's change ids are kept under, apart from the same user's wallet changes.
std::string GlobalChangeAccount(const std::string &user)
{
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
        if (change.type() != json_spirit::int_type)
            return false;
        out[name] = change.get_int64();
    }
    return true;
}
} // namespace

CLoopbackBank::CLoopbackBank(CLoopbackWebAPI &api) : m_api(api)
{
    m_api.Handle("/bank/balances", [this](const SWebAPICall &call) { return Balances(call); });
    m_api.Handle("/bank/update", [this](const SWebAPICall &call) { return Update(call); });
    m_api.Handle("/bank/global/update", [this](const SWebAPICall &call) { return GlobalUpdate(call); });
}

bool CLoopbackBank::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, std::map<std::string, tWallet>> holders;
            std::map<std::string, int64_t> globals;
            std::map<std::string, std::set<std::string>> changeIDs;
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
                               [&](const tRow &row) { changeIDs[row[0].text].insert(row[1].text); });
            if (!read)
                return false;
            m_holders = std::move(holders);
            m_globals = std::move(globals);
            m_changeIDs = std::move(changeIDs);
            m_database = &database;
            return true;
        });
}

void CLoopbackBank::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionResolver = std::move(resolver); });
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

bool CLoopbackBank::Persist(const std::map<std::string, std::map<std::string, SCurrency>> &currencies,
                            const std::string &holder, const std::map<std::string, int64_t> &globals,
                            const std::string &account, const std::string &changeID)
{
    if (m_database == nullptr)
        return true;
    using Value = SServerDatabaseValue;
    return m_database->Transaction(
        [&]
        {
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
            if (!changeID.empty())
                ok = ok && m_database->Execute("INSERT INTO bank_changes (holder, change_id) VALUES (?, ?)",
                                               {Value::Str(account), Value::Str(changeID)});
            return ok;
        });
}

void CLoopbackBank::SetValue(const std::string &holder, const std::string &wallet, const std::string &currency,
                             int64_t value)
{
    m_api.WithState(
        [&]
        {
            const SCurrency entry {value, false};
            if (Persist({{wallet, {{currency, entry}}}}, holder, {}, holder, ""))
                m_holders[holder][wallet][currency] = entry;
        });
}

void CLoopbackBank::SetNull(const std::string &holder, const std::string &wallet, const std::string &currency)
{
    m_api.WithState(
        [&]
        {
            const SCurrency entry {0, true};
            if (Persist({{wallet, {{currency, entry}}}}, holder, {}, holder, ""))
                m_holders[holder][wallet][currency] = entry;
        });
}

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
    const std::string holder = data["accountHolder"].get_str();
    json_spirit::mObject wallets;
    for (const json_spirit::mValue &name : data["wallets"].get_array())
    {
        if (name.type() != json_spirit::str_type)
            return LoopbackBankInvalid();
        json_spirit::mObject currencies;
        for (const auto &[currency, entry] : m_holders[holder][name.get_str()])
            currencies[currency] = entry.null ? json_spirit::mValue() : json_spirit::mValue(entry.value);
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
    const std::string holder = data["accountHolder"].get_str();
    const char *applied = "{\"wallets\":true}";
    if (!changeID.empty() && m_changeIDs[holder].count(changeID) != 0)
        return LoopbackBankAnswer(applied);
    std::map<std::string, std::map<std::string, SCurrency>> updated;
    for (const auto &[wallet, currencies] : changes)
    {
        for (const auto &[currency, change] : currencies)
        {
            SCurrency entry;
            const auto kept = m_holders.find(holder);
            if (kept != m_holders.end() && kept->second.count(wallet) != 0 && kept->second[wallet].count(currency) != 0)
                entry = kept->second[wallet][currency];
            entry.value += change;
            entry.null = false;
            updated[wallet][currency] = entry;
        }
    }
    if (!Persist(updated, holder, {}, holder, changeID))
        return LoopbackBankNotStored();
    for (const auto &[wallet, currencies] : updated)
    {
        for (const auto &[currency, entry] : currencies)
            m_holders[holder][wallet][currency] = entry;
    }
    if (!changeID.empty())
        m_changeIDs[holder].insert(changeID);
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
    const std::string account =
        GlobalChangeAccount(m_sessionResolver ? m_sessionResolver(call.session) : std::string());
    const bool repeated = !changeID.empty() && m_changeIDs[account].count(changeID) != 0;
    std::map<std::string, int64_t> updated;
    for (const auto &[counter, change] : changes)
    {
        const auto kept = m_globals.find(counter);
        const int64_t value = kept != m_globals.end() ? kept->second : 0;
        updated[counter] = repeated ? value : value + change;
    }
    if (!repeated)
    {
        if (!Persist({}, "", updated, account, changeID))
            return LoopbackBankNotStored();
        for (const auto &[counter, value] : updated)
            m_globals[counter] = value;
        if (!changeID.empty())
            m_changeIDs[account].insert(changeID);
        m_applied[call.path].push_back(call.data);
    }
    json_spirit::mObject totals;
    for (const auto &[counter, value] : updated)
        totals[counter] = value;
    json_spirit::mObject wallet;
    wallet["currencies"] = totals;
    json_spirit::mObject answer;
    answer["wallet"] = wallet;
    return LoopbackBankAnswer(json_spirit::write(json_spirit::mValue(answer)));
}
