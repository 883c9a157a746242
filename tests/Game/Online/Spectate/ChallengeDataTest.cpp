/*
 * Covers the path of a stored challenge from download to playable replay. The document's JSON
 * gives metadata and a base64 coded, zlib packed recording, which is inflated and then split into
 * one spectate client per side. The first tests feed recordings and documents directly to the
 * static parsing functions, with many damaged variants that must be refused. The fixture at the
 * end runs the same path through the file client against a loopback document server, including
 * failed, cancelled and orphaned requests.
 */
#include "Game/Match/Managers/ReplayManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Support/LogCapture.h"
#include "Support/RecordingBytes.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackDocsSession.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/MemoryBufferCompression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace ChallengeDataTestDetail
{
constexpr int kChallengeAppID = 2;
constexpr const char *kChallengeSecret = "challenge-secret";

using recording_bytes::PutRecordingRecord;
using recording_bytes::PutRecordingUInt32;
using recording_bytes::RecordingHeader;

using recording_bytes::kRecordingHandshakeRecords;
using recording_bytes::PutRecordingHandshake;

// A null last makes a tick that stands on its own; otherwise the tick is built as the successor of
// the given one.
LegacyNet::CGameNetTickMessage ChallengeTick(std::int32_t round, const LegacyNet::CGameNetTickMessage *last)
{
    return recording_bytes::RecordingTick(round, last);
}

// Both sides' hand-shake records, then side 0's ticks of rounds 3 and 14 (delta coded) and side 1's of round 12.
std::string TwoSidedRecording()
{
    const LegacyNet::CGameNetTickMessage first = ChallengeTick(3, nullptr);
    const LegacyNet::CGameNetTickMessage second = ChallengeTick(14, &first);
    // The header announces all records, including the one for side 7 that is skipped on reading,
    // hence 4 more than the two hand-shakes.
    std::string out = RecordingHeader(2 * kRecordingHandshakeRecords + 4);
    PutRecordingHandshake(out, 0.5, 0);
    PutRecordingHandshake(out, 1.5, 1);
    PutRecordingRecord(out, 2.0, 0, first);
    PutRecordingRecord(out, 3.0, 7, first); // neither side: skipped
    PutRecordingRecord(out, 4.0, 0, second);
    // Side 1's tick has no predecessor, because delta coding runs within one side and side 0's
    // ticks cannot serve as its base.
    PutRecordingRecord(out, 5.0, 1, ChallengeTick(12, nullptr));
    return out;
}

std::string ChallengeCompress(const std::string &data)
{
    return recording_bytes::CompressRecording(data);
}

std::string ChallengeDoc(const std::string &metadata, const std::string &replayData)
{
    return recording_bytes::RecordingDocument(metadata, replayData);
}

// The rules are one text with a semicolon after each entry, so "Speedy;" must read as a single
// rule without an empty second one. The guest has only a name, which shows that loadout and hand
// may be absent.
const char *const kChallengeGoodMetadata =
    R"({"map":"Meadow","match_game_mode_string":"Assault","rules":"Speedy;","rules_icon":"rule_speed",)"
    R"("starting_round":4,"players":{"host":{"name":"Ann","loadout":["TestTower","RoadSpikes"],"hand":[3,7]},)"
    R"("guest":{"name":"Bo"}}})";
} // namespace ChallengeDataTestDetail

using namespace ChallengeDataTestDetail;

TEST(ChallengeData, DigestReplaySplitsTheRecordingAndKeepsTheHighestRound)
{
    Replays::tSpectateClients clients;
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplayData(clients, TwoSidedRecording()));
    EXPECT_EQ(clients[0].GetHighestTickRound(), 14);
    EXPECT_EQ(clients[1].GetHighestTickRound(), 12);
    // The sides become ready at 0.5 and 1.5 seconds, and both clients get the later time so that
    // they share one clock.
    EXPECT_EQ(clients[0].GetBaseTime(), 1.5f) << "the later ready time";
    EXPECT_EQ(clients[1].GetBaseTime(), 1.5f);

    // Hand-shakes from both sides are enough for a recording to be accepted; without ticks the
    // highest round stays 0.
    Replays::tSpectateClients untouched;
    std::string onlyInfo = RecordingHeader(2 * kRecordingHandshakeRecords);
    PutRecordingHandshake(onlyInfo, 0.0, 0);
    PutRecordingHandshake(onlyInfo, 0.0, 1);
    ASSERT_TRUE(Replays::CSpectateClient::DigestReplayData(untouched, onlyInfo));
    EXPECT_EQ(untouched[0].GetHighestTickRound(), 0) << "no ticks";
}

TEST(ChallengeData, DigestReplayRefusesDamagedRecordings)
{
    const std::string good = TwoSidedRecording();
    // A record starts with four 32-bit words, the last of which is its length. Here all are zero,
    // so the record is complete but empty.
    std::string zeroLength = RecordingHeader(1);
    PutRecordingUInt32(zeroLength, 0);
    PutRecordingUInt32(zeroLength, 0);
    PutRecordingUInt32(zeroLength, 0);
    PutRecordingUInt32(zeroLength, 0);
    // The header claims 1000 bytes and only three follow.
    std::string longHeader;
    PutRecordingUInt32(longHeader, 1000);
    longHeader += "abc";
    // A record that claims 4 GiB: refused against the bytes left, before anything is allocated.
    std::string hugeRecord = RecordingHeader(1);
    for (const std::uint32_t word : {0u, 0u, 0u, 0xFFFFFFFFu})
        PutRecordingUInt32(hugeRecord, word);
    std::string hugeHeader;
    PutRecordingUInt32(hugeHeader, 0xFFFFFFFFu);
    // Complete and well formed, but side 1 never appears, so only one of the two clients can
    // become ready.
    std::string oneSide = RecordingHeader(kRecordingHandshakeRecords);
    PutRecordingHandshake(oneSide, 0.0, 0);
    struct SCase
    {
        const char *what;
        std::string data;
        const char *log;
    };
    // The expected messages tell the kinds of damage apart. A record or header that runs past the
    // end is a parsing error, while a missing side is only noticed after reading. The last case
    // writes a little-endian 15 over the four bytes at offset 21, so reading goes on after the
    // real records and finds no data. Its literal needs the explicit length 4, because the zero
    // bytes would otherwise end the string.
    const std::vector<SCase> cases = {
        {"three bytes", "abc", "Error parsing replay data"},
        {"header longer than the data", longHeader, "Error parsing replay data"},
        {"no records", RecordingHeader(0), "One or both spectate clients aren't ready to proceed"},
        {"one side only", oneSide, "One or both spectate clients aren't ready to proceed"},
        {"a record of length 0", zeroLength, "Replay has no data"},
        {"last record cut short", good.substr(0, good.size() - 2), "Error parsing replay data"},
        {"a record length of 2^32-1", hugeRecord, "Error parsing replay data"},
        {"a header length of 2^32-1", hugeHeader, "Error parsing replay data"},
        {"more records than data", good.substr(0, 21) + std::string("\x0F\0\0\0", 4) + good.substr(25),
         "Replay has no data"},
    };
    for (const SCase &c : cases)
    {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy the
        // search below.
        CLogCapture log;
        Replays::tSpectateClients clients;
        EXPECT_FALSE(Replays::CSpectateClient::DigestReplayData(clients, c.data)) << c.what;
        EXPECT_NE(log.Text().find(c.log), std::string::npos) << c.what << ": " << log.Text();
    }
    // A missing replay is refused with a plain false even when the clients exist.
    auto shared = std::make_shared<Replays::tSpectateClients>();
    EXPECT_FALSE(Replays::CSpectateClient::DigestReplay(shared, nullptr));
}

TEST(ChallengeData, DocumentReadsTheMetadataAndTheInflatedReplay)
{
    Replays::CReplay replay;
    std::string failure;
    ASSERT_TRUE(Replays::CReplayManager::ReadChallengeDocument(ChallengeDoc(kChallengeGoodMetadata, TwoSidedRecording()), replay,
                                                               failure))
        << failure;
    EXPECT_EQ(replay.metadata.map, "Meadow");
    EXPECT_EQ(replay.metadata.match_game_mode_string, "Assault");
    EXPECT_EQ(replay.metadata.rules, std::vector<std::string>({"Speedy"}));
    EXPECT_EQ(replay.metadata.rules_icon, "rule_speed");
    EXPECT_EQ(replay.metadata.starting_round, 4);
    EXPECT_EQ(replay.metadata.players[0].name, "Ann");
    EXPECT_EQ(replay.metadata.players[0].loadout, std::vector<std::string>({"TestTower", "RoadSpikes"}));
    EXPECT_EQ(replay.metadata.players[0].hand, std::vector<std::uint32_t>({3, 7}));
    // The document carries no match id, and reading it must not make one up.
    EXPECT_TRUE(replay.matchID.empty());
    EXPECT_EQ(replay.metadata.players[1].name, "Bo");
    // Byte for byte the recording that was packed, so base64 and compression are fully undone.
    EXPECT_EQ(replay.replayData, TwoSidedRecording());
}

TEST(ChallengeData, DocumentFailuresAreNamedAndLeaveTheReplayAlone)
{
    // The raw recording goes to ChallengeDoc, which packs it itself; the encoded form is for the
    // case that writes its JSON by hand.
    const std::string data = TwoSidedRecording();
    const std::string encoded = Base64Encode(ChallengeCompress(data));
    // Nine MiB of zeros pack into a few KiB: inflating must stop at the limit.
    const std::string bomb = Base64Encode(ChallengeCompress(std::string(9u << 20, '\0')));
    struct SCase
    {
        const char *what;
        std::string text;
        const char *failure;
    };
    // The cases fail at successive stages: parsing, match data, inner metadata, replay text,
    // base64, inflating, then single properties. "AAAA" is valid base64 for three zero bytes,
    // which are no zlib stream. The two MiB document is valid JSON without metadata, yet it fails
    // with the message for the file data, so its size is checked before its content.
    const std::vector<SCase> cases = {
        {"not JSON", "{", "Challenge failed to parse."},
        {"nested beyond the limit", std::string(40, '[') + std::string(40, ']'), "Challenge failed to parse."},
        {"no match data", R"({"replay":"AA=="})", "Failed to read challenge matchdata"},
        {"no inner metadata", R"({"metadata":{},"replay":"AA=="})", "Failed to read challenge metadata"},
        {"no replay", R"({"metadata":{"metadata":{}}})", "Failed to read challenge replaydata"},
        {"replay not base64", R"({"metadata":{"metadata":{}},"replay":"!!!"})", "Failed to b64 decode file data"},
        {"replay not zlib", R"({"metadata":{"metadata":{}},"replay":"AAAA"})", "Failed to decompress file data"},
        {"replay inflating beyond the limit", R"({"metadata":{"metadata":{}},"replay":")" + bomb + "\"}",
         "Failed to decompress file data"},
        {"mode not a text", ChallengeDoc(R"({"match_game_mode_string":5})", data),
         "Error reading property \"match_game_mode_string\""},
        {"a tower that is no text", ChallengeDoc(R"({"players":{"host":{"loadout":[5]}}})", data),
         "Error reading property"},
        {"two MiB document", "{\"pad\":\"" + std::string(2u << 20, 'x') + "\",\"replay\":\"" + encoded + "\"}",
         "Failed to read challenge file data as string"},
    };
    for (const SCase &c : cases)
    {
        Replays::CReplay replay;
        // A marker value: a failure at a late stage must not leave a half-filled replay behind.
        replay.replayData = "kept";
        std::string failure;
        EXPECT_FALSE(Replays::CReplayManager::ReadChallengeDocument(c.text, replay, failure)) << c.what;
        // Searching backwards from position 0 tests for a prefix, since some failures add details
        // after the fixed text.
        EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.what << ": " << failure;
        EXPECT_EQ(replay.replayData, "kept") << c.what;
    }
}

TEST(ChallengeData, ChallengeIDsThatCouldChangeTheAddressAreRefused)
{
    struct SCase
    {
        std::string id;
        bool allowed;
    };
    // The id becomes the last part of a path, so slashes, dots and query characters are refused,
    // while letters, digits, underscore and hyphen pass. The length may be 1 to 64.
    const std::vector<SCase> cases = {{"1F4U2RBN6", true},         {"a_b-C9", true},  {"", false},
                                      {"../users", false},         {"a/b", false},    {"a?b=1", false},
                                      {std::string(64, 'a'), true}, {std::string(65, 'a'), false}};
    Replays::CReplayManager manager;
    for (const SCase &c : cases)
    {
        EXPECT_EQ(Replays::CReplayManager::IsChallengeIDAllowed(c.id), c.allowed) << c.id;
        if (!c.allowed)
        {
            // An id of 0 means that no request was started; the accepted requests further down
            // return a nonzero id.
            EXPECT_EQ(manager.RequestChallengeData(c.id, [](Replays::tSharedReplay, const QXError *) {}), 0u) << c.id;
        }
    }
}

// Connects a real file client to a loopback document server and keeps the names of the analytics
// events sent meanwhile. Requests only make progress while WaitIdle delivers, so a test can act
// between sending a request and its answer.
class ChallengeDataLoopback : public ::testing::Test
{
protected:
    // What a callback delivered. The count shows that it came exactly once or not at all, and of
    // the error only its presence is kept, because the pointer need not outlive the callback.
    struct SAnswer
    {
        int calls = 0;
        Replays::tSharedReplay replay;
        bool error = false;
    };

    void SetUp() override
    {
        m_server = std::make_unique<CLoopbackDocsSession>(kChallengeSecret, kChallengeAppID, 5);
        ASSERT_TRUE(m_server->ready);
        m_fileIO = std::make_unique<CTempFolderFileIO>();
        ASSERT_TRUE(m_fileClient.Init(m_fileIO.get(), nullptr));
        m_manager = std::make_unique<Replays::CReplayManager>();
        // The manager gets plain pointers to the file client and file access, so both must outlive
        // it.
        m_manager->SetFileClient(&m_fileClient, m_fileIO.get());
        // The analytics object is a singleton and this sink captures the fixture, so TearDown has
        // to remove it before the fixture is destroyed.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            m_events.push_back(event.GetName());
        });
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        // The manager goes before the server and the file client. Resetting it is harmless when a
        // test has already done so.
        m_manager.reset();
        m_server.reset();
    }

    // Puts a document where the manager will ask for it: the challenges folder of the app the
    // server was set up with.
    void Store(const std::string &id, const std::string &text)
    {
        m_server->docs->SetFile("/appdocs/" + std::to_string(kChallengeAppID) + "/challenges/" + id, text);
    }
    // The callback writes through a reference, so the answer must stay in scope until WaitIdle has
    // drained the request.
    std::uint32_t Request(const std::string &id, SAnswer &answer)
    {
        return m_manager->RequestChallengeData(id, [&answer](Replays::tSharedReplay replay, const QXError *error) {
            ++answer.calls;
            answer.replay = std::move(replay);
            answer.error = error != nullptr;
        });
    }
    // Delivers until the file client has no tasks left, which also covers downloads whose request
    // was cancelled. The result is false if that point is not reached.
    bool WaitIdle()
    {
        return m_server->DeliverUntil([this] { return m_fileClient.GetImpl()->GetTaskCount() == 0; });
    }

    std::unique_ptr<CLoopbackDocsSession> m_server;
    // Declared before the file client that points to it, so it is destroyed after it.
    std::unique_ptr<CTempFolderFileIO> m_fileIO;
    QXFileClient m_fileClient;
    std::unique_ptr<Replays::CReplayManager> m_manager;
    std::vector<std::string> m_events;
};

TEST_F(ChallengeDataLoopback, StoredChallengeArrivesAndItsReplayDigests)
{
    Store("1F4U2RBN6", ChallengeDoc(kChallengeGoodMetadata, TwoSidedRecording()));
    SAnswer answer;
    const std::uint32_t id = Request("1F4U2RBN6", answer);
    ASSERT_NE(id, 0u);
    // Nothing has been delivered yet, so the request must still be open here and closed once the
    // callback has run.
    EXPECT_TRUE(m_manager->IsPending(id));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.error);
    ASSERT_NE(answer.replay, nullptr);
    EXPECT_EQ(answer.replay->metadata.map, "Meadow");
    EXPECT_FALSE(m_manager->IsPending(id));
    auto clients = std::make_shared<Replays::tSpectateClients>();
    EXPECT_TRUE(Replays::CSpectateClient::DigestReplay(clients, answer.replay));
    // One request to the server is enough; the document is not fetched twice.
    EXPECT_EQ(m_server->docs->CountRequests("/challenges/1F4U2RBN6"), 1);
}

TEST_F(ChallengeDataLoopback, FailedDownloadsAndUnusableDocumentsCallBackOnceWithNothingAndAnError)
{
    // These three documents download without trouble and fail only when they are read. The id
    // "missing" is never stored, so its download itself fails.
    Store("big", "{\"pad\":\"" + std::string(2u << 20, 'x') + "\"}");
    Store("bomb", R"({"metadata":{"metadata":{}},"replay":")" + Base64Encode(ChallengeCompress(std::string(9u << 20, 'z'))) +
                      "\"}");
    Store("nometa", R"({"replay":"AA=="})");
    struct SCase
    {
        const char *id;
        // Whether the failure comes from the web API and so sends an analytics event. The callback
        // gets an error in every case, whatever this says.
        bool error;
        const char *log;
    };
    for (const SCase &c : {SCase {"missing", true, "Error getting challenge data"},
                           SCase {"big", false, "Exception in challenge data handling Failed to read challenge file"},
                           SCase {"bomb", false, "Exception in challenge data handling Failed to decompress file data"},
                           SCase {"nometa", false, "Exception in challenge data handling Failed to read challenge matchdata"}})
    {
        // The sink keeps adding to this list, so events of the previous case must go first.
        m_events.clear();
        CLogCapture log;
        SAnswer answer;
        ASSERT_NE(Request(c.id, answer), 0u) << c.id;
        ASSERT_TRUE(WaitIdle()) << c.id;
        EXPECT_EQ(answer.calls, 1) << c.id;
        EXPECT_EQ(answer.replay, nullptr) << c.id;
        // An unusable document is an error too, though not the web API's: no analytics event for it.
        EXPECT_TRUE(answer.error) << c.id;
        // Only the named event is counted; other analytics events may come and go without effect.
        EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "challengeDataError"), c.error ? 1 : 0) << c.id;
        EXPECT_EQ(log.Count(c.log), 1u) << log.Text();
    }
}

TEST_F(ChallengeDataLoopback, CancelledRequestsAndAGoneManagerAreNeverCalledBack)
{
    Store("one", ChallengeDoc(kChallengeGoodMetadata, TwoSidedRecording()));
    Store("two", ChallengeDoc(kChallengeGoodMetadata, TwoSidedRecording()));
    SAnswer cancelled;
    const std::uint32_t id = Request("one", cancelled);
    ASSERT_NE(id, 0u);
    // The first request is given up by its id, the second by destroying the manager while the
    // download is still open.
    m_manager->CancelRequest(id);
    SAnswer orphaned;
    ASSERT_NE(Request("two", orphaned), 0u);
    m_manager.reset();
    // The downloads are drained before the counts are checked; otherwise a late callback would go
    // unnoticed and would write to answers that are out of scope.
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(orphaned.calls, 0);
}
