/*
 * Feeds serialised network events to a spectate client and checks when they come out again as
 * events on the client's own event manager. Recorded streams go in through AddRecord and live ones
 * through HandleRealtimeMessage; Advance then delivers what the playback time has reached. A
 * counter subscribed to the event manager makes number and order of deliveries visible. Errors,
 * the end of a stream and the ready state are read back from the client itself.
 */
#include "Game/Objects/Spectate/SpectateClient.h"

#include "Events/Observer.h"
#include "Game/Events/LegacyMatchMessages.h"
#include "Game/Events/NetworkEvents.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace SpectateClientTestDetail
{
// Turns an event record into the binary string that both AddRecord and the realtime message take
// as payload.
std::string Bytes(const SNetworkEventData &record)
{
    std::ostringstream out;
    record.WriteBinary(out);
    return out.str();
}

// Keeps the HeardOpponent value of each delivered event, so a test can tell which records arrived
// and in what order.
class CLoadedCounter : public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>
{
public:
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &) override
    {
        heard.push_back(event->GetRecord()->HeardOpponent);
    }
    std::vector<int> heard;
};

TEST(SpectateClient, DeliversRecordsDueByThePlaybackTimeInOrder)
{
    Replays::CSpectateClient client;
    CLoadedCounter counter;
    counter.Subscribe(client.GetEventManager());
    SOpponentLoaded first;
    SOpponentLoaded second;
    second.HeardOpponent = 1;
    ASSERT_TRUE(client.AddRecord(0.5f, Bytes(first)));
    ASSERT_TRUE(client.AddRecord(2.0f, Bytes(second)));
    // Record times may not run backwards: 1.0 after 2.0 is refused and leaves no trace, hence the
    // delivered count of 2 and the latest time of 2.0 below.
    EXPECT_FALSE(client.AddRecord(1.0f, Bytes(first))) << "earlier than the last record";

    // The second argument is the playback time. At 0.4 the record at 0.5 is not yet due, at 1.0
    // only the first is, and 5.0 releases the one at 2.0 without repeating the first.
    client.Advance(0.1f, 0.4f);
    EXPECT_TRUE(counter.heard.empty());
    client.Advance(0.1f, 1.0f);
    EXPECT_EQ(counter.heard, std::vector<int>({0}));
    client.Advance(0.1f, 5.0f);
    EXPECT_EQ(counter.heard, std::vector<int>({0, 1}));
    EXPECT_EQ(client.GetDeliveredCount(), 2u);
    EXPECT_EQ(client.GetLatestTime(), 2.0f);
    EXPECT_EQ(client.GetErrorState(), 0);

    float time = 0.0f;
    EXPECT_TRUE(client.FindFirstMessage(eNET_OpponentLoaded, time));
    EXPECT_EQ(time, 0.5f);
    EXPECT_FALSE(client.FindFirstMessage(eNET_OpponentDied, time));
}

TEST(SpectateClient, FinishedStreamIsCaughtUpAfterThreeSecondsOfAdvance)
{
    Replays::CSpectateClient client;
    ASSERT_TRUE(client.AddRecord(4.0f, Bytes(SOpponentLoaded())));
    // The end time stays 0 until SetFinished, then becomes the time of the last record, 4.0.
    EXPECT_EQ(client.GetEndTime(), 0.0f);
    client.Advance(5.0f, 1.0f);
    EXPECT_FALSE(client.IsCaughtUp()) << "advance before the end does not count";
    client.SetFinished(true);
    EXPECT_EQ(client.GetEndTime(), 4.0f);
    // Playback is now past the end at 4.0, so the first argument adds up: 2 seconds are too few,
    // one more makes exactly 3, which is enough.
    client.Advance(2.0f, 6.0f);
    EXPECT_FALSE(client.IsCaughtUp());
    client.Advance(1.0f, 7.0f);
    EXPECT_TRUE(client.IsCaughtUp());
}

TEST(SpectateClient, DamagedRecordPutsTheStreamInErrorAndStopsIt)
{
    Replays::CSpectateClient client;
    CLoadedCounter counter;
    counter.Subscribe(client.GetEventManager());
    // AddRecord accepts the bad byte; the error only shows when Advance reaches it. The good
    // record at 1.0 is also due by 2.0 but stays undelivered.
    ASSERT_TRUE(client.AddRecord(0.0f, std::string("\x07", 1)));
    ASSERT_TRUE(client.AddRecord(1.0f, Bytes(SOpponentLoaded())));
    CLogCapture log;
    client.Advance(0.1f, 2.0f);
    EXPECT_EQ(client.GetErrorState(), 1);
    EXPECT_TRUE(counter.heard.empty());
    EXPECT_EQ(log.Count("is no network event"), 1u) << log.Text();
}
// A live stream: messages before the player info are translated at once and count towards the ready time; once
// ready, records are buffered for playback and wait for Advance.
TEST(SpectateClient, LiveStreamIsReadyAtThePlayerInfoAndBuffersWhatFollows)
{
    Replays::CSpectateClient client;
    client.SetPlayerIndex(1);
    client.SetLive(true);
    CLoadedCounter counter;
    counter.Subscribe(client.GetEventManager());
    SOpponentLoaded loaded;
    client.HandleRealtimeMessage(LegacyNet::CGameEventNetworkMessage(Bytes(loaded)), 1.5f);
    EXPECT_EQ(counter.heard, std::vector<int>({0}));
    EXPECT_FALSE(client.IsReady());
    SSendingPlayerInfo info;
    info.PlayerName = "Ada";
    client.HandleRealtimeMessage(LegacyNet::CGameEventNetworkMessage(Bytes(info)), 2.5f);
    EXPECT_TRUE(client.IsReady());
    EXPECT_EQ(client.GetReadyTime(), 2.5f);

    loaded.HeardOpponent = 1;
    client.HandleRealtimeMessage(LegacyNet::CGameEventNetworkMessage(Bytes(loaded)), 4.0f);
    EXPECT_EQ(counter.heard, std::vector<int>({0}));
    EXPECT_EQ(client.GetReadyTime(), 2.5f);
    EXPECT_EQ(client.GetLatestTime(), 4.0f);
    // A record whose time equals the playback time counts as due.
    client.Advance(0.1f, 4.0f);
    EXPECT_EQ(counter.heard, std::vector<int>({0, 1}));
    EXPECT_EQ(client.GetPlayerIndex(), 1);
    EXPECT_TRUE(client.IsLive());
}
} // namespace SpectateClientTestDetail
