/*
 * Checks the bank module's wire format in both directions against a recording HTTP layer. A table
 * row starts one request; the loop compares its URL and data text with the expected strings, feeds
 * in an answer and compares what the callback wrote into a string. The rows share one module and
 * one recording, so row i has to leave exactly one request, at index i.
 */
#include "Networking/QXAPI/Modules/QXModuleBank.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

namespace bank_module_test
{
class QXModuleBankTest : public CModuleRecordingTest
{
protected:
    // The scheduler is an inherited member, so it is built before this module takes its address
    // and destroyed after it.
    QXModuleBank module {&scheduler};
};

// Text that does not parse, or parses to something other than an object, gives an empty object. A
// mistyped row would therefore show up as a mismatch in the sent data.
json_spirit::mObject BankObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return {};
    return value.get_obj();
}

TEST_F(QXModuleBankTest, RequestsAndAnswers)
{
    // One row per edge of the bank's wire format: what is sent, what is answered, what the caller sees.
    struct Case
    {
        const char *name;
        // The callback made here keeps a reference to the string, which works because the answer
        // arrives in the same pass of the loop.
        std::function<void(QXModuleBank &, std::string &)> send;
        const char *path;
        const char *sent;
        const char *answer;
        const char *seen;
    };
    // Returns a callback that flattens the whole answer into one line, so a row can state its
    // expectation as plain text.
    const auto describeBalances = [](std::string &seen)
    {
        return [&seen](const QXError *error, QXResponseBankBalances response)
        {
            seen = error == nullptr ? "ok" : "error";
            // A wallet adds " key=name/id/currencies", for example " w-a=gems/user-1/{"gem":5}".
            // With no wallets the text stays "ok".
            for (const auto &[key, wallet] : response.wallets.wallets)
                seen += " " + key + "=" + wallet.walletName + "/" + wallet.qxapiID + "/" +
                        json_spirit::write(json_spirit::mValue(wallet.currencies));
        };
    };
    const Case cases[] = {
        {"balances of no wallets send the empty array",
         [&](QXModuleBank &bank, std::string &seen) { bank.Balances({"user-1", {}}, describeBalances(seen)); },
         "/bank/balances", "{\"accountHolder\":\"user-1\",\"wallets\":[]}", "{\"wallets\":{}}", "ok"},
        {"two wallets are keyed by their member names",
         [&](QXModuleBank &bank, std::string &seen)
         { bank.Balances({"user-1", {"gems", "coins"}}, describeBalances(seen)); },
         "/bank/balances", "{\"accountHolder\":\"user-1\",\"wallets\":[\"gems\",\"coins\"]}",
         "{\"wallets\":{\"w-a\":{\"qxapiID\":\"user-1\",\"walletName\":\"gems\",\"currencies\":{\"gem\":5}},"
         "\"w-b\":{\"qxapiID\":\"user-1\",\"walletName\":\"coins\",\"currencies\":{\"coin\":-2,\"odd\":\"x\"}}}}",
         "ok w-a=gems/user-1/{\"gem\":5} w-b=coins/user-1/{\"coin\":-2,\"odd\":\"x\"}"},
        {"an update answer's wallets is read as a boolean",
         [](QXModuleBank &bank, std::string &seen)
         {
             bank.Update({"user-1", BankObject("{\"gems\":{\"gem\":3}}")},
                         [&seen](const QXError *error, QXResponseBankUpdate response)
                         { seen = std::string(error == nullptr ? "ok " : "error ") + (response.wallets ? "true" : "false"); });
         },
         "/bank/update", "{\"accountHolder\":\"user-1\",\"wallets\":{\"gems\":{\"gem\":3}}}", "{\"wallets\":true}",
         "ok true"},
        {"an update answer with an object for wallets delivers false",
         [](QXModuleBank &bank, std::string &seen)
         {
             // The answer to this row holds an object where a boolean is expected. That is not
             // reported as an error: the flag is simply false.
             bank.Update({"user-1", {}},
                         [&seen](const QXError *error, QXResponseBankUpdate response)
                         { seen = std::string(error == nullptr ? "ok " : "error ") + (response.wallets ? "true" : "false"); });
         },
         "/bank/update", "{\"accountHolder\":\"user-1\",\"wallets\":{}}", "{\"wallets\":{\"gems\":true}}",
         "ok false"},
        {"a global update of no currencies sends the empty object",
         [](QXModuleBank &bank, std::string &seen)
         {
             bank.GlobalUpdate({}, [&seen](const QXError *error, QXResponseBankGlobalUpdate response)
                               { seen = std::string(error == nullptr ? "ok " : "error ") +
                                        json_spirit::write(json_spirit::mValue(response.wallet.currencies)); });
         },
         "/bank/global/update", "{\"currencies\":{}}", "{\"wallet\":{\"currencies\":{\"star\":9}}}",
         "ok {\"star\":9}"},
        {"a global update answer without currencies delivers an empty record",
         [](QXModuleBank &bank, std::string &seen)
         {
             bank.GlobalUpdate({BankObject("{\"star\":1}")},
                               [&seen](const QXError *error, QXResponseBankGlobalUpdate response)
                               { seen = std::string(error == nullptr ? "ok " : "error ") +
                                        json_spirit::write(json_spirit::mValue(response.wallet.currencies)); });
         },
         "/bank/global/update", "{\"currencies\":{\"star\":1}}", "{\"wallet\":{}}", "ok {}"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // This text stays if the callback does not run, and no row expects it, so a lost answer
        // fails the last check.
        std::string seen = "(no call)";
        c.send(module, seen);
        // Stops the test if a row sent nothing or sent twice, because the lines below index the
        // recording with i.
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_EQ(http.sent[i].url, std::string(kRecordingBaseURL) + c.path);
        EXPECT_EQ(SentData(i), c.sent);
        // The callback has to run inside this call, since its text is compared straight
        // afterwards.
        AnswerData(i, c.answer);
        EXPECT_EQ(seen, c.seen);
    }
}
}
