#pragma once

// What the profile fuzz targets share: the tower-name table the document names tower types with, a file access
// over a temporary folder and the preparation of a profile that saves there and uploads nothing.
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "IO/File/BaseFileIO.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline const CFlagStringConvertor &FuzzTowerNames()
{
    static const CFlagStringConvertor names = []
    {
        CFlagStringConvertor built;
        FlagNames::RegisterTowerTables(built);
        return built;
    }();
    return names;
}

// "Document" files under documentRoot; "Cache" files under cacheRoot when one is given.
class CProfileFuzzFileIO : public CBaseFileIO
{
public:
    explicit CProfileFuzzFileIO(const std::string &documentRoot, const std::string &cacheRoot = "")
    {
        SetRootPath(Document, documentRoot);
        if (!cacheRoot.empty())
            SetRootPath(Cache, cacheRoot);
    }
    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &path) override
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return !error;
    }
};

// A new temporary folder named after the pattern's prefix, made once per process.
inline std::string MakeProfileFuzzFolder(const char *prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

// Empties the folder, keeping it.
inline void ClearProfileFuzzFolder(const std::string &folder)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

inline std::string ReadProfileFuzzFile(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// "Profile.save" in the directory given ("" the root), no device files, uploads refused.
inline void PrepareProfileForFuzz(CPlayerProfileV1 &profile, const std::string &directory)
{
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &FuzzTowerNames();
    profile.SetSystemPointers(nullptr, systems);
    profile.SetFileName("Profile.save");
    if (!directory.empty())
        profile.SetDirectory(directory, 0);
    profile.SetDeviceFilesEnabled(false);
    profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                           std::uint64_t, bool) { return false; });
}
