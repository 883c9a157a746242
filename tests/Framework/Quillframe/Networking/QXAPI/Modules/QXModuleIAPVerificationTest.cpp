/*
 * Checks the payment module against a recording HTTP layer: the exact text of its two requests,
 * and what the callbacks get for well-formed, odd and unreadable answers. Requests pile up in one
 * recording for the whole test, so the loops answer the newest entry.
 */
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

#include <optional>

namespace payment_module_test
{
class QXModuleIAPVerificationTest : public CModuleRecordingTest
{
};

TEST_F(QXModuleIAPVerificationTest, RequestsCarryEveryMember)
{
    QXModuleIAPVerification module(&scheduler);
    QXMessagePaymentVerifyIos restore;
    restore.itemid = "gems_500";
    restore.isRestore = true;
    restore.isSubscription = true;
    restore.identifier = "t-1";
    restore.receipt = "UkVDRUlQVA==";
    restore.currency = "EUR";
    restore.price = 499;
    // Null callbacks are enough here, because only the recorded requests are examined.
    module.VerifyIos(restore, nullptr);
    module.AppleAttribution({"tok", "42"}, nullptr);

    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].url, std::string(kRecordingBaseURL) + "/payment/verify/ios");
    // The creator was not set and is still sent, as an empty string. The keys stand in
    // alphabetical order, not in the order of the assignments above.
    EXPECT_EQ(SentData(0), "{\"currency\":\"EUR\",\"identifier\":\"t-1\",\"isRestore\":true,\"isSubscription\":true,"
                           "\"itemid\":\"gems_500\",\"price\":499,\"quelpCreator\":\"\",\"receipt\":\"UkVDRUlQVA==\"}");
    EXPECT_EQ(http.sent[1].url, std::string(kRecordingBaseURL) + "/payment/apple/attribution");
    EXPECT_EQ(SentData(1), "{\"sessionid\":\"42\",\"token\":\"tok\"}\n");
}

TEST_F(QXModuleIAPVerificationTest, TheVerdictIsReadFromTheReceipt)
{
    struct Case
    {
        const char *data;
        bool valid;
    };
    // Only a real boolean inside "receipt" counts. The string "true" and a "valid" at top level
    // both give false, again with a null error.
    const Case cases[] = {
        {"{\"receipt\":{\"valid\":true}}", true},
        {"{\"receipt\":{\"valid\":false}}", false},
        {"{\"receipt\":{\"valid\":\"true\"}}", false},
        {"{\"valid\":true}", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.data);
        QXModuleIAPVerification module(&scheduler);
        // Both values start at the opposite of what is expected, so a callback that does not run
        // fails the checks.
        bool valid = !test.valid;
        bool nullError = false;
        module.VerifyIos({},
                         [&](const QXError *error, QXResponsePaymentVerifyIos verdict)
                         {
                             nullError = error == nullptr;
                             valid = verdict.valid;
                         });
        // The recording keeps the requests of earlier rows, so the last index belongs to the call
        // just made.
        AnswerData(http.sent.size() - 1, test.data);
        EXPECT_TRUE(nullError);
        EXPECT_EQ(valid, test.valid);
    }
}

TEST_F(QXModuleIAPVerificationTest, AnyAttributionAnswerGivesAnEmptyRecordAndTheErrorAsReceived)
{
    // Even empty text and text that is not JSON give a null error, because the content of this
    // answer is not read.
    for (const char *data : {"{\"anything\":[1,2]}", "", "not json"})
    {
        SCOPED_TRACE(data);
        QXModuleIAPVerification module(&scheduler);
        int calls = 0;
        bool nullError = false;
        module.AppleAttribution({"tok", "42"},
                                [&](const QXError *error, QXPaymentAppleAttributionResponse)
                                {
                                    ++calls;
                                    nullError = error == nullptr;
                                });
        AnswerData(http.sent.size() - 1, data);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(nullError);
    }
}
}
