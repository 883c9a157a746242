#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The bank calls of the loopback web API: "/bank/balances" answers the asked wallets of a holder (a wallet never
// touched answers with no currencies; a currency set to null with SetNull answers null), "/bank/update" adds the
// changes of one holder's wallets, "/bank/global/update" adds to the global counters. Requests whose data does
// not read are answered "ERR_INVALID_INPUT". FailNext makes the next requests of a path answer an error status and change
// nothing. State is read and changed under the API's lock.
class CLoopbackBank
{
public:
    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackBank(CLoopbackWebAPI &api);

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

    CLoopbackWebAPI &m_api;
    std::map<std::string, std::map<std::string, tWallet>> m_holders;
    std::map<std::string, int64_t> m_globals;
    std::map<std::string, int> m_failures;
    std::map<std::string, int> m_failureStatus;
    std::map<std::string, std::vector<std::string>> m_applied;
};
