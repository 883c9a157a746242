/*
 * Launches the real program and drives event popups over its menus, checking which ones stay open,
 * what they show and where their buttons lead. The list of special events comes from JSON and the
 * profile's clock is replaced, so a popup counts as running or over according to the time a test
 * sets. Shortcuts to the menu are caught by a recorder instead of opening screens, which lets a
 * test tell a popup that only closes from one that asks for a sub-screen. The clock, the events
 * and the recorder must be in place before a popup opens.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventInfoLaunchDetail
{
// An upper limit in frames, not a delay: each wait given it ends as soon as its condition holds.
constexpr int kEventLoadFrames = 100000;
constexpr std::int64_t kEventNow = 1765000000000;
// Times are in milliseconds, so 3600000 is the hour the active events still have: the end is
// 1765003600000.
constexpr std::int64_t kEventEnd = kEventNow + 3600000;

// One request to open a sub-screen, reduced to values that can be compared after the request's
// data is gone.
struct SShortcut
{
    std::string hit;
    int state = 0;
    // "store" or "matchmaking" by the type of the data passed; empty when there was no data or it
    // was of another type.
    std::string kind;
};

// The special events the popups show: a medallion multiplier, an arena without its room, a sale of an item
// without a tower, all active for an hour, and an old one long over.
bool LoadEventList()
{
    json_spirit::mValue list;
    // The end is spliced into the JSON as text, so moving the test clock up to or past kEventEnd
    // ends all three active events together. The old event ends at 5 ms, far before kEventNow.
    const std::string end = std::to_string(kEventEnd);
    if (!json_spirit::read(
            R"([{"type": "zwqy_multiplierMedallions", "id": "double", "start": 0, "end": )" + end +
                R"(, "rewards": [], "metadata": {"multiplier": 2}},
                {"type": "zwqy_limitedTimeArena", "id": "arena", "start": 0, "end": )" + end +
                R"(, "rewards": [], "metadata": {"roomID": "NoSuchRoom"}},
                {"type": "zwqy_storeItemIAPSale", "id": "sale", "start": 0, "end": )" + end +
                R"(, "rewards": [], "metadata": {"storeID": "no_such_item"}},
                {"type": "zwqy_info", "id": "old", "start": 0, "end": 5, "rewards": [], "metadata": {}}])",
            list) ||
        CSpecialEvents::Instance() == nullptr)
        return false;
    CSpecialEvents::Instance()->LoadSpecialEventList(list);
    return true;
}

// The popups' shortcuts to the menu are recorded in place of the menu's.
void RecordShortcuts(std::vector<SShortcut> &shortcuts)
{
    // The handler stays installed after this function returns and keeps a reference to the vector.
    // The vector must therefore outlive it, and whoever calls this has to set the handler back to
    // null first. The data is owned by the handler and destroyed when it returns, which is why
    // only its kind is noted.
    MenuShortcuts::SetOpenSubScreen([&shortcuts](const std::string &hit, int state, std::unique_ptr<IScreenData> data) {
        SShortcut shortcut{hit, state, ""};
        if (dynamic_cast<SStoreScreenData *>(data.get()) != nullptr)
            shortcut.kind = "store";
        else if (dynamic_cast<SMatchMakingScreenData *>(data.get()) != nullptr)
            shortcut.kind = "matchmaking";
        shortcuts.push_back(shortcut);
    });
}

// Waits until the popup is either fully open or gone, and returns the pointer in both cases. After
// an inactive event it must not be used, since the screen has already left. The lookup by name
// comes first in the condition so that the popup's state is read only while the screen is still
// found.
CEventInfoPopup *OpenEventInfo(CUIDriver &driver, CGameSystemPointers *bundle, const std::string &type)
{
    SEventInfoPopupData data;
    data.sEventType = type;
    data.sBackgroundFile = "event_info_popup.json";
    data.sTitle = "DOUBLE MEDALLIONS";
    data.sText = "Every win pays<BR>twice as much!";
    // Opened straight from its factory here; in the game the ad handler asks the main menu for it after a match.
    auto *popup = static_cast<CEventInfoPopup *>(GetScreenForParadigm("EventInfoPopup", eUserInterfaceParadigm_Phone, bundle));
    driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
    // An inactive event's popup closes before it runs.
    driver.RunUntil([&] { return driver.FindScreen(CEventInfoPopup::kName) == nullptr ||
                                 popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                    kEventLoadFrames);
    driver.RunFrames(2);
    return popup;
}

// Looks the popup up by name, so it is also true at once when the popup had closed earlier, as an
// inactive event's does while opening.
bool EventInfoClosed(CUIDriver &driver)
{
    return driver.RunUntil([&] { return driver.FindScreen(CEventInfoPopup::kName) == nullptr; }, 120);
}

class CEventInfoLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kEventLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kEventLoadFrames));
        // A running, settled menu may still be short of its startup tasks, so the state is awaited
        // separately. The menu is looked up anew on each check.
        ASSERT_TRUE(m_driver.RunUntil(
            [&] {
                auto *menu = dynamic_cast<CMainMenuScreen *>(m_driver.FindScreen("MainMenuScreen"));
                return menu != nullptr && menu->GetMenuState() >= CMainMenuScreen::eStartupTasks;
            },
            3000));
        m_driver.RunFrames(5);
        m_bundle = m_driver.GetGame().GetSystemPointers();
        // The clock reads m_now on each call, so a test moves time just by assigning to it, even
        // with a popup open.
        m_bundle->m_pProfile->SetClocks({nullptr, [this] { return m_now; }, [] { return true; }});
        ASSERT_TRUE(LoadEventList());
        RecordShortcuts(m_shortcuts);
    }
    // The handler refers to m_shortcuts, which is destroyed before m_driver because members go in
    // reverse order. Clearing it here keeps it from being called on a dead vector while the driver
    // shuts down.
    void TearDown() override { MenuShortcuts::SetOpenSubScreen(nullptr); }

    CEventInfoPopup *Open(const std::string &type) { return OpenEventInfo(m_driver, m_bundle, type); }
    bool Closed() { return EventInfoClosed(m_driver); }

    CUIDriver m_driver;
    CGameSystemPointers *m_bundle = nullptr;
    std::int64_t m_now = kEventNow;
    std::vector<SShortcut> m_shortcuts;
};
}

using namespace EventInfoLaunchDetail;

TEST_F(CEventInfoLaunchTest, AnInactiveEventClosesAndRecordsNothing)
{
    Open("zwqy_info");
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(m_bundle->m_pProfile->IsEventSeen("old"));
}

TEST_F(CEventInfoLaunchTest, AnOfferCountsDownToLastChanceAndStays)
{
    Open("zwqy_multiplierMedallions");
    EXPECT_TRUE(m_bundle->m_pProfile->IsEventSeen("double"));
    EXPECT_EQ(m_driver.ReadText(CEventInfoPopup::kName, "multiplier"), "x2");
    EXPECT_EQ(m_driver.ReadText(CEventInfoPopup::kName, "text"), "Every win pays\ntwice as much!");
    // rfind with position 0 matches only at the start, so this is a prefix test that leaves the
    // changing time out of the comparison.
    EXPECT_EQ(m_driver.ReadText(CEventInfoPopup::kName, "countdown").rfind("Limited Time Offer : ", 0), 0u)
        << m_driver.ReadText(CEventInfoPopup::kName, "countdown");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("event_info_offer.png").empty());
    }
    // 1 to 999 ms: no whole second left, but not over yet.
    m_now = kEventEnd - 999;
    m_driver.RunFrames(1);
    const std::string last = m_driver.ReadText(CEventInfoPopup::kName, "countdown");
    EXPECT_EQ(last.rfind("Limited Time Offer : ", 0), 0u) << last;
    // At exactly the end 0 ms remain, and the offer is over; one millisecond earlier it would
    // still count down.
    m_now = kEventEnd;
    m_driver.RunFrames(30);
    EXPECT_EQ(m_driver.ReadText(CEventInfoPopup::kName, "countdown"), "LAST CHANCE!");
    EXPECT_NE(m_driver.FindScreen(CEventInfoPopup::kName), nullptr);

    // Without the room selection the store is opened through the menu.
    ASSERT_TRUE(m_driver.Tap(CEventInfoPopup::kName, "GoToStore"));
    EXPECT_TRUE(Closed());
    ASSERT_EQ(m_shortcuts.size(), 1u);
    EXPECT_EQ(m_shortcuts[0].hit, "Store");
    EXPECT_EQ(m_shortcuts[0].state, CEventInfoPopup::kSlideDownToSubScreen);
    EXPECT_EQ(m_shortcuts[0].kind, "store");
}

TEST_F(CEventInfoLaunchTest, AnArenaClosesAtItsEndAndAMissingRoomOnlyCloses)
{
    Open("zwqy_limitedTimeArena");
    EXPECT_EQ(m_driver.ReadText(CEventInfoPopup::kName, "countdown").rfind("Event Ends : ", 0), 0u);
    ASSERT_TRUE(m_driver.Tap(CEventInfoPopup::kName, "EnterBattle"));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_shortcuts.empty());

    // The clock is still at kEventNow here, so the arena opens as active. Time moves past its end
    // only afterwards, and the popup has to close with no tap.
    Open("zwqy_limitedTimeArena");
    m_now = kEventEnd + 1;
    EXPECT_TRUE(Closed());
}

// Over the room selection a player reaches from the idle menu (QUICK PLAY, then ASSAULT with two rooms), the
// popups' shortcuts go through the rooms, not the menu.
TEST(EventInfoPopupLaunch, ShortcutsGoThroughTheRoomSelection)
{
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    // This clock stands still: no event ends during the test, however many frames the screens
    // take.
    bundle->m_pProfile->SetClocks({nullptr, [] { return kEventNow; }, [] { return true; }});
    ASSERT_TRUE(LoadEventList());
    CRoomSelectScreen::ResetStatics();
    bundle->m_pProfile->SetTutorialComplete(true);
    json_spirit::mValue served;
    ASSERT_TRUE(json_spirit::read(R"([{"name": "Bronze", "gameMode": "Assault", "entryCost": 0, "payout": 0,
        "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1},
        {"name": "Gold", "gameMode": "Assault", "entryCost": 500, "payout": 1000, "enabled": true, "hidden": false,
        "RuleSet": "Default", "ImageIndex": 0, "Order": 2}])",
                                  served));
    ASSERT_TRUE(bundle->m_pRoomList->RebuildCache(served.get_array(), true));
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child(CRoomSelectScreen::kName) != nullptr; }));
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName));
    ASSERT_NE(rooms, nullptr);
    // Fresh settings arrive: the deck is built.
    bundle->m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
    ASSERT_TRUE(idle.run.RunUntil([&] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }));
    std::vector<SShortcut> shortcuts;
    RecordShortcuts(shortcuts);
    // A failed ASSERT returns from the test at once, so the handler is cleared by a destructor.
    // Being declared after the vector, this object is destroyed first, while the vector still
    // exists.
    struct SRecordNoMore
    {
        ~SRecordNoMore() { MenuShortcuts::SetOpenSubScreen(nullptr); }
    } recordNoMore;

    OpenEventInfo(driver, bundle, "zwqy_multiplierMedallions");
    ASSERT_TRUE(driver.Tap(CEventInfoPopup::kName, "GoToStore"));
    EXPECT_TRUE(EventInfoClosed(driver));
    // The room selection holds the target and its data itself, including the screen to return to,
    // so the recorder stays empty.
    EXPECT_EQ(rooms->GetCloseToScreen(), "StoreScreen");
    auto *store = dynamic_cast<SStoreScreenData *>(rooms->GetCloseToData());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->sReturnScreen, "RoomSelectScreen");
    EXPECT_TRUE(shortcuts.empty());
    // The rooms slide out and wait under the store.
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("StoreScreen") != nullptr; }));
    EXPECT_EQ(rooms->GetRoomSelectState(), CRoomSelectScreen::eRoomSelect_Parked);

    // "BuyNow" for an item without a tower only closes.
    OpenEventInfo(driver, bundle, "zwqy_storeItemIAPSale");
    ASSERT_TRUE(driver.Tap(CEventInfoPopup::kName, "BuyNow"));
    EXPECT_TRUE(EventInfoClosed(driver));
    // Still the target left by the first popup: the sale neither replaced it nor asked the menu
    // for anything.
    EXPECT_EQ(rooms->GetCloseToScreen(), "StoreScreen");
    EXPECT_TRUE(shortcuts.empty());
}
