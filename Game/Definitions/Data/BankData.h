#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Networking/QXAPI/Impl/QXMessagesBank.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class CBaseFileIO;
class CQueuedFileWriter;
class QXModuleBank;
struct QXError;

// The open-tournament token wallet and the offerwall provider's wallet.
constexpr const char *kOpenTournamentWallet = "QX_OPEN";
constexpr const char *kOfferwallWallet = "offerwall";

// The values of a bank request arrived (sent at once through the refreshing bank's event manager). The error
// is null on success and valid only while the event is delivered.
class CBankDataReceived : public IEvent
{
public:
    CBankDataReceived(std::string accountHolder, const QXError *error, QXResponseBankBalancesWallets wallets,
                      std::uint64_t changesBefore = 0)
        : m_accountHolder(std::move(accountHolder)), m_error(error), m_wallets(std::move(wallets)),
          m_changesBefore(changesBefore)
    {
    }
    std::string m_accountHolder;
    const QXError *m_error;
    QXResponseBankBalancesWallets m_wallets;
    // The number of local changes the bank had made when it asked (see CBankData::BankBalancesResponse).
    std::uint64_t m_changesBefore;
};

// The bank data of an account holder arrived (the flag set: nothing changed).
class CBankDataAvailable : public IEvent
{
public:
    CBankDataAvailable(std::string accountHolder, bool flag) : m_accountHolder(std::move(accountHolder)), m_flag(flag) {}
    std::string m_accountHolder;
    bool m_flag;
};

// The game's local copy of the web API's bank: wallets of currencies per account holder, and global counters.
// Every change applies locally at once and goes to the server afterwards, one request at a time, oldest first.
// Changes not yet confirmed are kept in a file of the Document storage when one is set, so that a change made
// just before the program ends is sent after the next start. Main thread only.
class CBankData : public CObserver<CBankDataReceived>
{
public:
    // One change waiting for the server. A global record has empty holder and wallet; its name is the counter.
    struct SUpdate
    {
        // What the pending file records (the ticket below is not part of it).
        bool operator==(const SUpdate &other) const
        {
            return holder == other.holder && wallet == other.wallet && currency == other.currency &&
                   amount == other.amount && global == other.global && grant == other.grant &&
                   changeId == other.changeId && batchId == other.batchId;
        }

        std::string holder;
        std::string wallet;
        std::string currency;
        std::int32_t amount = 0;
        bool global = false;
        // Granted (once) when the server confirms this change; 0: nothing.
        std::int32_t grant = 0;
        // The id the server applies this change under once ("change_id"); kept with it in the pending file.
        std::string changeId {};
        // A global change once sent: the id of the request it travelled in, which a resend repeats whole.
        std::string batchId {};
        // The pending file's write that holds this record as it is (0: none yet); it travels once that is done.
        std::uint64_t savedIn = 0;
    };
    // A grant whose change the server confirmed, kept (in the pending file too) until the game delivers it.
    struct SGrant
    {
        bool operator==(const SGrant &) const = default;

        std::string holder;
        std::string wallet;
        std::string currency;
        std::int32_t amount = 0;
        // The change id of the confirmed change: the receiver records it with the credit, so a grant delivered
        // again after a restart is credited once.
        std::string changeId {};
    };

    using tClock = std::function<std::chrono::steady_clock::time_point()>;
    // Where a failed change request waits before it is sent again: doubling from the first, capped.
    static constexpr std::chrono::milliseconds kFirstRetryDelay {2000};
    static constexpr std::chrono::milliseconds kMaxRetryDelay {60000};
    // The most changes kept pending; past it the oldest without a grant are dropped (and counted). A change that
    // carries a grant is never dropped.
    static constexpr std::size_t kMaxPendingUpdates = 1000;
    static constexpr std::size_t kMaxChangeIdLength = 64;
    // 1 to 64 of [A-Za-z0-9_-]: what the server accepts as a change id.
    static bool IsValidChangeId(const std::string &id);

    explicit CBankData(bool keyByAdvertisingIdentifier);
    ~CBankData() override;
    CBankData(const CBankData &) = delete;
    CBankData &operator=(const CBankData &) = delete;

    // The holder key of the current player: the device's advertising identifier in upper case for the
    // advertising bank (empty without one); otherwise the analytics user id, or "LOCAL" when that is empty.
    std::string GetAccountHolder() const;

    void AddWallet(const std::string &wallet);
    void AddCurrency(const std::string &wallet, const std::string &currency, std::int32_t amount);
    void AddCurrency(const std::string &wallet, const std::string &currency, std::int32_t amount, bool queue);
    void AddCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                     std::int32_t amount, bool queue);
    void SetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                     std::int32_t value, bool queue);
    // Adds amount (a debit when negative) to the current holder's wallet, as AddCurrency, and records grant to be
    // handed out once the server confirms exactly this change. The change and then its grant are kept in the
    // pending file, so a restart sends the one and hands out the other once.
    void AddCurrencyWithGrant(const std::string &wallet, const std::string &currency, std::int32_t amount,
                              std::int32_t grant);
    // Adds amount to the current holder's wallet under the given change id, which the server applies once: a
    // credit made again after a restart (the same id) is never paid twice. False, changing nothing, when the id
    // is not a change id or a pending change already carries it.
    bool AddCurrencyOnce(const std::string &wallet, const std::string &currency, std::int32_t amount,
                         const std::string &changeId);
    bool HasPendingChange(const std::string &changeId) const;
    // A grant of that wallet waits for its change to be confirmed or for its delivery.
    bool HasGrantInProgress(const std::string &wallet) const;
    // Confirmed grants not yet delivered whose record is in the pending file, oldest first; CompleteGrant drops
    // the oldest once it was delivered.
    const std::deque<SGrant> &GetConfirmedGrants() const { return m_grants; }
    void CompleteGrant();
    std::int32_t GetCurrency(const std::string &wallet, const std::string &currency);
    std::int32_t GetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency);
    std::int32_t GetCurrency(const std::string &wallet, const std::string &currency, bool &exists);
    std::int32_t GetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                             bool &exists);
    void AddToGlobal(const std::string &counter, std::int32_t amount);
    // The play statistics ("PLAYS", "POPS_TYPE_Red", ...) are the server's global tallies of those names.
    void AddStat(const std::string &counter, std::int32_t amount) { AddToGlobal(counter, amount); }
    std::int32_t GetGlobalTally(const std::string &counter) const;

    // While one lives, changes apply locally and join the pending list, but the pending file is written and the
    // requests sent once, when the last one ends: many changes made together cost one write.
    class CChangeBatch
    {
    public:
        explicit CChangeBatch(CBankData &bank) : m_bank(bank) { ++m_bank.m_batchDepth; }
        ~CChangeBatch();
        CChangeBatch(const CChangeBatch &) = delete;
        CChangeBatch &operator=(const CChangeBatch &) = delete;

    private:
        CBankData &m_bank;
    };

    // Downloads the current holder's known wallets; nothing without a key or while a refresh is in flight.
    void Refresh(CEventManager *manager);
    // Downloads one wallet of any holder.
    void RefreshWallet(CEventManager *manager, const std::string &holder, const std::string &wallet);
    // The server's values, read when the bank had made changesBefore local changes. A value that has a change not
    // confirmed yet, or one made after it was asked for, is kept as it is here: the answer may predate the change
    // (a server value would undo a spend the server has not received, and the next change would be reckoned
    // from it); the next refresh brings it.
    void BankBalancesResponse(const QXError *error, const QXResponseBankBalancesWallets &wallets,
                              const std::string &holder, std::uint64_t changesBefore);

    // Sends pending changes whose retry time has come and whose record is written, and hands out the grants whose
    // record is; the game calls it every frame.
    void Update();

    // The pending changes are written (atomically, on a thread of the bank's own) to this Document file after
    // every change of the list, and read back now: what an earlier run left is sent again. A change travels, and a
    // grant is handed out, only once the write that holds it is done. Empty: kept in memory only.
    void SetPendingFile(CBaseFileIO *fileIO, const std::string &fileName);
    // Blocks until every write of the pending file asked for so far is done.
    void FinishSaving();
    // The module the requests go through; null (the default) takes the web-API manager's.
    void SetModule(QXModuleBank *module) { m_module = module; }
    void SetClock(tClock clock) { m_clock = std::move(clock); }

    const std::deque<SUpdate> &GetPendingUpdates() const { return m_pending; }
    bool IsUpdateInFlight() const { return m_updateInFlight; }
    bool IsRefreshInFlight() const { return m_refreshInFlight; }
    bool HasReceivedData() const { return m_dataReceived; }
    const std::set<std::string> &GetKnownWallets() const { return m_knownWallets; }
    std::uint64_t GetDroppedUpdateCount() const { return m_droppedUpdates; }

protected:
    void HandleEvent(CBankDataReceived *event, bool &) override;

private:
    using tWallets = std::map<std::string, std::map<std::string, std::int32_t>>;

    void CarryLocalValuesOver(const std::string &holder);
    void Flush();
    void OnGlobalUpdateAnswer(const QXError *error, std::vector<SUpdate> batch);
    void OnUpdateAnswer(const QXError *error);
    // An answer that refuses the change for good (it is dropped), not one to send again after.
    static bool IsRefusal(const QXError &error);
    void ScheduleRetry();
    void Enqueue(SUpdate update);
    // Drops the oldest droppable changes past the cap.
    void TrimPending();
    std::string NewChangeId();
    // Gives the global changes not sent yet their batch when the next request would carry them, so that the
    // write that follows records it.
    void PrepareBatch();
    // PrepareBatch, one write of the pending file, then Flush.
    void SaveAndFlush();
    void SavePending();
    // Whether the value has a change not confirmed yet, or one made after the first changesBefore changes.
    bool IsChangedSince(const std::string &holder, const std::string &wallet, const std::string &currency,
                        std::uint64_t changesBefore) const;
    void LoadPending();
    // The savedIn of a record read from the pending file as it is there.
    static constexpr std::uint64_t kReadFromFile = ~std::uint64_t {0};
    // Whether the write that holds a record (savedIn) is done; always without a pending file.
    bool IsSaved(std::uint64_t savedIn) const;
    // Moves the grants whose write is done to the confirmed ones.
    void PromoteSavedGrants();
    QXModuleBank *Module() const;

    std::map<std::string, tWallets> m_values;
    std::deque<SUpdate> m_pending;
    // Local changes made, and for each holder, wallet and currency the number of its latest.
    std::uint64_t m_changesMade = 0;
    std::map<std::tuple<std::string, std::string, std::string>, std::uint64_t> m_lastChange;
    std::deque<SGrant> m_grants;
    // Confirmed grants whose record is not written yet, each with the write that holds it (0: none yet).
    std::deque<std::pair<SGrant, std::uint64_t>> m_unsavedGrants;
    std::vector<SUpdate> m_batch;
    std::set<std::string> m_knownWallets;
    std::map<std::string, std::int32_t> m_globalTallies;
    bool m_updateInFlight = false;
    CEventManager *m_refreshManager = nullptr;
    bool m_dataReceived = false;
    bool m_refreshInFlight = false;
    bool m_keyByAdvertisingIdentifier;

    QXModuleBank *m_module = nullptr;
    tClock m_clock;
    std::chrono::milliseconds m_retryDelay {0};
    std::chrono::steady_clock::time_point m_retryAt {};
    bool m_retryPending = false;
    CBaseFileIO *m_fileIO = nullptr;
    std::string m_pendingFile;
    std::unique_ptr<CQueuedFileWriter> m_writer;
    std::uint64_t m_droppedUpdates = 0;
    int m_batchDepth = 0;
    // Draws the change ids: unique across restarts and devices, so they are random, not counted.
    std::mt19937_64 m_changeIds;
    // Answers of requests sent by this bank reach it only while it lives.
    std::shared_ptr<CBankData *> m_self;
};
