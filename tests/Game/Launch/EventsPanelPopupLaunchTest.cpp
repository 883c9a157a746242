/*
 * Drives the main menu to its news panel through touches, with the clock, the news entries and the
 * picture's arrival all supplied by the test. The fixture brings the menu to idle, points the
 * profile's and the panel manager's clocks at one shared time, and subscribes a listener to the
 * menu's event manager. Each test adds its entries first, then reports the picture as arrived, and
 * only then touches NEWS, because the menu holds that button back until the picture is there.
 * Results are read from what the listener recorded and from the screens the driver finds.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/Observer.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Objects/UIList/UIList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventsPanelLaunchDetail
{
constexpr int kPanelLoadFrames = 100000;
// Start value of the test's clock. The end times of the entries are offsets from it, so how long
// an entry has left never depends on the machine's time.
constexpr std::uint64_t kPanelNow = 1765000000000;
// Must begin with the prefix that the filter in SetUp accepts.
constexpr const char *kPanelImage = "https://127.0.0.1:9/panel.png";

// Hears what the panel sends the menu.
class CPanelMenuEar : public CObserver<CSimulateMenuButtonPressEvent>, public CObserver<CNewsSeen>
{
public:
    void HandleEvent(CSimulateMenuButtonPressEvent *event, bool &) override
    {
        // Joined as screen, bar, button, so a press for "Store" and "club" is recorded as
        // "Store|club".
        presses.push_back(event->sScreenName + "|" + event->sButtonName);
    }
    void HandleEvent(CNewsSeen *, bool &) override { ++newsSeen; }
    std::vector<std::string> presses;
    int newsSeen = 0;
};

class CEventsPanelLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_idle.Reach(), nullptr);
        m_bundle = m_driver.GetGame().GetSystemPointers();
        m_bundle->m_pProfile->SetClocks(
            {nullptr, [this] { return static_cast<std::int64_t>(m_now); }, [] { return true; }});
        m_manager = m_bundle->m_pEventsPanelManager;
        ASSERT_NE(m_manager, nullptr);
        // Both clocks read m_now when they are called, so a test moves the game's time by
        // assigning that one field.
        m_manager->SetClock([this] { return m_now; });
        // Pictures from a loopback port nobody serves: every entry keeps its loading backdrop.
        m_manager->SetImageURLFilter([](const std::string &url) { return url.rfind("https://127.0.0.1:9/", 0) == 0; });
        // The base is named because both CObserver bases offer Subscribe and a plain call would be
        // ambiguous.
        m_ear.CObserver<CSimulateMenuButtonPressEvent>::Subscribe(m_bundle->m_pEventManager);
        m_ear.CObserver<CNewsSeen>::Subscribe(m_bundle->m_pEventManager);
    }
    // Unsubscribes while the event manager still exists. Members are destroyed in reverse order,
    // so m_ear goes before m_idle, which holds the run.
    void TearDown() override
    {
        m_ear.CObserver<CSimulateMenuButtonPressEvent>::Unsubscribe(m_bundle->m_pEventManager);
        m_ear.CObserver<CNewsSeen>::Unsubscribe(m_bundle->m_pEventManager);
    }

    // The entries' picture file has arrived (all share it); else the menu holds its NEWS button back.
    void PicturesArrived()
    {
        // Calls the manager's download callback directly with success, so nothing has to be
        // fetched.
        m_manager->EventImageDownloadCallback(true, "Cache", "panel.png", nullptr);
    }
    // The panel the menu's NEWS button opens, once it has slid in.
    CEventsPanelPopup *Open()
    {
        PicturesArrived();
        // EXPECT, not ASSERT, since a fatal assertion cannot be used in a function that returns a
        // value. When the panel is missing the cast below yields null, and the tests stop at their
        // own ASSERT_NE.
        EXPECT_TRUE(MenuTaps::TapMenu(m_idle, "EventsPanel"));
        EXPECT_TRUE(m_driver.RunUntilPopupOpen(CEventsPanelPopup::kName, 600));
        m_driver.RunFrames(2);
        return dynamic_cast<CEventsPanelPopup *>(m_driver.FindScreen(CEventsPanelPopup::kName));
    }
    // The NEWS button's centre once it is enabled (it shows while enabled) and still; false when that did not
    // come.
    bool NewsButtonStill(CVec2 &centre)
    {
        // A start value off the screen, so stillness needs two successive samples at the same
        // point: (40, 300) then (40, 300) is still, (40, 290) then (40, 300) is not.
        CVec2 last(-1.0f, -1.0f);
        return m_idle.run.RunUntil([&] {
            const CBaseButton *button = m_idle.Button("EventsPanel");
            if (button == nullptr || button->IsDisabled())
                return false;
            centre = m_idle.Centre("EventsPanel");
            const bool still = centre.x == last.x && centre.y == last.y;
            last = centre;
            return still;
        });
    }
    bool Closed()
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(CEventsPanelPopup::kName) == nullptr; }, 120);
    }
    CVec2 ItemCentre(CEventsPanelPopup *popup, int index)
    {
        CUIListItem *item = popup->GetList()->GetItem(index);
        // Brings the world matrix up to date first; the position read below could otherwise be one
        // from before the list's last layout.
        item->UpdateWorldMatrix(true);
        const CVec3 place = item->GetWorldPosition();
        return CVec2(place.x, place.y);
    }

    StartUpRunDetail::SIdleMenu m_idle;
    // Bound while the fixture is constructed, so m_idle must stay declared above it.
    CUIDriver &m_driver = *m_idle.run.driver;
    std::uint64_t m_now = kPanelNow;
    CGameSystemPointers *m_bundle = nullptr;
    QXEventsPanelManager *m_manager = nullptr;
    CPanelMenuEar m_ear;
};
}

using namespace EventsPanelLaunchDetail;

// Eleven entries go in and the list holds ten. Insertion order and the sixth argument (0, 1, then
// 10 to 18) agree, so item 0 is the club entry, item 1 the one about to end, and the items after
// them come from the loop.
TEST_F(CEventsPanelLaunchTest, ShowsTenEntriesMarksTheNewsSeenAndHidesTimersItShould)
{
    m_manager->AddPanel("ClubStarterPack", "club", kPanelImage, "Store", "club", 0, 0, kPanelNow + 100000);
    m_manager->AddPanel("ending", "ending", kPanelImage, "Store", "a", 1, 0, kPanelNow + 999);
    for (int i = 0; i < 9; ++i)
        m_manager->AddPanel("e" + std::to_string(i), "n", kPanelImage, "Store", "item" + std::to_string(i), 10 + i, 0,
                            kPanelNow + 3600000);
    CEventsPanelPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(m_driver.FindScreen(CEventsPanelPopup::kName), nullptr);
    ASSERT_EQ(popup->GetList()->GetItemCount(), 10);
    EXPECT_EQ(m_ear.newsSeen, 1);
    // The profile keeps the hash as a signed 32-bit value, so the manager's hash is cast the same
    // way before the two are compared.
    EXPECT_EQ(m_bundle->m_pProfile->m_social.NewsContentHash, static_cast<std::int32_t>(m_manager->GetContentHash()));
    EXPECT_EQ(m_driver.ReadText(CEventsPanelPopup::kName, "title"), "VORN NEWS");
    // The timer plate is the item's last child.
    const auto plateShown = [&](int index) { return popup->GetList()->GetItem(index)->GetChildren().back().IsShown(); };
    // The clock stands still at kPanelNow: item 0 has 100000 left and item 1 has 999, both without
    // a timer, while item 2 with 3600000 left shows one.
    EXPECT_FALSE(plateShown(0));
    EXPECT_FALSE(plateShown(1));
    EXPECT_TRUE(plateShown(2));
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("events_panel.png").empty());
    }

    // A tap on the first entry asks the menu for its store item and closes the panel.
    m_driver.TapAt(ItemCentre(popup, 0));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_ear.presses, std::vector<std::string>({"Store|club"}));
}

// Neither button name turns into a menu press, and the panel stays open after the first tap, so
// the second one can still reach its item.
TEST_F(CEventsPanelLaunchTest, AnEntryNamingAnyOtherButtonSendsNothing)
{
    m_manager->AddPanel("support", "s", kPanelImage, "email_support", "", 0, 0, kPanelNow + 3600000);
    m_manager->AddPanel("url", "u", kPanelImage, "OpenURL", "http://example.invalid/x", 1, 0, kPanelNow + 3600000);
    CEventsPanelPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    m_driver.TapAt(ItemCentre(popup, 0));
    m_driver.RunFrames(2);
    m_driver.TapAt(ItemCentre(popup, 1));
    m_driver.RunFrames(2);
    EXPECT_TRUE(m_ear.presses.empty());
    EXPECT_NE(m_driver.FindScreen(CEventsPanelPopup::kName), nullptr);

    // A tap while Back flashes is ignored; Back then closes.
    ASSERT_TRUE(m_driver.Tap(CEventsPanelPopup::kName, "Back"));
    m_driver.TapAt(ItemCentre(popup, 0));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_ear.presses.empty());
}

TEST_F(CEventsPanelLaunchTest, NothingToShowClosesInTheFirstFrame)
{
    // NEWS shows only while an entry is live: this one ends between the touch on NEWS and its release.
    m_manager->AddPanel("over", "o", kPanelImage, "Store", "", 0, 0, kPanelNow + 1000);
    PicturesArrived();
    CVec2 news;
    // Waits for the button to come to rest, as the press and the later release use this same
    // point.
    ASSERT_TRUE(NewsButtonStill(news));
    m_driver.PressAt(news);
    m_driver.RunFrames(1);
    // The touch went down while the entry had 1000 left. The clock now stands at 1001, one past
    // its end, before the finger lifts, so the release opens a panel with nothing live.
    m_now = kPanelNow + 1001;
    m_driver.ReleaseAt(news);
    m_driver.RunFrames(1);
    // The result is not checked here: if the wait runs out, the check of the screen below fails
    // instead.
    m_driver.RunUntil([&] { return m_driver.FindScreen(CEventsPanelPopup::kName) == nullptr; }, kPanelLoadFrames);
    m_driver.RunFrames(2);
    EXPECT_EQ(m_driver.FindScreen(CEventsPanelPopup::kName), nullptr);
    // Shows that the panel did open and report the news; without this, a release that opened
    // nothing would pass too.
    EXPECT_EQ(m_ear.newsSeen, 1);
}
