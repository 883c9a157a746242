#include "LobbyLaunch.h"
#include "MissingAssets.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Widgets/XPDisplayObject.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Platform/Shared/SharedConstants.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Font/TextObject.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/ReplayKitInterface.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace LobbyRematchLaunchDetail
{
constexpr int kRematchMenuFrames = 100000;
constexpr int kRematchFrames = 1200;

// One Defense room that allows a rematch, without a live opponent on this desktop run unless asked; a club
// room when asked.
void UseRematchRoom(CGameSystemPointers *bundle, bool club = false, bool liveOpponent = false)
{
    json_spirit::mValue rooms;
    ASSERT_TRUE(json_spirit::read(R"([
        {"name": "Again", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default",
         "ImageIndex": 0, "AdditionalRules": {"LobbyRules": {"AllowRematch": true, "HasLiveOpponent": false}}}])",
                                  rooms));
    if (club)
        rooms.get_array()[0].get_obj()["roomTypes"] = json_spirit::mArray {"Club"};
    if (liveOpponent)
        rooms.get_array()[0].get_obj()["AdditionalRules"].get_obj()["LobbyRules"].get_obj()["HasLiveOpponent"] = true;
    ASSERT_TRUE(bundle->m_pRoomList->RebuildCache(rooms.get_array(), true));
}

// The launched game's settled menu with the rematch room; the bundle stays null when it was not reached.
void ReachRematchRoom(CUIDriver &driver, CGameSystemPointers *&bundle)
{
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kRematchMenuFrames) &&
                driver.RunUntilMenuSettled(kRematchMenuFrames));
    // The saved profile is read during the menu's walk: the test's changes must not be read over.
    ASSERT_TRUE(driver.RunUntilMenuSettled(3000));
    UseRematchRoom(driver.GetGame().GetSystemPointers());
    bundle = driver.GetGame().GetSystemPointers();
}

// The post-match lobby's data: the local player (0) won a Defense match against "Rival".
SLobbyScreenData PostMatchData()
{
    SLobbyScreenData data;
    data.gameMode = 1;
    data.roomIndex = 0;
    data.mapName = "Meadow";
    data.opponentIndex = 1;
    data.postMatch = true;
    data.winnerIndex = 0;
    data.winReward = 50;
    data.matchData.matchId = "match-7";
    data.matchData.isHost = true;
    data.players[0].stats.Name = "Local";
    data.players[1].stats.Name = "Rival";
    data.players[1].stats.QXID = "rival-1";
    return data;
}

// Opened directly: only a whole match played to its end reaches the post-match lobby.
CLobbyScreen *OpenPostMatchLobby(CUIDriver &driver, SLobbyScreenData data = PostMatchData())
{
    return LobbyLaunch::OpenLobby(driver, data);
}

// The match's recording, of real frames of the running program: finished and not offered yet; null when the
// recorder is missing or took no frames.
CReplayKitInterface *RecordAMatch(CUIDriver &driver, CGameSystemPointers *bundle)
{
    auto *recorder = dynamic_cast<CReplayKitInterface *>(bundle->m_pScreenRecorder);
    if (recorder == nullptr)
        return nullptr;
    recorder->ResetRecording();
    // Frames are taken at a wall-clock rate: the frame count is only a safety net.
    if (!driver.RunUntil([&] { return recorder->GetFramesTaken() >= 3; }, kRematchMenuFrames))
        return nullptr;
    recorder->StopRecording();
    return recorder->HasNewRecording() ? recorder : nullptr;
}

bool RematchActive(CUIDriver &driver, CLobbyScreen *lobby)
{
    return driver.RunUntil(
        [&] {
            return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_Rematch &&
                   lobby->GetModule()->GetStatus() == eLobbyModuleStatus_Active;
        },
        kRematchFrames);
}
// The post-match lobby of a room with a live opponent, both players connected, at its running rematch step;
// null when it was not reached. The lobby is handed out too.
CLobbyModule_Rematch *OpenLiveRematch(CUIDriver &driver, CGameSystemPointers *bundle, CLobbyScreen *&lobby)
{
    UseRematchRoom(bundle, false, true);
    lobby = OpenPostMatchLobby(driver);
    if (lobby == nullptr || lobby->GetModule() == nullptr)
        return nullptr;
    SLobbyData *data = lobby->GetModule()->GetData().lobbyData;
    data->connected = true;
    data->opponentConnected = true;
    data->opponentWasConnected = true;
    return RematchActive(driver, lobby) ? dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule()) : nullptr;
}
} // namespace LobbyRematchLaunchDetail

using namespace LobbyRematchLaunchDetail;

TEST(LobbyRematchLaunch, TheWinnerDoublesThePrizeOnceAndReportsTheOpponent)
{
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    bundle->m_pAdHandler->SetAllowedPlacement(CLobbyModule_Rematch::kMedallionsPlacement);
    CLobbyScreen *lobby = OpenPostMatchLobby(driver);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_Rematch &&
                   lobby->GetModule()->GetStatus() == eLobbyModuleStatus_Active;
        },
        kRematchFrames));
    auto *rematch = dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule());
    ASSERT_NE(rematch, nullptr);
    // No live opponent: declined at once, so no rematch.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "rematch_title"), "Opponent\ndeclined");
    EXPECT_FALSE(rematch->IsRematchButtonActive());
    EXPECT_TRUE(rematch->IsDoublePrizeOffered());
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch.png").empty());
    }

    // Report: the popup about the opponent; its confirmation greys the report button.
    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kReportName));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CReportPlayerScreen::kName, kRematchFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *popup = dynamic_cast<CReportPlayerScreen *>(driver.FindScreen(CReportPlayerScreen::kName));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kRematchFrames));
    ASSERT_TRUE(driver.Tap(CReportPlayerScreen::kName, CReportPlayerScreen::kConfirmName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CReportPlayerScreen::kName) == nullptr; }, kRematchFrames));
    EXPECT_FALSE(rematch->IsReportButtonActive());

    // Double prize: the advert is asked for; the medallions come once, after both its reward and its end.
    // The profile outlives a run: this match's grant of an earlier run is forgotten first.
    std::vector<std::string> &granted = bundle->m_pProfile->m_social.RewardedMatches;
    granted.erase(std::remove(granted.begin(), granted.end(), "match-7#medallions"), granted.end());
    const std::uint64_t before = bundle->m_pProfile->m_levels.Medallions;
    bundle->m_pAdManager->SetAdvertReady("medallions", 50);
    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kDoublePrizeName));
    ASSERT_FALSE(bundle->m_pAdHandler->GetRewardedAdRequests().empty());
    EXPECT_EQ(bundle->m_pAdHandler->GetRewardedAdRequests().back(),
              std::make_pair(std::string("arenawinnings"), std::string("ArenaPrize_WATCHAD")));
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *popup = dynamic_cast<CPopupScreenBase *>(driver.FindScreen(CRewardedAdPopup::kName));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kRematchFrames));
    EXPECT_EQ(bundle->m_pProfile->m_levels.Medallions, before) << "nothing before the advert has ended";
    ASSERT_TRUE(driver.Tap(CRewardedAdPopup::kName, "AlertOkAdvert"));
    ASSERT_TRUE(driver.RunUntil([&] { return bundle->m_pProfile->m_levels.Medallions == before + 50; }, kRematchFrames));
    // The thanks name what the advert paid: "You Earned:" beside the medal and the amount.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *alert = dynamic_cast<CPopupScreenBase *>(driver.FindScreen("AlertScreen"));
            return alert != nullptr && alert->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kRematchFrames));
    std::vector<std::string> alertTexts;
    const std::function<void(const CBasePositionableObject &)> collect = [&](const CBasePositionableObject &object) {
        if (const auto *text = dynamic_cast<const CTextObject *>(&object))
            alertTexts.push_back(text->GetText());
        for (const CBasePositionableObject &child : object.GetChildren())
            collect(child);
    };
    collect(*dynamic_cast<CPopupScreenBase *>(driver.FindScreen("AlertScreen"))->GetContentRoot());
    EXPECT_NE(std::find(alertTexts.begin(), alertTexts.end(), "You Earned:"), alertTexts.end());
    EXPECT_NE(std::find(alertTexts.begin(), alertTexts.end(), "50"), alertTexts.end());
    if (driver.HasGraphics())
    {
        driver.RunFrames(30);
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_double_prize_thanks.png").empty());
    }
    CEventManager *events = bundle->m_pEventManager;
    events->SendEvent(new CAdRewardEvent("arenawinnings", "medallions", 50));
    events->SendEvent(new CAdEndedEvent());
    EXPECT_EQ(bundle->m_pProfile->m_levels.Medallions, before + 50) << "a repeated callback grants nothing";
    EXPECT_TRUE(bundle->m_pProfile->IsMatchRewarded("match-7#medallions"));
    bundle->m_pAdHandler->SetAllowedPlacement("");
}

// A match that earned universal XP offers it again for an advert, once the show rule and the ad handler allow
// it: the popup opens over the rematch step with the XP multiplied by the setting (rounded up); the advert's
// payout joins the rows' bonus.
TEST(LobbyRematchLaunch, AMatchWithUniversalXPOffersBonusXpForAnAdvert)
{
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    bundle->m_pAdHandler->SetAllowedPlacement(CLobbyModule_Rematch::kBonusXpPlacement);
    SProfileSocial &social = bundle->m_pProfile->m_social;
    social.XpInventory = 2;
    // Refilled just now: no refill is due.
    social.XpLastRefresh = static_cast<std::uint64_t>(bundle->m_pProfile->ServerNowMS());
    social.XpDeclinedGames = 0;
    Powers::Session::ClearLastXPChanges();
    Powers::Session::last_xp_change = {41, 1.0f};
    Powers::Session::SetLastXPChangeForCategory(2, {20, 1.0f});
    const float multiplier = Powers::Settings::xp_ad_multiplier;
    CLobbyScreen *lobby = OpenPostMatchLobby(driver);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->FindChildScreen(BonusXpAdPopupScreen::kName) != nullptr; }, kRematchFrames));
    auto *popup = dynamic_cast<BonusXpAdPopupScreen *>(driver.FindScreen(BonusXpAdPopupScreen::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetLines(),
              std::vector<std::string>({"Track XP: +" + std::to_string(RematchRules::OfferedXP(20, multiplier)),
                                        "Universal XP: +" + std::to_string(RematchRules::OfferedXP(41, multiplier))}));
    EXPECT_EQ(popup->GetAdsLeftText(), "2 Left");
    auto *rematch = dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule());
    ASSERT_NE(rematch, nullptr);
    EXPECT_TRUE(rematch->IsBonusXpOffered());
    // The lobby's back waits for the popup: no quit question, the popup stays.
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(lobby->GetModule(), rematch);
    ASSERT_TRUE(driver.RunUntilPopupOpen(BonusXpAdPopupScreen::kName, kRematchFrames));
    EXPECT_EQ(rematch->GetXPRows(), std::vector<std::string>({"Track: 20 + 0", "Universal: 41 + 0"}));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_bonus_xp_offer.png").empty());
    }

    const std::int64_t universal = bundle->m_pProfile->m_powerTrees.GetUniversalXP();
    bundle->m_pAdManager->SetAdvertReady("medallions", 1);
    ASSERT_EQ(rematch->GetXPRowDisplays().size(), 2u);
    const auto rowState = [&](std::size_t row) {
        const auto *popper = dynamic_cast<const CPoppingObject *>(rematch->GetXPRowDisplays()[row]->GetParent());
        return popper != nullptr ? popper->GetState() : -1;
    };
    EXPECT_EQ(rowState(1), ePoppingState_Shown);
    EXPECT_EQ(rematch->GetXPRowDisplays()[1]->GetTotalDisplay()->GetValue(), 41);
    ASSERT_TRUE(driver.Tap(BonusXpAdPopupScreen::kName, BonusXpAdPopupScreen::kWatchButton));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CRewardedAdPopup::kName, kRematchFrames));
    // The advert hides the rows while it plays.
    EXPECT_TRUE(rowState(1) == ePoppingState_PoppingOut || rowState(1) == ePoppingState_Hidden) << rowState(1);
    ASSERT_TRUE(driver.Tap(CRewardedAdPopup::kName, "AlertOkAdvert"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->FindChildScreen(BonusXpAdPopupScreen::kName) == nullptr; }, kRematchFrames));
    const std::int64_t track = RematchRules::OfferedXP(20, multiplier);
    const std::int64_t bonus = RematchRules::OfferedXP(41, multiplier);
    // Back, the rows count the advert's XP into their totals.
    EXPECT_TRUE(driver.RunUntil(
        [&] {
            return rowState(0) == ePoppingState_Shown && rowState(1) == ePoppingState_Shown &&
                   rematch->GetXPRowDisplays()[0]->GetTotalDisplay()->GetValue() == 20 + track &&
                   rematch->GetXPRowDisplays()[1]->GetTotalDisplay()->GetValue() == 41 + bonus;
        },
        kRematchFrames));
    EXPECT_EQ(bundle->m_pProfile->m_powerTrees.GetUniversalXP(), universal + bonus);
    EXPECT_EQ(rematch->GetXPRows(), std::vector<std::string>({"Track: 20 + " + std::to_string(track),
                                                              "Universal: 41 + " + std::to_string(bonus)}));
    EXPECT_EQ(social.XpInventory, 1);
    EXPECT_EQ(social.XpDeclinedGames, 0);
    Powers::Session::ClearLastXPChanges();
    bundle->m_pAdHandler->SetAllowedPlacement("");
}

// The clan keys of a match won against another clan show on the winner's card, here the opponent's.
TEST(LobbyRematchLaunch, TheWinnersCardShowsTheClanKeysOfTheMatch)
{
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(bundle->m_pProfile->GetGuildID().empty());
    SLobbyScreenData data = PostMatchData();
    data.winnerIndex = 1;
    data.extraReward = 4;
    data.players[1].stats.GuildID = "rival-clan";
    CLobbyScreen *lobby = OpenPostMatchLobby(driver, data);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RematchActive(driver, lobby));
    const SLobbyModuleData &modules = lobby->GetModule()->GetData();
    auto *winner = dynamic_cast<CPlayerCard *>(modules.playerCards[1]);
    auto *loser = dynamic_cast<CPlayerCard *>(modules.playerCards[0]);
    ASSERT_TRUE(winner != nullptr && loser != nullptr);
    EXPECT_NE(winner->GetKeys(), nullptr);
    EXPECT_EQ(loser->GetKeys(), nullptr);
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_clan_keys.png").empty());
    }
}

// A club room's rematch for a player who is no member and has used the free entry offers the club instead.
TEST(LobbyRematchLaunch, AClubRoomsRematchOffersTheClubToANonMember)
{
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    UseRematchRoom(bundle, true);
    CPlayerProfileV1 &profile = *bundle->m_pProfile;
    // The period's free entry was just used; the profile outlives the run, so the mark is put back after.
    const std::uint64_t lastFree = profile.m_features.LastFreeClubEntry;
    profile.SetClubRoomEntryPremium(false);
    profile.m_features.FreeClubRoomEntries = 0;
    profile.m_features.LastFreeClubEntry = static_cast<std::uint64_t>(std::max<std::int64_t>(profile.ServerNowMS(), 1));
    ASSERT_FALSE(profile.IsFreeClubEntryAvailable());
    CLobbyScreen *lobby = OpenPostMatchLobby(driver);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RematchActive(driver, lobby));
    auto *rematch = dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule());
    ASSERT_NE(rematch, nullptr);
    EXPECT_TRUE(rematch->IsClubOfferShown());
    EXPECT_FALSE(rematch->IsRematchButtonActive());
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_club_offer.png").empty());
    }
    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kJoinClubName));
    EXPECT_TRUE(driver.RunUntilScreenRunning("ClubJoinPopup", kRematchFrames));
    profile.m_features.LastFreeClubEntry = lastFree;
}

// The answers show as the players' characters speak: the bubble's phrase, a tick for a yes on the holder below
// the character in place of its wheel; with two yeses the second bubble stands lower and the title reads
// "Creating\nmatch" beside the turning wheel.
TEST(LobbyRematchLaunch, TwoYesesTickBothAnswersAndTurnTheCreatingWheel)
{
    CLogCapture log;
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    CLobbyScreen *lobby = nullptr;
    CLobbyModule_Rematch *rematch = OpenLiveRematch(driver, bundle, lobby);
    ASSERT_NE(rematch, nullptr);
    SLobbyData *data = rematch->GetData().lobbyData;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        SCOPED_TRACE(player);
        ASSERT_TRUE(rematch->GetAnswerIcon(player) != nullptr && rematch->GetPlayerSpinner(player) != nullptr);
        EXPECT_FALSE(rematch->GetAnswerIcon(player)->IsShown());
        EXPECT_TRUE(rematch->GetPlayerSpinner(player)->IsShown());
        ASSERT_NE(rematch->GetCharacter(player), nullptr);
        ASSERT_NE(rematch->GetCharacter(player)->GetAnimation(), nullptr);
    }
    // The winner (player 0) stands in the pose at the end of the animation, the other at its start.
    EXPECT_FLOAT_EQ(rematch->GetCharacter(0)->GetAnimation()->GetTime(),
                    rematch->GetCharacter(0)->GetAnimation()->GetLength());
    EXPECT_LT(rematch->GetCharacter(1)->GetAnimation()->GetTime(), 0.01f);
    ASSERT_TRUE(rematch->IsRematchButtonActive());

    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kRematchName));
    EXPECT_EQ(rematch->GetBubbleCount(), 1);
    EXPECT_EQ(driver.ReadText("LobbyScreen", "rematch_title"), "Waiting for\nopponent");
    data->SetPlayerRematchResponse(1, true);
    ASSERT_TRUE(driver.RunUntil([&] { return rematch->GetBubbleCount() == 2; }, kRematchFrames));
    driver.RunFrames(40);
    for (std::int32_t player = 0; player < 2; ++player)
    {
        SCOPED_TRACE(player);
        EXPECT_TRUE(rematch->GetAnswerIcon(player)->IsShown());
        EXPECT_FLOAT_EQ(rematch->GetAnswerIcon(player)->GetScale().x, 1.0f) << "popped down to its size";
        EXPECT_FALSE(rematch->GetPlayerSpinner(player)->IsShown());
        EXPECT_TRUE(rematch->GetSpeechBubble(player)->IsShown());
    }
    EXPECT_FLOAT_EQ(rematch->GetSpeechBubble(1)->GetPosition().y, 33.0f) << "the second bubble stands lower";
    EXPECT_LT(rematch->GetSpeechBubble(0)->GetPosition().y, 33.0f);
    EXPECT_EQ(driver.ReadText("LobbyScreen", "rematch_title"), "Creating\nmatch");
    ASSERT_NE(rematch->GetCreatingSpinner(), nullptr);
    EXPECT_TRUE(rematch->GetCreatingSpinner()->IsShown());
    EXPECT_EQ(GetPresenceInfo()->state, "Post-Game Lobby");
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_both_yes.png").empty());
    }
    // The characters, bubbles, icons and wheels and the sheets the lobby asks for are all there.
    EXPECT_EQ(MissingAssets::Lines(log, MissingAssets::kHarnessSettings), "");
}

// The match's power XP: the rows pop in one by one and count the part the multiplier added into the total;
// the boosts still to use stand on the opponent's side, one row per multiplier.
TEST(LobbyRematchLaunch, TheXPRowsPopInAndCountBesideTheBoostsLeft)
{
    CLogCapture log;
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    // No bonus-XP offer over the rows.
    bundle->m_pAdHandler->SetAllowedPlacement("");
    CPowerTreesModule &trees = bundle->m_pProfile->m_powerTrees;
    const std::vector<SPowerXPBonus> bonuses = trees.GetXPBonuses();
    while (!trees.GetXPBonuses().empty() && trees.TakeXPBonus())
        trees.RemoveSpentBonus();
    trees.AddXPBonus({3.0f, 2});
    trees.AddXPBonus({2.0f, 1});
    Powers::Session::ClearLastXPChanges();
    Powers::Session::last_xp_change = {30, 3.0f};
    Powers::Session::SetLastXPChangeForCategory(3, {7, 2.0f});
    CLobbyScreen *lobby = OpenPostMatchLobby(driver);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RematchActive(driver, lobby));
    auto *rematch = dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule());
    ASSERT_NE(rematch, nullptr);
    EXPECT_EQ(rematch->GetBoostRows(), std::vector<std::string>({"x3 2 Remaining", "x2 1 Remaining"}));
    EXPECT_EQ(rematch->GetXPRows(), std::vector<std::string>({"Tower: 3 + 4", "Universal: 10 + 20"}));
    EXPECT_FALSE(rematch->AreXPRowsShown()) << "the rows wait for the XP icon";
    ASSERT_TRUE(driver.RunUntil([&] { return rematch->AreXPRowsShown(); }, kRematchFrames));
    // Each row shows its base, then counts the multiplied part into it.
    ASSERT_EQ(rematch->GetXPRowDisplays().size(), 2u);
    CValueDisplay *universal = rematch->GetXPRowDisplays()[1]->GetTotalDisplay();
    EXPECT_EQ(universal->GetValue(), 10) << "the last row counts 0.5 s after it began to pop in";
    EXPECT_TRUE(driver.RunUntil([&] { return universal->GetValue() == 30; }, kRematchFrames));
    EXPECT_EQ(rematch->GetXPRowDisplays()[0]->GetTotalDisplay()->GetValue(), 7);
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_xp_rows.png").empty());
    }
    EXPECT_EQ(MissingAssets::Lines(log, MissingAssets::kHarnessSettings), "");
    Powers::Session::ClearLastXPChanges();
    while (!trees.GetXPBonuses().empty() && trees.TakeXPBonus())
        trees.RemoveSpentBonus();
    for (const SPowerXPBonus &bonus : bonuses)
        trees.AddXPBonus(bonus);
}

// A match recorded on the desktop gives the rematch step its video panel at the right edge (once: asking
// consumes the recording's new mark). Off Wi-Fi its first press asks about cellular data; Proceed opens the popup
// that says where the video was saved, whose CLOSE goes back to the step; a later press opens it at once.
TEST(LobbyRematchLaunch, ARecordedMatchOffersItsVideoFromTheRematchStep)
{
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    if (!driver.HasGraphics())
        GTEST_SKIP() << "a run without graphics draws no frame to record";
    CReplayKitInterface *recorder = RecordAMatch(driver, bundle);
    ASSERT_NE(recorder, nullptr);
    driver.GetGame().SetConnectivity(eREACH_Cellular);
    bundle->m_pProfile->SetFeatureSeen(CEndGameScreen::kCellularWarningSeen, 0);

    CLobbyScreen *lobby = OpenPostMatchLobby(driver);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RematchActive(driver, lobby));
    auto *rematch = dynamic_cast<CLobbyModule_Rematch *>(lobby->GetModule());
    ASSERT_NE(rematch, nullptr);
    ASSERT_NE(rematch->GetVideoButton(), nullptr);
    EXPECT_FALSE(recorder->HasNewRecording()) << "the offer consumed the mark";
    driver.RunFrames(40);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_video_panel.png").empty());
    }

    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kRecordingName));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kRematchFrames));
    EXPECT_TRUE(bundle->m_pProfile->HasSeenFeature(CEndGameScreen::kCellularWarningSeen));
    EXPECT_EQ(driver.FindScreen(CRecordingPopup::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CLobbyModule_Rematch::kRecordingConfirmName));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CRecordingPopup::kName, kRematchFrames));
    ASSERT_NE(CRecordingPopup::GetOpen(), nullptr);
    EXPECT_EQ(CRecordingPopup::GetOpen()->GetSavedAs(), recorder->GetRecordingPath());
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_video_saved.png").empty());
    }
    ASSERT_TRUE(driver.Tap(CRecordingPopup::kName, "AlertOkRecording"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CRecordingPopup::kName) == nullptr; }, kRematchFrames));
    EXPECT_EQ(lobby->GetModule(), rematch) << "back on the rematch step";

    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kRecordingName));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CRecordingPopup::kName, kRematchFrames)) << "no second question";
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CRecordingPopup::kName, "AlertOkRecording"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CRecordingPopup::kName) == nullptr; }, kRematchFrames));
    driver.GetGame().SetConnectivity(eREACH_WiFi);
}

// After a yes the video panel slides off to the right edge and is hidden there; the step's other widgets stay.
TEST(LobbyRematchLaunch, AYesSlidesTheVideoPanelOffToTheRight)
{
    CLogCapture log;
    CUIDriver driver;
    CGameSystemPointers *bundle = nullptr;
    ReachRematchRoom(driver, bundle);
    ASSERT_NE(bundle, nullptr);
    if (!driver.HasGraphics())
        GTEST_SKIP() << "a run without graphics draws no frame to record";
    ASSERT_NE(RecordAMatch(driver, bundle), nullptr);
    // No relay here: the connections count as up, as on the offline test switch.
    struct SInternetSkip
    {
        SInternetSkip() { SetInternetSkip(true); }
        ~SInternetSkip() { SetInternetSkip(false); }
    } skip;
    CLobbyScreen *lobby = nullptr;
    CLobbyModule_Rematch *rematch = OpenLiveRematch(driver, bundle, lobby);
    ASSERT_NE(rematch, nullptr);
    CBasePositionableObject *panel = rematch->GetVideoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f);
    EXPECT_TRUE(panel->IsShown());
    ASSERT_TRUE(rematch->IsRematchButtonActive());

    ASSERT_TRUE(driver.Tap("LobbyScreen", CLobbyModule_Rematch::kRematchName));
    EXPECT_TRUE(rematch->GetVideoButton()->IsDisabled());
    float lastX = panel->GetPosition().x;
    bool movedRight = true;
    // The step (and the panel with it) would be gone if it moved on.
    const auto stepLeft = [&] { return lobby->GetModule() != rematch; };
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            if (stepLeft())
                return true;
            movedRight = movedRight && panel->GetPosition().x >= lastX;
            lastX = panel->GetPosition().x;
            return !panel->IsShown();
        },
        kRematchFrames));
    ASSERT_FALSE(stepLeft());
    EXPECT_TRUE(movedRight);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, LobbyModuleParts::ScreenWidth()) << "off the right edge";
    driver.RunFrames(10);
    ASSERT_FALSE(stepLeft());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_rematch_video_slid_off.png").empty());
    }
    EXPECT_EQ(MissingAssets::Lines(log, MissingAssets::kHarnessSettings), "");
}
