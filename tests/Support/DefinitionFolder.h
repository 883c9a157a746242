#pragma once

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolder.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The definitions only tests read (weapon variants, status rows, a test Zorb, a server's room settings), kept
// out of the program's tree under the same names ("Assets/JSON/...").
inline const std::string kTestDefinitionRoot = std::string(QF_SOURCE_DIR) + "/tests/fixtures/definitions/";

// Lets the file access find those test definitions before the program's own assets.
inline void AddTestDefinitions(CBaseFileIO &fileAccess)
{
    fileAccess.m_assetPolicy.AddLocation(Folder, kTestDefinitionRoot);
}

// A temp folder that the file access reads "Assets" from, for definitions a test writes itself.
class CDefinitionFolder
{
public:
    CDefinitionFolder()
    {
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", m_folder.Path().string());
    }

    // Writes the text at the path, relative to the folder ("Assets/JSON/...").
    void Write(const std::string &path, const std::string &text) const
    {
        m_folder.Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    }

    CDesktopFileIO *FileIO() const { return m_fileIO.get(); }

private:
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};
