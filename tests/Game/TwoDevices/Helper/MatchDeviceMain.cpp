// One device of a two-device match: the real game application run headless under the UI driver, connected to
// the relay at the port given, entering the match as the lobby does (side 0 the host, side 1 the guest) and
// playing it from a script of named taps and drags until its end screen shows. It writes what it saw to the
// log: its own side at each tick it sends, its copy of the opponent at each tick it receives, the rounds'
// starts and seeds, refused records and the result. Every wait has a frame deadline; the start waits for "go"
// on standard input (bounded), so that both devices are connected before either enters the match.
//
//   zg_match_device --port P --side 0|1 --script FILE --log FILE --picture NAME
//
// Script lines ("#" starts a comment):
//   place I DX DY         drag tower I of the tower panel onto the local board's centre + (DX, DY)
//   upgrade DX DY BUTTON  tap the tower there, then the upgrade menu's button once affordable; a touch away
//                         from the towers closes the menu
//   sell DX DY            tap the tower there, then "Sell", then the question's SELL
//   power NAME            tap the HUD's button of the equipped power once it is ready (energy given)
//   send                  open the sending panel, tap its first set once affordable (the panel stays open)
//   round N               run until the local side's round N started
#include "Support/GL/GraphicsDriverPin.h"
#include "Support/LogCapture.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace
{
constexpr int kMenuFrames = 100000;
constexpr int kConnectFrames = 20000;
constexpr int kOpenFrames = 6000;
constexpr int kActionFrames = 1200;
constexpr int kMatchFrames = 60 * 60 * 4;
// As long as the test waits for both devices to start.
constexpr int kGoWaitMs = 300000;
constexpr const char *kMatchId = "TWODEVICEMATCH";
// Both sides lose lives steadily after 15 s, so the side that leaked more loses first.
// Sets unlock at their own rounds.
constexpr const char *kRules =
    R"({"LoseLivesGracePeriod":15,"LoseLivesTimer":1,"LoseLivesAmount":5,"ZorbUnlockRoundOffset":0})";

struct SOptions
{
    int port = 0;
    int side = 0;
    std::string script;
    std::string log;
    std::string picture;
};

bool ReadOptions(int argc, char **argv, SOptions &options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--port")
            options.port = std::atoi(value.c_str());
        else if (key == "--side")
            options.side = std::atoi(value.c_str());
        else if (key == "--script")
            options.script = value;
        else if (key == "--log")
            options.log = value;
        else if (key == "--picture")
            options.picture = value;
        else
            return false;
    }
    return options.port > 0 && options.port < 65536 && (options.side == 0 || options.side == 1) &&
           !options.script.empty() && !options.log.empty() && !options.picture.empty();
}

// "towers id:type:level0:level1 ..." of a side, in the tower manager's order.
std::string DescribeTowers(const CGameSystemPointers &side)
{
    std::string text;
    for (const CBaseTower *tower : side.m_pTowerManager->GetObjects())
    {
        char item[96];
        std::snprintf(item, sizeof(item), " %u:%" PRIu64 ":%d:%d", tower->GetId(), tower->m_properties.type,
                      tower->GetUpgradeLevel(0), tower->GetUpgradeLevel(1));
        text += item;
    }
    return text;
}

std::string DescribeEconomy(double time, double money, double income)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%a %.3f %.3f", time, money, income);
    return text;
}

// The ticks the device receives, after the match's own handler repaired the opponent's copy: subscribed after
// the match screen's controllers, so it is served after them.
class CTickLog : public CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
public:
    CTickLog(CGameScreen &match, std::int32_t opponent, std::vector<std::string> &lines)
        : m_match(match), m_opponent(opponent), m_lines(lines)
    {
    }
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &) override
    {
        const CGame *game = m_match.GetGame(m_opponent);
        const CGameSystemPointers *side = m_match.GetBundle(m_opponent);
        if (event->GetRecord() == nullptr || game == nullptr || side == nullptr || game->GetGameProfile() == nullptr)
            return;
        const CGameProfile &copy = *game->GetGameProfile();
        m_lines.push_back("copy " + DescribeEconomy(event->GetRecord()->Tick.GameTime, copy.m_money, copy.GetIncome()) +
                          " |" + DescribeTowers(*side));
    }

private:
    CGameScreen &m_match;
    std::int32_t m_opponent;
    std::vector<std::string> &m_lines;
};

class CDevice
{
public:
    explicit CDevice(const SOptions &options) : m_options(options) {}

    bool Run()
    {
        if (!m_driver.Launch() || !m_driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames) ||
            !m_driver.RunUntilMenuSettled(kMenuFrames))
            return Fail("the application did not reach its menu");
        if (!Connect())
            return Fail("no connection to the relay");
        std::cout << "connected" << std::endl;
        if (!WaitForGo())
            return Fail("no go");
        if (!Enter())
            return Fail("the match did not open");
        if (!Play())
            return false;
        if (!RunToEnd())
            return false;
        return WriteLog();
    }

private:
    bool Fail(const std::string &what)
    {
        std::cerr << "device " << m_options.side << ": " << what << std::endl;
        m_lines.push_back("failed " + what);
        WriteLog();
        return false;
    }

    bool Connect()
    {
        // Offline, no server settings came: the settings pass sets networking up with its defaults.
        CZorbsXR9Game &game = m_driver.GetGame();
        if (game.IsNetworkingPending())
        {
            json_spirit::mValue document;
            json_spirit::read(std::string(R"({"settings":{}})"), document);
            QXSKUSettings::Instance().SetDocument(document.get_obj());
            game.ProcessSKUSettings(false);
        }
        CLegacyNetworkQueue *queue = game.m_pNetworkQueue;
        if (queue == nullptr)
            return false;
        // The idle menu's first invitation check drops the match connection as it begins (a found match connects
        // after it): the device connects once matchmaking has left its idle state.
        if (const CMatchmakingManager *matchmaking = game.GetSystemPointers()->m_pMatchmakingManager)
            m_driver.RunUntil([matchmaking] { return matchmaking->GetState() != CMatchmakingManager::eIdle; },
                              kConnectFrames);
        SNetworkHost host;
        host.host = "localhost";
        host.port = static_cast<std::uint16_t>(m_options.port);
        queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
        return m_driver.RunUntil([queue] { return queue->IsConnected(); }, kConnectFrames);
    }

    static bool WaitForGo()
    {
        std::string line;
        pollfd watched {STDIN_FILENO, POLLIN, 0};
        while (line.find('\n') == std::string::npos)
        {
            if (poll(&watched, 1, kGoWaitMs) <= 0)
                return false;
            char buffer[64];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
            if (got <= 0)
                return false;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        return line.rfind("go", 0) == 0;
    }

    // The lobby's entry with the settled lobby of a fixture: both players with the ZadiDaviv and the tower
    // boost, the rules above, the host on side 0.
    bool Enter()
    {
        CGameSystemPointers *bundle = m_driver.GetGame().GetSystemPointers();
        SLobbyScreenData screenData;
        SLobbyData lobby(&screenData, nullptr);
        lobby.opponentIndex = m_options.side == 0 ? 1 : 0;
        lobby.mapName = "Meadow";
        lobby.matchData.matchId = kMatchId;
        const std::uint64_t boost =
            bundle->m_pPowerFactory->StringToFlag(FlagNames::kPowerTable_PowerName, "TowerPower_Boost");
        for (std::size_t player = 0; player < 2; ++player)
        {
            lobby.towerLoadouts[player] = {static_cast<std::int64_t>(FlagNames::TowerType::kZadiDaviv), 0, 0, 0};
            lobby.powerLoadouts[player] = {boost, 0, 0};
            lobby.players[player].stats.Name = player == 0 ? "Host" : "Guest";
        }
        RoomInfo room;
        room.gameMode = 0;
        json_spirit::mValue rules;
        json_spirit::read(std::string(kRules), rules);
        room.additionalRules["Rules"] = rules;
        SLobbyRulesInfo info;
        info.hasLiveOpponent = true;
        info.hasOpponent = true;
        const CLobbyRules lobbyRules(info);
        if (!EnterLobbyGame(bundle, lobby, room, 0, &lobbyRules, nullptr) ||
            !m_driver.RunUntilScreenRunning(CGameScreen::kScreenName, kOpenFrames) ||
            !m_driver.RunUntil([this] { return m_driver.FindScreen("LoadingScreen") == nullptr; }, kOpenFrames))
            return false;
        m_match = dynamic_cast<CGameScreen *>(m_driver.FindScreen(CGameScreen::kScreenName));
        m_hud = dynamic_cast<CGameHudScreen *>(m_driver.FindScreen(CGameHudScreen::kName));
        if (m_match == nullptr || m_hud == nullptr || m_match->GetLocalSide() != m_options.side)
            return false;
        m_local = m_match->GetBundle(m_options.side);
        const std::int32_t opponent = 1 - m_options.side;
        auto *player = dynamic_cast<CPlayerGameController *>(m_match->GetController(m_options.side));
        if (m_local == nullptr || player == nullptr || m_match->GetBundle(opponent) == nullptr)
            return false;
        // The ticks the device sends: its own side as the tick tells it, then the tick goes out as before.
        CLegacyNetworkQueue *queue = m_local->m_pNetworkQueue;
        player->SetTickSink([this, queue](const LegacyNet::CGameNetTickMessage &tick) {
            m_lines.push_back("own " + DescribeEconomy(tick.GameTime, tick.Cash, tick.Income) + " |" +
                              DescribeTowers(*m_local));
            SendGameNetTick(tick, queue);
        });
        m_ticks = std::make_unique<CTickLog>(*m_match, opponent, m_lines);
        m_ticks->Subscribe(m_local->m_pEventManager);
        m_match->SetStepObserver([this](std::uint64_t step) { ObserveStep(step); });
        m_lines.push_back("entered side " + std::to_string(m_options.side));
        return true;
    }

    // Each side's round as it changes, with the step it started in.
    void ObserveStep(std::uint64_t step)
    {
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const CGameSystemPointers *bundle = m_match->GetBundle(side);
            if (bundle == nullptr || bundle->m_pRoundManager->m_roundNumber == m_rounds[side])
                continue;
            m_rounds[side] = bundle->m_pRoundManager->m_roundNumber;
            const CGame *game = m_match->GetGame(side);
            char clock[48];
            std::snprintf(clock, sizeof(clock), "%a",
                          game != nullptr && game->GetGameProfile() != nullptr ? game->GetGameProfile()->m_matchClock
                                                                               : -1.0);
            // What the round's seed made of it: its length and its Zorbs.
            char made[64];
            std::snprintf(made, sizeof(made), "%a %d", static_cast<double>(bundle->m_pRoundManager->GetRoundLength()),
                          bundle->m_pRoundManager->GetRoundTotal());
            m_lines.push_back("round " + std::to_string(side) + " " + std::to_string(m_rounds[side]) + " clock " +
                              clock + " made " + made + " step " + std::to_string(step));
        }
    }

    CVec2 BoardPoint(float dx, float dy) const { return m_local->m_pMap->GetBoardCentre() + CVec2(dx, dy); }
    // Where the display shows a board point: where a finger touches it.
    CVec2 ShownAt(CVec2 board) const { return m_match != nullptr ? m_match->BoardToScreen(board) : board; }

    bool Tapped(CBaseButton *button)
    {
        m_driver.RunFrames(1);
        CVec2 centre;
        if (button == nullptr || !button->GetWorldCentre(centre))
            return false;
        m_driver.TapAt(centre);
        m_driver.RunFrames(2);
        return true;
    }

    bool Place(int index, float dx, float dy)
    {
        auto *panel = dynamic_cast<CTowerSelectionScreen *>(m_driver.FindScreen(CTowerSelectionScreen::kName));
        if (panel == nullptr && m_driver.Tap(CGameHudScreen::kName, "Towers"))
            m_driver.RunUntilScreenRunning(CTowerSelectionScreen::kName, kActionFrames);
        panel = dynamic_cast<CTowerSelectionScreen *>(m_driver.FindScreen(CTowerSelectionScreen::kName));
        if (panel == nullptr || panel->GetTowerButton(index) == nullptr)
            return false;
        // The tower is bought once the side can pay for it.
        CTowerSelectionButtons *button = panel->GetTowerButton(index);
        if (!m_driver.RunUntil([button] { return button->m_state == CTowerSelectionScreen::kAvailable; },
                               kActionFrames * 3))
            return false;
        const std::size_t before = m_local->m_pTowerManager->GetObjects().size();
        const CVec3 item = button->GetWorldPosition();
        const CVec2 from(item.x, item.y);
        const CVec2 to = ShownAt(BoardPoint(dx, dy));
        m_driver.PressAt(from);
        m_driver.RunFrames(1);
        m_driver.MoveTo(from + CVec2(to.x < from.x ? -40.0f : 40.0f, 2.0f));
        m_driver.RunFrames(3);

        m_driver.MoveTo(to);
        m_driver.RunFrames(2);
        m_driver.ReleaseAt(to);
        return m_driver.RunUntil([&] { return m_local->m_pTowerManager->GetObjects().size() > before; },
                                 kActionFrames);
    }

    CBaseTower *TowerAt(float dx, float dy) const
    {
        const CVec2 at = BoardPoint(dx, dy);
        for (CBaseTower *tower : m_local->m_pTowerManager->GetObjects())
        {
            if ((tower->GetPosition() - at).Length() < 8.0f)
                return tower;
        }
        return nullptr;
    }

    bool OpenMenuOn(float dx, float dy)
    {
        m_driver.TapAt(ShownAt(BoardPoint(dx, dy)));
        return m_driver.RunUntilScreenRunning("TowerUpgradeScreen", kActionFrames);
    }

    bool Upgrade(float dx, float dy, const std::string &button)
    {
        CBaseTower *tower = TowerAt(dx, dy);
        if (tower == nullptr || !OpenMenuOn(dx, dy))
            return false;
        const std::uint32_t id = tower->GetId();
        const int levels = tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1);
        // The upgrade is bought once the side can pay for it.
        const std::uint32_t price = CTowerUpgradeScreen::GetUpgradePrice(
            m_local, tower, m_local->m_pTowerFactory->GetInfoForType(tower->m_properties.type),
            button == "SecondUpgrade" ? 1 : 0);
        if (!m_driver.RunUntil([&] { return m_local->m_pGameProfile->m_money >= price; }, kActionFrames * 3))
            return false;
        if (!m_driver.Tap("TowerUpgradeScreen", button) ||
            !m_driver.RunUntil(
                [&] {
                    const CBaseTower *now = m_local->m_pTowerManager->GetTowerByID(id);
                    return now != nullptr && now->GetUpgradeLevel(0) + now->GetUpgradeLevel(1) > levels;
                },
                kActionFrames))
            return false;
        // A touch that ends away from every tower closes the menu.
        const std::array<float, 4> &board = m_local->m_pMap->GetBoard();
        m_driver.TapAt(ShownAt(CVec2((board[0] + board[1]) / 2.0f, board[2] + 15.0f)));
        return m_driver.RunUntil([this] { return m_driver.FindScreen("TowerUpgradeScreen") == nullptr; }, kActionFrames);
    }

    bool Sell(float dx, float dy)
    {
        CBaseTower *tower = TowerAt(dx, dy);
        if (tower == nullptr || !OpenMenuOn(dx, dy))
            return false;
        const std::uint32_t id = tower->GetId();
        return m_driver.Tap("TowerUpgradeScreen", "Sell") &&
               m_driver.RunUntilPopupOpen(CConfirmationScreen::kName, kActionFrames) &&
               m_driver.Tap(CConfirmationScreen::kName,
                            std::string(CConfirmationScreen::kYesPrefix) + CTowerUpgradeScreen::kSellSuffix) &&
               m_driver.RunUntil([&] { return m_local->m_pTowerManager->GetTowerByID(id) == nullptr; }, kActionFrames) &&
               m_driver.RunUntil([this] { return m_driver.FindScreen(CConfirmationScreen::kName) == nullptr; },
                                 kActionFrames) &&
               m_driver.RunUntil([this] { return m_driver.FindScreen("TowerUpgradeScreen") == nullptr; }, kActionFrames);
    }

    bool Power(const std::string &name)
    {
        const std::uint64_t type = m_local->m_pPowerFactory->StringToFlag(FlagNames::kPowerTable_PowerName, name);
        CPowerButton *button = nullptr;
        for (CPowerButton *candidate : m_hud->GetPowerButtons())
            if (button == nullptr && candidate->GetPowerType() == type)
                button = candidate;
        if (button == nullptr)
            return false;
        // The player's energy pays for it; the power is ready after its first cooldown.
        m_local->m_pProfile->AddEnergy(10, "TwoDeviceMatch", false);
        CGameProfile &profile = *m_local->m_pGameProfile;
        if (!m_driver.RunUntil(
                [&] {
                    const auto tracker = profile.m_powerTrackers.find(type);
                    return tracker != profile.m_powerTrackers.end() && tracker->second.IsReady() &&
                           tracker->second.GetRemainingUses() > 0 && profile.m_powerGlobalCooldown <= 0.0f &&
                           !button->IsGreyed();
                },
                kActionFrames * 3))
            return Fail("the power was not ready");
        const std::uint64_t energy = m_local->m_pProfile->GetEnergy();
        return Tapped(button) && m_driver.RunUntil([&] { return m_local->m_pProfile->GetEnergy() < energy; }, 60);
    }

    bool Send()
    {
        if (m_driver.FindScreen(CZorbSpawningScreen::kName) == nullptr && !m_driver.Tap(CGameHudScreen::kName, "Zorbs"))
            return Fail("no Zorbs button");
        if (!m_driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kActionFrames))
            return Fail("no sending panel");
        auto *panel = dynamic_cast<CZorbSpawningScreen *>(m_driver.FindGameScreen(CZorbSpawningScreen::kName));
        if (panel == nullptr || panel->GetSetButtons().empty())
            return false;
        const CZorbButton *first = panel->GetSetButtons()[0];
        CGameSystemPointers *opponent = m_match->GetBundle(1 - m_options.side);
        const std::size_t queued = opponent->m_pRoundManager->GetIncomingQueue().size();
        if (!m_driver.RunUntil([first] { return first->m_state == CZorbButton::eState_Affordable; }, kActionFrames * 3) ||
            !m_driver.Tap(CZorbSpawningScreen::kName, CZorbButton::kName) ||
            !m_driver.RunUntil([&] { return opponent->m_pRoundManager->GetIncomingQueue().size() > queued; },
                               kActionFrames))
            return false;
        m_lines.push_back("sent");
        return true;
    }

    bool RunCommand(const std::string &line)
    {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb.empty() || verb[0] == '#')
            return true;
        float dx = 0.0f;
        float dy = 0.0f;
        if (verb == "place")
        {
            int index = 0;
            return (in >> index >> dx >> dy) && Place(index, dx, dy);
        }
        if (verb == "upgrade")
        {
            std::string button;
            return (in >> dx >> dy >> button) && Upgrade(dx, dy, button);
        }
        if (verb == "sell")
            return (in >> dx >> dy) && Sell(dx, dy);
        if (verb == "power")
        {
            std::string name;
            return (in >> name) && Power(name);
        }
        if (verb == "send")
            return Send();
        if (verb == "round")
        {
            int round = 0;
            return (in >> round) &&
                   m_driver.RunUntil([&] { return m_local->m_pRoundManager->m_roundNumber >= round; }, kMatchFrames);
        }
        return false;
    }

    bool Play()
    {
        std::ifstream script(m_options.script);
        if (!script)
            return Fail("no script " + m_options.script);
        for (std::string line; std::getline(script, line);)
        {
            if (!RunCommand(line))
                return Fail("script line failed: " + line);
            if (line[0] != '#' && !line.empty())
                m_lines.push_back("done " + line);
        }
        return true;
    }

    // The match ends by itself; its end screen comes up, shows its title (pictured) and waits for a button.
    bool RunToEnd()
    {
        const auto reached = [this](std::int32_t state) {
            auto *end = dynamic_cast<CEndGameScreen *>(m_driver.FindScreen(CEndGameScreen::kName));
            return end != nullptr && end->GetState() == state;
        };
        if (!m_driver.RunUntil([&] { return reached(CEndGameScreen::eState_Pause); }, kMatchFrames))
            return Fail("no end screen");
        auto *end = dynamic_cast<CEndGameScreen *>(m_driver.FindScreen(CEndGameScreen::kName));
        m_lines.push_back(std::string("result ") + (end->GetData().won ? "VICTORY" : "DEFEAT"));
        if (m_driver.HasGraphics() && m_driver.SaveScreenshot(m_options.picture).empty())
            return Fail("no picture");
        if (!m_driver.RunUntil([&] { return reached(CEndGameScreen::eState_Waiting); }, kOpenFrames))
            return Fail("the end screen did not wait for a button");
        for (const std::string &line : m_log.Lines())
            if (line.find("refused") != std::string::npos || line.find("ropped") != std::string::npos)
                m_lines.push_back("refusal " + line);
        return true;
    }

    bool WriteLog()
    {
        m_ticks.reset();
        std::ofstream out(m_options.log);
        for (const std::string &line : m_lines)
            out << line << "\n";
        return static_cast<bool>(out);
    }

    static CUIDriver::SOptions PacedDevice()
    {
        CUIDriver::SOptions options;
        options.paced = true;
        return options;
    }

    const SOptions m_options;
    CLogCapture m_log;
    // Before the driver: the match's observers write into it until the application is gone.
    std::vector<std::string> m_lines;
    // Paced as a device: both devices' match clocks follow the wall clock however the machine shares its cores.
    CUIDriver m_driver {PacedDevice()};
    CGameScreen *m_match = nullptr;
    CGameHudScreen *m_hud = nullptr;
    CGameSystemPointers *m_local = nullptr;
    std::unique_ptr<CTickLog> m_ticks;
    std::int32_t m_rounds[2] = {0, 0};
};
} // namespace

int main(int argc, char **argv)
{
    SOptions options;
    if (!ReadOptions(argc, argv, options))
    {
        std::cerr << "usage: zg_match_device --port P --side 0|1 --script FILE --log FILE --picture NAME" << std::endl;
        return 2;
    }
    PinGraphicsDriver();
    CDevice device(options);
    return device.Run() ? 0 : 1;
}
