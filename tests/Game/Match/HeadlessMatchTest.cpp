#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/LogCapture.h"
#include "Framework/Quillframe/Graphics/Render/RenderTestHelpers.h"
#include "Support/TempFolder.h"

#include "Analytics/QFAnalytics.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Long enough for every fixture to end; a match that does not is a failure, not a hang.
constexpr std::uint64_t kMatchStepLimit = 60ull * 60ull * 30ull;

// A golden recording of tests/Data/Match, read and checked.
bool HmtReadGolden(const char *file, SMatchRecording &golden, std::string &error)
{
    std::ifstream in(std::string(ZG_MATCH_DATA) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ReadRecording(text.str(), golden, error);
}

// A replay that followed its recording to the match's end.
void HmtExpectFollowed(const CHeadlessMatch &match)
{
    EXPECT_EQ(match.GetDepartureStep(), 0u) << match.GetDeparturePart();
    EXPECT_EQ(match.GetUncheckedHashes(), 0u);
    EXPECT_FALSE(match.RanOutOfSeeds());
    EXPECT_TRUE(match.IsOver());
}

struct SStepHashes
{
    std::uint64_t step;
    std::array<SSideHash, 2> sides;
};

// Runs the match to its end, keeping every step's hashes.
std::vector<SStepHashes> RunMatch(const std::string &scratch, const SMatchStart &start, std::int32_t stepsPerFrame,
                                  SMatchRecording *record = nullptr, const SMatchRecording *replay = nullptr,
                                  bool *over = nullptr)
{
    std::vector<SStepHashes> steps;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch, start, record, replay);
    match.SetStepObserver([&steps](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
        steps.push_back({step, sides});
    });
    match.RunToEnd(stepsPerFrame, kMatchStepLimit);
    EXPECT_FALSE(match.RanOutOfSeeds());
    EXPECT_EQ(match.GetUnappliedMessages(), 0u);
    EXPECT_EQ(match.GetDepartureStep(), 0u) << match.GetDeparturePart();
    EXPECT_EQ(match.GetStartError(), "");
    if (over != nullptr)
        *over = match.IsOver();
    return steps;
}

// Empty when alike; else the first step and part that differ. Runs of different frame sizes end within one
// frame of each other: the last frame runs its steps past the match's end.
std::string CompareRuns(const std::vector<SStepHashes> &expected, const std::vector<SStepHashes> &actual,
                        std::size_t overrun = 0)
{
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    {
        if (expected[i].step != actual[i].step)
            return "step numbers differ at entry " + std::to_string(i);
        const std::string part = FirstDifference(expected[i].sides, actual[i].sides);
        if (!part.empty())
            return "step " + std::to_string(expected[i].step) + ": " + part;
    }
    const std::size_t longer = std::max(expected.size(), actual.size());
    if (longer - std::min(expected.size(), actual.size()) > overrun)
        return "runs of " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + " steps";
    return {};
}

// The golden per-step hashes of a fixture, as the match runner wrote them in a process of its own.
std::vector<SStepHashes> ReadGoldenHashes(const std::string &name)
{
    std::vector<SStepHashes> expected;
    std::ifstream golden(std::string(ZG_MATCH_DATA) + "/" + name + ".hashes");
    EXPECT_TRUE(golden) << "no golden file; see tools/match_runner/MatchRunnerMain.cpp";
    for (std::string line; std::getline(golden, line);)
    {
        SStepHashes entry {};
        EXPECT_TRUE(ParseStepHashes(line, entry.step, entry.sides)) << line;
        expected.push_back(entry);
    }
    return expected;
}

// Replays the recording read back from its text form, its frames as recorded; the replay's hashes. A departure
// fails the test. The set-up runs on the replay before its first frame.
std::vector<SStepHashes> ReplayThroughText(const std::string &scratch, const SMatchRecording &recording,
                                           const std::function<void(CHeadlessMatch &)> &setUp = {})
{
    std::vector<SStepHashes> replayed;
    SMatchRecording read;
    std::string error;
    EXPECT_TRUE(ReadRecording(WriteRecording(recording), read, error)) << error;
    CHeadlessMatch replay(QF_SOURCE_DIR, scratch, read.start, nullptr, &read);
    if (setUp)
        setUp(replay);
    replay.SetStepObserver([&replayed](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
        replayed.push_back({step, sides});
    });
    replay.RunRecordedFrames(kMatchStepLimit);
    EXPECT_EQ(replay.GetDepartureStep(), 0u) << replay.GetDeparturePart();
    return replayed;
}

class HeadlessMatchTest : public testing::Test
{
protected:
    CTempFolder m_folder {"zg_headless"};
};
} // namespace

TEST(MatchStateHash, StepLinesReadBackAndNameTheFirstDifferingPart)
{
    std::array<SSideHash, 2> sides;
    for (std::size_t part = 0; part < kHashPartCount; ++part)
    {
        sides[0].parts[part] = static_cast<std::uint32_t>(0x1000 + part);
        sides[1].parts[part] = static_cast<std::uint32_t>(0xfeed0000u + part);
    }
    std::uint64_t step = 0;
    std::array<SSideHash, 2> read;
    ASSERT_TRUE(ParseStepHashes(FormatStepHashes(42, sides), step, read));
    EXPECT_EQ(step, 42u);
    EXPECT_EQ(read, sides);
    EXPECT_EQ(FirstDifference(sides, read), "");

    read[1].parts[static_cast<std::size_t>(eHashPart::Towers)] ^= 1;
    EXPECT_EQ(FirstDifference(sides, read), "side 1 part towers");
    read[0].parts[static_cast<std::size_t>(eHashPart::Zorbs)] ^= 1;
    EXPECT_EQ(FirstDifference(sides, read), "side 0 part zorbs");

    const std::string tooLong = FormatStepHashes(1, sides) + " 00000000";
    for (const std::string &bad : {std::string(), std::string("x"), std::string("1 0000"), std::string("1 zzzzzzzz"), tooLong})
        EXPECT_FALSE(ParseStepHashes(bad, step, read)) << bad;
}

TEST(MatchRecording, AWrittenRecordingReadsBackAsItWas)
{
    SMatchRecording recording;
    ASSERT_TRUE(MatchFixture("command_list", recording.start));
    recording.seeds = {7, 8, 2147483646u};
    recording.frames = {1, 3, 6, 0};
    recording.messages = {{0, 0, false, std::string("\x01\x00\xff", 3)}, {4, 1, true, "GE"}, {10, 0, false, ""}};
    recording.commands = {{2, "build", "ZadiDaviv", 60.0f, -50.5f, 0, 0},
                          {9, "upgrade", "", 0.0f, 0.0f, 3, 1},
                          {9, "send", "RedGroup1", 0.0f, 0.0f, 0, 0},
                          {9, "power", "TowerPower_Boost", -3.5f, 2.0f, 0, 0, 1},
                          {10, "claim", "", 0.0f, 0.0f, 0, 0, 0, 18446744073709551615ull},
                          {10, "touch", "", 7.0f, -8.0f, 0, 0, 0, 0, 4, true},
                          {10, "ability", "", 0.0f, 0.0f, 5, 1, 2}};
    SLocalCommand panel;
    panel.step = 10;
    panel.action = "panel";
    panel.panel.kind = SPanelAction::eKind::CardPower;
    panel.panel.name = "Two words";
    panel.panel.camo = true;
    panel.panel.slot = 4;
    panel.panel.towerId = 4294967295u;
    panel.panel.targetSide = 1;
    panel.panel.a = CVec2(12.5f, -3.0f);
    panel.panel.b = CVec2(-0.25f, 1e9f);
    panel.panel.restartCooldown = true;
    recording.commands.push_back(panel);
    recording.hashEvery = 5;
    recording.hashes.resize(2);
    recording.hashes[0].step = 5;
    recording.hashes[0].sides[1].parts[3] = 0xdeadbeefu;
    recording.hashes[1].step = 10;
    const std::string text = WriteRecording(recording);

    SMatchRecording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(text, read, error)) << error;
    EXPECT_EQ(WriteRecording(read), text);
    EXPECT_EQ(read.start.rulesJson, recording.start.rulesJson);
    EXPECT_EQ(read.seeds, recording.seeds);
    EXPECT_EQ(read.frames, recording.frames);
    ASSERT_EQ(read.messages.size(), 3u);
    EXPECT_EQ(read.messages[0].bytes, std::string("\x01\x00\xff", 3));
    EXPECT_TRUE(read.messages[1].received);
    ASSERT_EQ(read.commands.size(), 8u);
    const SPanelAction &readPanel = read.commands[7].panel;
    EXPECT_EQ(readPanel.kind, SPanelAction::eKind::CardPower);
    EXPECT_EQ(readPanel.name, "Two words");
    EXPECT_TRUE(readPanel.camo);
    EXPECT_FALSE(readPanel.regen);
    EXPECT_EQ(readPanel.slot, 4);
    EXPECT_EQ(readPanel.towerId, 4294967295u);
    EXPECT_EQ(readPanel.targetSide, 1);
    EXPECT_EQ(readPanel.a.y, -3.0f);
    EXPECT_EQ(readPanel.b.y, 1e9f);
    EXPECT_TRUE(readPanel.restartCooldown);
    EXPECT_EQ(read.commands[0].y, -50.5f);
    EXPECT_EQ(read.commands[3].targetSide, 1);
    EXPECT_EQ(read.commands[3].x, -3.5f);
    EXPECT_EQ(read.commands[4].collectable, 18446744073709551615ull);
    EXPECT_EQ(read.commands[5].touchMode, 4);
    EXPECT_TRUE(read.commands[5].released);
    EXPECT_EQ(read.commands[6].towerId, 5);
    EXPECT_EQ(read.commands[6].path, 1);
    EXPECT_EQ(read.commands[6].targetSide, 2);
    EXPECT_EQ(read.commands[2].tower, "RedGroup1");
    EXPECT_EQ(read.commands[1].towerId, 3);
    EXPECT_EQ(read.hashEvery, 5u);
    ASSERT_EQ(read.hashes.size(), 2u);
    EXPECT_EQ(read.hashes[0].sides, recording.hashes[0].sides);
    EXPECT_EQ(read.hashes[1].step, 10u);
}

TEST(MatchRecording, RecordingsThatDoNotFitAreRefusedWithTheirLine)
{
    const std::string head = "zgrec 1\nmetrics 480 320 3f800000\n";
    const struct
    {
        std::string text;
        const char *reason;
    } cases[] = {
        {"", "empty"},
        {"zgrec 2\n", "not a match recording"},
        {"zgrec 1\nend\n", "no metrics"},
        {"zgrec 1\nmetrics 1024 768 3f800000\nend\n", "other simulation metrics"},
        {head + "frame 7\nend\n", "bad frame"},
        {head + "frame 1\nsent 2 0 00\nend\n", "outside the recorded steps"},
        {head + "frame 2\nsent 2 0 00\nsent 1 0 00\nend\n", "out of order"},
        {head + "frame 1\nreceived 1 2 00\nend\n", "bad message"},
        {head + "frame 1\nreceived 1 0 0g\nend\n", "bad message bytes"},
        {head + "frame 1\nreceived 1 0 000\nend\n", "bad message bytes"},
        {head + "frame 1\nreceived 1 0 0301 XY\nend\n", "bad message"},
        {head + "frame 1\nreceived 1 0 030100 PD\nend\n", "bad defeat message"},
        {head + "defeats self\nend\n", "bad defeats"},
        {head + "frame 1\nreceived 1 0 00 GONE\nend\n", "bad notice"},
        {head + "map ../../etc\nend\n", "bad map name"},
        {head + "mode /abs.mode\nend\n", "bad mode name"},
        {head + "rules [1]\nend\n", "no JSON object"},
        {head + "local 2\nend\n", "bad local side"},
        {head + "seed -1\nend\n", "bad seed"},
        {head + "seed 99999999999\nend\n", "bad seed"},
        {head + "sync 1 3f80 4\nend\n", "bad sync"},
        {head + "frame 1\n", "no end"},
        {head + "end\nframe 1\n", "after end"},
        {head + "what 1\nend\n", "unknown item"},
        {head + "frame 1\ncommand 2 upgrade 1 0\nend\n", "bad command step"},
        {head + "frame 2\ncommand 1 upgrade 1 2\nend\n", "bad upgrade command"},
        {head + "frame 2\ncommand 1 build ../x 0 0\nend\n", "bad build command"},
        {head + "frame 2\ncommand 1 build Z 7fc00000 00000000\nend\n", "bad build command"},
        {head + "frame 2\ncommand 1 send ../Red\nend\n", "bad send command"},
        {head + "frame 2\ncommand 1 send\nend\n", "bad send command"},
        {head + "frame 2\ncommand 1 sell 1\nend\n", "unknown command"},
        {head + "frame 2\ncommand 1 power P 00000000 00000000 2\nend\n", "bad power command"},
        {head + "frame 2\ncommand 1 power ../P 00000000 00000000 0\nend\n", "bad power command"},
        {head + "frame 2\ncommand 1 claim -1\nend\n", "bad claim command"},
        {head + "frame 2\ncommand 1 ability 1 0 2\nend\n", "bad ability command"},
        {head + "frame 2\ncommand 1 ability 1 -1 0\nend\n", "bad ability command"},
        {head + "frame 2\ncommand 1 touch 7f800000 00000000 1 0\nend\n", "bad touch command"},
        {head + "frame 2\ncommand 1 touch 00000000 00000000 1 2\nend\n", "bad touch command"},
        // One past the last kind.
        {head + "frame 2\ncommand 1 panel " + std::to_string(SPanelAction::kKindCount) +
             " - 0 0 0 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 0 2e2e2f78 0 0 0 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 0 - 0 0 0 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 1 41 0 0 5 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 1 41 2 0 0 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 2 41 0 0 0 0 2 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 4 - 0 0 0 7 0 7fc00000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 4 - 0 0 0 7 0 00000000 00000000 00000000\nend\n", "bad panel command"},
        {head + "frame 2\ncommand 1 panel 1 4 0 0 0 0 0 00000000 00000000 00000000 00000000 0\nend\n",
         "bad panel command"},
        {head + "frame 2\ncommand 1 panel 7 - 0 0 0 3 0 00000000 00000000 00000000 00000000 2\nend\n",
         "bad panel command"},
        {head + "hashes -1\nend\n", "bad hashes"},
        {head + "frame 2\nhash 1 00\nend\n", "bad hash"},
        {head + "frame 1\nhash " + FormatStepHashes(2, {}) + "\nend\n", "hash outside the recorded steps"},
        {head + "frame 3\nhash " + FormatStepHashes(2, {}) + "\nhash " + FormatStepHashes(1, {}) + "\nend\n",
         "out of order"},
    };
    for (const auto &entry : cases)
    {
        SMatchRecording read;
        read.seeds = {1};
        std::string error;
        EXPECT_FALSE(ReadRecording(entry.text, read, error)) << entry.text;
        EXPECT_NE(error.find(entry.reason), std::string::npos) << entry.text << " gave " << error;
        EXPECT_TRUE(read.seeds.empty());
    }
}

TEST_F(HeadlessMatchTest, TheFixtureMatchRunsToItsEndAndHashesAsItsGoldenFile)
{
    for (const std::string &name : MatchFixtureNames())
    {
        SCOPED_TRACE(name);
        SMatchStart start;
        ASSERT_TRUE(MatchFixture(name, start));
        bool over = false;
        const std::vector<SStepHashes> run = RunMatch(m_folder.Path().string(), start, 1, nullptr, nullptr, &over);
        EXPECT_TRUE(over) << "no side lost within " << kMatchStepLimit << " steps";

        const std::vector<SStepHashes> expected = ReadGoldenHashes(name);
        ASSERT_FALSE(expected.empty());
        const std::string difference = CompareRuns(expected, run);
        EXPECT_EQ(difference, "") << "first difference from the golden file";
    }
}

// Ids and generators belong to the match: a match run after another in the same process hashes as one run
// alone, with the match's own Zorb and tower ids in the hashes.
TEST_F(HeadlessMatchTest, TwoMatchesOneAfterTheOtherHashAsEachRunAlone)
{
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    const std::vector<SStepHashes> expected = ReadGoldenHashes("command_list");
    ASSERT_FALSE(expected.empty());
    const std::vector<SStepHashes> first = RunMatch(m_folder.Path().string(), start, 1);
    const std::vector<SStepHashes> second = RunMatch(m_folder.Path().string(), start, 1);
    EXPECT_EQ(CompareRuns(expected, first), "");
    EXPECT_EQ(CompareRuns(expected, second), "");
}

TEST_F(HeadlessMatchTest, ReplaysOfARecordingHashAlikeAtOneThreeAndSixStepsAFrame)
{
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    SMatchRecording recording;
    const std::vector<SStepHashes> recorded = RunMatch(m_folder.Path().string(), start, 3, &recording);
    ASSERT_FALSE(recorded.empty());
    EXPECT_FALSE(recording.seeds.empty());

    // Through the text form, as a replay from a file would read it.
    SMatchRecording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(recording), read, error)) << error;
    for (std::int32_t stepsPerFrame : {1, 3, 6})
    {
        SCOPED_TRACE(stepsPerFrame);
        SMatchRecording replayed;
        const std::vector<SStepHashes> first = RunMatch(m_folder.Path().string(), start, stepsPerFrame, &replayed, &read);
        const std::vector<SStepHashes> second = RunMatch(m_folder.Path().string(), start, stepsPerFrame, nullptr, &read);
        EXPECT_EQ(CompareRuns(recorded, first, CGameScreen::kMaxStepsPerFrame - 1), "");
        EXPECT_EQ(CompareRuns(first, second), "");
        // The local side told the other device the same, in the same steps (up to the shorter run's end).
        const std::uint64_t end = std::min(recorded.size(), first.size());
        auto upToEnd = [end](const std::vector<SMatchMessage> &messages) {
            std::vector<std::pair<std::uint64_t, std::string>> kept;
            for (const SMatchMessage &message : messages)
                if (message.step <= end)
                    kept.emplace_back(message.step, message.bytes);
            return kept;
        };
        EXPECT_FALSE(upToEnd(recording.messages).empty());
        EXPECT_EQ(upToEnd(replayed.messages), upToEnd(recording.messages));
    }
}

// The sending panel's buys reach the match as actions between frames: the recording keeps the ones the
// match took (not a refused one), and a replay of its text form takes them at the same steps, hash for hash.
TEST_F(HeadlessMatchTest, PanelActionsBetweenFramesAreRecordedAndReplayAlike)
{
    // Each run starts as rich, so that only the actions tell them apart.
    constexpr double kPanelTestMoney = 100000.0;
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    SMatchRecording recording;
    std::vector<SStepHashes> recorded;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start, &recording);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.push_back({step, sides});
        });
        CGameScreen &screen = match.GetScreen();
        screen.GetBundle(start.localSide)->m_pGameProfile->m_money = kPanelTestMoney;
        SPanelAction send;
        send.kind = SPanelAction::eKind::SendSet;
        send.name = "RedGroup1";
        SPanelAction unknown = send;
        unknown.name = "NoSuchSet";
        for (std::int32_t frame = 0; frame < 120; ++frame)
        {
            if (frame == 10)
            {
                EXPECT_TRUE(screen.ApplyPanelAction(send));
            }
            if (frame == 40)
            {
                send.camo = true;
                EXPECT_TRUE(screen.ApplyPanelAction(send));
                EXPECT_TRUE(screen.ApplyPanelAction(send));
                EXPECT_FALSE(screen.ApplyPanelAction(unknown));
            }
            match.RunFrame(3);
        }
    }
    std::vector<std::uint64_t> panelSteps;
    for (const SLocalCommand &command : recording.commands)
        if (command.action == "panel")
            panelSteps.push_back(command.step);
    EXPECT_EQ(panelSteps, (std::vector<std::uint64_t> {30, 120, 120}));

    const std::vector<SStepHashes> replayed =
        ReplayThroughText(m_folder.Path().string(), recording, [&start](CHeadlessMatch &replay) {
            replay.GetScreen().GetBundle(start.localSide)->m_pGameProfile->m_money = kPanelTestMoney;
        });
    EXPECT_EQ(CompareRuns(recorded, replayed), "");
    ASSERT_EQ(recorded.size(), 360u);
    // The sends changed the match: a run without them hashes apart.
    std::vector<SStepHashes> plain;
    CHeadlessMatch other(QF_SOURCE_DIR, m_folder.Path().string(), start);
    other.GetScreen().GetBundle(start.localSide)->m_pGameProfile->m_money = kPanelTestMoney;
    other.SetStepObserver([&plain](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
        plain.push_back({step, sides});
    });
    for (std::int32_t frame = 0; frame < 120; ++frame)
        other.RunFrame(3);
    EXPECT_EQ(CompareRuns(recorded, plain).rfind("step 31:", 0), 0u) << CompareRuns(recorded, plain);
}

// A patrol set on the local side's aircraft is an action too: the plane patrols, the other device is told the
// points from its pad, and a replay of the recording does and tells the same.
TEST(HeadlessMatchPanels, APatrolOfTheLocalAircraftIsRecordedAndReplaysAlike)
{
    CTempFolder folder {"zg_match_patrol"};
    SMatchStart start;
    start.towers = {"ZoziRavud"};
    SMatchRecording recording;
    std::vector<SStepHashes> recorded;
    std::vector<SMatchMessage> sent;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.push_back({step, sides});
        });
        match.SetSentObserver([&sent](const SMatchMessage &message) { sent.push_back(message); });
        SLocalCommand build;
        build.step = 2;
        build.action = "build";
        build.tower = "ZoziRavud";
        build.x = 60.0f;
        build.y = -50.0f;
        match.QueueCommand(build);
        for (int frame = 0; frame < 60; ++frame)
            match.RunFrame(2);
        const CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
        ASSERT_EQ(local.m_pAircraftManager->GetObjects().size(), 1u);
        auto *plane = dynamic_cast<CAircraft *>(local.m_pAircraftManager->GetObjects().front());
        ASSERT_NE(plane, nullptr);
        ASSERT_NE(plane->GetOwner(), nullptr);
        const CVec2 centre = local.m_pMap->GetBoardCentre();
        SPanelAction patrol;
        patrol.kind = SPanelAction::eKind::Patrol;
        patrol.towerId = plane->GetId();
        patrol.a = centre + CVec2(-40.0f, 30.0f);
        patrol.b = centre + CVec2(50.0f, -60.0f);
        const std::size_t sentBefore = sent.size();
        ASSERT_TRUE(match.GetScreen().ApplyPanelAction(patrol));
        EXPECT_EQ(plane->GetFlightMode(), CAircraft::kPatrol);
        ASSERT_EQ(sent.size(), sentBefore + 1);
        for (int frame = 0; frame < 60; ++frame)
            match.RunFrame(2);
    }
    ASSERT_EQ(recording.commands.size(), 2u);
    EXPECT_EQ(recording.commands[1].action, "panel");
    EXPECT_EQ(recording.commands[1].step, 120u);

    const std::vector<SStepHashes> replayed = ReplayThroughText(folder.Path().string(), recording);
    EXPECT_EQ(CompareRuns(recorded, replayed), "");
    EXPECT_EQ(replayed.size(), 240u);
}

// The sandbox panel's actions change side 1 between steps, are recorded, and a replay of the recording through
// its text form follows it step for step; refused ones change and record nothing, and outside a sandbox match
// every sandbox action is refused.
TEST(HeadlessMatchPanels, SandboxActionsAreRecordedAndReplayAlike)
{
    // A sandbox match turns the match and round analytics groups off until it is left: they go back as they
    // were for the tests after this one.
    struct SSandboxAnalyticsGuard
    {
        SSandboxAnalyticsGuard()
        {
            for (std::size_t i = 0; i < groups.size(); ++i)
                selected[i] = QFAnalytics::Instance()->IsEventGroupSelected(groups[i]);
        }
        ~SSandboxAnalyticsGuard()
        {
            for (std::size_t i = 0; i < groups.size(); ++i)
                QFAnalytics::Instance()->SetEventGroupSelected(selected[i], groups[i]);
        }
        std::array<int, 2> groups {0, 2};
        std::array<bool, 2> selected {};
    } analyticsGuard;
    CTempFolder folder {"zg_match_sandbox"};
    SMatchStart start;
    start.localSide = 1;
    start.towers = {"ZadiDaviv"};
    start.rulesJson = R"({"Rules":{"SandboxGame":1}})";
    const auto action = [](SPanelAction::eKind kind, const char *name, std::uint32_t number, bool camo) {
        SPanelAction made;
        made.kind = kind;
        made.name = name;
        made.towerId = number;
        made.camo = camo;
        return made;
    };
    using eKind = SPanelAction::eKind;
    struct SSandboxStep
    {
        std::int32_t frame;
        SPanelAction action;
        bool applied;
    };
    const SSandboxStep steps[] = {
        {5, action(eKind::SandboxSpawn, "Red", 0, true), true},
        {5, action(eKind::SandboxSpawn, "TestZorb", 0, false), false},
        {6, action(eKind::SandboxSpawn, "NoSuchZorb", 0, false), false},
        {8, action(eKind::SandboxRound, "", 5, false), true},
        {9, action(eKind::SandboxRound, "", 0, false), false},
        {9, action(eKind::SandboxRound, "", 100, false), false},
        {12, action(eKind::SandboxSpawn, "VARO", 0, false), true},
        {15, action(eKind::SandboxPowers, "", 3, false), true},
        {20, action(eKind::SandboxTopUp, "", 0, false), true},
        {21, action(eKind::SandboxTopUp, "", 0, false), false},
        {30, action(eKind::SandboxReady, "", 0, false), true},
        {40, action(eKind::SandboxClearTowers, "", 0, false), true},
        {50, action(eKind::SandboxClearZorbs, "", 0, false), true},
    };
    const auto lowMoney = [](CHeadlessMatch &match) {
        match.GetScreen().GetBundle(1)->m_pGameProfile->m_money = 1000.0;
    };
    SMatchRecording recording;
    std::vector<SStepHashes> recorded;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        lowMoney(match);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.push_back({step, sides});
        });
        SLocalCommand build;
        build.step = 2;
        build.action = "build";
        build.tower = "ZadiDaviv";
        build.x = 40.0f;
        build.y = 30.0f;
        match.QueueCommand(build);
        CGameSystemPointers &local = *match.GetScreen().GetBundle(1);
        for (std::int32_t frame = 0; frame < 80; ++frame)
        {
            for (const SSandboxStep &step : steps)
                if (step.frame == frame)
                {
                    SCOPED_TRACE(static_cast<int>(step.action.kind));
                    EXPECT_EQ(match.GetScreen().ApplyPanelAction(step.action), step.applied) << step.action.name;
                }
            if (frame == 6)
            {
                EXPECT_EQ(local.m_pZorbManager->GetObjects().size(), 1u);
            }
            if (frame == 9)
            {
                EXPECT_EQ(local.m_pRoundManager->m_roundNumber, 5);
                EXPECT_TRUE(local.m_pRoundManager->IsRoundRunning());
            }
            if (frame == 20)
            {
                EXPECT_GE(local.m_pGameProfile->m_money, SPanelAction::kSandboxTopUp);
            }
            match.RunFrame(2);
            if (frame == 40)
            {
                EXPECT_TRUE(local.m_pTowerManager->GetObjects().empty());
            }
            if (frame == 50)
            {
                EXPECT_TRUE(local.m_pZorbManager->GetObjects().empty());
                EXPECT_FALSE(local.m_pRoundManager->IsRoundRunning());
            }
        }
    }
    std::size_t applied = 0;
    for (const SSandboxStep &step : steps)
        applied += step.applied ? 1 : 0;
    std::size_t panels = 0;
    for (const SLocalCommand &command : recording.commands)
        panels += command.action == "panel" ? 1 : 0;
    EXPECT_EQ(panels, applied);
    const std::vector<SStepHashes> replayed = ReplayThroughText(folder.Path().string(), recording, lowMoney);
    EXPECT_EQ(CompareRuns(recorded, replayed), "");
    EXPECT_EQ(replayed.size(), 160u);

    // Outside a sandbox match nothing of the kind applies.
    SMatchStart plain;
    CHeadlessMatch normal(QF_SOURCE_DIR, folder.Path().string(), plain);
    for (const SSandboxStep &step : steps)
        EXPECT_FALSE(normal.GetScreen().ApplyPanelAction(step.action)) << static_cast<int>(step.action.kind);
}

// A command list names no sub-tower ids: its pad keeps its own aircraft, which are added and fly.
TEST(HeadlessMatchSides, ACommandListOpponentBuildsAPadWhoseAircraftFly)
{
    CTempFolder folder {"zg_match_pad"};
    SMatchStart start;
    start.towers = {"ZoziRavud"};
    start.opponentCommands = "tests/Data/Match/PadOpponent.json";
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    for (int frame = 0; frame < 60 * 3; ++frame)
        ASSERT_EQ(match.RunFrame(1), 1);

    const CGameSystemPointers &opponent = *match.GetScreen().GetBundle(1);
    const CBaseTower *pad = opponent.m_pTowerManager->GetTowerByID(1);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->m_subTowers.size(), 1u);
    EXPECT_TRUE(opponent.m_pAircraftManager->GetBeginPlaced().empty());
    ASSERT_EQ(opponent.m_pAircraftManager->GetObjects().size(), 1u);
    const auto *plane = dynamic_cast<const CAircraft *>(opponent.m_pAircraftManager->GetObjects().front());
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetOwner(), pad);
    EXPECT_NE(plane->GetPosition(), pad->GetPosition()) << "the aircraft took off";
}

// A side whose map is not known refuses the match: nothing runs.
TEST(HeadlessMatchSides, AMatchOnAnUnknownMapDoesNotStart)
{
    CTempFolder folder {"zg_match_nomap"};
    SMatchStart start;
    start.mapName = "NoSuchMap";
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    EXPECT_TRUE(match.IsOver());
    EXPECT_EQ(match.RunToEnd(1, 600), 0u);
    for (std::int32_t side = 0; side < 2; ++side)
        EXPECT_TRUE(match.GetScreen().GetGame(side)->IsStopped());
}

// Without the drain rules a side whose lives run out from leaks loses, and the loss ends both sides' matches.
TEST(HeadlessMatchEnd, ASideThatLeaksItsLastLifeEndsTheMatch)
{
    CTempFolder folder {"zg_match_leaks"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    start.opponentCommands = "tests/Data/Match/Opponent.json";
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    match.RunToEnd(6, kMatchStepLimit);
    ASSERT_TRUE(match.IsOver()) << "the match ran to the step limit";
    EXPECT_EQ(match.GetScreen().GetGame(0)->GetGameProfile()->m_lives, 0);
    for (std::int32_t side = 0; side < 2; ++side)
        EXPECT_TRUE(match.GetScreen().GetGame(side)->IsMatchOver()) << side;
}

// A match on this device against the built-in opponent (the screen's own controller, no list, no messages), at
// one life a side: a set the local player sends down the opponent's empty track costs it its life when the
// first Zorb reaches the end, and the local side wins.
TEST(HeadlessMatchEnd, ZorbsSentDownTheBuiltInOpponentsEmptyTrackTakeItsLastLifeAndWinTheMatch)
{
    CTempFolder folder {"zg_match_builtin"};
    SMatchStart start;
    start.modeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    start.towers = {"ZadiDaviv"};
    start.builtInOpponent = true;
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
    ASSERT_EQ(match.GetStartError(), "");
    CGameScreen &screen = match.GetScreen();
    EXPECT_EQ(screen.GetControllerKinds()[1], CGameScreen::eControllerKind::Network);
    CGameProfile &local = *screen.GetGame(0)->GetGameProfile();
    CGameProfile &opponent = *screen.GetGame(1)->GetGameProfile();
    local.m_lives = 1;
    opponent.m_lives = 1;
    local.m_money = 1000.0;
    SLocalCommand send;
    send.step = 1;
    send.action = "panel";
    send.panel.kind = SPanelAction::eKind::SendSet;
    send.panel.name = "RedGroup1";
    match.QueueCommand(send);
    const CZorbManager &zorbs = *screen.GetBundle(1)->m_pZorbManager;
    const CRoundManager &rounds = *screen.GetBundle(1)->m_pRoundManager;
    // Until the match is over or the whole set has reached the end of the track (the screen counts the leaks).
    bool spawned = false;
    for (std::uint64_t step = 0; step < 60ull * 60ull && !match.IsOver() && screen.GetOpponentLivesLeaked() < 8; ++step)
    {
        match.RunFrame(1);
        spawned = spawned || (rounds.m_roundNumber == 0 && !zorbs.GetObjects().empty());
    }
    EXPECT_TRUE(spawned) << "the sent set did not come onto the opponent's track before the first round";
    EXPECT_GE(screen.GetOpponentLivesLeaked(), 1u) << "no Zorb reached the end of the opponent's track";
    EXPECT_EQ(opponent.m_lives, 0);
    EXPECT_TRUE(match.IsOver());
    EXPECT_TRUE(screen.HasLocalPlayerWon());
    EXPECT_EQ(local.m_lives, 1) << "the local side lost nothing";
    EXPECT_FALSE(screen.GetGame(0)->HasLostLives());
    for (std::int32_t side = 0; side < 2; ++side)
        EXPECT_TRUE(screen.GetGame(side)->IsMatchOver()) << side;
}

// Drain rules arrive in the match's packet as well as in files: numbers out of their range are refused by
// name where the rules are read, and the match runs on the layer below's values without overflowing.
TEST(HeadlessMatchEnd, DrainRulesOutOfRangeAreRefusedByNameThroughAShortMatch)
{
    struct Case
    {
        const char *rules;
        const char *refused;
        bool livesLost;
    };
    const Case cases[] = {
        {R"({"Rules":{"LoseLivesGracePeriod":1,"LoseLivesTimer":1,"LoseLivesAmount":-2000000000}})", "LoseLivesAmount", false},
        {R"({"Rules":{"LoseLivesGracePeriod":1,"LoseLivesTimer":1,"LoseLivesAmount":2147483647}})", "LoseLivesAmount", false},
        {R"({"Rules":{"LoseLivesGracePeriod":2147483647,"LoseLivesTimer":2147483647,"LoseLivesAmount":3}})", "LoseLivesTimer", false},
        {R"({"Rules":{"LoseLivesGracePeriod":1,"LoseLivesTimer":1,"LoseLivesAmount":3}})", nullptr, true},
    };
    CTempFolder folder {"zg_match_rules"};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.rules);
        SMatchStart start;
        start.towers = {"ZadiDaviv"};
        start.rulesJson = entry.rules;
        CLogCapture log;
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        const std::int32_t before = match.GetScreen().GetGame(0)->GetGameProfile()->m_lives;
        match.RunToEnd(6, 60 * 30);
        const std::int32_t after = match.GetScreen().GetGame(0)->GetGameProfile()->m_lives;
        EXPECT_GE(after, 0);
        EXPECT_EQ(after < before, entry.livesLost);
        if (entry.refused != nullptr)
            EXPECT_TRUE(log.Contains(entry.refused)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("refused: outside")) << log.Text();
    }
}

// A recording checks itself: replayed as recorded it follows to its end, frame by frame; edited, the replay
// stops at the first step whose hashes or sent records depart and names the part.
TEST_F(HeadlessMatchTest, AnEditedRecordingStopsAtTheFirstDepartingStep)
{
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    SMatchRecording recording;
    recording.hashEvery = 10;
    const std::vector<SStepHashes> recorded = RunMatch(m_folder.Path().string(), start, 3, &recording);
    ASSERT_FALSE(recording.hashes.empty());
    const std::string text = WriteRecording(recording);
    {
        SMatchRecording read;
        std::string error;
        ASSERT_TRUE(ReadRecording(text, read, error)) << error;
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start, nullptr, &read);
        std::vector<SStepHashes> replayed;
        match.SetStepObserver([&replayed](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            replayed.push_back({step, sides});
        });
        EXPECT_EQ(match.RunRecordedFrames(kMatchStepLimit), recorded.size()) << "the recorded frames, exactly";
        EXPECT_EQ(match.GetDepartureStep(), 0u) << match.GetDeparturePart();
        EXPECT_EQ(match.GetUncheckedHashes(), 0u);
        EXPECT_EQ(CompareRuns(recorded, replayed), "");
    }

    struct Case
    {
        const char *from;
        const char *to;
        const char *part;
    };
    const Case cases[] = {
        {"\"LoseLivesGracePeriod\":15", "\"LoseLivesGracePeriod\":20", "side 0 part senders"}, // the drain's timer
        {"\nseed 7\n", "\nseed 8\n", "sent record"}, // the host's first round announcement carries the seed
        {"\nhash 30 ", nullptr, "side 0 part profile"}, // its first digit changed
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.from);
        std::string edited = text;
        const std::size_t at = edited.find(entry.from);
        ASSERT_NE(at, std::string::npos);
        if (entry.to != nullptr)
        {
            edited.replace(at, std::string(entry.from).size(), entry.to);
        }
        else
        {
            char &digit = edited[at + std::string(entry.from).size()];
            digit = digit == '0' ? '1' : '0';
        }
        SMatchRecording read;
        std::string error;
        ASSERT_TRUE(ReadRecording(edited, read, error)) << error;
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start, nullptr, &read);
        match.RunRecordedFrames(kMatchStepLimit);
        EXPECT_GT(match.GetDepartureStep(), 0u);
        EXPECT_NE(match.GetDeparturePart().find(entry.part), std::string::npos) << match.GetDeparturePart();
        EXPECT_LT(match.GetStepCount(), recorded.size()) << "the replay stopped there";
        EXPECT_LE(match.GetStepCount(), match.GetDepartureStep() + 2);
    }
}

// Start items that do not load refuse the match before a step runs.
TEST(HeadlessMatchSides, StartItemsThatDoNotLoadAreRefused)
{
    struct Case
    {
        void (*edit)(SMatchStart &);
        const char *error;
    };
    const Case cases[] = {
        {[](SMatchStart &start) { start.mapName = "Nowhere"; }, "map 'Nowhere'"},
        {[](SMatchStart &start) { start.modeFiles.push_back("Modes/None.mode"); }, "mode file 'Modes/None.mode'"},
        {[](SMatchStart &start) { start.opponentCommands = "tests/Data/Match/None.json"; }, "opponent command list"},
        {[](SMatchStart &start) { start.towers.push_back("NoSuchTower"); }, "loadout tower 'NoSuchTower'"},
        {[](SMatchStart &start) { start.rulesJson = "{\"Rules\":"; }, "rules"},
    };
    CTempFolder folder {"zg_match_refused"};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.error);
        SMatchStart start;
        start.towers = {"ZadiDaviv"};
        entry.edit(start);
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start);
        EXPECT_NE(match.GetStartError().find(entry.error), std::string::npos) << match.GetStartError();
        EXPECT_TRUE(match.IsOver());
        EXPECT_EQ(match.RunToEnd(1, 600), 0u);
    }
}

// The golden recording of a match with towers, upgrades, sent waves, a power and a card play, then placements,
// an upgrade, targeting, a manual aim, a power button's play, flight changes, a tower move, a power's tower and
// sales from the panels, replays to its recorded hashes and sent records, at one and six steps a frame and frame
// by frame.
TEST_F(HeadlessMatchTest, TheGoldenRecordingReplaysToItsHashes)
{
    SMatchRecording golden;
    std::string error;
    ASSERT_TRUE(HmtReadGolden("local_actions.zgrec", golden, error)) << error << "; see tools/match_runner/MatchRunnerMain.cpp";
    ASSERT_GT(golden.hashes.size(), 100u);
    std::vector<std::string> actions;
    std::vector<SPanelAction::eKind> panels;
    for (const SLocalCommand &command : golden.commands)
    {
        actions.push_back(command.action);
        if (command.action == "panel")
            panels.push_back(command.panel.kind);
    }
    for (const char *action : {"build", "upgrade", "send", "power", "card"})
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
    // The menus', placements' and power buttons' actions, each accepted where it was recorded.
    using eKind = SPanelAction::eKind;
    EXPECT_EQ(panels, (std::vector<eKind> {eKind::PlaceTower, eKind::UpgradeTower, eKind::TargetMode,
                                           eKind::ManualTarget, eKind::PlaceTower, eKind::PlayPower,
                                           eKind::FlightPath, eKind::RedeployHold, eKind::Redeploy,
                                           eKind::PowerTower, eKind::FlightMode, eKind::SellTower,
                                           eKind::SellTower}));

    for (std::int32_t stepsPerFrame : {0, 1, 6})
    {
        SCOPED_TRACE(stepsPerFrame);
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), golden.start, nullptr, &golden);
        if (stepsPerFrame == 0)
            match.RunRecordedFrames(kMatchStepLimit);
        else
            match.RunToEnd(stepsPerFrame, kMatchStepLimit);
        HmtExpectFollowed(match);
    }
}

// The golden recording of a card match: battle cards of the dealt hand place a tower, then a tower with its
// card's upgrades, and send Zorbs; it replays to its recorded hashes and sent records, at one and six steps a
// frame and frame by frame, with both card towers standing once played.
TEST_F(HeadlessMatchTest, TheCardTowerRecordingReplaysToItsHashes)
{
    SMatchRecording golden;
    std::string error;
    ASSERT_TRUE(HmtReadGolden("card_tower.zgrec", golden, error)) << error << "; see tools/match_runner/MatchRunnerMain.cpp";
    ASSERT_GT(golden.hashes.size(), 50u);
    using eKind = SPanelAction::eKind;
    std::vector<eKind> panels;
    std::uint64_t lastTower = 0;
    for (const SLocalCommand &command : golden.commands)
        if (command.action == "panel")
        {
            panels.push_back(command.panel.kind);
            if (command.panel.kind == SPanelAction::eKind::CardTower)
                lastTower = command.step;
        }
    EXPECT_EQ(panels, (std::vector<eKind> {eKind::CardTower, eKind::CardTower, eKind::CardZorbs}))
        << "each card play accepted where it was recorded";

    for (std::int32_t stepsPerFrame : {0, 1, 6})
    {
        SCOPED_TRACE(stepsPerFrame);
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), golden.start, nullptr, &golden);
        // The local side's towers (type and first path's level) a little after the last tower card.
        std::vector<std::pair<std::uint64_t, std::int32_t>> towers;
        match.SetStepObserver([&](std::uint64_t step, const std::array<SSideHash, 2> &) {
            if (step != lastTower + 12)
                return;
            CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
            for (auto *object : local.m_pTowerManager->GetObjects())
                if (auto *tower = dynamic_cast<CBaseTower *>(object))
                    towers.emplace_back(tower->m_properties.type, tower->GetUpgradeLevel(0));
            std::sort(towers.begin(), towers.end());
        });
        if (stepsPerFrame == 0)
            match.RunRecordedFrames(kMatchStepLimit);
        else
            match.RunToEnd(stepsPerFrame, kMatchStepLimit);
        HmtExpectFollowed(match);
        std::vector<std::pair<std::uint64_t, std::int32_t>> played {{FlagNames::TowerType::kRodaReraru, 0},
                                                                    {FlagNames::TowerType::kZadiDaviv, 2}};
        std::sort(played.begin(), played.end());
        EXPECT_EQ(towers, played);
    }
}

namespace
{
// Vertices drawn per bound sheet in one frame.
std::map<std::string, std::size_t> VerticesBySheet(const render_test::SCapturedFrame &frame)
{
    std::map<std::string, std::size_t> counts;
    std::string bound;
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind == eRenderCommand_BindTexture)
        {
            const auto *texture = static_cast<const CTexture *>(command.payload);
            bound = texture != nullptr ? texture->GetName() : std::string();
        }
        else if (command.kind == eRenderCommand_DrawBatch)
        {
            counts[bound] += static_cast<const IRenderBatch *>(command.payload)->m_vertexCount;
        }
    }
    return counts;
}
}

// The match screen draws both boards after every frame from the sheets the game reads, at one and at six steps
// a frame: towers and their shots show, placement effects advance with the frame and end, and the match hashes
// as its golden file read without sheets or drawing.
TEST_F(HeadlessMatchTest, DrawingBothBoardsEveryFrameShowsTowersAndShotsAndLeavesTheGoldenHashes)
{
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    const std::vector<SStepHashes> golden = ReadGoldenHashes("command_list");
    for (const std::int32_t stepsPerFrame : {1, 6})
    {
        SCOPED_TRACE(stepsPerFrame);
        std::vector<SStepHashes> run;
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start);
        match.SetStepObserver([&run](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            run.push_back({step, sides});
        });
        // The headless match reads the sprite information at start, as a device does; reading it again for the
        // picture leaves the match as it was (a shot without a "Radius" takes its size from its frame).
        CTextureManager *textures = match.GetScreen().GetGame(0)->GetSide()->m_pTextureManager;
        ASSERT_NE(textures, nullptr);
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        render_test::ResetRenderState();
        std::map<std::string, std::size_t> seen;
        std::size_t towersDrawnNearStep600 = 0;
        bool effectsShown = false;
        while (!match.IsOver() && match.GetStepCount() < kMatchStepLimit)
        {
            const std::uint64_t before = match.GetStepCount();
            match.RunFrame(stepsPerFrame);
            for (std::int32_t side = 0; side < 2; ++side)
                effectsShown = effectsShown || match.GetScreen().GetGame(side)->GetEffectCount() > 0 ||
                               match.GetScreen().GetGame(side)->GetEmitterCount() > 0;
            match.GetScreen().Draw();
            const std::map<std::string, std::size_t> drawn = VerticesBySheet(render_test::FinishFrame());
            for (const auto &[sheet, count] : drawn)
                seen[sheet] += count;
            if (before < 600 && match.GetStepCount() >= 600)
                towersDrawnNearStep600 = drawn.contains("towers") ? drawn.at("towers") : 0;
        }
        render_test::ResetRenderState();
        EXPECT_GT(towersDrawnNearStep600, 0u);
        EXPECT_GT(seen["InGame"], 0u);
        // The frame that ends the match still runs its remaining steps.
        ASSERT_GE(run.size(), golden.size());
        EXPECT_LT(run.size() - golden.size(), static_cast<std::size_t>(stepsPerFrame));
        run.resize(golden.size());
        EXPECT_EQ(CompareRuns(golden, run), "");
        EXPECT_TRUE(effectsShown);
        for (std::int32_t side = 0; side < 2; ++side)
            EXPECT_EQ(match.GetScreen().GetGame(side)->GetEffectCount(), 0u);
    }
}

// A map's weather is on both boards from the first step: snow as flakes already spread over the board, rain
// already falling; none on a dry map, no rain on a device short of memory, and a restarted side has its
// weather once.
TEST(HeadlessMatchWeather, TheMapsWeatherIsOverBothBoardsFromTheStartAndOnlyOnce)
{
    struct SCase
    {
        const char *map;
        bool lowMemory;
        std::size_t emitters;
    };
    const SCase cases[] = {{"Meadow", false, 0}, {"Harbour", false, 1}, {"Harbour", true, 0}, {"Canyon", false, 1},
                           {"Canyon", true, 1}};
    SScreenMetrics &metrics = *GetScreenMetrics();
    const bool wasLowMemory = metrics.lowMemory;
    for (const SCase &weather : cases)
    {
        SCOPED_TRACE(std::string(weather.map) + (weather.lowMemory ? " low memory" : ""));
        metrics.lowMemory = weather.lowMemory;
        CTempFolder folder {"zg_weather"};
        SMatchStart start;
        start.mapName = weather.map;
        start.towers = {"RodaReraru"};
        start.deviceDisplay = true; // under the device's memory class
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, nullptr);
        for (std::int32_t side = 0; side < 2; ++side)
        {
            CGame *game = match.GetScreen().GetGame(side);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->GetEmitterCount(), weather.emitters);
            if (weather.emitters == 0)
                continue;
            const std::array<float, 4> board = game->GetBoardRect();
            std::size_t live = 0;
            std::size_t overBoard = 0;
            for (const std::unique_ptr<PARTICLES::CParticle> &particle : game->GetEmitters()[0]->GetParticles())
            {
                if (particle->m_dead)
                    continue;
                ++live;
                const CVec2 at = particle->GetPosition();
                overBoard += at.x >= board[0] && at.x <= board[1] && at.y >= std::min(board[2], board[3]) &&
                                     at.y <= std::max(board[2], board[3])
                                 ? 1
                                 : 0;
            }
            EXPECT_GE(live, 3u);
            EXPECT_GE(overBoard, 1u);
        }
        // Above the ground layer each side's drawing, its weather with it, is held to its own board's width.
        render_test::ResetRenderState();
        match.GetScreen().Draw();
        const render_test::SCapturedFrame drawn = render_test::FinishFrame();
        std::array<std::int32_t, 2> clipped {0, 0};
        for (const SRenderCommand &command : drawn.commands)
        {
            if (command.kind != eRenderCommand_PushScissorRect)
                continue;
            const auto *rect = static_cast<const SScissorRectCommand *>(command.payload);
            for (std::int32_t side = 0; side < 2; ++side)
            {
                const std::array<float, 4> board = match.GetScreen().GetGame(side)->GetBoardRect();
                clipped[static_cast<std::size_t>(side)] +=
                    rect->x == board[0] && rect->width == board[1] - board[0] ? 1 : 0;
            }
        }
        EXPECT_EQ(clipped, (std::array<std::int32_t, 2> {CGame::kDrawLayers - 1, CGame::kDrawLayers - 1}));
        render_test::ResetRenderState();

        // Endless flakes and renewed drops: still there a while later, and a restart keeps one sky.
        for (int frame = 0; frame < 60; ++frame)
            match.RunFrame(2);
        CGame *left = match.GetScreen().GetGame(0);
        EXPECT_EQ(left->GetEmitterCount(), weather.emitters);
        EXPECT_TRUE(left->StartGame());
        EXPECT_EQ(left->GetEmitterCount(), weather.emitters);
    }
    metrics.lowMemory = wasLowMemory;
}
