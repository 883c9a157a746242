/*
 * Runs the whole match chat screen: a picker for the local player, a bubble for each side, and the
 * sending of local phrases. Input comes from picker presses, from events on either side's manager
 * or from network records; the results are read from the bubbles' text and from counted log lines,
 * which stand in for sends. Open builds and initialises the screen, Frames moves it on in steps of
 * 0.1 s, and Uninit is called before it is destroyed.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"

#include "Game/UI/Widgets/UIGameRun.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/CannedChat/PressChatButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CannedChatScreenTests
{
using UIGameRunSupport::CUIGameRun;

// A chat screen on the launched game's bundle (side 0's pointers) and a second manager for side 1. The bundle
// has no network queue here, so every send shows as one "No Network Queue given" line.
class CannedChatScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run = std::make_unique<CUIGameRun>();
        ASSERT_TRUE(m_run->loaded);
        m_pointers = m_run->game->GetSystemPointers();
        // Kept so that the game gets its own queue back before it shuts down.
        m_savedQueue = m_pointers->m_pNetworkQueue;
        m_pointers->m_pNetworkQueue = nullptr;
        m_pointers->m_pProfile->m_social.ChatPacks = {0};
    }
    void TearDown() override
    {
        // There is no screen when SetUp failed or a test has already released it. Otherwise it is
        // taken down before the pointers are restored and the game is reset, since it was built on
        // both.
        if (m_screen)
            m_screen->Uninit();
        m_screen.reset();
        if (m_pointers != nullptr)
            m_pointers->m_pNetworkQueue = m_savedQueue;
        m_run.reset();
    }
    // A localSide of -1 stands for a spectator. The position in sideEvents is the side, whichever
    // side is local. The data record dies when this returns, so the screen cannot keep a pointer
    // to it. Assigning m_screen destroys an earlier screen without Uninit, so a caller that opens
    // twice must uninit the first one itself.
    CCannedChatScreen *Open(std::int32_t localSide)
    {
        SCannedChatScreenData data;
        data.localSide = localSide;
        data.sideEvents = {m_pointers->m_pEventManager, &m_side1};
        m_screen = std::make_unique<CCannedChatScreen>(m_pointers);
        m_screen->Init(&data);
        return m_screen.get();
    }
    void Frames(int count)
    {
        GameTime time;
        time.elapsed = 0.1f;
        for (int frame = 0; frame < count; ++frame)
        {
            // The transitions move first, so the screen's widgets see this frame's values.
            m_pointers->m_pTransitions->Update(time.elapsed);
            m_screen->Process(time);
        }
    }
    static void Press(CCannedChatChoices *picker, const std::string &name)
    {
        CannedChatTestSupport::PressChatButton(picker, name);
    }
    // An empty string means the bubble has no text object, which is also the case while it shows a
    // face.
    static std::string Shown(CCannedChatMessageDisplay *bubble)
    {
        return bubble->GetText() != nullptr ? bubble->GetText()->GetText() : std::string();
    }
    void Received(CEventManager *events, std::int32_t pack, std::int32_t message)
    {
        SCannedChatMessage record;
        record.PackIndex = pack;
        record.MessageIndex = message;
        events->SendEvent(new CGameNetworkEvent<eNET_CannedChatMessage>(&record));
    }

    std::unique_ptr<CUIGameRun> m_run;
    CGameSystemPointers *m_pointers = nullptr;
    CLegacyNetworkQueue *m_savedQueue = nullptr;
    CEventManager m_side1;
    std::unique_ptr<CCannedChatScreen> m_screen;
};

TEST_F(CannedChatScreenTest, TheLocalPhraseIsShownAndSentOnceTheOpponentsOnlyShown)
{
    CCannedChatScreen *screen = Open(0);
    ASSERT_NE(screen->GetChoices(), nullptr);
    CLogCapture log;
    Press(screen->GetChoices(), CCannedChatChoices::kChatButtonName);
    // 0.3 s lets the panel finish popping in before a phrase is pressed.
    Frames(3);
    ASSERT_TRUE(screen->IsChoicesOpen());
    Press(screen->GetChoices(), "Message_1");
    EXPECT_EQ(Shown(screen->GetBubble(0)), "NICE ONE!");
    // One line is one send. No frame runs between the press and this check, so both the bubble and
    // the send follow from the tap itself.
    EXPECT_EQ(log.Count("No Network Queue given"), 1u);

    // The opponent's phrase: posted by its controller on its side, or received on ours.
    m_side1.SendEvent(new CCannedChatMessageEvent(0, 2));
    EXPECT_EQ(Shown(screen->GetBubble(1)), "GOOD GAME!");
    // The record comes in on side 0's manager but belongs to the opponent, so it lands in side 1's
    // bubble.
    Received(m_pointers->m_pEventManager, 0, 3);
    EXPECT_EQ(Shown(screen->GetBubble(1)), "REMATCH?");
    EXPECT_EQ(Shown(screen->GetBubble(0)), "NICE ONE!");
    // Still the one line from the local tap: neither the opponent's own event nor the received
    // record was sent on.
    EXPECT_EQ(log.Count("No Network Queue given"), 1u);

    // A pack no device ships: one line, nothing shown or sent.
    Received(m_pointers->m_pEventManager, 7, 0);
    EXPECT_EQ(log.Count("no shipped pack"), 1u);
    EXPECT_EQ(Shown(screen->GetBubble(1)), "REMATCH?");
    EXPECT_EQ(log.Count("No Network Queue given"), 1u);

    // The bubble holds its phrase 5 s.
    Frames(49);
    // No frame has run since the tap, so 49 frames are 4.9 s of the phrase's time; two more make
    // 5.1 s.
    EXPECT_NE(screen->GetBubble(0)->GetPopper()->GetState(), ePoppingState_PoppingOut);
    Frames(2);
    EXPECT_EQ(screen->GetBubble(0)->GetPopper()->GetState(), ePoppingState_PoppingOut);
}

TEST_F(CannedChatScreenTest, ASpectatorHasNoPickerButSeesBothPlayersPhrases)
{
    CCannedChatScreen *screen = Open(-1);
    EXPECT_EQ(screen->GetChoices(), nullptr);
    EXPECT_FALSE(screen->IsChoicesOpen());
    // With no picker to close, back is reported as not used.
    EXPECT_FALSE(screen->HandleBackButton());
    CLogCapture log;
    m_pointers->m_pEventManager->SendEvent(new CCannedChatMessageEvent(0, 1));
    m_side1.SendEvent(new CCannedChatMessageEvent(0, 2));
    EXPECT_EQ(Shown(screen->GetBubble(0)), "NICE ONE!");
    EXPECT_EQ(Shown(screen->GetBubble(1)), "GOOD GAME!");
    // Neither side is local to a spectator, so phrases from both are shown without being sent.
    EXPECT_EQ(log.Count("No Network Queue given"), 0u);
}

TEST_F(CannedChatScreenTest, BackClosesAnOpenPanelOnly)
{
    CCannedChatScreen *screen = Open(1);
    EXPECT_FALSE(screen->HandleBackButton());
    Press(screen->GetChoices(), CCannedChatChoices::kChatButtonName);
    EXPECT_TRUE(screen->IsChoicesOpen());
    // Back takes effect while the panel is still popping in, unlike the chat button, which is
    // ignored during a pop. True means the press was used.
    EXPECT_TRUE(screen->HandleBackButton());
    Frames(3);
    EXPECT_FALSE(screen->IsChoicesOpen());
    EXPECT_FALSE(screen->HandleBackButton());
}

TEST_F(CannedChatScreenTest, TheScreenClosesWhenTheGameEndsOrWithoutData)
{
    const struct
    {
        const char *name;
        bool won;
    } cases[] = {{"won", true}, {"lost", false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCannedChatScreen *screen = Open(0);
        // Makes sure the close request found below comes from the game's end and not from opening.
        EXPECT_NE(screen->GetState(), CBaseScreen::eState_CloseRequested);
        if (c.won)
            m_pointers->m_pEventManager->SendEvent(new CWonGameEvent(0, 0, 0, 0));
        else
            m_pointers->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, "", false));
        EXPECT_EQ(screen->GetState(), CBaseScreen::eState_CloseRequested);
        // The next round's Open replaces m_screen, so this screen is uninitialised and released by
        // hand first.
        screen->Uninit();
        m_screen.reset();
    }
    m_screen = std::make_unique<CCannedChatScreen>(m_pointers);
    // Without data the screen asks to close within Init. TearDown still calls Uninit on it, so
    // Uninit has to cope with a screen that was never given its sides.
    m_screen->Init(nullptr);
    EXPECT_EQ(m_screen->GetState(), CBaseScreen::eState_CloseRequested);
}
} // namespace CannedChatScreenTests
