/*
 * Replaces files so that a failure part way leaves the old content in place. ReplaceFileContent
 * writes a temporary copy, reads it back, renames it over the target and syncs the folder, in that
 * order. Failures come back as result codes that tell which step broke. MoveFileAside and
 * ReadStoredFile serve the reading side, keeping a missing file apart from one that does not read.
 */
#include "IO/File/FileReplacer.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

#include <memory>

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

SFileIOResult Failed(int code, const std::string &message)
{
    SFileIOResult result;
    result.code = code;
    result.message = message;
    return result;
}

// Whether the file holds exactly content (a full disk can take a buffered write and drop it at the sync).
bool HoldsExactly(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy, const std::string &content)
{
    // Opens the file anew instead of relying on the writer's result. Comparing lengths first
    // spares reading a copy that was cut short.
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(name, policy, Read));
    if (!file || file->GetFileLength() != content.size())
        return false;
    std::string read;
    return content.empty() || (file->ReadStringWithResult(read).code == 0 && read == content);
}
} // namespace

SFileIOResult WriteVerifiedFile(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy,
                                const std::string &content, bool *opened)
{
    SFileIOResult result;
    result.code = 0;
    result.bytesAttempted = content.size();
    {
        // The inner scope closes and syncs the file before HoldsExactly opens it again.
        std::unique_ptr<IFile, SWrittenFileCloser> file(fileIO.OpenFile(name, policy, Write));
        if (opened != nullptr)
            *opened = file != nullptr;
        if (!file)
            return Failed(2, "Failed to open file (" + name + ") for writing");
        // Opening for writing already left an empty file: an empty copy needs no write.
        if (!content.empty())
            result = file->WriteStringWithResult(content, IFile::Sync);
    }
    if (result.code == 0 && !HoldsExactly(fileIO, name, policy, content))
    {
        // The byte counts of the write are carried over, since Failed starts from a fresh result.
        const SFileIOResult written = result;
        result = Failed(kFileReplaceNotVerified, "The written copy '" + name + "' does not hold what was written");
        result.bytesAttempted = written.bytesAttempted;
        result.bytesTransferred = written.bytesTransferred;
    }
    return result;
}

SFileIOResult MoveFileOver(CBaseFileIO &fileIO, const std::string &from, const std::string &to,
                           const CFilePolicy &policy)
{
    // The rename comes first because the folder sync is what makes it last. The separate codes
    // tell the caller whether the move has already taken place.
    if (!fileIO.FileRename(from, to, policy))
        return Failed(kFileReplaceNotRenamed, "Could not move '" + from + "' over '" + to + "'");
    if (!fileIO.SyncFolderOf(to, policy))
        return Failed(kFileReplaceFolderNotSynced, "The folder of '" + to + "' could not be synced");
    SFileIOResult result;
    result.code = 0;
    return result;
}

SFileIOResult ReplaceFileContent(CBaseFileIO &fileIO, const std::string &name, const std::string &temporary,
                                 const CFilePolicy &policy, const std::string &content, bool *opened)
{
    bool madeCopy = false;
    SFileIOResult result = WriteVerifiedFile(fileIO, temporary, policy, content, &madeCopy);
    if (opened != nullptr)
        *opened = madeCopy;
    // Nothing was made: whatever stands at the temporary name is not this call's to remove.
    if (!madeCopy)
        return Failed(1, "Could not open '" + temporary + "' for writing");
    if (result.code == 0)
    {
        const SFileIOResult moved = MoveFileOver(fileIO, temporary, name, policy);
        if (moved.code == 0)
            return result;
        result = moved;
        // The rename has happened, so the new content already stands at the final name and there
        // is no temporary copy left to delete.
        if (moved.code == kFileReplaceFolderNotSynced)
            return result;
    }
    fileIO.FileDelete(temporary, policy);
    return result;
}

std::string MoveFileAside(CBaseFileIO &fileIO, const std::string &name, const std::string &aside,
                          const CFilePolicy &policy)
{
    std::string target = aside;
    // With aside "a.bad" the names tried are "a.bad", "a.bad.1" and so on up to "a.bad.999". The
    // loop can end on a name that is taken, so the test below checks once more before renaming.
    for (int number = 1; fileIO.FileExists(target, policy) && number < 1000; ++number)
        target = aside + "." + std::to_string(number);
    if (fileIO.FileExists(target, policy) || !fileIO.FileRename(name, target, policy))
    {
        QX_PRINT("%s does not read and could not be moved aside; it is kept as it is", name.c_str());
        return std::string();
    }
    // The result is not used: the file has been moved by now, and the caller needs its new name
    // either way.
    fileIO.SyncFolderOf(target, policy);
    QX_PRINT("%s does not read; it was moved aside as %s", name.c_str(), target.c_str());
    return target;
}

eStoredFileRead ReadStoredFile(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy,
                               std::string &text)
{
    // Testing existence first is what separates Missing from Unreadable, as a null from OpenFile
    // alone would not tell them apart.
    if (!fileIO.FileExists(name, policy))
        return eStoredFileRead::Missing;
    const std::unique_ptr<IFile> file(fileIO.OpenFile(name, policy, eFileOpenMode::Read));
    if (!file)
        return eStoredFileRead::Unreadable;
    const bool read = file->ReadString(text);
    file->Close(IFile::NoSync);
    return read ? eStoredFileRead::Read : eStoredFileRead::Unreadable;
}
