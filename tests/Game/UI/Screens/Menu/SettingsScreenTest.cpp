#include "Game/UI/Screens/Menu/SettingsScreen.h"

#include "Game/App/AdHandler.h"
#include "Support/GameBundle.h"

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

// The action a settings sign-in queues: after taking the cloud copy the player is asked about notifications;
// otherwise notifications are requested and the prompt count is set.
TEST(SettingsScreen, ThePostLoginActionPromptsOnlyAfterTheServerSaveWasTaken)
{
    struct SCase
    {
        const char *label;
        bool choseServerSave;
        int prompts;
        std::int32_t promptCount;
    };
    const SCase cases[] = {
        {"server save taken", true, 1, 0},
        {"own save kept", false, 0, 3},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        CGiftingManager gifting;
        C_AdHandler ads(nullptr);
        const std::unique_ptr<CGameSystemPointers> systems = test_bundle::MakeGameBundle(IBasePointers(), gifting);
        systems->m_pAdHandler = &ads;
        const CPlayerProfileV1 &profile = *systems->m_pProfile;
        SPostLoginData data;
        data.m_Uploaded = true;
        data.m_ChoseServerSave = entry.choseServerSave;
        CSettingsScreen::RunPostLoginNotifications(systems.get(), 60300, data);
        EXPECT_EQ(ads.GetNotificationsPromptCount(), entry.prompts);
        EXPECT_EQ(profile.GetPushNotePromptCount(), entry.promptCount);
    }
    SPostLoginData data;
    data.m_ChoseServerSave = true;
    CSettingsScreen::RunPostLoginNotifications(nullptr, 60300, data);
}
} // namespace SettingsScreenTestDetail
