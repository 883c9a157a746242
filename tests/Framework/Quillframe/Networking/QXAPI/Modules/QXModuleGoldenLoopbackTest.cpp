/*
 * Runs the user, storage, payment and utility modules against a loopback web API and compares
 * exact texts and decoded answers. The first test sends one call at a time, runs the modules until
 * nothing is outstanding and reads back the path and data the server logged. The other two set up
 * what a service will answer and check the record that reaches the callback. Services are attached
 * to the API before the modules send anything.
 */
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"
#include "Networking/QXAPI/Modules/QXModuleStorage.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackGeoIP.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackPayment.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackStorage.h"

namespace module_golden_loopback_test
{
// Made-up salt of the right form, for tests only.
const std::string kGoldenSalt = "g0ldenSaltForTestsOnly";

class QXModuleGoldenLoopbackTest : public CModuleLoopbackTest
{
protected:
    QXModuleUser user {&scheduler};
    QXModuleStorage storage {&scheduler};
    QXModuleIAPVerification payment {&scheduler};

    // Most calls in the table pass a null callback, so completion is visible only in these counts.
    // The sum is zero when none of the three modules waits for an answer.
    bool AllAnswered() const
    {
        return user.GetOutstandingCount() + storage.GetOutstandingCount() + payment.GetOutstandingCount() == 0;
    }
};

// The data text each call puts on the wire, as the loopback web API received it.
TEST_F(QXModuleGoldenLoopbackTest, DataTextsAsTheServerReceivesThem)
{
    // The services share one API and stay in scope until the test ends, so they are there for the
    // whole table.
    CLoopbackLogin accounts(Api(), kGoldenSalt);
    CLoopbackPresence presence(Api());
    CLoopbackStorage files(Api(), "/files");
    CLoopbackPayment purchases(Api());

    QXMessagePaymentVerifyIos restored;
    restored.itemid = "vip_month";
    restored.isRestore = true;
    restored.isSubscription = true;
    restored.receipt = "R-1";
    restored.price = 499;
    restored.quelpCreator = "maker";
    // Only the item is set, so the expected text shows what untouched members send: empty strings,
    // false flags and a price of 0.
    QXMessagePaymentVerifyIos noCreator;
    noCreator.itemid = "gems_500";

    struct Case
    {
        const char *name;
        // Captures the fixture and the two purchases by reference; it is called only inside this
        // test, while they are alive.
        std::function<void()> send;
        std::string path;
        std::string data;
    };
    const Case cases[] = {
        {"gamestate", [&] { user.OnlineGamestate({}, nullptr); }, "/user/online/gamestate", "{}"},
        {"search without keys", [&] { user.Search({"provider", {}, true}, nullptr); }, "/user/search",
         R"({"includeOnlineStatus":true,"keys":[],"method":"provider"})"},
        {"merge of two empty ids", [&] { user.MergeGameCenterIds({"", ""}); }, "/user/link/gamecenter/merge",
         R"({"identifiers":["",""]})"},
        {"empty save", [&] { storage.SaveBuffer({}, nullptr); }, "/storage/save/buffer",
         R"({"data":"","filename":"","maximumBufferDuration":0,"options":{"compress":false,"contentType":"",)"
         R"("decode":false,"dorvane":false,"expiresIn":0,"isPublic":false,"reducedRedundancy":false,"render":""},)"
         R"("storageEngine":""})"},
        {"restored subscription", [&] { payment.VerifyIos(restored, nullptr); }, "/payment/verify/ios",
         R"({"currency":"","identifier":"","isRestore":true,"isSubscription":true,"itemid":"vip_month","price":499,)"
         R"("quelpCreator":"maker","receipt":"R-1"})"},
        {"empty creator", [&] { payment.VerifyIos(noCreator, nullptr); }, "/payment/verify/ios",
         R"({"currency":"","identifier":"","isRestore":false,"isSubscription":false,"itemid":"gems_500","price":0,)"
         R"("quelpCreator":"","receipt":""})"},
        {"attribution", [&] { payment.AppleAttribution({"tok-2", "7"}, nullptr); }, "/payment/apple/attribution",
         "{\"sessionid\":\"7\",\"token\":\"tok-2\"}\n"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // The log keeps growing over the table, so a row is judged by the difference: one more
        // call than before, and that one is the last.
        const size_t before = Api().GetCalls().size();
        test.send();
        ASSERT_TRUE(RunModulesUntil([&] { return AllAnswered(); }));
        const std::vector<SWebAPICall> calls = Api().GetCalls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().path, test.path);
        // An exact text comparison, so key order and the line feed that ends the attribution text
        // count too.
        EXPECT_EQ(calls.back().data, test.data);
    }
    EXPECT_TRUE(Api().GetRejections().empty());
}

// The answers of the presence and search handlers, read by the module.
TEST_F(QXModuleGoldenLoopbackTest, GamestateCountsAndAnEmptySearchArriveWithoutError)
{
    CLoopbackLogin accounts(Api(), kGoldenSalt);
    CLoopbackPresence presence(Api());
    presence.SetGamestateCounts({{"lobby", 12}, {"match", 3}});

    SModuleOutcome counted;
    QXResponseUserOnlineGamestate counts;
    // Both requests go out before either answer is awaited, so the wait below needs both
    // callbacks.
    user.OnlineGamestate({}, Record(counted, counts));
    SModuleOutcome searched;
    QXResponseUserSearch found;
    user.Search({"provider", {}, false}, Record(searched, found));
    ASSERT_TRUE(RunModulesUntil([&] { return counted.calls > 0 && searched.calls > 0; }));

    EXPECT_FALSE(counted.error.has_value());
    EXPECT_EQ(counts.gamestate.values, (std::map<std::string, uint64_t> {{"lobby", 12}, {"match", 3}}));
    EXPECT_FALSE(searched.error.has_value());
    EXPECT_TRUE(found.users.empty());
}

// The local servers' country answer: whether the caller's country is in the European Union.
TEST_F(QXModuleGoldenLoopbackTest, TheCountryAnswerSaysWhetherTheCountryIsInTheEU)
{
    CLoopbackGeoIP geo(Api());
    QXModuleUtility utility(&scheduler);
    // The lower-case "de" is expected to be outside the EU while "DE" is inside, so the lookup
    // depends on case. An empty code also counts as outside and gives no error.
    const struct
    {
        const char *code;
        bool inEU;
    } cases[] = {{"DE", true}, {"IE", true}, {"GB", false}, {"US", false}, {"de", false}, {"", false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.code);
        geo.SetCountry(c.code);
        SModuleOutcome outcome;
        QXResponseUtilityCountry country;
        // Starts at the opposite of the expected value, so an answer that leaves the member
        // untouched fails. For "DE" it starts false and has to become true.
        country.inEU = !c.inEU;
        utility.Country(Record(outcome, country));
        ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_EQ(country.country, c.code);
        EXPECT_EQ(country.inEU, c.inEU);
    }
    EXPECT_EQ(Api().GetCalls().back().path, CLoopbackGeoIP::kCountryPath);
}
}
