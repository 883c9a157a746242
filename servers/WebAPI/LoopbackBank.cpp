#include "servers/WebAPI/LoopbackBank.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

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

void CLoopbackBank::SetValue(const std::string &holder, const std::string &wallet, const std::string &currency,
                             int64_t value)
{
    m_api.WithState([&] { m_holders[holder][wallet][currency] = {value, false}; });
}

void CLoopbackBank::SetNull(const std::string &holder, const std::string &wallet, const std::string &currency)
{
    m_api.WithState([&] { m_holders[holder][wallet][currency] = {0, true}; });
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
    const std::string holder = data["accountHolder"].get_str();
    for (const auto &[wallet, currencies] : changes)
    {
        for (const auto &[currency, change] : currencies)
        {
            SCurrency &entry = m_holders[holder][wallet][currency];
            entry.value += change;
            entry.null = false;
        }
    }
    m_applied[call.path].push_back(call.data);
    return LoopbackBankAnswer("{\"wallets\":true}");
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
    json_spirit::mObject totals;
    for (const auto &[counter, change] : changes)
    {
        m_globals[counter] += change;
        totals[counter] = m_globals[counter];
    }
    m_applied[call.path].push_back(call.data);
    json_spirit::mObject wallet;
    wallet["currencies"] = totals;
    json_spirit::mObject answer;
    answer["wallet"] = wallet;
    return LoopbackBankAnswer(json_spirit::write(json_spirit::mValue(answer)));
}
