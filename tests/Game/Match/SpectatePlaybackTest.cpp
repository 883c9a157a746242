#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchReplayFile.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/TempFolder.h"

#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The fixture matches' replay files, as the runner wrote them, under the source folder: the opponent's command
// list against an idle side, and the local player's builds, upgrades, sends and panel actions.
constexpr const char *kReplayFile = "tests/Data/Match/command_list.replay";
constexpr const char *kActionsReplayFile = "tests/Data/Match/local_actions.replay";
constexpr std::uint64_t kSpectateStepLimit = 60ull * 60ull * 30ull;

struct SSpectatedStep
{
    std::uint64_t step;
    std::array<SSideHash, 2> sides;
    bool operator==(const SSpectatedStep &) const = default;
};

SMatchStart SpectateStart(const char *file)
{
    SMatchStart start;
    start.spectate = file;
    return start;
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both sides' hashes at each step of a spectated run.
class CSpectatedRun
{
public:
    explicit CSpectatedRun(const std::string &scratch, SMatchRecording *record = nullptr,
                           const char *file = kReplayFile)
          : match(QF_SOURCE_DIR, scratch, SpectateStart(file), record)
    {
        match.SetStepObserver(
            [this](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
                steps.push_back({step, sides});
            });
    }
    // Frames of one step of frame time until the run has counted the steps (or the match is over).
    void RunSteps(std::uint64_t count)
    {
        const std::uint64_t until = match.GetSpectatedSteps() + count;
        for (std::uint64_t frame = 0;
             frame < kSpectateStepLimit && match.GetSpectatedSteps() < until && !match.IsOver(); ++frame)
            match.RunFrame(1);
    }
    void RunFrames(std::size_t count)
    {
        for (std::size_t frame = 0; frame < count && !match.IsOver(); ++frame)
            match.RunFrame(1);
    }

    CHeadlessMatch match;
    std::vector<SSpectatedStep> steps;
};

// Both sides' round generator seeds (the first ones, until a round start brings the host's).
std::array<std::int32_t, 2> RoundSeeds(const CHeadlessMatch &match)
{
    std::array<std::int32_t, 2> seeds {};
    for (std::int32_t side = 0; side < 2; ++side)
        seeds[static_cast<std::size_t>(side)] = match.GetScreen().GetBundle(side)->m_pRoundFactory->GetSeed();
    return seeds;
}

// The fixture's match played on this device to its end (recorded when a recording is given): its steps, 0 when
// it did not end; lives, when given, takes the local side's lives at the end.
std::uint64_t PlayFixture(const std::string &scratch, const char *fixture, SMatchStart &start, SMatchRecording *record,
                          std::int32_t *lives = nullptr)
{
    std::vector<SLocalCommand> commands;
    if (!MatchFixture(fixture, start, &commands))
        return 0;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch, start, record);
    for (const SLocalCommand &command : commands)
        match.QueueCommand(command);
    match.RunToEnd(1, kSpectateStepLimit);
    if (lives != nullptr)
        *lives = match.GetScreen().GetGame(start.localSide)->GetGameProfile()->m_lives;
    return match.IsOver() ? match.GetStepCount() : 0;
}

class SpectatePlaybackTest : public testing::Test
{
protected:
    CTempFolder m_folder{"zg_spectate"};
};
} // namespace

// The replay files are the fixture matches': each side's stream opens with its four hand-shake records, then
// holds what that side sent, at its step / 60 s.
TEST_F(SpectatePlaybackTest, TheFixtureReplayFilesAreTheHelpersFilesOfTheFixtureMatches)
{
    for (const auto &[fixture, file] :
         {std::pair{"command_list", kReplayFile}, std::pair{"local_actions", kActionsReplayFile}})
    {
        SCOPED_TRACE(fixture);
        SMatchStart start;
        SMatchRecording record;
        ASSERT_NE(PlayFixture(m_folder.Path().string(), fixture, start, &record), 0u);
        const std::string written = WriteReplayFile(record);
        EXPECT_EQ(written, ReadText(std::string(QF_SOURCE_DIR) + "/" + file))
            << "the fixture's replay file is made again with the runner; see tools/match_runner/MatchRunnerMain.cpp";
        std::string header;
        ASSERT_TRUE(ReadReplayFileHeader(written, header));
        EXPECT_EQ(header, "{\"metadata\":" + ReplayFileMetadata(start) + "}");
        EXPECT_FALSE(ReadReplayFileHeader(written.substr(0, header.size()), header)) << "cut inside its header";
    }
}

// A watched replay ends where its match ended: at the step the losing side's lives reached 0, that side
// marked the loser, not once its streams have run out.
TEST_F(SpectatePlaybackTest, AWatchedReplayEndsAtTheStepItsMatchEndedWithTheLoserMarked)
{
    struct SStops : CObserver<CStopSpectatingEvent>
    {
        void HandleEvent(CStopSpectatingEvent *event, bool &) override { stops.push_back({event->m_reason, event->m_winner}); }
        std::vector<std::pair<std::uint32_t, std::int32_t>> stops;
    };
    for (const auto &[fixture, file] :
         {std::pair{"command_list", kReplayFile}, std::pair{"local_actions", kActionsReplayFile}})
    {
        SCOPED_TRACE(fixture);
        SMatchStart start;
        std::int32_t lives = -1;
        const std::uint64_t playedSteps = PlayFixture(m_folder.Path().string(), fixture, start, nullptr, &lives);
        ASSERT_NE(playedSteps, 0u);
        ASSERT_EQ(lives, 0) << "the local side lost";
        CSpectatedRun watched(m_folder.Path().string(), nullptr, file);
        SStops stops;
        stops.Subscribe(watched.match.GetScreen().GetSystemPointers()->m_pEventManager);
        watched.RunSteps(kSpectateStepLimit);
        EXPECT_EQ(watched.match.GetSpectatedSteps(), playedSteps);
        EXPECT_TRUE(watched.match.GetScreen().GetGame(0)->IsMatchOver());
        EXPECT_EQ(stops.stops, (std::vector<std::pair<std::uint32_t, std::int32_t>> {{1u, 1}}))
            << "side 0 ran out of lives: side 1 won";
    }
}

// Played through the match screen's spectating entry (no local side, one step of frame time a frame), the
// replay file gives the golden hashes the runner wrote in a process of its own, run after run.
TEST_F(SpectatePlaybackTest, TheFixtureReplayFileSpectatedGivesTheGoldenHashes)
{
    std::vector<SSpectatedStep> golden;
    std::ifstream in(std::string(ZG_MATCH_DATA) + "/watched_command_list.hashes");
    ASSERT_TRUE(in) << "no golden file; see tools/match_runner/MatchRunnerMain.cpp";
    for (std::string line; std::getline(in, line);)
    {
        SSpectatedStep entry{};
        ASSERT_TRUE(ParseStepHashes(line, entry.step, entry.sides)) << line;
        golden.push_back(entry);
    }
    ASSERT_GT(golden.size(), 600u);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        CSpectatedRun spectated(m_folder.Path().string());
        ASSERT_EQ(spectated.match.GetStartError(), "");
        EXPECT_EQ(spectated.match.GetScreen().GetPacket().sideIndex, -1);
        spectated.RunSteps(kSpectateStepLimit);
        EXPECT_TRUE(spectated.match.IsOver());
        ASSERT_EQ(spectated.steps.size(), golden.size());
        for (std::size_t i = 0; i < golden.size(); ++i)
            if (!(spectated.steps[i] == golden[i]))
            {
                ADD_FAILURE() << "step " << golden[i].step << ": "
                              << FirstDifference(golden[i].sides, spectated.steps[i].sides);
                break;
            }
    }
}

// The local player's actions at speed 2, then 10, then a pause and speed 1 again: the recording replays to its own
// hashes, and the speed changes which step a message lands in, so they are not the 1x file's.
TEST_F(SpectatePlaybackTest, ARecordingWithSpeedChangesAndAPauseReplaysToItsOwnHashes)
{
    SMatchRecording record;
    record.hashEvery = 1;
    std::vector<SSpectatedStep> live;
    {
        CSpectatedRun spectated(m_folder.Path().string(), &record, kActionsReplayFile);
        ASSERT_EQ(spectated.match.GetStartError(), "");
        spectated.RunFrames(120);
        spectated.match.SetPlaybackSpeed(2.0f);
        spectated.RunFrames(120);
        spectated.match.SetPlaybackSpeed(10.0f);
        spectated.RunFrames(60);
        const std::uint64_t before = spectated.match.GetSpectatedSteps();
        spectated.match.SetPlaybackSpeed(0.0f);
        spectated.RunFrames(30);
        EXPECT_EQ(spectated.match.GetSpectatedSteps(), before) << "paused";
        spectated.match.SetPlaybackSpeed(1.0f);
        spectated.RunFrames(300);
        EXPECT_EQ(before, 120u + 240u + 600u);
        live = spectated.steps;
    }
    ASSERT_EQ(record.playback.size(), 4u);
    SMatchRecording replay;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(record), replay, error)) << error;
    ASSERT_EQ(replay.playback.size(), 4u);
    EXPECT_EQ(replay.playback[1].speed, 10.0f);
    EXPECT_EQ(replay.playback[2].frame, 300u);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), SMatchStart(), nullptr, &replay);
        std::vector<SSpectatedStep> replayed;
        match.SetStepObserver(
            [&replayed](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
                replayed.push_back({step, sides});
            });
        match.RunRecordedFrames(kSpectateStepLimit);
        EXPECT_EQ(match.GetDepartureStep(), 0u) << match.GetDeparturePart();
        EXPECT_EQ(match.GetUncheckedHashes(), 0u);
        EXPECT_EQ(replayed, live);
    }

    // The 1x run of the same steps.
    CSpectatedRun plain(m_folder.Path().string(), nullptr, kActionsReplayFile);
    plain.RunSteps(live.size());
    ASSERT_GE(plain.steps.size(), live.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < live.size(); ++i)
        differing += plain.steps[i] == live[i] ? 0 : 1;
    EXPECT_GT(differing, 0u) << "the speed changes which step a message lands in";
}

// A watched match draws its first seeds from its id, as the players' devices and every watcher do: the same
// streams under another id seed the rounds (those past the defined ones are generated from the seed)
// otherwise. A recording names the id and replays under it.
TEST_F(SpectatePlaybackTest, TheMatchIdSeedsTheWatchedMatchAndItsRecordingKeepsIt)
{
    constexpr std::uint64_t kSteps = 900;
    SMatchRecording record;
    record.hashEvery = 1;
    std::vector<SSpectatedStep> named;
    std::array<std::int32_t, 2> namedSeeds {};
    {
        SMatchStart start = SpectateStart(kActionsReplayFile);
        start.spectateMatchId = "match-1";
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start, &record);
        ASSERT_EQ(match.GetStartError(), "");
        match.SetStepObserver([&named](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            named.push_back({step, sides});
        });
        for (std::uint64_t frame = 0; frame < kSpectateStepLimit && match.GetSpectatedSteps() < kSteps; ++frame)
        {
            match.RunFrame(1);
            if (frame == 0)
                namedSeeds = RoundSeeds(match);
        }
    }
    CSpectatedRun unnamed(m_folder.Path().string(), nullptr, kActionsReplayFile);
    unnamed.RunSteps(1);
    const std::array<std::int32_t, 2> unnamedSeeds = RoundSeeds(unnamed.match);
    unnamed.RunSteps(kSteps - 1);
    ASSERT_EQ(named.size(), kSteps);
    ASSERT_EQ(unnamed.steps.size(), kSteps);
    EXPECT_NE(namedSeeds, unnamedSeeds) << "the rounds' first seeds differ with the match id";

    SMatchRecording replay;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(record), replay, error)) << error;
    EXPECT_EQ(replay.start.spectateMatchId, "match-1");
    CHeadlessMatch again(QF_SOURCE_DIR, m_folder.Path().string(), SMatchStart(), nullptr, &replay);
    again.RunRecordedFrames(kSpectateStepLimit);
    EXPECT_EQ(again.GetDepartureStep(), 0u) << again.GetDeparturePart();
    EXPECT_EQ(again.GetUncheckedHashes(), 0u);
    // A spectate line with more than a file and an id does not read.
    std::string text = WriteRecording(record);
    text.replace(text.find("spectate "), 9, "spectate a b ");
    EXPECT_FALSE(ReadRecording(text, replay, error));
}

// The spectator's restart: both streams rewound and the match screen opened again; it plays from step 0 to the
// same hashes, and a recording of it replays.
TEST_F(SpectatePlaybackTest, AfterARestartTheMatchReplaysFromItsFirstStepToTheSameHashes)
{
    SMatchRecording record;
    CSpectatedRun spectated(m_folder.Path().string(), &record);
    ASSERT_EQ(spectated.match.GetStartError(), "");
    spectated.RunSteps(1500);
    const std::vector<SSpectatedStep> first = spectated.steps;
    ASSERT_EQ(first.size(), 1500u);
    spectated.steps.clear();
    spectated.match.RestartSpectating();
    EXPECT_EQ(spectated.match.GetScreen().GetStepCount(), 0u);
    spectated.RunSteps(1500);
    ASSERT_EQ(spectated.steps.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(spectated.steps[i].step, first[i].step + 1500u) << "steps count on across the restart";
        ASSERT_EQ(spectated.steps[i].sides, first[i].sides) << "step " << first[i].step;
    }

    SMatchRecording replay;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(record), replay, error)) << error;
    ASSERT_EQ(replay.playback.size(), 1u);
    EXPECT_TRUE(replay.playback[0].restart);
    CHeadlessMatch again(QF_SOURCE_DIR, m_folder.Path().string(), SMatchStart(), nullptr, &replay);
    again.RunRecordedFrames(kSpectateStepLimit);
    EXPECT_EQ(again.GetDepartureStep(), 0u) << again.GetDeparturePart();
    EXPECT_EQ(again.GetUncheckedHashes(), 0u);
}

// A start whose replay file is missing, damaged or one-sided is refused with its reason.
TEST_F(SpectatePlaybackTest, AnUnreadableReplayFileIsRefusedAtTheStart)
{
    const std::string folder = m_folder.Path().string();
    const std::string good = ReadText(std::string(QF_SOURCE_DIR) + "/" + kReplayFile);
    ASSERT_FALSE(good.empty());
    struct SCase
    {
        const char *what;
        std::string data; // empty: no file
        const char *error;
    };
    std::string noMetadata = good;
    noMetadata.replace(4, 11, "{\"other\":  ");
    const std::vector<SCase> cases = {
        {"no file", "", "no readable replay file"},
        {"three bytes", "abc", "has no header"},
        {"a header without metadata", noMetadata, "holds no metadata"},
        {"cut after the header",
         good.substr(0, 4 + (std::size_t(std::uint8_t(good[0])) | std::size_t(std::uint8_t(good[1])) << 8)),
         "streams are not both ready"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/case.replay";
        std::remove(path.c_str());
        if (!c.data.empty())
            std::ofstream(path, std::ios::binary) << c.data;
        SMatchStart start;
        start.spectate = path;
        CHeadlessMatch match(QF_SOURCE_DIR, folder, start);
        EXPECT_NE(match.GetStartError().find(c.error), std::string::npos) << match.GetStartError();
        EXPECT_TRUE(match.IsOver());
        EXPECT_EQ(match.RunFrame(1), 0);
    }
}
