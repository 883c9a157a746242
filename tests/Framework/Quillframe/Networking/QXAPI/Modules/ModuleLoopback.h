#pragma once

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"

#include "Support/WebAPI/LoopbackClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A copy of what a web-API callback received: the error pointer is valid only during the call.
struct SModuleOutcome
{
    int calls = 0;
    std::optional<QXError> error;
};

struct SModuleNetworkingEvent
{
    std::string type;
    std::string info;
    std::string url;
};

// Stands in front of the loopback's HTTP manager and notes the stepped clock at every request it passes on.
class CClockedHttpManager : public IHttpRequestManager
{
public:
    CClockedHttpManager(IHttpRequestManager &inner, const int64_t &nowMS) : m_inner(inner), m_nowMS(nowMS) {}

    void SetUserAgent(const std::string &userAgent) override { m_inner.SetUserAgent(userAgent); }
    void SetProxy(const std::string &proxy, const int32_t &port) override { m_inner.SetProxy(proxy, port); }
    void ProcessCompletedRequests() override { m_inner.ProcessCompletedRequests(); }
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) override
    {
        sentAtMS.push_back(m_nowMS);
        return m_inner.SendRequest(request, callback);
    }

    std::vector<int64_t> sentAtMS;

private:
    IHttpRequestManager &m_inner;
    const int64_t &m_nowMS;
};

// The loopback web API as environment 3, the global manager's identity for signing, a module scheduler on a
// clock the test steps, and the "QXNetworkingError" events sent meanwhile. Requests go through clocked.
class CModuleLoopbackTest : public ::testing::Test
{
protected:
    static constexpr int kModuleEnvironment = 3;
    // A made-up secret of the right form, for tests only.
    static constexpr const char *kModuleSecret = "3C4D5E6F70718293";

    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        client = std::make_unique<CLoopbackClient>(kModuleSecret, kModuleEnvironment);
        ASSERT_TRUE(client->trusted);
        clocked = std::make_unique<CClockedHttpManager>(client->counting, nowMS);
        QXEndpoints::SetHttpRequestManager(clocked.get());
        QXManager::Instance()->Init(2, 5, kModuleSecret, kModuleEnvironment, nullptr, nullptr, nullptr, "iphoneos",
                                    {});
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                if (event.GetName() != "QXNetworkingError")
                    return;
                SModuleNetworkingEvent seen;
                for (const auto &[key, value] : event.GetValues())
                {
                    if (key == "type")
                        seen.type = value;
                    else if (key == "info")
                        seen.info = value;
                    else if (key == "url")
                        seen.url = value;
                }
                networkingEvents.push_back(seen);
            });
    }

    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        QXEndpoints::SetHttpRequestManager(&client->counting);
        client.reset();
    }

    CLoopbackWebAPI &Api() { return client->api; }

    // Transfers that have ended, whether or not anyone was still listening.
    int Delivered() const { return client->counting.delivered; }
    int InFlight() const { return static_cast<int>(clocked->sentAtMS.size()) - client->counting.delivered; }

    // Frames until done() holds (bounded): completions are handed back and the scheduler runs; while no
    // transfer is in flight the clock jumps to the next deferred task.
    bool RunModulesUntil(const std::function<bool()> &done)
    {
        return client->RunUntil(done,
                                [this]
                                {
                                    int64_t due = 0;
                                    if (InFlight() == 0 && scheduler.GetNextDueMS(due) && due > nowMS)
                                        nowMS = due;
                                    scheduler.Update();
                                });
    }

    // A callback that copies what it received into outcome.
    template <typename TResponse>
    std::function<void(const QXError *, TResponse)> Record(SModuleOutcome &outcome, TResponse &record)
    {
        return [&outcome, &record](const QXError *error, TResponse received)
        {
            ++outcome.calls;
            if (error != nullptr)
                outcome.error = *error;
            record = std::move(received);
        };
    }

    int64_t nowMS = 1000;
    QXModuleScheduler scheduler {[this] { return nowMS; }, 7};
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CClockedHttpManager> clocked;
    std::vector<SModuleNetworkingEvent> networkingEvents;
};
