#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchRelay.h"
#include "Support/TempFolder.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace MatchAgreementTestDetail
{
constexpr std::uint64_t kAgreementStepLimit = 60ull * 60ull * 4ull;

SLocalCommand MaPanel(std::uint64_t step, SPanelAction::eKind kind, const char *name = "", std::uint32_t towerId = 0)
{
    SLocalCommand command;
    command.step = step;
    command.action = "panel";
    command.panel.kind = kind;
    command.panel.name = name;
    command.panel.towerId = towerId;
    return command;
}

SLocalCommand MaSendSet(std::uint64_t step, const char *set, bool camo, bool regen)
{
    SLocalCommand command = MaPanel(step, SPanelAction::eKind::SendSet, set);
    command.panel.camo = camo;
    command.panel.regen = regen;
    return command;
}

// The ids of the waves waiting on the side's incoming queue.
std::vector<std::uint32_t> MaIncomingIds(const CHeadlessMatch &match, std::int32_t side)
{
    std::vector<std::uint32_t> ids;
    for (const CZorbWave *wave : match.GetScreen().GetBundle(side)->m_pRoundManager->GetIncomingQueue())
        ids.push_back(wave->GetId());
    return ids;
}

// A recording through its text form replays alone: every recorded hash and sent record is met.
struct SMaReplayed
{
    std::string error;
    std::uint64_t departure = 0;
    std::string part;
    std::size_t unchecked = 0;
    bool settled = false;
    bool won = false;
};

SMaReplayed MaReplayAlone(const CTempFolder &folder, const SMatchRecording &recording, const std::string &name)
{
    SMaReplayed result;
    SMatchRecording read;
    if (!ReadRecording(WriteRecording(recording), read, result.error))
        return result;
    CHeadlessMatch replay(QF_SOURCE_DIR, folder / name, SMatchStart(), nullptr, &read);
    result.error = replay.GetStartError();
    replay.RunRecordedFrames(kAgreementStepLimit);
    result.departure = replay.GetDepartureStep();
    result.part = replay.GetDeparturePart();
    result.unchecked = replay.GetUncheckedHashes();
    result.settled = replay.GetScreen().IsResultReported();
    result.won = replay.GetScreen().HasLocalPlayerWon();
    if (replay.RanOutOfSeeds())
        result.error = "ran out of seeds";
    return result;
}

void MaExpectReplaysAlone(const CTempFolder &folder, const SMatchRecording &recording, const std::string &name)
{
    const SMaReplayed replayed = MaReplayAlone(folder, recording, name);
    EXPECT_EQ(replayed.error, "");
    EXPECT_EQ(replayed.departure, 0u) << replayed.part;
    EXPECT_EQ(replayed.unchecked, 0u);
}

// Two devices over the in-memory relay, each recording, run step by step until both have the match's result.
struct SMaPair
{
    SMaPair(const CTempFolder &folder, const SMatchStart &start, std::uint64_t delay)
    {
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SMatchStart own = start;
            own.localSide = side;
            own.relayedDefeats = true;
            recordings[side].hashEvery = 10;
            devices[side] = std::make_unique<CHeadlessMatch>(
                QF_SOURCE_DIR, folder / ("device" + std::to_string(side)), own, &recordings[side]);
        }
        relay = std::make_unique<CMatchRelay>(*devices[0], *devices[1], delay);
    }
    // Steps both devices until each has its result or the limit; a device with its result, or one whose
    // connection is gone, steps no more.
    void RunToResults(std::uint64_t limit = kAgreementStepLimit)
    {
        const auto done = [this](std::size_t i) { return gone[i] || devices[i]->IsOver(); };
        for (std::uint64_t step = 0; step < limit && !(done(0) && done(1)); ++step)
            for (std::size_t i = 0; i < 2; ++i)
                if (!done(i))
                    devices[i]->RunFrame(1);
    }
    void Disconnect(std::int32_t device)
    {
        relay->Disconnect(device, devices[device]->GetStepCount());
        gone[device] = true;
    }
    void ExpectOneResult()
    {
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SCOPED_TRACE(side);
            ASSERT_EQ(devices[side]->GetStartError(), "");
            ASSERT_TRUE(devices[side]->GetScreen().IsResultReported()) << "no result by the step limit";
        }
        EXPECT_NE(Won(0), Won(1)) << "one device wins, the other loses";
        // Each device's view of both sides' rounds is the same: the copy lags, never leads or contradicts.
        for (std::int32_t side = 0; side < 2; ++side)
            EXPECT_EQ(Round(0, side), Round(1, side)) << "side " << side;
    }
    bool Won(std::int32_t device) const { return devices[device]->GetScreen().HasLocalPlayerWon(); }
    std::int32_t Round(std::int32_t device, std::int32_t side) const
    {
        return devices[device]->GetScreen().GetBundle(side)->m_pRoundManager->m_roundNumber;
    }
    std::int32_t Lives(std::int32_t device, std::int32_t side) const
    {
        return devices[device]->GetScreen().GetGame(side)->GetGameProfile()->m_lives;
    }

    std::array<SMatchRecording, 2> recordings;
    std::array<std::unique_ptr<CHeadlessMatch>, 2> devices;
    std::unique_ptr<CMatchRelay> relay;
    std::array<bool, 2> gone {};
};
} // namespace MatchAgreementTestDetail

using namespace MatchAgreementTestDetail;

// Two matches in one process send sets from their panels in turn: each numbers its sends from 1, as a match
// alone does, and each recording replays alone hash for hash.
TEST(MatchAgreement, TwoMatchesInOneProcessNumberTheirSendsAsAloneAndReplayAlone)
{
    CTempFolder folder {"zg_match_two_in_one"};
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    std::array<SMatchRecording, 2> recordings;
    std::array<std::unique_ptr<CHeadlessMatch>, 2> matches;
    for (std::size_t i = 0; i < 2; ++i)
    {
        recordings[i].hashEvery = 10;
        matches[i] = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, folder / ("match" + std::to_string(i)),
                                                      start, &recordings[i]);
        matches[i]->QueueCommand(MaSendSet(30 + i, "RedGroup1", false, false));
        matches[i]->QueueCommand(MaSendSet(60 + i, "RedGroup1", true, false));
        matches[i]->QueueCommand(MaSendSet(90 + i, "BlueSpaced1", false, true));
    }
    for (std::int32_t frame = 0; frame < 150; ++frame)
        for (const auto &match : matches)
            ASSERT_EQ(match->RunFrame(1), 1);
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(MaIncomingIds(*matches[i], 1), (std::vector<std::uint32_t> {1, 2, 3}));
        MaExpectReplaysAlone(folder, recordings[i], "replay" + std::to_string(i));
    }
    // A later match in the same run numbers its sends as the first one did.
    CHeadlessMatch later(QF_SOURCE_DIR, folder / "later", start);
    later.QueueCommand(MaSendSet(30, "RedGroup1", false, false));
    for (std::int32_t frame = 0; frame < 40; ++frame)
        later.RunFrame(1);
    EXPECT_EQ(MaIncomingIds(later, 1), (std::vector<std::uint32_t> {1}));
}

// Both players build, upgrade, sell, send camo and regen sets, play powers and battle cards over the relay: at
// every delay both devices settle on one winner at the same round, and each device's recording replays alone.
TEST(MatchAgreement, TwoDevicesAtAnyRelayDelayAgreeOnTheWinnerAndReplayAlone)
{
    for (const std::uint64_t delay : {0ull, 9ull, 30ull})
    {
        SCOPED_TRACE(delay);
        CTempFolder folder {"zg_match_agree"};
        SMatchStart start;
        start.towers = {"ZadiDaviv", "RodaReraru"};
        start.powers = {"TowerPower_Boost"};
        start.rulesJson = R"({"Rules":{"LoseLivesGracePeriod":20,"LoseLivesTimer":1,"LoseLivesAmount":10}})";
        SMaPair pair(folder, start, delay);
        using eKind = SPanelAction::eKind;
        // Offsets from each board's centre where the mirrored maps take a tower.
        pair.devices[0]->QueueCommand({60, "build", "ZadiDaviv", 60.0f, -50.0f});
        pair.devices[0]->QueueCommand({80, "build", "RodaReraru", 20.0f, 30.0f});
        pair.devices[1]->QueueCommand({70, "build", "ZadiDaviv", -60.0f, -50.0f});
        pair.devices[1]->QueueCommand({90, "build", "RodaReraru", 20.0f, 30.0f});
        for (std::int32_t side = 0; side < 2; ++side)
        {
            CHeadlessMatch &device = *pair.devices[side];
            device.QueueCommand(MaSendSet(400 + side, "RedGroup1", true, false));
            device.QueueCommand(MaSendSet(460 + side, "BlueSpaced1", false, true));
            device.QueueCommand({500u + side, "power", "TowerPower_Boost", 0.0f, 0.0f, 0, 0, side});
            device.QueueCommand({520u + side, "card", "2"});
            device.QueueCommand({540u + side, "send", "RedGroup1"});
        }
        pair.RunToResults(200);
        // The towers' ids, as each side's allocator gave them: the first is upgraded, the second sold.
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const std::vector<CBaseTower *> &towers =
                pair.devices[side]->GetScreen().GetBundle(side)->m_pTowerManager->GetObjects();
            ASSERT_EQ(towers.size(), 2u) << "side " << side;
            const auto first = static_cast<std::int32_t>(std::min(towers[0]->GetId(), towers[1]->GetId()));
            const auto second = std::max(towers[0]->GetId(), towers[1]->GetId());
            pair.devices[side]->QueueCommand({250, "upgrade", "", 0.0f, 0.0f, first, 0});
            pair.devices[side]->QueueCommand(MaPanel(700, eKind::UpgradeTower, "", static_cast<std::uint32_t>(first)));
            pair.devices[side]->QueueCommand(MaPanel(900, eKind::SellTower, "", second));
        }
        pair.RunToResults();
        pair.ExpectOneResult();
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SCOPED_TRACE(side);
            MaExpectReplaysAlone(folder, pair.recordings[side], "replay" + std::to_string(side));
            const SMaReplayed replayed = MaReplayAlone(folder, pair.recordings[side], "result" + std::to_string(side));
            EXPECT_TRUE(replayed.settled);
            EXPECT_EQ(replayed.won, pair.Won(side)) << "the replay shows the device's result";
        }
    }
}

// The ends of a match, each settled once for both devices and shown alike by each device's replay; a device
// whose connection goes for good leaves the other the winner.
TEST(MatchAgreement, EveryEndOfAMatchIsOneResultOnBothDevicesAndTheirReplays)
{
    struct SCase
    {
        const char *name;
        const char *rules;
        std::int32_t sender; // the device that sends a wave onto the other's track early (-1: none)
        std::int32_t winner; // the device that wins (-1: either, as long as one does)
        std::int32_t leaver = -1; // the device whose connection goes for good at step 600
    };
    constexpr const char *kOneLife = R"({"Rules":{"UseSingleLife":true}})";
    // The round limit falls when round 1 starts; a sent wave leaks lives before it.
    constexpr const char *kRoundLimit = R"({"Rules":{"SuddenDeathRound":0,"InitialRoundDelay":40}})";
    const SCase cases[] = {
        {"side 1 out of lives", kOneLife, 0, 0},
        {"side 0 out of lives", kOneLife, 1, 1},
        {"both out of lives in one step", kOneLife, -1, -1},
        {"round limit", kRoundLimit, 0, 0},
        {"sudden death", kRoundLimit, -1, -1},
        {"a disconnect", "", -1, 0, 1},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        CTempFolder folder {"zg_match_end"};
        SMatchStart start;
        start.rulesJson = test.rules;
        SMaPair pair(folder, start, 9);
        if (test.sender >= 0)
            pair.devices[test.sender]->QueueCommand({10, "send", "RedGroup1"});
        if (test.leaver >= 0)
        {
            // The leaver's device stops; the other hears from the relay that it is gone and wins.
            pair.RunToResults(600);
            pair.Disconnect(test.leaver);
            pair.RunToResults();
            ASSERT_TRUE(pair.devices[test.winner]->GetScreen().IsResultReported());
            EXPECT_TRUE(pair.Won(test.winner));
            const SMaReplayed replayed = MaReplayAlone(folder, pair.recordings[test.winner], "replay");
            EXPECT_EQ(replayed.departure, 0u) << replayed.part;
            EXPECT_TRUE(replayed.won);
            MaExpectReplaysAlone(folder, pair.recordings[test.leaver], "leaver");
            continue;
        }
        pair.RunToResults();
        pair.ExpectOneResult();
        if (test.winner >= 0)
        {
            EXPECT_TRUE(pair.Won(test.winner));
        }
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const SMaReplayed replayed = MaReplayAlone(folder, pair.recordings[side], "replay" + std::to_string(side));
            EXPECT_EQ(replayed.departure, 0u) << replayed.part;
            EXPECT_TRUE(replayed.settled);
            EXPECT_EQ(replayed.won, pair.Won(side));
        }
    }
}

// A start that names an opponent list the file access cannot find is refused with the list's name; the
// same list beside a linked Assets folder is found where the sides load it.
TEST(MatchAgreement, TheOpponentListIsCheckedWhereItIsLoaded)
{
    CTempFolder folder {"zg_match_linked"};
    const std::filesystem::path linked = folder.Path() / "linked";
    std::filesystem::create_directories(linked / "tests/Data/Match");
    std::filesystem::create_directory_symlink(std::filesystem::path(QF_SOURCE_DIR) / "Assets", linked / "Assets");
    // The list beside the link only: the file access follows the link to the source folder, which has its own.
    std::filesystem::copy_file(std::filesystem::path(QF_SOURCE_DIR) / "tests/Data/Match/Opponent.json",
                               linked / "tests/Data/Match/Beside.json");
    SMatchStart start;
    ASSERT_TRUE(MatchFixture("command_list", start));
    {
        CHeadlessMatch found(linked.string(), folder / "found", start);
        EXPECT_EQ(found.GetStartError(), "");
    }
    start.opponentCommands = "tests/Data/Match/Beside.json";
    CHeadlessMatch refused(linked.string(), folder / "refused", start);
    EXPECT_EQ(refused.GetStartError().rfind("no opponent command list 'tests/Data/Match/Beside.json'", 0), 0u)
        << refused.GetStartError();
}
