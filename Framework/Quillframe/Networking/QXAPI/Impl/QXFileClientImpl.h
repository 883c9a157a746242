#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXBlackboards.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CBaseFileIO;
class CEventManager;
class QXFileClientImpl;

namespace BehaviourTree
{
class Composite;
}

// One cache index entry: the server's entity tag and the digest of the local copy's bytes.
struct SCachedFileInfo
{
    std::string Etag;
    std::string Data;

    bool operator==(const SCachedFileInfo &) const = default;
};

// The last storage answer of a task; notModified when the server answered 304.
struct SQXFileResponse : public QXMessageResponseFileStorage
{
    bool notModified = false;
};

// The state one download or upload task works on. Held by shared pointer: an action may still hold it while
// the tick loop erases its task.
struct SQXFileClientBlackboard : public SQXErrorBlackboard, public std::enable_shared_from_this<SQXFileClientBlackboard>
{
    QXFileClientImpl *m_Client = nullptr;
    int32_t m_Operation = 0; // 0 download, 1 upload, 2 conflict check
    std::string m_URL;       // a URL download's full URL
    std::string m_OwnerID;
    std::string m_UserID; // as the caller gave it
    std::string m_FileName;
    std::string m_CacheDirectory;
    std::string m_SaveSuffix; // appended to the file name when a download is saved
    std::string m_Data; // bytes to upload
    SQXFileResponse m_Response;
    int32_t m_ResolutionMode = 0; // a QXConflictResolutionType once the game answered
    int32_t m_Permissions = 0;
    SHttpTimeoutOptions m_TimeoutOptions;
    bool m_StoreAsContainer = false;
    QXMessageSession m_Session;
    int32_t m_AppID = 0;
    int32_t m_SkuID = 0;
    std::string m_AppSecret;
    int32_t m_Environment = 0;
    std::weak_ptr<BehaviourTree::Composite> m_Tree;
    bool m_TickAgain = false;
    bool m_Ticking = false;

    std::string GetCachePath() const { return m_CacheDirectory + "/" + m_FileName; }
};

// Lets the task of a blackboard go on: ticks its tree, or inside a tick asks for one more pass.
void WakeFileTask(SQXFileClientBlackboard *blackboard);

struct SQXFileClientTask
{
    std::shared_ptr<BehaviourTree::Composite> root;
    std::shared_ptr<SQXFileClientBlackboard> blackboard;
    int upload = 0; // 0 download, 1 upload or conflict check
};

struct SQXPendingUpload
{
    std::string data;
    eQXFileClientFilePermissions permissions = QXFileClientFilePermissionsPublic;
    QXFileClientCallback_t callback;
    QXFileClientConflictCallback_t conflictCallback;
    uint64_t maximumBufferDuration = 0;
    bool buffered = false;
    bool upload = false;
};

// Reads the cache index document. False when the text is not a JSON object; an entry that is not an object of
// two texts "Data" and "Etag" is logged and left out alone.
bool ParseCacheIndex(const std::string &text, std::map<std::string, SCachedFileInfo> &entries);
// Compact JSON, members in ascending order of their names.
std::string WriteCacheIndex(const std::unordered_map<std::string, SCachedFileInfo> &entries);
// Reads the record of sent uploads: an object of paths, each an array of digest texts (the first
// QXFileClientImpl::kMaxSentUploads kept; other members left out). False when the text is not a JSON object.
bool ParseSentUploads(const std::string &text, std::map<std::string, std::vector<std::string>> &sent);
std::string WriteSentUploads(const std::map<std::string, std::vector<std::string>> &sent);
// A cache path that cannot leave the folder it is joined to: not absolute, every "/"-separated part non-empty,
// not "." or "..", without backslash or NUL.
bool IsSafeCachePath(const std::string &path);

// The file client's state and its tasks. Main thread only.
class QXFileClientImpl
{
public:
    // The step handed to a running tree's Update.
    static constexpr float kTickStep = 0.1f;

    bool Init(CBaseFileIO *fileIO, CEventManager *eventManager);

    std::string GetCachedEtag(const std::string &path) const;
    std::string GetCachedFileDigest(const std::string &path) const;
    // Forgets the entry without saving the index; true when it existed.
    bool RemoveCacheEntry(const std::string &path);
    // The index knows the path and the file there still has the digest it was stored with. A known copy that is
    // gone or changed is forgotten (the index saved), so that a download fetches it whole instead of being told
    // that the damaged copy is current.
    bool HasIntactCopy(const std::string &path);
    // Records the entry and saves the index.
    void UpdateCacheEntry(const std::string &path, const std::string &etag, const std::string &digest);
    // Writes the whole index to a temporary file and moves it over the old one.
    void SaveCachedFileData();
    // The digests of the uploads of a path sent since the server's copy was last known (its answer or a
    // download), kept on disk so that they outlive the program; the newest kMaxSentUploads.
    void RecordSentUpload(const std::string &path, const std::string &digest);
    bool WasSentFromHere(const std::string &path, const std::string &digest) const;
    static constexpr size_t kMaxSentUploads = 4;
    void LoadMetaData();

    std::string MakeCacheDirectory(const std::string &owner, const std::string &user) const;
    static std::string MakeURLCacheDirectory(const std::string &url);

    bool Download(const std::string &url, QXFileClientCallback_t callback, const SHttpTimeoutOptions &timeouts,
                  QXResponseRenderOptions renderOptions, bool storeAsContainer);
    bool Download(const std::string &ownerID, const std::string &userID, const std::string &fileName,
                  bool responseIsEnvelope, bool dataIsEncoded, eQXFileClientFilePermissions permissions,
                  QXFileClientCallback_t callback, bool storeAsContainer);
    bool Upload(const std::string &fileName, const std::string &bytes, eQXFileClientFilePermissions permissions,
                QXFileClientCallback_t callback, QXFileClientConflictCallback_t conflictCallback, bool upload,
                bool buffered, uint64_t maximumBufferDuration);
    void DeleteCachedFile(const std::string &name);
    bool IsDownloading(const std::string &fileName) const;

    // Ticks a task's tree until it waits for something outside; a finished task is erased and a pending upload
    // of the same file name started.
    void RunTask(const std::shared_ptr<BehaviourTree::Composite> &task,
                 const std::shared_ptr<SQXFileClientBlackboard> &blackboard);

    CBaseFileIO *GetFileIO() const { return m_FileIO; }
    size_t GetTaskCount() const { return m_Tasks.size(); }

private:
    enum class eStart
    {
        Refused, // nothing started, nobody called back
        Queued,
        Started,
        FailedAtOnce, // the tree ran to its end in the first tick; the callback has run
    };

    eStart StartUpload(const std::string &fileName, const std::string &bytes, eQXFileClientFilePermissions permissions,
                       QXFileClientCallback_t callback, QXFileClientConflictCallback_t conflictCallback, bool upload,
                       bool buffered, uint64_t maximumBufferDuration);
    void QueueUpload(const std::string &fileName, SQXPendingUpload pending);
    // The cache file at path reads and has this digest.
    bool CopyMatches(const std::string &path, const std::string &digest) const;
    std::shared_ptr<SQXFileClientBlackboard> MakeBlackboard(int32_t operation);
    eStart StartTask(const std::string &path, std::unique_ptr<BehaviourTree::Composite> root,
                     const std::shared_ptr<SQXFileClientBlackboard> &blackboard, int upload);
    std::unique_ptr<BehaviourTree::Composite> MakeDownloadTree(QXFileClientCallback_t callback,
                                                               QXResponseRenderOptions renderOptions) const;
    std::unique_ptr<BehaviourTree::Composite> MakeUploadTree(QXFileClientCallback_t callback,
                                                             QXFileClientConflictCallback_t conflictCallback,
                                                             bool upload, bool buffered, uint64_t maximumBufferDuration,
                                                             bool privateFile) const;
    // The path is safe and stays under the cache root once joined to it.
    bool IsUsableCachePath(const std::string &path) const;

    CBaseFileIO *m_FileIO = nullptr;
    CEventManager *m_EventManager = nullptr;
    void SaveSentUploads();
    void LoadSentUploads();

    std::unordered_map<std::string, SCachedFileInfo> m_CachedFileData;
    std::map<std::string, std::vector<std::string>> m_SentUploads;
    bool m_Initialised = false;
    std::map<std::string, SQXPendingUpload> m_PendingUploads;
    std::map<std::string, SQXFileClientTask> m_Tasks;
};
