#include "Game/Screens/Screens.h"

#include "Game/Objects/UI/CannedChat/CannedChatScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/EventsPanelPopup.h"
#include "Game/Screens/Generic/Menu/OfferwallPromptPopup.h"
#include "Game/Screens/Generic/Menu/RecordingPopup.h"
#include "Game/Screens/Generic/Menu/RewardedAdPopup.h"
#include "Game/Screens/Generic/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/SaveDataScreen.h"
#include "Game/Screens/Generic/Menu/SettingsScreen.h"
#include "Game/Screens/Generic/Menu/SocialPlayScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/QFSplashScreen.h"
#include "Game/Screens/TransitionScreen.h"
#include "Game/Screens/Generic/Game/AircraftPathScreen.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/SpectatorLoadoutScreens.h"
#include "Game/Screens/Generic/Game/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/ManualTargetScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"
#include "Game/Screens/Generic/Game/TutorialQuitConfirmationScreen.h"
#include "Game/Screens/Phone/Game/GameHudScreen_Phone.h"
#include "Game/Screens/Phone/Game/IncomeBoostScreen_Phone.h"
#include "Game/Screens/Phone/Game/ZorbSpawningScreen_Phone.h"
#include "Game/Screens/Tablet/Game/GameHudScreen_Tablet.h"
#include "Game/Screens/Tablet/Game/IncomeBoostScreen_Tablet.h"
#include "Game/Screens/Tablet/Game/ZorbSpawningScreen_Tablet.h"
#include "Game/Screens/Widescreen/Game/IncomeBoostScreen_Widescreen.h"
#include "Game/Screens/Widescreen/Game/ZorbSpawningScreen_Widescreen.h"
#include "Game/Screens/Phone/Game/AbilitiesSelectionScreen_Phone.h"
#include "Game/Screens/Phone/Game/TowerSelectionScreen_Phone.h"
#include "Game/Screens/Tablet/Game/AbilitiesSelectionScreen_Tablet.h"
#include "Game/Screens/Tablet/Game/TowerSelectionScreen_Tablet.h"
#include "Game/Screens/Widescreen/Game/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Screens/Widescreen/Game/TowerSelectionScreen_Widescreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/Screens/Generic/Menu/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/Screens/Generic/Menu/BattleCards/NewCardPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/RuleSetPopup.h"
#include "Game/Screens/Generic/Game/TipsScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/Screens/Generic/Menu/Account/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildOptionsScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildMigrationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildChatScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildManagementScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildCreateScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildLeaderboardsScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRemoteMembersScreen.h"
#include "Game/Screens/StandInScreen.h"
#include "Game/Screens/Generic/Menu/Account/AgeGatePromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/AlreadyOnlineScreen.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/GiftScreen.h"
#include "Game/Screens/Generic/Menu/Account/PlayerStatsScreen.h"
#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"
#include "Game/Screens/Generic/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowersTowersZorbsMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopupScreen.h"
#include "Game/Screens/Generic/Menu/Powers/ConvertXpPopupScreen.h"
#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <array>
#include <map>
#include <cstring>

namespace
{
struct SVariantScreen
{
    const char *name;
    const char *phone;
    const char *widePhone; // null: no widescreen test, the phone class on every phone
    const char *tablet;
};

constexpr std::array<SVariantScreen, 7> kVariantScreens = {{
    {"GameHudScreen", "CGameHudScreen_Phone", nullptr, "CGameHudScreen_Tablet"},
    {"SpectatorHudScreen", "CSpectatorHudScreen_Phone", nullptr, "CSpectatorHudScreen_Tablet"},
    {"TowerUpgradeMenu", "CTowerUpgradeScreen_Phone", nullptr, "CTowerUpgradeScreen_Tablet"},
    {"AbilitiesSelectionScreen", "CAbilitiesSelectionScreen_Phone", "CAbilitiesSelectionScreen_Phone5",
     "CAbilitiesSelectionScreen_Tablet"},
    {"TowerSelectionScreen", "CTowerSelectionScreen_Phone", "CTowerSelectionScreen_Widescreen",
     "CTowerSelectionScreen_Tablet"},
    {"ZorbSpawningScreen", "CZorbSpawningScreen_Phone", "CZorbSpawningScreen_Widescreen",
     "CZorbSpawningScreen_Tablet"},
    {"IncomeBoostScreen", "CIncomeBoostScreen_Phone", "CIncomeBoostScreen_Widescreen", "CIncomeBoostScreen_Tablet"},
}};

constexpr std::array<const char *, 113> kCommonScreens = {
    "MainMenuScreen", "VeLOMatchmakingScreen", "LobbyScreen", "PowerSelectPopup", "SelectPlayScreen",
    "SocialPlayScreen", "PlayWithFriendsScreen", "JoinPrivateMatchPopup", "TournamentsMenuScreen",
    "PowersTowersZorbsMenuScreen", "TowersShopScreen", "DecalShopScreen", "PowersManagementScreen", "StoreScreen",
    "PlayerStatsOverlayScreen", "TitleOverlayScreen", "GameScreen", "TowerPlacementScreen",
    "BattleCardPlacementScreen", "TipsPopup", "SaveDataScreen", "ManualTargetScreen", "QFSplashScreen",
    "LoginScreen", "TransitionScreen", "SpectatorCardLoadoutScreen", "SpectatorTowerLoadoutScreen",
    "InGameTowerSelectionScreen", "TowerTargetScreen", "AircraftPathScreen", "EndGameScreen", "InfoBoxPopUp",
    "ConfirmationScreen", "SettingsScreen", "AlertScreen", "StarterPackPopup", "EventInfoPopup", "RoomSelectScreen",
    "PlayerStatsScreen", "LeaderboardScreen", "PrivateGameInviteScreen", "DisconnectScreen", "GiftScreen",
    "TutorialQuitConfirmationScreen", "AlreadyOnlineScreen", "QXLoginInputBlockingScreen",
    "PrivateGameInviteReceivedScreen", "MedallionBuyPopup", "SignInPopup", "LinkAccountPopup", "CrossPromoPopup",
    "AchievementScreen", "LeaderboardRewardScreen", "BadgeInfoScreen", "EventsPanelPopup", "RuleSetInfoScreen",
    "ClubJoinPopup", "ExistingAccountPopup", "ReportPlayerScreen", "CustomClubScreen",
    "CustomClubAdvancedRulesScreen", "TournamentAdvancedSettingsScreen", "CannedChatScreen", "InputBlockScreen",
    "BattleCardDeckScreen", "CardLockedPopupScreen", "CardInformationPopupScreen", "PowerUnlockPopupScreen",
    "ConvertXpPopupScreen", "BonusXpAdPopupScreen", "TrainingScreen", "CardPromotionPopup", "NewCardPopup",
    "BuyOneUseTowerPopup", "DailySpinPopup", "LinkPromptPopup", "OfferwallPromptPopup", "GuildTOCScreen",
    "GuildListScreen", "GuildCreateScreen", "GuildInfoScreen", "GuildMembersScreen", "GuildChatScreen",
    "GuildWarChestScreen", "GuildOptionsScreen", "GuildMigrationScreen", "GuildSymbolCreatorScreen",
    "GuildManagementScreen", "GuildLeaderboardsScreen", "GuildWarChestRewardScreen", "GuildRemoteMembersScreen",
    "SpectateWaitScreen", "ReplaySelectScreen", "SharePopup", "TournamentSelectScreen", "TournamentScreen",
    "TournamentScreen_StagingArea", "TournamentScreen_LiveArea", "TournamentScreen_BaseSetup",
    "TournamentGamePendingScreen", "TournamentRuleInfoPopup", "TournamentOpenScreen",
    "TournamentOpenSubScreen_StagingArea", "TournamentOpenSubScreen_LiveArea", "TournamentOpen_BadgeRewardScreen",
    "TournamentOpenHallOfFameScreen", "PowerInfoPopup", "AgeGatePromptPopup", "ChallengePopUp", "SandboxHud",
    "Editor", "RewardedAdPopup", "RecordingPopup",
};

struct SNamePair
{
    const char *name;
    const char *other;
};

// Common names whose class is not the name with a leading "C".
constexpr std::array<SNamePair, 5> kOddClasses = {{
    {"TipsPopup", "CTipsScreen"},
    {"RuleSetInfoScreen", "CRuleSetPopup"},
    {"ChallengePopUp", "CChallengePopup"},
    {"ReplaySelectScreen", "Replays::CReplaySelectScreen"},
    {"Editor", "CEditorScreen"},
}};

// Classes named exactly as their factory name, without a leading "C".
constexpr std::array<const char *, 14> kClassesWithoutPrefix = {
    "BattleCardPlacementScreen", "CustomClubAdvancedRulesScreen", "TournamentAdvancedSettingsScreen",
    "TournamentRuleInfoPopup", "TournamentOpen_BadgeRewardScreen", "CardLockedPopupScreen",
    "CardInformationPopupScreen", "PowerUnlockPopupScreen", "ConvertXpPopupScreen", "BonusXpAdPopupScreen",
    "CardPromotionPopup", "DailySpinPopup", "LinkPromptPopup", "OfferwallPromptPopup",
};

// Screens whose registered name differs from their factory name.
constexpr std::array<SNamePair, 5> kRegisteredNames = {{
    {"TransitionScreen", "LoadingScreen"},
    {"SocialPlayScreen", "PlayWithFriendsScreen"},
    {"CrossPromoPopup", "CrossPromoPopUp"},
    {"RuleSetInfoScreen", "RuleSetPopup"},
    {"TowerUpgradeMenu", "TowerUpgradeScreen"},
}};

template <typename tTable>
const SNamePair *FindPair(const tTable &table, const std::string &name)
{
    for (const SNamePair &pair : table)
        if (name == pair.name)
            return &pair;
    return nullptr;
}

std::string CommonScreenClass(const std::string &name)
{
    for (const char *common : kCommonScreens)
    {
        if (name != common)
            continue;
        if (const SNamePair *odd = FindPair(kOddClasses, name))
            return odd->other;
        for (const char *plain : kClassesWithoutPrefix)
            if (name == plain)
                return name;
        return "C" + name;
    }
    return {};
}
}

const char *GetUserInterfaceParadigmName(eUserInterfaceParadigm paradigm)
{
    switch (paradigm)
    {
    case eUserInterfaceParadigm_Phone:
        return "Phone";
    case eUserInterfaceParadigm_Tablet:
        return "Tablet";
    default:
        return "Undefined";
    }
}

eUserInterfaceParadigm GetDeviceUserInterfaceParadigm()
{
    return GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet ? eUserInterfaceParadigm_Tablet
                                                                           : eUserInterfaceParadigm_Phone;
}

bool IsWidescreenPhone()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (metrics->deviceClass != SScreenMetrics::kDevicePhone)
        return false;
    const float scale = metrics->interfaceScale != 0.0f ? metrics->interfaceScale : 1.0f;
    return static_cast<float>(metrics->logicalWidth) / scale >= static_cast<float>(metrics->widescreenThreshold);
}

std::string GetScreenClassForParadigm(const std::string &name, eUserInterfaceParadigm paradigm)
{
    if (paradigm == eUserInterfaceParadigm_Phone || paradigm == eUserInterfaceParadigm_Tablet)
    {
        for (const SVariantScreen &variant : kVariantScreens)
        {
            if (name != variant.name)
                continue;
            if (paradigm == eUserInterfaceParadigm_Tablet)
                return variant.tablet;
            return variant.widePhone != nullptr && IsWidescreenPhone() ? variant.widePhone : variant.phone;
        }
    }
    return CommonScreenClass(name);
}

std::string GetRegisteredScreenName(const std::string &factoryName)
{
    const SNamePair *pair = FindPair(kRegisteredNames, factoryName);
    return pair != nullptr ? pair->other : factoryName;
}

namespace
{
std::map<std::string, tScreenMaker> &ScreenMakers()
{
    static std::map<std::string, tScreenMaker> makers;
    return makers;
}
}

void SetScreenMaker(const std::string &name, tScreenMaker maker)
{
    if (maker)
        ScreenMakers()[name] = std::move(maker);
    else
        ScreenMakers().erase(name);
}

CZorbsBaseScreen *GetScreenForParadigm(const std::string &name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers *bundle)
{
    const std::string className = GetScreenClassForParadigm(name, paradigm);
    if (className.empty())
    {
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "No screen by name %s for paradigm %s",
                                        name.c_str(), GetUserInterfaceParadigmName(paradigm));
        return nullptr;
    }
    if (const auto maker = ScreenMakers().find(name); maker != ScreenMakers().end())
        return maker->second(bundle);
    if (className == "CQFSplashScreen")
        return new CQFSplashScreen(bundle);
    if (className == "CInfoBoxPopUp")
        return new CInfoBoxPopUp(bundle);
    if (className == "CTransitionScreen")
        return new CTransitionScreen(bundle);
    if (className == "CMainMenuScreen")
        return new CMainMenuScreen(bundle);
    if (className == "CAlertScreen")
        return new CAlertScreen(bundle);
    if (className == "CConfirmationScreen")
        return new CConfirmationScreen(bundle);
    if (className == "CInputBlockScreen")
        return new CInputBlockScreen(bundle);
    if (className == "CGameScreen")
        return new CGameScreen(bundle);
    if (className == "CRoomSelectScreen")
        return new CRoomSelectScreen(bundle);
    if (className == "CVeLOMatchmakingScreen")
        return new CVeLOMatchmakingScreen(bundle);
    if (className == "CLobbyScreen")
        return new CLobbyScreen(bundle);
    if (className == "CPowerInfoPopup")
        return new CPowerInfoPopup(bundle);
    if (className == "CPowerSelectPopup")
        return new CPowerSelectPopup(bundle);
    if (className == "CardInformationPopupScreen")
        return new CardInformationPopupScreen(bundle);
    if (className == "CardLockedPopupScreen")
        return new CardLockedPopupScreen(bundle);
    if (className == "CardPromotionPopup")
        return new CardPromotionPopup(bundle);
    if (className == "CNewCardPopup")
        return new CNewCardPopup(bundle);
    if (className == "CBattleCardDeckScreen")
        return new CBattleCardDeckScreen(bundle);
    if (className == "CRuleSetPopup")
        return new CRuleSetPopup(bundle);
    if (className == "CTipsScreen")
        return new CTipsScreen(bundle);
    if (className == "CReportPlayerScreen")
        return new CReportPlayerScreen(bundle);
    if (className == "CEndGameScreen")
        return new CEndGameScreen(bundle);
    if (className == "CDisconnectScreen")
        return new CDisconnectScreen(bundle);
    if (className == "CPlayerStatsOverlayScreen")
        return new CPlayerStatsOverlayScreen(bundle);
    if (className == "CCannedChatScreen")
        return new CCannedChatScreen(bundle);
    if (className == "BattleCardPlacementScreen")
        return new BattleCardPlacementScreen(bundle);
    if (className == "CAircraftPathScreen")
        return new CAircraftPathScreen(bundle);
    if (className == "CTowerTargetScreen")
        return new CTowerTargetScreen(bundle);
    if (className == "CTowerPlacementScreen")
        return new CTowerPlacementScreen(bundle);
    if (className == "CTutorialQuitConfirmationScreen")
        return new CTutorialQuitConfirmationScreen(bundle);
    if (className == "CTitleOverlayScreen")
        return new CTitleOverlayScreen(bundle);
    if (className == "CManualTargetScreen")
        return new CManualTargetScreen(bundle);
    if (className == "CInGameTowerSelectionScreen")
        return new CInGameTowerSelectionScreen(bundle);
    if (className == "CTowerUpgradeScreen_Phone")
        return new CTowerUpgradeScreen_Phone(bundle);
    if (className == "CTowerUpgradeScreen_Tablet")
        return new CTowerUpgradeScreen_Tablet(bundle);
    if (className == "CGameHudScreen_Phone")
        return new CGameHudScreen_Phone(bundle);
    if (className == "CGameHudScreen_Tablet")
        return new CGameHudScreen_Tablet(bundle);
    if (className == "CZorbSpawningScreen_Phone")
        return new CZorbSpawningScreen_Phone(bundle);
    if (className == "CIncomeBoostScreen_Phone")
        return new CIncomeBoostScreen_Phone(bundle);
    if (className == "CIncomeBoostScreen_Widescreen")
        return new CIncomeBoostScreen_Widescreen(bundle);
    if (className == "CIncomeBoostScreen_Tablet")
        return new CIncomeBoostScreen_Tablet(bundle);
    if (className == "CZorbSpawningScreen_Widescreen")
        return new CZorbSpawningScreen_Widescreen(bundle);
    if (className == "CZorbSpawningScreen_Tablet")
        return new CZorbSpawningScreen_Tablet(bundle);
    if (className == "CTowerSelectionScreen_Phone")
        return new CTowerSelectionScreen_Phone(bundle);
    if (className == "CTowerSelectionScreen_Widescreen")
        return new CTowerSelectionScreen_Widescreen(bundle);
    if (className == "CTowerSelectionScreen_Tablet")
        return new CTowerSelectionScreen_Tablet(bundle);
    if (className == "DailySpinPopup")
        return new DailySpinPopup(bundle);
    if (className == "CEventInfoPopup")
        return new CEventInfoPopup(bundle);
    if (className == "CEventsPanelPopup")
        return new CEventsPanelPopup(bundle);
    if (className == "OfferwallPromptPopup")
        return new OfferwallPromptPopup(bundle);
    if (className == "CRewardedAdPopup")
        return new CRewardedAdPopup(bundle);
    if (className == "CTowersShopScreen")
        return new CTowersShopScreen(bundle);
    if (className == "CBuyOneUseTowerPopup")
        return new CBuyOneUseTowerPopup(bundle);
    if (className == "CRecordingPopup")
        return new CRecordingPopup(bundle);
    if (className == "CCrossPromoPopup")
        return new CCrossPromoPopup(bundle);
    if (className == "CChallengePopup")
        return new CChallengePopup(bundle);
    if (className == "CSharePopup")
        return new CSharePopup(bundle);
    if (className == "CTrainingScreen")
        return new CTrainingScreen(bundle);
    if (className == "CSettingsScreen")
        return new CSettingsScreen(bundle);
    if (className == "CSocialPlayScreen")
        return new CSocialPlayScreen(bundle);
    if (className == "Replays::CReplaySelectScreen")
        return new Replays::CReplaySelectScreen(bundle);
    if (className == "CSpectateWaitScreen")
        return new CSpectateWaitScreen(bundle);
    if (className == "CSelectPlayScreen")
        return new CSelectPlayScreen(bundle);
    if (className == "CPlayWithFriendsScreen")
        return new CPlayWithFriendsScreen(bundle);
    if (className == "CJoinPrivateMatchPopup")
        return new CJoinPrivateMatchPopup(bundle);
    if (className == "CCustomClubScreen")
        return new CCustomClubScreen(bundle);
    if (className == "CustomClubAdvancedRulesScreen")
        return new CustomClubAdvancedRulesScreen(bundle);
    if (className == "CPrivateGameInviteReceivedScreen")
        return new CPrivateGameInviteReceivedScreen(bundle);
    if (className == "CPrivateGameInviteScreen")
        return new CPrivateGameInviteScreen(bundle);
    if (className == "CSandboxHud")
        return new CSandboxHud(bundle);
    if (className == "CSpectatorHudScreen_Phone")
        return new CSpectatorHudScreen_Phone(bundle);
    if (className == "CSpectatorHudScreen_Tablet")
        return new CSpectatorHudScreen_Tablet(bundle);
    if (className == "CSpectatorTowerLoadoutScreen")
        return new CSpectatorTowerLoadoutScreen(bundle);
    if (className == "CSpectatorCardLoadoutScreen")
        return new CSpectatorCardLoadoutScreen(bundle);
    if (className == "CAbilitiesSelectionScreen_Phone")
        return new CAbilitiesSelectionScreen_Phone(bundle);
    if (className == "CAbilitiesSelectionScreen_Phone5")
        return new CAbilitiesSelectionScreen_Phone5(bundle);
    if (className == "CAbilitiesSelectionScreen_Tablet")
        return new CAbilitiesSelectionScreen_Tablet(bundle);
    if (className == "CStoreScreen")
        return new CStoreScreen(bundle);
    if (className == "CMedallionBuyPopup")
        return new CMedallionBuyPopup(bundle);
    if (className == "CDecalShopScreen")
        return new CDecalShopScreen(bundle);
    if (className == "CClubJoinPopup")
        return new CClubJoinPopup(bundle);
    if (className == "CStarterPackPopup")
        return new CStarterPackPopup(bundle);
    if (className == "CPowersTowersZorbsMenuScreen")
        return new CPowersTowersZorbsMenuScreen(bundle);
    if (className == "CPowersManagementScreen")
        return new CPowersManagementScreen(bundle);
    if (className == "PowerUnlockPopupScreen")
        return new PowerUnlockPopupScreen(bundle);
    if (className == "ConvertXpPopupScreen")
        return new ConvertXpPopupScreen(bundle);
    if (className == "BonusXpAdPopupScreen")
        return new BonusXpAdPopupScreen(bundle);
    if (className == "CTournamentsMenuScreen")
        return new CTournamentsMenuScreen(bundle);
    if (className == "CTournamentScreen")
        return new CTournamentScreen(bundle);
    if (className == "CTournamentSelectScreen")
        return new CTournamentSelectScreen(bundle);
    if (className == "CTournamentScreen_BaseSetup")
        return new CTournamentScreen_BaseSetup(bundle);
    if (className == "CTournamentScreen_StagingArea")
        return new CTournamentScreen_StagingArea(bundle);
    if (className == "CTournamentScreen_LiveArea")
        return new CTournamentScreen_LiveArea(bundle);
    if (className == "TournamentRuleInfoPopup")
        return new TournamentRuleInfoPopup(bundle);
    if (className == "TournamentAdvancedSettingsScreen")
        return new TournamentAdvancedSettingsScreen(bundle);
    if (className == "CTournamentOpenScreen")
        return new CTournamentOpenScreen(bundle);
    if (className == "CTournamentOpenSubScreen_StagingArea")
        return new CTournamentOpenSubScreen_StagingArea(bundle);
    if (className == "CTournamentOpenSubScreen_LiveArea")
        return new CTournamentOpenSubScreen_LiveArea(bundle);
    if (className == "CTournamentGamePendingScreen")
        return new CTournamentGamePendingScreen(bundle);
    if (className == "CQXLoginInputBlockingScreen")
        return new CQXLoginInputBlockingScreen(bundle);
    if (className == "CLoginScreen")
        return new CLoginScreen(bundle);
    if (className == "CSignInPopup")
        return new CSignInPopup(bundle);
    if (className == "CLinkAccountPopup")
        return new CLinkAccountPopup(bundle);
    if (className == "LinkPromptPopup")
        return new LinkPromptPopup(bundle);
    if (className == "CExistingAccountPopup")
        return new CExistingAccountPopup(bundle);
    if (className == "CAgeGatePromptPopup")
        return new CAgeGatePromptPopup(bundle);
    if (className == "CAlreadyOnlineScreen")
        return new CAlreadyOnlineScreen(bundle);
    if (className == "CGiftScreen")
        return new CGiftScreen(bundle);
    if (className == "CSaveDataScreen")
        return new CSaveDataScreen(bundle);
    if (className == "CLeaderboardRewardScreen")
        return new CLeaderboardRewardScreen(bundle);
    if (className == "CAchievementScreen")
        return new CAchievementScreen(bundle);
    if (className == "CPlayerStatsScreen")
        return new CPlayerStatsScreen(bundle);
    if (className == "CBadgeInfoScreen")
        return new CBadgeInfoScreen(bundle);
    if (className == "CLeaderboardScreen")
        return new CLeaderboardScreen(bundle);
    if (className == "CGuildTOCScreen")
        return new CGuildTOCScreen(bundle);
    if (className == "CGuildListScreen")
        return new CGuildListScreen(bundle);
    if (className == "CGuildInfoScreen")
        return new CGuildInfoScreen(bundle);
    if (className == "CGuildOptionsScreen")
        return new CGuildOptionsScreen(bundle);
    if (className == "CGuildWarChestScreen")
        return new CGuildWarChestScreen(bundle);
    if (className == "CGuildManagementScreen")
        return new CGuildManagementScreen(bundle);
    if (className == "CGuildMembersScreen")
        return new CGuildMembersScreen(bundle);
    if (className == "CGuildChatScreen")
        return new CGuildChatScreen(bundle);
    if (className == "CGuildWarChestRewardScreen")
        return new CGuildWarChestRewardScreen(bundle);
    if (className == "CGuildSymbolCreatorScreen")
        return new CGuildSymbolCreatorScreen(bundle);
    if (className == "CGuildMigrationScreen")
        return new CGuildMigrationScreen(bundle);
    if (className == "CTournamentOpenHallOfFameScreen")
        return new CTournamentOpenHallOfFameScreen(bundle);
    if (className == "TournamentOpen_BadgeRewardScreen")
        return new TournamentOpen_BadgeRewardScreen(bundle);
    if (className == "CGuildCreateScreen")
        return new CGuildCreateScreen(bundle);
    if (className == "CGuildLeaderboardsScreen")
        return new CGuildLeaderboardsScreen(bundle);
    if (className == "CGuildRemoteMembersScreen")
        return new CGuildRemoteMembersScreen(bundle);
    return new CStandInScreen(GetRegisteredScreenName(name), className, bundle);
}
