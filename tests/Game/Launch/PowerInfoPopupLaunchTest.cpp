#include "LobbyLaunch.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_TowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PowerInfoPopupLaunchDetail
{
constexpr int kPowerInfoMenuFrames = 100000;
constexpr int kPowerInfoFrames = 600;
constexpr int kPowerInfoLobbyFrames = 2400;

// A tower lobby without a live opponent whose room forces the power `forced`, the player's powers `loadout`,
// and a tap on the first power slot, which the forced power locks: the power info the step opens, or null when
// it did not come.
CPowerInfoPopup *OpenPowerInfo(CUIDriver &driver, const std::string &forced, const std::vector<std::string> &loadout)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    if (!LobbyLaunch::UseRooms(bundle, R"([{"name": "PowerInfo", "entryCost": 0, "payout": 0, "enabled": true,
            "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "AdditionalRules": {"LobbyRules": {
            "CanChooseMap": false, "HasLiveOpponent": false, "Countdown": 30, "ForcedPowers": [")" +
                                           forced + R"("]}}}])"))
        return nullptr;
    SLobbyScreenData data;
    data.gameMode = 0;
    data.roomIndex = 0;
    data.mapName = "Meadow";
    data.opponentIndex = 1;
    data.matchData.matchId = "POWERINFO1";
    data.players[0].stats.Name = "Local";
    data.players[1].stats.Name = "Rival";
    data.players[0].powerLoadout = loadout;
    CLobbyScreen *lobby = LobbyLaunch::OpenLobby(driver, data);
    if (lobby == nullptr || !driver.RunUntil(
                                [&] {
                                    CVec2 centre;
                                    const CBaseButton *slot = driver.FindButton("LobbyScreen", "SetPowerSlot_0");
                                    return LobbyLaunch::ActiveModule<CLobbyModule_TowerSelect>(lobby) != nullptr &&
                                           slot != nullptr && slot->GetWorldCentre(centre);
                                },
                                kPowerInfoLobbyFrames))
        return nullptr;
    if (!driver.Tap("LobbyScreen", "SetPowerSlot_0") ||
        !driver.RunUntil([&] { return driver.FindScreen(CPowerInfoPopup::kName) != nullptr; }, kPowerInfoFrames))
        return nullptr;
    return dynamic_cast<CPowerInfoPopup *>(driver.FindScreen(CPowerInfoPopup::kName));
}
} // namespace PowerInfoPopupLaunchDetail

using namespace PowerInfoPopupLaunchDetail;

TEST(PowerInfoPopupLaunch, ShowsThePowerAndClosesOnCloseButNotOnBackWhileOpening)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPowerInfoMenuFrames) &&
                driver.RunUntilMenuSettled(kPowerInfoMenuFrames));
    CPowerFactory *powers = driver.GetGame().GetSystemPointers()->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    const SPowerInfo *power = powers->GetInfoForType(powers->StringToFlag(0, "EconomyPower_CashInjection"));
    ASSERT_NE(power, nullptr);
    CPowerInfoPopup *popup = OpenPowerInfo(driver, "EconomyPower_CashInjection",
                                           {"EconomyPower_CashInjection", "TowerPower_Boost", "ZorbPower_Boost"});
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Opening; }, kPowerInfoFrames));
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Opening) << "back is ignored while opening";
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), CPowerInfoPopup::TitleOf(powers, power));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "ECONOMYPOWER_CASHINJECTION");
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "description"), power->description);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("power_info_popup.png").empty());
    }
    ASSERT_TRUE(driver.Tap("PowerInfoPopup", "Close"));
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "back is ignored while closing";
    EXPECT_EQ(driver.FindScreen("ConfirmationScreen"), nullptr) << "and goes no further than the popup";
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}

// A room whose forced power names no power forces "BLANK": its locked slot has no power to explain.
TEST(PowerInfoPopupLaunch, AnUnknownPowerTypeShowsInvalidAndBackCloses)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kPowerInfoMenuFrames) &&
                driver.RunUntilMenuSettled(kPowerInfoMenuFrames));
    CPowerInfoPopup *popup = OpenPowerInfo(driver, "BLANK", {"BLANK"});
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }, kPowerInfoFrames));
    EXPECT_EQ(driver.ReadText("PowerInfoPopup", "title"), "INVALID");
    driver.PressBack();
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "back closes it";
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PowerInfoPopup") == nullptr; }, kPowerInfoFrames));
}
