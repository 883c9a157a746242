#pragma once

// Log channel and analytics group names, indexed by category number.
enum eCategory
{
    eCategory_Global = 0,
    eCategory_AlwaysSend = 1,
    eCategory_Gameplay = 2,
    eCategory_Network = 3,
    eCategory_Account = 4,
    eCategory_Framework = 5,
    eCategory_Assert = 6,
    eCategory_Velo = 7,
    eCategory_Count = 8,
};

extern const char *const g_CategoryNames[eCategory_Count];
