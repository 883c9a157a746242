#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // The registered price in US cents.
    std::int32_t priceInCents = 0;
};

// A failed or deferred payment as the store reports it.
struct SStoreError
{
    std::string description;
    int code = 0;
    std::string localisedDescription;
    std::string failureReason;
    std::string message;
    // The payment waits for someone's approval: nothing was paid yet, and it may still arrive later.
    bool deferred = false;
};

// Receives the store's results on the main thread; every notification does nothing unless overridden.
class CStoreInterfaceDelegate
{
public:
    virtual ~CStoreInterfaceDelegate() = default;
    // A purchase request was sent or a restore started: the store is busy.
    virtual void OnRequestStarted() {}
    // A failed, refused or deferred payment (SStoreError::deferred).
    virtual void OnTransactionCancelled(const std::string & /*text*/) {}
    virtual void OnTransactionFailed(const SStoreError & /*error*/) {}
    // The generic product id and the store's id of this payment. The store delivers the payment again (at its
    // next start) until FinishTransaction is called with that id.
    virtual void OnProductPurchased(const std::string & /*productId*/, const std::string & /*transactionId*/) {}
    // The store has finished with the request: screens stop showing it busy.
    virtual void OnRequestEnded() {}
    virtual void OnProductsReceived() {}
    virtual void OnRestoreFailed(const std::string & /*text*/) {}
    virtual void OnRestoreCompleted() {}
};

// The store. The desktop has no platform store, so this is an offline store: a request is answered as a test
// scripted it (a payment, a cancel, a failure, a restore), else by the player through the asker the game sets
// (its own purchase question in place of the platform's payment sheet), else it fails; each payment has its
// transaction id. Results may be scripted from any thread; they reach the delegates on the main thread in
// DeliverResults, after the lock.
class CStoreInterface
{
public:
    // What the offline store answers to the next RequestPurchase.
    enum class eAnswer
    {
        Pay,
        Cancel,
        Fail,
        // Waits for approval: reported as a deferred failure; a later ScriptPayment stands for the approval.
        Defer,
        // Never answers: the request stays started, as when the platform's sheet never comes back.
        Silent,
    };

    // GetStoreState: the first readiness flag that is clear (set up, observer attached, payments allowed),
    // else whether the device is offline, else ready.
    enum eStoreState : int
    {
        kStateNotSetUp = 0,
        kStateNoObserver = 1,
        kStatePaymentsNotAllowed = 2,
        kStateOffline = 3,
        kStateReady = 4,
    };

    static constexpr const char *kNoConnectionTitle = "No Connection";
    static constexpr const char *kNoConnectionMessage = "An Internet Connection is required. Please Connect and try again.";

    // Shows a title and a message to the player (the game opens its alert screen); called on the main thread.
    using tAlertPresenter = std::function<void(const std::string &title, const std::string &message)>;
    // The player's answer to a purchase question: true pays, false cancels. Safe to call after the store has
    // gone (it does nothing then); only its first call counts. Main thread.
    using tPurchaseAnswer = std::function<void(bool pay)>;
    // Asks the player whether to pay for the product and hands the answer on, now or later; main thread.
    using tPurchaseAsker = std::function<void(const SProductInfo &product, tPurchaseAnswer answer)>;

    explicit CStoreInterface(CApp *app) : m_app(app), m_self(std::make_shared<CStoreInterface *>(this)) {}
    virtual ~CStoreInterface() = default;

    // Not owned; held once at most.
    void AddDelegate(CStoreInterfaceDelegate *delegate);
    void RemoveDelegate(CStoreInterfaceDelegate *delegate);
    bool HasDelegate(const CStoreInterfaceDelegate *delegate);

    // Keeps the key (never logged) and starts the store: payments never finished are delivered again. The
    // store is then set up and its observer attached.
    virtual void Start(const std::string &key);
    bool IsStarted();
    int GetStoreState();
    // Reachability, as the platform reports it.
    void SetOnline(bool online);
    void SetAlertPresenter(tAlertPresenter presenter);
    // Who answers a request no script answers. While one question waits, a second unscripted request fails.
    void SetPurchaseAsker(tPurchaseAsker asker);
    // Whether a purchase question waits for the player's answer.
    bool IsAskingPlayer();

    // Starts a purchase of a product of the list and reports "Purchase Started" to analytics; the results
    // reach the delegates. Offline: the "No Connection" alert and false; not ready or an unknown product: a
    // log line and false. The item text goes to the platform's request and stays with its payment (also a
    // deferred one, approved later): GetPaymentItemText. Main thread.
    bool BuyProduct(const std::string &productId, const std::string &originatingScreen, const std::string &itemText);

    // The product list (the platform's answer to a products request); delegates hear OnProductsReceived.
    void SetProducts(std::vector<SProductInfo> products);
    // A copy of the product list, in the order it was set.
    std::vector<SProductInfo> GetProducts();
    // The product whose generic or platform id equals id without regard to case.
    std::optional<SProductInfo> FindProductInfo(const std::string &id);
    // The symbol of an ISO 4217 currency code ("USD" "$", "EUR" "€"); empty for a code without a known one.
    static std::string GetCurrencySymbol(const std::string &currencyCode);

    // Asks for a payment: the offline store answers with the next scripted answer, else asks the player through
    // the asker (the request stays started until the answer), else fails.
    virtual void RequestPurchase(const std::string &productId);
    void ScriptAnswer(eAnswer answer);
    // Restores earlier non-consumable payments: the offline store delivers the scripted restorable ones.
    virtual void RestorePurchases();
    // The game has the payment safely: the store forgets it.
    virtual void FinishTransaction(const std::string &transactionId);

    // The offline store's script. An empty transaction id gets a fresh "offline-N".
    // The readiness flags that Start sets, and whether payments are allowed (true unless scripted).
    void ScriptReadiness(bool setUp, bool observerAttached, bool paymentsAllowed);
    // The platform's localised answer for a product: its price text and currency code replace the registered
    // ones in the product list, now and whenever the list is set again.
    void ScriptLocalPrice(const std::string &productId, const std::string &currencyCode, const std::string &price);
    void ScriptPayment(const std::string &productId, const std::string &transactionId = std::string());
    void ScriptCancel(const std::string &text);
    void ScriptFailure(const SStoreError &error);
    void ScriptRestorable(const std::string &productId, const std::string &transactionId);
    void ScriptRestoreFailure(const std::string &text);
    // Payments delivered and not yet finished, oldest first.
    std::vector<std::string> GetUnfinishedTransactions();

    // What a platform store keeps across runs: the payments not finished (product, transaction id, item text)
    // and the next transaction number, as a text of tab-separated lines. The writer, when set, is called after
    // each change, outside the lock (false: not written, tried again at the next change); LoadLedger is called
    // before Start, which hands the payments over again.
    // The limits of a ledger that loads (a full one is written within them).
    static constexpr std::size_t kMaxLedgerBytes = 1u << 20;
    static constexpr std::size_t kMaxLedgerPayments = 1024;
    static constexpr std::size_t kMaxLedgerField = 256;
    using tLedgerWriter = std::function<bool(const std::string &text)>;
    void SetLedgerWriter(tLedgerWriter writer);
    std::string GetLedgerText();
    // False, nothing changed, for a text that does not read whole or holds more than the limits.
    bool LoadLedger(const std::string &text);
    // Called with "Charged" once a payment is paid and in the ledger (tests stop the program there).
    void SetStepHook(std::function<void(const char *)> hook);
    // The item text of the request an unfinished payment answers; empty for none or a payment without one.
    std::string GetPaymentItemText(const std::string &transactionId);

    // Main thread, once a frame: hands the results queued since the last call to the delegates.
    void DeliverResults();

    // Purchases the player started on the platform store's product page, oldest first: the game opens its
    // store on the first, and the store takes it off the list as it serves it, so each is handed over once.
    // Any thread.
    void AddPromotedPurchase(const SProductInfo &product);
    bool HasPromotedPurchase();
    // The oldest request, left on the list for the screen that serves it.
    std::optional<SProductInfo> PeekPromotedPurchase();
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
        std::string itemText;
    };
    // Under m_mutex.
    void QueuePaymentLocked(const std::string &productId, const std::string &transactionId,
                            const std::string &itemText = std::string());
    // The item text of the oldest deferred request of the product, taken off the list; empty when none.
    std::string TakeDeferredItemTextLocked(const std::string &productId);
    void ApplyLocalPricesLocked();
    std::string NewTransactionIdLocked();
    // The failure result of a request, under m_mutex.
    void QueueFailureLocked(const std::string &productId, const char *text, const char *message);
    // The player's answer to the question of the given number; a stale or repeated answer does nothing.
    void AnswerQuestion(std::uint64_t question, bool pay);
    std::optional<SProductInfo> FindProductInfoLocked(const std::string &id) const;
    // Hands the ledger to its writer when a change is waiting; true when one was.
    bool WriteLedger();
    std::string LedgerTextLocked() const;
    void Step(const char *name);
    void Deliver(CStoreInterfaceDelegate &delegate, const SResult &result);

    CApp *m_app;
    std::mutex m_mutex;
    std::vector<CStoreInterfaceDelegate *> m_delegates;
    std::string m_key;
    bool m_started = false;
    bool m_observerAttached = false;
    bool m_paymentsAllowed = true;
    bool m_online = true;
    tAlertPresenter m_alertPresenter;
    tPurchaseAsker m_purchaseAsker;
    // The request waiting for the player's answer, and the number of its question.
    std::optional<SPayment> m_asked;
    std::uint64_t m_question = 0;
    // What an answer reaches the store through: gone with the store, so a late answer finds nothing.
    std::shared_ptr<CStoreInterface *> m_self;
    struct SLocalPrice
    {
        std::string currencyCode;
        std::string price;
    };
    // By product id in lower case.
    std::map<std::string, SLocalPrice> m_localPrices;
    std::vector<SProductInfo> m_products;
    std::deque<SResult> m_results;
    std::vector<SPayment> m_unfinished;
    std::vector<SPayment> m_restorable;
    // Requests waiting for approval (product id and item text), oldest first.
    std::deque<SPayment> m_deferred;
    // The item text of the request BuyProduct is making.
    std::string m_requestItemText;
    std::deque<SProductInfo> m_promoted;
    std::deque<eAnswer> m_answers;
    std::uint64_t m_nextTransaction = 1;
    tLedgerWriter m_ledgerWriter;
    std::mutex m_ledgerWriteMutex;
    bool m_ledgerChanged = false;
    std::function<void(const char *)> m_stepHook;
};
