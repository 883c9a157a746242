/*
 * Runs the game with its legacy network queue connected to a relay that echoes, so that a tick the
 * test sends comes back as if an opponent had sent it. The fixture subscribes to the game's event
 * manager and keeps the ticks it hears, while the tests pump frames until the expected one is
 * there. One test covers ticks that carry just their changes against the last one the game kept,
 * the other the delivery of ticks behind a loading screen. Loading and connecting can fail, so
 * both are asserted before anything is sent.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/TransitionScreen.h"

#include "BaseApplication/LegacyFeatures.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace ZorbsXR9GameMatchMessagesTestDetail
{
// The game after LoadContent with legacy networking set up by a settings pass, its queue connected to an echoing
// loopback relay; frames run as the platform loop runs them.
class CRelayGame : public CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
public:
    CRelayGame()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgmatchmsgtest", std::string(QF_SOURCE_DIR) + "/Assets")),
          m_relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Echo)
    {
        LegacyFeatures::Unlock();
        // The game gets a plain pointer to the file IO, which the fixture owns, and needs it
        // before PreInit and LoadContent run.
        game.m_pFileIO = m_fileIO.get();
        game.PreInit();
        loaded = game.LoadContent();
        // Without content there is no settings pass and no subscription; the test ends at its
        // assertion on loaded.
        if (!loaded)
            return;
        // An empty settings object is enough for the pass that sets up legacy networking.
        json_spirit::mValue document;
        json_spirit::read(std::string(R"({"settings":{}})"), document);
        QXSKUSettings::Instance().SetDocument(document.get_obj());
        game.ProcessSKUSettings(false);
        CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(game.m_pEventManager);
    }
    ~CRelayGame() override
    {
        // Unsubscribed while the event manager is still there, before the game shuts down.
        CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(nullptr);
        // Has to run in the destructor body: members are destroyed in reverse order, so the relay
        // and the file IO go before the game object does.
        game.OnTerminate();
        LegacyFeatures::Unlock();
    }

    // False when the settings pass left no queue, or when the connection is not up within the time
    // limit of FramesUntil.
    bool Connect()
    {
        CLegacyNetworkQueue *queue = game.m_pNetworkQueue;
        if (queue == nullptr)
            return false;
        SNetworkHost host;
        host.host = "localhost";
        host.port = m_relay.GetPort();
        queue->AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
        return FramesUntil([queue] { return queue->IsConnected(); });
    }
    template <typename tDone>
    bool FramesUntil(tDone done)
    {
        // The condition is tested between whole frames, each with its begin, update and end, for
        // at most ten seconds.
        return PumpUntil(
            [this] {
                game.BeginFrame();
                game.Update();
                game.EndFrame();
            },
            done, 10s);
    }

    CZorbsXR9Game game;
    bool loaded = false;
    std::vector<LegacyNet::CGameNetTickMessage> ticks;

private:
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &) override
    {
        // An event may come without a record; it is passed over, so the size of ticks counts real
        // ticks.
        if (event->GetRecord() != nullptr)
            ticks.push_back(event->GetRecord()->Tick);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CLoopbackRelay m_relay;
};

TEST(ZorbsXR9GameMatchMessages, TicksFromTheConnectedQueueArriveAndTheLastIsTheBaseOfTheNext)
{
    CRelayGame run;
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.Connect());
    LegacyNet::CGameNetTickMessage full;
    full.Round = 7;
    full.Cash = 50.0;
    full.GameTime = 3.5;
    // Encoded against no earlier tick, so it can stand as the base of the next.
    full.Encode(nullptr);
    SendGameNetTick(full, run.game.m_pNetworkQueue);
    ASSERT_TRUE(run.FramesUntil([&run] { return !run.ticks.empty(); }));
    EXPECT_EQ(run.ticks[0].Round, 7);
    EXPECT_EQ(run.game.GetLastGameNetTick().Cash, 50.0);

    // A tick carrying only what changed: the round comes from the tick the game kept.
    LegacyNet::CGameNetTickMessage delta = full;
    delta.Cash = 80.0;
    delta.GameTime = 4.0;
    // Against the full tick the cash differs, 80 to 50, and the round does not, 7 to 7. The
    // sender's object still holds Round 7, so it is the two flag assertions that show what
    // travels.
    delta.Encode(&full);
    ASSERT_NE(delta.Flags & LegacyNet::CGameNetTickMessage::kCashBit, 0u);
    ASSERT_EQ(delta.Flags & LegacyNet::CGameNetTickMessage::kRoundBit, 0u);
    SendGameNetTick(delta, run.game.m_pNetworkQueue);
    ASSERT_TRUE(run.FramesUntil([&run] { return run.ticks.size() >= 2; }));
    // The message carried no round, so this 7 was filled in from the tick received before.
    EXPECT_EQ(run.ticks[1].Round, 7);
    EXPECT_EQ(run.ticks[1].Cash, 80.0);
    EXPECT_EQ(run.game.GetLastGameNetTick().GameTime, 4.0);
}

// Stays in its loading phase until the test ends, so the loading screen stays up.
class CNeverLoaded : public ITransitionLoader
{
public:
    bool IsLoaded() override { return false; }
    void StartLoading() override {}
};

TEST(ZorbsXR9GameMatchMessages, TicksArriveWhileTheLoadingScreenIsUp)
{
    // The match screen waits behind the loading screen for the opponent's messages, so they must keep coming.
    CRelayGame run;
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.Connect());
    // Handed over by pointer, as is the screen data, so both stay in this scope while the frames
    // run.
    CNeverLoaded loader;
    STransitionScreenData data;
    data.loader = &loader;
    CZorbsBaseScreen *loading = GetScreenForParadigm("TransitionScreen", eUserInterfaceParadigm_Phone,
                                                     run.game.GetSystemPointers());
    ASSERT_NE(loading, nullptr);
    run.game.m_pScreenManager->AddScreen(loading, &data, 0, -20.0f);
    // The screen is looked for over several frames, and the tick is sent after it has been found.
    ASSERT_TRUE(run.FramesUntil(
        [&run] { return run.game.m_pScreenManager->FindChildScreen(CTransitionScreen::kName) != nullptr; }));

    LegacyNet::CGameNetTickMessage tick;
    tick.Round = 3;
    tick.Encode(nullptr);
    SendGameNetTick(tick, run.game.m_pNetworkQueue);
    ASSERT_TRUE(run.FramesUntil([&run] { return !run.ticks.empty(); }));
    EXPECT_EQ(run.ticks[0].Round, 3);
    // Checked again at the end: had the loading screen closed meanwhile, the tick could have
    // arrived because of that.
    EXPECT_NE(run.game.m_pScreenManager->FindChildScreen(CTransitionScreen::kName), nullptr);
}
} // namespace ZorbsXR9GameMatchMessagesTestDetail
