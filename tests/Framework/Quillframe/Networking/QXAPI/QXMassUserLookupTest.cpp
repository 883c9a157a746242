#include "Networking/QXAPI/QXMassUserLookup.h"

#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/QXManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "Support/WebAPI/LoopbackUserSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace
{
// Made-up values of the right forms, for tests only.
const std::string kLookupSecret = "7A6B5C4D3E2F1011";
const std::string kLookupSalt = "l00kupSaltForTestsOnl1";
constexpr int kLookupEnvironment = 3;

std::vector<std::string> SearchedKeys(const std::string &data)
{
    QXMessageUserSearch request;
    json_spirit::mValue value;
    std::vector<std::string> keys;
    if (json_spirit::read(data, value) && value.type() == json_spirit::obj_type)
    {
        for (const json_spirit::mValue &key : value.get_obj().at("keys").get_array())
            keys.push_back(key.get_str());
    }
    return keys;
}

std::list<std::string> FriendIDs(int count)
{
    std::list<std::string> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back("gc_G:" + std::to_string(i));
    return ids;
}

// Keeps each search and answers when the test says.
class CHeldUserSearch : public IQXUserSearch
{
public:
    void SearchUsers(const std::string &requestData, tCallback callback) override
    {
        requests.push_back(requestData);
        pending.push_back(std::move(callback));
    }

    void Answer(const std::string &responseData)
    {
        tCallback callback = std::move(pending.front());
        pending.pop_front();
        callback(nullptr, responseData);
    }

    void Fail(const std::string &responseData)
    {
        const QXError failed(3, "", "", "", 503);
        tCallback callback = std::move(pending.front());
        pending.pop_front();
        callback(&failed, responseData);
    }

    std::vector<std::string> requests;
    std::deque<tCallback> pending;
};

std::string UsersAnswer(const std::vector<std::pair<std::string, std::string>> &keyToUser)
{
    json_spirit::mObject users;
    for (const auto &[key, userID] : keyToUser)
    {
        QXResponseUser user;
        user.qxapiID = userID;
        user.displayName = "Friend " + userID;
        json_spirit::mObject written;
        QXJSON::Write(user, written);
        users[key] = written;
    }
    json_spirit::mObject answer;
    answer["users"] = users;
    return json_spirit::write(json_spirit::mValue(answer));
}
}

TEST(QXMassUserLookup, BatchesTakeTheLatestFirstAndEachAnswerSendsOneMore)
{
    CHeldUserSearch search;
    QXMassUserLookup lookup(&search);
    lookup.Lookup(FriendIDs(60));
    ASSERT_EQ(search.requests.size(), 2u);
    EXPECT_EQ(lookup.m_InFlight, 2);
    const std::vector<std::string> first = SearchedKeys(search.requests[0]);
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first.front(), "gc_G:59");
    EXPECT_EQ(first.back(), "gc_G:35");
    EXPECT_EQ(SearchedKeys(search.requests[1]).front(), "gc_G:34");

    search.Answer(UsersAnswer({}));
    ASSERT_EQ(search.requests.size(), 3u);
    EXPECT_EQ(SearchedKeys(search.requests[2]).size(), 10u);
    search.Answer(UsersAnswer({}));
    search.Answer(UsersAnswer({}));
    EXPECT_EQ(search.requests.size(), 3u);
    EXPECT_EQ(lookup.m_InFlight, 0);
    EXPECT_TRUE(lookup.m_Pending.empty());
}

TEST(QXMassUserLookup, AFailedRequestResolvesNothingAndItsIDsCanBeLookedUpAgain)
{
    CHeldUserSearch search;
    QXMassUserLookup lookup(&search);
    lookup.Lookup({"gc_G:1", "apl_A:1"});
    ASSERT_EQ(search.requests.size(), 1u);
    // Even data that names users is not taken from a failed request.
    search.Fail(UsersAnswer({{"gc_G:1", "user-1"}, {"apl_A:1", "user-1"}}));
    EXPECT_EQ(lookup.m_InFlight, 0);
    EXPECT_TRUE(lookup.m_Resolved.empty());
    EXPECT_TRUE(lookup.m_Found.empty());

    lookup.Lookup({"gc_G:1", "apl_A:1"});
    ASSERT_EQ(search.requests.size(), 2u);
    search.Answer(UsersAnswer({{"gc_G:1", "user-1"}, {"apl_A:1", "user-1"}}));
    EXPECT_EQ(lookup.m_Resolved.size(), 2u);
    ASSERT_EQ(lookup.m_Found.size(), 1u);

    // Resolved now: nothing more goes out.
    lookup.Lookup({"gc_G:1", "apl_A:1"});
    EXPECT_EQ(search.requests.size(), 2u);
}

TEST(QXMassUserLookup, ANewerRecordReplacesTheUserAndAUserWithoutIDIsLeftOut)
{
    CHeldUserSearch search;
    QXMassUserLookup lookup(&search);
    lookup.Lookup({"gc_G:1"});
    search.Answer(UsersAnswer({{"gc_G:1", "user-1"}, {"gc_G:2", ""}}));
    lookup.m_FoundSinceRead.clear();
    lookup.Lookup({"apl_A:1"});
    search.Answer(
        "{\"users\":{\"apl_A:1\":{\"qxapiID\":\"user-1\",\"displayName\":\"Renamed\",\"clan\":0,\"country\":\"GB\","
        "\"continent\":\"EU\",\"avatar\":0,\"online\":false,\"onlineApp\":0,\"providersAvailable\":[],\"access\":0,"
        "\"age\":0}}}");

    EXPECT_EQ(lookup.m_Resolved.count("gc_G:2"), 0u);
    ASSERT_EQ(lookup.m_Found.size(), 1u);
    const QXMassUserLookup::SEntry &entry = lookup.m_Found.at("user-1");
    EXPECT_EQ(entry.user.displayName, "Renamed");
    EXPECT_EQ(entry.identifiers, (std::list<std::string>{"gc_G:1", "apl_A:1"}));
    ASSERT_EQ(lookup.m_FoundSinceRead.size(), 1u);
    EXPECT_EQ(lookup.m_FoundSinceRead.at("user-1").identifiers, std::list<std::string>{"apl_A:1"});
}

TEST(QXMassUserLookup, WithoutAUserModuleNothingWaitsInFlight)
{
    QXMassUserLookup lookup;
    lookup.Lookup({"gc_G:1"});
    EXPECT_EQ(lookup.m_InFlight, 0);
}

// Against the loopback web API, through the HTTP manager's completions.
TEST(QXMassUserLookup, SixtyFriendsGoOutInThreeSearchesAndOneAccountIsOneEntry)
{
    setenv("LANGUAGE", "en_GB.UTF-8", 1);
    CLoopbackClient client(kLookupSecret, kLookupEnvironment);
    ASSERT_TRUE(client.trusted);
    CLoopbackWebAPI &api = client.api;
    CLoopbackLogin accounts(api, kLookupSalt);
    accounts.AddAccount("gc", "G:3", "user-3");
    accounts.AddAccount("apl", "A:3", "user-3");
    accounts.AddAccount("gc", "G:40", "user-40");
    QXManager::Instance()->Init(2, 5, kLookupSecret, kLookupEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});

    CLoopbackUserSearch search;
    QXMassUserLookup lookup(&search);
    std::list<std::string> ids = FriendIDs(59);
    ids.push_back("apl_A:3");
    lookup.Lookup(ids);
    ASSERT_TRUE(client.RunUntil([&] { return lookup.m_InFlight == 0 && lookup.m_Pending.empty(); }));

    const std::vector<SWebAPICall> calls = api.GetCalls();
    ASSERT_EQ(calls.size(), 3u);
    std::vector<size_t> sizes;
    for (const SWebAPICall &call : calls)
    {
        EXPECT_EQ(call.path, "/user/search");
        sizes.push_back(SearchedKeys(call.data).size());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{10, 25, 25}));
    EXPECT_TRUE(api.GetRejections().empty());

    ASSERT_EQ(lookup.m_Found.size(), 2u);
    std::list<std::string> identifiers = lookup.m_Found.at("user-3").identifiers;
    identifiers.sort();
    EXPECT_EQ(identifiers, (std::list<std::string>{"apl_A:3", "gc_G:3"}));
    EXPECT_EQ(lookup.m_Found.at("user-40").identifiers, std::list<std::string>{"gc_G:40"});
    EXPECT_EQ(lookup.m_Resolved.size(), 3u);
}
