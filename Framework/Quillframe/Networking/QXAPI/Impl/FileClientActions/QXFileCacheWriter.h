#pragma once

#include <string>

class CBaseFileIO;
struct SQXFileClientBlackboard;

// Replaces the cached file at cachePath ("Cache" policy) with content through ReplaceFileContent; empty content
// leaves an empty file. Throws openFailure when the file cannot be opened; any later failure sets error 10
// with writeFailure as its type, reports "HTTP:FileWrite" and answers false, the old copy left in place.
bool WriteCacheFile(CBaseFileIO *fileIO, const std::string &cachePath, const std::string &content,
                    const char *openFailure, const char *writeFailure, SQXFileClientBlackboard &blackboard);
