#include "Networking/QXAPI/Impl/FileClientActions/QXAction_DownloadFile.h"

#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXFileCacheWriter.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
std::string WriteLoadRecord(const SQXFileClientBlackboard &blackboard, bool includeBody)
{
    QXMessageStorageLoad request;
    request.filename = blackboard.m_FileName;
    request.owner = blackboard.m_UserID;
    request.includeBody = includeBody;
    json_spirit::mObject written;
    QXJSON::Write(request, written);
    return json_spirit::write(json_spirit::mValue(written));
}

bool IsPrivateFile(const SQXFileClientBlackboard &blackboard, bool allowPublicUrl)
{
    return !allowPublicUrl || blackboard.m_Permissions != QXFileClientFilePermissionsPublic;
}

// The URL override, else the public storage URL or the signed load call.
std::string StoredFileURL(const SQXFileClientBlackboard &blackboard, bool privateFile)
{
    if (!blackboard.m_URL.empty())
        return blackboard.m_URL;
    if (!privateFile)
        return QXEndpoints::BuildStorageURL(blackboard.m_Environment, blackboard.m_OwnerID, blackboard.m_UserID,
                                            blackboard.m_FileName);
    return QXEndpoints::GetBaseURL(blackboard.m_Environment) + QXEndpoints::kPathStorageLoad;
}
}

BA_DownloadFileHeader::BA_DownloadFileHeader(CBaseFileIO *fileIO, bool allowPublicUrl)
    : m_fileIO(fileIO), m_allowPublicUrl(allowPublicUrl)
{
}

std::unique_ptr<BehaviourTree::Action> BA_DownloadFileHeader::Clone() const
{
    return std::make_unique<BA_DownloadFileHeader>(*this);
}

bool BA_DownloadFileHeader::IsPrivate() const
{
    return IsPrivateFile(*m_blackboard, m_allowPublicUrl);
}

void BA_DownloadFileHeader::AddHeaders(std::map<std::string, std::string> & /*headers*/) {}

void BA_DownloadFileHeader::WriteRequestData(std::string &out)
{
    out = WriteLoadRecord(*m_blackboard, false);
}

std::string BA_DownloadFileHeader::GetCallbackKey() const
{
    return "QX-pre-load";
}

std::string BA_DownloadFileHeader::GetURL() const
{
    return StoredFileURL(*m_blackboard, IsPrivate());
}

int BA_DownloadFileHeader::GetMethod() const
{
    return IsPrivate() ? HTTP_POST : HTTP_HEAD;
}

void BA_DownloadFileHeader::HandleMessage()
{
    SQXFileClientBlackboard &board = *m_blackboard;
    const std::string cachePath = board.GetCachePath();
    const std::string cachedEtag = board.m_Client != nullptr ? board.m_Client->GetCachedEtag(cachePath) : "";
    const bool hasEntry = board.m_Client != nullptr && !board.m_Client->GetCachedFileDigest(cachePath).empty();
    const bool fileExists = m_fileIO != nullptr && m_fileIO->FileExists(cachePath, m_fileIO->m_cachePolicy);

    if (SQXManagerBlackboard *seen = QXManager::Instance()->GetBlackboard())
    {
        seen->serverEtag = board.m_Response.etag;
        seen->cachedServerEtag = cachedEtag;
        seen->cachedFileExists = fileExists;
    }

    if (hasEntry && !board.m_Response.etag.empty() && board.m_Response.etag == cachedEtag && fileExists)
    {
        m_state = BehaviourTree::Success;
    }
    else if (board.m_Response.success)
    {
        // The server holds the file and the local copy is missing or older.
        m_state = BehaviourTree::Failure;
    }
    else
    {
        m_state = BehaviourTree::Success;
    }
}

BA_DownloadFile::BA_DownloadFile(CBaseFileIO *fileIO, CEventManager *eventManager, bool recordInCache,
                                 bool allowPublicUrl, bool responseIsEnvelope, bool dataIsEncoded)
    : m_fileIO(fileIO), m_eventManager(eventManager), m_recordInCache(recordInCache), m_allowPublicUrl(allowPublicUrl),
      m_responseIsEnvelope(responseIsEnvelope), m_dataIsEncoded(dataIsEncoded)
{
}

std::unique_ptr<BehaviourTree::Action> BA_DownloadFile::Clone() const
{
    return std::make_unique<BA_DownloadFile>(*this);
}

bool BA_DownloadFile::IsPrivate() const
{
    return IsPrivateFile(*m_blackboard, m_allowPublicUrl);
}

std::string BA_DownloadFile::GetSavePath() const
{
    return m_blackboard->GetCachePath() + m_blackboard->m_SaveSuffix;
}

void BA_DownloadFile::AddHeaders(std::map<std::string, std::string> &headers)
{
    // Only a copy that is still what was stored may be answered "not modified".
    if (m_blackboard->m_Client == nullptr || !m_blackboard->m_Client->HasIntactCopy(GetSavePath()))
        return;
    const std::string etag = m_blackboard->m_Client->GetCachedEtag(GetSavePath());
    if (!etag.empty())
        headers["If-None-Match"] = etag;
}

void BA_DownloadFile::WriteRequestData(std::string &out)
{
    out = WriteLoadRecord(*m_blackboard, true);
}

std::string BA_DownloadFile::GetCallbackKey() const
{
    return IsPrivate() ? "QX-load" : "QX-load-public";
}

std::string BA_DownloadFile::GetURL() const
{
    return StoredFileURL(*m_blackboard, IsPrivate());
}

int BA_DownloadFile::GetMethod() const
{
    return IsPrivate() ? HTTP_POST : HTTP_GET;
}

void BA_DownloadFile::HandleMessage()
{
    SQXFileClientBlackboard &board = *m_blackboard;
    const std::string savePath = GetSavePath();
    if (board.m_Response.notModified)
    {
        if (m_fileIO != nullptr && m_fileIO->FileExists(savePath, m_fileIO->m_cachePolicy))
        {
            m_state = BehaviourTree::Success;
            return;
        }
        const std::string reason = StringHelper::Format(
            "Got cache file up to date for file %s, but file does not exist locally", board.m_FileName.c_str());
        QX_PRINT("%s", reason.c_str());
        if (board.m_Client != nullptr)
            board.m_Client->RemoveCacheEntry(savePath);
        SetError(4, reason);
        m_state = BehaviourTree::Failure;
        return;
    }
    // No such file: nothing to store, and an empty copy must not stand for it.
    if (!board.m_Response.success)
    {
        m_state = BehaviourTree::Failure;
        return;
    }

    const std::string content =
        board.m_StoreAsContainer ? QFDataContainer::Wrap(board.m_Response.data) : board.m_Response.data;
    if (!WriteCacheFile(m_fileIO, savePath, content, "Failed to open file for storing downloaded data",
                        "Failed to write downloaded file data", board))
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    if (m_recordInCache)
        UpdateCacheEntry(savePath, board.m_Response, SaltedFileDigest(content));
    m_state = BehaviourTree::Success;
}
