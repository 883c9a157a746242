#pragma once

#include "IO/File/BaseFileIO.h"

#include <string>

// The Linux desktop's file access. Roots:
//   Asset    - the folder that holds the program's "Assets" folder: by default
//              the executable's folder, or the one given (see below).
//   Document - $XDG_DATA_HOME/<application> (default ~/.local/share/<application>).
//   Cache    - $XDG_CACHE_HOME/<application> (default ~/.cache/<application>).
//   Temp     - the system's temporary folder ($TMPDIR or /tmp).
// Document and Cache are made when first written to, private to the user
// (folders 0700); files created under Document get mode 0600.
class CDesktopFileIO : public CBaseFileIO
{
public:
    // assetFolder: the folder holding "Assets", or the "Assets" folder itself;
    // empty for the default (SetDefaultAssetFolder, else next to the executable).
    explicit CDesktopFileIO(const std::string &applicationName, const std::string &assetFolder = "");

    // Read by constructors that are given no asset folder; the shell sets it from
    // its command line before the application creates its file access.
    static void SetDefaultAssetFolder(const std::string &assetFolder);
    static std::string GetDefaultAssetFolder();

    uint64_t GetFreeDiskSpace(const std::string &path) const override;
    SFileIOResult CreateEmptyFile(const std::string &name, const CFilePolicy &policy, uint64_t size) override;
    bool CreateDirectoryForPath(const std::string &path) override;
};
