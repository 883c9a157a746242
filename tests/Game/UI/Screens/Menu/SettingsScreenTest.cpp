#include "Game/UI/Screens/Menu/SettingsScreen.h"

#include <gtest/gtest.h>

namespace SettingsScreenTestDetail
{
// The flag a first press clears comes back within that press's frame (the manager still reports the
// registration), so a tap cannot show it cleared: the rule is checked here.
TEST(SettingsScreen, OnlyANotificationsPressOutsideTheCooldownClearsTheRegistration)
{
    EXPECT_TRUE(CSettingsScreen::ClearsPushRegistration(0.0f));
    EXPECT_TRUE(CSettingsScreen::ClearsPushRegistration(-0.5f));
    EXPECT_FALSE(CSettingsScreen::ClearsPushRegistration(0.01f));
    EXPECT_FALSE(CSettingsScreen::ClearsPushRegistration(CSettingsScreen::kNotificationCooldown));
}
} // namespace SettingsScreenTestDetail
