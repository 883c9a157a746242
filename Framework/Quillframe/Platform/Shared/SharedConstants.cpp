#include "Platform/Shared/SharedConstants.h"

const char *const g_CategoryNames[eCategory_Count] = {
    "global", "alwaysSend", "gameplay", "network", "account", "framework", "assert", "velo",
};
