#include "Game/Online/Matchmaking/States/CreateMatchState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace create_match_state_test
{
Tournament::STournamentData ValidTournament(const std::string &id)
{
    Tournament::STournamentData tournament;
    tournament.id = id;
    tournament.creator = "host-7";
    tournament.rules.maxPlayers = 8;
    tournament.rules.minPlayers = 2;
    tournament.rules.mapsPerGame = 1;
    return tournament;
}

Tournament::STournamentOpenInfo OpenInfo(const std::string &season, const std::string &open, std::int32_t stage,
                                         std::int32_t index, std::int32_t groupSize)
{
    Tournament::STournamentOpenInfo info;
    info.seasonId = season;
    info.openId = open;
    info.stage = stage;
    info.index = index;
    info.groupSize = groupSize;
    return info;
}

json_spirit::mObject CreateSettingsFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

class CreateMatchStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        blueprint.roomCRC = 12345;
        blueprint.roomIndex = 3;
        blueprint.roomName = "Glacier";
        blueprint.roomIcon = "icon_glacier";
        settings = std::make_shared<MatchmakingBuckets::CExpansionSettings>();
        settings->ApplyConfiguration(CreateSettingsFrom(
            R"({"bucket_expansion":{"max_wait_time":60,"battlescore_bounds":[0],"win_loss_divisions":1}})"));
        schedule = std::make_shared<MatchmakingBuckets::CExpansionSchedule>();
        schedule->Generate(*settings, 100, 1.0f, -1);
        schedule->SetRegionKeyPrefix(blueprint.roomCRC);
    }

    std::unique_ptr<CCreateMatchState> MakeQuick()
    {
        auto state = std::make_unique<CCreateMatchState>(&shared, &events, &blueprint, nullptr, "LEGACY-EU", settings,
                                                         schedule, CMatchmakingManager::eFindMatch);
        state->ApplyConfiguration(relaySettings);
        return state;
    }

    // Frames of dt seconds (bounded) until the state records a successor.
    bool StepUntilSuccessor(CCreateMatchState &state, float dt = 1.0f)
    {
        return AnsweredFramesUntil(
            dt, [&](const GameTime &time) { state.Process(time); }, [&] { return state.HasNextState(); });
    }

    CMatchmakingBlueprint blueprint;
    tExpansionSettings settings;
    tExpansionSchedule schedule;
    json_spirit::mObject relaySettings =
        CreateSettingsFrom(R"({"relay_server_domain":"relays.loopback.test"})");
};

TEST_F(CreateMatchStateTest, TheQuickMatchDocumentIsTheGoldenText)
{
    const std::string expected =
        R"({"duration":0,"guild_id":"","likes":0,"match_game_mode":0,"match_game_mode_string":"Assault",)"
        R"("match_is_private":false,"match_room_crc":12345,"match_room_icon":"icon_glacier","match_room_index":3,)"
        R"("match_room_name":"Glacier","matchmaking_version":"7.38",)"
        R"("players":{"guest":{"hand":[],"loadout":[],"powers":[]},"host":{"hand":[],"loadout":[],"powers":[]}},)"
        R"("starting_money":650.0,"starting_round":1,"tournament_id":"","views":0,"visible":true})";
    EXPECT_EQ(json_spirit::write(json_spirit::mValue(CCreateMatchState::BuildMatchDocument(blueprint))), expected);
}

TEST_F(CreateMatchStateTest, ATournamentDocumentCarriesTheOpenTournamentAndTheBracketText)
{
    blueprint.tournament = ValidTournament("T1");
    blueprint.tournamentOpenInfo = OpenInfo("S4", "O9", 2, 5, 16);
    blueprint.tournamentPosition = {0, 1, 2, 1};
    blueprint.roomCRC = 4294967295u;
    blueprint.gameMode = 6;
    const json_spirit::mObject document = CCreateMatchState::BuildMatchDocument(blueprint);
    EXPECT_EQ(document.at("tournament_id").get_str(), "T1");
    EXPECT_EQ(document.at("season_id").get_str(), "S4");
    EXPECT_EQ(document.at("open_id").get_str(), "O9");
    EXPECT_EQ(document.at("open_stage").get_int64(), 2);
    EXPECT_EQ(document.at("stage_tournament_index").get_int64(), 5);
    EXPECT_EQ(document.at("stage_group_size").get_int64(), 16);
    EXPECT_EQ(document.at("tournament_position").get_str(), "{\"map\":2,\"match\":1,\"round\":0,\"side\":1}\n");
    EXPECT_EQ(document.at("match_room_crc").get_uint64(), 4294967295u);
    EXPECT_EQ(document.at("match_game_mode_string").get_str(), "INVALID");
}

TEST_F(CreateMatchStateTest, GameModesAreNamedAndAnythingElseIsInvalid)
{
    struct Case
    {
        std::int32_t mode;
        const char *name;
    };
    const Case cases[] = {{0, "Assault"}, {1, "Defense"}, {2, "Arena"},    {3, "CardBattle"},
                          {4, "Training"}, {5, "Sandbox"}, {6, "INVALID"}, {-1, "INVALID"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_STREQ(CCreateMatchState::GetGameModeName(c.mode), c.name);
    }
}

TEST_F(CreateMatchStateTest, EachFormNamesItsBucket)
{
    struct Case
    {
        const char *name;
        bool isPrivate;
        bool isRematch;
        bool tournament;
        bool open;
        const char *bucket;
    };
    const Case cases[] = {
        {"private", true, false, false, false, "private"},
        {"rematch", false, true, false, false, "rematch"},
        {"rematch of a tournament", false, true, true, false, "tournament"},
        {"tournament", false, false, true, false, "tournament"},
        {"open tournament", false, false, true, true, "QX-OPEN_S4_O9_T1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CMatchmakingBlueprint wish;
        wish.isPrivate = c.isPrivate;
        wish.isRematch = c.isRematch;
        if (c.tournament)
            wish.tournament = ValidTournament("T1");
        if (c.open)
            wish.tournamentOpenInfo = OpenInfo("S4", "O9", 0, 0, 8);
        const std::unique_ptr<CCreateMatchState> state =
            c.isPrivate ? std::make_unique<CCreateMatchState>(&shared, &events, &wish, nullptr, nullptr)
                        : std::make_unique<CCreateMatchState>(&shared, &events, &wish, nullptr);
        EXPECT_EQ(state->GetBucket(), c.bucket);
        EXPECT_EQ(state->GetExpiresIn(), 60000u);
        EXPECT_EQ(state->GetAttempts(), 3);
    }

    CLogCapture log;
    CMatchmakingBlueprint quick;
    CCreateMatchState wrong(&shared, &events, &quick, nullptr);
    EXPECT_TRUE(log.Contains("Wrong constructor called"));
    EXPECT_TRUE(wrong.GetBucket().empty());
}

TEST_F(CreateMatchStateTest, AQuickMatchLivesHalfTheMaximumWaitAndHasAttemptsWithoutSettings)
{
    const std::unique_ptr<CCreateMatchState> state = MakeQuick();
    EXPECT_EQ(state->GetExpiresIn(), 30000u);
    EXPECT_EQ(state->GetBucket(), schedule->GetIdealBucket());
    EXPECT_EQ(state->GetAttempts(), 3);

    ASSERT_TRUE(StepUntilSuccessor(*state));
    ASSERT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    json_spirit::mValue sent;
    ASSERT_TRUE(json_spirit::read(Api().GetCalls().front().data, sent));
    EXPECT_EQ(sent.get_obj().at("expiresIn").get_uint64(), 30000u);
    EXPECT_EQ(sent.get_obj().at("bucket").get_str(), schedule->GetIdealBucket());
    EXPECT_EQ(sent.get_obj().at("maxPlayers").get_uint64(), 2u);
    EXPECT_TRUE(sent.get_obj().at("saveMatch").get_bool());

    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eConnectToRelay);
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(state->GetNextState(id, next));
    std::unique_ptr<CMatchmakingState> owned(next);
    const auto *relay = dynamic_cast<CConnectToRelayState *>(next);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->GetMatch().matchId, state->GetMatchID());
    EXPECT_EQ(relay->GetMatch().relayAddress, CLoopbackMatchmaker::kDefaultRelayHost);
    EXPECT_EQ(relay->GetMatch().relayPort, CLoopbackMatchmaker::kDefaultRelayPort);
    EXPECT_EQ(relay->GetMatch().relayProtocol, "TCP");
    EXPECT_TRUE(relay->GetMatch().isHost);
    EXPECT_EQ(relay->GetFallback(), CMatchmakingManager::eFindMatch);
}

// The rematch flag is tested before the tournament data.
TEST_F(CreateMatchStateTest, ARematchOfATournamentGoesToTheRematchSync)
{
    blueprint.isRematch = true;
    blueprint.tournament = ValidTournament("T1");
    CCreateMatchState state(&shared, &events, &blueprint, nullptr);
    state.ApplyConfiguration(relaySettings);
    ASSERT_TRUE(StepUntilSuccessor(state));
    EXPECT_EQ(state.PeekNextState(), CMatchmakingManager::eRematchSync);
}

TEST_F(CreateMatchStateTest, AFinishedMatchBeforeTheAnswerGoesIdleWithoutCleanup)
{
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::Held);
    const std::unique_ptr<CCreateMatchState> state = MakeQuick();
    Frame(1.0f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eIdle);
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(CallsTo("/matchmaking/remove"), 0u);
}

TEST_F(CreateMatchStateTest, AFinishedMatchAfterCreationCleansTheRoomUp)
{
    const std::unique_ptr<CCreateMatchState> state = MakeQuick();
    ASSERT_TRUE(StepUntilSuccessor(*state));
    events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eCleanupMatch);
}

// A create answered after the retry interval is waited for: a second room would be found but never hosted.
TEST_F(CreateMatchStateTest, ASlowCreateAnswerIsWaitedForNotRepeated)
{
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::Held);
    const std::unique_ptr<CCreateMatchState> state = MakeQuick();
    for (int step = 0; step < 16; ++step)
        Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_TRUE(state->IsCreateInFlight());
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(StepUntilSuccessor(*state, 0.1f));
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eConnectToRelay);
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    EXPECT_EQ(matchmaker->GetMatches().size(), 1u);
}

TEST_F(CreateMatchStateTest, ARelayOutsideTheAllowListIsRemovedAndCreatedAgain)
{
    struct Case
    {
        const char *host;
        int port;
    };
    const Case cases[] = {
        {"relay.evil.example", 7000},
        {"ERROR", 7000},
        {"notrelays.loopback.test", 7000},
        {"relay-1.relays.loopback.test", 70000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.host);
        const size_t creates = CallsTo("/matchmaking/anon/create");
        const size_t removes = CallsTo("/matchmaking/remove");
        matchmaker->SetRelay(c.host, c.port);
        const std::unique_ptr<CCreateMatchState> state = MakeQuick();
        Frame(1.0f, [&](const GameTime &time) { state->Process(time); });
        ASSERT_TRUE(DeliverUntil([&] { return CallsTo("/matchmaking/remove") == removes + 1; }));
        EXPECT_FALSE(state->IsCreated());
        EXPECT_FALSE(state->HasNextState());

        matchmaker->SetRelay(CLoopbackMatchmaker::kDefaultRelayHost, CLoopbackMatchmaker::kDefaultRelayPort);
        ASSERT_TRUE(StepUntilSuccessor(*state));
        EXPECT_EQ(CallsTo("/matchmaking/anon/create"), creates + 2);
        EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eConnectToRelay);
        EXPECT_EQ(matchmaker->GetMatches().count(state->GetMatchID()), 1u);
    }
    // Only the rooms that could be hosted are left.
    EXPECT_EQ(matchmaker->GetMatches().size(), 4u);
}

TEST_F(CreateMatchStateTest, PrivateMatchesReadTheirExpiry)
{
    blueprint.isPrivate = true;
    CCreateMatchState state(&shared, &events, &blueprint, nullptr, nullptr);
    state.ApplyConfiguration(CreateSettingsFrom(R"({"private_matches":{"max_wait_time":12.3456}})"));
    EXPECT_EQ(state.GetExpiresIn(), 12345u);
    state.ApplyConfiguration(CreateSettingsFrom(R"({"private_matches":{"max_wait_time":-4}})"));
    EXPECT_EQ(state.GetExpiresIn(), 12345u);
}
} // namespace create_match_state_test
