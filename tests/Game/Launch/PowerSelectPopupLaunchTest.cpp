#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_EditDeck.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"

#include "Game/UI/Widgets/SelectableButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PowerSelectPopupLaunchDetail
{
constexpr int kPowerSelectFrames = 600;
constexpr int kPowerSelectLobbyFrames = 2400;

// The loadouts the popup announced.
struct SLoadoutListener : CObserver<PowerLoadoutChanged>
{
    void HandleEvent(PowerLoadoutChanged *event, bool &) override { loadouts.push_back(event->m_powers); }
    std::vector<std::vector<std::uint32_t>> loadouts;
};

// The one card room, without a live opponent, whose map is rolled; `lobbyRules` is added to its lobby rules.
std::string PowerSelectRoom(const std::string &lobbyRules)
{
    return R"([{"name": "PowerChoice", "gameMode": "CardBattle", "entryCost": 0, "payout": 0, "enabled": true,
        "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1, "AdditionalRules": {"LobbyRules": {
        "CanChooseMap": false, "HasLiveOpponent": false, "LoadoutType": "Cards", "AllowEditDeck": true,
        "Countdown": 30)" +
           lobbyRules + "}}}]";
}

class CPowerSelectLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(idle.Reach(), nullptr);
        bundle = driver.GetGame().GetSystemPointers();
        listener.Subscribe(bundle->m_pEventManager);
    }

    std::uint32_t Id(const char *name) const
    {
        return static_cast<std::uint32_t>(bundle->m_pPowerFactory->StringToFlag(0, name));
    }
    std::string Name(std::uint32_t id) const { return id == 0 ? std::string() : bundle->m_pPowerFactory->FlagToString(0, id); }

    // The card room's lobby under those lobby rules, walked to from the idle menu through the card rooms, and a
    // tap on its deck step's POWERS: the power choice the step opens, once open; null when it did not. The
    // player's powers are the profile's slots as the rules leave them.
    CPowerSelectPopup *Open(const std::string &lobbyRules = "")
    {
        MenuTaps::SFoundMatch found;
        found.matchId = "POWERCHOICE1";
        lobby = MenuTaps::WalkToLobby(idle, "CardBattleMode", PowerSelectRoom(lobbyRules), "PowerChoice", found);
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

    // Which slots' category buttons are selected and show their selected face, as "yes"/"no" per slot ("odd"
    // when the flag and the face differ).
    std::string SelectedSlots()
    {
        std::string faces;
        for (int slot = 0; slot < 3; ++slot)
        {
            const auto *button = dynamic_cast<const CSelectableButton *>(
                driver.FindButton("PowerSelectPopup", "power_category_" + std::to_string(slot)));
            if (button == nullptr)
            {
                faces += "none ";
                continue;
            }
            const bool glows = button->GetSpriteInfo() == button->GetSelectedSprite();
            faces += glows != button->IsSelected() ? "odd " : glows ? "yes " : "no ";
        }
        return faces;
    }

    bool Closed()
    {
        return driver.RunUntil([&] { return driver.FindScreen("PowerSelectPopup") == nullptr; }, kPowerSelectFrames);
    }

    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = nullptr;
    CLobbyScreen *lobby = nullptr;
    SLoadoutListener listener;
};
} // namespace PowerSelectPopupLaunchDetail

using namespace PowerSelectPopupLaunchDetail;

TEST_F(CPowerSelectLaunch, APickReplacesItsCategoryOrWaitsForAReplaceAndClosingAnnouncesTheSlots)
{
    // The player has put the track power first on the powers screen: the loadout is 10, 38, 24.
    bundle->m_pProfile->m_powerTrees.SetPowerCategoriesForSlots({{0, 2}, {1, 3}, {2, 4}});
    CPowerSelectPopup *popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "title"), "Track Powers");
    EXPECT_EQ(driver.ReadText("PowerSelectPopup", "power_name"), "RED HOT SPIKES");
    // The slot of the category on show is the selected one.
    EXPECT_EQ(SelectedSlots(), "yes no no ");
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("power_select_popup.png").empty());
    }

    // Same category: the slot takes it without asking.
    Pick(Id("TrackPower_RaziriGlue"));
    EXPECT_EQ(popup->GetSlots()[0].power, Id("TrackPower_RaziriGlue"));
    EXPECT_EQ(popup->GetPendingPower(), 0u);
    // A fourth category with three full slots waits for a slot.
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(SelectedSlots(), "no yes no ");
    for (int step = 0; step < 2; ++step)
        ASSERT_TRUE(driver.Tap("PowerSelectPopup", "next_category"));
    EXPECT_EQ(SelectedSlots(), "no no no ") << "no slot holds the category on show";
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
    // Pressing the selected slot's button shows its selected face again after the release.
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "power_category_0"));
    EXPECT_EQ(SelectedSlots().substr(0, 4), "yes ");
    ASSERT_TRUE(driver.Tap("PowerSelectPopup", "ok"));
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {Id("TrackPower_RaziriGlue"), slow, 24}));
}

TEST_F(CPowerSelectLaunch, ForcedCategoriesAreSkippedAndAChoiceForAnotherCategoryIsDropped)
{
    // The forced Tower power leads the loadout, so the step asks for its category: the first open one shows. The
    // player's track and zorb powers fill the other slots.
    CPowerSelectPopup *popup = Open(R"(, "ForcedPowers": [")" + Name(38) + R"("])");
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
    // The banned tower and track powers leave the player's zorb power alone in slot 0 (empty slots only follow
    // the powers a lobby gives): the tower default of slot 1 is banned, the zorb default of slot 2 is in slot 0.
    CPowerSelectPopup *popup =
        Open(R"(, "MaximumPowers": 1, "BannedPowers": [")" + Name(38) + R"(", ")" + Name(10) + R"("])");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClosingLoadout(), (std::vector<std::uint32_t> {24, 0, 0}));
    driver.PressBack();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {24, 0, 0}));
}

// The other room of the pair above: with the slots free and allowed, the defaults fill them. The room forces the
// track power alone, so slots 1 and 2 come empty.
TEST_F(CPowerSelectLaunch, EmptySlotsTakeTheirDefaultsWhenTheCategoriesAreFreeAndNothingIsBanned)
{
    CPowerSelectPopup *popup = Open(R"(, "MaximumPowers": 1, "ForcedPowers": [")" + Name(10) + R"("])");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClosingLoadout(), (std::vector<std::uint32_t> {10, 38, 24}));
    driver.PressBack();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(listener.loadouts.size(), 1u);
    for (const auto &loadout : listener.loadouts)
        EXPECT_EQ(loadout.size(), 3u);
    EXPECT_EQ(listener.loadouts[0], (std::vector<std::uint32_t> {10, 38, 24}));
}
