/*
 * Checks how a screen name and an interface paradigm are turned into a screen class, and what is
 * built from them. The lookup tests ask GetScreenClassForParadigm for the class name alone, while
 * the others have GetScreenForParadigm build the screen and then own it. The phone variants also
 * depend on the shared screen metrics, so a test that needs a certain width calls SetPhone before
 * the lookup, and the fixture puts the metrics back afterwards.
 */
#include "Game/Screens/Screens.h"

#include "Game/Screens/QFSplashScreen.h"
#include "Game/Screens/StandInScreen.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScreensTestDetail
{
// Restores the screen metrics the factory reads.
class CScreenFactoryTest : public ::testing::Test
{
protected:
    // Copied by value, because the pointer leads to the one shared record that SetPhone writes to;
    // a kept pointer would restore nothing.
    void SetUp() override { m_saved = *GetScreenMetrics(); }
    void TearDown() override { *GetScreenMetrics() = m_saved; }

    // With the default scale of 1 and threshold of 512, logicalWidth is compared as it stands, so
    // 480 is narrow and 568 is wide.
    static void SetPhone(int logicalWidth, float interfaceScale = 1.0f, int threshold = 512)
    {
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->deviceClass = SScreenMetrics::kDevicePhone;
        metrics->logicalWidth = logicalWidth;
        metrics->interfaceScale = interfaceScale;
        metrics->widescreenThreshold = threshold;
    }

    SScreenMetrics m_saved;
};

TEST_F(CScreenFactoryTest, DeviceVariantsByParadigmAndWidth)
{
    struct Case
    {
        const char *name;
        int paradigm;
        int width;
        const char *expected;
    };
    // An empty expected name means that no class fits. A width equal to the threshold, 512,
    // already counts as widescreen. MainMenuScreen is found even for paradigm 2, which
    // GameHudScreen is not. Names must match exactly: a lower-case first letter or a trailing
    // space finds nothing.
    const Case cases[] = {
        {"GameHudScreen", eUserInterfaceParadigm_Phone, 568, "CGameHudScreen_Phone"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 568, "CTowerSelectionScreen_Widescreen"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 480, "CTowerSelectionScreen_Phone"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 512, "CTowerSelectionScreen_Widescreen"},
        {"AbilitiesSelectionScreen", eUserInterfaceParadigm_Phone, 568, "CAbilitiesSelectionScreen_Phone5"},
        {"IncomeBoostScreen", eUserInterfaceParadigm_Tablet, 568, "CIncomeBoostScreen_Tablet"},
        {"TowerUpgradeMenu", eUserInterfaceParadigm_Phone, 568, "CTowerUpgradeScreen_Phone"},
        {"GameHudScreen", 2, 568, ""},
        {"MainMenuScreen", 2, 568, "CMainMenuScreen"},
        {"ReplaySelectScreen", eUserInterfaceParadigm_Phone, 480, "Replays::CReplaySelectScreen"},
        {"DailySpinPopup", eUserInterfaceParadigm_Tablet, 480, "DailySpinPopup"},
        {"TipsPopup", eUserInterfaceParadigm_Phone, 480, "CTipsScreen"},
        {"towerSelectionScreen", eUserInterfaceParadigm_Phone, 480, ""},
        {"TowerSelectionScreen ", eUserInterfaceParadigm_Phone, 480, ""},
        {"BlankScreen", eUserInterfaceParadigm_Phone, 480, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.paradigm) + " at " + std::to_string(c.width));
        SetPhone(c.width);
        // The metrics describe a phone in each row, so the tablet classes can only come from the
        // paradigm argument.
        EXPECT_EQ(GetScreenClassForParadigm(c.name, static_cast<eUserInterfaceParadigm>(c.paradigm)), c.expected);
    }
}

TEST_F(CScreenFactoryTest, WidthIsDividedByTheInterfaceScale)
{
    // 1024 / 2 = 512 just reaches the threshold, while 1022 / 2 = 511 falls one short.
    SetPhone(1024, 2.0f);
    EXPECT_TRUE(IsWidescreenPhone());
    SetPhone(1022, 2.0f);
    EXPECT_FALSE(IsWidescreenPhone());
}

TEST_F(CScreenFactoryTest, UnknownNamesGiveNullAndOneLogLine)
{
    CLogCapture log;
    EXPECT_EQ(GetScreenForParadigm("NoSuchScreen", eUserInterfaceParadigm_Phone, nullptr), nullptr);
    EXPECT_EQ(GetScreenForParadigm("GameHudScreen", static_cast<eUserInterfaceParadigm>(2), nullptr), nullptr);
    EXPECT_EQ(log.Count("No screen by name NoSuchScreen for paradigm Phone"), 1u);
    EXPECT_EQ(log.Count("No screen by name GameHudScreen for paradigm Undefined"), 1u);
}

TEST_F(CScreenFactoryTest, StandInsRegisterUnderTheRegisteredName)
{
    struct Case
    {
        const char *factoryName;
        const char *registered;
    };
    const Case cases[] = {{"TransitionScreen", "LoadingScreen"},
                          {"TowerUpgradeMenu", "TowerUpgradeScreen"},
                          {"RuleSetInfoScreen", "RuleSetPopup"},
                          {"SocialPlayScreen", "PlayWithFriendsScreen"},
                          {"CrossPromoPopup", "CrossPromoPopUp"},
                          {"GuildListScreen", "GuildListScreen"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.factoryName);
        std::unique_ptr<CZorbsBaseScreen> screen(
            GetScreenForParadigm(c.factoryName, eUserInterfaceParadigm_Phone, nullptr));
        // Ends the test on null or another class before GetName is called through the pointer.
        ASSERT_NE(dynamic_cast<CStandInScreen *>(screen.get()), nullptr);
        EXPECT_EQ(screen->GetName(), c.registered);
    }
}

TEST_F(CScreenFactoryTest, TheSplashIsBuilt)
{
    std::unique_ptr<CZorbsBaseScreen> splash(
        GetScreenForParadigm("QFSplashScreen", eUserInterfaceParadigm_Tablet, nullptr));
    ASSERT_NE(dynamic_cast<CQFSplashScreen *>(splash.get()), nullptr);
    EXPECT_EQ(splash->GetName(), "QFSplashScreen");
}
}
