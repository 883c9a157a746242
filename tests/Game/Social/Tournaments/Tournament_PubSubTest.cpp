/*
 * Runs the tournament channel code against a loopback web API with pub/sub channels of its own.
 * One direction publishes scripted messages at chosen times, reads the channel and looks at the
 * record folded from them; the other sends through the client and counts requests and stored
 * messages. Records are compared as serialized text, so a difference in a serialized field shows.
 * Several tests tear the fixture down and set it up again for each case, because the cases share
 * one channel name and would otherwise see each other's messages.
 */
#include "Game/Social/Tournaments/Tournament_PubSub.h"

#include "Events/Observer.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Serialization/jsoncpp_archive.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "Support/WebAPI/SignedInSession.h"
#include "servers/WebAPI/LoopbackPubSub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TournamentChannelTest
{
using namespace Tournament;
using namespace Tournament::Tournament_PubSub;

// A made-up secret of the right form, for tests only.
const std::string kSecret = "5A2FFD9128953CB8";
constexpr int kLive = 3;
constexpr const char *kHost = "host";
constexpr const char *kService = "tournament-service";
constexpr const char *kChannel = "tournament_t-1";
// Earlier than the scripted messages, which start at 200, so the create comes first when the
// channel is sorted by time.
constexpr std::uint64_t kCreatedAt = 100;
// Added to the date of a result reported by a player, so that a relay result has this long to come
// before it.
constexpr std::uint64_t kWaitForRelay = 1000;

// The creator is a player here, which is why the expected player lists begin with the host though
// no join of his is published. He takes one of the places, so a limit of 4 leaves three.
STournamentData Created(std::int32_t maxPlayers = 4)
{
    STournamentData tournament("t-1");
    tournament.creator = kHost;
    tournament.rules.maxPlayers = maxPlayers;
    tournament.rules.minPlayers = 2;
    tournament.rules.mapsPerGame = 1;
    tournament.rules.creatorIsPlayer = true;
    tournament.rules.waitForRelayResult = kWaitForRelay;
    return tournament;
}

std::string Document(const STournamentData &tournament)
{
    std::string text;
    // Does not stop the test on failure, so a comparison further on may then work with incomplete
    // text.
    EXPECT_TRUE(jsoncpp_archive().Serialize(tournament, text, false));
    return text;
}

// The parameters run round, match, map, side while the text has the keys in alphabetical order.
// All four are plain integers, so the compiler does not notice a swapped pair.
std::string PositionText(std::int32_t round, std::int32_t match, std::int32_t map, std::int32_t side)
{
    return R"({"map":)" + std::to_string(map) + R"(,"match":)" + std::to_string(match) + R"(,"round":)" +
           std::to_string(round) + R"(,"side":)" + std::to_string(side) + "}";
}

// {"id", "position"} with the position document as a string.
std::string LeavePayload(const std::string &id, const std::string &position)
{
    // The position travels as a string inside the JSON, so its quotes need a backslash. Nothing
    // else is escaped, which is enough for position text made of keys and numbers.
    std::string escaped;
    for (char c : position)
    {
        if (c == '"')
            escaped += '\\';
        escaped += c;
    }
    return R"({"id":")" + id + R"(","position":")" + escaped + R"("})";
}

// The scripts fill this by position, in the order type, time, sender, payload. Publishing passes
// the fields on in another order, so changing this one means changing each script.
struct SMessage
{
    std::uint64_t type;
    std::uint64_t createdAt;
    std::string sender;
    std::string payload;
};

// Collects the channel's events.
class CEvents : public CObserver<IsInTournamentEvent>
{
public:
    // Copies the fields, so that tests can look at them after the event itself is gone.
    void HandleEvent(IsInTournamentEvent *event, bool &) override
    {
        inbox.push_back({event->m_success, event->m_tournamentID, event->m_openTournamentID, event->m_seasonID,
                         event->m_time});
    }
    struct SInbox
    {
        bool success;
        std::string tournament;
        std::string open;
        std::string season;
        std::uint64_t time;
    };
    std::vector<SInbox> inbox;
};

// The pub/sub module of the web-API client against the loopback's channels, signed in as "host".
class TournamentChannel : public ::testing::Test
{
protected:
    // Built from the bottom up: the client first, then the channels on its API, then the manager
    // and the sessions. Tests with many cases call this again after a tear-down.
    void SetUp() override
    {
        Settings::Reset();
        Settings::service_senders = {kService};
        m_client = std::make_unique<CLoopbackClient>(kSecret, kLive);
        // When the framework runs the set-up, a failure here skips the test. Called from inside a
        // test it leaves only this method, and the test goes on.
        ASSERT_TRUE(m_client->trusted);
        m_pubSub = std::make_unique<CLoopbackPubSub>(m_client->api);
        // The registry is set before the manager is initialised, and tear-down clears it in the
        // same order, so that each initialisation works with the registry meant for it.
        QXManager::Instance()->SetModuleRegistry(&m_registry);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        for (const char *user : {kHost, "p1", "p2", "p3"})
            m_pubSub->AddSession(std::string("session-") + user, user);
        // The session decides who is the sender of what the client sends; the other users'
        // messages are put on the channel directly.
        StoreSignedInSession(kHost);
        m_events.Subscribe(&m_eventManager);
    }
    void TearDown() override
    {
        m_events.Subscribe(nullptr);
        StoreSignedInSession("");
        // Lets go of the modules made here.
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        // The channels were built on the client's API, so they go before the client.
        m_pubSub.reset();
        m_client.reset();
        Settings::Reset();
    }

    // Puts messages straight on the channel with any sender and date, past the client. This is how
    // other players, the service and forgers speak.
    void Publish(const std::vector<SMessage> &messages)
    {
        for (const SMessage &message : messages)
            m_pubSub->PublishAt(kChannel, message.sender, message.type, message.payload, message.createdAt);
    }
    // The create message of the record, from its creator.
    void PublishCreated(const STournamentData &tournament)
    {
        Publish({{EKind::kCreate, kCreatedAt, kHost, Document(tournament)}});
    }

    // One channel read of the record at the server time given; the record the callback got.
    std::optional<STournamentData> Read(const STournamentData &tournament, std::uint64_t serverTime)
    {
        // The server's time decides whether a start in the channel has been reached, so each read
        // names its own.
        m_pubSub->SetTime(serverTime);
        std::optional<STournamentData> result;
        // Kept apart from the result, so that a failed read also ends the wait and comes back as
        // an empty optional.
        bool done = false;
        UpdateTournamentData(&m_eventManager, 0, tournament,
                             [&](bool success, EError, STournamentData read, std::uint64_t) {
                                 done = true;
                                 if (success)
                                     result = std::move(read);
                             },
                             3);
        EXPECT_TRUE(m_client->RunUntil([&] { return done; }));
        return result;
    }

    // Counts requests, failed ones included, whereas the channel's own count covers stored
    // messages. The two differ when a send is repeated.
    std::size_t SendCalls() const
    {
        std::size_t sends = 0;
        for (const SWebAPICall &call : m_client->api.GetCalls())
            sends += call.path == "/pubsub/global/send" ? 1 : 0;
        return sends;
    }

    // Lives as long as the fixture object and is not reset by a new set-up, so its counts run on
    // across the cases of one test.
    CLogCapture m_log;
    QXModuleRegistry m_registry;
    CEventManager m_eventManager;
    CEvents m_events;
    std::unique_ptr<CLoopbackClient> m_client;
    std::unique_ptr<CLoopbackPubSub> m_pubSub;
};

TEST_F(TournamentChannel, FoldsEachKindAsTheChannelRulesSay)
{
    // Side 1 of the first map of the first match in round 0.
    const std::string leaveAtPosition = LeavePayload("p1", PositionText(0, 0, 0, 1));
    struct Case
    {
        const char *name;
        std::int32_t maxPlayers;
        bool open;
        std::vector<SMessage> messages;
        std::uint64_t serverTime;
        std::function<void(const STournamentData &)> check;
    };
    // A start message holds a delay. In the first row, 1000 sent at 200 puts the start at 1200, so
    // the join at 300 counts and the one at exactly 1200 does not.
    const std::vector<Case> cases = {
        {"a join at or after the start is ignored",
         4,
         false,
         {{EKind::kStart, 200, kHost, "1000"}, {EKind::kJoin, 300, "p1", "p1"}, {EKind::kJoin, 1200, "p2", "p2"}},
         1300,
         [](const STournamentData &t) { EXPECT_EQ(t.players, (std::vector<std::string>{kHost, "p1"})); }},
        {"a second join of one id and joins past the limit are ignored",
         4,
         false,
         {{EKind::kJoin, 200, "p1", "p1"},
          {EKind::kJoin, 201, "p1", "p1"},
          {EKind::kJoin, 202, "p2", "p2"},
          {EKind::kJoin, 203, "p3", "p3"},
          {EKind::kJoin, 204, "p4", "p4"}},
         500,
         [](const STournamentData &t) {
             // The repeated p1 uses up no place. Host, p1, p2 and p3 fill the four, and p4 is left
             // out.
             EXPECT_EQ(t.players, (std::vector<std::string>{kHost, "p1", "p2", "p3"}));
         }},
        {"an open's record takes 1051 from the service and no 1002",
         4,
         true,
         {{EKind::kJoin, 200, "p1", "p1"}, {EKind::kJoinOpen, 201, kService, R"({"id":"p2"})"}},
         500,
         [](const STournamentData &t) {
             // The player's own join does not count in an open, so p1 is missing, and p2 is there
             // because the service named him.
             EXPECT_EQ(t.players, (std::vector<std::string>{kHost, "p2"}));
             EXPECT_TRUE(t.HasJoined("p2"));
         }},
        {"a leave after the start is filed by its position and keeps the player",
         4,
         false,
         {{EKind::kJoin, 200, "p1", "p1"}, {EKind::kStart, 210, kHost, "100"}, {EKind::kLeave, 400, "p1", leaveAtPosition}},
         350,
         [](const STournamentData &t) {
             // The start falls at 210 + 100 = 310, before the leave at 400. From then on a leave
             // is a matter for the match and does not shorten the player list.
             EXPECT_EQ(t.players, (std::vector<std::string>{kHost, "p1"}));
             ASSERT_EQ(t.roundMessages.count(0), 1u);
             EXPECT_EQ(t.roundMessages.at(0).at(0).at(0).messages.size(), 1u);
             // Filed under its map and not held in the queue as well, so it cannot be applied
             // twice.
             for (const auto &held : t.queuedMessages)
                 EXPECT_NE(held.type, EKind::kLeave);
         }},
        {"a ready flag without \"ready\" is true; one for a stranger changes nothing",
         4,
         false,
         {{EKind::kJoin, 200, "p1", "p1"},
          {EKind::kReady, 201, "p1", R"({"id":"p1"})"},
          {EKind::kReady, 202, "p2", R"({"id":"p2","ready":true})"}},
         500,
         [](const STournamentData &t) { EXPECT_EQ(t.readyStates, (std::map<std::string, bool>{{"p1", true}})); }},
        {"a start of \"5000\" at t sets startAt t + 5000 while folding",
         4,
         false,
         {{EKind::kStart, 300, kHost, "5000"}},
         400,
         [](const STournamentData &t) {
             // 300 + 5000 = 5300. The read at 400 comes before that, so the tournament is still
             // pending.
             EXPECT_EQ(t.state.startAt, 5300u);
             EXPECT_EQ(t.state.state, ETournamentState::Pending);
         }},
        {"1098 on a Done tournament keeps Done and marks it completed and cancelled",
         4,
         false,
         {{EKind::kModifyState, 200, kHost,
           R"({"completed":false,"expiresIn":0,"isPublic":true,"startAt":0,"state":"Done"})"},
          {EKind::kCancelled, 300, kService, ""}},
         500,
         [](const STournamentData &t) {
             // The state message had set completed to false, so the true below comes from the
             // cancellation.
             EXPECT_EQ(t.state.state, ETournamentState::Done);
             EXPECT_TRUE(t.state.completed);
             EXPECT_TRUE(t.state.cancelled);
         }},
        {"a reported result is dated later by the relay wait and sorts after relay results",
         4,
         false,
         {{EKind::kReportedResult, 300, kHost, R"({"matchId":"m","position":)" + PositionText(0, 0, 0, 0) + R"(,"result":"TR_WIN"})"},
          {EKind::kRelayResult, 800, kService, R"({"matchId":"m","position":)" + PositionText(0, 0, 0, 0) + R"(,"results":[1,2]})"}},
         500,
         [](const STournamentData &t) {
             // Dated 300 + 1000 = 1300, the player's report sorts after the relay result at 800
             // although it was sent first.
             const auto &list = t.roundMessages.at(0).at(0).at(0).messages;
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0].type, EKind::kRelayResult);
             EXPECT_EQ(list[1].type, EKind::kReportedResult);
             EXPECT_EQ(list[1].createdAt, 300 + kWaitForRelay);
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case writes to the same channel, so it needs an empty one.
        TearDown();
        SetUp();
        STournamentData created = Created(c.maxPlayers);
        if (c.open)
        {
            created.open.openId = "open-1";
            created.open.seasonId = "season-1";
        }
        PublishCreated(created);
        Publish(c.messages);
        // Starts from a record with nothing but an id, so everything checked has come from the
        // channel.
        const std::optional<STournamentData> read = Read(STournamentData("t-1"), c.serverTime);
        ASSERT_TRUE(read.has_value());
        c.check(*read);
    }
}

TEST_F(TournamentChannel, AScriptedChannelFoldsAlikeInEitherAnswerOrderAndOnAFullReRead)
{
    PublishCreated(Created(4));
    // Two joins share the time 200, so time alone does not settle their order; p1 must still come
    // before p2 whichever way the channel lists them.
    Publish({{EKind::kJoin, 200, "p1", "p1"},
             {EKind::kJoin, 200, "p2", "p2"},
             {EKind::kJoin, 201, "p3", "p3"},
             {EKind::kStart, 300, kHost, "100"},
             {EKind::kJoin, 500, "p4", "p4"}});
    const std::optional<STournamentData> oldestFirst = Read(STournamentData("t-1"), 1000);
    ASSERT_TRUE(oldestFirst.has_value());
    // The same messages, listed the other way round by the server. The fold has to sort them
    // itself.
    m_pubSub->SetNewestFirst(true);
    const std::optional<STournamentData> newestFirst = Read(STournamentData("t-1"), 1000);
    ASSERT_TRUE(newestFirst.has_value());
    EXPECT_EQ(Document(*oldestFirst), Document(*newestFirst));
    EXPECT_EQ(oldestFirst->players, (std::vector<std::string>{kHost, "p1", "p2", "p3"}));
    // The start at 300 + 100 = 400 has passed by the read at 1000, so the bracket has been drawn.
    EXPECT_FALSE(oldestFirst->bracket.rounds.empty());

    // The record read again from the start holds each message once.
    const std::optional<STournamentData> reRead = Read(*newestFirst, 1000);
    ASSERT_TRUE(reRead.has_value());
    EXPECT_EQ(Document(*reRead), Document(*oldestFirst));
    // The create, four joins and the start make six. The late join of p4 is held too, although it
    // adds no player.
    EXPECT_EQ(reRead->queuedMessages.size(), 6u);
    // A read from a mark, answered again with the newest message, takes it once.
    m_pubSub->SetRepeatsNewest(true);
    STournamentData marked = *reRead;
    // 500 is the date of the newest message, the join of p4, which the server now returns again at
    // the mark.
    marked.lastUpdated = 500;
    const std::optional<STournamentData> repeated = Read(marked, 1000);
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(repeated->queuedMessages.size(), 6u);
    EXPECT_EQ(Document(*repeated), Document(*oldestFirst));
}

TEST_F(TournamentChannel, ForgedMessagesChangeNothingAndLogOneLineEach)
{
    const std::vector<SMessage> base = {{EKind::kJoin, 200, "p1", "p1"}, {EKind::kJoin, 201, "p2", "p2"}};
    // Sent by p1 and naming p1 as creator; had it been taken, p1 would gain the creator's right to
    // start the tournament.
    STournamentData forgedCreator = Created(4);
    forgedCreator.creator = "p1";
    struct Case
    {
        const char *name;
        SMessage forged;
    };
    const Case cases[] = {
        {"a join naming another player", {EKind::kJoin, 300, "p1", "p3"}},
        {"a start from a joiner", {EKind::kStart, 300, "p1", "10"}},
        {"a second create changing the creator", {EKind::kCreate, 300, "p1", Document(forgedCreator)}},
        {"a relay result from a player",
         {EKind::kRelayResult, 300, "p1", R"({"matchId":"m","position":)" + PositionText(0, 0, 0, 0) + R"(,"results":[1,2]})"}},
        {"a leave of another player from a joiner", {EKind::kLeave, 300, "p2", LeavePayload("p1", PositionText(-1, -1, -1, -1))}},
    };
    PublishCreated(Created(4));
    Publish(base);
    // The yardstick: the same channel without a forgery, read at the same time as the cases. It is
    // a value of its own and outlives the rebuilds below.
    const std::optional<STournamentData> honest = Read(STournamentData("t-1"), 1000);
    ASSERT_TRUE(honest.has_value());
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The log runs on across the cases, so each one measures the growth and not the total.
        const std::size_t refusedBefore = m_log.Count("Refused channel message");
        PublishCreated(Created(4));
        Publish(base);
        Publish({c.forged});
        const std::optional<STournamentData> read = Read(STournamentData("t-1"), 1000);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Document(*read), Document(*honest));
        // A refused message is not put in the queue either, so a later fold of the record cannot
        // bring it back.
        EXPECT_EQ(read->queuedMessages.size(), honest->queuedMessages.size());
        // Covers the forged relay result and the forged leave, which would otherwise be candidates
        // for filing under a match.
        EXPECT_TRUE(read->roundMessages.empty());
        EXPECT_EQ(m_log.Count("Refused channel message") - refusedBefore, 1u);
    }
}

TEST_F(TournamentChannel, SendsAsOftenAsTheAttemptsAllow)
{
    struct Case
    {
        std::int32_t attempts;
        bool serverFails;
        std::size_t sends;
        bool success;
    };
    // An attempt count of 0 still sends once. Failing sends use up the whole count, and a success
    // ends the attempts at the first.
    const Case cases[] = {{0, false, 1, true}, {1, true, 1, false}, {3, true, 3, false}, {3, false, 1, true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.attempts << (c.serverFails ? " failing" : ""));
        TearDown();
        SetUp();
        m_client->api.SetFault("/pubsub/global/send", c.serverFails ? eWebAPIFault::ServerError : eWebAPIFault::None);
        // Empty until the callback has run, so it shows both that an answer came and which one it
        // was.
        std::optional<bool> outcome;
        STournamentData sent;
        SendJoinTournamentMessage(&m_eventManager, 0, Created(4),
                                  [&](bool success, EError error, STournamentData record) {
                                      outcome = success;
                                      sent = std::move(record);
                                      EXPECT_EQ(error, success ? ERR_TOURNAMENT_NO_ERROR : ERR_TOURNAMENT_UNKNOWN);
                                  },
                                  c.attempts, std::string());
        ASSERT_TRUE(m_client->RunUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.success);
        EXPECT_EQ(SendCalls(), c.sends);
        EXPECT_EQ(Document(sent), Document(Created(4))) << "sending never changes the record";
    }
    // One failure in the middle of three attempts: sent again, stamped with the signed-in player.
    TearDown();
    SetUp();
    // Makes one send fail, so the second attempt goes through: two requests, one stored message.
    m_pubSub->FailSend(1);
    // The time the server gave the message, needed because the start is worked out from it and not
    // from the time of the call.
    std::optional<std::uint64_t> stamped;
    SendStartTournamentMessage(&m_eventManager, 0, Created(4), 5000,
                               [&](bool success, EError, STournamentData, std::uint64_t time) {
                                   EXPECT_TRUE(success);
                                   stamped = time;
                               },
                               3);
    ASSERT_TRUE(m_client->RunUntil([&] { return stamped.has_value(); }));
    EXPECT_EQ(SendCalls(), 2u);
    EXPECT_EQ(m_pubSub->CountMessages(kChannel), 1u);
    // Reads onto the created record and not a bare id, because this channel holds a start but no
    // create message. The start counts only if its sender is the creator, the host.
    const std::optional<STournamentData> read = Read(Created(4), 2000);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->state.startAt, *stamped + 5000) << "the loopback stamped the sender from the session";
}

TEST_F(TournamentChannel, MapStatesGoOutAsTheirKinds)
{
    // The last three rows pass plain numbers: 4 and 6 go out as 1105 like a pending map, and 5 as
    // 1104 like a complete one.
    const std::pair<std::int32_t, std::uint64_t> cases[] = {{EMatchupState::TMS_Pending, 1105}, {EMatchupState::TMS_Matching, 1102},
                                                            {EMatchupState::TMS_InGame, 1103}, {EMatchupState::TMS_Complete, 1104},
                                                            {4, 1105}, {5, 1104}, {6, 1105}};
    for (const auto &[state, kind] : cases)
        EXPECT_EQ(MapStateKind(static_cast<EMatchupState::Enum>(state)), kind) << state;
    SBracketChange change;
    change.state = EMatchupState::TMS_Pending;
    bool done = false;
    SendMapStateMessage(&m_eventManager, 0, Created(4), change, [&](bool, EError, STournamentData) { done = true; }, 3);
    ASSERT_TRUE(m_client->RunUntil([&] { return done; }));
    const std::vector<SWebAPICall> calls = m_client->api.GetCalls();
    ASSERT_FALSE(calls.empty());
    // Looks into the body of the last request, since the kind chosen is not part of what the
    // callback reports.
    EXPECT_NE(calls.back().data.find("\"type\":1105"), std::string::npos) << calls.back().data;
}

TEST_F(TournamentChannel, TheInboxNamesTheFirstListedTournament)
{
    // Each message carries only some of the ids: the first a season, the second an open, the third
    // a tournament id with characters that are not allowed.
    m_pubSub->PostToUser(kHost, kInboxChannel, kService, EKind::kInbox, R"({"tournamentID":"older","seasonID":"s"})", 10);
    m_pubSub->PostToUser(kHost, kInboxChannel, kService, EKind::kInbox, R"({"tournamentID":"newer","openID":"o"})", 20);
    m_pubSub->PostToUser(kHost, kInboxChannel, kService, EKind::kInbox, R"({"tournamentID":"bad id!"})", 30);
    for (const bool newestFirst : {false, true})
    {
        SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
        m_pubSub->SetNewestFirst(newestFirst);
        // Cleared before each read, because the wait below ends as soon as the list has an entry.
        m_events.inbox.clear();
        ASSERT_TRUE(ReadTournamentInbox(&m_eventManager, 0));
        ASSERT_TRUE(m_client->RunUntil([&] { return !m_events.inbox.empty(); }));
        const CEvents::SInbox &answer = m_events.inbox.front();
        EXPECT_TRUE(answer.success);
        // The first listed message with a usable tournament id wins. With the newest first the bad
        // one at 30 is passed over, and the one at 20 is taken.
        EXPECT_EQ(answer.tournament, newestFirst ? "newer" : "older");
        // The open and the season come from different messages, so the answer is gathered over the
        // list and not taken from a single message.
        EXPECT_EQ(answer.open, "o");
        EXPECT_EQ(answer.season, "s");
        // The newest date counts even though its message was refused, so that a bad message does
        // not hold the inbox time back.
        EXPECT_EQ(answer.time, 30u);
    }
    // One line for each of the two reads.
    EXPECT_EQ(m_log.Count("an id is not an id"), 2u);
    // Signed out: nothing is read and no event follows.
    StoreSignedInSession("");
    m_events.inbox.clear();
    const std::size_t calls = m_client->api.GetCalls().size();
    EXPECT_FALSE(ReadTournamentInbox(&m_eventManager, 0));
    // Gives an answer that should not exist the chance to arrive before the list is checked.
    m_client->counting.ProcessCompletedRequests();
    EXPECT_TRUE(m_events.inbox.empty());
    EXPECT_EQ(m_client->api.GetCalls().size(), calls);
}
// The local servers' publish checks: a club-only tournament is created and joined by clan members only, and a
// create message of an unknown record or rules format is refused; switched off, everything goes out.
TEST_F(TournamentChannel, LocalServersRefuseClubStrangersAndUnknownFormatsAtPublish)
{
    struct Case
    {
        const char *name;
        std::uint64_t kind;
        bool clubOnly;
        std::int32_t recordVersion;
        std::int32_t rulesVersion;
        bool senderInClan;
        bool checksOn;
        bool stored;
    };
    // The formats accepted are record 2 and rules 9; 3 or 10 is one too new. The last two rows
    // repeat refused cases with the checks off and expect them stored.
    const Case cases[] = {
        {"open create by a stranger", EKind::kCreate, false, 2, 9, false, true, true},
        {"club create by a stranger", EKind::kCreate, true, 2, 9, false, true, false},
        {"club create by a member", EKind::kCreate, true, 2, 9, true, true, true},
        {"club join by a stranger", EKind::kJoin, true, 2, 9, false, true, false},
        {"club join by a member", EKind::kJoin, true, 2, 9, true, true, true},
        {"open join by a stranger", EKind::kJoin, false, 2, 9, false, true, true},
        {"newer record format", EKind::kCreate, false, 3, 9, true, true, false},
        {"newer rules format", EKind::kCreate, false, 2, 10, true, true, false},
        {"checks off: club join by a stranger", EKind::kJoin, true, 2, 9, false, false, true},
        {"checks off: newer record format", EKind::kCreate, false, 3, 9, false, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_pubSub->SetPublishChecks(c.checksOn);
        // Only the host can be a member, and only when the case says so; p1 counts as a stranger
        // throughout.
        m_pubSub->SetClanMembership([&](const std::string &user) { return c.senderInClan && user == kHost; });
        STournamentData tournament = Created(4);
        tournament.rules.isClubOnly = c.clubOnly;
        tournament.version = c.recordVersion;
        tournament.rules.version = c.rulesVersion;
        std::optional<bool> outcome;
        // A join needs an existing tournament, so its create message goes on the channel first,
        // with accepted formats, which leaves membership as the only thing under test.
        if (c.kind == EKind::kJoin)
        {
            // The tournament already exists, made by another player.
            tournament.creator = "p1";
            tournament.version = 2;
            tournament.rules.version = 9;
            // Written directly to the channel, where the publish checks do not apply: p1 is no
            // clan member, and still his club-only create is stored.
            Publish({{EKind::kCreate, kCreatedAt, "p1", Document(tournament)}});
            SendJoinTournamentMessage(&m_eventManager, 0, tournament,
                                      [&](bool success, EError, STournamentData) { outcome = success; }, 1,
                                      std::string());
        }
        else
            SendCreateTournamentMessage(&m_eventManager, 0, tournament,
                                        [&](bool success, EError, STournamentData, std::uint64_t) { outcome = success; },
                                        1);
        ASSERT_TRUE(m_client->RunUntil([&] { return outcome.has_value(); }));
        // The sender learns of a refusal through the callback, so the reported success has to
        // match what was stored.
        EXPECT_EQ(*outcome, c.stored);
        // A join case starts with one message, the create by p1. A refused join leaves 1 and an
        // accepted one makes 2, while a create case ends with 0 or 1.
        EXPECT_EQ(m_pubSub->CountMessages(kChannel), (c.kind == EKind::kJoin ? 1u : 0u) + (c.stored ? 1u : 0u));
    }
}
} // namespace TournamentChannelTest
