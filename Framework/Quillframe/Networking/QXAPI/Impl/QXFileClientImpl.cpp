/*
 * Runs cached file transfers as behaviour trees, at most one per cache path, and keeps two records
 * on disk: the index of cached copies and the digests of uploads sent from this device. Download
 * and StartUpload check the path, fill a blackboard, build a tree and pass both to StartTask,
 * which registers them in m_Tasks and runs them. A tree that has to wait stays registered until
 * WakeFileTask brings it back to RunTask. When it ends, RunTask removes it and starts the upload
 * queued under the same file name, if there is one. Init must come first, as it supplies the file
 * access and loads both records.
 */
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"

#include "BehaviourTree/Conditional.h"
#include "BehaviourTree/ForceState.h"
#include "BehaviourTree/Selector.h"
#include "BehaviourTree/Sequence.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_DownloadFile.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileClientCallback.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileConflict.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_UploadFile.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace
{
constexpr const char *kIndexFileName = "cache.files";
constexpr const char *kIndexTemporarySuffix = ".tmp";
constexpr const char *kSentFileName = "cache.sent";
// 262144 bytes; LoadSentUploads leaves out a larger record whole instead of reading part of it.
constexpr size_t kMaxSentFileBytes = 256 * 1024;
constexpr const char *kServerCopySuffix = ".theirs";
constexpr const char *kHttpsScheme = "https://";
constexpr int64_t kUploadLowSpeedLimit = 512; // bytes per second
constexpr int64_t kUploadLowSpeedTime = 20;   // seconds

std::string IndexPath()
{
    return QXEndpoints::GetCacheKeyPrefix() + kIndexFileName;
}

std::string SentPath()
{
    return QXEndpoints::GetCacheKeyPrefix() + kSentFileName;
}

std::string AppIDText()
{
    return std::to_string(QXSession::Instance()->GetAppID());
}

bool IsSessionOpen()
{
    return QXSession::Instance()->GetState() == QXSessionStateOpen;
}

const std::string &SignedInUserID()
{
    return QXSession::Instance()->GetUserID().qxapiID;
}

// The URL's text after its last "/", or the whole URL without one.
std::string URLFileName(const std::string &url)
{
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool StartsWithHttps(const std::string &url)
{
    const std::string scheme = kHttpsScheme;
    return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Leaves out unchanged when the member is absent or is not a string.
bool ReadText(const json_spirit::mObject &object, const char *key, std::string &out)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::str_type)
        return false;
    out = found->second.get_str();
    return true;
}

QXError Outcome(const std::string &type, const std::string &reason)
{
    return QXError(1, reason, type, "", -1);
}
}

// Resumes a waiting task. The blackboard holds its tree weakly, so once the task is finished and
// released the lock yields nothing and a late wake does nothing. The blackboard must be owned by a
// shared_ptr, as those from MakeBlackboard are, for shared_from_this to work.
void WakeFileTask(SQXFileClientBlackboard *blackboard)
{
    if (blackboard == nullptr || blackboard->m_Client == nullptr)
        return;
    const std::shared_ptr<BehaviourTree::Composite> tree = blackboard->m_Tree.lock();
    if (tree)
        blackboard->m_Client->RunTask(tree, blackboard->shared_from_this());
}

// Answers false only when the text as a whole is not an object. A malformed entry is reported and
// skipped, so one bad record does not cost the others. Entries already in the map are kept unless
// the text names the same path.
bool ParseCacheIndex(const std::string &text, std::map<std::string, SCachedFileInfo> &entries)
{
    json_spirit::mValue document;
    if (!QXReading::ParseObjectText(text, document))
        return false;
    for (const auto &[path, value] : document.get_obj())
    {
        SCachedFileInfo info;
        if (value.type() != json_spirit::obj_type)
        {
            QX_PRINT("Failed to read meta data file: '%s'", ("entry is not an object: " + path).c_str());
            continue;
        }
        if (!ReadText(value.get_obj(), "Etag", info.Etag))
        {
            QX_PRINT("Failed to read meta data file: '%s'", "Couldn't find element 'Etag'");
            continue;
        }
        if (!ReadText(value.get_obj(), "Data", info.Data))
        {
            QX_PRINT("Failed to read meta data file: '%s'", "Couldn't find element 'Data'");
            continue;
        }
        entries[path] = std::move(info);
    }
    return true;
}

std::string WriteCacheIndex(const std::unordered_map<std::string, SCachedFileInfo> &entries)
{
    // json_spirit's object is an ordered map, so members come out sorted by name.
    json_spirit::mObject document;
    for (const auto &[path, info] : entries)
    {
        json_spirit::mObject entry;
        entry["Data"] = info.Data;
        entry["Etag"] = info.Etag;
        document[path] = entry;
    }
    return json_spirit::write(json_spirit::mValue(document));
}

// Reads the record leniently: values that are not arrays, digests that are not strings and digests
// beyond kMaxSentUploads are dropped, and a path left with no digest gets no entry.
// RecordSentUpload keeps its lists within the same limit, so a list it wrote comes back whole.
bool ParseSentUploads(const std::string &text, std::map<std::string, std::vector<std::string>> &sent)
{
    json_spirit::mValue document;
    if (!QXReading::ParseObjectText(text, document))
        return false;
    for (const auto &[path, value] : document.get_obj())
    {
        if (value.type() != json_spirit::array_type)
            continue;
        std::vector<std::string> digests;
        for (const json_spirit::mValue &digest : value.get_array())
            if (digest.type() == json_spirit::str_type && digests.size() < QXFileClientImpl::kMaxSentUploads)
                digests.push_back(digest.get_str());
        if (!digests.empty())
            sent[path] = std::move(digests);
    }
    return true;
}

std::string WriteSentUploads(const std::map<std::string, std::vector<std::string>> &sent)
{
    json_spirit::mObject document;
    for (const auto &[path, digests] : sent)
        document[path] = json_spirit::mArray(digests.begin(), digests.end());
    return json_spirit::write(json_spirit::mValue(document));
}

// Checks the path part by part, by its text alone. "a/b" passes; "/a", "a//b", "a/" and "a/../b"
// do not, the middle two because they contain an empty part.
bool IsSafeCachePath(const std::string &path)
{
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    for (;;)
    {
        // Without a further slash find gives npos, which min turns into the path's size, so the
        // last part goes through the same checks. For "ab/c" the parts run from 0 to 2 and from 3
        // to 4.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        // A backslash is refused because Windows treats it as a separator, which would hide a ".."
        // from this split. A zero byte would end the name early for C-style file calls.
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

// Adds to IsSafeCachePath a comparison of the joined path with the real cache root, since a part
// that looks harmless as text, such as a drive name on Windows, can replace the root when joined.
// Without file access there is no root to compare with, and the text check decides alone.
bool QXFileClientImpl::IsUsableCachePath(const std::string &path) const
{
    if (!IsSafeCachePath(path))
    {
        QX_PRINT("Refused cache path '%s': it would leave the cache folder", path.c_str());
        return false;
    }
    if (m_FileIO == nullptr)
        return true;
    // The appended "." makes a root such as "/cache/" normalise to a path with a trailing
    // separator. This counts on GetRootPath ending in a separator, as the dot would otherwise
    // become part of the last folder's name.
    const std::filesystem::path root = std::filesystem::path(m_FileIO->GetRootPath(Cache) + ".").lexically_normal();
    const std::filesystem::path joined = (root / path).lexically_normal();
    const auto [rootEnd, joinedAt] = std::mismatch(root.begin(), root.end(), joined.begin(), joined.end());
    // The normalised root "/cache/" splits into "/", "cache" and an empty last element. Against
    // "/cache/a" the mismatch falls on that empty element, which is accepted; a mismatch on any
    // element with a name means the joined path lies elsewhere.
    if (rootEnd != root.end() && !rootEnd->empty())
    {
        QX_PRINT("Refused cache path '%s': it would leave the cache folder", path.c_str());
        return false;
    }
    return true;
}

// Can be called again. A first call with a null fileIO answers false and leaves the client
// uninitialised, so the next call takes the first-time path again.
bool QXFileClientImpl::Init(CBaseFileIO *fileIO, CEventManager *eventManager)
{
    if (m_Initialised)
    {
        // A later application (tests run several in one process) takes the client over, with the cache index
        // of its own file access. The earlier one's transfers end with it: one left in the task list would refuse
        // every later transfer of the same file (the server settings at the next start-up, say).
        m_Tasks.clear();
        m_PendingUploads.clear();
        m_EventManager = eventManager;
        // A null or unchanged fileIO keeps the current file access and the records in memory; only
        // a different one makes them load anew.
        if (fileIO != nullptr && fileIO != m_FileIO)
        {
            m_FileIO = fileIO;
            LoadMetaData();
        }
        return true;
    }
    m_FileIO = fileIO;
    m_EventManager = eventManager;
    LoadMetaData();
    m_Initialised = fileIO != nullptr;
    return m_Initialised;
}

// An empty string means that no copy of this path is known.
std::string QXFileClientImpl::GetCachedEtag(const std::string &path) const
{
    const auto found = m_CachedFileData.find(path);
    return found == m_CachedFileData.end() ? std::string() : found->second.Etag;
}

std::string QXFileClientImpl::GetCachedFileDigest(const std::string &path) const
{
    const auto found = m_CachedFileData.find(path);
    return found == m_CachedFileData.end() ? std::string() : found->second.Data;
}

// Changes the index in memory only; the file on disk keeps the entry until the next
// SaveCachedFileData.
bool QXFileClientImpl::RemoveCacheEntry(const std::string &path)
{
    return m_CachedFileData.erase(path) > 0;
}

// Call this after the file's bytes are in place, since the digest vouches for them. The index is
// saved before the sent digests are cleared: a stop in between leaves some digests too many, while
// the other order could lose them with the index still old.
void QXFileClientImpl::UpdateCacheEntry(const std::string &path, const std::string &etag, const std::string &digest)
{
    m_CachedFileData[path] = SCachedFileInfo {etag, digest};
    SaveCachedFileData();
    // The server's copy is known again: what was sent before it is no longer in question.
    if (m_SentUploads.erase(path) > 0)
        SaveSentUploads();
}

// Keeps the latest distinct digests for a path, oldest first. A digest already listed keeps its
// place and causes no write. The list grows by one at a time, so removing the front element once
// is enough to return to the limit.
void QXFileClientImpl::RecordSentUpload(const std::string &path, const std::string &digest)
{
    std::vector<std::string> &sent = m_SentUploads[path];
    if (std::find(sent.begin(), sent.end(), digest) != sent.end())
        return;
    sent.push_back(digest);
    if (sent.size() > kMaxSentUploads)
        sent.erase(sent.begin());
    SaveSentUploads();
}

// Tells whether these exact bytes were sent for this path since its entry was last updated, as far
// as the limited list reaches back.
bool QXFileClientImpl::WasSentFromHere(const std::string &path, const std::string &digest) const
{
    const auto found = m_SentUploads.find(path);
    return found != m_SentUploads.end() && std::find(found->second.begin(), found->second.end(), digest) !=
                                                found->second.end();
}

// Rewrites the whole record for all paths. A failed write is only reported; the digests stay in
// memory and go out with the next save.
void QXFileClientImpl::SaveSentUploads()
{
    if (m_FileIO == nullptr)
        return;
    const SFileIOResult written = ReplaceFileContent(*m_FileIO, SentPath(), SentPath() + kIndexTemporarySuffix,
                                                     m_FileIO->m_cachePolicy, WriteSentUploads(m_SentUploads));
    if (written.code != 0)
        QX_PRINT("Failed to write the record of sent uploads: %s", written.message.c_str());
}

// Needs a non-null m_FileIO, which LoadMetaData checks before calling. Every failure leaves the
// record empty and lets start-up go on.
void QXFileClientImpl::LoadSentUploads()
{
    m_SentUploads.clear();
    const CFilePolicy &cache = m_FileIO->m_cachePolicy;
    if (!m_FileIO->FileExists(SentPath(), cache))
        return;
    std::string text;
    {
        std::unique_ptr<IFile, SFileCloser> file(m_FileIO->OpenFile(SentPath(), cache, Read));
        // The length is tested before reading, so an oversized file is never brought into memory.
        if (!file || file->GetFileLength() > kMaxSentFileBytes || !file->ReadString(text))
        {
            QX_PRINT("The record of sent uploads does not read: it is left out");
            return;
        }
    }
    std::map<std::string, std::vector<std::string>> read;
    if (!ParseSentUploads(text, read))
    {
        QX_PRINT("The record of sent uploads is not a JSON object: it is left out");
        return;
    }
    // Paths read from disk pass the same test as paths from callers before they are taken over.
    for (auto &[path, digests] : read)
        if (IsUsableCachePath(path))
            m_SentUploads[path] = std::move(digests);
}

// Both maps are cleared before the null check, so nothing learned through an earlier file access
// survives a change of it. An index that cannot be read or parsed leaves an empty map. Each listed
// file is read in full to check its digest, so the cost of loading grows with the size of the
// cache.
void QXFileClientImpl::LoadMetaData()
{
    m_CachedFileData.clear();
    m_SentUploads.clear();
    if (m_FileIO == nullptr)
        return;
    LoadSentUploads();
    const CFilePolicy &cache = m_FileIO->m_cachePolicy;
    // A first start has no index yet: nothing to read, nothing to report.
    if (!m_FileIO->FileExists(IndexPath(), cache))
        return;
    std::string text;
    {
        std::unique_ptr<IFile, SFileCloser> index(m_FileIO->OpenFile(IndexPath(), cache, Read));
        if (!index || !index->ReadString(text))
            return;
    }
    std::map<std::string, SCachedFileInfo> entries;
    if (!ParseCacheIndex(text, entries))
        return;
    for (auto &[path, info] : entries)
    {
        // Names in the index are data like any other: they must stay in the cache folder.
        if (!IsUsableCachePath(path))
            continue;
        // A copy changed on the device no longer matches its digest and is forgotten.
        if (CopyMatches(path, info.Data))
            m_CachedFileData[path] = std::move(info);
    }
}

// An empty digest never matches, so an entry stored without one does not count as a verified copy.
// A missing or unreadable file is treated like a changed one.
bool QXFileClientImpl::CopyMatches(const std::string &path, const std::string &digest) const
{
    if (m_FileIO == nullptr || digest.empty())
        return false;
    std::unique_ptr<IFile, SFileCloser> file(m_FileIO->OpenFile(path, m_FileIO->m_cachePolicy, Read));
    std::string bytes;
    return file && file->ReadString(bytes) && SaltedFileDigest(bytes) == digest;
}

// Not a plain query: when the copy fails the check, its entry is erased and the index saved, so
// the old Etag is no longer offered for bytes that are not there.
bool QXFileClientImpl::HasIntactCopy(const std::string &path)
{
    const auto found = m_CachedFileData.find(path);
    if (found == m_CachedFileData.end())
        return false;
    if (CopyMatches(path, found->second.Data))
        return true;
    // Changed or removed since it was stored: the next download fetches it whole and writes over it.
    QX_PRINT("The cached copy %s is gone or no longer matches its digest: it is fetched again", path.c_str());
    m_CachedFileData.erase(found);
    SaveCachedFileData();
    return false;
}

// Writes the complete index from memory. Without file access it does nothing, and failures are
// reported without reaching the caller.
void QXFileClientImpl::SaveCachedFileData()
{
    if (m_FileIO == nullptr)
        return;
    const CFilePolicy &cache = m_FileIO->m_cachePolicy;
    // Written beside the index and moved over it, so a failed write never leaves half an index.
    bool opened = false;
    const SFileIOResult written =
        ReplaceFileContent(*m_FileIO, IndexPath(), IndexPath() + kIndexTemporarySuffix, cache,
                           WriteCacheIndex(m_CachedFileData), &opened);
    if (!opened)
        QX_PRINT("Failed to open meta.data file for writing");
    else if (written.code != 0)
        QX_PRINT("Failed to write the cache index: %s", written.message.c_str());
}

// Leaves the owner out for this application's own files. With application 7, owner "7" and user
// "42" give the prefix plus "42", while owner "9" gives the prefix plus "9/42". An empty user
// stands for the signed-in one if a session is open.
std::string QXFileClientImpl::MakeCacheDirectory(const std::string &owner, const std::string &user) const
{
    std::string folderUser = user;
    if (folderUser.empty() && IsSessionOpen())
        folderUser = SignedInUserID();
    if (owner == AppIDText())
        return QXEndpoints::GetCacheKeyPrefix() + folderUser;
    return QXEndpoints::GetCacheKeyPrefix() + owner + "/" + folderUser;
}

std::string QXFileClientImpl::MakeURLCacheDirectory(const std::string &url)
{
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos)
        return QXEndpoints::GetCacheKeyPrefix();
    return QXEndpoints::GetCacheKeyPrefix() + Md5Hex("url:" + url.substr(0, slash));
}

// Reads the session's values once, when the task is made, so the steps of one transfer take them
// from the same blackboard. The raw m_Client pointer means that the client has to outlive its
// tasks.
std::shared_ptr<SQXFileClientBlackboard> QXFileClientImpl::MakeBlackboard(int32_t operation)
{
    auto board = std::make_shared<SQXFileClientBlackboard>();
    const QXSession *session = QXSession::Instance();
    board->m_Client = this;
    // The operations passed in here are 0 for a download, 1 for an upload and 2 for an upload call
    // whose upload flag is false.
    board->m_Operation = operation;
    board->m_Session.sessionID = session->GetSessionID();
    board->m_AppID = session->GetAppID();
    board->m_SkuID = session->GetSkuID();
    board->m_AppSecret = session->GetAppSecret();
    board->m_Environment = session->GetEnvironment();
    return board;
}

std::unique_ptr<BehaviourTree::Composite> QXFileClientImpl::MakeDownloadTree(QXFileClientCallback_t callback,
                                                                             QXResponseRenderOptions renderOptions) const
{
    auto download = std::make_unique<BehaviourTree::Sequence>(BehaviourTree::eLoopMode_None);
    download->AddChild(std::make_unique<BA_DownloadFile>(m_FileIO, m_EventManager, true, true,
                                                         renderOptions.responseIsEnvelope, renderOptions.dataIsEncoded));
    auto root = std::make_unique<BehaviourTree::Sequence>(BehaviourTree::eLoopMode_None);
    // A sequence stops at its first failure, so the download's result is forced to success;
    // otherwise a failed download would never reach the callback.
    root->AddChild(std::make_unique<BehaviourTree::ForceState>(std::move(download), BehaviourTree::Success));
    root->AddChild(std::make_unique<BA_FileClientCallback>(std::move(callback)));
    return root;
}

// Builds a choice between two branches, followed by the callback. The first checks the header and,
// if that succeeds, sends the file. If the header step fails, the second branch fetches the
// server's copy, settles which version counts and may send the local one after all.
std::unique_ptr<BehaviourTree::Composite>
QXFileClientImpl::MakeUploadTree(QXFileClientCallback_t callback, QXFileClientConflictCallback_t conflictCallback,
                                 bool upload, bool buffered, uint64_t maximumBufferDuration, bool privateFile) const
{
    using namespace BehaviourTree;
    auto send = std::make_unique<Sequence>(eLoopMode_None);
    // With upload false this stops the sequence before the request is made, so the header check is
    // all that this branch does.
    send->AddChild(std::make_unique<Conditional<ABool>>(upload));
    send->AddChild(std::make_unique<BA_UploadFile>(m_FileIO, buffered, maximumBufferDuration));
    auto noConflict = std::make_unique<Sequence>(eLoopMode_None);
    noConflict->AddChild(std::make_unique<BA_DownloadFileHeader>(m_FileIO, false));
    // Forced to success so that a skipped or failed upload does not fail noConflict. The selector
    // would otherwise take that failure for a conflict and go on to the second branch.
    noConflict->AddChild(std::make_unique<ForceState>(std::move(send), Success));

    auto resolve = std::make_unique<Sequence>(eLoopMode_None);
    resolve->AddChild(std::make_unique<BA_ResolveConflict>(m_FileIO));
    resolve->AddChild(std::make_unique<BA_CheckResolutionMode>(QXConflictResolutionKeepLocal));
    resolve->AddChild(std::make_unique<BA_UploadFile>(m_FileIO, buffered, maximumBufferDuration));
    auto conflict = std::make_unique<Sequence>(eLoopMode_None);
    // Has to stand before the download step, which works with the save path as it finds it.
    conflict->AddChild(std::make_unique<BA_SetAppendFileSavePath>(kServerCopySuffix));
    conflict->AddChild(std::make_unique<BA_DownloadFile>(m_FileIO, m_EventManager, false, false, privateFile, true));
    auto decide = std::make_unique<Selector>(eLoopMode_None);
    // Tried first because a selector stops at its first success: when the own-upload check
    // succeeds, the conflict callback is not asked.
    decide->AddChild(std::make_unique<BA_CheckOwnUpload>());
    decide->AddChild(std::make_unique<BA_ConflictedFileCallback>(std::move(conflictCallback)));
    conflict->AddChild(std::move(decide));
    // Within resolve, the second BA_UploadFile is reached only when the mode check for
    // QXConflictResolutionKeepLocal succeeds; any other resolution ends the sequence there.
    conflict->AddChild(std::move(resolve));

    auto choose = std::make_unique<Selector>(eLoopMode_None);
    choose->AddChild(std::move(noConflict));
    choose->AddChild(std::move(conflict));
    auto root = std::make_unique<Sequence>(eLoopMode_None);
    // Whatever the branches return, the sequence goes on to the final callback.
    root->AddChild(std::make_unique<ForceState>(std::move(choose), Success));
    root->AddChild(std::make_unique<BA_FileClientCallback>(std::move(callback)));
    return root;
}

// The path must equal the blackboard's GetCachePath, because RunTask finds the task by that. The
// tree can finish within this call, so FailedAtOnce reports an error from the first run; unlike
// Refused, it concerns a tree that was started and has its own callback step.
QXFileClientImpl::eStart QXFileClientImpl::StartTask(const std::string &path,
                                                     std::unique_ptr<BehaviourTree::Composite> root,
                                                     const std::shared_ptr<SQXFileClientBlackboard> &blackboard,
                                                     int upload)
{
    const std::shared_ptr<BehaviourTree::Composite> task(std::move(root));
    blackboard->m_Tree = task;
    blackboard->m_TickAgain = false;
    // Registered before it runs, since RunTask ignores a tree that is not in m_Tasks.
    m_Tasks[path] = SQXFileClientTask {task, blackboard, upload};
    RunTask(task, blackboard);
    return blackboard->error.code == 0 ? eStart::Started : eStart::FailedAtOnce;
}

// Refusals (no https, an unusable path, a transfer already registered for the path) answer false
// without calling the callback. False also covers a task that failed in its first run, and there
// the callback step may already have run.
bool QXFileClientImpl::Download(const std::string &url, QXFileClientCallback_t callback,
                                const SHttpTimeoutOptions &timeouts, QXResponseRenderOptions renderOptions,
                                bool storeAsContainer)
{
    QXAssert(!url.empty(), "URL empty, failed to download");
    if (!StartsWithHttps(url))
    {
        QX_PRINT("Refused download of '%s': only https URLs are fetched", url.c_str());
        return false;
    }
    const std::string directory = MakeURLCacheDirectory(url);
    const std::string fileName = URLFileName(url);
    QXAssert(!fileName.empty(), "Filename empty, failed to download");
    const std::string path = directory + "/" + fileName;
    if (!IsUsableCachePath(path) || m_Tasks.count(path) > 0)
        return false;

    std::shared_ptr<SQXFileClientBlackboard> board = MakeBlackboard(0);
    board->m_StoreAsContainer = storeAsContainer;
    board->m_URL = url;
    board->m_FileName = fileName;
    board->m_CacheDirectory = directory;
    board->m_TimeoutOptions = timeouts;
    return StartTask(path, MakeDownloadTree(std::move(callback), renderOptions), board, 0) == eStart::Started;
}

// A file that is not public needs an open session. Unlike uploads, a second download of a busy
// path is refused, not queued.
bool QXFileClientImpl::Download(const std::string &ownerID, const std::string &userID, const std::string &fileName,
                                bool responseIsEnvelope, bool dataIsEncoded, eQXFileClientFilePermissions permissions,
                                QXFileClientCallback_t callback, bool storeAsContainer)
{
    if (permissions != QXFileClientFilePermissionsPublic && !IsSessionOpen())
        return false;
    QXAssert(!fileName.empty(), "Filename empty, failed to download");
    const std::string directory = MakeCacheDirectory(ownerID, userID);
    const std::string path = directory + "/" + fileName;
    if (!IsUsableCachePath(path) || m_Tasks.count(path) > 0)
        return false;

    std::shared_ptr<SQXFileClientBlackboard> board = MakeBlackboard(0);
    board->m_StoreAsContainer = storeAsContainer;
    board->m_OwnerID = ownerID;
    // Kept as given: an empty userID stays empty here, although MakeCacheDirectory may have put
    // the signed-in user into the folder name.
    board->m_UserID = userID;
    board->m_FileName = fileName;
    board->m_CacheDirectory = directory;
    board->m_Permissions = permissions;
    return StartTask(path, MakeDownloadTree(std::move(callback), {responseIsEnvelope, dataIsEncoded}), board, 0) ==
           eStart::Started;
}

// Queued counts as success, so true means accepted, not stored; the outcome arrives through the
// callback.
bool QXFileClientImpl::Upload(const std::string &fileName, const std::string &bytes,
                              eQXFileClientFilePermissions permissions, QXFileClientCallback_t callback,
                              QXFileClientConflictCallback_t conflictCallback, bool upload, bool buffered,
                              uint64_t maximumBufferDuration)
{
    const eStart result = StartUpload(fileName, bytes, permissions, std::move(callback), std::move(conflictCallback),
                                      upload, buffered, maximumBufferDuration);
    return result == eStart::Queued || result == eStart::Started;
}

// Always works in the folder of this application and the signed-in user. Refused is returned
// before the callback is used, so a caller that has to report a refusal must keep a copy of its
// own, as RunTask does.
QXFileClientImpl::eStart QXFileClientImpl::StartUpload(const std::string &fileName, const std::string &bytes,
                                                       eQXFileClientFilePermissions permissions,
                                                       QXFileClientCallback_t callback,
                                                       QXFileClientConflictCallback_t conflictCallback, bool upload,
                                                       bool buffered, uint64_t maximumBufferDuration)
{
    if (!IsSessionOpen())
        return eStart::Refused;
    QXAssert(!fileName.empty(), "Filename empty, failed to upload");
    const std::string directory = MakeCacheDirectory(AppIDText(), SignedInUserID());
    const std::string path = directory + "/" + fileName;
    if (!IsUsableCachePath(path))
        return eStart::Refused;
    // The path may be busy with a download as well as an upload; either way the new upload waits
    // for that task to end.
    if (m_Tasks.count(path) > 0)
    {
        QueueUpload(fileName, SQXPendingUpload {bytes, permissions, std::move(callback), std::move(conflictCallback),
                                                maximumBufferDuration, buffered, upload});
        return eStart::Queued;
    }

    std::shared_ptr<SQXFileClientBlackboard> board = MakeBlackboard(upload ? 1 : 2);
    board->m_OwnerID = AppIDText();
    board->m_UserID = SignedInUserID();
    board->m_FileName = fileName;
    board->m_CacheDirectory = directory;
    board->m_Permissions = permissions;
    board->m_Data = bytes;
    // Only the low-speed pair is set: 512 bytes per second as the limit and 20 seconds as the
    // time, with the first two values left at zero.
    board->m_TimeoutOptions = SHttpTimeoutOptions {0, 0, kUploadLowSpeedLimit, kUploadLowSpeedTime};
    auto tree = MakeUploadTree(std::move(callback), std::move(conflictCallback), upload, buffered,
                               maximumBufferDuration, permissions != QXFileClientFilePermissionsPublic);
    // The final 1 marks the task as an upload, which IsDownloading tells from the 0 of downloads.
    return StartTask(path, std::move(tree), board, 1);
}

// Holds one waiting upload per file name, the latest. If A is running and B and then C arrive, C
// takes B's place and B's caller gets "superseded".
void QXFileClientImpl::QueueUpload(const std::string &fileName, SQXPendingUpload pending)
{
    // Taken out before the entry is overwritten and called last, because the callback may call
    // back into this client and must then find the new upload in place.
    QXFileClientCallback_t replaced;
    if (auto found = m_PendingUploads.find(fileName); found != m_PendingUploads.end())
        replaced = std::move(found->second.callback);
    m_PendingUploads[fileName] = std::move(pending);
    // The replaced upload never runs; its caller still hears of it, after the state is settled.
    if (replaced)
    {
        const QXError superseded = Outcome("superseded", "A later upload of the same file replaced this one");
        replaced(false, MakeCacheDirectory(AppIDText(), SignedInUserID()), fileName, &superseded);
    }
}

// The name is relative to the cache prefix and includes any folder. Names that are not in the
// index are ignored, so other files in the cache folder, the index among them, are not deleted
// through here.
void QXFileClientImpl::DeleteCachedFile(const std::string &name)
{
    const std::string path = QXEndpoints::GetCacheKeyPrefix() + name;
    if (m_CachedFileData.count(path) == 0 || !IsUsableCachePath(path))
        return;
    if (m_FileIO != nullptr)
        m_FileIO->FileDelete(path, m_FileIO->m_cachePolicy);
    m_CachedFileData.erase(path);
    SaveCachedFileData();
}

// Looks only in the signed-in user's folder of this application, so downloads by URL, which live
// in hashed folders, are not found.
bool QXFileClientImpl::IsDownloading(const std::string &fileName) const
{
    const std::string path = MakeCacheDirectory(AppIDText(), SignedInUserID()) + "/" + fileName;
    const auto found = m_Tasks.find(path);
    return found != m_Tasks.end() && found->second.upload == 0;
}

// Drives a tree until it waits or ends, then cleans up after it. The caller has to hold its own
// references to task and blackboard, as StartTask and WakeFileTask do, because erasing the map
// entry drops the ones kept there.
void QXFileClientImpl::RunTask(const std::shared_ptr<BehaviourTree::Composite> &task,
                               const std::shared_ptr<SQXFileClientBlackboard> &blackboard)
{
    if (!task || !blackboard)
        return;
    // Only a registered task runs: a finished tree that is still held somewhere is never restarted.
    const auto registered = m_Tasks.find(blackboard->GetCachePath());
    if (registered == m_Tasks.end() || registered->second.root != task)
        return;
    // Asked from inside a tick: the running loop makes one more pass instead.
    if (blackboard->m_Ticking)
    {
        blackboard->m_TickAgain = true;
        return;
    }
    do
    {
        // Cleared before the tick, not after it, so that a wake arriving during the tick survives
        // until the loop condition reads it.
        blackboard->m_TickAgain = false;
        blackboard->m_Ticking = true;
        // The first pass starts the tree and later passes update it. A tree that has ended is
        // neither started nor updated again.
        if (task->GetState() == BehaviourTree::None)
            task->Start(blackboard.get());
        else if (task->GetState() == BehaviourTree::Running)
            task->Update(blackboard.get(), kTickStep);
        blackboard->m_Ticking = false;
    } while (blackboard->m_TickAgain && task->GetState() == BehaviourTree::Running);

    if (task->GetState() == BehaviourTree::Running)
        return;
    task->Abort(blackboard.get());

    const std::string fileName = blackboard->m_FileName;
    // Looked up afresh because callbacks run inside the tick and may have changed m_Tasks, by
    // starting another transfer or through Init, which leaves the earlier iterator unusable. If
    // the path now belongs to another tree, that entry is left alone.
    const auto found = m_Tasks.find(blackboard->GetCachePath());
    if (found == m_Tasks.end() || found->second.root != task)
        return;
    // Must come before the queued upload starts, which would otherwise find its path still taken
    // and be queued again.
    m_Tasks.erase(found);

    const auto pendingFound = m_PendingUploads.find(fileName);
    if (pendingFound == m_PendingUploads.end())
        return;
    SQXPendingUpload pending = std::move(pendingFound->second);
    // Erased before StartUpload, which may queue the same file name again; an entry still present
    // would then be treated as a replaced upload.
    m_PendingUploads.erase(pendingFound);
    // A copy, since the original is moved into StartUpload and is lost if that refuses.
    QXFileClientCallback_t callback = pending.callback;
    const eStart result = StartUpload(fileName, pending.data, pending.permissions, std::move(pending.callback),
                                      std::move(pending.conflictCallback), pending.upload, pending.buffered,
                                      pending.maximumBufferDuration);
    // Only a refusal is reported here, for instance when the session closed while the upload
    // waited. A started upload has the callback in its tree, and one queued again keeps it in its
    // pending entry.
    if (result == eStart::Refused && callback)
    {
        const QXError cancelled = Outcome("cancelled", "The queued upload could not be started");
        callback(false, std::string(), fileName, &cancelled);
    }
}
