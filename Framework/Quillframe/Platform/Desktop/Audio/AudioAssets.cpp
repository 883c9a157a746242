/*
 * Loads a whole audio asset into memory, trying the exact name first and then the same stem with
 * each substitute extension.
 */
#include "Platform/Desktop/Audio/AudioAssets.h"

#include "IO/File/BaseFileIO.h"

#include <memory>

namespace
{
bool ReadWhole(CBaseFileIO &fileIO, const std::string &name, std::string &bytes)
{
    if (!fileIO.FileExists(name, fileIO.m_assetPolicy))
        return false;
    IFile *file = fileIO.OpenFile(name, fileIO.m_assetPolicy, Read);
    if (file == nullptr)
        return false;
    std::unique_ptr<IFile> owned(file);
    const SFileIOResult result = owned->ReadStringWithResult(bytes);
    owned->Close(IFile::NoSync);
    // An empty file counts as unreadable, so Read moves on to the next candidate.
    return result.code == 0 && !bytes.empty();
}
}

bool AudioAssets::Read(CBaseFileIO &fileIO, const std::string &file, std::string &bytes)
{
    if (file.empty())
        return false;
    const std::string path = kFolder + file;
    if (ReadWhole(fileIO, path, bytes))
        return true;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/hit" keeps its full name, while
    // "musicMain.mp3" is cut to "musicMain".
    const std::string stem = (dot == std::string::npos || dot < slash) ? path : path.substr(0, dot);
    for (const char *extension : {".ogg", ".wav"})
    {
        const std::string other = stem + extension;
        if (other != path && ReadWhole(fileIO, other, bytes))
            return true;
    }
    return false;
}
