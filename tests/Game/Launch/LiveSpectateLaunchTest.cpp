#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchRelay.h"
#include "Support/TempFolder.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "servers/Relay/LoopbackRelay.h"
#include "platform/desktop/UIDriver.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <regex>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
using Replays::CReplaySelectScreen;
using namespace std::chrono_literals;

// One headless player's process (the matchmaking client): its orders through a pipe, its lines read as they come.
class CHeadlessPlayer
{
public:
    CHeadlessPlayer(const std::string &envFile, const std::vector<std::string> &arguments)
    {
        // Made before the fork: the child of a process with threads only duplicates descriptors and executes.
        std::vector<std::string> words = {ZG_MATCHMAKING_CLIENT, "--env-file", envFile, "--deadline", "600"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        // Closed on exec, so that no other player's process holds this one's pipes.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (int end : {in[0], in[1], out[0], out[1]})
                close(end);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
        fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
    }
    ~CHeadlessPlayer()
    {
        if (m_input >= 0)
            close(m_input);
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }
    CHeadlessPlayer(const CHeadlessPlayer &) = delete;
    CHeadlessPlayer &operator=(const CHeadlessPlayer &) = delete;

    bool Started() const { return m_pid > 0; }
    void Order(const std::string &order)
    {
        const std::string line = order + "\n";
        if (m_input >= 0 && write(m_input, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            ADD_FAILURE() << "the order " << order << " was not written";
    }
    // Reads what has come; the first line matching the pattern since the last match, its first group in found.
    bool Seen(const std::regex &pattern, std::string &found)
    {
        char buffer[4096];
        for (ssize_t got; (got = read(m_output, buffer, sizeof(buffer))) > 0;)
            m_pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;)
        {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
        for (; m_checked < m_lines.size(); ++m_checked)
        {
            std::smatch match;
            if (std::regex_search(m_lines[m_checked], match, pattern))
            {
                found = match.size() > 1 ? match[1].str() : match[0].str();
                ++m_checked;
                return true;
            }
        }
        return false;
    }
    std::string Printed()
    {
        std::string none;
        Seen(std::regex("$^"), none);
        std::string all;
        for (const std::string &line : m_lines)
            all += line + "\n";
        return all;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    std::size_t m_checked = 0;
};

std::uint64_t NowMS()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// " id:type:level0:level1" of each of a side's towers, in the tower manager's order.
std::string DescribeTowers(const CGameSystemPointers *side)
{
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return "no side";
    std::string text;
    for (const CBaseTower *tower : side->m_pTowerManager->GetObjects())
    {
        char item[96];
        std::snprintf(item, sizeof(item), " %u:%" PRIu64 ":%d:%d", tower->GetId(), tower->m_properties.type,
                      tower->GetUpgradeLevel(0), tower->GetUpgradeLevel(1));
        text += item;
    }
    return text;
}

// The match the two headless players play: two devices of the match harness over its in-memory relay, each
// building two towers and upgrading both, run for kScriptedSteps steps. Each side's stream is what its device
// sent ("STEP HEX" lines, as the players read them); its towers are what it built.
struct SScriptedMatch
{
    // Long enough that the streams run on well past the last upgrade: a watcher stays its lead time behind
    // what both streams hold.
    static constexpr std::uint64_t kScriptedSteps = 1500;
    static constexpr const char *kLoadout = "ZadiDaviv,RodaReraru";
    std::array<std::string, 2> streams;
    std::array<std::string, 2> towers;
};

void PlayScriptedMatch(SScriptedMatch &played)
{
    const CTempFolder scratch("zg_live_spectate_script");
    std::array<SMatchRecording, 2> recordings;
    std::array<std::unique_ptr<CHeadlessMatch>, 2> devices;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SMatchStart start;
        start.towers = {"ZadiDaviv", "RodaReraru"};
        start.localSide = side;
        start.relayedDefeats = true;
        devices[side] = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, (scratch.Path() / std::to_string(side)).string(),
                                                         start, &recordings[side]);
        ASSERT_EQ(devices[side]->GetStartError(), "");
    }
    CMatchRelay relay(*devices[0], *devices[1], 6);
    devices[0]->QueueCommand({60, "build", "ZadiDaviv", 60.0f, -50.0f});
    devices[0]->QueueCommand({80, "build", "RodaReraru", 20.0f, 30.0f});
    devices[1]->QueueCommand({70, "build", "ZadiDaviv", -60.0f, -50.0f});
    devices[1]->QueueCommand({90, "build", "RodaReraru", -20.0f, 30.0f});
    // Both devices step together; false once either stops stepping.
    const auto run = [&devices](std::uint64_t until) {
        while (devices[0]->GetStepCount() < until)
            for (std::unique_ptr<CHeadlessMatch> &device : devices)
                if (device->RunFrame(1) != 1)
                    return false;
        return true;
    };
    ASSERT_TRUE(run(120));
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const std::vector<CBaseTower *> &built = devices[side]->GetScreen().GetBundle(side)->m_pTowerManager->GetObjects();
        ASSERT_EQ(built.size(), 2u) << "side " << side;
        devices[side]->QueueCommand({250, "upgrade", "", 0.0f, 0.0f, static_cast<std::int32_t>(built[0]->GetId()), 0});
        devices[side]->QueueCommand({400, "upgrade", "", 0.0f, 0.0f, static_cast<std::int32_t>(built[1]->GetId()), 1});
    }
    ASSERT_TRUE(run(SScriptedMatch::kScriptedSteps));
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const std::vector<CBaseTower *> &built = devices[side]->GetScreen().GetBundle(side)->m_pTowerManager->GetObjects();
        ASSERT_EQ(built.size(), 2u) << "side " << side;
        EXPECT_EQ(built[0]->GetUpgradeLevel(0), 1) << "side " << side << "'s first tower upgraded";
        EXPECT_EQ(built[1]->GetUpgradeLevel(1), 1) << "side " << side << "'s second tower upgraded";
        played.towers[side] = DescribeTowers(devices[side]->GetScreen().GetBundle(side));
        for (const SMatchMessage &message : recordings[side].messages)
        {
            if (message.received || message.side != side || message.kind != SMatchMessage::eKind::Record ||
                message.bytes.empty())
                continue;
            std::string line = std::to_string(message.step) + " ";
            for (const char byte : message.bytes)
            {
                char pair[3];
                std::snprintf(pair, sizeof(pair), "%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
                line += pair;
            }
            played.streams[side] += line + "\n";
        }
    }
}

// Runs the match runner (built beside this program) on the recording without a shell; its exit code, or -1
// when it did not run. The runner's replay is bounded by the recording's frames.
int RunMatchRunner(const std::string &source, const std::string &recording)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return -1;
    std::vector<std::string> args {(self.parent_path() / "zg_match_runner").string(), "--source", source, "--replay",
                                   recording};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// What the watcher did, as a spectated recording: one step of frame time a frame (the driver's), the playback
// speed of each frame as a speed change, and both sides' hashes after every step.
struct SWatchRecorder
{
    SMatchRecording recording;
    std::array<CMatchStateHasher, 2> hashers;
    float speed = 1.0f;
    std::size_t unreproducible = 0;

    void Attach(CGameScreen &match)
    {
        recording.hashEvery = 1;
        match.SetStepObserver([this, &match](std::uint64_t step) {
            SRecordedHashes hashes;
            hashes.step = step;
            for (std::int32_t side = 0; side < 2; ++side)
                hashes.sides[side] = hashers[side].Hash(*match.GetGame(side));
            recording.hashes.push_back(hashes);
        });
        match.SetSpectateFrameObserver([this](float frameTime, float advance) {
            // The factor whose product with the frame time is the advance, bit for bit, as the replay makes it.
            float factor = frameTime > 0.0f ? advance / frameTime : 0.0f;
            for (int tries = 0; tries < 4 && frameTime * factor != advance; ++tries)
                factor = std::nextafter(factor, frameTime * factor < advance ? 1e9f : 0.0f);
            if (frameTime != CGameScreen::kStepSeconds || frameTime * factor != advance)
                ++unreproducible;
            if (factor != speed)
                recording.playback.push_back({recording.frames.size(), false, factor});
            speed = factor;
            recording.frames.push_back(1);
        });
    }
    static void Detach(CGameScreen &match)
    {
        match.SetStepObserver(nullptr);
        match.SetSpectateFrameObserver(nullptr);
    }
};

bool WatcherConnected(const CGameScreen &match)
{
    const CGameSystemPointers *bundle = match.GetSystemPointers();
    return bundle != nullptr && bundle->m_pNetworkQueue != nullptr && bundle->m_pNetworkQueue->IsConnected();
}

// Where a watch stands: the relay's room, the watcher's connection and what its two streams hold.
std::string DescribeWatch(const CGameScreen &match, CLocalServers &servers, const std::string &matchID)
{
    std::string text = "relay: " + std::to_string(servers.GetRelay().GetRoomMembers(matchID)) + " players, " +
                       std::to_string(servers.GetRelay().GetSpectators(matchID)) + " spectators, " +
                       std::to_string(servers.GetRelay().GetBacklog(matchID).size()) + " messages kept; watcher " +
                       (WatcherConnected(match) ? "connected" : "not connected") +
                       ", matchmaking " +
                       (match.GetSystemPointers() != nullptr && match.GetSystemPointers()->m_pMatchmakingManager != nullptr
                            ? GetMatchmakingStateName(match.GetSystemPointers()->m_pMatchmakingManager->GetState())
                            : std::string("none")) +
                       ", playback " + std::to_string(match.GetPlaybackTime()) + " s, step " +
                       std::to_string(match.GetStepCount());
    if (const Replays::tSpectateClients *streams = match.GetPacket().spectateClients.get())
        for (std::size_t side = 0; side < streams->size(); ++side)
            text += "; stream " + std::to_string(side) + " up to " +
                    std::to_string((*streams)[side].GetLastQueuedTime()) + " s, " +
                    std::to_string((*streams)[side].GetPendingCount()) + " pending";
    return text;
}

} // namespace

// The game with the servers' shipped settings, and two headless players in their own processes who play a quick
// match through the same servers, each sending its side of a scripted match (towers built and upgraded). Once
// their match runs, the servers list it live; the menu's VornTV opens the browser, whose Live category shows its
// card; a tap on it passes "SpectateWaitScreen", which joins the match's relay as a spectator, and reaches
// "GameScreen" watching the match (neither side this device's), whose copies come to hold the towers each player
// built. The watch, recorded with its per-step hashes, replays in the match runner from the servers' replay file
// to the same hashes. The match's end leaves its document finished and the relay's recording of it a replay file,
// whose card then opens it as a replay that reaches the same towers.
TEST(LiveSpectateLaunch, AMatchPlayedByTwoOtherProcessesIsWatchedLiveFromTheBrowsersCard)
{
    ReplayWalk::SReset reset;
    SScriptedMatch scripted;
    PlayScriptedMatch(scripted);
    ASSERT_FALSE(HasFatalFailure());
    // Signed in: the servers count a like only from a player's session.
    StartUpRunDetail::SIdleMenu idle("live-watcher");
    std::string settings = GameDocuments::kSettings;
    const std::string noVersions = R"("versions":{})";
    settings.replace(settings.rfind(noVersions), noVersions.size(), R"("versions":{"revision":12132})");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
    CLocalServers &servers = *idle.run.servers;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    ASSERT_TRUE(Replays::Settings::frontend_enabled) << "the shipped settings turn the browser on";

    const std::filesystem::path folder = std::filesystem::path(CUIDriver::GetDefaults().outputFolder) / "live_spectate";
    std::filesystem::create_directories(folder);
    const std::string envFile = (folder / "servers.env").string();
    std::ofstream(envFile) << servers.GetEnvironment();
    std::filesystem::permissions(envFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::array<std::string, 2> streamFiles;
    for (std::size_t side = 0; side < 2; ++side)
    {
        streamFiles[side] = (folder / ("side" + std::to_string(side) + ".stream")).string();
        std::ofstream(streamFiles[side]) << scripted.streams[side];
    }
    // The quick match's creator hosts (side 0). From the hand-shake on, the players' matchmaking clocks stand
    // still until they are released at the end, so that a loaded machine does not run their waits out.
    CHeadlessPlayer creator(envFile, {"--player", "ria", "--quick", "create", "--map", "Meadow", "--loadout",
                                      SScriptedMatch::kLoadout, "--stream", streamFiles[0], "--hold-at",
                                      "eInitialHandshake"});
    CHeadlessPlayer finder(envFile, {"--player", "sol", "--quick", "find", "--play", "--map", "Meadow", "--loadout",
                                     SScriptedMatch::kLoadout, "--stream", streamFiles[1], "--hold-at",
                                     "eInitialHandshake"});
    ASSERT_TRUE(creator.Started() && finder.Started());

    // Every wait steps the game and the servers' clock (the match index follows it) until its deadline.
    const auto waitFor = [&](const std::function<bool()> &done, int seconds) {
        return idle.run.RunUntil([&] {
            servers.Tick(NowMS());
            return done();
        }, seconds);
    };
    const std::regex ready(R"(^CMatchReadyEvent match=(\S+))");
    std::string matchID;
    std::string other;
    ASSERT_TRUE(waitFor([&] { return (matchID.empty() ? creator.Seen(ready, matchID) : true) &&
                                     (other.empty() ? finder.Seen(ready, other) : true); }, 180))
        << creator.Printed() << "--\n" << finder.Printed();
    ASSERT_EQ(matchID, other);
    // Both sides' scripts start together.
    creator.Order("play");
    finder.Order("play");
    const auto listedLive = [&] {
        const std::optional<json_spirit::mObject> document = servers.GetSearchStore().GetDocument("matches", matchID);
        if (!document || document->at("state").get_str() != "running")
            return false;
        const json_spirit::mObject &metadata = document->at("metadata").get_obj();
        const auto players = metadata.find("players");
        if (players == metadata.end() || players->second.type() != json_spirit::obj_type)
            return false;
        for (const char *side : {"host", "guest"})
        {
            const auto player = players->second.get_obj().find(side);
            if (player == players->second.get_obj().end() || player->second.type() != json_spirit::obj_type)
                return false;
            const auto name = player->second.get_obj().find("name");
            if (name == player->second.get_obj().end() || name->second.type() != json_spirit::str_type ||
                name->second.get_str().empty())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitFor(listedLive, 120))
        << creator.Printed() << "--\n" << finder.Printed() << "--\n"
        << json_spirit::write(json_spirit::mValue(
               servers.GetSearchStore().GetDocument("matches", matchID).value_or(json_spirit::mObject())));

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CReplaySelectScreen::kName, 600));
    auto *browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitFor([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60));
    EXPECT_EQ(browser->GetCategory(), 1) << "Live";
    std::vector<std::string> shown;
    for (CUIListItem *item : browser->GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item))
            shown.push_back(card->GetReplay()->matchID);
    ASSERT_EQ(shown, std::vector<std::string> {matchID});
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_card.png").empty());

    CVec2 place;
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place));
    // While it watches the players' real-time match, the watcher keeps a device's pace: unpaced, its frames run
    // many times faster than the wall clock, and its relay connection's receive time-out (counted in frame time)
    // ran out between two of the relay's messages.
    driver.SetPaced(true);
    driver.TapAt(place);
    bool waited = false;
    ASSERT_TRUE(waitFor([&] {
        waited = waited || driver.FindScreen(CSpectateWaitScreen::kName) != nullptr;
        return driver.FindScreen("GameScreen") != nullptr;
    }, 120)) << "status \"" << driver.ReadText(CSpectateWaitScreen::kName, CSpectateWaitScreen::kStatusTextName)
               << "\", alert \"" << driver.ReadText("AlertScreen", "title") << "\", matchmaking state "
               << static_cast<int>(driver.GetGame().GetSystemPointers()->m_pMatchmakingManager->GetState())
               << (waited ? "" : ", no wait screen");
    EXPECT_TRUE(waited) << "the match opened through the spectate wait screen";
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    // Recorded from its first playback on: the frames before it advance nothing and run no step.
    ASSERT_EQ(match->GetPlaybackTime(), 0.0f);
    ASSERT_EQ(match->GetStepCount(), 0u);
    SWatchRecorder recorder;
    recorder.Attach(*match);
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    EXPECT_EQ(match->GetLocalSide(), -1) << "watching: neither side is this device's";
    EXPECT_EQ(match->GetPacket().matchData.matchId, matchID);
    EXPECT_EQ(Replays::WatchStatics().sessionMatches, 1u);
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_watching.png").empty());
    // The spectator's HUD of a live match: no restart, speed or pause, and the length reads "[LIVE]".
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, 600));
    auto *hud = dynamic_cast<CSpectatorHudScreen *>(driver.FindScreen(CSpectatorHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsLive());
    for (const char *control : {CSpectatorHudScreen::kRestartButton, CSpectatorHudScreen::kSpeedButton,
                                CSpectatorHudScreen::kPlayPauseButton})
    {
        ASSERT_NE(hud->FindColumnButton(control), nullptr) << control;
        EXPECT_TRUE(hud->FindColumnButton(control)->IsDisabled()) << control;
    }
    EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, CSpectatorHudScreen::kLengthText), "[LIVE]");
    // A like of the live match reaches its relay once, and each player's like counter in the bank, which their
    // statistics show.
    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kLikeButton));
    EXPECT_TRUE(waitFor([&] { return servers.GetRelay().GetLikes(matchID) == 1; }, 120));
    const auto likesOf = [&](std::size_t side) {
        return servers.GetBank().GetValue(match->GetPacket().players[side].playerId, "replay_stats", "likes");
    };
    for (std::size_t side = 0; side < 2; ++side)
        ASSERT_FALSE(match->GetPacket().players[side].playerId.empty()) << side;
    EXPECT_NE(match->GetPacket().players[0].playerId, match->GetPacket().players[1].playerId);
    EXPECT_TRUE(waitFor([&] { return likesOf(0) == 1 && likesOf(1) == 1; }, 120))
        << likesOf(0) << " " << likesOf(1);

    // Both players' scripts sent, the watcher's copies come to hold the towers each player built.
    const std::regex streamed(R"(^streamed (\d+))");
    std::array<std::string, 2> sent;
    const auto copiesHold = [&] {
        return DescribeTowers(match->GetBundle(0)) == scripted.towers[0] &&
               DescribeTowers(match->GetBundle(1)) == scripted.towers[1];
    };
    // A watcher whose connection is gone can never get there: that ends the wait at once.
    bool gone = false;
    const bool held = waitFor([&] {
        gone = !WatcherConnected(*match);
        return gone || ((!sent[0].empty() || creator.Seen(streamed, sent[0])) &&
                        (!sent[1].empty() || finder.Seen(streamed, sent[1])) && copiesHold());
    }, 300);
    if (!held || gone)
        StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 120);
    ASSERT_TRUE(held && !gone) << "host built" << scripted.towers[0] << ", its copy" << DescribeTowers(match->GetBundle(0))
             << "\nguest built" << scripted.towers[1] << ", its copy" << DescribeTowers(match->GetBundle(1))
             << "\n" << DescribeWatch(*match, servers, matchID) << "\n" << creator.Printed() << "--\n"
             << finder.Printed();
    // The live loadout strip shows each player's towers once they stand on the board.
    auto *loadout = dynamic_cast<CSpectatorTowerLoadoutScreen *>(driver.FindScreen(CSpectatorTowerLoadoutScreen::kName));
    ASSERT_NE(loadout, nullptr);
    EXPECT_TRUE(loadout->IsHidden());
    for (std::int32_t side = 0; side < 2; ++side)
        for (std::size_t tower = 0; tower < 2; ++tower)
            EXPECT_TRUE(loadout->IsTowerRevealed(side, tower)) << side << " " << tower;
    SWatchRecorder::Detach(*match);
    EXPECT_EQ(recorder.unreproducible, 0u) << "frames whose playback a speed factor cannot make again";
    EXPECT_FALSE(recorder.recording.hashes.empty());
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_towers.png").empty());

    // The players end their match: once its room has closed, the servers list it as finished.
    creator.Order("release");
    finder.Order("release");
    creator.Order("finish");
    ASSERT_TRUE(waitFor([&] {
        const std::optional<json_spirit::mObject> document = servers.GetSearchStore().GetDocument("matches", matchID);
        return document && document->at("state").get_str() == "finished";
    }, 180)) << creator.Printed() << "--\n" << finder.Printed();
    const std::string replayPath =
        std::string(CLocalServers::kReplaysPath) + "/" + std::to_string(CLocalServers::kAppID) + "/" + matchID;
    ASSERT_TRUE(waitFor([&] { return servers.GetDocs().GetFile(replayPath).has_value(); }, 180))
        << "the relay's recording is kept once the match's room has closed";

    // The watch replays in the match runner from the servers' replay file: the same frames and speeds run the
    // same steps to the same hashes. The runner's source folder holds the program's assets and the file.
    const std::filesystem::path runnerSource = folder / "runner";
    std::filesystem::remove_all(runnerSource);
    std::filesystem::create_directories(runnerSource);
    std::filesystem::create_directory_symlink(std::filesystem::path(QF_SOURCE_DIR) / "Assets", runnerSource / "Assets");
    {
        const std::optional<std::string> replayFile = servers.GetDocs().GetFile(replayPath);
        ASSERT_TRUE(replayFile.has_value());
        std::ofstream(runnerSource / "watched.replay", std::ios::binary) << *replayFile;
    }
    recorder.recording.start.spectate = "watched.replay";
    recorder.recording.start.spectateMatchId = matchID;
    const std::string recordingPath = (folder / "watched.zgrec").string();
    std::ofstream(recordingPath, std::ios::binary) << WriteRecording(recorder.recording);
    EXPECT_EQ(RunMatchRunner(runnerSource.string(), recordingPath), 0)
        << "zg_match_runner --source " << runnerSource.string() << " --replay " << recordingPath;

    // Back in the browser (the back key asks first), the finished match is a replay card of the other
    // categories; it opens the match screen playing the relay's recording of both players.
    driver.PressBackKey();
    ASSERT_TRUE(driver.RunUntilPopupOpen("ConfirmationScreen", 600));
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(waitFor([&] {
        auto *again = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
        return driver.FindScreen("GameScreen") == nullptr && again != nullptr &&
               again->GetSubState() == CReplaySelectScreen::eIdle;
    }, 120));
    driver.SetPaced(false);
    browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_trending"));
    ASSERT_TRUE(waitFor([&] {
        return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle;
    }, 60));
    std::size_t index = 0;
    bool listed = false;
    for (CUIListItem *item : browser->GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item))
        {
            if (card->GetReplay()->matchID == matchID)
            {
                listed = true;
                break;
            }
            ++index;
        }
    ASSERT_TRUE(listed) << "the finished match is listed";
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName,
                                 std::string(CReplaySelectScreen::kCardPlacePrefix) + std::to_string(index), place));
    driver.TapAt(place);
    ASSERT_TRUE(waitFor([&] { return driver.FindScreen("GameScreen") != nullptr; }, 120))
        << "alert \"" << driver.ReadText("AlertScreen", "title") << "\"";
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    auto *replay = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->GetLocalSide(), -1);
    EXPECT_EQ(replay->GetPacket().matchData.matchId, matchID);
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_replay.png").empty());
    // The replay plays the same records: its copies reach the towers the players built.
    EXPECT_TRUE(driver.RunUntil([&] {
        return DescribeTowers(replay->GetBundle(0)) == scripted.towers[0] &&
               DescribeTowers(replay->GetBundle(1)) == scripted.towers[1];
    }, 60 * 60 * 5)) << "replayed" << DescribeTowers(replay->GetBundle(0)) << " |" << DescribeTowers(replay->GetBundle(1));
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_replay_towers.png").empty());
}
