// The local servers' locks under calls from many threads at once: each call of the table takes its family's lock
// and the later ones its handler asks (the login's, the clans', the matchmaker's, the database's), while other
// threads take every family's lock (the API's WithState) and run the servers' tick. Under ThreadSanitizer a pair
// taken in both orders anywhere in the run, or state touched under the wrong lock, fails the run.
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackChat.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Support/TempFolder.h"
#include "Support/WebAPI/SignedEnvelope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace LocalServersLocksTestDetail
{
// Six signed-in players, put into one clan, run the same table of web API and clan chat calls from
// a thread each, for twelve rounds. Setup is sequential on the test's thread, so sessions and the
// clan's id are fixed before the first thread starts. Each CPlayer is then used by one thread
// alone and needs no lock; what the threads share is the servers object, the read-only call table
// and two atomics. The count of running players ends the extra thread that takes the whole lock
// and ticks.
const std::string kSecret = "9F1B4F0AF5ABEEF7";
const std::string kSalt = "zyxwvutsrqponmlkjihgfe";
constexpr int kPlayers = 6;
constexpr int kRounds = 12;

// The result carries its own quotation marks and escapes, so callers splice it into a JSON text
// without adding quotes around it.
std::string Quote(const std::string &text)
{
    return json_spirit::write(json_spirit::mValue(text));
}

// Text that does not parse, or parses to something other than an object, gives an empty object, so
// callers test for members with count() and need no separate error path.
json_spirit::mObject ReadObject(const std::string &text)
{
    json_spirit::mValue value;
    return json_spirit::read(text, value) && value.type() == json_spirit::obj_type ? value.get_obj()
                                                                                   : json_spirit::mObject();
}

// A device's advertising identifier, in the form the bank takes for a device's wallet.
std::string DeviceOf(int index)
{
    // 36 characters and the terminator: 8-4-4-4-12 digits with four hyphens. Index 5 ends in
    // 000000000005.
    char text[37];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012X", static_cast<unsigned>(index));
    return text;
}

// A player of its own device, calling the servers' web API as its HTTP server hands requests over.
class CPlayer
{
public:
    // Every player's counter starts from zero, so the 900 + index part keeps nonces of different
    // players apart: the first call of player 2 carries "1:<seconds>:902".
    CPlayer(CLocalServers &servers, int index)
        : m_servers(servers), m_device(DeviceOf(index)),
          m_run(std::to_string(std::time(nullptr)) + ":" + std::to_string(900 + index))
    {
    }

    // The answer's status, error type ("" for none) and data.
    struct SAnswer
    {
        int status = 0;
        std::string errorType;
        std::string data;
        // Both are needed: an answer with status 200 that holds an error object still counts as
        // failed.
        bool Ok() const { return status == 200 && errorType.empty(); }
    };
    SAnswer Call(const std::string &path, const std::string &data)
    {
        const std::string nonce = std::to_string(++m_counter) + ":" + m_run;
        SLoopbackRequest request;
        request.method = "POST";
        request.target = path;
        request.version = "HTTP/1.1";
        request.headerLines = {"Content-type:application/json", "Pragma:no-cache", "qx-locale: en_GB"};
        // Until SignIn has succeeded m_session is empty, so the create and login calls are signed
        // with an empty session.
        request.body = SignedEnvelope(kSecret, m_session, m_device, CLocalServers::kAppID, CLocalServers::kSkuID, data,
                                      nonce);
        // Serve is called directly on the caller's thread, which is how the player threads come to
        // be inside the servers at the same time.
        const SLoopbackResponse response = m_servers.GetAPI().Serve(request);
        json_spirit::mObject answer = ReadObject(response.body);
        SAnswer read;
        read.status = response.status;
        // The type is checked first because json_spirit's getters throw when a value is of another
        // type.
        if (answer.count("error") != 0 && answer["error"].type() == json_spirit::obj_type)
            read.errorType = answer["error"].get_obj()["type"].get_str();
        // The data member is itself JSON written as a string, so callers parse it a second time
        // with ReadObject.
        if (answer.count("data") != 0 && answer["data"].type() == json_spirit::str_type)
            read.data = answer["data"].get_str();
        return read;
    }
    // The confirmation is "v2-" and the MD5 of the identifier followed by the salt's MD5 in hex.
    // The session, user and identifier are stored only when the login succeeds.
    bool SignIn(const std::string &identifier)
    {
        const std::string data = "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" +
                                 Quote("v2-" + Md5Hex(identifier + Md5Hex(kSalt))) + "}";
        // The create answer is dropped on purpose: the login that follows decides whether the
        // sign-in worked.
        Call("/user/create/gamecenter", data);
        const SAnswer login = Call("/user/login/gamecenter", data);
        json_spirit::mObject answer = ReadObject(login.data);
        if (!login.Ok() || answer.count("session") == 0)
            return false;
        m_identifier = identifier;
        m_session = answer["session"].get_obj()["sessionID"].get_str();
        m_user = answer["user"].get_obj()["qxapiID"].get_str();
        return true;
    }
    const std::string &GetSession() const { return m_session; }
    const std::string &GetUser() const { return m_user; }
    const std::string &GetDevice() const { return m_device; }
    const std::string &GetIdentifier() const { return m_identifier; }

private:
    // Held by reference, so the servers must outlive the player.
    CLocalServers &m_servers;
    std::string m_device;
    std::string m_run;
    // Not atomic: a player may be called from one thread at a time only.
    uint64_t m_counter = 0;
    std::string m_identifier;
    std::string m_session;
    std::string m_user;
};

TEST(LocalServersLocks, CallsThatNestTheFamiliesLocksRunSideBySideWithTheWholeLockAndTheTick)
{
    // Declared before the servers, so it is destroyed after them and the database's folder
    // outlasts its user.
    CTempFolder folder {"local_servers_locks"};
    SLocalServersOptions options;
    options.secret = kSecret;
    options.salt = kSalt;
    options.databasePath = (folder.Path() / "servers.sqlite").string();
    options.recordRequests = false;
    CLocalServers servers(options);
    ASSERT_TRUE(servers.IsReady()) << servers.GetError();

    std::vector<std::unique_ptr<CPlayer>> players;
    for (int i = 0; i < kPlayers; ++i)
    {
        players.push_back(std::make_unique<CPlayer>(servers, i));
        ASSERT_TRUE(players.back()->SignIn("G:locks-" + std::to_string(i))) << i;
    }
    // One clan of them all.
    const CPlayer::SAnswer created = players[0]->Call(
        "/guild/create", R"({"name":"Lock Keepers","status":"OPEN","tagline":"In order.","maximumMembers":20})");
    ASSERT_TRUE(created.Ok()) << created.errorType;
    const std::string clanID = ReadObject(created.data)["guild"].get_obj()["guildID"].get_str();
    // Starts at 1 because player 0 made the clan and is in it already.
    for (int i = 1; i < kPlayers; ++i)
        ASSERT_TRUE(players[static_cast<size_t>(i)]->Call("/guild/members/join", "{\"guildID\":" + Quote(clanID) + "}").Ok());

    // Each call and the locks its handler holds, outer first.
    struct SCall
    {
        // Used only in the failure message; nothing compares it with the locks really taken, so
        // keep it in step with the handlers by hand.
        const char *locks;
        std::function<bool(CPlayer &, int round)> run;
    };
    // All threads run these same function objects at once, so a new entry must not change anything
    // it captures.
    const SCall calls[] = {
        {"storage, login, database",
         [](CPlayer &player, int round) {
             // Three names over twelve rounds, so each file is saved four times and most saves
             // overwrite an earlier one.
             const std::string name = "locks-" + std::to_string(round % 3) + ".save";
             return player.Call("/storage/save", "{\"filename\":" + Quote(name) + ",\"data\":\"saved\"}").Ok() &&
                    player.Call("/storage/load", "{\"filename\":" + Quote(name) + ",\"owner\":" +
                                                     Quote(player.GetUser()) + ",\"includeBody\":true}")
                        .Ok();
         }},
        {"clans, login (and the database for a change)",
         [&clanID](CPlayer &player, int) {
             // The player is in this clan since the setup, so the join is a repeated one and must
             // still be answered without an error.
             return player.Call("/guild/get/member", "{\"qxapiID\":" + Quote(player.GetUser()) + "}").Ok() &&
                    player.Call("/guild/members/list", "{\"guildID\":" + Quote(clanID) + "}").Ok() &&
                    player.Call("/guild/members/join", "{\"guildID\":" + Quote(clanID) + "}").Ok();
         }},
        {"leaderboards, login, clans",
         [&clanID](CPlayer &player, int round) {
             return player
                 .Call("/leaderboard/set/multi",
                       "{\"scores\":[{\"leaderboardID\":" + Quote("guild:weekly:" + clanID) + ",\"userID\":\"\"," +
                           "\"score\":" + std::to_string(round) + ",\"setModifier\":\"max\",\"metadata\":\"\"}]}")
                 .Ok();
         }},
        {"channels, login, clans",
         [](CPlayer &player, int round) {
             return player
                 .Call("/pubsub/global/send", "{\"type\":1002,\"channels\":[\"locks-lobby\"],\"messageData\":{\"payload\":" +
                                                  Quote("join " + std::to_string(round)) + "}}")
                 .Ok();
         }},
        {"bank, login (and the database)",
         [](CPlayer &player, int) {
             return player.Call("/bank/balances", "{\"accountHolder\":" + Quote(player.GetDevice()) +
                                                      ",\"wallets\":[\"w-main\"]}")
                 .Ok();
         }},
        {"matchmaker, login",
         [](CPlayer &player, int) {
             return player.Call("/matchmaking/invite/get",
                                "{\"type\":\"friend\",\"providerIds\":[" + Quote(player.GetIdentifier()) + "]}")
                 .Ok();
         }},
        {"login, database", [](CPlayer &player, int) { return player.Call("/user/current", "{}").Ok(); }},
        {"presence, matchmaker, login",
         [](CPlayer &player, int) { return player.Call("/user/online/gamestate", "{}").Ok(); }},
        {"clan chat, login, clans (one after the other), database",
         [&servers, &clanID](CPlayer &player, int) {
             SLoopbackRequest request;
             request.method = "GET";
             request.target = std::string("/") + CLoopbackChat::kNamespace + "/history/" + clanID + "/" + clanID +
                              ":main/" + player.GetUser();
             request.version = "HTTP/1.1";
             request.headerLines = {"qx-sessionid: " + player.GetSession()};
             // The chat has its own Serve and takes the session from a header instead of a signed
             // envelope. 204 means no content, so an empty history passes too.
             const int status = servers.GetChat().Serve(request).status;
             return status == 200 || status == 204;
         }},
    };

    std::atomic<bool> failed {false};
    // Set to the full count before any thread exists; counting up from inside the threads could
    // let the ticking loop see zero and stop early.
    std::atomic<int> running {kPlayers};
    std::vector<std::thread> threads;
    // The player pointer and i are copied because the loop variable moves on; the rest is captured
    // by reference and lives until the joins below.
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, player = players[static_cast<size_t>(i)].get(), i] {
            // Nine entries over twelve rounds make 108 per thread. Thread 4 at c = 6 takes entry
            // (6 + 4) % 9 = 1.
            for (int round = 0; round < kRounds; ++round)
                for (size_t c = 0; c < std::size(calls); ++c)
                {
                    // Each thread starts at another call, so that different calls meet.
                    const SCall &call = calls[(c + static_cast<size_t>(i)) % std::size(calls)];
                    // A failure is recorded and the loop goes on, so the countdown after it is
                    // still reached; without that the ticking thread would never end.
                    if (!call.run(*player, round))
                    {
                        ADD_FAILURE() << "a call holding " << call.locks << " failed";
                        failed = true;
                    }
                }
            --running;
        });
    // Every family's lock in order, and the tick, beside them.
    std::thread whole([&] {
        // A made-up clock, 100 further at each tick, so time never runs backwards for the servers
        // whatever the machine's load.
        uint64_t now = 1800000000000;
        while (running.load() > 0)
        {
            // The empty callback is enough: taking and releasing the locks is the whole point.
            servers.GetAPI().WithState([] {});
            servers.Tick(now += 100);
        }
    });
    // The players are joined first, since the ticking thread leaves its loop only after the last
    // of them has counted down.
    for (std::thread &thread : threads)
        thread.join();
    whole.join();
    EXPECT_FALSE(failed.load());
}
} // namespace LocalServersLocksTestDetail
