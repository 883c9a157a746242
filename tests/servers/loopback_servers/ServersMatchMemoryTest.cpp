// The shipped servers program over a long run of online matches, as two game clients play them: matchmaking,
// the relay's room, the match's messages, a defeat, the leave, the replay kept.
#include "servers/loopback_servers/HostileClient.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ServersMatchMemoryTestDetail
{
using namespace HostileClient;
using HostileClient::Item;
using HostileClient::kAnswerLimit;


constexpr int kMatches = 100;
constexpr int kFirstMatches = 10;
// What may grow from the first ten matches to the last: allocator slack, a few more kept replays.
constexpr uint64_t kGrowthKiB = 4 * 1024;
// A match's messages each way: about what a short real match sends.
constexpr int kMessages = 200;
constexpr size_t kMessageBytes = 400;

// Waits, within the safety net, for the condition.
template <typename F> bool Eventually(F &&condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Bytes GameEvent(int index)
{
    Bytes event = Item("GE");
    const Bytes body = Item(std::string(kMessageBytes, static_cast<char>('a' + index % 26)));
    event.insert(event.end(), body.begin(), body.end());
    return event;
}

class ServersMatchMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string());
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->ReadLog();
        m_host = std::make_unique<CHostileClient>(*m_servers);
        m_guest = std::make_unique<CHostileClient>(*m_servers);
        ASSERT_FALSE(m_host->SignIn("G:memory-host").empty());
        ASSERT_FALSE(m_guest->SignIn("G:memory-guest").empty());
    }

    // One match from its create to its replay.
    void PlayMatch(int number)
    {
        const SAnswer created = m_host->Call(
            "/matchmaking/anon/create", R"({"bucket":"memory","metadata":{"visible":true,"map":"Vorn"},"maxPlayers":2})");
        ASSERT_TRUE(created.Ok()) << created.Describe();
        const std::string id = ReadText(created.data, "matchID");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(m_guest->Call("/matchmaking/anon/join", R"({"matchID":")" + id + R"(","maxPlayers":2})").Ok());
        ASSERT_TRUE(m_host->Call("/matchmaking/start", R"({"matchID":")" + id + R"("})").Ok());
        // Listed as a running match, as a spectator would find it.
        ASSERT_TRUE(Eventually([&] {
            const SAnswer found = m_guest->Call(
                "/utility/ss/search", R"({"index":"matches","query":"matchID:)" + id + R"(","limit":1,"offset":0})");
            return found.Ok() && ReadInteger(found.data, "total") == 1;
        })) << number;

        CRelaySocket host(m_servers->GetRelayPort());
        CRelaySocket guest(m_servers->GetRelayPort());
        Bytes heard;
        ASSERT_TRUE(host.Send(TicketFrame(id, 0)) && host.NextTagged("TKR", heard));
        ASSERT_EQ(heard.back(), 0) << "the guest is not there yet";
        ASSERT_TRUE(guest.Send(TicketFrame(id, 1)) && guest.NextTagged("TKR", heard));
        ASSERT_EQ(heard.back(), 1) << "the host is there";
        for (int i = 0; i < kMessages; ++i)
        {
            ASSERT_TRUE(host.SendPayload(GameEvent(i)));
            ASSERT_TRUE(guest.SendPayload(GameEvent(i)));
        }
        for (int i = 0; i < kMessages; ++i)
            ASSERT_TRUE(host.NextTagged("GE", heard) && guest.NextTagged("GE", heard)) << i;
        // The guest's side is out of lives.
        Bytes defeat = Item("PD");
        defeat.insert(defeat.end(), {3, 1});
        ASSERT_TRUE(guest.SendPayload(defeat) && host.NextTagged("PD", heard));
        host.Close();
        guest.Close();
        // The room closed: its replay is kept.
        ASSERT_TRUE(Eventually([&] { return ReplayStatus(id) == 200; })) << number;
        m_played.push_back(id);
    }

    // The status of a GET of the match's replay file.
    int ReplayStatus(const std::string &id) const
    {
        return CServersProgram::ReadAnswer(
                   m_servers->Exchange("GET /docs/replays/2/" + id +
                                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
            .status;
    }

    CTempFolder m_folder {"zg_match_memory"};
    std::unique_ptr<CServersProgram> m_servers;
    std::unique_ptr<CHostileClient> m_host;
    std::unique_ptr<CHostileClient> m_guest;
    std::vector<std::string> m_played;
};
} // namespace ServersMatchMemoryTestDetail

using namespace ServersMatchMemoryTestDetail;

TEST_F(ServersMatchMemoryTest, AHundredMatchesLeaveTheServersMemoryWhereTheFirstTenLeftIt)
{
    uint64_t afterFirst = 0;
    for (int number = 1; number <= kMatches; ++number)
    {
        ASSERT_NO_FATAL_FAILURE(PlayMatch(number));
        if (number == kFirstMatches)
            afterFirst = m_servers->GetResidentKiB();
    }
    const uint64_t atEnd = m_servers->GetResidentKiB();
    std::printf("servers' resident memory: %llu KiB after %d matches, %llu KiB after %d\n",
                static_cast<unsigned long long>(afterFirst), kFirstMatches, static_cast<unsigned long long>(atEnd),
                kMatches);
    EXPECT_TRUE(m_servers->IsRunning()) << m_servers->ReadLog();
    // The last matches keep their replays; the first ones went to make room.
    EXPECT_EQ(ReplayStatus(m_played.back()), 200);
    EXPECT_EQ(ReplayStatus(m_played.front()), 404);
    if (kResidentMemoryChecked)
    {
        EXPECT_GT(afterFirst, 0u);
        EXPECT_LE(atEnd, afterFirst + kGrowthKiB) << "the servers grew by " << (atEnd - afterFirst) / 1024 << " MiB";
    }
}
