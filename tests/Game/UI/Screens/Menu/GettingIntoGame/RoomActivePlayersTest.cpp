/*
 * Checks how active player counts travel from a loopback web server into the room select memory.
 * CRoomActivePlayers sends the request, the answer comes back as a CGameStateCheckCompleteEvent on
 * the fixture's event manager, and the listener hands it to ApplyGameStateCheck, after which
 * GetActivePlayerCount can read it. The counts outlive a single test, so the fixture resets them
 * before and after each one.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomActivePlayers.h"

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectRules.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackPresence.h"

#include <map>
#include <optional>
#include <string>

namespace RoomActivePlayersTests
{
// Made-up salt of the right form, for tests only.
const std::string kActivePlayersSalt = "roomCountsSaltForTests";

// The handler applies the event itself, so in these tests the counts reach the room memory through
// this subscription.
struct SCountsHeard : CObserver<CGameStateCheckCompleteEvent>
{
    void HandleEvent(CGameStateCheckCompleteEvent *event, bool &) override
    {
        ++answers;
        failed = event->m_failed;
        NRoomSelect::ApplyGameStateCheck(*event);
    }
    int answers = 0;
    bool failed = false;
};

class RoomActivePlayersTest : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        NRoomSelect::ResetRoomMemory();
        heard.Subscribe(&events);
    }
    void TearDown() override
    {
        NRoomSelect::ResetRoomMemory();
        CModuleLoopbackTest::TearDown();
    }

    CEventManager events;
    SCountsHeard heard;
};

TEST_F(RoomActivePlayersTest, TheAnswerGivesEachRoomsCountAndAFailureKeepsTheLastCounts)
{
    CLoopbackLogin accounts(Api(), kActivePlayersSalt);
    CLoopbackPresence presence(Api());
    presence.SetGamestateCounts({{"Meadow", 40}, {"Volcano", 1234}});
    CRoomActivePlayers request(&scheduler);
    request.Request(&events);
    ASSERT_TRUE(RunModulesUntil([this] { return heard.answers == 1; }));
    EXPECT_FALSE(heard.failed);
    EXPECT_EQ(NRoomSelect::GetActivePlayerCount("Meadow"), 40u);
    EXPECT_EQ(NRoomSelect::GetActivePlayerCount("Volcano"), 1234u);
    EXPECT_EQ(NRoomSelect::GetActivePlayerCount("Unnamed"), 0u);

    // The server fails the next request: the counts stay as they were.
    Api().Handle("/user/online/gamestate", [](const SWebAPICall &) {
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_GAMESTATE_UNAVAILABLE", "counts unavailable");
    });
    // The same request object is used again after its first answer; the listener's count going
    // from 1 to 2 tells the two answers apart.
    request.Request(&events);
    ASSERT_TRUE(RunModulesUntil([this] { return heard.answers == 2; }));
    EXPECT_TRUE(heard.failed);
    EXPECT_EQ(NRoomSelect::GetActivePlayerCount("Meadow"), 40u);
}

TEST_F(RoomActivePlayersTest, AnAnswerDueAfterTheRequestGoesIsDropped)
{
    CLoopbackLogin accounts(Api(), kActivePlayersSalt);
    CLoopbackPresence presence(Api());
    presence.SetGamestateCounts({{"Meadow", 40}});
    {
        // The inner scope destroys the request before RunModulesUntil is called, so its answer is
        // still due. The second call has no event manager to report to.
        CRoomActivePlayers request(&scheduler);
        request.Request(&events);
        request.Request(nullptr);
    }
    // Runs until nothing is in flight, because zero answers would prove nothing while a reply
    // could still arrive.
    RunModulesUntil([this] { return InFlight() == 0; });
    EXPECT_EQ(heard.answers, 0);
    EXPECT_EQ(NRoomSelect::GetActivePlayerCount("Meadow"), 0u);
}
} // namespace RoomActivePlayersTests
