#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"

#include <gtest/gtest.h>

using StartUpRunDetail::CStartUpRun;
using StartUpRunDetail::SIdleMenu;

// A player who is not signed in reaches the battle score of the sign-up offer: the idle menu shows it once,
// which marks it seen in the saved profile; LATER closes it and it does not come back. Signed in at the next
// start, the player is given the offer's medallions, once.
TEST(SignUpOfferLaunch, TheOfferShowsOnceAtItsBattleScoreAndItsMedallionsComeWithTheNextSignIn)
{
    std::uint64_t medallions = 0;
    {
        SIdleMenu idle("", true);
        ASSERT_NE(idle.Reach(), nullptr);
        CUIDriver &driver = *idle.run.driver;
        CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
        driver.RunFrames(60);
        EXPECT_EQ(driver.FindScreen(LinkPromptPopup::kName), nullptr) << "not before its battle score";
        EXPECT_FALSE(profile->m_social.HasSeenLinkNag);
        profile->m_levels.VornCore = CMainMenuRewards::kSignUpNagBattleScore;
        ASSERT_TRUE(driver.RunUntilPopupOpen(LinkPromptPopup::kName, 600));
        EXPECT_EQ(driver.ReadText(LinkPromptPopup::kName, "text"), LinkPromptPopup::kOfferText);
        EXPECT_TRUE(profile->m_social.HasSeenLinkNag);
        EXPECT_FALSE(profile->m_social.HasReceivedLinkNagReward);
        driver.RunFrames(20);
        EXPECT_FALSE(driver.SaveScreenshot("sign_up_offer.png").empty());
        ASSERT_TRUE(MenuTaps::TapWhenStill(driver, LinkPromptPopup::kName, LinkPromptPopup::kBackName));
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(LinkPromptPopup::kName) == nullptr; }, 120));
        driver.RunFrames(180);
        EXPECT_EQ(driver.FindScreen(LinkPromptPopup::kName), nullptr) << "shown once";
        medallions = profile->GetMedallions();
        ASSERT_TRUE(idle.run.RunUntil([&] { return !profile->IsDirty(); }, 60)) << "the seen offer is saved";
    }
    {
        SIdleMenu idle("linked-player", true);
        ASSERT_NE(idle.Reach(), nullptr);
        CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
        ASSERT_TRUE(idle.run.RunUntil([&] { return profile->m_social.HasReceivedLinkNagReward; }, 120));
        EXPECT_EQ(profile->GetMedallions(), medallions + CMainMenuRewards::kSignUpMedallions);
        idle.run.driver->RunFrames(120);
        EXPECT_EQ(profile->GetMedallions(), medallions + CMainMenuRewards::kSignUpMedallions) << "given once";
    }
    CStartUpRun::ForgetSavedData();
}
