/*
 * Sends the blackboard's file bytes to the server as a JSON save request and, once the response
 * reports success, makes the same bytes the cached copy. WriteRequestData compresses, encodes and
 * wraps the data, and GetURL chooses the address; both branch on m_buffered, so message type and
 * endpoint have to change together. HandleMessage depends on m_Data still holding what was sent,
 * because it writes those bytes to the cache without asking the server for them.
 */
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_UploadFile.h"

#include "Networking/QXAPI/Impl/FileClientActions/QXFileCacheWriter.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/PackedText.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace
{
constexpr const char *kStorageEngine = "CLOUD:OBJ";
constexpr const char *kRender = "plain";
constexpr const char *kContentType = "application/json";
}

BA_UploadFile::BA_UploadFile(CBaseFileIO *fileIO, bool buffered, uint64_t maximumBufferDuration)
    : m_fileIO(fileIO), m_buffered(buffered), m_maximumBufferDuration(maximumBufferDuration)
{
}

std::unique_ptr<BehaviourTree::Action> BA_UploadFile::Clone() const
{
    return std::make_unique<BA_UploadFile>(*this);
}

void BA_UploadFile::AddHeaders(std::map<std::string, std::string> & /*headers*/) {}

// Compression comes first and base64 second, since compressed bytes are binary and a JSON string
// needs text. On either failure the method returns with error 4 set, out untouched and no sent
// upload recorded. The recorded digest covers the raw data, not the encoded form, so it can be
// compared with the digest of a plain file.
void BA_UploadFile::WriteRequestData(std::string &out)
{
    const std::string &data = m_blackboard->m_Data;
    std::string compressed;
    if (!CompressBuffer(data.data(), data.data() + data.size(), compressed))
    {
        SetError(4, "Failed to compress file data");
        return;
    }
    std::string encoded;
    if (!TryBase64Encode(compressed, encoded))
    {
        SetError(4, "Failed to b64 encode file data");
        return;
    }

    QXMessageStorageOptions options;
    // Any permission value other than the public one is sent as not public.
    options.isPublic = m_blackboard->m_Permissions == QXFileClientFilePermissionsPublic;
    options.render = kRender;
    options.contentType = kContentType;
    json_spirit::mObject written;
    if (m_buffered)
    {
        QXMessageStorageSaveBuffer request;
        request.filename = m_blackboard->m_FileName;
        request.data = encoded;
        request.options = options;
        request.storageEngine = kStorageEngine;
        request.maximumBufferDuration = m_maximumBufferDuration;
        QXJSON::Write(request, written);
    }
    else
    {
        QXMessageStorageSave request;
        request.filename = m_blackboard->m_FileName;
        request.data = encoded;
        request.options = options;
        QXJSON::Write(request, written);
    }
    out = json_spirit::write(json_spirit::mValue(written));
    // Remembered before it leaves: an answer lost with the program must not make this copy another device's.
    if (m_blackboard->m_Client != nullptr)
        m_blackboard->m_Client->RecordSentUpload(m_blackboard->GetCachePath(), SaltedFileDigest(data));
}

std::string BA_UploadFile::GetCallbackKey() const
{
    return "QX-save";
}

std::string BA_UploadFile::GetURL() const
{
    return QXEndpoints::GetBaseURL(m_blackboard->m_Environment) +
           (m_buffered ? QXEndpoints::kPathStorageSaveBuffer : QXEndpoints::kPathStorageSave);
}

void BA_UploadFile::HandleMessage()
{
    // An answer that did not store the file leaves the cache as it was: the local copy is not the server's.
    if (!m_blackboard->m_Response.success)
    {
        SetError(4, "The server did not store the uploaded file");
        m_state = BehaviourTree::Failure;
        return;
    }
    const std::string cachePath = m_blackboard->GetCachePath();
    if (!WriteCacheFile(m_fileIO, cachePath, m_blackboard->m_Data, "Unable to open file for caching uploaded data",
                        "Failed to write uploaded file data", *m_blackboard))
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    // The index entry follows the file write. If the program stops between the two, the old digest
    // no longer fits the new bytes and LoadMetaData drops the entry, whereas the reverse order
    // would announce a copy that was not yet written.
    UpdateCacheEntry(cachePath, m_blackboard->m_Response, SaltedFileDigest(m_blackboard->m_Data));
    m_state = BehaviourTree::Success;
}
