/*
 * Sends purchases and an attribution token from the payment module to a loopback payment service
 * and checks the verdict, the error and the number of requests the server saw. The service is told
 * beforehand which receipts are valid or unavailable; one it does not know is answered as invalid,
 * without an error.
 */
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackPayment.h"

namespace payment_module_loopback_test
{
class QXModuleIAPVerificationLoopbackTest : public CModuleLoopbackTest
{
};

TEST_F(QXModuleIAPVerificationLoopbackTest, VerdictsByReceipt)
{
    struct Case
    {
        const char *receipt;
        bool valid;
        bool failed;
        // Requests the server sees for one call: "R-busy" is sent 11 times before the single
        // callback gets its error, while a plain refusal is not repeated.
        size_t sends;
    };
    const Case cases[] = {
        {"R-good", true, false, 1},
        {"R-forged", false, false, 1},
        {"R-busy", false, true, 11},
    };
    CLoopbackPayment payment(Api());
    payment.AddValidReceipt("R-good");
    payment.AddUnavailableReceipt("R-busy");
    QXModuleIAPVerification module(&scheduler);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.receipt);
        const size_t before = Api().GetCalls().size();
        QXMessagePaymentVerifyIos purchase;
        purchase.itemid = "gems_500";
        purchase.receipt = test.receipt;
        SModuleOutcome outcome;
        QXResponsePaymentVerifyIos verdict;
        // Starts at the opposite value. For "R-busy" it is true, so the failed call has to deliver
        // a record with false.
        verdict.valid = !test.valid;
        module.VerifyIos(purchase, Record(outcome, verdict));
        ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.error.has_value(), test.failed);
        EXPECT_EQ(verdict.valid, test.valid);
        EXPECT_EQ(Api().GetCalls().size() - before, test.sends);
    }
    EXPECT_TRUE(Api().GetRejections().empty());
}

// The callback reports success, and the token is confirmed on the service's side.
TEST_F(QXModuleIAPVerificationLoopbackTest, TheAttributionTokenArrivesAndTheAnswerIsNotRead)
{
    CLoopbackPayment payment(Api());
    QXModuleIAPVerification module(&scheduler);
    SModuleOutcome outcome;
    QXPaymentAppleAttributionResponse answer;
    module.AppleAttribution({"tok-1", "42"}, Record(outcome, answer));
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(payment.GetAttributionTokens(), std::vector<std::string>{"tok-1"});
    ASSERT_EQ(Api().GetCalls().size(), 1u);
    EXPECT_EQ(Api().GetCalls()[0].data, "{\"sessionid\":\"42\",\"token\":\"tok-1\"}\n");
}
}
