#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace TitleOverlayLaunchTestDetail
{
constexpr int kTtMenuFrames = 100000;
constexpr int kTtSettleFrames = 600;
} // namespace TitleOverlayLaunchTestDetail

using namespace TitleOverlayLaunchTestDetail;

// The title over the menu: a repeated show starts its animation once, a hide during the show rewinds it and
// plays the hide from its start, and the notice is rebuilt only while shown.
TEST(TitleOverlayLaunch, ShowAndHideEventsPlayOnceAndInterruptEachOther)
{
    CUIDriver driver(CUIDriver::Headless());
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTitleOverlayScreen::kName, kTtMenuFrames));
    ASSERT_TRUE(driver.RunUntilMenuSettled(kTtMenuFrames));
    auto *title = dynamic_cast<CTitleOverlayScreen *>(driver.FindScreen(CTitleOverlayScreen::kName));
    ASSERT_NE(title, nullptr);
    CEventManager *events = driver.GetGame().GetSystemPointers()->m_pEventManager;
    std::string noticeText = "Notice 1.0";
    title->SetNoticeSource([&noticeText](int) { return noticeText; });

    events->SendEvent(new CHideTitleEvent());
    ASSERT_FALSE(title->IsTitleShown());
    driver.RunFrames(30);
    // Hidden: a changed notice is not rebuilt.
    const int builds = title->GetNoticeBuilds();
    noticeText = "Notice 2.0";
    driver.RunFrames(5);
    EXPECT_EQ(title->GetNoticeBuilds(), builds);
    EXPECT_NE(title->GetNotice()->GetText(), "Notice 2.0");

    // Two shows start the show animation once; the notice follows the next frame.
    const int shows = title->GetShowStarts();
    events->SendEvent(new CShowTitleEvent());
    events->SendEvent(new CShowTitleEvent());
    EXPECT_EQ(title->GetShowStarts(), shows + 1);
    EXPECT_TRUE(title->IsTitleShown());
    driver.RunFrames(1);
    EXPECT_EQ(title->GetNotice()->GetText(), "Notice 2.0");
    EXPECT_EQ(title->GetNoticeBuilds(), builds + 1);
    EXPECT_TRUE(title->GetTransitionHelper()->IsGroupRunning(title->GetShowGroup()));

    // A hide while the show still runs stops it and plays the hide from its start.
    const int hides = title->GetHideStarts();
    events->SendEvent(new CHideTitleEvent());
    EXPECT_EQ(title->GetHideStarts(), hides + 1);
    EXPECT_FALSE(title->GetTransitionHelper()->IsGroupRunning(title->GetShowGroup()));
    EXPECT_TRUE(title->GetTransitionHelper()->IsGroupRunning(title->GetHideGroup()));
    ASSERT_TRUE(driver.RunUntil([&] { return !title->GetTransitionHelper()->IsGroupRunning(title->GetHideGroup()); },
                                kTtSettleFrames));
    EXPECT_TRUE(title->GetPopOut()->IsShown());
    EXPECT_FALSE(title->GetPopIn()->IsShown());

    // Shown again, the pop-in logo is back.
    events->SendEvent(new CShowTitleEvent());
    ASSERT_TRUE(driver.RunUntil([&] { return !title->GetTransitionHelper()->IsGroupRunning(title->GetShowGroup()); },
                                kTtSettleFrames));
    EXPECT_TRUE(title->GetPopIn()->IsShown());
    EXPECT_FALSE(title->GetPopOut()->IsShown());
}
