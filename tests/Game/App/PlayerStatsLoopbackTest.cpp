/*
 * Runs the publishing and fetching of public player records against a loopback web API and its
 * in-memory view of stored files. Uploads go out through the profile, and their result is read
 * from the storage. Fetches go through NPlayerStats and come back as events, which an observer
 * subscribed in SetUp collects for the tests. Because answers arrive later, tests pump until a
 * condition holds before they check it. One test calls the completion handler directly to reach
 * combinations of flag, error and folder.
 */
#include "ProfileLoopbackFixture.h"

#include "Game/Profile/PlayerStats.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/GameCenterInterface.h"

#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace PlayerStatsLoopback
{
constexpr int kStatsAppID = 2;
constexpr const char *kPublic = "PublicProfile.save";

struct SReceivedStats : public CObserver<CPlayerStatsReceivedEvent>
{
    // Unsubscribes from whichever manager the observer is still registered with, so that no
    // manager keeps a pointer to a destroyed observer.
    ~SReceivedStats() override { Unsubscribe(GetSubscribedManager()); }
    // Stores a copy, which lets tests read the event after its dispatch has ended.
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &) override { seen.push_back(*event); }
    std::vector<CPlayerStatsReceivedEvent> seen;
};

// The game's bundle with the storage module and the file client on a loopback web API.
class PlayerStatsLoopbackTest : public ProfileSyncTests::CProfileLoopbackFixture
{
protected:
    void SetUp() override
    {
        StartLoopback("/pub/storage/static", "/pub");
        // A fatal assertion inside StartLoopback returns from that function alone, so SetUp has to
        // check for it before using m_game.
        if (HasFatalFailure())
            return;
        m_game->Game().SetConnectivity(1);
        m_received.Subscribe(m_game->Pointers()->m_pEventManager);
    }

    void TearDown() override
    {
        // Has to come before the base TearDown, while the event manager is still reached through
        // m_game. GoogleTest also calls TearDown after a fatal failure in SetUp, which is why
        // m_game is tested first.
        if (m_game)
            m_received.Unsubscribe(m_game->Pointers()->m_pEventManager);
        CProfileLoopbackFixture::TearDown();
    }

    CPlayerProfileV1 &Profile() { return m_game->Profile(); }

    // Publishes the profile's record as user and waits until the storage holds it.
    void Publish(const std::string &user)
    {
        SignIn(user);
        // UploadProfile publishes the public record when this flag is set; without it the wait
        // below could find no document.
        Profile().MarkPublicStatsChanged();
        Profile().UploadProfile(false, {});
        ASSERT_TRUE(Pump([&] { return m_storage->Get(kStatsAppID, user, kPublic).has_value(); }));
    }

    // A player's public document placed by another device.
    void PlaceDocument(const std::string &user, const std::string &text)
    {
        m_storage->ChangeFromAnotherDevice(kStatsAppID, user, kPublic, text, true, true);
    }

    // Asks for the record and waits for the answer.
    CPlayerStatsReceivedEvent Fetch(const std::string &user, SPlayerStatsAccess access)
    {
        // Counted before the request, so an answer raised during the call itself is noticed too,
        // and events from earlier fetches don't end the wait.
        const std::size_t before = m_received.seen.size();
        NPlayerStats::RequestPlayerStats(access, user, "test");
        EXPECT_TRUE(Pump([&] { return m_received.seen.size() > before; }));
        // Calling back() on an empty vector is undefined, so a fetch without any event yields a
        // failed placeholder that the caller's checks can report.
        return m_received.seen.empty() ? CPlayerStatsReceivedEvent(false, "none", SPlayerStats(), "")
                                       : m_received.seen.back();
    }

    SReceivedStats m_received;
};

// Serialises a record with the game's own writer, so that a placed document has the format the
// reader expects.
std::string DocumentOf(const SPlayerStats &stats)
{
    std::string text;
    NPlayerStats::WriteDocument(stats, text);
    return text;
}
} // namespace PlayerStatsLoopback

using PlayerStatsLoopback::PlayerStatsLoopbackTest;
using PlayerStatsLoopback::kPublic;
using PlayerStatsLoopback::kStatsAppID;

TEST_F(PlayerStatsLoopbackTest, PublishStoresAPublicDocumentWithoutLoginIds)
{
    CGameCenterInterface *gameCenter = m_game->Pointers()->m_pGameCenterInterface;
    // The script has to be set before Authenticate, which then signs in with this player.
    gameCenter->ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:77", "T:77", "Ada"});
    gameCenter->Authenticate(false);
    m_game->SaveWith(30);
    // Shows that the local record does carry a login id. Without this, the empty GCID checked
    // below would prove nothing about what publishing leaves out.
    ASSERT_EQ(Profile().GetPlayerStats(true).GCID, "gc_G:77");

    Publish("u1");
    const auto stored = m_storage->Get(kStatsAppID, "u1", kPublic);
    EXPECT_TRUE(stored->isPublic);
    SPlayerStats published;
    ASSERT_TRUE(NPlayerStats::ReadDocument(stored->bytes, published));
    EXPECT_EQ(published.QXID, "u1");
    EXPECT_EQ(published.Wins, 30u);
    EXPECT_EQ(published.MatchmakingVersion, 738);
    EXPECT_TRUE(published.GCID.empty());
    EXPECT_TRUE(published.AMID.empty());
    EXPECT_TRUE(published.DKID.empty());
    EXPECT_TRUE(published.SNID.empty());
    // The upload took the change over, so the profile no longer has anything waiting to be
    // published.
    EXPECT_FALSE(Profile().IsPublicStatsChanged());
}

TEST_F(PlayerStatsLoopbackTest, FetchReturnsTheRecordPublished)
{
    m_game->SaveWith(12);
    Publish("u1");
    const CPlayerStatsReceivedEvent answer = Fetch("u1", Profile().GetPlayerStatsAccess());
    EXPECT_TRUE(answer.Success);
    // The error text is filled in even for a successful answer, so callers have to decide by
    // Success and not by whether Error is empty.
    EXPECT_EQ(answer.Error, "DOWNLOAD ERROR NOT AVAILABLE");
    EXPECT_EQ(answer.Source, "test");
    // Compared with the record taken with false, since the login ids that true can include are not
    // part of the published document.
    EXPECT_EQ(answer.Stats, Profile().GetPlayerStats(false));
}

TEST_F(PlayerStatsLoopbackTest, FailuresOfAFetch)
{
    SignIn("u1");
    PlaceDocument("broken", "not a document");
    // Well-formed JSON that holds no player record; it is reported with the same "Invalid JSON"
    // start as text that can't be parsed.
    PlaceDocument("rootonly", R"({"version":1.0})");
    struct Case
    {
        const char *id;
        const char *errorStart;
    };
    const Case cases[] = {
        {"", "QXAPIID IS EMPTY STRING"},
        // The storage refuses the address; the file client reports no copy and no error object.
        {"nobody", "DOWNLOAD ERROR NOT AVAILABLE"},
        {"broken", "Invalid JSON"},
        {"rootonly", "Invalid JSON"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.id);
        const CPlayerStatsReceivedEvent answer = Fetch(test.id, Profile().GetPlayerStatsAccess());
        EXPECT_FALSE(answer.Success);
        // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
        // the message may vary and is printed on failure.
        EXPECT_EQ(answer.Error.rfind(test.errorStart, 0), 0u) << answer.Error;
        // A failed answer still carries the id that was asked for, in an otherwise default record,
        // so the receiver can tell which player it concerns.
        EXPECT_EQ(answer.Stats, SPlayerStats(test.id));
        EXPECT_EQ(answer.Source, "test");
    }
}

TEST_F(PlayerStatsLoopbackTest, CompletionsThatReportNoReadableCopyFail)
{
    const SPlayerStatsAccess access = Profile().GetPlayerStatsAccess();
    const std::string url = QXEndpoints::BuildStorageURL(kLoopbackLive, 1,
                                                         std::to_string(kStatsAppID), "u5", kPublic);
    // The folder derived from the storage URL of this player's file. A completion has to name this
    // folder for its copy to be accepted.
    const std::string folder = QXFileClient::GetURLCacheFolder(url);
    // Expected text for this error: "Code: 7", then type, reason and fix on lines of their own.
    // The last argument does not appear in it.
    const QXError error(7, "reason", "type", "fix", 0);
    struct Case
    {
        const char *name;
        bool downloaded;
        const QXError *error;
        std::string folder;
        std::string expected;
    };
    const Case cases[] = {
        {"no download, no error", false, nullptr, folder, "DOWNLOAD ERROR NOT AVAILABLE"},
        {"an error, no download", false, &error, folder, "Code: 7\nType: type\nReason: reason\nFix: fix"},
        // An error object is a failure even beside the downloaded flag.
        {"an error beside a download", true, &error, folder, "Code: 7\nType: type\nReason: reason\nFix: fix"},
        {"no copy in the cache", true, nullptr, folder,
         "Couldn't open Public profile file (" + folder + "/" + kPublic + ")"},
        {"a copy outside the request's folder", true, nullptr, "elsewhere",
         std::string("Couldn't open Public profile file (elsewhere/") + kPublic + ")"},
    };
    // Puts a readable record in the wrong folder. The last case therefore fails because of where
    // the copy lies, not because it is absent, although the message is the same.
    m_game->WriteCache(std::string("elsewhere/") + kPublic, PlayerStatsLoopback::DocumentOf(SPlayerStats("u5")));
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_received.seen.clear();
        NPlayerStats::PlayerStatsPacketReceived(access, "u5", "src", test.downloaded, test.folder, kPublic,
                                                test.error);
        // No pumping is needed here: the handler raises its event before it returns, exactly one
        // for each call.
        ASSERT_EQ(m_received.seen.size(), 1u);
        EXPECT_FALSE(m_received.seen[0].Success);
        EXPECT_EQ(m_received.seen[0].Error, test.expected);
        EXPECT_EQ(m_received.seen[0].Stats, SPlayerStats("u5"));
        EXPECT_EQ(m_received.seen[0].Source, "src");
    }
}

TEST_F(PlayerStatsLoopbackTest, TwoRequestsForOnePlayerGiveOneEvent)
{
    SignIn("u1");
    PlaceDocument("u2", PlayerStatsLoopback::DocumentOf(SPlayerStats("u2")));
    const SPlayerStatsAccess access = Profile().GetPlayerStatsAccess();
    NPlayerStats::RequestPlayerStats(access, "u2", "first");
    NPlayerStats::RequestPlayerStats(access, "u2", "second");
    ASSERT_TRUE(Pump([&] { return !m_received.seen.empty(); }));
    // A later request's answer comes after anything the first two could still send.
    PlaceDocument("u6", PlayerStatsLoopback::DocumentOf(SPlayerStats("u6")));
    // Fetch waits for one more event than the one already seen. If the second u2 request had its
    // own answer, it would show up in the count or the ids checked next.
    Fetch("u6", access);
    ASSERT_EQ(m_received.seen.size(), 2u);
    EXPECT_TRUE(m_received.seen[0].Success);
    EXPECT_EQ(m_received.seen[0].Stats.QXID, "u2");
    // The second request joins the one under way, and the single event carries the source of the
    // request that started it.
    EXPECT_EQ(m_received.seen[0].Source, "first");
    EXPECT_EQ(m_received.seen[1].Stats.QXID, "u6");
}

TEST_F(PlayerStatsLoopbackTest, LastWeeksLeaderboardGivesWeeklyZero)
{
    SignIn("u1");
    SPlayerStats other("u3");
    other.CurrentLeaderboard = "week-1";
    other.MedallionWinsWeekly = 9;
    other.MedallionWinsTotal = 40;
    PlaceDocument("u3", PlayerStatsLoopback::DocumentOf(other));
    SPlayerStatsAccess access = Profile().GetPlayerStatsAccess();
    // Replaces the source of the current leaderboard's name. The document says "week-1" and the
    // access now says "week-2", so its 9 weekly wins belong to a past week.
    access.currentLeaderboard = [] { return std::string("week-2"); };
    const CPlayerStatsReceivedEvent answer = Fetch("u3", access);
    ASSERT_TRUE(answer.Success);
    SPlayerStats expected = other;
    // Only the weekly count is reset; the total of 40 and the stored leaderboard name come back
    // unchanged.
    expected.MedallionWinsWeekly = 0;
    EXPECT_EQ(answer.Stats, expected);

    access.currentLeaderboard = [] { return std::string("week-1"); };
    const CPlayerStatsReceivedEvent sameWeek = Fetch("u3", access);
    ASSERT_TRUE(sameWeek.Success);
    EXPECT_EQ(sameWeek.Stats.MedallionWinsWeekly, 9u);
}

TEST_F(PlayerStatsLoopbackTest, DocumentNamingAnotherPlayerArrivesAsTheOneAskedFor)
{
    SignIn("u1");
    SPlayerStats forged("victim");
    forged.Name = "Forger";
    PlaceDocument("u4", PlayerStatsLoopback::DocumentOf(forged));
    PlayerStatsCache cache;
    // The first lookup finds nothing and starts a fetch. The record enters the cache once the
    // answer is pumped, and the same call then reports kCached.
    EXPECT_EQ(cache.Get("u4", Profile().GetPlayerStatsAccess()).status, SPlayerStatsLookup::kFetchStarted);
    ASSERT_TRUE(Pump([&] { return cache.Has("u4"); }));
    const SPlayerStatsLookup found = cache.Get("u4", Profile().GetPlayerStatsAccess());
    EXPECT_EQ(found.status, SPlayerStatsLookup::kCached);
    // The id asked for replaces the "victim" written in the document, while other fields such as
    // Name are kept. A document thus can't fill the cache entry of another player.
    EXPECT_EQ(found.stats.QXID, "u4");
    EXPECT_EQ(found.stats.Name, "Forger");
    EXPECT_FALSE(cache.Has("victim"));
}

TEST_F(PlayerStatsLoopbackTest, OfflinePublishKeepsTheFlagAndTheNextUploadPublishes)
{
    SignIn("u1");
    m_game->Game().SetConnectivity(0);
    Profile().MarkPublicStatsChanged();
    Profile().UploadProfile(false, {});
    // Offline, the upload leaves the flag set and saves nothing, so the change is not lost and
    // needs no second MarkPublicStatsChanged.
    EXPECT_TRUE(Profile().IsPublicStatsChanged());
    EXPECT_EQ(m_storage->GetSaveCount(), 0);

    m_game->Game().SetConnectivity(1);
    Profile().UploadProfile(false, {});
    // The flag drops as soon as the upload is started, before the storage is known to hold the
    // document.
    EXPECT_FALSE(Profile().IsPublicStatsChanged());
    ASSERT_TRUE(Pump([&] { return m_storage->Get(kStatsAppID, "u1", kPublic).has_value(); }));

    // Unchanged, the next upload publishes nothing: a fetch's round trip afterwards finds one save still.
    Profile().UploadProfile(false, {});
    EXPECT_TRUE(Fetch("u1", Profile().GetPlayerStatsAccess()).Success);
    EXPECT_EQ(m_storage->GetSaveCount(), 1);
}

TEST_F(PlayerStatsLoopbackTest, RefusedPublishSetsTheFlagAgain)
{
    SignIn("u1");
    m_storage->SetRefuseSaves(true);
    Profile().MarkPublicStatsChanged();
    Profile().UploadProfile(false, {});
    EXPECT_FALSE(Profile().IsPublicStatsChanged());
    // The flag was cleared when the upload started and returns once the refusal has been received,
    // which takes pumping. The retry below can then publish without the change being marked again.
    ASSERT_TRUE(Pump([&] { return Profile().IsPublicStatsChanged(); }));

    m_storage->SetRefuseSaves(false);
    Profile().UploadProfile(false, {});
    ASSERT_TRUE(Pump([&] { return m_storage->Get(kStatsAppID, "u1", kPublic).has_value(); }));
}
