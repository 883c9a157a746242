#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CServerDatabase;

// The bank calls of the loopback web API: "/bank/balances" answers the asked wallets of a holder (a wallet never
// touched answers with no currencies; a currency set to null with SetNull answers null), "/bank/update" adds the
// changes of one holder's wallets, "/bank/global/update" adds to the global counters. Requests whose data does
// not read are answered "ERR_INVALID_INPUT". FailNext makes the next requests of a path answer an error status and change
// nothing. State is read and changed under the bank family's lock, so changes are checked and applied one at a time.
//
// Every change is bounded: one change moves a currency by at most kMaxChange either way, a wallet's currency stays
// within 0..kMaxBalance (a debit below zero is refused, 409 "ERR_INSUFFICIENT_FUNDS") and a global counter
// within the 64-bit range (409 "ERR_OUT_OF_RANGE"); an update applies all of its changes or none.
//
// With a session resolver (as the shipped servers run) the caller is the user of the call's session, never a
// name in the body: every call needs one (403 "ERR_NOT_LOGGED_IN"). The caller's own wallets are those of its
// user id and of "LOCAL" (the game's name for its own player before it knows its id). A device's own wallet is
// held under the device's advertising identifier (a UUID in capitals, as the game names it) and belongs to the
// first user that uses it, at most kMaxDevicesPerUser devices a user (429 "ERR_TOO_MANY_DEVICES"); a holder that
// is neither a user's id nor of that form has no wallet (403 "ERR_NOT_OWNER"), so a user id not yet handed out is
// nobody's to take. The offer provider's wallet kProviderWallet is credited only from the provider's side (the
// servers' own SetValue, or their database); a client's positive change of it is refused (403
// "ERR_PROVIDER_ONLY") and its debits are taken. Of another user only the public
// wallet kPublicWallet is read, and its kViewsCurrency stepped by 1, counted once per viewer and holder within
// kViewWindowMS (a further view is answered as applied and changes nothing), and its kLikesCurrency stepped by
// +1 once per liker and holder, by -1 only after that liker's +1 (others answered as applied, changing
// nothing); anything else of another's is
// refused (403 "ERR_NOT_OWNER"). A weekly reward (a change id starting "lbreward-<type>-") is paid once per user,
// type and leaderboard week of the bank's clock (a second one that week: 409 "ERR_ALREADY_PAID"), and only under
// a type of kRewardTypes, the game's leaderboard kinds (any other: 403 "ERR_UNKNOWN_REWARD").
//
// An update may carry "change_id" (1 to 64 of A-Z, a-z, 0-9, "_", "-"): the ids applied are kept per account
// (the holder; for a global update "global/" and the user of the call's session), and a repeated id is answered with the same
// success without being applied again, so a client may send a change again after a lost answer. With a
// database the balances, the global counters, the applied ids and the device wallets' users are written in one
// transaction per change before the answer; a change that cannot be written is answered "ERR_SERVER" and
// applies nothing.
class CLoopbackBank
{
public:
    static constexpr const char *kChangeIdKey = "change_id";
    static constexpr size_t kMaxChangeIdLength = 64;
    // The game holds a currency in 32 bits.
    static constexpr int64_t kMaxBalance = 2147483647;
    static constexpr int64_t kMaxChange = kMaxBalance;
    static constexpr const char *kLocalHolder = "LOCAL";
    static constexpr const char *kPublicWallet = "replay_stats";
    static constexpr const char *kViewsCurrency = "views";
    static constexpr const char *kLikesCurrency = "likes";
    static constexpr int64_t kViewWindowMS = 10 * 60 * 1000;
    static constexpr const char *kRewardPrefix = "lbreward-";
    static constexpr int64_t kRewardPeriodMS = 7LL * 24 * 60 * 60 * 1000;
    // Friends, regional, world, prestige, and the clan boards: overall, classic, card and club.
    static constexpr int kRewardTypes[] = {0, 1, 2, 3, 5, 6, 7, 8};
    static constexpr const char *kProviderWallet = "offerwall";
    static constexpr size_t kMaxDevicesPerUser = 16;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackBank(CLoopbackWebAPI &api);

    // Reads the kept balances, counters and change ids and keeps every later change in database, which must
    // outlive this. False (nothing taken over) when they cannot be read.
    bool AttachDatabase(CServerDatabase &database);
    // Asked, under this service's family lock, for the user of a call's session ("" for none): the caller of every call
    // from now on (see above). isUser tells whether a holder is a user's id (not a device's wallet).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver,
                            std::function<bool(const std::string &holder)> isUser = {});
    // Milliseconds since 1970 for the view window and the reward weeks; unset: the system clock.
    void SetClock(std::function<int64_t()> nowMS);
    // Whether the account's change id was applied.
    bool WasApplied(const std::string &account, const std::string &changeID);

    // The offer provider's side: credits the device wallet holder, which user holds, in kProviderWallet with
    // medallions and one reward pending, once per change id (kept like a client's); under this family's lock.
    enum class eProviderCredit
    {
        Credited,
        Repeated,
        NotOwner,
        OutOfRange,
        NotStored,
    };
    eProviderCredit CreditProvider(const std::string &user, const std::string &holder, int64_t medallions,
                                   const std::string &changeID);

    void SetValue(const std::string &holder, const std::string &wallet, const std::string &currency, int64_t value);
    // The currency answers null (and keeps no value).
    void SetNull(const std::string &holder, const std::string &wallet, const std::string &currency);
    // 0 when absent.
    int64_t GetValue(const std::string &holder, const std::string &wallet, const std::string &currency);
    int64_t GetGlobal(const std::string &counter);
    // The next count requests of the path answer status (500 unless given) and change nothing.
    void FailNext(const std::string &path, int count, int status = 500);
    // The data texts of the requests of a path that changed the bank, in order.
    std::vector<std::string> GetAppliedData(const std::string &path);

private:
    struct SCurrency
    {
        int64_t value = 0;
        bool null = false;
    };
    using tWallet = std::map<std::string, SCurrency>;

    SWebAPIReply Balances(const SWebAPICall &call);
    SWebAPIReply Update(const SWebAPICall &call);
    SWebAPIReply GlobalUpdate(const SWebAPICall &call);
    bool TakeFailure(const std::string &path);
    // The caller's user in user and whether the holder's wallets are its own, or false with refusal set; the
    // holder "LOCAL" becomes the user. Without a session resolver the holder is the caller. newDevice is set to a
    // device wallet's holder that no user has used yet.
    bool Authorise(const SWebAPICall &call, std::string &holder, std::string &user, bool &own, std::string &newDevice,
                   SWebAPIReply &refusal);
    int64_t NowMS() const;
    // Writes the currencies and the global counters given, with the (account, change id) pairs and the holder's
    // user when it is a device wallet newly taken, in one transaction; true without a database.
    bool Persist(const std::map<std::string, std::map<std::string, SCurrency>> &currencies, const std::string &holder,
                 const std::map<std::string, int64_t> &globals,
                 const std::vector<std::pair<std::string, std::string>> &changeIDs,
                 const std::string &deviceUser = "");
    // The request's change id in changeID ("" when it has none); false when it has one of the wrong form.
    static bool ReadChangeID(const json_spirit::mObject &data, std::string &changeID);
    // Whether the holder has the form of a device's advertising identifier.
    static bool IsDeviceHolder(const std::string &holder);
    // The reward type of a reward's change id ("lbreward-<type>-..."); "" when it names none.
    static std::string RewardTypeOf(const std::string &changeID);
    // Takes the device wallet's holder for the user.
    void TakeDevice(const std::string &holder, const std::string &user);

    CLoopbackWebAPI::CFamily m_api;
    std::map<std::string, std::map<std::string, tWallet>> m_holders;
    std::map<std::string, int64_t> m_globals;
    std::map<std::string, int> m_failures;
    std::map<std::string, int> m_failureStatus;
    std::map<std::string, std::vector<std::string>> m_applied;
    // account -> the change ids applied.
    std::map<std::string, std::set<std::string>> m_changeIDs;
    std::function<std::string(const std::string &)> m_sessionResolver;
    std::function<bool(const std::string &)> m_isUser;
    std::function<int64_t()> m_clock;
    // A device wallet's holder -> the user it belongs to.
    std::map<std::string, std::string> m_deviceUsers;
    // user -> the device wallets it holds.
    std::map<std::string, size_t> m_devicesOfUser;
    // viewer + "\n" + holder -> when the viewer's last counted view of the holder's matches was.
    std::map<std::string, int64_t> m_lastViews;
    // Liker and holder ("user\nholder") of each like counted.
    std::set<std::string> m_likes;
    CServerDatabase *m_database = nullptr;
};
