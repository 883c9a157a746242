#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace MainMenuSubScreenContractLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// The currency overlay over the menu, shown and taking taps; null when it does not come.
CPlayerStatsOverlayScreen *ShownOverlay(SIdleMenu &idle)
{
    auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(idle.Child(CPlayerStatsOverlayScreen::kName));
    if (overlay == nullptr || !idle.run.RunUntil([overlay] { return overlay->GetSlideState() == eOverlayShown; }))
        return nullptr;
    return overlay;
}

// The overlay's medallions plus: a store request on the medallion products, asked of the open sub-screens. True
// when the overlay took the press (its tap sounded, where the game has sounds).
bool TapBuyMedallions(SIdleMenu &idle)
{
    int taps = 0;
    C_GameSFXManager *sounds = C_GameSFXManager::GetInstance();
    if (sounds != nullptr)
        sounds->SetPlayObserver([&taps](std::int32_t id) { taps += id == C_GameSFXManager::GetSoundIndex("TAP"); });
    const bool tapped = idle.run.driver->Tap(CPlayerStatsOverlayScreen::kName, "Medallions");
    if (sounds != nullptr)
        sounds->SetPlayObserver(nullptr);
    return tapped && (C_GameSFXManager::GetSoundIndex("TAP") < 0 || taps == 1);
}

// The social play page opened in the menu's place through its slide-out; null when it does not open.
CSocialPlayScreen *OpenSocialPlay(SIdleMenu &idle)
{
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    if (!MenuTaps::TapMenu(idle, "SocialPlay"))
        return nullptr;
    CSocialPlayScreen *social = nullptr;
    if (!idle.run.RunUntil(
            [&]
            {
                social = dynamic_cast<CSocialPlayScreen *>(idle.menu->FindChildScreen(CSocialPlayScreen::kName));
                return social != nullptr;
            }))
        return nullptr;
    return social;
}

TEST(MainMenuSubScreenContractLaunch, TheStoreIsRefusedWhileTheOnlySubScreenSlidesAndTakenOnceItRests)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CSocialPlayScreen *social = OpenSocialPlay(idle);
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return social->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    ASSERT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);

    // Sliding out (its exit started without a target): refused, and nothing is left waiting.
    dynamic_cast<CMainMenuSubScreen *>(static_cast<CBaseScreen *>(social))->TransitionOut();
    ASSERT_EQ(social->GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    CPlayerStatsOverlayScreen *overlay = ShownOverlay(idle);
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(TapBuyMedallions(idle));
    ASSERT_EQ(social->GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    EXPECT_EQ(social->GetTarget(), "");
    EXPECT_FALSE(overlay->IsStorePending());
    bool storeSeen = false;
    ASSERT_TRUE(idle.run.RunUntil(
        [&]
        {
            storeSeen = storeSeen || idle.menu->FindChildScreen("StoreScreen") != nullptr;
            return idle.menu->FindChildScreen(CSocialPlayScreen::kName) == nullptr;
        }));
    idle.run.driver->RunFrames(10);
    EXPECT_FALSE(storeSeen || idle.menu->FindChildScreen("StoreScreen") != nullptr);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);

    idle.menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    social = OpenSocialPlay(idle);
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return social->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    // At rest: taken, with the return leading back to this page, and the store opens over the menu.
    ASSERT_NE(ShownOverlay(idle), nullptr);
    ASSERT_TRUE(TapBuyMedallions(idle));
    EXPECT_EQ(social->GetTarget(), "Store");
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("StoreScreen") != nullptr; }));
    auto *store = dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen("StoreScreen"));
    ASSERT_NE(store, nullptr);
    const auto *data = dynamic_cast<const SStoreScreenData *>(store->GetScreenData());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->sReturnScreen.empty());
    EXPECT_EQ(data->sReturnButton, "SocialPlayScreen");
    EXPECT_EQ(data->category, (std::array<std::uint64_t, 3>{8, 2048, 0}));

    // The open store does not leave toward itself and cannot be brought back by name.
    std::unique_ptr<IScreenData> other = std::make_unique<SStoreScreenData>();
    auto *contract = dynamic_cast<CMainMenuSubScreen *>(static_cast<CBaseScreen *>(store));
    ASSERT_NE(contract, nullptr);
    EXPECT_FALSE(contract->CloseToScreen("StoreScreen", other));
    EXPECT_NE(other, nullptr);
    EXPECT_FALSE(contract->Resume("StoreScreen"));
}

TEST(MainMenuSubScreenContractLaunch, GoingBackDuringTheExitTowardTheStoreGoesBackToTheMenu)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CSocialPlayScreen *social = OpenSocialPlay(idle);
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return social->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    ASSERT_NE(ShownOverlay(idle), nullptr);
    ASSERT_TRUE(TapBuyMedallions(idle));
    ASSERT_EQ(social->GetPageState(), CMenuSlidingPage::ePageTransitionOut);
    dynamic_cast<CMainMenuSubScreen *>(static_cast<CBaseScreen *>(social))->GoBack();
    EXPECT_EQ(social->GetTarget(), "Back");
    bool storeSeen = false;
    ASSERT_TRUE(idle.run.RunUntil(
        [&]
        {
            storeSeen = storeSeen || idle.menu->FindChildScreen("StoreScreen") != nullptr;
            return idle.menu->GetMenuState() == CMainMenuScreen::eIdle;
        }));
    EXPECT_FALSE(storeSeen);
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.menu->FindChildScreen(CSocialPlayScreen::kName), nullptr);
}
} // namespace MainMenuSubScreenContractLaunchTestDetail
