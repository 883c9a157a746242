/*
 * Runs the friend list against a scripted Game Center, a loopback web API and a real profile in a
 * temporary folder. The fixture wires these together through one event manager: sign-ins and login
 * results are queued as events and take effect when ProcessQueuedEvents runs, while account
 * lookups advance frame by frame through RunLookup. Tests script the session and Game Center
 * first, then call Init on a list, start a lookup and read the friends with and without accounts.
 * Link tests replace the real linking with a callback and queue the LoginCompleted event
 * themselves. Saves and link error analytics are recorded by the fixture so that tests can count
 * them.
 */
#include "Game/Profile/QXFriendList.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXMassUserLookup.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/GameTime.h"

#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "Support/WebAPI/LoopbackUserSearch.h"
#include "Support/WebAPI/SignedInSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace FriendListTests
{
// Made-up values of the right forms, for tests only.
const std::string kFriendSecret = "2BBB2A81FA4B7EF7";
const std::string kFriendSalt = "fr1endSaltForTestsOnly";
constexpr int kFriendEnvironment = 3;
constexpr const char *kFriendSave = "Profile.save";

// Counts the profile's saves.
class CFriendListSaveCounter : public CObserver<CLocalSaveEvent>
{
public:
    // The event's content is not looked at; one event counts as one save.
    void HandleEvent(CLocalSaveEvent *, bool &) override { ++saves; }
    int saves = 0;
};

SGameCenterPlayer FriendPlayer(const std::string &id, const std::string &alias)
{
    SGameCenterPlayer player;
    player.playerID = id;
    player.alias = alias;
    return player;
}

// A signed-in player with Game Center friends, a profile over a temporary folder and the mass user lookup on the
// loopback web API's user search.
class QXFriendListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        client = std::make_unique<CLoopbackClient>(kFriendSecret, kFriendEnvironment);
        // A fatal check: the rest of the setup, and the test body, are skipped if the client is
        // not ready for requests.
        ASSERT_TRUE(client->trusted);
        accounts = std::make_unique<CLoopbackLogin>(client->api, kFriendSalt);
        QXManager::Instance()->Init(2, 5, kFriendSecret, kFriendEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        lookup = std::make_unique<QXMassUserLookup>(&search);
        SPlayerProfileSystems systems;
        // The profile, the lists and the save counter share this event manager, which is how a
        // save made by the profile reaches the counter.
        systems.eventManager = &events;
        profile.SetSystemPointers(nullptr, systems);
        profile.SetFileName(kFriendSave);
        profile.SetDeviceFilesEnabled(false);
        // Replaces uploading with a stub that returns false, so saving in these tests starts no
        // transfer.
        profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                               std::uint64_t, bool) { return false; });
        profile.LoadFromCurrentDirectory(&files, true);
        profile.EnableSaving();
        // A static call: it clears state shared by all profiles in the process, which an earlier
        // test could have left behind.
        CPlayerProfileV1::ForgetLastSaveSecond();
        // Subscribed after loading and after saving is enabled, so the count starts at zero for
        // the test body.
        saved.Subscribe(&events);
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int group, unsigned)
                                              {
                                                  // Other analytics events are dropped, so linkErrors
                                                  // can be checked for an exact size.
                                                  if (event.GetName() != "linkSocialAccountError")
                                                      return;
                                                  SLinkError error{{}, group};
                                                  for (const auto &[key, value] : event.GetValues())
                                                      error.values[key] = value;
                                                  linkErrors.push_back(error);
                                              });
    }

    void TearDown() override
    {
        // The sink captures this fixture, while the analytics instance outlives it, so it is
        // removed before the fixture is destroyed.
        QFAnalytics::Instance()->SetEventSink(nullptr);
        // The session is global too; storing an empty user keeps one test's sign-in from reaching
        // the next.
        StoreSignedInSession("");
        // Taken down in the reverse of the order of creation: accounts was built on client->api,
        // so the client goes last.
        lookup.reset();
        accounts.reset();
        client.reset();
    }

    // The list gets plain pointers to fixture members. Lists are locals of the test bodies, so
    // they are gone before TearDown resets the lookup.
    SFriendListSystems Systems() { return {&events, &gameCenter, lookup.get(), &profile, &files}; }

    void GameCenterSignedIn(const std::vector<SGameCenterPlayer> &friends)
    {
        // Both scripts are set before Authenticate, so the sign-in and any later friend request
        // find their answers ready. Draining the queue here means that a list created afterwards
        // meets an already signed-in Game Center.
        gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, FriendPlayer("me", "Me"));
        gameCenter.ScriptFriends(friends);
        gameCenter.Authenticate(false);
        events.ProcessQueuedEvents();
    }

    // Frames until the list's lookup is complete (bounded).
    bool RunLookup(QXFriendList &list)
    {
        GameTime frame;
        frame.elapsed = 1.0f / 60.0f;
        // The client repeats the second callback until the first returns true; a false result
        // means the lookup did not finish within the bound, so callers assert it.
        return client->RunUntil([&] { return list.IsLookupComplete(); }, [&] { list.Update(frame); });
    }

    // Game Center signs in on an account without it; the link the list asks for ends in the given state.
    void FailLink(int state, const std::string &reportedState)
    {
        // No linked services are passed, so Game Center is signed in on the device but not part of
        // this account.
        StoreSignedInSession("me-user");
        gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, FriendPlayer("me", "Me"));
        QXFriendList list;
        list.Init(Systems());
        int links = 0;
        // The stub only counts. No real link is started, so the LoginCompleted event queued below
        // is the one answer the list receives.
        list.SetLinker([&links](eQXLoginService) { ++links; });
        gameCenter.Authenticate(true);
        events.ProcessQueuedEvents();
        // The list must be waiting for a link before a failure can be assigned to it, hence the
        // fatal check ahead of the failure event.
        ASSERT_EQ(links, 1);
        CLogCapture log;
        events.QueueEvent(new LoginCompleted(state, QXError(5, "refused", "ERR", "", 403)));
        events.ProcessQueuedEvents();
        // Fatal, because the checks below index the first element.
        ASSERT_EQ(linkErrors.size(), 1u);
        EXPECT_EQ(linkErrors[0].group, 0);
        EXPECT_EQ(linkErrors[0].values["state"], reportedState);
        EXPECT_EQ(linkErrors[0].values["accountService"], LoginServiceToString(eQXLoginService_GameCenter));
        EXPECT_EQ(linkErrors[0].values["reason"], "refused");
        EXPECT_NE(log.Text().find("refused"), std::string::npos);
        // Tried once: from now on the service supplies friends whenever it is authenticated.
        EXPECT_TRUE(profile.HasProviderLinkTry(eQXLoginService_GameCenter));
        // Recording the attempt is the one thing that saves the profile here; a failed link counts
        // as an attempt just as a successful one does.
        EXPECT_EQ(saved.saves, 1);
        EXPECT_FALSE(list.ShouldPromptServiceLink(eQXLoginService_GameCenter));
        // With the session still open the service is taken up at once; after a close, at the next state change.
        EXPECT_EQ(list.HasLinkedService(), state != QXSessionStateClosedLoginFailed);
    }

    // One recorded analytics event. Reading a missing key with operator[] gives an empty string,
    // so a value that was not sent shows up as a failed comparison.
    struct SLinkError
    {
        std::map<std::string, std::string> values;
        int group;
    };

    // Members are destroyed in reverse order, so the profile and the save counter go before the
    // event manager they point to. Keep events declared ahead of both.
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackLogin> accounts;
    CLoopbackUserSearch search;
    std::unique_ptr<QXMassUserLookup> lookup;
    CEventManager events;
    CGameCenterInterface gameCenter;
    CTempFolderFileIO files;
    CFriendListSaveCounter saved;
    CPlayerProfileV1 profile;
    std::vector<SLinkError> linkErrors;
};

// Keeps the order of the records, so a comparison checks the order of the list as well as its
// names.
std::vector<std::string> Names(const std::vector<SFriendRecord> &records)
{
    std::vector<std::string> names;
    for (const SFriendRecord &record : records)
        names.push_back(record.m_Name);
    return names;
}
} // namespace FriendListTests

using FriendListTests::FriendPlayer;
using FriendListTests::QXFriendListTest;

TEST_F(QXFriendListTest, ALinkedGameCenterListsFriendsWithAndWithoutAccounts)
{
    // Only Game Center player 7 gets an account. Player 8 has none, which puts Eight in the list
    // without accounts.
    accounts->AddAccount("gc", "7", "user-7");
    // The third argument lists the services linked to the account; with "gc" there, the list may
    // use Game Center without asking for a link.
    StoreSignedInSession("me-user", 0, {"gc"});
    GameCenterSignedIn({FriendPlayer("7", "Seven"), FriendPlayer("8", "Eight")});
    QXFriendList list;
    list.Init(Systems());
    list.SetPeriodicRefresh(false);
    // In use at once: the friends are asked for.
    EXPECT_TRUE(list.HasLinkedService());
    // Init alone caused this one friend load: StartLookup has not been called yet.
    EXPECT_EQ(gameCenter.GetFriendLoads(), 1);
    EXPECT_FALSE(list.ShouldPromptServiceLink(eQXLoginService_GameCenter));
    list.StartLookup();
    ASSERT_TRUE(RunLookup(list));

    const std::vector<SFriendRecord> with = list.GetFriendsWithAccount();
    ASSERT_EQ(with.size(), 1u);
    EXPECT_EQ(with[0].m_AccountID, "user-7");
    // The name is the account's display name, not the Game Center alias "Seven"; the friend
    // without an account keeps the alias.
    EXPECT_EQ(with[0].m_Name, "Loopback user-7");
    EXPECT_EQ(with[0].m_ServiceID, "gc");
    // Identifiers are the provider, an underscore and the player ID, so player 7 of "gc" becomes
    // "gc_7".
    EXPECT_EQ(with[0].m_Identifiers, (std::map<std::string, std::string>{{"gc", "gc_7"}}));
    EXPECT_EQ(FriendListTests::Names(list.GetFriendsWithoutAccount()), std::vector<std::string>({"Eight"}));

    // A second list finds the account the lookup resolved before; "gc_7" is not searched again.
    const std::size_t searches = client->api.GetCalls().size();
    // The new list uses the same lookup object, which still holds the account found for the first
    // list.
    QXFriendList again;
    again.Init(Systems());
    again.SetPeriodicRefresh(false);
    again.StartLookup();
    ASSERT_TRUE(RunLookup(again));
    const std::vector<SWebAPICall> calls = client->api.GetCalls();
    // Only calls made after the first list finished are examined. The loop also passes when there
    // were none.
    for (std::size_t i = searches; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].data.find("gc_7"), std::string::npos);
    ASSERT_EQ(again.GetFriendsWithAccount().size(), 1u);
    EXPECT_EQ(again.GetFriendsWithAccount()[0].m_AccountID, "user-7");
}

TEST_F(QXFriendListTest, NoServiceInUseCompletesAtOnce)
{
    StoreSignedInSession("me-user");
    QXFriendList list;
    // A list that was never initialized does not count as complete, even though it has nothing to
    // look up.
    EXPECT_FALSE(list.IsLookupComplete());
    {
        CLogCapture log;
        list.StartLookup();
        EXPECT_NE(log.Text().find("ATTEMPT TO StartLookup() ON UNINITIALIZED QXFriendList"), std::string::npos);
    }
    list.Init(Systems());
    EXPECT_FALSE(list.HasLinkedService());
    // With no service in use there is nothing to wait for: a single frame completes the lookup,
    // without StartLookup being called after Init.
    list.Update(GameTime());
    EXPECT_TRUE(list.IsLookupComplete());
    EXPECT_EQ(gameCenter.GetFriendLoads(), 0);
}

TEST_F(QXFriendListTest, AFriendListThatNeverLoadsKeepsTheLookupBusy)
{
    StoreSignedInSession("me-user", 0, {"gc"});
    GameCenterSignedIn({FriendPlayer("7", "Seven")});
    // Replaces the script set by the sign-in before Init asks for friends; with false as the
    // second argument, the load does not finish.
    gameCenter.ScriptFriends({FriendPlayer("7", "Seven")}, false);
    QXFriendList list;
    list.Init(Systems());
    list.StartLookup();
    // Several frames, so that a list which wrongly gives up waiting after the first one or two
    // would be noticed.
    for (int frame = 0; frame < 5; ++frame)
        list.Update(GameTime());
    EXPECT_FALSE(list.IsLookupComplete());
}

// A match needs the provider at the very start, then an underscore, then at least one more
// character. "sn_gc7" therefore belongs to "sn" although it contains "gc", "gc7" lacks the
// underscore, "gc_" has no ID, and an empty provider matches nothing.
TEST_F(QXFriendListTest, IdentifiersMatchAProviderOnlyAtTheirStart)
{
    struct Case
    {
        const char *identifier;
        const char *provider;
        bool matches;
    };
    const Case cases[] = {
        {"gc_7", "gc", true}, {"sn_gc7", "gc", false}, {"gc7", "gc", false},
        {"gc_", "gc", false}, {"sn_gc7", "sn", true},  {"gc_7", "", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(std::string(test.identifier) + " " + test.provider);
        EXPECT_EQ(QXFriendList::IdentifierIsOfProvider(test.identifier, test.provider), test.matches);
    }
}

TEST_F(QXFriendListTest, MergeTakesOnlyGameCenterIdentifiersAndMarksDuplicates)
{
    StoreSignedInSession("me-user", 0, {"gc"});
    GameCenterSignedIn({FriendPlayer("7", "Seven"), FriendPlayer("9", "Nine")});
    QXFriendList list;
    list.Init(Systems());
    list.SetPeriodicRefresh(false);
    list.StartLookup();
    ASSERT_TRUE(RunLookup(list));
    // No accounts were added to the login server, so this first round finds none. It leaves both
    // friends loaded, and whatever the second round lists comes from the entries placed below.
    ASSERT_EQ(list.GetFriendsWithAccount().size(), 0u);

    // The lookup found one account under "gc_7" and "sn_gc7", another under "gc_9" and "apl_9".
    QXMassUserLookup::SEntry seven;
    seven.user.qxapiID = "user-7";
    seven.user.displayName = "Account Seven";
    seven.user.providersAvailable = {"sn", "gc"};
    seven.identifiers = {"gc_7", "sn_gc7"};
    // Written straight into the lookup's results, keyed by account ID, which allows identifiers of
    // several providers without a search that returns them.
    lookup->m_Found["user-7"] = seven;
    QXMassUserLookup::SEntry nine;
    nine.user.qxapiID = "user-9";
    nine.user.displayName = "Account Nine";
    nine.user.providersAvailable = {"gc", "apl"};
    nine.identifiers = {"gc_9", "apl_9"};
    lookup->m_Found["user-9"] = nine;
    // A new round is needed for the list to merge the entries just added.
    list.StartLookup();
    ASSERT_TRUE(RunLookup(list));

    const std::vector<SFriendRecord> with = list.GetFriendsWithAccount();
    // Four identifiers shrink to two records. In string order they are "apl_9", "gc_7", "gc_9",
    // "sn_gc7": the first two introduce user-9 and user-7, the last two repeat them.
    ASSERT_EQ(with.size(), 2u);
    // "apl_9" comes first in identifier order; "gc_9" is its duplicate and not listed.
    EXPECT_EQ(with[0].m_AccountID, "user-9");
    // The duplicate is not lost: its identifier is kept in the record of the same account, under
    // its own provider.
    EXPECT_EQ(with[0].m_Identifiers, (std::map<std::string, std::string>{{"apl", "apl_9"}, {"gc", "gc_9"}}));
    EXPECT_EQ(with[1].m_AccountID, "user-7");
    EXPECT_EQ(with[1].m_Identifiers, (std::map<std::string, std::string>{{"gc", "gc_7"}, {"sn", "sn_gc7"}}));
    // Both Game Center friends now have accounts, so neither Seven nor Nine remains here.
    EXPECT_TRUE(list.GetFriendsWithoutAccount().empty());
}

TEST_F(QXFriendListTest, AnUnlinkedServiceIsLinkedOnceAcrossListsAndTheTryIsSavedOnce)
{
    StoreSignedInSession("me-user");
    gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, FriendPlayer("me", "Me"));
    QXFriendList first;
    QXFriendList second;
    std::vector<eQXLoginService> links;
    first.Init(Systems());
    second.Init(Systems());
    // Both linkers append to the same vector, so a link requested by the second list as well would
    // appear as a second element.
    first.SetLinker([&links](eQXLoginService service) { links.push_back(service); });
    second.SetLinker([&links](eQXLoginService service) { links.push_back(service); });
    EXPECT_TRUE(first.ShouldPromptServiceLink(eQXLoginService_GameCenter));
    gameCenter.Authenticate(true);
    // Authenticate only queues its event. Until the queue is processed, the list has not reacted
    // and would still prompt.
    EXPECT_FALSE(first.HasLinkedService());
    EXPECT_TRUE(first.ShouldPromptServiceLink(eQXLoginService_GameCenter));
    events.ProcessQueuedEvents();
    EXPECT_EQ(links, std::vector<eQXLoginService>({eQXLoginService_GameCenter}));

    // The link went through: the account has the service now.
    StoreSignedInSession("");
    // The session is cleared and stored again with "gc" before the event is queued, because the
    // lists look at the linked services when they handle it.
    StoreSignedInSession("me-user", 0, {"gc"});
    events.QueueEvent(new LoginCompleted(QXSessionStateOpen));
    events.ProcessQueuedEvents();
    // Both lists hear of the completed login, yet the profile is saved once: the attempt is
    // already recorded when the second list gets there.
    EXPECT_EQ(saved.saves, 1);
    EXPECT_TRUE(profile.HasProviderLinkTry(eQXLoginService_GameCenter));
    EXPECT_TRUE(first.HasLinkedService());
    EXPECT_TRUE(linkErrors.empty());
    // No link is pending any more, so a later login result is not taken for the answer to this
    // one.
    EXPECT_EQ(first.GetPendingLinkService(), eQXLoginService_None);
    EXPECT_FALSE(first.ShouldPromptServiceLink(eQXLoginService_GameCenter));
}

TEST_F(QXFriendListTest, AFailedLinkWhileTheSessionStaysOpenIsReported)
{
    // The session state did not change, so it is reported as open and the list takes up Game
    // Center right away.
    FailLink(QXSessionStateNoChange, "open");
}

TEST_F(QXFriendListTest, AFailedLinkThatClosedTheSessionIsReported)
{
    // Here the failure ended the session, so the list has no service in use when FailLink
    // finishes.
    FailLink(QXSessionStateClosedLoginFailed, "closed");
}
