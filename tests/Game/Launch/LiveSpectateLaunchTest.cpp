#include "Game/Launch/StartUpRun.h"

#include "Game/MatchmakingManager.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/UI/Replays/ReplayCardListItem.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/SpectateWaitScreen.h"
#include "Game/Settings/ReplaySettings.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <regex>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct SLiveSpectateReset
{
    SLiveSpectateReset() { Replays::ResetWatchStatics(); }
    ~SLiveSpectateReset()
    {
        Replays::Settings::frontend_enabled = false;
        Replays::ResetWatchStatics();
        Replays::RememberedBrowserState() = Replays::CReplaySelectScreenData();
    }
};
} // namespace

// The game with the servers' shipped settings, and two headless players in their own processes who play a quick
// match through the same servers. Once their match runs, the servers list it live; the menu's VornTV opens the
// browser, whose Live category shows its card; a tap on it passes "SpectateWaitScreen", which joins the match's
// relay as a spectator, and reaches "GameScreen" watching the match (neither side this device's). The match's
// end leaves its document finished and the relay's recording of it a replay file, whose card then opens it as a
// replay.
TEST(LiveSpectateLaunch, AMatchPlayedByTwoOtherProcessesIsWatchedLiveFromTheBrowsersCard)
{
    SLiveSpectateReset reset;
    StartUpRunDetail::SIdleMenu idle;
    std::string settings = GameDocuments::kSettings;
    const std::string noVersions = R"("versions":{})";
    settings.replace(settings.rfind(noVersions), noVersions.size(), R"("versions":{"revision":12132})");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
    CLocalServers &servers = *idle.run.servers;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    ASSERT_TRUE(Replays::Settings::frontend_enabled) << "the shipped settings turn the browser on";

    const std::filesystem::path folder = std::filesystem::path(QF_TEST_OUTPUT_DIR) / "live_spectate";
    std::filesystem::create_directories(folder);
    const std::string envFile = (folder / "servers.env").string();
    std::ofstream(envFile) << servers.GetEnvironment();
    std::filesystem::permissions(envFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    CHeadlessPlayer creator(envFile, {"--player", "ria", "--quick", "create", "--map", "Meadow"});
    CHeadlessPlayer finder(envFile, {"--player", "sol", "--quick", "find", "--play", "--map", "Meadow"});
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
    creator.Order("play");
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
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetLocalSide(), -1) << "watching: neither side is this device's";
    EXPECT_EQ(match->GetPacket().matchData.matchId, matchID);
    EXPECT_EQ(Replays::WatchStatics().sessionMatches, 1u);
    driver.RunFrames(30);
    EXPECT_FALSE(driver.SaveScreenshot("live_spectate_watching.png").empty());

    // The players end their match: once its room has closed, the servers list it as finished.
    creator.Order("finish");
    ASSERT_TRUE(waitFor([&] {
        const std::optional<json_spirit::mObject> document = servers.GetSearchStore().GetDocument("matches", matchID);
        return document && document->at("state").get_str() == "finished";
    }, 180)) << creator.Printed() << "--\n" << finder.Printed();
    const std::string replayPath =
        std::string(CLocalServers::kReplaysPath) + "/" + std::to_string(CLocalServers::kAppID) + "/" + matchID;
    ASSERT_TRUE(waitFor([&] { return servers.GetDocs().GetFile(replayPath).has_value(); }, 180))
        << "the relay's recording is kept once the match's room has closed";

    // Back in the browser, the finished match is a replay card of the other categories; it opens the match
    // screen playing the relay's recording of both players.
    driver.PressBackKey();
    ASSERT_TRUE(waitFor([&] {
        auto *again = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
        return driver.FindScreen("GameScreen") == nullptr && again != nullptr &&
               again->GetSubState() == CReplaySelectScreen::eIdle;
    }, 120));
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
}
