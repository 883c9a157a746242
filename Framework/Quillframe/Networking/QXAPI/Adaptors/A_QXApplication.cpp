#include "Networking/QXAPI/Adaptors/A_QXApplication.h"

#include "BaseApplication/AppClass.h"
#include "Platform/Shared/ScreenMetrics.h"

bool A_QXApplication::IsOnline()
{
    return m_app->GetConnectivity() != 0;
}

int32_t A_QXApplication::GetScreenWidth()
{
    return GetScreenMetrics()->fullLogicalWidth;
}

int32_t A_QXApplication::GetScreenHeight()
{
    return GetScreenMetrics()->fullLogicalHeight;
}

float A_QXApplication::GetScreenScale()
{
    return GetScreenMetrics()->pixelsPerLogicalUnit;
}

std::string A_QXApplication::GetLocale()
{
    return m_app->GetLanguage();
}

int32_t A_QXApplication::GetVersion()
{
    return m_app->GetVersion().GetValue();
}

int32_t A_QXApplication::GetAgeGate()
{
    return m_app->GetAgeGate();
}
