/*
 * Drives the start-up task chain and, on their own, the waits for the sign-in and for the profile
 * download. The tests build a CSyncGame, bring its profile into the state they need, send events
 * through the game's event manager and poll with Update, whose true answer means done. Time passes
 * for a task through the elapsed value of the GameTime it is handed, so the time-out tests need no
 * real waiting. A wait is created before the event meant for it is sent, because the event goes
 * out once.
 */
#include "../ProfileSyncGame.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/App/StartUp/UserContextSwitch.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

namespace UserContextSwitchTestDetail
{
using ProfileSyncTests::CSyncGame;

// Counts the announcements, so that a test can tell one from none and from a repeat.
struct SInitialLoads : public CObserver<CInitialProfileLoadEvent>
{
    void HandleEvent(CInitialProfileLoadEvent *, bool &) override { ++count; }
    int count = 0;
};

TEST(UserContextSwitch, WithASessionAndNoDownloadTheChainEndsInOneFrame)
{
    CSyncGame game;
    CSyncGame::SignIn("u1");
    game.Profile().SetDirectory("u1", 0);
    game.Profile().SetCloudHasNoCopy("u1");
    game.SaveWith(7);
    SInitialLoads loads;
    loads.Subscribe(game.Game().m_pEventManager);
    UserContextSwitch chain(game.Pointers());
    chain.Start();
    EXPECT_TRUE(chain.Update(GameTime()));
    EXPECT_EQ(chain.GetRemainingTaskCount(), 0u);
    EXPECT_EQ(loads.count, 1);
    EXPECT_TRUE(game.Profile().IsValid());
    EXPECT_FALSE(game.Profile().IsLoading());
    // A finished chain stays finished and announces nothing more.
    EXPECT_TRUE(chain.Update(GameTime()));
    EXPECT_EQ(loads.count, 1);
    loads.Subscribe(nullptr);
}

TEST(UserContextSwitch, ALoginCompletedBeforeStartCounts)
{
    CSyncGame game;
    WaitForSignIn wait(game.Game().m_pEventManager);
    // Sent between construction and Start: the task has to take note of a login from its
    // construction on, or it would wait for an event that has already gone by.
    game.Game().m_pEventManager->SendEvent(new LoginCompleted(QXSessionStateOpen));
    wait.Start();
    EXPECT_TRUE(wait.Update(GameTime()));
}

TEST(UserContextSwitch, TheDownloadAnswerIsTakenOnlyThroughTheVerifiedPath)
{
    struct Case
    {
        const char *label;
        bool success;
        QXError error;
        std::string cacheBytes;
        std::uint64_t medallionsAfter;
    };
    CSyncGame game;
    CSyncGame::SignIn("u1");
    game.Profile().SetDirectory("u1", 0);
    game.Profile().SetCloudHasNoCopy("u1");
    game.SaveWith(7);
    // The bytes of the local save before any answer arrives; after every case the document must
    // still equal them.
    const std::string local = game.Document("u1/" + std::string(ProfileSyncTests::kSave));
    // A set success flag is not enough to take the copy: the second case has it together with an
    // error, the third has it without one but with bytes that are no profile.
    const std::vector<Case> cases = {
        {"the cloud holds no copy: nothing is copied", false, QXError(), "", 7},
        {"an error: nothing is copied", true, QXError(2, "reason", "Http Error", "fix", 500), "garbage", 7},
        {"a damaged copy never replaces the local profile", true, QXError(), "not a profile at all", 7},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        // The case without bytes comes first, so no cache file written by another case lies there
        // when it runs.
        if (!entry.cacheBytes.empty())
            game.WriteCache(std::string(ProfileSyncTests::kCacheFolder) + "/" + ProfileSyncTests::kSave,
                            entry.cacheBytes);
        WaitForDownload wait(game.Pointers());
        game.Game().m_pEventManager->SendEvent(new ProfileDownloadCompleted(
            ProfileSyncTests::kCacheFolder, ProfileSyncTests::kSave, entry.success, entry.error, "u1"));
        wait.Start();
        EXPECT_TRUE(wait.Update(GameTime()));
        EXPECT_EQ(game.Document("u1/" + std::string(ProfileSyncTests::kSave)), local);
    }
}

TEST(UserContextSwitch, AnAnswerThatNeverComesIsGivenUpAfterThirtySeconds)
{
    CSyncGame game;
    WaitForDownload wait(game.Pointers());
    // Not started: a download counts as expected until the time-out.
    GameTime frame;
    frame.elapsed = WaitForDownload::kTimeOutSeconds - 1.0f;
    EXPECT_FALSE(wait.Update(frame));
    // The two frames add up to exactly the limit: elapsed time is summed over the Updates, and
    // reaching the limit is enough.
    frame.elapsed = 1.0f;
    EXPECT_TRUE(wait.Update(frame));
}

TEST(UserContextSwitch, AProfileWaitingForItsCloudCopyWithNoDownloadUnderWayAsksForItAgain)
{
    CSyncGame game;
    CSyncGame::SignIn("u1");
    game.Profile().SetDirectory("u1", 0);
    // No local file, and the cloud was never found without a copy: the start asks for the copy itself.
    ASSERT_FALSE(QXFileClient::Instance().IsDownloading(game.Profile().GetFileName()));
    WaitForDownload wait(game.Pointers());
    wait.Start();
    EXPECT_TRUE(QXFileClient::Instance().IsDownloading(game.Profile().GetFileName()));
    GameTime frame;
    frame.elapsed = WaitForDownload::kTimeOutSeconds + 1.0f;
    // With nothing local to go on with, the wait has no time-out.
    EXPECT_FALSE(wait.Update(frame));
    // No success and no error together say that the cloud holds no copy, which ends even the wait
    // that has no time-out.
    game.Game().m_pEventManager->SendEvent(
        new ProfileDownloadCompleted(ProfileSyncTests::kCacheFolder, ProfileSyncTests::kSave, false, QXError(), "u1"));
    EXPECT_TRUE(wait.Update(GameTime()));
}

TEST(UserContextSwitch, AnEmptyChainIsDone)
{
    CSyncGame game;
    UserContextSwitch chain(game.Pointers());
    chain.Start();
    EXPECT_TRUE(chain.Update(GameTime()));
    EXPECT_TRUE(chain.Update(GameTime()));
}
}
