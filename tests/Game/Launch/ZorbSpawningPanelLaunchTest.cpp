#include "Support/UI/LocalMatchOpening.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/GameSettings.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ZorbSpawningPanelLaunchTestDetail
{
constexpr int kPanelMenuFrames = 100000;
constexpr float kPanelFrameStep = 0.01f;

// A local match opened from the menu on a narrow phone, and the sending panel of its local side opened by the
// HUD's Zorbs button, sets unlocked and affordable, hold-to-repeat on.
class ZorbSpawningPanelLaunch : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedHold = Game::Settings::spam_zorbs_on_hold;
        Game::Settings::spam_zorbs_on_hold = true;
    }
    void TearDown() override { Game::Settings::spam_zorbs_on_hold = m_savedHold; }

    bool OpenPanel(CUIDriver &driver)
    {
        if (!NLocalMatchOpening::OpenLocalMatch(driver))
            return false;
        auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        CGameSystemPointers *local = match != nullptr ? match->GetBundle(0) : nullptr;
        opponent = match != nullptr ? match->GetGame(1) : nullptr;
        if (local == nullptr || opponent == nullptr || local->m_pGameProfile == nullptr)
            return false;
        // Every send the local player makes, as the match screen applied it.
        match->SetPanelActionObserver([this](std::uint64_t, const SPanelAction &action) { actions.push_back(action); });
        local->m_pGameProfile->m_money = 1000000.0;
        local->m_pRoundManager->m_roundNumber = 40;
        // The opponent's side is held still: the sets sent to it stay in its queue instead of walking out.
        opponent->SetPaused(true);
        return driver.Tap(CGameHudScreen::kName, "Zorbs") &&
               driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kPanelMenuFrames);
    }
    std::size_t Sent() const { return opponent->GetSide()->m_pRoundManager->GetIncomingQueue().size(); }
    void StepFrames(CUIDriver &driver, int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.RunFrameWithStep(kPanelFrameStep);
    }

    std::vector<SPanelAction> actions;
    CGame *opponent = nullptr;

private:
    bool m_savedHold = false;
};

TEST_F(ZorbSpawningPanelLaunch, ATapSendsOneSetAndAHeldFingerRepeatsAfterTheDelay)
{
    // The narrow phone's popup (the wide phone opens its side panel instead).
    CUIDriver::SOptions options;
    options.width = 960;
    options.height = 640;
    CUIDriver driver(options);
    ASSERT_TRUE(OpenPanel(driver));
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
    std::size_t sends = 0;
    for (const SPanelAction &action : actions)
        if (action.kind == SPanelAction::eKind::SendSet && action.name == "RedGroup1")
            ++sends;
    EXPECT_EQ(sends, Sent());
}
} // namespace ZorbSpawningPanelLaunchTestDetail
