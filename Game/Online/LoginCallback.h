#pragma once

#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXSession.h"

#include <functional>
#include <string>

class CGameSystemPointers;
class ProfileDownloadCompleted;
struct QXError;

// The glue between the player profile and the web API's session and file client: one profile folder per
// signed-in user, the guest save at the first sign-in, the cloud copy's download, and the upload completions
// and conflicts turned into events. Main thread only.
namespace ProfileCloudSync
{
// The name of a session state ("QXSessionStateOpening" ... "QXSessionStateClosedLoginFailed"); "" outside 0..7.
const char *GetSessionStateName(int state);

// Whether a user id may name a folder: [A-Za-z0-9_-]{1,64}.
bool IsSafeUserFolder(const std::string &userID);

// A resolver that passes only its first call on; a later one is reported as "profileConflictError".
QXConflictResolver_t ResolveOnce(QXConflictResolver_t resolve, const std::string &stage);

// What a consumer of ProfileDownloadCompleted (the user-context switch) does with it: nothing for another user
// than the signed-in one, an error or a copy waiting for the player's choice; the cloud's "none" lets the
// signed-in folder load as a fresh profile; a copy is adopted through the profile's one verified routine.
// True when the profile was loaded from the answer.
bool TakeDownload(CGameSystemPointers *pointers, const ProfileDownloadCompleted &event);
// Whether the profile waits for the signed-in user's cloud copy: signed in, the profile in that user's folder,
// and no profile file there for it to load instead.
bool IsWaitingForCloudCopy(CGameSystemPointers *pointers);
// While it waits, asks the cloud again for that copy, as the sign-in did (a guest save at the root waits for the
// same answer). False when nothing was asked.
bool AskForCloudCopyAgain(CGameSystemPointers *pointers);

// The web-API session's state callback: the profile's folder follows the signed-in user, a guest save moves
// into a new user's folder, the cloud copy is fetched for an existing user whose folder has none, and
// LoginCompleted is queued after all that.
struct LoginCallback
{
    explicit LoginCallback(CGameSystemPointers *pointers) : m_Pointers(pointers) {}
    void operator()(QXSession *session, QXSessionState state, const QXError *error) const;

    CGameSystemPointers *m_Pointers;
};

// The end of the profile's download for the user it was started for. With m_GuestWaiting a guest save lies at
// the root: the cloud's answer decides whether it moves into the user's folder or the player chooses.
struct DownloadCallback
{
    DownloadCallback(CGameSystemPointers *pointers, std::string userID, bool guestWaiting = false)
        : m_Pointers(pointers), m_UserID(std::move(userID)), m_GuestWaiting(guestWaiting)
    {
    }
    void operator()(bool success, const std::string &folder, const std::string &fileName, const QXError *error) const;

    CGameSystemPointers *m_Pointers;
    std::string m_UserID;
    bool m_GuestWaiting;
};

// The end of a profile upload: sends ProfileUploadCompleted.
struct UploadCallback
{
    explicit UploadCallback(CGameSystemPointers *pointers) : m_Pointers(pointers) {}
    void operator()(bool success, const std::string &folder, const std::string &fileName, const QXError *error) const;

    CGameSystemPointers *m_Pointers;
};

// An upload conflict the player answers: queues ProfileUploadConflicted.
struct UploadConflictCallback
{
    explicit UploadConflictCallback(CGameSystemPointers *pointers) : m_Pointers(pointers) {}
    void operator()(const std::string &folder, const std::string &localName, const std::string &serverName,
                    QXConflictResolver_t resolve) const;

    CGameSystemPointers *m_Pointers;
};

// An upload conflict settled for the cloud copy when it can be adopted safely: a copy that fails verification
// is kept aside and answered 1; one that cannot be written or loaded, or that lacks a purchase of the local
// profile, goes to the player as ProfileUploadConflicted; only an adopted copy is answered 2.
struct UploadConflictAutoResolverCallback
{
    // returnToMainMenu reopens the main menu and tells whether it did; used when restartMenu is set.
    UploadConflictAutoResolverCallback(CGameSystemPointers *pointers, bool restartMenu,
                                       std::function<bool()> returnToMainMenu = {})
        : m_Pointers(pointers), m_RestartMenu(restartMenu), m_ReturnToMainMenu(std::move(returnToMainMenu))
    {
    }
    void operator()(const std::string &folder, const std::string &localName, const std::string &serverName,
                    QXConflictResolver_t resolve) const;

    CGameSystemPointers *m_Pointers;
    bool m_RestartMenu;
    std::function<bool()> m_ReturnToMainMenu;
};
} // namespace ProfileCloudSync
