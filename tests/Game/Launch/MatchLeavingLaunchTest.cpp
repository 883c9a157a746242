#include "Game/Launch/TutorialMatch.h"
#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Math/MathematicTypes/Vec2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace MatchLeavingLaunchTestDetail
{
constexpr int kMlMenuFrames = 100000;
constexpr int kMlOpenFrames = 600;
constexpr int kMlCloseFrames = 600;

// The answers of the question the back button opens over the match HUD (it names no suffix).
const std::string kMlNo = CConfirmationScreen::kNoPrefix;
const std::string kMlYes = CConfirmationScreen::kYesPrefix;

// A local offline match opened from the menu as the menu opens one.
class MatchLeavingLaunch : public testing::Test
{
protected:
    // A ghost match (played against a recording, offline): its HUD opens the in-match chat with it.
    bool OpenMatch()
    {
        if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kMlMenuFrames))
            return false;
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        bundle->m_pProfile->m_social.ChatPacks = {0};
        match = OpenLocalGhostMatch(driver, kMlOpenFrames);
        return match != nullptr && match->GetGame(0) != nullptr &&
               driver.FindScreen(CGameHudScreen::kName) != nullptr;
    }

    // Running and slid fully in, so its buttons take taps.
    bool QuestionOpen() const
    {
        const auto *question = dynamic_cast<const CPopupScreenBase *>(driver.FindScreen(CConfirmationScreen::kName));
        return question != nullptr && question->GetState() == CBaseScreen::eState_Running &&
               question->GetPopupState() == CPopupScreenBase::ePopup_Open;
    }

    // The in-match chat the HUD opened with the match, once it runs.
    CCannedChatScreen *RunningChat()
    {
        if (!driver.RunUntilScreenRunning(CCannedChatScreen::kName, kMlOpenFrames))
            return nullptr;
        CBaseScreen *chat = driver.FindScreen(CCannedChatScreen::kName);
        return chat != nullptr && chat->GetParent() == driver.FindScreen(CGameHudScreen::kName)
                   ? dynamic_cast<CCannedChatScreen *>(chat)
                   : nullptr;
    }

    // Taps the picker's button of that name through the input path.
    bool TapPicker(CCannedChatScreen &chat, const std::string &name)
    {
        for (CBaseButton *button : chat.GetChoices()->GetButtons())
        {
            CVec2 centre;
            if (button != nullptr && button->GetName() == name && button->GetWorldCentre(centre))
            {
                driver.TapAt(centre);
                return true;
            }
        }
        return false;
    }

    CUIDriver driver;
    CGameScreen *match = nullptr;
};
} // namespace MatchLeavingLaunchTestDetail

using MatchLeavingLaunchTestDetail::kMlCloseFrames;
using MatchLeavingLaunchTestDetail::kMlNo;
using MatchLeavingLaunchTestDetail::kMlOpenFrames;
using MatchLeavingLaunchTestDetail::kMlYes;
using MatchLeavingLaunchTestDetail::MatchLeavingLaunch;

// Back asks once whether to surrender; "no" plays on, "yes" surrenders, and the defeat shows as the match's result.
TEST_F(MatchLeavingLaunch, BackAsksToQuitNoPlaysOnAndYesEndsTheMatchInDefeat)
{
    ASSERT_TRUE(OpenMatch());
    // While the chat's phrase picker is open back opens no question; the chat itself is a side panel, so once its
    // picker is closed back asks.
    CCannedChatScreen *chat = RunningChat();
    ASSERT_NE(chat, nullptr);
    driver.RunFrames(2);
    ASSERT_TRUE(TapPicker(*chat, CCannedChatChoices::kChatButtonName));
    ASSERT_TRUE(driver.RunUntil([&] { return chat->GetChoices()->GetPanel()->GetState() == ePoppingState_Shown; },
                                kMlOpenFrames));
    ASSERT_TRUE(chat->IsChoicesOpen());
    EXPECT_FALSE(driver.SaveScreenshot("match_back_over_chat_picker.png").empty());
    // The picker takes the back request and closes; the match asks nothing.
    driver.PressBack();
    ASSERT_TRUE(driver.RunUntil([&] { return !chat->IsChoicesOpen(); }, kMlOpenFrames));
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr) << "no question over the open picker";

    driver.PressBack();
    ASSERT_TRUE(driver.RunUntil([&] { return QuestionOpen(); }, kMlCloseFrames));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), CGameHudScreen::kSurrenderTitle);
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "message"), CGameHudScreen::kSurrenderText);
    EXPECT_FALSE(driver.SaveScreenshot("match_quit_question.png").empty());

    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, kMlNo));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; },
                                kMlCloseFrames));
    EXPECT_FALSE(match->GetGame(0)->IsMatchOver()) << "no: the match goes on";

    driver.PressBack();
    ASSERT_TRUE(driver.RunUntil([&] { return QuestionOpen(); }, kMlCloseFrames));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, kMlYes));
    ASSERT_TRUE(driver.RunUntilScreenRunning("EndGameScreen", kMlOpenFrames)) << "the loss shows as a pop-up";
    EXPECT_TRUE(match->GetGame(0)->IsMatchOver());
    auto *result = dynamic_cast<CEndGameScreen *>(driver.FindScreen("EndGameScreen"));
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->GetData().won);
    EXPECT_EQ(result->GetParent(), driver.FindScreen(CGameHudScreen::kName)) << "shown over the match's HUD";
    ASSERT_TRUE(driver.RunUntil([&] { return result->GetState() == CEndGameScreen::eState_Waiting; }, kMlOpenFrames));
    driver.RunFrames(60);
    EXPECT_FALSE(driver.SaveScreenshot("match_quit_defeat.png").empty());

    // Home leaves the match for the plain menu behind the loading screen; the match screen is taken down.
    CFlashingButton *home = result->GetButton("Home");
    ASSERT_NE(home, nullptr);
    CVec2 centre;
    ASSERT_TRUE(home->GetWorldCentre(centre));
    driver.TapAt(centre);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("GameScreen") == nullptr; }, kMlOpenFrames));
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMlOpenFrames));
    EXPECT_EQ(driver.FindScreen("TowersShopScreen"), nullptr);
}
