#pragma once

#include <string>

class CBaseFileIO;
struct SQXFileClientBlackboard;

// Writes content as the cached file at cachePath ("Cache" policy); empty content leaves an empty file. Throws
// openFailure when the file cannot be opened; a failed write sets error 10 with writeFailure as its type,
// reports "HTTP:FileWrite" and answers false.
bool WriteCacheFile(CBaseFileIO *fileIO, const std::string &cachePath, const std::string &content,
                    const char *openFailure, const char *writeFailure, SQXFileClientBlackboard &blackboard);
