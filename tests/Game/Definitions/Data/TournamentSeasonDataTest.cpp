/*
 * Feeds JSON lists of special events through CSpecialEvents into CTournamentSeasonData and checks
 * the seasons, opens, colours, theme names and running open that come out. The order is the same
 * throughout: parse the text, load the event list, call UpdateFromEvents, then query. One fixture
 * builds a fixed list once and moves a clock over it; the other loads its own JSON in each test
 * and counts the announcements of a rebuild. Both capture the log, because a rejected season shows
 * only as a message and a missing list entry.
 */
#include "Game/Definitions/Data/TournamentSeasonData.h"

#include "Events/Observer.h"
#include "Platform/Shared/BasePointers.h"
#include "Support/LogCapture.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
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
    // Checks the parse with EXPECT, since the ASSERT macros return from the function and cannot be
    // used in a constructor.
    TournamentSeasons()
    {
        json_spirit::mValue value;
        EXPECT_TRUE(json_spirit::read(kSeasonEvents, value));
        m_events.LoadSpecialEventList(value);
        // The lambda reads m_now when it is called, so a test moves time by assigning m_now and
        // needs no rebuild.
        m_seasons.SetClock([this] { return m_now; });
        m_seasons.UpdateFromEvents(&m_events);
    }

    // Must exist before the constructor body loads the events, as the message about the mistyped
    // season is logged there.
    CLogCapture m_log;
    CSpecialEvents m_events;
    TournamentSeason::CTournamentSeasonData m_seasons {nullptr};
    std::int64_t m_now = 0;
};

TEST_F(TournamentSeasons, TheSeasonEventsBecomeSeasonsAndAMistypedOneIsLeftOut)
{
    // Of the four events S1 and S2 remain: "Bad" has a text as startTime and "X" is of another
    // type.
    ASSERT_EQ(m_seasons.GetSeasons().size(), 2u);
    // The event of the other type is skipped silently; only the mistyped season logs.
    EXPECT_EQ(m_log.Count("JSON Error : CTournamentSeasonData : "), 1u);
    const TournamentSeason::SSeason &first = m_seasons.GetSeasons()[0];
    EXPECT_EQ(first.id, "S1");
    EXPECT_EQ(first.startTime, 100u);
    EXPECT_EQ(first.endTime, 1000u);
    ASSERT_EQ(first.opens.size(), 2u);
    EXPECT_EQ(first.opens[1].seasonId, "S1");
    EXPECT_EQ(first.opens[1].index, 1);
    // Each pair is start time and player limit. The first stage takes 150 from its "optional"
    // object; the second has no such object and gets 0.
    EXPECT_EQ(first.opens[0].stages,
              (std::vector<TournamentSeason::SStageInfo>{{150, 64}, {0, 8}}));
    EXPECT_TRUE(first.IsValid());
    // An invalid season still stays in the list, so code that walks the list has to ask IsValid
    // itself.
    EXPECT_FALSE(m_seasons.GetSeasons()[1].IsValid()) << "an open without stages";
    EXPECT_EQ(m_seasons.GetSeasonForStage(m_seasons.GetSeasonStage("O3")).id, "S2");
    // A failed lookup gives a default stage, and a default stage leads to a season with an empty
    // id, so the two lookups can be chained without a check between them.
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
    // The rows sit on the borders. At 100 the open O1 has begun, but S1 counts only after its
    // start, so nothing runs; at 101 both hold. At 400 O1 has ended and O2 begins. At 3000 both O3
    // and S2 are over.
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

// Counts the rebuild announcements.
class CUpdateCounter : public CObserver<TournamentSeason::CSeasonsDataUpdatedEvent>
{
public:
    // Counts calls only; the event and the bool reference are left untouched.
    void HandleEvent(TournamentSeason::CSeasonsDataUpdatedEvent *, bool &) override { ++count; }
    int count = 0;
};

// Season data over a list of special events, announcing through its own event manager.
class SeasonsFromEvents : public testing::Test
{
protected:
    SeasonsFromEvents()
    {
        // m_seasons was given the address of m_pointers before this body runs, so the event
        // manager is filled in afterwards through the same object.
        m_pointers.m_pEventManager = &m_eventManager;
        // Subscribed before the first Load, so that the first rebuild is counted too.
        m_updates.Subscribe(&m_eventManager);
    }

    // Can be called repeatedly in one test, each call replacing the seasons. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    void Load(const std::string &events)
    {
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(events, value));
        m_events.LoadSpecialEventList(value);
        m_seasons.UpdateFromEvents(&m_events, &m_eventManager);
    }
    // One season event "S" (window 0 to 9000) with the given data object.
    void LoadSeason(const std::string &metadata)
    {
        // The metadata is pasted in as raw JSON, so it has to be a complete object; the closing
        // brackets end the event and the list.
        Load(R"([{"type": "zwqy_qxseason", "id": "S", "start": 0, "end": 9000, "rewards": [], "metadata": )" +
             metadata + "}]");
    }

    CLogCapture m_log;
    // Declared before the observer subscribed to it, and therefore destroyed after it.
    CEventManager m_eventManager;
    CUpdateCounter m_updates;
    IBasePointers m_pointers;
    CSpecialEvents m_events;
    TournamentSeason::CTournamentSeasonData m_seasons {&m_pointers};
};

TEST_F(SeasonsFromEvents, NoSeasonEventsGiveNoSeasonsAndTheRebuildIsStillAnnounced)
{
    Load("[]");
    EXPECT_TRUE(m_seasons.GetSeasons().empty());
    // An empty result is announced as well, so listeners learn that earlier seasons are gone.
    EXPECT_EQ(m_updates.count, 1);
    m_seasons.SetClock([] { return std::int64_t {500}; });
    EXPECT_EQ(m_seasons.GetCurrentStageId(), "");
    EXPECT_TRUE(m_seasons.GetThemeUINames().empty());
}

TEST_F(SeasonsFromEvents, TheSharedFixtureBuildsItsSeasonAndLeavesTheBrokenOneOut)
{
    Load(CLoopbackAppDocs::SeasonEventsFixture());
    EXPECT_EQ(m_updates.count, 1);
    EXPECT_EQ(m_log.Count("JSON Error : CTournamentSeasonData : "), 1u);
    ASSERT_EQ(m_seasons.GetSeasons().size(), 1u);
    const TournamentSeason::SSeason &season = m_seasons.GetSeasons()[0];
    EXPECT_EQ(season.id, "qx-season-alpha");
    EXPECT_TRUE(season.IsValid());
    EXPECT_EQ(season.theme_name, "alpha");
    EXPECT_EQ(season.display_name, "Alpha Season");
    EXPECT_EQ(season.hud_image_index, 3);
    EXPECT_EQ(season.list_colour_0, CRGBA(10, 20, 30, 255));
    EXPECT_EQ(season.list_colour_1, CRGBA(40, 50, 60, 128));
    EXPECT_EQ(season.brackets_local_winner_line_colour, CRGBA(0, 255, 128, 255));
    EXPECT_EQ(season.brackets_nine_slice_prefix, "small_recess_gold");
    // Sheet and folder are both derived from theme_name: "alpha" is appended to "qx_open_ui_" here
    // and to "Season_" below.
    EXPECT_EQ(season.GetThemeUIName(), "qx_open_ui_alpha");
    EXPECT_EQ(season.GetLayoutFolder(), "Assets/JSON/UILayout/QX Open/Season_alpha/");
    EXPECT_EQ(m_seasons.GetThemeUINames(), std::vector<std::string> {"qx_open_ui_alpha"});

    ASSERT_EQ(season.opens.size(), 2u);
    const TournamentSeason::SSeasonStage &first = season.opens[0];
    EXPECT_EQ(first.stages, (std::vector<TournamentSeason::SStageInfo> {{1500000, 64}, {0, 8}}));
    // Sorted by start time; an entry without a cost costs all bits.
    ASSERT_EQ(first.stagedEntry.size(), 2u);
    // The entry windows adjoin: the first ends at 1200000, where the second starts.
    EXPECT_EQ(first.stagedEntry[0], (TournamentSeason::SStagedEntry {1000000, 1200000, 50,
                                                                     TournamentSeason::SStagedEntry::kNoCost}));
    EXPECT_EQ(first.stagedEntry[1], (TournamentSeason::SStagedEntry {1200000, 1400000, 50, 2}));
    ASSERT_EQ(first.prizeTiers.size(), 2u) << "the tier without a round band is dropped";
    EXPECT_EQ(first.prizeTiers[1].name, "finalist");
    EXPECT_EQ(first.prizeTiers[1].bandTournament, 1);
    EXPECT_EQ(first.prizeTiers[1].bandRound, 1);
    EXPECT_EQ(first.prizeTiers[1].prizeNames, std::vector<std::string> {"alpha_badge_silver"});
    EXPECT_EQ(season.opens[1].index, 1);
    EXPECT_EQ(season.opens[1].prizeTiers[0].prizeNames.size(), 2u);

    // 5000000 is the exact start of the second open, which tests the inclusive border on this data
    // too.
    m_seasons.SetClock([] { return std::int64_t {5000000}; });
    EXPECT_EQ(m_seasons.GetCurrentStageId(), "alpha-open-2") << "an open's start is inside it";
    EXPECT_EQ(m_seasons.GetSeasonForStage(m_seasons.GetSeasonStage("alpha-open-1")), season);
}

TEST_F(SeasonsFromEvents, ColoursComeFromTheirTextsAndAMalformedOneIsWhite)
{
    struct Case
    {
        const char *text;
        CRGBA colour;
        bool logged;
    };
    // Three components get alpha 255 and a fourth replaces it. With two components, or an empty
    // text, the whole colour falls back to white.
    const Case cases[] = {
        {"255,0,0", {255, 0, 0, 255}, false},
        {"255,0,0,128", {255, 0, 0, 128}, false},
        {"255,0", {255, 255, 255, 255}, true},
        {"", {255, 255, 255, 255}, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh capture for each row, so a message from an earlier row cannot satisfy or spoil
        // this one.
        CLogCapture log;
        LoadSeason(std::string(R"({"season_theme": {"theme_name": "t", "list_colour_0": ")") + c.text + R"("}})");
        ASSERT_EQ(m_seasons.GetSeasons().size(), 1u);
        EXPECT_EQ(m_seasons.GetSeasons()[0].list_colour_0, c.colour);
        // The number in the message is the count of components found, 2 for "255,0".
        EXPECT_EQ(log.Contains("Incorrect number of components (2)"), std::string(c.text) == "255,0");
        EXPECT_EQ(m_seasons.GetSeasons()[0].list_colour_1, CRGBA(255, 255, 255, 255))
            << "an absent colour of a theme is white, not its default";
    }
    // Without a season_theme object the defaults of SSeason stay: black for list_colour_1 instead
    // of the white that a theme lacking that colour gives.
    LoadSeason("{}");
    const TournamentSeason::SSeason defaults("S");
    ASSERT_EQ(m_seasons.GetSeasons().size(), 1u);
    EXPECT_EQ(m_seasons.GetSeasons()[0].list_colour_1, CRGBA(0, 0, 0, 255));
    EXPECT_EQ(m_seasons.GetSeasons()[0].brackets_nine_slice_prefix, defaults.brackets_nine_slice_prefix);
    EXPECT_EQ(m_seasons.GetSeasons()[0].hud_image_index, 16);
}

TEST_F(SeasonsFromEvents, OnlyAPlainThemeNameNamesASheetAndAFolder)
{
    // Continues the metadata object begun by the theme text and closes it. The open has one stage,
    // because an open without stages would make the season invalid and hide the effect of the
    // name.
    const std::string opens = R"(, "opens": [{"id": "O", "startTime": 0, "endTime": 9000, "stages": [{}]}]})";
    struct Case
    {
        std::string theme;
        bool valid;
    };
    // Letters, digits, underscore and hyphen pass, up to 32 characters. Path parts, spaces,
    // percent signs and an empty name are refused.
    const Case cases[] = {
        {"alpha", true},
        {"Season_2-b", true},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
        {"../x", false},
        {"a b", false},
        {"", false},
        {"%s", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.theme);
        CLogCapture log;
        LoadSeason(R"({"season_theme": {"theme_name": ")" + c.theme + R"("})" + opens);
        ASSERT_EQ(m_seasons.GetSeasons().size(), 1u);
        const TournamentSeason::SSeason &season = m_seasons.GetSeasons()[0];
        EXPECT_EQ(season.IsValid(), c.valid);
        EXPECT_EQ(log.Count("refused: theme name"), c.valid ? 0u : 1u);
        // The name becomes part of a folder path, so "../x" must not reach it.
        EXPECT_EQ(season.GetLayoutFolder().find(".."), std::string::npos);
        // A refused name is left out, not shortened or repaired: "a b" gives the bare prefix
        // "qx_open_ui_".
        EXPECT_EQ(season.GetThemeUIName(), c.valid ? "qx_open_ui_" + c.theme : "qx_open_ui_");
    }
}
} // namespace TournamentSeasonDataTestDetail
