/*
 * Runs the launched game through a UI driver to check how popups slide, dim, block input and
 * close, and when a blank screen lets touches through. The driver fixture brings the game to its
 * main menu and adds a screen that counts clicks on one button; each test then puts a popup or
 * blank screen over it, steps frames and reads that count. A second fixture needs no running game:
 * it sets the shared screen metrics and initialises a popup by hand to check its layout. Frame
 * counts in the tests stand for time at 1/60 s per frame, so they depend on the popup's opening
 * and closing durations.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace PopupAndBlankScreenTestDetail
{
constexpr int kPopupLoadFrames = 100000;
constexpr int kMenuFrames = 100000;
// Used both to place the button and to aim the taps, so moving it keeps the two in step.
const CVec2 kBelowButtonCentre(200.0f, 160.0f);

// A game screen under the popups with one named button, counting its clicks.
class CPopupBelowScreen : public CZorbsBaseScreen
{
public:
    CPopupBelowScreen() : CZorbsBaseScreen("BelowScreen", nullptr) {}
    void Init(IScreenData *data) override
    {
        CZorbsBaseScreen::Init(data);
        m_button = std::make_unique<CColouredButton>(m_pInput, "below", true, kBelowButtonCentre.x,
                                                     kBelowButtonCentre.y, 80.0f, 40.0f);
        m_button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(m_button.get());
    }
    void Uninit() override
    {
        // The screen was given a plain pointer to the button, so it has to drop that pointer
        // before the button is destroyed.
        RemoveButton(m_button.get());
        m_button.reset();
        CZorbsBaseScreen::Uninit();
    }
    void HandleInput(const GameTime &) override { ProcessButtons(this); }
    void ButtonPressed(CBaseButton *, SButtonCB &) override { ++clicks; }
    int clicks = 0;

private:
    std::unique_ptr<CColouredButton> m_button;
};

// A popup with a light panel on its content root that keeps the screens below from input.
class CPlainTestPopup : public CPopupScreenBase
{
public:
    // This flag is what makes taps miss the button below; the click counts of zero in the tests
    // rest on it.
    CPlainTestPopup() : CPopupScreenBase("TestPopup", nullptr) { AddFlags(eFlag_BlocksInput); }
    void Init(IScreenData *data) override
    {
        CPopupScreenBase::Init(data);
        auto *panel = new CColouredQuad(0.0f, 0.0f, 240.0f, 140.0f);
        panel->SetColourRGBA(230, 200, 120, 255, CColouredQuad::kAllCorners);
        GetContentRoot()->AddChild(panel);
    }
};

// The game launched up to its main menu, with a screen with a button below the test's screens.
class CPopupDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-started game.
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames) &&
                    m_driver.RunUntilMenuSettled(kMenuFrames));
        m_below = new CPopupBelowScreen();
        // Added with -5 while the tests' own screens use -10, which is how those come to lie over
        // this one.
        Manager()->AddScreen(m_below, nullptr, 0, -5.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BelowScreen", kPopupLoadFrames));
    }
    CScreenManager *Manager() { return m_driver.GetGame().m_pScreenManager; }
    CPlainTestPopup *OpenPopup()
    {
        auto *popup = new CPlainTestPopup();
        Manager()->AddScreen(popup, nullptr, 0, -10.0f);
        // ASSERT macros need a function returning void, so this one can only record the failure;
        // the caller still gets the pointer and carries on.
        EXPECT_TRUE(m_driver.RunUntilScreenRunning("TestPopup", kPopupLoadFrames));
        return popup;
    }

    // GoogleTest builds a new fixture for each test, so every test launches its own game and
    // starts with zero clicks.
    CUIDriver m_driver;
    CPopupBelowScreen *m_below = nullptr;
};

TEST_F(CPopupDriverTest, OpensClosesOnceAndShowsItsPanel)
{
    CPlainTestPopup *popup = OpenPopup();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);

    // 0.6 s: open, in place, fully dimmed behind.
    m_driver.RunFrames(36);
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_FLOAT_EQ(popup->GetSlide(), 0.0f);
    EXPECT_FLOAT_EQ(popup->GetContentRoot()->GetPosition().y, height * 0.5f);
    EXPECT_EQ(popup->GetBackdrop()->GetColour(0).a, 100);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("popup_open.png").empty());
    }

    // The popup keeps the button below from the tap.
    m_driver.TapAt(kBelowButtonCentre);
    EXPECT_EQ(m_below->clicks, 0);

    popup->SetPopupState(CPopupScreenBase::ePopup_Closing);
    // 14 frames are about 0.233 s, just short of the 0.25 s close, so the popup must still be
    // there with its content more than halfway out.
    m_driver.RunFrames(14);
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_GT(popup->GetSlide(), 0.5f);
    EXPECT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("TestPopup") == nullptr; }, 5));
    // The same tap now counts, which shows that the earlier zero came from the popup and not from
    // a tap that missed the button.
    m_driver.TapAt(kBelowButtonCentre);
    EXPECT_EQ(m_below->clicks, 1);
}

TEST_F(CPopupDriverTest, AnEarlyCloseRestartsTheSlideAndASecondCloseChangesNothing)
{
    CPlainTestPopup *popup = OpenPopup();
    m_driver.RunFrames(6);
    ASSERT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    EXPECT_GT(popup->GetSlide(), 0.5f) << "0.1 s into the opening the content is still low";

    popup->SetPopupState(CPopupScreenBase::ePopup_Closing);
    m_driver.RunFrames(1);
    // The closing run starts in place rather than where the opening had reached.
    EXPECT_LT(popup->GetSlide(), 0.01f);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // Slide is a fraction of the screen height: 0 rests the content at the centre, 1 puts it at
    // 1.5 heights, below the bottom edge.
    EXPECT_NEAR(popup->GetContentRoot()->GetPosition().y, height * (0.5f + popup->GetSlide()), 0.01f);

    m_driver.RunFrames(7);
    const float stateTime = popup->GetStateTime();
    const float slide = popup->GetSlide();
    // The repeated request comes 8 frames into the closing. Had it restarted the timer, the popup
    // would last until about frame 23, past the 18 frames this test allows in total.
    popup->SetPopupState(CPopupScreenBase::ePopup_Closing);
    EXPECT_FLOAT_EQ(popup->GetStateTime(), stateTime);
    EXPECT_FLOAT_EQ(popup->GetSlide(), slide);

    // Marked for close 0.25 s after the first request: 15 frames of 1/60 s, closed by the next.
    m_driver.RunFrames(6);
    // Fatal on failure because the next line dereferences the result.
    ASSERT_NE(m_driver.FindScreen("TestPopup"), nullptr);
    EXPECT_EQ(m_driver.FindScreen("TestPopup")->GetState(), CBaseScreen::eState_Running);
    EXPECT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("TestPopup") == nullptr; }, 4));
}

TEST_F(CPopupDriverTest, ATouchHeldAtUninitNeverReachesTheScreenBelow)
{
    CPlainTestPopup *popup = OpenPopup();
    m_driver.RunFrames(36);
    m_driver.PressAt(kBelowButtonCentre);
    m_driver.RunFrames(1);
    popup->SetPopupState(CPopupScreenBase::ePopup_Closing);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("TestPopup") == nullptr; }, 60));
    // The driver has not released the touch yet, so the input must have stopped reporting it as
    // down by the time the popup is gone.
    EXPECT_FALSE(m_driver.GetGame().m_pInput->IsTouchInState(0, CInput::eTouchState_Down));
    // Gives the screen below a frame with the finger still held, before the release that could
    // complete a click.
    m_driver.RunFrames(1);
    m_driver.ReleaseAt(kBelowButtonCentre);
    m_driver.RunFrames(2);
    EXPECT_EQ(m_below->clicks, 0);
}

TEST_F(CPopupDriverTest, ABlankScreenBlocksTouchesBelowOnlyWithTheFlag)
{
    auto *blank = new CBlankScreen(nullptr);
    // Placed well apart from the button below, so a tap on one cannot land on the other.
    auto *ownButton = new CColouredButton(m_driver.GetGame().m_pInput, "own", true, 420.0f, 100.0f, 60.0f, 30.0f);
    blank->GetRoot().AddChild(ownButton);
    struct SClickCounter : IButtonDelegate
    {
        void ButtonPressed(CBaseButton *, SButtonCB &) override { ++clicks; }
        int clicks = 0;
    } counter;
    // The counter is a local of this test, so the button must not report clicks after the test
    // body ends.
    ownButton->AddDelegate({0xF, eButtonEvent_Clicked, &counter});
    blank->AddButton(ownButton);
    Manager()->AddScreen(blank, nullptr, 0, -10.0f);
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kPopupLoadFrames));

    // By itself the blank screen takes no input from the screens below.
    m_driver.TapAt(kBelowButtonCentre);
    EXPECT_EQ(m_below->clicks, 1);
    // Its creator's buttons work.
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "own"));
    EXPECT_EQ(counter.clicks, 1);

    // Set while the screen is already running; the count below then has to stay at the 1 reached
    // earlier.
    blank->AddFlags(CBaseScreen::eFlag_BlocksInput);
    m_driver.TapAt(kBelowButtonCentre);
    EXPECT_EQ(m_below->clicks, 1);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("blank_screen_blocking.png").empty());
    }

    blank->RemoveButton(ownButton);
    CBaseScreen::MarkForClose(blank);
    m_driver.RunFrames(2);
    EXPECT_EQ(m_driver.FindScreen("BlankScreen"), nullptr);
}

// Restores the screen metrics the popup reads.
class CPopupBackdropTest : public ::testing::Test
{
protected:
    // The metrics are shared by the whole process. TearDown puts the copy back even after a failed
    // assertion, so later tests see the original sizes.
    void SetUp() override { m_saved = *GetScreenMetrics(); }
    void TearDown() override { *GetScreenMetrics() = m_saved; }
    SScreenMetrics m_saved;
};

TEST_F(CPopupBackdropTest, TheBackdropIsAtLeastSixteenNinthsOfTheHeight)
{
    struct Case
    {
        int width;
        int height;
        int fullWidth;
        float expected;
    };
    // The expected width is the larger of the full width and height * 16 / 9. For 512x384 that is
    // 682.7 against 512; for 568x320 the full width of 640 beats 568.9; for 480x320 568.9 beats
    // 480.
    const Case cases[] = {{512, 384, 512, 384.0f * 16.0f / 9.0f}, {568, 320, 640, 640.0f}, {480, 320, 480, 568.9f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->logicalWidth = c.width;
        metrics->logicalHeight = c.height;
        metrics->fullLogicalWidth = c.fullWidth;
        // No screen manager is involved here, so the test calls Init and Uninit itself, and the
        // metrics have to be set beforehand.
        CPlainTestPopup popup;
        popup.Init(nullptr);
        EXPECT_NEAR(popup.GetBackdrop()->GetWidth(), c.expected, 0.1f);
        EXPECT_FLOAT_EQ(popup.GetBackdrop()->GetHeight(), static_cast<float>(c.height));
        EXPECT_EQ(popup.GetBackdrop()->GetPosition(), CVec2(c.width * 0.5f, c.height * 0.5f));
        // Before any frame has run the content waits one full height below its resting place, and
        // the backdrop is still transparent.
        EXPECT_EQ(popup.GetContentRoot()->GetPosition(), CVec2(c.width * 0.5f, c.height * 1.5f));
        EXPECT_EQ(popup.GetBackdrop()->GetColour(0).a, 0);
        popup.Uninit();
    }
}
}
