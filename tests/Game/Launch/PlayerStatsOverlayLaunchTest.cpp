#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/AdHandler.h"
#include "Game/Events/GameEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FilledArc.h"
#include "Game/Screens/Generic/Menu/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Font/ExplodedTextObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace PlayerStatsOverlayLaunchDetail
{
constexpr int kOverlayLoadFrames = 100000;

class CPlayerStatsOverlayLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kOverlayLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kOverlayLoadFrames));
        m_menu = m_driver.FindScreen("MainMenuScreen");
        ASSERT_NE(m_menu, nullptr);
        m_systems = m_driver.GetGame().GetSystemPointers();
        m_profile = m_systems->m_pProfile;
        ASSERT_NE(m_profile, nullptr);
        // The menu opens its own overlay; each test opens one of its own with its clock and store seams.
        if (CBaseScreen *own = m_driver.FindScreen(CPlayerStatsOverlayScreen::kName))
        {
            CBaseScreen::MarkForClose(own);
            ASSERT_TRUE(m_driver.RunUntil(
                [&] { return m_driver.FindScreen(CPlayerStatsOverlayScreen::kName) == nullptr; }, kOverlayLoadFrames));
        }
    }
    // Opens the overlay under the menu through the screen factory, as the menu adds it. The start-up tasks may
    // load the saved profile while it opens, so the test's profile values (prepare) are set before and again
    // after, and the overlay takes them at once from the initial-load event.
    CPlayerStatsOverlayScreen *Open(const std::function<void()> &prepare = {})
    {
        const auto setUp = [&]
        {
            m_profile->SetMaxEnergy(100);
            if (prepare)
                prepare();
        };
        setUp();
        auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(
            GetScreenForParadigm(CPlayerStatsOverlayScreen::kName, eUserInterfaceParadigm_Phone, m_systems));
        EXPECT_NE(overlay, nullptr);
        if (overlay == nullptr)
            return nullptr;
        overlay->SetServerClock([this] { return m_serverMS; }, [this] { return m_synced; });
        overlay->SetStoreOpener(
            [this](bool energy)
            {
                m_storeRequests.push_back(energy ? "energy" : "medallions");
                return true;
            });
        m_menu->AddScreen(overlay, nullptr, 0, -5.0f);
        EXPECT_TRUE(m_driver.RunUntilScreenRunning(CPlayerStatsOverlayScreen::kName, kOverlayLoadFrames));
        setUp();
        Send(new CInitialProfileLoadEvent());
        m_driver.RunFrameWithStep(0.001);
        return overlay;
    }
    void SetEnergy(std::uint64_t energy)
    {
        if (m_profile->GetEnergy() > energy)
            m_profile->SpendEnergy(m_profile->GetEnergy() - energy, "test");
        else
            m_profile->AddEnergy(energy - m_profile->GetEnergy(), "test", false);
    }
    std::string Energy() const
    {
        return m_driver.ReadText(CPlayerStatsOverlayScreen::kName, CPlayerStatsOverlayScreen::kEnergyText);
    }
    void Send(IEvent *event) { m_systems->m_pEventManager->SendEvent(event); }
    void RunSeconds(double seconds, double step = 0.05)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += step)
            m_driver.RunFrameWithStep(step);
    }

    CUIDriver m_driver;
    CBaseScreen *m_menu = nullptr;
    CGameSystemPointers *m_systems = nullptr;
    CPlayerProfileV1 *m_profile = nullptr;
    std::int64_t m_serverMS = 1000000;
    bool m_synced = true;
    std::vector<std::string> m_storeRequests;
};
} // namespace PlayerStatsOverlayLaunchDetail

using namespace PlayerStatsOverlayLaunchDetail;

TEST_F(CPlayerStatsOverlayLaunchTest, EnergyCountsInStepsAndAnInitialLoadSnapsIt)
{
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(0); });
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Energy(), "0/100");
    SetEnergy(100);
    const char *expected[] = {"10/100", "19/100", "27/100", "34/100", "40/100"};
    for (const char *text : expected)
    {
        m_driver.RunFrameWithStep(0.05);
        EXPECT_EQ(Energy(), text);
    }
    Send(new CInitialProfileLoadEvent());
    m_driver.RunFrameWithStep(0.01);
    EXPECT_EQ(Energy(), "100/100");

    // An energy offset shows on top of the counted energy.
    Send(new CShowPlayerStatsOverlay(true, 0, 3));
    EXPECT_EQ(Energy(), "103/100");
}

TEST_F(CPlayerStatsOverlayLaunchTest, SlidesInOverAQuarterSecondAndAHideDuringItJumpsInThenSlidesOut)
{
    CPlayerStatsOverlayScreen *overlay = Open();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetSlideState(), eOverlaySlidingIn);
    // Touches during the slide-in pass by.
    EXPECT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    EXPECT_TRUE(m_storeRequests.empty());
    RunSeconds(0.3);
    EXPECT_EQ(overlay->GetSlideState(), eOverlayShown);
    EXPECT_FLOAT_EQ(overlay->GetRootY(), 0.0f);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("player_stats_overlay_idle.png").empty());
    }

    Send(new CShowPlayerStatsOverlay(false));
    RunSeconds(0.3);
    EXPECT_EQ(overlay->GetSlideState(), eOverlayHidden);
    EXPECT_LT(overlay->GetRootY(), -100.0f);
    Send(new CShowPlayerStatsOverlay(true));
    RunSeconds(0.1);
    // A hide while sliding in restarts from fully in.
    Send(new CShowPlayerStatsOverlay(false));
    m_driver.RunFrameWithStep(0.001);
    EXPECT_GT(overlay->GetRootY(), -5.0f);
    RunSeconds(0.3);
    EXPECT_LT(overlay->GetRootY(), -100.0f);

    // A row request while the row moves is ignored.
    Send(new CShowOverlayVorncore(false));
    RunSeconds(0.1);
    Send(new CShowOverlayVorncore(true));
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetScoreRowY(), -50.0f);
    overlay->SlideOut();
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetScoreRowY(), 0.0f);
}

TEST_F(CPlayerStatsOverlayLaunchTest, RechargeDialFollowsTheTimeSinceTheLastRecharge)
{
    CPlayerStatsOverlayScreen *overlay = Open(
        [this]
        {
            SetEnergy(50);
            m_profile->SetEnergyRechargeInterval(300);
            m_profile->SetEnergyRechargeBaseTime(1000 - 75);
        });
    ASSERT_NE(overlay, nullptr);
    m_driver.RunFrames(1);
    ASSERT_NE(overlay->GetRechargeDialOuter(), nullptr);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 90.0f);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialInner()->GetSweep(), 90.0f);
    m_profile->SetEnergyRechargeBaseTime(2000); // in the future
    m_driver.RunFrames(1);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 0.0f);
    m_profile->SetEnergyRechargeBaseTime(10);
    m_driver.RunFrames(1);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 360.0f);
    m_profile->SetEnergyRechargeInterval(0);
    m_driver.RunFrames(1);
    EXPECT_FLOAT_EQ(overlay->GetRechargeDialOuter()->GetSweep(), 0.0f);
}

TEST_F(CPlayerStatsOverlayLaunchTest, BuyShortcutsAskTheMenuOnceUntilShownAgain)
{
    CPlayerStatsOverlayScreen *overlay = Open();
    ASSERT_NE(overlay, nullptr);
    RunSeconds(0.3);
    Send(new CHideBuyInGameCurrencyButtonsEvent());
    EXPECT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    EXPECT_TRUE(m_storeRequests.empty()) << "the plus is hidden";
    Send(new CShowBuyInGameCurrencyButtonsEvent());
    EXPECT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "Energy"));
    EXPECT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    EXPECT_EQ(m_storeRequests, std::vector<std::string>{"energy"});
    EXPECT_TRUE(overlay->IsStorePending());
    Send(new CShowBuyInGameCurrencyButtonsEvent());
    EXPECT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    EXPECT_EQ(m_storeRequests, (std::vector<std::string>{"energy", "medallions"}));
}

TEST_F(CPlayerStatsOverlayLaunchTest, EarnEnergySlidesInAtLowEnergyAndItsYesOpensTheRewardedVideo)
{
    m_systems->m_pAdHandler->SetAdsAllowed(true);
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(5); });
    ASSERT_NE(overlay, nullptr);
    // The menu activates its overlay again when it comes back; the low-energy check runs then.
    overlay->Activate();
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetEarnEnergyX(), 0.0f) << "slid in at energy 5";
    EXPECT_GT(overlay->GetEarnMedallionsX(), 100.0f) << "still out";
    // A hide less than 0.2 s after a show is dropped.
    Send(new CShowEarnMedallionsEvent());
    RunSeconds(0.1);
    Send(new CHideEarnMedallionsEvent());
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(overlay->GetEarnMedallionsX(), 0.0f);

    ASSERT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("ConfirmationScreen", 600));
    RunSeconds(0.6, 1.0 / 60.0);
    ASSERT_TRUE(m_driver.Tap("ConfirmationScreen", "ConfirmYesEnergy"));
    ASSERT_TRUE(m_driver.RunUntil([&] { return !m_systems->m_pAdHandler->GetRewardedAdRequests().empty(); }, 120));
    const auto &requests = m_systems->m_pAdHandler->GetRewardedAdRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "energy");
    EXPECT_EQ(requests[0].second, "MainMenu");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("player_stats_overlay.png").empty());
    }
}

TEST_F(CPlayerStatsOverlayLaunchTest, EarnButtonsStayOutAboveFiveAndGreyWithoutAds)
{
    CPlayerStatsOverlayScreen *overlay = Open([this] { SetEnergy(6); });
    ASSERT_NE(overlay, nullptr);
    overlay->Activate();
    RunSeconds(0.3);
    EXPECT_LT(overlay->GetEarnEnergyX(), -100.0f);
    Send(new CShowEarnEnergyEvent());
    RunSeconds(0.3);
    ASSERT_TRUE(m_driver.Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
    m_driver.RunFrames(5);
    EXPECT_EQ(m_driver.FindScreen("ConfirmationScreen"), nullptr) << "ads are not allowed";
}

TEST_F(CPlayerStatsOverlayLaunchTest, RewardMultiplierLabelPulsesOnlyWhenAdsAreAllowed)
{
    for (const bool allowed : {true, false})
    {
        SCOPED_TRACE(allowed);
        m_systems->m_pAdHandler->SetAdsAllowed(allowed);
        m_systems->m_pAdHandler->SetPlacementMultiplier("FreeEnergy", 1);
        CPlayerStatsOverlayScreen *overlay = Open();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(m_driver.ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyFree"), "FREE");
        EXPECT_EQ(overlay->GetPulsingText(2), nullptr) << "multiplier 1: no reward label";
        EXPECT_EQ(overlay->IsPulsing(0), allowed);
        m_systems->m_pAdHandler->SetPlacementMultiplier("FreeEnergy", 2);
        m_driver.RunFrames(1);
        EXPECT_EQ(m_driver.ReadText(CPlayerStatsOverlayScreen::kName, "EarnEnergyReward"), "x2 REWARD");
        EXPECT_EQ(overlay->IsPulsing(2), allowed);
        EXPECT_EQ(const_cast<CExplodedTextObject *>(overlay->GetPulsingText(2))->GetCharacters().empty(), false);
        CBaseScreen::MarkForClose(overlay);
        ASSERT_TRUE(
            m_driver.RunUntil([&] { return m_driver.FindScreen(CPlayerStatsOverlayScreen::kName) == nullptr; }, 120));
    }
}
