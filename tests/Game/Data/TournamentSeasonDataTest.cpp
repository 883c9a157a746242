/*
 * Feeds a fixed list of special events to CTournamentSeasonData and checks the seasons built from
 * it, which open is current at a given time, and which opens CTournamentOpenManager accepts. The
 * fixture's constructor loads the events once for each test, and the seasons read their time from
 * m_now through a clock callback, so a test moves time by assigning that field. The open manager
 * works on the same seasons object.
 */
#include "Game/Data/TournamentOpenManager.h"
#include "Game/Data/TournamentSeasonData.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace TournamentSeasonDataTestDetail
{
// Two seasons and a third whose data is mistyped; times in server milliseconds.
constexpr const char *kSeasonEvents = R"([
  {"type": "zwqy_qxseason", "id": "S1", "start": 100, "end": 1000, "rewards": [], "metadata": {"opens": [
     {"id": "O1", "startTime": 100, "endTime": 400, "stages": [{"maxPlayerCount": 64, "optional": {"startTime": 150}},
                                                             {"maxPlayerCount": 8}]},
     {"id": "O2", "startTime": 400, "endTime": 900, "stages": [{"maxPlayerCount": 16}]}]}},
  {"type": "zwqy_qxseason", "id": "S2", "start": 100, "end": 3000, "rewards": [], "metadata": {"opens": [
     {"id": "O3", "startTime": 950, "endTime": 3000, "stages": []}]}},
  {"type": "zwqy_qxseason", "id": "Bad", "start": 0, "end": 5000, "rewards": [], "metadata": {"opens": [
     {"id": "O4", "startTime": "soon"}]}},
  {"type": "zwqy_other", "id": "X", "start": 0, "end": 5000, "rewards": [], "metadata": {}}
])";

class TournamentSeasons : public testing::Test
{
protected:
    TournamentSeasons()
    {
        // The callback captures this and reads m_now when it is called, so a later assignment
        // takes effect without another SetClock or UpdateFromEvents.
        json_spirit::mValue value;
        EXPECT_TRUE(json_spirit::read(kSeasonEvents, value));
        m_events.LoadSpecialEventList(value);
        m_seasons.SetClock([this] { return m_now; });
        m_seasons.UpdateFromEvents(&m_events);
    }

    CLogCapture m_log;
    CSpecialEvents m_events;
    TournamentSeason::CTournamentSeasonData m_seasons {nullptr};
    std::int64_t m_now = 0;
};

TEST_F(TournamentSeasons, TheSeasonEventsBecomeSeasonsAndAMistypedOneIsLeftOut)
{
    ASSERT_EQ(m_seasons.GetSeasons().size(), 2u);
    // Only "Bad" is reported, since its startTime is text. The "zwqy_other" event becomes no
    // season and logs no error under this prefix.
    EXPECT_EQ(m_log.Count("JSON Error : CTournamentSeasonData : "), 1u);
    const TournamentSeason::SSeason &first = m_seasons.GetSeasons()[0];
    EXPECT_EQ(first.id, "S1");
    EXPECT_EQ(first.startTime, 100u);
    EXPECT_EQ(first.endTime, 1000u);
    ASSERT_EQ(first.opens.size(), 2u);
    EXPECT_EQ(first.opens[1].seasonId, "S1");
    EXPECT_EQ(first.opens[1].index, 1);
    // Each pair is start time, then player count. The first stage takes 150 from its "optional"
    // member; the second has no such member and gets 0.
    EXPECT_EQ(first.opens[0].stages,
              (std::vector<TournamentSeason::SStageInfo>{{150, 64}, {0, 8}}));
    EXPECT_TRUE(first.IsValid());
    // An invalid season stays in the list and can still be looked up by its open, as the next line
    // does with "O3". Callers have to ask IsValid themselves.
    EXPECT_FALSE(m_seasons.GetSeasons()[1].IsValid()) << "an open without stages";
    EXPECT_EQ(m_seasons.GetSeasonForStage(m_seasons.GetSeasonStage("O3")).id, "S2");
    EXPECT_EQ(m_seasons.GetSeasonStage("nothing"), TournamentSeason::SSeasonStage());
    EXPECT_EQ(m_seasons.GetSeasonForStage(TournamentSeason::SSeasonStage()).id, "");

    m_seasons.UpdateFromEvents(nullptr);
    EXPECT_TRUE(m_seasons.GetSeasons().empty()) << "every rebuild replaces the list";
}

TEST_F(TournamentSeasons, TheRunningOpenOfTheFirstSeasonAroundNowIsCurrent)
{
    struct Case
    {
        std::int64_t now;
        const char *open;
    };
    // S1 and S2 both start at 100, so list order decides while both run. At 400, O1 has just ended
    // and O2 has just begun, which leaves no gap between them.
    const Case cases[] = {
        {100, ""},    // a season's start is outside it
        {101, "O1"},  //
        {400, "O2"},  // an open's end is outside it, its start inside
        {920, ""},    // the first season around the time decides, though the second runs an open then
        {1000, "O3"}, // the first season's end is outside it: the second decides
        {1200, "O3"}, //
        {3000, ""},   //
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.now);
        m_now = c.now;
        EXPECT_EQ(m_seasons.GetCurrentStageId(), c.open);
    }
}

TEST_F(TournamentSeasons, TheOpenManagerTakesOnlyAnOpenOfAValidSeason)
{
    CTournamentOpenManager manager(&m_seasons);
    struct Case
    {
        const char *open;
        bool usable;
        const char *current;
        const char *season;
    };
    const Case cases[] = {
        {"", true, "", ""},         // no open, and none asked for
        {"O2", true, "O2", "S1"},   //
        {"O2", true, "O2", "S1"},   // the current one again
        {"O3", false, "", ""},      // its season has an open without stages
        {"O1", true, "O1", "S1"},   //
        {"nothing", false, "", ""}, // no season holds it
    };
    // One manager serves the whole table, so the order of the rows matters. A refused open also
    // clears the current one: after "O2", asking for "O3" leaves an empty id and an empty season.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.open);
        EXPECT_EQ(manager.SetCurrentTournament(c.open), c.usable);
        EXPECT_EQ(manager.GetCurrentTournamentId(), c.current);
        EXPECT_EQ(manager.GetCurrentSeason().id, c.season);
        EXPECT_FALSE(manager.IsViewLoaded());
    }
}
} // namespace TournamentSeasonDataTestDetail
