// Runs a match headless: a named fixture or a recording, with a number of steps per frame (a replay without
// one runs its recorded frames), until a side has lost or the step limit. Writes the per-step hash file and
// the match's recording (with both sides' hashes every --hash-every steps) when asked. A replay checks itself
// against its recording: it stops at the first step whose hashes or sent records depart and exits with 3,
// naming the step and the part; a start that does not load exits with 1.
//
//   zg_match_runner --source DIR (--fixture NAME | --replay FILE | --spectate FILE) [--steps-per-frame N]
//                   [--step-limit N] [--hashes OUT] [--record OUT] [--hash-every N] [--replay-file OUT]
//
// --spectate plays a replay file (the game's replay data, under the source folder or absolute) as a spectator
// does, both sides from its two streams, one step of frame time a frame (or --steps-per-frame); a recording of
// it (--record) keeps the spectator's speed changes and restarts and replays with --replay. --replay-file writes
// the replay file of the run's recording (each side's sent records as its stream). --speed FRAME:FACTOR (any
// number of them, in frame order) sets a spectated match's playback speed before that frame, as the HUD's speed
// and pause buttons do (0 holds it).
//
// The golden hash files of the tests are made with (from the source folder, after a build):
//   build/normal/tests/zg_match_runner --source . --fixture command_list --hashes tests/Data/Match/command_list.hashes
// and the golden recordings with (card_tower the same way, new_player_opponent with --step-limit 2400):
//   build/normal/tests/zg_match_runner --source . --fixture local_actions --record tests/Data/Match/local_actions.zgrec
// the fixture match's replay file and its spectated hashes with:
//   build/normal/tests/zg_match_runner --source . --fixture command_list --replay-file tests/Data/Match/command_list.replay
//   build/normal/tests/zg_match_runner --source . --spectate tests/Data/Match/command_list.replay
//       --hashes tests/Data/Match/watched_command_list.hashes
// and the spectated recording with speed changes and a pause with:
//   build/normal/tests/zg_match_runner --source . --spectate tests/Data/Match/local_actions.replay --speed 120:2
//       --speed 240:10 --speed 300:0 --speed 330:1 --record tests/Data/Match/watched_speeds.zgrec
// (local_actions.replay with --fixture local_actions --replay-file as command_list.replay), then the local
// servers' copies of both replay files with python3 tools/make_fixture_replays.py and the new player's
// recorded opponent from its recording with python3 tools/make_new_player_game.py.
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchReplayFile.h"

#include "Platform/Shared/DebugStream.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// The match's log lines, to the error stream.
class CErrorStreamLog : public ILoggingComponent
{
public:
    void Write(const char *line) override { std::fprintf(stderr, "%s\n", line); }
};

int Usage()
{
    std::fprintf(stderr, "usage: zg_match_runner --source DIR (--fixture NAME | --replay FILE | --spectate FILE)"
                         " [--steps-per-frame N] [--step-limit N] [--hashes OUT] [--record OUT] [--hash-every N]"
                         " [--replay-file OUT] [--speed FRAME:FACTOR ...]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    std::string source, fixture, replayPath, hashesPath, recordPath, spectatePath, replayFilePath;
    std::vector<SPlaybackChange> speeds;
    bool speedsBad = false;
    long stepsPerFrame = 0; // 0: 1, or a replay's recorded frames
    unsigned long hashEvery = SMatchRecording::kDefaultHashEvery;
    unsigned long long stepLimit = 60ull * 60ull * 60ull;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--source")
            source = value;
        else if (option == "--fixture")
            fixture = value;
        else if (option == "--replay")
            replayPath = value;
        else if (option == "--spectate")
            spectatePath = value;
        else if (option == "--replay-file")
            replayFilePath = value;
        else if (option == "--speed")
        {
            SPlaybackChange change;
            char *end = nullptr;
            change.frame = std::strtoull(value.c_str(), &end, 10);
            change.speed = *end == ':' ? std::strtof(end + 1, &end) : -1.0f;
            speedsBad = speedsBad || *end != '\0' || !(change.speed >= 0.0f && change.speed <= 100.0f) ||
                        (!speeds.empty() && change.frame < speeds.back().frame);
            speeds.push_back(change);
        }
        else if (option == "--hashes")
            hashesPath = value;
        else if (option == "--record")
            recordPath = value;
        else if (option == "--steps-per-frame")
            stepsPerFrame = std::strtol(value.c_str(), nullptr, 10);
        else if (option == "--step-limit")
            stepLimit = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--hash-every")
            hashEvery = std::strtoul(value.c_str(), nullptr, 10);
        else
            return Usage();
    }
    const int sources = (fixture.empty() ? 0 : 1) + (replayPath.empty() ? 0 : 1) + (spectatePath.empty() ? 0 : 1);
    if (argc % 2 == 0 || source.empty() || sources != 1 || stepsPerFrame < 0 || stepsPerFrame > 6 ||
        hashEvery > 1000000 || speedsBad || (!speeds.empty() && spectatePath.empty()))
        return Usage();
    if (stepsPerFrame == 0 && replayPath.empty())
        stepsPerFrame = 1;

    SMatchStart start;
    std::vector<SLocalCommand> commands;
    SMatchRecording replay;
    if (!replayPath.empty())
    {
        std::ifstream in(replayPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in || !ReadRecording(text.str(), replay, error))
        {
            std::fprintf(stderr, "%s: %s\n", replayPath.c_str(), in ? error.c_str() : "cannot read");
            return 1;
        }
    }
    else if (!spectatePath.empty())
    {
        start.spectate = spectatePath;
    }
    else if (!MatchFixture(fixture, start, &commands))
    {
        std::fprintf(stderr, "no fixture '%s'\n", fixture.c_str());
        return 1;
    }

    CErrorStreamLog log;
    CDebugStream::Instance()->AddComponent(&log);
    struct SDetach
    {
        CErrorStreamLog &log;
        ~SDetach() { CDebugStream::Instance()->RemoveComponent(&log); }
    } detach {log};
    char scratch[] = "/tmp/zg_match_runner.XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return 1;
    SMatchRecording record;
    record.hashEvery = static_cast<std::uint32_t>(hashEvery);
    std::ofstream hashes;
    if (!hashesPath.empty())
        hashes.open(hashesPath, std::ios::binary);
    std::uint64_t steps = 0;
    bool seedsMissing = false;
    std::string startError;
    std::uint64_t departureStep = 0;
    std::string departurePart;
    std::size_t unchecked = 0;
    {
        const bool recording = !recordPath.empty() || !replayFilePath.empty();
        CHeadlessMatch match(source, scratch, start, recording ? &record : nullptr,
                             replayPath.empty() ? nullptr : &replay);
        if (hashes.is_open())
            match.SetStepObserver([&hashes](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
                hashes << FormatStepHashes(step, sides) << '\n';
            });
        for (const SLocalCommand &command : commands)
            match.QueueCommand(command);
        startError = match.GetStartError();
        if (startError.empty() && !speeds.empty())
        {
            // Frames of the given steps with the speed changes before theirs; a held playback runs no step, so
            // the frames are bounded too.
            std::size_t next = 0;
            for (std::uint64_t frame = 0; !match.IsOver() && steps < stepLimit && frame < stepLimit; ++frame)
            {
                for (; next < speeds.size() && speeds[next].frame <= frame; ++next)
                    match.SetPlaybackSpeed(speeds[next].speed);
                steps += static_cast<std::uint64_t>(match.RunFrame(static_cast<std::int32_t>(stepsPerFrame)));
            }
        }
        else if (startError.empty())
            steps = stepsPerFrame == 0 ? match.RunRecordedFrames(stepLimit)
                                       : match.RunToEnd(static_cast<std::int32_t>(stepsPerFrame), stepLimit);
        seedsMissing = match.RanOutOfSeeds();
        departureStep = match.GetDepartureStep();
        departurePart = match.GetDeparturePart();
        unchecked = match.GetUncheckedHashes();
        std::printf("steps %llu over %d\n", static_cast<unsigned long long>(steps), match.IsOver() ? 1 : 0);
    }
    std::error_code removed;
    std::filesystem::remove_all(scratch, removed);
    if (!recordPath.empty())
    {
        std::ofstream out(recordPath, std::ios::binary);
        out << WriteRecording(record);
    }
    if (!replayFilePath.empty())
    {
        std::ofstream out(replayFilePath, std::ios::binary);
        out << WriteReplayFile(record);
    }
    if (!startError.empty())
    {
        std::fprintf(stderr, "the match does not start: %s\n", startError.c_str());
        return 1;
    }
    if (departureStep != 0)
    {
        std::fprintf(stderr, "the replay departs from its recording at step %llu: %s\n",
                     static_cast<unsigned long long>(departureStep), departurePart.c_str());
        return 3;
    }
    if (unchecked != 0 && steps < stepLimit)
    {
        std::fprintf(stderr, "the replay ended at step %llu before %zu recorded hashes\n",
                     static_cast<unsigned long long>(steps), unchecked);
        return 3;
    }
    if (seedsMissing)
    {
        std::fprintf(stderr, "the replay asked for more seeds than were recorded\n");
        return 1;
    }
    return 0;
}
