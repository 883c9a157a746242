/*
 * Checks how a spectate client turns a stream of timed messages into played events. AddMessage
 * decodes messages at once until the four handshake records have made the client ready, and queues
 * what follows. Process releases queued messages whose time, less the base time, has been reached,
 * and sends them through the client's own event manager, where CPlayedStream records them. Restart
 * puts released messages back for another run. DigestReplay feeds two such clients, one for each
 * player, from the bytes of a recording and gives both a common base time.
 */
#include "Game/Online/Spectate/SpectateClient.h"

#include "Events/Observer.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Spectate/Replay.h"
#include "Support/LogCapture.h"
#include "Support/RecordingBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace SpectateClientTestDetail
{
using recording_bytes::kRecordingHandshakeRecords;
using recording_bytes::PutRecordingHandshake;
using recording_bytes::PutRecordingRecord;
using recording_bytes::PutRecordingUInt32;
using recording_bytes::RecordingGameEvent;
using recording_bytes::RecordingHandshake;
using recording_bytes::RecordingHeader;

// The flag serves as a mark: tests queue Loaded(0) and Loaded(1) and tell from the flags which
// messages were played and in what order.
LegacyNet::CGameEventNetworkMessage Loaded(std::uint8_t heard)
{
    SOpponentLoaded record;
    record.HeardOpponent = heard;
    return RecordingGameEvent(record);
}

// What a side's controller hears of the played stream: the opponent-loaded records' flags and the ticks' rounds
// and cash, in order.
class CPlayedStream : public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                      public CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
public:
    explicit CPlayedStream(CEventManager *events)
    {
        // Both bases have a Subscribe, so each call names the base it means.
        CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(events);
        CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(events);
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &) override
    {
        heard.push_back(event->GetRecord()->HeardOpponent);
    }
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &) override
    {
        ticks.emplace_back(event->GetRecord()->Tick.Round, event->GetRecord()->Tick.Cash);
    }
    std::vector<int> heard;
    std::vector<std::pair<std::int32_t, double>> ticks;
};

// A ready client whose stream then holds the messages, each at its time.
void Fill(Replays::CSpectateClient &client, const std::vector<std::pair<float, CNetworkMessage>> &messages)
{
    // The handshake has to come first: before readiness a message is decoded at once and would
    // never reach the queue.
    recording_bytes::ReadyRecordingClient(client, SSendingPlayerInfo());
    for (const auto &[time, message] : messages)
        client.AddMessage(message, time);
}
} // namespace SpectateClientTestDetail

using namespace SpectateClientTestDetail;

TEST(SpectateClient, DigestReplayReadsOnlyWhatTheDataHolds)
{
    std::string header3 = "abc";
    std::string longHeader;
    // Announces a header of 1000 bytes, of which three follow.
    PutRecordingUInt32(longHeader, 1000);
    longHeader += "abc";
    // The count covers the handshakes of both players and three more records. The one for player 2
    // belongs to it although it is skipped.
    std::string ready = RecordingHeader(2 * kRecordingHandshakeRecords + 3);
    PutRecordingHandshake(ready, 0.5, 0);
    PutRecordingHandshake(ready, 1.5, 1);
    PutRecordingRecord(ready, 2.0, 0, Loaded(1));
    PutRecordingRecord(ready, 2.5, 2, Loaded(1)); // neither player: skipped
    PutRecordingRecord(ready, 3.0, 1, Loaded(1));
    // The handshakes, then a record of length 0 and one after it.
    std::string zeroLength = RecordingHeader(2 * kRecordingHandshakeRecords + 2);
    PutRecordingHandshake(zeroLength, 0.5, 0);
    PutRecordingHandshake(zeroLength, 1.5, 1);
    for (const std::uint32_t word : {0u, 0u, 0u, 0u})
        PutRecordingUInt32(zeroLength, word);
    PutRecordingRecord(zeroLength, 3.0, 1, Loaded(1));
    // The handshakes, then a last record whose message is cut short, or one that claims 4 GiB.
    std::string cut = RecordingHeader(2 * kRecordingHandshakeRecords + 1);
    PutRecordingHandshake(cut, 0.5, 0);
    PutRecordingHandshake(cut, 1.5, 1);
    // Copied before the last record is added to the other text, so it holds just the header and
    // the handshakes, and gets its own record head below.
    std::string huge = cut;
    PutRecordingRecord(cut, 3.0, 1, Loaded(1));
    cut.resize(cut.size() - 1);
    // A record head for player 1 whose last word, the length, is the largest 32-bit value, with no
    // message bytes behind it.
    for (const std::uint32_t word : {0u, 0u, 1u, 0xFFFFFFFFu})
        PutRecordingUInt32(huge, word);
    std::string oneSide = RecordingHeader(kRecordingHandshakeRecords);
    PutRecordingHandshake(oneSide, 0.5, 0);

    struct SCase
    {
        const char *what;
        std::string data;
        bool parsed;
        const char *log; // the assertion's text; empty for none
        float base;      // both clients' base times
        std::array<std::size_t, 2> queued;
    };
    // The base time is the later of the two sides' handshakes: 0.5 and 1.5 give 1.5 for both
    // clients. With one side only it is that side's 0.5. A recording that breaks in its last
    // record still has its base time set, although the result is false.
    const std::vector<SCase> cases = {
        {"three bytes", header3, false, "Error parsing replay data", 0.0f, {0, 0}},
        {"header longer than the data", longHeader, false, "Error parsing replay data", 0.0f, {0, 0}},
        {"count 0", RecordingHeader(0), false, "One or both spectate clients aren't ready to proceed", 0.0f, {0, 0}},
        {"one side only", oneSide, false, "One or both spectate clients aren't ready to proceed", 0.5f, {0, 0}},
        {"player 2 skipped", ready, true, "", 1.5f, {1, 1}},
        {"length 0", zeroLength, false, "Replay has no data", 0.0f, {0, 0}},
        {"last message cut short", cut, false, "Error parsing replay data", 1.5f, {0, 0}},
        {"a message length of 2^32-1", huge, false, "Error parsing replay data", 1.5f, {0, 0}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        CLogCapture log;
        // New clients for each case, since the counts and base times checked below would otherwise
        // carry over.
        auto clients = std::make_shared<Replays::tSpectateClients>();
        auto replay = std::make_shared<Replays::CReplay>();
        replay->replayData = c.data;
        EXPECT_EQ(Replays::CSpectateClient::DigestReplay(clients, replay), c.parsed);
        if (*c.log != '\0')
            EXPECT_EQ(log.Count(c.log), 1u) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
        // "length 0" returns at once: the base times are never set, though the records before it arrived.
        EXPECT_EQ((*clients)[0].GetBaseTime(), c.base);
        EXPECT_EQ((*clients)[1].GetBaseTime(), c.base);
        EXPECT_EQ((*clients)[0].GetPendingCount(), c.queued[0]);
        EXPECT_EQ((*clients)[1].GetPendingCount(), c.queued[1]);
        if (std::string(c.what) == "length 0")
        {
            EXPECT_TRUE((*clients)[0].IsReady() && (*clients)[1].IsReady()) << "the records before it were delivered";
        }
    }
    // A null replay is a plain failure and not a crash.
    EXPECT_FALSE(Replays::CSpectateClient::DigestReplay(std::make_shared<Replays::tSpectateClients>(), nullptr));
}

// Every order of the four records: ready at the fourth; the message after it is the first queued.
TEST(SpectateClient, HandshakeRecordsInAnyOrderMakeTheClientReadyAtTheFourth)
{
    const std::vector<LegacyNet::CGameEventNetworkMessage> records = RecordingHandshake();
    // Sorted to begin with, because next_permutation goes through all 4! = 24 orders only from the
    // first one.
    std::vector<std::size_t> order{0, 1, 2, 3};
    int orders = 0;
    do
    {
        Replays::CSpectateClient client(1);
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_FALSE(client.IsReady());
            // The position serves as the time, so the record that completes the handshake has time
            // 3, which the ready time must show in every order.
            client.AddMessage(records[order[i]], static_cast<float>(i));
        }
        EXPECT_TRUE(client.IsReady());
        EXPECT_EQ(client.GetReadyTime(), 3.0f);
        EXPECT_EQ(client.GetPendingCount(), 0u) << "the fourth is still decoded at once";
        // The fifth message is the first to be queued, and it no longer moves the ready time.
        client.AddMessage(Loaded(1), 4.0f);
        EXPECT_EQ(client.GetPendingCount(), 1u);
        EXPECT_EQ(client.GetReadyTime(), 3.0f);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

TEST(SpectateClient, PreMatchRecordsSetThePlayerRoomAndFarmersAndOnlyThenTheMap)
{
    Replays::CSpectateClient client;
    SChangeMap change;
    change.MapName = "Lagoon";
    SSendingPlayerInfo info;
    info.PlayerName = "Ada";
    info.MapName = "Meadow";
    SOpponentLobbyLoaded lobby;
    lobby.RoomID = 4;
    lobby.RoomName = "Arena";
    SOpponentDeclaredRaziriFarmers farmers;
    farmers.InventoryCountA = 2;
    farmers.InventoryCountB = 5;
    client.AddMessage(RecordingGameEvent(info), 0.0f);
    // Comes after the player info and overwrites its "Meadow". It does not count towards
    // readiness: the client is ready only after the farmers record, the fifth message added.
    client.AddMessage(RecordingGameEvent(change), 0.1f);
    EXPECT_EQ(client.GetPlayerInfo().MapName, "Lagoon") << "a map change before readiness";
    client.AddMessage(RecordingGameEvent(lobby), 0.2f);
    client.AddMessage(RecordingGameEvent(SOpponentLoaded()), 0.3f);
    client.AddMessage(RecordingGameEvent(farmers), 0.4f);
    ASSERT_TRUE(client.IsReady());
    SSkipMapComplete skip;
    skip.MapName = "Desert";
    client.AddMessage(RecordingGameEvent(skip), 1.0f);
    // The time of 100 s is far past the message's 1.0 s, so it has been played when the map is
    // checked and still has not changed it.
    client.Process(0.1f, 100.0f);
    EXPECT_EQ(client.GetPlayerInfo().MapName, "Lagoon") << "one during playback";
    EXPECT_EQ(client.GetPlayerInfo().PlayerName, "Ada");
    EXPECT_EQ(client.GetRoomIndex(), 4);
    EXPECT_EQ(client.GetRoomText(), "Arena");
    EXPECT_EQ(client.GetFarmerDeclaration(), (std::array<std::int32_t, 2>{2, 5}));
}

TEST(SpectateClient, ProcessReleasesAtTheBaseRelativeTimeAndNotJustBelow)
{
    Replays::CSpectateClient client;
    CPlayedStream played(client.GetEventManager());
    // With a base time of 10 these are due at 2.5 and 3.0. Floats hold all these values exactly,
    // so the test can compare them for equality.
    Fill(client, {{12.5f, Loaded(0)}, {13.0f, Loaded(1)}});
    client.SetBaseTime(10.0f);
    EXPECT_EQ(client.GetLastQueuedTime(), 3.0f);
    float at = 0.0f;
    ASSERT_TRUE(client.FindMessageTime(eNET_OpponentLoaded, at));
    EXPECT_EQ(at, 2.5f);
    EXPECT_FALSE(client.FindMessageTime(eNET_OpponentDisconnected, at));

    // The largest float below 2.5 must release nothing and 2.5 itself must release the message:
    // the comparison includes the due time.
    client.Process(0.1f, std::nextafter(2.5f, 0.0f));
    EXPECT_TRUE(played.heard.empty());
    client.Process(0.1f, 2.5f);
    EXPECT_EQ(played.heard, std::vector<int>({0}));
    ASSERT_TRUE(client.FindMessageTime(eNET_OpponentLoaded, at));
    EXPECT_EQ(at, 3.0f) << "only pending messages are searched";
    client.Process(0.1f, 3.0f);
    EXPECT_EQ(played.heard, std::vector<int>({0, 1}));
    EXPECT_EQ(client.GetReleasedCount(), 2u);
}

TEST(SpectateClient, TheEndTimerRunsTheFrameTimesUpToThreeSecondsAndStays)
{
    Replays::CSpectateClient client;
    Fill(client, {{4.0f, LegacyNet::CGameDisconnectedMessage()}});
    client.SetBaseTime(1.0f);
    EXPECT_TRUE(client.HasEnded()) << "seen when added, not when played";
    // The message's time of 4.0 less the base time of 1.0.
    EXPECT_EQ(client.GetEndTime(), 3.0f);
    struct SStep
    {
        float frame;
        float timer;
        bool elapsed;
    };
    // 1.5 + 1.4 = 2.9 is still short. The next frame is added in full and gives 3.15, so the timer
    // can pass 3 s by part of a frame. After that it stands still, and the last frame of 1.0 adds
    // nothing.
    for (const SStep &step :
         {SStep{1.5f, 1.5f, false}, SStep{1.4f, 2.9f, false}, SStep{0.25f, 3.15f, true}, SStep{1.0f, 3.15f, true}})
    {
        // The play time stays at 0, so the disconnect message is never released here; the timer
        // depends on the frame times alone.
        client.Process(step.frame, 0.0f);
        EXPECT_FLOAT_EQ(client.GetEndTimer(), step.timer);
        EXPECT_EQ(client.EndDelayElapsed(), step.elapsed);
    }
    Replays::CSpectateClient exact;
    // Sets the end without any message in the stream, and the timer then runs in the same way.
    exact.MarkEnded();
    exact.Process(1.5f, 0.0f);
    exact.Process(1.5f, 0.0f);
    EXPECT_EQ(exact.GetEndTimer(), 3.0f);
    EXPECT_TRUE(exact.EndDelayElapsed()) << "from exactly 3.0 s on";
    Replays::CSpectateClient live;
    live.Process(5.0f, 0.0f);
    EXPECT_EQ(live.GetEndTimer(), 0.0f) << "no end seen";
}

TEST(SpectateClient, RestartPlaysTheStreamAgainInItsOrderFromADefaultTick)
{
    LegacyNet::CGameNetTickMessage first;
    first.Round = 5;
    first.Cash = 100.0;
    // Encoded against no earlier tick, so this one carries all its values and can be decoded on
    // its own.
    first.Encode(nullptr);
    LegacyNet::CGameNetTickMessage second = first;
    second.Round = 6;
    second.Encode(&first); // the round alone: the cash comes from the tick before
    Replays::CSpectateClient client;
    CPlayedStream played(client.GetEventManager());
    Fill(client, {{1.0f, Loaded(0)}, {2.0f, first}, {3.0f, second}, {4.0f, Loaded(1)}});
    // Looks at queued ticks only, which is why it falls to 0 once both have been played.
    EXPECT_EQ(client.GetHighestTickRound(), 6);
    // Releases the first three messages. Loaded(1) at 4.0 s stays queued, so the restart below has
    // to join played and pending messages.
    client.Process(0.1f, 3.0f);
    EXPECT_EQ(played.ticks, (std::vector<std::pair<std::int32_t, double>>{{5, 100.0}, {6, 100.0}}));
    EXPECT_EQ(client.GetLastTick().Round, 6);
    EXPECT_EQ(client.GetHighestTickRound(), 0) << "no tick pending";
    client.MarkEnded();
    client.Process(1.0f, 3.0f);

    client.Restart();
    EXPECT_EQ(client.GetLastTick().Round, 0) << "a default tick";
    EXPECT_EQ(client.GetReleasedCount(), 0u);
    // Three released and one still pending make four again, in their first order.
    EXPECT_EQ(client.GetPendingCount(), 4u);
    EXPECT_EQ(client.GetLastQueuedTime(), 4.0f);
    EXPECT_TRUE(client.HasEnded()) << "the end flags stay";
    EXPECT_EQ(client.GetEndTimer(), 1.0f);
    // Forgets the first run, so the lists below hold only what the restart plays.
    played.heard.clear();
    played.ticks.clear();
    client.Process(0.1f, 10.0f);
    EXPECT_EQ(played.heard, std::vector<int>({0, 1}));
    // The second tick gets its 100 cash from the first again, because decoding starts over from a
    // default tick and takes the messages in the same order.
    EXPECT_EQ(played.ticks, (std::vector<std::pair<std::int32_t, double>>{{5, 100.0}, {6, 100.0}}));

    // Only the second tick played again after a restart would decode against a default tick: no cash.
    Replays::CSpectateClient alone;
    CPlayedStream heard(alone.GetEventManager());
    Fill(alone, {{1.0f, second}});
    alone.Process(0.1f, 1.0f);
    alone.Restart();
    alone.Process(0.1f, 1.0f);
    EXPECT_EQ(heard.ticks, (std::vector<std::pair<std::int32_t, double>>{{6, 0.0}, {6, 0.0}}));
}

TEST(SpectateClient, AssignedClientsKeepEventManagersOfTheirOwn)
{
    // Held by pointer so that it can be destroyed before the copy plays.
    auto source = std::make_unique<Replays::CSpectateClient>(1);
    Fill(*source, {{2.0f, Loaded(1)}});
    source->SetRecorded(1);
    Replays::CSpectateClient target;
    CEventManager *before = target.GetEventManager();
    // Subscribed to the manager that the target had before the assignment. It must hear nothing of
    // what the target plays later.
    CPlayedStream targetHears(before);
    target = *source;
    EXPECT_NE(target.GetEventManager(), source->GetEventManager());
    EXPECT_NE(target.GetEventManager(), before) << "two new managers";
    EXPECT_EQ(target.GetPlayerIndex(), 1);
    EXPECT_EQ(target.IsRecorded(), 1);
    EXPECT_TRUE(target.IsReady());
    EXPECT_EQ(target.GetPendingCount(), 1u);

    LegacyNet::CGameNetTickMessage tick;
    tick.Round = 9;
    SGameNetTick record;
    record.Tick = tick;
    // The result is read straight after this call, so the event is handled within SendEvent, while
    // the local record it points to still exists. The client itself listens to its manager and
    // keeps the tick as its last one.
    target.GetEventManager()->SendEvent(new CGameNetworkEvent<eNET_GameNetTick>(&record));
    EXPECT_EQ(target.GetLastTick().Round, 9);
    EXPECT_EQ(source->GetLastTick().Round, 0) << "the event reached only the target";

    source.reset();
    // Subscribes to the manager the target has after the assignment, as an observer does not move
    // along with it.
    CPlayedStream played(target.GetEventManager());
    target.Process(0.1f, 10.0f);
    EXPECT_EQ(played.heard, std::vector<int>({1})) << "the copy plays after its source is gone";
    EXPECT_TRUE(targetHears.heard.empty());
}

// Times and counts come from the relay or a downloaded file: a time that is no number or outside the stream's
// day, and messages beyond the stream's cap, are dropped with one log line each (the cap's once). A time far
// ahead would have held every later message back.
TEST(SpectateClient, MessagesWithoutAFiniteTimeOrBeyondTheCapAreDropped)
{
    Replays::CSpectateClient client;
    // No messages, only the handshake: the client is ready, so whatever is accepted below shows up
    // in the pending count.
    Fill(client, {});
    CLogCapture log;
    for (const float time : {std::nanf(""), INFINITY, -INFINITY})
        client.AddMessage(Loaded(1), time);
    EXPECT_EQ(client.GetPendingCount(), 0u);
    EXPECT_EQ(log.Count("its time is not finite"), 3u) << log.Text();
    const float day = Replays::CSpectateClient::kMaxMessageSeconds;
    // Two times below zero and two above the limit, in each pair one just past the edge or close
    // to it and one very far out.
    for (const float time : {-0.5f, -3.0e30f, std::nextafter(day, INFINITY), 3.0e30f})
        client.AddMessage(Loaded(1), time);
    EXPECT_EQ(client.GetPendingCount(), 0u);
    EXPECT_EQ(log.Count("is outside the stream's day"), 4u) << log.Text();
    client.AddMessage(Loaded(1), 0.0f);
    client.AddMessage(Loaded(1), day);
    EXPECT_EQ(client.GetPendingCount(), 2u) << "the day's first and last second are in it";
    client.Process(0.1f, 1.0e9f);
    EXPECT_EQ(client.GetPendingCount(), 0u);
    // Puts the two messages played above back into the queue, so the loop starts with two and not
    // with an empty stream.
    client.Restart();
    const LegacyNet::CGameEventNetworkMessage message = Loaded(1);
    // Two are already held, so 12 of these messages find no room. They leave a single log line
    // between them.
    for (std::size_t i = 0; i < Replays::CSpectateClient::kMaxMessages + 10; ++i)
        client.AddMessage(message, 1.0f);
    EXPECT_EQ(client.GetPendingCount(), Replays::CSpectateClient::kMaxMessages);
    EXPECT_EQ(log.Count("later ones are dropped"), 1u);
    client.Process(0.1f, 1.0f);
    // Added after some messages were played. Those still take up their places, so this one is
    // dropped as well.
    client.AddMessage(message, 2.0f);
    EXPECT_EQ(client.GetPendingCount() + client.GetReleasedCount(), Replays::CSpectateClient::kMaxMessages)
        << "played messages count: a restart plays them again";
}
