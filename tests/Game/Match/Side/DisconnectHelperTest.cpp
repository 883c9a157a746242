/*
 * Drives a CDisconnectHelper frame by frame with a clock and a connection status that the tests
 * set by hand, and checks which reconnects, tickets and deadlines come out. The fixture puts its
 * own helper into a match side and joins it to a fake queue; At() moves the shared clock and runs
 * one frame, while the queue notes the time of each reconnect and the bytes of each message. The
 * fixture's tests begin at a clock of 100 seconds, so a deadline of 130 means a timer of 30. The
 * last test runs a helper that belongs to no side.
 */
#include "Game/Match/Side/DisconnectHelper.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Networking/Core/NetworkTypes.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/GameTime.h"
#include "Support/LogCapture.h"
#include "Support/MatchSide.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Kept at file level because HelperClock is a plain function and cannot reach a fixture's members.
// The value outlives a test, so whoever uses it sets it first.
double s_helperNow = 0.0;
double HelperClock() { return s_helperNow; }

// Records what the helper asks of the connection; the status is the test's.
class CFakeReconnectQueue : public IReconnectQueue
{
public:
    std::int32_t GetConnectionStatus() const override { return status; }
    void Send(const CNetworkMessage &message) override { sent.push_back(message.GetBytes()); }
    void Reconnect() override { reconnects.push_back(s_helperNow); }
    std::int32_t GetMatchNumber() const override { return 77; }
    std::string GetMatchTicket() const override { return "ticket"; }

    std::int32_t status = 0;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<double> reconnects;
};

// A failed assertion leaves this function but not the test that called it. The text must hold a
// JSON object, since get_obj() throws on another type.
void SetSettings(const std::string &text)
{
    json_spirit::mValue value;
    ASSERT_TRUE(json_spirit::read(text, value));
    QXSKUSettings::Instance().SetDocument(value.get_obj());
}

class CDisconnectHelperTest : public testing::Test
{
protected:
    CDisconnectHelperTest()
    {
        SetSettings("{}");
        // The running clock starts at 0 with the helper.
        s_helperNow = 0.0;
        // The side's bundle owns its helper, so the one it came with is freed before the pointer
        // is replaced.
        delete m_side->m_pDisconnectHelper;
        m_helper = new CDisconnectHelper(&HelperClock);
        // Moved on after the helper was built, so its running time is already 100 when a test
        // begins.
        s_helperNow = 100.0;
        m_side->m_pDisconnectHelper = m_helper;
        m_helper->SetSystemPointers(m_side.get());
        m_helper->SetQueue(&m_queue);
    }
    // The settings are one instance for the whole process; without this, the values of one test
    // would still be there for the next user.
    ~CDisconnectHelperTest() override { SetSettings("{}"); }

    // Processes one frame at the time.
    void At(double now)
    {
        s_helperNow = now;
        m_helper->Process(GameTime());
    }

    CTestMatchSide m_side;
    CFakeReconnectQueue m_queue;
    // Owned by the side's bundle.
    CDisconnectHelper *m_helper;
};

TEST_F(CDisconnectHelperTest, ALocalDisconnectionRetriesEveryTwoSecondsUntilTheCountdownEnds)
{
    m_queue.status = eConnectionStatus_Disconnected;
    m_helper->OnPlayerDisconnected(false);

    // Frames come four times as often as retries and run 10 seconds past the countdown, so both
    // extra and late attempts would show up in the list.
    for (double now = 100.0; now <= 140.0; now += 0.5)
        At(now);

    std::vector<double> expected;
    // The attempts fall at 102, 104 and so on up to 128. The bound is strict: at 130 the countdown
    // is over and no attempt is made.
    for (double retry = 102.0; retry < 130.0; retry += 2.0)
        expected.push_back(retry);
    EXPECT_EQ(m_queue.reconnects, expected);
    EXPECT_FALSE(m_helper->IsPlayerConnected(false));
    EXPECT_EQ(m_helper->GetLocalResumeDeadline(), 130.0);
}

TEST_F(CDisconnectHelperTest, TheTicketGoesOutOncePerDisconnection)
{
    m_helper->SetLocalSide(1);
    m_helper->OnPlayerDisconnected(false);
    m_queue.status = eConnectionStatus_Connected;
    // Twenty connected frames yield a single ticket, so the helper must remember that it has sent
    // one.
    for (double now = 100.0; now < 105.0; now += 0.25)
        At(now);
    ASSERT_EQ(m_queue.sent.size(), 1u);
    const LegacyNet::CSpecifyMatchTicketMessage expected(77, 1, 1, "ticket", 30.0f, 6.0f);
    EXPECT_EQ(m_queue.sent[0], expected.GetBytes());

    // The relay drops again: the next attempt clears the flag, and the new connection gets a ticket.
    m_queue.status = eConnectionStatus_Disconnected;
    At(107.5);
    EXPECT_EQ(m_queue.reconnects.size(), 1u);
    m_queue.status = eConnectionStatus_Connected;
    At(108.0);
    At(109.0);
    EXPECT_EQ(m_queue.sent.size(), 2u);

    // A new connect and disconnect pair also makes a ticket due again, even though the queue's
    // status stays connected throughout.
    m_helper->OnPlayerConnected(false);
    m_helper->OnPlayerDisconnected(false);
    At(110.0);
    EXPECT_EQ(m_queue.sent.size(), 3u);
}

TEST_F(CDisconnectHelperTest, TheTicketItemsAreInTheRelaysOrder)
{
    // The wire order differs from the order of these arguments: the two times travel before the 1,
    // and as the bits of doubles although they are given as floats.
    const LegacyNet::CSpecifyMatchTicketMessage ticket(5, 0, 1, "abc", 30.0f, 6.0f);
    CNetworkMessage read;
    read.SetBytes(ticket.GetBytes());
    std::string tag, text;
    std::int32_t number = 0, host = -1, value = 0;
    std::uint64_t first = 0, second = 0;
    ASSERT_TRUE(read.ReadItem(tag) && read.ReadInt(number) && read.ReadInt(host) && read.ReadInt64(first) &&
                read.ReadInt64(second) && read.ReadInt(value) && read.ReadItem(text));
    EXPECT_EQ(tag, "TKT");
    EXPECT_EQ(number, 5);
    EXPECT_EQ(host, 0);
    EXPECT_EQ(std::bit_cast<double>(first), 30.0);
    EXPECT_EQ(std::bit_cast<double>(second), 6.0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(text, "abc");
    // Nothing may be left over after the last item.
    EXPECT_EQ(read.GetReadPosition(), ticket.GetSize());
}

TEST_F(CDisconnectHelperTest, ConnectingMovesTheRetryOnAndTheLimitStopsTrying)
{
    m_helper->OnPlayerDisconnected(false);
    m_queue.status = eConnectionStatus_Connecting;
    // Seeing a connection attempt under way pushes the retry to 101.5 + 2 = 103.5. With the first
    // deadline of 102, the frame at 103.0 would already have retried.
    At(101.5);
    EXPECT_EQ(m_helper->GetRetryDeadline(), 103.5);
    m_queue.status = eConnectionStatus_NotConnected;
    At(103.0);
    EXPECT_TRUE(m_queue.reconnects.empty());
    At(103.5);
    EXPECT_EQ(m_queue.reconnects.size(), 1u);

    // Three more disconnections make four, one above the default limit of 3.
    for (int i = 0; i < 3; ++i)
    {
        m_helper->OnPlayerConnected(false);
        m_helper->OnPlayerDisconnected(false);
    }
    EXPECT_EQ(m_helper->GetDisconnectCount(0), 4u);
    EXPECT_TRUE(m_helper->HasExceededDisconnectLimit(0));
    m_queue.reconnects.clear();
    // These frames lie well inside the 30 second countdown, so it is the limit that holds the
    // retries back.
    for (double now = 104.0; now < 120.0; now += 1.0)
        At(now);
    EXPECT_TRUE(m_queue.reconnects.empty());
}

TEST_F(CDisconnectHelperTest, StopFlagUnknownStatesAndTheInternetSkipDoNothing)
{
    m_helper->OnPlayerDisconnected(false);
    m_queue.status = eConnectionStatus_Disconnected;
    m_helper->SetStopped(true);
    // The first retry was due at 102, so each of the frames at 110, 111 and 112 would reconnect if
    // its own condition did not hold it back. The one at 113 proves that the retry was still
    // pending.
    At(110.0);
    m_helper->SetStopped(false);
    m_queue.status = 5;
    At(111.0);
    m_queue.status = eConnectionStatus_Disconnected;
    SetInternetSkip(true);
    At(112.0);
    SetInternetSkip(false);
    EXPECT_TRUE(m_queue.reconnects.empty());
    At(113.0);
    EXPECT_EQ(m_queue.reconnects.size(), 1u);
}

TEST_F(CDisconnectHelperTest, OpponentDeadlinesAndTheQuitTest)
{
    m_helper->OnPlayerDisconnected(true);
    EXPECT_FALSE(m_helper->IsPlayerConnected(true));
    EXPECT_EQ(m_helper->GetDisconnectCount(1), 1u);
    // From 100, the quit timer adds 45 and the resume timer 30.
    EXPECT_EQ(m_helper->GetOpponentQuitDeadline(), 145.0);
    EXPECT_EQ(m_helper->GetOpponentResumeDeadline(), 130.0);

    s_helperNow = 144.9;
    EXPECT_FALSE(m_helper->HasOpponentQuitTimeExpired());
    // The deadline itself counts as expired.
    s_helperNow = 145.0;
    EXPECT_TRUE(m_helper->HasOpponentQuitTimeExpired());
    // Not while the local player is away himself.
    m_helper->OnPlayerDisconnected(false);
    EXPECT_FALSE(m_helper->HasOpponentQuitTimeExpired());

    s_helperNow = 150.0;
    m_helper->OnPlayerConnected(true);
    EXPECT_TRUE(m_helper->IsPlayerConnected(true));
    // The opponent's return restarts the resume deadline: 150 + 30.
    EXPECT_EQ(m_helper->GetOpponentResumeDeadline(), 180.0);
}

TEST_F(CDisconnectHelperTest, AReconnectedOpponentHasNoQuitDeadline)
{
    m_helper->OnPlayerDisconnected(true);
    s_helperNow = 110.0;
    m_helper->OnPlayerConnected(true);
    s_helperNow = 200.0;
    EXPECT_FALSE(m_helper->HasOpponentQuitTimeExpired());
    // A later disconnection starts a fresh deadline.
    m_helper->OnPlayerDisconnected(true);
    EXPECT_EQ(m_helper->GetOpponentQuitDeadline(), 245.0);
}

TEST_F(CDisconnectHelperTest, SettingsReplaceTheTimersAndBadOnesKeepThem)
{
    SetSettings(R"({"settings": {"reconnect": {"quit_timer": 60, "disconnect_timer": 20}}})");
    m_helper->Reset();
    EXPECT_EQ(m_helper->GetSettings().quitTimer, 60u);
    EXPECT_EQ(m_helper->GetSettings().disconnectTimer, 20u);
    EXPECT_EQ(m_helper->GetSettings().reconnectTimer, 2u);
    EXPECT_EQ(m_helper->GetSettings().disconnectLimit, 3u);
    EXPECT_EQ(m_helper->GetSettings().resumeTimer, 6u);

    CLogCapture log;
    // Each text has a usable quit_timer or none, and something unusable beside it: a string, a
    // negative number, a number beyond 32 bits, or an array in place of the object. The quit timer
    // must stay 60 and not become 5, so a section is taken whole or not at all, with one log line
    // for each refusal.
    for (const char *bad : {R"({"settings": {"reconnect": {"quit_timer": 5, "reconnect_timer": "x"}}})",
                            R"({"settings": {"reconnect": {"quit_timer": 5, "reconnect_timer": -1}}})",
                            R"({"settings": {"reconnect": {"quit_timer": 5, "reconnect_timer": 5000000000}}})",
                            R"({"settings": {"reconnect": [1]}})"})
    {
        SCOPED_TRACE(bad);
        SetSettings(bad);
        m_helper->ReloadSettings();
        EXPECT_EQ(m_helper->GetSettings().quitTimer, 60u);
        EXPECT_EQ(m_helper->GetSettings().reconnectTimer, 2u);
    }
    EXPECT_EQ(log.Size(), 4u) << log.Text();
}

TEST(CDisconnectHelperWithoutBundle, NoDeadlineIsEverReached)
{
    s_helperNow = 100.0;
    CDisconnectHelper helper(&HelperClock);
    CFakeReconnectQueue queue;
    helper.SetQueue(&queue);
    CLogCapture log;

    // Without system pointers the time reads as the largest double. That lies beyond any finite
    // deadline, yet neither the quit test nor the retry may fire.
    EXPECT_EQ(helper.GetTotalRunningTime(), DBL_MAX);
    helper.OnPlayerDisconnected(true);
    EXPECT_FALSE(helper.HasOpponentQuitTimeExpired());
    helper.OnPlayerDisconnected(false);
    queue.status = eConnectionStatus_Disconnected;
    helper.Process(GameTime());
    EXPECT_TRUE(queue.reconnects.empty());
    EXPECT_TRUE(log.Contains("No GameSystemPointers defined"));
}
} // namespace
