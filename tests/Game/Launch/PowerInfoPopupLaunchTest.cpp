/*
 * Drives the real game through the UI driver to check the popup that explains a power in the
 * lobby. Both tests start from an idle menu, and a shared helper enters a lobby whose only room
 * forces one power, then taps the slot holding it. The helper returns as soon as the popup exists,
 * so each test must wait for the popup state it needs before reading texts or pressing anything.
 * One test covers a known power and input during the transitions, the other a name that matches no
 * power.
 */
#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"
#include "Game/UI/Screens/Menu/Lobby/PowerInfoPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PowerInfoPopupLaunchDetail
{
constexpr int kPowerInfoFrames = 600;
constexpr int kPowerInfoLobbyFrames = 2400;

// The lobby of the one free Assault room, without a live opponent, which forces the power `forced`, walked to
// from the idle menu, and a tap on its first power slot, which the forced power locks: the power info the step
// opens, or null when it did not come.
CPowerInfoPopup *OpenPowerInfo(StartUpRunDetail::SIdleMenu &idle, const std::string &forced)
{
    CUIDriver &driver = *idle.run.driver;
    MenuTaps::SFoundMatch found;
    found.matchId = "POWERINFO1";
    // `forced` is pasted between quotes in the raw JSON, so it must hold no quote or backslash:
    // BLANK becomes "ForcedPowers": ["BLANK"]. The room name passed after the JSON has to match
    // its "name" field.
    CLobbyScreen *lobby = MenuTaps::WalkToLobby(idle, "AssaultMode",
                                                R"([{"name": "PowerInfo", "gameMode": "Assault", "entryCost": 0,
            "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
            "AdditionalRules": {"LobbyRules": {"CanChooseMap": false, "HasLiveOpponent": false, "Countdown": 30,
            "ForcedPowers": [")" + forced + R"("]}}}])",
                                                "PowerInfo", found);
    // The null test must come first because the lambda uses `lobby`. A lobby screen alone is not
    // enough for the tap: its tower step must be active and the slot must have a place on screen.
    if (lobby == nullptr || !driver.RunUntil(
                                [&] {
                                    CVec2 centre;
                                    const CBaseButton *slot = driver.FindButton("LobbyScreen", "SetPowerSlot_0");
                                    return LobbyLaunch::ActiveModule<CLobbyModule_TowerSelect>(lobby) != nullptr &&
                                           slot != nullptr && slot->GetWorldCentre(centre);
                                },
                                kPowerInfoLobbyFrames))
        return nullptr;
    // Waits only until the popup is found, not until it is open, so that a caller can still
    // observe the opening state.
    if (!driver.Tap("LobbyScreen", "SetPowerSlot_0") ||
        !driver.RunUntil([&] { return driver.FindScreen(CPowerInfoPopup::kName) != nullptr; }, kPowerInfoFrames))
        return nullptr;
    return dynamic_cast<CPowerInfoPopup *>(driver.FindScreen(CPowerInfoPopup::kName));
}
} // namespace PowerInfoPopupLaunchDetail

using namespace PowerInfoPopupLaunchDetail;

TEST(PowerInfoPopupLaunch, ShowsThePowerAndClosesOnCloseButNotOnBackWhileOpening)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CPowerFactory *powers = driver.GetGame().GetSystemPointers()->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    const SPowerInfo *power = powers->GetInfoForType(powers->StringToFlag(0, "EconomyPower_CashInjection"));
    ASSERT_NE(power, nullptr);
    CPowerInfoPopup *popup = OpenPowerInfo(idle, "EconomyPower_CashInjection");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Opening; }, kPowerInfoFrames));
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Opening) << "back is ignored while opening";
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    // The first check ties the title to the factory's data, the second to a fixed text, so a
    // mistake inside TitleOf cannot satisfy both.
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), CPowerInfoPopup::TitleOf(powers, power));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "CASH INJECTION");
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "description"), power->description);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("power_info_popup.png").empty());
    }
    ASSERT_TRUE(driver.Tap("PowerInfoPopup", "Close"));
    // Checked without running further frames: the tap itself must have started the closing.
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "back is ignored while closing";
    EXPECT_EQ(driver.FindScreen("ConfirmationScreen"), nullptr) << "and goes no further than the popup";
    // Looks the popup up by name rather than through `popup`, which must not be used once the
    // screen is gone.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}

// A room whose forced power names no power forces "BLANK": its locked slot has no power to explain.
TEST(PowerInfoPopupLaunch, AnUnknownPowerTypeShowsInvalidAndBackCloses)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CPowerInfoPopup *popup = OpenPowerInfo(idle, "BLANK");
    ASSERT_NE(popup, nullptr);
    // Back is ignored while the popup opens, so the press below counts only after this wait.
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "INVALID");
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "back closes it";
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}
