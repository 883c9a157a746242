/*
 * Drives a matchmaking manager against the loopback web API and checks what its foreground and
 * background slots hold. A test installs states or calls the manager, steps frames in which
 * Process runs, then compares state ids, the calls the server received and the answers that came
 * back. Holding an answer on the server lets a test replace a state while its request is still
 * open. Where slots, retries and deletion matter more than a real state's work, a probe state that
 * sends one remove per attempt takes its place.
 */
#include "Game/Online/MatchmakingManager.h"

#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/InvitePlayerState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Online/Matchmaking/States/TestInternetAccessState.h"
#include "Game/Online/Matchmaking/States/TimedWaitState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace matchmaking_manager_test
{
// A state whose every attempt sends one remove of its match id; it counts the answers it receives.
class CProbeState : public CMatchmakingState
{
public:
    // The counter is a reference to a variable of the test, so it can still be read after the
    // manager has deleted the state.
    CProbeState(QXModuleMatchMaker *module, CEventManager *events, const CMatchmakingBlueprint *blueprint,
                std::string matchID, int &answers)
        : CMatchmakingState("probe", module, events, blueprint, nullptr), m_matchID(std::move(matchID)),
          m_answers(answers)
    {
        // Without a limit on attempts, a probe whose answer is held goes on retrying for as long
        // as the test steps frames.
        SetInfiniteAttempts(true);
    }
    void Attempt() override
    {
        // The callback captures this, so it may run only while the state is alive. The tests with
        // held answers check that a deleted state's callback is not called.
        Module().Remove(m_matchID, [this](const QXError *, QXResponseMatchmakingRemoveMatch) { ++m_answers; });
    }

private:
    std::string m_matchID;
    int &m_answers;
};

class MatchmakingManagerTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        // The base goes first, so the endpoints, the session and the HTTP manager are in place
        // before a state of the manager can send.
        CMatchmakingLoopbackTest::SetUp();
        // The manager owns its module, but the module shares the fixture's scheduler, which Frame
        // and DeliverUntil update to run its deferred work.
        manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler), &events,
                                                        nullptr, &profile, nullptr);
    }
    void TearDown() override
    {
        // The manager and its states go before the base destroys the client and the HTTP manager
        // their requests run through.
        manager.reset();
        CMatchmakingLoopbackTest::TearDown();
    }

    // With the default dt of one second, a number of frames reads as the same number of seconds on
    // the states' timers.
    void Frames(int count, float dt = 1.0f)
    {
        for (int step = 0; step < count; ++step)
            Frame(dt, [&](const GameTime &time) { manager->Process(time); });
    }

    // Frames (bounded) until the foreground is id.
    bool FramesUntil(CMatchmakingManager::eState id)
    {
        // Each look at the condition first runs a frame of 0.1 s. The id is read after Process has
        // returned, so a state entered and left within one Process would be missed.
        return DeliverUntil(
            [&]
            {
                Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
                return manager->GetState() == id;
            });
    }

    // Members declared before the manager are destroyed after it, so the profile, the blueprint
    // and the removed invites outlive the states that were given their addresses.
    CPlayerProfileV1 profile;
    CMatchmakingBlueprint blueprint;
    tRemovedInvites removedInvites;
    std::unique_ptr<CMatchmakingManager> manager;
};

TEST_F(MatchmakingManagerTest, StartsIdleAndRefusesAQuickMatchWhileBusy)
{
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eIdle);
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
    EXPECT_FALSE(manager->IsBusy());

    manager->ChangeState(CMatchmakingManager::eCleanupMatch,
                         new CCleanupMatchState(manager->GetModule(), &events, &blueprint, nullptr, "m-1"));
    // A cleanup in the foreground must not be cut short by a new quick match, so this call leaves
    // the state as it is.
    manager->FindMatch(blueprint);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCleanupMatch);
    // Reset leads to the internet test, not to idle. That test counts as busy as well, so the next
    // FindMatch is refused too.
    manager->Reset();
    manager->FindMatch(blueprint);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTestInternetAccess);
    EXPECT_TRUE(manager->IsBusy());

    ASSERT_TRUE(FramesUntil(CMatchmakingManager::eIdle));
    // The same call made from idle is accepted and begins with the timed wait.
    manager->FindMatch(blueprint);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTimedWait);
}

TEST_F(MatchmakingManagerTest, AnErrorAnsweredCleanupGoesThroughTheInternetTestToIdle)
{
    // The server answers the removal with an error. The cleanup then hands over to the internet
    // test, which returns to idle because the loopback can be reached.
    Api().SetFault("/matchmaking/remove", eWebAPIFault::ServerError);
    manager->ChangeState(CMatchmakingManager::eCleanupMatch,
                         new CCleanupMatchState(manager->GetModule(), &events, &blueprint, nullptr, "m-1"));
    ASSERT_TRUE(FramesUntil(CMatchmakingManager::eTestInternetAccess));
    ASSERT_TRUE(FramesUntil(CMatchmakingManager::eIdle));
    // One call in total: the error answer ends the cleanup without another attempt.
    EXPECT_EQ(CallsTo("/matchmaking/remove"), 1u);
}

TEST_F(MatchmakingManagerTest, ASecondQuickMatchReplacesTheFirstAndItsHeldAnswerReachesNobody)
{
    // A held answer stays on the server until ReleaseHeld, which keeps the region request open
    // while its state is replaced.
    Api().SetFault("/matchmaking/region", eWebAPIFault::Held);
    Api().Handle("/matchmaking/region", [](const SWebAPICall &) {
        SWebAPIReply reply;
        reply.data = R"({"region":"eu-west"})";
        return reply;
    });
    manager->FindMatch(blueprint);
    // No wait below the medallion threshold: the look-up is installed and asks for the region.
    ASSERT_TRUE(FramesUntil(CMatchmakingManager::eLookUpRegion));
    Frames(1);
    EXPECT_EQ(CallsTo("/matchmaking/region"), 1u);

    // Unlike a cleanup, a region look-up in progress gives way to a new quick match, which starts
    // over with its timed wait.
    manager->FindMatch(blueprint);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTimedWait);
    // The replaced look-up is deleted at the end of this frame; then its answer arrives.
    Frames(1);
    // The fault is cleared before the release, so region requests sent from now on are answered
    // normally.
    Api().SetFault("/matchmaking/region", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverAll());
    Frames(1);
    // This is the second quick match's own look-up, reached from its timed wait, and not the one
    // that was replaced.
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eLookUpRegion);
    manager->Reset();
    // The held answer carried eu-west. An empty region shows that the manager did not take it over
    // from the deleted look-up.
    EXPECT_EQ(manager->GetRegion(), "");
}

TEST_F(MatchmakingManagerTest, SpectatingIsAcceptedWhileBusyAndARematchOnlyFromIdle)
{
    // These two values differ from the defaults, so the checks below can tell a kept wish from a
    // fresh one.
    blueprint.roomCRC = 77;
    blueprint.activeTowerSkins = {"gold"};
    manager->CreateMatch(blueprint);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCreateMatch);
    CLogCapture log;
    // Outside idle the rematch is refused with a log line, and neither the state nor the stored
    // wish changes. The rematch flag must stay false, or the running create would count as a
    // rematch.
    manager->RematchCreate();
    EXPECT_TRUE(log.Contains("Unable to rematch outside of eIdle state"));
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCreateMatch);
    EXPECT_FALSE(manager->GetBlueprint().isRematch);

    // The rematch keeps every field of the last wish and sets only its flag.
    manager->ChangeState(CMatchmakingManager::eIdle, nullptr);
    manager->RematchCreate();
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCreateMatch);
    EXPECT_TRUE(manager->GetBlueprint().isRematch);
    EXPECT_EQ(manager->GetBlueprint().roomCRC, 77u);
    EXPECT_EQ(manager->GetBlueprint().activeTowerSkins, std::vector<std::string> {"gold"});

    manager->Reset();
    // Reset has left the manager in the internet test, so the next call proves that spectating
    // does not need idle.
    ASSERT_TRUE(manager->IsBusy());
    manager->SpectateMatch("m-5", "127.0.0.1", 4000, "tcp");
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eConnectToRelay);
    // The room 77 of the last wish is gone: spectating does not inherit the earlier blueprint.
    EXPECT_EQ(manager->GetBlueprint().roomCRC, 0u);
    const auto *relay = dynamic_cast<const CConnectToRelayState *>(manager->GetForegroundStateObject());
    ASSERT_NE(relay, nullptr);
    // A spectator has no player id in the match, so the relay is given this fixed text in its
    // place.
    EXPECT_EQ(relay->GetMatch().playerGlobalId, "SPECTATOR");
    EXPECT_EQ(relay->GetMatch().relayPort, 4000);
}

TEST_F(MatchmakingManagerTest, LostConnectivityStartsTheInternetTestInTheSameFrame)
{
    manager->CreateMatch(blueprint);
    Frame(1.0f,
          [&](const GameTime &time)
          {
              manager->Process(time);
              // As the game does after Process when the device reports no connectivity.
              if (manager->GetState() != CMatchmakingManager::eTestInternetAccess)
                  manager->Reset();
          });
    // Just one frame has run, so the switch did not have to wait for another Process.
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTestInternetAccess);
}

// The foreground's retries do not cancel the background's request.
TEST_F(MatchmakingManagerTest, BackgroundRequestsOutliveForegroundRetries)
{
    int foregroundAnswers = 0;
    int backgroundAnswers = 0;
    Api().SetFault("/matchmaking/remove", eWebAPIFault::Held);
    // The id names the slot's state while the object decides what is done, so a probe can run
    // under eCreateMatch and send removes.
    manager->ChangeState(CMatchmakingManager::eCreateMatch,
                         new CProbeState(manager->GetModule(), &events, &blueprint, "fg", foregroundAnswers));
    Frames(1);
    auto *background = new CProbeState(manager->GetModule(), &events, &blueprint, "bg", backgroundAnswers);
    // The test runs seven frames of one second, so a retry interval of 60 s keeps the background
    // at a single request.
    background->SetRetryInterval(60.0f);
    // Makes the first attempt due at the next Process, so the request goes out in the frame that
    // follows.
    background->TriggerAttempt();
    manager->ChangeBackgroundState(CMatchmakingManager::eInvitePlayer, background);
    Frames(1);
    // One request from each side is now open, and both answers are held.
    EXPECT_EQ(CallsTo("/matchmaking/remove"), 2u);
    // The foreground's second attempt, 6 s after its first.
    Frames(5);
    // The foreground first sent in frame 1 and sends again in frame 7, which is 1 + 1 + 5 frames.
    // The background adds nothing.
    EXPECT_EQ(CallsTo("/matchmaking/remove"), 3u);
    Api().SetFault("/matchmaking/remove", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverAll());
    // The one background request was still alive when its answer came, although the foreground had
    // sent anew in the meantime.
    EXPECT_EQ(backgroundAnswers, 1);
    // Three answers are released but the foreground counts one, because its second attempt gave up
    // the request of the first.
    EXPECT_EQ(foregroundAnswers, 1);
}

// A replaced background state's held answer reaches nobody: the state is deleted before it arrives.
TEST_F(MatchmakingManagerTest, AReplacedBackgroundStatesHeldAnswerReachesNobody)
{
    Api().SetFault("/matchmaking/remove", eWebAPIFault::Held);
    int replacedAnswers = 0;
    auto *replaced = new CProbeState(manager->GetModule(), &events, &blueprint, "bg-2", replacedAnswers);
    // The long interval and the trigger give exactly one open request to hold.
    replaced->SetRetryInterval(60.0f);
    replaced->TriggerAttempt();
    manager->ChangeBackgroundState(CMatchmakingManager::eInvitePlayer, replaced);
    Frames(1);
    EXPECT_EQ(CallsTo("/matchmaking/remove"), 1u);
    manager->ChangeBackgroundState(CMatchmakingManager::eIdle, nullptr);
    // This frame lets the manager delete the replaced probe before the answer is released. Without
    // it, the callback could still find its state alive.
    Frames(1);
    Api().SetFault("/matchmaking/remove", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverAll());
    Frames(1);
    // The answer was delivered to the client, as DeliverAll confirms, yet the probe's callback did
    // not run.
    EXPECT_EQ(replacedAnswers, 0);
}

TEST_F(MatchmakingManagerTest, ABackgroundStateThatFindsForegroundWorkHandsItToTheForeground)
{
    int answers = 0;
    auto *background = new CProbeState(manager->GetModule(), &events, &blueprint, "bg", answers);
    manager->ChangeBackgroundState(CMatchmakingManager::eInvitePlayer, background);
    // The background cannot run the internet test itself. It names it as its next state, and the
    // manager moves that work to the foreground during Process.
    background->SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
    Frames(1);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTestInternetAccess);
    // After the handover the background is idle, so the same work does not run on both sides.
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);

    CLogCapture log;
    // Finding a match belongs to the foreground. The background refuses the id with a log line and
    // falls back to idle.
    manager->ChangeBackgroundState(CMatchmakingManager::eFindMatch, nullptr);
    EXPECT_TRUE(log.Contains("Unsupported background state"));
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
    // An idle background still holds a state object, so the pointer is not null even after a
    // refused change.
    EXPECT_NE(manager->GetBackgroundStateObject(), nullptr);
}

TEST_F(MatchmakingManagerTest, StoppingInvitesEndsTheChecksOfBothSides)
{
    int answers = 0;
    // These are probes and not invitation states, so StopInvites has to recognise them by the
    // state id. The shared counter is not looked at.
    manager->ChangeBackgroundState(CMatchmakingManager::eCheckForInvites,
                                   new CProbeState(manager->GetModule(), &events, &blueprint, "bg", answers));
    manager->ChangeState(CMatchmakingManager::eCheckForInvites,
                         new CProbeState(manager->GetModule(), &events, &blueprint, "fg", answers));
    manager->StopInvites();
    // No frame has run since the call: both slots report idle at once.
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eIdle);
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
}

TEST_F(MatchmakingManagerTest, TheRoomOverrideWinsOverTheSettingsSection)
{
    json_spirit::mValue settings;
    // Each section carries a state's name and holds its settings. Here lookup_region allows 3
    // attempts, and the room raises that to 7.
    ASSERT_TRUE(json_spirit::read(R"({"lookup_region":{"attempts_before_error":3},"idle":{}})", settings));
    json_spirit::mValue room;
    ASSERT_TRUE(json_spirit::read(R"({"lookup_region":{"attempts_before_error":7}})", room));
    manager->SetConfiguration(settings.get_obj());
    manager->SetRoomConfiguration(room.get_obj());
    manager->ChangeState(CMatchmakingManager::eLookUpRegion,
                         new CLookUpRegionState(manager->GetModule(), &events, &blueprint, nullptr));
    // Both sources were set before the state was installed, so the change of state applies them
    // together and the room's 7 wins over 3.
    EXPECT_EQ(manager->GetForegroundStateObject()->GetAttempts(), 7);
    // An empty object takes the override away. The state already in the foreground is configured
    // again at once, and its attempts fall from 7 to 3.
    manager->SetRoomConfiguration(json_spirit::mObject());
    EXPECT_EQ(manager->GetForegroundStateObject()->GetAttempts(), 3);
}

TEST_F(MatchmakingManagerTest, MetadataCountersGoToTheMatchUpdate)
{
    manager->ViewMatch("m-8");
    // Waiting for the view to arrive before sending the like fixes the order, so calls[0] is the
    // view and calls[1] the like. No frame is needed, as the manager sends both directly.
    ASSERT_TRUE(WaitForCalls(1));
    manager->LikeMatch("m-8");
    ASSERT_TRUE(WaitForCalls(2));
    ASSERT_TRUE(DeliverAll());
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "/matchmaking/update");
    // The client asks the server to add one instead of sending a total, so it need not know the
    // current count.
    EXPECT_NE(calls[0].data.find(R"("metadata.views":"inc:1")"), std::string::npos);
    EXPECT_NE(calls[1].data.find(R"("metadata.likes":"inc:1")"), std::string::npos);
}

// Builds an invitation with two provider ids. Declining it therefore costs two requests, which is
// where the expected counts of 2 below come from.
CPrivateMatchInvite InviteTo(const std::string &matchID, const std::string &inviter)
{
    CPrivateMatchInvite invite;
    invite.matchID = matchID;
    invite.inviterIDs.QXID = inviter;
    invite.providerIDs = {"me-1", "me-2"};
    return invite;
}

TEST_F(MatchmakingManagerTest, InvitationChecksRunOnTheAskedSideAndTheBackgroundAnswersFirst)
{
    std::vector<std::string> announced;
    const auto note = [&](const std::string &inviter) { announced.push_back(inviter); };
    // The last argument asks for the background. The callback is told the inviter of each
    // invitation that turns up.
    manager->CheckForInvites(note, blueprint, true);
    ASSERT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eCheckForInvites);
    auto *background = dynamic_cast<CCheckForInvitesState *>(manager->GetBackgroundStateObject());
    ASSERT_NE(background, nullptr);
    // Already polling in the background: the second callback is never used.
    bool secondUsed = false;
    // The same state object stays in place, so the invitations it holds and its first callback
    // survive a repeated call.
    manager->CheckForInvites([&](const std::string &) { secondUsed = true; }, blueprint, true);
    EXPECT_EQ(manager->GetBackgroundStateObject(), background);

    manager->ChangeState(CMatchmakingManager::eCheckForInvites,
                         new CCheckForInvitesState(manager->GetModule(), &events, &blueprint, nullptr, &profile,
                                                   [](const std::string &) {}, &removedInvites));
    auto *foreground = dynamic_cast<CCheckForInvitesState *>(manager->GetForegroundStateObject());
    // HoldInvite puts an invitation into the state as if a poll had found it, so no server answer
    // is needed.
    background->HoldInvite(InviteTo("m-a", "friend-a"));
    background->HoldInvite(InviteTo("m-b", "friend-b"));
    foreground->HoldInvite(InviteTo("m-a", "friend-a"));
    // The foreground copy of m-a has an empty callback of its own, so the list shows what the
    // background announced, in the order held.
    EXPECT_EQ(announced, (std::vector<std::string> {"friend-a", "friend-b"}));

    // Both sides poll: accepting uses the background, a triggered check the foreground.
    CMatchmakingBlueprint privateWish;
    privateWish.isPrivate = true;
    // The background holds m-a and m-b. It starts the join of m-a and drops m-b, which leaves its
    // list empty, while the foreground keeps its own copy of m-a.
    ASSERT_TRUE(manager->AcceptPrivateInvite(InviteTo("m-a", "friend-a"), privateWish));
    EXPECT_TRUE(manager->GetBlueprint().isPrivate);
    EXPECT_TRUE(background->GetInvites().empty());
    EXPECT_EQ(foreground->GetInvites().size(), 1u);
    // The other invitation is declined on the matchmaker, once per provider id.
    ASSERT_TRUE(WaitForCalls(2));
    // One declined invitation times two provider ids gives two calls. Neither may name m-a, or the
    // accepted invitation would be removed as well.
    for (const SWebAPICall &call : Api().GetCalls())
    {
        EXPECT_EQ(call.path, "/matchmaking/invite/remove");
        EXPECT_NE(call.data.find(R"("matchID":"m-b")"), std::string::npos);
    }
    // An invitation that no side holds is refused, and the join already under way is not
    // disturbed.
    EXPECT_FALSE(manager->AcceptPrivateInvite(InviteTo("m-z", "nobody"), privateWish));

    // The background's accepted join is handed to the foreground, and the background rests.
    Frames(1);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eJoinMatch);
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
    const auto *join = dynamic_cast<const CJoinMatchState *>(manager->GetForegroundStateObject());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetMatchID(), "m-a");
    EXPECT_EQ(join->GetInvite().inviterIDs.QXID, "friend-a");
    EXPECT_FALSE(secondUsed);
    // The foreground is now joining and the background is idle, so nobody holds the invitation any
    // more and a second accept fails.
    EXPECT_FALSE(manager->AcceptPrivateInvite(InviteTo("m-a", "friend-a"), privateWish));
}

TEST_F(MatchmakingManagerTest, AForegroundInvitationCheckRestsTheBackgroundAndDeclinesByMatchID)
{
    int answers = 0;
    manager->ChangeBackgroundState(CMatchmakingManager::eCheckForInvites,
                                   new CProbeState(manager->GetModule(), &events, &blueprint, "bg", answers));
    // With false the check goes to the foreground, and the background's own check is put to rest
    // so that the two do not poll at once.
    manager->CheckForInvites([](const std::string &) {}, blueprint, false);
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCheckForInvites);
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
    auto *check = dynamic_cast<CCheckForInvitesState *>(manager->GetForegroundStateObject());
    ASSERT_NE(check, nullptr);
    check->HoldInvite(InviteTo("m-c", "friend-c"));
    // The argument is a newly built invitation, so the held one is found by its match id and not
    // by its address.
    manager->DeclinePrivateInvite(InviteTo("m-c", "friend-c"));
    EXPECT_TRUE(check->GetInvites().empty());
    ASSERT_TRUE(WaitForCalls(2));
    // Declining what is no longer held changes nothing.
    manager->DeclinePrivateInvite(InviteTo("m-c", "friend-c"));
    // Once everything sent has been answered, a request wrongly sent by the second decline would
    // show up in the count.
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(Api().GetCalls().size(), 2u);

    // Busy: no check starts.
    manager->Reset();
    manager->CheckForInvites([](const std::string &) {}, blueprint, true);
    EXPECT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eIdle);
}

TEST_F(MatchmakingManagerTest, InvitingBuildsTheInvitationFromTheBlueprintAndJoiningCarriesTheInvite)
{
    blueprint.roomCRC = 0xCAFEF00Du;
    blueprint.accountUserID = "host-1";
    blueprint.isPrivate = true;
    // Inviting runs in the background, which leaves the foreground free for the join further down.
    manager->InvitePlayer(blueprint, {"friend-1", "friend-2"}, "m-9");
    ASSERT_EQ(manager->GetBackgroundState(), CMatchmakingManager::eInvitePlayer);
    const auto *inviting = dynamic_cast<const CInvitePlayerState *>(manager->GetBackgroundStateObject());
    ASSERT_NE(inviting, nullptr);
    const CPrivateMatchInvite &invite = *inviting->GetInvite();
    EXPECT_EQ(invite.matchID, "m-9");
    EXPECT_EQ(invite.roomCRC, 0xCAFEF00Du);
    // The account id fills the first service id, and the other four stay empty.
    EXPECT_EQ(invite.inviterIDs, (SServiceIDs {"host-1", "", "", "", ""}));
    EXPECT_EQ(invite.providerIDs, (std::set<std::string> {"friend-1", "friend-2"}));
    EXPECT_EQ(invite.matchmakingVersion, GetGameVersionString());
    // The client leaves the creation time at zero.
    EXPECT_EQ(invite.createdAt, 0u);

    // The foreground starts joining while the background is still inviting. Neither call waits for
    // the other.
    manager->JoinMatch("m-7", blueprint, InviteTo("m-7", "friend-7"));
    const auto *join = dynamic_cast<const CJoinMatchState *>(manager->GetForegroundStateObject());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetInvite().inviterIDs.QXID, "friend-7");

    // Busy with the internet test, the manager accepts neither the join nor the new invitation.
    manager->Reset();
    manager->JoinMatch("m-8", blueprint, CPrivateMatchInvite());
    manager->InvitePlayer(blueprint, {"friend-3"}, "m-10");
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTestInternetAccess);
    // The same object as before shows that no second inviting state was installed for friend-3.
    EXPECT_EQ(inviting, manager->GetBackgroundStateObject());
}
}
