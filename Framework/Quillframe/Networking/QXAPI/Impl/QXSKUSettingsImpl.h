#pragma once

#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/LocalTimer.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CEventManager;
class IFile;
struct QXError;

// Reads a build map: a signed response envelope (possibly in a QFDATA container) whose data is an object of
// builds, {"branch", "status"} each. The first build of the list with a branch and without the status
// "deprecated" gives build and branch; with none both stay as they were and the branch is cleared. False
// (logged, nothing changed) for anything unreadable or unsigned; an empty secret verifies nothing.
bool ParseSKUBuildMap(const std::string &text, const std::string &secret, const std::vector<std::string> &builds,
                      std::string &build, std::string &branch);
// Reads a settings file (a QFDATA container) whose digest must be expectedDigest into target: the members of
// its "settings" object. False, logged and target unchanged, otherwise.
bool ParseSKUSettings(const std::string &text, const std::string &expectedDigest, json_spirit::mObject &target);
// 32 hex digits naming the settings file of a branch.
std::string MakeSKUSettingsCacheName(uint32_t appID, uint32_t skuID, const std::string &branch);

// The state behind QXSKUSettings. Completions reach it through weak pointers, so a replaced implementation
// hears nothing of the downloads it started. Main thread only.
class QXSKUSettingsImpl : public std::enable_shared_from_this<QXSKUSettingsImpl>
{
public:
    QXSKUSettingsImpl(QXFileClient *fileClient, tMediaClock clock);

    bool Init(CBaseFileIO *fileIO, CEventManager *eventManager, uint32_t appID, uint32_t skuID,
              std::vector<std::string> builds, QXSKUSettingsReadyCallback_t ready);
    void Refresh(uint32_t attempt);

    // Completions of the file client, with the chain's first-download flag and attempt number bound.
    void BuildMapDownloadCallback(bool success, const std::string &folder, const std::string &fileName,
                                  const QXError *error, bool firstDownload, uint32_t attempt);
    void FileDownloadCallback(bool success, const std::string &folder, const std::string &fileName,
                              const QXError *error, bool firstDownload, uint32_t attempt);

    json_spirit::mValue GetSetting(const std::string &name, bool useCache) const;
    const json_spirit::mObject &GetSettings() const { return m_settings; }
    void SetSettings(json_spirit::mObject settings);

    bool IsDownloadComplete() const { return m_downloadComplete; }
    bool IsBusy() const { return m_busy; }
    bool IsRefreshQueued() const { return m_refreshQueued; }
    bool IsRetryPending() const { return m_retryPending; }
    uint32_t GetRetryCount() const { return m_retryCount; }
    uint32_t GetFailureCount() const { return m_failureCount; }
    uint32_t GetSecondsSinceRetryScheduled() const;

    void SetBuildList(std::vector<std::string> builds) { m_builds = std::move(builds); }
    const std::vector<std::string> &GetBuildList() const { return m_builds; }
    const std::string &GetBuild() const { return m_build; }
    const std::string &GetBranch() const { return m_branch; }
    const std::string &GetETag() const { return m_etag; }

private:
    using tCompletion = void (QXSKUSettingsImpl::*)(bool, const std::string &, const std::string &, const QXError *,
                                                    bool, uint32_t);

    void RequestBuildMap(bool firstDownload, uint32_t attempt);
    void RequestSettingsFile(bool firstDownload, uint32_t attempt);
    // Runs the completion at once with the error when the file client neither started the download nor
    // answered it already.
    void Download(bool started, const std::shared_ptr<bool> &answered, tCompletion completion, const char *reason,
                  bool firstDownload, uint32_t attempt);
    QXFileClientCallback_t Bind(tCompletion completion, bool firstDownload, uint32_t attempt,
                              const std::shared_ptr<bool> &answered);
    bool ReadSKUBuildMapFile(IFile *file);
    void ProcessCachedBuildMap(const std::string &folder, const std::string &fileName, bool firstDownload,
                               uint32_t attempt);
    void ProcessCachedData(const std::string &folder, const std::string &fileName);
    bool ReadSKUSettingsFile(IFile *file, json_spirit::mObject &target, const std::string &expectedDigest);
    // A failed attempt: the retry from the third attempt on comes from the cache.
    void FallBack(const std::string &folder, const std::string &fileName, uint32_t attempt, bool buildMap,
                  bool firstDownload);
    void ScheduleRetry(uint32_t attempt);
    // Null when either part is empty.
    IFile *OpenCached(const std::string &folder, const std::string &fileName) const;
    void QueueEvent(IEvent *event) const;

    QXFileClient *m_fileClient;
    json_spirit::mObject m_settings;
    json_spirit::mObject m_cachedSettings;
    uint32_t m_appID = 0;
    uint32_t m_skuID = 0;
    std::vector<std::string> m_builds;
    std::string m_build;
    std::string m_branch;
    std::string m_cacheName;
    std::string m_etag;
    bool m_downloadComplete = false;
    bool m_busy = false;
    bool m_refreshQueued = false;
    bool m_retryPending = false;
    uint32_t m_retryCount = 0;
    uint32_t m_failureCount = 0;
    CLocalTimer m_retryTimer;
    bool m_cachedDataLoaded = false;
    int32_t m_downloadCount = 0;
    QXSKUSettingsReadyCallback_t m_ready;
    CBaseFileIO *m_fileIO = nullptr;
    CEventManager *m_eventManager = nullptr;
};
