#include "LobbyLaunch.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_EditDeck.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PowerSelectPopupLaunchDetail
{
constexpr int kPowerSelectMenuFrames = 100000;
constexpr int kPowerSelectFrames = 600;
constexpr int kPowerSelectLobbyFrames = 2400;

// The loadouts the popup announced.
struct SLoadoutListener : CObserver<PowerLoadoutChanged>
{
    void HandleEvent(PowerLoadoutChanged *event, bool &) override { loadouts.push_back(event->m_powers); }
    std::vector<std::vector<std::uint32_t>> loadouts;
};

// Room 0 is a card room without a live opponent whose map is rolled; `lobbyRules` is added to its lobby rules.
std::string PowerSelectRoom(const std::string &lobbyRules)
{
    return R"([{"name": "PowerChoice", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
        "RuleSet": "Default", "ImageIndex": 0, "AdditionalRules": {"LobbyRules": {"CanChooseMap": false,
        "HasLiveOpponent": false, "LoadoutType": "Cards", "AllowEditDeck": true, "Countdown": 30)" +
           lobbyRules + "}}}]";
}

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
    std::string Name(std::uint32_t id) const { return id == 0 ? std::string() : bundle->m_pPowerFactory->FlagToString(0, id); }

    // The card lobby's deck step, the player's powers those ids in slot order (0 an empty slot) under the room's
    // lobby rules, and a tap on its POWERS: the power choice the step opens, once open; null when it did not.
    CPowerSelectPopup *Open(const std::vector<std::uint32_t> &powers, const std::string &lobbyRules = "")
    {
        if (!LobbyLaunch::UseRooms(bundle, PowerSelectRoom(lobbyRules)))
            return nullptr;
        SLobbyScreenData data;
        data.gameMode = 3;
        data.roomIndex = 0;
        data.mapName = "Meadow";
        data.opponentIndex = 1;
        data.matchData.matchId = "POWERCHOICE1";
        data.players[0].stats.Name = "Local";
        data.players[1].stats.Name = "Rival";
        for (const std::uint32_t power : powers)
            data.players[0].powerLoadout.push_back(Name(power));
        lobby = LobbyLaunch::OpenLobby(driver, data);
        if (lobby == nullptr || !driver.RunUntil(
                                    [&] {
                                        CVec2 centre;
                                        const CBaseButton *button = driver.FindButton("LobbyScreen", "EditPowers");
                                        return LobbyLaunch::ActiveModule<CLobbyModule_EditDeck>(lobby) != nullptr &&
                                               button != nullptr && button->GetWorldCentre(centre);
                                    },
                                    kPowerSelectLobbyFrames))
            return nullptr;
        if (!driver.Tap("LobbyScreen", "EditPowers") ||
            !driver.RunUntilPopupOpen(CPowerSelectPopup::kName, kPowerSelectLobbyFrames))
            return nullptr;
        return dynamic_cast<CPowerSelectPopup *>(driver.FindScreen(CPowerSelectPopup::kName));
    }

    void Pick(std::uint32_t power) { bundle->m_pEventManager->SendEvent(new PowerSelectedEvent(power)); }

    bool Closed()
    {
        return driver.RunUntil([&] { return driver.FindScreen("PowerSelectPopup") == nullptr; }, kPowerSelectFrames);
    }

    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    CLobbyScreen *lobby = nullptr;
    SLoadoutListener listener;
};
} // namespace PowerSelectPopupLaunchDetail

using namespace PowerSelectPopupLaunchDetail;

TEST_F(CPowerSelectLaunch, APickReplacesItsCategoryOrWaitsForAReplaceAndClosingAnnouncesTheSlots)
{
    CPowerSelectPopup *popup = Open({10, 38, 24});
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
    // The forced Tower power leads the loadout, so the step asks for its category: the first open one shows.
    CPowerSelectPopup *popup = Open({38, 10, 24}, R"(, "ForcedPowers": [")" + Name(38) + R"("])");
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
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "back closes it";
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {38, 10, 24}));
}

TEST_F(CPowerSelectLaunch, AnEmptySlotTakesItsDefaultOnlyWhenThatCannotDoubleACategoryOrBringABannedPower)
{
    // The track default of slot 0 is already in slot 2; the tower default of slot 1 is banned.
    CPowerSelectPopup *popup = Open({0, 0, 10}, R"(, "BannedPowers": [")" + Name(38) + R"("])");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClosingLoadout(), (std::vector<std::uint32_t> {0, 0, 10}));
    driver.PressBack();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {0, 0, 10}));
}

// The other room of the pair above: with the slots free and allowed, the defaults fill them.
TEST_F(CPowerSelectLaunch, EmptySlotsTakeTheirDefaultsWhenTheCategoriesAreFreeAndNothingIsBanned)
{
    CPowerSelectPopup *popup = Open({0, 0, 0});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClosingLoadout(), (std::vector<std::uint32_t> {10, 38, 24}));
    driver.PressBack();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    for (const auto &loadout : listener.loadouts)
        EXPECT_EQ(loadout.size(), 3u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {10, 38, 24}));
}
