#include "Networking/QXAPI/Adaptors/A_QXApplication.h"

#include "BaseApplication/AppClass.h"
#include "Graphics/Management/TextureLoaderListener.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Version/VersionNumber.h"

#include "Support/TestPlatform.h"

#include <gtest/gtest.h>

namespace
{
class CAdaptorApp : public CApp
{
public:
    CAdaptorApp() { SetPlatform(std::make_unique<CTestPlatform>()); }
    std::string GetApplicationName() override { return "adaptorapp"; }
};
}

TEST(A_QXApplication, AnswersFromTheApplication)
{
    CAdaptorApp app;
    A_QXApplication adaptor(&app);

    app.SetConnectivity(0);
    EXPECT_FALSE(adaptor.IsOnline());
    app.SetConnectivity(2);
    EXPECT_TRUE(adaptor.IsOnline());

    EXPECT_EQ(adaptor.GetLocale(), "en");
    EXPECT_EQ(adaptor.GetAgeGate(), -1);
    app.SetVersion(SVersionNumber::ValueFromText("2.5.1"));
    EXPECT_NE(adaptor.GetVersion(), 0);
    EXPECT_EQ(adaptor.GetVersion(), SVersionNumber::ValueFromText("2.5.1"));

    SScreenMetrics *metrics = GetScreenMetrics();
    const SScreenMetrics saved = *metrics;
    metrics->fullLogicalWidth = 568;
    metrics->fullLogicalHeight = 320;
    metrics->pixelsPerLogicalUnit = 2.0f;
    EXPECT_EQ(adaptor.GetScreenWidth(), 568);
    EXPECT_EQ(adaptor.GetScreenHeight(), 320);
    EXPECT_EQ(adaptor.GetScreenScale(), 2.0f);
    *metrics = saved;
}

TEST(A_QXApplication, SessionOwnsTheAdaptor)
{
    CAdaptorApp app;
    QXManager manager;
    manager.GetSession()->SetApplication(new A_QXApplication(&app));
    ASSERT_NE(manager.GetSession()->GetApplication(), nullptr);
    EXPECT_EQ(manager.GetSession()->GetApplication()->GetAgeGate(), -1);
}
