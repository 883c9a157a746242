#include "servers/WebAPI/LoopbackMatchmaker.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace matchmaker_checks_test
{
// A made-up secret of the right form, for tests only.
const std::string kChecksSecret = "1A2B3C4D5E6F7081";
constexpr auto kAnswerLimit = 20s;

class CAnswer : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &finished) override { request = finished; }
    void HttpFailed(const SHttpRequest &finished) override { request = finished; }
    std::optional<SHttpRequest> request;
};

// What a call came back with: the data on success, else the error's reason ("rejected" for a request the
// web API's checks refused before any handler).
struct SResult
{
    bool ok = false;
    json_spirit::mObject data;
    std::string reason;
};

// The web API with the matchmaker; three signed-in players ("host", "guest", "other") and their accounts.
class LoopbackMatchmakerChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before the HTTP thread starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        http = CCurlHttpRequestManager::Create();
        ASSERT_TRUE(http->SetExtraTrustedCAFile(api.GetCAFile()));
        QXEndpoints::SetHttpRequestManager(http.get());
        // The calls' nonces start at this second: the servers' clock stands there.
        api.SetClock([] { return int64_t {1700000000000}; });
        matchmaker.SetSessionResolver([](const std::string &session) {
            static const std::map<std::string, std::string> accounts = {
                {"s-host", "user-host"}, {"s-guest", "user-guest"}, {"s-other", "user-other"},
                {"s-other-again", "user-other"}};
            const auto found = accounts.find(session);
            return found != accounts.end() ? found->second : std::string();
        });
    }

    void TearDown() override { QXEndpoints::SetHttpRequestManager(nullptr); }

    // A signed call as a client of that device sends it, with its own counter.
    SResult Call(const std::string &path, const std::string &session, const json_spirit::mObject &data,
                 const std::string &device = "dev-1")
    {
        return Send(path, Envelope(session, data, device));
    }
    // A signed envelope of the device's, with its own counter.
    std::string Envelope(const std::string &session, const json_spirit::mObject &data, const std::string &device)
    {
        QXMessageRequest request;
        request.session = session;
        request.device = device;
        request.appID = 2;
        request.skuID = 5;
        request.data = json_spirit::write(json_spirit::mValue(data));
        request.nonce = std::to_string(++counter) + ":1700000000:900";
        request.sig = MakeRequestSignature(session, kChecksSecret, request.data, request.nonce);
        return WriteRequestEnvelopeText(request);
    }
    // The same call handed to the API as its HTTP server hands requests over, without the client's HTTP manager
    // (which serves one thread): for calls from threads of their own.
    SResult CallFromThread(const std::string &path, const std::string &session, const json_spirit::mObject &data,
                           const std::string &device = "dev-1")
    {
        SLoopbackRequest request;
        request.method = "POST";
        request.target = path;
        request.version = "HTTP/1.1";
        request.headerLines = {"Content-type:application/json", "Pragma:no-cache", "qx-locale: en_GB"};
        request.body = Envelope(session, data, device);
        return Read(api.Serve(request).body);
    }

    // False while the API may stop under a call in flight.
    std::atomic<bool> m_waitOnServer {true};

    SResult Send(const std::string &path, const std::string &envelope)
    {
        CAnswer answer;
        SHttpTimeoutOptions options;
        options.timeout = 20;
        EXPECT_NE(QXEndpoints::SendRequest(api.GetBaseURL() + path, {}, envelope, std::string(), HTTP_POST, &answer,
                                           options),
                  0);
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        while (!answer.request && std::chrono::steady_clock::now() < deadline)
        {
            http->ProcessCompletedRequests();
            // A call answered as the API stops is waited for without the API, whose server goes with the stop.
            if (!answer.request && m_waitOnServer)
                api.WaitForRequests(api.GetCallCount() + 1, 5ms);
            else if (!answer.request)
                std::this_thread::yield();
        }
        if (!answer.request)
        {
            SResult result;
            result.reason = "no answer";
            return result;
        }
        return Read(answer.request->GetResponseBody());
    }
    // An answer's envelope read.
    static SResult Read(const std::string &answerText)
    {
        SResult result;
        json_spirit::mValue body;
        if (!json_spirit::read(answerText, body) || body.type() != json_spirit::obj_type)
        {
            result.reason = "rejected";
            return result;
        }
        const json_spirit::mObject &envelopeObject = body.get_obj();
        const auto error = envelopeObject.find("error");
        if (error != envelopeObject.end() && error->second.type() == json_spirit::obj_type)
        {
            const json_spirit::mObject &details = error->second.get_obj().at("details").get_obj();
            result.reason = details.at("reason").get_str();
            return result;
        }
        json_spirit::mValue data;
        const auto text = envelopeObject.find("data");
        result.ok = text != envelopeObject.end() && text->second.type() == json_spirit::str_type &&
                    json_spirit::read(text->second.get_str(), data) && data.type() == json_spirit::obj_type;
        if (result.ok)
            result.data = data.get_obj();
        return result;
    }

    // A private match of the host that the guest joined; its id and the players' global ids.
    std::string PrivateMatch(std::string &hostPlayer, std::string &guestPlayer)
    {
        const SResult created = Call("/matchmaking/anon/create", "s-host",
                                     {{"bucket", "private"}, {"metadata", json_spirit::mObject()}, {"maxPlayers", 2}});
        EXPECT_TRUE(created.ok) << created.reason;
        const std::string id = created.ok ? created.data.at("matchID").get_str() : std::string();
        hostPlayer = created.ok ? created.data.at("playerGlobalID").get_str() : std::string();
        const SResult joined = Call("/matchmaking/anon/join", "s-guest", {{"matchID", id}});
        EXPECT_TRUE(joined.ok) << joined.reason;
        guestPlayer = joined.ok ? joined.data.at("playerGlobalID").get_str() : std::string();
        return id;
    }

    CLoopbackWebAPI api {kChecksSecret};
    CLoopbackMatchmaker matchmaker {api};
    std::unique_ptr<CCurlHttpRequestManager> http;
    // Calls run from several threads at once (held finds beside the test's own).
    std::atomic<uint64_t> counter {0};
};
} // namespace matchmaker_checks_test

using namespace matchmaker_checks_test;

TEST_F(LoopbackMatchmakerChecks, CallsForAnotherPlayersMatchOrWithoutASessionAreRefused)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string id = PrivateMatch(hostPlayer, guestPlayer);
    ASSERT_FALSE(id.empty());
    const json_spirit::mObject invite = {{"matchID", id},
                                         {"providerIds", json_spirit::mArray {"user-other"}},
                                         {"type", "private"},
                                         {"metadata", R"({"inviterIDs":{"QXID":"user-host"}})"}};
    struct Case
    {
        const char *name;
        const char *path;
        std::string session;
        json_spirit::mObject data;
        const char *reason;
    };
    const Case cases[] = {
        {"another player's leave", "/matchmaking/anon/leave", "s-other",
         {{"matchID", id}, {"playerGlobalID", guestPlayer}}, "leaves only for itself"},
        {"the guest leaving the host's player", "/matchmaking/anon/leave", "s-guest",
         {{"matchID", id}, {"playerGlobalID", hostPlayer}}, "leaves only for itself"},
        {"a start by a stranger", "/matchmaking/start", "s-other", {{"matchID", id}}, "not a player"},
        {"an invitation to a stranger's match", "/matchmaking/invite/set", "s-other", invite, "not a player"},
        {"a private match's id guessed from its number", "/matchmaking/anon/join", "s-other",
         {{"matchID", id.substr(0, id.rfind('-'))}}, "no such match"},
        {"a create without a session", "/matchmaking/anon/create", "",
         {{"bucket", "b"}, {"metadata", json_spirit::mObject()}}, "needs a session"},
        {"a join without a session", "/matchmaking/anon/join", "", {{"matchID", id}}, "needs a session"},
        {"a find without a session", "/matchmaking/find", "", {{"buckets", json_spirit::mArray {"b"}}},
         "needs a session"},
        {"a leave without a session", "/matchmaking/anon/leave", "",
         {{"matchID", id}, {"playerGlobalID", guestPlayer}}, "needs a session"},
        {"an update without a session", "/matchmaking/update", "",
         {{"matchID", id}, {"modify", json_spirit::mObject {{"metadata.map", "set:x"}}}}, "needs a session"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const SResult result = Call(c.path, c.session, c.data);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        const SLoopbackMatch match = matchmaker.GetMatchRecords().at(id);
        EXPECT_EQ(match.players, (std::set<std::string> {hostPlayer, guestPlayer})) << "the real players stay";
        EXPECT_FALSE(match.started);
    }
    EXPECT_TRUE(matchmaker.GetInvites().empty());

    // The players themselves may: the start, and the last leave, which takes the match off the list.
    EXPECT_TRUE(Call("/matchmaking/start", "s-guest", {{"matchID", id}}).ok);
    EXPECT_TRUE(Call("/matchmaking/anon/leave", "s-guest", {{"matchID", id}, {"playerGlobalID", guestPlayer}}).ok);
    ASSERT_EQ(matchmaker.GetMatches().count(id), 1u);
    EXPECT_TRUE(Call("/matchmaking/anon/leave", "s-host", {{"matchID", id}, {"playerGlobalID", hostPlayer}}).ok);
    EXPECT_EQ(matchmaker.GetMatches().count(id), 0u);
}

TEST_F(LoopbackMatchmakerChecks, TheInviterIsTheSendersAccountAndPrivateIdsDoNotFollowEachOther)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string first = PrivateMatch(hostPlayer, guestPlayer);
    const SResult sent = Call("/matchmaking/invite/set", "s-host",
                              {{"matchID", first},
                               {"providerIds", json_spirit::mArray {"user-other"}},
                               {"type", "private"},
                               {"metadata", R"({"inviterIDs":{"QXID":"user-guest","SNID":"s"},"roomCRC":7})"}});
    ASSERT_TRUE(sent.ok) << sent.reason;
    const std::vector<SLoopbackInvite> invites = matchmaker.GetInvites();
    ASSERT_EQ(invites.size(), 1u);
    json_spirit::mValue metadata;
    ASSERT_TRUE(json_spirit::read(invites[0].metadata, metadata));
    EXPECT_EQ(metadata.get_obj().at("inviterIDs").get_obj().at("QXID").get_str(), "user-host");
    EXPECT_EQ(metadata.get_obj().at("roomCRC").get_int(), 7) << "the rest is kept";

    // A private match is joined by its id alone: the next one's id cannot be worked out from this one's.
    const std::string second = PrivateMatch(hostPlayer, guestPlayer);
    const std::string suffix = first.substr(first.rfind('-') + 1);
    EXPECT_EQ(suffix.size(), 16u);
    EXPECT_NE(suffix, second.substr(second.rfind('-') + 1));
}

TEST_F(LoopbackMatchmakerChecks, ARequestSentAgainUnderAnotherDeviceIsRefused)
{
    QXMessageRequest request;
    request.session = "s-host";
    request.device = "dev-1";
    request.appID = 2;
    request.skuID = 5;
    request.data = R"({"bucket":"b","metadata":{}})";
    request.nonce = "7:1700000000:900";
    request.sig = MakeRequestSignature(request.session, kChecksSecret, request.data, request.nonce);
    ASSERT_TRUE(Send("/matchmaking/anon/create", WriteRequestEnvelopeText(request)).ok);
    request.device = "dev-2";
    EXPECT_NE(Send("/matchmaking/anon/create", WriteRequestEnvelopeText(request)).reason.find("nonce replayed"),
              std::string::npos);
    ASSERT_FALSE(api.GetRejections().empty());
    EXPECT_NE(api.GetRejections().back().find("nonce replayed"), std::string::npos);
    EXPECT_EQ(matchmaker.GetMatches().size(), 1u) << "one match, not two";
}

TEST_F(LoopbackMatchmakerChecks, AQuickCreateTakesTheSeatOfAMatchThatWaitsInItsBucket)
{
    const json_spirit::mObject quick = {{"match_is_private", false}, {"tournament_id", ""},
                                        {"matchmaking_version", "1.0"}, {"guild_id", ""}};
    const auto create = [&](const std::string &session, const std::string &bucket, json_spirit::mObject metadata) {
        return Call("/matchmaking/anon/create", session,
                    {{"bucket", bucket}, {"metadata", std::move(metadata)}, {"maxPlayers", 2}, {"expiresIn", 20000}});
    };
    const SResult host = create("s-host", "eu:room", quick);
    ASSERT_TRUE(host.ok) << host.reason;
    const std::string id = host.data.at("matchID").get_str();
    EXPECT_EQ(host.data.at("playerLocalID").get_int(), 1);

    // Creates that keep a match of their own: another bucket, version, a private or tournament match, the
    // creator itself, and a clan mate.
    json_spirit::mObject otherVersion = quick;
    otherVersion["matchmaking_version"] = "0.9";
    json_spirit::mObject privateMatch = quick;
    privateMatch["match_is_private"] = true;
    json_spirit::mObject tournament = quick;
    tournament["tournament_id"] = "t-1";
    struct Case
    {
        const char *name;
        std::string session;
        std::string bucket;
        json_spirit::mObject metadata;
    };
    const Case own[] = {
        {"another bucket", "s-guest", "eu:other-room", quick}, {"another version", "s-guest", "eu:room", otherVersion},
        {"a private match", "s-guest", "eu:room", privateMatch}, {"a tournament", "s-guest", "eu:room", tournament},
        {"the creator again", "s-host", "eu:room", quick},   {"no metadata", "s-guest", "eu:room", {}},
    };
    for (const Case &c : own)
    {
        SCOPED_TRACE(c.name);
        const SResult result = create(c.session, c.bucket, c.metadata);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_NE(result.data.at("matchID").get_str(), id);
        EXPECT_EQ(result.data.at("playerLocalID").get_int(), 1);
        ASSERT_TRUE(Call("/matchmaking/remove", c.session, {{"matchID", result.data.at("matchID").get_str()}}).ok);
    }

    const SResult guest = create("s-guest", "eu:room", quick);
    ASSERT_TRUE(guest.ok) << guest.reason;
    EXPECT_EQ(guest.data.at("matchID").get_str(), id) << "the waiting match is taken";
    EXPECT_EQ(guest.data.at("playerLocalID").get_int(), 2) << "as its guest";
    EXPECT_EQ(guest.data.at("metadata").get_obj().at("relay_server_ip").get_str(),
              host.data.at("metadata").get_obj().at("relay_server_ip").get_str());
    EXPECT_EQ(matchmaker.GetMatchRecords().at(id).players.size(), 2u);

    // A full match is no one's seat any more.
    const SResult third = create("s-other", "eu:room", quick);
    ASSERT_TRUE(third.ok) << third.reason;
    EXPECT_NE(third.data.at("matchID").get_str(), id);
    EXPECT_EQ(third.data.at("playerLocalID").get_int(), 1);
}

// Two players of one clan: a create keeps a match of its own beside the clan mate's waiting one unless the
// served settings let clan mates meet, as the shipped settings do; players of other clans meet either way.
TEST_F(LoopbackMatchmakerChecks, AClanMateTakesTheWaitingSeatOnlyWhereClanMatesMeet)
{
    const auto quick = [](const std::string &clan) {
        return json_spirit::mObject {{"match_is_private", false}, {"tournament_id", ""},
                                     {"matchmaking_version", "1.0"}, {"guild_id", clan}};
    };
    const auto create = [&](const std::string &session, const std::string &clan) {
        return Call("/matchmaking/anon/create", session,
                    {{"bucket", "eu:room"}, {"metadata", quick(clan)}, {"maxPlayers", 2}, {"expiresIn", 20000}});
    };
    const struct
    {
        bool meet;
        const char *guestClan;
        bool seated;
    } cases[] = {{false, "clan-1", false}, {true, "clan-1", true}, {false, "clan-2", true}, {false, "", true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.meet ? "clan mates meet, " : "clan mates apart, ") + "guest's clan '" +
                     c.guestClan + "'");
        matchmaker.SetClanMatesMeet(c.meet);
        const SResult host = create("s-host", "clan-1");
        ASSERT_TRUE(host.ok) << host.reason;
        const std::string id = host.data.at("matchID").get_str();
        const SResult guest = create("s-guest", c.guestClan);
        ASSERT_TRUE(guest.ok) << guest.reason;
        EXPECT_EQ(guest.data.at("matchID").get_str() == id, c.seated);
        EXPECT_EQ(guest.data.at("playerLocalID").get_int(), c.seated ? 2 : 1);
        for (const auto &[session, result] : {std::pair {"s-host", host}, std::pair {"s-guest", guest}})
            Call("/matchmaking/remove", session, {{"matchID", result.data.at("matchID").get_str()}});
        ASSERT_TRUE(matchmaker.GetMatches().empty());
    }

    // The setting as the served document carries it.
    const struct
    {
        const char *document;
        bool meet;
    } documents[] = {
        {R"({"settings":{"settings":{"matchmaking":{"find_match":{"can_match_with_guild_mates":true}}}}})", true},
        {R"({"settings":{"settings":{"matchmaking":{"find_match":{"can_match_with_guild_mates":false}}}}})", false},
        {R"({"settings":{"settings":{"matchmaking":{"find_match":{"can_match_with_guild_mates":1}}}}})", false},
        {R"({"settings":{"settings":{"matchmaking":{"find_match":{}}}}})", false},
        {R"({"settings":{"settings":{"matchmaking":[]}}})", false},
        {"not a document", false},
        {GameDocuments::kSettings, true},
    };
    for (const auto &d : documents)
        EXPECT_EQ(CLoopbackMatchmaker::ReadClanMatesMeet(d.document), d.meet) << d.document;
}

// The match screen's updates as the game sends them: a player's name is plain text after "setraw:", the
// prestige and duration whole numbers after "set:"; each lands in the metadata as the readers take it (text,
// numbers), a list of "add:" operations adds each item, and a JSON value after "setraw:" or "add:" stays that
// value.
TEST_F(LoopbackMatchmakerChecks, TheMatchScreensUpdatesLandAsTextsAndNumbers)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string id = PrivateMatch(hostPlayer, guestPlayer);
    ASSERT_FALSE(id.empty());
    const json_spirit::mObject modify = {
        {"metadata.players.host.name", "setraw:Al %s"},
        {"metadata.players.host.prestige", "set:-3"},
        {"metadata.duration", "set:125000"},
        {"metadata.map", "set:Meadow"},
        {"metadata.rules", "set:r1;r2;"},
        {"metadata.visible", "setraw:false"},
        {"metadata.players.host.loadout", json_spirit::mArray {"add:BasicTower", "add:{\"id\":2}"}},
    };
    const SResult updated = Call("/matchmaking/update", "s-host", {{"matchID", id}, {"modify", modify}});
    ASSERT_TRUE(updated.ok) << updated.reason;
    const json_spirit::mObject metadata = matchmaker.GetMatchRecords().at(id).metadata;
    const json_spirit::mObject &host = metadata.at("players").get_obj().at("host").get_obj();
    EXPECT_EQ(host.at("name").get_str(), "Al %s");
    ASSERT_EQ(host.at("prestige").type(), json_spirit::int_type);
    EXPECT_EQ(host.at("prestige").get_int64(), -3);
    ASSERT_EQ(metadata.at("duration").type(), json_spirit::int_type);
    EXPECT_EQ(metadata.at("duration").get_int64(), 125000);
    EXPECT_EQ(metadata.at("map").get_str(), "Meadow");
    EXPECT_EQ(metadata.at("rules").get_str(), "r1;r2;");
    ASSERT_EQ(metadata.at("visible").type(), json_spirit::bool_type);
    EXPECT_FALSE(metadata.at("visible").get_bool());
    const json_spirit::mArray &loadout = host.at("loadout").get_array();
    ASSERT_EQ(loadout.size(), 2u);
    EXPECT_EQ(loadout[0].get_str(), "BasicTower");
    EXPECT_EQ(loadout[1].get_obj().at("id").get_int64(), 2);

    // An update with one operation that cannot apply is refused whole.
    const json_spirit::mObject mixed = {{"metadata.map", "set:Harbour"}, {"metadata.rules", "bogus"}};
    EXPECT_FALSE(Call("/matchmaking/update", "s-host", {{"matchID", id}, {"modify", mixed}}).ok);
    EXPECT_EQ(matchmaker.GetMatchRecords().at(id).metadata.at("map").get_str(), "Meadow");
}

// What a hostile player of its own match sends: each is refused, the metadata stays as it was and the matchmaker
// keeps answering.
// A like counts once per player, also from a second session of the same account (signed in again), and not at
// all without a session; another player's like counts.
TEST_F(LoopbackMatchmakerChecks, ALikeCountsOncePerPlayerWhateverSessionItSignsInWith)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string id = PrivateMatch(hostPlayer, guestPlayer);
    ASSERT_FALSE(id.empty());
    const json_spirit::mObject like = {{"matchID", id}, {"modify", json_spirit::mObject {{"metadata.likes", "inc:1"}}}};
    for (const char *session : {"s-other", "s-other-again", "s-other"})
        EXPECT_TRUE(Call("/matchmaking/update", session, like).ok);
    EXPECT_FALSE(Call("/matchmaking/update", "", like).ok);
    EXPECT_EQ(matchmaker.GetMatchRecords().at(id).likedBy, (std::set<std::string> {"user-other"}));
    EXPECT_TRUE(Call("/matchmaking/update", "s-guest", like).ok);
    EXPECT_EQ(matchmaker.GetMatchRecords().at(id).likedBy, (std::set<std::string> {"user-guest", "user-other"}));
}

TEST_F(LoopbackMatchmakerChecks, OversizedAndOverflowingRequestsAreRefusedAndChangeNothing)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string id = PrivateMatch(hostPlayer, guestPlayer);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Call("/matchmaking/update", "s-host",
                     {{"matchID", id}, {"modify", json_spirit::mObject {{"metadata.visible.n", "set:9223372036854775807"}}}})
                    .ok);
    const json_spirit::mObject before = matchmaker.GetMatchRecords().at(id).metadata;
    std::string deep = "metadata.visible";
    for (int i = 0; i < 300000; ++i)
        deep += ".a";
    json_spirit::mObject manyPaths;
    for (int i = 0; i < 65; ++i)
        manyPaths["metadata.visible.k" + std::to_string(i)] = "set:1";
    struct Case
    {
        const char *name;
        json_spirit::mObject modify;
        const char *reason;
    };
    const Case cases[] = {
        {"a path 300,000 levels deep", {{deep, "set:1"}}, "too long"},
        {"a path of nine parts", {{"metadata.visible.a.b.c.d.e.f.g", "set:1"}}, "at most 8 parts"},
        {"a path part of 65 bytes", {{"metadata.visible." + std::string(65, 'k'), "set:1"}}, "at most 8 parts"},
        {"an empty path part", {{"metadata.visible..a", "set:1"}}, "at most 8 parts"},
        {"65 paths in one update", manyPaths, "at most 64 paths"},
        {"a value that outgrows the metadata", {{"metadata.visible", "set:" + std::string(70 * 1024, 'x')}},
         "past 65536 bytes"},
        {"a number stepped past the largest", {{"metadata.visible.n", "inc:1"}}, "cannot apply"},
        {"a step past any number", {{"metadata.visible", "inc:99999999999999999999"}}, "cannot apply"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const SResult result = Call("/matchmaking/update", "s-host", {{"matchID", id}, {"modify", c.modify}});
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(json_spirit::write(json_spirit::mValue(matchmaker.GetMatchRecords().at(id).metadata)),
                  json_spirit::write(json_spirit::mValue(before)));
    }

    // A match seats two; a create asking for more is refused, and a find never hands out a private match.
    const SResult many = Call("/matchmaking/anon/create", "s-other",
                              {{"bucket", "eu:room"},
                               {"metadata", json_spirit::mObject()},
                               {"maxPlayers", json_spirit::mValue(uint64_t {18446744073709551615ull})}});
    EXPECT_FALSE(many.ok);
    EXPECT_NE(many.reason.find("at most 2 players"), std::string::npos) << many.reason;
    const SResult big = Call("/matchmaking/anon/create", "s-other",
                             {{"bucket", "eu:room"},
                              {"metadata", json_spirit::mObject {{"x", std::string(70 * 1024, 'x')}}},
                              {"maxPlayers", 2}});
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(matchmaker.GetMatches().size(), 1u);
    ASSERT_TRUE(Call("/matchmaking/anon/leave", "s-guest", {{"matchID", id}, {"playerGlobalID", guestPlayer}}).ok);
    const SResult found = Call("/matchmaking/find", "s-other",
                               {{"buckets", json_spirit::mArray {"private", "rematch"}}, {"maxRetries", 0}});
    ASSERT_TRUE(found.ok) << found.reason;
    EXPECT_FALSE(found.data.at("foundMatch").get_bool()) << "the private match is found by its id alone";
}

// A handler that meets a value of the wrong type (an exception out of it) answers 400, and the API serves on.
TEST_F(LoopbackMatchmakerChecks, AHandlerThatThrowsOnAMalformedCallAnswersBadRequest)
{
    api.Handle("/typed", [](const SWebAPICall &call) {
        json_spirit::mValue data;
        json_spirit::read(call.data, data);
        SWebAPIReply reply;
        reply.data = data.get_obj().at("name").get_str();
        return reply;
    });
    const SResult thrown = Call("/typed", "s-host", {{"name", json_spirit::mArray {1}}});
    EXPECT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.reason, "The request is malformed");
    EXPECT_TRUE(Call("/matchmaking/find", "s-host", {{"buckets", json_spirit::mArray {"b"}}}).ok) << "still served";
}

// A find that asks to wait for ever answers once the API stops, so that the servers end on their signal.
// The room select's active players: a room's count is the players of its matches the matchmaker holds (waiting or
// started, not lapsed) and the players whose find is held on a bucket a match of the room was created in, each
// player once; what a hostile creator writes as a room names none, and the rooms are bounded.
TEST_F(LoopbackMatchmakerChecks, ARoomsActivePlayersAreItsMatchesPlayersAndTheFindsHeldOnItsBuckets)
{
    const auto active = [&] { return matchmaker.ActivePlayersByRoom(); };
    const auto create = [&](const std::string &session, const std::string &bucket, const json_spirit::mValue &room,
                            uint64_t expiresIn = 20000) {
        json_spirit::mObject metadata = {{"match_is_private", false}, {"tournament_id", ""},
                                         {"matchmaking_version", "1.0"}, {"guild_id", ""}};
        metadata["match_room_name"] = room;
        const SResult created = Call("/matchmaking/anon/create", session,
                                     {{"bucket", bucket}, {"metadata", metadata}, {"maxPlayers", 2},
                                      {"expiresIn", expiresIn}});
        EXPECT_TRUE(created.ok) << created.reason;
        return created.ok ? created.data.at("matchID").get_str() : std::string();
    };
    using tCounts = std::map<std::string, uint64_t>;
    EXPECT_TRUE(active().empty());

    // The host waits in Bronze, then plays there (a started match is no one's to find).
    const std::string bronze = create("s-host", "eu:bronze", "Bronze");
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}}));
    ASSERT_TRUE(Call("/matchmaking/start", "s-host", {{"matchID", bronze}}).ok);
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}}));

    // Two finds held while they find nothing: one on Bronze's bucket counts there, one on a bucket no match of a
    // room was made in counts nowhere; both count no more once answered.
    const auto find = [&](const std::string &session, const std::string &bucket) {
        return std::thread([this, session, bucket] {
            // A device of its own: each thread's counter runs on its own.
            CallFromThread("/matchmaking/find", session,
                           {{"buckets", json_spirit::mArray {bucket}}, {"maxRetries", 20}, {"retryDelay", 100}},
                           "dev-" + session);
        });
    };
    std::thread searcher = find("s-guest", "eu:bronze");
    std::thread stranger = find("s-other", "eu:nowhere");
    ASSERT_TRUE(matchmaker.WaitForHeldFinds(2, kAnswerLimit));
    EXPECT_EQ(active(), (tCounts {{"Bronze", 2}}));
    searcher.join();
    stranger.join();
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}}));

    // One account in two matches of a room counts once; a match nobody started that lapsed counts no more.
    create("s-other", "eu:gold-a", "Gold");
    create("s-other-again", "eu:gold-b", "Gold");
    create("s-guest", "eu:silver", "Silver", 1000);
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}, {"Gold", 1}, {"Silver", 1}}));
    matchmaker.SetServerTime(1700000000000 + 5000);
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}, {"Gold", 1}}));

    // A room name past the bound, or no text, names no room.
    create("s-guest", "eu:long", std::string(CLoopbackMatchmaker::kMaxRoomNameBytes + 1, 'R'));
    create("s-guest", "eu:number", 7);
    EXPECT_EQ(active(), (tCounts {{"Bronze", 1}, {"Gold", 1}}));
    // Each by a player of its own: one player waits in a few matches at most.
    for (size_t room = 0; room < CLoopbackMatchmaker::kMaxActiveRooms + 4; ++room)
        create("s-room-" + std::to_string(room), "eu:many-" + std::to_string(room), "Room" + std::to_string(room));
    EXPECT_EQ(active().size(), CLoopbackMatchmaker::kMaxActiveRooms);
}

// A match's last report of its length may reach the matchmaker as or after its players leave: the record of the
// dropped match carries what came before its drop, and a length one of its players reports after that reaches
// its replay; nobody else's report, and nothing but a length, is taken.
TEST_F(LoopbackMatchmakerChecks, TheLengthAMatchEndedWithOutlastsItsDrop)
{
    std::string hostPlayer;
    std::string guestPlayer;
    const std::string id = PrivateMatch(hostPlayer, guestPlayer);
    ASSERT_FALSE(id.empty());
    std::vector<std::pair<std::string, uint64_t>> reported;
    matchmaker.SetDroppedMatchLength([&](const std::string &match, uint64_t length) { reported.emplace_back(match, length); });
    const auto length = [&](const std::string &session, const std::string &change) {
        return Call("/matchmaking/update", session,
                    {{"matchID", id}, {"modify", json_spirit::mObject {{"metadata.duration", change}}}});
    };
    ASSERT_TRUE(length("s-host", "set:60000").ok);
    ASSERT_TRUE(Call("/matchmaking/anon/leave", "s-host", {{"matchID", id}, {"playerGlobalID", hostPlayer}}).ok);
    ASSERT_TRUE(length("s-host", "set:90000").ok) << "a player who left still reports its match's length";
    ASSERT_TRUE(Call("/matchmaking/anon/leave", "s-guest", {{"matchID", id}, {"playerGlobalID", guestPlayer}}).ok);
    EXPECT_EQ(matchmaker.GetMatchRecords().count(id), 0u);
    const std::map<std::string, SLoopbackMatch> dropped = matchmaker.TakeDroppedMatches();
    ASSERT_EQ(dropped.count(id), 1u);
    EXPECT_EQ(dropped.at(id).metadata.at("duration").get_int64(), 90000);
    EXPECT_TRUE(matchmaker.TakeDroppedMatches().empty()) << "each handed on once";
    EXPECT_TRUE(reported.empty());

    EXPECT_TRUE(length("s-host", "set:137250").ok);
    EXPECT_EQ(reported, (std::vector<std::pair<std::string, uint64_t>> {{id, 137250}}));
    const struct
    {
        const char *name;
        std::string session;
        json_spirit::mObject modify;
    } refused[] = {
        {"a stranger's length", "s-other", {{"metadata.duration", "set:5"}}},
        {"no length", "s-host", {{"metadata.duration", "set:long"}}},
        {"another member", "s-host", {{"metadata.map", "set:Harbour"}}},
        {"a length with more", "s-host", {{"metadata.duration", "set:5"}, {"metadata.map", "set:Harbour"}}},
    };
    for (const auto &c : refused)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Call("/matchmaking/update", c.session, {{"matchID", id}, {"modify", c.modify}}).ok);
    }
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(LoopbackMatchmakerChecks, AFindWithEndlessRetriesEndsWhenTheAPIStops)
{
    m_waitOnServer = false;
    std::thread finder([&] {
        Call("/matchmaking/find", "s-host",
             {{"buckets", json_spirit::mArray {"b"}},
              {"maxRetries", json_spirit::mValue(uint64_t {18446744073709551615ull})},
              {"retryDelay", 1000000}});
    });
    ASSERT_TRUE(matchmaker.WaitForHeldFinds(1, kAnswerLimit));
    const auto stopping = std::chrono::steady_clock::now();
    api.StopServing();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
    finder.join();
}

// A player's matches are bounded on the server's clock: one without an expiry lapses within the longest wait; a
// player waits in a few at once (a lapsed one no longer counts); of the ones that no longer wait the oldest make
// room; a lapsed match is let go after its grace and any match after its lifetime; a match holds a few
// invitations of a bounded size.
TEST_F(LoopbackMatchmakerChecks, APlayersMatchesLapseAndStayWithinTheirBounds)
{
    constexpr uint64_t kStart = 1700000000000;
    matchmaker.SetServerTime(kStart);
    const auto create = [&](uint64_t expiresIn) {
        return Call("/matchmaking/anon/create", "s-host",
                    {{"bucket", "bounded"},
                     {"metadata", json_spirit::mObject()},
                     {"maxPlayers", 2},
                     {"expiresIn", json_spirit::mValue(expiresIn)}});
    };
    const auto found = [&] {
        const SResult look = Call("/matchmaking/find", "s-guest", {{"buckets", json_spirit::mArray {"bounded"}}});
        return look.ok && look.data.at("foundMatch").get_bool();
    };
    const SResult endless = create(0);
    ASSERT_TRUE(endless.ok) << endless.reason;
    EXPECT_TRUE(found());
    matchmaker.SetServerTime(kStart + CLoopbackMatchmaker::kMaxMatchExpiryMS);
    EXPECT_FALSE(found()) << "no expiry is the longest one";

    uint64_t now = kStart + CLoopbackMatchmaker::kMaxMatchExpiryMS;
    matchmaker.SetServerTime(now);
    for (size_t i = 0; i < CLoopbackMatchmaker::kMaxOpenMatchesPerPlayer; ++i)
        ASSERT_TRUE(create(1000).ok) << i;
    const SResult refused = create(1000);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.reason.find("at most"), std::string::npos) << refused.reason;
    matchmaker.SetServerTime(now += 1000);
    EXPECT_TRUE(create(1000).ok) << "the lapsed ones wait no more";
    EXPECT_EQ(matchmaker.GetMatches().size(), CLoopbackMatchmaker::kMaxOpenMatchesPerPlayer + 2);

    // Past the grace the lapsed ones are gone; what stays is the one just made and the one past its grace made it.
    matchmaker.SetServerTime(now += CLoopbackMatchmaker::kLapsedMatchGraceMS);
    ASSERT_TRUE(create(1000).ok);
    EXPECT_EQ(matchmaker.GetMatches().size(), 2u);

    // Started matches: the oldest go once the player holds its most.
    std::vector<std::string> started;
    for (size_t i = 0; i < CLoopbackMatchmaker::kMaxMatchesPerPlayer + 4; ++i)
    {
        matchmaker.SetServerTime(++now);
        const SResult made = create(60000);
        ASSERT_TRUE(made.ok) << i << ": " << made.reason;
        started.push_back(made.data.at("matchID").get_str());
        ASSERT_TRUE(Call("/matchmaking/start", "s-host", {{"matchID", started.back()}}).ok);
    }
    const std::map<std::string, std::set<std::string>> held = matchmaker.GetMatches();
    EXPECT_LE(held.size(), CLoopbackMatchmaker::kMaxMatchesPerPlayer);
    EXPECT_EQ(held.count(started.back()), 1u) << "the newest stays";
    EXPECT_EQ(held.count(started.front()), 0u) << "the oldest went";

    // A match lives no longer than its lifetime, started or not.
    matchmaker.SetServerTime(now += CLoopbackMatchmaker::kMaxMatchLifetimeMS);
    const SResult last = create(1000);
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(matchmaker.GetMatches().size(), 1u);

    // Invitations: a few ids a call, a few a match, each of a bounded size.
    const std::string match = last.data.at("matchID").get_str();
    const auto invite = [&](const json_spirit::mArray &ids, const std::string &metadata) {
        return Call("/matchmaking/invite/set", "s-host",
                    {{"matchID", match}, {"providerIds", ids}, {"type", "private"}, {"metadata", metadata}});
    };
    json_spirit::mArray ids;
    for (int i = 0; i < 9; ++i)
        ids.push_back("friend-" + std::to_string(i));
    EXPECT_FALSE(invite(ids, "{}").ok) << "nine ids";
    ids.pop_back();
    EXPECT_TRUE(invite(ids, "{}").ok) << "eight";
    EXPECT_TRUE(invite(ids, "{}").ok) << "the same eight again replace them";
    EXPECT_FALSE(invite({"friend-9"}, "{}").ok) << "a ninth for the match";
    EXPECT_FALSE(invite({"friend-0"}, "{\"pad\":\"" + std::string(64 * 1024, 'p') + "\"}").ok) << "past 64 KiB";
    EXPECT_EQ(matchmaker.GetInvites().size(), 8u);
}
