#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/ZorbButton.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/GameSettings.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"

#include <gtest/gtest.h>

namespace ZorbSpawningPanelLaunchTestDetail
{
constexpr int kPanelMenuFrames = 100000;
constexpr float kPanelFrameStep = 0.01f;

// The application at its menu with a live match built beside it, and the sending panel of the match's local
// side opened over the menu, sets unlocked and affordable, hold-to-repeat on.
class ZorbSpawningPanelLaunch : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedHold = Game::Settings::spam_zorbs_on_hold;
        Game::Settings::spam_zorbs_on_hold = true;
        start.towers = {"ZadiDaviv"};
    }
    void TearDown() override { Game::Settings::spam_zorbs_on_hold = m_savedHold; }

    bool OpenPanel(CUIDriver &driver, CHeadlessMatch &match)
    {
        CGameSystemPointers *local = match.GetScreen().GetBundle(start.localSide);
        opponent = match.GetScreen().GetGame(1 - start.localSide);
        if (local == nullptr || opponent == nullptr || local->m_pGameProfile == nullptr)
            return false;
        local->m_pGameProfile->m_money = 1000000.0;
        local->m_pRoundManager->m_roundNumber = 40;
        SZorbSpawningScreenData data;
        data.opponentGame = opponent;
        CZorbsBaseScreen *panel = GetScreenForParadigm(CZorbSpawningScreen::kName, eUserInterfaceParadigm_Phone, local);
        if (panel == nullptr)
            return false;
        driver.GetGame().m_pScreenManager->AddScreen(panel, &data, 0, -10.0f);
        return driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kPanelMenuFrames);
    }
    std::size_t Sent() const { return opponent->GetSide()->m_pRoundManager->GetIncomingQueue().size(); }
    void StepFrames(CUIDriver &driver, int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.RunFrameWithStep(kPanelFrameStep);
    }

    SMatchStart start;
    CGame *opponent = nullptr;

private:
    bool m_savedHold = false;
};

TEST_F(ZorbSpawningPanelLaunch, ATapSendsOneSetAndAHeldFingerRepeatsAfterTheDelay)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kPanelMenuFrames) &&
                driver.RunUntilMenuSettled(kPanelMenuFrames));
    auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindGameScreen(CMainMenuScreen::kName));
    ASSERT_NE(menu, nullptr);
    // The menu resets the touches on each change of state: hold no finger until its walk stops (offline it
    // waits in its start-up tasks).
    ASSERT_TRUE(driver.RunUntil(
        [menu] {
            return menu->GetMenuState() == CMainMenuScreen::eStartupTasks ||
                   menu->GetMenuState() == CMainMenuScreen::eIdle;
        },
        3000));
    const CTempFolder scratch("zg_sending_panel");
    SMatchRecording recording;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, &recording, nullptr,
                         driver.GetGame().m_pTextureManager);
    ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
    ASSERT_TRUE(OpenPanel(driver, match));
    auto *panel = dynamic_cast<CZorbSpawningScreen *>(driver.FindGameScreen(CZorbSpawningScreen::kName));
    ASSERT_NE(panel, nullptr);
    const std::vector<CZorbButton *> buttons = panel->GetSetButtons();
    ASSERT_EQ(buttons.size(), 6u); // the sets of ZorbSets.json, row by row
    EXPECT_EQ(buttons[5]->m_priceLabel->GetText(), "$1.5K");

    ASSERT_TRUE(driver.Tap(CZorbSpawningScreen::kName, CZorbButton::kName));
    driver.RunFrames(2);
    EXPECT_EQ(Sent(), 1u);

    CVec2 centre;
    ASSERT_TRUE(driver.FindButton(CZorbSpawningScreen::kName, CZorbButton::kName)->GetWorldCentre(centre));
    driver.PressAt(centre);
    StepFrames(driver, 70);
    EXPECT_EQ(Sent(), 1u); // nothing before 0.8 s
    StepFrames(driver, 25);
    EXPECT_GT(Sent(), 1u);
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    ASSERT_TRUE(driver.RunUntil([textures] { return textures->IsTextureLoaded(CZorbSpawningScreen::kSheet); },
                                kPanelMenuFrames));
    const std::string picture = driver.SaveScreenshot("zorb_sending_panel.png");
    EXPECT_FALSE(picture.empty());
    const std::size_t held = Sent();
    driver.ReleaseAt(centre);
    driver.RunFrames(2);
    EXPECT_EQ(Sent(), held + 1); // the release is a click too
    StepFrames(driver, 100);
    EXPECT_EQ(Sent(), held + 1);

    // A finger that drags the set list before the delay is a scroll: the hold repeats nothing while it stays.
    CDynamicScroller *scroller = panel->GetScroller();
    ASSERT_NE(scroller, nullptr);
    const CVec2 along = scroller->m_step.Normalised() * 40.0f;
    const std::size_t beforeDrag = Sent();
    driver.PressAt(centre);
    StepFrames(driver, 5);
    driver.MoveTo(centre + along * 0.5f);
    StepFrames(driver, 2);
    driver.MoveTo(centre + along);
    StepFrames(driver, 5);
    EXPECT_TRUE(scroller->IsDragging());
    StepFrames(driver, 120);
    EXPECT_EQ(Sent(), beforeDrag) << "a scroll drag stops the hold";
    driver.ReleaseAt(centre + along);
    StepFrames(driver, 2);
    // Every send reached the match as a recordable action of the set the button shows.
    std::size_t actions = 0;
    for (const SLocalCommand &command : recording.commands)
        if (command.action == "panel" && command.panel.kind == SPanelAction::eKind::SendSet &&
            command.panel.name == "RedGroup1")
            ++actions;
    EXPECT_EQ(actions, Sent());
}
} // namespace ZorbSpawningPanelLaunchTestDetail
