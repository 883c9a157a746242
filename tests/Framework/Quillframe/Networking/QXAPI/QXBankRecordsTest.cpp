#include "Networking/QXAPI/Impl/QXMessagesBank.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A wallet object; an empty name leaves "walletName" out.
std::string BankWallet(const std::string &owner, const std::string &name)
{
    return R"({"qxapiID":")" + owner + "\"" + (name.empty() ? "" : ",\"walletName\":\"" + name + "\"") +
           R"(,"currencies":{"gold":5}})";
}
}

TEST(QXBankRecords, BalancesStoreOnlyWalletsThatReadWhole)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"no wallets", R"({"wallets":{}})", true, {}},
        {"two wallets",
         R"({"wallets":{"a":)" + BankWallet("u1", "main") + ",\"b\":" + BankWallet("u1", "gifts") + "}}",
         true,
         {"a", "b"}},
        // A wallet that does not read whole is left out; the answer still reads.
        {"first without walletName",
         R"({"wallets":{"a":)" + BankWallet("u1", "") + ",\"b\":" + BankWallet("u1", "gifts") + "}}",
         true,
         {"b"}},
        {"wallet without currencies", R"({"wallets":{"a":{"qxapiID":"u1","walletName":"main"}}})", true, {}},
        {"a text under a later key",
         R"({"wallets":{"a":)" + BankWallet("u1", "main") + R"(,"b":"x","c":)" + BankWallet("u1", "gifts") + "}}",
         false,
         {"a"}},
        {"wallets as an array", R"({"wallets":[]})", false, {}},
        {"no wallets member", "{}", false, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseBankBalances response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        std::vector<std::string> keys;
        for (const auto &[key, wallet] : response.wallets.wallets)
        {
            keys.push_back(key);
            EXPECT_EQ(wallet.qxapiID, "u1");
            EXPECT_FALSE(wallet.walletName.empty());
            EXPECT_EQ(wallet.currencies.at("gold").get_int64(), 5);
        }
        EXPECT_EQ(keys, c.keys);
    }

    CLogCapture log;
    QXResponseBankBalances missing;
    EXPECT_FALSE(QXJSON::TryParse(missing, RecordObject("{}")));
    EXPECT_EQ(log.Count("object has no member called 'wallets'"), 2u) << log.Text();
}

TEST(QXBankRecords, UpdateAnswers)
{
    struct Case
    {
        const char *text;
        bool result;
        bool wallets;
        const char *logged;
    };
    const Case cases[] = {
        {R"({"wallets":true})", true, true, nullptr},           {R"({"wallets":false})", true, false, nullptr},
        {R"({"wallets":{}})", false, false, nullptr},           {R"({"wallets":1})", false, false, nullptr},
        {"{}", false, false, "object is missing key: wallets"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        QXResponseBankUpdate response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        EXPECT_EQ(response.wallets, c.wallets);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(QXBankRecords, GlobalUpdateAnswers)
{
    struct Case
    {
        const char *text;
        bool result;
        size_t currencies;
        const char *missing; // logged twice when set
    };
    const Case cases[] = {
        {R"({"wallet":{"currencies":{"gems":3,"gold":1}}})", true, 2, nullptr},
        {R"({"wallet":{"currencies":{}}})", true, 0, nullptr},
        {R"({"wallet":{"currencies":[]}})", false, 0, nullptr},
        {R"({"wallet":{}})", false, 0, "object has no member called 'currencies'"},
        {"{}", false, 0, "object has no member called 'wallet'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        QXResponseBankGlobalUpdate response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        EXPECT_EQ(response.wallet.currencies.size(), c.currencies);
        if (c.missing != nullptr)
        {
            EXPECT_EQ(log.Count(c.missing), 2u) << log.Text();
        }
    }
}

TEST(QXBankRecords, RequestsWritten)
{
    struct Case
    {
        const char *name;
        std::string written;
        const char *expected;
    };
    const Case cases[] = {
        {"balances without names", RecordText(QXMessageBankBalances{}), R"({"accountHolder":"","wallets":[]})"},
        {"balances", RecordText(QXMessageBankBalances{"u1", {"main", "Zo\xC3\xAB"}}),
         "{\"accountHolder\":\"u1\",\"wallets\":[\"main\",\"Zo\xC3\xAB\"]}"},
        {"update",
         RecordText(QXMessageBankUpdate{"u1", json_spirit::mObject{{"main", json_spirit::mObject{{"gold", 5}}}}, ""}),
         R"({"accountHolder":"u1","wallets":{"main":{"gold":5}}})"},
        {"update with its change id",
         RecordText(QXMessageBankUpdate{"u1", json_spirit::mObject{{"main", json_spirit::mObject{{"gold", 5}}}},
                                        "c-1_A"}),
         R"({"accountHolder":"u1","change_id":"c-1_A","wallets":{"main":{"gold":5}}})"},
        {"empty update", RecordText(QXMessageBankUpdate{}), R"({"accountHolder":"","wallets":{}})"},
        {"global update", RecordText(QXMessageBankGlobalUpdate{json_spirit::mObject{{"gems", -3}}, ""}),
         R"({"currencies":{"gems":-3}})"},
        {"global update with its change id",
         RecordText(QXMessageBankGlobalUpdate{json_spirit::mObject{{"gems", -3}}, "g-2"}),
         R"({"change_id":"g-2","currencies":{"gems":-3}})"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }

    // The global update reads back through the global wallet's reader.
    const QXMessageBankGlobalUpdate update{json_spirit::mObject{{"gems", -3}, {"gold", 18446744073709551615ull}}, ""};
    QXResponseBankGlobalUpdateWallet back;
    ASSERT_TRUE(QXJSON::TryParse(back, RecordObject(RecordText(update))));
    EXPECT_TRUE(back.currencies == update.currencies);
}
