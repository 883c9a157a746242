/*
 * Checks the JSON, path and time-outs that the matchmaker module sends for each call, and what it
 * makes of the answers, without a server. Requests end up in the recording HTTP manager's list,
 * where a test inspects them or answers them by hand. An answer runs the module's callback before
 * control returns, so there is no waiting or pumping. The request test leaves its calls
 * unanswered, while the answer tests send one request at a time and look only at the parsed
 * response.
 */
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

#include <cstdio>
#include <functional>

namespace matchmaker_module_test
{
class QXModuleMatchMakerTest : public CModuleRecordingTest
{
protected:
    // Sends through fill, answers data and hands back what the callback received.
    template <typename TResponse>
    TResponse Exchange(const std::function<void(QXModuleMatchMaker &, QXResponseCallback<TResponse>)> &fill,
                       const std::string &data, bool &nullError)
    {
        // Lives only for this exchange, which is enough because the answer is delivered before the
        // function returns.
        QXModuleMatchMaker module(&scheduler);
        TResponse received {};
        int calls = 0;
        // The fill function must pass the callback on and send a request, as the answer below goes
        // to the last one recorded.
        fill(module,
             [&](const QXError *error, TResponse response)
             {
                 ++calls;
                 // Written only when the callback runs. Callers start it at false, so a callback
                 // that never came cannot pass for success.
                 nullError = error == nullptr;
                 received = std::move(response);
             });
        AnswerData(http.sent.size() - 1, data);
        // Catches a callback that was dropped as well as one that ran twice.
        EXPECT_EQ(calls, 1);
        return received;
    }
};

TEST_F(QXModuleMatchMakerTest, EachCallGoesToItsPathWithItsDataAndTimeOut)
{
    struct Case
    {
        const char *path;
        std::function<void(QXModuleMatchMaker &)> send;
        const char *data;
        int64_t timeout;      // the whole transfer, seconds
        int64_t lowSpeedTime; // seconds
    };
    QXMessageMatchmakingFind find;
    // The buckets are deliberately out of alphabetical order: the expected text shows that lists
    // keep the caller's order although object members are sorted by name. The numbers below all
    // differ, so that swapped members would show.
    find.buckets = {"eu:1", "eu:0"};
    find.maxPlayers = 2;
    find.maxRetries = 3;
    find.retryDelay = 4;
    find.excludeMatches = {"old"};
    QXMessageMatchmakingCreate create;
    create.bucket = "eu:1";
    create.maxPlayers = 2;
    create.metadata["visible"] = true;
    create.expiresIn = 60;
    create.unique = true;
    QXMessageMatchmakingUpdate update;
    update.matchID = "m1";
    update.modify["metadata.likes"] = "inc:1";
    // The auto parameter lets one lambda stand in for the callback of every response type in the
    // table.
    const auto ignore = [](const QXError *, auto) {};
    // Members left at their defaults are still sent, such as the empty metadataFilter and the
    // false prettyName. Metadata of an invitation is JSON inside a string, so its quotes arrive
    // escaped. Find alone has 120 seconds for both limits; the other calls have 15 for the
    // transfer and 10 for low speed.
    const Case cases[] = {
        {"/matchmaking/find", [&](QXModuleMatchMaker &m) { m.Find(find, ignore); },
         "{\"buckets\":[\"eu:1\",\"eu:0\"],\"excludeMatches\":[\"old\"],\"maxPlayers\":2,\"maxRetries\":3,"
         "\"metadataFilter\":[],\"retryDelay\":4}",
         120, 120},
        {"/matchmaking/anon/create", [&](QXModuleMatchMaker &m) { m.Create(create, ignore); },
         "{\"bucket\":\"eu:1\",\"expiresIn\":60,\"maxPlayers\":2,\"metadata\":{\"visible\":true},\"prettyName\":false,"
         "\"saveMatch\":false,\"unique\":true}",
         15, 10},
        {"/matchmaking/anon/join", [&](QXModuleMatchMaker &m) { m.Join({"m1", 2, 30, 40}, ignore); },
         "{\"expiresIn\":30,\"leaveMatchIn\":40,\"matchID\":\"m1\",\"maxPlayers\":2}", 15, 10},
        {"/matchmaking/remove", [&](QXModuleMatchMaker &m) { m.Remove("m1", ignore); }, "{\"matchID\":\"m1\"}", 15,
         10},
        {"/matchmaking/anon/leave", [&](QXModuleMatchMaker &m) { m.Leave({"m1", "p2"}, ignore); },
         "{\"matchID\":\"m1\",\"playerGlobalID\":\"p2\"}", 15, 10},
        {"/matchmaking/region", [&](QXModuleMatchMaker &m) { m.Region(ignore); }, "{}", 15, 10},
        {"/matchmaking/invite/set",
         [&](QXModuleMatchMaker &m) { m.InviteSet({"m1", {"a", "b"}, "gc", "{\"v\":1}", 90}, ignore); },
         "{\"expiresIn\":90,\"matchID\":\"m1\",\"metadata\":\"{\\\"v\\\":1}\",\"providerIds\":[\"a\",\"b\"],"
         "\"type\":\"gc\"}",
         15, 10},
        {"/matchmaking/invite/get", [&](QXModuleMatchMaker &m) { m.InviteGet({{"a"}, "gc"}, ignore); },
         "{\"providerIds\":[\"a\"],\"type\":\"gc\"}", 15, 10},
        {"/matchmaking/invite/remove", [&](QXModuleMatchMaker &m) { m.InviteRemove({"m1", "a", "gc"}, ignore); },
         "{\"matchID\":\"m1\",\"providerId\":\"a\",\"type\":\"gc\"}", 15, 10},
        {"/matchmaking/start", [&](QXModuleMatchMaker &m) { m.Start("m1", ignore); }, "{\"matchID\":\"m1\"}", 15, 10},
        {"/matchmaking/update", [&](QXModuleMatchMaker &m) { m.Update(update, ignore); },
         "{\"matchID\":\"m1\",\"modify\":{\"metadata.likes\":\"inc:1\"}}", 15, 10},
        {"/matchmaking/get", [&](QXModuleMatchMaker &m) { m.Get("m1", ignore); }, "{\"matchID\":\"m1\"}", 15, 10},
    };
    QXModuleMatchMaker module(&scheduler);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.path);
        // The size before sending is also the index of the request about to be recorded, which is
        // how its data is found below.
        const size_t before = http.sent.size();
        test.send(module);
        // Fatal on purpose: without a new request, back() would return the previous row's or refer
        // to an empty list.
        ASSERT_EQ(http.sent.size(), before + 1);
        const SHttpRequest &sent = http.sent.back();
        EXPECT_EQ(sent.url, std::string(kRecordingBaseURL) + test.path);
        EXPECT_EQ(sent.method, HTTP_POST);
        EXPECT_EQ(SentData(before), test.data);
        EXPECT_EQ(sent.timeouts.timeout, test.timeout);
        EXPECT_EQ(sent.timeouts.lowSpeedTime, test.lowSpeedTime);
    }
    // Nothing was answered, so each row's request still counts as outstanding in the shared
    // module.
    EXPECT_EQ(module.GetOutstandingCount(), std::size(cases));
}

TEST_F(QXModuleMatchMakerTest, AFindAnswerWithoutMatchIDKeepsFoundMatch)
{
    struct Case
    {
        const char *data;
        bool foundMatch;
    };
    // The match id is absent or empty in both rows, so foundMatch has to be read from its own
    // member and cannot be derived from the id.
    const Case cases[] = {
        {"{\"foundMatch\":true}", true},
        {"{\"foundMatch\":false,\"matchID\":\"\"}", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.data);
        bool nullError = false;
        const auto found = Exchange<QXResponseMatchmakingFindMatch>(
            [](QXModuleMatchMaker &m, auto callback) { m.Find({}, std::move(callback)); }, test.data, nullError);
        EXPECT_TRUE(nullError);
        EXPECT_EQ(found.foundMatch, test.foundMatch);
        EXPECT_EQ(found.matchID, "");
    }
}

TEST_F(QXModuleMatchMakerTest, AMatchWithoutMetadataHasEveryOtherMemberRead)
{
    bool nullError = false;
    // The answer has no metadata member at all. Reading must carry on past the gap, or the members
    // after it would keep their default values.
    const QXMatch match = Exchange<QXMatch>(
        [](QXModuleMatchMaker &m, auto callback) { m.Create({}, std::move(callback)); },
        "{\"matchID\":\"m7\",\"matchName\":\"Brave Otter\",\"playerCount\":2,\"playerGlobalID\":\"g2\","
        "\"playerLocalID\":1}",
        nullError);
    EXPECT_TRUE(nullError);
    EXPECT_EQ(match.matchID, "m7");
    EXPECT_EQ(match.matchName, "Brave Otter");
    EXPECT_EQ(match.playerCount, 2u);
    EXPECT_EQ(match.playerGlobalID, "g2");
    EXPECT_EQ(match.playerLocalID, 1u);
    EXPECT_TRUE(match.metadata.empty());
}

TEST_F(QXModuleMatchMakerTest, InvitationsKeepTheOrderOfProvidersAndOfTheirInvitations)
{
    // A printf format with two places, filled with i and 100 + i: the first invitation has the id
    // "m1" and the time 101.
    const std::string invitation = "{\"memberData\":{\"matchID\":\"m%d\",\"metadata\":\"{}\"},\"createdAt\":%d}";
    std::string invitations;
    for (int i = 1; i <= 3; ++i)
    {
        char text[128];
        std::snprintf(text, sizeof(text), invitation.c_str(), i, 100 + i);
        // A comma goes before each invitation except the first, which makes the joined text a
        // valid JSON list body.
        invitations += (i > 1 ? "," : "") + std::string(text);
    }
    bool nullError = false;
    // Provider "a" has no invitations and comes first. It must keep its place with an empty list,
    // since callers would otherwise find "b" at index 0.
    const auto got = Exchange<QXResponseMatchmakingInviteGet>(
        [](QXModuleMatchMaker &m, auto callback) { m.InviteGet({{"a", "b"}, "gc"}, std::move(callback)); },
        "{\"invites\":[{\"providerId\":\"a\",\"invites\":[],\"type\":\"gc\"},{\"providerId\":\"b\",\"invites\":[" +
            invitations + "],\"type\":\"gc\"}]}",
        nullError);
    EXPECT_TRUE(nullError);
    ASSERT_EQ(got.invites.size(), 2u);
    EXPECT_EQ(got.invites[0].providerId, "a");
    EXPECT_TRUE(got.invites[0].invites.empty());
    EXPECT_EQ(got.invites[1].providerId, "b");
    ASSERT_EQ(got.invites[1].invites.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(got.invites[1].invites[i].memberData.matchID, "m" + std::to_string(i + 1));
        // The index starts at 0 but the invitations were numbered from 1, hence 101 + i for a time
        // made as 100 + i.
        EXPECT_EQ(got.invites[1].invites[i].createdAt, 101 + i);
    }
}

TEST_F(QXModuleMatchMakerTest, StartAndUpdateAnswersWithoutMembersSucceed)
{
    // Starts at false, so the test passes only if the callback ran and got a null error for an
    // empty object.
    bool startNull = false;
    Exchange<QXResponseMatchmakingStart>([](QXModuleMatchMaker &m, auto callback) { m.Start("m1", std::move(callback)); },
                                         "{}", startNull);
    EXPECT_TRUE(startNull);
    bool updateNull = false;
    Exchange<QXResponseMatchmakingUpdate>([](QXModuleMatchMaker &m, auto callback) { m.Update({}, std::move(callback)); },
                                          "{}", updateNull);
    EXPECT_TRUE(updateNull);
}
}
