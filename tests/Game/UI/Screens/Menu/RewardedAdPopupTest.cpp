#include "Game/UI/Screens/Menu/RewardedAdPopup.h"

#include <gtest/gtest.h>

namespace RewardedAdPopupTestDetail
{
// The menu's plain advert (no button of the game asks for it) asks for the reward "none": it pays nothing.
TEST(RewardedAdPopup, TheRewardNonePaysNothingAndAnyOtherTheAdvertsAmount)
{
    EXPECT_EQ(CRewardedAdPopup::RewardAmount("none", 40), 0);
    EXPECT_EQ(CRewardedAdPopup::RewardAmount("energy", 40), 40);
    EXPECT_EQ(CRewardedAdPopup::RewardAmount("medallions", 5), 5);
    EXPECT_EQ(CRewardedAdPopup::RewardAmount("arenawinnings", 0), 0);
}
} // namespace RewardedAdPopupTestDetail
