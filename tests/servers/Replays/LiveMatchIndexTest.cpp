#include "servers/Replays/LiveMatchIndex.h"

#include "servers/WebAPI/LoopbackSearchStore.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

namespace
{
SLoopbackMatch PlayedMatch(bool started)
{
    SLoopbackMatch match;
    match.players = {"host-player", "guest-player"};
    match.started = started;
    match.metadata["map"] = std::string("Meadow");
    match.metadata["relay_server_ip"] = std::string("127.0.0.1");
    match.metadata["relay_server_port"] = static_cast<std::int64_t>(7123);
    return match;
}

std::string StateOf(CLoopbackSearchStore &store, const std::string &id)
{
    const std::optional<json_spirit::mObject> document = store.GetDocument("matches", id);
    return document ? document->at("state").get_str() : std::string("none");
}
} // namespace

// A started match is listed as running with its relay and keeps its start time while its metadata changes; a
// match not started yet is not listed; once the matchmaker drops it, its document turns finished and stays.
TEST(LiveMatchIndex, StartedMatchesAreListedRunningAndTurnFinishedWhenTheMatchmakerDropsThem)
{
    CLoopbackWebAPI api("0011223344556677");
    CLoopbackSearchStore store(api);
    CLiveMatchIndex index;
    std::map<std::string, SLoopbackMatch> matches = {{"played-1", PlayedMatch(true)}, {"waiting-1", PlayedMatch(false)}};

    index.Refresh(matches, store, 1000);
    EXPECT_EQ(StateOf(store, "played-1"), "running");
    EXPECT_EQ(StateOf(store, "waiting-1"), "none");
    EXPECT_EQ(index.GetRunning(), std::set<std::string> {"played-1"});
    std::optional<json_spirit::mObject> document = store.GetDocument("matches", "played-1");
    ASSERT_TRUE(document.has_value());
    const json_spirit::mObject &metadata = document->at("metadata").get_obj();
    EXPECT_EQ(metadata.at("relay_server_ip").get_str(), "127.0.0.1");
    EXPECT_EQ(metadata.at("relay_server_port").get_int64(), 7123);
    EXPECT_EQ(document->at("matchID").get_str(), "played-1");

    EXPECT_EQ(metadata.at("duration").get_uint64(), 0u) << "no length reported yet";

    // The length is the game time the players report, whatever the time since the match started (a lobby and
    // a loading screen came before its first step).
    matches["played-1"].metadata["map"] = std::string("Harbour");
    matches["played-1"].metadata["duration"] = static_cast<std::int64_t>(2500);
    index.Refresh(matches, store, 4000);
    document = store.GetDocument("matches", "played-1");
    EXPECT_EQ(document->at("metadata").get_obj().at("map").get_str(), "Harbour");
    EXPECT_EQ(document->at("createdAt").get_uint64(), 1000u);
    EXPECT_EQ(document->at("metadata").get_obj().at("duration").get_uint64(), 2500u);
    // A length that is no count of milliseconds reads as none.
    for (const json_spirit::mValue &bad : {json_spirit::mValue(std::string("long")), json_spirit::mValue(-5)})
    {
        matches["played-1"].metadata["duration"] = bad;
        index.Refresh(matches, store, 4500);
        EXPECT_EQ(store.GetDocument("matches", "played-1")->at("metadata").get_obj().at("duration").get_uint64(), 0u);
    }
    matches["played-1"].metadata["duration"] = static_cast<std::int64_t>(2500);
    index.Refresh(matches, store, 4600);

    matches.erase("played-1");
    index.Refresh(matches, store, 9000);
    EXPECT_EQ(StateOf(store, "played-1"), "finished");
    EXPECT_TRUE(index.GetRunning().empty());
    index.Refresh(matches, store, 12000);
    EXPECT_EQ(StateOf(store, "played-1"), "finished");
    EXPECT_EQ(store.GetDocument("matches", "played-1")->at("updatedAt").get_uint64(), 9000u);
}

// A match that ends between two steps: what its players sent last (its final length) is in the record the
// matchmaker dropped, and its finished document takes it, keeping its players and start.
TEST(LiveMatchIndex, AFinishedDocumentTakesTheMetadataTheMatchEndedWith)
{
    CLoopbackWebAPI api("0011223344556677");
    CLoopbackSearchStore store(api);
    CLiveMatchIndex index;
    std::map<std::string, SLoopbackMatch> matches = {{"played-2", PlayedMatch(true)}};
    matches["played-2"].metadata["duration"] = static_cast<std::int64_t>(60000);
    index.Refresh(matches, store, 1000);
    SLoopbackMatch ended = matches["played-2"];
    ended.metadata["duration"] = static_cast<std::int64_t>(137250);
    ended.players.clear();
    matches.clear();
    index.Refresh(matches, store, 2000, {{"played-2", ended}});
    const std::optional<json_spirit::mObject> document = store.GetDocument("matches", "played-2");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->at("state").get_str(), "finished");
    EXPECT_EQ(document->at("metadata").get_obj().at("duration").get_uint64(), 137250u);
    EXPECT_EQ(document->at("players").get_array().size(), 2u);
    EXPECT_EQ(document->at("createdAt").get_uint64(), 1000u);
}
