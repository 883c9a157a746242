/*
 * Turns a factory name such as "LobbyScreen" into a new screen object. The name is first resolved
 * to a class name: a small table covers screens with separate phone and tablet classes, and a list
 * with two exception tables covers the rest. GetScreenForParadigm then uses a maker set through
 * SetScreenMaker, if there is one, or else compares the class name with a chain of branches. A
 * name in no table gives null, while a known name whose class has no branch gives a
 * CStandInScreen. Thus a new screen needs both a table entry and a branch.
 */
#include "Game/UI/Screens/Screens.h"

#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"
#include "Game/UI/Screens/Menu/DailySpinPopup.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/Store/OfferwallScreen.h"
#include "Game/UI/Screens/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SaveDataScreen.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"
#include "Game/UI/Screens/Menu/TrainingScreen.h"
#include "Game/UI/Screens/InfoBoxPopUp.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/QFSplashScreen.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Game/UI/Screens/Match/AircraftPathScreen.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/DisconnectScreen.h"
#include "Game/UI/Screens/Match/SandboxHud.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerTargetScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/TutorialQuitConfirmationScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/IncomeBoostScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/ZorbSpawningScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/GameHudScreen_Tablet.h"
#include "Game/UI/Screens/Match/Tablet/IncomeBoostScreen_Tablet.h"
#include "Game/UI/Screens/Match/Tablet/ZorbSpawningScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/IncomeBoostScreen_Widescreen.h"
#include "Game/UI/Screens/Match/Widescreen/ZorbSpawningScreen_Widescreen.h"
#include "Game/UI/Screens/Match/Phone/AbilitiesSelectionScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/TowerSelectionScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/AbilitiesSelectionScreen_Tablet.h"
#include "Game/UI/Screens/Match/Tablet/TowerSelectionScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/AbilitiesSelectionScreen_Phone5.h"
#include "Game/UI/Screens/Match/Widescreen/TowerSelectionScreen_Widescreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/PowerInfoPopup.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/UI/Screens/Menu/BattleCards/NewCardPopup.h"
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Menu/Account/AchievementScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildOptionsScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMigrationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildChatScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildManagementScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMembersScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildCreateScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildLeaderboardsScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRemoteMembersScreen.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Screens/Menu/Account/AgeGatePromptPopup.h"
#include "Game/UI/Screens/Menu/Account/AlreadyOnlineScreen.h"
#include "Game/UI/Screens/Menu/Account/ExistingAccountPopup.h"
#include "Game/UI/Screens/Menu/Account/GiftScreen.h"
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/Account/LinkAccountPopup.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/Account/LoginScreen.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/Menu/Store/MedallionBuyPopup.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Store/DecalShopScreen.h"
#include "Game/UI/Screens/Menu/Store/StarterPackPopup.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowersManagementScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowersTowersZorbsMenuScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowerUnlockPopupScreen.h"
#include "Game/UI/Screens/Menu/Powers/ConvertXpPopupScreen.h"
#include "Game/UI/Screens/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteBarScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <array>
#include <map>
#include <cstring>

namespace
{
// One factory name that stands for different classes on different devices.
// GetScreenClassForParadigm reads a row from left to right: the name selects it, the paradigm
// picks phone or tablet, and widePhone may replace phone.
struct SVariantScreen
{
    // Compared whole and with case, so it must be spelled exactly as callers pass it.
    const char *name;
    // Also the answer on a wide phone when widePhone is null, and for the phone paradigm on a
    // device that is not a phone.
    const char *phone;
    const char *widePhone; // null: no widescreen test, the phone class on every phone
    // Set in each row of the table, and returned without a null test, so a new row must fill it
    // too.
    const char *tablet;
};

// None of these names is in kCommonScreens, so with a paradigm that is neither phone nor tablet
// they resolve to nothing. For example, "ZorbSpawningScreen" gives CZorbSpawningScreen_Tablet for
// the tablet paradigm, CZorbSpawningScreen_Widescreen on a wide phone and
// CZorbSpawningScreen_Phone on a narrower one. The array size is written out, so it has to grow
// with a new row.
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

// Names whose class is the same for every paradigm. Being listed here is what makes such a name
// known: the two exception tables below are read only after a match in this list, so an entry
// added to them alone has no effect. The written size must follow the number of entries; too large
// a size would leave null pointers at the end, which the string comparison in CommonScreenClass
// must not meet.
constexpr std::array<const char *, 115> kCommonScreens = {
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
    "PrivateGameInviteReceivedScreen", "PrivateGameInviteBarScreen", "MedallionBuyPopup", "SignInPopup", "LinkAccountPopup", "CrossPromoPopup",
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
    "Editor", "RewardedAdPopup", "RecordingPopup", "OfferwallScreen",
};

// A one-way mapping from name to other. It serves two tables with different meanings: in
// kOddClasses the second field is a class name, in kRegisteredNames it is the name a screen is
// registered under.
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

// Returns the first row whose name matches, or null. The pointer leads into the table itself, so
// it stays valid after the call only because both callers pass constant tables of static lifetime.
// It is a template because std::array carries its length in its type, which lets tables of other
// sizes use it too.
template <typename tTable>
const SNamePair *FindPair(const tTable &table, const std::string &name)
{
    for (const SNamePair &pair : table)
        if (name == pair.name)
            return &pair;
    return nullptr;
}

// Derives the class in three steps, the exceptions before the general rule: "TipsPopup" is odd and
// gives "CTipsScreen", "DailySpinPopup" is listed as plain and stays as it is, and "LobbyScreen"
// falls through to "CLobbyScreen".
std::string CommonScreenClass(const std::string &name)
{
    for (const char *common : kCommonScreens)
    {
        // An exact match is needed, so "InfoBoxPopup" is unknown although "InfoBoxPopUp" is
        // listed.
        if (name != common)
            continue;
        if (const SNamePair *odd = FindPair(kOddClasses, name))
            return odd->other;
        // Without this test "CardLockedPopupScreen" would become "CCardLockedPopupScreen", which
        // no branch of GetScreenForParadigm knows.
        for (const char *plain : kClassesWithoutPrefix)
            if (name == plain)
                return name;
        return "C" + name;
    }
    // The empty string is the sign for an unknown name, which GetScreenForParadigm tests for.
    return {};
}
}

// Returns string literals, so the result needs no freeing and can go straight into a %s of the log
// message.
const char *GetUserInterfaceParadigmName(eUserInterfaceParadigm paradigm)
{
    switch (paradigm)
    {
    case eUserInterfaceParadigm_Phone:
        return "Phone";
    case eUserInterfaceParadigm_Tablet:
        return "Tablet";
    // Any value besides phone and tablet ends here, so the log always has a text to print.
    default:
        return "Undefined";
    }
}

// Treats each device class other than tablet as a phone, so the result is always one of the two
// paradigms that the variant table can answer.
eUserInterfaceParadigm GetDeviceUserInterfaceParadigm()
{
    return GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet ? eUserInterfaceParadigm_Tablet
                                                                           : eUserInterfaceParadigm_Phone;
}

// Decides by the width in unscaled interface units, and only for phones. The answer depends on the
// current screen metrics and is worked out anew on each call.
bool IsWidescreenPhone()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Tablets leave here however wide they are, so asking for the phone paradigm on a tablet gives
    // the plain phone class.
    if (metrics->deviceClass != SScreenMetrics::kDevicePhone)
        return false;
    // A scale of 0 counts as 1. Dividing by zero would give infinity for any real width and make
    // each such phone look wide.
    const float scale = metrics->interfaceScale != 0.0f ? metrics->interfaceScale : 1.0f;
    // With a logical width of 1200 and a scale of 2 the compared width is 600, which is wide for a
    // threshold of 600 or less, since equality counts.
    return static_cast<float>(metrics->logicalWidth) / scale >= static_cast<float>(metrics->widescreenThreshold);
}

// Looks in the variant table first and then among the common names. It only works with text and
// creates nothing, so a returned class name does not prove that GetScreenForParadigm has a branch
// for it.
std::string GetScreenClassForParadigm(const std::string &name, eUserInterfaceParadigm paradigm)
{
    // Other paradigm values skip the variant rows. Common screens still resolve for them, because
    // CommonScreenClass does not look at the paradigm.
    if (paradigm == eUserInterfaceParadigm_Phone || paradigm == eUserInterfaceParadigm_Tablet)
    {
        for (const SVariantScreen &variant : kVariantScreens)
        {
            if (name != variant.name)
                continue;
            // The tablet answer comes before the width test, so the metrics play no part in it.
            if (paradigm == eUserInterfaceParadigm_Tablet)
                return variant.tablet;
            // The condition of the choice is the whole "&&" part. A null widePhone stops it before
            // the metrics are read: "GameHudScreen" gives CGameHudScreen_Phone on a wide phone as
            // well.
            return variant.widePhone != nullptr && IsWidescreenPhone() ? variant.widePhone : variant.phone;
        }
    }
    // Reached by names outside the variant table, and by variant names asked for with another
    // paradigm, which come back empty.
    return CommonScreenClass(name);
}

// Translates a factory name to the name the screen is registered under, and hands back the input
// when there is no entry. It does not check that the screen exists. Two inputs can share a result:
// "SocialPlayScreen" and "PlayWithFriendsScreen" both give "PlayWithFriendsScreen", so the mapping
// cannot be reversed.
std::string GetRegisteredScreenName(const std::string &factoryName)
{
    const SNamePair *pair = FindPair(kRegisteredNames, factoryName);
    return pair != nullptr ? pair->other : factoryName;
}

namespace
{
// Keeps the makers in a function-local static, which is built on first use. A call to
// SetScreenMaker during the start-up of another source file therefore finds a ready map, whatever
// the order in which globals are initialised.
std::map<std::string, tScreenMaker> &ScreenMakers()
{
    static std::map<std::string, tScreenMaker> makers;
    return makers;
}
}

// Installs, replaces or removes the maker for a factory name. An empty maker removes the entry, so
// the map holds only makers that can be called, and GetScreenForParadigm can call what it finds
// without a test. The key is not checked against the name tables.
void SetScreenMaker(const std::string &name, tScreenMaker maker)
{
    if (maker)
        ScreenMakers()[name] = std::move(maker);
    else
        ScreenMakers().erase(name);
}

// Creates a new object on each call and caches none. The caller takes it over: it either passes
// the screen on, as CQFSplashScreen::OpenMainMenu does with AddScreen, or deletes it. The result
// may be null for an unknown name, so it has to be tested.
CZorbsBaseScreen *GetScreenForParadigm(const std::string &name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers *bundle)
{
    const std::string className = GetScreenClassForParadigm(name, paradigm);
    // This test comes before the makers, so a maker set for a name outside the tables is never
    // called. The same holds for a variant name with an undefined paradigm.
    if (className.empty())
    {
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "No screen by name %s for paradigm %s",
                                        name.c_str(), GetUserInterfaceParadigmName(paradigm));
        return nullptr;
    }
    // Makers are found by factory name and not by class name, so one maker for "GameHudScreen"
    // replaces both the phone and the tablet class. What it returns, null included, goes to the
    // caller as it is.
    if (const auto maker = ScreenMakers().find(name); maker != ScreenMakers().end())
        return maker->second(bundle);
    // From here on whole class names are compared, one branch for each class, so the order of the
    // branches does not affect the result. The texts must match what the tables or the "C" rule
    // produce, letter for letter.
    if (className == "CQFSplashScreen")
        return new CQFSplashScreen(bundle);
    // No exception entry exists for this screen, so the class text keeps the capital U of its
    // factory name "InfoBoxPopUp".
    if (className == "CInfoBoxPopUp")
        return new CInfoBoxPopUp(bundle);
    // The factory name is "TransitionScreen"; "LoadingScreen" is only its registered name and
    // would not be found here.
    if (className == "CTransitionScreen")
        return new CTransitionScreen(bundle);
    // The splash screen comes through here when it hands over: it asks for "MainMenuScreen", which
    // gets the leading "C".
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
    // The first letter belongs to "Card" and is no prefix. This class and the next two are
    // therefore listed in kClassesWithoutPrefix.
    if (className == "CardInformationPopupScreen")
        return new CardInformationPopupScreen(bundle);
    if (className == "CardLockedPopupScreen")
        return new CardLockedPopupScreen(bundle);
    if (className == "CardPromotionPopup")
        return new CardPromotionPopup(bundle);
    // Unlike the three card screens above, this one follows the general rule: "NewCardPopup" gets
    // a "C".
    if (className == "CNewCardPopup")
        return new CNewCardPopup(bundle);
    if (className == "CBattleCardDeckScreen")
        return new CBattleCardDeckScreen(bundle);
    // Reached through the factory name "RuleSetInfoScreen". Asking for "RuleSetPopup" gives null,
    // as that is the registered name and not a listed one.
    if (className == "CRuleSetPopup")
        return new CRuleSetPopup(bundle);
    // The factory name is "TipsPopup", mapped in kOddClasses; "TipsScreen" is not a known name.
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
    // No prefix here, while CBattleCardDeckScreen has one, so the two similar names take different
    // ways through CommonScreenClass.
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
    // A common screen with one class for all devices, not to be confused with
    // "TowerSelectionScreen", which has a row in the variant table.
    if (className == "CInGameTowerSelectionScreen")
        return new CInGameTowerSelectionScreen(bundle);
    // Both upgrade classes come from the factory name "TowerUpgradeMenu", so neither can be asked
    // for by a name close to its class.
    if (className == "CTowerUpgradeScreen_Phone")
        return new CTowerUpgradeScreen_Phone(bundle);
    if (className == "CTowerUpgradeScreen_Tablet")
        return new CTowerUpgradeScreen_Tablet(bundle);
    // The table has no wide class for this screen, so all phones share this one.
    if (className == "CGameHudScreen_Phone")
        return new CGameHudScreen_Phone(bundle);
    if (className == "CGameHudScreen_Tablet")
        return new CGameHudScreen_Tablet(bundle);
    if (className == "CZorbSpawningScreen_Phone")
        return new CZorbSpawningScreen_Phone(bundle);
    // For "IncomeBoostScreen" the phone paradigm leads here or to the widescreen class below, as
    // IsWidescreenPhone decides.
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
    // The three tower selection classes share one factory name; a caller cannot choose the
    // widescreen one directly, since its class name is not a key in any table.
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
    // Listed without a prefix, whereas the class COfferwallScreen is "C" plus "OfferwallScreen".
    if (className == "OfferwallPromptPopup")
        return new OfferwallPromptPopup(bundle);
    if (className == "CRewardedAdPopup")
        return new CRewardedAdPopup(bundle);
    if (className == "COfferwallScreen")
        return new COfferwallScreen(bundle);
    if (className == "CTowersShopScreen")
        return new CTowersShopScreen(bundle);
    if (className == "CBuyOneUseTowerPopup")
        return new CBuyOneUseTowerPopup(bundle);
    if (className == "CRecordingPopup")
        return new CRecordingPopup(bundle);
    // The class follows the factory spelling "CrossPromoPopup"; the registered name
    // "CrossPromoPopUp" differs in one capital letter.
    if (className == "CCrossPromoPopup")
        return new CCrossPromoPopup(bundle);
    // Here the capital letter changes the other way: the factory name is "ChallengePopUp" and
    // kOddClasses supplies the class with a small u.
    if (className == "CChallengePopup")
        return new CChallengePopup(bundle);
    if (className == "CSharePopup")
        return new CSharePopup(bundle);
    if (className == "CTrainingScreen")
        return new CTrainingScreen(bundle);
    if (className == "CSettingsScreen")
        return new CSettingsScreen(bundle);
    // A class of its own, although GetRegisteredScreenName gives it the same name as
    // CPlayWithFriendsScreen.
    if (className == "CSocialPlayScreen")
        return new CSocialPlayScreen(bundle);
    // The namespace is part of the text, so the entry in kOddClasses and this literal must both
    // contain "Replays::".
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
    // The "C" is that of "Custom". The class above has a real prefix in addition, hence its double
    // C.
    if (className == "CustomClubAdvancedRulesScreen")
        return new CustomClubAdvancedRulesScreen(bundle);
    if (className == "CPrivateGameInviteReceivedScreen")
        return new CPrivateGameInviteReceivedScreen(bundle);
    if (className == "CPrivateGameInviteScreen")
        return new CPrivateGameInviteScreen(bundle);
    if (className == "CSandboxHud")
        return new CSandboxHud(bundle);
    // The spectator screens split the same way as the ordinary HUD: a phone and a tablet class,
    // with no widescreen one.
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
    // Stands in the widePhone column, so it is chosen by the same width test as the classes that
    // end in _Widescreen.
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
    // This popup and the two after it keep their factory names; the management screen above takes
    // the prefix.
    if (className == "PowerUnlockPopupScreen")
        return new PowerUnlockPopupScreen(bundle);
    if (className == "ConvertXpPopupScreen")
        return new ConvertXpPopupScreen(bundle);
    if (className == "BonusXpAdPopupScreen")
        return new BonusXpAdPopupScreen(bundle);
    if (className == "CTournamentsMenuScreen")
        return new CTournamentsMenuScreen(bundle);
    // The whole text is compared, so this branch does not catch the longer names that begin the
    // same way, such as CTournamentScreen_BaseSetup.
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
    // The rule popup and the advanced settings below are the two in this group without a prefix;
    // an added "C" would send them past each branch to the end.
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
    if (className == "CPrivateGameInviteBarScreen")
        return new CPrivateGameInviteBarScreen(bundle);
    if (className == "CQXLoginInputBlockingScreen")
        return new CQXLoginInputBlockingScreen(bundle);
    if (className == "CLoginScreen")
        return new CLoginScreen(bundle);
    if (className == "CSignInPopup")
        return new CSignInPopup(bundle);
    if (className == "CLinkAccountPopup")
        return new CLinkAccountPopup(bundle);
    // Without a prefix, unlike CLinkAccountPopup just above.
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
    // The guild screens all use the general rule, so "GuildTOCScreen" becomes "CGuildTOCScreen"
    // with no entry in an exception table.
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
    // The screen above has the prefix and this one has none, although both names begin with
    // "TournamentOpen".
    if (className == "TournamentOpen_BadgeRewardScreen")
        return new TournamentOpen_BadgeRewardScreen(bundle);
    if (className == "CGuildCreateScreen")
        return new CGuildCreateScreen(bundle);
    if (className == "CGuildLeaderboardsScreen")
        return new CGuildLeaderboardsScreen(bundle);
    if (className == "CGuildRemoteMembersScreen")
        return new CGuildRemoteMembersScreen(bundle);
    // Reached when the tables know the name but no branch has its class, as with "Editor", which
    // resolves to "CEditorScreen". The caller still gets a real screen, which carries the
    // registered name and the class name that was wanted, so only unknown names lead to null.
    return new CStandInScreen(GetRegisteredScreenName(name), className, bundle);
}
