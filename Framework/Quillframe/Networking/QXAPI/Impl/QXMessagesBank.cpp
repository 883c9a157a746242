/*
 * Turns the bank requests into JSON members and reads their answers back into plain structs.
 * Answers are read from the outside in: the overload for a response takes one required object and
 * hands it to the overload for the inner type, whose result becomes its own. Writers only set
 * members on the object they are given, so whatever else it holds stays.
 */
#include "Networking/QXAPI/Impl/QXMessagesBank.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

namespace QXJSON
{
void Write(const QXMessageBankBalances &request, json_spirit::mObject &out)
{
    out["accountHolder"] = request.accountHolder;
    // A list of names here; the update sends an object under the same key.
    out["wallets"] = QXReading::StringArray(request.wallets);
}

void Write(const QXMessageBankUpdate &request, json_spirit::mObject &out)
{
    out["accountHolder"] = request.accountHolder;
    out["wallets"] = request.wallets;
    if (!request.changeId.empty())
        out["change_id"] = request.changeId;
}

void Write(const QXMessageBankGlobalUpdate &request, json_spirit::mObject &out)
{
    out["currencies"] = request.currencies;
    if (!request.changeId.empty())
        out["change_id"] = request.changeId;
}

bool TryParse(QXResponseBankBalances &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.wallets, QXReading::RequireObject(object, "wallets")); });
}

bool TryParse(QXResponseBankBalancesWallets &wallets, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // A wallet that fails to read does not fail the answer: of three members with one
            // unreadable, two are kept and the result is still true.
            QXReading::ReadRecordMap(object, wallets.wallets,
                                     [](QXResponseBankBalancesWallet &wallet, const json_spirit::mObject &member)
                                     { return TryParse(wallet, member); });
            return true;
        });
}

bool TryParse(QXResponseBankBalancesWallet &wallet, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Filled in order, so a failure at "currencies" leaves the first two fields already
            // set.
            wallet.qxapiID = GetString(object, "qxapiID");
            wallet.walletName = GetString(object, "walletName");
            wallet.currencies = QXReading::RequireObject(object, "currencies");
            return true;
        });
}

bool TryParse(QXResponseBankUpdate &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.wallets = GetBool(object, "wallets");
            return true;
        });
}

bool TryParse(QXResponseBankGlobalUpdate &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.wallet, QXReading::RequireObject(object, "wallet")); });
}

bool TryParse(QXResponseBankGlobalUpdateWallet &wallet, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            wallet.currencies = QXReading::RequireObject(object, "currencies");
            return true;
        });
}
}
