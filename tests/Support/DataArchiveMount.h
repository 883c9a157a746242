#pragma once

#include "Game/App/DataArchive.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include <string>

// Opens the program's data archive (where the generated layouts ship) and reads assets from it too; false when
// it does not open.
inline bool MountDataArchive(CDesktopFileIO &files)
{
    files.SetArchivePassword(DataArchive::GetPassword());
    const std::string archive = files.GetFullPath(Asset, DataArchive::kArchiveName);
    if (files.OpenArchive(archive, 0, Read) == nullptr)
        return false;
    files.m_assetPolicy.AddLocation(Archive, archive);
    return true;
}
