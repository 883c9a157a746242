/*
 * Launches the whole program up to a settled main menu, opens the offerwall prompt by hand and
 * presses BACK, its close button or its Store button. Two hooks replace the outside effects: an
 * analytics sink turns each "offerwallPrompt" event into one string, and a store opener turns each
 * store request into another. The tests compare these two lists with what the live profile gives
 * for the same keys. Both hooks write into the fixture, so they are installed after the launch and
 * taken out in TearDown.
 */
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OfferwallLaunchDetail
{
// An upper bound for the load waits, which end as soon as their condition holds.
constexpr int kOfferwallLoadFrames = 100000;

class COfferwallLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use the driver and
        // the bundle without checking them.
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kOfferwallLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kOfferwallLoadFrames));
        m_bundle = m_driver.GetGame().GetSystemPointers();
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "offerwallPrompt")
                return;
            std::string keys;
            // The values are joined in the event's own order, so a test compares names, values and
            // order at once.
            for (const auto &value : event.GetValues())
                keys += value.first + "=" + value.second + ";";
            m_events.push_back(keys);
        });
        MenuShortcuts::SetOpenStore([this](CMainMenuScreen &, std::unique_ptr<SStoreScreenData> data) {
            m_stores.push_back(std::to_string(data->mask[0]) + std::to_string(data->mask[1]) +
                               std::to_string(data->mask[2]) + " " + data->sProduct);
        });
    }
    void TearDown() override
    {
        // Both hooks capture the fixture by this. They are removed while it still exists, before
        // the driver member is destroyed and the program with it.
        QFAnalytics::Instance()->SetEventSink(nullptr);
        MenuShortcuts::SetOpenStore(nullptr);
    }

    OfferwallPromptPopup *Open(bool withMenu)
    {
        SOfferwallPromptPopupData data;
        data.sSource = "AdHandler";
        // A failed cast also gives null, and the popup then acts as in the run without a menu.
        data.pButtonDelegate = withMenu ? dynamic_cast<CMainMenuScreen *>(m_driver.FindScreen("MainMenuScreen")) : nullptr;
        // Opened straight from its factory here; in the game the ad handler asks the main menu for it after a match.
        auto *popup = static_cast<OfferwallPromptPopup *>(
            GetScreenForParadigm("OfferwallPromptPopup", eUserInterfaceParadigm_Phone, m_bundle));
        m_driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
        EXPECT_TRUE(m_driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                      kOfferwallLoadFrames));
        // The opener's record is untouched after the add.
        EXPECT_EQ(data.sSource, "AdHandler");
        m_driver.RunFrames(2);
        return popup;
    }
    bool Closed()
    {
        // Searches by name, so no pointer to the closed popup is used.
        return m_driver.RunUntil([&] { return m_driver.FindScreen(OfferwallPromptPopup::kName) == nullptr; }, 120);
    }
    std::string Keys(int opened) const
    {
        // Reads the profile at the moment of the call, so it belongs after the popup has closed.
        // The names and their order must match the event's, because the result is compared as one
        // string.
        return "num_offerwall_prompts_seen=" + std::to_string(m_bundle->m_pProfile->m_social.AdTrackingData.NOfferwallPrompts) +
               ";opened_store=" + std::to_string(opened) + ";battle_score=" +
               std::to_string(m_bundle->m_pProfile->m_levels.VornCore) + ";current_medallions=" +
               std::to_string(m_bundle->m_pProfile->m_levels.Medallions) + ";current_energy=" +
               std::to_string(m_bundle->m_pProfile->m_levels.Energy) + ";";
    }

    CUIDriver m_driver;
    CGameSystemPointers *m_bundle = nullptr;
    std::vector<std::string> m_events;
    std::vector<std::string> m_stores;
};
}

using namespace OfferwallLaunchDetail;

TEST_F(COfferwallLaunchTest, BackClosesWithoutAnEventAndCloseSendsOne)
{
    Open(true);
    EXPECT_EQ(m_driver.ReadText(OfferwallPromptPopup::kName, "bubble"),
              "Earn free medallions by completing offers in the store!");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("offerwall_prompt.png").empty());
    }
    m_driver.PressBack();
    EXPECT_TRUE(Closed());
    // Nothing was recorded for BACK, so the single entry expected further down can come only from
    // the close button.
    EXPECT_TRUE(m_events.empty());

    Open(true);
    ASSERT_TRUE(m_driver.Tap(OfferwallPromptPopup::kName, OfferwallPromptPopup::kCloseName));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_events, std::vector<std::string>({Keys(0)}));
    EXPECT_TRUE(m_stores.empty());
}

TEST_F(COfferwallLaunchTest, StoreOpensTheOfferThroughTheMenuOnly)
{
    // Without the menu as delegate "Store" does nothing.
    Open(false);
    // The tap must reach the button; otherwise the unchanged popup would prove nothing.
    ASSERT_TRUE(m_driver.Tap(OfferwallPromptPopup::kName, OfferwallPromptPopup::kStoreName));
    m_driver.RunFrames(30);
    EXPECT_NE(m_driver.FindScreen(OfferwallPromptPopup::kName), nullptr);
    EXPECT_TRUE(m_events.empty());
    // Removes this popup first, because Closed searches by name and would find it in place of the
    // next one.
    m_driver.PressBack();
    ASSERT_TRUE(Closed());

    Open(true);
    ASSERT_TRUE(m_driver.Tap(OfferwallPromptPopup::kName, OfferwallPromptPopup::kStoreName));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_events, std::vector<std::string>({Keys(1)}));
    // The three mask values are written without separators, so "100" stands for 1, 0 and 0,
    // followed by a space and the product.
    EXPECT_EQ(m_stores, std::vector<std::string>({"100 FreeMedallionsOffer"}));
}
