#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <cstdint>
#include <string>

// What the save-conflict screen is opened with: the downloaded server copy (folder and name in the storage the
// location number names) and the resolution the player's choice is handed to, exactly once. Whatever takes the
// server copy does so through the profile's verified adopt routine.
class SCloudProfileAvailableData : public IScreenData
{
public:
    static constexpr const char *kScreenName = "SaveDataScreen";
    // Location numbers of the file policies: 0 "Document", 1 "Cache", 5 "External".
    static constexpr std::int32_t kCacheLocation = 1;

    std::string sDirectory;
    std::string sFileName;
    std::int32_t iStorageLocation = kCacheLocation;
    QXConflictResolver_t fnResolve;
};
