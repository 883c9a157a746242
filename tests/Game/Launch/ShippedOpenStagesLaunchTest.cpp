#include "Game/Launch/TournamentWalk.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ShippedOpenStagesLaunchTestDetail
{
using TournamentWalk::STournamentWalk;

constexpr std::uint64_t kStagesServerNowMS = 1700000000000ull;
constexpr std::uint64_t kStagesMinute = 60000;

std::uint64_t StagesNow() { return static_cast<std::uint64_t>(std::max<std::int64_t>(QXManager::Instance()->GetServerTime(), 0)); }

// The "events" list anywhere in a settings document; null when there is none.
const json_spirit::mValue *FindServedEvents(const json_spirit::mValue &value)
{
    if (value.type() != json_spirit::obj_type)
        return nullptr;
    for (const auto &[key, member] : value.get_obj())
    {
        if (key == "events" && member.type() == json_spirit::array_type)
            return &member;
        if (const json_spirit::mValue *found = FindServedEvents(member))
            return found;
    }
    return nullptr;
}

struct SShippedStages
{
    STournamentWalk walk;
    CSpecialEvents events;
    CUIDriver &Driver() { return walk.Driver(); }
    CGameSystemPointers *Bundle() { return Driver().GetGame().GetSystemPointers(); }
    CLocalServers &Servers() { return *walk.idle.run.servers; }
    const std::shared_ptr<CTournamentOpenManager> &Manager() { return Bundle()->m_pOpenTournamentManager; }
    bool RunUntil(const std::function<bool()> &done) { return walk.idle.run.RunUntil(done); }
    CTournamentOpenScreen *Screen()
    {
        return dynamic_cast<CTournamentOpenScreen *>(Driver().FindScreen(CTournamentOpenScreen::kName));
    }
    template <class T> T *Sub()
    {
        CTournamentOpenScreen *screen = Screen();
        return screen != nullptr ? dynamic_cast<T *>(screen->GetCurrentSubScreen()) : nullptr;
    }
    bool ForwardUsable()
    {
        CTournamentOpenScreen *screen = Screen();
        CFlashingButton *forward = screen != nullptr ? screen->GetForwardButton() : nullptr;
        return forward != nullptr && forward->IsShown() && !forward->IsDisabled() &&
               Driver().FindScreen(CAlertScreen::kName) == nullptr &&
               Driver().FindScreen(CConfirmationScreen::kName) == nullptr;
    }
    // The shipped game reached on the shipped servers, the open's view loaded, and the player joined from the
    // hub's open, free; the entry's alert closed.
    void JoinFromHub()
    {
        walk.settings = CLocalServers::ShippedSettings(kStagesServerNowMS);
        ASSERT_TRUE(walk.Reach());
        CUIDriver &driver = Driver();
        ASSERT_TRUE(RunUntil([&] {
            return Manager() != nullptr && Manager()->GetCurrentTournamentId() == CLocalServers::kLiveSeasonOpenID &&
                   Manager()->IsViewLoaded();
        }));
        ASSERT_NE(walk.OpenHub(), nullptr);
        ASSERT_TRUE(walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
        ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
        ASSERT_TRUE(RunUntil([&] {
            auto *staging = Sub<CTournamentOpenSubScreen_StagingArea>();
            return staging != nullptr && staging->CanGoForward() && ForwardUsable();
        }));
        ASSERT_TRUE(walk.Tap(CTournamentOpenScreen::kName, "Forward"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Entry"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
        ASSERT_EQ(Servers().GetTournament().GetPlayers(CLocalServers::kSeasonID, CLocalServers::kLiveSeasonOpenID)
                      .count(Tournament::LocalPlayer()),
                  1u);
        driver.PressBack();
        ASSERT_TRUE(RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));
    }
    int Badges(const std::string &badge)
    {
        int count = 0;
        for (const SBadgeWinData &held : Bundle()->m_pProfile->GetBadges())
            count += held.id == badge ? held.count : 0;
        return count;
    }
    // The servers' season served again from startMS on the timetable, and the game told of it.
    bool Schedule(std::uint64_t startMS, const SOpenTimetable &timetable)
    {
        json_spirit::mValue settings;
        if (!json_spirit::read(Servers().ScheduleLiveOpen(startMS, timetable), settings))
            return false;
        const json_spirit::mValue *list = FindServedEvents(settings);
        if (list == nullptr)
            return false;
        events.LoadSpecialEventList(*list);
        Bundle()->m_pTournamentSeasonData->UpdateFromEvents(&events, walk.Events());
        return true;
    }
};
} // namespace ShippedOpenStagesLaunchTestDetail

using namespace ShippedOpenStagesLaunchTestDetail;

// The shipped servers run their open's stages: a player joins from the hub; entry closes and the qualifiers are
// decided, the seeded opponents forfeiting; the live area shows the servers' eight qualifiers in two groups with
// the player's way to a semi-final; the servers play the open on to its final and grant the player the gold badge.
TEST(ShippedOpenStagesLaunch, AJoinedPlayerMeetsTheStagesTheServersRun)
{
    SShippedStages open;
    ASSERT_NO_FATAL_FAILURE(open.JoinFromHub());
    CUIDriver &driver = open.Driver();
    CLoopbackTournament &service = open.Servers().GetTournament();
    const std::string season = CLocalServers::kSeasonID;
    const std::string id = CLocalServers::kLiveSeasonOpenID;

    // On a timetable of ten minutes, entry closed a minute ago and the qualifiers started: the servers decided them.
    const SOpenTimetable timetable {10 * kStagesMinute, 10 * kStagesMinute};
    const std::uint64_t now = StagesNow();
    ASSERT_TRUE(open.Schedule(now - 11 * kStagesMinute, timetable));
    open.Servers().Tick(now);
    const COpenStages::SOutcome qualified = service.GetStages(season, id);
    ASSERT_EQ(qualified.progressions.size(), 1u);
    EXPECT_EQ(qualified.progressions[0].user, Tournament::LocalPlayer());

    // The live area: eight qualifiers of the servers, two semi-finals; the player's way through a qualifier to a
    // semi-final, read from the player's open channel.
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(open.RunUntil([&] {
        const auto &view = open.Manager()->GetOpenView();
        return open.Manager()->IsViewLoaded() && view.stages.size() == 3u && view.stages[0].size() == 8u &&
               view.stages[0][0].completed;
    }));
    ASSERT_TRUE(open.RunUntil([&] { return open.Manager()->GetPlayerPath(Tournament::LocalPlayer()).size() == 2u; }));
    // The open screen turns from the staging area to the live area.
    ASSERT_TRUE(open.RunUntil([&] {
        auto *live = open.Sub<CTournamentOpenSubScreen_LiveArea>();
        return live != nullptr && live->GetSubState() == CTournamentOpenSubScreen_Base::eSub_Running;
    }));
    auto *live = open.Sub<CTournamentOpenSubScreen_LiveArea>();
    EXPECT_EQ(live->GetSizes().qualifiers, 8u);
    EXPECT_EQ(live->GetSizes().semiFinals, 2u);
    ASSERT_EQ(live->GetGroups().size(), 2u);
    const std::string &group = qualified.progressions[0].source;
    const int expectedGroup = std::stoi(group.substr(group.rfind('-') + 1)) / 4;
    EXPECT_GE(live->GetGroups()[static_cast<size_t>(expectedGroup)].playerQualifier, 0);
    open.walk.Screenshot("shipped_open_stages_live.png");

    // The servers play the semi-finals and the final on: the seeded opponents forfeit, the gold badge is the
    // player's, granted once.
    open.Servers().Tick(now + 20 * kStagesMinute);
    open.Servers().Tick(now + 30 * kStagesMinute);
    const std::map<std::string, std::string> badges = service.GetBadges(season, id);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges.at(Tournament::LocalPlayer()), "alpha_badge_gold");
    // The live area reads the decided final and the player's way to it.
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(open.RunUntil([&] {
        const auto &view = open.Manager()->GetOpenView();
        return view.stages.size() == 3u && !view.stages[2].empty() && view.stages[2][0].completed &&
               open.Manager()->GetPlayerPath(Tournament::LocalPlayer()).size() == 3u;
    }));
    open.walk.Screenshot("shipped_open_stages_final.png");
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Back"));
    ASSERT_TRUE(open.RunUntil([&] { return driver.FindScreen(CTournamentOpenScreen::kName) == nullptr; }));
}

// The player reaches the servers' final and waits on its page; at its start the servers decide it (the seeded
// finalist never comes) and post its result on the final's channel: the page shows the player's win, the game
// adds the season's gold badge to the profile, once, and presents it; a tap after the reveal collects it.
TEST(ShippedOpenStagesLaunch, APlayerWhoWinsTheServedFinalIsAwardedItsBadge)
{
    SShippedStages open;
    ASSERT_NO_FATAL_FAILURE(open.JoinFromHub());
    ASSERT_EQ(open.Badges("alpha_badge_gold"), 0);
    CUIDriver &driver = open.Driver();
    CLoopbackTournament &service = open.Servers().GetTournament();
    const std::string season = CLocalServers::kSeasonID;
    const std::string id = CLocalServers::kLiveSeasonOpenID;

    // The inbox that names the player's stage tournament is read every half second here rather than every minute.
    const float inboxInterval = Tournament::Settings::inbox_update_interval;
    Tournament::Settings::inbox_update_interval = 0.5f;
    struct SRestore
    {
        float value;
        ~SRestore() { Tournament::Settings::inbox_update_interval = value; }
    } restore {inboxInterval};
    const auto holds = [&](const std::string &tournament) {
        return open.RunUntil([&] { return open.Bundle()->m_pProfile->GetActiveOpenTournamentID() == tournament; });
    };
    // Entry closed a minute ago and the qualifiers are decided: the player holds a semi-final. Ten minutes on the
    // semi-finals are decided: the player holds the final, which starts nine minutes later.
    const SOpenTimetable timetable {10 * kStagesMinute, 10 * kStagesMinute};
    const std::uint64_t now = StagesNow();
    ASSERT_TRUE(open.Schedule(now - 11 * kStagesMinute, timetable));
    open.Servers().Tick(now);
    ASSERT_TRUE(holds(service.GetStages(season, id).groupOf.at(Tournament::LocalPlayer())));
    open.Servers().Tick(now + 10 * kStagesMinute);
    const std::string final = COpenStages::GroupID(id, 2, 0);
    ASSERT_EQ(service.GetStages(season, id).groupOf.at(Tournament::LocalPlayer()), final);
    EXPECT_TRUE(service.GetBadges(season, id).empty());
    ASSERT_TRUE(holds(final));

    // The open screen's GO takes the player to the final's page, read from its channel.
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(open.RunUntil([&] {
        auto *live = open.Sub<CTournamentOpenSubScreen_LiveArea>();
        return live != nullptr && live->GetSubState() == CTournamentOpenSubScreen_Base::eSub_Running &&
               open.Manager()->GetPlayerPath(Tournament::LocalPlayer()).size() == 3u && open.ForwardUsable();
    }));
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentScreen::kName, 600));
    // The page's record; an empty one while no page is open.
    const auto shown = [&] {
        CTournamentScreen *page = open.walk.Screen();
        return page != nullptr ? page->GetTournament() : Tournament::STournamentData();
    };
    ASSERT_TRUE(open.RunUntil([&] {
        const Tournament::STournamentData record = shown();
        return record.id == final && record.players.size() == 2u && record.open.openId == id;
    }));
    EXPECT_EQ(shown().open.stage, 2);
    EXPECT_EQ(driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName), nullptr);

    // The final starts: the page shows its bracket; the seeded finalist never comes, so the servers decide it and
    // grant the gold badge.
    open.Servers().Tick(now + 20 * kStagesMinute);
    EXPECT_EQ(service.GetBadges(season, id), (std::map<std::string, std::string> {{Tournament::LocalPlayer(), "alpha_badge_gold"}}));
    ASSERT_TRUE(open.RunUntil([&] { return shown().bracket.rounds.size() == 2u; }));
    EXPECT_EQ(shown().GetTournamentWinner(), "");
    EXPECT_EQ(driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName), nullptr);
    // Once the match's window has passed, its result is on the final's channel: the page shows the player's win
    // and the game presents the badge it added.
    open.Servers().Tick(now + 26 * kStagesMinute);
    ASSERT_TRUE(driver.RunUntilScreenRunning(TournamentOpen_BadgeRewardScreen::kName, 6000));
    EXPECT_EQ(shown().GetTournamentWinner(), Tournament::LocalPlayer());
    auto *reward = dynamic_cast<TournamentOpen_BadgeRewardScreen *>(driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->GetBadge().id, "alpha_badge_gold");
    EXPECT_EQ(open.Badges("alpha_badge_gold"), 1);
    ASSERT_TRUE(open.RunUntil([&] {
        driver.RunFrameWithStep(0.25);
        return !reward->IsRevealing();
    }));
    open.walk.Screenshot("shipped_open_final_badge.png");
    const CVec2 centre(static_cast<float>(GetScreenMetrics()->logicalWidth) / 2.0f,
                       static_cast<float>(GetScreenMetrics()->logicalHeight) / 2.0f + 40.0f);
    driver.TapAt(centre);
    ASSERT_TRUE(open.RunUntil([&] { return driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName) == nullptr; }));

    // Later reads of the decided final pay nothing more.
    open.Servers().Tick(now + 30 * kStagesMinute);
    driver.RunFrames(120);
    EXPECT_EQ(driver.FindScreen(TournamentOpen_BadgeRewardScreen::kName), nullptr);
    EXPECT_EQ(open.Badges("alpha_badge_gold"), 1);
    EXPECT_EQ(service.GetBadges(season, id).size(), 1u);
}
