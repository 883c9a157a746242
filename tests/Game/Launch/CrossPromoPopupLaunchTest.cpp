#include "Support/UI/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Data/VornSpecialEvents.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/attribution/QXAttribution.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CrossPromoLaunchDetail
{
constexpr int kPromoLoadFrames = 100000;

class CCrossPromoLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kPromoLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kPromoLoadFrames));
        m_deviceID = QXManager::Instance()->deviceID;
        QXManager::Instance()->deviceID = "promo-device";
        CVornSpecialEvents::SetAllowedURLHosts({"promo.test"});
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == "CrossPromoClick")
            {
                std::string keys;
                for (const auto &value : event.GetValues())
                    keys += value.first + "=" + value.second + ";";
                m_clicks.push_back(keys);
            }
            else if (event.GetName() == QXAttribution::kCrossPromoEvent)
                ++m_reports;
        });
        CCore::SetURLOpener([this](const std::string &url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        CCore::SetURLOpener(nullptr);
        CVornSpecialEvents::SetAllowedURLHosts({});
        QXManager::Instance()->deviceID = m_deviceID;
    }

    CCrossPromoPopup *Open(const std::string &url)
    {
        SCrossPromoPopupData data;
        data.sText = "Enjoying Zorbs TD Vorn?\nIf you are, check out another awesome Tavrock game!";
        data.sURL = url;
        data.sImage = "no_such_promo_picture";
        data.iTargetAppID = 77;
        auto *popup = static_cast<CCrossPromoPopup *>(
            GetScreenForParadigm("CrossPromoPopup", eUserInterfaceParadigm_Phone, m_driver.GetGame().GetSystemPointers()));
        m_driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
        EXPECT_TRUE(m_driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                      kPromoLoadFrames));
        m_driver.RunFrames(2);
        return popup;
    }
    bool Closed()
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(CCrossPromoPopup::kName) == nullptr; }, 120);
    }

    CUIDriver m_driver;
    std::string m_deviceID;
    std::vector<std::string> m_clicks;
    std::vector<std::string> m_opened;
    int m_reports = 0;
};
}

using namespace CrossPromoLaunchDetail;

TEST_F(CCrossPromoLaunchTest, GetItReportsTheClickAndOpensTheAddress)
{
    CCrossPromoPopup *popup = Open("https://promo.test/get");
    EXPECT_EQ(m_reports, 1) << "one view";
    // No picture for a texture the service never registered; the text at 0.88.
    EXPECT_EQ(popup->GetPicture(), nullptr);
    EXPECT_FLOAT_EQ(popup->FindText("text")->GetScale().x, 0.88f);
    // Both buttons 35 above the screen's bottom and 5 in from its sides.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float halfWidth = static_cast<float>(metrics->logicalWidth / 2);
    const float halfHeight = static_cast<float>(metrics->logicalHeight / 2);
    auto *back = static_cast<CFlashingButton *>(m_driver.FindButton(CCrossPromoPopup::kName, "Back"));
    auto *open = static_cast<CFlashingButton *>(m_driver.FindButton(CCrossPromoPopup::kName, "Open"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(back->GetPosition().y, halfHeight - 35.0f);
    EXPECT_FLOAT_EQ(open->GetPosition().y, halfHeight - 35.0f);
    EXPECT_NEAR(back->GetPosition().x - back->GetScaledWidth() * 0.5f, 5.0f - halfWidth, 0.5f);
    EXPECT_NEAR(open->GetPosition().x + open->GetScaledWidth() * 0.5f, halfWidth - 5.0f, 0.5f);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("cross_promo.png").empty());
    }

    ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Open"));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_clicks, std::vector<std::string>({"clicked=1;type=landscape;URL=https://promo.test/get;"}));
    EXPECT_EQ(m_reports, 2);
    EXPECT_EQ(m_opened, std::vector<std::string>({"https://promo.test/get"}));
}

TEST_F(CCrossPromoLaunchTest, BackAndTheDeviceBackReportNoClick)
{
    Open("https://promo.test/get");
    ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Back"));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_clicks, std::vector<std::string>({"clicked=0;type=landscape;URL=https://promo.test/get;"}));
    EXPECT_EQ(m_reports, 1);

    Open("https://promo.test/get");
    m_driver.PressBack();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_reports, 2);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CCrossPromoLaunchTest, AnAddressOffTheAllowListOpensNothing)
{
    for (const char *url : {"zorbs://x", "http://promo.test/get", "https://elsewhere.test/get"})
    {
        SCOPED_TRACE(url);
        Open(url);
        ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Open"));
        EXPECT_TRUE(Closed());
    }
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_clicks.size(), 3u);
}
