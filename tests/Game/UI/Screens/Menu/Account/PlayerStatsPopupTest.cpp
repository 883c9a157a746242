/*
 * Builds the player stats screen for another player on a bare bundle and checks what it asks for
 * and how it reacts to answers, button presses and its own closing. SPopup makes the bundle, sets
 * the static replay switch and initialises the screen, which sends its requests at that point; the
 * tests then feed events by hand and read the texts back. Settings, server clock and analytics
 * sink are global, so the tests that set them clear them again.
 */
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Support/GameBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PlayerStatsPopupTests
{
// A popup built on a bare bundle (no textures, fonts or web API) for another player.
struct SPopup
{
    explicit SPopup(const std::string &qxid, bool replays)
    {
        IBasePointers base;
        bundle = test_bundle::MakeGameBundle(base, gifting);
        // The switch is static and has to be set before the screen is built and initialised,
        // because it decides whether there is a follow button and a replay row.
        Replays::Settings::frontend_enabled = replays;
        SPlayerStatsScreenData data(SPlayerStats{qxid});
        data.showReplays = true;
        screen = std::make_unique<CPlayerStatsScreen>(bundle.get());
        screen->Init(&data);
    }
    ~SPopup()
    {
        // The screen is destroyed first, while the bundle it was built on is alive and the replay
        // switch still has the value it was opened with.
        screen.reset();
        Replays::Settings::frontend_enabled = false;
    }

    // Members are destroyed in reverse order, so the screen goes before the bundle and the bundle
    // before the gifting manager it was made with.
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    std::unique_ptr<CPlayerStatsScreen> screen;
};

TEST(PlayerStatsPopup, ARanksAnswerToAnotherRequestChangesNothing)
{
    SPopup popup("other_player", false);
    // A request number of 0 would mean that no ranks were asked for, and the comparison with
    // number plus one below would then prove nothing.
    ASSERT_NE(popup.screen->GetRanksRequest(), 0u);
    NLeaderboard::SLeaderboardInfo world;
    world.AddUser("other_player");
    world.entries.front().rank = 6;
    NLeaderboard::CRanksReceivedEvent event(true, NLeaderboard::EError::NONE, "", "");
    // The answer is filed under the key the game computes for this board, so the screen can find
    // it once the request number matches.
    event.leaderboards[NLeaderboard::GetLeaderboardKey(popup.bundle.get(), world)] = world;
    const auto text = [&] { return popup.screen->GetNamedTexts().at("global_rank")->GetText(); };
    bool stop = false;
    // The same data comes first under a foreign request number and must leave the dash in place.
    // Under the screen's own number, rank 6 is shown as 7, because ranks count from 0.
    event.request = popup.screen->GetRanksRequest() + 1;
    popup.screen->HandleEvent(&event, stop);
    EXPECT_EQ(text(), "-");
    event.request = popup.screen->GetRanksRequest();
    popup.screen->HandleEvent(&event, stop);
    EXPECT_EQ(text(), "7");
}

TEST(PlayerStatsPopup, TheLadderRankIsAskedForOnlyWithAnActiveSeason)
{
    // The clock stands at 150. The season from 100 to 200 is active then, while the copy that ends
    // at 120 is over.
    NLeaderboard::SetServerClock({[] { return std::int64_t{150}; }, [] { return true; }});
    NLadder::SLadderSeason season;
    season.Id = "walk";
    season.StartTime = 100;
    season.EndTime = 200;
    struct SCase
    {
        const char *what;
        std::vector<NLadder::SLadderSeason> seasons;
        std::vector<NLeaderboard::EType> asked;
    };
    NLadder::SLadderSeason over = season;
    over.EndTime = 120;
    const SCase cases[] = {
        {"no season", {}, {NLeaderboard::EType::WORLD}},
        {"a season that has ended", {over}, {NLeaderboard::EType::WORLD}},
        {"an active season", {season}, {NLeaderboard::EType::WORLD, NLeaderboard::EType::LADDER_RATING}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The seasons have to be in place before the popup is built, since its queries depend on
        // them.
        NLadder::SSettings::vSeasons = c.seasons;
        SPopup popup("other_player", false);
        const std::vector<NLeaderboard::SLeaderboardInfo> queries = popup.screen->RankQueries();
        std::vector<NLeaderboard::EType> asked;
        for (const NLeaderboard::SLeaderboardInfo &query : queries)
        {
            asked.push_back(query.type);
            // Each query carries one entry, the viewed player, and not the local one.
            ASSERT_EQ(query.entries.size(), 1u);
            EXPECT_EQ(query.entries.front().stats.QXID, "other_player");
        }
        EXPECT_EQ(asked, c.asked);
        if (queries.size() == 2)
        {
            // The ladder query names the active season, so the answer belongs to that season's
            // board.
            EXPECT_EQ(queries[1].id, "walk");
        }
    }
    NLadder::SSettings::Reset();
    NLeaderboard::SetServerClock({});
}

TEST(PlayerStatsPopup, AnotherPlayerWithTheReplayServiceOffHasNeitherFollowNorReplays)
{
    SPopup popup("other_player", false);
    EXPECT_FALSE(popup.screen->HasFollowButton());
    EXPECT_FALSE(popup.screen->HasReplayRow());
    EXPECT_FALSE(popup.screen->IsAvatarEnabled());
    EXPECT_FALSE(popup.screen->HasClanBlock());
}

TEST(PlayerStatsPopup, ClosingForgetsOnlyItsOwnReplaySearches)
{
    auto popup = std::make_unique<SPopup>("other_player", true);
    Replays::CReplayManager *replays = popup->bundle->m_pReplayManager;
    ASSERT_TRUE(popup->screen->HasReplayRow());
    EXPECT_TRUE(popup->screen->HasFollowButton());
    // A browser's search, made before the popup goes.
    const Replays::CReplayManager::tOwner browser = replays->NewOwner();
    // The search is tagged with an owner number different from the popup's, and that tag decides
    // which searches are dropped when the popup closes.
    const std::uint32_t search = replays->BuildSearchQuery(
        {}, [](std::vector<Replays::tSharedReplay>) {}, 1, 0, "browser", browser);
    ASSERT_TRUE(replays->IsPending(search));
    EXPECT_EQ(popup->screen->GetPendingReplaySearches(), 2);
    // Only the screen is destroyed. The bundle and its replay manager stay alive, so the manager
    // can still be asked about the browser's search.
    popup->screen.reset();
    EXPECT_TRUE(replays->IsPending(search)) << "the browser's search is still answered";
}

TEST(PlayerStatsPopup, FollowThenUnfollowReportsOneThenMinusOne)
{
    SPopup popup("other_player", true);
    ASSERT_TRUE(popup.screen->HasFollowButton());
    std::vector<std::vector<std::string>> events;
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    QFAnalytics::Instance()->SetEventSink(
        [&events](const AnalyticsEventBuilder &event, bool, int, unsigned)
        {
            if (event.GetName() != "VTVFollowPlayer")
                return;
            std::vector<std::string> keys;
            for (const auto &value : event.GetValues())
                keys.push_back(value.first + "=" + value.second);
            events.push_back(keys);
        });
    CPlayerProfileV1 *profile = popup.bundle->m_pProfile;
    const std::size_t before = profile->GetFollowing().size();
    // The same button toggles: the first press follows and the second unfollows, and the label
    // changes with it.
    popup.screen->HandleButtonNamed("Follow");
    EXPECT_TRUE(profile->IsFollowing("other_player"));
    EXPECT_EQ(popup.screen->GetNamedTexts().at("follow")->GetText(), "Followed");
    popup.screen->HandleButtonNamed("Follow");
    EXPECT_FALSE(profile->IsFollowing("other_player"));
    EXPECT_EQ(popup.screen->GetNamedTexts().at("follow")->GetText(), "Follow");
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(events.size(), 2u);
    // The total is taken after the change, so it is one above the starting count on follow and
    // back at the starting count on unfollow. The order of the keys is compared as well.
    const auto expected = [](int value, std::size_t total)
    {
        return std::vector<std::string>{"playerID=other_player", "source=profile", "value=" + std::to_string(value),
                                        "totalFollowing=" + std::to_string(total)};
    };
    EXPECT_EQ(events[0], expected(1, before + 1));
    EXPECT_EQ(events[1], expected(-1, before));
}

TEST(PlayerStatsPopup, BankTotalsOfAnotherPlayerChangeNothing)
{
    SPopup popup("other_player", true);
    CBankData bank(false);
    // The bundle points to a local object that is destroyed before the popup, so the slot is set
    // back to null at the end of the test.
    popup.bundle->m_pBankData[0] = &bank;
    bank.SetCurrency("other_player", "replay_stats", "views", 1234567, false);
    bank.SetCurrency("someone_else", "replay_stats", "views", 5, false);
    bool stop = false;
    // Both players have a total in the same bank, so only the player id in the event can keep the
    // popup at 0 views here.
    CBankDataAvailable other("someone_else", false);
    popup.screen->HandleEvent(&other, stop);
    EXPECT_EQ(popup.screen->GetViewsText()->GetText(), "0 views");
    CBankDataAvailable own("other_player", false);
    popup.screen->HandleEvent(&own, stop);
    EXPECT_EQ(popup.screen->GetViewsText()->GetText(), "1,234,567 views");
    popup.bundle->m_pBankData[0] = nullptr;
}

TEST(PlayerStatsPopup, AnUnusableIdAsksForNoReplays)
{
    SPopup popup("bad id\" OR x", true);
    // The row is still shown for an id with a quote and spaces, but no query text is built from
    // it, so nothing of the id reaches the replay search.
    EXPECT_TRUE(popup.screen->HasReplayRow());
    EXPECT_EQ(popup.screen->GetPendingReplaySearches(), 0);
    EXPECT_TRUE(popup.bundle->m_pReplayManager->GetLastQuery().empty());
}
} // namespace PlayerStatsPopupTests
