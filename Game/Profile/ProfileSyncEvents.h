#pragma once

#include "Events/EventManager.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <string>
#include <utility>

// An upload of the profile ended. Sent at once.
class ProfileUploadCompleted : public IEvent
{
public:
    ProfileUploadCompleted(std::string fileName, bool success, const QXError &error)
        : m_FileName(std::move(fileName)), m_Success(success), m_Error(error)
    {
    }
    std::string m_FileName;
    bool m_Success;
    // Code 0 when the transfer gave no error.
    QXError m_Error;
};

// An upload found the cloud copy changed: the player chooses. The cloud copy lies at m_Folder + "/" +
// m_FileName in the "Cache" storage; m_Resolve must be called exactly once (1 keep local, 2 take the cloud's).
// Queued; waits for an observer.
class ProfileUploadConflicted : public IEvent
{
public:
    ProfileUploadConflicted(std::string folder, std::string fileName, QXConflictResolver_t resolve)
        : m_Folder(std::move(folder)), m_FileName(std::move(fileName)), m_Resolve(std::move(resolve))
    {
    }
    bool RequiresObserver() const override { return true; }
    std::string m_Folder;
    std::string m_FileName;
    QXConflictResolver_t m_Resolve;
};

// The download of a user's cloud profile ended. Queued, so it may arrive after that user signed out: consumers
// compare m_UserID with the signed-in user and drop it for another. Waits for an observer.
class ProfileDownloadCompleted : public IEvent
{
public:
    ProfileDownloadCompleted(std::string folder, std::string fileName, bool success, const QXError &error,
                             std::string userID)
        : m_Folder(std::move(folder)), m_FileName(std::move(fileName)), m_Success(success), m_Error(error),
          m_UserID(std::move(userID))
    {
    }
    bool RequiresObserver() const override { return true; }
    std::string m_Folder;
    std::string m_FileName;
    // With code 0: set when the cloud holds a copy, clear when it answered that it holds none.
    bool m_Success;
    QXError m_Error;
    // The user whose sign-in asked for the download.
    std::string m_UserID;
    // The sign-in settled the answer against a guest save (moved it, or left the choice to the player):
    // consumers take nothing from it.
    bool m_HandledAtSignIn = false;
};

// The cloud copy replaced the profile without the menu restarting. Sent at once.
class CAcceptedServerSaveEvent : public IEvent
{
};

// The cloud copy replaced the profile and the main menu was asked to reopen. Sent at once.
class CAcceptedServerSaveEventAndRestartedMenu : public IEvent
{
};

// The player took the cloud copy in the save-conflict choice.
class ChoseServerSave : public IEvent
{
};
