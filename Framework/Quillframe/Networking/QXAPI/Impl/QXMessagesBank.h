#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <map>
#include <string>
#include <vector>

// Currencies travel as whole objects: the bank's callers read and fill them.

// "/bank/balances"
struct QXMessageBankBalances
{
    std::string accountHolder;
    std::vector<std::string> wallets; // names of the wallets wanted
};

struct QXResponseBankBalancesWallet
{
    std::string qxapiID; // the owner
    std::string walletName;
    json_spirit::mObject currencies;
};

// Every member of "wallets" by name; only wallets that read whole.
struct QXResponseBankBalancesWallets
{
    std::map<std::string, QXResponseBankBalancesWallet> wallets;
};

struct QXResponseBankBalances
{
    QXResponseBankBalancesWallets wallets;
};

// "/bank/update"
struct QXMessageBankUpdate
{
    std::string accountHolder;
    json_spirit::mObject wallets; // the changes, passed through whole
    std::string changeId {};      // "change_id": the server applies a repeated id once; empty: not sent
};

struct QXResponseBankUpdate
{
    bool wallets = false; // a boolean in the answer, not an object
};

// "/bank/global/update"
struct QXMessageBankGlobalUpdate
{
    json_spirit::mObject currencies;
    std::string changeId {}; // as in the update
};

struct QXResponseBankGlobalUpdateWallet
{
    json_spirit::mObject currencies;
};

struct QXResponseBankGlobalUpdate
{
    QXResponseBankGlobalUpdateWallet wallet;
};

namespace QXJSON
{
void Write(const QXMessageBankBalances &request, json_spirit::mObject &out);
void Write(const QXMessageBankUpdate &request, json_spirit::mObject &out);
void Write(const QXMessageBankGlobalUpdate &request, json_spirit::mObject &out);

bool TryParse(QXResponseBankBalances &response, const json_spirit::mObject &object);
bool TryParse(QXResponseBankBalancesWallets &wallets, const json_spirit::mObject &object);
bool TryParse(QXResponseBankBalancesWallet &wallet, const json_spirit::mObject &object);
bool TryParse(QXResponseBankUpdate &response, const json_spirit::mObject &object);
bool TryParse(QXResponseBankGlobalUpdate &response, const json_spirit::mObject &object);
bool TryParse(QXResponseBankGlobalUpdateWallet &wallet, const json_spirit::mObject &object);
}
