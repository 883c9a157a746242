#pragma once

// The one way files that must survive a crash are written: a temporary copy beside the file (same policy, same
// volume) written whole and synced, read back and compared, then renamed over the file in one atomic rename, and
// the folder synced so the rename itself survives a power cut. The old copy is never removed first.

#include <string>

class CBaseFileIO;
class CFilePolicy;
struct SFileIOResult;

// Result codes beside the write's own (IFile): the read-back differs, the rename failed, the folder sync failed.
inline constexpr int kFileReplaceNotVerified = 11;
inline constexpr int kFileReplaceNotRenamed = 12;
inline constexpr int kFileReplaceFolderNotSynced = 13;

// Writes content whole to name, synced, and reads it back: success only when the file holds exactly content.
// *opened is false when the file could not be opened for writing. A failed copy is left where it is.
SFileIOResult WriteVerifiedFile(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy,
                                const std::string &content, bool *opened = nullptr);

// Renames from over to in one rename (to is never removed first), then syncs their folder. On a failed rename
// both files stay as they were; on a failed folder sync the rename has happened but may not survive a power cut.
SFileIOResult MoveFileOver(CBaseFileIO &fileIO, const std::string &from, const std::string &to,
                           const CFilePolicy &policy);

// Replaces the file name of the policy with content through the temporary name: WriteVerifiedFile, then
// MoveFileOver. Until the rename the old copy stays as it was; the temporary copy is removed on a failure before
// the rename. *opened is false when the temporary copy could not be opened for writing.
SFileIOResult ReplaceFileContent(CBaseFileIO &fileIO, const std::string &name, const std::string &temporary,
                                 const CFilePolicy &policy, const std::string &content, bool *opened = nullptr);

// Moves a file that does not read out of the way as aside (aside + ".N", the first free N below 1000, when that
// name is taken), never over another file, and syncs the folder; either outcome is logged. The name it was moved
// to; empty when it could not be moved and stays where it is.
std::string MoveFileAside(CBaseFileIO &fileIO, const std::string &name, const std::string &aside,
                          const CFilePolicy &policy);

// How a file of the policy reads: missing, not readable now (which is not damage: it may read later), or read
// whole into text.
enum class eStoredFileRead
{
    Missing,
    Unreadable,
    Read,
};
eStoredFileRead ReadStoredFile(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy,
                               std::string &text);
