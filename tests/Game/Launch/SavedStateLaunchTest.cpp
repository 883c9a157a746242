#include "Game/Launch/StartUpRun.h"

#include "Game/Managers/GameMusicManager.h"
#include "Game/Managers/SFXManager.h"
#include "Game/Screens/Generic/Menu/SettingsScreen.h"
#include "IAP/StoreInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace SavedStateLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;

constexpr const char *kMedallionProduct = "zwqvorn_handfulmedallions";
constexpr std::uint64_t kMedallionsOfProduct = 200;

// A run of the game on the saved data an earlier run left (none at the first), walked to the idle menu.
struct SRestartableRun
{
    SRestartableRun() : run(R"({"revision":12132})", "", true) {}

    CMainMenuScreen *Reach()
    {
        if (!run.LaunchToMainMenu())
            return nullptr;
        CMainMenuScreen *menu = run.Menu();
        if (menu == nullptr ||
            !run.RunUntil([menu] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kMenuWalkSeconds))
            return nullptr;
        return menu;
    }
    CPlayerProfileV1 &Profile() { return *run.driver->GetGame().GetSystemPointers()->m_pProfile; }
    std::filesystem::path DataFolder() const
    {
        return std::filesystem::path(run.driver->GetGame().GetDataFolder());
    }

    static constexpr int kMenuWalkSeconds = 120;
    CStartUpRun run;
};

// The saved data of these runs goes at the end, whatever the outcome.
struct SForgetSavedData
{
    SForgetSavedData() { CStartUpRun::ForgetSavedData(); }
    ~SForgetSavedData() { CStartUpRun::ForgetSavedData(); }
};

TEST(SavedStateLaunch, MusicAndSoundSwitchedOffInTheSettingsStayOffAfterARestart)
{
    SForgetSavedData forget;
    {
        SRestartableRun first;
        CMainMenuScreen *menu = first.Reach();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
        ASSERT_TRUE(C_GameSFXManager::GetInstance()->IsEnabled());
        ASSERT_TRUE(first.run.driver->Tap(CMainMenuScreen::kName, "Settings"));
        ASSERT_TRUE(first.run.RunUntil([menu] {
            auto *settings = dynamic_cast<CSettingsScreen *>(menu->FindChildScreen("SettingsScreen"));
            return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
        }));
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(first.run.driver->Tap("SettingsScreen", "Music"));
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(first.run.driver->Tap("SettingsScreen", "SFX"));
        EXPECT_FALSE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
        EXPECT_FALSE(C_GameSFXManager::GetInstance()->IsEnabled());
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().IsDirty(); }));
        EXPECT_TRUE(std::filesystem::exists(first.DataFolder() / "Profile.save"));
    }
    SRestartableRun second;
    ASSERT_TRUE(second.run.driver->Launch());
    CZorbsXR9Game &game = second.run.driver->GetGame();
    EXPECT_FALSE(game.m_bMusicOn);
    EXPECT_FALSE(game.m_bSoundEffectsOn);
    second.run.driver->GetGame().SetConnectivity(eREACH_WiFi);
    ASSERT_TRUE(second.run.driver->RunUntilScreenRunning(CMainMenuScreen::kName, StartUpRunDetail::kStartUpFrameLimit));
    CMainMenuScreen *menu = second.run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(second.run.RunUntil([menu] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                                    SRestartableRun::kMenuWalkSeconds));
    EXPECT_FALSE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
    EXPECT_FALSE(C_GameSFXManager::GetInstance()->IsEnabled());
    EXPECT_FALSE(second.Profile().IsMusicOn());
    EXPECT_FALSE(second.Profile().IsSFXOn());
}

TEST(SavedStateLaunch, APaymentTheStoreDeliversIsGrantedOnceWhileTheMenuRunsAndAfterARestart)
{
    SForgetSavedData forget;
    std::uint64_t granted = 0;
    {
        SRestartableRun first;
        ASSERT_NE(first.Reach(), nullptr);
        CZorbsXR9Game &game = first.run.driver->GetGame();
        CStoreInterface *store = game.m_pStoreInterface;
        ASSERT_NE(store, nullptr);
        // The game registered its catalogue's products at start-up: the store can sell this one.
        const std::optional<SProductInfo> product = store->FindProductInfo(kMedallionProduct);
        ASSERT_TRUE(product);
        EXPECT_TRUE(product->consumable);
        ASSERT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);
        const std::uint64_t before = first.Profile().m_levels.Medallions;
        store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
        ASSERT_TRUE(store->BuyProduct(kMedallionProduct, "StoreScreen", kMedallionProduct));
        // Nothing calls the replay by hand: the menu grants it.
        ASSERT_TRUE(first.run.RunUntil(
            [&first, before] { return first.Profile().m_levels.Medallions >= before + kMedallionsOfProduct; }));
        first.run.driver->RunFrames(30);
        granted = first.Profile().m_levels.Medallions;
        EXPECT_EQ(granted, before + kMedallionsOfProduct);
        EXPECT_TRUE(game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
        EXPECT_TRUE(first.Profile().IsPurchaseTransactionGranted("offline-1"));
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().IsDirty(); }));
    }
    SRestartableRun second;
    ASSERT_NE(second.Reach(), nullptr);
    second.run.driver->RunFrames(30);
    EXPECT_EQ(second.Profile().m_levels.Medallions, granted);
}
} // namespace SavedStateLaunchTestDetail
