#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/Menu/Store/OfferwallScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Platform/Shared/Core.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackOfferwall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace OfferwallScreenLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr const char *kWallPlayer = "offerwall-walk-player-1";
constexpr const char *kWallAdvertisingID = "5a7ed000-0000-4000-8000-000000000003";
constexpr int kWallFrames = 600;
constexpr int kWallSeconds = 60;

struct SWallDevice
{
    SWallDevice() { CCore::SetAdvertisingIdentifier(kWallAdvertisingID); }
    ~SWallDevice() { CCore::SetAdvertisingIdentifier(""); }
};

COfferwallScreen *OpenWall(CUIDriver &driver)
{
    COfferwallScreen *wall = nullptr;
    const bool open = driver.RunUntil([&] {
        wall = COfferwallScreen::GetOpen();
        return wall != nullptr && wall->GetPopupState() == CPopupScreenBase::ePopup_Open &&
               wall->GetOffers().size() == std::size(CLoopbackOfferwall::kOffers);
    }, kWallFrames);
    return open ? wall : nullptr;
}

CStoreScreen *StoreOf(SIdleMenu &idle)
{
    return dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen(CStoreScreen::kName));
}

// Completes the row's offer on the open wall; the step that failed, empty once the player holds the offer's
// medallions and the servers' wallet is paid out.
std::string CompleteRow(SIdleMenu &idle, std::size_t row, const std::string &holder)
{
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = *driver.GetGame().GetSystemPointers()->m_pProfile;
    CLoopbackBank &bank = idle.run.servers->GetBank();
    const std::uint64_t before = profile.m_levels.Medallions;
    const auto reward = static_cast<std::uint64_t>(CLoopbackOfferwall::kOffers[row].medallions);
    if (!MenuTaps::TapWhenStill(driver, COfferwallScreen::kName, COfferwallScreen::kCompletePrefix + std::to_string(row)))
        return "COMPLETE took no tap";
    if (!idle.run.RunUntil([&] { return driver.ReadText(COfferwallScreen::kName, "complete_" + std::to_string(row)) == "DONE"; },
                           kWallSeconds))
    {
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        return "the offer was not completed: \"" + driver.ReadText(COfferwallScreen::kName, "status") + "\"";
    }
    if (driver.ReadText(COfferwallScreen::kName, "status") != "Offer complete! Your medallions are on their way.")
        return "the status reads \"" + driver.ReadText(COfferwallScreen::kName, "status") + "\"";
    if (!idle.run.RunUntil([&] {
            return profile.m_levels.Medallions == before + reward && bank.GetValue(holder, "offerwall", "medallions") == 0;
        }, kWallSeconds))
        return "the player holds " + std::to_string(profile.m_levels.Medallions) + " medallions, the wallet " +
               std::to_string(bank.GetValue(holder, "offerwall", "medallions"));
    // Paid once: more frames and a second tap on the finished row pay nothing more.
    MenuTaps::TapWhenStill(driver, COfferwallScreen::kName, COfferwallScreen::kCompletePrefix + std::to_string(row));
    driver.RunFrames(120);
    if (profile.m_levels.Medallions != before + reward)
        return "the offer paid again";
    return "";
}

// BACK on the wall shows the store again, and its home button the idle menu.
std::string BackToTheMenu(SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    if (!MenuTaps::TapWhenStill(driver, COfferwallScreen::kName, COfferwallScreen::kBackName) ||
        !driver.RunUntil([] { return COfferwallScreen::GetOpen() == nullptr; }, kWallFrames))
        return "BACK did not close the wall";
    if (StoreOf(idle) == nullptr)
        return "the store is not under the wall";
    if (!MenuTaps::TapWhenStill(driver, CStoreScreen::kName, CStoreScreen::kHomeButton) || !idle.RunTo(CMainMenuScreen::eIdle) ||
        !idle.run.RunUntil([&] { return StoreOf(idle) == nullptr; }))
        return "the store did not lead back to the menu";
    return "";
}
} // namespace OfferwallScreenLaunchDetail

using namespace OfferwallScreenLaunchDetail;

// A signed-in player reaches the offerwall from the store's free-medallions tile and from the offerwall prompt's
// Store button, completes an offer each time and is credited its medallions once, through the device's wallet on
// the servers (paid out and left empty); BACK and the store's home button lead back to the menu.
TEST(OfferwallScreenLaunch, TheStoreTileAndThePromptOpenTheWallWhoseOffersPayTheirMedallionsOnce)
{
    SWallDevice device;
    SIdleMenu idle(kWallPlayer);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    ASSERT_TRUE(idle.run.RunUntil([&] { return game.IsAdBankReady(); }));
    ASSERT_TRUE(game.GetAdHandler()->HasOfferProvider());
    const std::string holder = game.GetSystemPointers()->m_pBankData[1]->GetAccountHolder();
    ASSERT_FALSE(holder.empty());

    // From the store's tile.
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Store"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return StoreOf(idle) != nullptr && StoreOf(idle)->GetViewState() == CStoreScreen::eGrid; }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStoreScreen::kName, "Buy_FreeMedallionsOffer"));
    COfferwallScreen *wall = OpenWall(driver);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(driver.ReadText(COfferwallScreen::kName, "title"), "FREE MEDALLIONS");
    EXPECT_EQ(driver.ReadText(COfferwallScreen::kName, "offer_0"), CLoopbackOfferwall::kOffers[0].title);
    EXPECT_EQ(driver.ReadText(COfferwallScreen::kName, "reward_0"), "+25 medallions");
    EXPECT_EQ(driver.ReadText(COfferwallScreen::kName, "reward_2"), "+75 medallions");
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_offers.png").empty());
    ASSERT_EQ(CompleteRow(idle, 0, holder), "");
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_completed.png").empty());
    ASSERT_EQ(BackToTheMenu(idle), "");

    // From the prompt: its Store opens the store on the offer, which opens the wall.
    SOfferwallPromptPopupData prompt;
    prompt.sSource = "AdHandler";
    prompt.pButtonDelegate = idle.menu;
    auto *popup = static_cast<OfferwallPromptPopup *>(
        GetScreenForParadigm(OfferwallPromptPopup::kName, GetDeviceUserInterfaceParadigm(), game.GetSystemPointers()));
    game.m_pScreenManager->AddScreen(popup, &prompt, 0, -10.0f);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, OfferwallPromptPopup::kName, OfferwallPromptPopup::kStoreName));
    wall = OpenWall(driver);
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(StoreOf(idle), nullptr);
    ASSERT_EQ(CompleteRow(idle, 1, holder), "");
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_from_prompt.png").empty());
    ASSERT_EQ(BackToTheMenu(idle), "");
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_back_on_menu.png").empty());
}

// A completion for a device wallet the player does not hold is refused by the servers: the wall says so, the
// row stays to be completed and nothing is paid, on the servers or in the profile.
TEST(OfferwallScreenLaunch, ARefusedCompletionPaysNothingAndSaysSo)
{
    SWallDevice device;
    SIdleMenu idle(kWallPlayer);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    ASSERT_TRUE(idle.run.RunUntil([&] { return game.IsAdBankReady(); }));
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    const std::uint64_t before = profile.m_levels.Medallions;
    ASSERT_TRUE(game.GetAdHandler()->ShowOfferwall());
    ASSERT_NE(OpenWall(driver), nullptr);

    // Another device, which this player has never used.
    constexpr const char *kStranger = "5a7ed000-0000-4000-8000-0000000000ff";
    CCore::SetAdvertisingIdentifier(kStranger);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, COfferwallScreen::kName, std::string(COfferwallScreen::kCompletePrefix) + "0"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return driver.ReadText(COfferwallScreen::kName, "status") == "The offer could not be completed. Try again later.";
    }, kWallSeconds)) << driver.ReadText(COfferwallScreen::kName, "status");
    EXPECT_EQ(driver.ReadText(COfferwallScreen::kName, "complete_0"), "COMPLETE");
    driver.RunFrames(60);
    EXPECT_EQ(profile.m_levels.Medallions, before);
    EXPECT_EQ(idle.run.servers->GetBank().GetValue("5A7ED000-0000-4000-8000-0000000000FF", "offerwall", "medallions"), 0);
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_refused.png").empty());
    CCore::SetAdvertisingIdentifier(kWallAdvertisingID);
    driver.PressBack();
    EXPECT_TRUE(driver.RunUntil([] { return COfferwallScreen::GetOpen() == nullptr; }, kWallFrames));
}
