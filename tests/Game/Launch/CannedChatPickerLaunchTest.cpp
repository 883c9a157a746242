/*
 * Lays the phone form of the in-match chat over the running main menu and works it with simulated
 * taps, from the chat button through a phrase to the bubble of side 0. The screen gets its
 * placement and both sides' event managers from one data struct, which must be filled before
 * AddScreen. Each tap aims at the world centre its button reports, so every step follows the same
 * order: let frames run, read the centre, tap, then wait a bounded number of frames for the state
 * the tap causes.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace CannedChatPickerLaunchTests
{
// The button of the picker by name, or null.
CBaseButton *PickerButton(CCannedChatChoices *picker, const std::string &name)
{
    // A null entry is skipped before its name is read, and the first match wins if a name repeats.
    for (CBaseButton *button : picker->GetButtons())
        if (button != nullptr && button->GetName() == name)
            return button;
    return nullptr;
}

// The in-match chat over the main menu, tapped through the input path.
TEST(CannedChatPickerLaunch, TheChatButtonOpensThePickerAndAPhraseTapShowsInTheBubble)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    bundle->m_pProfile->m_social.ChatPacks = {0, 1};

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float midY = static_cast<float>(metrics->logicalHeight) * 0.5f;
    // Side 1's event manager lives on this stack and its address goes into sideEvents. The last
    // wait of the test sees the screen gone before it leaves scope.
    CEventManager opponent;
    SCannedChatScreenData data;
    data.localSide = 0;
    data.pickerPosition = CVec2(120.0f, midY);
    // The bubbles stand 80 units in from the left and right edges and 100 above the middle: on a
    // 480 by 320 screen that is (80, 60) and (400, 60).
    data.bubblePositions = {CVec2(80.0f, midY - 100.0f), CVec2(static_cast<float>(metrics->logicalWidth) - 80.0f,
                                                           midY - 100.0f)};
    data.sideEvents = {bundle->m_pEventManager, &opponent};
    auto *screen = dynamic_cast<CCannedChatScreen *>(
        GetScreenForParadigm("CannedChatScreen", eUserInterfaceParadigm_Phone, bundle));
    ASSERT_NE(screen, nullptr);
    driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("CannedChatScreen", 100000));
    CCannedChatChoices *picker = screen->GetChoices();
    ASSERT_NE(picker, nullptr);

    // The hit areas follow their drawables from the first processed frame.
    driver.RunFrames(2);
    CVec2 centre;
    ASSERT_TRUE(PickerButton(picker, CCannedChatChoices::kChatButtonName)->GetWorldCentre(centre));
    driver.TapAt(centre);
    ASSERT_TRUE(driver.RunUntil([&] { return picker->GetPanel()->GetState() == ePoppingState_Shown; }, 120));
    EXPECT_TRUE(screen->IsChoicesOpen());
    EXPECT_NE(PickerButton(picker, "Message_1"), nullptr);
    EXPECT_NE(picker->GetSwitcher(), nullptr);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("canned_chat_picker_open.png").empty());
    }

    ASSERT_TRUE(PickerButton(picker, "Message_1")->GetWorldCentre(centre));
    // The picker stands at x = 120, so a larger x means the phrase opened to its right.
    EXPECT_GT(centre.x, 120.0f);
    driver.TapAt(centre);
    ASSERT_TRUE(driver.RunUntil([&] { return !screen->IsChoicesOpen(); }, 120));
    // Tested as not hidden rather than shown, because the bubble may still be popping in on the
    // frame the picker closes.
    EXPECT_NE(screen->GetBubble(0)->GetPopper()->GetState(), ePoppingState_Hidden);
    // No input closes the chat: only the match's end (won or lost) does.
    CBaseScreen::MarkForClose(screen);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("CannedChatScreen") == nullptr; }, 30));
}
} // namespace CannedChatPickerLaunchTests
