/*
 * Forwards the settings calls to a shared implementation object, which holds the downloaded state
 * and does the work. This class itself keeps only the file client and the clock, so that Reset can
 * build a fresh implementation with the same two.
 */
#include "Networking/QXAPI/QXSKUSettings.h"

#include "Networking/QXAPI/Impl/QXSKUSettingsImpl.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Platform/Shared/BasePointers.h"

QXSKUSettings &QXSKUSettings::Instance()
{
    // Built on the first call with the default arguments, and so bound to the process-wide file
    // client.
    static QXSKUSettings settings;
    return settings;
}

// m_fileClient and m_clock are declared before m_impl and so are set first; m_impl is built from
// them, and moving it above them in the class would hand it unset values. A null client is
// replaced here, while a null clock is passed on as it is.
QXSKUSettings::QXSKUSettings(QXFileClient *fileClient, tMediaClock clock)
    : m_fileClient(fileClient != nullptr ? fileClient : &QXFileClient::Instance()), m_clock(clock),
      m_impl(std::make_shared<QXSKUSettingsImpl>(m_fileClient, m_clock))
{
}

QXSKUSettings::~QXSKUSettings() = default;

bool QXSKUSettings::Init(const IBasePointers &pointers, uint32_t appID, uint32_t skuID,
                         std::vector<std::string> builds, QXSKUSettingsReadyCallback_t ready)
{
    // Only the file access and the event manager are taken out of the pointers; the build list and
    // the callback are moved on, not copied.
    return m_impl->Init(pointers.m_pFileIO, pointers.m_pEventManager, appID, skuID, std::move(builds),
                        std::move(ready));
}

void QXSKUSettings::Refresh(uint32_t attempt)
{
    m_impl->Refresh(attempt);
}

json_spirit::mValue QXSKUSettings::GetSetting(const std::string &name, bool useCache) const
{
    return m_impl->GetSetting(name, useCache);
}

const json_spirit::mObject &QXSKUSettings::GetSettings() const
{
    // The reference comes from the current implementation object, so fetch it again after a Reset
    // rather than keeping it.
    return m_impl->GetSettings();
}

bool QXSKUSettings::IsDownloadComplete() const
{
    return m_impl->IsDownloadComplete();
}

bool QXSKUSettings::IsBusy() const
{
    return m_impl->IsBusy();
}

bool QXSKUSettings::IsRefreshQueued() const
{
    return m_impl->IsRefreshQueued();
}

bool QXSKUSettings::IsRetryPending() const
{
    return m_impl->IsRetryPending();
}

uint32_t QXSKUSettings::GetRetryCount() const
{
    return m_impl->GetRetryCount();
}

uint32_t QXSKUSettings::GetFailureCount() const
{
    return m_impl->GetFailureCount();
}

uint32_t QXSKUSettings::GetSecondsSinceRetryScheduled() const
{
    return m_impl->GetSecondsSinceRetryScheduled();
}

void QXSKUSettings::SetBuildList(std::vector<std::string> builds)
{
    m_impl->SetBuildList(std::move(builds));
}

std::vector<std::string> QXSKUSettings::GetBuildList() const
{
    return m_impl->GetBuildList();
}

std::string QXSKUSettings::GetBuild() const
{
    return m_impl->GetBuild();
}

std::string QXSKUSettings::GetBranch() const
{
    return m_impl->GetBranch();
}

std::string QXSKUSettings::GetETag() const
{
    return m_impl->GetETag();
}

void QXSKUSettings::SetDocument(json_spirit::mObject settings)
{
    m_impl->SetSettings(std::move(settings));
}

void QXSKUSettings::Reset()
{
    // Replacing the object drops all its state at once, instead of clearing it field by field. The
    // build list, the ready callback and the ids given to Init went to the old object, so a new
    // run needs Init again.
    m_impl = std::make_shared<QXSKUSettingsImpl>(m_fileClient, m_clock);
}
