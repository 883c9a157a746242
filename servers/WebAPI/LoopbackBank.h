#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CServerDatabase;

// The bank calls of the loopback web API: "/bank/balances" answers the asked wallets of a holder (a wallet never
// touched answers with no currencies; a currency set to null with SetNull answers null), "/bank/update" adds the
// changes of one holder's wallets, "/bank/global/update" adds to the global counters. Requests whose data does
// not read are answered "ERR_INVALID_INPUT". FailNext makes the next requests of a path answer an error status and change
// nothing. State is read and changed under the API's lock.
//
// An update may carry "change_id" (1 to 64 of A-Z, a-z, 0-9, "_", "-"): the ids applied are kept per account
// (the holder; for a global update "global/" and the user of the call's session), and a repeated id is answered with the same
// success without being applied again, so a client may send a change again after a lost answer. With a
// database the balances, the global counters and the applied ids are written in one transaction per change
// before the answer; a change that cannot be written is answered "ERR_SERVER" and applies nothing.
class CLoopbackBank
{
public:
    static constexpr const char *kChangeIdKey = "change_id";
    static constexpr size_t kMaxChangeIdLength = 64;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackBank(CLoopbackWebAPI &api);

    // Reads the kept balances, counters and change ids and keeps every later change in database, which must
    // outlive this. False (nothing taken over) when they cannot be read.
    bool AttachDatabase(CServerDatabase &database);
    // Asked, under the API's lock, for the user of a call's session ("" for none): the account of a global
    // update's change id.
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);
    // Whether the account's change id was applied.
    bool WasApplied(const std::string &account, const std::string &changeID);

    void SetValue(const std::string &holder, const std::string &wallet, const std::string &currency, int64_t value);
    // The currency answers null (and keeps no value).
    void SetNull(const std::string &holder, const std::string &wallet, const std::string &currency);
    // 0 when absent.
    int64_t GetValue(const std::string &holder, const std::string &wallet, const std::string &currency);
    int64_t GetGlobal(const std::string &counter);
    // The next count requests of the path answer status (500 unless given) and change nothing.
    void FailNext(const std::string &path, int count, int status = 500);
    // The data texts of the requests of a path that changed the bank, in order.
    std::vector<std::string> GetAppliedData(const std::string &path);

private:
    struct SCurrency
    {
        int64_t value = 0;
        bool null = false;
    };
    using tWallet = std::map<std::string, SCurrency>;

    SWebAPIReply Balances(const SWebAPICall &call);
    SWebAPIReply Update(const SWebAPICall &call);
    SWebAPIReply GlobalUpdate(const SWebAPICall &call);
    bool TakeFailure(const std::string &path);
    // Writes the currencies and the global counters given, with the change id when not empty, in one
    // transaction; true without a database.
    bool Persist(const std::map<std::string, std::map<std::string, SCurrency>> &currencies, const std::string &holder,
                 const std::map<std::string, int64_t> &globals, const std::string &account,
                 const std::string &changeID);
    // The request's change id in changeID ("" when it has none); false when it has one of the wrong form.
    static bool ReadChangeID(const json_spirit::mObject &data, std::string &changeID);

    CLoopbackWebAPI &m_api;
    std::map<std::string, std::map<std::string, tWallet>> m_holders;
    std::map<std::string, int64_t> m_globals;
    std::map<std::string, int> m_failures;
    std::map<std::string, int> m_failureStatus;
    std::map<std::string, std::vector<std::string>> m_applied;
    // account -> the change ids applied.
    std::map<std::string, std::set<std::string>> m_changeIDs;
    std::function<std::string(const std::string &)> m_sessionResolver;
    CServerDatabase *m_database = nullptr;
};
