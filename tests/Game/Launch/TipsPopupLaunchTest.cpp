#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/GameSystemPointers.h"
#include "Game/HintsAndTips.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/TipsScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <vector>

namespace TipsPopupLaunchTests
{
struct STipsPopupClosed : CObserver<CTipScreenClosedEvent>
{
    explicit STipsPopupClosed(CEventManager *events) { Subscribe(events); }
    void HandleEvent(CTipScreenClosedEvent *event, bool &) override { tips.push_back(event->m_tip); }
    std::vector<std::int32_t> tips;
};

// The first unseen tip of the mask, its title and text from the game's hints, closed by a tap on "Continue"
// after its flash: the tip is marked seen and its closing posted.
TEST(TipsPopupLaunch, TheFirstUnseenTipShowsAndContinueMarksItSeen)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    ASSERT_GE(CHintsAndTips::Instance()->GetTipCount(), 3u);
    bundle->m_pProfile->m_unlocks.TipsSeen = 1 << 1;
    STipsPopupClosed closed(bundle->m_pEventManager);
    auto *popup = dynamic_cast<CTipsScreen *>(GetScreenForParadigm("TipsPopup", eUserInterfaceParadigm_Phone, bundle));
    ASSERT_NE(popup, nullptr);
    auto *info = new STipsInfo();
    info->tipMask = (1u << 1) | (1u << 2);
    driver.GetGame().m_pScreenManager->AddScreen(popup, info, 0, -5.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, 600));
    EXPECT_EQ(popup->GetTipIndex(), 2);
    EXPECT_EQ(popup->GetShownText(), CHintsAndTips::Instance()->GetTipText(2));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("tips_popup.png").empty());
    }
    CFlashingButton *button = popup->GetContinueButton();
    ASSERT_NE(button, nullptr);
    CVec2 centre;
    ASSERT_TRUE(button->GetWorldCentre(centre));
    driver.TapAt(centre);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TipsPopup") == nullptr; }, 600));
    EXPECT_EQ(bundle->m_pProfile->m_unlocks.TipsSeen, (1 << 1) | (1 << 2));
    EXPECT_EQ(closed.tips, std::vector<std::int32_t> {2});
}
} // namespace TipsPopupLaunchTests
