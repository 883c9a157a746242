#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"
#include "Game/UI/Screens/Menu/Powers/PowersTowersZorbsMenuScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MenuPageLayoutLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

// The menu's pages with their big buttons, in the order a player reaches them from the idle menu.
struct SPage
{
    const char *screen;
    std::vector<std::string> buttons;
};

// The size of the window the desktop program opens and the other sizes the launch tests draw at.
struct SWindow
{
    const char *label;
    int width;
    int height;
    bool tablet;
};
const SWindow kWindows[] = {
    {"1136x640", 1136, 640, false},
    {"960x640", 960, 640, false},
    {"1024x768 tablet", 1024, 768, true},
};

using CaptionLayout::ExpectCaptionsCentred;

// The title's notice as the last frame drew it: shown (the layout check of the picture fails it where it lies
// over a button of the page), at its home place when the page leaves that free.
void ExpectNoticeShown(CUIDriver &driver, bool atHome)
{
    const auto *title = dynamic_cast<CTitleOverlayScreen *>(driver.FindScreen(CTitleOverlayScreen::kName));
    ASSERT_NE(title, nullptr);
    const CTextObject *notice = title->GetNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsShownInHierarchy());
    bool drawn = false;
    for (const DrawnLayout::SText &text : DrawnLayout::LastFrame().texts)
        drawn = drawn || (text.object == notice && text.opacity > 0.9f && !text.hidden);
    EXPECT_TRUE(drawn) << "the notice was not drawn";
    if (atHome)
    {
        EXPECT_EQ(notice->GetPosition().y, title->GetNoticeHome().y);
    }
    EXPECT_EQ(notice->GetPosition().x, title->GetNoticeHome().x);
}

// Restores the tournaments switch the hub needs.
struct STournamentSwitch
{
    STournamentSwitch() { Tournament::Settings::enabled = true; }
    ~STournamentSwitch() { Tournament::Settings::enabled = saved; }
    bool saved = Tournament::Settings::enabled;
};

json_spirit::mObject TournamentRoom()
{
    json_spirit::mObject room;
    room["name"] = CSocialPlayScreen::kTournamentRoom;
    room["gameMode"] = "Assault";
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = false;
    room["RuleSet"] = "";
    room["ImageIndex"] = 0;
    return room;
}

// Taps the button of the screen and runs until the page of that name has slid in and idles; null when not.
CMenuSlidingPage *OpenPage(SIdleMenu &idle, const std::string &screen, const std::string &button,
                           const std::string &page)
{
    if (!MenuTaps::TapWhenStill(*idle.run.driver, screen, button))
        return nullptr;
    CMenuSlidingPage *opened = nullptr;
    idle.run.RunUntil([&] {
        opened = dynamic_cast<CMenuSlidingPage *>(idle.Child(page));
        return opened != nullptr && opened->GetPageState() == CMenuSlidingPage::ePageIdle;
    });
    if (opened == nullptr || opened->GetPageState() != CMenuSlidingPage::ePageIdle)
        return nullptr;
    // The notice fades in over a quarter second; the page's buttons rest.
    idle.run.driver->RunFrames(30);
    return opened;
}

// At each window size the menu's pages show the title's notice where it covers none of their buttons, and the
// captions of their big buttons in the middle of the buttons' faces.
TEST(MenuPageLayoutLaunch, TheNoticeCoversNoButtonAndCaptionsStandInTheMiddleOfTheirFaces)
{
    STournamentSwitch tournaments;
    for (const SWindow &window : kWindows)
    {
        SCOPED_TRACE(window.label);
        SIdleMenu idle("menu-layout-player");
        // One game at a time: the run's own driver goes before the one of this size comes.
        idle.run.driver.reset();
        idle.run.driver = std::make_unique<CUIDriver>(CUIDriver::Device(window.width, window.height, window.tablet));
        ASSERT_NE(idle.Reach(), nullptr);
        // The tournaments hub is for a signed-in player.
        ASSERT_TRUE(idle.run.RunUntil([] {
            const int state = static_cast<int>(QXSession::Instance()->GetState());
            return state == 1 || state == 2;
        }));
        CUIDriver &driver = *idle.run.driver;
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        bundle->m_pProfile->SetTutorialComplete(true);
        json_spirit::mArray rooms;
        rooms.push_back(TournamentRoom());
        bundle->m_pRoomList->RebuildCache(rooms, true);
        const std::string prefix = std::string("menu_layout_") + std::to_string(window.width) + "x" +
                                   std::to_string(window.height) + "_";

        driver.RunFrames(30);
        ASSERT_FALSE(driver.SaveScreenshot(prefix + "main_menu.png").empty());
        EXPECT_EQ(driver.GetTextLayoutFaults(), std::vector<std::string>());
        ExpectNoticeShown(driver, true);
        ExpectCaptionsCentred(driver, CMainMenuScreen::kName,
                              {"QuickPlay", "SocialPlay", "VornTV", "PowersTowersZorbsMenu"});

        const SPage pages[] = {
            {CSelectPlayScreen::kName, {}},
            {CPowersTowersZorbsMenuScreen::kName, {"Towers", "Powers", "Zorbs"}},
        };
        const char *menuButtons[] = {"QuickPlay", "PowersTowersZorbsMenu"};
        for (std::size_t i = 0; i < std::size(pages); ++i)
        {
            SCOPED_TRACE(pages[i].screen);
            CMenuSlidingPage *page = OpenPage(idle, CMainMenuScreen::kName, menuButtons[i], pages[i].screen);
            ASSERT_NE(page, nullptr);
            ASSERT_FALSE(driver.SaveScreenshot(prefix + pages[i].screen + ".png").empty());
            EXPECT_EQ(driver.GetTextLayoutFaults(), std::vector<std::string>());
            ExpectNoticeShown(driver, false);
            // The play modes the page offers follow the rooms the servers list.
            const auto *modes = dynamic_cast<CSelectPlayScreen *>(page);
            ExpectCaptionsCentred(driver, pages[i].screen, modes != nullptr ? modes->GetModeButtons() : pages[i].buttons);
            ASSERT_TRUE(MenuTaps::TapWhenStill(driver, pages[i].screen, "Back"));
            ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
        }

        ASSERT_NE(OpenPage(idle, CMainMenuScreen::kName, "SocialPlay", CSocialPlayScreen::kName), nullptr);
        ASSERT_FALSE(driver.SaveScreenshot(prefix + "social_play.png").empty());
        EXPECT_EQ(driver.GetTextLayoutFaults(), std::vector<std::string>());
        ExpectNoticeShown(driver, false);
        ExpectCaptionsCentred(driver, CSocialPlayScreen::kName, {"Tournaments", "PlayWithFriends"});
        ASSERT_NE(OpenPage(idle, CSocialPlayScreen::kName, "Tournaments", CTournamentsMenuScreen::kName), nullptr);
        ASSERT_FALSE(driver.SaveScreenshot(prefix + "tournaments_hub.png").empty());
        EXPECT_EQ(driver.GetTextLayoutFaults(), std::vector<std::string>());
        ExpectNoticeShown(driver, false);
        ExpectCaptionsCentred(driver, CTournamentsMenuScreen::kName,
                              {"JoinTournament", "CreateTournament", "ViewTournaments"});
    }
}
} // namespace MenuPageLayoutLaunchDetail
