#include "Game/Launch/TournamentWalk.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    open.walk.settings = CLocalServers::ShippedSettings(kStagesServerNowMS);
    ASSERT_TRUE(open.walk.Reach());
    CUIDriver &driver = open.Driver();
    ASSERT_TRUE(open.RunUntil([&] {
        return open.Manager() != nullptr && open.Manager()->GetCurrentTournamentId() == CLocalServers::kLiveSeasonOpenID &&
               open.Manager()->IsViewLoaded();
    }));

    // Joined from the hub's open, free.
    ASSERT_NE(open.walk.OpenHub(), nullptr);
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
    ASSERT_TRUE(open.RunUntil([&] {
        auto *staging = open.Sub<CTournamentOpenSubScreen_StagingArea>();
        return staging != nullptr && staging->CanGoForward() && open.ForwardUsable();
    }));
    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Entry"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    CLoopbackTournament &service = open.Servers().GetTournament();
    const std::string season = CLocalServers::kSeasonID;
    const std::string id = CLocalServers::kLiveSeasonOpenID;
    ASSERT_EQ(service.GetPlayers(season, id).count(Tournament::LocalPlayer()), 1u);
    driver.PressBack();
    ASSERT_TRUE(open.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));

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
