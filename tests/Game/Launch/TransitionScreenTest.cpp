#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TransitionScreenTestDetail
{
// An upper limit in frames for waiting on a screen to run, not a fixed delay.
constexpr int kLoadingLoadFrames = 100000;

// Counts what the loading screen asks of it.
class CCountingLoader : public ITransitionLoader
{
public:
    bool IsLoaded() override { return loaded; }
    bool IsReadyToReveal() override { return ready; }
    void Update(const GameTime &) override { ++updates; }
    void OnTransitionEnded() override { ++ended; }
    void StartLoading() override { ++starts; }

    // The tests flip these two flags by hand. Starting with ready true means that, once loaded,
    // only the target's own start-up can delay the reveal unless a test clears it.
    bool loaded = false;
    bool ready = true;
    int updates = 0;
    int ended = 0;
    int starts = 0;
};

// Counts its own deletions.
class CCountedScreenData : public IScreenData
{
public:
    explicit CCountedScreenData(int &deleted) : m_deleted(deleted) {}
    ~CCountedScreenData() override { ++m_deleted; }

private:
    // Refers to a counter of the test, which must outlive this object because the destructor
    // writes to it.
    int &m_deleted;
};

// Takes the data it is added with, the way the match screen takes its packet, and counts its own deletion.
class CDataTakingTarget : public CZorbsBaseScreen
{
public:
    explicit CDataTakingTarget(int &deleted) : CZorbsBaseScreen("LoadingTarget", nullptr), m_deleted(deleted) {}
    ~CDataTakingTarget() override { ++m_deleted; }
    void Init(IScreenData *data) override
    {
        CZorbsBaseScreen::Init(data);
        // From here the target owns the data and frees it in its own destruction, so the data must
        // come from new and nobody else may delete it. A target that is never added never gets
        // here and owns nothing.
        m_data.reset(data);
    }

private:
    std::unique_ptr<IScreenData> m_data;
    int &m_deleted;
};

class CTransitionScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can rely on the menu
        // being there.
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kLoadingLoadFrames));
    }

    CScreenManager &Manager() { return *m_driver.GetGame().m_pScreenManager; }

    CTransitionScreen *Open(STransitionScreenData &data)
    {
        // The screen is requested as "TransitionScreen" but runs and is found under the name
        // "LoadingScreen".
        auto *screen = dynamic_cast<CTransitionScreen *>(
            GetScreenForParadigm("TransitionScreen", eUserInterfaceParadigm_Phone,
                                 m_driver.GetGame().GetSystemPointers()));
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function
        // returning void.
        EXPECT_NE(screen, nullptr);
        Manager().AddScreen(screen, &data, 0, -20.0f);
        EXPECT_TRUE(m_driver.RunUntilScreenRunning("LoadingScreen", kLoadingLoadFrames));
        return screen;
    }

    float AnimationTime(CTransitionScreen &screen) { return screen.GetLayout()->GetAnimation()->GetTime(); }

    CUIDriver m_driver;
};

TEST_F(CTransitionScreenTest, WithoutLoaderOrTargetIntroSettleLoadRevealAndClose)
{
    STransitionScreenData data;
    CTransitionScreen *screen = Open(data);
    ASSERT_NE(screen->GetLayout(), nullptr);
    ASSERT_NE(screen->GetWheel(), nullptr);

    struct Case
    {
        double dt;
        int phase;
        float timer;
        float wheelAlpha; // negative: not checked
        const char *what;
    };
    // The rows build on each other: steps of 0.1 and 0.15 bring the intro to 0.25 s, past its rest
    // pose at 0.2 s. The expected phase and timer are those after the step. The timer restarts at
    // 0 on entering phases 2 and 3, then keeps its 0.3 through phases 4 and 5.
    const Case frames[] = {
        {0.1, 0, 0.0f, 0.0f, "intro under way, wheel hidden"},
        {0.15, 1, 0.0f, 1.0f, "intro reached its rest pose at 0.2 s"},
        {0.05, 2, 0.0f, 1.0f, "settle frame"},
        {0.05, 2, 0.05f, 1.0f, "settle frame counting"},
        {0.05, 3, 0.0f, 1.0f, "loading starts in the third frame after the intro"},
        {0.1, 3, 0.1f, 1.0f, "loading"},
        {1.5, 3, 0.1f, 1.0f, "a stall is ignored"},
        {0.1, 3, 0.2f, 1.0f, "loading"},
        {0.1, 4, 0.3f, 1.0f, "0.25 s passed: target opened (none)"},
        {0.05, 5, 0.3f, 1.0f, "no target: reveal"},
        {0.15, 5, 0.3f, 0.0f, "reveal under way"},
    };
    float angle = screen->GetWheel()->GetAngle();
    for (const Case &frame : frames)
    {
        SCOPED_TRACE(frame.what);
        const float turnedBefore = screen->GetWheel()->GetAngle();
        m_driver.RunFrameWithStep(frame.dt);
        EXPECT_EQ(screen->GetPhase(), frame.phase);
        EXPECT_NEAR(screen->GetPhaseTimer(), frame.timer, 1e-4f);
        if (frame.wheelAlpha >= 0.0f)
        {
            EXPECT_NEAR(screen->GetWheel()->GetAlpha(0), frame.wheelAlpha, 1e-3f);
        }
        // The 1.5 s step must leave the wheel and the animation where they were, just as the timer
        // stays at 0.1; otherwise one long frame would use up the 0.25 s of loading.
        if (frame.dt > 1.0)
        {
            EXPECT_EQ(screen->GetWheel()->GetAngle(), turnedBefore);
            EXPECT_NEAR(AnimationTime(*screen), CTransitionScreen::kRestSeconds, 1e-6f);
        }
        angle = screen->GetWheel()->GetAngle();
    }
    EXPECT_GT(angle, 0.0f);
    EXPECT_EQ(Manager().FindChildScreen("LoadingScreen")->GetState(), CBaseScreen::eState_Running);
    // The reveal ends: the screen closes and nothing was added.
    m_driver.RunFrameWithStep(0.15);
    EXPECT_NE(screen->GetState(), CBaseScreen::eState_Running);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("LoadingScreen") == nullptr; }, 10));
    // With no target to open, the other screens are not closed either, so the menu is still there.
    EXPECT_NE(m_driver.FindScreen("MainMenuScreen"), nullptr);
}

TEST_F(CTransitionScreenTest, ALoaderHoldsTheWheelTurningAndTheTargetOpensBesideOnItsFirstLoadedFrame)
{
    // A bare screen of the test's own under the debug overlay's name.
    auto *debug = new CZorbsBaseScreen("InGameDebug", nullptr);
    Manager().AddScreen(debug, nullptr, 0, 5.0f);
    auto *target = new CZorbsBaseScreen("LoadingTarget", nullptr);
    CCountingLoader loader;
    STransitionScreenData data;
    data.target = target;
    data.loader = &loader;
    data.priority = 1.0f;
    CTransitionScreen *screen = Open(data);
    ASSERT_NE(m_driver.FindScreen("MainMenuScreen"), nullptr);

    // Intro, settle frames, then loading.
    for (int i = 0; i < 5; ++i)
        m_driver.RunFrameWithStep(0.1);
    ASSERT_EQ(screen->GetPhase(), 3);
    EXPECT_EQ(loader.starts, 1);
    EXPECT_GT(loader.updates, 0);
    // Not loaded: phase 3 for as long as it takes, the wheel turning.
    const float before = screen->GetWheel()->GetAngle();
    // Two seconds, far beyond the 0.25 s that suffice without a loader, so here it is the loader
    // that holds the phase.
    for (int i = 0; i < 20; ++i)
        m_driver.RunFrameWithStep(0.1);
    EXPECT_EQ(screen->GetPhase(), 3);
    EXPECT_NE(screen->GetWheel()->GetAngle(), before);
    EXPECT_GT(screen->GetPhaseTimer(), 1.0f);
    EXPECT_EQ(m_driver.FindScreen("LoadingTarget"), nullptr);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("loading_screen_loading.png").empty());
    }
    screen->SetWaiting(true);
    // Repeating the state already set must not add a second set of dots: the text still has 3
    // children.
    screen->SetWaiting(true);
    ASSERT_NE(screen->GetText(), nullptr);
    EXPECT_EQ(screen->GetText()->GetChildren().size(), 3u);
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("loading_screen_waiting.png").empty());
    }
    EXPECT_EQ(screen->GetPhase(), 3);

    // The first loaded frame opens the target beside the loading screen and closes the others.
    loader.loaded = true;
    // Cleared before the target opens, so that phase 4 can be observed even after the target is
    // running.
    loader.ready = false;
    m_driver.RunFrameWithStep(0.1);
    EXPECT_EQ(screen->GetPhase(), 4);
    EXPECT_EQ(target->GetParent(), screen->GetParent());
    // The menu is marked for close (and may be gone already).
    const CBaseScreen *menu = m_driver.FindScreen("MainMenuScreen");
    // The comparison relies on the order of the states: a requested close and those after it
    // count.
    EXPECT_TRUE(menu == nullptr || menu->GetState() >= CBaseScreen::eState_CloseRequested);
    // The debug screen survives although it is neither the target nor the loading screen.
    EXPECT_EQ(debug->GetState(), CBaseScreen::eState_Running);
    EXPECT_NE(screen->GetState(), CBaseScreen::eState_CloseRequested);

    // Held until the target runs and the loader is ready to reveal.
    ASSERT_TRUE(m_driver.RunUntilScreenRunning("LoadingTarget", 10));
    // The target runs by now, so only the loader's ready flag still holds phase 4.
    m_driver.RunFrameWithStep(0.1);
    EXPECT_EQ(screen->GetPhase(), 4);
    loader.ready = true;
    m_driver.RunFrameWithStep(0.1);
    EXPECT_EQ(screen->GetPhase(), 5);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("LoadingScreen") == nullptr; }, 20));
    EXPECT_EQ(loader.ended, 1);
    EXPECT_NE(m_driver.FindScreen("LoadingTarget"), nullptr);
    EXPECT_NE(m_driver.FindScreen("InGameDebug"), nullptr);
    EXPECT_EQ(m_driver.FindScreen("MainMenuScreen"), nullptr);
}

TEST_F(CTransitionScreenTest, SwitchingToWaitingAndBackLeavesThreeDots)
{
    STransitionScreenData data;
    CTransitionScreen *screen = Open(data);
    ASSERT_NE(screen->GetText(), nullptr);
    EXPECT_FALSE(screen->IsWaiting());
    EXPECT_EQ(screen->GetText()->GetChildren().size(), 3u);
    // Each switch has to replace the dots of the previous text; if they piled up, the count would
    // exceed 3.
    screen->SetWaiting(true);
    screen->SetWaiting(false);
    EXPECT_EQ(screen->GetText()->GetChildren().size(), 3u);
    EXPECT_EQ(screen->GetText()->GetPosition().x, -15.0f);
}

TEST_F(CTransitionScreenTest, DataTheTargetTakesIsFreedOnceWhetherOrNotTheTargetWasAdded)
{
    struct Case
    {
        bool closeBeforeAdding;
        const char *what;
    };
    const Case cases[] = {
        {true, "the loading screen goes during its intro: it frees the target and its data"},
        {false, "the target is added: it takes the data, the loading screen frees nothing"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        int targetsDeleted = 0;
        int dataDeleted = 0;
        STransitionScreenData data;
        data.target = new CDataTakingTarget(targetsDeleted);
        data.targetData = new CCountedScreenData(dataDeleted);
        data.targetTakesData = true;
        // Leaves the menu open, so the second case starts from the same screens as the first,
        // within one launch.
        data.closeOthers = false;
        CTransitionScreen *screen = Open(data);
        if (c.closeBeforeAdding)
        {
            // Phase 4 is where the target gets added, so below it the loading screen still owns
            // both target and data.
            ASSERT_LT(screen->GetPhase(), 4);
            CBaseScreen::MarkForClose(screen);
        }
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("LoadingScreen") == nullptr; }, 200));
        // Closed early, both are already gone with the loading screen, giving 1 and 1. Otherwise
        // the target lives on with its data, giving 0 and 0.
        EXPECT_EQ(targetsDeleted, c.closeBeforeAdding ? 1 : 0);
        EXPECT_EQ(dataDeleted, c.closeBeforeAdding ? 1 : 0);
        // Found only in the second case. Waiting until it is gone also keeps it from outliving the
        // counters it refers to, which are local to this pass.
        if (CBaseScreen *target = m_driver.FindScreen("LoadingTarget"))
        {
            CBaseScreen::MarkForClose(target);
            ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.FindScreen("LoadingTarget") == nullptr; }, 20));
        }
        // Both cases end at exactly 1: a 0 would be a leak, a 2 a double deletion.
        EXPECT_EQ(targetsDeleted, 1);
        EXPECT_EQ(dataDeleted, 1);
    }
}
}
