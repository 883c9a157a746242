#include "servers/Relay/LoopbackRelay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace relay_admission_test
{
using Bytes = RelayCodec::Bytes;
constexpr auto kLimit = 20s;
// How long a client listens for a message that must not come.
constexpr auto kQuiet = 300ms;

using RelayCodec::AppendU32;
using RelayCodec::Item;
using RelayCodec::TagOf;
using RelayCodec::TicketOf;

void AddDouble(Bytes &bytes, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

// "TKT": ticket, guest flag, the reconnect window and resume pause in seconds, the reconnect flag, the match id.
Bytes Ticket(const std::string &matchID, int32_t guest, double window = 0.0, double resume = 0.0,
             bool reconnect = false)
{
    Bytes bytes = Item("TKT");
    AppendU32(bytes, TicketOf(matchID));
    AppendU32(bytes, static_cast<uint32_t>(guest));
    AddDouble(bytes, window);
    AddDouble(bytes, resume);
    AppendU32(bytes, reconnect ? 1 : 0);
    const Bytes id = Item(matchID);
    bytes.insert(bytes.end(), id.begin(), id.end());
    return bytes;
}

// "DHR" with the resume pause.
Bytes HostResume(double seconds)
{
    Bytes bytes = Item("DHR");
    AddDouble(bytes, seconds);
    return bytes;
}

Bytes GameEvent(const std::string &text)
{
    Bytes bytes = Item("GE");
    const Bytes payload = Item(text);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

Bytes Concat(Bytes first, const Bytes &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One connection to the relay, speaking ZUVO frames.
class CRawClient
{
public:
    // From 127.0.0.1, or from ::1 (another address of the same machine).
    explicit CRawClient(uint16_t port, bool fromIPv6 = false) : m_decoder(RelayCodec::Format::ZUVO)
    {
        m_socket = socket(fromIPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fromIPv6)
        {
            sockaddr_in6 address {};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(port);
            address.sin6_addr = in6addr_loopback;
            connected = connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
            return;
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~CRawClient() { Close(); }
    CRawClient(const CRawClient &) = delete;
    CRawClient &operator=(const CRawClient &) = delete;

    void Send(const Bytes &payload)
    {
        const Bytes frame = RelayCodec::Frame(RelayCodec::Format::ZUVO, payload);
        ASSERT_EQ(::send(m_socket, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }

    // The next payload within the limit; false when none came.
    bool Next(Bytes &payload, std::chrono::milliseconds limit = kLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!m_decoder.Next(payload))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd waiting {m_socket, POLLIN, 0};
            if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
                continue;
            uint8_t chunk[4096];
            const ssize_t got = recv(m_socket, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return false;
            m_decoder.Feed(chunk, static_cast<size_t>(got));
        }
        return true;
    }

    // The next payload with that tag, skipping others ("SSM" statistics among them).
    bool NextTagged(const std::string &tag, Bytes &payload, std::chrono::milliseconds limit = kLimit)
    {
        while (Next(payload, limit))
        {
            if (TagOf(payload) == tag)
                return true;
        }
        return false;
    }

    // The "TKR" answer's success byte, -1 without an answer.
    int TicketAnswer(const std::string &matchID, int32_t guest)
    {
        return TicketReply(Ticket(matchID, guest)).first;
    }

    // The "TKR" answer's success byte and whether the other place's player is there; -1 without an answer.
    std::pair<int, int> TicketReply(const Bytes &ticket)
    {
        Send(ticket);
        Bytes answer;
        if (!NextTagged("TKR", answer) || answer.size() < 9)
            return {-1, -1};
        return {answer[7], answer[8]};
    }

    // Sends raw bytes as far as the relay takes them; false once the relay has closed the connection.
    bool SendRaw(const Bytes &bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t written = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += static_cast<size_t>(written);
        }
        return true;
    }

    // True once the relay closed the connection, within the limit (what it sent before is dropped).
    bool WaitForClose(std::chrono::milliseconds limit = kLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd waiting {m_socket, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            uint8_t chunk[65536];
            const ssize_t got = recv(m_socket, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return true;
        }
        return false;
    }

    void Close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    bool connected = false;

private:
    int m_socket = -1;
    RelayCodec::CDecoder m_decoder;
};

// A relay whose matchmaker holds match "m-1" with its host and guest, and the two of them in its room.
class LoopbackRelayAdmission : public ::testing::Test
{
protected:
    void SetUp() override
    {
        relay.SetAdmission([](const std::string &matchID, int32_t place, const std::string &)
                           { return matchID == "m-1" && place <= 1; });
        relay.SetRoomClosed([this](const std::string &matchID) {
            std::lock_guard lock(mutex);
            closed.push_back(matchID);
            closedChanged.notify_all();
        });
        relay.SetDefeatSettled([this](const std::string &matchID, int32_t loser) {
            std::lock_guard lock(mutex);
            settled.emplace_back(matchID, loser);
            closedChanged.notify_all();
        });
        ASSERT_TRUE(host.connected && guest.connected);
        ASSERT_EQ(host.TicketAnswer("m-1", 0), 1);
        ASSERT_EQ(guest.TicketAnswer("m-1", 1), 1);
    }

    // The real players still reach each other, and the guest heard nothing else meanwhile.
    void ExpectThePairUnaffected()
    {
        EXPECT_EQ(relay.GetRoomMembers("m-1"), 2u);
        host.Send(GameEvent("still here"));
        Bytes payload;
        ASSERT_TRUE(guest.Next(payload));
        EXPECT_EQ(payload, GameEvent("still here")) << "the guest got " << TagOf(payload);
    }

    // The client watches match "m-1".
    static void Watch(CRawClient &watcher)
    {
        ASSERT_TRUE(watcher.connected);
        Bytes join = Item("SJR");
        AppendU32(join, TicketOf("m-1"));
        watcher.Send(join);
        Bytes answer;
        ASSERT_TRUE(watcher.NextTagged("SJRR", answer));
        ASSERT_GE(answer.size(), 15u);
        EXPECT_EQ(answer[12], 1) << "joined";
    }

    std::vector<std::string> Closed()
    {
        std::lock_guard lock(mutex);
        return closed;
    }

    bool WaitForClosed()
    {
        std::unique_lock lock(mutex);
        return closedChanged.wait_for(lock, kLimit, [this] { return !closed.empty(); });
    }

    // The settled matches reported so far, once at least that many are.
    std::vector<std::pair<std::string, int32_t>> Settled(size_t atLeast)
    {
        std::unique_lock lock(mutex);
        closedChanged.wait_for(lock, kLimit, [&] { return settled.size() >= atLeast; });
        return settled;
    }
    // The reports once the relay has routed everything the host sent before: a message the host sends next
    // reaches the guest only after the relay is done with the earlier ones, reports included.
    std::vector<std::pair<std::string, int32_t>> SettledSoFar()
    {
        host.Send(GameEvent("after"));
        Bytes payload;
        EXPECT_TRUE(guest.NextTagged("GE", payload));
        std::lock_guard lock(mutex);
        return settled;
    }

    // Before the relay: its thread reports into them until it is joined.
    std::mutex mutex;
    std::condition_variable closedChanged;
    std::vector<std::string> closed;
    std::vector<std::pair<std::string, int32_t>> settled;
    CLoopbackRelay relay {RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom};
    CRawClient host {relay.GetPort()};
    CRawClient guest {relay.GetPort()};
};
} // namespace relay_admission_test

using namespace relay_admission_test;

// A place is taken only from the address its player reached the matchmaker from, and once taken, taken back
// (a reconnection) only from the address of the socket that took it first: 127.0.0.1 and ::1 are two addresses.
TEST(LoopbackRelayAddresses, APlaceIsTakenFromItsPlayersAddressAndTakenBackOnlyFromThere)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
    // The matchmaker saw the host at 127.0.0.1 and the guest at ::1.
    relay.SetAdmission([](const std::string &matchID, int32_t place, const std::string &address) {
        return matchID == "m-2" && address == (place == 0 ? "127.0.0.1" : "::1");
    });
    struct SStep
    {
        const char *what;
        bool fromIPv6;
        int32_t place;
        bool reconnect;
        int seated;
        const char *refusal;
    };
    const SStep steps[] = {
        {"the host's place from another address", true, 0, false, 0, "seated no player of this address"},
        {"the host's place from the host's", false, 0, false, 1, nullptr},
        {"the guest's place from the host's address", false, 1, false, 0, "seated no player of this address"},
        {"the guest's place from the guest's", true, 1, false, 1, nullptr},
    };
    std::vector<std::unique_ptr<CRawClient>> held;
    for (const SStep &step : steps)
    {
        SCOPED_TRACE(step.what);
        held.push_back(std::make_unique<CRawClient>(relay.GetPort(), step.fromIPv6));
        ASSERT_TRUE(held.back()->connected);
        const size_t refusals = relay.GetRefusals().size();
        EXPECT_EQ(held.back()->TicketReply(Ticket("m-2", step.place, 30.0, 6.0, step.reconnect)).first, step.seated);
        if (step.refusal != nullptr)
        {
            ASSERT_EQ(relay.GetRefusals().size(), refusals + 1);
            EXPECT_NE(relay.GetRefusals().back().find(step.refusal), std::string::npos) << relay.GetRefusals().back();
        }
    }
    // The host's socket goes: its place is taken back from its own address only, whatever the matchmaker says.
    held[1]->Close();
    Bytes left;
    ASSERT_TRUE(held[3]->NextTagged("DC", left)) << "the guest heard the host leave";
    relay.SetAdmission([](const std::string &, int32_t, const std::string &) { return true; });
    CRawClient elsewhere(relay.GetPort(), true);
    EXPECT_EQ(elsewhere.TicketReply(Ticket("m-2", 0, 30.0, 6.0, true)).first, 0);
    EXPECT_NE(relay.GetRefusals().back().find("taken from another address"), std::string::npos)
        << relay.GetRefusals().back();
    CRawClient back(relay.GetPort());
    EXPECT_EQ(back.TicketReply(Ticket("m-2", 0, 30.0, 6.0, true)).first, 1);
}

TEST_F(LoopbackRelayAdmission, AClientNeverMatchedCannotTakeAPlaceAndItsLeavingEndsNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(CRawClient &)> before;
        std::string matchID;
        int32_t place;
        const char *reason;
    };
    const Case cases[] = {
        {"the host's place", nullptr, "m-1", 0, "the host's place is taken"},
        {"the guest's place", nullptr, "m-1", 1, "the guest's place is taken"},
        {"a third place", nullptr, "m-1", 2, "neither host nor guest"},
        {"a match the matchmaker does not hold", nullptr, "m-9", 0, "seated no player"},
        {"a spectator's ticket",
         [](CRawClient &client) {
             client.Send(Concat(Item("SJR"), [] { Bytes b; AppendU32(b, TicketOf("m-1")); return b; }()));
             Bytes answer;
             ASSERT_TRUE(client.NextTagged("SJRR", answer));
         },
         "m-1", 1, "a spectator cannot take a player's place"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t refusals = relay.GetRefusals().size();
        {
            CRawClient intruder(relay.GetPort());
            ASSERT_TRUE(intruder.connected);
            if (c.before)
                c.before(intruder);
            EXPECT_EQ(intruder.TicketAnswer(c.matchID, c.place), 0);
            intruder.Send(GameEvent("forged"));
            const std::vector<std::string> refused = relay.GetRefusals();
            ASSERT_EQ(refused.size(), refusals + 1);
            EXPECT_NE(refused.back().find(c.reason), std::string::npos) << refused.back();
        }
        ExpectThePairUnaffected();
    }
    Bytes payload;
    EXPECT_FALSE(guest.Next(payload, kQuiet)) << "the guest was told " << TagOf(payload);
    EXPECT_FALSE(host.Next(payload, kQuiet)) << "the host was told " << TagOf(payload);
    EXPECT_TRUE(Closed().empty());
}

TEST_F(LoopbackRelayAdmission, ThePlayersCannotSendTheRelaysNotices)
{
    Bytes reconnect = Item("TKR");
    reconnect.insert(reconnect.end(), {1, 1});
    for (const Bytes &notice : {Item("DC"), Item("DCD"), reconnect, Concat(Item("SSM"), Bytes(8, 0))})
    {
        SCOPED_TRACE(TagOf(notice));
        const size_t refusals = relay.GetRefusals().size();
        host.Send(notice);
        ExpectThePairUnaffected();
        ASSERT_EQ(relay.GetRefusals().size(), refusals + 1);
        EXPECT_NE(relay.GetRefusals().back().find("only the relay sends it"), std::string::npos);
    }
}

// The embedded message of an "RPLYD" and the place it is about.
bool Replayed(const Bytes &replayed, int32_t &player, Bytes &message)
{
    // Tag, seconds, player index, size, then the message.
    if (replayed.size() < 9u + 12u)
        return false;
    player = replayed[13];
    message.assign(replayed.begin() + 21, replayed.end());
    return true;
}

TEST_F(LoopbackRelayAdmission, APlayerWhoStaysAwayPastItsWindowIsGoneForTheOtherAndTheWatchers)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));

    // The host's process is killed (its ticket's window is 0 s): the guest and the watcher hear at once that it
    // left, then that it is gone.
    host.Close();
    for (const char *notice : {"DC", "DCD"})
    {
        SCOPED_TRACE(notice);
        Bytes told;
        ASSERT_TRUE(guest.Next(told));
        EXPECT_EQ(told, Item(notice));
        Bytes replayed;
        ASSERT_TRUE(watcher.NextTagged("RPLYD", replayed));
        int32_t player = -1;
        Bytes message;
        ASSERT_TRUE(Replayed(replayed, player, message));
        EXPECT_EQ(player, 0);
        EXPECT_EQ(message, Item(notice));
    }
    EXPECT_TRUE(Closed().empty()) << "the guest is still in the room";
    // Its place is lost: a ticket for it is refused, and the match is decided.
    CRawClient late(relay.GetPort());
    EXPECT_EQ(late.TicketAnswer("m-1", 0), 0);
    EXPECT_NE(relay.GetRefusals().back().find("past the reconnect window"), std::string::npos);

    // The guest leaves the decided match: the watcher's match has ended, it hears nothing more.
    guest.Close();
    Bytes replayed;
    EXPECT_FALSE(watcher.NextTagged("RPLYD", replayed, kQuiet));
    ASSERT_TRUE(WaitForClosed());
    EXPECT_EQ(Closed(), std::vector<std::string> {"m-1"});
}

TEST_F(LoopbackRelayAdmission, APlayerBackWithinItsWindowResumesTheMatchForBoth)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    // The guest's latest ticket gives it 20 s to come back and a pause of 2.5 s before the match runs again.
    ASSERT_EQ(guest.TicketReply(Ticket("m-1", 1, 20.0, 2.5)), std::make_pair(1, 1));
    guest.Close();
    Bytes told;
    ASSERT_TRUE(host.NextTagged("DC", told));

    CRawClient back(relay.GetPort());
    EXPECT_EQ(back.TicketReply(Ticket("m-1", 1, 20.0, 2.5, true)), std::make_pair(1, 1))
        << "accepted, the host is there";
    for (CRawClient *player : {&host, &back})
    {
        ASSERT_TRUE(player->NextTagged("DHR", told));
        EXPECT_EQ(told, HostResume(2.5));
    }
    int32_t side = -1;
    Bytes message;
    Bytes replayed;
    do
    {
        ASSERT_TRUE(watcher.NextTagged("RPLYD", replayed));
        ASSERT_TRUE(Replayed(replayed, side, message));
    } while (TagOf(message) != "DHR");
    EXPECT_EQ(side, 1);
    EXPECT_EQ(message, HostResume(2.5));
    // The match goes on: no word that the guest is gone, and the two reach each other again.
    EXPECT_FALSE(host.NextTagged("DCD", told, kQuiet));
    back.Send(GameEvent("back"));
    ASSERT_TRUE(host.NextTagged("GE", told));
    EXPECT_EQ(told, GameEvent("back"));
}

TEST_F(LoopbackRelayAdmission, ALatencyTestGoesBackToItsSenderAlone)
{
    Bytes echo = Item("ECHO");
    echo.resize(echo.size() + 20, 7);
    host.Send(echo);
    Bytes heard;
    ASSERT_TRUE(host.Next(heard));
    EXPECT_EQ(heard, echo);
    EXPECT_FALSE(guest.Next(heard, kQuiet)) << "the guest was told " << TagOf(heard);
    EXPECT_TRUE(relay.GetBacklog("m-1").empty());
}

TEST_F(LoopbackRelayAdmission, AfterADefeatALeaveOnlyTellsTheOtherPlayer)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    Bytes claim = Item("PD");
    claim.insert(claim.end(), {3, 1});
    guest.Send(claim);
    Bytes heard;
    ASSERT_TRUE(host.NextTagged("PD", heard));
    ASSERT_TRUE(watcher.NextTagged("RPLYD", heard));

    guest.Close();
    ASSERT_TRUE(host.Next(heard));
    EXPECT_EQ(heard, Item("DC"));
    // No window after the match's end: no "DCD", and the watchers' match has ended.
    EXPECT_FALSE(host.Next(heard, kQuiet)) << "the host was told " << TagOf(heard);
    EXPECT_FALSE(watcher.NextTagged("RPLYD", heard, kQuiet));
}

TEST(LoopbackRelayReconnection, APlayerBackInARoomTheRelayLostWaitsForTheOthersWindow)
{
    struct Case
    {
        const char *name;
        double window;
        // The other player comes back too.
        bool otherBack;
        const char *heard;
    };
    const Case cases[] = {
        {"the other comes back", 20.0, true, "DHR"},
        {"the other stays away", 0.2, false, "DCD"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A relay started again: it holds no room for the match the two were playing.
        CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
        CRawClient guest(relay.GetPort());
        EXPECT_EQ(guest.TicketReply(Ticket("m-1", 1, c.window, 1.0, true)), std::make_pair(1, 0))
            << "accepted, the host is not there";
        Bytes heard;
        if (c.otherBack)
        {
            CRawClient host(relay.GetPort());
            EXPECT_EQ(host.TicketReply(Ticket("m-1", 0, c.window, 1.0, true)), std::make_pair(1, 1));
            ASSERT_TRUE(host.NextTagged(c.heard, heard));
        }
        ASSERT_TRUE(guest.NextTagged(c.heard, heard));
        if (!c.otherBack)
        {
            CRawClient host(relay.GetPort());
            EXPECT_EQ(host.TicketAnswer("m-1", 0), 0) << "too late";
        }
    }
}

TEST(LoopbackRelayReconnection, ATicketsWindowOutOfRangeIsTheDefault)
{
    for (const double window : {-1.0, std::nan(""), 1.0e9})
    {
        SCOPED_TRACE(window);
        CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
        CRawClient host(relay.GetPort());
        CRawClient guest(relay.GetPort());
        ASSERT_EQ(host.TicketAnswer("m-1", 0), 1);
        ASSERT_EQ(guest.TicketReply(Ticket("m-1", 1, window)).first, 1);
        guest.Close();
        Bytes heard;
        ASSERT_TRUE(host.Next(heard));
        EXPECT_EQ(heard, Item("DC"));
        // 30 s, not at once nor never: the guest may still come back.
        EXPECT_FALSE(host.Next(heard, kQuiet)) << "the host was told " << TagOf(heard);
        CRawClient back(relay.GetPort());
        EXPECT_EQ(back.TicketReply(Ticket("m-1", 1, window, 0.0, true)), std::make_pair(1, 1));
    }
}

TEST_F(LoopbackRelayAdmission, ADefeatIsSettledByTheRelayTheSenderHearsItsLossAndEveryoneElseTheWin)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));

    // Reason 3 (out of lives), the lost flag set: the guest claims its own loss.
    Bytes claim = Item("PD");
    claim.insert(claim.end(), {3, 1});
    Bytes turned = Item("PD");
    turned.insert(turned.end(), {3, 0});
    guest.Send(claim);
    Bytes heard;
    ASSERT_TRUE(guest.NextTagged("PD", heard));
    EXPECT_EQ(heard, claim) << "the claimant hears its loss confirmed";
    ASSERT_TRUE(host.NextTagged("PD", heard));
    EXPECT_EQ(heard, turned) << "the opponent hears that it won";
    Bytes replayed;
    ASSERT_TRUE(watcher.NextTagged("RPLYD", replayed));
    ASSERT_GE(replayed.size(), 21u);
    EXPECT_EQ(replayed[13], 1) << "player index";
    EXPECT_EQ(Bytes(replayed.begin() + 21, replayed.end()), turned) << "a watcher hears the guest's side died";
    const std::vector<CLoopbackRelay::SReplayed> backlog = relay.GetBacklog("m-1");
    ASSERT_FALSE(backlog.empty());
    EXPECT_EQ(backlog.back().payload, turned) << "the match's replay ends on the guest's side";

    // The guest's claim settled the match, reported once with the loser's place.
    using tSettled = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Settled(1), (tSettled {{"m-1", 1}}));

    // A message that only starts like a defeat goes on unchanged and is not echoed.
    Bytes longer = claim;
    longer.push_back(0);
    guest.Send(longer);
    ASSERT_TRUE(host.NextTagged("PD", heard));
    EXPECT_EQ(heard, longer);
    EXPECT_FALSE(guest.NextTagged("PD", heard, kQuiet));

    // Later defeats of the settled match, the host's own among them, report nothing more.
    Bytes hostClaim = Item("PD");
    hostClaim.insert(hostClaim.end(), {3, 1});
    host.Send(hostClaim);
    ASSERT_TRUE(host.NextTagged("PD", heard));
    ASSERT_TRUE(guest.NextTagged("PD", heard));
    EXPECT_EQ(SettledSoFar(), (tSettled {{"m-1", 1}}));
}

// A defeat a player sends without its lost flag (its news of the other side) settles nothing.
TEST_F(LoopbackRelayAdmission, OnlyAClaimedLossSettlesTheMatch)
{
    Bytes news = Item("PD");
    news.insert(news.end(), {3, 0});
    host.Send(news);
    Bytes heard;
    ASSERT_TRUE(guest.NextTagged("PD", heard));
    EXPECT_TRUE(SettledSoFar().empty());
    Bytes claim = Item("PD");
    claim.insert(claim.end(), {0, 1});
    host.Send(claim);
    ASSERT_TRUE(guest.NextTagged("PD", heard));
    EXPECT_EQ(Settled(1), (std::vector<std::pair<std::string, int32_t>> {{"m-1", 0}}));
}

TEST_F(LoopbackRelayAdmission, AClientsBytesWithoutAWholeFrameAreBoundedAndDroppedWithIt)
{
    relay.SetRecording(false);
    struct Case
    {
        const char *name;
        Bytes start;
        bool dropped;
    };
    const Case cases[] = {
        // Junk before any marker is not kept at all: the client stays, and the pair is not slowed.
        {"32 MiB without a start marker", {}, false},
        // A frame that never ends is held only up to the bound, then its client is dropped.
        {"a start marker and 32 MiB without an end", {'Z', 'U', 'V', 'O'}, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CRawClient flooder(relay.GetPort());
        ASSERT_TRUE(flooder.connected);
        bool open = flooder.SendRaw(c.start);
        const Bytes junk(64 * 1024, 'x');
        for (int i = 0; i < 512 && open; ++i)
        {
            open = flooder.SendRaw(junk);
            if (i % 64 == 0)
                ExpectThePairUnaffected();
        }
        if (c.dropped)
        {
            EXPECT_TRUE(!open || flooder.WaitForClose());
            EXPECT_TRUE(relay.GetRefusals().empty()) << "not recorded while recording is off";
        }
        else
        {
            EXPECT_TRUE(open);
            EXPECT_EQ(flooder.TicketAnswer("m-9", 0), 0) << "the client is still served";
        }
        ExpectThePairUnaffected();
    }
    EXPECT_TRUE(relay.GetReceived().empty()) << "nothing kept while recording is off";
}

// A watcher's like counts once however often it is sent, and its unlike takes back only that one.
TEST_F(LoopbackRelayAdmission, AWatcherLikesTheMatchOnce)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    const auto likesBecome = [this](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (relay.GetLikes("m-1") != count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return relay.GetLikes("m-1") == count;
    };
    for (int i = 0; i < 500; ++i)
        watcher.Send(Item("SLM"));
    ASSERT_TRUE(likesBecome(1));
    // Read after the 500 likes on the same connection: one unlike leaves none.
    watcher.Send(Item("SUM"));
    EXPECT_TRUE(likesBecome(0)) << relay.GetLikes("m-1");
    CRawClient other(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(other));
    for (int i = 0; i < 5; ++i)
        watcher.Send(Item("SUM"));
    other.Send(Item("SLM"));
    EXPECT_TRUE(likesBecome(1)) << relay.GetLikes("m-1");
    ExpectThePairUnaffected();
}

TEST_F(LoopbackRelayAdmission, AWatcherThatStopsReadingIsDroppedAndHoldsNoOneElseUp)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    ASSERT_EQ(relay.GetSpectators("m-1"), 1u);
    // The host's messages fill the watcher's socket and then its outbox; the guest gets every one of them.
    const Bytes big = GameEvent(std::string(30000, 'y'));
    Bytes payload;
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (relay.GetSpectators("m-1") > 0 && std::chrono::steady_clock::now() < deadline)
    {
        host.Send(big);
        ++sent;
        ASSERT_TRUE(guest.Next(payload)) << "after " << sent;
        ASSERT_EQ(payload, big);
    }
    EXPECT_EQ(relay.GetSpectators("m-1"), 0u) << "the watcher was dropped";
    EXPECT_GT(sent * big.size(), CLoopbackRelay::kMaxOutboxBytes);
    EXPECT_TRUE(watcher.WaitForClose());
    ExpectThePairUnaffected();
}

TEST_F(LoopbackRelayAdmission, AClientTryingSpectatorTicketsIsDroppedAfterAFewThatJoinNothing)
{
    CRawClient guesser(relay.GetPort());
    ASSERT_TRUE(guesser.connected);
    for (int i = 0; i < CLoopbackRelay::kMaxSpectatorTries; ++i)
    {
        Bytes join = Item("SJR");
        AppendU32(join, TicketOf("m-1") + 1 + static_cast<uint32_t>(i));
        guesser.Send(join);
        Bytes answer;
        ASSERT_TRUE(guesser.NextTagged("SJRR", answer));
        ASSERT_GE(answer.size(), 15u);
        EXPECT_EQ(answer[12], 0) << "not joined";
    }
    EXPECT_TRUE(guesser.WaitForClose());
    EXPECT_NE(relay.GetRefusals().back().find("joined nothing"), std::string::npos);
    // The right ticket still joins from another connection.
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    ExpectThePairUnaffected();
}

namespace relay_admission_test
{
// Polls the relay's rooms until there are that many, within the limit.
bool RoomsBecome(const CLoopbackRelay &relay, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (relay.GetRoomCount() != count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return relay.GetRoomCount() == count;
}

// Every message the client sent before is through the relay once its latency test comes back.
void PassedThrough(CRawClient &client)
{
    Bytes echo = Item("ECHO");
    echo.push_back(1);
    client.Send(echo);
    Bytes heard;
    ASSERT_TRUE(client.NextTagged("ECHO", heard));
}
} // namespace relay_admission_test

TEST_F(LoopbackRelayAdmission, AnEndedMatchsRoomIsReportedClosedOnceAndThenRemoved)
{
    CRawClient watcher(relay.GetPort());
    ASSERT_NO_FATAL_FAILURE(Watch(watcher));
    host.Send(GameEvent("a move"));
    Bytes claim = Item("PD");
    claim.insert(claim.end(), {3, 1});
    guest.Send(claim);
    Bytes heard;
    ASSERT_TRUE(host.NextTagged("PD", heard));
    EXPECT_GT(relay.GetBacklogsBytes(), 0u);
    host.Close();
    guest.Close();
    ASSERT_TRUE(WaitForClosed());
    ASSERT_TRUE(RoomsBecome(relay, 0)) << "the ended room is kept";
    EXPECT_EQ(relay.GetBacklogsBytes(), 0u);
    EXPECT_EQ(Closed(), std::vector<std::string> {"m-1"});

    // Its watcher watches nothing now: its like and its leave bring no room back.
    watcher.Send(Item("SLM"));
    Bytes join = Item("SJR");
    AppendU32(join, TicketOf("m-1"));
    watcher.Send(join);
    Bytes answer;
    ASSERT_TRUE(watcher.NextTagged("SJRR", answer));
    EXPECT_EQ(answer[12], 0) << "nothing to join";
    watcher.Close();
    CRawClient late(relay.GetPort());
    EXPECT_EQ(late.TicketAnswer("m-9", 0), 0);
    EXPECT_EQ(relay.GetRoomCount(), 0u);
    EXPECT_EQ(Closed(), std::vector<std::string> {"m-1"}) << "reported once";
}

// Both players gone before the match was decided: their room stays (unreported) while their reconnect windows
// are open, and they come back into it.
TEST(LoopbackRelayRooms, ARoomBothPlayersLeftStaysForTheirWindowsAndTakesThemBack)
{
    // Before the relay: it may report a room closed while it is destroyed.
    std::atomic<int> closed {0};
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
    relay.SetRoomClosed([&closed](const std::string &) { ++closed; });
    {
        CRawClient host(relay.GetPort());
        CRawClient guest(relay.GetPort());
        ASSERT_EQ(host.TicketReply(Ticket("m-1", 0, 60.0)).first, 1);
        ASSERT_EQ(guest.TicketReply(Ticket("m-1", 1, 60.0)).first, 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (relay.GetRoomMembers("m-1") != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(relay.GetRoomMembers("m-1"), 0u);
    // A ticket answered after both leaves went through: the relay's rooms were looked at since.
    CRawClient other(relay.GetPort());
    EXPECT_EQ(other.TicketAnswer("m-2", 0), 1);
    EXPECT_EQ(relay.GetRoomCount(), 2u);
    EXPECT_EQ(closed.load(), 0) << "a room was closed while its players may still come back";

    CRawClient guest(relay.GetPort());
    EXPECT_EQ(guest.TicketReply(Ticket("m-1", 1, 60.0, 1.0, true)), std::make_pair(1, 0));
    CRawClient host(relay.GetPort());
    EXPECT_EQ(host.TicketReply(Ticket("m-1", 0, 60.0, 1.0, true)), std::make_pair(1, 1));
    Bytes heard;
    EXPECT_TRUE(guest.NextTagged("DHR", heard));
    EXPECT_TRUE(host.NextTagged("DHR", heard));
}

TEST(LoopbackRelayRooms, ARoomWhosePlayersFallSilentPastTheIdleTimeoutIsEndedAndRemoved)
{
    // Before the relay: it may report a room closed while it is destroyed.
    std::atomic<int> closed {0};
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
    relay.SetRoomClosed([&closed](const std::string &) { ++closed; });
    relay.SetIdleRoomTimeout(300ms);
    CRawClient host(relay.GetPort());
    CRawClient guest(relay.GetPort());
    ASSERT_EQ(host.TicketReply(Ticket("m-1", 0, 60.0)).first, 1);
    ASSERT_EQ(guest.TicketReply(Ticket("m-1", 1, 60.0)).first, 1);
    // Silent: both are dropped, no reconnect window opens, and the room goes.
    EXPECT_TRUE(host.WaitForClose());
    EXPECT_TRUE(guest.WaitForClose());
    EXPECT_TRUE(RoomsBecome(relay, 0));
    EXPECT_EQ(closed.load(), 1);
}

// What the rooms keep of their messages is bounded per room and for all rooms; every message is still relayed.
TEST(LoopbackRelayRooms, TheBacklogsAreBoundedEachAndTogether)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom);
    relay.SetRecording(false);
    const Bytes large = GameEvent(std::string(256 * 1024, 'x'));
    const size_t perRoom = CLoopbackRelay::kMaxBacklogBytes / large.size() + 2;
    {
        CRawClient host(relay.GetPort());
        CRawClient guest(relay.GetPort());
        ASSERT_EQ(host.TicketAnswer("m-0", 0), 1);
        ASSERT_EQ(guest.TicketAnswer("m-0", 1), 1);
        for (size_t i = 0; i < perRoom; ++i)
            host.Send(large);
        Bytes heard;
        for (size_t i = 0; i < perRoom; ++i)
            ASSERT_TRUE(guest.NextTagged("GE", heard)) << i;
        size_t kept = 0;
        for (const CLoopbackRelay::SReplayed &entry : relay.GetBacklog("m-0"))
            kept += entry.payload.size();
        EXPECT_LE(kept, CLoopbackRelay::kMaxBacklogBytes);
        EXPECT_GT(kept, CLoopbackRelay::kMaxBacklogBytes - large.size() - 1024);
    }
    // More rooms than all backlogs together may hold, each filling its own.
    std::vector<std::unique_ptr<CRawClient>> hosts;
    const size_t rooms = CLoopbackRelay::kMaxBacklogsBytes / CLoopbackRelay::kMaxBacklogBytes + 2;
    for (size_t room = 1; room <= rooms; ++room)
    {
        hosts.push_back(std::make_unique<CRawClient>(relay.GetPort()));
        ASSERT_EQ(hosts.back()->TicketAnswer("m-" + std::to_string(room), 0), 1);
        for (size_t i = 0; i < perRoom; ++i)
            hosts.back()->Send(large);
        ASSERT_NO_FATAL_FAILURE(PassedThrough(*hosts.back()));
    }
    EXPECT_LE(relay.GetBacklogsBytes(), CLoopbackRelay::kMaxBacklogsBytes);
    EXPECT_GT(relay.GetBacklogsBytes(), CLoopbackRelay::kMaxBacklogsBytes - 2 * CLoopbackRelay::kMaxBacklogBytes);
}
