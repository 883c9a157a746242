#pragma once

#include <string>

class CBaseFileIO;
struct SQXFileClientBlackboard;

// Where a cached file is written before it replaces the old copy: a folder of its own under the cache-key prefix,
// named by the digest of the cache path, so it never meets a cached file.
std::string GetCacheTemporaryName(const std::string &cachePath);

// Replaces the cached file at cachePath ("Cache" policy) with content through ReplaceFileContent; empty content
// leaves an empty file. Throws openFailure when the file cannot be opened; any later failure sets error 10
// with writeFailure as its type, reports "HTTP:FileWrite" and answers false, the old copy left in place.
bool WriteCacheFile(CBaseFileIO *fileIO, const std::string &cachePath, const std::string &content,
                    const char *openFailure, const char *writeFailure, SQXFileClientBlackboard &blackboard);
