#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PowerSelectPopupLaunchDetail
{
constexpr int kPowerSelectMenuFrames = 100000;
constexpr int kPowerSelectFrames = 600;

// The loadouts the popup announced.
struct SLoadoutListener : CObserver<PowerLoadoutChanged>
{
    void HandleEvent(PowerLoadoutChanged *event, bool &) override { loadouts.push_back(event->m_powers); }
    std::vector<std::vector<std::uint32_t>> loadouts;
};

class CPowerSelectLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Launch());
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPowerSelectMenuFrames) &&
                    driver.RunUntilMenuSettled(kPowerSelectMenuFrames));
        bundle = driver.GetGame().GetSystemPointers();
        listener.Subscribe(bundle->m_pEventManager);
    }

    std::uint32_t Id(const char *name) const
    {
        return static_cast<std::uint32_t>(bundle->m_pPowerFactory->StringToFlag(0, name));
    }

    CPowerSelectPopup *Open(const SPowerSelectPopupData &data)
    {
        CZorbsBaseScreen *screen = GetScreenForParadigm("PowerSelectPopup", GetDeviceUserInterfaceParadigm(), bundle);
        auto *popup = dynamic_cast<CPowerSelectPopup *>(screen);
        if (popup == nullptr)
        {
            delete screen;
            return nullptr;
        }
        bundle->m_pScreenManager->AddScreen(popup, const_cast<SPowerSelectPopupData *>(&data), 0, -10.0f);
        driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerSelectFrames);
        return popup;
    }

    void Pick(std::uint32_t power) { bundle->m_pEventManager->SendEvent(new PowerSelectedEvent(power)); }

    bool Closed()
    {
        return driver.RunUntil([&] { return driver.FindScreen("PowerSelectPopup") == nullptr; }, kPowerSelectFrames);
    }

    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    SLoadoutListener listener;
};
} // namespace PowerSelectPopupLaunchDetail

using namespace PowerSelectPopupLaunchDetail;

TEST_F(CPowerSelectLaunch, APickReplacesItsCategoryOrWaitsForAReplaceAndClosingAnnouncesTheSlots)
{
    SPowerSelectPopupData data;
    CPowerSelectPopup *popup = Open(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Track Powers");
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "power_name"), "TRACKPOWER_REDHOTSPIKES");
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("power_select_popup.png").empty());
    }

    // Same category: the slot takes it without asking.
    Pick(Id("TrackPower_RaziriGlue"));
    EXPECT_EQ(popup->GetSlots()[0].power, Id("TrackPower_RaziriGlue"));
    EXPECT_EQ(popup->GetPendingPower(), 0u);
    // A fourth category with three full slots waits for a slot.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Sabotage Powers");
    const std::uint32_t slow = Id("SabotagePower_Slow");
    Pick(slow);
    EXPECT_EQ(popup->GetPendingPower(), slow);
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "replace_category_1"));
    EXPECT_EQ(popup->GetSlots()[1].power, slow);
    EXPECT_EQ(popup->GetPendingPower(), 0u);
    EXPECT_EQ(popup->GetCurrentCategory(), 5u);
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Sabotage Powers");

    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Eco Powers");
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Track Powers") << "wraps to the first";
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "ok"));
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {Id("TrackPower_RaziriGlue"), slow, 24}));
}

TEST_F(CPowerSelectLaunch, ForcedCategoriesAreSkippedAndAChoiceForAnotherCategoryIsDropped)
{
    SPowerSelectPopupData data;
    data.category = 3; // forced: the first open category is shown instead
    data.forcedPowers = {38};
    CPowerSelectPopup *popup = Open(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetOpenCategories(), (std::vector<std::uint32_t> {2, 4, 5, 6}));
    EXPECT_EQ(popup->GetCurrentCategory(), 2u);
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(popup->GetCurrentCategory(), 4u) << "the forced Tower category is skipped";
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "previous_category"));
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "previous_category"));
    EXPECT_EQ(popup->GetCurrentCategory(), 6u) << "wraps to the last";

    popup->SelectPowerCategory(5);
    Pick(Id("SabotagePower_Slow"));
    EXPECT_NE(popup->GetPendingPower(), 0u);
    popup->SelectPowerCategory(2);
    EXPECT_EQ(popup->GetPendingPower(), 0u) << "another category drops the pending choice";
    EXPECT_TRUE(popup->HandleBackButton());
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {10, 38, 24}));
}

TEST_F(CPowerSelectLaunch, AnEmptySlotTakesItsDefaultOnlyWhenThatCannotDoubleACategoryOrBringABannedPower)
{
    SPowerSelectPopupData data;
    data.powers = {0, 0, 10};       // the track default of slot 0 is already in slot 2
    data.bannedPowers = {38};       // the tower default of slot 1 is banned
    CPowerSelectPopup *popup = Open(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClosingLoadout(), (std::vector<std::uint32_t> {0, 0, 10}));

    // With the slots free and allowed, the defaults fill them.
    popup->HandleBackButton();
    ASSERT_TRUE(Closed());
    SPowerSelectPopupData empty;
    empty.powers = {0, 0, 0};
    CPowerSelectPopup *second = Open(empty);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ClosingLoadout(), (std::vector<std::uint32_t> {10, 38, 24}));
    second->HandleBackButton();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 2u);
    for (const auto &loadout : listener.loadouts)
        EXPECT_EQ(loadout.size(), 3u);
}
