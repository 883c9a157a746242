/*
 * Checks which screen answers a back request and when the "TAP" sound plays for it. Test screens
 * count the calls to their back handler and return a preset answer, while a counter listens to the
 * sound manager. A request goes either straight to one screen or through the screen manager, which
 * passes it on to the screens beneath it. An AlertScreen or ConfirmationScreen in the tree keeps
 * the request from the other screens, so the tests build the tree first and send the request
 * after.
 */
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZorbsBaseScreenTestDetail
{
// Counts its own back handling; answers with the given result.
class CBackCountingScreen : public CZorbsBaseScreen
{
public:
    CBackCountingScreen(const std::string &name, bool handles) : CZorbsBaseScreen(name, nullptr), m_handles(handles)
    {
    }
    bool HandleBackButton() override
    {
        // Counted before answering, so a declined request counts too: the number tells how often
        // the screen was asked, not how often it took the request.
        ++handled;
        return m_handles;
    }
    int handled = 0;

private:
    bool m_handles;
};

class CZorbsBaseScreenTest : public ::testing::Test
{
protected:
    // A screen added later lies in front of the earlier ones, so the order of these calls decides
    // which is asked first.
    CBackCountingScreen *Add(const std::string &name, bool handles = false)
    {
        auto *screen = new CBackCountingScreen(name, handles);
        m_manager.AddScreen(screen, nullptr, 0, 0.0f);
        return screen;
    }

    // Declared before the manager, which is given its address: members are destroyed in reverse
    // order, so the pointer holds for the manager's whole life.
    IBasePointers m_base;
    CScreenManager m_manager {&m_base};
};

TEST_F(CZorbsBaseScreenTest, AnAlertOrConfirmationBlocksOthersButNotItself)
{
    struct Case
    {
        const char *blocker;
        const char *other;
    };
    const Case cases[] = {{"AlertScreen", "ConfirmationScreen"}, {"ConfirmationScreen", "AlertScreen"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.blocker);
        CBackCountingScreen *menu = Add("MainMenuScreen");
        CBackCountingScreen *blocker = Add(c.blocker);
        menu->OnBackRequested();
        EXPECT_EQ(menu->handled, 0);
        blocker->OnBackRequested();
        EXPECT_EQ(blocker->handled, 1);

        // The blocker itself still honours the other kind.
        CBackCountingScreen *other = Add(c.other);
        blocker->OnBackRequested();
        EXPECT_EQ(blocker->handled, 1);
        EXPECT_EQ(other->handled, 0);
        // Both cases share one manager, so the tree is emptied between them: an AlertScreen left
        // over from the first would hold back the ConfirmationScreen that the second expects to be
        // asked once.
        m_manager.CloseChildrenExcept(std::vector<std::string>());
        for (CBaseScreen *child : m_manager.GetChildren())
            m_manager.RemoveChild(child), delete child;
    }
}

// Counts the "TAP" requests made of the game's sound effects while it lives.
class CTapSoundCounter
{
public:
    CTapSoundCounter()
    {
        C_GameSFXManager::GetInstance()->SetPlayObserver([this](std::int32_t id) {
            // The comparison adds 1 for "TAP" and 0 for another sound.
            taps += id == C_GameSFXManager::GetSoundIndex("TAP");
        });
    }
    // The observer holds this counter's address, so it is taken out before the counter dies; a
    // later sound would otherwise write to a dead object.
    ~CTapSoundCounter() { C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr); }
    int taps = 0;
};

TEST_F(CZorbsBaseScreenTest, AnAlertEvenWhileClosingSilencesEveryOtherBackButItsOwn)
{
    struct Case
    {
        const char *label;
        bool closing;
    };
    const Case cases[] = {{"running", false}, {"closing", true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        CTapSoundCounter sounds;
        CBackCountingScreen *menu = Add("MainMenuScreen", true);
        CBackCountingScreen *alert = Add("AlertScreen", true);
        // A marked alert is still in the tree when the request arrives, so both cases expect the
        // same counts.
        if (c.closing)
            CBaseScreen::MarkForClose(alert);
        // The manager passes the request down the tree as the platform does.
        m_manager.OnBackRequested();
        EXPECT_EQ(menu->handled, 0);
        EXPECT_EQ(alert->handled, 1);
        EXPECT_EQ(sounds.taps, 1);
        for (CBaseScreen *child : m_manager.GetChildren())
            m_manager.RemoveChild(child), delete child;
    }
}

TEST_F(CZorbsBaseScreenTest, AnUnhandledBackIsSilent)
{
    CTapSoundCounter sounds;
    CBackCountingScreen *menu = Add("MainMenuScreen", false);
    m_manager.OnBackRequested();
    EXPECT_EQ(menu->handled, 1);
    EXPECT_EQ(sounds.taps, 0);
    // Asking the screen directly, without the manager, is just as silent.
    menu->OnBackRequested();
    EXPECT_EQ(sounds.taps, 0);
}

TEST_F(CZorbsBaseScreenTest, WithoutBlockersTheScreenHandlesBack)
{
    CTapSoundCounter sounds;
    CBackCountingScreen *menu = Add("MainMenuScreen", true);
    menu->OnBackRequested();
    EXPECT_EQ(menu->handled, 1);
    EXPECT_EQ(sounds.taps, 1);
}

// One request of the whole tree is taken by one screen: the front-most that handles it, a child before its
// parent; the screens it reaches after that leave it (one "TAP").
TEST_F(CZorbsBaseScreenTest, ABackRequestIsTakenByTheFirstScreenThatHandlesIt)
{
    struct Case
    {
        const char *label;
        bool frontHandles, childHandles, menuHandles;
        int front, child, menu, taps;
    };
    // In the second row the front screen is asked and declines (1), the child takes the request
    // (1), the menu is left at 0 and one sound plays.
    const Case cases[] = {
        {"the screen in front takes it", true, true, true, 1, 0, 0, 1},
        {"the menu's child takes it", false, true, true, 1, 1, 0, 1},
        {"the menu takes it", false, false, true, 1, 1, 1, 1},
        {"nobody takes it", false, false, false, 1, 1, 1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        CTapSoundCounter sounds;
        CBackCountingScreen *menu = Add("MainMenuScreen", c.menuHandles);
        auto *child = new CBackCountingScreen("GuildInfoScreen", c.childHandles);
        menu->AddScreen(child, nullptr, 0, 0.0f);
        CBackCountingScreen *front = Add("Front", c.frontHandles);
        {
            // The named object spans the manager's whole walk through the tree, and the closing
            // brace ends that request before the next one is sent.
            const CZorbsBaseScreen::CBackRequestScope request;
            m_manager.OnBackRequested();
        }
        EXPECT_EQ(front->handled, c.front);
        EXPECT_EQ(child->handled, c.child);
        EXPECT_EQ(menu->handled, c.menu);
        // Checked before the direct request below, since a child that handles that one plays
        // another sound.
        EXPECT_EQ(sounds.taps, c.taps);
        // The next request starts untaken.
        child->OnBackRequested();
        EXPECT_EQ(child->handled, c.child + 1);
        for (CBaseScreen *screen : m_manager.GetChildren())
            m_manager.RemoveChild(screen), delete screen;
    }
}

TEST_F(CZorbsBaseScreenTest, ActivateAndCloseLogTheRegisteredNameOnce)
{
    CBackCountingScreen *menu = Add("MainMenuScreen");
    // Capturing starts after the screen is added, and the count runs on: 1 after Activate and 2
    // after Close means one line from each.
    CLogCapture log;
    menu->Activate();
    EXPECT_EQ(log.Count("(MainMenuScreen)"), 1u);
    menu->Close();
    EXPECT_EQ(log.Count("(MainMenuScreen)"), 2u);
}
}
