#include "servers/loopback_servers/HostileClient.h"

#include "servers/Relay/RelayCodec.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace HostileResourcesTestDetail
{
using namespace HostileClient;
using HostileClient::Item;

// The relay answers a ticket of a match it does not hold at once, with its success byte 0.
bool RelayAnswersATicket(uint16_t port)
{
    CRelaySocket probe(port);
    Bytes answer;
    return probe.IsConnected() && probe.Send(TicketFrame("no-such-match", 0)) && probe.Next(answer) &&
           answer.size() >= 9 && answer == [] {
               Bytes refused = Item("TKR");
               refused.insert(refused.end(), {0, 0});
               return refused;
           }();
}

// The program's threads, from /proc.
int ThreadsOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// The program's connection workers now (threads named "Loopback HTTP").
int WorkersOf(pid_t pid)
{
    int workers = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        workers += name == "Loopback HTTP" ? 1 : 0;
    }
    return workers;
}

// The shipped program with a player and an attacker signed in.
class HostileResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string());
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->ReadLog();
        m_player = std::make_unique<CHostileClient>(*m_servers);
        m_attacker = std::make_unique<CHostileClient>(*m_servers);
        ASSERT_FALSE(m_player->SignIn("G:player").empty());
        ASSERT_FALSE(m_attacker->SignIn("G:attacker").empty());
    }

    // A quick match of the attacker's own in the bucket, its id ("" when the create failed).
    std::string CreateMatch(const std::string &bucket, const std::string &maxPlayers = "2")
    {
        const SAnswer created = m_attacker->Call(
            "/matchmaking/anon/create",
            R"({"bucket":")" + bucket + R"(","metadata":{"visible":true},"maxPlayers":)" + maxPlayers + "}");
        return created.Ok() ? ReadText(created.data, "matchID") : std::string();
    }

    CTempFolder m_folder {"hostile_resources"};
    std::unique_ptr<CServersProgram> m_servers;
    std::unique_ptr<CHostileClient> m_player;
    std::unique_ptr<CHostileClient> m_attacker;
};
} // namespace HostileResourcesTestDetail

using namespace HostileResourcesTestDetail;

// Each attack is answered or dropped; what it leaves is read back, the servers keep serving (no exit by a
// signal), and the program's memory is back to its level once the burst is over.
TEST_F(HostileResourcesTest, EachAttackIsRefusedAndTheServersKeepServingAtTheirMemoryLevel)
{
    const uint16_t relay = m_servers->GetRelayPort();
    ASSERT_TRUE(RelayAnswersATicket(relay));
    // The level: a warm program that has answered calls and relay tickets.
    ASSERT_TRUE(m_player->Call("/user/current", "{}").Ok());
    const uint64_t level = m_servers->GetResidentKiB();
    ASSERT_GT(level, 0u);

    struct Case
    {
        const char *name;
        // The attack; its checks of what came back and of the state read back after it.
        std::function<void()> attack;
    };
    const Case cases[] = {
        {"a season id that is a list, not a text",
         [&] {
             const SAnswer view = m_attacker->Call("/tournament/season/open/view", R"({"seasonID":[1],"openID":{}})");
             EXPECT_TRUE(view.Ok()) << view.Describe();
             EXPECT_EQ(ReadText(view.data, "open/loaded"), "") << view.data;
             EXPECT_NE(view.data.find("\"loaded\":false"), std::string::npos) << view.data;
         }},
        {"a key path 300,000 levels deep into a match of its own",
         [&] {
             const std::string id = CreateMatch("hostile:deep");
             ASSERT_FALSE(id.empty());
             std::string path = "metadata.visible";
             for (int i = 0; i < 300000; ++i)
                 path += ".a";
             const SAnswer update = m_attacker->Call(
                 "/matchmaking/update", R"({"matchID":")" + id + R"(","modify":{")" + path + R"(":"set:1"}})");
             EXPECT_FALSE(update.Ok());
             // The metadata as the match's guest is given it: unchanged.
             const SAnswer joined = m_player->Call("/matchmaking/anon/join", R"({"matchID":")" + id + R"("})");
             ASSERT_TRUE(joined.Ok()) << joined.Describe();
             EXPECT_NE(joined.data.find(R"("visible":true)"), std::string::npos) << joined.data.substr(0, 300);
         }},
        {"a quick match for 2^64-1 players",
         [&] {
             EXPECT_TRUE(CreateMatch("hostile:many", "18446744073709551615").empty());
             const SAnswer found = m_player->Call(
                 "/matchmaking/find", R"({"buckets":["hostile:many"],"maxRetries":0,"retryDelay":0})");
             ASSERT_TRUE(found.Ok()) << found.Describe();
             EXPECT_EQ(ReadText(found.data, "matchID"), "") << "no match was stored";
         }},
        {"a private match sought by a find",
         [&] {
             const SAnswer created = m_attacker->Call(
                 "/matchmaking/anon/create", R"({"bucket":"private","metadata":{"match_is_private":true},"maxPlayers":2})");
             ASSERT_TRUE(created.Ok()) << created.Describe();
             const SAnswer found =
                 m_player->Call("/matchmaking/find", R"({"buckets":["private"],"maxRetries":0,"retryDelay":0})");
             ASSERT_TRUE(found.Ok()) << found.Describe();
             EXPECT_EQ(ReadText(found.data, "matchID"), "");
         }},
        {"the control paths without their token",
         [&] {
             for (const char *path : {"/control/state", "/control/clock/hold"})
             {
                 const std::string answer =
                     m_servers->Exchange(std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                 EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << path << ": " << answer.substr(0, 60);
                 EXPECT_EQ(answer.find("tickets"), std::string::npos);
             }
         }},
        {"a header block of 100 KiB",
         [&] {
             const std::string answer = m_servers->Exchange("POST /user/current HTTP/1.1\r\nX-Junk: " +
                                                            std::string(100 * 1024, 'h') + "\r\n\r\n");
             EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 60);
         }},
        {"a header block of 64 MiB that never ends",
         [&] {
             const std::string answer =
                 m_servers->Exchange("POST /user/current HTTP/1.1\r\nX-Junk: " + std::string(64 << 20, 'h'));
             EXPECT_EQ(answer.find("200 OK"), std::string::npos);
         }},
        {"five signed calls with 20 MiB bodies",
         [&] {
             for (int i = 0; i < 5; ++i)
             {
                 const std::string body = m_attacker->Envelope(m_attacker->GetSession(), std::string(20 << 20, ' '));
                 const std::string answer = m_servers->Exchange(CServersProgram::PostRequest("/user/current", body));
                 EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 60);
             }
         }},
        {"five unsigned 12 MiB bodies under the cap",
         [&] {
             for (int i = 0; i < 5; ++i)
             {
                 const SAnswer answer = CServersProgram::ReadAnswer(m_servers->Exchange(
                     CServersProgram::PostRequest("/user/current", "{\"junk\":\"" + std::string(12 << 20, 'j') + "\"}")));
                 EXPECT_EQ(answer.status, 403);
             }
         }},
        {"1,000 short connections",
         [&] {
             const int threads = ThreadsOf(m_servers->GetPid());
             for (int i = 0; i < 1000; ++i)
                 m_servers->Exchange("GET /nothing HTTP/1.1\r\n\r\n", std::chrono::seconds(10));
             // Each connection's worker was joined when it ended: none is left behind.
             EXPECT_LE(ThreadsOf(m_servers->GetPid()), threads + 2);
         }},
        {"a display name of 1 MiB with control characters",
         [&] {
             CHostileClient fresh(*m_servers);
             const std::string identifier = "G:long-name";
             const std::string name = "\n\x1b[2J" + std::string(1 << 20, 'n');
             const SAnswer created = fresh.CallWith(
                 "", "/user/create/gamecenter",
                 "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" + Quote(fresh.Confirmation(identifier)) +
                     ",\"username\":" + Quote(name) + "}");
             EXPECT_EQ(created.errorType, "ERR_INVALID_NAME") << created.Describe();
             // No account was made for it; a plain name is taken.
             const SAnswer login = fresh.CallWith("", "/user/login/gamecenter",
                                                  "{\"identifier\":" + Quote(identifier) +
                                                      ",\"confirmation\":" + Quote(fresh.Confirmation(identifier)) + "}");
             EXPECT_FALSE(login.Ok());
             const SAnswer plain = fresh.CallWith(
                 "", "/user/create/gamecenter",
                 "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" + Quote(fresh.Confirmation(identifier)) +
                     ",\"username\":\"Ada\"}");
             EXPECT_TRUE(plain.Ok()) << plain.Describe();
             EXPECT_EQ(ReadText(plain.data, "user/displayName"), "Ada") << plain.data;
         }},
        {"a malformed request line",
         [&] {
             EXPECT_EQ(m_servers->Exchange("NOT A REQUEST\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
             EXPECT_EQ(m_servers->Exchange("POST /user/current HTTP/1.1\r\nContent-Length: x\r\n\r\n").rfind("HTTP/1.1 400", 0),
                       0u);
         }},
        {"32 MiB of junk without a frame marker to the relay",
         [&] {
             CRelaySocket junk(relay);
             ASSERT_TRUE(junk.IsConnected());
             const RelayCodec::Bytes chunk(1 << 20, 'x');
             for (int i = 0; i < 32; ++i)
                 ASSERT_TRUE(junk.Send(chunk)) << "nothing of it is held: the client stays";
             EXPECT_TRUE(RelayAnswersATicket(relay)) << "other clients are answered meanwhile";
         }},
        {"98 MiB of a frame that never ends from a ticketless socket",
         [&] {
             CRelaySocket flood(relay);
             ASSERT_TRUE(flood.IsConnected());
             bool open = flood.Send(RelayCodec::Bytes {'Z', 'U', 'V', 'O'});
             const RelayCodec::Bytes chunk(1 << 20, 'x');
             for (int i = 0; i < 98 && open; ++i)
                 open = flood.Send(chunk);
             EXPECT_FALSE(open) << "dropped once past its bound";
             EXPECT_TRUE(RelayAnswersATicket(relay));
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.attack();
        ASSERT_TRUE(m_servers->IsRunning()) << m_servers->ReadLog();
        const SAnswer after = m_player->Call("/user/current", "{}");
        EXPECT_TRUE(after.Ok()) << "still serving: " << after.Describe();
        EXPECT_EQ(ReadText(after.data, "user/qxapiID"), m_player->GetUser());
        EXPECT_TRUE(RelayAnswersATicket(relay));
        if (kResidentMemoryChecked)
        {
            EXPECT_LE(m_servers->GetResidentKiB(), level + kMemorySlackKiB) << "resident KiB, level " << level;
        }
    }
    EXPECT_TRUE(m_servers->Stop());
}

// A find that asks to wait for ever does not keep SIGTERM from stopping the servers.
TEST_F(HostileResourcesTest, AFindWithEndlessRetriesDoesNotKeepTheServersFromStopping)
{
    std::atomic<bool> answered {false};
    std::thread finder([&] {
        m_attacker->Call("/matchmaking/find",
                         R"({"buckets":["hostile:none"],"maxRetries":18446744073709551615,"retryDelay":1000000})");
        answered = true;
    });
    // Held: its connection's worker lives until the find answers (the sign-ins' workers are joined as they end).
    const auto deadline = std::chrono::steady_clock::now() + HostileClient::kAnswerLimit;
    while (WorkersOf(m_servers->GetPid()) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const SAnswer other = m_player->Call("/user/current", "{}");
    EXPECT_TRUE(other.Ok()) << "the held find holds no other call";
    EXPECT_FALSE(answered.load());
    EXPECT_TRUE(m_servers->Stop(std::chrono::seconds(10))) << m_servers->ReadLog();
    finder.join();
}
