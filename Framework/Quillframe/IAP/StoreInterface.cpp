/*
 * Runs an offline purchase store as a queue of results: requests, answers and scripts append to
 * m_results under m_mutex, and DeliverResults later plays the queue to the delegates with the lock
 * released. A payment also enters m_unfinished and stays there until FinishTransaction, so
 * LoadLedger followed by Start can hand it over again in a later run. Methods ending in Locked
 * expect m_mutex to be held; it is not recursive, so code holding it must not call a method that
 * locks it again. Ledger changes are flagged under the lock and written by WriteLedger after it.
 * The presenter, asker, writer and step hook are copied out first and called without m_mutex.
 */
#include "IAP/StoreInterface.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

void CStoreInterface::AddDelegate(CStoreInterfaceDelegate *delegate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (delegate != nullptr && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CStoreInterface::RemoveDelegate(CStoreInterfaceDelegate *delegate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool CStoreInterface::HasDelegate(const CStoreInterfaceDelegate *delegate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

// Queues one Purchased result for each unfinished payment and leaves the payments in m_unfinished,
// so a second call queues them again. The results carry no item text; a delegate reads that
// through GetPaymentItemText.
void CStoreInterface::Start(const std::string &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_key = key;
    m_started = true;
    m_observerAttached = true;
    // A platform store hands over again every payment the game never finished, as at the start of each run.
    for (const SPayment &payment : m_unfinished)
        m_results.push_back({SResult::eKind::Purchased, payment.productId, payment.transactionId, {}});
}

bool CStoreInterface::IsStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

// The order of the tests decides the answer: a store that is both not started and offline reports
// kStateNotSetUp, so kStateOffline implies that set-up, observer and payment permission are all in
// order.
int CStoreInterface::GetStoreState()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started)
        return kStateNotSetUp;
    if (!m_observerAttached)
        return kStateNoObserver;
    if (!m_paymentsAllowed)
        return kStatePaymentsNotAllowed;
    return m_online ? kStateReady : kStateOffline;
}

void CStoreInterface::SetOnline(bool online)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_online = online;
}

void CStoreInterface::SetAlertPresenter(tAlertPresenter presenter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alertPresenter = std::move(presenter);
}

void CStoreInterface::SetPurchaseAsker(tPurchaseAsker asker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_purchaseAsker = std::move(asker);
}

bool CStoreInterface::IsAskingPlayer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_asked.has_value();
}

// True means that the request was made, not that it was paid: the outcome arrives through
// DeliverResults. GetStoreState and FindProductInfo take m_mutex themselves, so the lock is held
// only in short blocks between the calls.
bool CStoreInterface::BuyProduct(const std::string &productId, const std::string &originatingScreen,
                                 const std::string &itemText)
{
    const int state = GetStoreState();
    if (state == kStateOffline)
    {
        tAlertPresenter presenter;
        {
            // The presenter is copied so that it runs without the lock; it may then call back into
            // the store.
            std::lock_guard<std::mutex> lock(m_mutex);
            presenter = m_alertPresenter;
        }
        if (presenter)
            presenter(kNoConnectionTitle, kNoConnectionMessage);
        else
            QX_PRINT("%s: %s", kNoConnectionTitle, kNoConnectionMessage);
        return false;
    }
    if (state != kStateReady)
    {
        QX_PRINT("The store is not ready (state %d): %s not bought", state, productId.c_str());
        return false;
    }
    if (!FindProductInfo(productId))
    {
        QX_PRINT("Tried to purchase invalid product ID %s.", productId.c_str());
        return false;
    }
    AnalyticsEventBuilder event("Purchase Started");
    event.AddAnalyticsString("ID", productId).AddAnalyticsString("Originating Screen", originatingScreen);
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
    {
        // RequestPurchase is virtual and takes only the product id, so the item text travels in
        // this member. It is cleared after the call, which leaves a later direct RequestPurchase
        // with an empty item text.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestItemText = itemText;
    }
    RequestPurchase(productId);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestItemText.clear();
    }
    return true;
}

void CStoreInterface::SetProducts(std::vector<SProductInfo> products)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_products = std::move(products);
    // Prices are replaced before the result is queued, so a delegate that reads the list in
    // OnProductsReceived already sees the local ones.
    ApplyLocalPricesLocked();
    m_results.push_back({SResult::eKind::ProductsReceived, {}, {}, {}});
}

// Overwrites price and currency code in place; title and priceInCents keep their registered
// values. Must run after each change of m_products or m_localPrices.
void CStoreInterface::ApplyLocalPricesLocked()
{
    for (SProductInfo &product : m_products)
    {
        // The generic id is tried first and the first hit ends the search, so a price scripted for
        // the generic id wins over one scripted for the platform id.
        for (const std::string &id : {product.genericId, product.platformId})
        {
            const auto found = m_localPrices.find(StringHelper::ToLower(id));
            if (found == m_localPrices.end())
                continue;
            product.currencyCode = found->second.currencyCode;
            product.price = found->second.price;
            break;
        }
    }
}

std::vector<SProductInfo> CStoreInterface::GetProducts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_products;
}

std::optional<SProductInfo> CStoreInterface::FindProductInfo(const std::string &id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindProductInfoLocked(id);
}

// Returns a copy, which stays valid when SetProducts replaces the list. The first match in list
// order wins. RequestPurchase uses this form because it already holds the lock.
std::optional<SProductInfo> CStoreInterface::FindProductInfoLocked(const std::string &id) const
{
    const std::string wanted = StringHelper::ToLower(id);
    for (const SProductInfo &product : m_products)
    {
        if (StringHelper::ToLower(product.genericId) == wanted || StringHelper::ToLower(product.platformId) == wanted)
            return product;
    }
    return std::nullopt;
}

// Uses no store state and so needs no lock. The code is upper-cased first, so "usd" gives "$";
// several currencies share a symbol, so the result does not identify the currency.
std::string CStoreInterface::GetCurrencySymbol(const std::string &currencyCode)
{
    static const struct
    {
        const char *code;
        const char *symbol;
    } kSymbols[] = {
        {"AUD", "$"},  {"BRL", "R$"}, {"CAD", "$"},   {"CHF", "CHF"}, {"CNY", "\u00a5"}, {"DKK", "kr"},
        {"EUR", "\u20ac"}, {"GBP", "\u00a3"}, {"HKD", "$"}, {"INR", "\u20b9"}, {"JPY", "\u00a5"}, {"KRW", "\u20a9"},
        {"MXN", "$"},  {"NOK", "kr"}, {"NZD", "$"},   {"PLN", "z\u0142"}, {"RUB", "\u20bd"}, {"SEK", "kr"},
        {"SGD", "$"},  {"TRY", "\u20ba"}, {"USD", "$"}, {"ZAR", "R"},
    };
    const std::string code = StringHelper::ToUpper(currencyCode);
    for (const auto &entry : kSymbols)
    {
        if (code == entry.code)
            return entry.symbol;
    }
    return {};
}

// Picks one of three ways: a scripted answer if one is queued, else a question through the asker,
// else a failure. Scripted answers come first even when an asker is set. For a paid script the
// delegates hear RequestStarted, Purchased, RequestEnded, in that order.
void CStoreInterface::RequestPurchase(const std::string &productId)
{
    bool paid = false;
    tPurchaseAsker asker;
    SProductInfo asked;
    std::uint64_t question = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back({SResult::eKind::RequestStarted, {}, {}, {}});
        if (m_answers.empty() && m_purchaseAsker)
        {
            // Only one question can be open, since m_asked holds a single request. The second
            // request fails and ends at once, and the first keeps waiting; the ledger has not
            // changed, so nothing is written.
            if (m_asked)
            {
                QueueFailureLocked(productId, "Another purchase is waiting for an answer",
                                   "FailedTransaction: a purchase question is open");
                m_results.push_back({SResult::eKind::RequestEnded, {}, {}, {}});
                return;
            }
            // The request stays started until the player answers.
            m_asked = SPayment{productId, std::string(), m_requestItemText};
            // Each question gets its own number, by which AnswerQuestion tells a late answer to an
            // old question from one to the open question.
            question = ++m_question;
            const std::optional<SProductInfo> listed = FindProductInfoLocked(productId);
            // A direct call may name a product that is not in the list; the asker then gets a
            // product with only the generic id filled in.
            asked.genericId = productId;
            if (listed)
                asked = *listed;
            // Set only on this path, so a non-empty asker after the block means that a question
            // has to be put.
            asker = m_purchaseAsker;
        }
        else
        {
            const eAnswer answer = m_answers.empty() ? eAnswer::Fail : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            switch (answer)
            {
            case eAnswer::Pay:
                QueuePaymentLocked(productId, NewTransactionIdLocked(), m_requestItemText);
                paid = true;
                break;
            case eAnswer::Cancel:
                m_results.push_back({SResult::eKind::Cancelled, "Cancelled", {}, {}});
                break;
            case eAnswer::Defer:
            {
                // A deferred request is reported as failed but remembered in m_deferred with its
                // item text. It has no transaction id yet; ScriptPayment supplies one when the
                // approval comes.
                SStoreError error;
                error.description = productId;
                error.localisedDescription = "The purchase is waiting for approval";
                error.message = "DeferredTransaction: waiting for approval";
                error.deferred = true;
                m_deferred.push_back({productId, std::string(), m_requestItemText});
                m_results.push_back({SResult::eKind::Failed, {}, {}, error});
                break;
            }
            case eAnswer::Fail:
                QueueFailureLocked(productId, "The store is not available", "FailedTransaction: offline store");
                break;
            case eAnswer::Silent:
                break;
            }
            // A silent answer leaves RequestStarted without its RequestEnded, so the delegates go
            // on seeing a busy store.
            if (answer != eAnswer::Silent)
                m_results.push_back({SResult::eKind::RequestEnded, {}, {}, {}});
        }
    }
    // The asker runs after the lock is released because it may answer at once, and AnswerQuestion
    // takes the same mutex.
    if (asker)
    {
        // The closure holds a weak pointer to the m_self cell, which dies with the store, so a
        // late answer finds nothing to lock. The answered flag belongs to one copy of the closure;
        // when another copy is called too, the question check in AnswerQuestion stops it.
        asker(asked, [self = std::weak_ptr<CStoreInterface *>(m_self), question, answered = false](bool pay) mutable
              {
                  const std::shared_ptr<CStoreInterface *> store = self.lock();
                  if (answered || !store)
                      return;
                  answered = true;
                  (*store)->AnswerQuestion(question, pay);
              });
        return;
    }
    // The ledger is written before the step hook runs, so a program stopped in the hook has
    // already passed its payment to the writer, if one is set.
    WriteLedger();
    if (paid)
        Step("Charged");
}

void CStoreInterface::QueueFailureLocked(const std::string &productId, const char *text, const char *message)
{
    SStoreError error;
    error.description = productId;
    error.localisedDescription = text;
    error.message = message;
    m_results.push_back({SResult::eKind::Failed, {}, {}, error});
}

// Completes a request that RequestPurchase left open, queuing the payment or the cancel and then
// the missing RequestEnded.
void CStoreInterface::AnswerQuestion(std::uint64_t question, bool pay)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With question 1 answered and question 2 open, a late answer to 1 fails the number test;
        // with no question open, the empty m_asked stops it.
        if (!m_asked || question != m_question)
            return;
        // Copied before the reset, which destroys the stored request and lets the next question be
        // asked.
        const SPayment asked = *m_asked;
        m_asked.reset();
        if (pay)
            QueuePaymentLocked(asked.productId, NewTransactionIdLocked(), asked.itemText);
        else
            m_results.push_back({SResult::eKind::Cancelled, "Cancelled", {}, {}});
        m_results.push_back({SResult::eKind::RequestEnded, {}, {}, {}});
    }
    WriteLedger();
    if (pay)
        Step("Charged");
}

// Answers are used first in, first out, one for each request, and stay queued until a request
// takes them.
void CStoreInterface::ScriptAnswer(eAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
}

// Delivers each restorable payment before RestoreCompleted and RequestEnded. The payments become
// unfinished again and need FinishTransaction like new ones. m_restorable is not emptied, so
// another restore delivers them once more.
void CStoreInterface::RestorePurchases()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back({SResult::eKind::RequestStarted, {}, {}, {}});
        for (const SPayment &payment : m_restorable)
            QueuePaymentLocked(payment.productId, payment.transactionId);
        m_results.push_back({SResult::eKind::RestoreCompleted, {}, {}, {}});
        m_results.push_back({SResult::eKind::RequestEnded, {}, {}, {}});
    }
    WriteLedger();
}

void CStoreInterface::FinishTransaction(const std::string &transactionId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept =
            std::remove_if(m_unfinished.begin(), m_unfinished.end(),
                           [&transactionId](const SPayment &p) { return p.transactionId == transactionId; });
        // Must be read before the erase, which invalidates kept. An unknown id adds no change, but
        // a change still pending from a failed write stays flagged and is tried again below.
        m_ledgerChanged = m_ledgerChanged || kept != m_unfinished.end();
        m_unfinished.erase(kept, m_unfinished.end());
    }
    WriteLedger();
}

void CStoreInterface::ScriptReadiness(bool setUp, bool observerAttached, bool paymentsAllowed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_started = setUp;
    m_observerAttached = observerAttached;
    m_paymentsAllowed = paymentsAllowed;
}

void CStoreInterface::ScriptLocalPrice(const std::string &productId, const std::string &currencyCode,
                                       const std::string &price)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_localPrices[StringHelper::ToLower(productId)] = {currencyCode, price};
    // Applied at once to the current list, without a ProductsReceived result; the map entry serves
    // lists set later.
    ApplyLocalPricesLocked();
}

void CStoreInterface::ScriptPayment(const std::string &productId, const std::string &transactionId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back({SResult::eKind::RequestStarted, {}, {}, {}});
        // An approval of a deferred request pays for that request.
        const std::string itemText = TakeDeferredItemTextLocked(productId);
        QueuePaymentLocked(productId, transactionId.empty() ? NewTransactionIdLocked() : transactionId, itemText);
        m_results.push_back({SResult::eKind::RequestEnded, {}, {}, {}});
    }
    WriteLedger();
    Step("Charged");
}

// Removes the oldest deferred request of the product, so two deferred requests are paid in the
// order they were made. The product id must match exactly, case included.
std::string CStoreInterface::TakeDeferredItemTextLocked(const std::string &productId)
{
    const auto found = std::find_if(m_deferred.begin(), m_deferred.end(),
                                    [&productId](const SPayment &p) { return p.productId == productId; });
    if (found == m_deferred.end())
        return std::string();
    // Copied out before the erase, which destroys the element.
    std::string itemText = found->itemText;
    m_deferred.erase(found);
    return itemText;
}

// Searches unfinished payments only, so the text has to be read before FinishTransaction removes
// the entry.
std::string CStoreInterface::GetPaymentItemText(const std::string &transactionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(m_unfinished.begin(), m_unfinished.end(),
                                    [&transactionId](const SPayment &p) { return p.transactionId == transactionId; });
    return found != m_unfinished.end() ? found->itemText : std::string();
}

// Queues the cancel alone, without RequestStarted or RequestEnded around it; ScriptFailure and
// ScriptRestoreFailure do the same.
void CStoreInterface::ScriptCancel(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back({SResult::eKind::Cancelled, text, {}, {}});
}

void CStoreInterface::ScriptFailure(const SStoreError &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back({SResult::eKind::Failed, {}, {}, error});
}

void CStoreInterface::ScriptRestorable(const std::string &productId, const std::string &transactionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_restorable.push_back({productId, transactionId, std::string()});
}

void CStoreInterface::ScriptRestoreFailure(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back({SResult::eKind::RestoreFailed, text, {}, {}});
}

std::vector<std::string> CStoreInterface::GetUnfinishedTransactions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    for (const SPayment &payment : m_unfinished)
        ids.push_back(payment.transactionId);
    return ids;
}

void CStoreInterface::QueuePaymentLocked(const std::string &productId, const std::string &transactionId,
                                         const std::string &itemText)
{
    const bool known = std::any_of(m_unfinished.begin(), m_unfinished.end(), [&transactionId](const SPayment &p)
                                   { return p.transactionId == transactionId; });
    // A transaction id already waiting is not stored twice and keeps its first item text, yet a
    // Purchased result is queued again. Delegates can therefore hear of one payment several times
    // and should recognise it by its id.
    if (!known)
    {
        m_unfinished.push_back({productId, transactionId, itemText});
        m_ledgerChanged = true;
    }
    m_results.push_back({SResult::eKind::Purchased, productId, transactionId, {}});
}

// Gives "offline-1", "offline-2" and so on. Flagging the ledger saves the advanced counter too, so
// that an id is not handed out again after a restart.
std::string CStoreInterface::NewTransactionIdLocked()
{
    m_ledgerChanged = true;
    return "offline-" + std::to_string(m_nextTransaction++);
}

namespace StoreLedger
{
constexpr const char *kNextLine = "next";
constexpr const char *kPaidLine = "paid";

// A field as a line can hold it: no tab or line break, at most the field limit.
std::string Field(const std::string &text)
{
    // The limit counts bytes, not characters. Only the ledger text is shortened; the payment in
    // memory keeps its full fields.
    std::string field = text.substr(0, CStoreInterface::kMaxLedgerField);
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return field;
}

// Keeps empty fields: a line with three tabs always gives four fields, even when the item text
// after the last tab is empty. LoadLedger relies on this count.
std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}
} // namespace StoreLedger

void CStoreInterface::SetLedgerWriter(tLedgerWriter writer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ledgerWriter = std::move(writer);
}

std::string CStoreInterface::GetLedgerText()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return LedgerTextLocked();
}

// With 3 as the next number and one unfinished payment, the text is a line with next and 3, then a
// line with paid, the product id, the transaction id and the item text. Payments keep their order,
// so a reload hands them over oldest first.
std::string CStoreInterface::LedgerTextLocked() const
{
    std::string text = std::string(StoreLedger::kNextLine) + "\t" + std::to_string(m_nextTransaction) + "\n";
    for (const SPayment &payment : m_unfinished)
        text += std::string(StoreLedger::kPaidLine) + "\t" + StoreLedger::Field(payment.productId) + "\t" +
                StoreLedger::Field(payment.transactionId) + "\t" + StoreLedger::Field(payment.itemText) + "\n";
    return text;
}

// Parses into local variables and takes the lock only once the whole text has passed, so a refused
// text leaves the store as it was.
bool CStoreInterface::LoadLedger(const std::string &text)
{
    // The final line break shows that the last line is complete, and it guarantees that each
    // search for a line end below succeeds.
    if (text.size() > kMaxLedgerBytes || text.empty() || text.back() != '\n')
        return false;
    std::uint64_t next = 0;
    std::vector<SPayment> payments;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        const std::vector<std::string> fields = StoreLedger::Split(text.substr(start, end - start));
        start = end + 1;
        // A field the writer cannot have written (over the limit, or with a carriage return, which it writes as a
        // space) is a damaged file: read as it stands, two ids could become one when the ledger is written again.
        for (const std::string &field : fields)
            if (field.size() > kMaxLedgerField || field.find('\r') != std::string::npos)
                return false;
        // Zero doubles as the mark that the first line has not been read yet, which is why a
        // stored number of 0 is refused.
        if (next == 0)
        {
            // The first line: the next transaction number, a whole number from 1.
            if (fields.size() != 2 || fields[0] != StoreLedger::kNextLine || fields[1].empty() ||
                fields[1].size() > 19 ||
                !std::all_of(fields[1].begin(), fields[1].end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            // At most 19 digits reach this call; the largest, 9999999999999999999, still fits in
            // 64 bits, so stoull cannot throw for its range.
            next = std::stoull(fields[1]);
            if (next == 0)
                return false;
            continue;
        }
        // The count is tested before the line is added, so the 1024th payment is accepted and the
        // 1025th refuses the whole text.
        if (fields.size() != 4 || fields[0] != StoreLedger::kPaidLine || fields[1].empty() ||
            payments.size() >= kMaxLedgerPayments)
            return false;
        // Finishing a payment and looking up its item text go by transaction id, so two payments
        // may not share one. Empty ids are exempt.
        const bool twice =
            !fields[2].empty() && std::any_of(payments.begin(), payments.end(),
                                              [&fields](const SPayment &p) { return p.transactionId == fields[2]; });
        if (twice)
            return false;
        payments.push_back({fields[1], fields[2], fields[3]});
    }
    if (next == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextTransaction = next;
    m_unfinished = std::move(payments);
    // The store now equals the text it was loaded from, so there is nothing to write back.
    m_ledgerChanged = false;
    return true;
}

void CStoreInterface::SetStepHook(std::function<void(const char *)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stepHook = std::move(hook);
}

// The result says that a change was waiting, not that it was saved: it is also true when the
// writer failed or none is set. The writer runs under m_ledgerWriteMutex, so it must not call a
// store method that ends up here again.
bool CStoreInterface::WriteLedger()
{
    // Writes follow each other in the order of the changes they hold.
    std::lock_guard<std::mutex> writing(m_ledgerWriteMutex);
    tLedgerWriter writer;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ledgerChanged)
            return false;
        // Cleared before the writer runs, so a change made during the write raises the flag anew
        // and is not lost. A failed write raises it again below.
        m_ledgerChanged = false;
        writer = m_ledgerWriter;
        text = LedgerTextLocked();
    }
    if (writer && !writer(text))
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ledgerChanged = true;
    }
    return true;
}

void CStoreInterface::Step(const char *name)
{
    std::function<void(const char *)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_stepHook;
    }
    if (hook)
        hook(name);
}

void CStoreInterface::DeliverResults()
{
    std::deque<SResult> results;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue at once means that results queued by a delegate during delivery
        // wait for the next call, so the loop below always ends.
        results.swap(m_results);
    }
    for (const SResult &result : results)
    {
        std::vector<CStoreInterfaceDelegate *> delegates;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied anew for each result: a delegate added during one result hears the next, and
            // changes to m_delegates cannot disturb the loop.
            delegates = m_delegates;
        }
        // A delegate may remove itself or another one: each is asked again before its call.
        for (CStoreInterfaceDelegate *delegate : delegates)
        {
            // Checked and called without holding the lock across both, so a delegate is free to
            // call the store, for instance FinishTransaction from OnProductPurchased.
            if (HasDelegate(delegate))
                Deliver(*delegate, result);
        }
    }
}

// Maps each kind to one notification. The text field depends on the kind: the product id for
// Purchased, a message for Cancelled and RestoreFailed.
void CStoreInterface::Deliver(CStoreInterfaceDelegate &delegate, const SResult &result)
{
    switch (result.kind)
    {
    case SResult::eKind::RequestStarted:
        delegate.OnRequestStarted();
        break;
    case SResult::eKind::Cancelled:
        delegate.OnTransactionCancelled(result.text);
        break;
    case SResult::eKind::Failed:
        delegate.OnTransactionFailed(result.error);
        break;
    case SResult::eKind::Purchased:
        delegate.OnProductPurchased(result.text, result.transactionId);
        break;
    case SResult::eKind::RequestEnded:
        delegate.OnRequestEnded();
        break;
    case SResult::eKind::ProductsReceived:
        delegate.OnProductsReceived();
        break;
    case SResult::eKind::RestoreFailed:
        delegate.OnRestoreFailed(result.text);
        break;
    case SResult::eKind::RestoreCompleted:
        delegate.OnRestoreCompleted();
        break;
    }
}

// No result is queued for a promoted purchase, so delegates are not told; the game has to ask with
// HasPromotedPurchase or PeekPromotedPurchase.
void CStoreInterface::AddPromotedPurchase(const SProductInfo &product)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_promoted.push_back(product);
}

bool CStoreInterface::HasPromotedPurchase()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_promoted.empty();
}

std::optional<SProductInfo> CStoreInterface::PeekPromotedPurchase()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_promoted.empty())
        return std::nullopt;
    return m_promoted.front();
}

// Reads and removes the entry under one lock, so two callers cannot get the same one. An earlier
// HasPromotedPurchase proves nothing once another thread may have taken the entry; test the
// returned optional instead.
std::optional<SProductInfo> CStoreInterface::TakePromotedPurchase()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_promoted.empty())
        return std::nullopt;
    SProductInfo product = m_promoted.front();
    m_promoted.pop_front();
    return product;
}
