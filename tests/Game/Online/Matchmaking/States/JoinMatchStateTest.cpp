/*
 * Drives one join state at a time against a loopback web API and checks what a single answer leads
 * to: a successor state, a refusal event, a log line or a stopped state. The fixture builds the
 * state from its blueprint, settings and schedule. A test then scripts the join endpoint, runs one
 * frame so that the request goes out, and delivers the reply before it looks at the state. The
 * blueprint's flags have to be set before the state is made, and a refusal observer has to be
 * subscribed before the reply is delivered.
 */
#include "Game/Online/Matchmaking/States/JoinMatchState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace join_match_state_test
{
// A text that does not parse is reported together with the text, but the function carries on.
// get_obj throws when the value is not a JSON object, so pass an object and not an array or a bare
// value.
json_spirit::mObject JoinObjectFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

// The refusals a join reports, by name, in order.
class CJoinRefusals : public CObserver<MatchmakingEvents::CMatchFullEvent>,
                      public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                      public CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>,
                      public CObserver<MatchmakingEvents::CInvalidMatchEvent>
{
public:
    // Subscribe is inherited from four bases, so each call has to name its base; an unqualified
    // call would be ambiguous. An event type added to the class needs its own line here, or its
    // handler is not reached.
    explicit CJoinRefusals(CEventManager &events)
    {
        CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(&events);
        CObserver<MatchmakingEvents::CMatchmakingVersionMismatchEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(&events);
    }
    void HandleEvent(MatchmakingEvents::CMatchFullEvent *, bool &) override { names.push_back("full"); }
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist *, bool &) override { names.push_back("missing"); }
    void HandleEvent(MatchmakingEvents::CMatchmakingVersionMismatchEvent *event, bool &) override
    {
        // The running game's version comes first, the match's second, so a match made by 0.01 is
        // recorded as "version <local>/0.01".
        names.push_back("version " + event->m_localVersion + "/" + event->m_matchVersion);
    }
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent *, bool &) override { names.push_back("invalid"); }

    // Stays empty when nothing was refused, which is what the cases that proceed compare against.
    std::vector<std::string> names;
};

// The state gets the address of the blueprint, so the blueprint lives in the fixture and outlasts
// the states that the tests hold as locals.
class JoinMatchStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        settings = std::make_shared<MatchmakingBuckets::CExpansionSettings>();
        settings->ApplyConfiguration(JoinObjectFrom(
            R"({"bucket_expansion":{"max_wait_time":60,"battlescore_bounds":[0],"win_loss_divisions":1}})"));
        // Generate reads the settings, so they have to be configured by this point.
        schedule = std::make_shared<MatchmakingBuckets::CExpansionSchedule>();
        schedule->Generate(*settings, 100, 1.0f, -1);
    }

    // Picks the constructor from blueprint.isPrivate at the moment of the call: a private join
    // carries an invite, a public one a region with the expansion settings and schedule. Changing
    // the flag afterwards does not change which kind was built.
    std::unique_ptr<CJoinMatchState> Make()
    {
        std::unique_ptr<CJoinMatchState> state;
        if (blueprint.isPrivate)
            state =
                std::make_unique<CJoinMatchState>(&shared, &events, &blueprint, nullptr, "m-1", CPrivateMatchInvite());
        else
            state = std::make_unique<CJoinMatchState>(&shared, &events, &blueprint, nullptr, "m-1", "LEGACY-EU",
                                                      settings, schedule);
        // Sets the domain that relay addresses are checked against: r1.relays.loopback.test
        // passes, while relay.elsewhere.test is turned down as outside it.
        state->ApplyConfiguration(JoinObjectFrom(R"({"relay_server_domain":"relays.loopback.test"})"));
        return state;
    }

    // Answers the join with the match text, runs one attempt and delivers its answer.
    void JoinOnce(CJoinMatchState &state, const std::string &answer)
    {
        // The handler holds its own copy of the answer, because it runs when the request is served
        // and stays registered after this method returns.
        Api().Handle("/matchmaking/anon/join",
                     [answer](const SWebAPICall &)
                     {
                         SWebAPIReply reply;
                         reply.data = answer;
                         return reply;
                     });
        Frame(0.1f, [&](const GameTime &time) { state.Process(time); });
        // A failed ASSERT leaves only this helper, not the calling test, so the caller's own
        // checks still run afterwards.
        ASSERT_TRUE(DeliverAll());
    }

    CMatchmakingBlueprint blueprint;
    tExpansionSettings settings;
    tExpansionSchedule schedule;
};

// The metadata is pasted in as raw JSON, so it must be a complete object and not a quoted string.
// A localID of 2 makes the player a guest; the default of 1 serves the cases that do not depend on
// it.
std::string JoinAnswer(const std::string &metadata, int localID = 1)
{
    return R"({"matchID":"m-1","matchName":"Battle 1","playerCount":2,"playerGlobalID":"p-9","playerLocalID":)" +
           std::to_string(localID) + R"(,"metadata":)" + metadata + "}";
}

// Supplies all the metadata that a private join insists on. The address, privacy and version are
// parameters because those are what the cases vary; the remaining values just have to be present.
std::string FullMetadata(const std::string &relay, bool isPrivate, const std::string &version)
{
    return R"({"relay_server_ip":")" + relay +
           R"(","relay_server_port":4100,"relay_server_protocol":"TCP","match_game_mode":2,"match_room_index":5,)"
           R"("match_room_crc":77,"match_is_private":)" +
           (isPrivate ? "true" : "false") + R"(,"matchmaking_version":")" + version + R"("})";
}

TEST_F(JoinMatchStateTest, AnswersLeadToTheirSuccessorOrRefusal)
{
    // Taken from the running game, so the matching rows hold for whatever version is built. The
    // mismatch row relies on "0.01" being different from it.
    const std::string version = GetGameVersionString();
    const std::string relay = "r1.relays.loopback.test";
    // A successor of eNone means that the join must end without a next state and without another
    // attempt. A null logged text means that the log is not checked for that row.
    struct SCase
    {
        const char *name;
        bool isPrivate;
        bool isRematch;
        std::string answer;
        CMatchmakingManager::eState successor;
        std::vector<std::string> refusals;
        const char *logged;
    };
    // Some rows are wrong in two ways to pin down the order of the checks. The version row also
    // has the wrong privacy, yet it expects just the version event. The first two rows form a
    // pair: missing metadata is accepted for a public match and fails a private one.
    const SCase cases[] = {
        {"a public answer with only the address proceeds",
         false,
         false,
         JoinAnswer(R"({"relay_server_ip":")" + relay + R"("})"),
         CMatchmakingManager::eConnectToRelay,
         {},
         nullptr},
        {"a private answer missing the version fails",
         true,
         false,
         JoinAnswer(R"({"relay_server_ip":")" + relay +
                    R"(","match_game_mode":2,"match_room_index":5,"match_room_crc":77,"match_is_private":true})"),
         CMatchmakingManager::eNone,
         {},
         "all data not present in metadata for joined match"},
        {"the version is checked before the privacy",
         false,
         false,
         JoinAnswer(FullMetadata(relay, true, "0.01")),
         CMatchmakingManager::eNone,
         {"version " + version + "/0.01"},
         nullptr},
        {"a privacy that differs is invalid",
         false,
         false,
         JoinAnswer(FullMetadata(relay, true, version)),
         CMatchmakingManager::eNone,
         {"invalid"},
         nullptr},
        {"the relay error text is refused",
         false,
         false,
         JoinAnswer(FullMetadata("ERROR", false, version)),
         CMatchmakingManager::eNone,
         {},
         "VeLO returned an invalid relay server IP"},
        {"a relay outside the allow-list is invalid",
         false,
         false,
         JoinAnswer(FullMetadata("relay.elsewhere.test", false, version)),
         CMatchmakingManager::eNone,
         {"invalid"},
         "outside the relay domain"},
        {"a guest of a private match connects",
         true,
         false,
         JoinAnswer(FullMetadata(relay, true, version), 2),
         CMatchmakingManager::eConnectToRelay,
         {},
         nullptr},
        {"a private rematch goes to the rematch sync",
         true,
         true,
         JoinAnswer(FullMetadata(relay, true, version)),
         CMatchmakingManager::eRematchSync,
         {},
         nullptr},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Make reads isPrivate, so the flags are set before it is called.
        blueprint.isPrivate = c.isPrivate;
        blueprint.isRematch = c.isRematch;
        // New for each row, so refusals from an earlier row cannot leak into the comparison.
        CJoinRefusals refusals(events);
        CLogCapture log;
        auto state = Make();
        JoinOnce(*state, c.answer);
        EXPECT_EQ(refusals.names, c.refusals);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        }
        if (c.successor == CMatchmakingManager::eNone)
        {
            EXPECT_FALSE(state->HasNextState());
            // A refusal is final: asking again would bring the same answer, so no attempts may
            // remain.
            EXPECT_FALSE(state->HasAttemptsLeft());
            continue;
        }
        ASSERT_TRUE(state->HasNextState());
        CMatchmakingManager::eState id = CMatchmakingManager::eNone;
        CMatchmakingState *next = nullptr;
        ASSERT_TRUE(state->GetNextState(id, next));
        // GetNextState hands out a raw pointer, and this takes ownership of it at once. Declared
        // after the state, it is also destroyed before it.
        std::unique_ptr<CMatchmakingState> owned(next);
        EXPECT_EQ(id, c.successor);
    }
}

TEST_F(JoinMatchStateTest, ThePartialPublicRecordAndTheGuestsRecord)
{
    auto state = Make();
    JoinOnce(*state, JoinAnswer(R"({"relay_server_ip":"r1.relays.loopback.test"})", 2));
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(state->GetNextState(id, next));
    std::unique_ptr<CMatchmakingState> owned(next);
    const auto *relay = dynamic_cast<const CConnectToRelayState *>(next);
    // The cast gives null if the successor is of another type, so the test has to stop here before
    // it dereferences the pointer.
    ASSERT_NE(relay, nullptr);
    const CMatchData &match = relay->GetMatch();
    EXPECT_EQ(match.matchId, "m-1");
    EXPECT_EQ(match.matchName, "Battle 1");
    EXPECT_EQ(match.playerGlobalId, "p-9");
    // Follows from the local ID of 2 in the answer.
    EXPECT_FALSE(match.isHost);
    EXPECT_EQ(match.relayAddress, "r1.relays.loopback.test");
    // From here on the answer carried no value, and each field must show its "not given" value: 0
    // for the port, -1 for the mode and room index, and empty text. A successor can therefore tell
    // absent data from a real index 0.
    EXPECT_EQ(match.relayPort, 0);
    EXPECT_EQ(match.relayProtocol, "");
    EXPECT_EQ(match.gameMode, -1);
    EXPECT_EQ(match.roomIndex, -1);
    EXPECT_EQ(match.mapName, "");
    EXPECT_EQ(relay->GetRegion(), "LEGACY-EU");
    EXPECT_EQ(relay->GetFallback(), CMatchmakingManager::eNone);
}

TEST_F(JoinMatchStateTest, TimersAreReadInWholeMillisecondsAndSent)
{
    auto state = Make();
    // Make's configuration has no join_match section, so this is the built-in default.
    EXPECT_EQ(state->GetExpiresIn(), 30000u);
    // The configuration is in seconds: 2.5 becomes 2500 ms, while 0.0004 is 0.4 ms and becomes 0
    // instead of being raised to 1.
    state->ApplyConfiguration(JoinObjectFrom(R"({"join_match":{"expires_in":2.5,"leave_match_in":0.0004}})"));
    EXPECT_EQ(state->GetExpiresIn(), 2500u);
    EXPECT_EQ(state->GetLeaveMatchIn(), 0u);
    JoinOnce(*state, JoinAnswer(R"({"relay_server_ip":"r1.relays.loopback.test"})"));
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/matchmaking/anon/join");
    // The body is searched as plain text, so key, colon and number must appear without spaces
    // between them. The values are the millisecond ones read above, not the configured seconds.
    EXPECT_NE(calls[0].data.find(R"("expiresIn":2500)"), std::string::npos) << calls[0].data;
    EXPECT_NE(calls[0].data.find(R"("leaveMatchIn":0)"), std::string::npos) << calls[0].data;
    EXPECT_NE(calls[0].data.find(R"("maxPlayers":2)"), std::string::npos) << calls[0].data;
}

// Here the refusal is an HTTP error and not a reply to be parsed. The reason's suffix selects the
// event: -5 reports a full match, -1 a missing one, and both stop the state.
TEST_F(JoinMatchStateTest, ARefusedJoinStopsWithItsEvent)
{
    struct SCase
    {
        const char *reason;
        const char *refusal;
    };
    for (const SCase &c : {SCase{"ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "full"},
                           SCase{"ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "missing"}})
    {
        SCOPED_TRACE(c.reason);
        CJoinRefusals refusals(events);
        auto state = Make();
        // Capturing by reference is enough here because the reply is delivered before the
        // iteration ends, while c still exists. The next iteration registers its own handler.
        Api().Handle("/matchmaking/anon/join",
                     [&](const SWebAPICall &)
                     {
                         SWebAPIReply reply;
                         reply.status = 400;
                         reply.errorType = c.reason;
                         return reply;
                     });
        Frame(0.1f, [&](const GameTime &time) { state->Process(time); });
        ASSERT_TRUE(DeliverAll());
        EXPECT_EQ(refusals.names, std::vector<std::string>{c.refusal});
        EXPECT_TRUE(state->IsStopped());
    }
}
}
