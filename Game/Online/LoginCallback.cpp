/*
 * Keeps the player's profile in step with sign-ins and its cloud copy. LoginCallback lets
 * FollowSession choose the profile's folder, deal with a guest save at the root and request a
 * download, then queues LoginCompleted. The download's answer reaches DownloadCallback, which
 * settles a waiting guest save before it queues the event that TakeDownload acts on. Upload
 * conflicts go to the player or are resolved by adopting the cloud copy, with a resolver that
 * works only once. Answers can arrive after the user has changed, so the download paths compare
 * the user id they carry with the profile's current directory.
 */
#include "Game/Online/LoginCallback.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXBlackboards.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"

#include <iterator>
#include <memory>

namespace ProfileCloudSync
{
namespace
{
constexpr unsigned kBackEndBatch = 2;
// Longer ids are refused by IsSafeUserFolder: 64 characters pass, 65 do not.
constexpr std::size_t kMaxUserFolderLength = 64;

void LogNamed(const AnalyticsEventBuilder &event, int group)
{
    QFAnalytics::Instance()->LogEvent(event, true, group, kBackEndBatch);
}

void LogCopyFailed(const std::string &stage, const std::string &reason, const std::string &source,
                   const std::string &destination)
{
    LogNamed(AnalyticsEventBuilder("profileFileCopyFailed")
                 .AddAnalyticsString("stage", stage)
                 .AddAnalyticsString("reason", reason)
                 .AddAnalyticsString("source", source)
                 .AddAnalyticsString("destination", destination),
             eCategory_Account);
}

CPlayerProfileV1 *ProfileOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pProfile : nullptr;
}

CBaseFileIO *FilesOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pFileIO : nullptr;
}

// Takes over the event: without an event manager it is deleted here, so callers must not touch it
// afterwards.
void Queue(CGameSystemPointers *pointers, IEvent *event)
{
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
        pointers->m_pEventManager->QueueEvent(event);
    else
        delete event;
}

// Follows the same ownership rule as Queue, but hands the event to SendEvent.
void Send(CGameSystemPointers *pointers, IEvent *event)
{
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
        pointers->m_pEventManager->SendEvent(event);
    else
        delete event;
}

// Opening, NoChange and the two closed states do not count as signed in.
bool IsSignedInState(int state)
{
    return state == QXSessionStateOpen || state == QXSessionStateOpenNewUser || state == QXSessionStateSwitched ||
           state == QXSessionStateSwitchedNewUser;
}

// The guest save at the root copied into the user's folder through "Temp" and a rename: the first of the root's
// file and its "Old" copy that reads as a profile, and only once the copy reads back the same do the root's files
// go. A guest save that does not read is left where it is.
bool MoveGuestSave(CPlayerProfileV1 &profile, CBaseFileIO &fileIO)
{
    CFilePolicy &documents = fileIO.m_documentPolicy;
    const std::string name = profile.GetFileName();
    // Follows the directory set on the profile, so SetDirectory must have run before the move.
    const std::string destination = profile.GetFilePath();
    // False when the file does not open or the read reports an error. The unique_ptr closes the
    // file on either path.
    const auto readWhole = [&fileIO, &documents](const std::string &path, std::string &bytes)
    {
        std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(path, documents, Read));
        return file && file->ReadStringWithResult(bytes).code == 0;
    };
    std::string bytes;
    std::string source;
    // This text remains when neither file could even be opened, because the profile check that
    // takes reason is then not reached.
    std::string reason = "the guest save cannot be read";
    // The plain file is preferred; the "Old" copy is tried only when the first cannot be read as a
    // profile.
    for (const char *prefix : {"", "Old"})
    {
        std::string candidate;
        if (readWhole(prefix + name, candidate) && profile.IsReadableProfileFile(candidate, reason))
        {
            bytes = std::move(candidate);
            source = prefix + name;
            break;
        }
    }
    // When no source was found nothing is copied and this holds only the reason, which is why the
    // checks below test source as well as the code.
    SFileIOResult copied;
    copied.message = reason;
    if (!source.empty())
        copied = ReplaceFileContent(fileIO, destination, profile.GetFilePath("", "Temp"), documents, bytes);
    std::string written;
    // A copy reported as successful is read again and compared byte for byte, because the
    // originals are deleted on the strength of it.
    if (copied.code == 0 && !source.empty() && (!readWhole(destination, written) || written != bytes))
    {
        copied.code = -1;
        copied.message = "the copy in the account folder does not read back the same";
    }
    // Returns before the deletions, so any failure leaves the root's files in place.
    if (source.empty() || copied.code != 0)
    {
        QX_PRINT("The guest save was not copied into the account folder: %s", copied.message.c_str());
        LogCopyFailed("LoginCallback", "Error copying new user's save to the account folder", name, destination);
        return false;
    }
    // The "Old" copy must go as well, or a later move could fall back to it and bring this save
    // back.
    for (const char *prefix : {"", "Temp", "Old"})
        fileIO.FileDelete(prefix + name, documents);
    fileIO.SyncFolderOf(name, documents);
    return true;
}

// The moved guest save becomes the account's profile and goes to its cloud storage.
void TakeMovedGuestSave(CPlayerProfileV1 &profile, CBaseFileIO &fileIO)
{
    // If the moved file does not load as a valid profile, it is neither applied nor uploaded over
    // the account's cloud storage.
    if (!profile.LoadFromCurrentDirectory(&fileIO, true) || !profile.IsValid())
        return;
    profile.Apply();
    profile.UploadProfile(false, {});
}

// Steps 2 to 5 of a state change; returns the state LoginCompleted carries.
int FollowSession(CGameSystemPointers *pointers, CPlayerProfileV1 &profile, CBaseFileIO &fileIO, QXSession &session,
                  int state)
{
    const std::string user = session.GetUserID().qxapiID;
    // The id becomes part of a path, so it is checked before SetDirectory gets it. On refusal the
    // state is returned unchanged, so LoginCompleted still reports the sign-in.
    if (IsSignedInState(state) && !IsSafeUserFolder(user))
    {
        // The id is not logged: it came from the server and may be anything.
        QX_PRINT("The signed-in user's id cannot name a profile folder: the profile stays at the root, unsaved");
        profile.SetDirectory("", 0);
        profile.DisableSaving();
        return state;
    }
    if (IsSignedInState(state))
    {
        QX_PRINT("Signed in (%s) as user %s", GetSessionStateName(state), user.c_str());
        // Must come before the file checks and the guest move below, which work in the profile's
        // current directory.
        profile.SetDirectory(user, 0);
    }
    // Remembered so that IsWaitingForCloudCopy does not wait for a copy that a new user cannot
    // have.
    if (state == QXSessionStateOpenNewUser || state == QXSessionStateSwitchedNewUser)
        profile.SetCloudHasNoCopy(user);

    CFilePolicy &documents = fileIO.m_documentPolicy;
    const std::string name = profile.GetFileName();
    bool guestWaiting = false;
    // A guest save is considered only for the two Open states; a switch of accounts leaves the
    // root file alone.
    if ((state == QXSessionStateOpen || state == QXSessionStateOpenNewUser) && fileIO.FileExists(name, documents))
    {
        // The account already has a local file, so that one wins and the guest save stays at the
        // root. The sign-in is reported as Switched, and with the file present no download is
        // requested below.
        if (profile.ProfileFileExists(&fileIO))
        {
            QXFileClient::Instance().DeleteCachedFile(user + "/" + name);
            state = QXSessionStateSwitched;
        }
        else if (state == QXSessionStateOpenNewUser)
        {
            // A user created just now has no cloud copy to lose.
            MoveGuestSave(profile, fileIO);
        }
        else
        {
            // The account may have a cloud copy: the guest save waits for the cloud's answer.
            guestWaiting = true;
        }
    }
    // Only an account without a local file asks the cloud. guestWaiting travels with the callback,
    // so the answer also decides what becomes of the guest save.
    if ((state == QXSessionStateOpen || state == QXSessionStateSwitched) && !profile.ProfileFileExists(&fileIO) &&
        !QXFileClient::Instance().Download(name, QXFileClientFilePermissionsPrivate,
                                           DownloadCallback(pointers, user, guestWaiting)))
        QX_PRINT("The profile's cloud copy could not be requested");

    if (state == QXSessionStateClosed)
    {
        profile.SetDirectory("", 0);
    }
    else if (IsSignedInState(state) || state == QXSessionStateClosedLoginFailed)
    {
        const QXMessageSession &record = session.GetImpl()->GetSession();
        // A session record without an id or expiry takes the profile back to the root, undoing the
        // folder chosen above.
        if (record.sessionID.empty() || record.expires == 0)
            profile.SetDirectory("", 0);
    }
    // May differ from the state passed in: Open becomes Switched when both a guest and an account
    // file exist.
    return state;
}

// The cloud's answer to the download that a guest save waits for. True when it settled the answer.
bool SettleGuestSave(CGameSystemPointers *pointers, const std::string &userID, bool success, const std::string &folder,
                     const std::string &fileName, const QXError &error)
{
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    CBaseFileIO *fileIO = FilesOf(pointers);
    // The user changed while the download ran. False leaves the event unhandled, and TakeDownload
    // then makes its own check of the user.
    if (profile == nullptr || fileIO == nullptr || profile->GetDirectory() != userID)
        return false;
    // Tested before success: a failure with an error says nothing about the cloud, while one
    // without an error means there is no copy there.
    if (error.code != 0)
    {
        // No answer: the guest save stays at the root for the next sign-in.
        QX_PRINT("The cloud copy could not be asked for (error %d): the guest save stays", error.code);
        return true;
    }
    if (!success)
    {
        profile->SetCloudHasNoCopy(userID);
        // With no cloud copy to lose, the guest save becomes the account's. It is loaded and
        // uploaded only when the move succeeded.
        if (MoveGuestSave(*profile, *fileIO))
            TakeMovedGuestSave(*profile, *fileIO);
        return true;
    }
    // Both copies stay; the player chooses. Taking the cloud's is the save-conflict screen's adoption; keeping
    // the guest save moves it into the folder and uploads it over the cloud copy.
    auto keepGuest = [pointers, userID](QXConflictResolutionType resolution)
    {
        // The player may answer much later, so the profile and file access are fetched again and
        // the directory is compared once more. Any choice but keeping the local save does nothing
        // here.
        CPlayerProfileV1 *chooser = ProfileOf(pointers);
        CBaseFileIO *files = FilesOf(pointers);
        if (resolution != QXConflictResolutionKeepLocal || chooser == nullptr || files == nullptr ||
            chooser->GetDirectory() != userID)
            return;
        if (MoveGuestSave(*chooser, *files))
            TakeMovedGuestSave(*chooser, *files);
    };
    Queue(pointers, new ProfileUploadConflicted(folder, fileName, ResolveOnce(keepGuest, "LoginCallback")));
    return true;
}
} // namespace

const char *GetSessionStateName(int state)
{
    // Indexed by the state's number, so the order must follow the enum. A number outside the table
    // gives an empty string.
    static const char *const kNames[] = {"QXSessionStateOpening",  "QXSessionStateOpen",
                                         "QXSessionStateOpenNewUser", "QXSessionStateNoChange",
                                         "QXSessionStateSwitched", "QXSessionStateSwitchedNewUser",
                                         "QXSessionStateClosed",   "QXSessionStateClosedLoginFailed"};
    return state >= 0 && state < static_cast<int>(std::size(kNames)) ? kNames[state] : "";
}

bool IsSafeUserFolder(const std::string &userID)
{
    if (userID.empty() || userID.size() > kMaxUserFolderLength)
        return false;
    for (const char c : userID)
    {
        // Dots and slashes are not in the set, so an id such as ".." or "a/b" cannot lead out of
        // the profile's own folder.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

QXConflictResolver_t ResolveOnce(QXConflictResolver_t resolve, const std::string &stage)
{
    // Shared because the returned function can be copied: a call through one copy must also block
    // the others.
    auto called = std::make_shared<bool>(false);
    return [resolve = std::move(resolve), called, stage](QXConflictResolutionType resolution)
    {
        // A second call is logged and dropped, so the first resolution stands.
        if (*called)
        {
            LogNamed(AnalyticsEventBuilder("profileConflictError")
                         .AddAnalyticsString("stage", stage)
                         .AddAnalyticsString("reason", "Callback has already been called"),
                     eCategory_Account);
            return;
        }
        *called = true;
        // The flag is set before this call, so a resolver that calls back into the wrapper is
        // stopped too. An empty resolver uses up the one call without doing anything.
        if (resolve)
            resolve(resolution);
    };
}

// True only when a profile was loaded or adopted. Events that SettleGuestSave has dealt with are
// left alone.
bool TakeDownload(CGameSystemPointers *pointers, const ProfileDownloadCompleted &event)
{
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    CBaseFileIO *fileIO = FilesOf(pointers);
    if (profile == nullptr || fileIO == nullptr || event.m_HandledAtSignIn)
        return false;
    // The event's user must match both the profile's directory and the session, since either may
    // have changed since the request. Otherwise one account's save could end up in another's
    // folder.
    if (event.m_UserID.empty() || event.m_UserID != profile->GetDirectory() ||
        event.m_UserID != QXSession::Instance()->GetUserID().qxapiID)
    {
        QX_PRINT("A profile download for another user than the signed-in one is dropped");
        return false;
    }
    if (event.m_Error.code != 0)
        return false;
    // No error and no success means the cloud holds no copy. That is recorded, and the profile is
    // loaded from its own folder.
    if (!event.m_Success)
    {
        profile->SetCloudHasNoCopy(event.m_UserID);
        return profile->LoadFromCurrentDirectory(fileIO, true);
    }
    std::string reason;
    // Any outcome other than Adopted is only logged here, and the caller gets false.
    if (profile->AdoptCloudCopy(fileIO, event.m_Folder + "/" + event.m_FileName, reason) ==
        CPlayerProfileV1::eCloudAdopt::Adopted)
        return true;
    QX_PRINT("The downloaded cloud profile was not adopted: %s", reason.c_str());
    return false;
}

bool IsWaitingForCloudCopy(CGameSystemPointers *pointers)
{
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    CBaseFileIO *fileIO = FilesOf(pointers);
    const std::string user = QXSession::Instance()->GetUserID().qxapiID;
    // Waiting means that the signed-in user's folder is in use, it holds no profile file, and the
    // cloud is not known to be empty. A file appearing or a recorded "no copy" ends the wait.
    return profile != nullptr && fileIO != nullptr && IsSafeUserFolder(user) && profile->GetDirectory() == user &&
           !profile->CloudHasNoCopy(user) && !profile->ProfileFileExists(fileIO);
}

bool AskForCloudCopyAgain(CGameSystemPointers *pointers)
{
    // Passing this check also proves that the profile and file access are not null, so both are
    // used below without another test.
    if (!IsWaitingForCloudCopy(pointers))
        return false;
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    CBaseFileIO *fileIO = FilesOf(pointers);
    const std::string user = QXSession::Instance()->GetUserID().qxapiID;
    const std::string &name = profile->GetFileName();
    // Looked up again instead of remembered, because the guest save may have been moved or created
    // since the last request.
    const bool guestWaiting = fileIO->FileExists(name, fileIO->m_documentPolicy);
    return QXFileClient::Instance().Download(name, QXFileClientFilePermissionsPrivate,
                                             DownloadCallback(pointers, user, guestWaiting));
}

void LoginCallback::operator()(QXSession *session, QXSessionState state, const QXError *error) const
{
    QFAnalytics::Instance()->SetCustomValue("Last LoginCallback state", GetSessionStateName(state));
    // Stays the session's own state when the profile, file access or session is missing;
    // LoginCompleted is queued in either case.
    int reported = state;
    CPlayerProfileV1 *profile = ProfileOf(m_Pointers);
    CBaseFileIO *fileIO = FilesOf(m_Pointers);
    if (profile != nullptr && fileIO != nullptr && session != nullptr)
        reported = FollowSession(m_Pointers, *profile, *fileIO, *session, state);
    // Queued after FollowSession, so the profile's folder is already chosen when a listener hears
    // of the login. The error is copied because the callback only gets a pointer to it.
    Queue(m_Pointers, new LoginCompleted(reported, error != nullptr ? *error : QXError()));
}

void DownloadCallback::operator()(bool success, const std::string &folder, const std::string &fileName,
                                  const QXError *error) const
{
    const QXError record = error != nullptr ? *error : QXError();
    auto *event = new ProfileDownloadCompleted(folder, fileName, success, record, m_UserID);
    // The mark must be set before Queue, which takes over the event and may delete it.
    // TakeDownload reads the mark to avoid handling the same answer twice.
    if (m_GuestWaiting)
        event->m_HandledAtSignIn = SettleGuestSave(m_Pointers, m_UserID, success, folder, fileName, record);
    Queue(m_Pointers, event);
}

void UploadCallback::operator()(bool success, const std::string &, const std::string &fileName,
                                const QXError *error) const
{
    Send(m_Pointers, new ProfileUploadCompleted(fileName, success, error != nullptr ? *error : QXError()));
}

void UploadConflictCallback::operator()(const std::string &folder, const std::string &, const std::string &serverName,
                                        QXConflictResolver_t resolve) const
{
    // Nothing is decided here: the wrapped resolver travels in the event, and whoever handles it
    // makes the choice.
    Queue(m_Pointers,
          new ProfileUploadConflicted(folder, serverName, ResolveOnce(std::move(resolve), "UploadConflictCallback")));
}

void UploadConflictAutoResolverCallback::operator()(const std::string &folder, const std::string &,
                                                    const std::string &serverName, QXConflictResolver_t resolve) const
{
    // One wrapper serves all the branches below, so however the conflict ends the original
    // resolver runs at most once.
    const QXConflictResolver_t once = ResolveOnce(std::move(resolve), "UploadConflictAutoResolverCallback");
    if (const SQXManagerBlackboard *seen = QXManager::Instance()->GetBlackboard())
        LogNamed(AnalyticsEventBuilder("autoConflict")
                     .AddAnalyticsString("CachedServerEtag", seen->cachedServerEtag)
                     .AddAnalyticsString("CachedFileExists", seen->cachedFileExists ? "true" : "false")
                     .AddAnalyticsString("ServerEtag", seen->serverEtag),
                 eCategory_Global);
    CPlayerProfileV1 *profile = ProfileOf(m_Pointers);
    CBaseFileIO *fileIO = FilesOf(m_Pointers);
    if (profile == nullptr || fileIO == nullptr)
    {
        // Without a profile nothing can be adopted, but the resolver still gets an answer.
        once(QXConflictResolutionUnresolved);
        return;
    }
    const std::string source = folder + "/" + serverName;
    std::string reason;
    switch (profile->AdoptCloudCopy(fileIO, source, reason))
    {
    case CPlayerProfileV1::eCloudAdopt::Adopted:
        // The resolver is answered only after the cloud copy has been adopted, and before the menu
        // restarts or listeners are told.
        once(QXConflictResolutionTakeServer);
        if (m_RestartMenu)
        {
            // An unset function counts as not restarted and is not called.
            const bool restarted = m_ReturnToMainMenu && m_ReturnToMainMenu();
            LogNamed(AnalyticsEventBuilder("genericInfo")
                         .AddAnalyticsString("type", "UploadConflictAutoResolverCallback_menuDiDRestart")
                         .AddAnalyticsString("data", restarted ? "true" : "false"),
                     eCategory_Global);
            Send(m_Pointers, new CAcceptedServerSaveEventAndRestartedMenu());
        }
        else
        {
            Send(m_Pointers, new CAcceptedServerSaveEvent());
        }
        return;
    case CPlayerProfileV1::eCloudAdopt::Refused:
        QX_PRINT("The cloud profile is kept aside and the local one uploaded: %s", reason.c_str());
        // A refused cloud copy leaves the local profile as the one to upload, without asking the
        // player.
        once(QXConflictResolutionKeepLocal);
        return;
    case CPlayerProfileV1::eCloudAdopt::Failed:
        // Only the log entry sets this case apart from NeedsPlayer: both leave the switch with the
        // resolver unanswered and pass it on in the event below.
        LogCopyFailed("UploadConflictAutoResolverCallback", reason, source, profile->GetFilePath());
        break;
    case CPlayerProfileV1::eCloudAdopt::NeedsPlayer:
        break;
    }
    // Never taken silently: the player chooses, and until then the next upload conflicts again.
    Queue(m_Pointers, new ProfileUploadConflicted(folder, serverName, once));
}
} // namespace ProfileCloudSync
