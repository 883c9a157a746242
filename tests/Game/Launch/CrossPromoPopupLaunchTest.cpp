/*
 * Opens the cross-promotion popup over the main menu and checks its layout, its analytics and
 * which addresses it lets through to the system. The fixture swaps in an event sink and a URL
 * opener that record instead of sending, so each test opens the popup, presses a button and
 * compares the recorded clicks, reports and addresses. These hooks go in after the menu has
 * settled and come out in TearDown, since they capture the fixture. The device test stands apart
 * from the fixture and launches its own driver for each screen size.
 */
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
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

CCrossPromoPopup *OpenPromo(CUIDriver &driver, const std::string &url, const std::string &image)
{
    // A local handed over by pointer; it stays alive through the wait below and is gone once the
    // function returns.
    SCrossPromoPopupData data;
    data.sText = "Enjoying Zorbs TD Vorn?\nIf you are, check out another awesome Tavrock game!";
    data.sURL = url;
    data.sImage = image;
    data.iTargetAppID = 77;
    // Opened straight from its factory here; in the game the ad handler asks the main menu for it after a match.
    auto *popup = static_cast<CCrossPromoPopup *>(
        GetScreenForParadigm("CrossPromoPopup", eUserInterfaceParadigm_Phone, driver.GetGame().GetSystemPointers()));
    driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
    // An EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
    // popup that fails to open is thus recorded as a failure, but the caller still gets its
    // pointer.
    EXPECT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                kPromoLoadFrames));
    driver.RunFrames(2);
    return popup;
}

// Both buttons 35 above the screen's bottom and 5 in from its sides.
void ExpectPromoButtonsInTheCorners(CUIDriver &driver)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Positions are centres measured from the middle of the screen. At 480 x 320 the halves are
    // 240 and 160, so both buttons sit at y = 125, with Back's left edge at -235 and Open's right
    // edge at 235. Half the scaled width turns a centre into an edge, whatever the button's size.
    const float halfWidth = static_cast<float>(metrics->logicalWidth / 2);
    const float halfHeight = static_cast<float>(metrics->logicalHeight / 2);
    auto *back = static_cast<CFlashingButton *>(driver.FindButton(CCrossPromoPopup::kName, "Back"));
    auto *open = static_cast<CFlashingButton *>(driver.FindButton(CCrossPromoPopup::kName, "Open"));
    // These end this helper alone; the calling test carries on after a missing button.
    ASSERT_NE(back, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(back->GetPosition().y, halfHeight - 35.0f);
    EXPECT_FLOAT_EQ(open->GetPosition().y, halfHeight - 35.0f);
    EXPECT_NEAR(back->GetPosition().x - back->GetScaledWidth() * 0.5f, 5.0f - halfWidth, 0.5f);
    EXPECT_NEAR(open->GetPosition().x + open->GetScaledWidth() * 0.5f, halfWidth - 5.0f, 0.5f);
}

class CCrossPromoLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kPromoLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kPromoLoadFrames));
        // The device id lives in a singleton that outlasts the test, so the old one is kept for
        // TearDown to put back.
        m_deviceID = QXManager::Instance()->deviceID;
        QXManager::Instance()->deviceID = "promo-device";
        // Limits the accepted hosts to one, which the tests use both as the good address and, over
        // http, as a bad one.
        CVornSpecialEvents::SetAllowedURLHosts({"promo.test"});
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == "CrossPromoClick")
            {
                std::string keys;
                // Flattens the event's values in their given order into one string, such as
                // "clicked=1;type=landscape;URL=...;", so a single comparison covers keys, values
                // and order.
                for (const auto &value : event.GetValues())
                    keys += value.first + "=" + value.second + ";";
                m_clicks.push_back(keys);
            }
            else if (event.GetName() == QXAttribution::kCrossPromoEvent)
                ++m_reports;
        });
        CCore::SetURLOpener([this](const std::string &url) {
            // Keeps the address and answers true as if it had been opened, so no browser starts
            // during a test.
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture and sit in shared objects, so leaving them in
        // place would have later events write to a destroyed test.
        QFAnalytics::Instance()->SetEventSink(nullptr);
        CCore::SetURLOpener(nullptr);
        CVornSpecialEvents::SetAllowedURLHosts({});
        QXManager::Instance()->deviceID = m_deviceID;
    }

    CCrossPromoPopup *Open(const std::string &url) { return OpenPromo(m_driver, url, "no_such_promo_picture"); }
    bool Closed()
    {
        // Closing takes some frames, so this runs up to 120 of them until the screen can no longer
        // be found, and returns false if it is still there.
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
    ExpectPromoButtonsInTheCorners(m_driver);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("cross_promo.png").empty());
    }

    ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Open"));
    EXPECT_TRUE(Closed());
    // The click is recorded once, with the address exactly as it was given to the popup.
    EXPECT_EQ(m_clicks, std::vector<std::string>({"clicked=1;type=landscape;URL=https://promo.test/get;"}));
    EXPECT_EQ(m_reports, 2);
    EXPECT_EQ(m_opened, std::vector<std::string>({"https://promo.test/get"}));
}

TEST_F(CCrossPromoLaunchTest, BackAndTheDeviceBackReportNoClick)
{
    Open("https://promo.test/get");
    ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Back"));
    EXPECT_TRUE(Closed());
    // Back still sends the click event, but with clicked=0, and it adds no report: the one counted
    // is the view from opening.
    EXPECT_EQ(m_clicks, std::vector<std::string>({"clicked=0;type=landscape;URL=https://promo.test/get;"}));
    EXPECT_EQ(m_reports, 1);

    Open("https://promo.test/get");
    m_driver.PressBack();
    EXPECT_TRUE(Closed());
    // The device's back key sends no click event at all, so the single entry is still the one from
    // the Back button. The second report comes from opening the popup again.
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_reports, 2);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CCrossPromoLaunchTest, AnAddressOffTheAllowListOpensNothing)
{
    // Each address breaks the rule differently: a foreign scheme, the allowed host without https,
    // and https with another host. Passing one half of the rule is therefore not enough.
    for (const char *url : {"zorbs://x", "http://promo.test/get", "https://elsewhere.test/get"})
    {
        SCOPED_TRACE(url);
        Open(url);
        ASSERT_TRUE(m_driver.Tap(CCrossPromoPopup::kName, "Open"));
        EXPECT_TRUE(Closed());
    }
    EXPECT_TRUE(m_opened.empty());
    // A refused address still records its click, one for each of the three taps, and the popup
    // closes as usual.
    EXPECT_EQ(m_clicks.size(), 3u);
}

TEST(CrossPromoDevicesLaunch, ButtonsSitInTheBottomCornersAndAWidePictureFitsTheCard)
{
    struct SDevice
    {
        const char *label;
        int width, height;
        bool tablet;
        int logicalWidth, logicalHeight;
    };
    // Both devices have two pixels to a logical unit, but the tablet's logical screen is larger,
    // so the corner checks run against different halves: 240 x 160 and 256 x 192.
    const SDevice devices[] = {{"phone 480 x 320", 960, 640, false, 480, 320},
                               {"tablet 1024 x 768", 1024, 768, true, 512, 384}};
    for (const SDevice &device : devices)
    {
        SCOPED_TRACE(device.label);
        CUIDriver::SOptions options = CUIDriver::Headless();
        options.width = device.width;
        options.height = device.height;
        options.tablet = device.tablet;
        // A fresh game for each size, destroyed at the end of the pass, so neither metrics nor
        // textures carry over from the previous driver.
        CUIDriver driver(options);
        ASSERT_TRUE(driver.Launch());
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPromoLoadFrames) &&
                    driver.RunUntilMenuSettled(kPromoLoadFrames));
        // Confirms the device was set up as intended before the layout is measured against these
        // same metrics.
        ASSERT_EQ(GetScreenMetrics()->logicalWidth, device.logicalWidth);
        ASSERT_EQ(GetScreenMetrics()->logicalHeight, device.logicalHeight);
        // A picture the promotion service has downloaded, twice the card's picture width.
        CTexture *texture = driver.GetGame().m_pTextureManager->CreateTexture(
            "promo_picture_614", "promo_picture_614.png", eTextureType_PNG, eTextureSize_Low, false);
        ASSERT_NE(texture, nullptr);
        // Size and state are set by hand, so the popup finds a finished texture under this name
        // without a file being loaded. This has to happen before the popup opens and looks for its
        // picture.
        texture->SetSize(614, 300);
        texture->SetState(eTextureState_Finished);
        CCrossPromoPopup *popup = OpenPromo(driver, "https://promo.test/get", "promo_picture_614");
        ExpectPromoButtonsInTheCorners(driver);
        ASSERT_NE(popup->GetPicture(), nullptr);
        // The card's picture width is 307, so 307 / 614 gives 0.5, and the 300 height shrinks to
        // 150 if the scale is uniform.
        EXPECT_FLOAT_EQ(popup->GetPicture()->GetScale().x, 0.5f);
        EXPECT_FLOAT_EQ(popup->FindText("text")->GetScale().x, 0.88f);
        driver.PressBack();
        EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CCrossPromoPopup::kName) == nullptr; }, 120));
    }
}
