#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace PowerInfoPopupLaunchDetail
{
constexpr int kPowerInfoMenuFrames = 100000;
constexpr int kPowerInfoFrames = 600;

CPowerInfoPopup *OpenPowerInfo(CUIDriver &driver, const SPowerInfo *power)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CZorbsBaseScreen *screen = GetScreenForParadigm("PowerInfoPopup", GetDeviceUserInterfaceParadigm(), bundle);
    auto *popup = dynamic_cast<CPowerInfoPopup *>(screen);
    if (popup == nullptr)
    {
        delete screen;
        return nullptr;
    }
    SPowerInfoPopupData data(power);
    bundle->m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
    return popup;
}
} // namespace PowerInfoPopupLaunchDetail

using namespace PowerInfoPopupLaunchDetail;

TEST(PowerInfoPopupLaunch, ShowsThePowerAndClosesOnCloseButNotOnBackWhileOpening)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPowerInfoMenuFrames) &&
                driver.RunUntilMenuSettled(kPowerInfoMenuFrames));
    CPowerFactory *powers = driver.GetGame().GetSystemPointers()->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    const SPowerInfo *power = powers->GetInfoForType(powers->StringToFlag(0, "EconomyPower_CashInjection"));
    ASSERT_NE(power, nullptr);
    CPowerInfoPopup *popup = OpenPowerInfo(driver, power);
    ASSERT_NE(popup, nullptr);
    driver.RunFrames(1);
    EXPECT_FALSE(popup->HandleBackButton()) << "ignored while opening";
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), CPowerInfoPopup::TitleOf(powers, power));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "ECONOMYPOWER_CASHINJECTION");
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "description"), power->description);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("power_info_popup.png").empty());
    }
    ASSERT_TRUE(driver.Tap("PowerInfoPopup", "Close"));
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_FALSE(popup->HandleBackButton()) << "ignored while closing";
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}

TEST(PowerInfoPopupLaunch, AnUnknownPowerTypeShowsInvalidAndBackCloses)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPowerInfoMenuFrames) &&
                driver.RunUntilMenuSettled(kPowerInfoMenuFrames));
    SPowerInfo unknown;
    unknown.typeName = 4000;
    unknown.description = "A power the tables do not name.";
    CPowerInfoPopup *popup = OpenPowerInfo(driver, &unknown);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "INVALID");
    EXPECT_TRUE(popup->HandleBackButton());
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}
