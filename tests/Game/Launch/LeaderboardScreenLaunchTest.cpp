#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "servers/GameDocuments.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace LeaderboardScreenLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
constexpr const char *kBoard = CLeaderboardScreen::kName;
constexpr int kBoardFrames = 1200;
CLeaderboardScreen *Board(CUIDriver &driver) { return dynamic_cast<CLeaderboardScreen *>(driver.FindScreen(kBoard)); }

bool Ready(CUIDriver &driver, NLeaderboard::EType tab)
{
    return driver.RunUntil(
        [&] {
            CLeaderboardScreen *board = Board(driver);
            return board != nullptr && board->GetSubState() == CLeaderboardScreen::eReady && board->GetTab() == tab;
        },
        kBoardFrames);
}

// Closes the open alert by its button; its title, or "" when none opened.
std::string CloseAlert(CUIDriver &driver)
{
    if (!driver.RunUntilPopupOpen(CAlertScreen::kName, kBoardFrames))
        return "";
    const std::string title = driver.ReadText(CAlertScreen::kName, "title");
    if (!driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix) ||
        !driver.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, kBoardFrames))
        return "";
    return title;
}

// The first row of the list that takes taps (rows at the faded edges do not; a row not drawn yet has no place)
// and is or is not the player's.
const CLeaderboardUIListItem *UsableRow(const CLeaderboardScreen &board, const std::string &player, bool own)
{
    CVec2 centre;
    for (const CLeaderboardUIListItem *row : board.GetRows())
        if (row->button != nullptr && !row->button->IsDisabled() && row->button->GetWorldCentre(centre) &&
            (row->entry.stats.QXID == player) == own)
            return row;
    return nullptr;
}

// A tap on the row's Stats once it stands still; the statistics popup once it has opened over the board, else null.
CPlayerStatsScreen *OpenRowStats(CUIDriver &driver, const CLeaderboardUIListItem &row)
{
    CVec2 centre;
    CVec2 before(-1.0f, -1.0f);
    const auto placedAndStill = [&] {
        const bool placed = row.button->GetWorldCentre(centre);
        const bool same = placed && centre.x == before.x && centre.y == before.y;
        before = centre;
        return same;
    };
    if (row.button == nullptr || !driver.RunUntil(placedAndStill, kBoardFrames))
        return nullptr;
    driver.TapAt(centre);
    if (!driver.RunUntilPopupOpen(CPlayerStatsScreen::kName, kBoardFrames))
        return nullptr;
    return dynamic_cast<CPlayerStatsScreen *>(driver.FindScreen(CPlayerStatsScreen::kName));
}

// Once the popup's replay searches are answered and the newest replay's thumbnail can be tapped.
bool RecentReplayShown(CUIDriver &driver, const CPlayerStatsScreen &stats)
{
    CVec2 centre;
    return driver.RunUntil(
        [&] {
            return stats.GetPendingReplaySearches() <= 0 && stats.GetRecentReplay() != nullptr &&
                   driver.FindPlace(CPlayerStatsScreen::kName, "VTV_Recent", centre);
        },
        kBoardFrames);
}
} // namespace LeaderboardScreenLaunchTestDetail

using namespace LeaderboardScreenLaunchTestDetail;

TEST(LeaderboardScreenLaunch, TheMenuOpensTheBoardsWhoseTabsRowsAndRewardsWorkByTaps)
{
    SIdleMenu idle("lb-walk-player");
    // The servers' shipped settings: the replay service on, the award bands of the seeded boards.
    idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_NE(idle.Reach(), nullptr);
    ASSERT_TRUE(Replays::Settings::frontend_enabled);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = pointers->m_pProfile;
    const std::string week = NLeaderboard::GetCurrentLeaderboardInfo(pointers).leaderboardID;
    ASSERT_FALSE(week.empty());
    // The player ranks on the seeded world board.
    idle.run.servers->GetLeaderboard().SetScore(week, "lb-walk-player", 3000);
    idle.run.servers->GetLeaderboard().SetScore(NLeaderboard::SSettings::sLeaderboardTemplate, "lb-walk-player", 3000);
    profile->m_levels.MedallionWinsWeekly = 3000;
    // New tabs, as an update lists them, and the opening tab.
    for (const char *feature : {"Type_Global_LB", "Type_Local_LB", "Type_Prestige_LB"})
        profile->MarkFeatureUnseen(feature);

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    CLeaderboardScreen *board = Board(driver);
    // The menu's title and version text give way to the boards.
    const auto *title = dynamic_cast<CTitleOverlayScreen *>(driver.FindScreen(CTitleOverlayScreen::kName));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->IsTitleShown());
    const auto *overlay =
        dynamic_cast<CPlayerStatsOverlayScreen *>(driver.FindScreen(CPlayerStatsOverlayScreen::kName));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetSlideState(), eOverlayHidden) << "the currency overlay too";
    EXPECT_EQ(driver.ReadText(kBoard, "rewards"), "VIEW\nREWARDS");
    EXPECT_EQ(board->GetStatus(), 0);
    EXPECT_EQ(board->GetRankRequests(), 1);
    // The seeded board's 40 players with the player inserted by the rank of the answer.
    ASSERT_GE(board->GetRows().size(), 10u);
    EXPECT_EQ(board->GetRows()[0]->entry.stats.Name, "Commander 1");
    EXPECT_EQ(board->GetRows()[0]->rankText->GetText(), "1");
    EXPECT_EQ(board->GetRows()[0]->scoreText->GetText(), "4800");
    ASSERT_NE(board->GetOwnRow(), nullptr);
    EXPECT_EQ(board->GetOwnRow()->scoreText->GetText(), "3000");
    EXPECT_TRUE(board->GetOwnRow()->button->IsDisabled()) << "the own row under the list does nothing";
    // Sixteen seeded scores above 3000: the 17th place, rank 16 counted from 0.
    EXPECT_EQ(board->GetOwnEntry().rank, 16);
    EXPECT_EQ(board->GetOwnRow()->rankText->GetText(), "17");
    // The own row's long name is cut so that it ends before its score.
    const CLeaderboardUIListItem &ownRow = *board->GetOwnRow();
    EXPECT_NE(ownRow.nameText->GetText(), "Loopback lb-walk-player");
    EXPECT_LT(ownRow.nameText->GetPosition().x + ownRow.nameText->GetScaledWidth(),
              ownRow.scoreText->GetPosition().x + 0.5f);
    // A found account: the signed-in one sends nothing, another one the mismatch report.
    std::vector<std::string> reports;
    QFAnalytics::Instance()->SetEventSink([&reports](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "socialnetVeLOMismatch")
            reports.push_back(event.GetValues().at(2).second);
    });
    pointers->m_pEventManager->SendEvent(new CFoundUser("lb-walk-player", false));
    pointers->m_pEventManager->SendEvent(new CFoundUser("lb-other-account", false));
    QFAnalytics::Instance()->SetEventSink(nullptr);
    EXPECT_EQ(reports, std::vector<std::string> {"lb-other-account"});
    // The rows' prizes: the best band's badge and medallions on the first row; the column titles have popped in
    // and the connector runs from the bar to the own row (the player's score is in a band).
    EXPECT_NE(board->GetRows()[0]->medallions, nullptr);
    EXPECT_NE(board->GetRows()[0]->badge, nullptr);
    EXPECT_NE(board->GetOwnRow()->badge, nullptr) << "the player's band";
    ASSERT_NE(board->GetTitles(), nullptr);
    EXPECT_EQ(board->GetTitles()->GetPoppers().size(), std::string("RANKPRIZENAMEMEDALLIONS").size());
    EXPECT_GE(board->GetBandingRowCount(), 2u);
    EXPECT_EQ(board->GetConnector().size(), 3u);
    // Only the rows in view asked for their players' statistics.
    const std::vector<CLeaderboardUIListItem *> rows = board->GetRows();
    EXPECT_TRUE(rows[0]->statsRequested);
    // The first row at rest shows whole and takes taps.
    EXPECT_FLOAT_EQ(rows[0]->alpha, 1.0f);
    EXPECT_FALSE(rows[0]->button->IsDisabled());
    ASSERT_GT(static_cast<float>(rows.size()) * 20.0f, board->GetList()->GetScaledHeight() + 40.0f);
    EXPECT_FALSE(rows.back()->statsRequested);
    // The rows in view show their players' statistics as the servers hold them: the seeded player's name and
    // the flag of its country. A later answer for the row: a failed one leaves it as it is, a found one gives it
    // the new name (cut) and the new country.
    CLeaderboardUIListItem &second = *rows[1];
    const std::string secondID = second.entry.stats.QXID;
    ASSERT_TRUE(driver.RunUntil([&] { return second.flag != nullptr; }, kBoardFrames));
    EXPECT_EQ(second.nameText->GetText(), "Commander 2");
    EXPECT_EQ(second.entry.stats.CountryCode, "DE");
    SPlayerStats failed(secondID);
    pointers->m_pEventManager->SendEvent(new CPlayerStatsReceivedEvent(false, "no file", failed, ""));
    driver.RunFrames(1);
    EXPECT_EQ(second.nameText->GetText(), "Commander 2");
    EXPECT_EQ(second.entry.stats.CountryCode, "DE");
    SPlayerStats fetched(secondID);
    fetched.Name = "Commander Two Of The Long Name";
    fetched.CountryCode = "FR";
    pointers->m_pEventManager->SendEvent(new CPlayerStatsReceivedEvent(true, "", fetched, ""));
    driver.RunFrames(1);
    EXPECT_NE(second.flag, nullptr);
    EXPECT_EQ(second.entry.stats.CountryCode, "FR");
    EXPECT_EQ(second.entry.stats.Name, fetched.Name);
    EXPECT_EQ(fetched.Name.rfind(second.nameText->GetText(), 0), 0u) << second.nameText->GetText();
    EXPECT_LT(second.nameText->GetText().size(), fetched.Name.size());
    // A resize keeps the corner buttons at their anchored places.
    CVec2 backBefore;
    CVec2 backAfter;
    ASSERT_TRUE(driver.FindPlace(kBoard, "Back", backBefore));
    pointers->m_pEventManager->SendEvent(new ScreenResizedEvent());
    driver.RunFrames(1);
    ASSERT_TRUE(driver.FindPlace(kBoard, "Back", backAfter));
    EXPECT_NEAR(backAfter.x, backBefore.x, 0.01f);
    EXPECT_NEAR(backAfter.y, backBefore.y, 0.01f);
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_world.png").empty());
    if (driver.HasGraphics())
        CaptionLayout::ExpectCaptionsCentred(driver, kBoard, {"Info"});

    // Another player's row opens that player's statistics over the board: Follow and the replay row, a disabled
    // avatar, none of the profile actions; the rank comes from the popup's own ranks answer.
    const CLeaderboardUIListItem *otherRow = UsableRow(*board, "lb-walk-player", false);
    ASSERT_NE(otherRow, nullptr);
    const SPlayerStats other = otherRow->entry.stats;
    const std::string otherRank = otherRow->rankText->GetText();
    CPlayerStatsScreen *stats = OpenRowStats(driver, *otherRow);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetStats().QXID, other.QXID);
    EXPECT_EQ(other.QXID.rfind("lb-seed-", 0), 0u);
    EXPECT_FALSE(stats->IsLocalPlayer());
    EXPECT_FALSE(stats->IsAvatarEnabled());
    EXPECT_TRUE(stats->HasReplayRow());
    ASSERT_TRUE(stats->HasFollowButton());
    for (const char *action : {"BackUpData", "Achievements", "MyProfile"})
        EXPECT_EQ(driver.FindButton(CPlayerStatsScreen::kName, action), nullptr) << action;
    EXPECT_EQ(driver.ReadText(CPlayerStatsScreen::kName, "name"), other.Name);
    EXPECT_TRUE(driver.RunUntil([&] { return driver.ReadText(CPlayerStatsScreen::kName, "global_rank") == otherRank; },
                                kBoardFrames))
        << "the board's rank " << otherRank << ", shown " << driver.ReadText(CPlayerStatsScreen::kName, "global_rank");
    EXPECT_TRUE(RecentReplayShown(driver, *stats));
    // Follow by a tap, and a second tap takes it back.
    ASSERT_TRUE(driver.Tap(CPlayerStatsScreen::kName, "Follow"));
    EXPECT_TRUE(profile->IsFollowing(other.QXID));
    EXPECT_EQ(driver.ReadText(CPlayerStatsScreen::kName, "follow"), "Followed");
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("player_stats_other.png").empty());
    ASSERT_TRUE(driver.Tap(CPlayerStatsScreen::kName, "Follow"));
    EXPECT_FALSE(profile->IsFollowing(other.QXID));
    EXPECT_EQ(driver.ReadText(CPlayerStatsScreen::kName, "follow"), "Follow");
    // Back closes the popup after its flash and leaves the board as it was.
    ASSERT_TRUE(driver.Tap(CPlayerStatsScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CPlayerStatsScreen::kName) == nullptr; }, kBoardFrames));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    EXPECT_EQ(board->GetRankRequests(), 1);

    // A tab listed as new shows its notification until it is chosen; the opening tab is seen at once.
    using NLeaderboard::EType;
    EXPECT_TRUE(board->IsTabNotified(EType::REGION));
    EXPECT_TRUE(board->IsTabNotified(EType::LADDER_RATING));
    EXPECT_FALSE(board->IsTabNotified(EType::WORLD));
    EXPECT_FALSE(board->IsTabNotified(EType::FRIENDS));
    EXPECT_TRUE(profile->IsNewFeatureSeen("Type_Global_LB"));

    // The current tab does nothing; another tab reloads with its rewards text.
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Global"));
    driver.RunFrames(3);
    EXPECT_EQ(board->GetSubState(), CLeaderboardScreen::eReady);
    EXPECT_EQ(board->GetRankRequests(), 1);
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Local"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::REGION));
    EXPECT_EQ(driver.ReadText(kBoard, "rewards"), "REGION\nREWARDS");
    EXPECT_EQ(board->GetRankRequests(), 2);
    EXPECT_FALSE(board->IsTabNotified(EType::REGION));
    EXPECT_TRUE(board->IsTabNotified(EType::LADDER_RATING));
    // The local servers rank the players of the country they place the player in.
    ASSERT_GE(board->GetRows().size(), 2u);
    EXPECT_EQ(board->GetRows()[0]->nameText->GetText(), "Local Hero 1");
    EXPECT_EQ(board->GetRows()[0]->scoreText->GetText(), "3900");
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_region.png").empty());
    // Friends asks for no rank.
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Friends"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::FRIENDS));
    EXPECT_EQ(board->GetRankRequests(), 2);
    EXPECT_EQ(driver.ReadText(kBoard, "rewards"), "FRIEND\nREWARDS");

    // Prestige without a season: the alert, and the tab stays.
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Prestige"));
    EXPECT_EQ(CloseAlert(driver), "NO ACTIVE PRESTIGE LEADERBOARD!");
    EXPECT_EQ(board->GetTab(), NLeaderboard::EType::FRIENDS);

    // With a season on its board: the first choice shows the information alert, then the ladder's rows.
    NLadder::SLadderSeason season;
    season.Id = "walk";
    season.Name = "Walk Season";
    season.StartTime = 0;
    season.EndTime = 4102444800000ull;
    NLadder::SSettings::vSeasons = {season};
    NLadder::SSettings::iScoreMultiplier = 10;
    NLadder::SSettings::iScoreMinimum = 5;
    profile->m_social.CurrentSeason = season;
    const std::string ladderLines = R"({"userID":"p1","score":1234,"isNew":false,"metadata":"Prestige One"},)"
                                    R"({"userID":"p2","score":49,"isNew":false,"metadata":"Too Low"})";
    CLoopbackAppDocs &files = idle.run.servers->GetLeaderboardFiles();
    files.SetEnvelopedFile("/2/leaderboards/ladder-3Awalk-3ARating.json",
                           R"({"scores":{"above":[)" + ladderLines + R"(],"equal":[],"below":[]}})");
    files.SetEnvelopedFile("/2/leaderboards/ladder-3Awalk-3ARating_bandings.json",
                           R"({"scores":{"above":[)" + ladderLines + R"(],"equal":[],"below":[]},"map":{"bandings":[0,1]}})");
    idle.run.servers->GetLeaderboard().SetScore("ladder:walk:Rating", "lb-walk-player", 700);
    profile->m_features.NewFeatures["PRESTIGE_LB"] = false;
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Prestige"));
    EXPECT_TRUE(profile->IsNewFeatureSeen("PRESTIGE_LB")) << "the first choice marks the ladder seen";
    EXPECT_EQ(CloseAlert(driver), "PRESTIGE LEADERBOARD");
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::LADDER_RATING));
    EXPECT_EQ(board->GetStatus(), 0);
    EXPECT_EQ(driver.ReadText(kBoard, "rewards"), "PRESTIGE\nREWARDS");
    EXPECT_EQ(driver.ReadText(kBoard, "title"), "WALK SEASON");
    EXPECT_FALSE(board->IsTabNotified(EType::LADDER_RATING)) << "only a choice clears a notification";
    ASSERT_GE(board->GetRows().size(), 1u);
    EXPECT_EQ(board->GetRows()[0]->scoreText->GetText(), "123");
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_prestige.png").empty());

    // The player's own row in the list opens the own statistics as any row does: no Follow, none of the profile
    // actions, a disabled avatar.
    const CLeaderboardUIListItem *ownListed = UsableRow(*board, "lb-walk-player", true);
    ASSERT_NE(ownListed, nullptr);
    stats = OpenRowStats(driver, *ownListed);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetStats().QXID, "lb-walk-player");
    EXPECT_FALSE(stats->IsLocalPlayer());
    EXPECT_FALSE(stats->HasFollowButton());
    EXPECT_FALSE(stats->IsAvatarEnabled());
    for (const char *action : {"BackUpData", "Achievements", "MyProfile"})
        EXPECT_EQ(driver.FindButton(CPlayerStatsScreen::kName, action), nullptr) << action;
    ASSERT_TRUE(driver.Tap(CPlayerStatsScreen::kName, "Back"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CPlayerStatsScreen::kName) == nullptr; }, kBoardFrames));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::LADDER_RATING));

    // The rewards button opens the badge information of the tab; its Back brings the board back.
    ASSERT_TRUE(driver.Tap(kBoard, "Info"));
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *badges = dynamic_cast<CBadgeInfoScreen *>(driver.FindScreen(CBadgeInfoScreen::kName));
            return badges != nullptr && badges->GetState() == CBadgeInfoScreen::eShown;
        },
        kBoardFrames));
    EXPECT_EQ(dynamic_cast<CBadgeInfoScreen *>(driver.FindScreen(CBadgeInfoScreen::kName))->GetType(), 3);
    EXPECT_EQ(board->GetSubState(), CLeaderboardScreen::eIdle);
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_badge_info.png").empty());
    ASSERT_TRUE(driver.Tap(CBadgeInfoScreen::kName, "Back"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::LADDER_RATING));
    EXPECT_EQ(driver.FindScreen(CBadgeInfoScreen::kName), nullptr);

    // Back leaves to the menu.
    ASSERT_TRUE(driver.Tap(kBoard, "Back"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(kBoard) == nullptr; }, kBoardFrames));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_TRUE(title->IsTitleShown()) << "the menu shows its title again";
    EXPECT_NE(overlay->GetSlideState(), eOverlayHidden);

    // Opened again, a row's statistics hand the newest replay over to the replay browser searching that player's
    // replays, in place of the board; the browser's Back brings the menu back.
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            board = Board(driver);
            return board != nullptr && board->GetSubState() == CLeaderboardScreen::eReady && !board->GetRows().empty();
        },
        kBoardFrames));
    // Every tab was seen on the first visit: no notification comes back.
    for (const EType tab : {EType::WORLD, EType::REGION, EType::FRIENDS, EType::LADDER_RATING})
        EXPECT_FALSE(board->IsTabNotified(tab)) << static_cast<int>(tab);
    const CLeaderboardUIListItem *replaysRow = nullptr;
    ASSERT_TRUE(driver.RunUntil([&] { return (replaysRow = UsableRow(*board, "lb-walk-player", false)) != nullptr; },
                                kBoardFrames));
    const SPlayerStats shown = replaysRow->entry.stats;
    stats = OpenRowStats(driver, *replaysRow);
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(RecentReplayShown(driver, *stats));
    ASSERT_TRUE(driver.Tap(CPlayerStatsScreen::kName, "VTV_Recent"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(Replays::CReplaySelectScreen::kName, kBoardFrames));
    auto *browser =
        dynamic_cast<Replays::CReplaySelectScreen *>(driver.FindScreen(Replays::CReplaySelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return browser->GetSubState() == Replays::CReplaySelectScreen::eIdle &&
                   driver.FindScreen(kBoard) == nullptr && driver.FindScreen(CPlayerStatsScreen::kName) == nullptr;
        },
        kBoardFrames));
    EXPECT_EQ(browser->GetCategory(), Replays::Browse::eCategory_UserSearch);
    EXPECT_EQ(browser->GetData().userID, shown.QXID);
    EXPECT_FALSE(browser->GetData().sortByLikes);
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_player_replays.png").empty());
    ASSERT_TRUE(driver.Tap(Replays::CReplaySelectScreen::kName, "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(driver.FindScreen(Replays::CReplaySelectScreen::kName), nullptr);
    // Every seeded player of both boards had public statistics to show (the ladder's made-up players have none).
    for (const std::string &line : idle.log.Lines())
        EXPECT_FALSE(line.find("Error returning public profile") != std::string::npos &&
                     line.find("QXID: 'lb-") != std::string::npos)
            << line;
    NLadder::SSettings::Reset();
}

// The servers' settings announce the ladder season of the server clock and the servers seed its board: the menu
// takes the season as the profile's, the Prestige tab opens on it (not on "NO ACTIVE PRESTIGE LEADERBOARD!") and
// lists the seeded players by their ladder points, with the served bands' badges.
TEST(LeaderboardScreenLaunch, TheServedLadderSeasonOpensThePrestigeBoard)
{
    constexpr std::uint64_t kServerClockMs = 1700000000000ull;
    SIdleMenu idle("lb-ladder-player");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), CLocalServers::ShippedSettings(kServerClockMs));
    idle.run.servers->SeedLadderSeason(kServerClockMs);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    const std::string season = CLocalServers::LadderSeasonID(kServerClockMs);
    const NLadder::ActiveSeasonResult active = NLadder::GetActiveSeason();
    ASSERT_TRUE(active.found);
    EXPECT_EQ(active.season.Id, season);
    EXPECT_EQ(profile->m_social.CurrentSeason.Id, season) << "the served season is the profile's";
    profile->m_features.NewFeatures["PRESTIGE_LB"] = false;

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    CLeaderboardScreen *board = Board(driver);
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Prestige"));
    EXPECT_EQ(CloseAlert(driver), "PRESTIGE LEADERBOARD");
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::LADDER_RATING));
    EXPECT_EQ(board->GetStatus(), NLeaderboard::EError::NO_ENTRY) << "the player has no ladder points yet";
    std::string title = active.season.Name;
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_EQ(driver.ReadText(kBoard, "title"), title);
    ASSERT_GE(board->GetRows().size(), 2u);
    EXPECT_EQ(board->GetRows()[0]->nameText->GetText(), "Commander 1");
    EXPECT_EQ(board->GetRows()[0]->scoreText->GetText(), "240") << "ladder points over the score multiplier";
    EXPECT_EQ(board->GetRows()[1]->scoreText->GetText(), "225");
    EXPECT_NE(board->GetRows()[0]->badge, nullptr) << "the season's first band awards a badge";
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_served_prestige.png").empty());
    ASSERT_TRUE(driver.Tap(kBoard, "Back"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(kBoard) == nullptr; }, kBoardFrames));
    NLadder::SSettings::Reset();
}

// The week's award bands the profile keeps can be fewer than the served ones the board's entries are banded by:
// rows of a band the week does not have show no badge, and the board opens.
TEST(LeaderboardScreenLaunch, RowsOfABandTheWeeksAwardsLackShowNoBadge)
{
    SIdleMenu idle("lb-short-week");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    profile->m_social.CurrentWeeklyRewards[static_cast<std::size_t>(NLeaderboard::EType::WORLD)] =
        R"([{"banding":0,"medallions":500,"tokens":10,"badge":"gold"}])";
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    CLeaderboardScreen *board = Board(driver);
    ASSERT_GE(board->GetRows().size(), 10u);
    std::size_t badges = 0;
    for (const auto &row : board->GetRows())
        badges += row->badge != nullptr ? 1u : 0u;
    EXPECT_LT(badges, board->GetRows().size()) << "only the week's one band has a badge";
    driver.RunFrames(10);
}

// The largest score a board can hold keeps every digit and stays inside its column, the own row's too: it
// ran over the banding column before.
TEST(LeaderboardScreenLaunch, TheLargestScoreFitsItsColumn)
{
    SIdleMenu idle("lb-long-score");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    const std::string week = NLeaderboard::GetCurrentLeaderboardInfo(pointers).leaderboardID;
    ASSERT_FALSE(week.empty());
    const std::uint64_t largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (const std::string &board : {week, std::string(NLeaderboard::SSettings::sLeaderboardTemplate)})
        idle.run.servers->GetLeaderboard().SetScore(board, "lb-long-score", largest);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    CLeaderboardScreen *board = Board(driver);
    ASSERT_FALSE(board->GetRows().empty());
    ASSERT_NE(board->GetOwnRow(), nullptr);
    for (const CLeaderboardUIListItem *row : {board->GetRows()[0], board->GetOwnRow()})
    {
        SCOPED_TRACE(row->entry.stats.QXID);
        EXPECT_EQ(row->entry.stats.QXID, "lb-long-score");
        ASSERT_NE(row->scoreText, nullptr);
        EXPECT_EQ(row->scoreText->GetText(), "9223372036854775807");
        const float end = row->scoreText->GetPosition().x + row->scoreText->GetScaledWidth();
        EXPECT_LE(end, row->GetScaledWidth() / 2.0f) << "the score runs past its row";
        EXPECT_LT(row->scoreText->GetScale().x, 0.75f) << "drawn smaller to fit";
    }
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_largest_score.png").empty());
}

// A signed-in player without a positive score sees the line that asks for one over the board, clear of the
// column titles.
TEST(LeaderboardScreenLaunch, APlayerWithoutAPositiveScoreSeesTheLineAboveTheColumnTitles)
{
    SIdleMenu idle("lb-no-score");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    driver.GetGame().GetSystemPointers()->m_pProfile->m_levels.MedallionWinsWeekly = 0;
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    CLeaderboardScreen *board = Board(driver);
    EXPECT_EQ(board->GetStatus(), NLeaderboard::EError::NO_ENTRY);
    EXPECT_EQ(driver.ReadText(kBoard, "message"), NLeaderboardView::ScoreMessage(0, NLeaderboard::EType::WORLD));
    EXPECT_FALSE(board->GetRows().empty()) << "the boards show under the line";
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_no_positive_score.png").empty());
    // As drawn: the line's glyphs end above every letter of the column titles.
    std::set<const void *> letters;
    for (const CBasePositionableObject &child : board->GetTitles()->GetChildren())
        if (const auto *title = dynamic_cast<const CExplodedTextObject *>(&child))
            letters.insert(title->GetCharacters().begin(), title->GetCharacters().end());
    const DrawnLayout::SText *line = nullptr;
    std::size_t drawnLetters = 0;
    float titlesTop = 1.0e6f;
    for (const DrawnLayout::SText &text : DrawnLayout::LastFrame().texts)
    {
        if (text.text == driver.ReadText(kBoard, "message"))
            line = &text;
        if (letters.count(text.object) != 0)
        {
            ++drawnLetters;
            titlesTop = std::min(titlesTop, text.rect.top);
        }
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(drawnLetters, std::string("RANKPRIZENAMEMEDALLIONS").size());
    EXPECT_LE(line->rect.bottom, titlesTop);
}

TEST(LeaderboardScreenLaunch, SignedOutTheBoardsShowTheSignInMessageAndPromptOnce)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    profile->m_levels.MedallionWinsWeekly = 3000;
    ASSERT_FALSE(profile->m_bLeaderboardSignInPromptShown);

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CSignInPopup::kName, kBoardFrames));
    CLeaderboardScreen *board = Board(driver);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetStatus(), 2);
    EXPECT_EQ(driver.ReadText(kBoard, "message"), NLeaderboardView::SignInMessage(3000));
    EXPECT_EQ(driver.ReadText(CSignInPopup::kName, "text"),
              NLeaderboardView::PromptText(board->GetOwnEntry().score, board->GetOwnEntry().banding));
    EXPECT_TRUE(profile->m_bLeaderboardSignInPromptShown);
    ASSERT_TRUE(driver.Tap(CSignInPopup::kName, CSignInPopup::kBackName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CSignInPopup::kName) == nullptr; }, kBoardFrames));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::WORLD));
    // The boards still show, under the message, with the sign-in button.
    EXPECT_NE(driver.FindButton(kBoard, "CloudConnect"), nullptr);
    EXPECT_FALSE(board->GetRows().empty());
    driver.RunFrames(20);
    EXPECT_FALSE(driver.SaveScreenshot("leaderboard_signed_out.png").empty());

    // A reload keeps the prompt away (the region board has no file here: an empty message).
    ASSERT_TRUE(driver.Tap(kBoard, "Type_Local"));
    ASSERT_TRUE(Ready(driver, NLeaderboard::EType::REGION));
    driver.RunFrames(5);
    EXPECT_EQ(driver.FindScreen(CSignInPopup::kName), nullptr);
    // Another account signed in on the device: the board leaves to the menu by itself.
    driver.GetGame().GetSystemPointers()->m_pEventManager->SendEvent(new LoginCompleted(4));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(kBoard) == nullptr; }, kBoardFrames));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
}
