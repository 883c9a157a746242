/*
 * Drives CMatchmakingState one frame at a time and checks its attempt timing, its attempt limit,
 * the successor it records and how it sorts errors. CNotingState replaces the sending of a request
 * by pushing a frame number, so the timing can be compared as a plain list. Frames go in through
 * Process(), and what the state reports comes back through the event manager shared by the state
 * and the event log. ErrorKinds needs no state object: it first provokes a real refused transfer,
 * then feeds that error and handmade ones to the static ProcessQXError().
 */
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXError.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

#include <optional>

namespace matchmaking_state_test
{
// A state that notes the frame of each attempt and sends nothing.
class CNotingState : public CMatchmakingState
{
public:
    CNotingState(QXModuleMatchMaker *module, CEventManager *events, const CMatchmakingBlueprint *blueprint,
                 const int &frame)
        : CMatchmakingState("noting_state", module, events, blueprint, nullptr), m_frame(frame)
    {
    }
    void Attempt() override { attemptFrames.push_back(m_frame); }
    std::vector<int> attemptFrames;

private:
    // Held by reference, so Attempt() reads the test's loop counter as it stands at that moment.
    // The int must outlive the state.
    const int &m_frame;
};

json_spirit::mObject StateSettings(const std::string &text)
{
    // EXPECT_TRUE does not stop the test on a parse failure, so the type is checked before
    // get_obj(). Text that is not a JSON object yields an empty object.
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

class MatchmakingStateTest : public CMatchmakingLoopbackTest
{
protected:
    // States are given the address of this blueprint. As a fixture member it outlives the states,
    // which are local to each test.
    CMatchmakingBlueprint blueprint;
    // The frame each attempt is noted with.
    int noted = 0;
};

TEST_F(MatchmakingStateTest, ThreeAttemptsFallAtZeroSixAndTwelveSecondsAndTheLastHasItsIntervalToBeAnswered)
{
    CMatchmakingEventLog told(events);
    CNotingState state(&shared, &events, &blueprint, noted);
    state.SetAttempts(3);
    // The counter is the fixture member the state refers to, so it must be the loop variable
    // itself. Eighteen frames of 1 s cover three intervals of 6 s, which leaves the third attempt
    // still waiting when the loop ends.
    for (noted = 0; noted < 18; ++noted)
        Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    EXPECT_EQ(state.attemptFrames, (std::vector<int> {0, 6, 12}));
    EXPECT_FALSE(state.IsStopped());
    EXPECT_TRUE(told.errors.empty());

    // Six seconds after the third attempt the budget is spent.
    Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    EXPECT_TRUE(state.IsStopped());
    EXPECT_EQ(told.errors, std::vector<std::string> {"noting_state"});
    EXPECT_EQ(told.finished, 1);
    // The finished event reached the state too: it records eIdle.
    EXPECT_TRUE(state.HasNextState());
    EXPECT_EQ(state.PeekNextState(), CMatchmakingManager::eIdle);
    // One more frame after the stop shows that the finished event is not sent a second time.
    Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    EXPECT_EQ(told.finished, 1);
}

TEST_F(MatchmakingStateTest, AttemptsBeforeErrorIsClampedAndReappliedWithoutRestoringAttempts)
{
    CNotingState state(&shared, &events, &blueprint, noted);
    CLogCapture log;
    state.ApplyConfiguration(StateSettings(R"({"noting_state":{"attempts_before_error":5}})"));
    EXPECT_EQ(state.GetAttemptsLeft(), 5);
    // One frame uses up one attempt, 5 to 4. Without it the reapplied 5 below could not be told
    // from a refill.
    Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    EXPECT_EQ(state.GetAttemptsLeft(), 4);
    state.ApplyConfiguration(StateSettings(R"({"noting_state":{"attempts_before_error":5}})"));
    EXPECT_EQ(state.GetAttemptsLeft(), 4);
    // Lowering the limit to 4 matches the 4 attempts that are left, so both values agree
    // afterwards.
    state.ApplyConfiguration(StateSettings(R"({"noting_state":{"attempts_before_error":4}})"));
    EXPECT_EQ(state.GetAttempts(), 4);
    EXPECT_EQ(state.GetAttemptsLeft(), 4);
    EXPECT_FALSE(log.Contains("noting_state"));

    struct Case
    {
        const char *value;
        int attempts;
        size_t logLines;
    };
    // The accepted range is 1 to 255. 300 and 256 are cut to 255, 0 and -3 are raised to 1, and
    // each correction logs one line. A JSON string is not converted: it logs a line and leaves the
    // earlier 4 in place. 255 is the upper bound itself, so it passes silently.
    const Case cases[] = {
        {"300", 255, 1},
        {"256", 255, 1},
        {"0", 1, 1},
        {"-3", 1, 1},
        {"\"7\"", 4, 1},
        {"255", 255, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.value);
        CNotingState fresh(&shared, &events, &blueprint, noted);
        // A starting value that no numeric row produces, so a rejected setting can be recognised
        // by the 4 that remains.
        fresh.SetAttempts(4);
        CLogCapture caseLog;
        // The row's text is pasted in as raw JSON, so 300 arrives as a number while the row with
        // escaped quotes arrives as a string.
        fresh.ApplyConfiguration(StateSettings(std::string(R"({"noting_state":{"attempts_before_error":)") +
                                               test.value + "}}"));
        EXPECT_EQ(fresh.GetAttempts(), test.attempts);
        EXPECT_EQ(fresh.GetAttemptsLeft(), test.attempts);
        EXPECT_EQ(caseLog.Count("noting_state"), test.logLines);
    }

    CNotingState infinite(&shared, &events, &blueprint, noted);
    infinite.SetInfiniteAttempts(true);
    // A configured count does not end the infinite mode: the count stays 0 and attempts are still
    // left.
    infinite.ApplyConfiguration(StateSettings(R"({"noting_state":{"attempts_before_error":5}})"));
    EXPECT_EQ(infinite.GetAttempts(), 0);
    EXPECT_TRUE(infinite.HasAttemptsLeft());
}

TEST_F(MatchmakingStateTest, AFinishedMatchReplacesARecordedSuccessorByIdle)
{
    CNotingState state(&shared, &events, &blueprint, noted);
    state.SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
    // The assertions follow with no frame in between, so the state must have handled the event by
    // the time SendEvent returns.
    events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent(CMatchData(), true));
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(state.GetNextState(id, next));
    EXPECT_EQ(id, CMatchmakingManager::eIdle);
    EXPECT_EQ(next, nullptr);
    // The first call took the recorded successor away, so a second call finds none.
    EXPECT_FALSE(state.GetNextState(id, next));
}

TEST_F(MatchmakingStateTest, ErrorKinds)
{
    // A transfer refused on loopback, as the module reports it.
    SQXWebAPISettings refusing;
    refusing.baseURL[kMatchmakingEnvironment] = CLoopbackWebAPI::GetRefusingBaseURL();
    QXEndpoints::SetSettings(refusing);
    std::optional<QXError> refused;
    // Kept apart from the error, so an answer without one ends the wait at once and fails at the
    // has_value() check instead of at the time limit.
    bool delivered = false;
    shared.Remove("m-1",
                  [&](const QXError *error, QXResponseMatchmakingRemoveMatch)
                  {
                      delivered = true;
                      if (error != nullptr)
                          refused = *error;
                  });
    ASSERT_TRUE(DeliverUntil([&] { return delivered; }));
    ASSERT_TRUE(refused.has_value());

    struct Case
    {
        const char *name;
        std::optional<QXError> error;
        CMatchmakingState::eErrorType kind;
    };
    // For code 2 the last number decides: 0 is a failed request, 6 a missing connection. The
    // unavailable reason wins over that and over status 503. For code 3 with status 403 the suffix
    // of the error name decides, -1 for a missing match and -5 for a full one. What fits none of
    // these is eOtherError.
    const Case cases[] = {
        {"null", std::nullopt, CMatchmakingState::eNoError},
        {"no code", QXError(0, "", "", "", -1), CMatchmakingState::eOtherError},
        {"transfer without response", QXError(2, "HTTP Error", "", "", 0), CMatchmakingState::eRequestFailed},
        {"refused connection", refused, CMatchmakingState::eNoConnection},
        {"unresolved host", QXError(2, "HTTP Error", "", "", 6), CMatchmakingState::eNoConnection},
        {"unavailable transfer", QXError(2, QXModule::kReasonUnavailable, "", "", 0),
         CMatchmakingState::eServiceUnavailable},
        {"match missing", QXError(3, "refused", "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "", 403),
         CMatchmakingState::eMatchDoesNotExist},
        {"match full", QXError(3, "refused", "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "", 403),
         CMatchmakingState::eMatchFull},
        {"unavailable answer", QXError(3, QXModule::kReasonUnavailable, "UNAVAILABLE", "", 503),
         CMatchmakingState::eServiceUnavailable},
        {"other status", QXError(3, "refused", "ERR_OTHER", "", 500), CMatchmakingState::eOtherError},
        {"signature", QXError(8, "bad signature", "", "", 200), CMatchmakingState::eOtherError},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CLogCapture log;
        EXPECT_EQ(CMatchmakingState::ProcessQXError(test.error ? &*test.error : nullptr, false), test.kind);
        // No error and an error with code 0 are classified without a log line, even when logging
        // is on.
        const bool logged = test.error && test.error->code != 0;
        EXPECT_EQ(log.Contains("Matchmaking response error"), logged);
        CLogCapture quietLog;
        // With the second argument true the same errors must leave no log line.
        CMatchmakingState::ProcessQXError(test.error ? &*test.error : nullptr, true);
        EXPECT_FALSE(quietLog.Contains("Matchmaking response error"));
    }
}
}
