#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBaseFileIO;
class CEventManager;
class IFile;
class QXFileClientImpl;
struct QXError;
struct SHttpTimeoutOptions;

// 0 public; any other value means owner only.
enum eQXFileClientFilePermissions : int32_t
{
    QXFileClientFilePermissionsPublic = 0,
    QXFileClientFilePermissionsPrivate = 1,
};

// The game's answer to an upload conflict; any other value leaves it unresolved.
enum QXConflictResolutionType : int32_t
{
    QXConflictResolutionUnresolved = 0,
    QXConflictResolutionKeepLocal = 1,  // upload the local file over the server's copy
    QXConflictResolutionTakeServer = 2, // the server's copy becomes the cached file; nothing is uploaded
};

// Called once at the end of every task: the response's success flag, the cache directory, the local name
// (file name plus save suffix) and the task's error, null when there was none. The local copy lies at
// folder + "/" + name in the "Cache" policy.
using QXFileClientCallback_t =
    std::function<void(bool success, const std::string &folder, const std::string &fileName, const QXError *error)>;
// Call exactly once, now or later, on the main thread.
using QXConflictResolver_t = std::function<void(QXConflictResolutionType resolution)>;
// Directory, local name (file name + ".mine", a label only) and the server copy's name (file name + ".theirs").
using QXFileClientConflictCallback_t = std::function<void(const std::string &folder, const std::string &localName,
                                                          const std::string &serverName, QXConflictResolver_t resolver)>;

// How a download reads its answer.
struct QXResponseRenderOptions
{
    bool responseIsEnvelope = false;
    bool dataIsEncoded = false;
};

// Keeps files the web API stores in step with copies in the device's cache, remembering each copy's ETag and
// digest in a cache index. One process-wide object; main thread only.
class QXFileClient
{
public:
    static QXFileClient &Instance();

    // Tests make their own; the program uses Instance.
    QXFileClient();
    ~QXFileClient();
    QXFileClient(const QXFileClient &) = delete;
    QXFileClient &operator=(const QXFileClient &) = delete;

    // Loads the cache index once; false (and a later call may still succeed) without a file service.
    bool Init(CBaseFileIO *fileIO, CEventManager *eventManager);

    // Empty when the index has no entry for the cache path.
    std::string GetCachedEtag(const std::string &cachePath) const;
    std::string GetCachedFileDigest(const std::string &cachePath) const;

    // A file of the signed-in user of this application.
    bool Download(const std::string &fileName, eQXFileClientFilePermissions permissions,
                  QXFileClientCallback_t callback);
    bool Download(const std::string &ownerID, const std::string &userID, const std::string &fileName,
                  bool responseIsEnvelope, bool dataIsEncoded, eQXFileClientFilePermissions permissions,
                  QXFileClientCallback_t callback, bool storeAsContainer);
    // https URLs only.
    bool Download(const std::string &url, QXFileClientCallback_t callback, const SHttpTimeoutOptions &timeouts,
                  bool dataIsEncoded, bool storeAsContainer);
    bool Download(const std::string &url, const SHttpTimeoutOptions &timeouts, QXResponseRenderOptions renderOptions,
                  QXFileClientCallback_t callback, bool storeAsContainer);

    // Uploads the whole file (which stays open and the caller's) through the buffered save. With upload false
    // only the server's copy is checked and a conflict handled.
    bool Upload(const std::string &fileName, IFile *file, eQXFileClientFilePermissions permissions,
                QXFileClientCallback_t callback, QXFileClientConflictCallback_t conflictCallback,
                uint64_t maximumBufferDurationMS, bool upload);

    // name is relative to the cache-key prefix ("<user id>/<file name>" for an own file). A file the index
    // does not know stays on disk.
    void DeleteCachedFile(const std::string &name);

    // The cache folder a download of the URL keeps its copy in; the local name is the URL's last segment.
    static std::string GetURLCacheFolder(const std::string &url);
    // Reads a downloaded copy that a download callback names, only when it is this URL's own copy (its cache
    // folder, its last segment as the name, in the "Cache" policy) and at most limit bytes long.
    enum class eCopyRead { Read, NotThisURLsCopy, TooLargeOrUnreadable };
    static eCopyRead ReadURLCopy(CBaseFileIO *fileIO, const std::string &url, const std::string &folder,
                                 const std::string &fileName, std::size_t limit, std::string &text);
    // The cache index knows a copy at cachePath (folder + "/" + local name) and the file is in the "Cache" policy.
    bool IsFileCached(const std::string &cachePath) const;

    // A download (not an upload) of the signed-in user's own file of that name is running.
    bool IsDownloading(const std::string &fileName) const;

    QXFileClientImpl *GetImpl() const { return m_impl.get(); }

private:
    std::shared_ptr<QXFileClientImpl> m_impl;
};
