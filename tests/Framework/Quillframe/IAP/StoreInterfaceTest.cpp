/*
 * Drives CStoreInterface without a real shop: tests script payments, answers, prices and failures,
 * then call DeliverResults, which tells the registered delegates what has queued up. Recording
 * delegates turn the notifications into strings, so a test can compare their exact order.
 * Alongside the notifications, the store keeps a ledger of payments not yet finished, written
 * through a callback at the moment of payment and not at delivery. Start hands unfinished payments
 * over again, which is why delivery and FinishTransaction are tested as separate steps. Scripting
 * may happen on another thread, while delegates are called from inside DeliverResults.
 */
#include "IAP/StoreInterface.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

#include <string>
#include <thread>
#include <vector>

namespace StoreInterfaceTests
{
// Writes down every notification in order.
class CStoreRecorder : public CStoreInterfaceDelegate
{
public:
    void OnRequestStarted() override { calls.push_back("started"); }
    void OnTransactionCancelled(const std::string &text) override { calls.push_back("cancelled:" + text); }
    // Keeps just the description, which the store fills with the product id for a failed request.
    void OnTransactionFailed(const SStoreError &error) override { calls.push_back("failed:" + error.description); }
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override
    {
        calls.push_back("purchased:" + productId + ":" + transactionId);
    }
    void OnRequestEnded() override { calls.push_back("ended"); }
    void OnProductsReceived() override { calls.push_back("products"); }
    void OnRestoreFailed(const std::string &text) override { calls.push_back("restoreFailed:" + text); }
    void OnRestoreCompleted() override { calls.push_back("restored"); }
    std::vector<std::string> calls;
};

TEST(StoreInterface, FindProductInfoMatchesEitherIdWithoutRegardToCase)
{
    CStoreInterface store(nullptr);
    store.SetProducts({{"zwqvorn_smallenergy", "com.example.SmallEnergy", true, "", "", ""}});
    struct Case
    {
        const char *id;
        bool found;
    };
    // The first id is matched in both spellings and the second in lower case against a mixed-case
    // entry. An unknown or empty id must give an empty optional.
    for (const Case &c : {Case{"zwqvorn_smallenergy", true}, Case{"ZWQVORN_SMALLENERGY", true},
                          Case{"com.example.smallenergy", true}, Case{"zwqvorn_large", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store.FindProductInfo(c.id).has_value(), c.found);
    }
    // Dereferenced without a check, which relies on the lookup of the same id in the table above
    // having succeeded.
    EXPECT_TRUE(store.FindProductInfo("zwqvorn_smallenergy")->consumable);
}

TEST(StoreInterface, CurrencySymbolsByCodeTable)
{
    struct Case
    {
        const char *code;
        const char *symbol;
    };
    // Codes match in either case. An unknown or empty code gives an empty string, not the code
    // itself.
    for (const Case &c : {Case{"USD", "$"}, Case{"usd", "$"}, Case{"EUR", "\u20ac"}, Case{"GBP", "\u00a3"},
                          Case{"JPY", "\u00a5"}, Case{"XTS", ""}, Case{"", ""}})
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CStoreInterface::GetCurrencySymbol(c.code), c.symbol);
    }
}

TEST(StoreInterface, ScriptedResultsReachTheDelegatesOnlyWhenDelivered)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    std::thread scripter(
        [&store]
        {
            store.ScriptPayment("zwqvorn_smallenergy", "T-1");
            store.ScriptCancel("Cancelled");
            store.ScriptFailure({"zwqvorn_bag", 5, "", "", "FailedTransaction"});
        });
    // Joining first means all three results are queued, so the empty list below shows that
    // scripting alone calls no delegate on either thread.
    scripter.join();
    EXPECT_TRUE(recorder.calls.empty());
    store.DeliverResults();
    // A scripted payment brings its own started and ended, while a scripted cancel or failure is a
    // single notification without that frame.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"started", "purchased:zwqvorn_smallenergy:T-1", "ended",
                                                        "cancelled:Cancelled", "failed:zwqvorn_bag"}));
}

TEST(StoreInterface, AnUnfinishedPaymentIsDeliveredAgainAtTheNextStart)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    // No transaction id is given, so the store numbers the payments itself: offline-1, then
    // offline-2.
    store.ScriptPayment("zwqvorn_smallenergy");
    store.ScriptPayment("zwqvorn_smallenergy");
    store.DeliverResults();
    ASSERT_EQ(store.GetUnfinishedTransactions(), (std::vector<std::string>{"offline-1", "offline-2"}));
    // Delivery does not finish a payment; this call does, and it takes offline-1 out of what the
    // next Start hands over.
    store.FinishTransaction("offline-1");
    recorder.calls.clear();
    store.Start("key");
    store.DeliverResults();
    // A payment handed over again comes as the purchase alone, without started and ended.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"purchased:zwqvorn_smallenergy:offline-2"});
}

TEST(StoreInterface, RequestAndRestoreFollowTheScript)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    // Answers are used up in the order scripted, one for each request, so the fourth request finds
    // none left. With no asker set, that request fails.
    store.ScriptAnswer(CStoreInterface::eAnswer::Pay);
    store.ScriptAnswer(CStoreInterface::eAnswer::Cancel);
    store.ScriptAnswer(CStoreInterface::eAnswer::Silent);
    store.RequestPurchase("zwqvorn_cleanslate");
    store.RequestPurchase("zwqvorn_cleanslate");
    // A silent request only starts; the next one, unscripted, fails.
    store.RequestPurchase("zwqvorn_cleanslate");
    store.RequestPurchase("zwqvorn_cleanslate");
    store.ScriptRestorable("zwqvorn_deckslot4", "R-1");
    store.RestorePurchases();
    store.ScriptRestoreFailure("offline");
    store.DeliverResults();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"started", "purchased:zwqvorn_cleanslate:offline-1", "ended", "started",
                                        "cancelled:Cancelled", "ended", "started", "started",
                                        "failed:zwqvorn_cleanslate", "ended",
                                        "started", "purchased:zwqvorn_deckslot4:R-1", "restored", "ended",
                                        "restoreFailed:offline"}));
}

// Unscripted requests ask the player: the request stays started until the answer, which pays (ledger, charge step
// and item text as a scripted payment) or cancels; a second request while one question is open fails; a script
// still answers first; an answer after the store has gone, or a second answer, does nothing.
TEST(StoreInterface, AnUnscriptedRequestAsksThePlayerAndTheAnswerPaysOrCancels)
{
    std::vector<std::string> order;
    // Held by pointer so that the store can be destroyed while a question is still open.
    auto store = std::make_unique<CStoreInterface>(nullptr);
    store->SetProducts({{"zwqvorn_bag", "", true, "Bag Medallions", "2.99", "", 299}});
    // The writer and the step hook append to one list, which shows the order of ledger write and
    // charge step.
    store->SetLedgerWriter([&](const std::string &) { order.push_back("written"); return true; });
    store->SetStepHook([&](const char *step) { order.push_back(step); });
    store->Start("");
    std::vector<std::pair<SProductInfo, CStoreInterface::tPurchaseAnswer>> asked;
    // The answer callback is kept and called later by the test, standing in for a player who takes
    // time to decide.
    store->SetPurchaseAsker([&](const SProductInfo &product, CStoreInterface::tPurchaseAnswer answer)
                            { asked.emplace_back(product, std::move(answer)); });
    CStoreRecorder recorder;
    store->AddDelegate(&recorder);

    ASSERT_TRUE(store->BuyProduct("zwqvorn_bag", "StoreScreen", "Bag"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.title, "Bag Medallions");
    EXPECT_EQ(asked[0].first.price, "2.99");
    EXPECT_TRUE(store->IsAskingPlayer());
    // A second request while the question is open fails; a scripted one is answered as scripted.
    ASSERT_TRUE(store->BuyProduct("zwqvorn_bag", "StoreScreen", "Other"));
    store->ScriptAnswer(CStoreInterface::eAnswer::Cancel);
    ASSERT_TRUE(store->BuyProduct("zwqvorn_bag", "StoreScreen", "Other"));
    EXPECT_EQ(asked.size(), 1u);
    store->DeliverResults();
    // The open request shows just its started so far. The second adds started, failed and ended,
    // the scripted one started, cancelled and ended; the products entry comes from SetProducts
    // above.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"products", "started", "started", "failed:zwqvorn_bag", "ended",
                                                        "started", "cancelled:Cancelled", "ended"}));
    // Nothing has been paid yet, so neither the ledger nor the charge step has been touched.
    EXPECT_TRUE(order.empty());

    recorder.calls.clear();
    asked[0].second(true);
    // The second answer contradicts the first and must be ignored: the ledger is written once and
    // no cancel shows up in the delivery below.
    asked[0].second(false);
    EXPECT_FALSE(store->IsAskingPlayer());
    // Checked before DeliverResults: the ledger write and the charge happen inside the answer, and
    // the delegates hear of it later.
    EXPECT_EQ(order, (std::vector<std::string>{"written", "Charged"}));
    store->DeliverResults();
    // No started here, since it was already delivered when the question was put.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"purchased:zwqvorn_bag:offline-1", "ended"}));
    EXPECT_EQ(store->GetPaymentItemText("offline-1"), "Bag");

    recorder.calls.clear();
    ASSERT_TRUE(store->BuyProduct("zwqvorn_bag", "StoreScreen", "Bag"));
    ASSERT_EQ(asked.size(), 2u);
    asked[1].second(false);
    store->DeliverResults();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"started", "cancelled:Cancelled", "ended"}));
    // Cancelling adds nothing to the ledger; offline-1 remains because it was delivered but not
    // finished.
    EXPECT_EQ(store->GetUnfinishedTransactions(), std::vector<std::string>{"offline-1"});

    ASSERT_TRUE(store->BuyProduct("zwqvorn_bag", "StoreScreen", "Bag"));
    ASSERT_EQ(asked.size(), 3u);
    store->RemoveDelegate(&recorder);
    store.reset();
    // The callback outlives the store here, so it must not reach into it. Nothing is compared
    // afterwards; the test passes if the call returns.
    asked[2].second(true);
}

// A delegate that takes itself off the list while it is told something.
class CLeavingDelegate : public CStoreInterfaceDelegate
{
public:
    explicit CLeavingDelegate(CStoreInterface &store) : m_store(store) {}
    void OnRequestStarted() override
    {
        ++calls;
        // Changes the delegate list while the store is going through it, so the store must cope
        // with an entry vanishing in the middle of a notification.
        m_store.RemoveDelegate(this);
    }
    int calls = 0;

private:
    // A plain reference, so the store has to outlive the delegate; the test declares the store
    // first.
    CStoreInterface &m_store;
};

TEST(StoreInterface, ADelegateMayRemoveItselfWhileBeingTold)
{
    CStoreInterface store(nullptr);
    CLeavingDelegate leaving(store);
    store.AddDelegate(&leaving);
    // Added twice, yet one removal has to be enough: the delegate is told once and is no longer on
    // the list afterwards.
    store.AddDelegate(&leaving);
    store.ScriptPayment("zwqvorn_smallenergy");
    // The second payment brings another started, which would raise the count to 2 if the delegate
    // were still being told.
    store.ScriptPayment("zwqvorn_smallenergy");
    store.DeliverResults();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_FALSE(store.HasDelegate(&leaving));
}

TEST(StoreInterface, TheStoreStateIsTheFirstClearFlagThenOfflineThenReady)
{
    struct Case
    {
        bool setUp, observer, payments, online;
        int state;
    };
    // The flags are tested in the order of the fields, and the first clear one decides. Most
    // states have two rows, one with the later flags set and one with them clear, to show that the
    // later flags do not matter.
    const Case cases[] = {
        {false, true, true, true, CStoreInterface::kStateNotSetUp},
        {false, false, false, false, CStoreInterface::kStateNotSetUp},
        {true, false, true, true, CStoreInterface::kStateNoObserver},
        {true, false, false, false, CStoreInterface::kStateNoObserver},
        {true, true, false, true, CStoreInterface::kStatePaymentsNotAllowed},
        {true, true, false, false, CStoreInterface::kStatePaymentsNotAllowed},
        {true, true, true, false, CStoreInterface::kStateOffline},
        {true, true, true, true, CStoreInterface::kStateReady},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.state);
        CStoreInterface store(nullptr);
        store.ScriptReadiness(entry.setUp, entry.observer, entry.payments);
        store.SetOnline(entry.online);
        EXPECT_EQ(store.GetStoreState(), entry.state);
    }
    CStoreInterface store(nullptr);
    // Compares with bare numbers instead of the constants, so renumbering the states would be
    // noticed: 0 for a new store, 4 once started.
    EXPECT_EQ(store.GetStoreState(), 0);
    store.Start("");
    EXPECT_EQ(store.GetStoreState(), 4);
}

// Keeps the analytics events sent while it lives.
class CAnalyticsEvents
{
public:
    CAnalyticsEvents()
    {
        // The sink captures this, so the object must stay where it was created and must not be
        // copied. An event becomes one line, its name followed by |key=value for each value.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            std::string line = event.GetName();
            for (const auto &[key, value] : event.GetValues())
                line += "|" + key + "=" + value;
            events.push_back(line);
        });
    }
    // QFAnalytics is a singleton that outlives the test; leaving the sink set would let later
    // events write into a destroyed vector.
    ~CAnalyticsEvents() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::vector<std::string> events;
};

TEST(StoreInterface, BuyProductStartsAPurchaseOnlyWhenReadyAndTheProductIsKnown)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    store.SetProducts({{"zwqvorn_smallenergy", "zwqvorn_smallenergy", true, "Small", "$0.99", "USD", 99}});
    std::vector<std::pair<std::string, std::string>> alerts;
    store.SetAlertPresenter([&alerts](const std::string &title, const std::string &message) {
        alerts.emplace_back(title, message);
    });
    // Flushes the products notification queued by SetProducts, so that the empty list expected
    // further down speaks for the refused purchases alone.
    store.DeliverResults();
    recorder.calls.clear();
    CAnalyticsEvents analytics;

    // Not set up yet: nothing.
    EXPECT_FALSE(store.BuyProduct("zwqvorn_smallenergy", "StoreScreen", "zwqvorn_smallenergy"));
    store.Start("");
    store.SetOnline(false);
    EXPECT_FALSE(store.BuyProduct("zwqvorn_smallenergy", "StoreScreen", "zwqvorn_smallenergy"));
    // One alert after two refusals: the offline attempt shows it, while the attempt before Start
    // is refused silently.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "No Connection");
    EXPECT_EQ(alerts[0].second, "An Internet Connection is required. Please Connect and try again.");
    store.SetOnline(true);
    // An unknown product is refused without an alert; the count of 1 at the end of the test
    // confirms it.
    EXPECT_FALSE(store.BuyProduct("zwqvorn_unknown", "StoreScreen", "zwqvorn_unknown"));
    store.DeliverResults();
    // A refused purchase leaves no trace: no started for the delegates and no analytics event.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(analytics.events.empty());

    store.ScriptAnswer(CStoreInterface::eAnswer::Pay);
    // The lookup ignores case, but the id travels on as the caller spelled it, in both the
    // notification and the analytics event.
    EXPECT_TRUE(store.BuyProduct("ZWQVORN_SMALLENERGY", "StoreScreen", "zwqvorn_smallenergy"));
    store.DeliverResults();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"started", "purchased:ZWQVORN_SMALLENERGY:offline-1", "ended"}));
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"Purchase Started|ID=ZWQVORN_SMALLENERGY|Originating Screen=StoreScreen"}));
    EXPECT_EQ(alerts.size(), 1u);
}

TEST(StoreInterface, ADeferredPurchaseIsReportedAsWaitingAndMayArriveLater)
{
    CStoreInterface store(nullptr);
    store.Start("");
    store.SetProducts({{"zwqvorn_smallenergy", "", true, "", "", "", 0}});
    // A deferred purchase arrives through the same call as a failure and differs by a flag, so
    // this recorder writes the flag into the text.
    struct CDeferRecorder : CStoreRecorder
    {
        void OnTransactionFailed(const SStoreError &error) override
        {
            calls.push_back(std::string(error.deferred ? "deferred:" : "failed:") + error.description);
        }
    } recorder;
    // Added after SetProducts and still told of the products, because notifications wait in the
    // queue until DeliverResults.
    store.AddDelegate(&recorder);
    store.ScriptAnswer(CStoreInterface::eAnswer::Defer);
    store.ScriptAnswer(CStoreInterface::eAnswer::Fail);
    EXPECT_TRUE(store.BuyProduct("zwqvorn_smallenergy", "StoreScreen", ""));
    EXPECT_TRUE(store.BuyProduct("zwqvorn_smallenergy", "StoreScreen", ""));
    // The approval comes later, as a payment of its own.
    store.ScriptPayment("zwqvorn_smallenergy", "approved-1");
    store.DeliverResults();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"products", "started", "deferred:zwqvorn_smallenergy", "ended",
                                                        "started", "failed:zwqvorn_smallenergy", "ended", "started",
                                                        "purchased:zwqvorn_smallenergy:approved-1", "ended"}));
    // The deferred request leaves nothing to finish; the later approval does, under its own id.
    EXPECT_EQ(store.GetUnfinishedTransactions(), std::vector<std::string>{"approved-1"});
}

TEST(StoreInterface, TheOfflineStoreAnswersWithTheScriptedLocalPrices)
{
    CStoreInterface store(nullptr);
    // Scripted before the product is in the list, the others after it, and the dollar one with its
    // id in another case; each must still reach its product.
    store.ScriptLocalPrice("zwqvorn_gbp", "GBP", "\u00a30.99");
    store.SetProducts({{"zwqvorn_gbp", "", false, "", "0.99", "", 99},
                       {"zwqvorn_usd", "", false, "", "0.99", "", 99},
                       {"zwqvorn_eur", "", false, "", "0.99", "", 99},
                       {"zwqvorn_jpy", "", false, "", "0.99", "", 99},
                       {"zwqvorn_none", "", false, "", "0.99", "", 99}});
    store.ScriptLocalPrice("ZWQVORN_USD", "USD", "$0.99");
    store.ScriptLocalPrice("zwqvorn_eur", "EUR", "4,99 \u20ac");
    store.ScriptLocalPrice("zwqvorn_jpy", "JPY", "\u00a5120");
    // An empty answer counts as an answer: it replaces the listed 0.99 with nothing.
    store.ScriptLocalPrice("zwqvorn_none", "", "");
    struct Case
    {
        const char *id;
        const char *code;
        const char *price;
        const char *symbol;
    };
    const Case cases[] = {
        {"zwqvorn_gbp", "GBP", "\u00a30.99", "\u00a3"},  {"zwqvorn_usd", "USD", "$0.99", "$"},
        {"zwqvorn_eur", "EUR", "4,99 \u20ac", "\u20ac"}, {"zwqvorn_jpy", "JPY", "\u00a5120", "\u00a5"},
        {"zwqvorn_none", "", "", ""},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.id);
        const std::optional<SProductInfo> product = store.FindProductInfo(entry.id);
        ASSERT_TRUE(product);
        EXPECT_EQ(product->currencyCode, entry.code);
        EXPECT_EQ(product->price, entry.price);
        // A local price changes the text and the currency code, while the cents stay as listed.
        EXPECT_EQ(product->priceInCents, 99);
        EXPECT_EQ(CStoreInterface::GetCurrencySymbol(product->currencyCode), entry.symbol);
    }
    // The answer stays when the list is set again.
    store.SetProducts({{"zwqvorn_eur", "", false, "", "0.99", "", 99}});
    EXPECT_EQ(store.FindProductInfo("zwqvorn_eur")->price, "4,99 \u20ac");
}

// Removes itself when told of a purchase.
class CLeavingOnPurchase : public CStoreInterfaceDelegate
{
public:
    explicit CLeavingOnPurchase(CStoreInterface &store) : m_store(store) {}
    void OnProductPurchased(const std::string &, const std::string &) override
    {
        ++purchases;
        // Leaves during the purchase call itself, so the other delegates must still be told of
        // that same purchase.
        m_store.RemoveDelegate(this);
    }
    int purchases = 0;

private:
    CStoreInterface &m_store;
};

class CCountingDelegate : public CStoreInterfaceDelegate
{
public:
    void OnProductPurchased(const std::string &, const std::string &) override { ++purchases; }
    // A plain int is enough, since the purchase call runs on the thread that calls DeliverResults,
    // which is also the one that reads it.
    int purchases = 0;
};

// Runs in the threaded set (TSan): payments scripted from another thread while the main thread delivers.
TEST(StoreInterface, ADelegateLeavingInsideItsPurchaseCallLeavesTheOthersToldWhilePaymentsArrive)
{
    CStoreInterface store(nullptr);
    store.Start("");
    CCountingDelegate staying;
    constexpr int kRounds = 200;
    std::atomic<int> scripted{0};
    std::thread payer([&store, &scripted] {
        for (int round = 0; round < kRounds; ++round)
        {
            store.ScriptPayment("zwqvorn_smallenergy");
            // Raised after the payment is queued and with release order, so a reader that sees 200
            // knows all 200 payments are waiting or delivered.
            scripted.fetch_add(1, std::memory_order_release);
        }
    });
    // The loop below goes on until the payer is done and staying has counted every payment; the
    // limit on passes turns a lost payment into a failed check instead of an endless test.
    int leavers = 0;
    int leaverPurchases = 0;
    // Each pass delivers what has arrived; the payer's last payment ends the passes.
    for (int pass = 0; pass < 1000000 && (scripted.load(std::memory_order_acquire) < kRounds || staying.purchases < kRounds);
         ++pass)
    {
        // A new leaver for each pass, registered before staying on the first one, where a list
        // walk upset by the removal could skip the delegate after it.
        CLeavingOnPurchase leaving(store);
        store.AddDelegate(&leaving);
        // Repeated on every pass and must have no effect after the first: a second entry would
        // count payments twice and miss the exact total of 200.
        store.AddDelegate(&staying);
        store.DeliverResults();
        if (leaving.purchases > 0)
            ++leavers;
        leaverPurchases += leaving.purchases;
        // One delivery may bring several payments, but the leaver is gone after the first of them.
        EXPECT_LE(leaving.purchases, 1);
        // If no payment came in this pass, the leaver is still registered and would be left
        // dangling at the end of the scope. If it has already left, this second removal does
        // nothing.
        store.RemoveDelegate(&leaving);
        std::this_thread::yield();
    }
    payer.join();
    store.DeliverResults();
    // An exact count catches both a payment lost and one delivered twice.
    EXPECT_EQ(staying.purchases, kRounds);
    EXPECT_EQ(leaverPurchases, leavers);
    // At least one leaver must have been told, or the test would not have exercised a removal
    // during delivery.
    EXPECT_GE(leavers, 1);
}
// The ledger is what outlives a run: a store started again from it hands over the payments never finished (with
// their item texts) and numbers new ones after the old; a finished payment is not handed over again.
TEST(StoreInterface, AStoreStartedAgainFromItsLedgerHandsOverOnlyWhatWasNeverFinished)
{
    std::string file;
    std::vector<std::string> order;
    CStoreInterface store(nullptr);
    store.SetProducts({{"zwqvorn_smallenergy", "", true, "", "", ""}, {"zwqvorn_bundle", "", false, "", "", ""}});
    store.SetLedgerWriter(
        [&](const std::string &text)
        {
            file = text;
            order.push_back("written");
            return true;
        });
    store.SetStepHook([&](const char *step) { order.push_back(step); });
    store.Start("");
    store.ScriptAnswer(CStoreInterface::eAnswer::Pay);
    // The item text holds a tab, which separates the ledger's fields, so it has to be stored as a
    // space for the line to read back whole.
    ASSERT_TRUE(store.BuyProduct("zwqvorn_bundle", "StoreScreen", "Bundle\tB"));
    // The payment is in the ledger before the charge is reported.
    EXPECT_EQ(order, (std::vector<std::string>{"written", "Charged"}));
    store.ScriptPayment("zwqvorn_smallenergy");
    store.FinishTransaction("offline-2");
    // Two numbers have been used, so next is 3. Finishing offline-2 removes its line but does not
    // give its number back.
    EXPECT_EQ(file, "next\t3\npaid\tzwqvorn_bundle\toffline-1\tBundle B\n");
    order.clear();
    store.FinishTransaction("unknown");
    EXPECT_TRUE(order.empty()) << "nothing changed, nothing written";

    CStoreInterface again(nullptr);
    // The ledger is loaded before Start, since Start is what queues the unfinished payments for
    // delivery.
    ASSERT_TRUE(again.LoadLedger(file));
    CStoreRecorder recorder;
    again.AddDelegate(&recorder);
    again.Start("");
    again.DeliverResults();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"purchased:zwqvorn_bundle:offline-1"}));
    EXPECT_EQ(again.GetPaymentItemText("offline-1"), "Bundle B");
    again.ScriptPayment("zwqvorn_smallenergy");
    // Numbering goes on from the loaded 3; restarting at 1 would clash with the offline-1 still
    // waiting.
    EXPECT_EQ(again.GetUnfinishedTransactions(), (std::vector<std::string>{"offline-1", "offline-3"}));
    again.RemoveDelegate(&recorder);
}

// A write that fails is made again at the next change, with everything in it.
TEST(StoreInterface, ALedgerWriteThatFailedIsMadeAgainAtTheNextChange)
{
    std::vector<std::string> writes;
    bool accept = false;
    CStoreInterface store(nullptr);
    store.SetLedgerWriter(
        [&](const std::string &text)
        {
            writes.push_back(text);
            return accept;
        });
    store.Start("");
    // The payment goes through although the writer returns false; what failed to be written stays
    // pending.
    store.ScriptPayment("zwqvorn_smallenergy", "T-1");
    accept = true;
    // Finishing an unknown id changes nothing by itself, but the pending write is tried again
    // here.
    store.FinishTransaction("unknown");
    ASSERT_EQ(writes.size(), 2u);
    // The number is still 1 because the payment came with its own id. The empty item text leaves a
    // tab at the end of the line.
    EXPECT_EQ(writes[1], "next\t1\npaid\tzwqvorn_smallenergy\tT-1\t\n");
    store.FinishTransaction("unknown");
    // The accepted write cleared the pending state, so the same call now writes nothing.
    EXPECT_EQ(writes.size(), 2u);
}

TEST(StoreInterface, LedgerTextsThatDoNotReadWholeAreRefusedAndChangeNothingTable)
{
    const std::string longField(CStoreInterface::kMaxLedgerField + 1, 'x');
    std::string tooMany = "next\t1\n";
    // The loop runs to the limit inclusive, which makes one payment too many. The ids all differ,
    // so the text is not refused for a repeated id instead.
    for (std::size_t n = 0; n <= CStoreInterface::kMaxLedgerPayments; ++n)
        tooMany += "paid\tp\tT-" + std::to_string(n) + "\t\n";
    struct SCase
    {
        const char *name;
        std::string text;
        bool loads;
    };
    // Refused texts keep the rest of the ledger well formed, so each row tries one rule. A payment
    // line needs four fields and a closing line break, and even an empty item text needs its tab;
    // an empty transaction id is accepted, an empty product is not.
    const SCase cases[] = {
        {"no payment", "next\t5\n", true},
        {"a payment without an id", "next\t5\npaid\tp\t\t\n", true},
        {"empty", "", false},
        {"cut short", "next\t5\npaid\tp\tT-1\t", false},
        {"no number line", "paid\tp\tT-1\t\n", false},
        {"number 0", "next\t0\n", false},
        {"not a number", "next\t5a\n", false},
        {"a number past 19 digits", "next\t12345678901234567890\n", false},
        {"three fields", "next\t5\npaid\tp\tT-1\n", false},
        {"no product", "next\t5\npaid\t\tT-1\t\n", false},
        {"one id twice", "next\t5\npaid\tp\tT-1\t\npaid\tq\tT-1\t\n", false},
        {"an unknown line", "next\t5\nrefund\tp\tT-1\t\n", false},
        {"a field past the limit", "next\t5\npaid\tp\t" + longField + "\t\n", false},
        // Written back, the carriage return would be a space and the two ids one.
        {"a carriage return in a field", "next\t5\npaid\tp\tT\r1\t\npaid\tq\tT 1\t\n", false},
        {"more payments than the limit", tooMany, false},
        {"past the size limit", "next\t5\n" + std::string(CStoreInterface::kMaxLedgerBytes, '\n'), false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CStoreInterface store(nullptr);
        // Gives the store a payment of its own, so a load that cleared or half filled the ledger
        // before refusing would show in the comparison.
        store.ScriptPayment("kept", "K-1");
        const std::string before = store.GetLedgerText();
        EXPECT_EQ(store.LoadLedger(c.text), c.loads);
        if (!c.loads)
        {
            EXPECT_EQ(store.GetLedgerText(), before);
        }
    }
}
} // namespace StoreInterfaceTests
