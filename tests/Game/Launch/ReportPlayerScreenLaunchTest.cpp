/*
 * Launches the whole game through a UI driver, opens the report popup over the settled main menu
 * and presses its controls as a player would. Each test judges the popup by two records the
 * fixture keeps: the analytics events caught by a sink, flattened to strings, and the button names
 * passed to the popup's delegate. Both are compared as whole vectors, so an extra, missing or
 * reordered entry fails the test. The records are read after the popup has gone, since the outcome
 * is complete only then.
 */
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReportPlayerLaunchDetail
{
// Upper bound in frames for reaching the menu, settling it and opening the popup. The waits end as
// soon as their condition holds, so the size costs time only on failure.
constexpr int kReportLoadFrames = 100000;

// The opener: hears which button answered.
class CReportOpener : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *button, SButtonCB &) override { presses.push_back(button->GetName()); }
    std::vector<std::string> presses;
};

// GoogleTest builds a new fixture for each test, so each one launches its own game and starts with
// empty records. Within a test the records add up over several popups.
class CReportPlayerLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kReportLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kReportLoadFrames));
        // The sink captures this, so it must not outlive the fixture; TearDown removes it.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool named, int group, unsigned) {
            if (event.GetName() != CReportPlayerScreen::kEventName)
                return;
            // A named event in group 1 starts as "1/1:", then each value is appended as key=value;
            // in the order the event holds them.
            std::string keys = std::to_string(named) + "/" + std::to_string(group) + ":";
            for (const auto &value : event.GetValues())
                keys += value.first + "=" + value.second + ";";
            m_events.push_back(keys);
        });
    }
    void TearDown() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    CReportPlayerScreen *Open(bool inGame, const std::string &opponentId, bool withDelegate = true)
    {
        SReportPlayerScreenData data;
        data.pButtonDelegate = withDelegate ? &m_opener : nullptr;
        data.reportedPlayer.playerId = opponentId;
        data.matchId = "abc";
        data.bInGame = inGame;
        data.bWonGame = false;
        auto *popup = static_cast<CReportPlayerScreen *>(
            GetScreenForParadigm(CReportPlayerScreen::kName, eUserInterfaceParadigm_Phone,
                                 m_driver.GetGame().GetSystemPointers()));
        m_driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
        // EXPECT is used because ASSERT needs a function returning void. A popup that fails to
        // open is recorded as a failure and the test carries on.
        EXPECT_TRUE(m_driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                      kReportLoadFrames));
        m_driver.RunFrames(2);
        return popup;
    }
    // Looks the popup up by name on each check, so no pointer to a screen that may already be
    // destroyed is touched.
    bool Closed()
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(CReportPlayerScreen::kName) == nullptr; }, 120);
    }

    CUIDriver m_driver;
    CReportOpener m_opener;
    std::vector<std::string> m_events;
};
} // namespace ReportPlayerLaunchDetail

using namespace ReportPlayerLaunchDetail;

TEST_F(CReportPlayerLaunchTest, ConfirmSendsOneReportAfterTheFlashAndTellsTheOpener)
{
    Open(false, "opp-7");
    EXPECT_EQ(m_driver.ReadText(CReportPlayerScreen::kName, "title"), "REPORT PLAYER");
    EXPECT_EQ(m_driver.ReadText(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName), "REPORT");
    EXPECT_EQ(m_driver.ReadText(CReportPlayerScreen::kName, CReportPlayerScreen::kCancelName), "CANCEL");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("report_player_lobby.png").empty());
    }
    ASSERT_TRUE(m_driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName));
    // The press waits for the flash: nothing is sent yet, and a second tap is not taken.
    EXPECT_TRUE(m_events.empty());
    // The result is ignored on purpose: the single event and single press expected below show that
    // the second tap had no effect.
    m_driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_events, std::vector<std::string>(
                            {R"(1/1:opponentID=opp-7;metaData={"matchID":"abc","wonGame":false};)"}));
    EXPECT_EQ(m_opener.presses, std::vector<std::string>({CReportPlayerScreen::kConfirmName}));
}

TEST_F(CReportPlayerLaunchTest, CancelAndBackSendNothingButReachTheOpener)
{
    Open(false, "opp-7");
    ASSERT_TRUE(m_driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kCancelName));
    EXPECT_TRUE(Closed());
    Open(true, "opp-7");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("report_player_in_game.png").empty());
    }
    m_driver.PressBack();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_events.empty());
    // One entry per popup: the first from tapping cancel, the second from Back, which reaches the
    // opener under the cancel button's name.
    EXPECT_EQ(m_opener.presses,
              std::vector<std::string>({CReportPlayerScreen::kCancelName, CReportPlayerScreen::kCancelName}));
}

TEST_F(CReportPlayerLaunchTest, ADisconnectClosesWithoutAReportAndAForeignIdIsSentAsUnknown)
{
    Open(false, "opp-7");
    m_driver.GetGame().m_pEventManager->SendEvent(
        new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_events.empty());
    // Unlike Back, a disconnect closes the popup without telling the opener.
    EXPECT_TRUE(m_opener.presses.empty());

    // No delegate: the report is still sent; an id that is no server id is reported as unknown.
    Open(false, "x\";drop", false);
    ASSERT_TRUE(m_driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName));
    EXPECT_TRUE(Closed());
    // The first popup left the record empty, so this one event is the second popup's. The quote
    // and semicolon in the id never reach the event, and the match data is unchanged.
    EXPECT_EQ(m_events, std::vector<std::string>(
                            {R"(1/1:opponentID=UNKNOWN;metaData={"matchID":"abc","wonGame":false};)"}));
}
