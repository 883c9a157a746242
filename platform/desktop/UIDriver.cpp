#include "platform/desktop/UIDriver.h"

#include "Game/UI/Screens/MainMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowersManagementScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Screens/QFSplashScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Input/BaseKeyboard.h"
#include "Math/CollisionDetection/BoundingGeometry/BoundingGeometryBase.h"
#include "Input/Input.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopView.h"
#include "platform/desktop/SdlInputFeed.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr const char *kDriverVersion = "1.0.0";
// How long a wait gives the application's other threads at most, beyond its frames: a safety net for a loaded
// machine under the sanitizers, never the thing a test measures.
constexpr double kLongestWaitSeconds = 120.0;

CUIDriver::SDefaults &DriverDefaults()
{
    static CUIDriver::SDefaults defaults;
    return defaults;
}
}

void CUIDriver::SetDefaults(const SDefaults &defaults)
{
    DriverDefaults() = defaults;
}

CUIDriver::SDefaults CUIDriver::GetDefaults()
{
    return DriverDefaults();
}

CUIDriver::CUIDriver() : CUIDriver(SOptions()) {}

CUIDriver::CUIDriver(const SOptions &options) : m_options(options)
{
    if (m_options.assetFolder.empty())
        m_options.assetFolder = DriverDefaults().assetFolder;
    // A launched driver never opens the machine's audio device; a test's saved data stays in its own folder.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (DriverDefaults().scratchData)
    {
        const std::string scratch = GetScratchFolder();
        setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
        std::error_code error;
        fs::create_directories(scratch + "/cache", error);
    }
    m_ownedGame = std::make_unique<CZorbsXR9Game>();
    m_game = m_ownedGame.get();
    // Every drawn frame records where its texts went, for the pictures' layout check.
    DrawnLayout::SetEnabled(m_options.graphics);
}

CUIDriver::CUIDriver(CZorbsXR9Game &game, CDesktopView *view, uint64_t framesRun, std::function<void()> runFrame)
    : m_game(&game), m_view(view), m_runFrame(std::move(runFrame)), m_framesRun(framesRun)
{
    DrawnLayout::SetEnabled(m_view != nullptr);
}

CUIDriver::~CUIDriver()
{
    DrawnLayout::SetEnabled(false);
    m_eventFeed.reset();
    if (m_eventsStarted)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (!m_ownedGame)
        return;
    StopWarmUp();
    m_ownedGame->OnTerminate();
    if (m_renderThreadStarted)
        m_ownedGame->StopRenderThread();
    m_ownedGame.reset();
    m_ownedView.reset();
    CDesktopFileIO::SetDefaultAssetFolder("");
}

std::string CUIDriver::GetTestOutputFolder()
{
    const std::string &configured = DriverDefaults().outputFolder;
    const fs::path folder = !configured.empty() ? fs::path(configured) : fs::temp_directory_path() / "qf-test-output";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder.string();
}

std::string CUIDriver::GetScratchFolder()
{
    // One folder per process, so test processes running side by side never share saved data; removed at exit.
    struct SScratch
    {
        SScratch() : path(fs::path(GetTestOutputFolder()) / ("ui-driver-data-" + std::to_string(getpid()))) {}
        ~SScratch()
        {
            std::error_code error;
            fs::remove_all(path, error);
        }
        fs::path path;
    };
    static const SScratch scratch;
    return scratch.path.string();
}

bool CUIDriver::Launch()
{
    if (!m_options.assetFolder.empty())
        CDesktopFileIO::SetDefaultAssetFolder(m_options.assetFolder);
    SScreenMetrics *metrics = GetScreenMetrics();
    metrics->SetDevice(m_options.tablet, static_cast<float>(std::min(m_options.width, m_options.height)), 1.0f);
    for (int edge = 0; edge < 4; ++edge)
        metrics->safeAreaInsets[edge] = m_options.safeAreaInsets[edge];
    metrics->SetViewSize(static_cast<float>(m_options.width) / metrics->pixelsPerLogicalUnit,
                         static_cast<float>(m_options.height) / metrics->pixelsPerLogicalUnit);
    m_game->SetVersion(SVersionNumber::ValueFromText(kDriverVersion));
    m_game->SetPlatformText(m_game->GetApplicationName());
    m_game->SetPlatformName("ios");
    m_game->SetPlatform(std::make_unique<CDesktopPlatform>(m_options.graphics));
    m_game->SetFixedTimeStep(m_options.timeStep);
    // Each launch is a new run: for the splash, and without the menus' memories of an earlier run in this process
    // (the room selection's match record and rooms, the last match shared).
    CQFSplashScreen::ResetRunFlags();
    CRoomSelectScreen::ResetStatics();
    CSharePopup::ResetLastSharedMatchId();
    m_game->PreInit();
    m_ownedView = std::make_unique<CDesktopView>(m_options.graphics ? eGraphicsMode_Surfaceless : eGraphicsMode_None,
                                                 nullptr, m_options.width, m_options.height);
    m_view = m_ownedView.get();
    // Only the frames saved as pictures are rasterised.
    m_ownedView->SetPicturesOnly(true);
    m_game->StartRenderThread(m_view);
    m_renderThreadStarted = true;
    return m_game->LoadContent();
}

void CUIDriver::StopWarmUp()
{
    CGameSystemPointers *bundle = m_game != nullptr ? m_game->GetSystemPointers() : nullptr;
    if (bundle != nullptr && bundle->m_pTowerFactory != nullptr)
        bundle->m_pTowerFactory->StopWarmUp();
}

bool CUIDriver::HasGraphics() const
{
    return m_view && m_view->HasContext();
}

void CUIDriver::RunFrame()
{
    if (m_options.paced)
    {
        using Clock = std::chrono::steady_clock;
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        if (m_nextFrameDue == 0.0)
            m_nextFrameDue = now;
        if (now < m_nextFrameDue)
            std::this_thread::sleep_for(std::chrono::duration<double>(m_nextFrameDue - now));
        m_nextFrameDue += m_options.timeStep;
    }
    if (m_runFrame)
        m_runFrame();
    else
    {
        const int every = std::max(1, DriverDefaults().drawEveryNthFrame);
        if (m_game->m_pScreenManager != nullptr)
            m_game->m_pScreenManager->SetDrawPassSkipped(!m_drawFrames && m_framesRun % every != 0);
        if (m_eventFeed)
        {
            // The shell's pump: every queued event before the frame.
            SDL_Event event;
            while (SDL_PollEvent(&event))
                m_eventFeed->HandleEvent(event);
        }
        m_game->BeginFrame();
        m_game->Update();
        m_game->EndFrame();
    }
    ++m_framesRun;
}

void CUIDriver::RunFrameWithStep(double seconds)
{
    const double fixed = m_game->GetFixedTimeStep();
    m_game->SetFixedTimeStep(seconds);
    RunFrame();
    m_game->SetFixedTimeStep(fixed);
}

void CUIDriver::RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
        RunFrame();
}

bool CUIDriver::RunUntil(const std::function<bool()> &condition, int maxFrames)
{
    // Frames here run far faster than a device's, while asset decoding and the tower warm-up run on threads of
    // their own in real time: a limit of maxFrames frames also gives them the time those frames take at the
    // time step (up to kLongestWaitSeconds), with the frames past the limit paced at the time step.
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](double value) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
    };
    const Clock::time_point floor = Clock::now() + seconds(std::min(maxFrames * m_options.timeStep, kLongestWaitSeconds));
    const Clock::duration step = seconds(m_options.timeStep);
    for (int i = 0;; ++i)
    {
        if (condition())
            return true;
        if (i >= maxFrames)
        {
            const Clock::time_point now = Clock::now();
            if (now >= floor)
                return false;
            std::this_thread::sleep_until(std::min(floor, now + step));
        }
        RunFrame();
    }
}

bool CUIDriver::RunUntilEvent(const std::function<bool()> &condition, double seconds, double leadSeconds)
{
    using Clock = std::chrono::steady_clock;
    const auto duration = [](double value) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
    };
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + duration(seconds);
    for (int i = 0;; ++i)
    {
        if (condition())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // The frame's game time since the wait began, less the lead, is when it may start.
        const Clock::time_point due = start + duration(i * m_options.timeStep - leadSeconds);
        if (now < due)
            std::this_thread::sleep_until(std::min(due, deadline));
        RunFrame();
    }
}

bool CUIDriver::RunUntilMenuSettled(int maxFrames)
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(FindGameScreen(CMainMenuScreen::kName));
    if (menu == nullptr)
        return false;
    return RunUntil(
        [menu] {
            return menu->GetMenuState() == CMainMenuScreen::eStartupTasks ||
                   menu->GetMenuState() == CMainMenuScreen::eIdle;
        },
        maxFrames);
}

bool CUIDriver::RunUntilScreenRunning(const std::string &name, int maxFrames)
{
    return RunUntil(
        [&] {
            const CBaseScreen *screen = FindScreen(name);
            return screen != nullptr && screen->GetState() == CBaseScreen::eState_Running;
        },
        maxFrames);
}

bool CUIDriver::RunUntilPopupOpen(const std::string &name, int maxFrames)
{
    return RunUntil(
        [&] {
            const auto *popup = dynamic_cast<const CPopupScreenBase *>(FindScreen(name));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        maxFrames);
}

CBaseScreen *CUIDriver::FindScreen(const std::string &name) const
{
    CScreenManager *manager = m_game != nullptr ? m_game->m_pScreenManager : nullptr;
    return manager != nullptr ? manager->FindChildScreen(name) : nullptr;
}

CZorbsBaseScreen *CUIDriver::FindGameScreen(const std::string &name) const
{
    return dynamic_cast<CZorbsBaseScreen *>(FindScreen(name));
}

bool CUIDriver::FindPlace(const std::string &screen, const std::string &widget, CVec2 &centre, std::string *why) const
{
    std::string reason;
    const bool found = [&] {
        if (const CBaseButton *button = FindButton(screen, widget))
        {
            if (button->IsDisabled())
            {
                reason = "it is disabled";
                return false;
            }
            if (!button->GetWorldCentre(centre))
            {
                reason = "it has no place on screen yet";
                return false;
            }
            KeepInsideWindow(*button, centre);
            return true;
        }
        // A tower the player has placed ("PlacedTower_N", the local side's N-th in placing order) is touched on
        // the board where it stands; the match's HUD takes that touch.
        constexpr std::string_view kPlacedTower = "PlacedTower_";
        if (screen == "GameHudScreen" && widget.rfind(kPlacedTower, 0) == 0)
            return FindPlacedTower(widget.substr(kPlacedTower.size()), centre, reason);
        // The HUD's power buttons ("Power_<type>") are their own delegates, not buttons of the HUD.
        if (const auto *hud = dynamic_cast<const CGameHudScreen *>(FindScreen(screen)))
        {
            for (const CPowerButton *power : hud->GetPowerButtons())
            {
                if (power == nullptr || power->GetName() != widget)
                    continue;
                if (power->IsDisabled() || power->IsGreyed())
                    reason = "the power cannot be played yet";
                else if (!power->GetWorldCentre(centre))
                    reason = "the power has no place on screen yet";
                return reason.empty();
            }
        }
        // The nodes of the powers screen's tree are buttons of the tree, not of the screen.
        if (const auto *powers = dynamic_cast<const CPowersManagementScreen *>(FindScreen(screen)))
        {
            const CBaseButton *node = FindTreeNode(*powers, widget);
            if (node == nullptr)
                reason = "the tree shows no such node";
            else if (node->IsDisabled() || !node->GetWorldCentre(centre))
                reason = "the node is disabled or has no place on screen yet";
            return node != nullptr && reason.empty();
        }
        // The replay browser's cards are list items, no buttons: "Card_N" is the N-th card (from 0) where it shows.
        if (auto *browser = dynamic_cast<Replays::CReplaySelectScreen *>(FindScreen(screen)))
        {
            const std::string prefix = Replays::CReplaySelectScreen::kCardPlacePrefix;
            if (widget.rfind(prefix, 0) == 0 && widget.size() > prefix.size() && widget.size() - prefix.size() <= 4 &&
                widget.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            {
                if (browser->FindCardPlace(static_cast<std::size_t>(std::stoul(widget.substr(prefix.size()))), centre))
                    return true;
                reason = "the browser shows no such card";
                return false;
            }
        }
        // The clan list's rows by their clan's name ("Clan_<name>"): the row's View button, named by the clan's id,
        // which the servers make when they start.
        constexpr std::string_view kClanRow = "Clan_";
        if (const auto *clans = dynamic_cast<const CGuildListScreen *>(FindScreen(screen));
            clans != nullptr && widget.rfind(kClanRow, 0) == 0)
        {
            const std::string name = widget.substr(kClanRow.size());
            for (const NGuild::SGuildInfo &clan : clans->GetFetchedClans())
                if (clan.sGuildName == name)
                    return FindPlace(screen, CGuildListScreen::kViewPrefix + clan.sGuildID, centre, &reason);
            reason = "the list shows no clan of that name";
            return false;
        }
        // The tower strip's items are no buttons: a player drags them out of the strip by their place.
        auto *towers = dynamic_cast<CTowerSelectionScreen *>(FindScreen(screen));
        if (towers != nullptr && towers->FindNamedPlace(widget, centre))
            return true;
        reason = FindScreen(screen) == nullptr ? "no such screen" : "the screen has no widget of that name";
        return false;
    }();
    if (why != nullptr)
        *why = found ? std::string() : reason;
    return found;
}

bool CUIDriver::FindPlacedTower(const std::string &indexText, CVec2 &centre, std::string &why) const
{
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (error != std::errc() || end != indexText.data() + indexText.size())
    {
        why = "'" + indexText + "' is no tower number";
        return false;
    }
    const auto *match = dynamic_cast<const CGameScreen *>(FindScreen("GameScreen"));
    if (match == nullptr)
    {
        why = "no match is running";
        return false;
    }
    const std::int32_t local = match->GetLocalSide();
    const CGameSystemPointers *side = match->GetBundle(local);
    if (side == nullptr || side->m_pTowerManager == nullptr)
    {
        why = "the match has no local side (side " + std::to_string(local) + ")";
        return false;
    }
    const auto &towers = side->m_pTowerManager->GetOwnedTowers();
    if (index >= towers.size() || towers[index] == nullptr)
    {
        why = "the local side (side " + std::to_string(local) + ") has placed " + std::to_string(towers.size()) +
              " towers";
        return false;
    }
    centre = CGameScreen::BoardToScreen(match, towers[index]->GetPosition());
    return true;
}

bool CUIDriver::LocalBoardToScreen(const CVec2 &onBoard, CVec2 &screen, std::string &why) const
{
    const auto *match = dynamic_cast<const CGameScreen *>(FindScreen("GameScreen"));
    if (match == nullptr || match->GetState() != CBaseScreen::eState_Running)
    {
        why = "no match is running";
        return false;
    }
    const std::int32_t local = match->GetLocalSide();
    if (local != 0 && local != 1)
    {
        why = "the match has no local side";
        return false;
    }
    // A board is {left, right, top, bottom} in the simulation's units.
    const std::array<float, 4> &board = match->GetSimulationLayout().boards[static_cast<std::size_t>(local)];
    screen = match->BoardToScreen(CVec2(board[0] + onBoard.x, board[2] + onBoard.y));
    return true;
}

bool CUIDriver::CanPlaceTowerHere() const
{
    const auto *placement = dynamic_cast<const CTowerPlacementScreen *>(FindScreen(CTowerPlacementScreen::kName));
    return placement != nullptr && placement->CanPlaceHere();
}

void CUIDriver::KeepInsideWindow(const CBaseButton &button, CVec2 &centre)
{
    // A button reaching past the window's edge (a tab at the bottom) is touched where it shows: its centre is
    // moved inside the window by no more than half the hit area's extent.
    const CBoundingGeometryBase *geometry = button.GetHitGeometry();
    std::vector<CVec2> points;
    if (geometry == nullptr || geometry->GetPoints(points) == 0)
        return;
    CVec2 low = points.front();
    CVec2 high = points.front();
    for (const CVec2 &point : points)
    {
        low = CVec2(std::min(low.x, point.x), std::min(low.y, point.y));
        high = CVec2(std::max(high.x, point.x), std::max(high.y, point.y));
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto inside = [](float at, float half, float size) {
        const float margin = std::min(half * 0.5f, 4.0f);
        const float reach = half - margin;
        return std::clamp(std::clamp(at, margin, size - margin), at - reach, at + reach);
    };
    const CVec2 half = (high - low) * 0.5f;
    centre = CVec2(inside(centre.x, half.x, static_cast<float>(metrics->logicalWidth)),
                   inside(centre.y, half.y, static_cast<float>(metrics->logicalHeight)));
}

const CBaseButton *CUIDriver::FindTreeNode(const CPowersManagementScreen &screen, const std::string &name)
{
    const CPowerTreeDisplay *tree = screen.GetTree();
    const std::string prefix = std::string(CPowersManagementScreen::kTreeName) + "_power_";
    if (tree == nullptr || name.rfind(prefix, 0) != 0)
        return nullptr;
    std::uint64_t power = 0;
    const char *first = name.data() + prefix.size();
    const char *last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, power);
    if (error != std::errc() || end != last || first == last)
        return nullptr;
    const CBaseButton *node = tree->GetNodeButton(power);
    return node != nullptr && node->GetName() == name ? node : nullptr;
}

CBaseButton *CUIDriver::FindButton(const std::string &screen, const std::string &button) const
{
    auto *found = dynamic_cast<IButtonDelegate *>(FindScreen(screen));
    if (found == nullptr)
        return nullptr;
    for (CBaseButton *candidate : found->GetButtons())
        if (candidate != nullptr && candidate->GetName() == button)
            return candidate;
    const auto *gameScreen = dynamic_cast<const CZorbsBaseScreen *>(found);
    return gameScreen != nullptr ? gameScreen->FindWidgetButton(button) : nullptr;
}

std::string CUIDriver::ReadText(const std::string &screen, const std::string &text) const
{
    CZorbsBaseScreen *found = FindGameScreen(screen);
    const CTextObject *object = found != nullptr ? found->FindText(text) : nullptr;
    return object != nullptr ? object->GetText() : std::string();
}

void CUIDriver::PressAt(const CVec2 &point)
{
    // A touch identity of the driver's own, distinct from the shell's.
    if (CInput *input = m_game->m_pInput)
        input->TouchBegan(0, &m_touchToken, m_touchKind, point.x, point.y, 1.0f);
}

void CUIDriver::ReleaseAt(const CVec2 &point)
{
    if (CInput *input = m_game->m_pInput)
        input->TouchEnded(0, &m_touchToken, m_touchKind, point.x, point.y);
}

void CUIDriver::MoveTo(const CVec2 &point)
{
    if (CInput *input = m_game->m_pInput)
        input->TouchMoved(0, &m_touchToken, m_touchKind, point.x, point.y, 1.0f);
}

void CUIDriver::TapAt(const CVec2 &point)
{
    if (m_game->m_pInput == nullptr)
        return;
    PressAt(point);
    RunFrame();
    ReleaseAt(point);
    RunFrame();
}

bool CUIDriver::Tap(const std::string &screen, const std::string &button)
{
    // Buttons take their place from their drawing in their screen's input pass: one frame settles it.
    RunFrame();
    const CBaseButton *found = FindButton(screen, button);
    CVec2 centre;
    if (found == nullptr || !found->GetWorldCentre(centre))
        return false;
    TapAt(centre);
    return true;
}

void CUIDriver::PressBack()
{
    m_game->OnBackRequested();
    RunFrame();
}

void CUIDriver::PressBackKey()
{
    PressSpecialKey(CInput::eSpecialKey_Back);
}

void CUIDriver::HoldSpecialKey(int code)
{
    if (CInput *input = m_game->m_pInput)
        input->SpecialKeyDown(code);
}

void CUIDriver::ReleaseSpecialKey(int code)
{
    if (CInput *input = m_game->m_pInput)
        input->SpecialKeyUp(code);
}

void CUIDriver::PressKey(char key)
{
    if (CInput *input = m_game->m_pInput)
        input->KeyDown(key);
    RunFrame();
    if (CInput *input = m_game->m_pInput)
        input->KeyUp(key);
    RunFrame();
}

void CUIDriver::PressSpecialKey(int code)
{
    HoldSpecialKey(code);
    RunFrame();
    ReleaseSpecialKey(code);
    RunFrame();
}

bool CUIDriver::PressKeyThroughEvents(const std::string &name, std::string &why)
{
    static constexpr struct
    {
        const char *name;
        SDL_Keycode key;
    } kKeys[] = {{"escape", SDLK_ESCAPE}, {"return", SDLK_RETURN}, {"keypad-enter", SDLK_KP_ENTER},
                 {"backspace", SDLK_BACKSPACE}};
    const auto found =
        std::find_if(std::begin(kKeys), std::end(kKeys), [&name](const auto &key) { return name == key.name; });
    if (found == std::end(kKeys))
    {
        why = "unknown key '" + name + "' (escape, return, keypad-enter or backspace)";
        return false;
    }
    if (!m_runFrame && !m_eventFeed)
    {
        // A launched game has no shell pumping the queue: the driver reads it before each of its frames.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        {
            why = std::string("no event queue: ") + SDL_GetError();
            return false;
        }
        m_eventsStarted = true;
        m_eventFeed = std::make_unique<CSdlInputFeed>(m_game->m_pInput);
    }
    for (const Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)})
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = found->key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(found->key);
        if (SDL_PushEvent(&event) != 1)
        {
            why = std::string("the event queue took no key event: ") + SDL_GetError();
            return false;
        }
    }
    RunFrame();
    return true;
}

bool CUIDriver::TypeText(const std::string &text)
{
    CBaseKeyboard *keyboard = CBaseKeyboard::GetActive();
    if (keyboard == nullptr)
        return false;
    tSpecialKeyMap held;
    if (const CInput *input = m_game->m_pInput)
        for (const int code : {CInput::eSpecialKey_LeftShift, CInput::eSpecialKey_RightShift,
                               CInput::eSpecialKey_Control, CInput::eSpecialKey_Command})
            if (input->IsSpecialKeyInState(code, CInput::eKeyState_Held))
                held[code] = true;
    keyboard->OnTextInput(text, held);
    return true;
}

bool CUIDriver::PressBackspace()
{
    CBaseKeyboard *keyboard = CBaseKeyboard::GetActive();
    if (keyboard == nullptr)
        return false;
    keyboard->OnDeleteBackward();
    return true;
}

bool CUIDriver::IsKeyboardShown()
{
    return CBaseKeyboard::GetActive() != nullptr;
}

void CUIDriver::SetClipboardText(const std::string &text)
{
    CCore::CopyToClipboard(text);
}

std::string CUIDriver::GetClipboardText()
{
    return CCore::GetClipboardText();
}

std::string CUIDriver::PicturePath(const std::string &fileName) const
{
    // An attached driver without an output folder writes where the program's user said.
    const bool asGiven = !m_ownedGame && DriverDefaults().outputFolder.empty();
    return asGiven ? fileName : (fs::path(GetTestOutputFolder()) / fileName).string();
}

bool CUIDriver::DrawPicture(const std::string &path, double step)
{
    // Written under a name of this process's own, then moved into place: copies of a test running side by side
    // save the same picture.
    const fs::path given(path);
    const std::string own =
        (given.parent_path() / (given.stem().string() + "." + std::to_string(getpid()) + given.extension().string()))
            .string();
    std::error_code error;
    fs::remove(own, error);
    // The render thread draws a frame's commands while the next frame runs, and has finished when that frame
    // ends: draw number n + 1 shows the state after frame n.
    m_view->RequestScreenshot(own, m_framesRun + 1);
    if (step > 0.0)
        RunFrameWithStep(step);
    else
        RunFrame();
    if (!fs::exists(own, error) || !m_view->HasSavedScreenshot())
        return false;
    fs::rename(own, path, error);
    return !error;
}

std::string CUIDriver::SaveScreenshot(const std::string &fileName)
{
    if (!HasGraphics())
        return {};
    const std::string path = PicturePath(fileName);
    m_drawFrames = true;
    if (m_ownedGame && DriverDefaults().drawEveryNthFrame > 1)
        RunFrame();
    // The picture shows what the last frame drew.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto faults = [metrics] {
        return DrawnLayout::FindFaults(DrawnLayout::LastFrame(), static_cast<float>(metrics->logicalWidth),
                                       static_cast<float>(metrics->logicalHeight));
    };
    const std::vector<std::string> drawn = faults();
    const bool saved = DrawPicture(path, 0.0);
    m_drawFrames = false;
    // A text still moving (a screen sliding in, a list scrolling) is on its way to its place: a fault counts
    // when the next frame draws it again where it was (each fault's text names its rectangles).
    const std::vector<std::string> next = faults();
    m_layoutFaults.clear();
    for (const std::string &fault : drawn)
        if (std::find(next.begin(), next.end(), fault) != next.end())
            m_layoutFaults.push_back(fault);
    if (!saved)
        return {};
    if (DriverDefaults().onLayoutFaults)
        DriverDefaults().onLayoutFaults(path, m_layoutFaults);
    return path;
}

bool CUIDriver::SaveStillPictures(const std::string &fileName, const std::string &bareName, SStillPictures &pictures)
{
    pictures = SStillPictures();
    if (!HasGraphics())
        return false;
    // Frames of a still step move nothing: the frame drawn with its texts and the next one drawn without them
    // show the same things under the texts.
    m_drawFrames = true;
    RunFrameWithStep(kStillStep);
    pictures.layout = DrawnLayout::LastFrame();
    const std::string withTexts = PicturePath(fileName);
    const std::string withoutTexts = PicturePath(bareName);
    DrawnLayout::SetTextsLeftOut(true);
    bool saved = DrawPicture(withTexts, kStillStep);
    saved = DrawPicture(withoutTexts, kStillStep) && saved;
    DrawnLayout::SetTextsLeftOut(false);
    // The frame the next picture shows draws its texts again.
    RunFrameWithStep(kStillStep);
    m_drawFrames = false;
    if (!saved)
        return false;
    pictures.withTexts = withTexts;
    pictures.withoutTexts = withoutTexts;
    return true;
}
