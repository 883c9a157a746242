/*
 * Writes a file into the cache by way of a temporary file, so that the cached copy is replaced as
 * a whole. WriteCacheFile makes the target folder, hands the content to ReplaceFileContent and
 * sorts failures into two kinds: an exception when nothing could be opened, an error on the
 * blackboard for what goes wrong later.
 */
#include "Networking/QXAPI/Impl/FileClientActions/QXFileCacheWriter.h"

#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Strings/StringHelper.h"

#include <stdexcept>

namespace
{
// Beside the cache's folders; its files are named by digests, as no cached file is.
constexpr const char *kTemporaryFolder = ".partial/";
}

// Hashing the whole path flattens its folders into one file name, so "a/x" and "b/x" get different
// temporary files while repeated writes of one path share the same one.
std::string GetCacheTemporaryName(const std::string &cachePath)
{
    return QXEndpoints::GetCacheKeyPrefix() + kTemporaryFolder + Md5Hex(cachePath);
}

bool WriteCacheFile(CBaseFileIO *fileIO, const std::string &cachePath, const std::string &content,
                    const char *openFailure, const char *writeFailure, SQXFileClientBlackboard &blackboard)
{
    if (fileIO == nullptr)
        throw std::runtime_error(openFailure);
    // The copy is moved into the cached file's folder, which the first file of a folder must make.
    const size_t slash = cachePath.rfind('/');
    // A path without a slash has no folder to make, and a name that fails the check gets none made
    // for it.
    if (slash != std::string::npos && CBaseFileIO::IsSafeRelativeName(cachePath))
        fileIO->CreateDirectoryForPath(fileIO->GetFullPath(Cache, cachePath.substr(0, slash)));
    // Tells the two failure kinds apart, which result.code alone would not do here.
    bool opened = false;
    const SFileIOResult result = ReplaceFileContent(*fileIO, cachePath, GetCacheTemporaryName(cachePath),
                                                    fileIO->m_cachePolicy, content, &opened);
    if (!opened)
        throw std::runtime_error(openFailure);
    if (result.code == 0)
        return true;

    blackboard.error = QXError(10, result.message, writeFailure, "", -1);
    const QXError &error = blackboard.error;
    BA_FileWebRequest::ReportNetworkingError("HTTP:FileWrite",
                                             StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.code,
                                                                  error.type.c_str(), error.reason.c_str(),
                                                                  error.fix.c_str()),
                                             cachePath);
    return false;
}
