/*
 * Gives the program one shared file client and passes its calls on to an implementation object,
 * which answers for cached files and runs the transfers. Little is decided in this layer: the
 * download overloads fill in fixed arguments, ReadURLCopy matches a cached copy to its URL before
 * reading it, and Upload first turns an open file into bytes. Callbacks are moved along, not kept
 * here.
 */
#include "Networking/QXAPI/QXFileClient.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/IFile.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXSession.h"

#include <limits>

QXFileClient &QXFileClient::Instance()
{
    static QXFileClient client;
    return client;
}

QXFileClient::QXFileClient() : m_impl(std::make_shared<QXFileClientImpl>()) {}

QXFileClient::~QXFileClient() = default;

bool QXFileClient::Init(CBaseFileIO *fileIO, CEventManager *eventManager)
{
    return m_impl->Init(fileIO, eventManager);
}

std::string QXFileClient::GetCachedEtag(const std::string &cachePath) const
{
    return m_impl->GetCachedEtag(cachePath);
}

std::string QXFileClient::GetCachedFileDigest(const std::string &cachePath) const
{
    return m_impl->GetCachedFileDigest(cachePath);
}

std::string QXFileClient::GetURLCacheFolder(const std::string &url)
{
    return QXFileClientImpl::MakeURLCacheDirectory(url);
}

QXFileClient::eCopyRead QXFileClient::ReadURLCopy(CBaseFileIO *fileIO, const std::string &url,
                                                  const std::string &folder, const std::string &fileName,
                                                  std::size_t limit, std::string &text)
{
    const std::size_t slash = url.rfind('/');
    if (fileIO == nullptr || slash == std::string::npos || fileName != url.substr(slash + 1) ||
        folder != GetURLCacheFolder(url))
        return eCopyRead::NotThisURLsCopy;
    std::unique_ptr<IFile, SFileCloser> file(fileIO->OpenFile(folder + "/" + fileName, fileIO->m_cachePolicy, Read));
    if (!file)
        return eCopyRead::NotThisURLsCopy;
    // The length is checked before reading, so a file above limit is not loaded into text; one of
    // exactly limit bytes still is.
    if (file->GetFileLength() > limit || file->ReadStringWithResult(text).code != 0)
        return eCopyRead::TooLargeOrUnreadable;
    return eCopyRead::Read;
}

bool QXFileClient::IsFileCached(const std::string &cachePath) const
{
    CBaseFileIO *fileIO = m_impl->GetFileIO();
    // A recorded digest without the file, or a file without a digest, does not count as cached.
    // The null test comes first because fileIO is dereferenced last.
    return fileIO != nullptr && !m_impl->GetCachedFileDigest(cachePath).empty() &&
           fileIO->FileExists(cachePath, fileIO->m_cachePolicy);
}

bool QXFileClient::Download(const std::string &fileName, eQXFileClientFilePermissions permissions,
                            QXFileClientCallback_t callback)
{
    // Owner and user are the session's at the time of this call. An envelope is expected for
    // everything but public files, and the data is taken as encoded.
    return m_impl->Download(std::to_string(QXSession::Instance()->GetAppID()),
                            QXSession::Instance()->GetUserID().qxapiID, fileName,
                            permissions != QXFileClientFilePermissionsPublic, true, permissions, std::move(callback),
                            false);
}

bool QXFileClient::Download(const std::string &ownerID, const std::string &userID, const std::string &fileName,
                            bool responseIsEnvelope, bool dataIsEncoded, eQXFileClientFilePermissions permissions,
                            QXFileClientCallback_t callback, bool storeAsContainer)
{
    return m_impl->Download(ownerID, userID, fileName, responseIsEnvelope, dataIsEncoded, permissions,
                            std::move(callback), storeAsContainer);
}

bool QXFileClient::Download(const std::string &url, QXFileClientCallback_t callback,
                            const SHttpTimeoutOptions &timeouts, bool dataIsEncoded, bool storeAsContainer)
{
    return m_impl->Download(url, std::move(callback), timeouts, QXResponseRenderOptions {false, dataIsEncoded},
                            storeAsContainer);
}

bool QXFileClient::Download(const std::string &url, const SHttpTimeoutOptions &timeouts,
                            QXResponseRenderOptions renderOptions, QXFileClientCallback_t callback,
                            bool storeAsContainer)
{
    return m_impl->Download(url, std::move(callback), timeouts, renderOptions, storeAsContainer);
}

bool QXFileClient::Upload(const std::string &fileName, IFile *file, eQXFileClientFilePermissions permissions,
                          QXFileClientCallback_t callback, QXFileClientConflictCallback_t conflictCallback,
                          uint64_t maximumBufferDurationMS, bool upload)
{
    // A false from here or from the two checks below means the implementation never received the
    // callbacks, so no answer follows.
    if (file == nullptr)
        return false;
    const uint64_t length = file->GetFileLength();
    // Keeps the cast below from truncating: with a 32-bit size_t the largest accepted file is
    // 2147483647 bytes.
    if (length > std::numeric_limits<size_t>::max() / 2)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    // Reads from the start, wherever the caller left the position. A short read fails the upload
    // instead of sending a zero-filled rest; an empty file skips the read and goes on as an empty
    // string.
    file->SetPosition(0);
    if (length > 0 && file->ReadBytes(reinterpret_cast<uint8_t *>(bytes.data()), length) < length)
        return false;
    return m_impl->Upload(fileName, bytes, permissions, std::move(callback), std::move(conflictCallback), upload, true,
                          maximumBufferDurationMS);
}

void QXFileClient::DeleteCachedFile(const std::string &name)
{
    m_impl->DeleteCachedFile(name);
}

bool QXFileClient::IsDownloading(const std::string &fileName) const
{
    return m_impl->IsDownloading(fileName);
}
