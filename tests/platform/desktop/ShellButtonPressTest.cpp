#include "platform/desktop/DesktopShell.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/BaseScreen.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "platform/desktop/ShellOptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

// No test opens the machine's audio device: OpenAL's null driver, unless the caller chose another.
[[maybe_unused]] static const bool g_nullAudioDriverForButtons = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

namespace
{
// An 80 x 40 button centred on (200, 150) in logical units: x 160..240, y 130..170.
constexpr float kButtonX = 200.0f;
constexpr float kButtonY = 150.0f;
constexpr float kButtonW = 80.0f;
constexpr float kButtonH = 40.0f;

struct SPress
{
    uint32_t event;
    // The shell's frame (from 0) that saw it.
    uint64_t frame;
};

// Outlives the application, so the test reads it after the shell stopped.
struct SPressLog
{
    std::vector<SPress> presses;
    // The frame about to run, from the loop observer.
    uint64_t frame = 0;
    int inputPasses = 0;
    bool screenTerminated = false;
};

// A screen holding one coloured button; it processes its buttons in its input pass, as game screens do.
class CButtonScreen : public CBaseScreen, public IButtonDelegate
{
public:
    explicit CButtonScreen(SPressLog &log) : CBaseScreen("ButtonTest"), m_log(log) {}

    void Init(IScreenData *data) override
    {
        CBaseScreen::Init(data);
        m_button = std::make_unique<CColouredButton>(m_pInput, "press", true, kButtonX, kButtonY, kButtonW, kButtonH);
        m_button->AddDelegate({0xF, 0x3F, this});
        AddButton(m_button.get());
    }
    void HandleInput(const GameTime &) override
    {
        ProcessButtons(this);
        ++m_log.inputPasses;
    }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        if (button == m_button.get())
            m_log.presses.push_back({info.event, m_log.frame});
    }
    void OnAppTerminate() override
    {
        m_log.screenTerminated = true;
        CBaseScreen::OnAppTerminate();
    }

private:
    SPressLog &m_log;
    std::unique_ptr<CColouredButton> m_button;
};

// The engine alone, without networking; its content is the button screen.
class CButtonTestApp : public CApp
{
public:
    explicit CButtonTestApp(SPressLog &log) : m_log(log) {}
    std::string GetApplicationName() override { return "buttontest"; }
    bool LoadContent() override
    {
        if (!Init(false))
            return false;
        m_pScreenManager->AddScreen(new CButtonScreen(m_log), nullptr, 0, 0.0f);
        return true;
    }

private:
    SPressLog &m_log;
};

// An SDL event the loop observer injects before the frame it names runs.
struct SInjected
{
    uint64_t frame;
    Uint32 type;
    int x;
    int y;
};

// No window id: the feed takes the position as logical units.
void Push(const SInjected &injected)
{
    SDL_Event event {};
    event.type = injected.type;
    if (injected.type == SDL_MOUSEMOTION)
    {
        event.motion.x = injected.x;
        event.motion.y = injected.y;
        event.motion.state = SDL_BUTTON_LMASK;
    }
    else
    {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = injected.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = injected.x;
        event.button.y = injected.y;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

struct SRunResult
{
    int exitCode = -1;
    uint64_t framesRun = 0;
    SPressLog log;
};

// Runs the real shell without graphics for `frames` frames, injecting the script's events. Bounded: a hang
// aborts the test binary instead of blocking CI.
SRunResult RunScript(const std::vector<SInjected> &script, int64_t frames)
{
    SShellOptions options;
    options.graphics = eGraphicsMode_None;
    options.frames = frames;
    options.maxFrameRate = 0.0;

    SRunResult result;
    auto run = std::async(std::launch::async, [&] {
        CButtonTestApp app(result.log);
        CDesktopShell shell(options);
        size_t next = 0;
        shell.SetLoopObserver([&](CDesktopShell &, uint64_t framesRun) {
            result.log.frame = framesRun;
            for (; next < script.size() && script[next].frame == framesRun; ++next)
                Push(script[next]);
        });
        result.exitCode = shell.Run(app);
        result.framesRun = shell.GetFramesRun();
        EXPECT_EQ(next, script.size()) << "the run ended before the whole script was injected";
    });
    if (run.wait_for(std::chrono::seconds(300)) != std::future_status::ready)
    {
        std::fprintf(stderr, "the shell did not finish: deadlock\n");
        std::abort();
    }
    return result;
}

std::vector<uint32_t> Events(const SPressLog &log)
{
    std::vector<uint32_t> events;
    for (const SPress &press : log.presses)
        events.push_back(press.event);
    return events;
}

size_t Count(const std::vector<uint32_t> &events, uint32_t event)
{
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}
}

TEST(ShellButtonPress, InjectedMouseClickPressesAndClicksTheButton)
{
    // Down before frame 5, up before frame 7: those frames' input passes see them.
    const std::vector<SInjected> script = {
        {5, SDL_MOUSEBUTTONDOWN, 210, 155},
        {7, SDL_MOUSEBUTTONUP, 210, 155},
    };
    const SRunResult result = RunScript(script, 12);
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 12u);
    // A screen added at launch loads in the first frame and takes input from the second.
    EXPECT_EQ(result.log.inputPasses, 11);
    EXPECT_TRUE(result.log.screenTerminated);

    const std::vector<uint32_t> events = Events(result.log);
    ASSERT_EQ(Count(events, eButtonEvent_Pressed), 1u);
    ASSERT_EQ(Count(events, eButtonEvent_Clicked), 1u);
    EXPECT_EQ(Count(events, eButtonEvent_ReleasedInside), 1u);
    EXPECT_EQ(Count(events, eButtonEvent_DraggedOut), 0u);
    // The press comes in the first frame after the down is injected, the click (last of all) in the first after the up.
    EXPECT_EQ(result.log.presses.front().event, static_cast<uint32_t>(eButtonEvent_Pressed));
    EXPECT_EQ(result.log.presses.front().frame, 5u);
    EXPECT_EQ(result.log.presses.back().event, static_cast<uint32_t>(eButtonEvent_Clicked));
    EXPECT_EQ(result.log.presses.back().frame, 7u);
}

TEST(ShellButtonPress, InjectedScriptsMissOrCancelAsOnADevice)
{
    struct Case
    {
        const char *name;
        std::vector<SInjected> script;
        size_t pressed;
        size_t clicked;
        size_t draggedOut;
    };
    const Case cases[] = {
        // Just outside the right edge: the button sees nothing.
        {"tap beside", {{3, SDL_MOUSEBUTTONDOWN, 242, 150}, {5, SDL_MOUSEBUTTONUP, 242, 150}}, 0, 0, 0},
        // Corners just inside: the whole rectangle answers in logical units.
        {"tap near corner", {{3, SDL_MOUSEBUTTONDOWN, 238, 168}, {5, SDL_MOUSEBUTTONUP, 238, 168}}, 1, 1, 0},
        // Pressed, dragged off and released outside: no click.
        {"drag off",
         {{3, SDL_MOUSEBUTTONDOWN, 200, 150}, {5, SDL_MOUSEMOTION, 300, 150}, {7, SDL_MOUSEBUTTONUP, 300, 150}},
         1,
         0,
         1},
        // Pressed, dragged off and back, released inside: still a click.
        {"drag off and back",
         {{3, SDL_MOUSEBUTTONDOWN, 200, 150},
          {5, SDL_MOUSEMOTION, 300, 150},
          {6, SDL_MOUSEMOTION, 205, 150},
          {8, SDL_MOUSEBUTTONUP, 205, 150}},
         1,
         1,
         1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const SRunResult result = RunScript(c.script, 11);
        ASSERT_EQ(result.exitCode, 0);
        const std::vector<uint32_t> events = Events(result.log);
        EXPECT_EQ(Count(events, eButtonEvent_Pressed), c.pressed);
        EXPECT_EQ(Count(events, eButtonEvent_Clicked), c.clicked);
        EXPECT_EQ(Count(events, eButtonEvent_DraggedOut), c.draggedOut);
    }
}
