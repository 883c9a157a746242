#include "Networking/QXAPI/Impl/QXFileReplacer.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"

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
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(name, policy, Read));
    if (!file || file->GetFileLength() != content.size())
        return false;
    std::string read;
    return content.empty() || (file->ReadStringWithResult(read).code == 0 && read == content);
}
}

SFileIOResult ReplaceFileContent(CBaseFileIO &fileIO, const std::string &name, const std::string &temporary,
                                 const CFilePolicy &policy, const std::string &content, bool *opened)
{
    SFileIOResult result;
    result.code = 0;
    {
        std::unique_ptr<IFile, SWrittenFileCloser> file(fileIO.OpenFile(temporary, policy, Write));
        if (opened != nullptr)
            *opened = file != nullptr;
        // Nothing was made: whatever stands at the temporary name is not this call's to remove.
        if (!file)
            return Failed(1, "Could not open '" + temporary + "' for writing");
        // Opening for writing already left an empty file: an empty copy needs no write.
        if (!content.empty())
            result = file->WriteStringWithResult(content, IFile::Sync);
    }
    if (result.code == 0 && !HoldsExactly(fileIO, temporary, policy, content))
        result = Failed(11, "The written copy of '" + name + "' does not hold what was written");
    if (result.code == 0 && !fileIO.FileRename(temporary, name, policy))
        result = Failed(12, "Could not move the written copy over '" + name + "'");
    if (result.code != 0)
        fileIO.FileDelete(temporary, policy);
    return result;
}
