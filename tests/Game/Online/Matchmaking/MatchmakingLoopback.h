#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/GameTime.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Opens the web-API session "session-<player>" of the player with that account id; "" closes it.
inline void UseMatchmakingSession(const std::string &player)
{
    QXSessionBlackboard opened;
    if (!player.empty())
    {
        opened.m_Session.sessionID = "session-" + player;
        opened.m_Session.expires = 1;
        opened.m_User.qxapiID = player;
    }
    QXSession::Instance()->GetImpl()->StoreState(&opened);
}

// Counts the matchmaking events a test is told about.
class CMatchmakingEventLog : public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                             public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    explicit CMatchmakingEventLog(CEventManager &events)
    {
        CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(&events);
    }
    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent *event, bool &) override
    {
        errors.push_back(event->m_stateName);
    }
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &) override
    {
        ++finished;
        EXPECT_FALSE(event->m_hasMatch);
    }

    std::vector<std::string> errors;
    int finished = 0;
};

// The loopback web API (matchmaking and time calls) as environment 3, the manager's signing identity, a module
// scheduler on a clock the frames step, and the event manager the states use. Frames have a fixed step and
// never sleep; waiting for the server is bounded.
class CMatchmakingLoopbackTest : public ::testing::Test
{
protected:
    static constexpr int kMatchmakingEnvironment = 3;
    // A made-up secret of the right form, for tests only.
    static constexpr const char *kMatchmakingSecret = "7A6B5C4D3E2F1009";

    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        client = std::make_unique<CLoopbackClient>(kMatchmakingSecret, kMatchmakingEnvironment);
        ASSERT_TRUE(client->trusted);
        SQXWebAPISettings settings;
        settings.baseURL[kMatchmakingEnvironment] = client->api.GetBaseURL();
        settings.timeURL = client->api.GetBaseURL() + CLoopbackMatchmaker::kFastTimePath;
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(2, 5, kMatchmakingSecret, kMatchmakingEnvironment, nullptr, nullptr, nullptr,
                                    "iphoneos", {});
        matchmaker = std::make_unique<CLoopbackMatchmaker>(client->api);
        // The matchmaker serves signed-in players: a session "session-<player>" is that player's account.
        matchmaker->SetSessionResolver([](const std::string &session)
                                       { return session.rfind("session-", 0) == 0 ? session.substr(8) : std::string(); });
        UseMatchmakingSession("player");
        framed = std::make_unique<CClockedHttpManager>(client->counting, frame);
        QXEndpoints::SetHttpRequestManager(framed.get());
    }

    void TearDown() override
    {
        EXPECT_TRUE(client->api.GetRejections().empty());
        UseMatchmakingSession("");
        QXEndpoints::SetHttpRequestManager(&client->counting);
        matchmaker.reset();
        client.reset();
        framed.reset();
    }

    CLoopbackWebAPI &Api() { return client->api; }

    // One frame of dt seconds: finished transfers are handed back, deferred module work runs, then step().
    // Before the next frame the server has received every request sent so far (bounded), so their nonces
    // arrive in order.
    void Frame(float dt, const std::function<void(const GameTime &)> &step)
    {
        ++frame;
        client->counting.ProcessCompletedRequests();
        scheduler.Update();
        GameTime time;
        time.elapsed = dt;
        step(time);
        EXPECT_TRUE(WaitForCalls(framed->sentAtMS.size()));
    }

    // Hands back finished transfers until done() holds (bounded); no frame time passes.
    bool DeliverUntil(const std::function<bool()> &done)
    {
        return client->RunUntil(done, [this] { scheduler.Update(); });
    }

    // Frames of dt seconds (bounded) until done() holds; every answer is handed back before the next frame, so a
    // loaded machine cannot make an answer miss its attempt. Not for held requests.
    bool AnsweredFramesUntil(float dt, const std::function<void(const GameTime &)> &step,
                             const std::function<bool()> &done)
    {
        return DeliverUntil(
            [&]
            {
                Frame(dt, step);
                EXPECT_TRUE(DeliverAll());
                return done();
            });
    }

    // Waits (bounded) until the server has received count calls.
    bool WaitForCalls(size_t count) { return Api().WaitForRequests(count, std::chrono::seconds(20)); }

    // The calls to a path so far.
    size_t CallsTo(const std::string &path)
    {
        size_t count = 0;
        for (const SWebAPICall &call : Api().GetCalls())
            count += call.path == path ? 1 : 0;
        return count;
    }

    // Every transfer sent so far has been handed back (bounded).
    bool DeliverAll()
    {
        return DeliverUntil([this] { return client->counting.delivered == static_cast<int>(framed->sentAtMS.size()); });
    }

    int64_t nowMS = 0;
    QXModuleScheduler scheduler {[this] { return nowMS; }, 9};
    // The shared module the states are made with: they send through modules of their own on its scheduler.
    QXModuleMatchMaker shared {&scheduler};
    CEventManager events;
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackMatchmaker> matchmaker;
    // The frame number, noted at every request passed on (in sentAtMS).
    int64_t frame = 0;
    std::unique_ptr<CClockedHttpManager> framed;
};
