/*
 * Checks the screen factory, which turns a screen name, a user interface paradigm and a bundle
 * pointer into a new screen or null. Three names are kept apart: the one the factory is asked for,
 * the class that is built, and the one the screen answers to through GetName. Some names also
 * change class with the paradigm and the phone's width, which the factory reads from the shared
 * screen metrics, so tests set those metrics before they build. Large tables cover the names on
 * five devices, and the smaller tests look closer at single screens, log lines and registered
 * makers.
 */
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"

#include "Game/UI/Screens/QFSplashScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <string>

namespace ScreensTestDetail
{
// Restores the screen metrics the factory reads.
class CScreenFactoryTest : public ::testing::Test
{
protected:
    // GetScreenMetrics points at one shared object that the tests overwrite, so the whole struct
    // is copied before each test and put back after it. Without this a width set in one test would
    // decide the classes built in the next.
    void SetUp() override { m_saved = *GetScreenMetrics(); }
    void TearDown() override { *GetScreenMetrics() = m_saved; }

    // With the default scale and threshold a phone counts as wide from 512 on: 512 is wide and 511
    // isn't. Each of the four fields is written on every call, so nothing remains from an earlier
    // case. The device class always becomes phone; a test that needs a tablet changes it
    // afterwards.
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

// The class a made screen stands for: a stand-in's intended class, otherwise the screen's own.
std::string FactoryMadeClass(CZorbsBaseScreen &screen)
{
    if (auto *standIn = dynamic_cast<CStandInScreen *>(&screen))
        return standIn->GetClassName();
    int status = 0;
    // typeid on a reference to a polymorphic object gives the class that was really built, but as
    // a mangled name. The demangled form keeps the namespace, which is why the table below says
    // "Replays::CReplaySelectScreen". If demangling fails, the mangled name is returned, so a
    // comparison still fails with something to read.
    char *demangled = abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(screen).name();
    // The demangler allocates its result with malloc, so it is released with free, and only after
    // name has taken its copy. Freeing null does nothing, which covers the failed case.
    std::free(demangled);
    return name;
}

// One screen whose class is the same on every device. The three strings often look alike but are
// independent: "RuleSetInfoScreen" builds CRuleSetPopup, which answers to "RuleSetPopup".
struct SCommonScreenRow
{
    const char *name;
    const char *className;
    const char *registered;
};

// The number of rows is asserted in the test that walks this table, so adding or removing a screen
// means changing that number too. Each row is checked by itself, so the order is free. Two rows
// may share a registered name, as SocialPlayScreen and PlayWithFriendsScreen do.
const SCommonScreenRow kFactoryCommonRows[] = {
    {"MainMenuScreen", "CMainMenuScreen", "MainMenuScreen"},
    {"VeLOMatchmakingScreen", "CVeLOMatchmakingScreen", "VeLOMatchmakingScreen"},
    {"LobbyScreen", "CLobbyScreen", "LobbyScreen"},
    {"PowerSelectPopup", "CPowerSelectPopup", "PowerSelectPopup"},
    {"SelectPlayScreen", "CSelectPlayScreen", "SelectPlayScreen"},
    {"SocialPlayScreen", "CSocialPlayScreen", "PlayWithFriendsScreen"},
    {"PlayWithFriendsScreen", "CPlayWithFriendsScreen", "PlayWithFriendsScreen"},
    {"JoinPrivateMatchPopup", "CJoinPrivateMatchPopup", "JoinPrivateMatchPopup"},
    {"TournamentsMenuScreen", "CTournamentsMenuScreen", "TournamentsMenuScreen"},
    {"PowersTowersZorbsMenuScreen", "CPowersTowersZorbsMenuScreen", "PowersTowersZorbsMenuScreen"},
    {"TowersShopScreen", "CTowersShopScreen", "TowersShopScreen"},
    {"DecalShopScreen", "CDecalShopScreen", "DecalShopScreen"},
    {"PowersManagementScreen", "CPowersManagementScreen", "PowersManagementScreen"},
    {"StoreScreen", "CStoreScreen", "StoreScreen"},
    {"PlayerStatsOverlayScreen", "CPlayerStatsOverlayScreen", "PlayerStatsOverlayScreen"},
    {"TitleOverlayScreen", "CTitleOverlayScreen", "TitleOverlayScreen"},
    {"GameScreen", "CGameScreen", "GameScreen"},
    {"TowerPlacementScreen", "CTowerPlacementScreen", "TowerPlacementScreen"},
    {"BattleCardPlacementScreen", "BattleCardPlacementScreen", "BattleCardPlacementScreen"},
    {"TipsPopup", "CTipsScreen", "TipsPopup"},
    {"SaveDataScreen", "CSaveDataScreen", "SaveDataScreen"},
    {"ManualTargetScreen", "CManualTargetScreen", "ManualTargetScreen"},
    {"QFSplashScreen", "CQFSplashScreen", "QFSplashScreen"},
    {"LoginScreen", "CLoginScreen", "LoginScreen"},
    {"TransitionScreen", "CTransitionScreen", "LoadingScreen"},
    {"SpectatorCardLoadoutScreen", "CSpectatorCardLoadoutScreen", "SpectatorCardLoadoutScreen"},
    {"SpectatorTowerLoadoutScreen", "CSpectatorTowerLoadoutScreen", "SpectatorTowerLoadoutScreen"},
    {"InGameTowerSelectionScreen", "CInGameTowerSelectionScreen", "InGameTowerSelectionScreen"},
    {"TowerTargetScreen", "CTowerTargetScreen", "TowerTargetScreen"},
    {"AircraftPathScreen", "CAircraftPathScreen", "AircraftPathScreen"},
    {"EndGameScreen", "CEndGameScreen", "EndGameScreen"},
    {"InfoBoxPopUp", "CInfoBoxPopUp", "InfoBoxPopUp"},
    {"ConfirmationScreen", "CConfirmationScreen", "ConfirmationScreen"},
    {"SettingsScreen", "CSettingsScreen", "SettingsScreen"},
    {"AlertScreen", "CAlertScreen", "AlertScreen"},
    {"StarterPackPopup", "CStarterPackPopup", "StarterPackPopup"},
    {"EventInfoPopup", "CEventInfoPopup", "EventInfoPopup"},
    {"RoomSelectScreen", "CRoomSelectScreen", "RoomSelectScreen"},
    {"PlayerStatsScreen", "CPlayerStatsScreen", "PlayerStatsScreen"},
    {"LeaderboardScreen", "CLeaderboardScreen", "LeaderboardScreen"},
    {"PrivateGameInviteScreen", "CPrivateGameInviteScreen", "PrivateGameInviteScreen"},
    {"DisconnectScreen", "CDisconnectScreen", "DisconnectScreen"},
    {"GiftScreen", "CGiftScreen", "GiftScreen"},
    {"TutorialQuitConfirmationScreen", "CTutorialQuitConfirmationScreen", "TutorialQuitConfirmationScreen"},
    {"AlreadyOnlineScreen", "CAlreadyOnlineScreen", "AlreadyOnlineScreen"},
    {"QXLoginInputBlockingScreen", "CQXLoginInputBlockingScreen", "QXLoginInputBlockingScreen"},
    {"PrivateGameInviteReceivedScreen", "CPrivateGameInviteReceivedScreen", "PrivateGameInviteReceivedScreen"},
    {"PrivateGameInviteBarScreen", "CPrivateGameInviteBarScreen", "PrivateGameInviteBarScreen"},
    {"MedallionBuyPopup", "CMedallionBuyPopup", "MedallionBuyPopup"},
    {"SignInPopup", "CSignInPopup", "SignInPopup"},
    {"LinkAccountPopup", "CLinkAccountPopup", "LinkAccountPopup"},
    {"CrossPromoPopup", "CCrossPromoPopup", "CrossPromoPopUp"},
    {"AchievementScreen", "CAchievementScreen", "AchievementScreen"},
    {"LeaderboardRewardScreen", "CLeaderboardRewardScreen", "LeaderboardRewardScreen"},
    {"BadgeInfoScreen", "CBadgeInfoScreen", "BadgeInfoScreen"},
    {"EventsPanelPopup", "CEventsPanelPopup", "EventsPanelPopup"},
    {"RuleSetInfoScreen", "CRuleSetPopup", "RuleSetPopup"},
    {"ClubJoinPopup", "CClubJoinPopup", "ClubJoinPopup"},
    {"ExistingAccountPopup", "CExistingAccountPopup", "ExistingAccountPopup"},
    {"ReportPlayerScreen", "CReportPlayerScreen", "ReportPlayerScreen"},
    {"CustomClubScreen", "CCustomClubScreen", "CustomClubScreen"},
    {"CustomClubAdvancedRulesScreen", "CustomClubAdvancedRulesScreen", "CustomClubAdvancedRulesScreen"},
    {"TournamentAdvancedSettingsScreen", "TournamentAdvancedSettingsScreen", "TournamentAdvancedSettingsScreen"},
    {"CannedChatScreen", "CCannedChatScreen", "CannedChatScreen"},
    {"InputBlockScreen", "CInputBlockScreen", "InputBlockScreen"},
    {"BattleCardDeckScreen", "CBattleCardDeckScreen", "BattleCardDeckScreen"},
    {"CardLockedPopupScreen", "CardLockedPopupScreen", "CardLockedPopupScreen"},
    {"CardInformationPopupScreen", "CardInformationPopupScreen", "CardInformationPopupScreen"},
    {"PowerUnlockPopupScreen", "PowerUnlockPopupScreen", "PowerUnlockPopupScreen"},
    {"ConvertXpPopupScreen", "ConvertXpPopupScreen", "ConvertXpPopupScreen"},
    {"BonusXpAdPopupScreen", "BonusXpAdPopupScreen", "BonusXpAdPopupScreen"},
    {"TrainingScreen", "CTrainingScreen", "TrainingScreen"},
    {"CardPromotionPopup", "CardPromotionPopup", "CardPromotionPopup"},
    {"NewCardPopup", "CNewCardPopup", "NewCardPopup"},
    {"BuyOneUseTowerPopup", "CBuyOneUseTowerPopup", "BuyOneUseTowerPopup"},
    {"DailySpinPopup", "DailySpinPopup", "DailySpinPopup"},
    {"LinkPromptPopup", "LinkPromptPopup", "LinkPromptPopup"},
    {"OfferwallPromptPopup", "OfferwallPromptPopup", "OfferwallPromptPopup"},
    {"GuildTOCScreen", "CGuildTOCScreen", "GuildTOCScreen"},
    {"GuildListScreen", "CGuildListScreen", "GuildListScreen"},
    {"GuildCreateScreen", "CGuildCreateScreen", "GuildCreateScreen"},
    {"GuildInfoScreen", "CGuildInfoScreen", "GuildInfoScreen"},
    {"GuildMembersScreen", "CGuildMembersScreen", "GuildMembersScreen"},
    {"GuildChatScreen", "CGuildChatScreen", "GuildChatScreen"},
    {"GuildWarChestScreen", "CGuildWarChestScreen", "GuildWarChestScreen"},
    {"GuildOptionsScreen", "CGuildOptionsScreen", "GuildOptionsScreen"},
    {"GuildMigrationScreen", "CGuildMigrationScreen", "GuildMigrationScreen"},
    {"GuildSymbolCreatorScreen", "CGuildSymbolCreatorScreen", "GuildSymbolCreatorScreen"},
    {"GuildManagementScreen", "CGuildManagementScreen", "GuildManagementScreen"},
    {"GuildLeaderboardsScreen", "CGuildLeaderboardsScreen", "GuildLeaderboardsScreen"},
    {"GuildWarChestRewardScreen", "CGuildWarChestRewardScreen", "GuildWarChestRewardScreen"},
    {"GuildRemoteMembersScreen", "CGuildRemoteMembersScreen", "GuildRemoteMembersScreen"},
    {"SpectateWaitScreen", "CSpectateWaitScreen", "SpectateWaitScreen"},
    {"ReplaySelectScreen", "Replays::CReplaySelectScreen", "ReplaySelectScreen"},
    {"SharePopup", "CSharePopup", "SharePopup"},
    {"TournamentSelectScreen", "CTournamentSelectScreen", "TournamentSelectScreen"},
    {"TournamentScreen", "CTournamentScreen", "TournamentScreen"},
    {"TournamentScreen_StagingArea", "CTournamentScreen_StagingArea", "TournamentScreen_StagingArea"},
    {"TournamentScreen_LiveArea", "CTournamentScreen_LiveArea", "TournamentScreen_LiveArea"},
    {"TournamentScreen_BaseSetup", "CTournamentScreen_BaseSetup", "TournamentScreen_BaseSetup"},
    {"TournamentGamePendingScreen", "CTournamentGamePendingScreen", "TournamentGamePendingScreen"},
    {"TournamentRuleInfoPopup", "TournamentRuleInfoPopup", "TournamentRuleInfoPopup"},
    {"TournamentOpenScreen", "CTournamentOpenScreen", "TournamentOpenScreen"},
    {"TournamentOpenSubScreen_StagingArea", "CTournamentOpenSubScreen_StagingArea", "TournamentOpenSubScreen_StagingArea"},
    {"TournamentOpenSubScreen_LiveArea", "CTournamentOpenSubScreen_LiveArea", "TournamentOpenSubScreen_LiveArea"},
    {"TournamentOpen_BadgeRewardScreen", "TournamentOpen_BadgeRewardScreen", "TournamentOpen_BadgeRewardScreen"},
    {"TournamentOpenHallOfFameScreen", "CTournamentOpenHallOfFameScreen", "TournamentOpenHallOfFameScreen"},
    {"PowerInfoPopup", "CPowerInfoPopup", "PowerInfoPopup"},
    {"AgeGatePromptPopup", "CAgeGatePromptPopup", "AgeGatePromptPopup"},
    {"ChallengePopUp", "CChallengePopup", "ChallengePopUp"},
    {"SandboxHud", "CSandboxHud", "SandboxHud"},
    {"Editor", "CEditorScreen", "Editor"},
    {"RewardedAdPopup", "CRewardedAdPopup", "RewardedAdPopup"},
    {"RecordingPopup", "CRecordingPopup", "RecordingPopup"},
    {"OfferwallScreen", "COfferwallScreen", "OfferwallScreen"},
};

// One name whose class depends on the device. An empty class means that the factory must return
// null and log the failure for that device.
struct SVariantScreenRow
{
    const char *name;
    // Left empty in rows that never give a screen; it isn't compared there, because the check ends
    // once null is confirmed.
    const char *registered;
    // Phone 480 wide, phone exactly at the threshold, phone 568 wide, tablet, undefined paradigm.
    const char *classes[5];
};

// The first three rows use one phone class at every width, and the next four change class between
// 480 and 512. None of them has a class for the undefined paradigm, unlike the common screens
// above, which are built there too.
const SVariantScreenRow kFactoryVariantRows[] = {
    {"GameHudScreen", "GameHudScreen",
     {"CGameHudScreen_Phone", "CGameHudScreen_Phone", "CGameHudScreen_Phone", "CGameHudScreen_Tablet", ""}},
    {"SpectatorHudScreen", "SpectatorHudScreen",
     {"CSpectatorHudScreen_Phone", "CSpectatorHudScreen_Phone", "CSpectatorHudScreen_Phone",
      "CSpectatorHudScreen_Tablet", ""}},
    {"TowerUpgradeMenu", "TowerUpgradeScreen",
     {"CTowerUpgradeScreen_Phone", "CTowerUpgradeScreen_Phone", "CTowerUpgradeScreen_Phone",
      "CTowerUpgradeScreen_Tablet", ""}},
    {"AbilitiesSelectionScreen", "AbilitiesSelectionScreen",
     {"CAbilitiesSelectionScreen_Phone", "CAbilitiesSelectionScreen_Phone5", "CAbilitiesSelectionScreen_Phone5",
      "CAbilitiesSelectionScreen_Tablet", ""}},
    {"TowerSelectionScreen", "TowerSelectionScreen",
     {"CTowerSelectionScreen_Phone", "CTowerSelectionScreen_Widescreen", "CTowerSelectionScreen_Widescreen",
      "CTowerSelectionScreen_Tablet", ""}},
    {"ZorbSpawningScreen", "ZorbSpawningScreen",
     {"CZorbSpawningScreen_Phone", "CZorbSpawningScreen_Widescreen", "CZorbSpawningScreen_Widescreen",
      "CZorbSpawningScreen_Tablet", ""}},
    {"IncomeBoostScreen", "IncomeBoostScreen",
     {"CIncomeBoostScreen_Phone", "CIncomeBoostScreen_Widescreen", "CIncomeBoostScreen_Widescreen",
      "CIncomeBoostScreen_Tablet", ""}},
    // Not names: another letter case and a trailing blank.
    {"towerSelectionScreen", "", {"", "", "", "", ""}},
    {"TowerSelectionScreen ", "", {"", "", "", "", ""}},
};

// The paradigm is a plain int so that a row can hold 2, a value for which no variant class exists.
// It is cast to the enum just before the call.
struct SFactoryDevice
{
    const char *label;
    int paradigm;
    int deviceClass;
    int width;
};

// The order must match the columns of SVariantScreenRow::classes, since a device's position here
// picks its column there. The last device has the same class and width as "phone 568", so a
// variant that fails only there fails because of the paradigm.
const SFactoryDevice kFactoryDevices[5] = {
    {"phone 480", eUserInterfaceParadigm_Phone, SScreenMetrics::kDevicePhone, 480},
    {"phone 512", eUserInterfaceParadigm_Phone, SScreenMetrics::kDevicePhone, 512},
    {"phone 568", eUserInterfaceParadigm_Phone, SScreenMetrics::kDevicePhone, 568},
    {"tablet", eUserInterfaceParadigm_Tablet, SScreenMetrics::kDeviceTablet, 1024},
    {"paradigm 2", 2, SScreenMetrics::kDevicePhone, 568},
};

// Builds 115 common and 9 variant names on each of five devices, 620 calls in all. The check is a
// lambda, so a failed ASSERT inside it leaves only that one name and the others still run.
TEST_F(CScreenFactoryTest, EveryNameOnEveryDeviceGivesItsClassAndRegisteredName)
{
    ASSERT_EQ(std::size(kFactoryCommonRows), 115u);
    for (const SFactoryDevice &device : kFactoryDevices)
    {
        SCOPED_TRACE(device.label);
        SetPhone(device.width);
        // Must follow SetPhone, which sets the class to phone; the other way round the tablet row
        // would run with phone metrics.
        GetScreenMetrics()->deviceClass = device.deviceClass;
        const auto paradigm = static_cast<eUserInterfaceParadigm>(device.paradigm);
        const auto check = [&](const char *name, const std::string &className, const char *registered) {
            SCOPED_TRACE(std::string("\"") + name + "\"");
            // A new capture for every name keeps the counts below to this one call. The same bad
            // name is tried on three phone devices with an identical message, so a shared capture
            // would count it more than once.
            CLogCapture log;
            // The factory returns a raw pointer that the caller owns. The unique_ptr deletes the
            // screen at the end of each check, before the next one is built.
            std::unique_ptr<CZorbsBaseScreen> screen(GetScreenForParadigm(name, paradigm, nullptr));
            if (className.empty())
            {
                EXPECT_EQ(screen, nullptr);
                // The name is expected in the message exactly as it was passed, so
                // "TowerSelectionScreen " with its trailing blank gives two blanks before "for".
                EXPECT_EQ(log.Count(std::string("No screen by name ") + name + " for paradigm " +
                                    GetUserInterfaceParadigmName(paradigm)),
                          1u);
                // Leaves before the lines below, which would dereference the null screen.
                return;
            }
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(FactoryMadeClass(*screen), className);
            EXPECT_EQ(screen->GetName(), registered);
            // A screen that was built must not have logged the failure message as well.
            EXPECT_EQ(log.Count("No screen by name"), 0u);
        };
        for (const SCommonScreenRow &row : kFactoryCommonRows)
            check(row.name, row.className, row.registered);
        // The column is the device's position in the array, found by subtracting pointers: the
        // tablet gives 3 and so the fourth class. This works only because the loop variable is a
        // reference into kFactoryDevices; a copy would have an unrelated address.
        for (const SVariantScreenRow &row : kFactoryVariantRows)
            check(row.name, row.classes[&device - kFactoryDevices], row.registered);
    }
}

// Asks for the class name alone, without building a screen, so these cases pin the choice itself.
// An empty string is the answer for a name or paradigm that has no class.
TEST_F(CScreenFactoryTest, DeviceVariantsByParadigmAndWidth)
{
    struct Case
    {
        const char *name;
        int paradigm;
        int width;
        const char *expected;
    };
    // Widths 511 and 512 stand on either side of the threshold. The tablet cases give the tablet
    // class at both, so width matters only to phones. With paradigm 2 GameHudScreen has no class
    // while MainMenuScreen keeps its own, because only names with variants look at the paradigm.
    const Case cases[] = {
        {"GameHudScreen", eUserInterfaceParadigm_Phone, 568, "CGameHudScreen_Phone"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 568, "CTowerSelectionScreen_Widescreen"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 480, "CTowerSelectionScreen_Phone"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 512, "CTowerSelectionScreen_Widescreen"},
        // The side panels' forms on either side of the wide-screen threshold.
        {"TowerSelectionScreen", eUserInterfaceParadigm_Phone, 511, "CTowerSelectionScreen_Phone"},
        {"IncomeBoostScreen", eUserInterfaceParadigm_Phone, 511, "CIncomeBoostScreen_Phone"},
        {"IncomeBoostScreen", eUserInterfaceParadigm_Phone, 512, "CIncomeBoostScreen_Widescreen"},
        {"ZorbSpawningScreen", eUserInterfaceParadigm_Phone, 511, "CZorbSpawningScreen_Phone"},
        {"ZorbSpawningScreen", eUserInterfaceParadigm_Phone, 512, "CZorbSpawningScreen_Widescreen"},
        {"TowerSelectionScreen", eUserInterfaceParadigm_Tablet, 511, "CTowerSelectionScreen_Tablet"},
        {"ZorbSpawningScreen", eUserInterfaceParadigm_Tablet, 512, "CZorbSpawningScreen_Tablet"},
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
        // This sets the device class to phone even for the tablet cases, which still expect tablet
        // classes. The paradigm argument therefore decides between phone and tablet, and the
        // metrics only between the phone forms.
        SetPhone(c.width);
        EXPECT_EQ(GetScreenClassForParadigm(c.name, static_cast<eUserInterfaceParadigm>(c.paradigm)), c.expected);
    }
}

// The threshold applies to the width after scaling: 1024 / 2 = 512 just reaches it, and 1022 / 2 =
// 511 falls one short. Both divide evenly, so the result doesn't rest on rounding.
TEST_F(CScreenFactoryTest, WidthIsDividedByTheInterfaceScale)
{
    SetPhone(1024, 2.0f);
    EXPECT_TRUE(IsWidescreenPhone());
    SetPhone(1022, 2.0f);
    EXPECT_FALSE(IsWidescreenPhone());
}

// Covers the two ways to get null: a name that doesn't exist, and a name with variants asked for
// under a paradigm that has none. One capture serves both calls because their messages differ in
// name and paradigm.
TEST_F(CScreenFactoryTest, UnknownNamesGiveNullAndOneLogLine)
{
    CLogCapture log;
    EXPECT_EQ(GetScreenForParadigm("NoSuchScreen", eUserInterfaceParadigm_Phone, nullptr), nullptr);
    EXPECT_EQ(GetScreenForParadigm("GameHudScreen", static_cast<eUserInterfaceParadigm>(2), nullptr), nullptr);
    EXPECT_EQ(log.Count("No screen by name NoSuchScreen for paradigm Phone"), 1u);
    EXPECT_EQ(log.Count("No screen by name GameHudScreen for paradigm Undefined"), 1u);
}

// A library above the game (the map editor) registers the maker of its factory name; without one, or once it is
// taken back, the name gives the stand-in.
TEST_F(CScreenFactoryTest, ARegisteredMakerBuildsItsNameInPlaceOfTheStandIn)
{
    // Builds "Editor" with a null bundle, so the same request can be made before a maker is set
    // and after it is removed.
    const auto made = [] { return std::unique_ptr<CZorbsBaseScreen>(GetScreenForParadigm("Editor", eUserInterfaceParadigm_Phone, nullptr)); };
    std::unique_ptr<CZorbsBaseScreen> before = made();
    ASSERT_NE(dynamic_cast<CStandInScreen *>(before.get()), nullptr);
    EXPECT_EQ(before->GetName(), "Editor");
    // Serves only as a pointer value that can be recognised again. It has to differ from null, the
    // starting value of seen, or the comparison below would pass without the maker being called.
    CGameSystemPointers *given = reinterpret_cast<CGameSystemPointers *>(&before);
    CGameSystemPointers *seen = nullptr;
    // The maker writes to a local variable by reference, so it must not stay registered after this
    // test has ended.
    SetScreenMaker("Editor", [&seen](CGameSystemPointers *bundle) {
        seen = bundle;
        return new CStandInScreen("MadeEditor", "CEditorScreen", bundle);
    });
    std::unique_ptr<CZorbsBaseScreen> registered(GetScreenForParadigm("Editor", eUserInterfaceParadigm_Phone, given));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->GetName(), "MadeEditor");
    // Shows that the factory hands its third argument on to the maker unchanged.
    EXPECT_EQ(seen, given);
    std::unique_ptr<CZorbsBaseScreen> other(GetScreenForParadigm("GuildCreateScreen", eUserInterfaceParadigm_Phone, nullptr));
    EXPECT_EQ(other->GetName(), "GuildCreateScreen") << "other names are not the maker's";
    SetScreenMaker("Editor", nullptr);
    std::unique_ptr<CZorbsBaseScreen> after = made();
    EXPECT_NE(dynamic_cast<CStandInScreen *>(after.get()), nullptr);
    EXPECT_EQ(after->GetName(), "Editor");
}

TEST_F(CScreenFactoryTest, StandInsRegisterUnderTheRegisteredName)
{
    struct Case
    {
        const char *factoryName;
        const char *registered;
    };
    const Case cases[] = {{"Editor", "Editor"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.factoryName);
        std::unique_ptr<CZorbsBaseScreen> screen(
            GetScreenForParadigm(c.factoryName, eUserInterfaceParadigm_Phone, nullptr));
        // ASSERT rather than EXPECT, since the next line uses the pointer. A cast from null gives
        // null too, so this catches both a missing screen and one of another type.
        ASSERT_NE(dynamic_cast<CStandInScreen *>(screen.get()), nullptr);
        EXPECT_EQ(screen->GetName(), c.registered);
    }
    // The open tournament's live area is built by its own class.
    std::unique_ptr<CZorbsBaseScreen> live(
        GetScreenForParadigm("TournamentOpenSubScreen_LiveArea", eUserInterfaceParadigm_Phone, nullptr));
    EXPECT_EQ(dynamic_cast<CStandInScreen *>(live.get()), nullptr);
    EXPECT_EQ(live->GetName(), "TournamentOpenSubScreen_LiveArea");
    // The promotion popup is built by its own class under its registered name.
    std::unique_ptr<CZorbsBaseScreen> promotion(
        GetScreenForParadigm("CrossPromoPopup", eUserInterfaceParadigm_Phone, nullptr));
    EXPECT_EQ(dynamic_cast<CStandInScreen *>(promotion.get()), nullptr);
    // The factory name ends in "Popup" and the registered name in "PopUp". The comparison respects
    // case, so the two can't be swapped.
    EXPECT_EQ(promotion->GetName(), "CrossPromoPopUp");
    // So is the upgrade menu, on phones and tablets, under "TowerUpgradeScreen".
    for (eUserInterfaceParadigm paradigm : {eUserInterfaceParadigm_Phone, eUserInterfaceParadigm_Tablet})
    {
        std::unique_ptr<CZorbsBaseScreen> menu(GetScreenForParadigm("TowerUpgradeMenu", paradigm, nullptr));
        EXPECT_EQ(dynamic_cast<CStandInScreen *>(menu.get()), nullptr);
        // The phone and tablet classes differ but answer to the same name, so code that looks the
        // menu up needn't know the device.
        EXPECT_EQ(menu->GetName(), "TowerUpgradeScreen");
    }
    // So is the social play page, found in the tree under the play-with-friends name.
    std::unique_ptr<CZorbsBaseScreen> social(
        GetScreenForParadigm("SocialPlayScreen", eUserInterfaceParadigm_Phone, nullptr));
    // CPlayWithFriendsScreen registers under this same name, so the name alone wouldn't show which
    // of the two was built; the cast does.
    EXPECT_NE(dynamic_cast<CSocialPlayScreen *>(social.get()), nullptr);
    EXPECT_EQ(social->GetName(), "PlayWithFriendsScreen");
}

// The cast proves the type more strictly than the table can, which compares only class names as
// text.
TEST_F(CScreenFactoryTest, TheRuleSetInfoScreenIsTheRuleSetPopupUnderItsRegisteredName)
{
    std::unique_ptr<CZorbsBaseScreen> screen(GetScreenForParadigm("RuleSetInfoScreen", eUserInterfaceParadigm_Phone, nullptr));
    ASSERT_NE(dynamic_cast<CRuleSetPopup *>(screen.get()), nullptr);
    EXPECT_EQ(screen->GetName(), "RuleSetPopup");
}

// Requires more than the type: all three popups must carry the input-blocking flag. The flag is
// tested as a bit, so a popup may have other flags set.
TEST_F(CScreenFactoryTest, TheGenericPopupsAreBuiltOnEveryDeviceClass)
{
    for (const eUserInterfaceParadigm paradigm : {eUserInterfaceParadigm_Phone, eUserInterfaceParadigm_Tablet})
    {
        std::unique_ptr<CZorbsBaseScreen> alert(GetScreenForParadigm("AlertScreen", paradigm, nullptr));
        std::unique_ptr<CZorbsBaseScreen> confirmation(GetScreenForParadigm("ConfirmationScreen", paradigm, nullptr));
        std::unique_ptr<CZorbsBaseScreen> blocker(GetScreenForParadigm("InputBlockScreen", paradigm, nullptr));
        EXPECT_NE(dynamic_cast<CAlertScreen *>(alert.get()), nullptr);
        EXPECT_NE(dynamic_cast<CConfirmationScreen *>(confirmation.get()), nullptr);
        EXPECT_NE(dynamic_cast<CInputBlockScreen *>(blocker.get()), nullptr);
        // The raw pointers only borrow the screens, which the three unique_ptrs keep alive until
        // the end of the round. The screen's name is added to a failure because the loop treats
        // them alike.
        for (CZorbsBaseScreen *screen : {alert.get(), confirmation.get(), blocker.get()})
            EXPECT_NE(screen->GetFlags() & CBaseScreen::eFlag_BlocksInput, 0u) << screen->GetName();
    }
}

// Asks with the tablet paradigm, though the splash has a single class for every device.
TEST_F(CScreenFactoryTest, TheSplashIsBuilt)
{
    std::unique_ptr<CZorbsBaseScreen> splash(
        GetScreenForParadigm("QFSplashScreen", eUserInterfaceParadigm_Tablet, nullptr));
    ASSERT_NE(dynamic_cast<CQFSplashScreen *>(splash.get()), nullptr);
    EXPECT_EQ(splash->GetName(), "QFSplashScreen");
}

// The factory name and the registered name differ completely here: a search for "TransitionScreen"
// among built screens wouldn't match this one. It must block input, like the generic popups.
TEST_F(CScreenFactoryTest, TheLoadingScreenIsBuiltAndFoundAsLoadingScreen)
{
    std::unique_ptr<CZorbsBaseScreen> loading(
        GetScreenForParadigm("TransitionScreen", eUserInterfaceParadigm_Phone, nullptr));
    ASSERT_NE(dynamic_cast<CTransitionScreen *>(loading.get()), nullptr);
    EXPECT_EQ(loading->GetName(), "LoadingScreen");
    EXPECT_NE(loading->GetFlags() & CBaseScreen::eFlag_BlocksInput, 0u);
}

// Runs ten names under both paradigms, twenty builds. The list holds only screens whose factory
// name equals their registered name, which is why the name can be compared with GetName directly;
// a screen such as CrossPromoPopup wouldn't fit.
TEST_F(CScreenFactoryTest, TheAccountScreensAreBuiltByTheirOwnClassesOnEveryDevice)
{
    for (const char *name : {"QXLoginInputBlockingScreen", "LoginScreen", "SignInPopup", "LinkAccountPopup",
                             "LinkPromptPopup", "ExistingAccountPopup", "AgeGatePromptPopup", "SaveDataScreen",
                             "AlreadyOnlineScreen", "GiftScreen"})
        for (eUserInterfaceParadigm paradigm : {eUserInterfaceParadigm_Phone, eUserInterfaceParadigm_Tablet})
        {
            SCOPED_TRACE(name);
            std::unique_ptr<CZorbsBaseScreen> screen(GetScreenForParadigm(name, paradigm, nullptr));
            // Needed before the cast below, which expects null: a missing screen would also cast
            // to null and look like a success.
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(dynamic_cast<CStandInScreen *>(screen.get()), nullptr);
            EXPECT_EQ(screen->GetName(), name);
        }
}
}
