/*
 * Drives the alert, confirmation, input-blocking and text-entry popups inside the launched game
 * and checks what they answer, when they answer, and that they close. The fixture launches the
 * game, waits for a settled main menu and stacks each popup on it with a record filled in by the
 * test. Input then goes through the driver, frames are run, and the answers are read from
 * recording delegates or from a log shared by delegate and action. Many delegates are locals that
 * a popup points to, so a test waits for the popup to leave the screen tree before its delegate
 * goes out of scope. Pictures are taken and compared only where the driver has graphics.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/BaseKeyboard.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace GenericPopupsLaunchDetail
{
// An upper bound, not a duration: the waits end as soon as their condition holds, so a generous
// number costs time only when something hangs.
constexpr int kPopupsLoadFrames = 100000;
// Has to outlast both a button's flash and a popup's closing, since the same bound serves the
// waits for an answer and for a screen to go. At the 60 frames a second implied by 36 frames for
// 0.6 s, it is one second.
constexpr int kPopupsFlashFrames = 60;

// Hears the popups' answers: the pressed buttons' names, in order.
class CPopupsOpener : public IButtonDelegate
{
public:
    // Records synchronously, so a test can tell from the size of the list whether the answer came
    // during the input call or only after later frames.
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        // A null button is still recorded, under a name no real button has, so a call without a
        // button shows up in the comparison instead of crashing the test.
        answers.push_back(button != nullptr ? button->GetName() : "(none)");
        events.push_back(info.event);
        if (log != nullptr)
            log->push_back("delegate " + answers.back());
    }
    std::vector<std::string> answers;
    std::vector<uint32_t> events;
    // Not owned, and null unless a test cares about order. When it is the same vector the
    // confirmation's action writes to, the position of the entries proves who was told first.
    std::vector<std::string> *log = nullptr;
};

// Writes what it is told into a shared log and counts its deletion.
class CPopupsLoggingAction : public IConfirmationResultAction
{
public:
    // Keeps references, so the log and the counter must outlive the action, which is deleted by
    // the popup side and not by the test.
    CPopupsLoggingAction(std::vector<std::string> &log, int &deleted) : m_log(log), m_deleted(deleted) {}
    // Counts instead of setting a flag, so that a leak (0) and a double deletion (2) both differ
    // from the expected 1.
    ~CPopupsLoggingAction() override { ++m_deleted; }
    void OnYes() override { m_log.push_back("yes"); }
    void OnNo() override { m_log.push_back("no"); }

private:
    std::vector<std::string> &m_log;
    int &m_deleted;
};

// Counts calls instead of storing them, because the entry reports its text every frame and a list
// would grow with the frames run. Only the latest text is kept.
class CPopupsEntryDelegate final : public ITextInputScreenDelegate
{
public:
    virtual ~CPopupsEntryDelegate() = default;
    void TextChanged(const std::string &text) override
    {
        ++changes;
        last = text;
    }
    void TextCancelled() override { ++cancels; }
    void TextAccepted() override { ++accepts; }
    int changes = 0;
    int cancels = 0;
    int accepts = 0;
    std::string last;
};

// The mean brightness (0..255) of the picture's top left corner (8 by 8 pixels); -1 when unreadable.
double PopupsCornerBrightness(const std::string &path)
{
    // libpng's simplified reader requires a zeroed structure with the version set before the first
    // call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // An empty path is what the fixture's Screenshot returns without graphics, so it is treated
    // like a file that can't be read.
    if (path.empty() || !png_image_begin_read_from_file(&image, path.c_str()))
        return -1.0;
    // Must be set before the size is computed: it makes libpng convert any picture to four bytes a
    // pixel, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the index arithmetic below relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return -1.0;
    double sum = 0.0;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            // Row by row, four bytes a pixel: in a picture 100 wide, x = 2 and y = 1 give (100 +
            // 2) * 4 = byte 408. The picture must be at least 8 by 8 pixels, or the index leaves
            // the corner or the buffer.
            const uint8_t *p = &pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            // Red, green and blue weigh the same and alpha is ignored, so pure white counts 255
            // and black 0.
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / 64.0;
}

// A white screen under the popups, so that their backdrops' dimming shows in the pictures.
class CPopupsWhiteScreen : public CZorbsBaseScreen
{
public:
    CPopupsWhiteScreen() : CZorbsBaseScreen("PopupsWhiteScreen", nullptr)
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->fullLogicalWidth);
        const float height = static_cast<float>(metrics->logicalHeight);
        // Twice the logical size around the middle, so the white reaches past the edges and surely
        // covers the top left corner that PopupsCornerBrightness samples.
        m_quad = std::make_unique<CColouredQuad>(width * 0.5f, height * 0.5f, width * 2.0f, height * 2.0f);
        m_quad->SetColourRGBA(255, 255, 255, 255, CColouredQuad::kAllCorners);
    }
    void Draw() override { m_quad->Render(true); }

private:
    std::unique_ptr<CColouredQuad> m_quad;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own launched game,
// an empty log and a deletion count of 0.
class CGenericPopupsTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body, which is why the tests use
    // m_menu without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        // Running alone is not enough: the popups are opened over the menu only once it has
        // settled as well.
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kPopupsLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kPopupsLoadFrames));
        m_menu = m_driver.FindScreen("MainMenuScreen");
        ASSERT_NE(m_menu, nullptr);
        CTextInputScreen::ResetLastKeyboardLift();
        // The clipboard is set through a static call, so its text is not tied to one driver. The
        // paste test depends on finding it empty, since it first expects the paste button hidden.
        CUIDriver::SetClipboardText("");
    }

    // The generic popups under test, which many screens open with data of their own, opened over the menu with
    // the test's data and delegate.
    template <typename tScreen>
    tScreen *Open(const char *name, IScreenData *data)
    {
        // Goes through the game's screen factory by name, and the cast yields null if the factory
        // builds another type. The check is an EXPECT because GoogleTest's ASSERT macros can't be
        // used in a function that returns a value.
        auto *screen = dynamic_cast<tScreen *>(
            GetScreenForParadigm(name, eUserInterfaceParadigm_Phone, m_driver.GetGame().GetSystemPointers()));
        EXPECT_NE(screen, nullptr);
        // The record usually lives on the caller's stack: OpenAlert's is gone when OpenAlert
        // returns, so a popup must have taken what it needs by then.
        m_menu->AddScreen(screen, data, 0, -10.0f);
        // Running is the screen's state, not the popup's. Two frames after this an alert is still
        // in ePopup_Opening, so tests that need it open call RunUntilOpen afterwards.
        EXPECT_TRUE(m_driver.RunUntilScreenRunning(screen->GetName(), kPopupsLoadFrames));
        return screen;
    }
    // The suffix is appended to the button's name, so "_X" makes the button answer as "AlertOk_X"
    // and lets a test see that the answer came from its own alert.
    CAlertScreen *OpenAlert(IButtonDelegate *opener, const std::string &suffix = "_X")
    {
        SAlertScreenData data(opener, "NOTICE", "Something happened that you should know about.");
        data.sButtonNameSuffix = suffix;
        return Open<CAlertScreen>(CAlertScreen::kName, &data);
    }
    // With an action writing into m_log after the delegate (m_opener), which counts its deletions in m_deleted.
    CConfirmationScreen *OpenConfirmation(const std::string &suffix)
    {
        // Set before the popup opens, so the delegate's lines and the action's lines land in one
        // vector in the order they happen.
        m_opener.log = &m_log;
        // Ownership of the action passes to the popup with the record; the tests never delete it
        // and only watch m_deleted.
        SConfirmationScreenData data(&m_opener, new CPopupsLoggingAction(m_log, m_deleted), "QUESTION", "Are you sure?");
        data.sButtonNameSuffix = suffix;
        return Open<CConfirmationScreen>(CConfirmationScreen::kName, &data);
    }
    // The popup base's opening lasts 0.5 s; 0.6 s is well into the open state.
    void RunUntilOpen() { m_driver.RunFrames(36); }
    // Waits until no screen of that name is left. When two share a name, both must have been
    // marked for closing, or this runs out of frames and returns false.
    bool RunUntilGone(const std::string &name)
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(name) == nullptr; }, kPopupsFlashFrames);
    }
    // Returns an empty path without graphics, so callers must check it before comparing pictures.
    // With graphics, an empty path is a failure.
    std::string Screenshot(const std::string &file)
    {
        if (!m_driver.HasGraphics())
            return std::string();
        const std::string path = m_driver.SaveScreenshot(file);
        EXPECT_FALSE(path.empty()) << file;
        return path;
    }

    CUIDriver m_driver;
    CBaseScreen *m_menu = nullptr;
    CPopupsOpener m_opener;
    std::vector<std::string> m_log;
    int m_deleted = 0;
};
} // namespace GenericPopupsLaunchDetail

using namespace GenericPopupsLaunchDetail;

// The tap and the confirm key must behave alike: the button flashes first, the delegate is told
// once when the flash ends, and only then does the popup close.
TEST_F(CGenericPopupsTest, AlertTapAndConfirmKeyAnswerOnlyAfterTheFlash)
{
    struct Case
    {
        const char *how;
        bool byKey;
    };
    const Case cases[] = {{"tap", false}, {"key 265", true}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.how);
        CPopupsOpener opener;
        CAlertScreen *alert = OpenAlert(&opener);
        // The backdrop fades in, so it is still fully transparent when the screen has just started
        // running.
        EXPECT_EQ(alert->GetBackdrop()->GetColour(0).a, 0);
        RunUntilOpen();
        ASSERT_EQ(alert->GetPopupState(), CPopupScreenBase::ePopup_Open);
        if (entry.byKey)
            m_driver.PressSpecialKey(PopupParts::kConfirmKey);
        else
            ASSERT_TRUE(m_driver.Tap(CAlertScreen::kName, "AlertOk_X"));
        EXPECT_TRUE(alert->GetOkButton()->IsFlashing());
        EXPECT_TRUE(opener.answers.empty()) << "answered during the flash";
        ASSERT_TRUE(m_driver.RunUntil([&] { return !opener.answers.empty(); }, kPopupsFlashFrames));
        EXPECT_FALSE(alert->GetOkButton()->IsFlashing());
        EXPECT_EQ(opener.answers, std::vector<std::string>{"AlertOk_X"});
        EXPECT_EQ(opener.events, std::vector<uint32_t>{eButtonEvent_Clicked});
        EXPECT_EQ(alert->GetPopupState(), CPopupScreenBase::ePopup_Closing);
        EXPECT_TRUE(RunUntilGone(CAlertScreen::kName));
        // Checked again after the screen has gone, because closing must not produce a second
        // answer.
        EXPECT_EQ(opener.answers.size(), 1u);
    }
}

// The back key skips the flash and works even before the alert is open, unlike on a confirmation,
// which ignores it while opening.
TEST_F(CGenericPopupsTest, AlertBackAnswersEvenWhileOpeningAndADestroyedDelegateLeavesASilentClose)
{
    CPopupsOpener opener;
    CAlertScreen *alert = OpenAlert(&opener);
    m_driver.RunFrames(2);
    ASSERT_EQ(alert->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    m_driver.PressBackKey();
    EXPECT_EQ(opener.answers, std::vector<std::string>{"AlertOk_X"});
    EXPECT_EQ(alert->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    // A second back while closing tells the delegate again; the closing goes on.
    m_driver.PressBackKey();
    EXPECT_EQ(opener.answers, (std::vector<std::string>{"AlertOk_X", "AlertOk_X"}));
    EXPECT_EQ(alert->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    // The menu asks to quit through a confirmation screen, so finding none shows that neither back
    // press reached the menu.
    EXPECT_EQ(m_driver.FindScreen(CConfirmationScreen::kName), nullptr) << "the menu asked to quit";
    EXPECT_TRUE(RunUntilGone(CAlertScreen::kName));

    auto gone = std::make_unique<CPopupsOpener>();
    CAlertScreen *silent = OpenAlert(gone.get(), "_Gone");
    RunUntilOpen();
    // Destroys the delegate while the alert still refers to it. The tap that follows must flash
    // and close without calling it.
    gone.reset();
    ASSERT_TRUE(m_driver.Tap(CAlertScreen::kName, "AlertOk_Gone"));
    EXPECT_TRUE(m_driver.RunUntil([&] { return silent->GetPopupState() == CPopupScreenBase::ePopup_Closing; },
                                  kPopupsFlashFrames));
    EXPECT_TRUE(RunUntilGone(CAlertScreen::kName));
}

TEST_F(CGenericPopupsTest, AlertAnswersItselfOnlyWhenItsTimeIsPositiveAndOnlyOnce)
{
    struct Case
    {
        float seconds;
        int answerStep; // 0: never
    };
    // Steps of 0.5 s; 3.0 s run out in the sixth.
    const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {3.0f, 6}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.seconds);
        CPopupsOpener opener;
        SAlertScreenData data(&opener, "AUTO", "Closes by itself.");
        data.fAutoCloseTime = entry.seconds;
        // Keeps the alert open after it has answered, so the loop can go on past the sixth step
        // and show that the answer isn't repeated. The test then has to close the alert itself.
        data.bCloseOnPress = false;
        Open<CAlertScreen>(CAlertScreen::kName, &data);
        for (int step = 1; step <= 10; ++step)
        {
            m_driver.RunFrameWithStep(0.5);
            // For 3.0 s this expects 0 answers after steps 1 to 5 (2.5 s) and exactly 1 after
            // steps 6 to 10. For zero and negative times it stays 0 throughout.
            const size_t expected = entry.answerStep != 0 && step >= entry.answerStep ? 1u : 0u;
            ASSERT_EQ(opener.answers.size(), expected) << "after step " << step;
        }
        if (entry.answerStep != 0)
        {
            // No suffix was set in this record, so the button has its bare name.
            EXPECT_EQ(opener.answers.front(), "AlertOk");
        }
        CBaseScreen::MarkForClose(m_driver.FindScreen(CAlertScreen::kName));
        EXPECT_TRUE(RunUntilGone(CAlertScreen::kName));
    }
}

TEST_F(CGenericPopupsTest, ConfirmationYesTellsTheDelegateThenTheActionAndFreesItOnce)
{
    CConfirmationScreen *confirmation = OpenConfirmation("_S");
    EXPECT_TRUE(confirmation->HoldsAction());
    RunUntilOpen();
    ASSERT_TRUE(m_driver.Tap(CConfirmationScreen::kName, "ConfirmYes_S"));
    EXPECT_TRUE(m_log.empty()) << "answered during the flash";
    ASSERT_TRUE(m_driver.RunUntil([&] { return !m_log.empty(); }, kPopupsFlashFrames));
    // The order matters: the delegate is told before the action runs, and by the time the log is
    // seen the action has already been freed.
    EXPECT_EQ(m_log, (std::vector<std::string>{"delegate ConfirmYes_S", "yes"}));
    EXPECT_EQ(m_deleted, 1);
    EXPECT_FALSE(confirmation->HoldsAction());
    EXPECT_TRUE(RunUntilGone(CConfirmationScreen::kName));
    // The same count after the screen has been removed shows that its destruction doesn't free the
    // action again.
    EXPECT_EQ(m_deleted, 1);
}

TEST_F(CGenericPopupsTest, ConfirmationBackDoesNothingWhileOpeningAndAnswersNoWhenOpen)
{
    CConfirmationScreen *confirmation = OpenConfirmation("_Leave");
    m_driver.RunFrames(2);
    const CMainMenuScreen *menu = dynamic_cast<const CMainMenuScreen *>(m_menu);
    ASSERT_NE(menu, nullptr);
    // The size of the menu's state history is the witness that the menu didn't react: it must be
    // the same after all three back presses.
    const std::size_t menuHistory = menu->GetStateHistory().size();
    m_driver.PressBackKey();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(confirmation->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    // Nor did the menu below take it.
    EXPECT_EQ(m_driver.GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_EQ(menu->GetStateHistory().size(), menuHistory);
    RunUntilOpen();
    // No flash is waited for.
    m_driver.PressBackKey();
    EXPECT_EQ(m_log, (std::vector<std::string>{"delegate ConfirmNo_Leave", "no"}));
    EXPECT_EQ(m_deleted, 1);
    EXPECT_EQ(confirmation->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    // A second back while closing answers nothing more, and the menu below does not ask to quit.
    m_driver.PressBackKey();
    EXPECT_EQ(m_log, (std::vector<std::string>{"delegate ConfirmNo_Leave", "no"}));
    EXPECT_EQ(m_deleted, 1);
    EXPECT_EQ(confirmation->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    // A quit question from the menu would be a second confirmation screen, so a count of 1 means
    // that only the one under test exists.
    EXPECT_EQ(m_driver.GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_TRUE(RunUntilGone(CConfirmationScreen::kName));
    // Gives a late quit question two frames to appear before its absence is checked.
    m_driver.RunFrames(2);
    EXPECT_EQ(m_driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(menu->GetStateHistory().size(), menuHistory);
}

TEST_F(CGenericPopupsTest, ConfirmationClosedByADisconnectionAnswersNothingAndFreesItsAction)
{
    CConfirmationScreen *confirmation = OpenConfirmation("");
    m_driver.RunFrames(2);
    // The event is handled within the call: the popup is already closing though no frame has run
    // since, and it was still opening when the event came.
    m_driver.GetGame().m_pEventManager->SendEvent(
        new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
    EXPECT_EQ(confirmation->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_TRUE(RunUntilGone(CConfirmationScreen::kName));
    EXPECT_TRUE(m_log.empty());
    // No answer was given, yet the action is freed, so its lifetime doesn't depend on yes or no
    // being chosen.
    EXPECT_EQ(m_deleted, 1);
}

TEST_F(CGenericPopupsTest, ConfirmationStylesAndTheirPictures)
{
    struct Case
    {
        int style;
        float scale;
        const char *picture;
    };
    const Case cases[] = {{eConfirmationStyle_Lobby, 1.0f, "confirmation_lobby.png"},
                          {eConfirmationStyle_InGame, 1.0f, "confirmation_in_game.png"},
                          {eConfirmationStyle_MainMenu, 1.0f, "confirmation_main_menu.png"},
                          {eConfirmationStyle_MainMenu, 1.5f, "confirmation_main_menu_scaled.png"}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.picture);
        CPopupsOpener opener;
        // The action is optional; with a null one the confirmation has only its delegate to tell.
        SConfirmationScreenData data(&opener, nullptr, "QUIT ZORBS TD VORN",
                                     "Are you sure you want to leave the game?");
        data.eStyle = entry.style;
        data.fScale = entry.scale;
        CConfirmationScreen *confirmation = Open<CConfirmationScreen>(CConfirmationScreen::kName, &data);
        RunUntilOpen();
        if (entry.style == eConfirmationStyle_MainMenu)
        {
            // The note paper keeps its size whatever the scale.
            EXPECT_FLOAT_EQ(confirmation->GetFrame()->GetScaledWidth(), 330.0f);
            EXPECT_FLOAT_EQ(confirmation->GetFrame()->GetScaledHeight(), 230.0f);
        }
        // YES on the right, NO on the left, level with each other.
        EXPECT_GT(confirmation->GetYesButton()->GetPosition().x, 0.0f);
        // Button positions are relative to the popup's middle, so the sign of x alone tells the
        // side.
        EXPECT_LT(confirmation->GetNoButton()->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(confirmation->GetYesButton()->GetPosition().y, confirmation->GetNoButton()->GetPosition().y);
        if (entry.scale == 1.0f)
            Screenshot(entry.picture);
        CBaseScreen::MarkForClose(confirmation);
        EXPECT_TRUE(RunUntilGone(CConfirmationScreen::kName));
    }
}

TEST_F(CGenericPopupsTest, InputBlockersTakeTheirRecordsAndTheTextEventAndBlockWhatIsBelow)
{
    // Lies at -5, between the menu and the popups at -10, and stays for the whole test, so the
    // plain blocker's and the alert's pictures are dimmed from the same white.
    m_menu->AddScreen(new CPopupsWhiteScreen(), nullptr, 0, -5.0f);
    // No record: an empty line, no wheel, the light backdrop.
    CInputBlockScreen *plain = Open<CInputBlockScreen>(CInputBlockScreen::kName, nullptr);
    RunUntilOpen();
    EXPECT_EQ(plain->GetStatus()->GetText(), "");
    EXPECT_EQ(plain->GetWheel(), nullptr);
    EXPECT_EQ(plain->GetBackdrop()->GetColour(0).a, 100);
    const std::string blockerPicture = Screenshot("input_block_plain.png");
    CBaseScreen::MarkForClose(plain);
    ASSERT_TRUE(RunUntilGone(CInputBlockScreen::kName));

    // A record of another type counts as none.
    SAlertScreenData wrong(nullptr, "no", "record");
    // Left open while the next blocker opens, so that a single text event can be seen to reach
    // both.
    CInputBlockScreen *foreign = Open<CInputBlockScreen>(CInputBlockScreen::kName, &wrong);
    RunUntilOpen();
    EXPECT_EQ(foreign->GetWheel(), nullptr);
    EXPECT_EQ(foreign->GetBackdrop()->GetColour(0).a, 100);

    SInputBlockScreenData data;
    data.sText = "Fetching Leaderboard Rewards...";
    data.bShowLoadingWheel = true;
    data.bDarkBackdrop = true;
    CInputBlockScreen *second = Open<CInputBlockScreen>(CInputBlockScreen::kName, &data);
    RunUntilOpen();
    EXPECT_EQ(second->GetStatus()->GetText(), "Fetching Leaderboard Rewards...");
    ASSERT_NE(second->GetWheel(), nullptr);
    const float angle = second->GetWheel()->GetAngle();
    m_driver.RunFrames(20);
    EXPECT_NE(second->GetWheel()->GetAngle(), angle);
    EXPECT_EQ(second->GetBackdrop()->GetColour(0).a, 200);
    Screenshot("input_block_wheel.png");

    // One event changes both; an empty text clears the line.
    m_driver.GetGame().m_pEventManager->SendEvent(new CInputBlockScreenTextEvent("Almost there"));
    EXPECT_EQ(foreign->GetStatus()->GetText(), "Almost there");
    EXPECT_EQ(second->GetStatus()->GetText(), "Almost there");
    m_driver.GetGame().m_pEventManager->SendEvent(new CInputBlockScreenTextEvent(""));
    EXPECT_EQ(second->GetStatus()->GetText(), "");

    // Nothing below gets the back key: an alert under the blockers stays unanswered.
    CBaseScreen::MarkForClose(foreign);
    // Both blockers have the same name, so both are marked before waiting for that name to
    // disappear.
    CBaseScreen::MarkForClose(second);
    ASSERT_TRUE(RunUntilGone(CInputBlockScreen::kName));
    CPopupsOpener opener;
    OpenAlert(&opener);
    RunUntilOpen();
    const std::string alertPicture = Screenshot("alert.png");
    Open<CInputBlockScreen>(CInputBlockScreen::kName, nullptr);
    RunUntilOpen();
    m_driver.PressBackKey();
    // The tap itself succeeds, since it is sent to the place where the button lies, but the
    // blocker above takes it.
    ASSERT_TRUE(m_driver.Tap(CAlertScreen::kName, "AlertOk_X"));
    // As long as the bound given elsewhere for a flash to end in an answer, so an alert that had
    // taken the tap would have answered by now.
    m_driver.RunFrames(kPopupsFlashFrames);
    EXPECT_TRUE(opener.answers.empty());

    // The alert dims twice as much as a plain popup.
    if (!alertPicture.empty() && !blockerPicture.empty())
    {
        EXPECT_LT(PopupsCornerBrightness(alertPicture), PopupsCornerBrightness(blockerPicture));
    }
}

TEST_F(CGenericPopupsTest, TextEntryFollowsItsRulesAsTheUserTypes)
{
    struct Case
    {
        const char *name;
        STextInputScreenData data;
        std::vector<std::string> typed;
        int backspaces;
        std::vector<int> held;
        const char *expected;
        bool flashes;
    };
    // Leaves the delegate null because each case has its own, filled in later. A limit of -1 means
    // no limit.
    const auto record = [](int maxBytes, float maxWidth, float maxLines, int textCase) {
        STextInputScreenData data(nullptr, "", "Enter text...", "Done", maxBytes, 9, textCase, maxLines, maxWidth, 0,
                                  false);
        return data;
    };
    const std::string longWords = "many words typed into the entry until they fill more lines than it may hold ";
    // Limits count bytes while editing works on whole characters. At four bytes, "a\xc3\xa9" takes
    // three, a second two-byte character would make five and is refused with a flash, and "b"
    // still fits as the fourth. Three backspaces on "abcd\xc3\xa9" remove the two-byte character,
    // then d and c. The expected text is split before "b" because b is a hex digit and would
    // otherwise join the escape.
    const Case cases[] = {
        {"a space into an empty entry", record(-1, -1.0f, 1.0f, 0), {" "}, 0, {}, "", false},
        {"abcd at three bytes", record(3, -1.0f, 1.0f, 0), {"a", "b", "c", "d"}, 0, {}, "abc", true},
        {"upper case whatever is typed", record(-1, -1.0f, 1.0f, 1), {"a", "b", "c"}, 0, {}, "ABC", false},
        {"key 256 held", record(-1, -1.0f, 1.0f, 0), {"a"}, 0, {256}, "A", false},
        {"both case keys held", record(-1, -1.0f, 1.0f, 0), {"A"}, 0, {256, 257}, "a", false},
        {"three backspaces in a frame", record(-1, -1.0f, 1.0f, 0), {"abcd\xc3\xa9"}, 3, {}, "ab", false},
        {"backspace on an empty entry", record(-1, -1.0f, 1.0f, 0), {}, 2, {}, "", false},
        {"a\xc3\xa9 then \xc3\xa9 at four bytes, then more", record(4, -1.0f, 1.0f, 0),
         {"a\xc3\xa9", "\xc3\xa9", "b"}, 0, {}, "a\xc3\xa9" "b", true},
        {"a character the font lacks", record(-1, -1.0f, 1.0f, 0), {"a\xc3\xbcz"}, 0, {}, "az", false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CPopupsEntryDelegate delegate;
        STextInputScreenData data = entry.data;
        data.pDelegate = &delegate;
        // The entry under test with the test's record and delegate (the clan screens open it with theirs).
        auto *screen = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
        m_menu->AddScreen(screen, &data, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
        ASSERT_TRUE(CUIDriver::IsKeyboardShown());
        // Held before the typing and released only after the last frame, so the case keys are down
        // whenever the entry handles a text.
        for (int code : entry.held)
            m_driver.HoldSpecialKey(code);
        bool flashed = false;
        for (const std::string &text : entry.typed)
        {
            ASSERT_TRUE(m_driver.TypeText(text));
            m_driver.RunFrames(1);
            // The flash is brief, so it is collected after each text; looking only at the end
            // could miss it.
            flashed = flashed || screen->IsFlashing();
        }
        // No frame runs between the presses, so the entry has to handle all of them in the single
        // frame that follows.
        for (int i = 0; i < entry.backspaces; ++i)
            ASSERT_TRUE(m_driver.PressBackspace());
        m_driver.RunFrames(1);
        for (int code : entry.held)
            m_driver.ReleaseSpecialKey(code);
        EXPECT_EQ(screen->GetText(), entry.expected);
        EXPECT_EQ(delegate.last, entry.expected);
        EXPECT_EQ(flashed, entry.flashes);
        // An empty entry shows the placeholder, while GetText still reports the empty text.
        EXPECT_EQ(screen->GetShownText(), *entry.expected != '\0' ? entry.expected : "Enter text...");
        m_driver.PressBack();
        EXPECT_EQ(delegate.cancels, 1);
        // The delegate ends with this iteration, so the screen must be gone first.
        ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));
    }
}

TEST_F(CGenericPopupsTest, TextEntryLimitsWidthAndLinesAndPastesFiltered)
{
    struct Case
    {
        const char *name;
        float maxWidth;
        float maxLines;
    };
    const Case cases[] = {{"width 137", 137.0f, 1.0f}, {"three lines", -1.0f, 3.0f}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CPopupsEntryDelegate delegate;
        STextInputScreenData data(&delegate, "", "Search...", "Search", -1, 6, 0, entry.maxLines, entry.maxWidth, 0,
                                  false);
        // The entry under test with the test's record and delegate (the clan screens open it with theirs).
        auto *screen = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
        m_menu->AddScreen(screen, &data, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
        int flashes = 0;
        for (int i = 0; i < 240; ++i)
        {
            // Five letters and a space, repeated: 40 words in 240 steps, far more than either
            // limit allows, so some input must be refused.
            ASSERT_TRUE(m_driver.TypeText(i % 6 == 5 ? " " : "w"));
            m_driver.RunFrames(1);
            flashes += screen->IsFlashing() ? 1 : 0;
        }
        EXPECT_GT(flashes, 0);
        CTextObject *shown = screen->GetEntry();
        // Brings the line data up to date with the typed text before the line count and widths are
        // read.
        shown->RefreshVertices();
        if (entry.maxWidth > 0.0f)
        {
            float widest = 0.0f;
            for (uint32_t line = 0; line < shown->GetLineCount(); ++line)
                widest = std::max(widest, shown->GetLineWidth(line));
            EXPECT_LE(widest, entry.maxWidth);
            // Guards against an entry that stops too early: with a limit of 137 the widest line
            // must lie above 117 and at most at 137.
            EXPECT_GT(widest, entry.maxWidth - 20.0f);
        }
        else
        {
            // Exactly three: the text fills every permitted line and never starts a fourth.
            EXPECT_EQ(shown->GetLineCount(), 3u);
        }
        if (entry.maxLines <= 1.0f)
            Screenshot("text_entry.png");
        m_driver.PressBack();
        EXPECT_EQ(delegate.cancels, 1);
        ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));
    }
}

// A key pressed and released within one frame, both its events in the window system's queue before the frame
// reads it (a quick finger, a scripted keyboard): Return and keypad Enter accept the entry in that frame, Escape
// cancels it.
TEST_F(CGenericPopupsTest, TextEntryTakesAKeyPressedAndReleasedWithinOneFrame)
{
    struct SKey
    {
        const char *key;
        int accepts;
        int cancels;
    };
    const SKey keys[] = {{"return", 1, 0}, {"keypad-enter", 1, 0}, {"escape", 0, 1}};
    for (const SKey &key : keys)
    {
        SCOPED_TRACE(key.key);
        CPopupsEntryDelegate delegate;
        STextInputScreenData data(&delegate, "Quick", "Clan name...", "Done", -1, 9, 0, 1.0f, -1.0f, 0, false);
        auto *screen = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
        m_menu->AddScreen(screen, &data, 0, -10.0f);
        ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
        m_driver.RunFrames(5);
        std::string why;
        ASSERT_TRUE(m_driver.PressKeyThroughEvents(key.key, why)) << why;
        EXPECT_EQ(delegate.accepts, key.accepts);
        EXPECT_EQ(delegate.cancels, key.cancels);
        // Nothing was typed, so this shows that the delegate is told the initial text too, whether
        // the entry is then accepted or cancelled.
        EXPECT_EQ(delegate.last, "Quick");
        EXPECT_FALSE(CUIDriver::IsKeyboardShown());
        ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));
    }
    std::string why;
    // An unknown key name is refused with a reason, so a misspelt key in a test fails instead of
    // passing unnoticed.
    EXPECT_FALSE(m_driver.PressKeyThroughEvents("tab", why));
    EXPECT_NE(why.find("unknown key 'tab'"), std::string::npos) << why;
}

TEST_F(CGenericPopupsTest, TextEntryPastesTellsEveryFrameAcceptsAndCancelsWhenTheKeyboardGoes)
{
    CPopupsEntryDelegate delegate;
    STextInputScreenData data(&delegate, "ab", "Clan name...", "Done", -1, 9, 0, 1.0f, -1.0f, 0, false);
    data.vBannedCharacters = {'#'};
    // The entry under test with the test's record and delegate (the clan screens open it with theirs).
    auto *screen = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
    m_menu->AddScreen(screen, &data, 0, -10.0f);
    ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
    // No clipboard text: the paste button is popped out.
    m_driver.RunFrames(20);
    EXPECT_EQ(screen->GetPasteContainer()->GetState(), ePoppingState_Hidden);

    // Pasted text is filtered like typed text: banned and missing characters vanish.
    CUIDriver::SetClipboardText("c#d\xc3\xbc");
    // Gives the paste button time to notice the clipboard text and pop in fully.
    m_driver.RunFrames(20);
    EXPECT_EQ(screen->GetPasteContainer()->GetState(), ePoppingState_Shown);
    ASSERT_TRUE(m_driver.Tap(CTextInputScreen::kName, "PasteFromClipboard"));
    // From "c#d\xc3\xbc" the banned # and the character the font lacks drop out, so "cd" is
    // appended to the initial "ab".
    EXPECT_EQ(screen->GetText(), "abcd");
    // The shortcut with control held pastes too; without it "v" is typed.
    m_driver.HoldSpecialKey(259);
    ASSERT_TRUE(m_driver.TypeText("v"));
    m_driver.ReleaseSpecialKey(259);
    // The clipboard still holds the same text, so the filtered "cd" is appended once more and no
    // "v" appears.
    EXPECT_EQ(screen->GetText(), "abcdcd");
    m_driver.HoldSpecialKey(260);
    ASSERT_TRUE(m_driver.TypeText("x"));
    m_driver.ReleaseSpecialKey(260);
    // With this key held, "x" is neither typed nor does it change the text.
    EXPECT_EQ(screen->GetText(), "abcdcd");

    const int before = delegate.changes;
    m_driver.RunFrames(5);
    // The delegate is told once a frame even when the text hasn't changed, so five idle frames add
    // exactly five calls.
    EXPECT_EQ(delegate.changes, before + 5);

    // A line feed accepts with the text last told.
    ASSERT_TRUE(m_driver.TypeText("\n"));
    EXPECT_EQ(delegate.accepts, 1);
    EXPECT_EQ(delegate.last, "abcdcd");
    EXPECT_FALSE(CUIDriver::IsKeyboardShown());
    ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));

    // The platform's keyboard dismissed by the user cancels in the next frame.
    CPopupsEntryDelegate second;
    // The record is used again with its initial "ab", and only the delegate is exchanged, so the
    // counts of the three entries don't mix.
    data.pDelegate = &second;
    auto *other = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
    m_menu->AddScreen(other, &data, 0, -10.0f);
    ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
    ASSERT_NE(other->GetKeyboard(), nullptr);
    other->GetKeyboard()->Hide();
    // Hiding the keyboard tells the entry nothing by itself; the entry notices it when it is next
    // updated, hence 0 here and 1 a frame later.
    EXPECT_EQ(second.cancels, 0);
    m_driver.RunFrames(1);
    EXPECT_EQ(second.cancels, 1);
    EXPECT_EQ(second.accepts, 0);
    ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));

    // The Cancel button cancels.
    CPopupsEntryDelegate third;
    data.pDelegate = &third;
    auto *last = new CTextInputScreen(m_driver.GetGame().GetSystemPointers());
    m_menu->AddScreen(last, &data, 0, -10.0f);
    ASSERT_TRUE(m_driver.RunUntilScreenRunning(CTextInputScreen::kName, kPopupsLoadFrames));
    m_driver.RunFrames(20);
    ASSERT_TRUE(m_driver.Tap(CTextInputScreen::kName, "Cancel"));
    // Checked right after the tap, without waiting for a flash as the alert and confirmation
    // buttons need.
    EXPECT_EQ(third.cancels, 1);
    ASSERT_TRUE(RunUntilGone(CTextInputScreen::kName));
}
