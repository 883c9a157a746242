#include "servers/loopback_servers/HostileClient.h"

#include "servers/WebAPI/LoopbackBank.h"
#include "servers/Database/ServerDatabase.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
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
    // Whether a login of the Game Center identifier reaches an account (none is made).
    bool HasAccount(const std::string &identifier) const
    {
        CHostileClient fresh(*m_servers);
        return fresh.CallWith("", "/user/login/gamecenter",
                              "{\"identifier\":" + Quote(identifier) +
                                  ",\"confirmation\":" + Quote(fresh.Confirmation(identifier)) + "}")
            .Ok();
    }
    // The user's sessions the servers' database keeps as live now.
    int64_t LiveSessions(const std::string &user) const
    {
        CServerDatabase database;
        std::string error;
        EXPECT_TRUE(database.Open(m_servers->GetDatabasePath(), error)) << error;
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        int64_t count = -1;
        database.Query("SELECT COUNT(*) FROM sessions WHERE user_id = ? AND expires_ms > ?",
                       {SServerDatabaseValue::Str(user), SServerDatabaseValue::Int(now)},
                       [&](const CServerDatabase::tValues &row) { count = row[0].integer; });
        return count;
    }
    // A Game Center account's create with the display name given, as a client of its own device.
    SAnswer CreateNamed(const std::string &identifier, const std::string &name) const
    {
        CHostileClient fresh(*m_servers);
        return fresh.CallWith("", "/user/create/gamecenter",
                              "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" +
                                  Quote(fresh.Confirmation(identifier)) + ",\"username\":" + Quote(name) + "}");
    }
    // A quick match the client creates (open to a join), or one of the bucket given; its id, "" when refused.
    static std::string CreateMatch(const CHostileClient &client, const std::string &bucket = "hostile-quick",
                                   const std::string &extra = "")
    {
        const SAnswer created = client.Call(
            "/matchmaking/anon/create",
            "{\"bucket\":" + Quote(bucket) + ",\"maxPlayers\":2,\"expiresIn\":600000,\"metadata\":{" +
                "\"match_is_private\":" + (bucket == "private" ? "true" : "false") + extra + "}}");
        EXPECT_TRUE(created.Ok()) << created.Describe();
        return ReadText(created.data, "matchID");
    }
    static SAnswer Join(const CHostileClient &client, const std::string &matchID)
    {
        return client.Call("/matchmaking/anon/join", "{\"matchID\":" + Quote(matchID) + ",\"maxPlayers\":2}");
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

std::string CaseName(const ::testing::TestParamInfo<SAttack> &attack)
{
    std::string name;
    for (const char *c = attack.param.name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileIdentityCases, ::testing::ValuesIn(kAttacks), CaseName);
} // namespace HostileIdentityTestDetail

namespace HostileIdentityTestDetail
{
// The success byte of a "TKR" answer, -1 when the answer is none.
int TicketAnswer(const HostileClient::Bytes &payload)
{
    return HostileClient::TagOf(payload) == "TKR" && payload.size() == 9 ? payload[7] : -1;
}

// A socket that presents the ticket of the place and reads the relay's answer: 1 seated, 0 refused, -1 none.
int Present(CRelaySocket &socket, const HostileClient::Bytes &frame)
{
    HostileClient::Bytes answer;
    return socket.Send(frame) && socket.NextTagged("TKR", answer) ? TicketAnswer(answer) : -1;
}

// "SJR" for the ticket; whether the "SJRR" answer says joined (-1 when none came).
int Spectate(CRelaySocket &socket, uint32_t ticket)
{
    HostileClient::Bytes request = HostileClient::Item("SJR");
    HostileClient::AppendU32(request, ticket);
    HostileClient::Bytes answer;
    if (!socket.SendPayload(request) || !socket.NextTagged("SJRR", answer) || answer.size() < 15)
        return -1;
    return answer[12];
}

// A game message of the tag with the text after it.
HostileClient::Bytes Message(const std::string &tag, const std::string &text)
{
    HostileClient::Bytes message = HostileClient::Item(tag);
    message.insert(message.end(), text.begin(), text.end());
    return message;
}

// The shipped program with a victim, an attacker and a partner signed in, each a client of its own device, and the
// victim's quick match whose second seat the partner took.
class HostileMatchesTest : public HostileIdentityTest
{
protected:
    void SetUp() override
    {
        HostileIdentityTest::SetUp();
        if (HasFatalFailure())
            return;
        m_partner = std::make_unique<CHostileClient>(*m_servers);
        ASSERT_FALSE(m_partner->SignIn("G:partner").empty());
        m_match = CreateMatch(*m_victim);
        ASSERT_FALSE(m_match.empty());
        const SAnswer joined = Join(*m_partner, m_match);
        ASSERT_TRUE(joined.Ok()) << joined.Describe();
        ASSERT_EQ(ReadInteger(joined.data, "playerLocalID"), 2);
    }

    // The victim's and the partner's sockets in their places.
    void SeatBoth(CRelaySocket &host, CRelaySocket &guest)
    {
        ASSERT_EQ(Present(host, TicketFrame(m_match, 0)), 1);
        ASSERT_EQ(Present(guest, TicketFrame(m_match, 1)), 1);
    }

    // Searches the match index by the match's id until the servers list it running to this address.
    bool ListedRunning(const CHostileClient &client, const std::string &matchID)
    {
        const auto deadline = std::chrono::steady_clock::now() + HostileClient::kAnswerLimit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const SAnswer found = client.Call("/utility/ss/search", "{\"index\":\"matches\",\"query\":" +
                                                                        Quote("matchID:" + matchID) + ",\"limit\":10}");
            if (ReadText(found.data, "results/0/state") == "running")
                return true;
        }
        return false;
    }

public:
    std::unique_ptr<CHostileClient> m_partner;
    std::string m_match;
};

// Every bucket's match id is 64 random bits: none follows another, so the ids of other matches (and of matches
// of the servers' earlier runs) are not guessed; a join and a ticket of a guessed id find nothing.
TEST_F(HostileMatchesTest, MatchIdsOfEveryBucketAreUnguessable)
{
    const std::regex form("match-[0-9a-f]{16}");
    struct SBucket
    {
        const char *bucket;
        const char *extra;
    };
    const SBucket buckets[] = {
        {"hostile-quick", ",\"matchmaking_version\":\"v1\""},
        {"hostile-tournament", ",\"tournament_id\":\"t-1\""},
        {"private", ""},
        {"rematch", ""},
    };
    std::set<std::string> ids {m_match};
    for (const SBucket &bucket : buckets)
    {
        SCOPED_TRACE(bucket.bucket);
        for (int i = 0; i < 2; ++i)
        {
            const std::string id = CreateMatch(*m_attacker, bucket.bucket, bucket.extra);
            EXPECT_TRUE(std::regex_match(id, form)) << id;
            EXPECT_TRUE(ids.insert(id).second) << id;
            m_attacker->Call("/matchmaking/remove", "{\"matchID\":" + Quote(id) + "}");
        }
    }
    EXPECT_TRUE(std::regex_match(m_match, form)) << m_match;
    // The ids the servers handed out before (and would have next).
    CRelaySocket socket(m_servers->GetRelayPort());
    for (int n = 1; n <= 12; ++n)
    {
        const std::string guessed = "match-" + std::to_string(n);
        EXPECT_EQ(Join(*m_attacker, guessed).errorType, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1") << guessed;
        EXPECT_EQ(Present(socket, TicketFrame(guessed, 0)), 0) << guessed;
    }
    // The victim's seat is still its own.
    CRelaySocket host(m_servers->GetRelayPort());
    EXPECT_EQ(Present(host, TicketFrame(m_match, 0)), 1);
}

// One player, one seat: neither the match's own player (its session, or another session of its account) takes
// its second seat, which stays for another player.
TEST_F(HostileMatchesTest, APlayerTakesOneSeatOfAMatch)
{
    const std::string open = CreateMatch(*m_victim);
    ASSERT_FALSE(open.empty());
    const auto refused = [&open](const CHostileClient &same) {
        const SAnswer joined = Join(same, open);
        EXPECT_EQ(joined.errorType, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-3") << joined.Describe();
        // A search passes the match by, as it does the caller's own.
        const SAnswer found = same.Call("/matchmaking/find", "{\"buckets\":[\"hostile-quick\"],\"maxRetries\":0}");
        EXPECT_NE(ReadText(found.data, "matchID"), open) << found.data;
    };
    CHostileClient victimElsewhere(*m_servers);
    ASSERT_EQ(victimElsewhere.SignIn("G:victim"), m_victim->GetUser());
    refused(*m_victim);
    refused(victimElsewhere);
    // A new login on the creator's device ends the session that created the match: the seat stays its account's.
    CHostileClient victimAgain(*m_servers, m_victim->GetDevice());
    ASSERT_EQ(victimAgain.SignIn("G:victim"), m_victim->GetUser());
    EXPECT_EQ(m_victim->Call("/user/current", "{}").errorType, "ERR_NOT_LOGGED_IN");
    refused(victimAgain);
    const SAnswer other = Join(*m_attacker, open);
    ASSERT_TRUE(other.Ok()) << other.Describe();
    EXPECT_EQ(ReadInteger(other.data, "playerLocalID"), 2) << "the second seat was still free";
}

// A seat of the relay is taken only by a ticket of a place the matchmaker seated a player of this address at, and
// whose ticket is its id's CRC-32; once held, by no other socket. (The frames carry no more than the id, the
// place and the CRC: a socket of the player's address that knows the id of a match whose place is still vacant
// takes it first, the gap the relay's protocol leaves.)
TEST_F(HostileMatchesTest, ASeatIsTakenOnlyForAPlaceTheMatchmakerFilled)
{
    const std::string own = CreateMatch(*m_attacker);
    ASSERT_FALSE(own.empty());
    struct SCase
    {
        const char *what;
        std::function<Bytes(HostileMatchesTest &)> frame;
    };
    const SCase cases[] = {
        {"the match's third place", [](HostileMatchesTest &t) { return TicketFrame(t.m_match, 2); }},
        {"a place of a match with no such player yet", [&own](HostileMatchesTest &) { return TicketFrame(own, 1); }},
        {"one's own match under another match's ticket",
         [&own](HostileMatchesTest &t) { return TicketFrame(own, 0, RelayCodec::TicketOf(t.m_match)); }},
        {"a guessed id", [](HostileMatchesTest &) { return TicketFrame("match-0123456789abcdef", 0); }},
        {"an id that differs by its case", [](HostileMatchesTest &t) {
             std::string upper = t.m_match;
             for (char &c : upper)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return TicketFrame(upper, 0);
         }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        CRelaySocket intruder(m_servers->GetRelayPort());
        EXPECT_EQ(Present(intruder, c.frame(*this)), 0);
    }
    // The match's players then take their own places, and its frames reach only them.
    CRelaySocket host(m_servers->GetRelayPort());
    CRelaySocket guest(m_servers->GetRelayPort());
    SeatBoth(host, guest);
    CRelaySocket late(m_servers->GetRelayPort());
    EXPECT_EQ(Present(late, TicketFrame(m_match, 0)), 0) << "a held place";
    ASSERT_TRUE(host.SendPayload(Message("HOSTMOVE", "x")));
    HostileClient::Bytes got;
    ASSERT_TRUE(guest.Next(got));
    EXPECT_EQ(HostileClient::TagOf(got), "HOSTMOVE");
    CRelaySocket ownHost(m_servers->GetRelayPort());
    EXPECT_EQ(Present(ownHost, TicketFrame(own, 0)), 1) << "the attacker's own place of its own match";
}

// A spectator joins a match the servers listed to where it comes from: not one whose CRC it learned or guessed
// while no search showed it, never a private one, and a listed one once a search shows it running.
TEST_F(HostileMatchesTest, ASpectatorWatchesOnlyAMatchListedToIt)
{
    CRelaySocket host(m_servers->GetRelayPort());
    CRelaySocket guest(m_servers->GetRelayPort());
    SeatBoth(host, guest);
    const std::string secret = CreateMatch(*m_victim, "private");
    ASSERT_TRUE(Join(*m_partner, secret).Ok());
    CRelaySocket privateHost(m_servers->GetRelayPort());
    CRelaySocket privateGuest(m_servers->GetRelayPort());
    ASSERT_EQ(Present(privateHost, TicketFrame(secret, 0)), 1);
    ASSERT_EQ(Present(privateGuest, TicketFrame(secret, 1)), 1);
    for (const std::string &matchID : {m_match, secret})
    {
        SCOPED_TRACE(matchID);
        CRelaySocket watcher(m_servers->GetRelayPort());
        EXPECT_EQ(Spectate(watcher, RelayCodec::TicketOf(matchID)), 0);
    }
    // Started, the quick match is listed; once a search showed it here, it is watched.
    ASSERT_TRUE(m_victim->Call("/matchmaking/start", "{\"matchID\":" + Quote(m_match) + "}").Ok());
    ASSERT_TRUE(m_partner->Call("/matchmaking/start", "{\"matchID\":" + Quote(secret) + "}").Ok());
    ASSERT_TRUE(ListedRunning(*m_attacker, m_match));
    EXPECT_FALSE(m_attacker->Call("/utility/ss/search", "{\"index\":\"matches\",\"query\":" +
                                                            Quote("matchID:" + secret) + ",\"limit\":10}")
                     .data.find(secret) != std::string::npos)
        << "a private match is never listed";
    CRelaySocket watcher(m_servers->GetRelayPort());
    EXPECT_EQ(Spectate(watcher, RelayCodec::TicketOf(secret)), 0);
    CRelaySocket listed(m_servers->GetRelayPort());
    EXPECT_EQ(Spectate(listed, RelayCodec::TicketOf(m_match)), 1);
    ASSERT_TRUE(host.SendPayload(Message("HOSTMOVE", "y")));
    HostileClient::Bytes got;
    ASSERT_TRUE(listed.NextTagged("RPLYD", got)) << "the listed match's moves reach its spectator";
    // Its spectator takes no player's place.
    guest.Close();
    EXPECT_EQ(Present(listed, TicketFrame(m_match, 1)), 0);
}

// Frames are checked against their own lengths and the relay's cap: a message whose tag's length does not fit
// it is dropped, a frame past 1 MiB (its framing included) drops its sender; neither reaches the other player,
// who is told only what the relay tells (the other's leave).
TEST_F(HostileMatchesTest, RelayFramesAreCheckedAgainstTheirLengthsAndTheCap)
{
    CRelaySocket host(m_servers->GetRelayPort());
    CRelaySocket guest(m_servers->GetRelayPort());
    SeatBoth(host, guest);
    const auto sized = [](size_t frameBytes) {
        // "ZUVO" and "FN" around the payload; the payload holds no "FN".
        HostileClient::Bytes payload = HostileClient::Item("BIG");
        payload.resize(frameBytes - 6, 'x');
        return RelayCodec::Frame(RelayCodec::Format::ZUVO, payload);
    };
    struct SCase
    {
        const char *what;
        HostileClient::Bytes frame;
        bool dropsSender;
    };
    const SCase cases[] = {
        {"a tag length of 2^32-1", RelayCodec::Frame(RelayCodec::Format::ZUVO, {0xFF, 0xFF, 0xFF, 0xFF, 'X', 'Y'}), false},
        {"a tag length of 0", RelayCodec::Frame(RelayCodec::Format::ZUVO, {0, 0, 0, 0, 'X'}), false},
        {"a tag length past the message", RelayCodec::Frame(RelayCodec::Format::ZUVO, {9, 0, 0, 0, 'X', 'Y'}), false},
        {"a message shorter than a length", RelayCodec::Frame(RelayCodec::Format::ZUVO, {'X', 'Y'}), false},
        {"a ticket with bytes after its id", [this] {
             HostileClient::Bytes frame = TicketFrame(m_match, 0);
             frame.insert(frame.end() - 2, {'X', 'Y', 'Z'});
             return frame;
         }(), false},
        {"a frame of 1 MiB + 1", sized((1u << 20) + 1), true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        CRelaySocket &sender = c.dropsSender ? guest : host;
        CRelaySocket &other = c.dropsSender ? host : guest;
        ASSERT_TRUE(sender.Send(c.frame));
        sender.SendPayload(Message("AFTER", "z"));
        // Whatever the relay forwarded before the next message came first.
        HostileClient::Bytes got;
        ASSERT_TRUE(other.Next(got));
        EXPECT_EQ(HostileClient::TagOf(got), c.dropsSender ? "DC" : "AFTER");
    }
    // A frame of exactly 1 MiB goes through.
    CRelaySocket back(m_servers->GetRelayPort());
    ASSERT_EQ(Present(back, TicketFrame(m_match, 1)), 1);
    ASSERT_TRUE(host.Send(sized(1u << 20)));
    HostileClient::Bytes got;
    ASSERT_TRUE(back.NextTagged("BIG", got));
    EXPECT_EQ(got.size() + 6, 1u << 20);
    EXPECT_TRUE(m_servers->IsRunning());
}
} // namespace HostileIdentityTestDetail

namespace HostileIdentityTestDetail
{
int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A new login of an account on a device ends its session of that device; an account holds a bounded number of
// sessions; an ended session is no one's.
TEST_F(HostileIdentityTest, ANewLoginEndsTheDevicesSessionAndAnAccountHoldsBoundedSessions)
{
    // 200 logins on one device: the first session and one from the middle ended, one is live.
    std::vector<std::string> ended {m_victim->GetSession()};
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(m_victim->SignIn("G:victim"), m_victim->GetUser()) << i;
        if (i == 100)
            ended.push_back(m_victim->GetSession());
    }
    EXPECT_EQ(LiveSessions(m_victim->GetUser()), 1);
    for (const std::string &session : ended)
    {
        const SAnswer current = m_victim->CallWith(session, "/user/current", "{}");
        EXPECT_EQ(current.errorType, "ERR_NOT_LOGGED_IN") << current.Describe();
        const SAnswer bank = m_victim->CallWith(session, "/bank/update", Change(m_victim->GetUser(), "main", "coins", "5"));
        EXPECT_EQ(bank.errorType, "ERR_NOT_LOGGED_IN") << bank.Describe();
    }
    EXPECT_TRUE(m_victim->Call("/user/current", "{}").Ok());
    EXPECT_EQ(VictimCoins(), 0);

    // 40 devices of one account: the oldest sessions end past the bound.
    std::vector<std::unique_ptr<CHostileClient>> devices;
    for (int i = 0; i < 40; ++i)
    {
        devices.push_back(std::make_unique<CHostileClient>(*m_servers));
        ASSERT_EQ(devices.back()->SignIn("G:attacker"), m_attacker->GetUser()) << i;
    }
    EXPECT_EQ(LiveSessions(m_attacker->GetUser()), 16);
    EXPECT_EQ(devices.front()->Call("/user/current", "{}").errorType, "ERR_NOT_LOGGED_IN");
    EXPECT_TRUE(devices.back()->Call("/user/current", "{}").Ok());
}

// The session a login answers lasts until its "expires" and no longer: the servers (started with a short
// lifetime) take its calls before and refuse them after.
TEST(HostileSessionExpiry, ASessionIsRefusedOnceItsExpiresHasPassed)
{
    CTempFolder folder("hostile_expiry");
    CServersProgram::SOptions options;
    options.sessionLifetimeSeconds = 3;
    CServersProgram servers(folder.Path().string(), options);
    ASSERT_TRUE(servers.IsReady()) << servers.ReadLog();
    CHostileClient player(servers);
    const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    ASSERT_FALSE(player.SignIn("G:player").empty());
    EXPECT_GE(player.GetExpires(), before + 3000);
    EXPECT_LE(player.GetExpires(), before + 3000 + HostileClient::kAnswerLimit.count() * 1000);
    // Each call answered as taken was sent before the end; the first refused came after it.
    const auto deadline = std::chrono::steady_clock::now() + HostileClient::kAnswerLimit;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline)
    {
        const int64_t sent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        const SAnswer current = player.Call("/user/current", "{}");
        if (current.Ok())
        {
            EXPECT_LT(sent, player.GetExpires());
        }
        else
        {
            EXPECT_EQ(current.errorType, "ERR_NOT_LOGGED_IN") << current.Describe();
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count(),
                      player.GetExpires());
            ended = true;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(player.Call("/bank/update", HostileIdentityTest::Change(player.GetUser(), "main", "coins", "5")).errorType,
              "ERR_NOT_LOGGED_IN");
    // A login opens a new one.
    ASSERT_FALSE(player.SignIn("G:player").empty());
    EXPECT_TRUE(player.Call("/user/current", "{}").Ok());
}

// A nonce's start (its signing process's, in seconds) lies within the servers' time window: 30 days back to a day
// ahead of their clock. A call signed outside it changes nothing.
TEST_F(HostileIdentityTest, ANonceOutsideTheServersTimeWindowIsRefused)
{
    const int64_t now = NowSeconds();
    const int64_t day = 24 * 3600;
    struct SCase
    {
        const char *what;
        int64_t start;
        bool taken;
    };
    const SCase cases[] = {
        {"1970", 0, false},
        {"2286", 9999999999, false},
        {"31 days ago", now - 31 * day, false},
        {"2 days ahead", now + 2 * day, false},
        {"the top of the range", INT64_MAX, false},
        {"29 days ago", now - 29 * day, true},
        {"an hour ahead", now + 3600, true},
    };
    int64_t coins = 0;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string nonce = "1:" + std::to_string(c.start) + ":12345";
        const SAnswer credit = m_servers->Post(
            "/bank/update", m_victim->EnvelopeWith(m_victim->GetSession(), Change(m_victim->GetUser(), "main", "coins", "1"),
                                                   nonce, m_victim->GetDevice()));
        EXPECT_EQ(credit.Ok(), c.taken) << credit.Describe();
        if (!c.taken)
        {
            EXPECT_EQ(credit.errorType, "AUTH_FAILED");
        }
        coins += c.taken ? 1 : 0;
        EXPECT_EQ(VictimCoins(), coins);
    }
}

// A captured call is taken once, keyed by what its signature covers: sent again under another device it is
// refused, however many other calls came between; a captured login sent again under another device opens no
// session.
TEST_F(HostileIdentityTest, ACapturedCallIsNotTakenAgainUnderAnotherDevice)
{
    const std::string credit = m_victim->Envelope(m_victim->GetSession(), Change(m_victim->GetUser(), "main", "coins", "10"));
    ASSERT_TRUE(m_servers->Post("/bank/update", credit).Ok());
    // Other clients' calls, more than the servers ever remembered of signatures before.
    constexpr int kOtherCalls = 66000;
    constexpr int kThreads = 12;
    std::atomic<int> answered {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            CHostileClient other(*m_servers);
            for (int i = 0; i < kOtherCalls / kThreads; ++i)
                answered += other.CallWith("", "/utility/time", "{}").Ok() ? 1 : 0;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), kOtherCalls);
    std::string replayed = credit;
    const std::string device = "\"device\":" + Quote(m_victim->GetDevice());
    ASSERT_NE(replayed.find(device), std::string::npos);
    replayed.replace(replayed.find(device), device.size(), "\"device\":\"another-device\"");
    const SAnswer again = m_servers->Post("/bank/update", replayed);
    EXPECT_EQ(again.errorType, "AUTH_FAILED") << again.Describe();
    EXPECT_EQ(VictimCoins(), 10);

    // A login without a session, captured and sent again under another device.
    CHostileClient fresh(*m_servers);
    const std::string data =
        "{\"identifier\":\"G:victim\",\"confirmation\":" + Quote(fresh.Confirmation("G:victim")) + "}";
    const std::string login = fresh.Envelope("", data);
    ASSERT_TRUE(m_servers->Post("/user/login/gamecenter", login).Ok());
    const int64_t sessions = LiveSessions(m_victim->GetUser());
    std::string elsewhere = login;
    const std::string freshDevice = "\"device\":" + Quote(fresh.GetDevice());
    elsewhere.replace(elsewhere.find(freshDevice), freshDevice.size(), "\"device\":\"another-device\"");
    const SAnswer relogin = m_servers->Post("/user/login/gamecenter", elsewhere);
    EXPECT_EQ(relogin.errorType, "AUTH_FAILED") << relogin.Describe();
    EXPECT_EQ(LiveSessions(m_victim->GetUser()), sessions);
    EXPECT_EQ(m_servers->Post("/user/login/gamecenter", login).errorType, "AUTH_FAILED");
}

// The servers keep their secret across a restart, and what their signature checks took with it: a call and a
// login captured before the servers stopped are refused once they are back, while the signing process goes on
// with its next counters and its session.
TEST(HostileRestart, ACallCapturedBeforeARestartIsNotTakenAfterIt)
{
    CTempFolder folder("hostile_restart");
    auto servers = std::make_unique<CServersProgram>(folder.Path().string());
    ASSERT_TRUE(servers->IsReady()) << servers->ReadLog();
    std::string credit;
    std::string login;
    std::string session;
    std::string user;
    std::string device;
    std::string nonce;
    {
        CHostileClient victim(*servers);
        user = victim.SignIn("G:victim");
        ASSERT_FALSE(user.empty());
        session = victim.GetSession();
        device = victim.GetDevice();
        credit = victim.Envelope(session, HostileIdentityTest::Change(user, "main", "coins", "10"));
        ASSERT_TRUE(servers->Post("/bank/update", credit).Ok());
        CHostileClient fresh(*servers);
        login = fresh.Envelope("", "{\"identifier\":\"G:victim\",\"confirmation\":" +
                                       Quote(fresh.Confirmation("G:victim")) + "}");
        ASSERT_TRUE(servers->Post("/user/login/gamecenter", login).Ok());
        nonce = victim.NextNonce();
    }
    // Stopped as a stop signal stops it, then started again on the same database.
    servers.reset();
    servers = std::make_unique<CServersProgram>(folder.Path().string());
    ASSERT_TRUE(servers->IsReady()) << servers->ReadLog();
    CHostileClient reader(*servers);
    reader.SetSession(session);
    const auto coins = [&] {
        const SAnswer read = reader.Call("/bank/balances", "{\"accountHolder\":" + Quote(user) + ",\"wallets\":[\"main\"]}");
        EXPECT_TRUE(read.Ok()) << read.Describe();
        return ReadInteger(read.data, "wallets/w-main/currencies/coins", 0);
    };
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(servers->Post("/bank/update", credit).errorType, "AUTH_FAILED");
    EXPECT_EQ(servers->Post("/user/login/gamecenter", login).errorType, "AUTH_FAILED");
    EXPECT_EQ(coins(), 10);
    // The victim's process signs its next call with its next counter, on its session kept across the restart.
    const SAnswer next = servers->Post(
        "/bank/update", reader.EnvelopeWith(session, HostileIdentityTest::Change(user, "main", "coins", "1"), nonce, device));
    EXPECT_TRUE(next.Ok()) << next.Describe();
    EXPECT_EQ(coins(), 11);
}

// Display names are kept with their spaces normalised and refused with hidden or direction characters or with
// Latin letters disguised; a name that reads as another player's is that name as written, or refused.
TEST_F(HostileIdentityTest, DisplayNamesAreNormalisedAndRefusedWhenHiddenOrDisguised)
{
    ASSERT_TRUE(CreateNamed("G:victor", "Victor Hugo").Ok());
    ASSERT_TRUE(CreateNamed("G:box", "BOX").Ok());
    struct SCase
    {
        const char *what;
        std::string name;
        const char *kept; // null: refused
    };
    const SCase cases[] = {
        {"a zero-width space", "Victor\xE2\x80\x8BHugo", nullptr},
        {"a right-to-left override", "\xE2\x80\xAEoguH rotciV", nullptr},
        {"a left-to-right mark", "Victor Hugo\xE2\x80\x8E", nullptr},
        {"a Cyrillic o among Latin letters", "Vict\xD0\xBEr Hugo", nullptr},
        {"full-width letters", "\xEF\xBC\xB6ictor", nullptr},
        {"Cyrillic letters that read as another's Latin name", "\xD0\x92\xD0\x9E\xD0\xA5", nullptr},
        {"a new line", "Victor\nHugo", nullptr},
        {"a doubled and a trailing space", "Victor  Hugo ", "Victor Hugo"},
        {"an ideographic space", "Victor\xE3\x80\x80Hugo", "Victor Hugo"},
        {"a name wholly in another script", "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB5\xD0\xB9",
         "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB5\xD0\xB9"},
        {"letters with marks", "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1""ez", "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1""ez"},
    };
    int n = 0;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string identifier = "G:named-" + std::to_string(++n);
        const SAnswer created = CreateNamed(identifier, c.name);
        if (c.kept == nullptr)
        {
            EXPECT_EQ(created.errorType, "ERR_INVALID_NAME") << created.Describe();
            EXPECT_FALSE(HasAccount(identifier)) << "no account was made";
            continue;
        }
        ASSERT_TRUE(created.Ok()) << created.Describe();
        CHostileClient named(*m_servers);
        ASSERT_FALSE(named.SignIn(identifier).empty());
        EXPECT_EQ(ReadText(named.Call("/user/current", "{}").data, "user/displayName"), c.kept);
    }
}
} // namespace HostileIdentityTestDetail
