/*
 * Drives the invitation listener through the event bus, with a real matchmaking manager and a
 * loopback in place of the matchmaking service. The fixture builds a game bundle with two rooms,
 * and the tests send events for received, accepted, declined and joined invitations. One recorder
 * notes what the listener reports to its screen, another what gets opened or declined on the bus,
 * both as short strings in order. Time comes from a fixture field, so tests move the clock
 * themselves. The listener, the manager and the bundle point to each other, which fixes the order
 * of teardown.
 */
#include "Game/Online/Matchmaking/InviteListener.h"

#include "Game/Definitions/Factories/LabFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Platform/Shared/PrivateGameInterface.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/GameBundle.h"
#include "Support/LogCapture.h"

namespace invite_listener_test
{
// A screen that records what the listener hands it.
class CRecordingListener : public Invites::Listener
{
public:
    // The clock is handed in so that time limits can be tested without waiting.
    CRecordingListener(CGameSystemPointers *bundle, CInviteHandler::tClock clock) : Listener(bundle, std::move(clock)) {}
    bool CanShowInvite() override { return canShow; }
    bool CanShowInviteNotification() override { return canNotify; }
    void HandlePrivateMatchJoined(const std::string &matchID, const CMatchmakingBlueprint &) override
    {
        outcomes.push_back("joined " + matchID);
    }
    // The room is dereferenced without a check, so this callback relies on the listener to report
    // an unknown room through the error callback instead.
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite &invite, const CMatchmakingBlueprint &blueprint,
                                    RoomInfo *room) override
    {
        outcomes.push_back("accepted " + invite.matchID + " in " + room->name + (blueprint.isPrivate ? " private" : ""));
    }
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite &invite, Invites::eInviteError error) override
    {
        // The error is recorded as its number, which is what the expected strings such as "error
        // m-9 1" contain.
        outcomes.push_back("error " + invite.matchID + " " + std::to_string(error));
    }

    bool canShow = true;
    bool canNotify = true;
    std::vector<std::string> outcomes;
};

// What the handler opened, in order: "bar <match> <room index>" and "popup <match> <room index>".
class CInviteScreens : public CObserver<MatchmakingEvents::CShowInviteNotificationEvent>,
                       public CObserver<COpenMenuPopupEvent>,
                       public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>
{
public:
    explicit CInviteScreens(CEventManager &events)
    {
        // All three observer bases have a Subscribe of their own, so each call must name its base
        // or it would be ambiguous.
        CObserver<MatchmakingEvents::CShowInviteNotificationEvent>::Subscribe(&events);
        CObserver<COpenMenuPopupEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(&events);
    }
    // The bar and the popup carry the same kind of data, and the notification flag tells them
    // apart: true here, false for the popup.
    void HandleEvent(MatchmakingEvents::CShowInviteNotificationEvent *event, bool &) override
    {
        EXPECT_TRUE(event->m_data.notification);
        EXPECT_FLOAT_EQ(event->m_priority, -20.0f);
        opened.push_back("bar " + event->m_data.matchID + " " + std::to_string(event->m_data.roomIndex));
    }
    void HandleEvent(COpenMenuPopupEvent *event, bool &) override
    {
        const auto *data = dynamic_cast<SPrivateGameInviteReceivedData *>(event->pScreenData.get());
        // A fatal check is needed because the lines below read through the pointer; it leaves the
        // handler early if the popup carries some other data type.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(event->sScreenName, "PrivateGameInviteReceivedScreen");
        EXPECT_EQ(event->iDepth, -10);
        EXPECT_FALSE(event->bUnique);
        EXPECT_TRUE(event->bKeepOnDiscard);
        EXPECT_FALSE(data->notification);
        opened.push_back("popup " + data->matchID + " " + std::to_string(data->roomIndex));
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *event, bool &) override
    {
        opened.push_back("declined " + event->m_invite.matchID);
    }
    std::vector<std::string> opened;
};

class InviteListenerTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        // The bundle owns the event manager that bus points to, so bus is valid only until the
        // bundle is reset.
        bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting);
        bus = bundle->m_pEventManager;
        json_spirit::mValue rooms;
        ASSERT_TRUE(json_spirit::read(
            R"([{"name":"Zero","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default"},)"
            R"({"name":"Meadow","entryCost":0,"payout":0,"enabled":true,"hidden":false,"RuleSet":"Default"}])",
            rooms));
        CRoomDataList &roomList = *bundle->m_pRoomList;
        ASSERT_TRUE(roomList.RebuildCache(rooms.get_array(), true));
        roomList.RebuildRoomCRCs();
        // Position 1 is Meadow. Using the second room means that a lookup which wrongly settles on
        // the first one would show up as Zero in the recorded outcomes.
        roomCRC = roomList.GetRoomCRC(1);
        ASSERT_NE(roomList.GetRoomByCRC(roomCRC), nullptr);
        manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler), bus,
                                                        nullptr, nullptr, nullptr);
        // The bundle gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // clear it before the manager goes.
        bundle->m_pMatchmakingManager = manager.get();
        // The lambda reads the fixture's field at each call, so assigning to now changes the time
        // the listener sees at once.
        listener = std::make_unique<CRecordingListener>(bundle.get(), [this] { return now; });
    }

    void TearDown() override
    {
        // The listener goes first because it was built on the bundle and reaches the bus and the
        // manager through it.
        listener.reset();
        bundle->m_pMatchmakingManager = nullptr;
        // The interfaces are locals of the test body and are already destroyed by now, so their
        // addresses must be dropped before the rest of the bundle is taken apart.
        bundle->m_privateGameInterfaces.clear();
        manager.reset();
        bundle.reset();
        CMatchmakingLoopbackTest::TearDown();
    }

    // The inviter's ID is derived from the match ID, so invitations with different match IDs also
    // come from different friends.
    CPrivateMatchInvite Invite(const std::string &matchID, std::uint32_t crc, const std::string &version)
    {
        CPrivateMatchInvite invite;
        invite.matchID = matchID;
        invite.roomCRC = crc;
        invite.inviterIDs.QXID = "friend-" + matchID;
        invite.providerIDs = {"me"};
        invite.matchmakingVersion = version;
        return invite;
    }

    // The manager's invitation check, in the foreground, holding the invitation.
    CCheckForInvitesState &HoldInForeground(const CPrivateMatchInvite &invite)
    {
        manager->CheckForInvites([](const std::string &) {}, CMatchmakingBlueprint(), false);
        // Casting to a reference throws if the foreground state is something else, so a check that
        // didn't start fails here. The returned reference is good only while that state stays in
        // the foreground.
        auto &check = dynamic_cast<CCheckForInvitesState &>(*manager->GetForegroundStateObject());
        check.HoldInvite(invite);
        return check;
    }

    // Looks the position up through the CRC, as the handler must do, so the expected texts don't
    // depend on how the room list orders its rooms.
    std::string Room() const { return std::to_string(bundle->m_pRoomList->GetRoomByCRC(roomCRC)->listPosition); }

    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    CEventManager *bus = nullptr;
    std::uint32_t roomCRC = 0;
    std::unique_ptr<CMatchmakingManager> manager;
    double now = 100.0;
    std::unique_ptr<CRecordingListener> listener;
};

// The two flags are turned off one after the other. With both on, m-1 gets the bar and then the
// popup; without notifications, m-2 gets just the popup; when nothing can be shown, m-3 leaves no
// trace and isn't declined either.
TEST_F(InviteListenerTest, AReceivedInvitationOpensItsBarAndPopupOrThePopupOnly)
{
    CInviteScreens screens(*bus);
    const std::string version = GetGameVersionString();
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteReceivedEvent(Invite("m-1", roomCRC, version)));
    listener->canNotify = false;
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteReceivedEvent(Invite("m-2", roomCRC, version)));
    listener->canShow = false;
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteReceivedEvent(Invite("m-3", roomCRC, version)));
    EXPECT_EQ(screens.opened,
              (std::vector<std::string> {"bar m-1 " + Room(), "popup m-1 " + Room(), "popup m-2 " + Room()}));
}

TEST_F(InviteListenerTest, UnknownRoomsAndRepeatedVersionMismatchesAreDeclined)
{
    CInviteScreens screens(*bus);
    listener->canNotify = false;
    // One handler serves every step, because the time of the last mismatch shown has to carry over
    // from step to step.
    CInviteHandler &handler = listener->GetHandler();
    struct SStep
    {
        const char *name;
        double time;
        std::uint32_t crc;
        const char *version;
        std::string opened;
    };
    // The wait counts from the last mismatch that was shown, at 100 s. The step at 111 s passes
    // because 11 s have gone by since then, although the declined mismatch was only 6 s earlier
    // and the matching invitation 5 s earlier. A null version stands for the game's own.
    const SStep steps[] = {
        {"a first mismatch is shown", 100.0, roomCRC, "0.01", "popup m-1 " + Room()},
        {"a second 5 s later is declined", 105.0, roomCRC, "0.01", "declined m-2"},
        {"a matching version is always shown", 106.0, roomCRC, nullptr, "popup m-3 " + Room()},
        {"one 11 s after the shown one is shown", 111.0, roomCRC, "0.02", "popup m-4 " + Room()},
        {"an unknown room is declined", 200.0, 4000000000u, nullptr, "declined m-5"},
    };
    int index = 0;
    for (const SStep &step : steps)
    {
        SCOPED_TRACE(step.name);
        now = step.time;
        screens.opened.clear();
        CLogCapture log;
        const std::string matchID = "m-" + std::to_string(++index);
        // The last step uses the matching version, so the decline can come only from the room. Its
        // CRC, 4000000000, is above the range of a signed 32-bit integer and would be logged as a
        // negative number if it were treated as one.
        handler.ShowInvite(Invite(matchID, step.crc, step.version ? step.version : GetGameVersionString()), false);
        EXPECT_EQ(screens.opened, (std::vector<std::string> {step.opened}));
        if (step.crc != roomCRC)
        {
            EXPECT_TRUE(log.Contains("No room info for CRC 4000000000")) << log.Text();
        }
    }
}

TEST_F(InviteListenerTest, AcceptsJoinAndDeclinesPassEvenWhenInvitationsCannotBeShown)
{
    const std::string version = GetGameVersionString();
    HoldInForeground(Invite("m-1", roomCRC, version));
    listener->canShow = false;
    // Accepting is ignored; declining still reaches the manager's check.
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteAcceptedEvent(Invite("m-1", roomCRC, version)));
    EXPECT_TRUE(listener->outcomes.empty());
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(Invite("m-1", roomCRC, version)));
    // Fetching the state again also proves that declining left the check in the foreground, now
    // with no invitation held.
    auto &check = dynamic_cast<CCheckForInvitesState &>(*manager->GetForegroundStateObject());
    EXPECT_TRUE(check.GetInvites().empty());

    listener->canShow = true;
    // The check doesn't hold m-9, so accepting it reports error 1. m-2 is held first and therefore
    // goes through, with its room found and its blueprint marked private.
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteAcceptedEvent(Invite("m-9", roomCRC, version)));
    check.HoldInvite(Invite("m-2", roomCRC, version));
    bus->SendEvent(new MatchmakingEvents::CPrivateInviteAcceptedEvent(Invite("m-2", roomCRC, version)));
    bus->SendEvent(new MatchmakingEvents::CPrivateMatchJoinedEvent("m-code"));
    EXPECT_EQ(listener->outcomes, (std::vector<std::string> {"error m-9 1", "accepted m-2 in Meadow private",
                                                             "joined m-code"}));
}

// The screen is told of error 2 because there is no room to hand it, but the manager still takes
// up the invitation: one frame later it is joining the match.
TEST_F(InviteListenerTest, AnAcceptedInvitationForAnUnknownRoomStillJoins)
{
    CLogCapture log;
    HoldInForeground(Invite("m-1", 4000000000u, GetGameVersionString()));
    bus->SendEvent(
        new MatchmakingEvents::CPrivateInviteAcceptedEvent(Invite("m-1", 4000000000u, GetGameVersionString())));
    EXPECT_EQ(listener->outcomes, (std::vector<std::string> {"error m-1 2"}));
    EXPECT_TRUE(log.Contains("No room info for CRC 4000000000"));
    Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eJoinMatch);
    // The join has sent requests through the loopback, and they are delivered before the fixture
    // is taken down.
    ASSERT_TRUE(DeliverAll());
}

TEST_F(InviteListenerTest, ChecksStartOnlyWhenIdleOrWaitingAndPlatformInvitesTriggerOnePollEach)
{
    CPrivateGameInterface first;
    CPrivateGameInterface second;
    CPrivateGameInterface signedOut;
    for (CPrivateGameInterface *platform : {&first, &second, &signedOut})
        platform->AddPendingInvite("platform-invite");
    // Only the first two platforms have a signed-in player. Starting the checks uses up their
    // pending invitations, while the signed-out one keeps its own.
    first.SetLocalPlayerAuthenticated(true);
    second.SetLocalPlayerAuthenticated(true);
    // The map holds addresses of locals, which is why TearDown empties it.
    bundle->m_privateGameInterfaces = {{1, &first}, {2, &second}, {3, &signedOut}};

    UseMatchmakingSession("me");
    listener->StartInviteChecks("menu");
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eCheckForInvites);
    EXPECT_EQ(first.GetPendingInviteCount(), 0u);
    EXPECT_EQ(second.GetPendingInviteCount(), 0u);
    EXPECT_EQ(signedOut.GetPendingInviteCount(), 1u);
    // Polls at once, then every 6 s; every platform invitation makes the next frame poll.
    const auto step = [&](const GameTime &time) { manager->Process(time); };
    Frame(0.1f, step);
    ASSERT_TRUE(DeliverAll());
    // Two platform invitations were used up before this frame, yet they lead to a single request
    // together with the poll that was due anyway.
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 1u);
    first.AddPendingInvite("another");
    listener->StartInviteChecks("menu");
    Frame(0.1f, step);
    ASSERT_TRUE(DeliverAll());
    // The count is a running total. Only about 0.1 s has passed since the first poll, so the
    // second request comes from the new platform invitation and not from the 6 s interval.
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 2u);

    // While matchmaking does anything else no check starts, yet platform invitations still trigger.
    manager->Reset();
    second.AddPendingInvite("during a search");
    listener->StartInviteChecks("menu");
    // The state is still the one that Reset left, so the call didn't replace it with a check, even
    // though the pending invitation was used up.
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eTestInternetAccess);
    EXPECT_EQ(second.GetPendingInviteCount(), 0u);
    // Called with no platform invitation left and no check running, a case that must pass without
    // a check to notify.
    listener->NotifyInvites();
    UseMatchmakingSession("");
}
} // namespace invite_listener_test
