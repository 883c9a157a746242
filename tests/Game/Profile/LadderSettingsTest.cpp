/*
 * Checks the ladder's score settings, its season queries and the way announced seasons move a
 * player's profile on. Announce() loads special events, Frame() runs ProcessEvents once, and the
 * tests then read the season list, the reward bands and the profile's current and pending seasons.
 * ProcessEvents gets the profile, events, files and band list through a replaceable bundle reader,
 * and the time through a server clock the fixture controls. Both hooks and the settings are
 * global, so the fixture installs them on construction and takes them back on destruction.
 */
#include "Game/Profile/LadderSettings.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileEvents.h"

#include "PlayerProfileTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace LadderSettingsTests
{
using NLadder::SLadderSeason;
using NLadder::SSettings;

// The spaces in this text do not survive an announcement: the season list holds the bands written
// out again without them.
constexpr const char *kBands = R"([{"banding": 0, "medallions": 10}, {"banding": 9, "medallions": 5}])";

// Anything but a JSON object becomes an empty section, so the caller always has an object to pass
// on.
json_spirit::mObject LadderSection(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// A season event of the special-event list.
std::string SeasonEntry(const std::string &eventId, const std::string &seasonId, std::int64_t start,
                        std::int64_t end, const std::string &banding = kBands)
{
    // The banding text is inserted as raw JSON, not as a quoted string, so a case can pass bands
    // that parse but cannot be read, such as [1, 2]. The closing braces end the metadata and the
    // event.
    return R"({"type": "zwqy_ladderSeason", "id": ")" + eventId + R"(", "start": )" + std::to_string(start) +
           R"(, "end": )" + std::to_string(end) + R"(, "rewards": [], "metadata": {"SeasonName": "Name )" + seasonId +
           R"(", "SeasonId": ")" + seasonId + R"(", "Banding": )" + banding + "}}";
}

// The event id is derived from the season id: "s1" gives "e-s1". A case that wants the event to
// match the profile's season has to announce it under that id.
SLadderSeason Season(const std::string &id, std::uint64_t start, std::uint64_t end)
{
    return {"Name " + id, "e-" + id, id, start, end, kBands};
}

// The ladder's profile, award lists and special events behind the leaderboard service's bundle seam, on a server
// clock the test sets; the profile's saves are counted.
class LadderSettingsTest : public testing::Test
{
protected:
    LadderSettingsTest()
    {
        // Must be set before the reader is installed, since ReadSystems is static and finds the
        // fixture through this pointer.
        s_fixture = this;
        m_previousReader = NLeaderboard::SetBundleReader(&ReadSystems);
        // The clock reads the members on each call, so a test moves time by assigning m_now and
        // withdraws the server time by clearing m_synced.
        NLeaderboard::SetServerClock({[this] { return m_now; }, [this] { return m_synced; }});
        SPlayerProfileSystems systems;
        systems.eventManager = &m_events;
        systems.towerNames = &TypeNames::Towers();
        m_profile.SetSystemPointers(nullptr, systems);
        m_profile.SetFileName("Profile.save");
        // Accepts an upload without sending anything, so saving needs no server.
        m_profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                                 std::uint64_t, bool) { return true; });
        m_profile.SetClocks(PlayerProfileTests::FixedProfileClocks(0, 1000));
        SSettings::Reset();
    }
    // The clock functions capture this fixture and the reader uses s_fixture, so both are replaced
    // before the pointer is cleared. Otherwise a later test could call into a destroyed object.
    ~LadderSettingsTest() override
    {
        SSettings::Reset();
        NLeaderboard::SetServerClock({});
        NLeaderboard::SetBundleReader(m_previousReader);
        s_fixture = nullptr;
    }

    // Assembled anew on each call from the current fixture. The argument is ignored, which is why
    // a tag address can stand in for a real bundle.
    static NLeaderboard::SBundleSystems ReadSystems(CGameSystemPointers *)
    {
        NLeaderboard::SBundleSystems systems;
        systems.profile = &s_fixture->m_profile;
        systems.events = &s_fixture->m_events;
        systems.files = &s_fixture->m_files;
        systems.weeklyAwardLists[NLadder::kLadderAwardList] = &s_fixture->m_ladderBands;
        return systems;
    }
    // The bundle is reached only through the seam above, which never looks at it.
    CGameSystemPointers *Bundle() { return reinterpret_cast<CGameSystemPointers *>(&m_bundleTag); }

    // The entries are wrapped in brackets, so an empty string announces an empty list and several
    // entries are joined with commas by the caller.
    void Announce(const std::string &entries)
    {
        json_spirit::mValue list;
        ASSERT_TRUE(json_spirit::read("[" + entries + "]", list)) << entries;
        m_specialEvents.LoadSpecialEventList(list);
    }
    // One main-menu frame: whether the seasons changed.
    bool Frame()
    {
        // The profile's clock stands still, so the second of the last save is forgotten before
        // each frame. A save repeated in a later frame then shows in the count.
        CPlayerProfileV1::ForgetLastSaveSecond();
        return SSettings::ProcessEvents(Bundle());
    }
    int Saves() const { return m_saves.count; }

    // Static because the bundle reader is a plain function without a context argument; it serves
    // one live fixture at a time.
    static inline LadderSettingsTest *s_fixture = nullptr;
    NLeaderboard::tBundleReader m_previousReader = nullptr;
    int m_bundleTag = 0;
    std::int64_t m_now = 1000;
    bool m_synced = true;
    // Declared before the save counter and the profile, which both hold its address, so it is
    // built first and destroyed after them.
    CEventManager m_events;
    PlayerProfileTests::CEventCount<CLocalSaveEvent> m_saves{&m_events};
    CTempFolderFileIO m_files;
    PlayerProfileTests::CLoadedProfile m_profile;
    CWeeklyAwardsDataList m_ladderBands{3};
    CVornSpecialEvents m_specialEvents;
};

TEST(LadderSettings, ReadingTheSection)
{
    // Each row starts from the values the row before it left. A mistyped multiplier drops the
    // whole section, so the minimum of 7 beside it is not taken. A value out of range is skipped
    // on its own: 40 is stored although the -1 next to it is not.
    struct Case
    {
        const char *text;
        bool changed;
        std::int64_t multiplier;
        std::int64_t minimum;
    };
    // Read in turn from the defaults 10 and 1.
    const Case cases[] = {
        {"{}", false, 10, 1},
        {R"({"ScoreMultiplier": 20})", true, 20, 1},
        {R"({"ScoreMultiplier": 20})", false, 20, 1},
        {R"({"ScoreMinimum": 5})", true, 20, 5},
        {R"({"ScoreMultiplier": "30", "ScoreMinimum": 7})", false, 20, 5},
        {R"({"ScoreMultiplier": 0})", false, 20, 5},
        {R"({"ScoreMultiplier": 40, "ScoreMinimum": -1})", true, 40, 5},
    };
    // This test has no fixture, so it resets the static settings itself, before and after.
    SSettings::Reset();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        EXPECT_EQ(SSettings::ReadFromSKU(LadderSection(c.text), nullptr), c.changed);
        EXPECT_EQ(SSettings::iScoreMultiplier, c.multiplier);
        EXPECT_EQ(SSettings::iScoreMinimum, c.minimum);
    }
    SSettings::Reset();
}

TEST_F(LadderSettingsTest, SeasonQueriesOnTheServerClock)
{
    // An empty string for active or ended means that no season is expected.
    struct Case
    {
        const char *what;
        std::vector<SLadderSeason> seasons;
        std::int64_t now;
        const char *active;
        const char *ended;
    };
    // For a season from 100 to 200 the start is inclusive and the end belongs to neither state:
    // 100 is active, 200 is nothing, 201 has ended. Among ended seasons the end decides, not the
    // start: b, ending at 50, beats c, which began later but ended at 45. List order settles ties.
    const Case cases[] = {
        {"a season starting now is active", {Season("a", 100, 200)}, 100, "a", ""},
        {"a season ending now is neither active nor ended", {Season("a", 100, 200)}, 200, "", ""},
        {"after its end it has ended", {Season("a", 100, 200)}, 201, "", "a"},
        {"of two overlapping seasons the earlier in the list is active",
         {Season("b", 100, 300), Season("a", 50, 300)}, 150, "b", ""},
        {"of two ended alike the earlier in the list", {Season("b", 10, 50), Season("a", 20, 50)}, 60, "", "b"},
        {"the latest end wins", {Season("a", 10, 40), Season("b", 20, 50), Season("c", 30, 45)}, 60, "", "b"},
        {"a season ending at 0 never counts as ended", {Season("z", 0, 0)}, 60, "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written directly, so the queries are tested without announcing events or running a
        // frame.
        SSettings::vSeasons = c.seasons;
        m_now = c.now;
        const NLadder::ActiveSeasonResult active = NLadder::GetActiveSeason();
        const NLadder::ActiveSeasonResult ended = NLadder::GetLatestEndedSeason();
        // The expected text is turned into a std::string because comparing two C strings with !=
        // would compare their addresses.
        EXPECT_EQ(active.found, std::string(c.active) != "");
        // When nothing is found the returned season is empty, so this comparison holds for the ""
        // cases too.
        EXPECT_EQ(active.season.Id, c.active);
        EXPECT_EQ(ended.found, std::string(c.ended) != "");
        EXPECT_EQ(ended.season.Id, c.ended);
    }
    // Before the first server-time answer nothing is found, however the clock stands.
    SSettings::vSeasons = {Season("a", 100, 200)};
    // 150 lies inside the season, so the missing server time is the one thing that can make the
    // query fail.
    m_now = 150;
    m_synced = false;
    CLogCapture log;
    EXPECT_FALSE(NLadder::GetActiveSeason().found);
    EXPECT_TRUE(log.Contains("Ladder: NO SERVER TIME FOUND")) << log.Text();
    const std::size_t lines = log.Size();
    EXPECT_FALSE(NLadder::GetLatestEndedSeason().found);
    // The query for ended seasons fails as well but adds no line to the log.
    EXPECT_EQ(log.Size(), lines);
}

TEST_F(LadderSettingsTest, TheSeasonEventsMoveTheProfilesSeasonsOn)
{
    struct Case
    {
        const char *what;
        SLadderSeason current;   // the profile's before the first call
        std::string events;      // the announced seasons
        int calls;               // frames, the clock standing
        bool firstChanged;       // the first call's result
        const char *currentId;   // the profile's after the calls
        const char *currentEvent;
        const char *pendingId;
        int saves;
    };
    // Over since 100 while the server clock stands at 1000, so any case that starts from it has a
    // finished season to move on.
    const SLadderSeason old = Season("s0", 0, 100);
    // A finished current season moves to pending to wait for its reward, and the active one takes
    // its place. A new event id for the same season only replaces the current entry, so nothing
    // becomes pending. With several active seasons the first in the list wins and keeps its place
    // on later frames. Where the profile changes, it is saved once however many frames follow.
    const Case cases[] = {
        {"a season starting now becomes current; the old one waits for its reward", old,
         SeasonEntry("e1", "s1", 1000, 2000), 3, true, "s1", "e1", "s0", 1},
        {"a re-issued event of the current season replaces it in place", Season("s1", 1000, 2000),
         SeasonEntry("e2", "s1", 1000, 2000), 2, true, "s1", "e2", "", 1},
        {"every season over: the current one waits once and none is current", Season("s1", 0, 900),
         SeasonEntry("e-s1", "s1", 0, 900), 4, true, "", "", "s1", 1},
        {"no season events: the list empties and the profile keeps its season", Season("s1", 0, 900), "", 2,
         false, "s1", "e-s1", "", 0},
        {"an active season without readable bands is not taken; the current one waits", old,
         SeasonEntry("e1", "s1", 1000, 2000, "[1, 2]"), 2, true, "", "", "s0", 1},
        {"two overlapping seasons over 100 frames: the first one only, saved once", old,
         SeasonEntry("e1", "s1", 900, 2000) + "," + SeasonEntry("e2", "s2", 950, 2000), 100, true, "s1", "e1",
         "s0", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture is shared by all the cases, so the season list, the bands and both profile
        // seasons are put back before each one.
        SSettings::Reset();
        m_ladderBands.Clear();
        m_profile.m_social.CurrentSeason = c.current;
        m_profile.m_social.PendingSeason = SLadderSeason();
        Announce(c.events);
        // The counter runs on through the loop, so a case is judged by the difference.
        const int savesBefore = Saves();
        CLogCapture log;
        EXPECT_EQ(Frame(), c.firstChanged);
        // With the clock and the events unchanged, later frames must find nothing left to do.
        for (int call = 1; call < c.calls; ++call)
            EXPECT_FALSE(Frame()) << "call " << call;
        EXPECT_EQ(m_profile.m_social.CurrentSeason.Id, c.currentId);
        EXPECT_EQ(m_profile.m_social.CurrentSeason.EventId, c.currentEvent);
        EXPECT_EQ(m_profile.m_social.PendingSeason.Id, c.pendingId);
        EXPECT_EQ(Saves() - savesBefore, c.saves);
        // The unreadable bands are recognised by their text, and for them the failure has to be
        // logged as well.
        if (c.events.find("[1, 2]") != std::string::npos)
        {
            EXPECT_TRUE(log.Contains("Failed to load rewards from event - bad event data?")) << log.Text();
        }
    }
}

TEST_F(LadderSettingsTest, TheActiveSeasonsBandsAreLoadedAndWithoutServerTimeNothingChanges)
{
    Announce(SeasonEntry("e1", "s1", 500, 2000));
    m_synced = false;
    {
        CLogCapture log;
        // The season is running at 1000, but without server time the frame stops before it takes
        // the list or loads any bands.
        EXPECT_FALSE(Frame());
        EXPECT_TRUE(log.Contains("Ladder: NO SERVER TIME FOUND")) << log.Text();
        EXPECT_TRUE(SSettings::vSeasons.empty());
        EXPECT_FALSE(m_ladderBands.IsInitialised());
    }
    m_synced = true;
    EXPECT_TRUE(Frame());
    ASSERT_EQ(SSettings::vSeasons.size(), 1u);
    // The bands are compared in their rewritten form, without the spaces of kBands.
    EXPECT_EQ(SSettings::vSeasons[0], (SLadderSeason{"Name s1", "e1", "s1", 500, 2000,
                                                     R"([{"banding":0,"medallions":10},{"banding":9,"medallions":5}])"}));
    ASSERT_EQ(m_ladderBands.GetCount(), 2u);
    EXPECT_EQ(m_ladderBands.GetInfo(1u)->minimum, 1);
    // The same text is not loaded again; a list cleared elsewhere is.
    const SWeeklyAwardInfo *first = m_ladderBands.GetInfo(0u);
    EXPECT_FALSE(Frame());
    // The same address shows that the entry was not rebuilt by a second load.
    EXPECT_EQ(m_ladderBands.GetInfo(0u), first);
    m_ladderBands.Clear();
    // The bands are loaded again although the result is false: it reports a change of the season
    // list, not of the bands.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(m_ladderBands.GetCount(), 2u);
}
// The settings can come before the profile's load: a profile that holds no loaded state takes no season and is
// not saved (its load would replace the season); once loaded, the next call moves it onto the active season.
TEST_F(LadderSettingsTest, AProfileWithoutLoadedStateTakesNoSeasonUntilItIsLoaded)
{
    // Inside the announced season, so the profile's state alone decides whether the season is
    // taken.
    m_now = 150;
    Announce(SeasonEntry("e-a", "a", 100, 200));
    m_profile.MarkInvalid("not loaded yet");
    {
        CLogCapture log;
        EXPECT_TRUE(Frame()) << "the season list is taken all the same";
        EXPECT_TRUE(m_profile.m_social.CurrentSeason.Id.empty());
        EXPECT_EQ(Saves(), 0);
        // The save must not even be attempted; an attempt that the profile turned down would leave
        // this message.
        EXPECT_FALSE(log.Contains("Not saving profile")) << log.Text();
    }
    m_profile.MarkValid();
    // False because the season list was already taken in the first frame. The profile moving onto
    // the season is not part of the result.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(m_profile.m_social.CurrentSeason.Id, "a");
    // The profile had no season before, and an empty one is not put up as pending.
    EXPECT_TRUE(m_profile.m_social.PendingSeason.Id.empty());
    EXPECT_EQ(Saves(), 1);
}

} // namespace LadderSettingsTests
