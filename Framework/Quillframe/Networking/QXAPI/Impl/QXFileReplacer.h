#pragma once

#include <string>

class CBaseFileIO;
class CFilePolicy;
struct SFileIOResult;

// Replaces the file name of the policy with content: written whole to temporary (a name of the same policy, on the
// same volume), synced, read back and compared, then renamed over the old copy. On any failure the old copy stays
// as it was and the temporary copy is removed. *opened is false when the temporary copy could not be opened for
// writing.
SFileIOResult ReplaceFileContent(CBaseFileIO &fileIO, const std::string &name, const std::string &temporary,
                                 const CFilePolicy &policy, const std::string &content, bool *opened = nullptr);
