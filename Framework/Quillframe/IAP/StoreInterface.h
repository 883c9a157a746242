#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CApp;

// A product of the store's list.
struct SProductInfo
{
    std::string genericId;
    std::string platformId;
    bool consumable = false;
    std::string title;
    // The store's localised price text.
    std::string price;
    // ISO 4217 code of the price's currency ("USD"); empty when the store gave none.
    std::string currencyCode;
};

// A failed or deferred payment as the store reports it.
struct SStoreError
{
    std::string description;
    int code = 0;
    std::string localisedDescription;
    std::string failureReason;
    std::string message;
};

// Receives the store's results on the main thread; every notification does nothing unless overridden.
class CStoreInterfaceDelegate
{
public:
    virtual ~CStoreInterfaceDelegate() = default;
    virtual void OnRequestStarted() {}
    virtual void OnTransactionCancelled(const std::string & /*text*/) {}
    virtual void OnTransactionFailed(const SStoreError & /*error*/) {}
    // The generic product id and the store's id of this payment. The store delivers the payment again (at its
    // next start) until FinishTransaction is called with that id.
    virtual void OnProductPurchased(const std::string & /*productId*/, const std::string & /*transactionId*/) {}
    virtual void OnRequestEnded() {}
    virtual void OnProductsReceived() {}
    virtual void OnRestoreFailed(const std::string & /*text*/) {}
    virtual void OnRestoreCompleted() {}
};

// The store. The desktop has no platform store, so this is an offline store: nothing is paid unless a test
// scripts it (a payment, a cancel, a failure, a restore), each payment with its transaction id. Results may be
// scripted from any thread; they reach the delegates on the main thread in DeliverResults, after the lock.
class CStoreInterface
{
public:
    // What the offline store answers to the next RequestPurchase.
    enum class eAnswer
    {
        Pay,
        Cancel,
        Fail,
    };

    explicit CStoreInterface(CApp *app) : m_app(app) {}
    virtual ~CStoreInterface() = default;

    // Not owned; held once at most.
    void AddDelegate(CStoreInterfaceDelegate *delegate);
    void RemoveDelegate(CStoreInterfaceDelegate *delegate);
    bool HasDelegate(const CStoreInterfaceDelegate *delegate);

    // Keeps the key (never logged) and starts the store: payments never finished are delivered again.
    virtual void Start(const std::string &key);
    bool IsStarted();

    // The product list (the platform's answer to a products request); delegates hear OnProductsReceived.
    void SetProducts(std::vector<SProductInfo> products);
    // The product whose generic or platform id equals id without regard to case.
    std::optional<SProductInfo> FindProductInfo(const std::string &id);
    // The symbol of an ISO 4217 currency code ("USD" "$", "EUR" "€"); empty for a code without a known one.
    static std::string GetCurrencySymbol(const std::string &currencyCode);

    // Asks for a payment: the offline store answers with the next scripted answer, or a failure when none is.
    virtual void RequestPurchase(const std::string &productId);
    void ScriptAnswer(eAnswer answer);
    // Restores earlier non-consumable payments: the offline store delivers the scripted restorable ones.
    virtual void RestorePurchases();
    // The game has the payment safely: the store forgets it.
    virtual void FinishTransaction(const std::string &transactionId);

    // The offline store's script. An empty transaction id gets a fresh "offline-N".
    void ScriptPayment(const std::string &productId, const std::string &transactionId = std::string());
    void ScriptCancel(const std::string &text);
    void ScriptFailure(const SStoreError &error);
    void ScriptRestorable(const std::string &productId, const std::string &transactionId);
    void ScriptRestoreFailure(const std::string &text);
    // Payments delivered and not yet finished, oldest first.
    std::vector<std::string> GetUnfinishedTransactions();

    // Main thread, once a frame: hands the results queued since the last call to the delegates.
    void DeliverResults();

    // Purchases the player started on the platform store's product page, oldest first: the game opens its
    // store on the first and takes it off the list, so each is handed over once. Any thread.
    void AddPromotedPurchase(const SProductInfo &product);
    bool HasPromotedPurchase();
    std::optional<SProductInfo> TakePromotedPurchase();

protected:
    CApp *GetApp() const { return m_app; }

private:
    struct SResult
    {
        enum class eKind
        {
            RequestStarted,
            Cancelled,
            Failed,
            Purchased,
            RequestEnded,
            ProductsReceived,
            RestoreFailed,
            RestoreCompleted,
        } kind;
        std::string text;
        std::string transactionId;
        SStoreError error;
    };
    struct SPayment
    {
        std::string productId;
        std::string transactionId;
    };
    // Under m_mutex.
    void QueuePaymentLocked(const std::string &productId, const std::string &transactionId);
    std::string NewTransactionIdLocked();
    void Deliver(CStoreInterfaceDelegate &delegate, const SResult &result);

    CApp *m_app;
    std::mutex m_mutex;
    std::vector<CStoreInterfaceDelegate *> m_delegates;
    std::string m_key;
    bool m_started = false;
    std::vector<SProductInfo> m_products;
    std::deque<SResult> m_results;
    std::vector<SPayment> m_unfinished;
    std::vector<SPayment> m_restorable;
    std::deque<SProductInfo> m_promoted;
    std::deque<eAnswer> m_answers;
    std::uint64_t m_nextTransaction = 1;
};
