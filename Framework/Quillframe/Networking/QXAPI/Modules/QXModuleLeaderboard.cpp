#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/Modules/QXModuleData.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <cstring>
#include <utility>

namespace
{
constexpr const char *kLeaderboardExtension = ".json";
// Stored documents of the application: "appdocs/<app id>/leaderboards/<file>".
constexpr const char *kLeaderboardDocuments = "appdocs";
constexpr const char *kLeaderboardFolder = "leaderboards/";
constexpr int kLeaderboardPriorityHost = 1;

const char *LeaderboardSuffix(eLeaderboardFileKind kind)
{
    switch (kind)
    {
    case eLFK_BANDINGS:
        return QXModuleLeaderboard::kBandingsSuffix;
    case eLFK_RANKS:
        return QXModuleLeaderboard::kRanksSuffix;
    default:
        return "";
    }
}

bool IsLeaderboardNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
}

QXModuleLeaderboard::QXModuleLeaderboard(QXModuleScheduler *scheduler, QXFileClient *fileClient)
    : QXModule(scheduler), m_fileClient(fileClient != nullptr ? fileClient : &QXFileClient::Instance()),
      m_alive(std::make_shared<int>(0))
{
}

QXModuleLeaderboard::~QXModuleLeaderboard() = default;

void QXModuleLeaderboard::SetMulti(const QXMessageLeaderboardSetMulti &request,
                                   QXResponseCallback<QXResponseLeaderboardSetMulti> callback)
{
    Send(QXEndpoints::kPathLeaderboardSetMulti, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseLeaderboardSetMulti>);
}

void QXModuleLeaderboard::RanksMulti(const QXMessageLeaderboardRanksMulti &request,
                                     QXResponseCallback<QXResponseLeaderboardRanksMulti> callback)
{
    Send(QXEndpoints::kPathLeaderboardRanksMulti, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseLeaderboardRanksMulti>);
}

void QXModuleLeaderboard::Epoch(const QXMessageLeaderboardEpoch &request,
                                QXResponseCallback<QXResponseLeaderboardEpoch> callback)
{
    Send(QXEndpoints::kPathLeaderboardEpoch, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseLeaderboardEpoch>);
}

std::string QXModuleLeaderboard::GetFileName(eLeaderboardFileKind kind, const std::string &leaderboardID)
{
    return leaderboardID + LeaderboardSuffix(kind) + kLeaderboardExtension;
}

bool QXModuleLeaderboard::IsSafeName(const std::string &name, size_t maxLength)
{
    if (name.empty() || name.size() > maxLength)
        return false;
    for (const char c : name)
    {
        if (!IsLeaderboardNameChar(c))
            return false;
    }
    return true;
}

void QXModuleLeaderboard::FetchLeaderboard(eLeaderboardFileKind kind, const std::string &leaderboardID)
{
    if (!IsSafeName(leaderboardID, kMaxLeaderboardIDLength))
    {
        // The id came from server settings; it is not echoed, it may be anything.
        QX_PRINT("Refused a leaderboard id of %zu characters: only [A-Za-z0-9_-] up to %zu are fetched",
                 leaderboardID.size(), kMaxLeaderboardIDLength);
        SetStatus(GetFileName(kind, leaderboardID), eLFS_ERROR);
        return;
    }
    FetchLeaderboardFile(leaderboardID + LeaderboardSuffix(kind));
}

void QXModuleLeaderboard::FetchLeaderboardFile(const std::string &name)
{
    const std::string fileName = name + kLeaderboardExtension;
    const auto found = m_statuses.find(fileName);
    if (found != m_statuses.end() && found->second == eLFS_FETCHING)
    {
        QX_PRINT("Cant fetch a leadering already being fetched");
        return;
    }
    if (!IsSafeName(name, kMaxLeaderboardIDLength + std::strlen(kBandingsSuffix)))
    {
        QX_PRINT("Refused a leaderboard file name of %zu characters: only [A-Za-z0-9_-] are fetched", name.size());
        SetStatus(fileName, eLFS_ERROR);
        return;
    }

    const std::string url = QXEndpoints::BuildStorageURL(
        QXSession::Instance()->GetEnvironment(), kLeaderboardPriorityHost, kLeaderboardDocuments,
        std::to_string(QXManager::Instance()->GetAppID()), std::string(kLeaderboardFolder) + fileName);
    const std::weak_ptr<int> alive = m_alive;
    QXFileClientCallback_t completion =
        [this, alive, fileName](bool success, const std::string &folder, const std::string &, const QXError *error)
    {
        if (!alive.expired())
            FileDownloadCallback(success, folder, fileName, error);
    };

    // A download that fails before any transfer completes inside the call.
    m_downloadingName = fileName;
    m_completedInCall = false;
    const QXResponseRenderOptions envelope {true, false};
    const bool started = m_fileClient->Download(url, SHttpTimeoutOptions {}, envelope, std::move(completion), false);
    const bool completedInCall = m_completedInCall;
    m_downloadingName.clear();
    if (completedInCall)
        SetStatus(fileName, eLFS_ERROR);
    else
        SetStatus(fileName, started ? eLFS_FETCHING : eLFS_ERROR);
}

int32_t QXModuleLeaderboard::GetLeaderboardFileStatus(eLeaderboardFileKind kind,
                                                      const std::string &leaderboardID) const
{
    const auto found = m_statuses.find(GetFileName(kind, leaderboardID));
    return found != m_statuses.end() ? found->second : eLFS_NONE;
}

const QXResponseLeaderboardTop *QXModuleLeaderboard::GetLeaderboardFile(eLeaderboardFileKind kind,
                                                                        const std::string &leaderboardID) const
{
    const auto found = m_topScores.find(GetFileName(kind, leaderboardID));
    return found != m_topScores.end() ? &found->second : nullptr;
}

const std::vector<int64_t> *QXModuleLeaderboard::GetLeaderboardBandings(const std::string &name) const
{
    std::string fileName = name;
    if (name.find(kBandingsSuffix) == std::string::npos)
        fileName += kBandingsSuffix;
    fileName += kLeaderboardExtension;
    const auto found = m_bandings.find(fileName);
    return found != m_bandings.end() ? &found->second : nullptr;
}

void QXModuleLeaderboard::FileDownloadCallback(bool, const std::string &folder, const std::string &fileName,
                                               const QXError *error)
{
    if (fileName == m_downloadingName)
        m_completedInCall = true;
    SetStatus(fileName, error != nullptr ? eLFS_ERROR : LoadFile(folder, fileName));
}

void QXModuleLeaderboard::SetStatus(const std::string &fileName, eLeaderboardFileStatus status)
{
    m_statuses[fileName] = status;
}

eLeaderboardFileStatus QXModuleLeaderboard::LoadFile(const std::string &folder, const std::string &fileName)
{
    CBaseFileIO *fileIO = m_fileClient->GetImpl()->GetFileIO();
    std::unique_ptr<IFile, SFileCloser> file(
        fileIO != nullptr ? fileIO->OpenFile(folder + "/" + fileName, fileIO->m_cachePolicy, Read) : nullptr);
    if (!file)
    {
        QX_PRINT("Failed to open leaderboard file. No error but file was not present");
        return eLFS_ERROR_HTTP;
    }
    std::string text;
    if (!file->ReadString(text))
    {
        QX_PRINT("Failed to read string from leaderboard file");
        return eLFS_ERROR;
    }

    // The copy stays in the cache either way; a damaged one is replaced by the next good download.
    json_spirit::mValue value;
    CJSONWrapper reader(fileIO);
    if (!reader.ParseJSONData(reinterpret_cast<std::uint8_t *>(text.data()), text.size(), value, true) ||
        value.type() != json_spirit::obj_type)
    {
        QX_PRINT("Failed to parse leaderboard %s", fileName.c_str());
        return eLFS_ERROR;
    }

    // Missing members leave the lists empty: an object is a loaded file.
    const json_spirit::mObject &object = value.get_obj();
    QXResponseLeaderboardTop top;
    QXJSON::TryParse(top, object);
    m_topScores[fileName] = std::move(top);
    if (fileName.find(kBandingsSuffix) != std::string::npos)
    {
        QXResponseLeaderboardBanding banding;
        QXJSON::TryParse(banding, object);
        m_bandings[fileName] = std::move(banding.bandings);
    }
    return eLFS_LOADED;
}
