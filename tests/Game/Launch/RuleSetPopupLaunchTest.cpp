#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace RuleSetPopupLaunchDetail
{
constexpr int kRulePopupMenuFrames = 100000;
constexpr int kRulePopupFrames = 600;

CRuleSetPopup *OpenRulePopup(CUIDriver &driver, const SRuleSetPopupInfo &info)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    auto *popup = dynamic_cast<CRuleSetPopup *>(
        GetScreenForParadigm("RuleSetInfoScreen", GetDeviceUserInterfaceParadigm(), bundle));
    if (popup == nullptr)
        return nullptr;
    bundle->m_pScreenManager->AddScreen(popup, const_cast<SRuleSetPopupInfo *>(&info), 0, -10.0f);
    return popup;
}

// The game's room list with one room under the default rule set; the room, or null.
const RoomInfo *PlainRoom(CUIDriver &driver)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CRoomDataList *rooms = bundle->m_pRoomList;
    const SRuleSetInfo *rules = bundle->m_pRuleSetList != nullptr ? bundle->m_pRuleSetList->GetDefaultRules() : nullptr;
    if (rooms == nullptr || rules == nullptr)
        return nullptr;
    json_spirit::mObject room;
    room["name"] = "PopupRoom";
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = false;
    room["RuleSet"] = rules->name;
    room["ImageIndex"] = 0;
    json_spirit::mArray list;
    list.push_back(room);
    rooms->RebuildCache(list, true);
    return rooms->FindRoom("PopupRoom");
}

// The lobby of the one free custom club Assault room, without a live opponent, whose map is rolled, walked to
// from the idle menu through its card for the guest (the found match's host is player 0): the guest's wait for the host ends at
// once and shows the room's rules. False when a step of the walk did not come.
bool WalkToClubGuestLobby(StartUpRunDetail::SIdleMenu &idle)
{
    // A club member: the room's card goes to the search.
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetPremium("ClubRoomEntry", true);
    MenuTaps::SFoundMatch found;
    found.matchId = "CLUBRULES1";
    found.opponent = "Host";
    found.host = false;
    return MenuTaps::WalkToLobby(idle, "AssaultMode", R"([{"name": "ClubRules", "gameMode": "Assault",
            "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0,
            "Order": 1, "roomTypes": ["Club", "Custom"], "AdditionalRules": {"LobbyRules": {"CanChooseMap": false,
            "HasLiveOpponent": false, "Countdown": 30}}}])",
                                 "ClubRules", found) != nullptr;
}
} // namespace RuleSetPopupLaunchDetail

using namespace RuleSetPopupLaunchDetail;

// Opened directly: no input opens the rules with "Don't show again" (the lobby and the match never offer it).
TEST(RuleSetPopupLaunch, DontShowAgainTickedOnceIsRecordedWhenContinueCloses)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kRulePopupMenuFrames) &&
                driver.RunUntilMenuSettled(kRulePopupMenuFrames));
    const RoomInfo *room = PlainRoom(driver);
    ASSERT_NE(room, nullptr);
    CRuleSetPopup *popup = OpenRulePopup(driver, SRuleSetPopupInfo(room->name, true, true, false, false));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                kRulePopupFrames));
    EXPECT_FALSE(popup->IsClubLook());
    const std::string key = popup->GetHelpKey();
    ASSERT_FALSE(key.empty());
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    ASSERT_NE(profile, nullptr);
    profile->SetViewedScreenHelp(key, false);

    // Ticked and cleared again records nothing; ticked once more does.
    ASSERT_TRUE(driver.Tap("RuleSetPopup", "DontShowCheck"));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.Tap("RuleSetPopup", "DontShowCheck"));
    driver.RunFrames(2);
    EXPECT_TRUE(popup->GetShowAgain());
    ASSERT_TRUE(driver.Tap("RuleSetPopup", "DontShowCheck"));
    driver.RunFrames(10);
    EXPECT_FALSE(popup->GetShowAgain());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("rule_set_popup.png").empty());
    }
    ASSERT_TRUE(driver.Tap("RuleSetPopup", "Continue"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("RuleSetPopup") == nullptr; }, kRulePopupFrames));
    EXPECT_TRUE(profile->HasViewedScreenHelp(key));
}

// Opened directly: only a tournament match, which no input reaches here, shows a tournament's rules.
TEST(RuleSetPopupLaunch, ATournamentShowsTheFinalRoundTextAndBackCloses)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kRulePopupMenuFrames) &&
                driver.RunUntilMenuSettled(kRulePopupMenuFrames));
    const RoomInfo *room = PlainRoom(driver);
    ASSERT_NE(room, nullptr);
    CRuleSetPopup *popup = OpenRulePopup(driver, SRuleSetPopupInfo(room->name, false, false, true, false));
    ASSERT_NE(popup, nullptr);
    driver.RunFrames(2);
    EXPECT_TRUE(popup->IsTournamentLook());
    EXPECT_EQ(driver.ReadText("RuleSetPopup", "FinalRound"), CRuleSetPopup::kTournamentText);
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                kRulePopupFrames));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("rule_set_popup_tournament.png").empty());
    }
    driver.PressBack();
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("RuleSetPopup") == nullptr; }, kRulePopupFrames));
}

TEST(RuleSetPopupLaunch, AClubRoomShowsTheClubLookOutsideTournamentsOnly)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    ASSERT_TRUE(WalkToClubGuestLobby(idle));
    const RoomInfo *room = driver.GetGame().GetSystemPointers()->m_pRoomList->FindRoom("ClubRules");
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->IsClubRoom());
    {
        SCOPED_TRACE("club match");
        CRuleSetPopup *popup = nullptr;
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                popup = dynamic_cast<CRuleSetPopup *>(driver.FindScreen("RuleSetPopup"));
                return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Opening;
            },
            kRulePopupFrames));
        EXPECT_TRUE(popup->IsClubLook());
        EXPECT_FALSE(popup->IsTournamentLook());
        // Back closes it while it is still opening.
        driver.PressBack();
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("RuleSetPopup") == nullptr; }, kRulePopupFrames));
    }
    {
        SCOPED_TRACE("tournament");
        // Opened directly: only a tournament match, which no input reaches here, shows a tournament's rules.
        CRuleSetPopup *popup = OpenRulePopup(driver, SRuleSetPopupInfo(room->name, false, false, true, false));
        ASSERT_NE(popup, nullptr);
        driver.RunFrames(2);
        EXPECT_FALSE(popup->IsClubLook());
        EXPECT_TRUE(popup->IsTournamentLook());
        // Back closes it while it is still opening.
        driver.PressBack();
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("RuleSetPopup") == nullptr; }, kRulePopupFrames));
    }
}
