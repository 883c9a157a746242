#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/HintsAndTips.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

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
// Opened directly: every tip the game posts names one tip, so no input brings a mask of two with one seen.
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
        CaptionLayout::ExpectCaptionsCentred({popup->GetContinueButton()});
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

// The tutorial's first tip, shown by its match as QUICK PLAY starts it before the tutorial was played: its text
// from the game's hints, closed by a tap on "Continue" after its flash: the tip is marked seen and its closing
// posted, and the tutorial goes on to its next tip.
TEST(TipsPopupLaunch, TheTutorialMatchShowsItsFirstTipAndContinueMarksItSeen)
{
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    json_spirit::mValue rooms;
    ASSERT_TRUE(json_spirit::read(R"([{"name": "Tutorial", "gameMode": "Assault", "entryCost": 0, "payout": 0,
        "enabled": true, "hidden": true, "RuleSet": "Tutorial", "ImageIndex": 0}])",
                                  rooms));
    ASSERT_TRUE(driver.GetGame().GetSystemPointers()->m_pRoomList->RebuildCache(rooms.get_array(), true));
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "QuickPlay"));
    CTipsScreen *popup = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        popup = dynamic_cast<CTipsScreen *>(driver.FindScreen("TipsPopup"));
        return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
    }));
    ASSERT_NE(driver.FindScreen("GameScreen"), nullptr);
    CGameSystemPointers *bundle = popup->GetSystemPointers();
    ASSERT_NE(bundle, nullptr);
    STipsPopupClosed closed(bundle->m_pEventManager);
    const std::int32_t seen = bundle->m_pProfile->m_unlocks.TipsSeen;
    EXPECT_EQ(seen & 1, 0);
    EXPECT_EQ(popup->GetTipIndex(), 0);
    EXPECT_EQ(popup->GetShownText(), CHintsAndTips::Instance()->GetTipText(0));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("tips_popup_tutorial.png").empty());
    }
    CFlashingButton *button = popup->GetContinueButton();
    ASSERT_NE(button, nullptr);
    CVec2 centre;
    ASSERT_TRUE(button->GetWorldCentre(centre));
    driver.TapAt(centre);
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *shown = dynamic_cast<CTipsScreen *>(driver.FindScreen("TipsPopup"));
            return shown == nullptr || shown->GetTipIndex() != 0;
        },
        600));
    EXPECT_EQ(bundle->m_pProfile->m_unlocks.TipsSeen, seen | 1);
    EXPECT_EQ(closed.tips, std::vector<std::int32_t> {0});
    EXPECT_TRUE(driver.RunUntil(
        [&] {
            auto *next = dynamic_cast<CTipsScreen *>(driver.FindScreen("TipsPopup"));
            return next != nullptr && next->GetTipIndex() == 1;
        },
        600));
}
} // namespace TipsPopupLaunchTests
