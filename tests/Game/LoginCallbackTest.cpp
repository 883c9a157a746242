/*
 * Runs the profile cloud sync callbacks against a game whose profile files live in a temporary
 * folder. A test signs a user in by storing a session record, calls a callback directly, and then
 * checks the files, the live profile and the observed events. Login and conflict events are
 * queued, so those tests deliver the queue before reading what the observers saw. The session is a
 * process-wide singleton, so the fixture clears it when it is destroyed. The cases cover folder
 * moves at login and logout, upload conflicts, late downloads and upload completion.
 */
#include "Game/LoginCallback.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSyncEvents.h"
#include "Game/Data/GameTypes.h"
#include "Game/ZorbsXR9Game.h"
#include "IO/File/FileCloser.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/JSON/QFDataContainer.h"

#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LoginCallbackTestDetail
{
constexpr const char *kSave = "Profile.save";
// Cache folder of user u1, in the files/<user> form that the callbacks receive. The same user's
// saved documents sit under u1/ without that prefix.
constexpr const char *kCacheFolder = "files/u1";

// The game's bundle over a temporary folder, its profile loaded fresh at the root, uploads kept here.
class CSyncGame
{
public:
    // The order matters: the game loads its content through the asset file IO first, and only then
    // is the bundle's file IO swapped for the temporary folder. The profile is loaded after the
    // swap, so it finds no save there and starts fresh.
    CSyncGame()
        : m_assets(std::make_unique<CDesktopFileIO>("zgloginsynctest", std::string(QF_SOURCE_DIR) + "/Assets"))
    {
        m_game.m_pFileIO = m_assets.get();
        m_game.PreInit();
        EXPECT_TRUE(m_game.LoadContent());
        m_pointers = m_game.GetSystemPointers();
        // The tests call the callbacks themselves: the session that the game started reports to nobody.
        QXManager::Instance()->Init(0, 0, "", QXSession::kNoEnvironment, nullptr, nullptr, nullptr, "", {});
        m_savedFileIO = m_pointers->m_pFileIO;
        m_pointers->m_pFileIO = &m_files;
        // Replaces the upload with a recorder that notes the file name and reports success, so
        // saving in a test does not start a transfer through this hook.
        Profile().SetUploader([this](const std::string &name, IFile *, QXFileClientCallback_t,
                                     QXFileClientConflictCallback_t, std::uint64_t, bool) {
            uploads.push_back(name);
            return true;
        });
        Profile().SetFileName(kSave);
        Profile().SetDirectory("", 0);
        Profile().LoadFromCurrentDirectory(&m_files, true);
        m_conflictObserver.Subscribe(m_game.m_pEventManager);
        m_loginObserver.Subscribe(m_game.m_pEventManager);
        m_acceptedObserver.Subscribe(m_game.m_pEventManager);
    }
    // The observers are declared before m_game and so outlive it; they have to leave its event
    // manager here, while it still exists. m_files is declared last and is destroyed first, so the
    // bundle gets its own file IO back before that happens.
    ~CSyncGame()
    {
        m_conflictObserver.Unsubscribe(m_game.m_pEventManager);
        m_loginObserver.Unsubscribe(m_game.m_pEventManager);
        m_acceptedObserver.Unsubscribe(m_game.m_pEventManager);
        m_pointers->m_pFileIO = m_savedFileIO;
        SignIn("");
        m_game.OnTerminate();
    }

    CPlayerProfileV1 &Profile() { return *m_pointers->m_pProfile; }
    CGameSystemPointers *Pointers() { return m_pointers; }
    CTempFolderFileIO &Files() { return m_files; }

    // The session as a finished sign-in leaves it; "" signs out.
    static void SignIn(const std::string &user)
    {
        QXSessionBlackboard opened;
        if (!user.empty())
        {
            opened.m_Session.sessionID = "session-" + user;
            opened.m_Session.expires = 1;
            opened.m_User.qxapiID = user;
        }
        // For "" the record is stored with its default fields, which replaces whatever user an
        // earlier call left in the singleton.
        QXSession::Instance()->GetImpl()->StoreState(&opened);
    }

    // Saves the live profile with the given medallions into its current folder.
    void SaveWith(std::uint64_t medallions)
    {
        // Wins are reset first so that the number is a total and not an addition: SaveWith(500)
        // followed by SaveWith(30) leaves 30. Saving is enabled here because a logout or a refused
        // login leaves it off. The tests read the medallions back as Assault wins.
        Profile().ResetWinsAndLosses();
        Profile().AddWins(static_cast<std::uint32_t>(medallions), "test", eGameType_Assault, false, false);
        Profile().EnableSaving();
        CPlayerProfileV1::ForgetLastSaveSecond();
        EXPECT_TRUE(Profile().Save(&m_files, {}));
    }

    // Gives an empty string when the file does not open, so a missing file and an empty one look
    // the same. Use DocumentExists where the difference matters.
    std::string ReadFrom(const std::string &path, CFilePolicy &policy)
    {
        std::string bytes;
        std::unique_ptr<IFile, SFileCloser> file(m_files.OpenFile(path, policy, Read));
        if (file)
            file->ReadStringWithResult(bytes);
        return bytes;
    }
    std::string Document(const std::string &path) { return ReadFrom(path, m_files.m_documentPolicy); }
    bool DocumentExists(const std::string &path) { return m_files.FileExists(path, m_files.m_documentPolicy); }
    void WriteCache(const std::string &path, const std::string &bytes)
    {
        // Writes straight to the path behind the Cache policy, creating its folder first because a
        // stream does not create folders. Binary mode keeps the bytes of a wrapped save unchanged,
        // and the temporary stream is closed by the end of its statement, so a callback can read
        // the file at once.
        const std::filesystem::path onDisk = m_files.PathOf(Cache, path);
        std::filesystem::create_directories(onDisk.parent_path());
        std::ofstream(onDisk, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Queued events reach the observers only here; before this call their lists still show the
    // earlier state.
    void Deliver() { m_game.m_pEventManager->ProcessQueuedEvents(); }

    template <typename T> struct SObserver : public CObserver<T>
    {
        ~SObserver() override { CObserver<T>::Unsubscribe(CObserver<T>::GetSubscribedManager()); }
        // Stores a copy of the event, so a test can read it, or call a resolver it carries, after
        // the dispatch has ended.
        void HandleEvent(T *event, bool &) override { seen.push_back(*event); }
        std::vector<T> seen;
    };

    std::vector<std::string> uploads;
    SObserver<ProfileUploadConflicted> m_conflictObserver;
    SObserver<LoginCompleted> m_loginObserver;
    SObserver<CAcceptedServerSaveEvent> m_acceptedObserver;

private:
    // Declared before m_game so that it is destroyed after it: the game holds a raw pointer to
    // this file IO.
    std::unique_ptr<CDesktopFileIO> m_assets;
    CZorbsXR9Game m_game;
    CGameSystemPointers *m_pointers = nullptr;
    CBaseFileIO *m_savedFileIO = nullptr;
    CTempFolderFileIO m_files;
};

// Every answer a resolver was given.
struct SAnswers
{
    std::vector<int> given;
    // The resolver writes into this object through a captured pointer, so it must not be called
    // after the object is gone. Answers are kept as plain numbers: 1 keeps the local save, 2 takes
    // the cloud copy.
    QXConflictResolver_t Resolver()
    {
        return [this](QXConflictResolutionType resolution) { given.push_back(resolution); };
    }
};

// Makes a well-formed save that belongs to somebody else. It unwraps a copy in place, cuts off the
// header, changes the first "velo":"u1" to "velo":"u2" and wraps the text again, so the owner is
// the only thing a reader can object to. The input must be at least kHeaderLength bytes long or
// substr throws; if the name is not found, the text is wrapped unchanged.
std::string WithUser(const std::string &bytes, const std::string &from, const std::string &to)
{
    std::string data = bytes;
    QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(data.data()), data.size());
    std::string text = data.substr(QFDataContainer::kHeaderLength);
    const std::string needle = "\"velo\":\"" + from + "\"";
    const std::size_t at = text.find(needle);
    if (at != std::string::npos)
        text.replace(at, needle.size(), "\"velo\":\"" + to + "\"");
    return QFDataContainer::Wrap(text);
}
} // namespace LoginCallbackTestDetail

using namespace LoginCallbackTestDetail;

// The steps build on one another: each starts from the folder, files and session record that the
// step before it left behind.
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
    // Checks Profile.save, TempProfile.save and OldProfile.save at the root, since a leftover side
    // copy could bring the guest profile back.
    for (const char *prefix : {"", "Temp", "Old"})
        EXPECT_FALSE(game.DocumentExists(prefix + std::string(kSave))) << prefix;
    EXPECT_FALSE(QXFileClient::Instance().IsDownloading(kSave));
    game.Deliver();
    ASSERT_EQ(game.m_loginObserver.seen.size(), 1u);
    EXPECT_EQ(game.m_loginObserver.seen[0].m_kind, QXSessionStateOpenNewUser);

    // A close: the folder becomes the root and nothing is saved before the root's profile is loaded.
    callback(QXSession::Instance(), QXSessionStateClosed, &none);
    EXPECT_EQ(game.Profile().GetDirectory(), "");
    EXPECT_FALSE(game.Profile().IsSavingEnabled());
    // Clears the remembered save time, so that the missing file below is due to saving being
    // disabled and not to a save made a moment ago.
    CPlayerProfileV1::ForgetLastSaveSecond();
    game.Profile().Save(&game.Files(), {});
    EXPECT_FALSE(game.DocumentExists(kSave));

    // An existing user whose folder holds a profile while a root profile exists: the root stays, state 4.
    game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
    game.SaveWith(7);
    const std::string root = game.Document(kSave);
    // The session record still names u1 from the first step. Both the root and u1/ now hold a
    // profile, with 7 and 40 medallions, so neither may overwrite the other.
    callback(QXSession::Instance(), QXSessionStateOpen, &none);
    EXPECT_TRUE(game.Document(kSave) == root);
    EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == guest);
    game.Deliver();
    ASSERT_EQ(game.m_loginObserver.seen.size(), 3u);
    // Events add up over the whole test, which makes this login the third. Its kind is Switched
    // although the callback was given Open.
    EXPECT_EQ(game.m_loginObserver.seen[2].m_kind, QXSessionStateSwitched);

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
    // The names try a parent path, a nested path, a length one over the limit and bytes outside
    // ASCII. Each must leave the guest save untouched at the root.
    for (const std::string &user : std::vector<std::string>{"../x", "a/b", std::string(65, 'a'), "\xc3\xbc"})
    {
        SCOPED_TRACE(user);
        CSyncGame::SignIn(user);
        // The error pointer may be null; the callback must cope without one.
        callback(QXSession::Instance(), QXSessionStateOpenNewUser, nullptr);
        EXPECT_EQ(game.Profile().GetDirectory(), "");
        EXPECT_FALSE(game.Profile().IsSavingEnabled());
        EXPECT_TRUE(game.Document(kSave) == guest);
        EXPECT_FALSE(std::filesystem::exists(game.Files().PathOf(Document, "x")));
    }
    EXPECT_TRUE(ProfileCloudSync::IsSafeUserFolder("Ab_9-z"));
    // 64 characters is the longest accepted name; the loop above shows 65 refused.
    EXPECT_TRUE(ProfileCloudSync::IsSafeUserFolder(std::string(64, 'a')));
}

TEST(LoginCallback, TheAutoResolverAdoptsOnlyASafeCloudCopy)
{
    struct Case
    {
        const char *name;
        int cloudMedallions;   // -1: the bytes below
        const char *cloudBytes;
        bool foreign;
        bool localPurchase;
        // What the resolver must have been told by the time the callback returns and the events
        // are delivered. An empty list means that the decision was left to the player.
        std::vector<int> answers;
        bool toPlayer;
        std::uint64_t medallionsAfter;
    };
    const Case cases[] = {
        {"valid copy", 500, "", false, false, {2}, false, 500},
        {"tiny copy", -1, "abcd", false, false, {1}, false, 30},
        {"damaged copy", -1, "QFDATA and nothing sound", false, false, {1}, false, 30},
        {"foreign copy", 500, "", true, false, {1}, false, 30},
        {"local purchase the copy lacks", 500, "", false, true, {}, true, 30},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CSyncGame game;
        CSyncGame::SignIn("u1");
        game.Profile().SetDirectory("u1", 0);
        // Without this, loading from a signed-in folder that has no file would leave the profile
        // invalid while it waits for the cloud's answer.
        game.Profile().SetCloudHasNoCopy("u1");
        game.Profile().LoadFromCurrentDirectory(&game.Files(), true);
        std::string cloud = c.cloudBytes;
        if (c.cloudMedallions >= 0)
        {
            // The cloud copy is a genuine save, written to the user's folder and read back. The
            // save with 30 medallions below then overwrites that file and becomes the local side
            // of the conflict.
            game.SaveWith(static_cast<std::uint64_t>(c.cloudMedallions));
            cloud = game.Document(std::string("u1/") + kSave);
            if (c.foreign)
                cloud = WithUser(cloud, "u1", "u2");
        }
        // Added after the cloud bytes were taken and before the local save, so only the local file
        // has the purchase. Taking the 500 medallions would lose it, which is why the player is
        // asked.
        if (c.localPurchase)
            game.Profile().AddCompletedPurchase("medallion_pack", true, "");
        game.SaveWith(30);
        const std::string local = game.Document(std::string("u1/") + kSave);
        game.WriteCache(std::string(kCacheFolder) + "/" + kSave + ".theirs", cloud);

        SAnswers answers;
        ProfileCloudSync::UploadConflictAutoResolverCallback resolver(game.Pointers(), false);
        resolver(kCacheFolder, std::string(kSave) + ".mine", std::string(kSave) + ".theirs", answers.Resolver());
        game.Deliver();

        EXPECT_EQ(answers.given, c.answers);
        EXPECT_EQ(game.m_conflictObserver.seen.size(), c.toPlayer ? 1u : 0u);
        EXPECT_EQ(game.Profile().GetWins(eGameType_Assault), c.medallionsAfter);
        if (c.answers == std::vector<int>{2})
        {
            EXPECT_TRUE(game.Document(std::string("u1/") + kSave) == cloud);
            // The local save that lost is kept as u1/ReplacedProfile.save.1, byte for byte.
            EXPECT_TRUE(game.Document(std::string("u1/Replaced") + kSave + ".1") == local);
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
    game.WriteCache(std::string("files/uA/") + kSave, copyOfA);

    // User B signs in before A's download is delivered.
    CSyncGame::SignIn("uB");
    game.Profile().SetDirectory("uB", 0);
    const ProfileDownloadCompleted late("files/uA", kSave, true, QXError(), "uA");
    // The download names uA while the session and the profile folder belong to uB, so it is
    // refused and A's progress does not end up in B's folder.
    EXPECT_FALSE(ProfileCloudSync::TakeDownload(game.Pointers(), late));
    EXPECT_FALSE(game.DocumentExists(std::string("uB/") + kSave));

    // A signed-in folder without a file waits for the cloud's answer before a fresh profile is valid.
    EXPECT_FALSE(game.Profile().LoadFromCurrentDirectory(&game.Files(), true));
    EXPECT_FALSE(game.Profile().IsValid());
    // An unsuccessful download with a default error tells the sync that the cloud has no file for
    // uB, and only then does the fresh profile count as valid.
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
    // A null error must arrive in the event as a default one with code 0. Neither call needs a
    // Deliver: this event reaches the observer while the callback runs.
    callback(true, "files/u1", kSave, nullptr);
    const QXError failure(2, "no route", "transfer", "", -1);
    callback(false, "files/u1", kSave, &failure);
    completed.Unsubscribe(game.Pointers()->m_pEventManager);
    ASSERT_EQ(completed.seen.size(), 2u);
    EXPECT_TRUE(completed.seen[0].m_Success);
    EXPECT_EQ(completed.seen[0].m_Error.code, 0);
    EXPECT_EQ(completed.seen[0].m_FileName, kSave);
    EXPECT_EQ(completed.seen[1].m_Error.code, 2);
}
