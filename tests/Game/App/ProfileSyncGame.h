/*
 * Builds a whole game whose profile lives in a temporary folder, with short calls to sign in,
 * save, read documents back and collect events. CSyncGame loads the content through the desktop
 * assets, then switches the file access to the temporary folder, and its destructor undoes this
 * before the game ends. The session is shared by the whole process, so it is signed out there too.
 * Observers keep copies of the events they receive; queued events reach them through Deliver.
 */
#pragma once

// The game's bundle over a temporary folder for the cloud-sync tests.
#include "Game/Online/LoginCallback.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/LoginHelper.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/App/ZorbsXR9Game.h"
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

namespace ProfileSyncTests
{
inline constexpr const char *kSave = "Profile.save";
inline constexpr const char *kCacheFolder = "files/u1";

// The game's bundle over a temporary folder, its profile loaded fresh at the root, uploads kept here.
class CSyncGame
{
public:
    CSyncGame()
        : m_assets(std::make_unique<CDesktopFileIO>("zgloginsynctest", std::string(QF_SOURCE_DIR) + "/Assets"))
    {
        // The assets' file access has to be in place before PreInit and LoadContent run; the
        // temporary folder replaces it only after the content is loaded.
        m_game.m_pFileIO = m_assets.get();
        m_game.PreInit();
        // EXPECT and not ASSERT, since a constructor cannot use the fatal form.
        EXPECT_TRUE(m_game.LoadContent());
        m_pointers = m_game.GetSystemPointers();
        // The tests call the callbacks themselves: the session that the game started reports to nobody.
        QXManager::Instance()->Init(0, 0, "", QXSession::kNoEnvironment, nullptr, nullptr, nullptr, "", {});
        m_savedFileIO = m_pointers->m_pFileIO;
        m_pointers->m_pFileIO = &m_files;
        // Records the name and reports success but calls neither callback, so an upload started
        // here never completes by itself. Tests that need the end send ProfileUploadCompleted. The
        // lambda holds this, so it must not outlive the object.
        Profile().SetUploader([this](const std::string &name, IFile *, QXFileClientCallback_t,
                                     QXFileClientConflictCallback_t, std::uint64_t, bool) {
            uploads.push_back(name);
            return true;
        });
        // Name and folder are set before the load, which reads from the current folder.
        Profile().SetFileName(kSave);
        Profile().SetDirectory("", 0);
        Profile().LoadFromCurrentDirectory(&m_files, true);
        m_conflictObserver.Subscribe(m_game.m_pEventManager);
        m_loginObserver.Subscribe(m_game.m_pEventManager);
        m_acceptedObserver.Subscribe(m_game.m_pEventManager);
    }
    ~CSyncGame()
    {
        // The three observers are declared before m_game and so are destroyed after it. They have
        // to leave the event manager here, while it still exists.
        m_conflictObserver.Unsubscribe(m_game.m_pEventManager);
        m_loginObserver.Unsubscribe(m_game.m_pEventManager);
        m_acceptedObserver.Unsubscribe(m_game.m_pEventManager);
        // m_files is declared after m_game and is destroyed first, so the game must get its former
        // file access back before it terminates.
        m_pointers->m_pFileIO = m_savedFileIO;
        SignIn("");
        m_game.OnTerminate();
    }

    CPlayerProfileV1 &Profile() { return *m_pointers->m_pProfile; }
    CZorbsXR9Game &Game() { return m_game; }
    CGameSystemPointers *Pointers() { return m_pointers; }
    CTempFolderFileIO &Files() { return m_files; }

    // The session as a finished sign-in leaves it; "" signs out.
    static void SignIn(const std::string &user)
    {
        // For "" the blackboard keeps its default values, and storing those is what signs the user
        // out.
        QXSessionBlackboard opened;
        if (!user.empty())
        {
            // The loopback fixture registers the same "session-" + user with its storage; the two
            // spellings must stay equal or the storage would not know the session.
            opened.m_Session.sessionID = "session-" + user;
            opened.m_Session.expires = 1;
            opened.m_User.qxapiID = user;
        }
        QXSession::Instance()->GetImpl()->StoreState(&opened);
    }

    // Saves the live profile with the given medallions into its current folder.
    void SaveWith(std::uint64_t medallions)
    {
        // AddWins adds to what is there, so the reset makes the number absolute: SaveWith(30)
        // followed by SaveWith(31) saves 31, not 61.
        Profile().ResetWinsAndLosses();
        Profile().AddWins(static_cast<std::uint32_t>(medallions), "test", eGameType_Assault, false, false);
        Profile().EnableSaving();
        CPlayerProfileV1::ForgetLastSaveSecond();
        EXPECT_TRUE(Profile().Save(&m_files, {}));
    }

    // A file that cannot be opened gives an empty string, the same as an empty file;
    // DocumentExists tells the two apart.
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
        // Writes to the disk directly, past the file access under test, creating missing folders
        // and replacing an earlier file.
        const std::filesystem::path onDisk = m_files.PathOf(Cache, path);
        std::filesystem::create_directories(onDisk.parent_path());
        std::ofstream(onDisk, std::ios::binary | std::ios::trunc) << bytes;
    }

    void Deliver() { m_game.m_pEventManager->ProcessQueuedEvents(); }

    template <typename T> struct SObserver : public CObserver<T>
    {
        // Lets a test declare an observer locally: it leaves its manager when it goes out of
        // scope, before the game is gone.
        ~SObserver() override { CObserver<T>::Unsubscribe(CObserver<T>::GetSubscribedManager()); }
        // Stores a copy, so the event can still be examined after its delivery has ended.
        void HandleEvent(T *event, bool &) override { seen.push_back(*event); }
        std::vector<T> seen;
    };

    std::vector<std::string> uploads;
    SObserver<ProfileUploadConflicted> m_conflictObserver;
    SObserver<LoginCompleted> m_loginObserver;
    SObserver<CAcceptedServerSaveEvent> m_acceptedObserver;

private:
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
    QXConflictResolver_t Resolver()
    {
        // The resolver points at this object, so the SAnswers must stay in place for as long as
        // the resolver can be called.
        return [this](QXConflictResolutionType resolution) { given.push_back(resolution); };
    }
};

// Unwraps the document, changes the field in the plain text and wraps it again, so the header fits
// the new text. From "" to "u7", "velo":"" becomes "velo":"u7". Only the first match is replaced,
// and without a match the text is wrapped unchanged. The input must be at least a header long, or
// substr throws.
inline std::string WithUser(const std::string &bytes, const std::string &from, const std::string &to)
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
} // namespace ProfileSyncTests
