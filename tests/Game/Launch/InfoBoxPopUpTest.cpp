/*
 * Drives an information popup inside the running game and checks its rise, its text wrapping and
 * the ways it closes. The fixture brings the game to a settled main menu, then each test calls
 * Open to add the box to the screen manager and steps the game through one driver. The opener is
 * both the box's extra button delegate and the observer of played sounds, so its counters show
 * whether a press got through and whether a close was heard.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Screens/InfoBoxPopUp.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace InfoBoxPopUpTestDetail
{
// Counts the presses handed to the opener and the "TAP" sounds requested meanwhile.
class CInfoBoxOpener : public IButtonDelegate
{
public:
    CInfoBoxOpener()
    {
        // The observer captures this and is held by a singleton, so the destructor has to clear it
        // before the counters go away.
        C_GameSFXManager::GetInstance()->SetPlayObserver(
            [this](std::int32_t id) { taps += id == C_GameSFXManager::GetSoundIndex("TAP"); });
    }
    ~CInfoBoxOpener() override { C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr); }
    void ButtonPressed(CBaseButton *, SButtonCB &) override { ++presses; }
    int presses = 0;
    int taps = 0;
};

// The width of a text on one line, in the font of another text object.
float InfoBoxLineWidth(const CTextObject &like, const std::string &text)
{
    // The probe gets the font but no wrap width, so only a line break inside the text could give
    // it a second line.
    CTextObject probe;
    probe.SetFont(like.GetFont());
    probe.SetText(text);
    probe.RefreshVertices();
    EXPECT_EQ(probe.GetLineCount(), 1u) << text;
    return probe.GetLineWidth(0);
}

// Every line fits the wrap width (its whole part, as the layout takes it), and no line could have taken the
// first word of the line after it.
void ExpectWrappedExactlyAt(CTextObject &text, float wrapWidth)
{
    // With a panel 601 wide, the title's 390.65 becomes 390 and the body's 450.75 becomes 450.
    const float limit = std::floor(wrapWidth);
    std::vector<std::string> lines;
    std::istringstream wrapped(text.GetWrappedText());
    for (std::string line; std::getline(wrapped, line);)
        lines.push_back(line);
    // With a single line the next-word check below would never run. A failure here returns from
    // this helper only, not from the calling test.
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i]);
        EXPECT_LE(InfoBoxLineWidth(text, lines[i]), limit);
        if (i + 1 < lines.size())
        {
            // If the next line is a single word, find gives npos and substr takes the whole line.
            const std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
            EXPECT_GT(InfoBoxLineWidth(text, lines[i] + " " + nextWord), limit);
        }
    }
}

class CInfoBoxPopUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", 100000) && m_driver.RunUntilMenuSettled(100000));
    }
    CInfoBoxPopUp *Open(bool withBuy)
    {
        SInfoBoxPopUpData data;
        data.title = "A rather long title that cannot fit on one line of the panel";
        data.body = "The body of the box explains the ability in several sentences, so that it has to wrap onto "
                    "more lines than one.";
        data.showBuyButton = withBuy;
        data.extraDelegate = &m_opener;
        // Only the deployment bar opens the box, and nothing in the game opens the bar.
        auto *box = dynamic_cast<CInfoBoxPopUp *>(
            GetScreenForParadigm("InfoBoxPopUp", eUserInterfaceParadigm_Phone, nullptr));
        EXPECT_NE(box, nullptr);
        // The box receives the address of a local, so the wait for the running screen has to
        // happen before Open returns. Running does not mean at rest: the box may still be rising
        // when the caller gets it.
        m_driver.GetGame().m_pScreenManager->AddScreen(box, &data, 0, -10.0f);
        EXPECT_TRUE(m_driver.RunUntilScreenRunning("InfoBoxPopUp", 100000));
        return box;
    }
    bool RunUntilGone()
    {
        // Searches by name, because the pointer from Open may no longer be valid once the screen
        // has closed.
        return m_driver.RunUntil([&] { return m_driver.FindScreen("InfoBoxPopUp") == nullptr; }, 30);
    }

    // Declared before the driver so that it is destroyed after it: the wrap test ends with the box
    // still open, and that box was given the opener's address.
    CInfoBoxOpener m_opener;
    CUIDriver m_driver;
};

TEST_F(CInfoBoxPopUpTest, BackIsIgnoredWhileRisingAndClosesWithTapAtRest)
{
    CInfoBoxPopUp *box = Open(true);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    EXPECT_FALSE(box->IsResting());
    // Rising: back is silent and the buttons are dead.
    m_driver.PressBack();
    m_driver.RunFrames(2);
    EXPECT_EQ(m_opener.taps, 0);
    EXPECT_EQ(m_driver.FindScreen("InfoBoxPopUp"), box);
    EXPECT_FALSE(box->IsResting());
    EXPECT_EQ(m_driver.FindScreen("ConfirmationScreen"), nullptr) << "the menu below asked to quit";
    // Tap succeeds even though the button is dead, so only the unchanged press count proves that
    // nothing was triggered.
    EXPECT_TRUE(m_driver.Tap("InfoBoxPopUp", "Buy"));
    EXPECT_EQ(m_opener.presses, 0);

    ASSERT_TRUE(m_driver.RunUntil([&] { return box->IsResting(); }, 20));
    EXPECT_FLOAT_EQ(box->GetPanel()->GetPosition().y, height * 0.5f);
    EXPECT_EQ(box->GetBackdrop()->GetColour(0).a, 128);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("info_box_open.png").empty());
    }
    // Title and body wrap onto further lines.
    EXPECT_NE(box->FindText("title")->GetWrappedText().find('\n'), std::string::npos);
    EXPECT_NE(box->FindText("body")->GetWrappedText().find('\n'), std::string::npos);

    // At rest the opener hears the buy button; the box stays.
    ASSERT_TRUE(m_driver.Tap("InfoBoxPopUp", "Buy"));
    // ButtonPressed counts every callback without looking at its kind, so one tap may add more
    // than one.
    EXPECT_GE(m_opener.presses, 1);
    EXPECT_TRUE(box->IsResting());

    // A child screen keeps the box open.
    auto *child = new CZorbsBaseScreen("InfoChild", nullptr);
    box->AddScreen(child, nullptr, 0, -1.0f);
    m_driver.PressBack();
    EXPECT_TRUE(box->IsResting());
    CBaseScreen::MarkForClose(child);
    // The child has to be gone before the next back press, or it would keep the box open again.
    ASSERT_TRUE(m_driver.RunUntil([&] { return box->GetChildren().empty(); }, 10));

    // Earlier steps may already have counted sounds, so the close is measured as a difference of
    // one.
    const int tapsBefore = m_opener.taps;
    m_driver.PressBack();
    EXPECT_EQ(m_opener.taps, tapsBefore + 1);
    EXPECT_FALSE(box->IsResting());
    EXPECT_TRUE(RunUntilGone());
}

TEST_F(CInfoBoxPopUpTest, TitleWrapsAtSixtyFiveAndBodyAtSeventyFiveHundredthsOfThePanel)
{
    CInfoBoxPopUp *box = Open(false);
    const float panelWidth = box->GetPanel()->GetScaledWidth();
    ASSERT_GT(panelWidth, 0.0f);
    CTextObject *title = box->FindText("title");
    CTextObject *body = box->FindText("body");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    // The generated face draws both texts.
    EXPECT_EQ(title->GetFont()->GetName(), "verodizu_44");
    EXPECT_EQ(body->GetFont()->GetName(), "verodizu_24");
    {
        // Both texts go through the same helper, so the trace names the one that failed.
        SCOPED_TRACE("title");
        ExpectWrappedExactlyAt(*title, 0.65f * panelWidth);
    }
    {
        SCOPED_TRACE("body");
        ExpectWrappedExactlyAt(*body, 0.75f * panelWidth);
    }
}

TEST_F(CInfoBoxPopUpTest, CloseTappedAtRestSinksTheBoxWithOneButton)
{
    CInfoBoxPopUp *box = Open(false);
    EXPECT_EQ(box->GetButtons().size(), 1u);
    // Buttons ignore taps while the box rises, so Close is tapped only at rest.
    ASSERT_TRUE(m_driver.RunUntil([&] { return box->IsResting(); }, 20));
    ASSERT_TRUE(m_driver.Tap("InfoBoxPopUp", "Close"));
    EXPECT_TRUE(RunUntilGone());
    // Unlike the back press, closing by the button requests no "TAP" sound. The count runs from
    // the fixture's construction, so zero covers the opening too.
    EXPECT_EQ(m_opener.taps, 0);
}
}
