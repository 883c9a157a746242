#include "Networking/QXAPI/Impl/FileClientActions/QXFileCacheWriter.h"

#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Utilities/Strings/StringHelper.h"

#include <memory>
#include <stdexcept>

namespace
{
struct SWrittenFileCloser
{
    void operator()(IFile *file) const
    {
        file->Close(IFile::Sync);
        delete file;
    }
};
}

bool WriteCacheFile(CBaseFileIO *fileIO, const std::string &cachePath, const std::string &content,
                    const char *openFailure, const char *writeFailure, SQXFileClientBlackboard &blackboard)
{
    std::unique_ptr<IFile, SWrittenFileCloser> file(
        fileIO != nullptr ? fileIO->OpenFile(cachePath, fileIO->m_cachePolicy, Write) : nullptr);
    if (!file)
        throw std::runtime_error(openFailure);
    // Opening for writing already left an empty file: an empty copy is valid and needs no write.
    if (content.empty())
        return true;
    const SFileIOResult result = file->WriteStringWithResult(content, IFile::Sync);
    if (result.code == 0)
        return true;

    blackboard.error = QXError(10, result.message, writeFailure, "", -1);
    const QXError &error = blackboard.error;
    BA_FileWebRequest::ReportNetworkingError("HTTP:FileWrite",
                                     StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.code,
                                                          error.type.c_str(), error.reason.c_str(), error.fix.c_str()),
                                     cachePath);
    return false;
}
