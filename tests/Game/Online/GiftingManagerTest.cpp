/*
 * Runs the gifting manager against a loopback web API and checks how inbox messages turn into
 * pending gifts in the player profile. A frame whose wall-clock second is due starts a read from
 * the profile's inbox stamp; the answer adds gifts and moves the stamp to the newest message
 * received. Stamp and gifts are saved in the same profile, and together they keep a gift from
 * being lost or queued twice. Tests post messages, advance the wall clock by poll intervals and
 * look at the profile, at its file or at the stamps the server was asked for. The last test covers
 * the settings that name the trusted senders.
 */
#include "Game/Online/GiftingManager.h"

#include "../App/ProfileSyncGame.h"

#include "Game/Definitions/Settings/GiftingSettings.h"
#include "BaseApplication/AppClass.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "Support/WebAPI/LoopbackClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace GiftingLoopback
{
// A made-up secret of the right form, for tests only.
const std::string kGiftSecret = "5A2FFD9128953CB8";
constexpr int kGiftLive = 3;
constexpr const char *kGiftUser = "u1";
constexpr std::uint64_t kFirstServerMS = 1'000'000;

// The game's bundle with its gifting manager reading the inbox of the loopback web API. The wall clock of the
// frames and the server clock are the test's own.
class GiftingManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument overwrites a value inherited from the environment, so the tests see
        // the same language on each machine.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        // The settings are static and outlive a test, so they are reset here and again in
        // TearDown.
        Gifting::Settings::Reset();
        m_game = std::make_unique<ProfileSyncTests::CSyncGame>();
        m_client = std::make_unique<CLoopbackClient>(kGiftSecret, kGiftLive);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // client that was not set up.
        ASSERT_TRUE(m_client->trusted);
        m_pubSub = std::make_unique<CLoopbackPubSub>(m_client->api);
        QXManager::Instance()->Init(2, 5, kGiftSecret, kGiftLive, nullptr, nullptr, nullptr, "iphoneos", {});
        m_pubSub->AddSession(std::string("session-") + kGiftUser, kGiftUser);
        ProfileSyncTests::CSyncGame::SignIn(kGiftUser);
        Profile().EnableSaving();
        m_game->Game().SetConnectivity(eREACH_WiFi);
        // The lambda reads the member at each call, so a test can move the server clock by
        // assigning serverMS.
        Gifts().SetServerClock([this] { return serverMS; });
    }

    void TearDown() override
    {
        // Transfers the game started on a connectivity change are dropped while their owners live.
        m_pubSub.reset();
        // The pub-sub object was built on this client's api, so it has to be gone before the
        // client is.
        m_client.reset();
        m_game.reset();
        Gifting::Settings::Reset();
    }

    CGiftingManager &Gifts() { return *m_game->Pointers()->m_pGiftingManager; }
    CPlayerProfileV1 &Profile() { return m_game->Profile(); }

    // One frame at the wall-clock second given; a read it starts is answered before this returns.
    void FrameAt(std::time_t frameSecond)
    {
        GameTime time;
        time.wallClock = frameSecond;
        // The last save second is static and so shared between frames and tests. Clearing it
        // before and after the update means that neither a save made by this frame nor a later one
        // by the test depends on when the previous save happened.
        CPlayerProfileV1::ForgetLastSaveSecond();
        Gifts().Update(time);
        // Where the frame started no read, the condition holds at once. ASSERT_TRUE needs a void
        // function and leaves only this helper, not the calling test.
        ASSERT_TRUE(m_client->RunUntil([this] { return !Gifts().IsReadInFlight(); }));
        CPlayerProfileV1::ForgetLastSaveSecond();
    }

    // The default type and sender are the ones that yield gifts; a test overrides one of them to
    // see the message passed over.
    void Post(const std::string &payload, std::uint64_t createdAt, std::uint64_t type = 2,
              const std::string &sender = Gifting::Settings::kServiceSenderID)
    {
        m_pubSub->PostToUser(kGiftUser, "inbox", sender, type, payload, createdAt);
    }

    // Two separate clocks: this one is in milliseconds and gives the first inbox stamp, while
    // wallClock is in seconds and decides when a poll is due.
    std::uint64_t serverMS = kFirstServerMS;
    std::time_t wallClock = 1'700'000'000;
    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
    std::unique_ptr<CLoopbackClient> m_client;
    std::unique_ptr<CLoopbackPubSub> m_pubSub;
};

// Builds the gift a message should produce. The id is made last because MakeId takes no argument
// and has only the gift's own fields to work from, so the timestamp, the reward and the message
// must be in place first.
SGiftData Expected(const std::function<void(SGiftData &)> &set, const std::string &msg, std::uint64_t createdAt)
{
    SGiftData gift;
    gift.SetTimestamp(createdAt);
    set(gift);
    gift.SetMsg(msg);
    gift.SetId(gift.MakeId());
    return gift;
}
} // namespace GiftingLoopback

using GiftingLoopback::GiftingManagerTest;
using GiftingLoopback::kFirstServerMS;

TEST_F(GiftingManagerTest, InboxMessagesBecomePendingGifts)
{
    // Holds the values after conversion, not those of the payload: "badge_Gold_Cup" loses its
    // prefix and its capitals, "gb" becomes "GB", rank 3 is stored as 2, and num becomes the
    // count.
    SBadgeWinData badge;
    badge.id = "gold_cup";
    badge.type = "WORLD";
    badge.cc = "GB";
    badge.rank = 2;
    badge.count = 1;
    struct Case
    {
        const char *name;
        const char *payload;
        std::uint64_t type;
        std::vector<std::function<void(SGiftData &)>> gifts;
    };
    // Rewards in one message are judged one by one, so a bad one does not take its neighbours with
    // it. A missing multiplier value falls back to 1.0 for the 3 wins given, whereas a multiplier
    // for 0 wins is worth nothing and is dropped.
    const Case cases[] = {
        {"two currencies give two gifts",
         R"({"message":"hi","currencies":[{"name":"Medallions","value":100},{"name":"Energy","value":5}]})", 2,
         {[](SGiftData &g) { g.SetMedallions(100); }, [](SGiftData &g) { g.SetEnergy(5); }}},
        {"a zero value gives nothing", R"({"message":"hi","currencies":[{"name":"Medallions","value":0}]})", 2, {}},
        {"an unknown name gives nothing", R"({"message":"hi","currencies":[{"name":"Rubies","value":3}]})", 2, {}},
        {"a reward without value is skipped alone",
         R"({"message":"hi","currencies":[{"name":"Medallions"},{"name":"Energy","value":1}]})", 2,
         {[](SGiftData &g) { g.SetEnergy(1); }}},
        {"a badge",
         R"({"message":"hi","currencies":[{"name":"badge_Gold_Cup",
             "value":{"num":1,"rank":3,"country_code":"gb","type":"WORLD"}}]})",
         2, {[&badge](SGiftData &g) { g.SetBadge(badge); }}},
        {"a multiplier without its value",
         R"({"message":"hi","currencies":[{"name":"PowerXP_Multiplier","value":{"PowerXP_MultiplierWins":3}}]})", 2,
         {[](SGiftData &g) { g.SetPowerXPMultiplier(1.0f, 3); }}},
        {"a multiplier for no wins",
         R"({"message":"hi","currencies":[{"name":"PowerXP_Multiplier","value":{"PowerXP_MultiplierWins":0}}]})", 2,
         {}},
        {"chat access without a value", R"({"message":"hi","currencies":[{"name":"ChatAccess","value":null}]})", 2, {}},
        {"a deck slot", R"({"message":"hi","currencies":[{"name":"DeckSlot","value":2}]})", 2,
         {[](SGiftData &g) { g.SetDeckSlot(2); }}},
        {"another type", R"({"message":"hi","currencies":[{"name":"Medallions","value":100}]})", 3, {}},
        {"a payload that is not JSON", "not json", 2, {}},
    };
    std::uint64_t createdAt = kFirstServerMS;
    CPlayerProfileV1::ForgetLastSaveSecond();
    // Sets the stamp to the server's time, 1,000,000, before anything is posted, so that each
    // message is newer than the stamp; the first is created at 1,000,010.
    Gifts().EnsureInboxStamp();
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        createdAt += 10;
        // The cases share one profile and its gifts pile up, so each case looks only at what was
        // added after this count.
        const std::size_t before = Profile().GetPendingGifts().size();
        Post(test.payload, createdAt, test.type);
        // A whole interval makes the next frame due; with a smaller step no read would start.
        wallClock += CGiftingManager::kDefaultPollSeconds;
        FrameAt(wallClock);
        const std::vector<SGiftData> &gifts = Profile().GetPendingGifts();
        // Fatal on purpose, as the loop below indexes up to this size.
        ASSERT_EQ(gifts.size(), before + test.gifts.size());
        for (std::size_t i = 0; i < test.gifts.size(); ++i)
            EXPECT_TRUE(gifts[before + i] == GiftingLoopback::Expected(test.gifts[i], "hi", createdAt)) << i;
        // The stamp moves past every message received, gift or not.
        EXPECT_EQ(Profile().GetPubSubStamp("inbox"), createdAt);
    }
    ASSERT_GE(Profile().GetPendingGifts().size(), 2u);
    // These two gifts come from the same message, with equal text and timestamp, so the id has to
    // depend on the reward too.
    EXPECT_NE(Profile().GetPendingGifts()[0].id, Profile().GetPendingGifts()[1].id);
}

TEST_F(GiftingManagerTest, PollsAtOnceThenOncePerInterval)
{
    FrameAt(wallClock);
    // The poll sets the missing stamp before it reads, so even the first read asks from the
    // server's time and not from 0.
    EXPECT_EQ(m_pubSub->GetUserReadStamps(), std::vector<std::uint64_t>({kFirstServerMS}));
    FrameAt(wallClock + CGiftingManager::kDefaultPollSeconds - 1);
    EXPECT_EQ(m_pubSub->GetUserReadStamps().size(), 1u);
    // Without a session the poll time still moves on.
    ProfileSyncTests::CSyncGame::SignIn("");
    // This poll is due but has no user to read for. It uses up its turn all the same: one second
    // later, signed in again, nothing is read, and the next read comes at two intervals.
    FrameAt(wallClock + CGiftingManager::kDefaultPollSeconds);
    ProfileSyncTests::CSyncGame::SignIn(GiftingLoopback::kGiftUser);
    FrameAt(wallClock + CGiftingManager::kDefaultPollSeconds + 1);
    EXPECT_EQ(m_pubSub->GetUserReadStamps().size(), 1u);
    FrameAt(wallClock + 2 * CGiftingManager::kDefaultPollSeconds);
    EXPECT_EQ(m_pubSub->GetUserReadStamps().size(), 2u);
}

TEST_F(GiftingManagerTest, WithoutConnectivityThePollWaitsAWholeInterval)
{
    m_game->Game().SetConnectivity(eREACH_NotReachable);
    // The first frame would normally read at once. Offline it is counted as a poll, so coming back
    // online a second later does not start one.
    FrameAt(wallClock);
    m_game->Game().SetConnectivity(eREACH_WiFi);
    FrameAt(wallClock + 1);
    EXPECT_TRUE(m_pubSub->GetUserReadStamps().empty());
    FrameAt(wallClock + CGiftingManager::kDefaultPollSeconds);
    EXPECT_EQ(m_pubSub->GetUserReadStamps().size(), 1u);
}

TEST_F(GiftingManagerTest, TheFirstPollStampsTheServerTimeAndSaves)
{
    // Zero means that no stamp has been set yet.
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), 0u);
    FrameAt(wallClock);
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS);
    CPlayerProfileV1 &profile = Profile();
    // Loading from the file replaces what is in memory, so the stamp found afterwards must have
    // been saved.
    profile.LoadFromCurrentDirectory(&m_game->Files(), true);
    EXPECT_EQ(profile.GetPubSubStamp("inbox"), kFirstServerMS);
    // An answer without messages saves nothing.
    const std::string saved = m_game->Document(ProfileSyncTests::kSave);
    FrameAt(wallClock + CGiftingManager::kDefaultPollSeconds);
    EXPECT_EQ(m_game->Document(ProfileSyncTests::kSave), saved);
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS);
}

TEST_F(GiftingManagerTest, AStampSetBeforeTheProfileIsLoadedSavesNothing)
{
    // A sign-in comes before the profile's load: the stamp stays in memory, no save is tried.
    const std::string saved = m_game->Document(ProfileSyncTests::kSave);
    Profile().MarkInvalid("not loaded yet");
    // An attempted save that was refused would leave the file unchanged as well; the log tells the
    // two apart.
    CLogCapture log;
    Gifts().EnsureInboxStamp();
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS);
    EXPECT_EQ(m_game->Document(ProfileSyncTests::kSave), saved);
    EXPECT_FALSE(log.Contains("Not saving profile")) << log.Text();
}

TEST_F(GiftingManagerTest, AGiftIsQueuedOnceThoughTheSaveFailedOrTheServerRepeats)
{
    const char *payload = R"({"message":"once","currencies":[{"name":"Medallions","value":7}]})";
    CPlayerProfileV1::ForgetLastSaveSecond();
    // Saved while saving is still enabled, so the file holds the old stamp and no gift. That is
    // the state to which the restart below returns.
    Gifts().EnsureInboxStamp();
    Post(payload, kFirstServerMS + 5);
    // A fault stops the save after the gift was handled; the program restarts from the file.
    Profile().DisableSaving();
    FrameAt(wallClock);
    ASSERT_EQ(Profile().GetPendingGifts().size(), 1u);
    // The gift and the stamp at + 5 were only in memory and are lost together. As the stamp falls
    // back too, the next poll asks for the message again and the gift is recovered. Saving is
    // enabled after the load, so that none of the dropped state can reach the file.
    Profile().LoadFromCurrentDirectory(&m_game->Files(), true);
    Profile().EnableSaving();
    EXPECT_TRUE(Profile().GetPendingGifts().empty());
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS);
    wallClock += CGiftingManager::kDefaultPollSeconds;
    FrameAt(wallClock);
    ASSERT_EQ(Profile().GetPendingGifts().size(), 1u);
    // A server that answers its newest message again adds nothing.
    m_pubSub->SetRepeatsNewest(true);
    wallClock += CGiftingManager::kDefaultPollSeconds;
    FrameAt(wallClock);
    // The read asked from the stamp of the message itself, and the server sent that message again;
    // it must be recognised as already handled.
    EXPECT_EQ(m_pubSub->GetUserReadStamps().back(), kFirstServerMS + 5);
    Profile().LoadFromCurrentDirectory(&m_game->Files(), true);
    ASSERT_EQ(Profile().GetPendingGifts().size(), 1u);
    EXPECT_EQ(Profile().GetPendingGifts()[0].medallions, 7);
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS + 5);
}

TEST_F(GiftingManagerTest, AGiftFromAnUntrustedSenderAddsNothingAndIsPassed)
{
    CPlayerProfileV1::ForgetLastSaveSecond();
    Gifts().EnsureInboxStamp();
    CLogCapture log;
    Post(R"({"message":"free","currencies":[{"name":"Medallions","value":9999}]})", kFirstServerMS + 3, 2,
         "someone-else");
    FrameAt(wallClock);
    EXPECT_TRUE(Profile().GetPendingGifts().empty());
    // The stamp moves on although no gift was added, so the refused message is not fetched at
    // every poll.
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS + 3);
    // The log has to name the sender but must not repeat the payload, whose amount is searched for
    // on the next line.
    EXPECT_NE(log.Text().find("someone-else"), std::string::npos);
    EXPECT_EQ(log.Text().find("9999"), std::string::npos);
}

TEST_F(GiftingManagerTest, TheStampStopsAtTheNewestMessageReceived)
{
    CPlayerProfileV1::ForgetLastSaveSecond();
    Gifts().EnsureInboxStamp();
    QXResponsePubsubUserRead answer;
    answer.channel.channel = "inbox";
    // The channel claims a newer message at + 50 than the one delivered at + 10. Taking 50 as the
    // stamp would skip the messages in between that have not arrived yet.
    answer.channel.latestMessageCreatedAt = kFirstServerMS + 50;
    QXResponsePubsubUserReadChannelMessage message;
    message.createdAt = kFirstServerMS + 10;
    message.id = "m10";
    message.sender = Gifting::Settings::kServiceSenderID;
    message.type = 2;
    message.messageData.payload = R"({"message":"a","currencies":[{"name":"Energy","value":2}]})";
    answer.channel.messages.push_back(message);
    // Called directly, without a read, so that the answer can be shaped freely; a null error means
    // success.
    Gifts().ReadFinishedGiftChannel(nullptr, answer);
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS + 10);
    EXPECT_EQ(Profile().GetPendingGifts().size(), 1u);
    // An error leaves the stamp.
    const QXError failed(2, "Http Error", "network", "", 500);
    Gifts().ReadFinishedGiftChannel(&failed, QXResponsePubsubUserRead());
    EXPECT_EQ(Profile().GetPubSubStamp("inbox"), kFirstServerMS + 10);
}

TEST(GiftingSettings, TrustedSendersAndAllowInvalidAreRead)
{
    Gifting::Settings::Reset();
    json_spirit::mValue section;
    ASSERT_TRUE(json_spirit::read(R"({"allow_invalid":false,"trusted_senders":["a","b"]})", section));
    EXPECT_TRUE(Gifting::Settings::ReadFromSKU(section.get_obj(), nullptr));
    EXPECT_FALSE(Gifting::Settings::allow_invalid);
    // The list read replaces the default one and does not extend it: "b" is trusted now and the
    // service sender no longer is.
    EXPECT_TRUE(Gifting::Settings::IsTrustedSender("b"));
    EXPECT_FALSE(Gifting::Settings::IsTrustedSender(Gifting::Settings::kServiceSenderID));
    // The result tells whether something changed, so reading the same section again gives false.
    EXPECT_FALSE(Gifting::Settings::ReadFromSKU(section.get_obj(), nullptr));
    // A mistyped list changes nothing.
    ASSERT_TRUE(json_spirit::read(R"({"allow_invalid":true,"trusted_senders":"a"})", section));
    EXPECT_FALSE(Gifting::Settings::ReadFromSKU(section.get_obj(), nullptr));
    // The section is taken as a whole or not at all: allow_invalid was well formed here, yet it
    // keeps its old value because the list beside it was mistyped.
    EXPECT_FALSE(Gifting::Settings::allow_invalid);
    Gifting::Settings::Reset();
    EXPECT_TRUE(Gifting::Settings::IsTrustedSender(Gifting::Settings::kServiceSenderID));
}
