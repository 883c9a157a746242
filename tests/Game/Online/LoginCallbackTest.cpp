/*
 * Checks what happens to the local save files when a user signs in or out and when the cloud holds
 * another copy. Login states move the profile between the root folder, used by guests, and a
 * folder named after the user. Downloads and upload conflicts then decide whether the file in that
 * folder is replaced, kept or left to the player. Most tests build a CSyncGame, write saves
 * through it, call a callback directly and compare files byte for byte; Deliver is called before
 * login and conflict events are counted. The rule behind most cases is that no readable save is
 * overwritten or removed without another copy remaining.
 */
#include "../App/ProfileSyncGame.h"

#include <gtest/gtest.h>

using namespace ProfileSyncTests;


TEST(LoginCallback, SessionStatesMoveTheProfileFolder)
{
    CSyncGame game;
    game.SaveWith(40);
    const std::string guest = game.Document(kSave);
    ASSERT_FALSE(guest.empty());
    ProfileCloudSync::LoginCallback callback(game.Pointers());
    const QXError none;

    // A new user: the guest save moves into its folder, the root copies go, nothing is downloaded.
    CSyncGame::SignIn("u1");
    callback(QXSession::Instance(), QXSessionStateOpenNewUser, &none);
    EXPECT_EQ(game.Profile().GetDirectory(), "u1");
    EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == guest);
    // The current root file and its two prefixed companions must all go, or the next guest would
    // start with this user's progress.
    for (const char *prefix : {"", "Temp", "Old"})
        EXPECT_FALSE(game.DocumentExists(prefix + std::string(kSave))) << prefix;
    EXPECT_FALSE(QXFileClient::Instance().IsDownloading(kSave));
    game.Deliver();
    ASSERT_EQ(game.m_loginObserver.seen.size(), 1u);
    EXPECT_EQ(game.m_loginObserver.seen[0].m_State, QXSessionStateOpenNewUser);

    // A close: the folder becomes the root and nothing is saved before the root's profile is loaded.
    callback(QXSession::Instance(), QXSessionStateClosed, &none);
    EXPECT_EQ(game.Profile().GetDirectory(), "");
    EXPECT_FALSE(game.Profile().IsSavingEnabled());
    // Rules out the time of an earlier save as the reason for the missing file, leaving the
    // disabled saving as the cause.
    CPlayerProfileV1::ForgetLastSaveSecond();
    game.Profile().Save(&game.Files(), {});
    EXPECT_FALSE(game.DocumentExists(kSave));

    // An existing user whose folder holds a profile while a root profile exists: the root stays, state 4.
    game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
    game.SaveWith(7);
    const std::string root = game.Document(kSave);
    callback(QXSession::Instance(), QXSessionStateOpen, &none);
    EXPECT_TRUE(game.Document(kSave) == root);
    EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == guest);
    game.Deliver();
    // The close sent an event too: new user, closed and switched make three, so the switch is at
    // index 2.
    ASSERT_EQ(game.m_loginObserver.seen.size(), 3u);
    // The callback was given the Open state; the event carries Switched because both the root and
    // the user's folder held a profile.
    EXPECT_EQ(game.m_loginObserver.seen[2].m_State, QXSessionStateSwitched);

    // A failed login without a session record: back to the root.
    CSyncGame::SignIn("");
    callback(QXSession::Instance(), QXSessionStateClosedLoginFailed, &none);
    EXPECT_EQ(game.Profile().GetDirectory(), "");
}

TEST(LoginCallback, AUserIdThatIsNoSafeFolderNameStaysAtTheRootUnsaved)
{
    CSyncGame game;
    game.SaveWith(40);
    const std::string guest = game.Document(kSave);
    ProfileCloudSync::LoginCallback callback(game.Pointers());
    // One name climbs out of the folder, one contains a separator, one is a character over the
    // limit, and one has bytes outside ASCII. Each must leave the guest file untouched and saving
    // disabled, since a save would otherwise land in the root.
    for (const std::string &user : std::vector<std::string>{"../x", "a/b", std::string(65, 'a'), "\xc3\xbc"})
    {
        SCOPED_TRACE(user);
        CSyncGame::SignIn(user);
        callback(QXSession::Instance(), QXSessionStateOpenNewUser, nullptr);
        EXPECT_EQ(game.Profile().GetDirectory(), "");
        EXPECT_FALSE(game.Profile().IsSavingEnabled());
        EXPECT_TRUE(game.Document(kSave) == guest);
        EXPECT_FALSE(std::filesystem::exists(game.Files().PathOf(Document, "x")));
    }
    EXPECT_TRUE(ProfileCloudSync::IsSafeUserFolder("Ab_9-z"));
    // Together with the 65 characters refused above, this fixes the limit at 64.
    EXPECT_TRUE(ProfileCloudSync::IsSafeUserFolder(std::string(64, 'a')));
}

TEST(LoginCallback, TheAutoResolverAdoptsOnlyASafeCloudCopy)
{
    struct Case
    {
        const char *name;
        // The number is handed to SaveWith and comes back as Assault wins, which is what winsAfter
        // is compared with.
        int cloudMedallions;   // -1: the bytes below
        const char *cloudBytes;
        bool foreign;
        bool localPurchase;
        // The answers expected from the resolver: 2 takes the cloud's copy and 1 keeps the local
        // file. An empty list means that it gave none by itself and the question went to the
        // player.
        std::vector<int> answers;
        bool toPlayer;
        std::uint64_t winsAfter;
        bool cloudKeptAside;
        bool sameAsLocal = false; // the cloud holds the local file's bytes
    };
    // The local profile has 30 wins, so 500 afterwards shows that the cloud copy was adopted. The
    // damaged and the foreign copies are refused but kept aside, while the four-byte one is
    // refused and not kept. A purchase found only locally blocks adoption, because taking the copy
    // would lose it.
    const Case cases[] = {
        {"valid copy", 500, "", false, false, {2}, false, 500, false},
        {"copy equal to the local file", 30, "", false, false, {2}, false, 30, false, true},
        {"tiny copy", -1, "abcd", false, false, {1}, false, 30, false},
        {"damaged copy", -1, "QFDATA and nothing sound", false, false, {1}, false, 30, true},
        {"foreign copy", 500, "", true, false, {1}, false, 30, true},
        {"local purchase the copy lacks", 500, "", false, true, {}, true, 30, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CSyncGame game;
        CSyncGame::SignIn("u1");
        game.Profile().SetDirectory("u1", 0);
        // Without this the empty folder would wait for the cloud's answer, and the load below
        // would not give a valid profile.
        game.Profile().SetCloudHasNoCopy("u1");
        game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
        std::string cloud = c.cloudBytes;
        if (c.cloudMedallions >= 0)
        {
            // The game itself writes the cloud's bytes, so the format is right. They are read
            // before the purchase is added and before the local save overwrites the same file.
            game.SaveWith(static_cast<std::uint64_t>(c.cloudMedallions));
            cloud = game.Document(std::string("u1/") + kSave);
            if (c.foreign)
                cloud = WithUser(cloud, "u1", "u2");
        }
        if (c.localPurchase)
            game.Profile().AddCompletedPurchase("medallion_pack", true, "");
        game.SaveWith(30);
        const std::string local = game.Document(std::string("u1/") + kSave);
        if (c.sameAsLocal)
            cloud = local;
        game.WriteCache(std::string(kCacheFolder) + "/" + kSave + ".theirs", cloud);

        SAnswers answers;
        ProfileCloudSync::UploadConflictAutoResolverCallback resolver(game.Pointers(), false);
        // The conflict files are named relative to the cache folder. Only the ".theirs" file is
        // written by this test.
        resolver(kCacheFolder, std::string(kSave) + ".mine", std::string(kSave) + ".theirs", answers.Resolver());
        game.Deliver();

        EXPECT_EQ(answers.given, c.answers);
        EXPECT_EQ(game.m_conflictObserver.seen.size(), c.toPlayer ? 1u : 0u);
        EXPECT_EQ(game.Profile().GetWins(eGameType_Assault), c.winsAfter);
        EXPECT_EQ(game.DocumentExists(std::string("u1/DamagedCloud") + kSave + ".1"), c.cloudKeptAside);
        if (c.cloudKeptAside)
        {
            // What is kept aside has to be the refused cloud bytes, unchanged.
            EXPECT_TRUE(game.Document(std::string("u1/DamagedCloud") + kSave + ".1") == cloud);
        }
        if (c.answers == std::vector<int>{2})
        {
            EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == cloud);
            // An equal copy loses nothing: nothing is kept aside.
            EXPECT_EQ(game.DocumentExists(std::string("u1/Replaced") + kSave + ".1"), !c.sameAsLocal);
            if (!c.sameAsLocal)
            {
                // The local file is replaced only after a copy of it exists, so the player's 30
                // wins can still be found.
                EXPECT_TRUE(game.Document(std::string("u1/Replaced") + kSave + ".1") == local);
            }
            EXPECT_EQ(game.m_acceptedObserver.seen.size(), 1u);
            EXPECT_TRUE(game.Profile().IsValid());
        }
        else
        {
            EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == local);
            EXPECT_TRUE(game.m_acceptedObserver.seen.empty());
        }
        if (c.toPlayer)
        {
            // The player's answer passes once; a second one is reported, not passed.
            game.m_conflictObserver.seen[0].m_Resolve(QXConflictResolutionKeepLocal);
            game.m_conflictObserver.seen[0].m_Resolve(QXConflictResolutionTakeServer);
            EXPECT_EQ(answers.given, std::vector<int>{1});
        }
    }
}

TEST(LoginCallback, ADownloadForAnotherUserCopiesNothing)
{
    CSyncGame game;
    CSyncGame::SignIn("uA");
    game.Profile().SetDirectory("uA", 0);
    game.Profile().SetCloudHasNoCopy("uA");
    game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
    game.SaveWith(80);
    const std::string copyOfA = game.Document(std::string("uA/") + kSave);
    // A's file is really there in the download cache, so only the user check can stop it from
    // being copied.
    game.WriteCache(std::string("files/uA/") + kSave, copyOfA);

    // User B signs in before A's download is delivered.
    CSyncGame::SignIn("uB");
    game.Profile().SetDirectory("uB", 0);
    const ProfileDownloadCompleted late("files/uA", kSave, true, QXError(), "uA");
    // The event names uA while the profile is now in uB's folder, so it is refused and B's folder
    // stays empty.
    EXPECT_FALSE(ProfileCloudSync::TakeDownload(game.Pointers(), late));
    EXPECT_FALSE(game.DocumentExists(std::string("uB/") + kSave));

    // A signed-in folder without a file waits for the cloud's answer before a fresh profile is valid.
    EXPECT_FALSE(game.Profile().LoadFromCurrentDirectory(&game.Files(), true));
    EXPECT_FALSE(game.Profile().IsValid());
    // No file and a default error mean that the cloud was asked and has no copy. Only then is a
    // fresh profile valid, as it can no longer hide an existing one.
    const ProfileDownloadCompleted none("files/uB", kSave, false, QXError(), "uB");
    ProfileCloudSync::TakeDownload(game.Pointers(), none);
    EXPECT_TRUE(game.Profile().IsValid());
}

TEST(LoginCallback, UploadCompletionIsSentWithADefaultError)
{
    CSyncGame game;
    CSyncGame::SObserver<ProfileUploadCompleted> completed;
    completed.Subscribe(game.Pointers()->m_pEventManager);
    ProfileCloudSync::UploadCallback callback(game.Pointers());
    callback(true, "files/u1", kSave, nullptr);
    const QXError failure(2, "no route", "transfer", "", -1);
    callback(false, "files/u1", kSave, &failure);
    // The observer is declared after the game and so destroyed before it; it has to leave the
    // event manager by hand first.
    completed.Unsubscribe(game.Pointers()->m_pEventManager);
    ASSERT_EQ(completed.seen.size(), 2u);
    EXPECT_TRUE(completed.seen[0].m_Success);
    // The callback was given a null error. The event carries a default one with code 0, so
    // observers need no null check.
    EXPECT_EQ(completed.seen[0].m_Error.code, 0);
    EXPECT_EQ(completed.seen[0].m_FileName, kSave);
    EXPECT_EQ(completed.seen[1].m_Error.code, 2);
}

TEST(LoginCallback, TheGamePumpsThePostLoginActions)
{
    CSyncGame game;
    CEventManager *events = game.Pointers()->m_pEventManager;
    EXPECT_EQ(game.Game().GetLoginHelper(), nullptr);
    // The first call creates the helper. It must exist before the action is sent, as it is what
    // queues the action.
    game.Game().ProcessLoginHelper();
    ASSERT_NE(game.Game().GetLoginHelper(), nullptr);
    int runs = 0;
    // A run after a successful upload adds 1 and any other run adds 100, so a total of 1 proves
    // both a single run and the right flag.
    events->SendEvent(new QueuePostLoginActionEvent([&runs](SPostLoginData data) { runs += data.m_Uploaded ? 1 : 100; }));
    game.Game().ProcessLoginHelper();
    // Pumping alone does not run the action; it waits for an upload to complete.
    EXPECT_EQ(runs, 0);
    ProfileCloudSync::UploadCallback(game.Pointers())(true, "files/u1", kSave, nullptr);
    game.Game().ProcessLoginHelper();
    // The second call shows that an action is removed once it has run.
    game.Game().ProcessLoginHelper();
    EXPECT_EQ(runs, 1);
}

TEST(LoginCallback, ANewUserWithoutAGuestSaveDownloadsNothingAndStartsFresh)
{
    CSyncGame game;
    ProfileCloudSync::LoginCallback callback(game.Pointers());
    CSyncGame::SignIn("u3");
    callback(QXSession::Instance(), QXSessionStateOpenNewUser, nullptr);
    EXPECT_FALSE(QXFileClient::Instance().IsDownloading(kSave));
    EXPECT_EQ(game.Profile().GetDirectory(), "u3");
    // A new account has no cloud copy to lose: its empty folder loads as a valid fresh profile.
    game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
    EXPECT_TRUE(game.Profile().IsValid());
    EXPECT_TRUE(game.Profile().IsSavingEnabled());
}

TEST(LoginCallback, AGuestSaveMovesOnlyACopyThatReadsAndKeepsTheRootUntilThen)
{
    struct Case
    {
        const char *name;
        bool damageRoot;
        bool keepOld;
        bool moved;
    };
    const Case cases[] = {
        {"a good root file", false, true, true},
        {"a damaged root file, a good previous copy", true, true, true},
        {"a damaged root file alone", true, false, false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CSyncGame game;
        game.SaveWith(40);
        // The second save pushes the first one into the "Old" file, which gives the fallback copy
        // used by the second case.
        game.SaveWith(41);
        const std::string previous = game.Document(std::string("Old") + kSave);
        ASSERT_FALSE(previous.empty());
        const std::string root = game.Document(kSave);
        const auto write = [&game](const std::string &name, const std::string &bytes)
        {
            // Writes past the game's own saving, so the bytes can be damaged. The temporary stream
            // closes at the end of the statement, and the file is complete before the callback
            // reads it.
            std::ofstream(game.Files().PathOf(Document, name), std::ios::binary | std::ios::trunc) << bytes;
        };
        if (entry.damageRoot)
            write(kSave, "QFDATA0000000broken");
        if (!entry.keepOld)
            game.Files().FileDelete(std::string("Old") + kSave, game.Files().m_documentPolicy);
        ProfileCloudSync::LoginCallback callback(game.Pointers());
        const QXError none;
        CSyncGame::SignIn("u1");
        callback(QXSession::Instance(), QXSessionStateOpenNewUser, &none);
        const std::string moved = game.Document(std::string("u1/") + kSave);
        if (entry.moved)
        {
            // With a damaged root the previous save is the one that moves, so the user loses one
            // save and not the whole profile.
            EXPECT_EQ(moved, entry.damageRoot ? previous : root);
            for (const char *prefix : {"", "Temp", "Old"})
                EXPECT_FALSE(game.DocumentExists(prefix + std::string(kSave))) << prefix;
        }
        else
        {
            EXPECT_TRUE(moved.empty());
            // Nothing readable was found, so the root file stays as it is, damaged bytes included,
            // instead of being deleted.
            EXPECT_EQ(game.Document(kSave), "QFDATA0000000broken");
        }
    }
}
