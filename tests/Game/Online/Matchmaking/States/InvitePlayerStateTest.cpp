/*
 * Follows a private invitation from the host's request to the friend's poll, and on to the host
 * learning that it was declined. CInvitePlayerState sends the request, CCheckForInvitesState reads
 * it on the friend's side and CInitialHandshakeState watches for its removal. All of them share
 * one module and one loopback matchmaker, which answers according to the session in use. A test
 * that plays both sides therefore has to switch the session before each side acts.
 */
#include "Game/Online/Matchmaking/States/InvitePlayerState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace invite_player_state_test
{
// The invitations a host was told went out.
class CSentInvites : public CObserver<MatchmakingEvents::CPrivateInviteSent>
{
public:
    explicit CSentInvites(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(MatchmakingEvents::CPrivateInviteSent *event, bool &) override { sent.push_back(event->m_invite); }
    std::vector<std::shared_ptr<CPrivateMatchInvite>> sent;
};

// The invitations the host's lobby was told were declined, by their invited ids.
class CDeclinedInvites : public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>
{
public:
    explicit CDeclinedInvites(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *event, bool &) override
    {
        declined.push_back(*event->m_invite.providerIDs.begin());
    }
    std::vector<std::string> declined;
};

// The room CRC has its top bit set on purpose, so that a signed conversion anywhere on the way
// would change it.
std::shared_ptr<CPrivateMatchInvite> HostInvite(const std::string &host, const std::set<std::string> &invited)
{
    auto invite = std::make_shared<CPrivateMatchInvite>();
    invite->matchID = "m-host";
    invite->roomCRC = 0xCAFEF00Du;
    invite->inviterIDs.QXID = host;
    invite->providerIDs = invited;
    invite->matchmakingVersion = "1.2";
    return invite;
}

class InvitePlayerStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        // Has to name the same player as the match below: the session in use is recorded as
        // session-host, the one that the match is added with.
        UseMatchmakingSession("host");
        // The host's own match: only its players may invite to it.
        matchmaker->AddMatch("m-host", {"p-host"}, "private", "session-host");
    }

    void TearDown() override
    {
        UseMatchmakingSession("");
        CMatchmakingLoopbackTest::TearDown();
    }

    // The state shares the invitation with the caller, who can keep a pointer to compare with
    // later.
    std::unique_ptr<CInvitePlayerState> Make(std::shared_ptr<CPrivateMatchInvite> invite)
    {
        return std::make_unique<CInvitePlayerState>(&shared, &events, &blueprint, nullptr, std::move(invite));
    }

    // The data of the invite-set requests so far.
    std::vector<json_spirit::mObject> SetRequests()
    {
        std::vector<json_spirit::mObject> requests;
        for (const SWebAPICall &call : Api().GetCalls())
        {
            json_spirit::mValue value;
            if (call.path == "/matchmaking/invite/set" && json_spirit::read(call.data, value))
                requests.push_back(value.get_obj());
        }
        return requests;
    }

    CMatchmakingBlueprint blueprint;
};

// The metadata is compared as text, so key order and number format both count. 0xCAFEF00D has to
// appear as 3405705229; as a signed 32-bit number it would read -889262067. An invitation without
// ids still carries an inviterIDs object, but an empty one.
TEST_F(InvitePlayerStateTest, TheMetadataHasSortedKeysAndAnUnsignedRoomCRC)
{
    struct SCase
    {
        const char *name;
        SServiceIDs ids;
        std::string version;
        std::string metadata;
    };
    const SCase cases[] = {
        {"all ids, sorted by name",
         {"host-1", "S:1", "G:7", "A:3", "D:9"},
         "1.2",
         R"({"inviterIDs":{"AMID":"A:3","DKID":"D:9","GCID":"G:7","QXID":"host-1","SNID":"S:1"},)"
         R"("matchmakingVersion":"1.2","roomCRC":3405705229})"},
        {"only the account id", {"host-1", "", "", "", ""}, "1.2",
         R"({"inviterIDs":{"QXID":"host-1"},"matchmakingVersion":"1.2","roomCRC":3405705229})"},
        {"no ids and no version", {}, "", R"({"inviterIDs":{},"matchmakingVersion":"","roomCRC":3405705229})"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Works on a copy of the invitation, into which the ids and version of the row are put.
        CPrivateMatchInvite invite = *HostInvite("", {});
        invite.inviterIDs = c.ids;
        invite.matchmakingVersion = c.version;
        EXPECT_EQ(CInvitePlayerState::BuildMetadata(invite), c.metadata);
    }
}

TEST_F(InvitePlayerStateTest, OneSuccessfulRequestTellsTheHostAndTheFriendFindsIt)
{
    CSentInvites sent(events);
    auto invite = HostInvite("host", {"friend-b", "friend-a"});
    auto state = Make(invite);
    json_spirit::mValue settings;
    // The wait is given in seconds and sent in milliseconds, so 90.5 becomes an expiresIn of
    // 90500.
    ASSERT_TRUE(json_spirit::read(R"({"private_matches":{"max_wait_time":90.5}})", settings));
    state->ApplyConfiguration(settings.get_obj());
    const auto step = [&](const GameTime &time) { state->Process(time); };
    Frame(0.1f, step);
    ASSERT_TRUE(DeliverAll());
    // Another 8 seconds of frames after the answer, to show that a successful request is not sent
    // again.
    for (int i = 0; i < 80; ++i)
        Frame(0.1f, step);

    const std::vector<json_spirit::mObject> requests = SetRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The ids were given as b, a; they come out sorted because the invitation keeps them in a
    // std::set.
    EXPECT_EQ(json_spirit::write(requests[0].at("providerIds")), R"(["friend-a","friend-b"])");
    EXPECT_EQ(requests[0].at("expiresIn").get_uint64(), 90500u);
    EXPECT_EQ(requests[0].at("type").get_str(), "private");
    EXPECT_EQ(requests[0].at("metadata").get_str(), CInvitePlayerState::BuildMetadata(*invite));
    ASSERT_EQ(sent.sent.size(), 1u);
    // Compares pointers: the host is told of the same invitation object, not of a copy.
    EXPECT_EQ(sent.sent[0], invite);
    EXPECT_TRUE(state->IsSent());
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eIdle);

    // The sender is the host's session; the friend's poll finds the invitation.
    const std::vector<SLoopbackInvite> held = matchmaker->GetInvites();
    // One request with two provider ids leaves two invitations on the server, one for each friend.
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].senderSession, "session-host");
    UseMatchmakingSession("friend-a");
    // The friend's session has to be linked to the provider id that was invited, as the invitation
    // is addressed to that id and not to a session.
    matchmaker->LinkProviderID("session-friend-a", "friend-a");
    CPlayerProfileV1 profile;
    tRemovedInvites removed;
    std::vector<std::string> inviters;
    CCheckForInvitesState check(&shared, &events, &blueprint, nullptr, &profile,
                                [&](const std::string &inviter) { inviters.push_back(inviter); }, &removed);
    Frame(0.1f, [&](const GameTime &time) { check.Process(time); });
    ASSERT_TRUE(DeliverAll());
    ASSERT_EQ(check.GetInvites().count("m-host"), 1u);
    // The CRC, the inviter ids and the version went out inside the metadata text, so their
    // equality here covers both writing and reading it.
    const CPrivateMatchInvite &found = check.GetInvites().at("m-host");
    EXPECT_EQ(found.roomCRC, 0xCAFEF00Du);
    EXPECT_EQ(found.inviterIDs, invite->inviterIDs);
    EXPECT_EQ(found.matchmakingVersion, "1.2");
    EXPECT_EQ(inviters, (std::vector<std::string> {"host"}));
}

// Each failure is delivered before the next frame, so the state can react and try again. The third
// failure ends in one error; the 20 rounds are just an upper bound that stops the loop if no error
// comes.
TEST_F(InvitePlayerStateTest, ThreeFailedRequestsEndInTheStatesError)
{
    CMatchmakingEventLog log(events);
    Api().SetFault("/matchmaking/invite/set", eWebAPIFault::ServerError);
    auto state = Make(HostInvite("host", {"friend-a"}));
    EXPECT_EQ(state->GetMaxWaitMS(), CInvitePlayerState::kDefaultMaxWaitMS);
    const auto step = [&](const GameTime &time) { state->Process(time); };
    for (int i = 0; i < 20 && log.errors.empty(); ++i)
    {
        Frame(1.0f, step);
        ASSERT_TRUE(DeliverAll());
    }
    EXPECT_EQ(SetRequests().size(), 3u);
    // No configuration was applied, so the default wait of 60000 ms is sent.
    EXPECT_EQ(SetRequests()[0].at("expiresIn").get_uint64(), 60000u);
    EXPECT_EQ(log.errors, (std::vector<std::string> {"invite_player"}));
    EXPECT_FALSE(state->IsSent());
}

TEST_F(InvitePlayerStateTest, AHostWithoutAnAccountIdSendsNothing)
{
    CMatchmakingEventLog log(events);
    CSentInvites sent(events);
    // Has to be in place before the state is made, so that the message is caught whenever it is
    // written.
    CLogCapture captured;
    auto state = Make(HostInvite("", {"friend-a"}));
    const auto step = [&](const GameTime &time) { state->Process(time); };
    for (int i = 0; i < 20; ++i)
        Frame(1.0f, step);
    EXPECT_TRUE(SetRequests().empty());
    EXPECT_TRUE(sent.sent.empty());
    // Twenty frames produce a single error, and the state then rests in idle without having sent a
    // request.
    EXPECT_EQ(log.errors, (std::vector<std::string> {"invite_player"}));
    EXPECT_EQ(log.finished, 0);
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eIdle);
    EXPECT_TRUE(captured.Contains("the host has no account id"));
}
// The handshake learns of a refusal by asking for the host's invitations again: one that it knew
// as open and that its friend has since removed counts as declined.
TEST_F(InvitePlayerStateTest, TheHostsHandshakeDeclinesOnlyTheInvitationItsFriendRemoved)
{
    blueprint.isPrivate = true;
    CMatchData match;
    match.matchId = "m-host";
    match.isHost = true;
    CInitialHandshakeState handshake(&shared, &events, &blueprint, nullptr, match, nullptr, CPrivateMatchInvite(),
                                     nullptr);
    CDeclinedInvites log(events);
    // Two separate invitations, so that removing one leaves the other open for comparison.
    for (const char *invited : {"friend-a", "friend-b"})
    {
        auto state = Make(HostInvite("host", {invited}));
        ASSERT_TRUE(AnsweredFramesUntil(0.1f, [&](const GameTime &time) { state->Process(time); },
                                        [&] { return state->IsSent(); }));
    }
    // Calls Attempt directly instead of waiting for the handshake's own timing; the empty frame
    // and the delivery then carry the request out and the answer back.
    const auto check = [&]
    {
        handshake.Attempt();
        Frame(0.1f, [](const GameTime &) {});
        ASSERT_TRUE(DeliverAll());
    };
    // Both open: the host's session is told of the invitations it sent, each answer only of its own.
    check();
    check();
    EXPECT_TRUE(log.declined.empty());

    // The removal has to come from the friend's side, so the session is switched and linked first,
    // and set back to the host before the next check.
    UseMatchmakingSession("friend-b");
    matchmaker->LinkProviderID("session-friend-b", "friend-b");
    bool removed = false;
    shared.InviteRemove({"m-host", "friend-b", "private"},
                        [&](const QXError *error, const QXResponseMatchmakingInviteRemove &) { removed = error == nullptr; });
    Frame(0.1f, [](const GameTime &) {});
    // Waits for the removal to succeed, as a check made earlier could still find the invitation
    // open.
    ASSERT_TRUE(DeliverUntil([&] { return removed; }));
    UseMatchmakingSession("host");
    check();
    check();
    // Two checks after the removal yield one entry, so a declined invitation is reported once and
    // friend-a's is left alone.
    EXPECT_EQ(log.declined, (std::vector<std::string> {"friend-b"}));
}
} // namespace invite_player_state_test
