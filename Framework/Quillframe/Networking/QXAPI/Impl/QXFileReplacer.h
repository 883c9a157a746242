#pragma once

#include <string>

class CBaseFileIO;
class CFilePolicy;
struct SFileIOResult;

// Suffix of the temporary copy a replaced file is written to, beside it, unless the caller names another.
constexpr const char *kQXReplacingSuffix = ".part";

// Replaces the file name of the policy with content: written whole to name + suffix, synced, read back and
// compared, then renamed over the old copy. On any failure the old copy stays as it was and the temporary copy
// is removed. *opened is false when the temporary copy could not be opened for writing.
SFileIOResult ReplaceFileContent(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy,
                                 const std::string &content, bool *opened = nullptr,
                                 const char *suffix = kQXReplacingSuffix);
