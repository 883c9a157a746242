#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/AnalyticsCapture.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Widgets/IconButton.h"
#include "Game/UI/Screens/Menu/Account/AchievementScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace LeaderboardRewardLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
constexpr const char *kPopup = CLeaderboardRewardScreen::kName;
constexpr int kRewardFrames = 600;
// The boards load from the local servers.
constexpr int kBoardLoadFrames = 1200;

SWeeklyAwardInfo Band(const char *badge, std::int32_t medallions, std::int32_t tokens)
{
    SWeeklyAwardInfo award;
    award.badge = badge;
    award.medallions = medallions;
    award.tokens = tokens;
    award.minimum = 1000;
    award.maximum = 1999;
    return award;
}

NLeaderboard::SLeaderboardResult Ranked(std::int64_t rank)
{
    NLeaderboard::SLeaderboardResult result;
    result.score = 900;
    result.rank = rank;
    result.banding = 1;
    return result;
}

constexpr const char *kRewardPlayer = "lb-reward-player";
constexpr const char *kRewardWeek = "2026:50";
// The bands of the week's world board: the ranks up to 999, then up to 1999.
constexpr const char *kWorldBands = R"([{"banding":999,"medallions":900,"tokens":20,"badge":"platinum"},)"
                                    R"({"banding":1999,"medallions":500,"tokens":10,"badge":"gold"}])";

// A popup no input opens (see each use), opened as the menu's reward step would; runs until it has slid in.
CLeaderboardRewardScreen *Open(SIdleMenu &idle, SLeaderboardRewardScreenData *data)
{
    idle.run.driver->GetGame().m_pEventManager->SendEvent(
        new COpenMenuPopupEvent(kPopup, CMainMenuRewards::kPopupDepth, data, false, true));
    if (!idle.run.driver->RunUntilPopupOpen(kPopup, kRewardFrames))
        return nullptr;
    return dynamic_cast<CLeaderboardRewardScreen *>(idle.run.driver->FindScreen(kPopup));
}

// The popup the menu's reward step opened on its own, once it has slid in.
CLeaderboardRewardScreen *OpenedByTheMenu(SIdleMenu &idle)
{
    // The fetch answers on the servers' thread: a wait of wall-clock seconds.
    const bool open = idle.run.RunUntil([&] {
        const auto *popup = dynamic_cast<const CPopupScreenBase *>(idle.run.driver->FindScreen(kPopup));
        return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
    });
    if (!open)
    {
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        return nullptr;
    }
    return dynamic_cast<CLeaderboardRewardScreen *>(idle.run.driver->FindScreen(kPopup));
}

bool Closed(SIdleMenu &idle)
{
    return idle.run.driver->RunUntil([&] { return idle.run.driver->FindScreen(kPopup) == nullptr; }, kRewardFrames);
}

// The leaderboard screen once its world board has loaded and takes taps.
bool WorldBoardReady(CUIDriver &driver)
{
    return driver.RunUntil(
        [&] {
            auto *board = dynamic_cast<CLeaderboardScreen *>(driver.FindScreen(CLeaderboardScreen::kName));
            return board != nullptr && board->GetSubState() == CLeaderboardScreen::eReady &&
                   board->GetTab() == NLeaderboard::EType::WORLD;
        },
        kBoardLoadFrames);
}
} // namespace LeaderboardRewardLaunchTestDetail

using namespace LeaderboardRewardLaunchTestDetail;

// The week's world board on the servers holds the player 1,234th with 900: on reaching the menu its reward
// step opens the popup.
TEST(LeaderboardRewardLaunch, ThePopupShowsTheRewardAndPaysItOnceWhateverIsPressed)
{
    SIdleMenu idle(kRewardPlayer);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = pointers->m_pProfile;
    CLoopbackLeaderboard &boards = idle.run.servers->GetLeaderboard();
    for (int above = 0; above < 1233; ++above)
        boards.SetScore(kRewardWeek, "lb-above-" + std::to_string(above), 1000 + above);
    boards.SetScore(kRewardWeek, kRewardPlayer, 900);
    // The week's awards as the profile kept them: the world board's bands, none on the other boards.
    for (std::string &awards : profile->m_social.PreviousWeeklyRewards)
        awards = "[]";
    profile->m_social.PreviousWeeklyRewards[2] = kWorldBands;
    profile->m_levels.LeaderboardAwaitingRewardCountryCode = "FR";
    const std::uint64_t medallions = profile->GetMedallions();
    CAnalyticsCapture analytics;
    // The step gives up on its fetch after 30 s of frame time: frames keep a device's pace while it fetches
    // (unpaced, they run many times faster than the servers' answers come).
    driver.SetPaced(true);
    profile->m_levels.LeaderboardAwaitingReward = kRewardWeek;

    // Badge, medallions and tokens: the wide panel with the three tiles.
    CLeaderboardRewardScreen *popup = OpenedByTheMenu(idle);
    driver.SetPaced(false);
    ASSERT_NE(popup, nullptr);
    // The step told the boards without a reward before it opened the popup.
    const std::size_t told = analytics.Named("leaderboardAward").size();
    EXPECT_FLOAT_EQ(popup->GetPanelWidth(), CLeaderboardRewardScreen::kWidePanelWidth);
    EXPECT_EQ(popup->GetTiles(), (std::vector<std::string> {"badge", "medallions", "tokens"}));
    EXPECT_EQ(driver.ReadText(kPopup, "title"), "WORLD LEADERBOARD");
    EXPECT_EQ(driver.ReadText(kPopup, "subtitle"), "You Earned");
    EXPECT_EQ(driver.ReadText(kPopup, "finalRank"), "Final Rank : 1,234");
    EXPECT_EQ(driver.ReadText(kPopup, "button"), "COLLECT");
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_reward_popup.png").empty());

    // The back key collects; a tap and a second back key while it closes pay nothing more.
    driver.PressBackKey();
    driver.Tap(kPopup, CLeaderboardRewardScreen::kAcceptButton);
    driver.PressBackKey();
    ASSERT_TRUE(Closed(idle));
    EXPECT_EQ(profile->GetMedallions(), medallions + 500);
    EXPECT_TRUE(profile->IsLeaderboardRewardClaimed(2));
    ASSERT_EQ(analytics.Named("leaderboardAward").size(), told + 1);
    EXPECT_EQ(analytics.Named("leaderboardAward")[told],
              (std::vector<std::string> {"score=900", "rank=1233", "banding=1", "medallions=500",
                                         "leaderboard=2026:50", "thisWeek=" +
                                             std::to_string(NLeaderboard::GetWeekNumber(
                                                 NLeaderboard::GetCurrentLeaderboardInfo(pointers).leaderboardID)),
                                         "thisWeekID=" + NLeaderboard::GetCurrentLeaderboardInfo(pointers).leaderboardID,
                                         "leaderboardType=WORLD", "errorType=eNone", "hasReward=1"}));

    // What the file holds, as the next start reads it.
    {
        CPlayerProfileV1 saved;
        // The signed-in player's own file.
        saved.SetDirectory(profile->GetDirectory(), profile->GetStorageLocation());
        saved.SetFileName(profile->GetFileName());
        ASSERT_TRUE(saved.LoadFromCurrentDirectory(pointers->m_pFileIO, false));
        EXPECT_EQ(saved.GetMedallions(), medallions + 500);
        EXPECT_TRUE(saved.IsLeaderboardRewardClaimed(2));
        ASSERT_EQ(saved.m_social.BadgesList.size(), 1u);
        EXPECT_EQ(saved.m_social.BadgesList[0].id, "gold");
        EXPECT_EQ(saved.m_social.BadgesList[0].count, 1);
    }

    // A second popup for the same week pays nothing. No input makes one: the step skips a paid board.
    ASSERT_NE(Open(idle, new SLeaderboardRewardScreenData(2, Ranked(1233), 500, Band("gold", 500, 10))), nullptr);
    ASSERT_TRUE(driver.Tap(kPopup, CLeaderboardRewardScreen::kAcceptButton));
    ASSERT_TRUE(Closed(idle));
    EXPECT_EQ(profile->GetMedallions(), medallions + 500);
    EXPECT_EQ(analytics.Named("leaderboardAward").size(), told + 1);

    // Without tokens: the narrow panel with two tiles; "Accept" pays the friends' reward. Opened by hand: the
    // local servers keep no friend lists of a linked service, which the friends' board is ranked from. The
    // profile as the step leaves a friends' board with a reward: due and unpaid.
    profile->m_levels.LeaderboardAwaitingReward = kRewardWeek;
    profile->m_levels.ProcessedLeaderboardRewards[0] = false;
    popup = Open(idle, new SLeaderboardRewardScreenData(0, Ranked(4), 70, Band("gold", 70, 0)));
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->GetPanelWidth(), CLeaderboardRewardScreen::kNarrowPanelWidth);
    EXPECT_EQ(popup->GetTiles(), (std::vector<std::string> {"badge", "medallions"}));
    EXPECT_EQ(driver.ReadText(kPopup, "title"), "FRIENDS LEADERBOARD");
    ASSERT_TRUE(driver.Tap(kPopup, CLeaderboardRewardScreen::kAcceptButton));
    ASSERT_TRUE(Closed(idle));
    EXPECT_EQ(profile->GetMedallions(), medallions + 570);

    // Nothing won on the ladder: one tile, "Try Again!", nothing paid. Opened by hand: the servers serve this run
    // no ended ladder season for the step to fetch.
    popup = Open(idle, new SLeaderboardRewardScreenData(3, NLeaderboard::SLeaderboardResult(), 0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTiles(), (std::vector<std::string> {"nothing_won"}));
    EXPECT_EQ(driver.ReadText(kPopup, "title"), "PRESTIGE LEADERBOARD\nYou didn't place this time");
    EXPECT_EQ(driver.ReadText(kPopup, "button"), "Try Again!");
    EXPECT_EQ(driver.ReadText(kPopup, "finalRank"), "");
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_reward_nothing_won.png").empty());
    ASSERT_TRUE(driver.Tap(kPopup, CLeaderboardRewardScreen::kAcceptButton));
    ASSERT_TRUE(Closed(idle));
    EXPECT_EQ(profile->GetMedallions(), medallions + 570);
    EXPECT_EQ(analytics.Named("leaderboardAward").size(), told + 2);
}

// Signed out: the settings page, its achievements and the world board's badge information.
TEST(LeaderboardRewardLaunch, TheSettingsAchievementsAndBadgeInformationWorkByTaps)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;

    // The settings page's "Achievements" opens the deck of the list's achievements; its Back goes back.
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Settings"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *settings = dynamic_cast<CSettingsScreen *>(idle.Child("SettingsScreen"));
        return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
    }));
    // The page's icon buttons: a touch that began elsewhere clicks nothing and plays no sound; a completed tap
    // clicks once.
    auto *settings = dynamic_cast<CSettingsScreen *>(idle.Child("SettingsScreen"));
    CIconButton *music = settings->FindIconButton("Music");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->GetFlashSprite(), nullptr);
    std::vector<std::int32_t> played;
    C_GameSFXManager::GetInstance()->SetPlayObserver([&](std::int32_t id) { played.push_back(id); });
    CVec2 centre;
    ASSERT_TRUE(driver.FindPlace("SettingsScreen", "Music", centre));
    const std::int32_t icon = music->GetIcon();
    driver.PressAt(CVec2(centre.x, centre.y + 200.0f));
    driver.MoveTo(centre);
    driver.RunFrames(2);
    driver.ReleaseAt(centre);
    driver.RunFrames(2);
    EXPECT_EQ(music->GetIcon(), icon);
    EXPECT_TRUE(played.empty());
    ASSERT_TRUE(driver.Tap("SettingsScreen", "Music"));
    driver.RunFrames(2);
    EXPECT_EQ(std::count(played.begin(), played.end(), music->GetClickSound()), music->GetClickSound() == -1 ? 0 : 1);
    EXPECT_NE(music->GetIcon(), icon);
    ASSERT_TRUE(driver.Tap("SettingsScreen", "Music"));
    driver.RunFrames(2);
    EXPECT_EQ(music->GetIcon(), icon);
    C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr);

    ASSERT_TRUE(driver.Tap("SettingsScreen", "Achievements"));
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *screen = dynamic_cast<CAchievementScreen *>(driver.FindScreen(CAchievementScreen::kName));
            return screen != nullptr && screen->GetState() == CAchievementScreen::eShown;
        },
        kRewardFrames));
    auto *achievements = dynamic_cast<CAchievementScreen *>(driver.FindScreen(CAchievementScreen::kName));
    ASSERT_EQ(achievements->GetCards().size(), 16u);
    EXPECT_EQ(achievements->GetEntries().front().id, "ZWQY_Winner");
    for (std::size_t i = 0; i < achievements->GetCards().size(); ++i)
    {
        const CAchievementScreen::SCard &card = achievements->GetCards()[i];
        const float progress = profile->GetAchievementProgress(achievements->GetEntries()[i].id);
        SCOPED_TRACE(achievements->GetEntries()[i].id);
        EXPECT_EQ(card.locked, progress < 100.0f);
        EXPECT_EQ(card.percent->GetText(), CAchievementScreen::LookOf(progress).percent);
        EXPECT_EQ(card.description->GetText(), card.locked ? achievements->GetEntries()[i].description
                                                           : achievements->GetEntries()[i].descriptionComplete);
    }
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("achievements_deck.png").empty());
    ASSERT_TRUE(driver.Tap(CAchievementScreen::kName, CAchievementScreen::kBackButton));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CAchievementScreen::kName) == nullptr; }, kRewardFrames));
    EXPECT_NE(idle.Child("SettingsScreen"), nullptr);
    ASSERT_TRUE(driver.Tap("SettingsScreen", "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));

    // The badge information of the world board: the cards of the award text the profile keeps, by the board's
    // rewards button. Signed out, the board first asks to sign in; the prompt's Back leaves the world board.
    profile->m_social.CurrentWeeklyRewards[2] =
        R"([{"banding":0,"medallions":500,"tokens":10,"badge":"gold"},)"
        R"({"banding":2,"medallions":200,"tokens":0,"badge":"ladder_gold"},)"
        R"({"banding":9,"medallions":0,"tokens":0,"badge":""}])";
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Leaderboards"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CSignInPopup::kName, kBoardLoadFrames));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CSignInPopup::kName, CSignInPopup::kBackName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CSignInPopup::kName) == nullptr; }, kBoardLoadFrames));
    ASSERT_TRUE(WorldBoardReady(driver));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CLeaderboardScreen::kName, "Info"));
    CBadgeInfoScreen *badges = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            badges = dynamic_cast<CBadgeInfoScreen *>(driver.FindScreen(CBadgeInfoScreen::kName));
            return badges != nullptr && badges->GetState() == CBadgeInfoScreen::eShown;
        },
        kRewardFrames));
    ASSERT_TRUE(badges->HasOwnAwards());
    ASSERT_EQ(badges->GetCards().size(), 3u);
    EXPECT_TRUE(badges->GetCards()[0].badgeShown);
    EXPECT_EQ(badges->GetCards()[0].ranks->GetText(), "1st Place");
    EXPECT_EQ(badges->GetCards()[0].name->GetText(), "Gold");
    ASSERT_NE(badges->GetCards()[0].position, nullptr);
    EXPECT_EQ(badges->GetCards()[0].position->GetText(), "World top band");
    EXPECT_EQ(badges->GetCards()[1].name->GetText(), "Prestige Gold");
    EXPECT_EQ(badges->GetCards()[1].ranks->GetText(), "Ranks 2 - 3");
    EXPECT_FALSE(badges->GetCards()[2].badgeShown);
    EXPECT_EQ(badges->GetCards()[2].ranks->GetText(), "Ranks 4 - 10");
    EXPECT_EQ(badges->GetType(), 2);
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("badge_info_deck.png").empty());
    driver.PressBackKey();
    EXPECT_EQ(badges->GetState(), CBadgeInfoScreen::eLeaving);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CBadgeInfoScreen::kName) == nullptr; }, kRewardFrames));
    // The board comes back; its Back leaves to the menu.
    ASSERT_TRUE(WorldBoardReady(driver));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CLeaderboardScreen::kName, "Back"));
    ASSERT_TRUE(
        driver.RunUntil([&] { return driver.FindScreen(CLeaderboardScreen::kName) == nullptr; }, kBoardLoadFrames));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
}
