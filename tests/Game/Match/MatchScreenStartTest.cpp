/*
 * Drives CGameScreen through the start and the running of a match and checks what it reads, keeps
 * and reports. The simpler cases call its static helpers or build a screen on a CTestMatchSide;
 * the others start a whole CHeadlessMatch in a temporary folder, check its start error first and
 * then step it by frames. What the screen sends out is caught by observers on a side's event
 * manager or by the sink set on QFAnalytics. The round timing tests change settings shared by the
 * whole process, so they save the check rounds first and restore them at their end.
 */
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"

#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Settings/AnalyticsSettings.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "IO/File/IFile.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace MatchScreenStartTestDetail
{
// A text that does not parse fails the test with that text in the message, but the value is still
// returned, so the remaining cases run.
json_spirit::mValue StartTestSettings(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

// The two settings fall back independently: the row with a wait of 12.5 keeps the thresholds 60
// and 480, and the row with thresholds 30, 90.5 and 600 keeps the wait of 30. A section or a whole
// document of the wrong JSON type counts as absent and must not throw.
TEST(MatchScreenStart, ServerValuesReadWithTheirDefaults)
{
    struct SCase
    {
        const char *settings;
        std::vector<float> thresholds;
        float waitReset;
    };
    const SCase cases[] = {
        {R"({})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":[]}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":[30, 90.5, 600]}})", {30.0f, 90.5f, 600.0f}, 30.0f},
        // What is no number of seconds is skipped; nothing usable keeps the defaults.
        {R"({"network":{"duration_update_thresholds":["x", -4, 120]}})", {120.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":["x"]}})", {60.0f, 480.0f}, 30.0f},
        {R"({"matchmaking":{"wait_timer_reset_threshold":12.5}})", {60.0f, 480.0f}, 12.5f},
        {R"({"matchmaking":{"wait_timer_reset_threshold":-1}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":"broken","matchmaking":[]})", {60.0f, 480.0f}, 30.0f},
        {R"([1, 2])", {60.0f, 480.0f}, 30.0f},
    };
    for (const SCase &entry : cases)
    {
        const CGameScreen::SServerValues values = CGameScreen::ReadServerValues(StartTestSettings(entry.settings));
        // Exact comparison works for these floats, because values such as 90.5 and 12.5 have exact
        // binary forms.
        EXPECT_EQ(values.durationThresholds, entry.thresholds) << entry.settings;
        EXPECT_EQ(values.waitTimerResetThreshold, entry.waitReset) << entry.settings;
    }
}

// LatestGameID holds the next id to hand out, not the last one used: from 41 the first screen
// takes 41 and leaves 42, the second takes 42 and leaves 43. The constructor does this, as no Init
// is called here.
TEST(MatchScreenStart, EachScreenTakesTheNextGameIdAndKnowsTheRoomDisplayNames)
{
    CTestMatchSide bundle;
    bundle->m_pProfile->m_levels.LatestGameID = 41;
    {
        CGameScreen first(bundle.get());
        CGameScreen second(bundle.get());
        EXPECT_EQ(first.GetGameId(), 41u);
        EXPECT_EQ(second.GetGameId(), 42u);
        EXPECT_EQ(bundle->m_pProfile->m_levels.LatestGameID, 43u);
        // The last two rows differ on purpose: one room has an empty display name, while the other
        // comes back under its own room key. An empty result is therefore a valid answer.
        const std::pair<const char *, const char *> names[] = {
            {"Holiday_Halloween_2", "Frankenzorb's Laboratory"},
            {"CardBattle_Holiday_Xmas_1", "North Pole"},
            {"Assault_ClassicNoPowers", "Old School"},
            {"Current_Tournament", "Tournament"},
            {"CardBattle_Private", ""},
            {"Assault_Standard", "Assault_Standard"},
        };
        for (const auto &[room, name] : names)
            EXPECT_EQ(first.GetRoomDisplayName(room), name) << room;
    }
    // Without a bundle there is no profile to take an id from, so the id stays 0.
    CGameScreen unbundled;
    EXPECT_EQ(unbundled.GetGameId(), 0u);
}

TEST(MatchScreenStart, AMatchStartDeletesTheSavedSinglePlayerGame)
{
    CTempFolder folder {"zg_screen_game_save"};
    {
        // The same document folder the match's files use.
        setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder.Path() / "cache").c_str(), 1);
        CDesktopFileIO files("zgmatch", QF_SOURCE_DIR);
        // The write and the close are both synchronous, so the file is in place before the match
        // below starts.
        std::unique_ptr<IFile> file(files.OpenFile(CGameScreen::kSavedGameFile, files.m_documentPolicy, Write));
        ASSERT_TRUE(file);
        file->WriteString("{}", IFile::Sync);
        file->Close(IFile::Sync);
        // Guards against an empty pass: if the file had not been there beforehand, the last check
        // would hold even when the start deletes nothing.
        ASSERT_TRUE(files.FileExists(CGameScreen::kSavedGameFile, files.m_documentPolicy));
    }
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CBaseFileIO &files = *match.GetScreen().GetBundle(0)->m_pFileIO;
    EXPECT_FALSE(files.FileExists(CGameScreen::kSavedGameFile, files.m_documentPolicy));
}
// Base brings only "dart" and Gold only "tack", so finding both in the combined record proves a
// merge and not a replacement of one by the other.
TEST(MatchScreenStart, EachSideTakesItsPlayersProjectileSkinMergedWithItsSkinList)
{
    CDefinitionFolder folder;
    folder.Write("Skins/CacheList.json", R"({"Files": ["Base.json", "Gold.json"]})");
    folder.Write("Skins/Base.json", R"({"ID": "Base", "ProjectileMap": {"dart": {"Name": "dart_base"}}})");
    folder.Write("Skins/Gold.json", R"({"ID": "Gold", "ProjectileMap": {"tack": {"Name": "tack_gold"}}})");
    CTestMatchSide bundle;
    auto *skins = new CProjectileSkinDataList();
    skins->BuildFromFolderData("Skins/", folder.FileIO());
    bundle->m_pProjectileSkinList = skins;
    CGameScreen screen(bundle.get());
    auto *packet = new SGameScreenPacket();
    packet->players[0].projectileSkin = "Base";
    packet->players[0].projectileSkins = {"Gold"};
    packet->players[1].projectileSkin = "Unknown";
    screen.Init(packet);
    // Init takes the packet but merges nothing. The combined record is made for one side at a time
    // in SetUpSide, so a caller that asks in between gets null.
    EXPECT_EQ(screen.GetCombinedSkins(0), nullptr) << "not set up yet";
    // One bundle serves both sides in this test; the index alone picks the player of the packet
    // whose skins are merged.
    screen.SetUpSide(0, bundle.get());
    const SProjectileSkinInfo *combined = screen.GetCombinedSkins(0);
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->projectileMap.count("dart"), 1u);
    EXPECT_EQ(combined->projectileMap.count("tack"), 1u);
    // An unknown skin is named in the log; the side still gets its (empty) record.
    CLogCapture log;
    screen.SetUpSide(1, bundle.get());
    EXPECT_NE(log.Text().find("Unknown"), std::string::npos) << log.Text();
    // The record exists even for an unknown skin, so once a side is set up an empty map, not a
    // null pointer, means that there are no special projectiles.
    ASSERT_NE(screen.GetCombinedSkins(1), nullptr);
    EXPECT_TRUE(screen.GetCombinedSkins(1)->projectileMap.empty());
}

// The first row is the only one that takes an entry. The next three each switch on a single flag,
// which shows that any one of them is enough to refuse, and the last two show that a room without
// the "Club" type and a null room both give false.
TEST(MatchScreenStart, AClubRoomTakesAnEntryOutsideTournamentsGhostsAndThePremium)
{
    RoomInfo club;
    club.roomTypes = {"Club"};
    RoomInfo plain;
    struct SCase
    {
        const RoomInfo *room;
        bool tournament, ghost, premium, takes;
    };
    const SCase cases[] = {
        {&club, false, false, false, true},  {&club, true, false, false, false}, {&club, false, true, false, false},
        {&club, false, false, true, false},  {&plain, false, false, false, false}, {nullptr, false, false, false, false},
    };
    for (const SCase &entry : cases)
        EXPECT_EQ(CGameScreen::TakesClubEntry(entry.room, entry.tournament, entry.ghost, entry.premium), entry.takes)
            << entry.tournament << entry.ghost << entry.premium;
}

// The level is kept on the shared music manager, not on the screen, so it stays as the last call
// left it. A pause that no resume follows would leave the music quiet.
TEST(MatchScreenStart, MusicIsQuieterWhilePausedAndFullWhenActiveOrResumed)
{
    CTempFolder folder {"zg_screen_music"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    C_GameMusicManager &music = *C_GameMusicManager::GetInstance();
    CGameScreen &screen = match.GetScreen();
    screen.Activate();
    EXPECT_EQ(music.m_fullLevel, 1.0f);
    EXPECT_FALSE(screen.IsClubEntryTaken()) << "no club room";
    screen.PauseGame();
    EXPECT_EQ(music.m_fullLevel, CGameScreen::kPausedMusicLevel);
    screen.ResumeGame();
    EXPECT_EQ(music.m_fullLevel, 1.0f);
}
// Keeps every reported length in milliseconds and in order, so that a test can check how often the
// length was reported as well as its value.
class CDurationHeard : public CObserver<MatchmakingEvents::CSetMatchDurationEvent>
{
public:
    void HandleEvent(MatchmakingEvents::CSetMatchDurationEvent *event, bool &) override
    {
        durations.push_back(event->m_durationMS);
    }
    std::vector<std::uint64_t> durations;
};

// Adds up the leak damage of a board on its own, as a second tally to hold against the screen's
// count. Each event it hears must carry a Zorb.
class CEscapesHeard : public CObserver<CZorbEscapedEvent>
{
public:
    void HandleEvent(CZorbEscapedEvent *event, bool &) override { lives += event->m_zorb->GetLeakDamage(); }
    std::uint32_t lives = 0;
};

TEST(MatchScreenStart, MatchmakingHearsTheMatchLengthAtAThresholdAndTheOpponentsLeaksAreCounted)
{
    CTempFolder folder {"zg_screen_duration"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CGameScreen &screen = match.GetScreen();
    ASSERT_EQ(screen.GetLocalSide(), 0);
    // Both observers are declared after the match, so they are destroyed before the event managers
    // they subscribe to. They subscribe before the first wave is queued and so miss no escape.
    CDurationHeard heard;
    heard.Subscribe(screen.GetBundle(0)->m_pEventManager);
    CEscapesHeard opponentEscapes;
    opponentEscapes.Subscribe(screen.GetBundle(1)->m_pEventManager);
    // Waves on both boards, which have no towers to stop them.
    for (int wave = 0; wave < 3; ++wave)
        for (std::int32_t side = 0; side < 2; ++side)
            ASSERT_TRUE(match.QueueWave(side, "RedGroup1", true));
    // 61 s of frames of six steps: the first threshold (60 s) is passed once.
    for (int frame = 0; frame < 610 && !match.IsOver(); ++frame)
        match.RunFrame(6);
    // 610 frames of 6 steps are 3660 steps, or 61 s at 60 steps a second. A match that ended would
    // report its length too, so the single report can only be put down to the threshold while the
    // match still runs.
    ASSERT_FALSE(match.IsOver());
    ASSERT_EQ(heard.durations.size(), 1u);
    // This is an index into the thresholds, not a time: 1 means that the first one is used up and
    // cannot report again.
    EXPECT_EQ(screen.GetNextDurationThreshold(), 1u);
    // A frame of six steps lasts 100 ms, so the tolerance leaves room for the report to come up to
    // two frames away from the threshold.
    EXPECT_NEAR(static_cast<double>(heard.durations[0]), 60000.0, 200.0);
    // The leaks of the opponent's board count, the local board's do not.
    EXPECT_GT(screen.GetOpponentLivesLeaked(), 0u);
    EXPECT_EQ(screen.GetOpponentLivesLeaked(), opponentEscapes.lives);
    // The local board must have lost lives as well; otherwise the equality above would hold even
    // if the screen counted both boards.
    EXPECT_LT(screen.GetGame(0)->GetGameProfile()->m_lives, 150) << "the local board leaked too";
}
// A match that ends before the first threshold reports its length once, as it ends: the frames its end screen
// runs past the threshold report nothing more (a replay's listed length is where its match ended).
TEST(MatchScreenStart, AMatchOverReportsItsLengthAsItEndedAndNoThresholdAfter)
{
    CTempFolder folder {"zg_screen_duration_end"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CGameScreen &screen = match.GetScreen();
    ASSERT_EQ(screen.GetLocalSide(), 0);
    CDurationHeard heard;
    heard.Subscribe(screen.GetBundle(0)->m_pEventManager);
    // 20 s of frames of six steps, then the win.
    for (int frame = 0; frame < 200; ++frame)
        match.RunFrame(6);
    // 200 frames of 6 steps are 1200 steps, or 20 s, well short of the first threshold, so
    // whatever is heard later comes from the end of the match.
    ASSERT_TRUE(heard.durations.empty());
    // The clock is read before the win is sent, so the expected length cannot include anything
    // that runs afterwards.
    const double ended = screen.GetGame(0)->GetGameProfile()->m_matchClock;
    screen.GetBundle(0)->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
    // No frame runs between the event and these checks: the match is over and its length reported
    // by the time SendEvent returns.
    ASSERT_TRUE(screen.GetGame(0)->IsMatchOver());
    ASSERT_EQ(heard.durations.size(), 1u);
    EXPECT_NEAR(static_cast<double>(heard.durations[0]), ended * 1000.0, 1.0);
    // 50 s more behind the end screen: past the 60 s threshold.
    for (int frame = 0; frame < 500; ++frame)
        match.RunFrame(6);
    // The frames now reach 20 + 50 = 70 s, so a threshold check still at work after the end would
    // have added a second entry.
    EXPECT_EQ(heard.durations.size(), 1u);
}

// The first tick uses up round 0 and shortens the screen's list from {0, 7} to {7}, so the second
// tick finds nothing to report. The second match must start with {0, 7} again, which fails if a
// screen removes rounds from the shared setting instead of its copy.
TEST(MatchScreenStart, EachMatchSendsTheRoundTimingReportsFromItsOwnCopyOfTheCheckRounds)
{
    const std::vector<std::int32_t> saved = Analytics::Settings::round_time_check;
    // Set before any match is built, because the screen already holds its copy once the match has
    // started.
    Analytics::Settings::round_time_check = {0, 7};
    std::vector<std::string> sent;
    QFAnalytics::Instance()->SetEventSink(
        [&sent](const AnalyticsEventBuilder &event, bool, int, unsigned) { sent.push_back(event.GetName()); });
    for (int matchIndex = 0; matchIndex < 2; ++matchIndex)
    {
        CTempFolder folder {"zg_screen_checks"};
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
        ASSERT_TRUE(match.GetStartError().empty());
        CGameScreen &screen = match.GetScreen();
        EXPECT_EQ(screen.GetCheckRounds(), (std::vector<std::int32_t> {0, 7}));
        LegacyNet::CGameNetTickMessage tick;
        tick.GameTime = 0.0;
        // Drops the events sent while the match started, so the count covers just the two ticks.
        sent.clear();
        // Before the first round: round 0 is checked once.
        screen.HandleGameNetTick(1, tick);
        screen.HandleGameNetTick(1, tick);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "roundTimeCheck"), 1) << matchIndex;
        EXPECT_EQ(screen.GetCheckRounds(), (std::vector<std::int32_t> {7}));
    }
    EXPECT_EQ(Analytics::Settings::round_time_check, (std::vector<std::int32_t> {0, 7}));
    // The sink refers to the local list of names and would outlive it, so it is removed before the
    // function returns.
    QFAnalytics::Instance()->SetEventSink(nullptr);
    Analytics::Settings::round_time_check = saved;
}
// The timing report counts the match's running time in milliseconds, from the first frame that steps it.
TEST(MatchScreenStart, TheRoundTimingReportGivesTheMatchDurationInMilliseconds)
{
    const std::vector<std::int32_t> saved = Analytics::Settings::round_time_check;
    Analytics::Settings::round_time_check = {0};
    std::vector<std::pair<std::string, std::string>> values;
    // Other events pass through the same sink, so only the values of the timing report are kept,
    // and a later report would replace an earlier one.
    QFAnalytics::Instance()->SetEventSink([&values](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "roundTimeCheck")
            values = event.GetValues();
    });
    CTempFolder folder {"zg_screen_duration"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CGameScreen &screen = match.GetScreen();
    GameTime frame;
    frame.elapsed = CGameScreen::kStepSeconds;
    // The duration comes from the totals, counted from the first frame: 43.0 - 40.0 is 3 s,
    // reported as 3000. The starting total of 40 shows that time before the match is not counted,
    // and the elapsed time stays at one step although the totals jump.
    for (const double total : {40.0, 40.5, 43.0})
    {
        frame.total = total;
        screen.Process(frame);
    }
    screen.HandleGameNetTick(1, LegacyNet::CGameNetTickMessage());
    // The sink and the setting are put back before the checks, which need only the values already
    // copied.
    QFAnalytics::Instance()->SetEventSink(nullptr);
    Analytics::Settings::round_time_check = saved;
    // A missing key gives "(none)", so a failure tells an absent value from an empty one. If no
    // report was sent, all three checks show it.
    const auto value = [&values](const std::string &key) {
        const auto found = std::find_if(values.begin(), values.end(), [&key](const auto &pair) { return pair.first == key; });
        return found != values.end() ? found->second : std::string("(none)");
    };
    EXPECT_EQ(value("game_duration"), "3000");
    EXPECT_EQ(value("myRound"), "0");
    EXPECT_EQ(value("opponentRound"), "0");
}
} // namespace MatchScreenStartTestDetail
