#include "IAP/StoreInterface.h"

#include <gtest/gtest.h>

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
    for (const Case &c : {Case{"zwqvorn_smallenergy", true}, Case{"ZWQVORN_SMALLENERGY", true},
                          Case{"com.example.smallenergy", true}, Case{"zwqvorn_large", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store.FindProductInfo(c.id).has_value(), c.found);
    }
    EXPECT_TRUE(store.FindProductInfo("zwqvorn_smallenergy")->consumable);
}

TEST(StoreInterface, CurrencySymbolsByCodeTable)
{
    struct Case
    {
        const char *code;
        const char *symbol;
    };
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
    scripter.join();
    EXPECT_TRUE(recorder.calls.empty());
    store.DeliverResults();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"started", "purchased:zwqvorn_smallenergy:T-1", "ended",
                                                        "cancelled:Cancelled", "failed:zwqvorn_bag"}));
}

TEST(StoreInterface, AnUnfinishedPaymentIsDeliveredAgainAtTheNextStart)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    store.ScriptPayment("zwqvorn_smallenergy");
    store.ScriptPayment("zwqvorn_smallenergy");
    store.DeliverResults();
    ASSERT_EQ(store.GetUnfinishedTransactions(), (std::vector<std::string>{"offline-1", "offline-2"}));
    store.FinishTransaction("offline-1");
    recorder.calls.clear();
    store.Start("key");
    store.DeliverResults();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"purchased:zwqvorn_smallenergy:offline-2"});
}

TEST(StoreInterface, RequestAndRestoreFollowTheScript)
{
    CStoreInterface store(nullptr);
    CStoreRecorder recorder;
    store.AddDelegate(&recorder);
    store.ScriptAnswer(CStoreInterface::eAnswer::Pay);
    store.ScriptAnswer(CStoreInterface::eAnswer::Cancel);
    store.RequestPurchase("zwqvorn_cleanslate");
    store.RequestPurchase("zwqvorn_cleanslate");
    store.RequestPurchase("zwqvorn_cleanslate");
    store.ScriptRestorable("zwqvorn_deckslot4", "R-1");
    store.RestorePurchases();
    store.ScriptRestoreFailure("offline");
    store.DeliverResults();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"started", "purchased:zwqvorn_cleanslate:offline-1", "ended", "started",
                                        "cancelled:Cancelled", "ended", "started", "failed:zwqvorn_cleanslate", "ended",
                                        "started", "purchased:zwqvorn_deckslot4:R-1", "restored", "ended",
                                        "restoreFailed:offline"}));
}

// A delegate that takes itself off the list while it is told something.
class CLeavingDelegate : public CStoreInterfaceDelegate
{
public:
    explicit CLeavingDelegate(CStoreInterface &store) : m_store(store) {}
    void OnRequestStarted() override
    {
        ++calls;
        m_store.RemoveDelegate(this);
    }
    int calls = 0;

private:
    CStoreInterface &m_store;
};

TEST(StoreInterface, ADelegateMayRemoveItselfWhileBeingTold)
{
    CStoreInterface store(nullptr);
    CLeavingDelegate leaving(store);
    store.AddDelegate(&leaving);
    store.AddDelegate(&leaving);
    store.ScriptPayment("zwqvorn_smallenergy");
    store.ScriptPayment("zwqvorn_smallenergy");
    store.DeliverResults();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_FALSE(store.HasDelegate(&leaving));
}
} // namespace StoreInterfaceTests
