#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace check_for_invites_state_test
{
std::string InviteMetadata(const std::string &inviter, std::uint32_t crc = 77)
{
    return R"({"inviterIDs":{"QXID":")" + inviter + R"("},"matchmakingVersion":"1.0","roomCRC":)" +
           std::to_string(crc) + "}";
}

// One entry of a provider group: the metadata text is written as a JSON string.
std::string InviteEntry(const std::string &matchID, const std::string &metadata, std::uint64_t createdAt)
{
    return R"({"memberData":{"matchID":")" + matchID + R"(","metadata":)" +
           json_spirit::write(json_spirit::mValue(metadata)) + R"(},"createdAt":)" + std::to_string(createdAt) + "}";
}

std::string InviteGroup(const std::string &providerID, const std::vector<std::string> &entries)
{
    std::string list;
    for (const std::string &entry : entries)
        list += (list.empty() ? "" : ",") + entry;
    return R"({"providerId":")" + providerID + R"(","type":"private","invites":[)" + list + "]}";
}

std::string InviteAnswer(const std::vector<std::string> &groups)
{
    std::string list;
    for (const std::string &group : groups)
        list += (list.empty() ? "" : ",") + group;
    return R"({"invites":[)" + list + "]}";
}

// The invitations announced to the screens, by match id.
class CAnnouncedInvites : public CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>
{
public:
    explicit CAnnouncedInvites(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent *event, bool &) override
    {
        invites.push_back(event->m_invite);
    }
    std::vector<std::string> MatchIDs() const
    {
        std::vector<std::string> ids;
        for (const CPrivateMatchInvite &invite : invites)
            ids.push_back(invite.matchID);
        return ids;
    }
    std::vector<CPrivateMatchInvite> invites;
};

class CheckForInvitesStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        UseMatchmakingSession("me");
        matchmaker->LinkProviderID("session-me", "me");
        matchmaker->LinkProviderID("session-me", "me-gc");
    }

    void TearDown() override
    {
        UseMatchmakingSession("");
        CMatchmakingLoopbackTest::TearDown();
    }

    std::unique_ptr<CCheckForInvitesState> Make()
    {
        return std::make_unique<CCheckForInvitesState>(
            &shared, &events, &blueprint, nullptr, &profile,
            [this](const std::string &inviter) { newInviters.push_back(inviter); }, &removed);
    }

    // The matchmaker answers the next poll with the text; one frame polls, the answer and the removes it
    // causes are delivered.
    void PollWith(CCheckForInvitesState &state, const std::string &answer)
    {
        Api().Handle("/matchmaking/invite/get",
                     [answer](const SWebAPICall &)
                     {
                         SWebAPIReply reply;
                         reply.data = answer;
                         return reply;
                     });
        Frame(0.1f, [&](const GameTime &time) { state.Process(time); });
        Settle();
    }

    // Delivers every answer, then lets the requests sent from them reach the server.
    void Settle()
    {
        ASSERT_TRUE(DeliverAll());
        Frame(0.0f, [](const GameTime &) {});
        ASSERT_TRUE(DeliverAll());
    }

    std::vector<std::string> HeldIDs(const CCheckForInvitesState &state) const
    {
        std::vector<std::string> ids;
        for (const auto &[matchID, invite] : state.GetInvites())
            ids.push_back(matchID);
        return ids;
    }

    void Notify() { events.SendEvent(new MatchmakingEvents::CNotifyInvitedPrivateGamesEvent()); }

    CPlayerProfileV1 profile;
    CMatchmakingBlueprint blueprint;
    tRemovedInvites removed;
    std::vector<std::string> newInviters;
};

TEST_F(CheckForInvitesStateTest, PolledInvitationsAreKeptOncePerInviterAndBadOnesSkipped)
{
    struct SCase
    {
        const char *name;
        std::string answer;
        tRemovedInvites removedBefore;
        std::vector<std::string> held;
        std::vector<std::string> newInviters;
        size_t removeCalls;
        const char *logged;
    };
    const SCase cases[] = {
        {"an empty list changes nothing", InviteAnswer({}), {}, {}, {}, 0, nullptr},
        {"one match under two of my ids is one invitation",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5)}),
                       InviteGroup("me-gc", {InviteEntry("m-1", InviteMetadata("a"), 5)})}),
         {},
         {"m-1"},
         {"a"},
         0,
         nullptr},
        {"of two from one inviter the older goes",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5),
                                          InviteEntry("m-2", InviteMetadata("a"), 9)})}),
         {},
         {"m-2"},
         {"a", "a"},
         1,
         nullptr},
        {"of two from one inviter with equal times the first answered stays",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-2", InviteMetadata("a"), 5),
                                          InviteEntry("m-1", InviteMetadata("a"), 5)})}),
         {},
         {"m-2"},
         {"a", "a"},
         1,
         nullptr},
        {"invitations of different inviters all stay",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5),
                                          InviteEntry("m-2", InviteMetadata("b"), 5)})}),
         {},
         {"m-1", "m-2"},
         {"a", "b"},
         0,
         nullptr},
        {"a missing room CRC is skipped",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", R"({"inviterIDs":{"QXID":"a"}})", 5)})}),
         {},
         {},
         {},
         0,
         R"(Error reading metadata from match invite (match ID: 'm-1', metadata: '{"inviterIDs":{"QXID":"a"}}'))"},
        {"a missing account id is skipped",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", R"({"inviterIDs":{"SNID":"s"},"roomCRC":7})", 5)})}),
         {},
         {},
         {},
         0,
         "Error reading metadata from match invite (match ID: 'm-1'"},
        {"a room CRC of another type is skipped",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", R"({"inviterIDs":{"QXID":"a"},"roomCRC":"7"})", 5)})}),
         {},
         {},
         {},
         0,
         "Error reading metadata from match invite (match ID: 'm-1'"},
        {"metadata that is not JSON is skipped, a percent sign shown as it is",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", "not json %s%n", 5)})}),
         {},
         {},
         {},
         0,
         "Unable to parse JSON metadata for invite to match 'm-1', metadata: 'not json %s%n'"},
        {"a removed invitation sent again is removed again",
         InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5)})}),
         {"m-1"},
         {},
         {"a"},
         1,
         nullptr},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        removed = c.removedBefore;
        newInviters.clear();
        CAnnouncedInvites announced(events);
        CLogCapture log;
        const size_t removesBefore = CallsTo("/matchmaking/invite/remove");
        auto state = Make();
        PollWith(*state, c.answer);
        EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 1u + static_cast<size_t>(&c - cases));
        EXPECT_EQ(HeldIDs(*state), c.held);
        EXPECT_EQ(newInviters, c.newInviters);
        EXPECT_EQ(CallsTo("/matchmaking/invite/remove") - removesBefore, c.removeCalls);
        std::vector<std::string> pending(state->GetPending().begin(), state->GetPending().end());
        EXPECT_EQ(pending, c.held);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        }
        // Inviters without an account id never match; these all wait for statistics.
        Notify();
        EXPECT_TRUE(announced.invites.empty());
    }
}

TEST_F(CheckForInvitesStateTest, AnInvitationUnderTwoIdsIsDeclinedUnderBoth)
{
    matchmaker->AddInvite({"m-1", "me", "private", InviteMetadata("a"), 5, ""});
    matchmaker->AddInvite({"m-1", "me-gc", "private", InviteMetadata("a"), 5, ""});
    matchmaker->AddInvite({"m-9", "someone-else", "private", InviteMetadata("a"), 5, ""});
    auto state = Make();
    // The profile's only id is the account id: the other id's invitation comes from a scripted answer.
    PollWith(*state, InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5)}),
                                   InviteGroup("me-gc", {InviteEntry("m-1", InviteMetadata("a"), 5)})}));
    ASSERT_EQ(state->GetInvites().count("m-1"), 1u);
    EXPECT_EQ(state->GetInvites().at("m-1").providerIDs, (std::set<std::string> {"me", "me-gc"}));

    state->DeclineInvite("m-1");
    Settle();
    EXPECT_EQ(CallsTo("/matchmaking/invite/remove"), 2u);
    // Both are gone on the matchmaker; another player's invitation is untouched.
    const std::vector<SLoopbackInvite> left = matchmaker->GetInvites();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].providerId, "someone-else");
    EXPECT_TRUE(state->GetInvites().empty());
    EXPECT_EQ(removed, (tRemovedInvites {"m-1"}));

    // An id not held only logs.
    CLogCapture log;
    state->DeclineInvite("m-1");
    EXPECT_EQ(log.Count("Attempted to remove an invite that no longer exists"), 1u);
}

TEST_F(CheckForInvitesStateTest, TheLoopbackServesOnlyTheCallersOwnInvitations)
{
    matchmaker->AddInvite({"m-1", "me", "private", InviteMetadata("a"), 5, ""});
    matchmaker->AddInvite({"m-2", "other", "private", InviteMetadata("b"), 6, ""});
    auto state = Make();
    Frame(0.1f, [&](const GameTime &time) { state->Process(time); });
    Settle();
    EXPECT_EQ(HeldIDs(*state), (std::vector<std::string> {"m-1"}));
    EXPECT_EQ(state->GetInvites().at("m-1").roomCRC, 77u);
    EXPECT_EQ(state->GetInvites().at("m-1").createdAt, 5u);
    EXPECT_EQ(state->GetInvites().at("m-1").matchmakingVersion, "1.0");
    EXPECT_EQ(newInviters, (std::vector<std::string> {"a"}));
}

TEST_F(CheckForInvitesStateTest, AnAnnouncementWaitsForTheInvitersStatistics)
{
    CAnnouncedInvites announced(events);
    auto state = Make();
    PollWith(*state, InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5),
                                                      InviteEntry("m-2", InviteMetadata("b"), 6)})}));
    Notify();
    EXPECT_TRUE(announced.invites.empty());

    SPlayerStats stats("b");
    stats.Name = "Bea";
    events.SendEvent(new CPlayerStatsReceivedEvent(true, "", stats, "b"));
    Notify();
    Notify();
    // Announced again while pending; one per notification.
    EXPECT_EQ(announced.MatchIDs(), (std::vector<std::string> {"m-2", "m-2"}));
    EXPECT_EQ(announced.invites[0].inviterStats.Name, "Bea");

    // A failed download with no player id is matched by its tag and announced without the social avatar.
    announced.invites.clear();
    events.SendEvent(new CPlayerStatsReceivedEvent(false, "not found", SPlayerStats(), "a"));
    Notify();
    ASSERT_EQ(announced.MatchIDs(), (std::vector<std::string> {"m-1"}));
    EXPECT_TRUE(announced.invites[0].inviterStatsMissing);
    EXPECT_EQ(announced.invites[0].inviterStats.QXID, "a");
    EXPECT_FALSE(announced.invites[0].inviterStats.UseSocialAvatar);
}

TEST_F(CheckForInvitesStateTest, AcceptingOneOfThreeDeclinesTheOthersAndJoins)
{
    auto state = Make();
    PollWith(*state, InviteAnswer({InviteGroup("me", {InviteEntry("m-1", InviteMetadata("a"), 5),
                                                      InviteEntry("m-2", InviteMetadata("b"), 6),
                                                      InviteEntry("m-3", InviteMetadata("c"), 7)})}));
    CPrivateMatchInvite chosen = state->GetInvites().at("m-2");
    ASSERT_TRUE(state->AcceptInvite(chosen));
    Settle();
    EXPECT_TRUE(state->GetInvites().empty());
    EXPECT_TRUE(state->GetPending().empty());
    ASSERT_EQ(CallsTo("/matchmaking/invite/remove"), 2u);
    for (const SWebAPICall &call : Api().GetCalls())
    {
        if (call.path == "/matchmaking/invite/remove")
        {
            EXPECT_EQ(call.data.find(R"("matchID":"m-2")"), std::string::npos) << call.data;
        }
    }
    EXPECT_EQ(removed, (tRemovedInvites {"m-2", "m-1", "m-3"}));
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(state->GetNextState(id, next));
    std::unique_ptr<CMatchmakingState> owned(next);
    EXPECT_EQ(id, CMatchmakingManager::eJoinMatch);
    auto *join = dynamic_cast<CJoinMatchState *>(next);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetMatchID(), "m-2");
    EXPECT_EQ(join->GetInvite().inviterIDs.QXID, "b");

    CLogCapture log;
    EXPECT_FALSE(state->AcceptInvite(chosen));
    EXPECT_EQ(log.Count("Attempted to accept an invite that no longer exists (m-2)"), 1u);
}

TEST_F(CheckForInvitesStateTest, PollsEveryIntervalOnlyWhileTheSessionIsOpen)
{
    auto state = Make();
    json_spirit::mValue settings;
    ASSERT_TRUE(json_spirit::read(R"({"private_matches":{"invite_check_interval":2.5}})", settings));
    state->ApplyConfiguration(settings.get_obj());
    EXPECT_FLOAT_EQ(state->GetRetryInterval(), 2.5f);
    const auto step = [&](const GameTime &time) { state->Process(time); };
    Frame(0.5f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 1u);
    ASSERT_TRUE(DeliverAll());
    for (int i = 0; i < 4; ++i)
        Frame(0.5f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 1u);
    Frame(0.5f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 2u);
    ASSERT_TRUE(DeliverAll());

    UseMatchmakingSession("");
    for (int i = 0; i < 6; ++i)
        Frame(0.5f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 2u);
    EXPECT_TRUE(state->HasAttemptsLeft());
}

TEST_F(CheckForInvitesStateTest, ATriggeredCheckPollsAtTheNextProcess)
{
    CMatchmakingManager manager(std::make_unique<QXModuleMatchMaker>(&scheduler), &events, nullptr, &profile, nullptr);
    manager.CheckForInvites([](const std::string &) {}, blueprint, true);
    const auto step = [&](const GameTime &time) { manager.Process(time); };
    Frame(0.1f, step);
    ASSERT_TRUE(DeliverAll());
    Frame(0.1f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 1u);
    manager.TriggerNextInviteCheck();
    Frame(0.1f, step);
    EXPECT_EQ(CallsTo("/matchmaking/invite/get"), 2u);
    ASSERT_TRUE(DeliverAll());
}
} // namespace check_for_invites_state_test
