/*
 * Keeps currency values per holder, wallet and currency, applies changes to them at once and sends
 * those changes to the bank servers from a pending list. Enqueue adds a change, SavePending writes
 * the list to the pending file and Flush sends the front of the list, one request at a time, once
 * its records are on disk. A confirmed or refused change leaves the list; after another error it
 * is sent again following a growing delay. A grant tied to a change is released after the
 * confirmation is saved. Update has to be called regularly to end retry waits and resume sending.
 */
#include "Game/Definitions/Data/BankData.h"

#include "Analytics/QFAnalytics.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "IO/File/QueuedFileWriter.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/Modules/QXModuleAccess.h"
#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <limits>
#include <utility>

namespace
{
constexpr const char *kLocalHolder = "LOCAL";

// A stored value plus a change, kept inside the 32-bit range the bank counts in.
std::int32_t BankSum(std::int32_t value, std::int32_t change)
{
    // Added in 64 bits, so nothing overflows before the clamp: 2147483647 plus 1 stays 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + change;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// False, with out untouched, when the key is absent or holds no string; an empty string counts as
// present.
bool BankText(const json_spirit::mObject &object, const char *key, std::string &out)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::str_type)
        return false;
    out = found->second.get_str();
    return true;
}
json_spirit::mObject BankRecord(const std::string &holder, const std::string &wallet, const std::string &currency,
                                std::int32_t amount)
{
    json_spirit::mObject record;
    record["holder"] = holder;
    record["wallet"] = wallet;
    record["currency"] = currency;
    record["amount"] = static_cast<std::int64_t>(amount);
    return record;
}

// A change to send; its ids are given when it joins the pending list.
CBankData::SUpdate MakeChange(const std::string &holder, const std::string &wallet, const std::string &currency,
                              std::int32_t amount, bool global, std::int32_t grant = 0)
{
    CBankData::SUpdate update;
    update.holder = holder;
    update.wallet = wallet;
    update.currency = currency;
    update.amount = amount;
    update.global = global;
    update.grant = grant;
    return update;
}

// An optional change id: true (out untouched) when absent, false when present but not a valid one.
bool BankChangeId(const json_spirit::mObject &object, const char *key, std::string &out)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (found->second.type() != json_spirit::str_type || !CBankData::IsValidChangeId(found->second.get_str()))
        return false;
    out = found->second.get_str();
    return true;
}

// An optional 32-bit amount: true (out untouched) when absent, false when present but not one.
bool BankAmount(const json_spirit::mObject &object, const char *key, std::int32_t &out)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (found->second.type() != json_spirit::int_type ||
        found->second.get_int64() < std::numeric_limits<std::int32_t>::min() ||
        found->second.get_int64() > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(found->second.get_int64());
    return true;
}
} // namespace

// m_self is a shared handle to this object's address. Request callbacks keep a weak reference to
// it, so an answer that arrives after the bank is destroyed finds the handle expired and does not
// touch the bank. The default clock is a steady one, so setting the system time does not shift a
// retry.
CBankData::CBankData(bool keyByAdvertisingIdentifier)
    : m_keyByAdvertisingIdentifier(keyByAdvertisingIdentifier), m_clock([] { return std::chrono::steady_clock::now(); }),
      m_changeIds(std::random_device {}()), m_self(std::make_shared<CBankData *>(this))
{
}

// Accepts 1 to kMaxChangeIdLength letters, digits, underscores and hyphens. The lambda takes
// unsigned char because isalnum is undefined for the negative values that bytes above 127 have
// where char is signed.
bool CBankData::IsValidChangeId(const std::string &id)
{
    return !id.empty() && id.size() <= kMaxChangeIdLength &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '-'; });
}

// Two random draws give sixteen hexadecimal digits each, so an id has 32. Digits come out lowest
// first: a draw of 0x2f starts with f2 and goes on with fourteen zeros.
std::string CBankData::NewChangeId()
{
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int part = 0; part < 2; ++part)
    {
        std::uint64_t bits = m_changeIds();
        for (int digit = 0; digit < 16; ++digit, bits >>= 4)
            id.push_back(kDigits[bits & 0xF]);
    }
    return id;
}

CBankData::~CBankData() = default;

// The key under which values are stored: the upper-cased advertising identifier, or else the user
// id, with LOCAL standing in while there is no user id. With the advertising identifier there is
// no such substitute, so the result can be empty and Refresh tests for that.
std::string CBankData::GetAccountHolder() const
{
    if (m_keyByAdvertisingIdentifier)
    {
        std::string identifier = CCore::GetAdvertisingIdentifier();
        std::transform(identifier.begin(), identifier.end(), identifier.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return identifier;
    }
    const std::string user = QFAnalytics::Instance()->GetUserID();
    return user.empty() ? kLocalHolder : user;
}

// Moves wallets gathered before the holder was known over to that holder: first those under LOCAL,
// then those under the unlinked user id. The moved wallets replace the ones the holder had, they
// are not added up. Pending changes keep the holder they were queued with.
void CBankData::CarryLocalValuesOver(const std::string &holder)
{
    if (holder == kLocalHolder)
        return;
    const auto local = m_values.find(kLocalHolder);
    if (local != m_values.end())
    {
        // Taken out and erased first, so no iterator into the map is in use when the holder's
        // entry is inserted.
        tWallets wallets = std::move(local->second);
        m_values.erase(local);
        m_values[holder] = std::move(wallets);
    }
    const std::string anonymous = QFAnalytics::Instance()->GetUnlinkedUserID();
    if (anonymous.empty() || holder == anonymous)
        return;
    const auto earlier = m_values.find(anonymous);
    if (earlier != m_values.end())
    {
        tWallets wallets = std::move(earlier->second);
        m_values.erase(earlier);
        m_values[holder] = std::move(wallets);
    }
}

void CBankData::AddWallet(const std::string &wallet)
{
    // Known wallets are the ones a refresh without a wallet name asks the servers for.
    m_knownWallets.insert(wallet);
}

void CBankData::AddCurrency(const std::string &wallet, const std::string &currency, std::int32_t amount)
{
    AddCurrency(GetAccountHolder(), wallet, currency, amount, true);
}

void CBankData::AddCurrency(const std::string &wallet, const std::string &currency, std::int32_t amount, bool queue)
{
    AddCurrency(GetAccountHolder(), wallet, currency, amount, queue);
}

void CBankData::AddCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                            std::int32_t amount, bool queue)
{
    // Has to come before the reference below is taken, since it can erase or replace entries of
    // m_values.
    CarryLocalValuesOver(GetAccountHolder());
    tWallets &wallets = m_values[holder];
    const auto found = wallets.find(wallet);
    if (found == wallets.end())
    {
        m_knownWallets.insert(wallet);
        // Nothing is stored for this wallet yet, so the amount itself becomes the value.
        wallets[wallet][currency] = amount;
    }
    else
    {
        const auto value = found->second.find(currency);
        if (value == found->second.end())
            found->second[currency] = amount;
        else
            value->second = BankSum(value->second, amount);
    }
    if (queue)
        Enqueue(MakeChange(holder, wallet, currency, amount, false));
}

void CBankData::SetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                            std::int32_t value, bool queue)
{
    CarryLocalValuesOver(GetAccountHolder());
    tWallets &wallets = m_values[holder];
    // The servers are sent differences, not values: with 40 stored, setting 100 queues a change of
    // 60. When nothing is stored the whole value is the change.
    std::int64_t change = value;
    const auto found = wallets.find(wallet);
    if (found == wallets.end())
    {
        m_knownWallets.insert(wallet);
    }
    else
    {
        const auto stored = found->second.find(currency);
        if (stored != found->second.end())
            change = static_cast<std::int64_t>(value) - stored->second;
    }
    wallets[wallet][currency] = value;
    // An unchanged value queues nothing, so setting the same number twice sends one change at
    // most.
    if (queue && change != 0)
    {
        // The difference of two 32-bit values may not fit in 32 bits: going from -2000000000 to
        // 2000000000 is 4000000000, sent as 2147483647.
        const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            change, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        Enqueue(MakeChange(holder, wallet, currency, clamped, false));
    }
}

void CBankData::AddCurrencyWithGrant(const std::string &wallet, const std::string &currency, std::int32_t amount,
                                     std::int32_t grant)
{
    const std::string holder = GetAccountHolder();
    // Not queued here, because the change queued next has to be the one that carries the grant;
    // queueing both would send the amount twice.
    AddCurrency(holder, wallet, currency, amount, false);
    Enqueue(MakeChange(holder, wallet, currency, amount, false, grant));
}

// Applies the amount under an id the caller chose. An invalid id, or one that is still pending,
// returns false before the value is touched, so repeating the call while the first change waits
// does not count it twice.
bool CBankData::AddCurrencyOnce(const std::string &wallet, const std::string &currency, std::int32_t amount,
                                const std::string &changeId)
{
    if (!IsValidChangeId(changeId) || HasPendingChange(changeId))
        return false;
    // Looked up once, so the value and the queued change go to the same holder.
    const std::string holder = GetAccountHolder();
    AddCurrency(holder, wallet, currency, amount, false);
    SUpdate update = MakeChange(holder, wallet, currency, amount, false);
    update.changeId = changeId;
    Enqueue(std::move(update));
    return true;
}

bool CBankData::HasPendingChange(const std::string &changeId) const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&changeId](const SUpdate &update) { return update.changeId == changeId; });
}

// A grant passes through three places, and all are searched: the pending change that carries it,
// the confirmed grants whose file write is not done, and the grants ready to be handed out.
bool CBankData::HasGrantInProgress(const std::string &wallet) const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&wallet](const SUpdate &update) { return update.grant != 0 && update.wallet == wallet; }) ||
           std::any_of(m_grants.begin(), m_grants.end(),
                       [&wallet](const SGrant &grant) { return grant.wallet == wallet; }) ||
           std::any_of(m_unsavedGrants.begin(), m_unsavedGrants.end(),
                       [&wallet](const auto &unsaved) { return unsaved.first.wallet == wallet; });
}

// Removes the oldest ready grant and writes the file without it, so it is not loaded again at the
// next start. Does nothing when no grant is ready.
void CBankData::CompleteGrant()
{
    if (m_grants.empty())
        return;
    m_grants.pop_front();
    SavePending();
}

std::int32_t CBankData::GetCurrency(const std::string &wallet, const std::string &currency)
{
    bool exists = false;
    return GetCurrency(GetAccountHolder(), wallet, currency, exists);
}

std::int32_t CBankData::GetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency)
{
    bool exists = false;
    return GetCurrency(holder, wallet, currency, exists);
}

std::int32_t CBankData::GetCurrency(const std::string &wallet, const std::string &currency, bool &exists)
{
    return GetCurrency(GetAccountHolder(), wallet, currency, exists);
}

std::int32_t CBankData::GetCurrency(const std::string &holder, const std::string &wallet, const std::string &currency,
                                    bool &exists)
{
    // Even a read moves earlier wallets first, or a holder who has just become known would seem to
    // own nothing.
    CarryLocalValuesOver(GetAccountHolder());
    // Tells a stored 0 from a missing value, as both return 0.
    exists = false;
    const auto wallets = m_values.find(holder);
    if (wallets == m_values.end())
        return 0;
    const auto found = wallets->second.find(wallet);
    if (found == wallets->second.end())
        return 0;
    const auto value = found->second.find(currency);
    if (value == found->second.end())
        return 0;
    exists = true;
    return value->second;
}

// Counts the amount locally and queues it as a global change, which has no holder or wallet; the
// counter name travels in the currency field.
void CBankData::AddToGlobal(const std::string &counter, std::int32_t amount)
{
    const auto tally = m_globalTallies.find(counter);
    if (tally == m_globalTallies.end())
        m_globalTallies[counter] = amount;
    else
        tally->second = BankSum(tally->second, amount);
    Enqueue(MakeChange("", "", counter, amount, true));
}

std::int32_t CBankData::GetGlobalTally(const std::string &counter) const
{
    const auto tally = m_globalTallies.find(counter);
    return tally != m_globalTallies.end() ? tally->second : 0;
}

// Every change enters the pending list here. It gets an id if it has none, and a change that is
// not global also gets the next number in m_lastChange, which lets a balance answer requested
// earlier be recognised as out of date. Inside a change batch the saving and sending wait for the
// batch to end.
void CBankData::Enqueue(SUpdate update)
{
    if (update.changeId.empty())
        update.changeId = NewChangeId();
    if (!update.global)
        m_lastChange[{update.holder, update.wallet, update.currency}] = ++m_changesMade;
    m_pending.push_back(std::move(update));
    TrimPending();
    if (m_batchDepth > 0)
        return;
    SaveAndFlush();
}

void CBankData::TrimPending()
{
    // Never dropped: a change that carries a grant (the player's reward rides on it), one already sent (the
    // server may have applied it) and the one in flight.
    const auto droppable = [this](std::size_t index)
    {
        const SUpdate &update = m_pending[index];
        return update.grant == 0 && update.batchId.empty() && !(index == 0 && m_updateInFlight);
    };
    std::size_t index = 0;
    // After an erase the index stays, because the next record has moved into that place. If too
    // few records may be dropped, the list stays above the limit.
    while (m_pending.size() > kMaxPendingUpdates && index < m_pending.size())
    {
        if (!droppable(index))
        {
            ++index;
            continue;
        }
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
        // Just the first drop is logged; later ones are only counted.
        if (m_droppedUpdates++ == 0)
            QX_PRINT("Bank changes pending exceed %zu: dropping the oldest without a grant", kMaxPendingUpdates);
    }
}

// Batches can nest: with two open, the inner one lowers the depth to 1 and does nothing more, and
// the outer one reaches 0, then saves and sends everything queued meanwhile in one go.
CBankData::CChangeBatch::~CChangeBatch()
{
    if (--m_bank.m_batchDepth > 0)
        return;
    m_bank.SaveAndFlush();
}

// Fixes which global changes travel together by giving them a common batch id, the change id of
// the front record. Changes queued later stay outside the batch, so a repeated request has the
// same content under the same id.
void CBankData::PrepareBatch()
{
    // When the next request would start a new batch (as Flush decides): every global change not sent yet.
    if (m_pending.empty() || m_updateInFlight || m_retryPending || !m_pending.front().global ||
        !m_pending.front().batchId.empty() || Module() == nullptr)
        return;
    const std::string batchId = m_pending.front().changeId;
    for (SUpdate &update : m_pending)
    {
        if (update.global && update.batchId.empty())
        {
            update.batchId = batchId;
            // The record has changed, so it counts as unwritten until the next SavePending gives
            // it a new ticket.
            update.savedIn = 0;
        }
    }
}

// The order matters: batch ids are set before the file is written, so one write covers them, and
// Flush then sends only what is on disk.
void CBankData::SaveAndFlush()
{
    PrepareBatch();
    SavePending();
    Flush();
}

// Whether the write that covers a record is done. 0 means not handed to the writer yet; otherwise
// savedIn is a ticket, so one of 5 counts as saved once GetDone returns 5 or more. Without a
// writer there is nothing to wait for and every record counts as saved.
bool CBankData::IsSaved(std::uint64_t savedIn) const
{
    return m_writer == nullptr || savedIn == kReadFromFile || (savedIn != 0 && savedIn <= m_writer->GetDone());
}

// Moves confirmed grants to the ready list in their order, stopping at the first whose write is
// not done, even if later ones could go.
void CBankData::PromoteSavedGrants()
{
    while (!m_unsavedGrants.empty() && IsSaved(m_unsavedGrants.front().second))
    {
        m_grants.push_back(std::move(m_unsavedGrants.front().first));
        m_unsavedGrants.pop_front();
    }
}

void CBankData::FinishSaving()
{
    if (m_writer != nullptr)
        m_writer->Finish();
}

QXModuleBank *CBankData::Module() const
{
    // A module set on the bank takes precedence over the shared one. Callers test the result for
    // null.
    return m_module != nullptr ? m_module : GetModule<QXModuleBank>();
}

// Sends the next request if none is in flight, no retry wait is running and a module is there. The
// front record decides the kind: a global one goes with its whole batch, another one goes alone.
// When a needed write is not done it returns without sending, and a later Update tries again.
void CBankData::Flush()
{
    if (m_pending.empty() || m_updateInFlight || m_retryPending)
        return;
    QXModuleBank *module = Module();
    if (module == nullptr)
        return;
    const std::weak_ptr<CBankData *> self = m_self;
    if (m_pending.front().global)
    {
        // A batch sent before goes again exactly as it was, under its id; otherwise every global change not
        // sent yet joins a new batch, recorded in the pending file before the request leaves.
        if (m_pending.front().batchId.empty())
        {
            PrepareBatch();
            SavePending();
        }
        const std::string batchId = m_pending.front().batchId;
        // A single unwritten record holds back the whole batch; otherwise a restart could find the
        // batch incomplete under an id the servers already know.
        const auto unsaved = [this, &batchId](const SUpdate &update) {
            return update.global && update.batchId == batchId && !IsSaved(update.savedIn);
        };
        if (std::any_of(m_pending.begin(), m_pending.end(), unsaved))
            return;
        m_batch.clear();
        json_spirit::mObject currencies;
        for (const SUpdate &update : m_pending)
        {
            if (!update.global || update.batchId != batchId)
                continue;
            m_batch.push_back(update);
            // Several records of one counter travel as one member holding their sum.
            auto member = currencies.find(update.currency);
            // Records of 5 and 3 for one counter are sent as 8, added in 64 bits.
            if (member == currencies.end())
                currencies[update.currency] = json_spirit::mValue(static_cast<std::int64_t>(update.amount));
            else
                member->second = json_spirit::mValue(member->second.get_int64() + update.amount);
        }
        // Set before the call, so an answer delivered during it clears the flag rather than being
        // overwritten by it.
        m_updateInFlight = true;
        QXMessageBankGlobalUpdate request;
        request.currencies = std::move(currencies);
        request.changeId = batchId;
        // The callback keeps its own copy of the records sent, so the answer is matched against
        // those and not against what m_batch holds by then.
        module->GlobalUpdate(request, [self, batch = m_batch](const QXError *error, QXResponseBankGlobalUpdate) {
            if (const auto bank = self.lock())
                (*bank)->OnGlobalUpdateAnswer(error, batch);
        });
        return;
    }
    const SUpdate &oldest = m_pending.front();
    if (!IsSaved(oldest.savedIn))
        return;
    // A copy, since the answer has to find this record again after more changes may have joined
    // the list.
    m_batch.clear();
    m_batch.push_back(oldest);
    json_spirit::mObject currency;
    currency[oldest.currency] = json_spirit::mValue(static_cast<std::int64_t>(oldest.amount));
    QXMessageBankUpdate request;
    request.accountHolder = oldest.holder;
    request.wallets[oldest.wallet] = currency;
    // The id is the same on every attempt, so a repeated request can be recognised as the same
    // change.
    request.changeId = oldest.changeId;
    m_updateInFlight = true;
    module->Update(request, [self](const QXError *error, QXResponseBankUpdate) {
        if (const auto bank = self.lock())
            (*bank)->OnUpdateAnswer(error);
    });
}

// Ends a global request. A temporary error leaves the records and their batch id in place for the
// retry; success and refusal both remove the whole batch.
void CBankData::OnGlobalUpdateAnswer(const QXError *error, std::vector<SUpdate> batch)
{
    m_updateInFlight = false;
    if (error != nullptr && !IsRefusal(*error))
    {
        ScheduleRetry();
        return;
    }
    if (error != nullptr)
        QX_PRINT("Bank: a global change was refused (%s); it is dropped", error->type.c_str());
    // Any final answer, a refusal included, starts the next run of errors from the first delay
    // again.
    m_retryDelay = std::chrono::milliseconds(0);
    // Only the records sent: those queued meanwhile under the same name go with the next request.
    for (const SUpdate &sent : batch)
    {
        const auto found = std::find(m_pending.begin(), m_pending.end(), sent);
        if (found != m_pending.end())
            m_pending.erase(found);
    }
    m_batch.clear();
    // Writes the shortened list before the next request, which may start a new batch from the
    // changes queued meanwhile.
    SaveAndFlush();
}

bool CBankData::IsRefusal(const QXError &error)
{
    // The servers refuse the change itself (a debit below zero, a wallet not the caller's, a bad request): sent
    // again it is refused again. Not logged in yet, a transfer, a signature or a server fault: it is sent again.
    static const char *const kRefusals[] = {"ERR_INSUFFICIENT_FUNDS", "ERR_OUT_OF_RANGE", "ERR_NOT_OWNER",
                                            "ERR_ALREADY_PAID", "ERR_INVALID_INPUT"};
    // Both the status code and the error type have to match. An unlisted type counts as temporary,
    // so its change is kept and sent again.
    return error.code == QXModule::kErrorStatus &&
           std::any_of(std::begin(kRefusals), std::end(kRefusals), [&error](const char *type) { return error.type == type; });
}

// Ends the request for a single change. A temporary error keeps the change at its place and waits;
// otherwise it leaves the list, and if it was confirmed and carried a grant, that grant takes its
// place in the file.
void CBankData::OnUpdateAnswer(const QXError *error)
{
    m_updateInFlight = false;
    if (error != nullptr && !IsRefusal(*error))
    {
        ScheduleRetry();
        return;
    }
    m_retryDelay = std::chrono::milliseconds(0);
    if (!m_batch.empty())
    {
        // Searched by value, as positions may have shifted while the request was out.
        const auto found = std::find(m_pending.begin(), m_pending.end(), m_batch.front());
        if (found != m_pending.end() && error != nullptr)
        {
            // A refused change is dropped with its grant: the servers' balance stays what it was.
            QX_PRINT("Bank: a change of %s/%s by %d was refused (%s); it is dropped", found->wallet.c_str(),
                     found->currency.c_str(), found->amount, error->type.c_str());
            m_pending.erase(found);
        }
        else if (found != m_pending.end())
        {
            // The confirmed change becomes its grant in the same write of the file, handed out once that is done.
            if (found->grant != 0)
                m_unsavedGrants.push_back(
                    {{found->holder, found->wallet, found->currency, found->grant, found->changeId}, 0});
            m_pending.erase(found);
        }
    }
    m_batch.clear();
    SaveAndFlush();
}

// The wait doubles with each error in a row up to kMaxRetryDelay: the first delay, then twice and
// four times that. Until it ends, Flush sends nothing, not even changes queued in the meantime.
void CBankData::ScheduleRetry()
{
    m_retryDelay = m_retryDelay.count() == 0 ? kFirstRetryDelay : std::min(m_retryDelay * 2, kMaxRetryDelay);
    m_retryAt = m_clock() + m_retryDelay;
    m_retryPending = true;
}

void CBankData::Update()
{
    // Cleared before Flush below, so the retry goes out in this same call.
    if (m_retryPending && m_clock() >= m_retryAt)
        m_retryPending = false;
    PromoteSavedGrants();
    // Also what an earlier run left pending, once the web API is there.
    Flush();
}

// Asks for the balances of all known wallets. Calls made while an answer is awaited are ignored,
// and so are calls without an account holder.
void CBankData::Refresh(CEventManager *manager)
{
    const std::string holder = GetAccountHolder();
    if (holder.empty() || m_refreshInFlight)
        return;
    m_refreshInFlight = true;
    RefreshWallet(manager, holder, "");
}

// Requests one wallet, or all known ones for an empty name. The answer is not applied in the
// callback: it is sent as an event through the manager and reaches BankBalancesResponse by way of
// HandleEvent.
void CBankData::RefreshWallet(CEventManager *manager, const std::string &holder, const std::string &wallet)
{
    QXModuleBank *module = Module();
    m_refreshManager = manager;
    Subscribe(manager);
    QXMessageBankBalances request;
    request.accountHolder = holder;
    if (wallet.empty())
        request.wallets.assign(m_knownWallets.begin(), m_knownWallets.end());
    else
        request.wallets.push_back(wallet);
    if (module == nullptr)
    {
        // No answer will come to clear the flag, and leaving it set would block every later
        // Refresh.
        m_refreshInFlight = false;
        return;
    }
    const std::weak_ptr<CBankData *> self = m_self;
    // The change count at the time of asking. Anything numbered higher was made after the request
    // and may be absent from the servers' figures.
    const std::uint64_t changesBefore = m_changesMade;
    module->Balances(request,
                     [self, holder, manager, changesBefore](const QXError *error, QXResponseBankBalances answer) {
                         // The manager belongs to the game, which deletes it after its banks.
                         if (!self.expired() && manager != nullptr)
                             manager->SendEvent(
                                 new CBankDataReceived(holder, error, std::move(answer.wallets), changesBefore));
                     });
}

void CBankData::HandleEvent(CBankDataReceived *event, bool &)
{
    if (event != nullptr)
        BankBalancesResponse(event->m_error, event->m_wallets, event->m_accountHolder, event->m_changesBefore);
}

// Takes over the servers' balances, except for values changed here since the request or still
// waiting to be sent. Entries that are not integers or do not fit in 32 bits are skipped one by
// one; an error leaves all values as they were.
void CBankData::BankBalancesResponse(const QXError *error, const QXResponseBankBalancesWallets &wallets,
                                     const std::string &holder, std::uint64_t changesBefore)
{
    // Cleared before the error test, so a failed download can be asked for again.
    m_refreshInFlight = false;
    if (error != nullptr)
    {
        QX_PRINT("Failed to download wallets!");
        return;
    }
    for (const auto &[key, wallet] : wallets.wallets)
    {
        for (const auto &[currency, value] : wallet.currencies)
        {
            if (value.type() != json_spirit::int_type)
                continue;
            const std::int64_t number = value.get_int64();
            if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            {
                QX_PRINT("Bank value of %s/%s out of range: skipped", wallet.walletName.c_str(), currency.c_str());
                continue;
            }
            if (IsChangedSince(holder, wallet.walletName, currency, changesBefore))
                continue;
            // Not queued: the number came from the servers, and sending the difference back would
            // count it a second time.
            SetCurrency(holder, wallet.walletName, currency, static_cast<std::int32_t>(number), false);
        }
    }
    m_dataReceived = true;
    if (m_refreshManager != nullptr)
        m_refreshManager->SendEvent(new CBankDataAvailable(holder, false));
}

// Two cases keep the local value. If the request noted 7 and a change made afterwards is number 8,
// the answer may predate it, even when that change has already been confirmed. A change still
// pending is not surely part of the servers' balance, however old it is.
bool CBankData::IsChangedSince(const std::string &holder, const std::string &wallet, const std::string &currency,
                               std::uint64_t changesBefore) const
{
    const auto last = m_lastChange.find({holder, wallet, currency});
    if (last != m_lastChange.end() && last->second > changesBefore)
        return true;
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const SUpdate &update) {
        return !update.global && update.holder == holder && update.wallet == wallet && update.currency == currency;
    });
}

// Switches to another pending file, loads what it holds and starts sending. A null file object or
// an empty name leaves the bank without a writer, so changes are sent without waiting for a write.
void CBankData::SetPendingFile(CBaseFileIO *fileIO, const std::string &fileName)
{
    // The writes of the earlier file end first.
    m_writer.reset();
    m_fileIO = fileIO;
    m_pendingFile = fileName;
    // Created before loading, because LoadPending may have to write new ids back, and those
    // records must wait for that write.
    if (m_fileIO != nullptr && !m_pendingFile.empty())
        m_writer = std::make_unique<CQueuedFileWriter>(*m_fileIO, m_fileIO->m_documentPolicy, m_pendingFile,
                                                        "Temp" + m_pendingFile, "Bank Writer");
    LoadPending();
    Flush();
}

// Writes the complete state each time, pending changes and grants in one document. A confirmed
// change and the grant made from it thus swap places in a single write, and the file never holds
// both or neither.
void CBankData::SavePending()
{
    if (m_writer == nullptr)
        return;
    json_spirit::mArray records;
    for (const SUpdate &update : m_pending)
    {
        json_spirit::mObject record = BankRecord(update.holder, update.wallet, update.currency, update.amount);
        record["global"] = update.global;
        if (update.grant != 0)
            record["grant"] = static_cast<std::int64_t>(update.grant);
        record["change_id"] = update.changeId;
        if (!update.batchId.empty())
            record["batch"] = update.batchId;
        records.emplace_back(std::move(record));
    }
    json_spirit::mObject document;
    document["pending"] = std::move(records);
    if (!m_grants.empty() || !m_unsavedGrants.empty())
    {
        json_spirit::mArray grants;
        const auto add = [&grants](const SGrant &grant) {
            json_spirit::mObject record = BankRecord(grant.holder, grant.wallet, grant.currency, grant.amount);
            record["change_id"] = grant.changeId;
            grants.emplace_back(std::move(record));
        };
        for (const SGrant &grant : m_grants)
            add(grant);
        // Grants not yet ready are written like the ready ones; the difference is kept in memory
        // alone.
        for (const auto &[grant, savedIn] : m_unsavedGrants)
            add(grant);
        document["grants"] = std::move(grants);
    }
    const std::uint64_t ticket = m_writer->Write(json_spirit::write(json_spirit::mValue(document)));
    // Just the unwritten records take the new ticket. Those written before keep their earlier one,
    // so a later save does not delay them again.
    for (SUpdate &update : m_pending)
    {
        if (update.savedIn == 0)
            update.savedIn = ticket;
    }
    for (auto &[grant, savedIn] : m_unsavedGrants)
    {
        if (savedIn == 0)
            savedIn = ticket;
    }
}

// Appends the records of the file to the pending list and the grants. A file without a readable
// list is renamed and nothing is loaded from it, while a single bad record is skipped and counted,
// leaving the others in use.
void CBankData::LoadPending()
{
    if (m_fileIO == nullptr || m_pendingFile.empty() || !m_fileIO->FileExists(m_pendingFile, m_fileIO->m_documentPolicy))
        return;
    CJSONWrapper reader(m_fileIO);
    reader.quietFailures = true;
    const json_spirit::mValue document = reader.ReadValue(m_pendingFile, m_fileIO->m_documentPolicy);
    const json_spirit::mObject *object = document.type() == json_spirit::obj_type ? &document.get_obj() : nullptr;
    const auto records = object != nullptr ? object->find("pending") : json_spirit::mObject::const_iterator();
    if (object == nullptr || records == object->end() || records->second.type() != json_spirit::array_type)
    {
        // Kept aside, never deleted (nor an earlier copy kept aside): a later look can still recover it.
        std::string aside = m_pendingFile + ".damaged";
        for (int copy = 1; copy < 100 && m_fileIO->FileExists(aside, m_fileIO->m_documentPolicy); ++copy)
            aside = m_pendingFile + ".damaged" + std::to_string(copy);
        QX_PRINT("Bank changes file '%s' is damaged: kept aside as '%s'", m_pendingFile.c_str(), aside.c_str());
        m_fileIO->FileRename(m_pendingFile, aside, m_fileIO->m_documentPolicy);
        return;
    }
    std::size_t skipped = 0;
    bool idsGiven = false;
    for (const json_spirit::mValue &entry : records->second.get_array())
    {
        SUpdate update;
        const json_spirit::mObject *record = entry.type() == json_spirit::obj_type ? &entry.get_obj() : nullptr;
        const auto amount = record != nullptr ? record->find("amount") : json_spirit::mObject::const_iterator();
        const auto global = record != nullptr ? record->find("global") : json_spirit::mObject::const_iterator();
        // The null test has to stay first: the later conditions use the record, and with a null
        // one the iterators hold nothing to compare.
        if (record == nullptr || !BankText(*record, "holder", update.holder) ||
            !BankText(*record, "wallet", update.wallet) || !BankText(*record, "currency", update.currency) ||
            amount == record->end() || amount->second.type() != json_spirit::int_type ||
            amount->second.get_int64() < std::numeric_limits<std::int32_t>::min() ||
            amount->second.get_int64() > std::numeric_limits<std::int32_t>::max() || global == record->end() ||
            global->second.type() != json_spirit::bool_type || update.currency.empty())
        {
            ++skipped;
            continue;
        }
        update.amount = static_cast<std::int32_t>(amount->second.get_int64());
        update.global = global->second.get_bool();
        // Absent keys are fine here, but a present and malformed grant or batch id rejects the
        // record.
        if (!BankAmount(*record, "grant", update.grant) || !BankChangeId(*record, "batch", update.batchId))
        {
            ++skipped;
            continue;
        }
        // A malformed change id does not cost the record; it is treated like a missing one and
        // replaced below.
        if (!BankChangeId(*record, "change_id", update.changeId))
            update.changeId.clear();
        // As read, the record is on disk; a record of an older program gets a new id, written back before
        // anything is sent.
        update.savedIn = kReadFromFile;
        if (update.changeId.empty())
        {
            update.changeId = NewChangeId();
            // 0 keeps the record from being sent until the save at the end of this method is done.
            update.savedIn = 0;
            idsGiven = true;
        }
        m_pending.push_back(std::move(update));
    }
    const auto grants = object->find("grants");
    // The list is optional, as SavePending leaves it out when there are no grants; a value of
    // another type counts as one skipped record.
    if (grants != object->end() && grants->second.type() == json_spirit::array_type)
    {
        for (const json_spirit::mValue &entry : grants->second.get_array())
        {
            SGrant grant;
            const json_spirit::mObject *record = entry.type() == json_spirit::obj_type ? &entry.get_obj() : nullptr;
            if (record == nullptr || !BankText(*record, "holder", grant.holder) ||
                !BankText(*record, "wallet", grant.wallet) || !BankText(*record, "currency", grant.currency) ||
                !BankAmount(*record, "amount", grant.amount) || grant.amount <= 0)
            {
                ++skipped;
                continue;
            }
            if (!BankChangeId(*record, "change_id", grant.changeId) || grant.changeId.empty())
            {
                // Handed out only once its new id is written: a credit is recorded under it.
                grant.changeId = NewChangeId();
                idsGiven = true;
                m_unsavedGrants.push_back({std::move(grant), 0});
                continue;
            }
            // Its id is already on disk, so the grant is ready at once without passing through the
            // unsaved list.
            m_grants.push_back(std::move(grant));
        }
    }
    else if (grants != object->end())
    {
        ++skipped;
    }
    if (skipped != 0)
        QX_PRINT("Bank changes file '%s': %zu unreadable records skipped", m_pendingFile.c_str(), skipped);
    const std::size_t before = m_pending.size();
    TrimPending();
    // Written back only when loading changed something: new ids were given or the trim dropped
    // records.
    if (idsGiven || m_pending.size() != before)
        SavePending();
}
