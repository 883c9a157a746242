#pragma once

#include "Networking/QXAPI/QXSDKApp.h"

class CApp;

// The device facts of the engine's application object, for the web-API session.
class A_QXApplication : public I_QXSDKApp
{
public:
    // The application is not owned.
    explicit A_QXApplication(CApp *app) : m_app(app) {}

    bool IsOnline() override;
    int32_t GetScreenWidth() override;
    int32_t GetScreenHeight() override;
    float GetScreenScale() override;
    std::string GetLocale() override;
    int32_t GetVersion() override;
    int32_t GetAgeGate() override;

private:
    CApp *m_app;
};
