/*
 * Runs a recorded command list and the built-in opponent as controllers of a side and checks what
 * they do to its lives and to the delegate. ReadCommandList turns JSON into commands ordered by
 * time, and the queue controller loads such a list through the side's file IO and applies each
 * command once the match clock reaches it. Both controllers also listen for escaped Zorbs on the
 * side's event manager and take lives for them. The tests read the results from the fixture's
 * profile, its delegate's list of calls and its event stream.
 */
#include "Game/Match/Side/CommandQueueGameController.h"

#include "Game/Match/Events/CommandList.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "NetworkControllerFixture.h"

namespace
{
// The list is written to the definition folder and asked for by the controller under this one
// name, so the two cannot drift apart.
constexpr const char *kListName = "Assets/JSON/Commands/Opponent.json";

// The text must hold a JSON object at its top level, since get_obj is called on whatever was
// parsed.
json_spirit::mObject ParseList(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

// A Zorb whose escape costs that many lives.
struct SLeakingZorb
{
    explicit SLeakingZorb(std::int32_t damage)
    {
        info.zoz = damage;
        // The Zorb points into this same object, so a copy would still refer to the info of the
        // one it was copied from.
        zorb.m_pInfo = &info;
    }
    SZorbInfo info;
    CZorb zorb;
};

std::vector<std::int32_t> Types(const std::vector<SRecordedCommand> &commands)
{
    std::vector<std::int32_t> types;
    for (const SRecordedCommand &command : commands)
        types.push_back(command.record->Type);
    return types;
}

// Five of the eleven entries become commands. Types 2 and 22 share the time 1.0 and stay in file
// order, and type 8 has no time, counts as 0 and comes first. A time that is not a number, or one
// like 1e300 that does not fit a float, drops its entry instead of moving it to 0.
TEST(CommandList, CommandsComeEarliestFirstAndEqualTimesKeepTheFilesOrder)
{
    CLogCapture log;
    const std::vector<SRecordedCommand> commands = ReadCommandList(ParseList(R"({"Commands": [
        {"Time": 5.0, "Data": {"Type": 21}},
        {"Time": 1.0, "Data": {"Type": 2}},
        {"Time": 3, "Data": {"Type": 43}},
        {"Time": 1.0, "Data": {"Type": 22}},
        {"Data": {"Type": 8}},
        {"Time": 2.0},
        {"Time": 2.0, "Data": {"Type": 38}},
        {"Time": 2.0, "Data": 15},
        {"Time": "soon", "Data": {"Type": 9}},
        {"Time": 1e300, "Data": {"Type": 9}},
        7]})"));

    EXPECT_EQ(Types(commands), std::vector<std::int32_t>({8, 2, 22, 43, 21}));
    EXPECT_EQ(commands[0].time, 0.0f);
    EXPECT_EQ(commands[4].time, 5.0f);
    // Six entries give no command but only five lines say "left out"; the unsupported type is
    // reported in its own words.
    EXPECT_EQ(log.Count("left out"), 5u) << log.Text();
    EXPECT_TRUE(log.Contains("Unsupported network event type"));
}

TEST(CommandList, AListWithoutCommandsIsEmpty)
{
    EXPECT_TRUE(ReadCommandList(ParseList("{}")).empty());
    // A "Commands" value that is not an array is treated like a missing one.
    EXPECT_TRUE(ReadCommandList(ParseList(R"({"Commands": {"Time": 1}})")).empty());
}

class CCommandQueueControllerTest : public TControllerFixture<CCommandQueueGameController>
{
protected:
    // The file IO has to be in place before MakeController, because the controller has its list as
    // soon as it is made.
    CCommandQueueControllerTest() { m_side->m_pFileIO = m_folder.FileIO(); }

    void Start(const std::string &list)
    {
        m_folder.Write(kListName, list);
        MakeController(std::string(kListName));
    }
    // One step of 1/60 s: the side's clock moves, then its controller steps.
    void Step()
    {
        // Commands fall due by this clock and not by the number of steps, so the test has to move
        // it itself.
        m_profile.m_matchClock += 1.0 / 60.0;
        m_controller->StepUpdate(GameTime {1.0f / 60.0f});
    }

    CDefinitionFolder m_folder;
};

// The entry without data is dropped, which leaves four pending. Type 14 at 0 s gives
// RoundComplete, 2 at 1 s Disconnected, 43 at 3 s DisconnectGone and 21 at 5 s Died.
TEST_F(CCommandQueueControllerTest, CommandsAreAppliedWhenTheSidesClockReachesThem)
{
    Start(R"({"Commands": [{"Time": 5.0, "Data": {"Type": 21}}, {"Time": 1.0, "Data": {"Type": 2}},
        {"Time": 3.0, "Data": {"Type": 43}}, {"Time": 0, "Data": {"Type": 14}}, {"Time": 1.0}]})");
    EXPECT_EQ(m_controller->GetPendingCount(), 4u);

    Step();
    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"RoundComplete0:1"}));
    // The loop watches the clock instead of counting 60 steps, because adding 1/60 repeatedly may
    // land just beside 1.0. Each pass checks that the second command has not come early.
    while (m_profile.m_matchClock < 1.0)
    {
        EXPECT_EQ(m_delegate.calls.size(), 1u);
        Step();
    }
    EXPECT_EQ(m_delegate.calls.size(), 2u);
    // Another 300 steps take the clock from about 1 s to 6 s, past the last command at 5 s.
    for (int step = 0; step < 5 * 60; ++step)
        Step();

    EXPECT_EQ(m_delegate.calls,
              std::vector<std::string>({"RoundComplete0:1", "Disconnected:1", "DisconnectGone:1", "Died:1"}));
    EXPECT_EQ(m_controller->GetPendingCount(), 0u);
}

// A missing file acts like an empty list: the controller is still made and can be stepped.
TEST_F(CCommandQueueControllerTest, AMissingListGivesNoCommands)
{
    MakeController(std::string("Assets/JSON/Commands/None.json"));
    Step();
    EXPECT_EQ(m_controller->GetPendingCount(), 0u);
    EXPECT_TRUE(m_delegate.calls.empty());
}

TEST_F(CCommandQueueControllerTest, EscapesTakeLivesAndReportThemAndRoundEndsAreReported)
{
    Start(R"({"Commands": []})");
    std::vector<std::int32_t> synced;
    struct SListener : CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>
    {
        explicit SListener(std::vector<std::int32_t> &out) : lives(out) {}
        void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved> *event, bool &) override
        {
            lives.push_back(event->GetRecord()->Lives);
        }
        std::vector<std::int32_t> &lives;
    } listener(synced);
    // The escape goes in through the side's event manager, but the new number of lives comes out
    // on this separate stream.
    listener.Subscribe(&m_stream);
    m_profile.m_lives = 10;
    SLeakingZorb leaking(4);

    m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(&leaking.zorb));
    m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(nullptr));

    EXPECT_EQ(m_profile.m_lives, 6);
    // 10 - 4 leaves 6. The single entry shows that the event without a Zorb neither costs a life
    // nor sends a report.
    EXPECT_EQ(synced, std::vector<std::int32_t>({6}));
    EXPECT_TRUE(m_delegate.calls.empty());
}

using CBuiltInOpponentControllerTest = TControllerFixture<CBuiltInOpponentGameController>;

// The built-in opponent of a match on this device: its records still apply, its side is not decided on another
// device, escapes take its lives down to its death (told once), and its round ends are left to the screen.
TEST_F(CBuiltInOpponentControllerTest, EscapesTakeItsLivesUntilItDiesAndItIsNotPlayedOnAPeer)
{
    // Set to true first, so that the check below proves that making the controller clears it.
    m_side->m_taskSide.decidedOnPeer = true;
    MakeController();
    EXPECT_FALSE(m_side->m_taskSide.decidedOnPeer);
    SOpponentSyncRetrieved lives;
    lives.Lives = 5;
    Post<eNET_OpponentSyncRetrieved>(lives);
    EXPECT_EQ(m_profile.m_lives, 5) << "records apply as received ones";
    SLeakingZorb leaking(4);

    m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(&leaking.zorb));
    m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_EQ(m_profile.m_lives, 1);
    m_side->m_pEventManager->SendEvent(new CRoundEndedEvent(1, 30.0f));
    EXPECT_TRUE(m_delegate.calls.empty());
    // With 1 life left, the first escape of 4 stops at 0 instead of -3 and reports the death. The
    // second finds the side already dead and must not report it again.
    for (int escape = 0; escape < 2; ++escape)
        m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(&leaking.zorb));
    EXPECT_EQ(m_profile.m_lives, 0);
    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"Died:1"}));
}
} // namespace
