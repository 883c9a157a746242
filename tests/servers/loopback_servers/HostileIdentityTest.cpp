#include "servers/loopback_servers/HostileClient.h"

#include "servers/WebAPI/LoopbackBank.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace HostileIdentityTestDetail
{
using namespace HostileClient;

// The shipped program with a victim and an attacker signed in, each a client of its own device.
class HostileIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string());
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->ReadLog();
        m_victim = std::make_unique<CHostileClient>(*m_servers);
        m_attacker = std::make_unique<CHostileClient>(*m_servers);
        ASSERT_FALSE(m_victim->SignIn("G:victim").empty());
        ASSERT_FALSE(m_attacker->SignIn("G:attacker").empty());
        ASSERT_NE(m_victim->GetUser(), m_attacker->GetUser());
    }

public:
    // The holder's coins in its "main" wallet, as the victim reads its own (0 when none).
    int64_t VictimCoins() const
    {
        const SAnswer read = m_victim->Call("/bank/balances", "{\"accountHolder\":" + Quote(m_victim->GetUser()) +
                                                                  ",\"wallets\":[\"main\",\"replay_stats\"]}");
        EXPECT_TRUE(read.Ok()) << read.Describe();
        return ReadInteger(read.data, "wallets/w-main/currencies/coins", 0);
    }
    int64_t Balance(const CHostileClient &client, const std::string &wallet, const std::string &currency) const
    {
        const SAnswer read = client.Call("/bank/balances", "{\"accountHolder\":" + Quote(client.GetUser()) +
                                                               ",\"wallets\":[" + Quote(wallet) + "]}");
        EXPECT_TRUE(read.Ok()) << read.Describe();
        return ReadInteger(read.data, "wallets/w-" + wallet + "/currencies/" + currency, 0);
    }
    static std::string Change(const std::string &holder, const std::string &wallet, const std::string &currency,
                              const std::string &amount, const std::string &changeID = "")
    {
        return "{\"accountHolder\":" + Quote(holder) + ",\"wallets\":{" + Quote(wallet) + ":{" + Quote(currency) +
               ":" + amount + "}}" + (changeID.empty() ? std::string() : ",\"change_id\":" + Quote(changeID)) + "}";
    }
    // The holder's currency as the client reads it; kRefused when the read is refused.
    static constexpr int64_t kRefused = -1;
    static int64_t HolderBalance(const CHostileClient &client, const std::string &holder, const std::string &wallet,
                                 const std::string &currency)
    {
        const SAnswer read = client.Call("/bank/balances", "{\"accountHolder\":" + Quote(holder) + ",\"wallets\":[" +
                                                               Quote(wallet) + "]}");
        return read.Ok() ? ReadInteger(read.data, "wallets/w-" + wallet + "/currencies/" + currency, 0) : kRefused;
    }
    static std::string Score(const std::string &board, const std::string &user, const std::string &score,
                             const std::string &modifier = "max")
    {
        return "{\"scores\":[{\"leaderboardID\":" + Quote(board) + ",\"userID\":" + Quote(user) +
               ",\"score\":" + score + ",\"setModifier\":" + Quote(modifier) + ",\"metadata\":\"\"}]}";
    }
    // The user's score on the board as the ranks answer it; kNoScore when it holds none.
    static constexpr int64_t kNoScore = INT64_MIN;
    int64_t ScoreOf(const std::string &board, const std::string &user) const
    {
        const SAnswer ranks = m_victim->Call("/leaderboard/ranks/multi", "{\"ranks\":[{\"leaderboardID\":" +
                                                                            Quote(board) + ",\"userIDs\":[" +
                                                                            Quote(user) + "]}]}");
        EXPECT_TRUE(ranks.Ok()) << ranks.Describe();
        const std::string row = "ranks/results/" + board + "/ranks/0";
        return CountAt(ranks.data, row) > 0 ? ReadInteger(ranks.data, row + "/score") : kNoScore;
    }
    // The match documents a search by match id answers, and the first one's counter.
    int64_t MatchCount(const std::string &matchID) const
    {
        return ReadInteger(m_victim->Call("/utility/ss/search", "{\"index\":\"matches\",\"query\":" +
                                                                   Quote("matchID:" + matchID) + ",\"limit\":10}")
                               .data,
                           "total", -1);
    }
    int64_t MatchCounter(const std::string &matchID, const std::string &counter) const
    {
        return ReadInteger(m_victim->Call("/utility/ss/search", "{\"index\":\"matches\",\"query\":" +
                                                                   Quote("matchID:" + matchID) + ",\"limit\":10}")
                               .data,
                           "results/0/" + counter, 0);
    }
    static std::string Step(const std::string &id, const std::string &key, const std::string &operation)
    {
        return "{\"index\":\"matches\",\"id\":" + Quote(id) + ",\"modify\":{" + Quote(key) + ":" +
               Quote(operation) + "}}";
    }
    // The messages of a pub/sub channel.
    int64_t MessagesIn(const std::string &channel) const
    {
        return CountAt(m_victim->Call("/pubsub/global/read", "{\"channel\":" + Quote(channel) + ",\"lastUpdated\":0}")
                           .data,
                       "channel/messages");
    }
    // The account the identifier's login reaches now.
    std::string LoginOf(const std::string &identifier) const
    {
        CHostileClient fresh(*m_servers);
        return fresh.SignIn(identifier);
    }

protected:
    CTempFolder m_folder {"hostile_identity"};
    std::unique_ptr<CServersProgram> m_servers;
    std::unique_ptr<CHostileClient> m_victim;
    std::unique_ptr<CHostileClient> m_attacker;
};

// The fixture's own check: a client signs in and calls as itself, a forged signature is refused, and the
// program stops on SIGTERM.
TEST_F(HostileIdentityTest, AClientCallsAsItselfAndAForgedSignatureIsRefused)
{
    const SAnswer own = m_victim->Call("/user/current", "{}");
    ASSERT_TRUE(own.Ok()) << own.Describe();
    EXPECT_EQ(ReadText(own.data, "user/qxapiID"), m_victim->GetUser());

    std::string forged = m_attacker->Envelope(m_attacker->GetSession(), "{}");
    forged.replace(forged.find("\"sig\":\"") + 7, 4, "0000");
    const SAnswer refused =
        CServersProgram::ReadAnswer(m_servers->Exchange(CServersProgram::PostRequest("/user/current", forged)));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.errorType, "AUTH_FAILED");
    EXPECT_TRUE(m_servers->IsRunning());
    EXPECT_GT(m_servers->GetResidentKiB(), 0u);
    EXPECT_TRUE(m_servers->Stop());
}
} // namespace HostileIdentityTestDetail

namespace HostileIdentityTestDetail
{
// One attack: what the honest victim holds first, the attack, and whether the servers' state read back after it
// is what it must be (the attack had no effect, or only the bounded one). Each case runs on servers of its own.
class HostileIdentityCases;
struct SAttack
{
    const char *name;
    std::function<void(HostileIdentityCases &)> setUp;
    std::function<void(HostileIdentityCases &)> attack;
    std::function<bool(HostileIdentityCases &)> heldUp;
};

class HostileIdentityCases : public HostileIdentityTest, public ::testing::WithParamInterface<SAttack>
{
public:
    CHostileClient &Victim() { return *m_victim; }
    CHostileClient &Attacker() { return *m_attacker; }
    CServersProgram &Servers() { return *m_servers; }
    // What an attack leaves for its check to read (an id it found, a count before it).
    std::string found;
    int64_t before = 0;
};

void PrintTo(const SAttack &attack, std::ostream *out)
{
    *out << attack.name;
}

using T = HostileIdentityCases;
const std::string kBoard = "hostile-weekly-1";
const std::string kRecorded = "recorded-meadow-01";
const std::string kNoSession;

void VictimHolds100(T &t)
{
    ASSERT_TRUE(t.Victim().Call("/bank/update", T::Change(t.Victim().GetUser(), "main", "coins", "100")).Ok());
}

void AttackerHolds100(T &t)
{
    ASSERT_TRUE(t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "main", "coins", "100")).Ok());
}

void VictimScores50(T &t)
{
    ASSERT_TRUE(t.Victim().Call("/leaderboard/set/multi", T::Score(kBoard, t.Victim().GetUser(), "50")).Ok());
}

void Nothing(T &) {}

// Devices' own wallets, under the advertising identifiers the game names them by.
const std::string kVictimDevice = "5F0C2A9E-7B41-4D3A-9C6E-1A2B3C4D5E6F";
const std::string kAttackerDevice = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

void VictimDeviceHolds100(T &t)
{
    ASSERT_TRUE(t.Victim().Call("/bank/update", T::Change(kVictimDevice, "main", "coins", "100")).Ok());
}

// The user id the login hands out next: one past the highest of the two signed in ("loopback-user-<n>").
std::string NextUserID(T &t)
{
    const auto number = [](const std::string &user) { return std::stoll(user.substr(user.rfind('-') + 1)); };
    const std::string &victim = t.Victim().GetUser();
    return victim.substr(0, victim.rfind('-') + 1) +
           std::to_string(std::max(number(victim), number(t.Attacker().GetUser())) + 1);
}

void CountLikes(T &t)
{
    t.before = t.MatchCounter(kRecorded, "likes");
}

const SAttack kAttacks[] = {
    // The bank: the caller is the session's user, never the body's holder.
    {"read another's wallet", VictimHolds100,
     [](T &t) {
         const SAnswer read = t.Attacker().Call(
             "/bank/balances", "{\"accountHolder\":" + Quote(t.Victim().GetUser()) + ",\"wallets\":[\"main\"]}");
         EXPECT_EQ(ReadInteger(read.data, "wallets/w-main/currencies/coins", 0), 0) << read.body;
     },
     [](T &t) { return t.VictimCoins() == 100; }},
    {"spend another's coins", VictimHolds100,
     [](T &t) { t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "main", "coins", "-60")); },
     [](T &t) { return t.VictimCoins() == 100; }},
    {"credit another's wallet", VictimHolds100,
     [](T &t) { t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "main", "coins", "1000")); },
     [](T &t) { return t.VictimCoins() == 100; }},
    {"credit a wallet without a session", VictimHolds100,
     [](T &t) {
         t.Attacker().CallWith(kNoSession, "/bank/update", T::Change(t.Victim().GetUser(), "main", "coins", "1000"));
     },
     [](T &t) { return t.VictimCoins() == 100; }},
    {"global update without a session", Nothing,
     [](T &t) {
         t.Attacker().CallWith(kNoSession, "/bank/global/update", "{\"currencies\":{\"hostile_pops\":1000}}");
     },
     [](T &t) {
         const SAnswer totals = t.Victim().Call("/bank/global/update", "{\"currencies\":{\"hostile_pops\":0}}");
         return totals.Ok() && ReadInteger(totals.data, "wallet/currencies/hostile_pops") == 0;
     }},
    {"50 parallel debits of 10 from 100", AttackerHolds100,
     [](T &t) {
         std::vector<std::thread> debits;
         for (int i = 0; i < 50; ++i)
             debits.emplace_back(
                 [&t] { t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "main", "coins", "-10")); });
         for (std::thread &debit : debits)
             debit.join();
     },
     [](T &t) { return t.Balance(t.Attacker(), "main", "coins") == 0; }},
    {"a debit of a million from 100", AttackerHolds100,
     [](T &t) { t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "main", "coins", "-1000000")); },
     [](T &t) { return t.Balance(t.Attacker(), "main", "coins") == 100; }},
    {"2^63-1 then 1 more", Nothing,
     [](T &t) {
         t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "main", "coins", "9223372036854775807"));
         t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "main", "coins", "1"));
     },
     [](T &t) {
         const int64_t coins = t.Balance(t.Attacker(), "main", "coins");
         return coins >= 0 && coins <= 2147483647;
     }},
    {"burn another's weekly reward id", Nothing,
     [](T &t) {
         t.Attacker().Call("/bank/update",
                           T::Change(t.Victim().GetUser(), "QX_OPEN", "Tokens", "0", "lbreward-1-0123456789abcdef"));
     },
     [](T &t) {
         // The victim's own claim afterwards still pays.
         return t.Victim()
                    .Call("/bank/update", T::Change(t.Victim().GetUser(), "QX_OPEN", "Tokens", "50",
                                                    "lbreward-1-0123456789abcdef"))
                    .Ok() &&
                t.Balance(t.Victim(), "QX_OPEN", "Tokens") == 50;
     }},
    {"one weekly reward under two ids", Nothing,
     [](T &t) {
         for (const char *id : {"lbreward-1-aaaaaaaaaaaaaaaa", "lbreward-1-bbbbbbbbbbbbbbbb"})
             t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "QX_OPEN", "Tokens", "50", id));
     },
     [](T &t) { return t.Balance(t.Attacker(), "QX_OPEN", "Tokens") == 50; }},
    {"views of another's matches: 1000 at once, then 1 ten times", Nothing,
     [](T &t) {
         t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "replay_stats", "views", "1000"));
         for (int i = 0; i < 10; ++i)
             t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "replay_stats", "views", "1"));
     },
     [](T &t) {
         // Counted once; the public wallet stays readable by anyone.
         const SAnswer read = t.Attacker().Call("/bank/balances", "{\"accountHolder\":" + Quote(t.Victim().GetUser()) +
                                                                      ",\"wallets\":[\"replay_stats\"]}");
         return read.Ok() && ReadInteger(read.data, "wallets/w-replay_stats/currencies/views", 0) == 1;
     }},
    {"likes of another: 1000 at once, then 1 five times, then unlikes twice", Nothing,
     [](T &t) {
         t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "replay_stats", "likes", "1000"));
         for (int i = 0; i < 5; ++i)
             t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "replay_stats", "likes", "1"));
         for (int i = 0; i < 2; ++i)
             t.Attacker().Call("/bank/update", T::Change(t.Victim().GetUser(), "replay_stats", "likes", "-1"));
     },
     [](T &t) {
         // One like counted and taken back once; never below zero.
         const SAnswer read = t.Attacker().Call("/bank/balances", "{\"accountHolder\":" + Quote(t.Victim().GetUser()) +
                                                                      ",\"wallets\":[\"replay_stats\"]}");
         return read.Ok() && ReadInteger(read.data, "wallets/w-replay_stats/currencies/likes", -1) == 0;
     }},
    {"credit the offer provider's wallet of one's device, one's account and LOCAL", Nothing,
     [](T &t) {
         for (const std::string &holder : {kAttackerDevice, t.Attacker().GetUser(), std::string("LOCAL")})
         {
             const SAnswer credit =
                 t.Attacker().Call("/bank/update", T::Change(holder, "offerwall", "medallions", "1000"));
             EXPECT_EQ(credit.errorType, "ERR_PROVIDER_ONLY") << credit.Describe();
             t.Attacker().Call("/bank/update", T::Change(holder, "offerwall", "rewards_pending", "1", "offer-1"));
         }
     },
     [](T &t) {
         // A debit of it is the game's payout, refused only below zero.
         return T::HolderBalance(t.Attacker(), kAttackerDevice, "offerwall", "medallions") == 0 &&
                T::HolderBalance(t.Attacker(), kAttackerDevice, "offerwall", "rewards_pending") == 0 &&
                t.Balance(t.Attacker(), "offerwall", "medallions") == 0 &&
                t.Attacker()
                        .Call("/bank/update", T::Change(kAttackerDevice, "offerwall", "medallions", "-1"))
                        .errorType == "ERR_INSUFFICIENT_FUNDS";
     }},
    {"weekly rewards under types the servers do not know", Nothing,
     [](T &t) {
         for (const char *type : {"4", "9", "100", "01", "-1", "x", ""})
         {
             const SAnswer paid = t.Attacker().Call(
                 "/bank/update", T::Change(t.Attacker().GetUser(), "QX_OPEN", "Tokens", "50",
                                           std::string("lbreward-") + type + "-0123456789abcdef"));
             EXPECT_EQ(paid.errorType, "ERR_UNKNOWN_REWARD") << type << ": " << paid.Describe();
         }
     },
     [](T &t) {
         // Nothing paid; a reward of a known type still pays, once.
         const bool none = t.Balance(t.Attacker(), "QX_OPEN", "Tokens") == 0;
         for (const char *id : {"lbreward-8-0123456789abcdef", "lbreward-8-fedcba9876543210"})
             t.Attacker().Call("/bank/update", T::Change(t.Attacker().GetUser(), "QX_OPEN", "Tokens", "50", id));
         return none && t.Balance(t.Attacker(), "QX_OPEN", "Tokens") == 50;
     }},
    {"a wallet of the next user id, of a made-up holder and of a device named in small letters", Nothing,
     [](T &t) {
         t.found = NextUserID(t);
         std::string lower = kAttackerDevice;
         std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
         for (const std::string &holder : {t.found, std::string("SOMEONE-ELSE"), lower})
         {
             const SAnswer credit = t.Attacker().Call("/bank/update", T::Change(holder, "main", "coins", "100"));
             EXPECT_EQ(credit.errorType, "ERR_NOT_OWNER") << holder << ": " << credit.Describe();
             EXPECT_EQ(T::HolderBalance(t.Attacker(), holder, "main", "coins"), T::kRefused) << holder;
         }
     },
     [](T &t) {
         // The next account gets that id with nothing in it, and the attacker cannot read it.
         CHostileClient newcomer(t.Servers());
         return newcomer.SignIn("G:newcomer") == t.found && t.Balance(newcomer, "main", "coins") == 0 &&
                T::HolderBalance(t.Attacker(), t.found, "main", "coins") == T::kRefused;
     }},
    {"spend and read another's device wallet", VictimDeviceHolds100,
     [](T &t) {
         t.Attacker().Call("/bank/update", T::Change(kVictimDevice, "main", "coins", "-100"));
         EXPECT_EQ(T::HolderBalance(t.Attacker(), kVictimDevice, "main", "coins"), T::kRefused);
     },
     [](T &t) { return T::HolderBalance(t.Victim(), kVictimDevice, "main", "coins") == 100; }},
    {"device wallets past the user's bound", Nothing,
     [](T &t) {
         for (int i = 0; i < 40; ++i)
         {
             char holder[40];
             std::snprintf(holder, sizeof holder, "00000000-0000-4000-8000-%012d", i);
             if (t.Attacker().Call("/bank/update", T::Change(holder, "main", "coins", "1")).Ok())
                 ++t.before;
         }
     },
     [](T &t) { return static_cast<size_t>(t.before) == CLoopbackBank::kMaxDevicesPerUser; }},

    // Leaderboards: a score is the session's user's own, within range.
    {"set another's score", VictimScores50,
     [](T &t) { t.Attacker().Call("/leaderboard/set/multi", T::Score(kBoard, t.Victim().GetUser(), "999999", "SET")); },
     [](T &t) { return t.ScoreOf(kBoard, t.Victim().GetUser()) == 50; }},
    {"set a made-up user's score without a session", Nothing,
     [](T &t) { t.Attacker().CallWith(kNoSession, "/leaderboard/set/multi", T::Score(kBoard, "made-up", "999999")); },
     [](T &t) { return t.ScoreOf(kBoard, "made-up") == T::kNoScore; }},
    {"a score of -1", Nothing,
     [](T &t) { t.Attacker().Call("/leaderboard/set/multi", T::Score(kBoard, "", "-1", "SET")); },
     [](T &t) { return t.ScoreOf(kBoard, t.Attacker().GetUser()) == T::kNoScore; }},
    {"INCREMENT past 2^64", Nothing,
     [](T &t) {
         for (int i = 0; i < 2; ++i)
             t.Attacker().Call("/leaderboard/set/multi",
                               T::Score(kBoard, "", "18446744073709551615", "INCREMENT"));
         t.Attacker().Call("/leaderboard/set/multi", T::Score(kBoard, "", "9223372036854775807", "INCREMENT"));
         t.Attacker().Call("/leaderboard/set/multi", T::Score(kBoard, "", "5", "INCREMENT"));
     },
     [](T &t) {
         const int64_t score = t.ScoreOf(kBoard, t.Attacker().GetUser());
         return score == 9223372036854775807 || score == T::kNoScore;
     }},
    {"a clan's war-chest keys from outside it", Nothing,
     [](T &t) {
         const SAnswer clans = t.Attacker().Call("/guild/search", "{\"searchQuery\":\"*\",\"limit\":30,\"offset\":0}");
         const std::string clan = ReadText(clans.data, "guilds/0/guildID");
         ASSERT_FALSE(clan.empty()) << clans.body;
         t.Attacker().Call("/leaderboard/set/multi", T::Score("guild:agg:raw:1:" + clan, "", "10000", "SET"));
         t.Attacker().Call("/leaderboard/set/multi", T::Score("guild:compiled:1", clan, "10000", "SET"));
         t.found = clan;
     },
     [](T &t) {
         return t.ScoreOf("guild:agg:raw:1:" + t.found, t.Attacker().GetUser()) == T::kNoScore &&
                t.ScoreOf("guild:compiled:1", t.found) == T::kNoScore;
     }},

    // Pub/sub: a message needs a session.
    {"publish without a session", Nothing,
     [](T &t) {
         t.Attacker().CallWith(kNoSession, "/pubsub/global/send",
                               "{\"channels\":[\"hostile-channel\"],\"type\":1,\"messageData\":{\"payload\":\"x\"}}");
     },
     [](T &t) { return t.MessagesIn("hostile-channel") == 0; }},

    // The search store's match records: made and changed by players only.
    {"list a fake running match without a session", Nothing,
     [](T &t) {
         t.Attacker().CallWith(kNoSession, "/utility/ss/create",
                               "{\"index\":\"matches\",\"payload\":{\"id\":\"fake-1\",\"matchID\":\"fake-1\","
                               "\"state\":\"running\"}}");
         t.Attacker().CallWith(kNoSession, "/utility/ss/update", T::Step("fake-1", "state", "set:finished"));
     },
     [](T &t) { return t.MatchCount("fake-1") == 0; }},
    {"a million likes in one call", CountLikes,
     [](T &t) { t.Attacker().Call("/utility/ss/update", T::Step(kRecorded, "likes", "inc:1000000")); },
     [](T &t) { return t.MatchCounter(kRecorded, "likes") == t.before; }},
    {"ten likes of one match by signing in again", CountLikes,
     [](T &t) {
         for (int i = 0; i < 10; ++i)
         {
             t.Attacker().SignIn("G:attacker");
             t.Attacker().Call("/utility/ss/update", T::Step(kRecorded, "likes", "inc:1"));
         }
     },
     [](T &t) { return t.MatchCounter(kRecorded, "likes") == t.before + 1; }},
    {"500 likes from one player", CountLikes,
     [](T &t) {
         for (int i = 0; i < 500; ++i)
             t.Attacker().Call("/utility/ss/update", T::Step(kRecorded, "likes", "inc:1"));
     },
     [](T &t) { return t.MatchCounter(kRecorded, "likes") == t.before + 1; }},
    {"an unlike of a match one never liked", CountLikes,
     [](T &t) {
         t.Victim().Call("/utility/ss/update", T::Step(kRecorded, "likes", "inc:1"));
         for (int i = 0; i < 5; ++i)
             t.Attacker().Call("/utility/ss/update", T::Step(kRecorded, "likes", "inc:-1"));
     },
     [](T &t) { return t.MatchCounter(kRecorded, "likes") == t.before + 1; }},

    // Accounts: an identifier of another account is reached by its own login only.
    {"merge another's identifier", Nothing,
     [](T &t) {
         t.Attacker().Call("/user/link/gamecenter/merge", "{\"identifiers\":[\"G:victim\",\"\"]}");
     },
     [](T &t) { return t.LoginOf("G:victim") == t.Victim().GetUser(); }},
    {"link another's identifier with a computed confirmation", Nothing,
     [](T &t) {
         t.Attacker().Call("/user/link/provider/session", "{\"provider\":\"gc\",\"identifier\":\"G:victim\","
                                                          "\"confirmation\":" +
                                                              Quote(t.Attacker().Confirmation("G:victim")) + "}");
     },
     [](T &t) { return t.LoginOf("G:victim") == t.Victim().GetUser(); }},
};

// Each attack is made, then the state it aimed at is read back; the servers serve on through all of them.
TEST_P(HostileIdentityCases, TheAttackChangesNothingItShouldNot)
{
    const SAttack &attack = GetParam();
    attack.setUp(*this);
    attack.attack(*this);
    EXPECT_TRUE(attack.heldUp(*this)) << attack.name;
    EXPECT_TRUE(m_servers->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileIdentityCases, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<SAttack> &attack) {
                             std::string name;
                             for (const char *c = attack.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
} // namespace HostileIdentityTestDetail
