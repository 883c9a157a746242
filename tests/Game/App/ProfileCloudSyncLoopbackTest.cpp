/*
 * Runs the profile's cloud sync against a loopback web API, comparing the local save, the stored
 * copy and the events raised. A case typically prepares the two copies, signs in, calls the login
 * callback itself and pumps until an event or a stored document shows that the exchange has got
 * far enough. The cases share the game, the API and the storage of the fixture, and cloud changes
 * are put straight into the storage. Cloud copies are made with the same live profile that is
 * under test, so making one also changes the wins in memory.
 */
#include "ProfileLoopbackFixture.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace ProfileSyncTests;
using namespace std::chrono_literals;

namespace ProfileCloudLoopback
{
// Has to equal the fixture's kLoopbackAppID, with which the session is initialised; under another
// id the lookups in the storage would miss what the client uploads.
constexpr int kSyncAppID = 2;

// The game's bundle with the file client and the session on a loopback web API.
class ProfileCloudSyncLoopbackTest : public CProfileLoopbackFixture
{
protected:
    // CSyncGame's constructor installs an uploader that only records names, so the uploader can be
    // cleared only once StartLoopback has built the game. A failed assertion in StartLoopback
    // returns from that function alone, hence the check before m_game is used.
    void SetUp() override
    {
        StartLoopback("/files");
        if (HasFatalFailure())
            return;
        // Uploads go to the loopback storage through the file client.
        m_game->Profile().SetUploader({});
    }

    // A valid profile document of the user with the given wins, as the cloud would hold it.
    std::string CloudCopyOf(const std::string &user, std::uint64_t wins)
    {
        // The copy is a real save made in a scratch folder. Folder and saving flag are put back
        // afterwards, but the wins are not: after a copy with 500 wins the live profile holds 500
        // as well.
        CPlayerProfileV1 &profile = m_game->Profile();
        const std::string directory = profile.GetDirectory();
        const bool saving = profile.IsSavingEnabled();
        profile.SetDirectory("scratch-" + user, 0);
        m_game->SaveWith(wins);
        const std::string bytes = m_game->Document("scratch-" + user + "/" + kSave);
        profile.SetDirectory(directory, 0);
        if (saving)
            profile.EnableSaving();
        // Fills in an empty user field; a document that already names a user keeps that name,
        // because WithUser then finds nothing to replace.
        return WithUser(bytes, "", user);
    }

    // The user signed in with a profile of 30 wins uploaded; then another device stores one of 500 (m_cloud).
    void UploadThenChangeElsewhere(const std::string &user, CSyncGame::SObserver<ProfileUploadCompleted> &uploads)
    {
        SignIn(user);
        m_game->Profile().SetDirectory(user, 0);
        m_game->Profile().SetCloudHasNoCopy(user);
        m_game->Profile().LoadFromCurrentDirectory(&m_game->Files(), true);
        // Subscribed before the upload is requested, so its completion is counted as the first;
        // callers then wait for the second.
        uploads.Subscribe(m_game->Pointers()->m_pEventManager);
        m_game->Profile().SetUploadCompletion(ProfileCloudSync::UploadCallback(m_game->Pointers()));
        m_game->Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
        m_game->SaveWith(30);
        ASSERT_TRUE(Pump([&] { return uploads.seen.size() == 1; }));
        m_cloud = CloudCopyOf(user, 500);
        // Comes after the first upload has ended, so the next upload from here meets a cloud copy
        // that this client did not store, which is the conflict the callers need.
        m_storage->ChangeFromAnotherDevice(kSyncAppID, user, kSave, m_cloud);
    }

    // The other device's document, byte for byte, for comparing with what ends up in the storage
    // and the folder. Empty until UploadThenChangeElsewhere has got past its first upload.
    std::string m_cloud;
};
} // namespace ProfileCloudLoopback

using ProfileCloudLoopback::ProfileCloudSyncLoopbackTest;
using ProfileCloudLoopback::kSyncAppID;

TEST_F(ProfileCloudSyncLoopbackTest, FirstSignInWithACloudProfileKeepsBothAndAsksThePlayer)
{
    // Saved before any sign-in, so it lands at the root as the guest's document. CloudCopyOf later
    // puts 500 wins in memory but leaves this file alone, which is why the checks compare
    // documents.
    m_game->SaveWith(40);
    const std::string guest = m_game->Document(kSave);
    const std::string cloud = CloudCopyOf("u7", 500);
    m_storage->ChangeFromAnotherDevice(kSyncAppID, "u7", kSave, cloud);
    SignIn("u7");

    ProfileCloudSync::LoginCallback callback(m_game->Pointers());
    callback(QXSession::Instance(), QXSessionStateOpen, nullptr);
    ASSERT_TRUE(Pump([&] { return !m_game->m_conflictObserver.seen.empty(); }));

    EXPECT_TRUE(m_game->Document(kSave) == guest);
    EXPECT_FALSE(m_game->DocumentExists(std::string("u7/") + kSave));
    EXPECT_TRUE(m_storage->Get(kSyncAppID, "u7", kSave)->bytes == cloud);
    // SaveWith had turned saving on. It is off while the question is open, so no save can change
    // either copy before the player answers.
    EXPECT_FALSE(m_game->Profile().IsSavingEnabled());
    ASSERT_EQ(m_game->m_loginObserver.seen.size(), 1u);
    EXPECT_EQ(m_game->m_loginObserver.seen[0].m_State, QXSessionStateOpen);

    // Keeping the guest save moves it into the folder and uploads it.
    m_game->m_conflictObserver.seen[0].m_Resolve(QXConflictResolutionKeepLocal);
    // A document for u7 is there from the start, so the wait has to compare the bytes; its mere
    // presence would end the wait at once.
    ASSERT_TRUE(Pump([&] { return m_storage->Get(kSyncAppID, "u7", kSave)->bytes == guest; }));
    EXPECT_TRUE(m_game->Document(std::string("u7/") + kSave) == guest);
    EXPECT_FALSE(m_game->DocumentExists(kSave));
}

TEST_F(ProfileCloudSyncLoopbackTest, FirstSignInWithoutACloudProfileMovesAndUploadsTheGuest)
{
    m_game->SaveWith(40);
    const std::string guest = m_game->Document(kSave);
    SignIn("u8");
    ProfileCloudSync::LoginCallback callback(m_game->Pointers());
    callback(QXSession::Instance(), QXSessionStateOpen, nullptr);
    // Nothing was stored for u8 beforehand, so here the presence of a document is enough to show
    // that the upload arrived.
    ASSERT_TRUE(Pump([&] { return m_storage->Get(kSyncAppID, "u8", kSave).has_value(); }));

    EXPECT_TRUE(m_storage->Get(kSyncAppID, "u8", kSave)->bytes == guest);
    EXPECT_TRUE(m_game->Document(std::string("u8/") + kSave) == guest);
    // Checks Profile.save, TempProfile.save and OldProfile.save: a variant left at the root could
    // be taken for a guest's save later on.
    for (const char *prefix : {"", "Temp", "Old"})
        EXPECT_FALSE(m_game->DocumentExists(prefix + std::string(kSave))) << prefix;
    EXPECT_TRUE(m_game->Profile().IsValid());
    EXPECT_TRUE(m_game->m_conflictObserver.seen.empty());
}

TEST_F(ProfileCloudSyncLoopbackTest, AFailedCloudRequestKeepsTheGuestSaveAtTheRoot)
{
    m_game->SaveWith(40);
    const std::string guest = m_game->Document(kSave);
    // A server error must not be read as "the cloud has no copy". If it were, the guest save would
    // be moved and uploaded although a cloud copy might exist.
    m_api->SetFault("/storage/load", eWebAPIFault::ServerError);
    SignIn("u9");
    CSyncGame::SObserver<ProfileDownloadCompleted> downloads;
    downloads.Subscribe(m_game->Pointers()->m_pEventManager);
    ProfileCloudSync::LoginCallback callback(m_game->Pointers());
    callback(QXSession::Instance(), QXSessionStateOpen, nullptr);
    ASSERT_TRUE(Pump([&] { return !downloads.seen.empty(); }));

    EXPECT_NE(downloads.seen[0].m_Error.code, 0);
    EXPECT_EQ(downloads.seen[0].m_UserID, "u9");
    EXPECT_TRUE(m_game->Document(kSave) == guest);
    EXPECT_FALSE(m_game->DocumentExists(std::string("u9/") + kSave));
    // Neither moved nor uploaded: the guest save stays as it was, so a later sign-in can still
    // decide.
    EXPECT_FALSE(m_storage->Get(kSyncAppID, "u9", kSave).has_value());
    EXPECT_TRUE(m_game->m_conflictObserver.seen.empty());
}

TEST_F(ProfileCloudSyncLoopbackTest, SignInWithoutALocalProfileDownloadsTheCloudCopy)
{
    const std::string cloud = CloudCopyOf("u6", 300);
    // CloudCopyOf leaves 300 wins in the live profile. They are cleared so that the 300 checked at
    // the end can only come from the downloaded document.
    m_game->Profile().ResetWinsAndLosses();
    m_storage->ChangeFromAnotherDevice(kSyncAppID, "u6", kSave, cloud);
    SignIn("u6");
    CSyncGame::SObserver<ProfileDownloadCompleted> downloads;
    downloads.Subscribe(m_game->Pointers()->m_pEventManager);
    ProfileCloudSync::LoginCallback callback(m_game->Pointers());
    callback(QXSession::Instance(), QXSessionStateOpen, nullptr);
    ASSERT_TRUE(Pump([&] { return !downloads.seen.empty(); }));

    ASSERT_TRUE(downloads.seen[0].m_Success);
    // Sign-in has left this download to the receiver of the event, so the test hands it to
    // TakeDownload, after which both the user's folder and the live profile hold the cloud copy.
    EXPECT_FALSE(downloads.seen[0].m_HandledAtSignIn);
    EXPECT_TRUE(ProfileCloudSync::TakeDownload(m_game->Pointers(), downloads.seen[0]));
    EXPECT_TRUE(m_game->Document(std::string("u6/") + kSave) == cloud);
    EXPECT_EQ(m_game->Profile().GetWins(eGameType_Assault), 300u);
}

TEST_F(ProfileCloudSyncLoopbackTest, AnAutomaticConflictAdoptsTheCloudCopyWithoutRestartingTheMenu)
{
    CSyncGame::SObserver<ProfileUploadCompleted> uploads;
    // The helper's own assertions only leave the helper; this wrapper stops the test as well when
    // the first upload did not finish.
    ASSERT_NO_FATAL_FAILURE(UploadThenChangeElsewhere("u10", uploads));
    const std::string cloud = m_cloud;
    const ProfileCloudSync::UploadConflictAutoResolverCallback resolver(m_game->Pointers(), false);
    // Taken after the first upload, so an unchanged count at the end proves that the local 31 wins
    // were never stored over the cloud copy.
    const int saves = m_storage->GetSaveCount();

    m_game->Profile().RequestUpload(CPlayerProfileV1::kUploadNow);
    // The steps of SaveWith are written out because this save has to carry the resolver, while
    // SaveWith passes an empty one.
    m_game->Profile().ResetWinsAndLosses();
    m_game->Profile().AddWins(31, "test", eGameType_Assault, false, false);
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(m_game->Profile().Save(&m_game->Files(), resolver));
    ASSERT_TRUE(Pump([&] { return uploads.seen.size() == 2; }));

    EXPECT_EQ(m_game->m_acceptedObserver.seen.size(), 1u);
    EXPECT_EQ(m_game->Profile().GetWins(eGameType_Assault), 500u);
    EXPECT_TRUE(m_game->Document(std::string("u10/") + kSave) == cloud);
    // The path is u10/ReplacedProfile.save.1, a numbered file that stays beside the adopted
    // document.
    EXPECT_TRUE(m_game->DocumentExists(std::string("u10/Replaced") + kSave + ".1"));
    EXPECT_EQ(m_storage->GetSaveCount(), saves);
    EXPECT_TRUE(m_storage->Get(kSyncAppID, "u10", kSave)->bytes == cloud);
}

TEST_F(ProfileCloudSyncLoopbackTest, ACloudCopyThatCannotBeWrittenIsNeverTakenAndStillConflicts)
{
    CSyncGame::SObserver<ProfileUploadCompleted> uploads;
    ASSERT_NO_FATAL_FAILURE(UploadThenChangeElsewhere("u11", uploads));
    const std::string cloud = m_cloud;
    const ProfileCloudSync::UploadConflictAutoResolverCallback resolver(m_game->Pointers(), false);

    m_game->SaveWith(31);
    const std::string local = m_game->Document(std::string("u11/") + kSave);
    // The temporary copy cannot be opened for writing: the adoption fails at its copy step.
    std::filesystem::create_directories(m_game->Files().PathOf(Document, std::string("u11/Temp") + kSave));
    // The resolver tries to adopt the cloud copy, fails at the blocked temporary file and falls
    // back to asking the player. The upload stays open until that question is answered.
    ASSERT_TRUE(m_game->Profile().UploadProfile(false, resolver));
    ASSERT_TRUE(Pump([&] { return !m_game->m_conflictObserver.seen.empty(); }));

    EXPECT_TRUE(m_game->Document(std::string("u11/") + kSave) == local);
    EXPECT_EQ(m_game->Profile().GetWins(eGameType_Assault), 31u);
    EXPECT_TRUE(m_game->m_acceptedObserver.seen.empty());
    // The player dismisses the choice: the upload ends unresolved and the cloud copy stays.
    m_game->m_conflictObserver.seen[0].m_Resolve(QXConflictResolutionUnresolved);
    ASSERT_TRUE(Pump([&] { return uploads.seen.size() == 2; }));
    EXPECT_NE(uploads.seen[1].m_Error.code, 0);
    EXPECT_TRUE(m_storage->Get(kSyncAppID, "u11", kSave)->bytes == cloud);

    // The next upload raises the conflict again in place of overwriting the cloud copy.
    std::filesystem::remove_all(m_game->Files().PathOf(Document, std::string("u11/Temp") + kSave));
    // The blocked path is free again and this callback asks without trying to adopt. The conflict
    // comes back because dismissing the first one did not count as having seen the cloud's 500
    // wins.
    ASSERT_TRUE(m_game->Profile().UploadProfile(false, ProfileCloudSync::UploadConflictCallback(m_game->Pointers())));
    ASSERT_TRUE(Pump([&] { return m_game->m_conflictObserver.seen.size() == 2; }));
    EXPECT_TRUE(m_storage->Get(kSyncAppID, "u11", kSave)->bytes == cloud);
    m_game->m_conflictObserver.seen[1].m_Resolve(QXConflictResolutionUnresolved);
    // Answering and waiting for the third completion leaves no upload open when the fixture takes
    // the game down.
    ASSERT_TRUE(Pump([&] { return uploads.seen.size() == 3; }));
}
