/*
 * Fetches the settings of a SKU in two steps: a signed build map names a branch, and the branch
 * determines the name of the settings file. Init and Refresh start the chain; the callback of the
 * first download starts the second, and a failure in either goes to FallBack, which schedules a
 * retry or turns to the cached file depending on the attempt number. One download runs at a time,
 * guarded by m_busy. Downloaded settings and cached ones are kept apart, and GetSetting looks at
 * the downloaded ones first. Scheduling a retry just sets a flag and a timer; a new chain begins
 * with a call to Refresh.
 */
#include "Networking/QXAPI/Impl/QXSKUSettingsImpl.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
// Attempts after which a failure is answered from the cache instead of a retry.
constexpr uint32_t kAttemptsBeforeCache = 2;
// An entry with this status is treated as having no branch, so the search moves on to the next
// build name.
constexpr const char *kDeprecated = "deprecated";
constexpr const char *kSettingsOwner = "qxapi";
constexpr const char *kSettingsUser = "skusettings";
constexpr const char *kSettingsSuffix = ".json";

// The text inside a QFDATA container, the text itself without one; false for a damaged container.
bool UnwrapContainer(const std::string &text, std::string &plain)
{
    // Unwrap gets a writable copy, and the payload is taken from that buffer afterwards. The
    // original text stays intact for the Plain case.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    switch (QFDataContainer::Unwrap(bytes.data(), bytes.size()))
    {
    case QFDataContainer::eUnwrapResult::Valid:
        // Drops the header: a buffer of kHeaderLength + 10 bytes yields 10 characters.
        plain.assign(bytes.begin() + QFDataContainer::kHeaderLength, bytes.end());
        return true;
    case QFDataContainer::eUnwrapResult::Plain:
        plain = text;
        return true;
    case QFDataContainer::eUnwrapResult::Invalid:
        break;
    }
    return false;
}

// The branch of one build entry; empty when it has none or is deprecated.
std::string ReadBranch(const json_spirit::mObject &entry)
{
    JSON_PropertyReader reader;
    reader.properties = &entry;
    // The status is read first because it decides whether the branch is looked at.
    std::string status;
    reader.TryRead("status", status);
    std::string branch;
    if (status != kDeprecated)
        reader.TryRead("branch", branch);
    return branch;
}

bool ReadWhole(IFile *file, std::string &text)
{
    // The null test has to come first, since opening a file may have given no file at all.
    return file != nullptr && file->ReadString(text);
}
}

// Opens the container, reads the envelope, checks its signature and then picks the first listed
// build that has a branch. With builds "b2", "b1" and a map where b2 is deprecated and b1 has
// branch "live", the result is build "b1" and branch "live". On failure both outputs keep their
// former values.
bool ParseSKUBuildMap(const std::string &text, const std::string &secret, const std::vector<std::string> &builds,
                      std::string &build, std::string &branch)
{
    std::string plain;
    QXMessageResponse envelope;
    // The tests run in this order because the envelope is parsed from what UnwrapContainer
    // produced. An envelope that reads well but carries an error is refused too.
    if (!UnwrapContainer(text, plain) || !QXJSON::TryParse(envelope, plain) || !envelope.error.type.empty())
    {
        QX_PRINT("Failed to parse SKU build map file");
        return false;
    }
    // An empty secret counts as a failed check. The signature covers the data text exactly as
    // received, so it is checked before that text is parsed.
    if (secret.empty() || !VerifyResponseSignature("", secret, envelope.data, envelope.sig))
    {
        QX_PRINT("Failed to verify SKU build map file");
        return false;
    }
    json_spirit::mValue map;
    // The map is JSON carried as text inside the envelope, hence the second parse.
    if (!QXReading::ParseObjectText(envelope.data, map))
    {
        QX_PRINT("Failed to parse SKU build map");
        return false;
    }
    try
    {
        const json_spirit::mObject &entries = map.get_obj();
        // Priority follows the caller's list, not the order of the map. Names that are absent, or
        // whose entry is no object, are passed over.
        for (const std::string &name : builds)
        {
            const auto found = entries.find(name);
            if (found == entries.end() || found->second.type() != json_spirit::obj_type)
                continue;
            const std::string result = ReadBranch(found->second.get_obj());
            if (result.empty())
                continue;
            build = name;
            branch = result;
            return true;
        }
        // No listed build has a branch. That is a valid answer: the empty branch leads to the
        // settings name that Init starts with, and build keeps its former value.
        branch.clear();
        return true;
    }
    catch (const std::exception &)
    {
        QX_PRINT("Failed to parse SKU build map");
        return false;
    }
}

// Accepts the text after its digest matches and it decodes to an object with a "settings" object
// inside. The target is assigned last, so a rejected file leaves the caller's present settings in
// place.
bool ParseSKUSettings(const std::string &text, const std::string &expectedDigest, json_spirit::mObject &target)
{
    try
    {
        // Computed over the text as read from the file, before decoding. The throw lands in the
        // handler below, which turns it into a logged false.
        if (SaltedFileDigest(text) != expectedDigest)
            throw std::runtime_error("SKU file: JSON Parse Error 0x02");
        CJSONWrapper reader(nullptr);
        reader.encryptedOnly = true;
        // The parser is given a writable copy rather than the caller's constant text.
        std::vector<uint8_t> bytes(text.begin(), text.end());
        json_spirit::mValue document;
        if (!reader.ParseJSONData(bytes.data(), bytes.size(), document, true) ||
            document.type() != json_spirit::obj_type)
        {
            QX_PRINT("SKU file: JSON Parse Error 0x03");
            return false;
        }
        const auto settings = document.get_obj().find("settings");
        if (settings == document.get_obj().end() || settings->second.type() != json_spirit::obj_type)
        {
            QX_PRINT("Couldn't find 'settings' object in SKU file");
            return false;
        }
        target = settings->second.get_obj();
        return true;
    }
    catch (const std::runtime_error &error)
    {
        QX_PRINT("Failed to parse SKU file: %s", error.what());
        return false;
    }
}

// The name depends on all three values: app 12, SKU 3 and branch "live" hash "12_3live", while an
// empty branch hashes "12_3". A change to this form would make the client ask for other files.
std::string MakeSKUSettingsCacheName(uint32_t appID, uint32_t skuID, const std::string &branch)
{
    return Md5Hex(std::to_string(appID) + "_" + std::to_string(skuID) + branch);
}

QXSKUSettingsImpl::QXSKUSettingsImpl(QXFileClient *fileClient, tMediaClock clock)
    : m_fileClient(fileClient), m_retryTimer(clock)
{
}

// Refused while a download runs or once a settings file has been read; before that it may be
// called again. True means the parameters were taken, not that a request went out, because
// RequestBuildMap returns quietly when no server is set.
bool QXSKUSettingsImpl::Init(CBaseFileIO *fileIO, CEventManager *eventManager, uint32_t appID, uint32_t skuID,
                             std::vector<std::string> builds, QXSKUSettingsReadyCallback_t ready)
{
    if (m_downloadCount > 0 || m_busy)
        return false;
    m_fileIO = fileIO;
    m_eventManager = eventManager;
    m_appID = appID;
    m_skuID = skuID;
    m_builds = std::move(builds);
    m_ready = std::move(ready);
    // The name without a branch, in force until a build map has been read.
    m_cacheName = MakeSKUSettingsCacheName(m_appID, m_skuID, "");
    RequestBuildMap(true, 1);
    return true;
}

void QXSKUSettingsImpl::Refresh(uint32_t attempt)
{
    m_retryCount = 0;
    // The chain counts as the first download until a settings file has been read, so a late first
    // success is still announced as available rather than updated. The caller's attempt number
    // decides how a failure is handled.
    RequestBuildMap(m_downloadCount == 0, attempt);
}

QXFileClientCallback_t QXSKUSettingsImpl::Bind(tCompletion completion, bool firstDownload, uint32_t attempt,
                                               const std::shared_ptr<bool> &answered)
{
    // A weak pointer, so a pending download doesn't keep this object alive and an answer arriving
    // after its destruction is ignored. The object must be owned by a shared_ptr, or the pointer
    // is empty and the completion would not run.
    std::weak_ptr<QXSKUSettingsImpl> self = weak_from_this();
    return [self, completion, firstDownload, attempt, answered](bool success, const std::string &folder,
                                                                const std::string &fileName, const QXError *error) {
        *answered = true;
        // The locked pointer keeps the object alive until the completion returns.
        if (const std::shared_ptr<QXSKUSettingsImpl> impl = self.lock())
            ((*impl).*completion)(success, folder, fileName, error, firstDownload, attempt);
    };
}

// Completes a request that the client didn't take on, so the same callback clears m_busy and
// handles the failure. The shared flag prevents a second completion when the bound callback has
// already run.
void QXSKUSettingsImpl::Download(bool started, const std::shared_ptr<bool> &answered, tCompletion completion,
                                 const char *reason, bool firstDownload, uint32_t attempt)
{
    // A download that failed inside the file client's first tick has been answered already.
    if (started || *answered)
        return;
    // Folder and file name are passed empty, so OpenCached finds nothing for a refused request and
    // the cache step ends there.
    const QXError refused(1, reason, "", "", -1);
    (this->*completion)(false, std::string(), std::string(), &refused, firstDownload, attempt);
}

void QXSKUSettingsImpl::RequestBuildMap(bool firstDownload, uint32_t attempt)
{
    // No server is set (the game runs offline): there is nothing to ask, and no retry follows.
    if (QXEndpoints::GetStorageBaseURL(QXSession::Instance()->GetEnvironment()).empty())
        return;
    if (m_busy)
    {
        // The request isn't lost without trace: the flag records that one was wanted while a
        // download was running.
        m_refreshQueued = true;
        return;
    }
    m_downloadComplete = false;
    m_refreshQueued = false;
    m_retryPending = false;
    // Set before Download is called, because the callback can run inside that call and clear the
    // flag; setting it afterwards would leave the object busy for good.
    m_busy = true;

    // With app 12 the address is the storage base followed by "/appdocs/12/appdocs/skuBranch".
    const std::string url = QXEndpoints::GetStorageBaseURL(QXSession::Instance()->GetEnvironment()) + "/appdocs/" +
                            std::to_string(m_appID) + "/appdocs/skuBranch";
    const auto answered = std::make_shared<bool>(false);
    const bool started = m_fileClient != nullptr &&
                         m_fileClient->Download(url, SHttpTimeoutOptions {}, QXResponseRenderOptions {},
                                                Bind(&QXSKUSettingsImpl::BuildMapDownloadCallback, firstDownload,
                                                     attempt, answered),
                                                true);
    Download(started, answered, &QXSKUSettingsImpl::BuildMapDownloadCallback,
             "Failed to send http request for SKU map", firstDownload, attempt);
}

void QXSKUSettingsImpl::BuildMapDownloadCallback(bool success, const std::string &folder,
                                                 const std::string &fileName, const QXError *error,
                                                 bool firstDownload, uint32_t attempt)
{
    // Cleared first, because RequestSettingsFile below returns at once while the flag is set.
    m_busy = false;
    if (error != nullptr)
    {
        QX_PRINT("Failed to download sku build map file '%s': %s\n%s\n%s", fileName.c_str(), error->type.c_str(),
                 error->reason.c_str(), error->fix.c_str());
        FallBack(folder, fileName, attempt, true, firstDownload);
        return;
    }
    // A download reported as unsuccessful without an error gives a null file here, which the
    // reader rejects, so it falls back like an unreadable map.
    std::unique_ptr<IFile, SFileCloser> file(success ? OpenCached(folder, fileName) : nullptr);
    if (ReadSKUBuildMapFile(file.get()))
    {
        // The chain's own attempt number: a settings failure late in the chain must reach the cache.
        RequestSettingsFile(firstDownload, attempt);
        return;
    }
    QX_PRINT("Failed to read freshly downloaded SKU build map");
    FallBack(folder, fileName, attempt, true, firstDownload);
}

void QXSKUSettingsImpl::FallBack(const std::string &folder, const std::string &fileName, uint32_t attempt,
                                 bool buildMap, bool firstDownload)
{
    // Attempts 1 and 2 schedule a retry and attempt 3 goes to the cache. The cached map can still
    // lead to a fresh settings download, while for the settings file the cached copy itself is
    // read.
    ++m_failureCount;
    if (attempt <= kAttemptsBeforeCache)
        ScheduleRetry(attempt);
    else if (buildMap)
        ProcessCachedBuildMap(folder, fileName, firstDownload, attempt);
    else
        ProcessCachedData(folder, fileName);
}

void QXSKUSettingsImpl::ScheduleRetry(uint32_t attempt)
{
    // Keeps the number of the attempt that failed. A queued refresh is dropped, since a retry asks
    // for the same build map.
    m_retryCount = attempt;
    m_retryPending = true;
    m_retryTimer.Restart();
    m_refreshQueued = false;
}

// The caller owns the file; the callers here hold it in a unique_ptr with SFileCloser. Null stands
// for a missing file interface or an empty name.
IFile *QXSKUSettingsImpl::OpenCached(const std::string &folder, const std::string &fileName) const
{
    if (m_fileIO == nullptr || folder.empty() || fileName.empty())
        return nullptr;
    return m_fileIO->OpenFile(folder + "/" + fileName, m_fileIO->m_cachePolicy, Read);
}

bool QXSKUSettingsImpl::ReadSKUBuildMapFile(IFile *file)
{
    if (file == nullptr)
    {
        QX_PRINT("Failed to open sku build map file");
        return false;
    }
    std::string text;
    if (!ReadWhole(file, text))
    {
        QX_PRINT("Failed to read string from SKU build map file");
        return false;
    }
    const QXManager *manager = QXManager::Instance();
    // Without a manager the secret is empty, which ParseSKUBuildMap refuses.
    const std::string secret = manager != nullptr ? manager->GetAppSecret() : std::string();
    if (!ParseSKUBuildMap(text, secret, m_builds, m_build, m_branch))
        return false;
    // Changed after a map was accepted, so a bad map leaves the former settings name in use.
    m_cacheName = MakeSKUSettingsCacheName(m_appID, m_skuID, m_branch);
    return true;
}

void QXSKUSettingsImpl::ProcessCachedBuildMap(const std::string &folder, const std::string &fileName,
                                              bool firstDownload, uint32_t attempt)
{
    std::unique_ptr<IFile, SFileCloser> file(OpenCached(folder, fileName));
    if (!file)
        return;
    // The attempt number travels on: if the settings download then fails at attempt 3, it goes to
    // its own cache at once instead of starting new retries.
    if (ReadSKUBuildMapFile(file.get()))
        RequestSettingsFile(firstDownload, attempt);
    else
        QX_PRINT("Failed to read cached build map?");
}

void QXSKUSettingsImpl::RequestSettingsFile(bool firstDownload, uint32_t attempt)
{
    if (m_busy)
        return;
    m_downloadComplete = false;
    // Raised ahead of the call for the same reason as in RequestBuildMap: the answer may come
    // before Download returns.
    m_busy = true;
    const auto answered = std::make_shared<bool>(false);
    const bool started =
        m_fileClient != nullptr &&
        m_fileClient->Download(kSettingsOwner, kSettingsUser, m_cacheName + kSettingsSuffix, true, false,
                               QXFileClientFilePermissionsPublic,
                               Bind(&QXSKUSettingsImpl::FileDownloadCallback, firstDownload, attempt, answered), true);
    Download(started, answered, &QXSKUSettingsImpl::FileDownloadCallback,
             "Failed to send http request for SKU settings", firstDownload, attempt);
}

void QXSKUSettingsImpl::FileDownloadCallback(bool success, const std::string &folder, const std::string &fileName,
                                             const QXError *error, bool firstDownload, uint32_t attempt)
{
    m_busy = false;
    if (success && error == nullptr)
    {
        // The client looks up both the digest and the etag under this joined path, the same one
        // OpenCached builds.
        const std::string path = folder + "/" + fileName;
        std::unique_ptr<IFile, SFileCloser> file(OpenCached(folder, fileName));
        // The settings in use are replaced just when the file matches its digest and parses;
        // otherwise they stay and the failure path below runs.
        if (ReadSKUSettingsFile(file.get(), m_settings, m_fileClient->GetCachedFileDigest(path)))
        {
            // Only a file that was read counts: the owner keeps polling until one is.
            m_downloadComplete = true;
            m_failureCount = 0;
            ++m_downloadCount;
            m_etag = m_fileClient->GetCachedEtag(path);
            if (m_eventManager == nullptr)
                return;
            if (firstDownload)
            {
                // Called directly, before the event is queued, and just for a chain flagged as the
                // first download.
                if (m_ready)
                    m_ready(nullptr);
                QueueEvent(new QXSKUSettingsAvailableEvent());
            }
            else
            {
                QueueEvent(new QXSKUSettingsUpdatedEvent());
            }
            return;
        }
        FallBack(folder, fileName, attempt, false, firstDownload);
        QX_PRINT("Failed to read freshly downloaded SKU settings, all hope is lost?");
        return;
    }
    if (error != nullptr)
        QX_PRINT("Failed to download sku settings file '%s': %s\n%s\n%s", fileName.c_str(), error->type.c_str(),
                 error->reason.c_str(), error->fix.c_str());
    else
        QX_PRINT("Failed to download sku settings file '%s': no error but success == false", fileName.c_str());
    FallBack(folder, fileName, attempt, false, firstDownload);
}

void QXSKUSettingsImpl::ProcessCachedData(const std::string &folder, const std::string &fileName)
{
    // The cached copy is loaded once; later failures keep using it.
    if (m_cachedDataLoaded)
        return;
    std::unique_ptr<IFile, SFileCloser> file(OpenCached(folder, fileName));
    // This return also covers a null file client: its refused request arrives with empty names, so
    // the client isn't touched below.
    if (!file)
        return;
    const std::string digest = m_fileClient->GetCachedFileDigest(folder + "/" + fileName);
    if (!ReadSKUSettingsFile(file.get(), m_cachedSettings, digest))
    {
        QX_PRINT("Failed to read cached SKU file into cached data?");
        return;
    }
    // Set after a successful reading, so a failed one may be tried again on a later fallback.
    m_cachedDataLoaded = true;
    QueueEvent(new QXSKUSettingsCacheAvailableEvent());
}

bool QXSKUSettingsImpl::ReadSKUSettingsFile(IFile *file, json_spirit::mObject &target,
                                            const std::string &expectedDigest)
{
    if (file == nullptr)
    {
        QX_PRINT("Failed to open SKU file");
        return false;
    }
    std::string text;
    if (!ReadWhole(file, text))
    {
        QX_PRINT("Failed to read SKU file");
        return false;
    }
    return ParseSKUSettings(text, expectedDigest, target);
}

// Takes over the event: the manager receives it, or it is deleted here when there is no manager.
void QXSKUSettingsImpl::QueueEvent(IEvent *event) const
{
    if (m_eventManager != nullptr)
        m_eventManager->QueueEvent(event);
    else
        delete event;
}

// The cache is asked just for names that the downloaded settings lack. A null value is returned
// when nothing is found, which looks the same as a setting stored as null.
json_spirit::mValue QXSKUSettingsImpl::GetSetting(const std::string &name, bool useCache) const
{
    if (const auto found = m_settings.find(name); found != m_settings.end())
        return found->second;
    if (useCache)
    {
        if (const auto found = m_cachedSettings.find(name); found != m_cachedSettings.end())
            return found->second;
    }
    return json_spirit::mValue();
}

void QXSKUSettingsImpl::SetSettings(json_spirit::mObject settings)
{
    // Replaces the whole set without a download. The download count stays as it was, so a
    // following Refresh may still count as the first.
    m_settings = std::move(settings);
    m_downloadComplete = true;
}

uint32_t QXSKUSettingsImpl::GetSecondsSinceRetryScheduled() const
{
    const double elapsed = m_retryTimer.GetElapsed();
    // Written as a negation so that a NaN is caught along with zero and negative times.
    if (!(elapsed > 0.0))
        return 0;
    // Fractions are cut off, so 2.9 gives 2. Larger times are held at 4294967295, because
    // converting a double outside the range of the target type is undefined.
    return elapsed < static_cast<double>(std::numeric_limits<uint32_t>::max()) ? static_cast<uint32_t>(elapsed)
                                                                               : std::numeric_limits<uint32_t>::max();
}
