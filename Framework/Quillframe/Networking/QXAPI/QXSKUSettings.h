#pragma once

#include "Events/EventManager.h"
#include "Platform/Shared/LocalTimer.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IBasePointers;
class QXFileClient;
class QXSKUSettingsImpl;
struct QXError;

// Queued once per run: the first settings of the run were read after a download.
class QXSKUSettingsAvailableEvent : public IEvent
{
};

// Queued when a later download replaced the settings.
class QXSKUSettingsUpdatedEvent : public IEvent
{
};

// Queued at most once per run: the network failed three times and the cached settings were read.
class QXSKUSettingsCacheAvailableEvent : public IEvent
{
};

// Called once with a null error when the first settings of a run have been read.
using QXSKUSettingsReadyCallback_t = std::function<void(const QXError *error)>;

// The server-driven settings: a signed build map picks this build's branch, the branch's settings file comes
// through the file client, is checked against its digest and announced by events. Retries are the owner's:
// it calls Refresh with GetRetryCount() + 1 once a retry has waited long enough; from the third attempt on the
// copies in the file client's cache stand in. One process-wide object; main thread only.
class QXSKUSettings
{
public:
    static QXSKUSettings &Instance();

    // Tests make their own. A null file client means QXFileClient::Instance(), a null clock the media clock.
    explicit QXSKUSettings(QXFileClient *fileClient = nullptr, tMediaClock clock = nullptr);
    ~QXSKUSettings();
    QXSKUSettings(const QXSKUSettings &) = delete;
    QXSKUSettings &operator=(const QXSKUSettings &) = delete;

    // Starts the first download (attempt 1). False, doing nothing, once settings were downloaded in this run or
    // while a download is outstanding. The build list is most specific first.
    bool Init(const IBasePointers &pointers, uint32_t appID, uint32_t skuID, std::vector<std::string> builds,
              QXSKUSettingsReadyCallback_t ready = {});
    // Starts a download with that attempt number; while one is outstanding only marks a refresh as queued.
    void Refresh(uint32_t attempt);

    // The section of that name of the downloaded settings; with useCache, of the cached ones when the downloaded
    // settings lack it; null otherwise.
    json_spirit::mValue GetSetting(const std::string &name, bool useCache) const;
    const json_spirit::mObject &GetSettings() const;

    bool IsDownloadComplete() const;
    bool IsBusy() const;
    bool IsRefreshQueued() const;
    bool IsRetryPending() const;
    // The number of the attempt that failed and scheduled the retry.
    uint32_t GetRetryCount() const;
    // Attempts in a row that brought no settings (refused, unreadable or unanswered), since the last that did.
    uint32_t GetFailureCount() const;
    // Whole seconds since the last retry was scheduled (since construction before any).
    uint32_t GetSecondsSinceRetryScheduled() const;

    // Used by the next reading of the build map.
    void SetBuildList(std::vector<std::string> builds);
    std::vector<std::string> GetBuildList() const;
    std::string GetBuild() const;
    std::string GetBranch() const;
    std::string GetETag() const;

    // For tests and tools: settings as if downloaded, without events.
    void SetDocument(json_spirit::mObject settings);
    // For tests and tools: the state at the start of a run; answers of downloads under way are dropped.
    void Reset();

private:
    QXFileClient *m_fileClient;
    tMediaClock m_clock;
    std::shared_ptr<QXSKUSettingsImpl> m_impl;
};
